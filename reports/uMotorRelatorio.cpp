/*
 * Lays out report templates made of HTML bands and paints them page by page on any paged device.
 * Preparar resolves the parameters, opens the data and compiles each band into a text document
 * whose field tokens are located in advance. Paginar then walks the detail rows as a stepwise
 * state machine and records, for each page, a list of placements (band type, row, group start, Y,
 * slice offset, height) instead of painted content. DesenharPagina fills each band again from its
 * placement and paints it, and Imprimir drives both. Bands that are a single plain table row take
 * a faster path measured and drawn cell by cell; Preparar must run before the others.
 */
#include "uMotorRelatorio.h"

#include "platform/db/uConexao.h"
#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "uArmazemRelatorios.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QFontInfo>
#include <QFontMetricsF>

// A band compiled once per report: the template document that every fill clones, the fields found
// in it, and, when eligible, the per-cell data of the fast path.
struct TBandaCompilada {
    struct TCampo {
        // Character offset and length of a field token in the template document, before any
        // replacement; Preencher relies on them being in ascending order.
        int Pos, Tam;
        QString Token;
    };
    // Never painted directly: Preencher clones it for every context, so it keeps its field tokens.
    std::unique_ptr<QTextDocument> Modelo;
    // Filled by Preparar in document order, as each regex match is searched from the end of the
    // previous one.
    QList<TCampo> Campos;

    // A band that is one table row of plain cells (the lines of a list) is measured and
    // painted cell by cell, without a document per row: thousands of rows stay fast.
    struct TCelula {
        QString Texto;
        QStringList Partes;   // literal text and fields, alternating (fields at odd positions)
        QFont Fonte;          // pixel-sized: the same on every device and scale
        QColor Cor;
        Qt::Alignment Alinhar;
        QRectF Rect;          // text area in the band
        qreal Linha = 0;      // one line's height
    };
    // Set by CompilarRapida only after every eligibility check passes; Celulas and Extra mean
    // nothing while this is false.
    bool Rapida = false;
    QList<TCelula> Celulas;
    // Example: a document 60 units tall whose tallest cell is 45 gives 15, added to whatever
    // height the filled cells reach.
    float Extra = 0;          // band height beyond its tallest cell
};

namespace {

// Converts millimetres to report units: 25.4 mm gives exactly Dpi units, and 2 mm gives 2/25.4 of
// Dpi.
double Unidades(double mm) { return mm / 25.4 * TMotorRelatorio::Dpi; }

// Text is measured on a device of the report's resolution, so the layout is the same
// on the screen, in the PDF and on any printer.
QPaintDevice* DispositivoLayout()
{
    static QImage imagem = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Dots per metre is dots per inch divided by 0.0254 metres per inch, rounded to the
        // integer that QImage stores.
        const int dpm = qRound(TMotorRelatorio::Dpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &imagem;
}

// Built once and shared by the compiling, the fast cell splitting and the document search, so all
// three recognise the same tokens.
const QRegularExpression& ExpressaoCampo()
{
    // A token is in square brackets: an image, a Soma or Contagem aggregate, a parameter after a
    // colon, a source.field pair, or one of the page and clock keywords, with an optional format
    // after a bar. For "[Paginas]" the shorter alternative fails at the closing bracket and the
    // regex backtracks to the longer one.
    static const QRegularExpression re(QStringLiteral(
        R"(\[(?:Imagem:[^\]|]+|Soma\([^)\]]+\)|Contagem\([^)\]]+\)|:[A-Za-z_]\w*|[A-Za-z_]\w*\.[A-Za-z_]\w*|Pagina|Paginas|Data_Atual|Hora_Atual)(?:\|[^\]]*)?\])"));
    return re;
}

// Shared by number, date, month and count formatting, so decimals use a comma and thousands a dot
// whatever the system locale is.
const QLocale& Brasil()
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br;
}

// Case-insensitive; any name not listed, including an empty one, gives A4.
QPageSize::PageSizeId Papel(const QString& nome)
{
    const QString n = nome.toUpper();
    if (n == u"A5")
        return QPageSize::A5;
    if (n == u"CARTA" || n == u"LETTER")
        return QPageSize::Letter;
    if (n == u"OFICIO" || n == u"LEGAL")
        return QPageSize::Legal;
    return QPageSize::A4;
}

// A true QDate is taken as it is; anything else goes through the database dialect's date-time
// reader and keeps only its date.
QDate DataDe(const QVariant& v, const TDialeto& d)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return d.LerDataHora(v).date();
}

// Height of a cell's text at its width (one line when it fits).
qreal AlturaTexto(const TBandaCompilada::TCelula& c, const QString& texto)
{
    // An empty cell still takes one line, so rows of blank values keep the same height as filled
    // ones.
    if (texto.isEmpty())
        return c.Linha;
    const QFontMetricsF fm(c.Fonte);
    // The quick check spares a word-wrap layout for the common case; a newline always forces the
    // wrapped measurement.
    if (!texto.contains(u'\n') && fm.horizontalAdvance(texto) <= c.Rect.width())
        return c.Linha;
    return fm.boundingRect(QRectF(0, 0, c.Rect.width(), 1e6), Qt::TextWordWrap | c.Alinhar, texto).height();
}

