/*
 * Checks a printable key against Filtrar_Tecla_Valor, using the text that would remain once the
 * key replaces the selection. Ctrl chords and non-printing keys are left to the field.
 */
#include "U_CampoValor.h"

#include "finance/uRecebimentoBalcao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

bool FiltrarTeclaValor(QLineEdit* campo, QKeyEvent* tecla)
{
    const QString texto = tecla->text();
    if (texto.size() != 1 || !texto.at(0).isPrint() || (tecla->modifiers() & Qt::ControlModifier))
        return false;
    QString restante = campo->text();
    // With "12,50" and ",50" selected, a typed comma is judged against "12", so it is accepted.
    if (campo->hasSelectedText())
        restante.remove(campo->selectionStart(), campo->selectedText().size());
    const TTeclaValor t = Filtrar_Tecla_Valor(restante, texto.at(0));
    if (!t.Aceita) {
        if (t.Bipe)
            QApplication::beep();
        return true;
    }
    return false;   // the key goes in as typed
}
