// The accounts screens' tabs and panels, built once in the constructor.
#include "U_Contas.h"
#include "U_ContasInterno.h"

#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "finance/uCaixa.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Cancelled rows in red struck-out text; the forecast cell white, or orange when "Sim".
class TPintorContas : public QStyledItemDelegate {
public:
    // Keeps the grid positions of the "Prevista" and "Cancelada_Data" columns, which the coluna
    // lookup in MontarPesquisa finds by field name. If a name is missing there the index is -1,
    // and no cell's column() equals -1.
    TPintorContas(int colunaPrevista, int colunaCancelada, QObject* pai)
        : QStyledItemDelegate(pai), FPrevista(colunaPrevista), FCancelada(colunaCancelada) {}

    // Fills the cell background itself, then removes the selection state and background brush
    // before calling the base paint. The base class therefore draws only the text over that fill.
    // Selection shows as blue (or dark red) bold text, not as a highlight band.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opcao(option);
        initStyleOption(&opcao, index);
        // Alternate striping by row parity: row 0 is white, row 1 is the pale blue-grey, row 2 is
        // white again.
        QColor fundo = index.row() % 2 == 0 ? QColor(Qt::white) : QColor(0xF4, 0xF5, 0xFB);
        const bool prevista = index.column() == FPrevista;
        // The forecast column ignores the striping. Its display text "Sim" turns the cell orange
        // and anything else leaves it white, whatever the row number.
        if (prevista)
            fundo = index.data().toString() == u"Sim" ? QColor(0xFF, 0x80, 0x40) : QColor(Qt::white);
        painter->fillRect(opcao.rect, fundo);
        // The selection flag is read before it is cleared. If it were not cleared, the base paint
        // would lay the selection highlight over the colours filled above.
        const bool selecionada = opcao.state & QStyle::State_Selected;
        opcao.state &= ~QStyle::State_Selected;
        opcao.backgroundBrush = Qt::NoBrush;
        // A row counts as cancelled when its Cancelada_Data cell holds a non-null value under
        // TGrade::PapelValor that converts to a valid date-time. The test reads the sibling cell,
        // so every cell of such a row is affected, not just the date cell.
        const bool cancelada = !index.sibling(index.row(), FCancelada).data(TGrade::PapelValor).isNull()
            && index.sibling(index.row(), FCancelada).data(TGrade::PapelValor).toDateTime().isValid();
        // Plain rows use black text, or blue when selected. Cancelled rows below switch to red
        // (dark red when selected) and are struck out.
        QColor texto = selecionada ? QColor(Qt::blue) : QColor(Qt::black);
        if (cancelada && !prevista) {
            texto = selecionada ? QColor(0x8B, 0, 0) : QColor(Qt::red);
            opcao.font.setStrikeOut(true);
        }
        // The forecast cell keeps black text and no strike-out even in a cancelled row, so it
        // stays readable on its orange or white fill.
        if (prevista)
            texto = Qt::black;
        opcao.palette.setColor(QPalette::Text, texto);
        // Bold is the only other selection cue, since the highlight itself was removed above.
        if (selecionada)
            opcao.font.setBold(true);
        QStyledItemDelegate::paint(painter, opcao, index);
    }

private:
    // Column index compared against index.column() to recognise the forecast cell.
    int FPrevista;
    // Column whose PapelValor decides whether the whole row is painted as cancelled.
    int FCancelada;
};

} // namespace

using namespace ContasTela;

// --- building ---------------------------------------------------------------------------