// Decides whether a band qualifies for the fast path and, if it does, extracts each cell's text,
// font, colour, alignment and rectangle. Any failed check returns early with Rapida still false,
// leaving the band on the document path.
void CompilarRapida(TBandaCompilada& b)
{
    QTextDocument& doc = *b.Modelo;
    QTextTable* tabela = nullptr;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* f = it.currentFrame()) {
            auto* t = qobject_cast<QTextTable*>(f);
            // The band must hold one table only, with one row, no border and no background; a
            // second table or any other frame disqualifies it.
            if (!t || tabela || t->rows() != 1 || t->format().border() > 0 || t->format().background().style() != Qt::NoBrush)
                return;
            tabela = t;
        } else if (!it.currentBlock().text().trimmed().isEmpty()) {
            return;
        }
    }
    if (!tabela)
        return;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    qreal maior = 0;
    for (int c = 0; c < tabela->columns(); ++c) {
        const QTextTableCell celula = tabela->cellAt(0, c);
        const QTextBlock bloco = celula.firstCursorPosition().block();
        // Each cell must be one block with no background, since the fast path draws a single run
        // of text per cell.
        if (celula.lastCursorPosition().block() != bloco || celula.format().background().style() != Qt::NoBrush)
            return;
        QTextCharFormat formato = bloco.charFormat();
        bool primeiro = true;
        // Every fragment must share the first fragment's character format and none may be an
        // image, because the cell is drawn with one font and one colour.
        for (QTextBlock::iterator f = bloco.begin(); !f.atEnd(); ++f) {
            if (f.fragment().charFormat().isImageFormat())
                return;
            if (primeiro)
                formato = f.fragment().charFormat();
            else if (f.fragment().charFormat() != formato)
                return;
            primeiro = false;
        }
        TBandaCompilada::TCelula cel;
        cel.Texto = bloco.text();
        // Images and RTF fields change the document's structure when filled, which a plain string
        // cannot reproduce.
        if (cel.Texto.contains(QLatin1String("Imagem:")) || cel.Texto.contains(QLatin1String("|rtf")))
            return;
        // Splits the text into alternating literal text and tokens: "Total: [Pedido.Valor|moeda]
        // un" gives "Total: ", "[Pedido.Valor|moeda]", " un". A cell with no tokens keeps a single
        // part.
        qsizetype desde = 0;
        for (auto it = ExpressaoCampo().globalMatch(cel.Texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            cel.Partes << cel.Texto.mid(desde, m.capturedStart() - desde) << m.captured();
            desde = m.capturedEnd();
        }
        cel.Partes << cel.Texto.mid(desde);
        // The point size is resolved on the report-resolution device and stored as pixels, so
        // painting on a device of another resolution under Imprimir's scale keeps the same size.
        const QFont base = QFont(formato.font(), DispositivoLayout());
        cel.Fonte = formato.font();
        cel.Fonte.setPixelSize(qMax(1, QFontInfo(base).pixelSize()));
        cel.Cor = formato.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : formato.foreground().color();
        // Only the horizontal flags are kept; with none set, left alignment is used.
        cel.Alinhar = bloco.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
        if (!cel.Alinhar)
            cel.Alinhar = Qt::AlignLeft;
        // The cell's position comes from the compiled document layout, so fast drawing lands where
        // the document would have painted it.
        cel.Rect = layout->blockBoundingRect(bloco);
        cel.Linha = QFontMetricsF(cel.Fonte).height();
        maior = qMax(maior, cel.Rect.height());
        b.Celulas.append(cel);
    }
    // The document's own cell heights (the field names may wrap where values do not).
    b.Extra = float(doc.size().height() - maior);
    b.Rapida = true;
}

// A value already of TMoeda type is used as is; anything else goes through the dialect's currency
// reader.
TMoeda MoedaDe(const QVariant& v, const TDialeto& d)
{
    if (v.metaType() == QMetaType::fromType<TMoeda>())
        return v.value<TMoeda>();
    return d.LerMoeda(v);
}

} // namespace

// Formats a field value by the name before the first colon, case-insensitively, with the rest as
// an argument. An invalid or null value always gives an empty string. An unknown format falls
// through to a default chosen by the value's type.
QString FormatarValorRelatorio(const QVariant& v, const QString& formatoCompleto, const TDialeto& d)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Example: "numero:3" splits into "numero" and "3", and 1234.5 then prints as "1.234,500"; a
    // bare "numero" uses 2 decimals.
    const qsizetype dois = formatoCompleto.indexOf(u':');
    const QString formato = (dois < 0 ? formatoCompleto : formatoCompleto.left(dois)).trimmed().toLower();
    const QString argumento = dois < 0 ? QString() : formatoCompleto.mid(dois + 1);
    if (formato == u"moeda") {
        const TMoeda m = MoedaDe(v, d);
        // A negative amount puts the sign before the currency symbol and formats its absolute
        // value.
        return m < TMoeda() ? QStringLiteral("-R$ ") + (-m).Formatar() : QStringLiteral("R$ ") + m.Formatar();
    }
    if (formato == u"valor")
        return MoedaDe(v, d).Formatar();
    if (formato == u"numero")
        return Brasil().toString(v.toDouble(), 'f', argumento.isEmpty() ? 2 : argumento.toInt());
    if (formato == u"inteiro")
        return Brasil().toString(v.toLongLong());
    if (formato == u"data")
        return Brasil().toString(DataDe(v, d), argumento.isEmpty() ? QStringLiteral("dd/MM/yyyy") : argumento);
    if (formato == u"datahora") {
        const QDateTime dt = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : d.LerDataHora(v);
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    if (formato == u"hora") {
        const QTime t = v.metaType().id() == QMetaType::QTime ? v.toTime() : d.LerHora(v);
        // When the value cannot be read as a time, its text cut to five characters is shown.
        return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : v.toString().left(5);
    }
    if (formato == u"extenso")
        return Brasil().toString(DataDe(v, d), QStringLiteral("d 'de' MMMM 'de' yyyy"));
    if (formato == u"mes") {
        const int mes = v.toInt();
        return mes >= 1 && mes <= 12 ? Brasil().standaloneMonthName(mes) : v.toString();
    }
    if (formato == u"maiusculas")
        return v.toString().toUpper();
    if (formato == u"simnao")
        return TDialeto::LerBool(v) ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (formato == u"cpf") {
        const QString s = v.toString();
        // Only an 11-character text is punctuated: "12345678901" gives "123.456.789-01"; any other
        // length is returned unchanged.
        return s.size() == 11 ? QStringLiteral("%1.%2.%3-%4").arg(s.left(3), s.mid(3, 3), s.mid(6, 3), s.mid(9)) : s;
    }
    // Without a known format: dates and date-times use Brazilian order, byte arrays are read as
    // RTF and reduced to plain text, and currency uses its own formatting.
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case QMetaType::QByteArray:
        return TRtf::TextoPlano(v.toByteArray());
    default:
        if (v.metaType() == QMetaType::fromType<TMoeda>())
            return v.value<TMoeda>().Formatar();
        return v.toString();
    }
}

