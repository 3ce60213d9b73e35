/*
 * A notification window that stays on top and slides in from below the primary screen to just
 * above the available area's bottom edge. It remains there for permanenciaMs, then slides back out
 * and closes itself. A single QPropertyAnimation on pos drives both slides: Mostrar wires its
 * finished signal to start the stay timer, and Descer rewires it to close. The window deletes
 * itself on close and emits Fechado once.
 */
#include "u_NovoChat.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {
constexpr int Largura = 330;
constexpr int Altura = 100;
constexpr int DuracaoSlide = 450;
} // namespace

TFrmNovoChat::TFrmNovoChat(const QString& de, const QString& para, int permanenciaMs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFrmNovoChat"));
    setWindowTitle(QStringLiteral("Novo Chat"));
    setAttribute(Qt::WA_DeleteOnClose);
    // It must not take the keyboard from what the user is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(Largura, Altura);
    setAutoFillBackground(true);
    Cor(QStringLiteral("#FFFF95"));

    QFont fonte(QStringLiteral("Arial"), 16);
    fonte.setBold(true);
    auto rotulo = [&](const QString& nome, const QString& texto, int topo) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        l->setFont(fonte);
        l->setStyleSheet(QStringLiteral("color: green; background: transparent;"));
        // Each label starts 25 px in and is 330 - 35 = 295 px wide, so it ends 10 px before the
        // right edge.
        l->setGeometry(25, topo, Largura - 35, 25);
        return l;
    };
    LblDe = rotulo(QStringLiteral("LblDe"), QStringLiteral("De: ") + de, 40);
    LblPara = rotulo(QStringLiteral("LblPara"), QStringLiteral("Para: ") + para, 65);

    FAnimacao = new QPropertyAnimation(this, "pos", this);
    FAnimacao->setDuration(DuracaoSlide);
    FPermanencia.setSingleShot(true);
    FPermanencia.setInterval(permanenciaMs);
    connect(&FPermanencia, &QTimer::timeout, this, &TFrmNovoChat::Descer);
}

QRect TFrmNovoChat::Area() const
{
    const QScreen* tela = QGuiApplication::primaryScreen();
    // Used when no screen is available, for example on a headless test run.
    return tela ? tela->availableGeometry() : QRect(0, 0, 1366, 768);
}

void TFrmNovoChat::Mostrar()
{
    const QRect area = Area();
    const QRect inteira = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : area;
    // The frame (title bar) is added by the window system; keep the whole window on screen.
    const int moldura = 30;
    // On a 1366-wide available area (right() = 1365), x = 1365 - 330 - 8 = 1027.
    const int x = area.right() - Largura - 8;
    const QPoint fora(x, inteira.bottom() + 1);
    // With a 768-high screen and a 40 px task bar, the available bottom() is 727, so y = 727 - 100
    // - 30 = 597.
    const QPoint dentro(x, area.bottom() - Altura - moldura);
    move(fora);
    show();
    FAnimacao->stop();
    FAnimacao->setStartValue(fora);
    FAnimacao->setEndValue(dentro);
    // Earlier finished connections are dropped so only one action follows a slide; otherwise a
    // close left over from Descer could fire, or the stay timer could be started twice.
    disconnect(FAnimacao, &QPropertyAnimation::finished, nullptr, nullptr);
    connect(FAnimacao, &QPropertyAnimation::finished, &FPermanencia, qOverload<>(&QTimer::start));
    FAnimacao->start();
}

void TFrmNovoChat::Descer()
{
    const QRect inteira = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : Area();
    FAnimacao->stop();
    // Starts from the current position, so a slide-down that interrupts a slide-in begins where
    // the window is.
    FAnimacao->setStartValue(pos());
    FAnimacao->setEndValue(QPoint(pos().x(), inteira.bottom() + 1));
    disconnect(FAnimacao, &QPropertyAnimation::finished, nullptr, nullptr);
    connect(FAnimacao, &QPropertyAnimation::finished, this, &QWidget::close);
    FAnimacao->start();
}

void TFrmNovoChat::Cor(const QString& cor)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(cor));
    setPalette(p);
}

void TFrmNovoChat::enterEvent(QEnterEvent* e)
{
    Cor(QStringLiteral("#FDFD00"));
    QWidget::enterEvent(e);
}

void TFrmNovoChat::leaveEvent(QEvent* e)
{
    Cor(QStringLiteral("#FFFF95"));
    QWidget::leaveEvent(e);
}

void TFrmNovoChat::closeEvent(QCloseEvent* e)
{
    FAnimacao->stop();
    // A user close before the slide-down stops both timers, so Descer cannot restart the animation
    // on a closing window. FFechado keeps Fechado to a single emission even if a close event
    // arrives twice.
    FPermanencia.stop();
    if (!FFechado) {
        FFechado = true;
        emit Fechado();
    }
    QWidget::closeEvent(e);
}