void TF_Contas::MontarPesquisa()
{
    // Receivables and payables differ here only in captions: the tab title, the status entries and
    // the payment-date header.
    const bool receber = FTipo == TTipoConta::Receber;
    // The tab is parented to PgCtrlPrincipal, which must already exist when this runs.
    TabPesquisa = new QWidget(PgCtrlPrincipal);
    TabPesquisa->setObjectName(QStringLiteral("TabPesquisa"));
    PgCtrlPrincipal->addTab(TabPesquisa, receber ? QStringLiteral("Pesquisar / Recebimento") : QStringLiteral("Pesquisar / Pagamento"));
    auto* raiz = new QVBoxLayout(TabPesquisa);

    auto* filtros = new QGridLayout;
    LblBuscarUnidade = new QLabel(TabPesquisa);
    LblBuscarUnidade->setObjectName(QStringLiteral("LblBuscarUnidade"));
    // Tag -1 stands for "no unit chosen". CarregarParametros replaces it with the session unit's
    // Ordem when the logged-in unit is the default.
    LblBuscarUnidade->setProperty("Tag", -1);
    LblBuscarUnidade->setMinimumWidth(160);
    LblBuscarUnidade->setStyleSheet(QStringLiteral("font-weight: bold;"));
    BtnBuscarUnidade = new QPushButton(QStringLiteral("Unidade..."), TabPesquisa);
    BtnBuscarUnidade->setObjectName(QStringLiteral("BtnBuscarUnidade"));
    EdtBuscarCliFor = new QLineEdit(TabPesquisa);
    // The object name is built from FCliFor, giving EdtBuscarCliente or EdtBuscarFornecedor.
    // FCliFor must therefore be set before Iniciar builds the tabs.
    EdtBuscarCliFor->setObjectName(QStringLiteral("EdtBuscar") + FCliFor);
    // Only whole numbers from 0 to 999999999 can be typed, matching the numeric registry codes.
    EdtBuscarCliFor->setValidator(new QIntValidator(0, 999999999, EdtBuscarCliFor));
    EdtBuscarCliFor->setMaximumWidth(80);
    // The keys named in the tooltip reach eventFilter, because this screen is installed below as
    // the field's event filter.
    EdtBuscarCliFor->setToolTip(QStringLiteral("F11 ou seta para baixo: buscar"));
    LblBuscarCliFor = new QLabel(TabPesquisa);
    LblBuscarCliFor->setObjectName(QStringLiteral("LblBuscar") + FCliFor);
    // Tag -1 until a client or supplier is resolved from the code or the picker.
    LblBuscarCliFor->setProperty("Tag", -1);
    LblBuscarCliFor->setMinimumWidth(200);
    BtnBuscarCliFor = new QPushButton(QStringLiteral("Buscar ") + FCliFor, TabPesquisa);
    BtnBuscarCliFor->setObjectName(QStringLiteral("BtnBuscar") + FCliFor);
    CBoxBuscarCaixa = new QComboBox(TabPesquisa);
    CBoxBuscarCaixa->setObjectName(QStringLiteral("CBoxBuscarCaixa"));
    CBoxBuscarCaixa->setMinimumWidth(160);
    CBoxStatus = new QComboBox(TabPesquisa);
    CBoxStatus->setObjectName(QStringLiteral("CBoxStatus"));
    // Entry 0 is an empty string ahead of the two statuses, so index 0 selects neither of them.
    CBoxStatus->addItems(receber ? QStringList{QString(), QStringLiteral("A Receber"), QStringLiteral("Recebidas")}
                                 : QStringList{QString(), QStringLiteral("A Pagar"), QStringLiteral("Pagas")});
    CkBoxPrevista = new QCheckBox(QStringLiteral("Prevista"), TabPesquisa);
    CkBoxPrevista->setObjectName(QStringLiteral("CkBoxPrevista"));
    CBoxTipoData = new QComboBox(TabPesquisa);
    CBoxTipoData->setObjectName(QStringLiteral("CBoxTipoData"));
    CBoxTipoData->addItems(Textos_Tipo_Data());
    CkBoxDataInicial = new QCheckBox(QStringLiteral("De"), TabPesquisa);
    CkBoxDataInicial->setObjectName(QStringLiteral("CkBoxDataInicial"));
    // Starts on the first day of the current month. On the 17th, for example, addDays(1 - 17)
    // moves back 16 days to the 1st.
    DtpDataInicial = new QDateEdit(QDate::currentDate().addDays(1 - QDate::currentDate().day()), TabPesquisa);
    DtpDataInicial->setObjectName(QStringLiteral("DtpDataInicial"));
    CkBoxDataFinal = new QCheckBox(QStringLiteral("Até"), TabPesquisa);
    CkBoxDataFinal->setObjectName(QStringLiteral("CkBoxDataFinal"));
    // Ends today, so the default range is month to date. The De and Até boxes start unchecked and
    // are separate from the dates they sit beside.
    DtpDataFinal = new QDateEdit(QDate::currentDate(), TabPesquisa);
    DtpDataFinal->setObjectName(QStringLiteral("DtpDataFinal"));
    // Both date pickers open a calendar popup and show the same dd/MM/yyyy format used by the
    // entry tab's masked fields.
    for (QDateEdit* d : {DtpDataInicial, DtpDataFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ImgPesquisar = new QToolButton(TabPesquisa);
    ImgPesquisar->setObjectName(QStringLiteral("ImgPesquisar"));
    ImgPesquisar->setText(QStringLiteral("Pesquisar"));
    ImgPesquisar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ImgPesquisar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Filter grid, row 0: unit, client or supplier, and register. Row 1: status, forecast, the
    // date filter and the search button.
    filtros->addWidget(new QLabel(QStringLiteral("Unidade"), TabPesquisa), 0, 0);
    filtros->addWidget(LblBuscarUnidade, 0, 1);
    filtros->addWidget(BtnBuscarUnidade, 0, 2);
    filtros->addWidget(new QLabel(FCliFor, TabPesquisa), 0, 3);
    auto* cliFor = new QHBoxLayout;
    cliFor->addWidget(EdtBuscarCliFor);
    cliFor->addWidget(LblBuscarCliFor, 1);
    cliFor->addWidget(BtnBuscarCliFor);
    // The code field, resolved name and search button share one sub-layout spanning columns 4 to
    // 6. The name label takes the spare width.
    filtros->addLayout(cliFor, 0, 4, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Caixa"), TabPesquisa), 0, 7);
    filtros->addWidget(CBoxBuscarCaixa, 0, 8);
    filtros->addWidget(new QLabel(QStringLiteral("Status"), TabPesquisa), 1, 0);
    filtros->addWidget(CBoxStatus, 1, 1);
    filtros->addWidget(CkBoxPrevista, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Data"), TabPesquisa), 1, 3);
    auto* datas = new QHBoxLayout;
    datas->addWidget(CBoxTipoData);
    datas->addWidget(CkBoxDataInicial);
    datas->addWidget(DtpDataInicial);
    datas->addWidget(CkBoxDataFinal);
    datas->addWidget(DtpDataFinal);
    datas->addStretch();
    filtros->addLayout(datas, 1, 4, 1, 4);
    filtros->addWidget(ImgPesquisar, 1, 8);
    // Column 4 absorbs extra width, so the labels and combos to its sides keep their natural size.
    filtros->setColumnStretch(4, 1);
    raiz->addLayout(filtros);

    DBGridContas = new QTableView(TabPesquisa);
    DBGridContas->setObjectName(QStringLiteral("DBGridContas"));
    // TGrade drives DBGridContas and is owned by this screen. Its Completo and Erro signals are
    // wired below.
    Grade = new TGrade(DBGridContas, this);
    using T = TColunaGrade::TTipo;
    // What a finance user reads first fits the 1366-pixel screen; the rest follows to
    // the right. The key, unit, category, user and settlement columns stay hidden.
    const QList<TColunaGrade> colunas{
        {QStringLiteral("Data_Vencimento"), QStringLiteral("Vencimento"), T::Data, 82},
        {QStringLiteral("Codigo_Forn"), QStringLiteral("Código\nCliente"), T::Inteiro, 66},
        {QStringLiteral("Nome_Forn"), QStringLiteral("Nome Cliente"), T::Texto, 190},
        {QStringLiteral("Descricao"), QStringLiteral("Descrição"), T::Texto, 200},
        {QStringLiteral("Parcela_Numero"), QStringLiteral("Nº\nParc."), T::Inteiro, 44},
        {QStringLiteral("Parcela_Total"), QStringLiteral("Total\nParc."), T::Inteiro, 44},
        {QStringLiteral("Valor_Base"), QStringLiteral("Valor\nBase"), T::Moeda, 84},
        {QStringLiteral("Valor_Desconto"), QStringLiteral("Desconto"), T::Moeda, 72},
        {QStringLiteral("Valor_Multa"), QStringLiteral("Multa"), T::Moeda, 64},
        {QStringLiteral("Valor_Juros"), QStringLiteral("Juros"), T::Moeda, 64},
        {QStringLiteral("Valor_Total"), QStringLiteral("Valor\nFinal"), T::Moeda, 88},
        {QStringLiteral("Data_Pagamento"), receber ? QStringLiteral("Recebida\nem") : QStringLiteral("Paga em"), T::Data, 84},
        {QStringLiteral("Prevista"), QStringLiteral("Prevista"), T::SimNao, 58},
        {QStringLiteral("Data_Emissao"), QStringLiteral("Emissão"), T::Data, 82},
        {QStringLiteral("Nome_Caixa"), QStringLiteral("Caixa"), T::Texto, 120},
        {QStringLiteral("Nota"), QStringLiteral("Nota"), T::Inteiro, 60},
        {QStringLiteral("Data_Competencia"), QStringLiteral("Competência"), T::Data, 90},
        {QStringLiteral("Data_Agendamento"), QStringLiteral("Agendamento"), T::Data, 90},
        {QStringLiteral("Data_Gravado"), QStringLiteral("Gravada em"), T::DataHora, 120},
        {QStringLiteral("Cancelada_Data"), QStringLiteral("Cancelada em"), T::DataHora, 120},
        {QStringLiteral("Cancelada_Motivo"), QStringLiteral("Motivo do Cancelamento"), T::Texto, 200},
    };
    // Columns appear in the order of the list. Fields the query returns beyond these are the
    // hidden ones.
    Grade->DefinirColunas(colunas);
    // Finds a column's position by its field name, returning -1 when absent. This keeps the
    // delegate pointed at the right cells if the list above is reordered.
    auto coluna = [&colunas](const char* campo) {
        for (int i = 0; i < colunas.size(); ++i)
            if (colunas.at(i).Campo == QLatin1String(campo))
                return i;
        return -1;
    };
    // The delegate is parented to the view, so it lives exactly as long as the grid it paints.
    DBGridContas->setItemDelegate(new TPintorContas(coluna("Prevista"), coluna("Cancelada_Data"), DBGridContas));
    // Stretch factor 1 gives the grid all spare vertical space in the tab.
    raiz->addWidget(DBGridContas, 1);

    // The sums of the amounts listed, under their grid.
    LblSomas = new QLabel(TabPesquisa);
    // Left empty here and filled by Somar each time the grid reports Completo.
    LblSomas->setObjectName(QStringLiteral("LblSomas"));
    LblSomas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblSomas->setStyleSheet(QStringLiteral("font-weight: bold; color: #1b4f8a;"));
    raiz->addWidget(LblSomas);

    auto* botoes = new QHBoxLayout;
    // Starts at 0 and is rewritten from the row count that Completo delivers.
    LblTotalRegistros = new QLabel(QStringLiteral("Total Registros: 0"), TabPesquisa);
    LblTotalRegistros->setObjectName(QStringLiteral("LblTotalRegistros"));
    botoes->addWidget(LblTotalRegistros);
    botoes->addStretch();
    // Builds each row button after the stretch, so they line up on the right with at least 110
    // pixels each.
    auto botao = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, TabPesquisa);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumWidth(110);
        botoes->addWidget(b);
        return b;
    };
    BtnNovoPesquisa = botao("BtnNovoPesquisa", QStringLiteral("Novo"));
    BtnAbrir = botao("BtnAbrir", QStringLiteral("Abrir"));
    BtnBaixar = botao("BtnBaixar", QStringLiteral("Baixar"));
    BtnDetalhar = botao("BtnDetalhar", receber ? QStringLiteral("Detalhar Recebimento") : QStringLiteral("Detalhar Pagamento"));
    // Its caption depends on the account ("Cancelar" or "Estornar Cancelar"), and Cancelar reads
    // the account from Tag, which starts at -1.
    PnlBtnCancelar = botao("PnlBtnCancelar", QStringLiteral("Cancelar"));
    PnlBtnCancelar->setProperty("Tag", -1);
    raiz->addLayout(botoes);
    // The four row actions start hidden. Only "Novo", which needs no row, is visible at start.
    for (QPushButton* b : {BtnAbrir, BtnBaixar, BtnDetalhar, PnlBtnCancelar})
        b->hide();

    connect(ImgPesquisar, &QToolButton::clicked, this, [this] { Pesquisar(); });
    // After each load the row count goes to the label and the amount sums are recomputed, so both
    // always describe the rows currently listed.
    connect(Grade, &TGrade::Completo, this, [this](int linhas) {
        LblTotalRegistros->setText(QStringLiteral("Total Registros: %1").arg(linhas));
        Somar();
    });
    // Load errors from the grid surface as a dialog prefixed with "Erro: ", not as an exception.
    connect(Grade, &TGrade::Erro, this, [this](const QString& mensagem) { Dialogos().Erro(QStringLiteral("Erro: ") + mensagem); });
    // true tells the pickers and CodigoCliForSaiu to fill the search tab's fields; the entry tab
    // passes false.
    connect(BtnBuscarUnidade, &QPushButton::clicked, this, [this] { BuscarUnidade(true); });
    connect(BtnBuscarCliFor, &QPushButton::clicked, this, [this] { BuscarCliFor(true); });
    connect(EdtBuscarCliFor, &QLineEdit::editingFinished, this, [this] { CodigoCliForSaiu(true); });
    EdtBuscarCliFor->installEventFilter(this);
    // The combo's Tag mirrors EscolhaCombo for the current entry on every index change. Other
    // handlers can read the Tag instead of the combo.
    connect(CBoxBuscarCaixa, &QComboBox::currentIndexChanged, this,
            [this] { CBoxBuscarCaixa->setProperty("Tag", EscolhaCombo(CBoxBuscarCaixa)); });
    // Both signals are needed. Clicking the row that is already current does not change the
    // current row, so currentRowChanged alone would miss it.
    connect(DBGridContas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LinhaSelecionada(); });
    connect(DBGridContas, &QTableView::clicked, this, [this] { LinhaSelecionada(); });
    // A double click is a shortcut for "Abrir" on the clicked row.
    connect(DBGridContas, &QTableView::doubleClicked, this, [this] { Abrir(); });
    connect(BtnNovoPesquisa, &QPushButton::clicked, this, [this] { Novo(); });
    connect(BtnAbrir, &QPushButton::clicked, this, [this] { Abrir(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { Baixar(); });
    connect(BtnDetalhar, &QPushButton::clicked, this, [this] { Detalhar(); });
    connect(PnlBtnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
}

// The entry tab is a form on the left and the instalment and value groups on the right. Its fields
// are later read by Coletar and filled by MostrarConta.
void TF_Contas::MontarLancamento()
{
    const bool receber = FTipo == TTipoConta::Receber;
    TabLancamento = new QWidget(PgCtrlPrincipal);
    TabLancamento->setObjectName(QStringLiteral("TabLancamento"));
    PgCtrlPrincipal->addTab(TabLancamento, QStringLiteral("Lançamento"));
    auto* raiz = new QHBoxLayout(TabLancamento);
    auto* esquerda = new QFormLayout;
    // The left form and right column share the width 3:2.
    raiz->addLayout(esquerda, 3);

    LblLancamentoUnidade = new QLabel(TabLancamento);
    LblLancamentoUnidade->setObjectName(QStringLiteral("LblLancamentoUnidade"));
    // Tag -1 until a unit is chosen, as in the search tab.
    LblLancamentoUnidade->setProperty("Tag", -1);
    LblLancamentoUnidade->setStyleSheet(QStringLiteral("font-weight: bold;"));
    BtnLancamentoUnidade = new QPushButton(QStringLiteral("Unidade..."), TabLancamento);
    BtnLancamentoUnidade->setObjectName(QStringLiteral("BtnLancamentoUnidade"));
    auto* unidade = new QHBoxLayout;
    unidade->addWidget(LblLancamentoUnidade, 1);
    unidade->addWidget(BtnLancamentoUnidade);
    esquerda->addRow(QStringLiteral("Unidade"), unidade);

    CBoxLancamentoCaixa = new QComboBox(TabLancamento);
    CBoxLancamentoCaixa->setObjectName(QStringLiteral("CBoxLancamentoCaixa"));
    esquerda->addRow(QStringLiteral("Caixa"), CBoxLancamentoCaixa);

    EdtLancamentoCliFor = new QLineEdit(TabLancamento);
    // The name follows FCliFor: EdtLancamentoCliente or EdtLancamentoFornecedor.
    EdtLancamentoCliFor->setObjectName(QStringLiteral("EdtLancamento") + FCliFor);
    EdtLancamentoCliFor->setValidator(new QIntValidator(0, 999999999, EdtLancamentoCliFor));
    EdtLancamentoCliFor->setMaximumWidth(80);
    EdtLancamentoCliFor->setToolTip(QStringLiteral("F11 ou seta para baixo: buscar"));
    LblLancamentoCliFor = new QLabel(TabLancamento);
    LblLancamentoCliFor->setObjectName(QStringLiteral("LblLancamento") + FCliFor);
    LblLancamentoCliFor->setProperty("Tag", -1);
    BtnLancamentoBuscarCliFor = new QPushButton(QStringLiteral("Buscar ") + FCliFor, TabLancamento);
    BtnLancamentoBuscarCliFor->setObjectName(QStringLiteral("BtnLancamentoBuscar") + FCliFor);
    // Opens the subclass's registry through NovoCliFor, so a new client or supplier can be created
    // without leaving the entry.
    BtnLancamentoNovoCliFor = new QPushButton(QStringLiteral("Cadastrar Nova"), TabLancamento);
    BtnLancamentoNovoCliFor->setObjectName(QStringLiteral("BtnLancamentoNovo") + FCliFor);
    auto* cliFor = new QHBoxLayout;
    cliFor->addWidget(EdtLancamentoCliFor);
    cliFor->addWidget(LblLancamentoCliFor, 1);
    cliFor->addWidget(BtnLancamentoBuscarCliFor);
    cliFor->addWidget(BtnLancamentoNovoCliFor);
    esquerda->addRow(FCliFor, cliFor);

    EdtLancamentoDescricao = new QLineEdit(TabLancamento);
    EdtLancamentoDescricao->setObjectName(QStringLiteral("EdtLancamentoDescricao"));
    // At most 50 characters of description can be typed.
    EdtLancamentoDescricao->setMaxLength(50);
    esquerda->addRow(QStringLiteral("Descrição"), EdtLancamentoDescricao);
    EdtNota = new QLineEdit(TabLancamento);
    EdtNota->setObjectName(QStringLiteral("EdtNota"));
    EdtNota->setValidator(new QIntValidator(0, 999999999, EdtNota));
    EdtNota->setMaximumWidth(120);
    esquerda->addRow(QStringLiteral("Nota"), EdtNota);
    CBoxCategoria = new QComboBox(TabLancamento);
    CBoxCategoria->setObjectName(QStringLiteral("CBoxCategoria"));
    // Tag -1 until the category combo's index changes; the handler below then mirrors EscolhaCombo
    // into it.
    CBoxCategoria->setProperty("Tag", -1);
    BtnNovaCategoria = new QPushButton(QStringLiteral("Cadastrar Nova"), TabLancamento);
    BtnNovaCategoria->setObjectName(QStringLiteral("BtnNovaCategoria"));
    auto* categoria = new QHBoxLayout;
    categoria->addWidget(CBoxCategoria, 1);
    categoria->addWidget(BtnNovaCategoria);
    esquerda->addRow(QStringLiteral("Categoria"), categoria);
    EdtLancamentoValor = new QLineEdit(TabLancamento);
    EdtLancamentoValor->setObjectName(QStringLiteral("EdtLancamentoValor"));
    FiltrarValor(EdtLancamentoValor);
    EdtLancamentoValor->setMaximumWidth(140);
    esquerda->addRow(QStringLiteral("Valor"), EdtLancamentoValor);

    // Each date field uses the dd/MM/yyyy input mask from CampoData. Its tooltip promises a double
    // click opens the calendar, handled through the event filter installed in the loop below.
    MEdtEmissao = CampoData(TabLancamento, "MEdtEmissao");
    MEdtVencimento = CampoData(TabLancamento, "MEdtVencimento");
    MEdtCompetencia = CampoData(TabLancamento, "MEdtCompetencia");
    MEdtAgendamento = CampoData(TabLancamento, "MEdtAgendamento");
    auto* datas = new QHBoxLayout;
    // Pairs each caption with its field, so the four dates are laid out and hooked to the event
    // filter identically.
    for (auto [rotulo, campo] : {std::pair{"Emissão", MEdtEmissao}, std::pair{"Vencimento", MEdtVencimento},
                                 std::pair{"Competência", MEdtCompetencia}, std::pair{"Agendamento", MEdtAgendamento}}) {
        // The captions are plain char literals containing accented letters, so they are read as
        // UTF-8.
        datas->addWidget(new QLabel(QString::fromUtf8(rotulo), TabLancamento));
        datas->addWidget(campo);
        campo->installEventFilter(this);
    }
    datas->addStretch();
    esquerda->addRow(QStringLiteral("Datas"), datas);

    CkBoxLancamentoPrevista = new QCheckBox(QStringLiteral("Prevista"), TabLancamento);
    CkBoxLancamentoPrevista->setObjectName(QStringLiteral("CkBoxLancamentoPrevista"));
    // An empty label puts the check box in the field column, aligned with the inputs above.
    esquerda->addRow(QString(), CkBoxLancamentoPrevista);
    LblDataGravado = new QLabel(TabLancamento);
    LblDataGravado->setObjectName(QStringLiteral("LblDataGravado"));
    LblDataPagamento = new QLabel(TabLancamento);
    LblDataPagamento->setObjectName(QStringLiteral("LblDataPagamento"));
    esquerda->addRow(QStringLiteral("Gravado em"), LblDataGravado);
    // The payment date's caption follows the account type.
    esquerda->addRow(receber ? QStringLiteral("Recebido em") : QStringLiteral("Pago em"), LblDataPagamento);

    auto* botoes = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("Novo"), TabLancamento);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    PnlGravar = new QPushButton(QStringLiteral("Gravar"), TabLancamento);
    PnlGravar->setObjectName(QStringLiteral("PnlGravar"));
    // Tag 0 marks a new account; a stored account's number replaces it when one is shown.
    PnlGravar->setProperty("Tag", 0);
    botoes->addStretch();
    botoes->addWidget(BtnNovo);
    botoes->addWidget(PnlGravar);
    esquerda->addRow(botoes);

    auto* direita = new QVBoxLayout;
    raiz->addLayout(direita, 2);
    GrBoxParcelas = new QGroupBox(QStringLiteral("Parcelas"), TabLancamento);
    GrBoxParcelas->setObjectName(QStringLiteral("GrBoxParcelas"));
    auto* parcelas = new QVBoxLayout(GrBoxParcelas);
    auto* totais = new QHBoxLayout;
    // Starts at one instalment, and the validator accepts only 1 to 999.
    EdtParcelaTotal = new QLineEdit(QStringLiteral("1"), GrBoxParcelas);
    EdtParcelaTotal->setObjectName(QStringLiteral("EdtParcelaTotal"));
    EdtParcelaTotal->setValidator(new QIntValidator(1, 999, EdtParcelaTotal));
    EdtParcelaTotal->setMaximumWidth(60);
    // The instalment number is display only and starts at 1.
    EdtParcelaNumero = new QLineEdit(QStringLiteral("1"), GrBoxParcelas);
    EdtParcelaNumero->setObjectName(QStringLiteral("EdtParcelaNumero"));
    EdtParcelaNumero->setMaximumWidth(60);
    EdtParcelaNumero->setReadOnly(true);
    totais->addWidget(new QLabel(QStringLiteral("Total"), GrBoxParcelas));
    totais->addWidget(EdtParcelaTotal);
    totais->addWidget(new QLabel(QStringLiteral("Nº"), GrBoxParcelas));
    totais->addWidget(EdtParcelaNumero);
    totais->addStretch();
    parcelas->addLayout(totais);
    GrBoxPolitica = new QGroupBox(QStringLiteral("Acima de uma parcela"), GrBoxParcelas);
    GrBoxPolitica->setObjectName(QStringLiteral("GrBoxPolitica"));
    auto* politica = new QGridLayout(GrBoxPolitica);
    // Both radio buttons share the GrBoxPolitica parent, so Qt keeps exactly one checked. The
    // 30-day interval is the default.
    RbIntervalo = new QRadioButton(QStringLiteral("Venc. a cada "), GrBoxPolitica);
    RbIntervalo->setObjectName(QStringLiteral("RbIntervalo"));
    RbIntervalo->setChecked(true);
    EdtIntervalo = new QLineEdit(QStringLiteral("30"), GrBoxPolitica);
    EdtIntervalo->setObjectName(QStringLiteral("EdtIntervalo"));
    EdtIntervalo->setMaximumWidth(60);
    RbTodoDia = new QRadioButton(QStringLiteral("Para todo dia do vencimento"), GrBoxPolitica);
    RbTodoDia->setObjectName(QStringLiteral("RbTodoDia"));
    politica->addWidget(RbIntervalo, 0, 0);
    politica->addWidget(EdtIntervalo, 0, 1);
    politica->addWidget(new QLabel(QStringLiteral("dias"), GrBoxPolitica), 0, 2);
    politica->addWidget(RbTodoDia, 1, 0, 1, 3);
    parcelas->addWidget(GrBoxPolitica);
    ImgVencimentos = new QToolButton(GrBoxParcelas);
    ImgVencimentos->setObjectName(QStringLiteral("ImgVencimentos"));
    ImgVencimentos->setText(QStringLiteral("Vencimentos"));
    ImgVencimentos->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ImgVencimentos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    parcelas->addWidget(ImgVencimentos);
    direita->addWidget(GrBoxParcelas);

    GrBoxValores = new QGroupBox(QStringLiteral("Valores"), TabLancamento);
    GrBoxValores->setObjectName(QStringLiteral("GrBoxValores"));
    auto* valores = new QFormLayout(GrBoxValores);
    EdtLancamentoDesconto = new QLineEdit(GrBoxValores);
    EdtLancamentoDesconto->setObjectName(QStringLiteral("EdtLancamentoDesconto"));
    EdtLancamentoMulta = new QLineEdit(GrBoxValores);
    EdtLancamentoMulta->setObjectName(QStringLiteral("EdtLancamentoMulta"));
    EdtLancamentoJuros = new QLineEdit(GrBoxValores);
    EdtLancamentoJuros->setObjectName(QStringLiteral("EdtLancamentoJuros"));
    for (QLineEdit* e : {EdtLancamentoDesconto, EdtLancamentoMulta, EdtLancamentoJuros})
        FiltrarValor(e);
    valores->addRow(QStringLiteral("Desconto"), EdtLancamentoDesconto);
    valores->addRow(QStringLiteral("Multa"), EdtLancamentoMulta);
    valores->addRow(QStringLiteral("Juros"), EdtLancamentoJuros);
    // The caption is kept exactly as the header notes it ("Calular").
    BtnCalcular = new QPushButton(QStringLiteral("Calular"), GrBoxValores);
    BtnCalcular->setObjectName(QStringLiteral("BtnCalcular"));
    // The total starts at "0,00" and is rewritten by Calcular and the value handlers.
    LblTotal = new QLabel(QStringLiteral("0,00"), GrBoxValores);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblTotal->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold; color: #1b4f8a;"));
    // The button occupies the label column, so the total sits beside it.
    valores->addRow(BtnCalcular, LblTotal);
    direita->addWidget(GrBoxValores);
    direita->addStretch();

    connect(BtnLancamentoUnidade, &QPushButton::clicked, this, [this] { BuscarUnidade(false); });
    connect(BtnLancamentoBuscarCliFor, &QPushButton::clicked, this, [this] { BuscarCliFor(false); });
    connect(BtnLancamentoNovoCliFor, &QPushButton::clicked, this, [this] { NovoCliFor(); });
    connect(BtnNovaCategoria, &QPushButton::clicked, this, [this] { NovaCategoria(); });
    connect(EdtLancamentoCliFor, &QLineEdit::editingFinished, this, [this] { CodigoCliForSaiu(false); });
    EdtLancamentoCliFor->installEventFilter(this);
    connect(CBoxCategoria, &QComboBox::currentIndexChanged, this,
            [this] { CBoxCategoria->setProperty("Tag", EscolhaCombo(CBoxCategoria)); });
    connect(CBoxLancamentoCaixa, &QComboBox::currentIndexChanged, this,
            [this] { CBoxLancamentoCaixa->setProperty("Tag", EscolhaCombo(CBoxLancamentoCaixa)); });
    // textEdited fires only on the user's typing, not on setText. Filling the fields from a stored
    // account does not trigger ValorAlterado.
    connect(EdtLancamentoValor, &QLineEdit::textEdited, this, [this] { ValorAlterado(); });
    // Payables keep discount, fine and interest when the instalments change.
    if (receber)
        for (QLineEdit* e : {EdtParcelaTotal, EdtIntervalo})
            connect(e, &QLineEdit::textEdited, this, [this] { ValorAlterado(); });
    // Recomputes the total from value, discount, fine and interest on demand.
    connect(BtnCalcular, &QPushButton::clicked, this, [this] { Calcular(); });
    connect(ImgVencimentos, &QToolButton::clicked, this, [this] { MostrarVencimentos(); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Novo(); });
    connect(PnlGravar, &QPushButton::clicked, this, [this] { Gravar(); });
}

// A small form whose values CarregarParametros loads and SalvarParametros stores.
void TF_Contas::MontarParametros()
{
    TabParametros = new QWidget(PgCtrlPrincipal);
    TabParametros->setObjectName(QStringLiteral("TabParametros"));
    PgCtrlPrincipal->addTab(TabParametros, QStringLiteral("Parâmetros"));
    auto* raiz = new QVBoxLayout(TabParametros);
    auto* form = new QFormLayout;
    // Only the caption wording differs between the two account types.
    CkBoxUnidadeLogada = new QCheckBox(FTipo == TTipoConta::Receber ? QStringLiteral("Unidade Logada como Padrão")
                                                                   : QStringLiteral("Unidade Logada com Padrão"),
                                       TabParametros);
    CkBoxUnidadeLogada->setObjectName(QStringLiteral("CkBoxUnidadeLogada"));
    CBoxContaPadrao = new QComboBox(TabParametros);
    CBoxContaPadrao->setObjectName(QStringLiteral("CBoxContaPadrao"));
    CBoxContaPadrao->setMinimumWidth(260);
    CBoxTipoPadrao = new QComboBox(TabParametros);
    CBoxTipoPadrao->setObjectName(QStringLiteral("CBoxTipoPadrao"));
    // Empty first entry, then the transfer types. CarregarParametros selects one by its text.
    CBoxTipoPadrao->addItems({QString(), QStringLiteral("Pix"), QStringLiteral("Ted"), QStringLiteral("Doc"),
                              QStringLiteral("Depósito")});
    ImgSalvar = new QToolButton(TabParametros);
    ImgSalvar->setObjectName(QStringLiteral("ImgSalvar"));
    ImgSalvar->setText(QStringLiteral("Salvar"));
    ImgSalvar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ImgSalvar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    form->addRow(QString(), CkBoxUnidadeLogada);
    form->addRow(QStringLiteral("Conta Padrão"), CBoxContaPadrao);
    form->addRow(QStringLiteral("Tipo"), CBoxTipoPadrao);
    form->addRow(QString(), ImgSalvar);
    raiz->addLayout(form);
    raiz->addStretch();
    connect(ImgSalvar, &QToolButton::clicked, this, [this] { SalvarParametros(); });
}

// The settle, detail, reason and due-date panels, plus the calendar popup, are children of this
// screen positioned at fixed coordinates, not separate windows.
void TF_Contas::MontarPaineis()
{
    const bool receber = FTipo == TTipoConta::Receber;
    // The settle panel gets the same context and account type as the screen. CarregarCombos and
    // CarregarParametros later fill its register, bank-account and transfer combos.
    PnlBaixar = new TPnlBaixar(FContexto, FTipo, this);
    PnlBaixar->move(300, 90);
    // Closing the settle panel without settling re-enables the tabs with Abas(true).
    connect(PnlBaixar, &TPnlBaixar::Fechado, this, [this] { Abas(true); });
    // After a settlement the account number is read from the panel's Tag first. The grid is then
    // reloaded, the tabs re-enabled, and the receipt for that same account offered.
    connect(PnlBaixar, &TPnlBaixar::Baixada, this, [this] {
        const int conta = PnlBaixar->property("Tag").toInt();
        Pesquisar();
        Abas(true);
        if (Dialogos().Pergunta(QStringLiteral("Imprimir recibo?"), QStringLiteral("Atenção!")))
            Recibo(conta);
    });

    PnlDetalhar = new TPainelFlutuante(this);
    PnlDetalhar->setObjectName(receber ? QStringLiteral("PnlDetalharRec") : QStringLiteral("PnlDetalharPag"));
    // Tag -1 until a detailed account's number is stored there. "Recibo" below prints whatever
    // account the Tag holds.
    PnlDetalhar->setProperty("Tag", -1);
    auto* det = new QVBoxLayout(PnlDetalhar);
    auto* titulo = new QLabel(receber ? QStringLiteral("Detalhar Recebimento") : QStringLiteral("Detalhar Pagamento"), PnlDetalhar);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    det->addWidget(titulo);
    LblDetalhe = new QLabel(PnlDetalhar);
    LblDetalhe->setObjectName(QStringLiteral("LblDetalhe"));
    // The detail text is rendered as rich text, so Detalhar can lay it out with markup.
    LblDetalhe->setTextFormat(Qt::RichText);
    det->addWidget(LblDetalhe);
    auto* bd = new QHBoxLayout;
    BtnEstornar = new QPushButton(QStringLiteral("Estornar"), PnlDetalhar);
    BtnEstornar->setObjectName(QStringLiteral("BtnEstornar"));
    BtnFecharDetalhe = new QPushButton(QStringLiteral("Fechar"), PnlDetalhar);
    BtnFecharDetalhe->setObjectName(QStringLiteral("BtnFecharDetalhe"));
    BtnRecibo = new QPushButton(QStringLiteral("Recibo"), PnlDetalhar);
    BtnRecibo->setObjectName(QStringLiteral("BtnRecibo"));
    bd->addWidget(BtnRecibo);
    bd->addStretch();
    bd->addWidget(BtnEstornar);
    bd->addWidget(BtnFecharDetalhe);
    det->addLayout(bd);
    PnlDetalhar->resize(420, 330);
    PnlDetalhar->move(420, 120);
    // Closing the detail panel both hides it and re-enables the tabs.
    connect(BtnFecharDetalhe, &QPushButton::clicked, this, [this] {
        PnlDetalhar->hide();
        Abas(true);
    });
    connect(BtnEstornar, &QPushButton::clicked, this, [this] { Estornar(); });
    // The receipt goes to the account the panel is showing, read from its Tag at click time.
    connect(BtnRecibo, &QPushButton::clicked, this, [this] { Recibo(PnlDetalhar->property("Tag").toInt()); });

    PnlMotivo = new TPainelFlutuante(this);
    PnlMotivo->setObjectName(QStringLiteral("PnlMotivo"));
    auto* mot = new QVBoxLayout(PnlMotivo);
    mot->addWidget(new QLabel(QStringLiteral("Motivo do cancelamento (até 30 caracteres)"), PnlMotivo));
    MmMotivo = new QPlainTextEdit(PnlMotivo);
    MmMotivo->setObjectName(QStringLiteral("MmMotivo"));
    mot->addWidget(MmMotivo);
    auto* bm = new QHBoxLayout;
    BtnConfirmarMotivo = new QPushButton(QStringLiteral("Confirmar"), PnlMotivo);
    BtnConfirmarMotivo->setObjectName(QStringLiteral("BtnConfirmarMotivo"));
    BtnFecharMotivo = new QPushButton(QStringLiteral("Fechar"), PnlMotivo);
    BtnFecharMotivo->setObjectName(QStringLiteral("BtnFecharMotivo"));
    bm->addStretch();
    bm->addWidget(BtnConfirmarMotivo);
    bm->addWidget(BtnFecharMotivo);
    mot->addLayout(bm);
    PnlMotivo->resize(380, 190);
    PnlMotivo->move(460, 200);
    // Confirming goes through ConfirmarMotivo. Closing hides the panel and re-enables the tabs,
    // the same way the detail panel does.
    connect(BtnConfirmarMotivo, &QPushButton::clicked, this, [this] { ConfirmarMotivo(); });
    connect(BtnFecharMotivo, &QPushButton::clicked, this, [this] {
        PnlMotivo->hide();
        Abas(true);
    });

    // The due-date list sits to the right, near the instalment controls of the entry tab.
    PnlVencimentos = new TPainelFlutuante(this);
    PnlVencimentos->setObjectName(QStringLiteral("PnlVencimentos"));
    auto* ven = new QVBoxLayout(PnlVencimentos);
    ven->addWidget(new QLabel(QStringLiteral("Vencimentos"), PnlVencimentos));
    ListBoxVencimentos = new QListWidget(PnlVencimentos);
    ListBoxVencimentos->setObjectName(QStringLiteral("ListBoxVencimentos"));
    ven->addWidget(ListBoxVencimentos);
    auto* fv = new QPushButton(QStringLiteral("Fechar"), PnlVencimentos);
    fv->setObjectName(QStringLiteral("BtnFecharVencimentos"));
    ven->addWidget(fv);
    PnlVencimentos->resize(220, 300);
    PnlVencimentos->move(1000, 120);
    // This close button only hides the panel and does not call Abas, so the tabs are left in
    // whatever state they were.
    connect(fv, &QPushButton::clicked, PnlVencimentos, &QWidget::hide);

    // A Qt::Popup window closes itself on a click outside it. One calendar serves all four date
    // fields, and FCampoCalendario says which one to fill.
    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setWindowFlags(Qt::Popup);
    Calendario->hide();
    // activated writes the chosen date into the remembered field and hides the popup. Because
    // FCampoCalendario is a QPointer, a field destroyed meanwhile reads as null and is skipped.
    connect(Calendario, &QCalendarWidget::activated, this, [this](const QDate& d) {
        if (FCampoCalendario)
            DefinirData(FCampoCalendario, d);
        Calendario->hide();
    });
}

// Fills the three register combos for the logged-in unit, plus the category and bank-account
// combos, then preselects the session's default register.
void TF_Contas::CarregarCombos()
{
    TCaixa& caixa = FContas.Caixa();
    const int unidade = FContexto.Sessao.OrdemUnidadeLogada();
    auto encher = [&](QComboBox* combo, bool vazio) {
        // Clearing first lets the combos be reloaded without duplicating entries.
        combo->clear();
        for (const TItemCadastro& i : caixa.Carregar_Combos_Caixas(unidade, vazio))
            combo->addItem(i.Texto(), i.Ordem);
        // Set after the items are added, so it overrides whatever the index-change handlers wrote
        // while the combo was being filled.
        combo->setProperty("Tag", -1);
    };
    // The search and entry combos pass true for vazio; the settle panel's register combo passes
    // false.
    encher(CBoxBuscarCaixa, true);
    encher(CBoxLancamentoCaixa, true);
    encher(PnlBaixar->CBoxCaixa, false);
    // Categories and bank accounts come from their key tables through the main window's shared
    // loader.
    TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Categorias"), CBoxCategoria, true);
    TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Bancarias"), CBoxContaPadrao, true);
    TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Bancarias"), PnlBaixar->CBoxConta, true);
    // The session's default register: an empty value or "-1" means none. A value such as "3"
    // preselects register 3 in the search and entry combos.
    const QString padrao = FContexto.Sessao.FOrdem_Caixa;
    if (!padrao.isEmpty() && padrao != u"-1") {
        SelecionarCombo(CBoxBuscarCaixa, padrao.toInt());
        SelecionarCombo(CBoxLancamentoCaixa, padrao.toInt());
        // Payables leave the settle register to the account.
        if (FTipo == TTipoConta::Receber)
            SelecionarCombo(PnlBaixar->CBoxCaixa, padrao.toInt());
    }
}

// Applies the stored defaults to the defaults tab and mirrors them into the two unit labels and
// the settle panel.
void TF_Contas::CarregarParametros()
{
    const TParametrosContas p = FContas.Carregar_Parametros();
    CkBoxUnidadeLogada->setChecked(p.Unidade_Logada_Padrao);
    // With the logged-in unit as default, both unit labels show the session's unit name and carry
    // its Ordem in Tag. Otherwise they keep their -1.
    if (p.Unidade_Logada_Padrao) {
        for (QLabel* l : {LblBuscarUnidade, LblLancamentoUnidade}) {
            l->setText(FContexto.Sessao.FNome_Unidade);
            l->setProperty("Tag", FContexto.Sessao.FOrdem_Unidade_Usuario.toInt());
        }
    }
    // The default bank account is selected both on the defaults tab and in the settle panel, so a
    // settlement starts with it.
    SelecionarCombo(CBoxContaPadrao, p.Ordem_Conta_Padrao);
    SelecionarCombo(PnlBaixar->CBoxConta, p.Ordem_Conta_Padrao);
    // On these non-editable combos, setCurrentText selects only an entry whose text matches. A
    // stored type that is not in the list leaves the current selection as it was.
    CBoxTipoPadrao->setCurrentText(p.Tipo_Transf_Conta_Padrao);
    PnlBaixar->CBoxTipoTransf->setCurrentText(p.Tipo_Transf_Conta_Padrao);
}