// Converts a parameter value from text or a typed value according to the parameter's type,
// case-insensitively, and throws TErroRelatorio when it cannot. An empty value becomes a null of
// that type, except for currency, which becomes a zero amount; types not listed keep the trimmed
// text.
QVariant TMotorRelatorio::ValorParametro(const TParametroRelatorio& p, const QVariant& valor)
{
    const QString tipo = p.Tipo.toLower();
    auto invalido = [&] {
        return TErroRelatorio(QStringLiteral("Valor inválido para o parâmetro \"%1\": \"%2\".").arg(p.Nome, valor.toString()));
    };
    // Dates accept the keywords hoje, inicio_mes and fim_mes, resolved against today, and
    // otherwise three patterns tried in order.
    if (tipo == u"data") {
        if (valor.metaType().id() == QMetaType::QDate || valor.metaType().id() == QMetaType::QDateTime)
            return valor.toDate();
        const QString t = valor.toString().trimmed().toLower();
        const QDate hoje = QDate::currentDate();
        // A null QDate variant, not an invalid QVariant, so later code still sees a date type.
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<QDate>());
        if (t == u"hoje")
            return hoje;
        if (t == u"inicio_mes")
            return QDate(hoje.year(), hoje.month(), 1);
        if (t == u"fim_mes")
            return QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
        // The text was lowercased above; that does not matter here because these patterns are
        // digits and slashes.
        for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"}) {
            const QDate data = QDate::fromString(t, QLatin1String(f));
            if (data.isValid())
                return data;
        }
        throw invalido();
    }
    const QString t = valor.toString().trimmed();
    if (tipo == u"inteiro") {
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<qlonglong>());
        // Replaced by the current month number, 1 to 12.
        if (t == u"mes_atual")
            return qlonglong(QDate::currentDate().month());
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            throw invalido();
        return n;
    }
    if (tipo == u"moeda") {
        if (valor.metaType() == QMetaType::fromType<TMoeda>())
            return valor;
        if (t.isEmpty())
            return QVariant::fromValue(TMoeda());
        // The result is tested and dereferenced, so a failed parse yields an empty value.
        const auto m = TMoeda::DeTexto(t);
        if (!m)
            throw invalido();
        return QVariant::fromValue(*m);
    }
    if (tipo == u"decimal") {
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<double>());
        bool ok = false;
        // The Brazilian form ("1.234,5") is tried first; text that locale rejects is retried with
        // the C-locale parser before the value is refused.
        double x = Brasil().toDouble(t, &ok);
        if (!ok)
            x = t.toDouble(&ok);
        if (!ok)
            throw invalido();
        return x;
    }
    return t;
}

TMotorRelatorio::TMotorRelatorio(TConexao& conexao, TModeloRelatorio modelo, const QVariantMap& parametros)
    : FConexao(conexao), FModelo(std::move(modelo)), FEntrada(parametros)
{
}

TMotorRelatorio::~TMotorRelatorio() = default;

// Throws on the first key of the map for which the template returns no parameter; template
// parameters that are missing from the map are allowed.
void TMotorRelatorio::ConferirParametros(const TModeloRelatorio& modelo, const QVariantMap& parametros)
{
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        if (!modelo.Parametro(it.key()))
            throw TErroRelatorio(QStringLiteral("Parâmetro \"%1\" não encontrado no relatório \"%2\".").arg(it.key(), modelo.Nome));
}

void TMotorRelatorio::Preparar()
{
    // Taken once, so Data_Atual and Hora_Atual show the same moment on every page and on every
    // repaint.
    FAgora = QDateTime::currentDateTime();
    // Every parameter the caller sets must exist in the template.
    ConferirParametros(FModelo, FEntrada);
    FModelo.ConferirAninhamento();
    FImagensModelo.clear();
    FImagensDecodificadas = 0;
    // Caller keys and template names are both lowercased, so the lookup ignores case.
    QHash<QString, QVariant> entrada;
    for (auto it = FEntrada.cbegin(); it != FEntrada.cend(); ++it)
        entrada.insert(it.key().toLower(), it.value());
    FParametros.clear();
    FCamposRapidos.clear();
    // A parameter the caller leaves out gets its template default, which passes through the same
    // conversion, so a default such as "hoje" becomes today's date.
    for (const TParametroRelatorio& p : FModelo.Parametros) {
        const auto it = entrada.constFind(p.Nome.toLower());
        FParametros.insert(p.Nome.toLower(), ValorParametro(p, it != entrada.cend() ? it.value() : QVariant(p.Padrao)));
    }
    // The data is opened with the resolved parameters; every detail, group and field lookup below
    // reads from it.
    FDados = std::make_unique<TDadosRelatorio>(FConexao, FModelo, FParametros);
    FDados->Abrir();
    FDetalhe = nullptr;
    // A template with no detail source has no detail rows: Paginar then goes straight from the
    // report header to the report footer.
    if (!FModelo.FonteDetalhe.isEmpty()) {
        FDetalhe = FDados->Tabela(FModelo.FonteDetalhe);
        if (!FDetalhe)
            throw TErroRelatorio(QStringLiteral("Fonte de dados não encontrada no relatório: ") + FModelo.FonteDetalhe);
        if (!FModelo.CampoGrupo.isEmpty()) {
            FColunaGrupo = FDetalhe->Coluna(FModelo.CampoGrupo);
            if (FColunaGrupo < 0)
                throw TErroRelatorio(QStringLiteral("Campo de grupo não encontrado: ") + FModelo.CampoGrupo);
        }
    }

    // The full page in millimetres converted to report units; margins are applied through FCorpo,
    // not through the page layout.
    const QPageLayout layout = LayoutPagina();
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    FPagina = QSizeF(Unidades(mm.width()), Unidades(mm.height()));
    const QMarginsF& m = FModelo.MargensMm;
    const double largura = FPagina.width() - Unidades(m.left() + m.right());

    // Both arrays are indexed by band type, so their order must follow the order of the band type
    // values.
    const TBandaRelatorio* bandas[NTipos] = {&FModelo.CabecalhoRelatorio, &FModelo.CabecalhoPagina, &FModelo.CabecalhoGrupo,
                                             &FModelo.Detalhe, &FModelo.SubDetalhe, &FModelo.RodapeGrupo,
                                             &FModelo.RodapeRelatorio, &FModelo.RodapePagina};
    // Group bands are compiled only when a group column was found, and the detail and subdetail
    // bands only when their source is set.
    const bool usados[NTipos] = {true, true, FColunaGrupo >= 0, FDetalhe != nullptr, !FModelo.FonteSubDetalhe.isEmpty(),
                                 FColunaGrupo >= 0, true, true};
    // Every band document starts from the template's font at its point size, so text without its
    // own format matches across bands.
    QFont fonte(FModelo.Fonte);
    fonte.setPointSizeF(FModelo.TamanhoFonte);
    for (int i = 0; i < NTipos; ++i) {
        FBandas[i].reset();
        if (!usados[i] || !bandas[i]->Existe())
            continue;
        auto b = std::make_unique<TBandaCompilada>();
        b->Modelo = std::make_unique<QTextDocument>();
        b->Modelo->setDefaultFont(fonte);
        b->Modelo->setDocumentMargin(0);
        b->Modelo->documentLayout()->setPaintDevice(DispositivoLayout());
        b->Modelo->setHtml(bandas[i]->Html);
        b->Modelo->setTextWidth(largura);
        // Records every token with its offset in the template; Preencher later replaces them from
        // the last to the first.
        QTextCursor c = b->Modelo->find(ExpressaoCampo(), 0);
        while (!c.isNull()) {
            b->Campos.append({c.selectionStart(), c.selectionEnd() - c.selectionStart(), c.selectedText()});
            c = b->Modelo->find(ExpressaoCampo(), c.selectionEnd());
        }
        // Done after the search, so the fast and document paths see the same template.
        CompilarRapida(*b);
        FBandas[i] = std::move(b);
    }
    TContexto ctx;
    ctx.Paginas = 0;
    // The page header and footer are measured once with Paginas at 0, plus a 2 mm gap each, and
    // that height is reserved on every page.
    FAlturaCabPag = FAlturaRodPag = 0;
    if (FBandas[CabPag]) {
        ctx.Tipo = CabPag;
        FAlturaCabPag = Altura(*Preencher(CabPag, ctx)) + Unidades(2);
    }
    if (FBandas[RodPag]) {
        ctx.Tipo = RodPag;
        FAlturaRodPag = Altura(*Preencher(RodPag, ctx)) + Unidades(2);
    }
    // The body starts below the top margin and the page header and ends above the bottom margin
    // and the page footer.
    FCorpo = QRectF(Unidades(m.left()), Unidades(m.top()) + FAlturaCabPag, largura,
                    FPagina.height() - Unidades(m.top() + m.bottom()) - FAlturaCabPag - FAlturaRodPag);
    // Nothing could be laid out on such a page: every band would go on to the next one.
    if (FCorpo.width() < Unidades(AreaMinimaMm) || FCorpo.height() < Unidades(AreaMinimaMm))
        throw TErroRelatorio(QStringLiteral("O relatório \"%1\" não cabe na página: as margens, o cabeçalho e o rodapé da página "
                                            "deixam menos de %2 mm para o conteúdo.")
                                 .arg(FModelo.Nome)
                                 .arg(AreaMinimaMm));
    // Pagination restarts from phase 0 at row 0, which lets Preparar be called again on the same
    // engine.
    FPaginas.clear();
    FFase = 0;
    FLinha = FSubLinha = FInicioGrupo = 0;
    FFim = false;
    NovaPagina();
}

