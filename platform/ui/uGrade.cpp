/*
 * Search grids built on Qt's model/view: TModeloGrade holds one typed QVariant per cell plus a
 * parallel list of record keys, a case-insensitive QSortFilterProxyModel sorts on those raw
 * values, and TPintorGrade paints the rows. Rows arrive all at once from an executed query or
 * caller-typed values, or through PreencherEmLotes as a first batch followed by timer-driven
 * batches read on a cloned connection until Completo. Column widths are fitted to titles and to
 * the rows on screen, only widening, and fitted again after scrolling unless a saved user layout
 * was restored. Dragged widths and header state are written to the layout file.
 */
#include "uGrade.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

#include <QFile>
#include <QScrollBar>
#include <QTimer>
#include <QSqlError>
#include <limits>
#include <QGuiApplication>
#include <QStyle>
#include <QPainter>
#include <QSaveFile>

TGrade::TGrade(QTableView* grade, QObject* parent)
    : QObject(parent), FGrade(grade), FModelo(new TModeloGrade(this)), FProxy(new QSortFilterProxyModel(this))
{
    FProxy->setSourceModel(FModelo);
    // Sorting compares the stored QVariant (numbers, dates, raw money units) rather than the
    // formatted text, so 10 sorts after 9.
    FProxy->setSortRole(PapelValor);
    FProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    FGrade->setModel(FProxy);
    FGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrade->setSortingEnabled(true);
    FGrade->horizontalHeader()->setSectionsMovable(true);
    FGrade->horizontalHeader()->setSortIndicatorShown(true);
    // LinhasAMedir divides the viewport height by this row height to estimate how many rows are on
    // screen.
    FGrade->verticalHeader()->setDefaultSectionSize(22);
    FGrade->verticalHeader()->hide();
    // DefinirColunas casts the view's delegate back to TPintorGrade, so this must remain the
    // view's item delegate.
    FGrade->setItemDelegate(new TPintorGrade(FGrade));
    // Nothing sorted until the user clicks a title.
    FGrade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // A double click on a divider fits that column to the rows on screen, not to a thousand.
    FGrade->horizontalHeader()->setResizeContentsPrecision(0);
    // Rows scrolled into view may be wider than those measured: fitted once the scroll rests.
    connect(FGrade->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // FAjustePendente merges the many valueChanged signals of one scroll into a single fit run
        // from the event loop.
        if (FAjustePendente || FLayoutDoUsuario)
            return;
        FAjustePendente = true;
        QTimer::singleShot(0, this, [this] {
            FAjustePendente = false;
            Ajustar();
        });
    });
    // A width the user drags is theirs from then on.
    connect(FGrade->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna) {
        // Only a drag (stretching and fitting resize too).
        if (FAjustando || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            return;
        // Kept so Ajustar puts this width back after every fit, and saved at once with the header
        // state.
        FArrastadas.insert(coluna);
        SalvarLayout();
    });
}

TGrade::~TGrade() = default;

void TGrade::DefinirColunas(const QList<TColunaGrade>& colunas)
{
    // The model's DefinirColunas resets it, which also drops every row already shown.
    FColunas = colunas;
    FModelo->DefinirColunas(colunas);
    auto* pintor = static_cast<TPintorGrade*>(FGrade->itemDelegate());
    // Reset first so a column list without a Status column leaves no old index; with several
    // Status columns the last one wins.
    pintor->ColunaStatus = -1;
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].Tipo == TColunaGrade::TTipo::Status)
            pintor->ColunaStatus = i;
    // FAjustando makes the sectionResized handler ignore these programmatic widths, so they are
    // not taken as user drags.
    FAjustando = true;
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].Largura > 0)
            FGrade->setColumnWidth(i, colunas[i].Largura);
    AjustarColunas(FGrade, 320, ColunasComLargura());
    FAjustando = false;
}

