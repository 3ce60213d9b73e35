/*
 * Builds a confirmation dialog with a bold heading, a question and two buttons. "Sim" accepts the
 * dialog and "Cancelar" rejects it, so the caller reads the choice from the dialog's result code.
 */
#include "U_Sair.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Sair::TF_Sair(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Sair"));
    setWindowTitle(QStringLiteral("Sair do Sistema..."));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Sair do Sistema"), this);
    titulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(QStringLiteral("Deseja Sair do Sistema"), this));
    auto* botoes = new QHBoxLayout;
    auto* sim = new QPushButton(QStringLiteral("&Sim"), this);
    sim->setObjectName(QStringLiteral("BtnSim"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botoes->addStretch();
    botoes->addWidget(sim);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);
    connect(sim, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    cancelar->setDefault(false);
    // Only "Sim" is the default button, so Enter accepts and leaves the program. Esc still rejects
    // through QDialog, the same as "Cancelar".
    sim->setDefault(true);
}
