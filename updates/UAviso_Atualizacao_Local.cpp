/*
 * Shows a frameless, fixed-size notice centred on the primary screen with the new version in large
 * type, and blinks its background between two colours until the dialog closes. ACEITAR calls the
 * Atualizar callback, which the owner sets, and closes the dialog as accepted only when that call
 * returns true. RECUSAR rejects it. The dialog deletes itself once closed, so nothing should use
 * it after its modal run returns.
 */
#include "UAviso_Atualizacao_Local.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString CorCeu = QStringLiteral("#87CEEB");
const QString CorAlerta = QStringLiteral("#E53935");
} // namespace

TFrmAviso_Atualizacao_Local::TFrmAviso_Atualizacao_Local(const QString& novaVersao, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFrmAviso_Atualizacao_Local"));
    setWindowTitle(QStringLiteral("Nova Versão Disponível"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is fixed before the centring below, because rect() is read from it.
    setFixedSize(392, 160);
    setAutoFillBackground(true);
    // Without a primary screen the dialog keeps its default position.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Nova Versão Disponível"), this);
    titulo->setObjectName(QStringLiteral("LblTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    LblVersao = new QLabel(novaVersao, this);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    LblVersao->setAlignment(Qt::AlignCenter);
    LblVersao->setStyleSheet(QStringLiteral("font-size: 24pt; font-weight: bold;"));
    layout->addWidget(titulo);
    layout->addWidget(LblVersao);
    auto* botoes = new QHBoxLayout;
    BtnAceitar = new QPushButton(QStringLiteral("ACEITAR"), this);
    BtnAceitar->setObjectName(QStringLiteral("BtnAceitar"));
    BtnRecusar = new QPushButton(QStringLiteral("RECUSAR"), this);
    BtnRecusar->setObjectName(QStringLiteral("BtnRecusar"));
    botoes->addWidget(BtnAceitar);
    botoes->addWidget(BtnRecusar);
    layout->addLayout(botoes);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &TFrmAviso_Atualizacao_Local::Piscar);
    Timer1->start();
    // Sets the first blink state before the first tick. The selector names this class, so the
    // child labels and buttons keep their own look.
    setStyleSheet(QStringLiteral("TFrmAviso_Atualizacao_Local { background: %1; }").arg(CorCeu));

    // When Atualizar is not set, ACEITAR does nothing.
    connect(BtnAceitar, &QPushButton::clicked, this, [this] {
        // Without the mover the notice stays; the message was shown by Atualizar.
        if (Atualizar && Atualizar())
            accept();
    });
    connect(BtnRecusar, &QPushButton::clicked, this, &QDialog::reject);
}

// Each tick flips FVermelho, so the alert colour shows on every other tick. With the 300 ms
// interval, one full blink lasts 600 ms.
void TFrmAviso_Atualizacao_Local::Piscar()
{
    FVermelho = !FVermelho;
    setStyleSheet(QStringLiteral("TFrmAviso_Atualizacao_Local { background: %1; }").arg(FVermelho ? CorAlerta : CorCeu));
}
