#pragma once

class QKeyEvent;
class QTextEdit;

// The formatting keys every rich-text editor of the consultation answers (prescription,
// complaint, conduct): Ctrl+B or Ctrl+N bold, Ctrl+I italic, Ctrl+U underline,
// Ctrl+Shift+L bulleted list, Ctrl+Shift+N numbered list (again: back to plain lines).
bool TeclaFormatacao(const QKeyEvent* tecla);
// Applies the key to the editor's selection (or the word / paragraph at the caret);
// false when it is not a formatting key or the editor is read-only.
bool AplicarTeclaFormatacao(QTextEdit* editor, const QKeyEvent* tecla);
