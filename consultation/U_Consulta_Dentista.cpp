#include "U_Consulta_Dentista.h"

#include "U_HistoricoDente.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QPushButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Only Preta and Azul have their own fill; every other colour value paints the face white. The
// legend presents black as an absent face and this blue as caries.
QColor Cor(TOdontograma::TCor c)
{
    switch (c) {
    case TOdontograma::Preta:
        return Qt::black;
    case TOdontograma::Azul:
        return QColor(0x1E, 0x5A, 0xD6);
    default:
        return Qt::white;
    }
}

// Mesial lies towards the midline: on the right for quadrants 1/5 and 4/8 (drawn on the left).
bool MesialADireita(int dente)
{
    const int q = TOdontograma::Quadrante(dente);
    // Quadrants 2, 3, 6 and 7 give false, so mesial is on the left for them. For example, tooth 11
    // is in quadrant 1 and gives true, and tooth 21 gives false.
    return q == 1 || q == 4 || q == 5 || q == 8;
}

// These mark colours are shared by paintEvent and the legend built in the window constructor, so
// the chart and its key always agree.
const QColor CorAusente(0xD3, 0x2F, 0x2F);
const QColor CorExtrair(0xE0, 0x7B, 0x00);
const QColor CorFratura(0x6A, 0x1B, 0x9A);
const QColor CorCoroaDefinitiva(0xB8, 0x86, 0x0B);
const QColor CorCoroaTemporaria(0x00, 0x83, 0x8F);

// Only the label text is HTML-escaped; the symbol is passed through as an entity string, and the
// colour goes out by its name.
QString Amostra(const QColor& cor, const QString& simbolo, const QString& texto)
{
    return QStringLiteral("<span style='color:%1; font-weight:bold;'>%2</span>&nbsp;%3")
        .arg(cor.name(), simbolo, texto.toHtmlEscaped());
}

} // namespace

TAreaOdontograma::TAreaOdontograma(TOdontograma& odontograma, QWidget* parent)
    : QWidget(parent), FOdontograma(odontograma)
{
    setObjectName(QStringLiteral("AreaOdontograma"));
    setMinimumSize(640, 360);
    setMouseTracking(true);
    // The permanent set is shown until MostrarDeciduos(true) is called.
    FDentes = TOdontograma::Dentes();
}

void TAreaOdontograma::MostrarDeciduos(bool sim)
{
    FDeciduos = sim;
    // A selection that isn't in the new set is cleared through Selecionar(0), which also emits
    // DenteSelecionadoAlterado, so the history button is disabled.
    FDentes = sim ? TOdontograma::DentesDeciduos() : TOdontograma::Dentes();
    if (FSelecionado && !FDentes.contains(FSelecionado))
        Selecionar(0);
    update();
}

QRectF TAreaOdontograma::Celula(int dente) const
{
    // n is the tooth's place within its quadrant, counted from the midline, with 1 next to it.
    const int n = dente % 10;
    // Upper: 18..11 | 21..28; lower: 48..41 | 31..38 (deciduous: 55..51 | 61..65 ...).
    const int porLado = TOdontograma::Deciduo(dente) ? 5 : 8;
    // Worked example at width 1000: w = (1000 - 24 - 16) / 16 = 60. Tooth 11 gets column 8 - 1 = 7
    // and x = 12 + 7 * 60 = 432. Tooth 21 gets column 8 and x = 12 + 480 + 16 = 508, past the
    // middle gap. Tooth 18 gets column 0 and tooth 28 gets column 15.
    const int coluna = MesialADireita(dente) ? porLado - n : porLado - 1 + n;
    const int linha = TOdontograma::Superior(dente) ? 0 : 1;
    const qreal margem = 12, meio = 16;
    // Deciduous teeth keep the permanent ones' width, centred.
    const qreal w = (width() - 2 * margem - meio) / 16.0;
    // For a deciduous tooth, porLado is 5 and recuo is 3 * w. Tooth 51 gets column 4 and x = 12 +
    // 180 + 240 = 432, which is exactly where tooth 11 sits.
    const qreal recuo = (8 - porLado) * w;
    const qreal h = (height() - 2 * margem - meio) / 2.0;
    // The middle gap is added only for the columns on the patient's left half, that is, columns at
    // porLado or beyond.
    const qreal x = margem + recuo + coluna * w + (coluna >= porLado ? meio : 0);
    const qreal y = margem + linha * (h + meio);
    return QRectF(x, y, w, h);
}

