#include "uEdicao.h"

#include <QLineEdit>

void ForcarMaiusculas(QLineEdit* campo)
{
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculas = texto.toUpper();
        if (maiusculas == texto)
            return;
        const int posicao = campo->cursorPosition();
        campo->setText(maiusculas);
        campo->setCursorPosition(posicao);
    });
}
