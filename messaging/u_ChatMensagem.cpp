/*
 * Builds one chat message as a rounded panel. The constructor picks the background colour and
 * creates the sender and time labels. It then adds either an emoticon picture, when the plain text
 * matches an emoticon code, or a rich-text browser, plus a download button when the message
 * carries a file. DefinirLargura fixes the width and calls Dispor, which places the children and
 * derives the height from the text layout. Presses on the panel, its picture or its text viewport
 * raise Clicado, and the download button raises Baixar with the message's Ordem.
 */
#include "u_ChatMensagem.h"

#include "u_Emoticons.h"
#include "uChatEmoticons.h"
#include "platform/rtf/uRtf.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBrowser>
#include <QToolButton>

namespace {
constexpr int Raio = 30;
constexpr int Topo = 22;      // below the sender line
constexpr int Rodape = 14;    // the time
// Right margin kept clear of the text when a download button exists; without one the margin is 15.
constexpr int EspacoArquivo = 60;
} // namespace

TPainelMensagem::TPainelMensagem(const TMensagemChat& m, int numero, int largura, QWidget* parent)
    : QFrame(parent), FMensagem(m)
{
    setObjectName(QStringLiteral("PnlMensagem%1").arg(numero));
    // A message to everyone gets the orange tint even when it is one's own; otherwise one's own
    // messages are green and the rest white.
    FFundo = m.ParaTodos() ? QColor(QStringLiteral("#FFCEB7")) : m.Propria ? QColor(QStringLiteral("#E3F0E3")) : QColor(Qt::white);

    LblDePara = new QLabel(m.De + QStringLiteral(" fala para ") + m.Para, this);
    LblDePara->setObjectName(QStringLiteral("LblDePara"));
    LblDePara->setStyleSheet(QStringLiteral("color: green; font-weight: bold; background: transparent;"));
    LblHora = new QLabel(m.Hora, this);
    LblHora->setObjectName(QStringLiteral("LblHora"));
    QFont pequena = font();
    pequena.setPointSize(8);
    LblHora->setFont(pequena);
    LblHora->setStyleSheet(QStringLiteral("color: grey; background: transparent;"));
    LblHora->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The RTF is reduced to plain text so the emoticon lookup compares only the characters; a
    // negative index sends the message to the rich-text branch.
    const QString texto = TRtf::TextoPlano(m.Msg);
    FEmoticon = TChatEmoticons::Indice(texto);
    if (FEmoticon >= 0) {
        Figura = new QLabel(this);
        Figura->setObjectName(QStringLiteral("ImgEmoticon"));
        Figura->setPixmap(FiguraEmoticon(FEmoticon, 44));
        // The tooltip reads Codigos with the same index Indice returned, so both must refer to the
        // same list order.
        Figura->setToolTip(TChatEmoticons::Codigos().at(FEmoticon));
        // Watched so a press on the picture reaches eventFilter and raises Clicado.
        Figura->installEventFilter(this);
    } else {
        Texto = new QTextBrowser(this);
        Texto->setObjectName(QStringLiteral("MmMensagem"));
        Texto->setFrameShape(QFrame::NoFrame);
        Texto->setStyleSheet(QStringLiteral("background: transparent;"));
        Texto->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        Texto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QFont grande = font();
        grande.setPointSize(16);
        Texto->document()->setDefaultFont(grande);
        Texto->document()->setDocumentMargin(0);
        // Text that TRtf cannot read is shown as the plain text extracted above.
        if (!TRtf::Ler(m.Msg, Texto->document()))
            Texto->setPlainText(texto);
        Texto->viewport()->installEventFilter(this);
    }
    if (m.ExisteArquivo) {
        ImgBaixar = new QToolButton(this);
        ImgBaixar->setObjectName(QStringLiteral("ImgBaixar"));
        ImgBaixar->setToolTip(QStringLiteral("Baixar"));
        ImgBaixar->setIcon(FiguraArquivo(36));
        ImgBaixar->setIconSize(QSize(36, 36));
        ImgBaixar->setAutoRaise(true);
        ImgBaixar->setCursor(Qt::PointingHandCursor);
        // Emits the Ordem of the copy kept in FMensagem, not the constructor argument.
        connect(ImgBaixar, &QToolButton::clicked, this, [this] { emit Baixar(FMensagem.Ordem); });
    }
    DefinirLargura(largura);
}

void TPainelMensagem::DefinirLargura(int largura)
{
    // Width never drops below 200; Dispor reads width(), so it must run after setFixedWidth.
    setFixedWidth(std::max(largura, 200));
    Dispor();
}

void TPainelMensagem::Dispor()
{
    const int w = width();
    const int direita = ImgBaixar ? EspacoArquivo : 15;
    LblDePara->setGeometry(15, 4, w - 30, 18);
    int altura = 60;
    if (Figura) {
        altura = 80;
        Figura->setGeometry(30, 30, 44, 44);
        LblDePara->setGeometry(15, 6, w - 30, 18);
    } else {
        // The wrap width is set first because lineCount and documentSize below both depend on it.
        Texto->document()->setTextWidth(w - 15 - direita);
        const int linhas = Texto->document()->lineCount();
        const int conteudo = int(std::ceil(Texto->document()->documentLayout()->documentSize().height()));
        // The original sizing cuts long texts off; never less than the text needs.
        altura = std::max(AlturaPorLinhas(linhas), Topo + conteudo + Rodape + 4);
        // Example: 12 lines give AlturaPorLinhas 90, but a document 100 pixels high needs
        // 22+100+14+4 = 140, so the panel is 140 high and the browser gets 140-22-14 = 104.
        Texto->setGeometry(15, Topo, w - 15 - direita, altura - Topo - Rodape);
    }
    LblHora->setGeometry(w - 110, altura - Rodape - 2, 95, Rodape);
    if (ImgBaixar)
        ImgBaixar->setGeometry(w - 50, std::max(2, (altura - 40) / 2 - 7), 40, 40);
    setFixedHeight(altura);
}

void TPainelMensagem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    p.setBrush(FFundo);
    // Radius 30 on a 60-pixel panel would make a pill; the corners are an ellipse of 30 x 30.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Raio / 2.0, Raio / 2.0);
}

bool TPainelMensagem::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress)
        emit Clicado();
    // Returning the base result lets the press still reach the child, so text selection in the
    // browser keeps working.
    return QFrame::eventFilter(o, e);
}

void TPainelMensagem::mousePressEvent(QMouseEvent* e)
{
    emit Clicado();
    QFrame::mousePressEvent(e);
}