// Margins are zero here because the engine lays out its own margins in FCorpo.
QPageLayout TMotorRelatorio::LayoutPagina() const
{
    return QPageLayout(QPageSize(Papel(FModelo.Papel)), FModelo.Paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

int TMotorRelatorio::LinhasDetalhe() const { return FDetalhe ? int(FDetalhe->Linhas.size()) : 0; }

// While pagination is running, the last page is still being filled and is not counted.
int TMotorRelatorio::Paginas() const { return FFim ? int(FPaginas.size()) : int(FPaginas.size()) - 1; }

// Each page is a list of placements; FY is the cursor where the next band will go.
void TMotorRelatorio::NovaPagina()
{
    FPaginas.append(QList<TColocacao>());
    FY = FCorpo.top();
}

// Requires a detail source and a group column; callers test FColunaGrupo first.
QVariant TMotorRelatorio::Grupo(int linha) const { return FDetalhe->Linhas[linha][FColunaGrupo]; }

// Advances pagination by at most `passos` steps and returns whether it finished. Phase 0 places
// the report header; phase 1 places one detail row per step with its group bands and subdetail
// rows; the step after the last row switches to the footer phase, and the next one places the
// report footer. Example: 3 detail rows take 6 steps in all.
bool TMotorRelatorio::Paginar(int passos)
{
    const int n = LinhasDetalhe();
    while (!FFim && passos-- > 0) {
        TContexto ctx;
        ctx.Paginas = 0;
        switch (FFase) {
        // Runs once per pagination; Colocar ignores a band that was not compiled.
        case 0:
            ctx.Tipo = CabRel;
            Colocar(CabRel, ctx);
            FFase = 1;
            break;
        case 1: {
            if (FLinha >= n) {
                FFase = 2;
                break;
            }
            ctx.Linha = FLinha;
            // A group starts at row 0 or where the group value changes from the previous row.
            const bool novoGrupo = FColunaGrupo >= 0 && (FLinha == 0 || Grupo(FLinha) != Grupo(FLinha - 1));
            if (novoGrupo) {
                FInicioGrupo = FLinha;
                ctx.InicioGrupo = FLinha;
                ctx.FimGrupo = FLinha;
                // Scans ahead to the group's last row so that aggregates in the group header cover
                // the whole group.
                while (ctx.FimGrupo + 1 < n && Grupo(ctx.FimGrupo + 1) == Grupo(FLinha))
                    ++ctx.FimGrupo;
                ctx.Tipo = CabGrupo;
                Colocar(CabGrupo, ctx);
            }
            ctx.Tipo = Det;
            // With QuebraPaginaDetalhe set, every detail row after the first starts a page, unless
            // the page is still empty.
            Colocar(Det, ctx, FModelo.QuebraPaginaDetalhe && FLinha > 0);
            if (FBandas[SubDet]) {
                // The subdetail table is fetched for the current detail row, and one subdetail
                // band is placed per row of it.
                const int m = int(FDados->Detalhe(FModelo.FonteSubDetalhe, FLinha).Linhas.size());
                ctx.Tipo = SubDet;
                for (int j = 0; j < m; ++j) {
                    ctx.SubLinha = j;
                    Colocar(SubDet, ctx);
                }
                ctx.SubLinha = -1;
            }
            // The group ends at the last detail row or where the next row's value differs; the
            // footer uses the start saved when its header was placed.
            if (FColunaGrupo >= 0 && (FLinha == n - 1 || Grupo(FLinha + 1) != Grupo(FLinha))) {
                ctx.Tipo = RodGrupo;
                ctx.InicioGrupo = FInicioGrupo;
                ctx.FimGrupo = FLinha;
                Colocar(RodGrupo, ctx);
            }
            ++FLinha;
            break;
        }
        // Report footer phase; the row is the last detail row, or 0 when there are none.
        default: {
            ctx.Tipo = RodRel;
            ctx.Linha = qMax(0, n - 1);
            // With RodapeRelatorioNoFim the footer is pushed to the bottom of the body: a new page
            // when it does not fit below non-empty content, then FY moves down so the footer ends
            // at the body bottom.
            if (FBandas[RodRel] && FModelo.RodapeRelatorioNoFim) {
                auto doc = Preencher(RodRel, ctx);
                const float h = Altura(*doc);
                if (FY + h > FCorpo.bottom() && FY > FCorpo.top() + 0.5f)
                    NovaPagina();
                // When the footer is taller than the body, FY stays put and Colocar splits it.
                FY = qMax<float>(FY, FCorpo.bottom() - h);
            }
            Colocar(RodRel, ctx);
            FFim = true;
            break;
        }
        }
    }
    return FFim;
}

// The height of a laid-out document in report units.
float TMotorRelatorio::Altura(QTextDocument& doc) const { return float(doc.size().height()); }

// Builds a fast cell's text from its parts: even indices are literal text and odd ones are tokens.
// A single part means the cell has no tokens.
QString TMotorRelatorio::TextoCelula(const QStringList& partes, const TContexto& ctx)
{
    if (partes.size() == 1)
        return partes[0];
    QString saida;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i % 2 == 0) {
            saida += partes[i];
            continue;
        }
        // A plain field of a source, looked up once and then read by position.
        auto it = FCamposRapidos.find(partes[i]);
        // The analysis of each distinct token is cached for the report; a token that is not a
        // plain field is cached with no table, so it always takes the general path below.
        if (it == FCamposRapidos.end()) {
            TCampoRapido c;
            const QString interno = partes[i].mid(1, partes[i].size() - 2);
            const QString expr = interno.section(u'|', 0, 0);
            const qsizetype ponto = expr.indexOf(u'.');
            // Plain means source.field without a parameter, image or aggregate, and not from the
            // subdetail source, whose table depends on the detail row.
            if (ponto > 0 && !expr.contains(u'(') && !expr.startsWith(u':') && !expr.startsWith(QLatin1String("Imagem"))
                && (FModelo.FonteSubDetalhe.isEmpty() || expr.left(ponto).compare(FModelo.FonteSubDetalhe, Qt::CaseInsensitive) != 0)) {
                c.Tabela = FDados->Tabela(expr.left(ponto));
                c.Coluna = c.Tabela ? c.Tabela->Coluna(expr.mid(ponto + 1)) : -1;
                c.Formato = interno.contains(u'|') ? interno.section(u'|', 1) : QString();
                c.Rtf = c.Formato.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
            }
            it = FCamposRapidos.insert(partes[i], c);
        }
        const TCampoRapido& c = it.value();
        if (c.Tabela && c.Coluna >= 0 && !c.Rtf) {
            // The detail source is read at the context's row; any other source is read at its
            // first row.
            const int linha = c.Tabela == FDetalhe ? ctx.Linha : 0;
            if (linha < c.Tabela->Linhas.size()) {
                const QVariant& v = c.Tabela->Linhas[linha][c.Coluna];
                // A byte array without a format is treated as RTF and reduced to plain text; every
                // other value goes through the format.
                if (!(c.Formato.isEmpty() && v.metaType().id() == QMetaType::QByteArray))
                    saida += FormatarValorRelatorio(v, c.Formato, FConexao.Dialeto());
                else
                    saida += TRtf::TextoPlano(v.toByteArray());
            }
            continue;
        }
        // Falls back to the full token evaluation; a rich result is reduced to plain text because
        // a fast cell draws a single string.
        bool rico = false;
        QByteArray rtf;
        QImage imagem;
        QSizeF mm;
        const QString t = Texto(partes[i], ctx, &rico, &rtf, &imagem, &mm);
        saida += rico ? TRtf::TextoPlano(rtf) : t;
    }
    return saida;
}

