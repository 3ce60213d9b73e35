/*
 * Maps keyboard shortcuts to rich-text formatting on a QTextEdit. Formato sorts a key event into a
 * formatting kind, and AplicarTeclaFormatacao applies it in one of two ways: as a character
 * property merged into the selection, or as a list that Lista creates or removes around the
 * selected paragraphs. TeclaFormatacao only classifies the key, so a caller can decide whether to
 * intercept it before any editor is touched. List changes are wrapped in one edit block, so a
 * single undo reverts them.
 */
#include "U_FormatacaoTexto.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

namespace {

enum class TFormato { Nenhum, Negrito, Italico, Sublinhado, Marcadores, Numeros };

TFormato Formato(const QKeyEvent* k)
{
    // Other modifier bits are masked off, so only the exact sets compared below count; Ctrl+Alt+B
    // leaves Ctrl|Alt and yields Nenhum.
    const Qt::KeyboardModifiers m = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (m == Qt::ControlModifier) {
        switch (k->key()) {
        case Qt::Key_B:
        // Ctrl+N is bold, while Ctrl+Shift+N below is the numbered list; the exact modifier match
        // keeps the two apart.
        case Qt::Key_N:
            return TFormato::Negrito;
        case Qt::Key_I:
            return TFormato::Italico;
        case Qt::Key_U:
            return TFormato::Sublinhado;
        default:
            return TFormato::Nenhum;
        }
    }
    if (m == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (k->key() == Qt::Key_L)
            return TFormato::Marcadores;
        if (k->key() == Qt::Key_N)
            return TFormato::Numeros;
    }
    return TFormato::Nenhum;
}

void Lista(QTextEdit* editor, QTextListFormat::Style estilo)
{
    QTextCursor c = editor->textCursor();
    c.beginEditBlock();
    // A list of the same style at the caret toggles it off; a different style or no list creates a
    // new list around the selection.
    if (QTextList* atual = c.currentList(); atual && atual->format().style() == estilo) {
        // The same key again takes the paragraphs out of the list.
        const int fim = c.selectionEnd();
        // A second cursor walks the paragraphs one by one from the selection start, so the user's
        // own cursor and selection stay untouched.
        QTextCursor b(c.document());
        b.setPosition(c.selectionStart());
        for (;;) {
            if (QTextList* lista = b.block().textList())
                lista->remove(b.block());
            QTextBlockFormat bloco = b.blockFormat();
            // Clearing the object index and indent leaves each paragraph a plain line rather than
            // an indented former list item.
            bloco.setObjectIndex(-1);
            bloco.setIndent(0);
            b.setBlockFormat(bloco);
            // Block length counts the paragraph separator: a block at 0 with length 6 stops when
            // fim is 5, but when fim is 6 the next block is processed too.
            if (b.block().position() + b.block().length() > fim || !b.movePosition(QTextCursor::NextBlock))
                break;
        }
    } else {
        QTextListFormat lista;
        lista.setStyle(estilo);
        c.createList(lista);
    }
    c.endEditBlock();
}

} // namespace

bool TeclaFormatacao(const QKeyEvent* tecla)
{
    return Formato(tecla) != TFormato::Nenhum;
}

bool AplicarTeclaFormatacao(QTextEdit* editor, const QKeyEvent* tecla)
{
    const TFormato f = Formato(tecla);
    // A null, read-only or disabled editor is never formatted, and false lets the key reach other
    // handlers.
    if (f == TFormato::Nenhum || !editor || editor->isReadOnly() || !editor->isEnabled())
        return false;
    QTextCharFormat formato;
    switch (f) {
    case TFormato::Negrito:
        // Toggles from the weight at the caret: anything at or above Bold turns Normal, anything
        // lighter turns Bold.
        formato.setFontWeight(editor->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        break;
    case TFormato::Italico:
        formato.setFontItalic(!editor->fontItalic());
        break;
    case TFormato::Sublinhado:
        formato.setFontUnderline(!editor->fontUnderline());
        break;
    case TFormato::Marcadores:
        Lista(editor, QTextListFormat::ListDisc);
        // List changes have already been applied by Lista, so no character format is merged.
        return true;
    case TFormato::Numeros:
        Lista(editor, QTextListFormat::ListDecimal);
        return true;
    case TFormato::Nenhum:
        return false;
    }
    // Only the one property set above is merged; other character properties of the text are kept.
    editor->mergeCurrentCharFormat(formato);
    return true;
}