QRectF TAreaOdontograma::RetanguloDente(int dente) const
{
    const QRectF c = Celula(dente);
    const qreal lado = qMin(c.width() * 0.8, c.height() * 0.4);
    // The tooth body takes half the cell height, 80% of its width, centred. It is inset 4% from
    // the cell edge that faces away from the bite line.
    const qreal altura = c.height() * 0.5;
    const bool superior = TOdontograma::Superior(dente);
    const qreal y = superior ? c.top() + c.height() * 0.04 : c.bottom() - c.height() * 0.04 - altura;
    Q_UNUSED(lado);
    return QRectF(c.center().x() - c.width() * 0.4, y, c.width() * 0.8, altura);
}

QRectF TAreaOdontograma::RetanguloFaces(int dente) const
{
    const QRectF c = Celula(dente);
    // The faces square is capped by both the cell width and the cell height. With a 60 x 180 cell,
    // the side is min(48, 64.8) = 48.
    const qreal lado = qMin(c.width() * 0.8, c.height() * 0.36);
    const bool superior = TOdontograma::Superior(dente);
    // Towards the bite line.
    const qreal y = superior ? c.bottom() - c.height() * 0.04 - lado : c.top() + c.height() * 0.04;
    return QRectF(c.center().x() - lado / 2, y, lado, lado);
}

int TAreaOdontograma::FaceEm(int dente, const QPointF& p) const
{
    const QRectF r = RetanguloFaces(dente);
    // -1 means the point is outside the faces square. Callers then fall back to testing the tooth
    // body.
    if (!r.contains(p))
        return -1;
    // The inner square is the middle 40% of each side, so a 48-pixel square has an
    // occlusal/incisal centre of about 19 pixels.
    const QRectF centro = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
    if (centro.contains(p))
        return TOdontograma::OclusalIncisal;
    // Offsets are normalised by the square's size, so the diagonals of the square split the ring
    // into four faces. On a diagonal, where |dy| equals |dx|, the point counts as buccal or
    // lingual.
    const qreal dx = (p.x() - r.center().x()) / r.width(), dy = (p.y() - r.center().y()) / r.height();
    const bool superior = TOdontograma::Superior(dente);
    if (qAbs(dy) >= qAbs(dx)) {
        const bool topo = dy < 0;
        // Upper teeth: buccal side away from the bite line (top); lower: bottom.
        return (topo == superior) ? TOdontograma::Vestibular : TOdontograma::PalatinaLingual;
    }
    const bool direita = dx > 0;
    // The horizontal half that faces the midline is mesial, and the other half is distal.
    return direita == MesialADireita(dente) ? TOdontograma::Mesial : TOdontograma::Distal;
}

QPointF TAreaOdontograma::PontoFace(int dente, TOdontograma::TFace face) const
{
    const QRectF r = RetanguloFaces(dente);
    // The point is 0.4 of the side from the centre. That lies in the outer ring, since the centre
    // square reaches only 0.2 of the side. FaceEm therefore maps each returned point back to the
    // same face.
    const qreal d = r.width() * 0.4;
    const bool superior = TOdontograma::Superior(dente);
    const qreal lado = MesialADireita(dente) ? 1 : -1;
    switch (face) {
    case TOdontograma::Mesial:
        return r.center() + QPointF(lado * d, 0);
    case TOdontograma::Distal:
        return r.center() - QPointF(lado * d, 0);
    case TOdontograma::Vestibular:
        return r.center() + QPointF(0, superior ? -d : d);
    case TOdontograma::PalatinaLingual:
        return r.center() + QPointF(0, superior ? d : -d);
    default:
        // Any face not listed, in practice OclusalIncisal, is the centre of the square.
        return r.center();
    }
}