// The tallest cell once filled, plus the band's fixed extra height.
float TMotorRelatorio::AlturaRapida(const TBandaCompilada& b, const TContexto& ctx)
{
    qreal maior = 0;
    for (const auto& c : b.Celulas)
        maior = qMax(maior, AlturaTexto(c, TextoCelula(c.Partes, ctx)));
    return float(maior) + b.Extra;
}

// Draws each cell's filled text at the band's origin (x, y); empty cells draw nothing.
void TMotorRelatorio::DesenharRapida(QPainter& p, const TBandaCompilada& b, const TContexto& ctx, double x, double y)
{
    for (const auto& c : b.Celulas) {
        const QString texto = TextoCelula(c.Partes, ctx);
        if (texto.isEmpty())
            continue;
        p.setFont(c.Fonte);
        p.setPen(c.Cor);
        const QRectF r = c.Rect.translated(x, y);
        const QFontMetricsF fm(c.Fonte);
        // A newline forces the width above the cell width so the text takes the wrapped path.
        const qreal largura = texto.contains(u'\n') ? r.width() + 1 : fm.horizontalAdvance(texto);
        if (largura > r.width()) {
            p.drawText(QRectF(r.left(), r.top(), r.width(), 1e5), Qt::TextWordWrap | c.Alinhar, texto);
            continue;
        }
        // One line: placed by hand, which spares a text layout per cell.
        qreal dx = 0;
        // Example: a 100-unit cell with 60 units of text starts at 40 when aligned right and at 20
        // when centred.
        if (c.Alinhar & Qt::AlignRight)
            dx = r.width() - largura;
        else if (c.Alinhar & Qt::AlignHCenter)
            dx = (r.width() - largura) / 2;
        p.drawText(QPointF(r.left() + dx, r.top() + fm.ascent()), texto);
    }
}

// Returns the lowest line end in the document that lies after `inicio` and no lower than `limite`,
// or `inicio` itself when no line ends in that range. Blocks that start below the limit end the
// search.
float TMotorRelatorio::Corte(QTextDocument& doc, float inicio, float limite)
{
    float melhor = inicio;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF r = layout->blockBoundingRect(b);
        // Blocks come in document order, so every later block starts lower too.
        if (r.top() > limite)
            break;
        const QTextLayout* l = b.layout();
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine linha = l->lineAt(i);
            const float fim = float(r.top() + linha.y() + linha.height());
            // Example: with lines ending at 300, 320 and 340 and a limit of 330, the cut is 320.
            if (fim <= limite && fim > melhor)
                melhor = fim;
        }
    }
    return melhor;
}

