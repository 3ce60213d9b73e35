#pragma once

class QKeyEvent;
class QLineEdit;

// A key typed into an amount field, through the money rules: a refused key is dropped
// (a second comma beeps), an accepted one goes in as typed, and keys without a
// printable character (arrows, deletion, shortcuts) pass. True when the key was
// dropped here.
bool FiltrarTeclaValor(QLineEdit* campo, QKeyEvent* tecla);