// The rows a fit measures: those on screen, or as many as the grid's height holds.
static QPair<int, int> LinhasAMedir(const QTableView* grade, int total)
{
    // rowAt(0) is -1 when no row sits at the top, so it is clamped to 0.
    const int topo = qMax(0, grade->rowAt(0));
    const int passo = qMax(1, grade->verticalHeader()->defaultSectionSize());
    // Example: a 400-pixel viewport with 22-pixel rows gives 400/22+1 = 19 rows, so from row 0
    // rows 0..18 are measured; with only 5 rows the last is min(4, 18) = 4, and with none it is -1
    // so nothing is measured.
    const int cabem = qBound(1, grade->viewport()->height() / passo + 1, 80);
    return {topo, qMin(total - 1, topo + cabem - 1)};
}

void AjustarColunas(QTableView* grade, int maximo, const QList<int>& soTitulo)
{
    QHeaderView* cabecalho = grade->horizontalHeader();
    QAbstractItemModel* modelo = grade->model();
    if (!modelo)
        return;
    QFont negrito = cabecalho->font();
    negrito.setBold(true);   // titles are bold while their column holds the current cell
    const QFontMetrics fm(negrito);
    // Margins of the header style plus the sort arrow.
    const int folga = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho) + 22;
    const auto [primeira, ultima] = LinhasAMedir(grade, modelo->rowCount());
    // A cell's width from its text alone (in bold: the selected row shows so) plus the
    // delegate's margins; the delegate's own size hint costs tens of microseconds a cell,
    // which a fill of a few rows notices. Cells with an icon still ask the delegate.
    QFont fonteCelula = grade->font();
    fonteCelula.setBold(true);
    const QFontMetrics fmCelula(fonteCelula);
    const int margemCelula = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1)
                             + (grade->showGrid() ? 1 : 0);
    auto larguraCelula = [&](const QModelIndex& indice) {
        if (!indice.data(Qt::DecorationRole).isNull())
            return grade->sizeHintForIndex(indice).width();
        return fmCelula.horizontalAdvance(indice.data(Qt::DisplayRole).toString()) + margemCelula;
    };
    for (int i = 0; i < modelo->columnCount(); ++i) {
        if (grade->isColumnHidden(i))
            continue;
        const QString titulo = modelo->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // A title may be set on two lines to keep a narrow column narrow: its widest line counts.
        int largura = 0;
        for (const QString& linha : titulo.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            largura = qMax(largura, fm.horizontalAdvance(linha) + folga);
        if (!soTitulo.contains(i)) {
            int conteudo = 0;
            // Stops as soon as one cell reaches maximo, since the width is capped there anyway.
            for (int l = primeira; l <= ultima && conteudo < maximo; ++l)
                conteudo = qMax(conteudo, larguraCelula(modelo->index(l, i)));
            // Content never takes a column past maximo, but a title wider than maximo still wins.
            largura = qMax(largura, qMin(conteudo, maximo));
        }
        // Only widens: a section already wider than the fit keeps its width.
        if (largura > cabecalho->sectionSize(i))
            grade->setColumnWidth(i, largura);
    }
}

// Fits the columns the screen and the user left to the program.
void TGrade::Ajustar()
{
    if (FLayoutDoUsuario)
        return;
    FAjustando = true;
    QList<int> soTitulo = ColunasComLargura();
    // A width the user dragged is theirs: fitting only ever widens, so it is left out.
    QList<int> manter;
    for (int i = 0; i < FColunas.size(); ++i)
        if (FArrastadas.contains(i))
            manter << i;
    QList<int> larguras;
    for (int i : manter)
        larguras << FGrade->columnWidth(i);
    AjustarColunas(FGrade, 320, soTitulo);
    // Written back while FAjustando is still set, so these writes are not recorded as new drags.
    for (int k = 0; k < manter.size(); ++k)
        FGrade->setColumnWidth(manter[k], larguras[k]);
    FAjustando = false;
}