// Places a band at the cursor FY for the given context, starting pages as needed and splitting a
// band taller than the body between its lines. Only the placement is recorded; the content is
// filled again when the page is drawn.
void TMotorRelatorio::Colocar(TTipoBanda tipo, const TContexto& ctxEntrada, bool quebraAntes)
{
    if (!FBandas[tipo])
        return;
    TContexto ctx = ctxEntrada;
    ctx.Pagina = int(FPaginas.size());
    std::unique_ptr<QTextDocument> doc;
    float h = 0;
    // A fast band is used only when its height fits an empty body; it is never split, so its
    // offset is always 0. A taller one falls back to a filled document.
    if (FBandas[tipo]->Rapida && (h = AlturaRapida(*FBandas[tipo], ctx)) <= FCorpo.height()) {
        // The page breaks when the band would cross the bottom, or when a break is requested on a
        // page that already holds content.
        if (FY + h > FCorpo.bottom() || (quebraAntes && FY > FCorpo.top() + 0.5f))
            NovaPagina();
        FPaginas.last().append({tipo, ctx.Linha, ctx.SubLinha, ctx.InicioGrupo, FY, 0, h});
        FY += h;
        return;
    }
    doc = Preencher(tipo, ctx);
    h = Altura(*doc);
    // A tolerance of half a unit, so rounding in FY does not make an empty page count as used.
    auto vazia = [this] { return FY <= FCorpo.top() + 0.5f; };
    if (quebraAntes && !vazia())
        NovaPagina();
    const float fundo = float(FCorpo.bottom());
    auto colocar = [&](float desloc, float altura) {
        FPaginas.last().append({tipo, ctx.Linha, ctx.SubLinha, ctx.InicioGrupo, FY, desloc, altura});
        FY += altura;
    };
    if (FY + h <= fundo) {
        colocar(0, h);
        return;
    }
    // A band that fits an empty body moves whole to a new page rather than being split.
    if (!vazia() && h <= FCorpo.height()) {
        NovaPagina();
        colocar(0, h);
        return;
    }
    // Taller than what is left of an empty page: split between lines.
    float desloc = 0;
    // Each pass places one slice; example: a 2500-unit band in a 1000-unit body cut at line ends
    // 980 and 1975 gives slices of 980, 995 and 525 on three pages.
    while (desloc < h - 0.5f) {
        const float disponivel = fundo - FY;
        float corte = Corte(*doc, desloc, desloc + disponivel);
        // No whole line fits in the space left: a used page gives way to a new one, and on an
        // empty page the slice is cut at the body bottom, through the line.
        if (corte <= desloc + 0.5f) {
            if (!vazia()) {
                NovaPagina();
                continue;
            }
            corte = qMin(h, desloc + disponivel);
        }
        colocar(desloc, corte - desloc);
        desloc = corte;
        // A new page only while part of the band remains, so the band's end leaves FY on its last
        // page.
        if (desloc < h - 0.5f)
            NovaPagina();
    }
}

// Returns the value of source.field for the context. The subdetail source is read from the table
// of the current detail row at the subdetail row, the detail source at the detail row, and any
// other source at row 0.
QVariant TMotorRelatorio::ValorCampo(const QString& fonte, const QString& campo, const TContexto& ctx) const
{
    const TTabelaRelatorio* t = nullptr;
    int linha = 0;
    // A subdetail row of -1 is read as row 0.
    if (!FModelo.FonteSubDetalhe.isEmpty() && fonte.compare(FModelo.FonteSubDetalhe, Qt::CaseInsensitive) == 0) {
        t = &FDados->Detalhe(FModelo.FonteSubDetalhe, ctx.Linha);
        linha = qMax(0, ctx.SubLinha);
    } else {
        t = FDados->Tabela(fonte);
        if (t && t == FDetalhe)
            linha = ctx.Linha;
    }
    // An unknown source or field comes back as the bracketed name, so the mistake shows on the
    // page.
    if (!t)
        return QVariant(QStringLiteral("[%1.%2]").arg(fonte, campo));
    const int coluna = t->Coluna(campo);
    if (coluna < 0)
        return QVariant(QStringLiteral("[%1.%2]").arg(fonte, campo));
    // A row out of range gives an invalid value, which formats as empty.
    if (linha < 0 || linha >= t->Linhas.size())
        return {};
    return t->Linhas[linha][coluna];
}

