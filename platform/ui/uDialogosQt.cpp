/*
 * Shows modal Qt message and input boxes for TDialogos, each parented to the active window and
 * given a fixed default title when the caller passes none. Every call blocks in exec() until the
 * user answers.
 */
#include "uDialogosQt.h"
#include "uEdicao.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget* Dono()
{
    // Null when no window of the application is active; the box then has no parent.
    return QApplication::activeWindow();
}

QString Titulo(const QString& titulo)
{
    return titulo.isEmpty() ? QStringLiteral("Quelvora") : titulo;
}

void Mostrar(QMessageBox::Icon icone, const QString& texto, const QString& titulo)
{
    QMessageBox caixa(icone, Titulo(titulo), texto, QMessageBox::Ok, Dono());
    // Captions are set by code, so they do not depend on which Qt translation is loaded.
    caixa.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    caixa.exec();
}

} // namespace

void TDialogosQt::Informacao(const QString& texto, const QString& titulo)
{
    Mostrar(QMessageBox::Information, texto, titulo);
}

void TDialogosQt::Aviso(const QString& texto, const QString& titulo)
{
    Mostrar(QMessageBox::Warning, texto, titulo);
}

void TDialogosQt::Erro(const QString& texto, const QString& titulo)
{
    Mostrar(QMessageBox::Critical, texto, titulo);
}

bool TDialogosQt::Pergunta(const QString& texto, const QString& titulo)
{
    QMessageBox caixa(QMessageBox::Question, Titulo(titulo), texto, QMessageBox::Yes | QMessageBox::No, Dono());
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    caixa.setDefaultButton(QMessageBox::Yes);
    // Any result other than Yes, including closing the box, counts as no.
    return caixa.exec() == QMessageBox::Yes;
}

std::optional<QString> TDialogosQt::Entrada(const QString& titulo, const QString& rotulo, const QString& inicial,
                                            bool senha)
{
    QInputDialog caixa(Dono());
    caixa.setWindowTitle(Titulo(titulo));
    caixa.setLabelText(rotulo);
    caixa.setTextValue(inicial);
    caixa.setTextEchoMode(senha ? QLineEdit::Password : QLineEdit::Normal);
    // Each line edit inside the box also goes through MascararSenha, after the echo mode is
    // already set.
    if (senha)
        for (QLineEdit* campo : caixa.findChildren<QLineEdit*>())
            MascararSenha(campo);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    // Rejecting gives nullopt; an accepted box returns its text, even when empty.
    if (caixa.exec() != QDialog::Accepted)
        return std::nullopt;
    return caixa.textValue();
}
