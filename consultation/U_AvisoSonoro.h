#pragma once

class QObject;

// A short two-note chime for a new call. Silent where there is no screen to watch
// (the offscreen platform of the tests).
void TocarAvisoChamado(QObject* dono);