// Evaluates one token. Plain results come back as text; an RTF field sets *rico and *rtf and an
// image token sets *imagem and *tamanhoMm, both returning an empty string for the caller to act
// on.
QString TMotorRelatorio::Texto(const QString& token, const TContexto& ctx, bool* rico, QByteArray* rtf, QImage* imagem, QSizeF* tamanhoMm)
{
    const QString interno = token.mid(1, token.size() - 2);
    const qsizetype barra = interno.indexOf(u'|');
    const QString expr = barra < 0 ? interno : interno.left(barra);
    const QString formato = barra < 0 ? QString() : interno.mid(barra + 1);
    const TDialeto& d = FConexao.Dialeto();
    if (expr == u"Pagina")
        return QString::number(ctx.Pagina);
    // The total is only known once pagination has ended; until then it prints as "?".
    if (expr == u"Paginas")
        return ctx.Paginas > 0 ? QString::number(ctx.Paginas) : QStringLiteral("?");
    // Uses the date format when the token gives none, and any format otherwise.
    if (expr == u"Data_Atual")
        return FormatarValorRelatorio(FAgora.date(), formato.isEmpty() ? QStringLiteral("data") : formato, d);
    if (expr == u"Hora_Atual")
        return FAgora.time().toString(QStringLiteral("HH:mm"));
    // Parameters are looked up by the lowercased name after the colon, matching how Preparar
    // stores them.
    if (expr.startsWith(u':'))
        return FormatarValorRelatorio(FParametros.value(expr.mid(1).toLower()), formato, d);
    // The name after "Imagem:" is first looked up among the template's own pictures, and otherwise
    // read as source.field.
    if (expr.startsWith(QLatin1String("Imagem:"))) {
        const QString nome = expr.mid(7);
        // FImagensDecodificadas counts the decodes made through this cache.
        if (!FModelo.Imagens.value(nome).isEmpty()) {
            // The template's own pictures are decoded once per report.
            auto guardada = FImagensModelo.constFind(nome);
            if (guardada == FImagensModelo.cend()) {
                guardada = FImagensModelo.insert(nome, QImage::fromData(FModelo.Imagens.value(nome)));
                ++FImagensDecodificadas;
            }
            *imagem = guardada.value();
        } else if (nome.contains(u'.')) {
            const QVariant v = ValorCampo(nome.section(u'.', 0, 0), nome.section(u'.', 1), ctx);
            // Byte values are used as raw image data unless they start with either of two fixed
            // prefixes; those, and any non-byte value, are decoded from base64 text.
            const QByteArray bytes = v.metaType().id() == QMetaType::QByteArray && !v.toByteArray().startsWith("iVBOR")
                    && !v.toByteArray().startsWith("/9j/")
                ? v.toByteArray()
                : QByteArray::fromBase64(v.toString().toLatin1());
            imagem->loadFromData(bytes);
        }
        // The format gives the size in millimetres as WxH, so "|40x20" is 40 by 20 mm; a missing
        // or non-numeric part gives 0, meaning that side is not limited.
        const QStringList medidas = formato.split(u'x');
        *tamanhoMm = QSizeF(medidas.value(0).toDouble(), medidas.value(1).toDouble());
        return {};
    }
    // Aggregates cover the whole source table, or only the current group when the source is the
    // detail table and the band is a group header or footer.
    if (expr.startsWith(QLatin1String("Soma(")) || expr.startsWith(QLatin1String("Contagem("))) {
        const bool soma = expr.startsWith(u'S');
        // Strips "Soma(" or "Contagem(" and the closing parenthesis: "Soma(Itens.Valor)" gives
        // "Itens.Valor".
        const QString alvo = expr.mid(soma ? 5 : 9).chopped(1).trimmed();
        const QString nomeFonte = alvo.section(u'.', 0, 0);
        const TTabelaRelatorio* t = FDados->Tabela(nomeFonte);
        if (!t)
            return token;
        int inicio = 0, fim = int(t->Linhas.size()) - 1;
        if (t == FDetalhe && (ctx.Tipo == CabGrupo || ctx.Tipo == RodGrupo)) {
            inicio = ctx.InicioGrupo;
            fim = ctx.FimGrupo;
        }
        // A count is the number of rows in the range: a group on rows 4 to 7 gives "4", and an
        // empty table gives "0".
        if (!soma)
            return Brasil().toString(qMax(0, fim - inicio + 1));
        const int coluna = t->Coluna(alvo.section(u'.', 1));
        if (coluna < 0)
            return token;
        const QString f = formato.section(u':', 0, 0).toLower();
        // Currency totals are added as TMoeda rather than as floating point.
        if (f == u"moeda" || f == u"valor") {
            TMoeda total;
            for (int i = inicio; i <= fim; ++i)
                total += d.LerMoeda(t->Linhas[i][coluna]);
            return FormatarValorRelatorio(QVariant::fromValue(total), formato, d);
        }
        // Other sums add the values as doubles and use the numero format, 2 decimals, when no
        // format is given.
        double total = 0;
        for (int i = inicio; i <= fim; ++i)
            total += t->Linhas[i][coluna].toDouble();
        return FormatarValorRelatorio(total, formato.isEmpty() ? QStringLiteral("numero") : formato, d);
    }
    const qsizetype ponto = expr.indexOf(u'.');
    const QVariant v = ValorCampo(expr.left(ponto), expr.mid(ponto + 1), ctx);
    // RTF is used when the format asks for it, or when an unformatted byte value is recognised as
    // RTF.
    const bool ehRtf = formato.compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0
        || (formato.isEmpty() && v.metaType().id() == QMetaType::QByteArray && TRtf::EhRtf(v.toByteArray()));
    if (ehRtf) {
        *rico = true;
        *rtf = v.toByteArray();
        return {};
    }
    return FormatarValorRelatorio(v, formato, d);
}

// Clones a compiled band and replaces each field with its value for the context: plain text, RTF
// content, an image, or nothing. The clone is laid out at the body width and handed to the caller.
std::unique_ptr<QTextDocument> TMotorRelatorio::Preencher(TTipoBanda tipo, const TContexto& ctx)
{
    const TBandaCompilada& b = *FBandas[tipo];
    std::unique_ptr<QTextDocument> doc(b.Modelo->clone());
    doc->setDocumentMargin(0);
    // Set again on the clone so it is measured on the report-resolution device, as the template
    // was.
    doc->documentLayout()->setPaintDevice(DispositivoLayout());
    if (!b.Campos.isEmpty()) {
        QTextCursor c(doc.get());
        c.beginEditBlock();
        int imagens = 0;
        // Replaced from the last field to the first: a replacement of another length shifts only
        // the text after it, so the earlier stored offsets stay valid.
        for (qsizetype i = b.Campos.size() - 1; i >= 0; --i) {
            const auto& campo = b.Campos[i];
            bool rico = false;
            QByteArray rtf;
            QImage imagem;
            QSizeF mm;
            const QString texto = Texto(campo.Token, ctx, &rico, &rtf, &imagem, &mm);
            c.setPosition(campo.Pos);
            c.setPosition(campo.Pos + campo.Tam, QTextCursor::KeepAnchor);
            // The RTF is parsed into a document and inserted with its formatting; when parsing
            // fails, its plain text replaces the token.
            if (rico) {
                QTextDocument rtfDoc;
                if (TRtf::Ler(rtf, &rtfDoc)) {
                    c.removeSelectedText();
                    c.insertFragment(QTextDocumentFragment(&rtfDoc));
                } else {
                    c.insertText(TRtf::TextoPlano(rtf));
                }
            } else if (!imagem.isNull()) {
                c.removeSelectedText();
                // The numbered resource name is unique within this fill, so several images in one
                // band do not overwrite each other.
                const QString nome = QStringLiteral("quelvora-imagem-%1").arg(++imagens);
                doc->addResource(QTextDocument::ImageResource, QUrl(nome), imagem);
                QTextImageFormat f;
                f.setName(nome);
                // Width comes from the millimetres or the image's pixels, and height keeps the
                // aspect ratio; a height limit scales both down. Example: 400x200 px with "50x10"
                // gives 50 by 25 mm, capped to 20 by 10 mm.
                double w = mm.width() > 0 ? Unidades(mm.width()) : imagem.width();
                double h = w * imagem.height() / qMax(1, imagem.width());
                if (mm.height() > 0 && h > Unidades(mm.height())) {
                    h = Unidades(mm.height());
                    w = h * imagem.width() / qMax(1, imagem.height());
                }
                f.setWidth(w);
                f.setHeight(h);
                c.insertImage(f);
            } else if (texto.isEmpty()) {
                c.removeSelectedText();
            } else {
                // Inserting with a selection replaces the token.
                c.insertText(texto);
            }
        }
        c.endEditBlock();
    }
    // When FCorpo has no width yet, the template's width, derived from the same margins, is used.
    doc->setTextWidth(FCorpo.width() > 0 ? FCorpo.width() : b.Modelo->textWidth());
    return doc;
}

