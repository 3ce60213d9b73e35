/*
 * Two helpers configure a QLineEdit in place: one upper-cases what the user edits and puts the
 * cursor back, the other turns on password echo with a proxy style that supplies '#' as the mask
 * character.
 */
#include "uEdicao.h"

#include <QLineEdit>
#include <QProxyStyle>

void ForcarMaiusculas(QLineEdit* campo)
{
    // textEdited fires only for user edits, never for setText, so the setText below does not
    // re-enter this handler.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculas = texto.toUpper();
        if (maiusculas == texto)
            return;
        // Read before setText, which moves the cursor to the end.
        const int posicao = campo->cursorPosition();
        campo->setText(maiusculas);
        campo->setCursorPosition(posicao);
    });
}

namespace {

// The style decides the mask character.
class TEstiloSenha : public QProxyStyle {
public:
    int styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* widget, QStyleHintReturn* retorno) const override
    {
        if (dica == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(dica, opcao, widget, retorno);
    }
};

} // namespace

void MascararSenha(QLineEdit* campo)
{
    campo->setEchoMode(QLineEdit::Password);
    auto* estilo = new TEstiloSenha;
    // Parented to the field, so the style is deleted with it.
    estilo->setParent(campo);
    campo->setStyle(estilo);
}
