/*
 * Draws the chat's emoticons and the file icon with QPainter, and builds the emoticon picker.
 * Desenhar paints each figure on a 100 x 100 canvas. FiguraEmoticon and FiguraArquivo scale that
 * canvas to a square pixmap of the requested size on a transparent background. TPainelEmoticons
 * creates a button for each entry of TChatEmoticons::Codigos in a seven-column grid and uses the
 * entry's position as the figure index. Clicking a button emits Escolhido with its code, so
 * picture i matches code i only while the Codigos order follows the cases in Desenhar.
 */
#include "u_Emoticons.h"

#include "uChatEmoticons.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <cmath>

namespace {

// Everything is drawn on a 100 x 100 canvas and scaled.
void Rosto(QPainter& p, const QColor& cor = QColor(0xFF, 0xD5, 0x3D))
{
    // The face is a circle of radius 42 centred at 50,52 with a 4-pixel brown outline; callers may
    // override the yellow fill.
    p.setPen(QPen(QColor(0x8A, 0x5A, 0x00), 4));
    p.setBrush(cor);
    p.drawEllipse(QPointF(50, 52), 42, 42);
}
void Olhos(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x2A, 0x10));
    p.drawEllipse(QPointF(36, 42), 5, 7);
    p.drawEllipse(QPointF(64, 42), 5, 7);
}
void Arco(QPainter& p, const QRectF& r, int inicio, int extensao, qreal espessura = 5)
{
    p.setPen(QPen(QColor(0x3A, 0x2A, 0x10), espessura, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in degrees and are converted to Qt's sixteenths. Zero is at 3 o'clock and
    // positive runs counterclockwise, so 0..180 is an upper arch, 20..160 a frown and 200..340 a
    // smile.
    p.drawArc(r, inicio * 16, extensao * 16);
}
QPainterPath Coracao(qreal cx, qreal cy, qreal s)
{
    QPainterPath c;
    // Two mirrored cubic curves run from the bottom tip at cy+0.9s to the top notch at cy-0.4s;
    // for 50,50,40 these sit at y 86 and 34.
    c.moveTo(cx, cy + 0.9 * s);
    c.cubicTo(cx - 1.4 * s, cy - 0.1 * s, cx - 0.7 * s, cy - 1.1 * s, cx, cy - 0.4 * s);
    c.cubicTo(cx + 0.7 * s, cy - 1.1 * s, cx + 1.4 * s, cy - 0.1 * s, cx, cy + 0.9 * s);
    return c;
}
void Gota(QPainter& p, qreal x, qreal y, qreal s, const QColor& cor)
{
    QPainterPath g;
    // The drop has a pointed top at y-s and a round bottom at y+s.
    g.moveTo(x, y - s);
    g.cubicTo(x + s, y, x + s * 0.7, y + s, x, y + s);
    g.cubicTo(x - s * 0.7, y + s, x - s, y, x, y - s);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawPath(g);
}
void Texto(QPainter& p, const QRectF& r, const QString& t, const QColor& cor, int tamanho)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    // A pixel size is used so the lettering scales with the painter transform like the shapes do.
    f.setPixelSize(tamanho);
    p.setFont(f);
    p.setPen(cor);
    p.drawText(r, Qt::AlignCenter, t);
}

void Desenhar(QPainter& p, int i)
{
    // Any index outside 0..11, negative ones included, falls through to the default happy face.
    switch (i) {
    case 0:   // OK
        p.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 4));
        p.setBrush(QColor(0x43, 0xA0, 0x47));
        p.drawEllipse(QPointF(50, 50), 44, 44);
        Texto(p, QRectF(0, 0, 100, 100), QStringLiteral("OK"), Qt::white, 40);
        break;
    case 1:   // GOSTEI
        p.setPen(QPen(QColor(0x8E, 0x10, 0x10), 4));
        p.setBrush(QColor(0xE5, 0x39, 0x35));
        p.drawPath(Coracao(50, 50, 40));
        break;
    case 2: { // NAOGOSTEI: a cracked grey heart
        p.setPen(QPen(QColor(0x42, 0x42, 0x42), 4));
        p.setBrush(QColor(0x9E, 0x9E, 0x9E));
        p.drawPath(Coracao(50, 50, 40));
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF raio[] = {{50, 30}, {42, 46}, {56, 56}, {46, 70}, {50, 84}};
        p.drawPolyline(raio, 5);
        break;
    }
    case 3: { // PARABENS: a gold star with confetti
        QPolygonF estrela;
        // Ten points alternate between outer radius 42 and inner radius 18, 36 degrees apart and
        // starting straight up, so the first point is at 50,12.
        for (int k = 0; k < 10; ++k) {
            const qreal r = k % 2 ? 18 : 42;
            const qreal a = -M_PI / 2 + k * M_PI / 5;
            estrela << QPointF(50 + r * std::cos(a), 54 + r * std::sin(a));
        }
        p.setPen(QPen(QColor(0xB2, 0x6A, 0x00), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xFF, 0xC1, 0x07));
        p.drawPolygon(estrela);
        p.setPen(Qt::NoPen);
        const QColor cores[] = {QColor(0xE9, 0x1E, 0x63), QColor(0x21, 0x96, 0xF3), QColor(0x4C, 0xAF, 0x50)};
        const QPointF pontos[] = {{12, 14}, {88, 16}, {90, 86}, {10, 84}, {50, 6}};
        for (int k = 0; k < 5; ++k) {
            // The three colours cycle over the five dots through k % 3.
            p.setBrush(cores[k % 3]);
            p.drawEllipse(pontos[k], 5, 5);
        }
        break;
    }
    case 4:   // VIBRAR: eyes shut with joy, mouth wide open
        Rosto(p, QColor(0xFF, 0xB3, 0x00));
        Arco(p, QRectF(26, 36, 20, 16), 0, 180);
        Arco(p, QRectF(54, 36, 20, 16), 0, 180);
        p.setPen(QPen(QColor(0x3A, 0x2A, 0x10), 4));
        p.setBrush(QColor(0xB7, 0x1C, 0x1C));
        // The chord from 180 to 360 degrees is the lower half of the ellipse closed by a straight
        // edge, which draws an open mouth.
        p.drawChord(QRectF(26, 46, 48, 40), 180 * 16, 180 * 16);
        break;
    case 5:   // TRISTE
        Rosto(p);
        Olhos(p);
        Arco(p, QRectF(30, 66, 40, 26), 20, 140);
        break;
    case 6:   // ESPANTO
        Rosto(p);
        p.setPen(QPen(QColor(0x3A, 0x2A, 0x10), 3));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(36, 40), 10, 12);
        p.drawEllipse(QPointF(64, 40), 10, 12);
        p.setBrush(QColor(0x3A, 0x2A, 0x10));
        p.drawEllipse(QPointF(36, 42), 4, 4);
        p.drawEllipse(QPointF(64, 42), 4, 4);
        p.drawEllipse(QPointF(50, 72), 9, 12);
        break;
    case 7:   // CHORO
        Rosto(p);
        Arco(p, QRectF(28, 40, 16, 10), 200, 140, 4);
        Arco(p, QRectF(56, 40, 16, 10), 200, 140, 4);
        Arco(p, QRectF(32, 66, 36, 24), 20, 140);
        Gota(p, 30, 62, 8, QColor(0x29, 0x79, 0xFF));
        Gota(p, 72, 66, 8, QColor(0x29, 0x79, 0xFF));
        break;
    case 8: { // APERTODEMAOS: two hands meeting
        p.setPen(QPen(QColor(0x6D, 0x4C, 0x41), 3));
        p.setBrush(QColor(0x15, 0x65, 0xC0));
        p.drawRect(QRectF(2, 44, 18, 22));
        p.setBrush(QColor(0x2E, 0x7D, 0x32));
        p.drawRect(QRectF(80, 44, 18, 22));
        p.setBrush(QColor(0xF2, 0xC0, 0x94));
        p.drawRoundedRect(QRectF(18, 40, 46, 28), 12, 12);
        p.setBrush(QColor(0xE0, 0xA8, 0x7A));
        p.drawRoundedRect(QRectF(38, 46, 44, 28), 12, 12);
        for (int k = 0; k < 3; ++k)
            p.drawLine(QPointF(46 + k * 8, 50), QPointF(46 + k * 8, 62));
        break;
    }
    case 9:   // NAOENTENDI
        Rosto(p);
        Olhos(p);
        p.setPen(QPen(QColor(0x3A, 0x2A, 0x10), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(36, 74), QPointF(64, 70));
        // The box starts above the canvas, at y -4, so the question mark sits in the top right
        // corner.
        Texto(p, QRectF(62, -4, 40, 44), QStringLiteral("?"), QColor(0x15, 0x65, 0xC0), 40);
        break;
    case 10:  // PISCAROLHO
        Rosto(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x2A, 0x10));
        p.drawEllipse(QPointF(36, 42), 5, 7);
        // The lower half-arc from 180 to 360 draws the winking eye as a closed lid.
        Arco(p, QRectF(54, 38, 20, 10), 180, 180);
        Arco(p, QRectF(28, 48, 44, 34), 200, 140);
        break;
    case 11:  // CALOR: red face, sweat, wavy mouth
        Rosto(p, QColor(0xFF, 0x70, 0x43));
        Olhos(p);
        p.setPen(QPen(QColor(0x3A, 0x2A, 0x10), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(QPolygonF({{32, 72}, {40, 66}, {48, 72}, {56, 66}, {64, 72}, {70, 67}}));
        Gota(p, 84, 30, 9, QColor(0x4F, 0xC3, 0xF7));
        break;
    default:  // FELIZ
        Rosto(p);
        Olhos(p);
        Arco(p, QRectF(28, 44, 44, 36), 200, 140);
        break;
    }
}

} // namespace