// Paints one recorded page: the page header at the top margin, each placement from its stored Y,
// offset and height, then the page footer above the bottom margin. Indices outside the recorded
// pages draw nothing.
void TMotorRelatorio::DesenharPagina(QPainter& p, int indice)
{
    if (indice < 0 || indice >= FPaginas.size())
        return;
    // Before pagination ends the total is passed as 0, so "[Paginas]" shows "?".
    const int total = FFim ? int(FPaginas.size()) : 0;
    // Shifts the document up by the slice offset and clips it to the slice, so each part of a
    // split band shows only its own lines.
    auto desenhar = [&p, this](QTextDocument& doc, double x, double y, double desloc, double altura) {
        p.save();
        p.translate(x, y - desloc);
        QAbstractTextDocumentLayout::PaintContext pc;
        // One unit wider than the body, so text on the right edge is not clipped.
        pc.clip = QRectF(0, desloc, FCorpo.width() + 1, altura);
        pc.palette.setColor(QPalette::Text, Qt::black);
        p.setClipRect(pc.clip);
        doc.documentLayout()->draw(&p, pc);
        p.restore();
    };
    TContexto ctx;
    ctx.Pagina = indice + 1;
    ctx.Paginas = total;
    const QMarginsF& m = FModelo.MargensMm;
    // Filled for this page, so the page number tokens show the real page.
    if (FBandas[CabPag]) {
        ctx.Tipo = CabPag;
        auto doc = Preencher(CabPag, ctx);
        desenhar(*doc, FCorpo.left(), Unidades(m.top()), 0, Altura(*doc) + 1);
    }
    for (const TColocacao& c : FPaginas[indice]) {
        ctx.Tipo = c.Tipo;
        ctx.Linha = c.Linha;
        ctx.SubLinha = c.SubLinha;
        // A group footer uses the group start stored at placement; for other bands the group is
        // taken to start at their own row.
        ctx.InicioGrupo = c.Tipo == RodGrupo ? c.Inicio : c.Linha;
        ctx.FimGrupo = c.Linha;
        // The group end is not stored, so it is found again by scanning from the header's row for
        // its aggregates.
        if (c.Tipo == CabGrupo) {
            const int n = LinhasDetalhe();
            while (ctx.FimGrupo + 1 < n && Grupo(ctx.FimGrupo + 1) == Grupo(c.Linha))
                ++ctx.FimGrupo;
        }
        // Fast drawing is used only for a placement that starts at the band's top; a fast band is
        // never split, so this holds for every fast placement.
        if (FBandas[c.Tipo]->Rapida && c.Desloc == 0) {
            DesenharRapida(p, *FBandas[c.Tipo], ctx, FCorpo.left(), c.Y);
            continue;
        }
        auto doc = Preencher(c.Tipo, ctx);
        desenhar(*doc, FCorpo.left(), c.Y, c.Desloc, c.Altura);
    }
    if (FBandas[RodPag]) {
        ctx.Tipo = RodPag;
        ctx.Linha = 0;
        auto doc = Preencher(RodPag, ctx);
        // Positioned so the footer's reserved height, without its 2 mm gap, ends at the bottom
        // margin.
        desenhar(*doc, FCorpo.left(), FPagina.height() - Unidades(m.bottom()) - (FAlturaRodPag - Unidades(2)), 0, Altura(*doc) + 1);
    }
}

// Finishes pagination and paints every page on the device, returning false when the progress
// callback cancels. Progress runs from 0 to twice the detail row count: pagination reports the
// first half and painting the second.
bool TMotorRelatorio::Imprimir(QPagedPaintDevice& dispositivo, const std::function<bool(int, int)>& progresso)
{
    const int n = LinhasDetalhe();
    // Pagination runs in steps of 500, with a progress call between them so the caller can cancel.
    while (!Paginar(500))
        if (progresso && !progresso(FLinha, n * 2))
            return false;
    QPainter p(&dispositivo);
    if (!p.isActive())
        throw TErroRelatorio(QStringLiteral("Não foi possível iniciar a impressão."));
    // The pages are laid out at Dpi, so the painter is scaled to the device's resolution.
    const double escala = dispositivo.logicalDpiX() / Dpi;
    const int paginas = int(FPaginas.size());
    for (int i = 0; i < paginas; ++i) {
        if (i > 0 && !dispositivo.newPage())
            throw TErroRelatorio(QStringLiteral("Não foi possível iniciar uma nova página."));
        p.save();
        p.scale(escala, escala);
        DesenharPagina(p, i);
        p.restore();
        // Example: 1000 rows over 4 pages reports 1500 of 2000 after the second page; the product
        // is taken in 64 bits so that it cannot overflow int.
        if (progresso && !progresso(n + int(qint64(n) * (i + 1) / paginas), n * 2)) {
            p.end();
            return false;
        }
    }
    p.end();
    return true;
}

// Loads the named template from the folder, prepares it with the parameters and writes the whole
// report to a PDF file. The callback runs after preparation and before printing, with the prepared
// engine.
void RenderizarRelatorioPdf(TConexao& conexao, const QString& pasta, const QString& nome, const QVariantMap& parametros,
                            const QString& arquivo, const std::function<void(TMotorRelatorio&)>& preparado)
{
    TArmazemRelatorios armazem(conexao);
    const auto item = armazem.ItemPorNome(pasta, nome);
    if (!item)
        throw TErroRelatorio(QStringLiteral("Relatório não encontrado: %1/%2").arg(pasta, nome));
    // Throws TErroRelatorio when the folder has no report of that name; parameters unknown to the
    // template are rejected in Preparar.
    TMotorRelatorio motor(conexao, TModeloRelatorio::DeBytes(armazem.Template(item->Id)), parametros);
    motor.Preparar();
    if (preparado)
        preparado(motor);
    QPdfWriter pdf(arquivo);
    // With the PDF at the report's resolution, the scale in Imprimir is 1.
    pdf.setResolution(int(TMotorRelatorio::Dpi));
    pdf.setPageLayout(motor.LayoutPagina());
    pdf.setTitle(nome);
    pdf.setCreator(QStringLiteral("Quelvora"));
    // No progress callback is passed, so printing runs to the last page.
    motor.Imprimir(pdf);
}