// Columns the screen gave a width: only their titles are fitted, so the grid keeps
// the layout the screen chose for 1366-pixel desks.
QList<int> TGrade::ColunasComLargura() const
{
    QList<int> r;
    for (int i = 0; i < FColunas.size(); ++i)
        if (FColunas[i].Largura > 0)
            r << i;
    return r;
}

int TGrade::Coluna(const QString& campo) const
{
    // Names match case-insensitively and the first match wins; -1 makes Texto and Valor return
    // empty values, and Filtrar then matches every column, as the proxy does for key column -1.
    for (int i = 0; i < FColunas.size(); ++i)
        if (FColunas[i].Campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A cell's typed value from the raw value of its column, converted by the dialect.
static QVariant ValorCelula(const TColunaGrade& coluna, const QVariant& bruto, const TDialeto& dialeto)
{
    using T = TColunaGrade::TTipo;
    switch (coluna.Tipo) {
    case T::Inteiro:
        // Null stays null so the cell shows empty rather than 0.
        return bruto.isNull() ? QVariant() : QVariant(bruto.toLongLong());
    case T::Moeda:
        // Money is kept in raw integer units, so sorting and Soma work on whole numbers;
        // TextoCelula formats it back through TMoeda::DeBruto.
        return qlonglong(dialeto.LerMoeda(bruto).Bruto());
    case T::Data:
        return dialeto.LerData(bruto);
    case T::DataHora:
        return dialeto.LerDataHora(bruto);
    case T::Hora:
        return dialeto.LerHora(bruto);
    case T::SimNao:
    case T::Status: {
        // Queries turn bits into 'Sim'/'Não'; a raw bit is shown the same way.
        const QString texto = bruto.isNull() ? QString() : bruto.toString();
        // Only exact "0" and "1" are translated; any other text, including a "Sim" or "Não" the
        // query already produced, passes through unchanged.
        if (texto == u"0" || texto == u"1")
            return texto == u"1" ? QStringLiteral("Sim") : QStringLiteral("Não");
        return texto;
    }
    case T::Texto:
        break;
    }
    return bruto.isNull() ? QString() : bruto.toString();
}

static QString TextoCelula(const TColunaGrade& coluna, const QVariant& valor)
{
    using T = TColunaGrade::TTipo;
    switch (coluna.Tipo) {
    case T::Inteiro:
        // Zero-padded to at least Digitos characters: 7 with Digitos 3 shows "007", with Digitos 0
        // just "7".
        return valor.isNull() ? QString()
                              : QStringLiteral("%1").arg(valor.toLongLong(), coluna.Digitos, 10, QLatin1Char('0'));
    case T::Moeda:
        return TMoeda::DeBruto(valor.toLongLong()).Formatar();
    case T::Data:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case T::DataHora:
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case T::Hora:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return valor.toString();
    }
}

void TModeloGrade::DefinirColunas(const QList<TColunaGrade>& colunas)
{
    // A full reset, unlike Substituir, because the column count changes.
    beginResetModel();
    FColunas = colunas;
    FLinhas.clear();
    FOrdens.clear();
    endResetModel();
}

void TModeloGrade::Substituir(QList<QVariantList> linhas, QList<int> ordens)
{
    // Each pair of signals is skipped for an empty list, as a Qt row range must hold at least one
    // row.
    if (!FLinhas.isEmpty()) {
        beginRemoveRows({}, 0, int(FLinhas.size()) - 1);
        FLinhas.clear();
        FOrdens.clear();
        endRemoveRows();
    }
    if (linhas.isEmpty())
        return;
    beginInsertRows({}, 0, int(linhas.size()) - 1);
    FLinhas = std::move(linhas);
    // FOrdens is meant to match FLinhas row for row; data() gives no key for rows past its end.
    FOrdens = std::move(ordens);
    endInsertRows();
}

void TModeloGrade::Acrescentar(QList<QVariantList> linhas, QList<int> ordens)
{
    if (linhas.isEmpty())
        return;
    // Example: with 1000 rows shown and a batch of 2000, rows 1000..2999 are announced.
    const int inicio = int(FLinhas.size());
    beginInsertRows({}, inicio, inicio + int(linhas.size()) - 1);
    FLinhas.append(std::move(linhas));
    FOrdens.append(std::move(ordens));
    endInsertRows();
}

QVariant TModeloGrade::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= FLinhas.size() || indice.column() >= FColunas.size())
        return {};
    const QVariantList& linha = FLinhas.at(indice.row());
    // A row shorter than the column list yields a null value for its missing cells instead of
    // reading out of range.
    const QVariant valor = indice.column() < linha.size() ? linha.at(indice.column()) : QVariant();
    const TColunaGrade& coluna = FColunas.at(indice.column());
    switch (papel) {
    case Qt::DisplayRole:
        return TextoCelula(coluna, valor);
    case TGrade::PapelValor:
        return valor;
    case TGrade::PapelOrdem:
        // The key is exposed only on column 0, which is why OrdemDaLinha asks index(linha, 0).
        return indice.column() == 0 && indice.row() < FOrdens.size() ? QVariant(FOrdens.at(indice.row())) : QVariant();
    case Qt::TextAlignmentRole:
        if (coluna.Tipo == TColunaGrade::TTipo::Inteiro || coluna.Tipo == TColunaGrade::TTipo::Moeda)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < FColunas.size())
        return FColunas.at(secao).Titulo;
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

// Up to `maximo` rows of an executed query, typed as the columns say; false once the
// query has no more rows.
static bool LerLinhas(TConsulta& consulta, const QList<TColunaGrade>& colunas, const QList<int>& indices,
                      int indiceOrdem, int maximo, QList<QVariantList>& linhas, QList<int>& ordens)
{
    const TDialeto& dialeto = consulta.Dialeto();
    for (int n = 0; n < maximo; ++n) {
        if (!consulta.Proximo())
            return false;
        QVariantList linha;
        linha.reserve(colunas.size());
        for (int i = 0; i < colunas.size(); ++i)
            linha << ValorCelula(colunas[i], consulta.Valor(indices[i]), dialeto);
        linhas << linha;
        // Rows of a search without a key column get key 0.
        ordens << (indiceOrdem >= 0 ? consulta.Valor(indiceOrdem).toInt() : 0);
    }
    // Returns true after exactly maximo rows even if none remain: a search of exactly 1000 rows
    // fills the first batch with true, and the next batch reads nothing and returns false.
    return true;
}

static QList<int> IndicesColunas(const TConsulta& consulta, const QList<TColunaGrade>& colunas)
{
    QList<int> indices;
    // One query column index per grid column, in grid order, so each field is read wherever the
    // query placed it.
    for (const TColunaGrade& c : colunas)
        indices << consulta.IndiceColuna(c.Campo);
    return indices;
}

int TGrade::Preencher(TConsulta& consulta, const QString& campoOrdem)
{
    // Any batched search still open is dropped, so no later batch appends to these rows.
    Encerrar();
    const QList<int> indices = IndicesColunas(consulta, FColunas);
    const int indiceOrdem = campoOrdem.isEmpty() ? -1 : consulta.IndiceColuna(campoOrdem);
    QList<QVariantList> linhas;
    QList<int> ordens;
    LerLinhas(consulta, FColunas, indices, indiceOrdem, std::numeric_limits<int>::max(), linhas, ordens);
    PreencherValores(std::move(linhas), std::move(ordens));
    return FModelo->rowCount();
}

int TGrade::PreencherEmLotes(TConexao& conexao, const QString& sql, const QVariantMap& params, const QString& campoOrdem)
{
    Encerrar();
    // The cloned connection is made once and reused by later searches of this grid.
    if (!FLeitura)
        FLeitura = conexao.Clonar();
    auto consulta = std::make_unique<TConsulta>(*FLeitura, sql);
    consulta->Params(params);
    consulta->Executar();
    FIndicesAbertos = IndicesColunas(*consulta, FColunas);
    FIndiceOrdemAberto = campoOrdem.isEmpty() ? -1 : consulta->IndiceColuna(campoOrdem);
    QList<QVariantList> linhas;
    QList<int> ordens;
    const bool resta = LerLinhas(*consulta, FColunas, FIndicesAbertos, FIndiceOrdemAberto, PrimeiroLote, linhas, ordens);
    PreencherValores(std::move(linhas), std::move(ordens));
    const int mostradas = FModelo->rowCount();
    // Everything fit in the first batch: Completo is emitted before this call returns and the
    // query dies with the local pointer.
    if (!resta) {
        emit Completo(mostradas);
        return mostradas;
    }
    // FAberta keeps the result open for LerLote; the timer's context is this, so the call is
    // dropped if the grid is destroyed first.
    FAberta = std::move(consulta);
    QTimer::singleShot(0, this, [this] { LerLote(LoteFundo); });
    return mostradas;
}

// One background batch; the next is queued behind the events that came meanwhile, so
// the grid scrolls and sorts while the rest arrives.
bool TGrade::LerLote(int maximo)
{
    if (!FAberta)
        return false;
    QList<QVariantList> linhas;
    QList<int> ordens;
    bool resta = false;
    try {
        resta = LerLinhas(*FAberta, FColunas, FIndicesAbertos, FIndiceOrdemAberto, maximo, linhas, ordens);
        // Proximo returning false may mean an error rather than the end, so the query's last error
        // is checked and raised as TErroBanco.
        if (!resta && FAberta->Query().lastError().isValid())
            throw TErroBanco(FAberta->Query().lastError().text());
    } catch (const TErroBanco& e) {
        // Rows read before the failure are still appended; Erro is emitted before Completo.
        FModelo->Acrescentar(std::move(linhas), std::move(ordens));
        FAberta.reset();
        emit Erro(e.Mensagem());
        emit Completo(FModelo->rowCount());
        return false;
    }
    FModelo->Acrescentar(std::move(linhas), std::move(ordens));
    if (!resta) {
        FAberta.reset();
        emit Completo(FModelo->rowCount());
        return false;
    }
    // Only background batches queue the next one; LerTudo drives its own loop, and a timer still
    // queued then finds FAberta empty and returns.
    if (maximo == LoteFundo)
        QTimer::singleShot(0, this, [this] { LerLote(LoteFundo); });
    return true;
}

void TGrade::LerTudo()
{
    while (LerLote(std::numeric_limits<int>::max())) {
    }
}

// Drops the rows of an earlier search still being read (a stale batch never lands).
void TGrade::Encerrar()
{
    FAberta.reset();
}

void TGrade::PreencherValores(QList<QVariantList> linhas, QList<int> ordens)
{
    Encerrar();
    Mostrar(std::move(linhas), std::move(ordens));
}

void TGrade::Mostrar(QList<QVariantList> linhas, QList<int> ordens)
{
    // Updates and sorting are off while rows are swapped, so nothing re-sorts or repaints per
    // insertion; re-enabling sorting sorts once by the current indicator.
    FGrade->setUpdatesEnabled(false);
    const bool ordenava = FGrade->isSortingEnabled();
    FGrade->setSortingEnabled(false);
    FModelo->Substituir(std::move(linhas), std::move(ordens));
    FGrade->setSortingEnabled(ordenava);
    Ajustar();
    // With no title clicked, sort(-1) keeps the rows in the order the query or caller gave them.
    if (FGrade->horizontalHeader()->sortIndicatorSection() < 0)
        FProxy->sort(-1);
    FGrade->setUpdatesEnabled(true);
    // The first visible row is selected, so a current index exists after every fill that has rows.
    if (FProxy->rowCount() > 0)
        FGrade->selectRow(0);
}

void TGrade::Limpar()
{
    Encerrar();
    FModelo->Substituir({}, {});
}

int TGrade::Linhas() const
{
    return FProxy->rowCount();
}

int TGrade::LinhaAtual() const
{
    const QModelIndex atual = FGrade->currentIndex();
    // currentIndex belongs to the proxy, so this is the row's position as sorted and filtered, the
    // numbering OrdemDaLinha, Texto and Valor take.
    return atual.isValid() ? atual.row() : -1;
}

int TGrade::OrdemDaLinha(int linha) const
{
    return FProxy->index(linha, 0).data(PapelOrdem).toInt();
}

QString TGrade::Texto(int linha, const QString& campo) const
{
    const int c = Coluna(campo);
    return c < 0 ? QString() : FProxy->index(linha, c).data(Qt::DisplayRole).toString();
}

QVariant TGrade::Valor(int linha, const QString& campo) const
{
    const int c = Coluna(campo);
    return c < 0 ? QVariant() : FProxy->index(linha, c).data(PapelValor);
}

qlonglong TGrade::Soma(const QString& campo) const
{
    const int c = Coluna(campo);
    qlonglong soma = 0;
    if (c >= 0)
        for (int l = 0; l < FProxy->rowCount(); ++l)
            soma += FProxy->index(l, c).data(PapelValor).toLongLong();
    return soma;
}

QList<int> TGrade::Ordens() const
{
    QList<int> ordens;
    for (int i = 0; i < FProxy->rowCount(); ++i)
        ordens << OrdemDaLinha(i);
    return ordens;
}

void TGrade::Filtrar(const QString& campo, const QString& texto)
{
    FProxy->setFilterKeyColumn(Coluna(campo));
    // Matches the formatted text as shown, so a date column is filtered by its dd/MM/yyyy form.
    FProxy->setFilterRole(Qt::DisplayRole);
    FProxy->setFilterFixedString(texto);
}

void TGrade::PersistirLayout(const QString& arquivo)
{
    FArquivoLayout = arquivo;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly))
        FLayoutDoUsuario = FGrade->horizontalHeader()->restoreState(f.readAll());
    // Connected after the restore, so the restore itself is not written back.
    connect(FGrade->horizontalHeader(), &QHeaderView::sectionMoved, this, &TGrade::SalvarLayout);
    connect(FGrade->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TGrade::SalvarLayout);
}