QPixmap FiguraEmoticon(int indice, int tamanho)
{
    QPixmap figura(tamanho, tamanho);
    // A new QPixmap is uninitialised, so it is cleared to transparent before painting.
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, tamanho 44 gives a factor of 0.44, so the face radius of 42 becomes about 18.5
    // pixels.
    p.scale(tamanho / 100.0, tamanho / 100.0);
    Desenhar(p, indice);
    return figura;
}

QPixmap FiguraArquivo(int tamanho, bool enviar)
{
    QPixmap figura(tamanho, tamanho);
    figura.fill(Qt::transparent);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(tamanho / 100.0, tamanho / 100.0);
    QPainterPath folha;
    folha.moveTo(20, 6);
    folha.lineTo(62, 6);
    folha.lineTo(82, 26);
    folha.lineTo(82, 94);
    folha.lineTo(20, 94);
    folha.closeSubpath();
    p.setPen(QPen(QColor(0x45, 0x5A, 0x64), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(folha);
    // These lines draw the folded corner of the sheet.
    p.drawPolyline(QPolygonF({{62, 6}, {62, 26}, {82, 26}}));
    p.setPen(QPen(enviar ? QColor(0x2E, 0x7D, 0x32) : QColor(0x15, 0x65, 0xC0), 8, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawLine(QPointF(51, 36), QPointF(51, 76));
    // When enviar is set the arrow points up in green; otherwise it points down in blue.
    if (enviar)
        p.drawPolyline(QPolygonF({{37, 50}, {51, 34}, {65, 50}}));
    else
        p.drawPolyline(QPolygonF({{37, 60}, {51, 76}, {65, 60}}));
    return figura;
}

TPainelEmoticons::TPainelEmoticons(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlEmoticons"));
    setAutoFillBackground(true);
    auto* grade = new QGridLayout(this);
    grade->setContentsMargins(4, 4, 4, 4);
    grade->setSpacing(2);
    const QStringList& codigos = TChatEmoticons::Codigos();
    for (int i = 0; i < codigos.size(); ++i) {
        auto* botao = new QToolButton(this);
        // The object name drops the code's first character.
        botao->setObjectName(QStringLiteral("Emoticon_") + codigos[i].mid(1));
        botao->setIcon(FiguraEmoticon(i, 40));
        botao->setIconSize(QSize(40, 40));
        botao->setAutoRaise(true);
        botao->setToolTip(codigos[i]);
        // Seven per row: index 9 lands in row 1, column 2.
        grade->addWidget(botao, i / 7, i % 7);
        const QString codigo = codigos[i];
        // The code is captured by value, so each button emits its own code.
        connect(botao, &QToolButton::clicked, this, [this, codigo] { emit Escolhido(codigo); });
    }
}