void TAreaOdontograma::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0xF4, 0xF7, 0xFA));
    // The bite line and the midline.
    p.setPen(QPen(QColor(0x9E, 0xAE, 0xBE), 1, Qt::DashLine));
    p.drawLine(QPointF(8, height() / 2.0), QPointF(width() - 8, height() / 2.0));
    p.drawLine(QPointF(width() / 2.0, 8), QPointF(width() / 2.0, height() - 8));
    // The selection highlight is painted before the teeth so it stays behind them.
    if (FSelecionado) {
        const QRectF c = Celula(FSelecionado).adjusted(1, 1, -1, -1);
        p.setPen(QPen(QColor(0x1E, 0x5A, 0xD6), 1.5));
        p.setBrush(QColor(0xDC, 0xE8, 0xFA));
        p.drawRoundedRect(c, 6, 6);
    }
    for (int dente : FDentes) {
        // In this loop c is the tooth body rectangle, not the whole cell. The crown is the 45% of
        // it nearest the bite line.
        const TOdontograma::TDente& d = FOdontograma.Dente(dente);
        const QRectF c = RetanguloDente(dente);
        const bool superior = TOdontograma::Superior(dente);
        // Crown and root, the root away from the bite line.
        QPainterPath dentePath;
        const qreal coroa = c.height() * 0.45;
        const QRectF rCoroa = superior ? QRectF(c.left(), c.bottom() - coroa, c.width(), coroa)
                                       : QRectF(c.left(), c.top(), c.width(), coroa);
        dentePath.addRoundedRect(rCoroa, c.width() * 0.25, c.width() * 0.25);
        // Only teeth whose last digit is 6 or more get two roots. Deciduous numbers end at 5, so
        // they always get one.
        const int raizes = TOdontograma::Posterior(dente) && dente % 10 >= 6 ? 2 : 1;
        for (int i = 0; i < raizes; ++i) {
            const qreal w = c.width() * (raizes == 1 ? 0.4 : 0.3);
            const qreal x = raizes == 1 ? c.center().x() - w / 2 : c.left() + c.width() * (i == 0 ? 0.12 : 0.58);
            const QRectF raiz = superior ? QRectF(x, c.top() + c.height() * 0.1, w, c.height() * 0.5)
                                         : QRectF(x, c.top() + coroa - 2, w, c.height() * 0.5);
            dentePath.addRoundedRect(raiz, w / 2, w / 2);
        }
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.2));
        p.setBrush(QColor(0xFF, 0xFD, 0xF5));
        // simplified() merges the overlapping crown and roots into one outline, so no seam is
        // drawn where they meet.
        p.drawPath(dentePath.simplified());
        // A crown caps the crown part: solid gold when definitive, dashed when temporary.
        if (d.Coroa != TOdontograma::SemCoroa) {
            const bool definitiva = d.Coroa == TOdontograma::Definitiva;
            const QColor cor = definitiva ? CorCoroaDefinitiva : CorCoroaTemporaria;
            QColor fundo = cor;
            // The fill alpha is 110 for a definitive crown and 50 for a temporary one. The tooth
            // number drawn afterwards stays readable under either.
            fundo.setAlpha(definitiva ? 110 : 50);
            p.setPen(QPen(cor, qMax(2.0, c.width() * 0.07), definitiva ? Qt::SolidLine : Qt::DashLine));
            p.setBrush(fundo);
            p.drawRoundedRect(rCoroa.adjusted(-2, -2, 2, 2), c.width() * 0.25, c.width() * 0.25);
        }
        QFont f = font();
        f.setPixelSize(qMax(9, int(c.width() * 0.3)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(rCoroa, Qt::AlignCenter, QString::number(dente));

        // A fracture: a broken line across the crown.
        if (d.Fratura) {
            p.setPen(QPen(CorFratura, qMax(2.0, c.width() * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const qreal passo = rCoroa.width() / 4;
            QPolygonF raio;
            for (int i = 0; i <= 4; ++i)
                raio << QPointF(rCoroa.left() + i * passo, rCoroa.center().y() + (i % 2 ? -1 : 1) * rCoroa.height() * 0.25);
            p.drawPolyline(raio);
        }

        // The five faces; an absent tooth's are dimmed, their marks kept for when it returns.
        const QRectF r = RetanguloFaces(dente);
        // The opacity applies only to the faces. It is reset to 1 before the crosses, so the
        // absence and extraction marks stay solid.
        p.setOpacity(d.Ausente ? 0.35 : 1.0);
        const QRectF in = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
        const QPointF tl = r.topLeft(), tr = r.topRight(), bl = r.bottomLeft(), br = r.bottomRight();
        const QPointF itl = in.topLeft(), itr = in.topRight(), ibl = in.bottomLeft(), ibr = in.bottomRight();
        auto face = [&](TOdontograma::TFace qual, const QPolygonF& poligono) {
            p.setBrush(Cor(d.Faces[qual]));
            p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
            p.drawPolygon(poligono);
        };
        const bool mesialDireita = MesialADireita(dente);
        const QPolygonF topo{tl, tr, itr, itl}, baixo{bl, br, ibr, ibl}, esquerda{tl, itl, ibl, bl},
            direita{tr, itr, ibr, br};
        // The top and bottom trapezoids swap buccal and lingual between the arches, and the sides
        // follow MesialADireita. This matches what FaceEm returns for the same pixels.
        face(superior ? TOdontograma::Vestibular : TOdontograma::PalatinaLingual, topo);
        face(superior ? TOdontograma::PalatinaLingual : TOdontograma::Vestibular, baixo);
        face(mesialDireita ? TOdontograma::Distal : TOdontograma::Mesial, esquerda);
        face(mesialDireita ? TOdontograma::Mesial : TOdontograma::Distal, direita);
        face(TOdontograma::OclusalIncisal, QPolygonF(in));
        p.setOpacity(1.0);

        // The marks over the tooth.
        auto xis = [&](const QColor& cor) {
            p.setPen(QPen(cor, qMax(2.0, c.width() * 0.08), Qt::SolidLine, Qt::RoundCap));
            // The cross spans the tooth body rectangle, over crown, roots and number. It is drawn
            // last so nothing covers it.
            p.drawLine(c.topLeft(), c.bottomRight());
            p.drawLine(c.topRight(), c.bottomLeft());
        };
        if (d.Extrair)
            xis(CorExtrair);
        if (d.Ausente)
            xis(CorAusente);
    }
}

int TAreaOdontograma::DenteEm(const QPointF& p) const
{
    // A hit on either the faces square or the body counts, and the first tooth in FDentes order
    // wins. 0 means no tooth is there.
    for (int dente : FDentes)
        if (FaceEm(dente, p) >= 0 || RetanguloDente(dente).contains(p))
            return dente;
    return 0;
}

void TAreaOdontograma::Selecionar(int dente)
{
    // Re-selecting the same tooth does nothing, so the signal fires only on a real change.
    if (dente == FSelecionado)
        return;
    FSelecionado = dente;
    update();
    emit DenteSelecionadoAlterado(dente);
}

void TAreaOdontograma::contextMenuEvent(QContextMenuEvent* e)
{
    // Without MenuHistorico, no menu is shown at all.
    const int dente = MenuHistorico ? DenteEm(e->pos()) : 0;
    if (!dente)
        return;
    // The tooth is selected before the menu opens, so the window's history button already names
    // it.
    Selecionar(dente);
    QMenu menu(this);
    menu.addAction(QStringLiteral("Histórico do dente %1").arg(dente), this, [this, dente] { emit HistoricoPedido(dente); });
    menu.exec(e->globalPos());
}

void TAreaOdontograma::mousePressEvent(QMouseEvent* e)
{
    // Without a Tipo callback, clicks do nothing, not even selecting a tooth.
    if (e->button() != Qt::LeftButton || !Tipo)
        return;
    const QPointF p = e->position();
    // The tooth is selected even when the click leaves the chart unchanged.
    if (const int dente = DenteEm(p))
        Selecionar(dente);
    for (int dente : FDentes) {
        bool mudou = false;
        const int face = FaceEm(dente, p);
        // A hit on the faces takes priority over the tooth body. Only the first tooth hit is
        // handled, and the loop then returns.
        if (face >= 0)
            mudou = FOdontograma.ClicarFace(dente, TOdontograma::TFace(face), Tipo());
        else if (RetanguloDente(dente).contains(p))
            mudou = FOdontograma.ClicarDente(dente, Tipo());
        else
            continue;
        // The chart reports whether anything changed. Alterado is emitted only then, so a click
        // that leaves the marks as they were does not flag unsaved changes.
        if (mudou) {
            update();
            emit Alterado();
        }
        return;
    }
}

bool TAreaOdontograma::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const QPoint pos = static_cast<QHelpEvent*>(e)->pos();
        for (int dente : FDentes) {
            const int face = FaceEm(dente, pos);
            QString texto;
            if (face >= 0)
                texto = QStringLiteral("%1 - %2").arg(dente).arg(TOdontograma::NomeFace(dente, TOdontograma::TFace(face)));
            else if (RetanguloDente(dente).contains(pos))
                texto = QStringLiteral("Dente %1").arg(dente);
            else
                continue;
            // The callback receives -1 for the tooth body and the face index otherwise. With no
            // callback, or with an empty result, only the first line is shown.
            const QString detalhe = Detalhe ? Detalhe(dente, face) : QString();
            if (!detalhe.isEmpty())
                texto += QLatin1Char('\n') + detalhe;
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), texto, this);
            return true;
        }
        // The event is consumed even when no tooth is under the cursor, so the widget shows no
        // other tooltip there.
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

// --- window --------------------------------------------------------------------------

TF_Consulta_Dentista::TF_Consulta_Dentista(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TF_Consulta_Dentista"));
    setWindowTitle(QStringLiteral("Consulta Dentista"));
    setWindowFlag(Qt::Window);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tipo de Marcação:"), this));
    CBoxTipoMarcacao = new QComboBox(this);
    CBoxTipoMarcacao->setObjectName(QStringLiteral("CBoxTipoMarcacao"));
    // Items are added in the order Tipos() returns. The Tipo lambda below turns the selected index
    // straight into TTipo, so that order must match the enumeration.
    CBoxTipoMarcacao->addItems(TOdontograma::Tipos());
    topo->addWidget(CBoxTipoMarcacao);
    topo->addSpacing(12);
    topo->addWidget(new QLabel(QStringLiteral("Dentição:"), this));
    CBoxDenticao = new QComboBox(this);
    CBoxDenticao->setObjectName(QStringLiteral("CBoxDenticao"));
    CBoxDenticao->addItems({QStringLiteral("Permanente"), QStringLiteral("Decídua")});
    topo->addWidget(CBoxDenticao);
    topo->addSpacing(24);
    LblPaciente = new QLabel(this);
    LblPaciente->setObjectName(QStringLiteral("LblPaciente"));
    LblPaciente->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topo->addWidget(LblPaciente);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Quadrantes:"), this));
    for (int q = 0; q < 4; ++q) {
        BtnQuadrante[q] = new QToolButton(this);
        BtnQuadrante[q]->setObjectName(QStringLiteral("BtnQuadrante%1").arg(q + 1));
        BtnQuadrante[q]->setText(QString::number(q + 1));
        topo->addWidget(BtnQuadrante[q]);
        connect(BtnQuadrante[q], &QToolButton::clicked, this, [this, q] { MostrarQuadrante(q + 1); });
    }
    raiz->addLayout(topo);
    Area = new TAreaOdontograma(FOdontograma, this);
    // qMax guards the -1 index of an empty combo, which maps to the first type.
    Area->Tipo = [this] { return TOdontograma::TTipo(qMax(0, CBoxTipoMarcacao->currentIndex())); };
    raiz->addWidget(Area, 1);
    // currentIndexChanged also fires for the programmatic setCurrentIndex in Carregar. activated
    // fires only when the user picks, so only a user choice sets FDenticaoEscolhida.
    connect(CBoxDenticao, &QComboBox::currentIndexChanged, this, [this](int i) { Area->MostrarDeciduos(i == 1); });
    connect(CBoxDenticao, &QComboBox::activated, this, [this] { FDenticaoEscolhida = true; });
    // What each colour and mark of the chart means.
    LblLegenda = new QLabel(this);
    LblLegenda->setObjectName(QStringLiteral("LblLegenda"));
    LblLegenda->setWordWrap(true);
    LblLegenda->setText(QStringList{Amostra(QColor(0x1E, 0x5A, 0xD6), QStringLiteral("&#9632;"), QStringLiteral("Cárie")),
                                    Amostra(Qt::black, QStringLiteral("&#9632;"), QStringLiteral("Face ausente")),
                                    Amostra(CorAusente, QStringLiteral("&#10006;"), QStringLiteral("Dente Ausente")),
                                    Amostra(CorExtrair, QStringLiteral("&#10006;"), QStringLiteral("Extrair")),
                                    Amostra(CorFratura, QStringLiteral("&#8767;"), QStringLiteral("Fratura")),
                                    Amostra(CorCoroaDefinitiva, QStringLiteral("&#9635;"), QStringLiteral("Coroa Definitiva")),
                                    Amostra(CorCoroaTemporaria, QStringLiteral("&#9633;"), QStringLiteral("Coroa Temporária")),
                                    QStringLiteral("<i>o mesmo tipo clicado de novo desfaz a marcação</i>")}
                            .join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
    raiz->addWidget(LblLegenda);

    // Saving and the tooth's history: only for a chart bound to a consultation.
    auto* rodape = new QHBoxLayout;
    LblSituacao = new QLabel(this);
    LblSituacao->setObjectName(QStringLiteral("LblSituacao"));
    rodape->addWidget(LblSituacao);
    rodape->addStretch();
    BtnHistoricoDente = new QPushButton(QStringLiteral("Histórico do dente"), this);
    BtnHistoricoDente->setObjectName(QStringLiteral("BtnHistoricoDente"));
    BtnHistoricoDente->setToolTip(QStringLiteral("Marcações do dente selecionado ao longo do tempo"
                                                 " (clique no dente, ou use o botão direito sobre ele)"));
    BtnHistoricoDente->setEnabled(false);
    rodape->addWidget(BtnHistoricoDente);
    BtnGravarOdontograma = new QPushButton(QStringLiteral("Gravar Odontograma"), this);
    BtnGravarOdontograma->setObjectName(QStringLiteral("BtnGravarOdontograma"));
    rodape->addWidget(BtnGravarOdontograma);
    raiz->addLayout(rodape);
    // Both buttons stay hidden until Vincular binds a consultation.
    BtnHistoricoDente->hide();
    BtnGravarOdontograma->hide();
    connect(BtnGravarOdontograma, &QPushButton::clicked, this, [this] { Gravar(); });
    // The button is enabled only while a tooth is selected, but the handler still checks the
    // selection before opening the history.
    connect(BtnHistoricoDente, &QPushButton::clicked, this, [this] {
        if (Area->DenteSelecionado())
            AbrirHistoricoDente(Area->DenteSelecionado());
    });
    connect(Area, &TAreaOdontograma::HistoricoPedido, this, &TF_Consulta_Dentista::AbrirHistoricoDente);
    connect(Area, &TAreaOdontograma::DenteSelecionadoAlterado, this, [this](int dente) {
        BtnHistoricoDente->setEnabled(dente > 0);
        BtnHistoricoDente->setText(dente > 0 ? QStringLiteral("Histórico do dente %1").arg(dente)
                                             : QStringLiteral("Histórico do dente"));
    });
    connect(Area, &TAreaOdontograma::Alterado, this, [this] {
        // An unbound chart can't be saved, so its edits never show as unsaved.
        if (!FContexto)
            return;
        FAlterado = true;
        Situacao(QStringLiteral("Alterações não gravadas"), QColor(0xB0, 0x00, 0x00));
    });

    // The quadrant panel is a child outside the layouts. MostrarQuadrante places it by hand, and
    // raise() keeps it above the chart.
    PnlQuadrante = new QFrame(this);
    PnlQuadrante->setObjectName(QStringLiteral("PnlQuadrante"));
    static_cast<QFrame*>(PnlQuadrante)->setFrameShape(QFrame::Box);
    PnlQuadrante->setAutoFillBackground(true);
    auto* vq = new QVBoxLayout(PnlQuadrante);
    auto* fechar = new QToolButton(PnlQuadrante);
    fechar->setObjectName(QStringLiteral("BtnFecharQuadrante"));
    fechar->setText(QStringLiteral("X"));
    vq->addWidget(fechar, 0, Qt::AlignRight);
    vq->addStretch();
    LblQuadrante = new QLabel(PnlQuadrante);
    LblQuadrante->setObjectName(QStringLiteral("LblQuadrante"));
    vq->addWidget(LblQuadrante, 0, Qt::AlignBottom);
    PnlQuadrante->hide();
    connect(fechar, &QToolButton::clicked, PnlQuadrante, &QWidget::hide);
    resize(1100, 600);
}

void TF_Consulta_Dentista::MostrarQuadrante(int quadrante)
{
    static const char* nomes[] = {"Superior Direito", "Superior Esquerdo", "Inferior Esquerdo", "Inferior Direito"};
    QStringList dentes;
    const bool deciduos = Area->Deciduos();
    // quadrante runs from 1 to 4. Deciduous numbers add 4 to the quadrant, so quadrant 2 lists 61
    // to 65, and the permanent list for it is 21 to 28.
    for (int n = 1; n <= (deciduos ? 5 : 8); ++n)
        dentes << QString::number((deciduos ? quadrante + 4 : quadrante) * 10 + n);
    LblQuadrante->setText(QStringLiteral("<b>Quadrante %1 - %2</b><br>%3")
                              .arg(quadrante)
                              .arg(QString::fromUtf8(nomes[quadrante - 1]), dentes.join(QStringLiteral("  "))));
    // The panel is anchored 320 pixels from the window's right edge, so it has to be shown again
    // to follow a resize.
    PnlQuadrante->setGeometry(width() - 320, quadrante == 1 ? 15 : 10, 300, 110);
    PnlQuadrante->show();
    PnlQuadrante->raise();
}

void TF_Consulta_Dentista::Situacao(const QString& texto, const QColor& cor)
{
    LblSituacao->setText(texto);
    LblSituacao->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(cor.name()));
}

void TF_Consulta_Dentista::Vincular(const TContexto& contexto, int consulta, const QString& paciente)
{
    // emplace replaces any context from an earlier Vincular.
    FContexto.emplace(contexto);
    FConsulta = consulta;
    LblPaciente->setText(QStringLiteral("Paciente: ") + paciente);
    BtnGravarOdontograma->show();
    BtnHistoricoDente->show();
    Area->MenuHistorico = true;
    // The detail callback is installed before Carregar, so tooltips read the origins that Carregar
    // fills in.
    Area->Detalhe = [this](int dente, int face) { return Detalhe(dente, face); };
    Carregar();
}

// FContexto is dereferenced without a check, so Carregar must only run once a context is bound.
// Vincular and Gravar both guarantee this.
void TF_Consulta_Dentista::Carregar()
{
    try {
        TOdontogramas regras(FContexto->Conexao, FContexto->Sessao);
        const TOdontogramaConsulta c = regras.Carregar(FConsulta);
        FPaciente = c.Paciente;
        // The assignment changes the object that Area holds by reference, so repainting is enough
        // and no rebinding is needed.
        FOdontograma = c.Atual;
        FOrigens = c.Origens;
        // A child sees the milk teeth first; the other set stays a click away.
        if (!FDenticaoEscolhida)
            CBoxDenticao->setCurrentIndex(regras.Crianca(FPaciente, QDate::currentDate()) ? 1 : 0);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    // FAlterado is cleared even when loading fails. The chart then keeps the marks it already had.
    FAlterado = false;
    Area->update();
}

bool TF_Consulta_Dentista::Gravar()
{
    if (!FContexto)
        return false;
    TResultadoConsulta r;
    try {
        // Database errors are shown in a dialog and end the save. A refused save, where r.Ok is
        // false, shows its message only when that message is non-empty.
        r = TOdontogramas(FContexto->Conexao, FContexto->Sessao).Gravar(FConsulta, FOdontograma);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return false;
    }
    if (!r.Ok) {
        if (!r.Mensagem.isEmpty())
            Dialogos().Aviso(r.Mensagem);
        return false;
    }
    // Read back, so every mark's tooltip tells where it comes from.
    Carregar();
    Situacao(QStringLiteral("Odontograma gravado às %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))),
             QColor(0x00, 0x70, 0x30));
    return true;
}

QString TF_Consulta_Dentista::Detalhe(int dente, int face) const
{
    if (!FContexto)
        return {};
    QStringList linhas;
    // Each mark carries its face. A face of -1 collects the tooth-level marks, which is what the
    // body tooltip asks for.
    for (const auto& [f, marca] : TOdontogramas::Marcas(FOdontograma.Dente(dente))) {
        if (f != face)
            continue;
        QString linha = TOdontogramas::NomeMarcacao(marca);
        // A mark with no entry in the origins loaded by Carregar is labelled "not saved". The
        // lookup key is built from tooth, face and mark.
        const auto origem = FOrigens.constFind(TOdontogramas::Chave(dente, f, marca));
        if (origem == FOrigens.cend())
            linha += QStringLiteral(": não gravada");
        else {
            linha += QStringLiteral(": desde ") + origem->Data.toString(QStringLiteral("dd/MM/yyyy"));
            if (!origem->Profissional.isEmpty())
                linha += QStringLiteral(" - ") + origem->Profissional;
        }
        linhas << linha;
    }
    return linhas.join(QLatin1Char('\n'));
}

void TF_Consulta_Dentista::AbrirHistoricoDente(int dente)
{
    // FPaciente stays -1 until a load has succeeded, so there is no history before then.
    if (!FContexto || FPaciente < 0)
        return;
    QList<TMarcaDente> marcas;
    try {
        marcas = TOdontogramas(FContexto->Conexao, FContexto->Sessao).Historico(FPaciente, dente);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    // Only one history window is kept. The earlier one is closed first, and WA_DeleteOnClose then
    // deletes it, which nulls the QPointer.
    if (FHistorico)
        FHistorico->close();
    FHistorico = new TF_HistoricoDente(dente, marcas, this);
    FHistorico->setAttribute(Qt::WA_DeleteOnClose);
    FHistorico->open();
}

TF_HistoricoDente* TF_Consulta_Dentista::HistoricoDente() const
{
    // The pointer is a QPointer, so this returns null once the history window has been closed and
    // deleted.
    return FHistorico;
}