void TGrade::SalvarLayout()
{
    if (FArquivoLayout.isEmpty())
        return;
    // QSaveFile replaces the target only on commit, so an interrupted save leaves the previous
    // layout; a failed open is skipped silently.
    QSaveFile f(FArquivoLayout);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(FGrade->horizontalHeader()->saveState());
        f.commit();
    }
}

void TPintorGrade::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opcao(option);
    initStyleOption(&opcao, index);
    // Tint alternates by the view's row, the position on screen after sorting and filtering.
    QColor fundo = index.row() % 2 == 0 ? QColor(Qt::white) : QColor(0xEE, 0xF3, 0xFA);
    if (index.column() == ColunaStatus) {
        const QString texto = index.data().toString();
        // Chosen from the cell text: exactly "Sim" gets one colour, anything else, empty included,
        // the other.
        fundo = texto == u"Sim" ? QColor(0xE5, 0x39, 0x35) : QColor(0x43, 0xA0, 0x47);
    }
    painter->fillRect(opcao.rect, fundo);
    const bool selecionada = opcao.state & QStyle::State_Selected;
    // Clearing the selected state and background keeps the base painter from drawing its highlight
    // over the fill; selection shows only as text colour and bold.
    opcao.state &= ~QStyle::State_Selected;
    opcao.backgroundBrush = Qt::NoBrush;
    opcao.palette.setColor(QPalette::Text, selecionada ? QColor(Qt::blue) : QColor(Qt::black));
    if (selecionada)
        opcao.font.setBold(true);
    QStyledItemDelegate::paint(painter, opcao, index);
}
