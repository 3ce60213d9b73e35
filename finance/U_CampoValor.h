#pragma once

class QKeyEvent;
class QLineEdit;

// A key typed into an amount field, through the money rules: a refused key beeps, a
// replaced one ("." for ",") goes in as its replacement, and keys without a printable
// character (arrows, deletion, shortcuts) pass. True when the key was handled here.
bool FiltrarTeclaValor(QLineEdit* campo, QKeyEvent* tecla);
