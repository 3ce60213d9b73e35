/*
 * Shows an information dialog with the product, version and developer, plus the server and
 * database engine the caller passes in. A single OK button in the button box accepts it.
 */
#include "U_Sobre.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Sobre::TF_Sobre(const QString& servidor, const QString& motor, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    auto* layout = new QVBoxLayout(this);
    // Creates a label owned by the dialog and gives it the object name. It appends the label to
    // the vertical layout in call order and returns it, so the first label can be styled in place.
    auto rotulo = [&](const QString& nome, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        layout->addWidget(l);
        return l;
    };
    rotulo(QStringLiteral("LblProduto"), QStringLiteral("Quelvora"))
        ->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold; color: #1b4f8a;"));
    rotulo(QStringLiteral("LblVersao"), QStringLiteral("Versão : 1.0"));
    rotulo(QStringLiteral("LblDesenvolvedor"), QStringLiteral("Desenvolvedor: Tarvenco"));
    rotulo(QStringLiteral("LblServidor"), QStringLiteral("Servidor: ") + servidor);
    rotulo(QStringLiteral("LblBanco"), QStringLiteral("Banco de dados: ") + motor);
    auto* botoes = new QDialogButtonBox(this);
    QPushButton* ok = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(botoes);
}
