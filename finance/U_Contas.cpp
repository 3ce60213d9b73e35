#include "U_Contas.h"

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

const QString DataVazia = QStringLiteral("  /  /    ");

// Cancelled rows in red struck-out text; the forecast cell white, or orange when "Sim".
class TPintorContas : public QStyledItemDelegate {
public:
    TPintorContas(int colunaPrevista, int colunaCancelada, QObject* pai)
        : QStyledItemDelegate(pai), FPrevista(colunaPrevista), FCancelada(colunaCancelada) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opcao(option);
        initStyleOption(&opcao, index);
        QColor fundo = index.row() % 2 == 0 ? QColor(Qt::white) : QColor(0xF4, 0xF5, 0xFB);
        const bool prevista = index.column() == FPrevista;
        if (prevista)
            fundo = index.data().toString() == u"Sim" ? QColor(0xFF, 0x80, 0x40) : QColor(Qt::white);
        painter->fillRect(opcao.rect, fundo);
        const bool selecionada = opcao.state & QStyle::State_Selected;
        opcao.state &= ~QStyle::State_Selected;
        opcao.backgroundBrush = Qt::NoBrush;
        const bool cancelada = !index.sibling(index.row(), FCancelada).data(TGrade::PapelValor).isNull()
            && index.sibling(index.row(), FCancelada).data(TGrade::PapelValor).toDateTime().isValid();
        QColor texto = selecionada ? QColor(Qt::blue) : QColor(Qt::black);
        if (cancelada && !prevista) {
            texto = selecionada ? QColor(0x8B, 0, 0) : QColor(Qt::red);
            opcao.font.setStrikeOut(true);
        }
        if (prevista)
            texto = Qt::black;
        opcao.palette.setColor(QPalette::Text, texto);
        if (selecionada)
            opcao.font.setBold(true);
        QStyledItemDelegate::paint(painter, opcao, index);
    }

private:
    int FPrevista;
    int FCancelada;
};

QLineEdit* CampoData(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(100);
    e->setToolTip(QStringLiteral("Duplo clique abre o calendário"));
    return e;
}

void DefinirData(QLineEdit* campo, const QDate& data)
{
    campo->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

QString Dinheiro(TMoeda v) { return v.Formatar(false); }

} // namespace

QDate DataDoCampo(const QLineEdit* campo)
{
    const QString t = campo->text();
    if (t.trimmed() == QStringLiteral("//") || t == DataVazia)
        return {};
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
}

TF_Contas::TF_Contas(TContexto contexto, TTipoConta tipo, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FTipo(tipo), FContas(contexto.Conexao, contexto.Sessao, tipo)
{
    setAttribute(Qt::WA_DeleteOnClose);
    const bool receber = tipo == TTipoConta::Receber;
    FVerbo = receber ? QStringLiteral("Receber") : QStringLiteral("Pagar");
    FCliFor = receber ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor");
    setWindowTitle(receber ? QStringLiteral("Contas à Receber/Recebidas") : QStringLiteral("Contas à Pagar/Pagas"));
    setObjectName(receber ? QStringLiteral("TF_Contas_ReceberRecebidas") : QStringLiteral("TF_Contas_PagarPagas"));

    auto* raiz = new QVBoxLayout(this);
    PgCtrlPrincipal = new QTabWidget(this);
    PgCtrlPrincipal->setObjectName(QStringLiteral("PgCtrlPrincipal"));
    raiz->addWidget(PgCtrlPrincipal);
    MontarPesquisa();
    MontarLancamento();
    MontarParametros();
    MontarPaineis();
    resize(1340, 700);
}

void TF_Contas::Iniciar()
{
    PnlBaixar->DtpData->setDate(QDate::currentDate());
    DefinirData(MEdtEmissao, QDate::currentDate());
    PgCtrlPrincipal->setCurrentWidget(TabPesquisa);
    Acao([this] {
        CarregarCombos();
        CarregarParametros();
    });
    Novo();
    PgCtrlPrincipal->setCurrentWidget(TabPesquisa);
}

// --- building ---------------------------------------------------------------------------

void TF_Contas::MontarPesquisa()
{
    const bool receber = FTipo == TTipoConta::Receber;
    TabPesquisa = new QWidget(PgCtrlPrincipal);
    TabPesquisa->setObjectName(QStringLiteral("TabPesquisa"));
    PgCtrlPrincipal->addTab(TabPesquisa, receber ? QStringLiteral("Pesquisar / Recebimento") : QStringLiteral("Pesquisar / Pagamento"));
    auto* raiz = new QVBoxLayout(TabPesquisa);

    auto* filtros = new QGridLayout;
    LblBuscarUnidade = new QLabel(TabPesquisa);
    LblBuscarUnidade->setObjectName(QStringLiteral("LblBuscarUnidade"));
    LblBuscarUnidade->setProperty("Tag", -1);
    LblBuscarUnidade->setMinimumWidth(160);
    LblBuscarUnidade->setStyleSheet(QStringLiteral("font-weight: bold;"));
    BtnBuscarUnidade = new QPushButton(QStringLiteral("Unidade..."), TabPesquisa);
    BtnBuscarUnidade->setObjectName(QStringLiteral("BtnBuscarUnidade"));
    EdtBuscarCliFor = new QLineEdit(TabPesquisa);
    EdtBuscarCliFor->setObjectName(QStringLiteral("EdtBuscar") + FCliFor);
    EdtBuscarCliFor->setValidator(new QIntValidator(0, 999999999, EdtBuscarCliFor));
    EdtBuscarCliFor->setMaximumWidth(80);
    EdtBuscarCliFor->setToolTip(QStringLiteral("F11 ou seta para baixo: buscar"));
    LblBuscarCliFor = new QLabel(TabPesquisa);
    LblBuscarCliFor->setObjectName(QStringLiteral("LblBuscar") + FCliFor);
    LblBuscarCliFor->setProperty("Tag", -1);
    LblBuscarCliFor->setMinimumWidth(200);
    BtnBuscarCliFor = new QPushButton(QStringLiteral("Buscar ") + FCliFor, TabPesquisa);
    BtnBuscarCliFor->setObjectName(QStringLiteral("BtnBuscar") + FCliFor);
    CBoxBuscarCaixa = new QComboBox(TabPesquisa);
    CBoxBuscarCaixa->setObjectName(QStringLiteral("CBoxBuscarCaixa"));
    CBoxBuscarCaixa->setMinimumWidth(160);
    CBoxStatus = new QComboBox(TabPesquisa);
    CBoxStatus->setObjectName(QStringLiteral("CBoxStatus"));
    CBoxStatus->addItems(receber ? QStringList{QString(), QStringLiteral("A Receber"), QStringLiteral("Recebidas")}
                                 : QStringList{QString(), QStringLiteral("A Pagar"), QStringLiteral("Pagas")});
    CkBoxPrevista = new QCheckBox(QStringLiteral("Prevista"), TabPesquisa);
    CkBoxPrevista->setObjectName(QStringLiteral("CkBoxPrevista"));
    CBoxTipoData = new QComboBox(TabPesquisa);
    CBoxTipoData->setObjectName(QStringLiteral("CBoxTipoData"));
    CBoxTipoData->addItems(Textos_Tipo_Data());
    CkBoxDataInicial = new QCheckBox(QStringLiteral("De"), TabPesquisa);
    CkBoxDataInicial->setObjectName(QStringLiteral("CkBoxDataInicial"));
    DtpDataInicial = new QDateEdit(QDate::currentDate().addDays(1 - QDate::currentDate().day()), TabPesquisa);
    DtpDataInicial->setObjectName(QStringLiteral("DtpDataInicial"));
    CkBoxDataFinal = new QCheckBox(QStringLiteral("Até"), TabPesquisa);
    CkBoxDataFinal->setObjectName(QStringLiteral("CkBoxDataFinal"));
    DtpDataFinal = new QDateEdit(QDate::currentDate(), TabPesquisa);
    DtpDataFinal->setObjectName(QStringLiteral("DtpDataFinal"));
    for (QDateEdit* d : {DtpDataInicial, DtpDataFinal}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ImgPesquisar = new QToolButton(TabPesquisa);
    ImgPesquisar->setObjectName(QStringLiteral("ImgPesquisar"));
    ImgPesquisar->setText(QStringLiteral("Pesquisar"));
    ImgPesquisar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ImgPesquisar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    filtros->addWidget(new QLabel(QStringLiteral("Unidade"), TabPesquisa), 0, 0);
    filtros->addWidget(LblBuscarUnidade, 0, 1);
    filtros->addWidget(BtnBuscarUnidade, 0, 2);
    filtros->addWidget(new QLabel(FCliFor, TabPesquisa), 0, 3);
    auto* cliFor = new QHBoxLayout;
    cliFor->addWidget(EdtBuscarCliFor);
    cliFor->addWidget(LblBuscarCliFor, 1);
    cliFor->addWidget(BtnBuscarCliFor);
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
    filtros->setColumnStretch(4, 1);
    raiz->addLayout(filtros);

    DBGridContas = new QTableView(TabPesquisa);
    DBGridContas->setObjectName(QStringLiteral("DBGridContas"));
    Grade = new TGrade(DBGridContas, this);
    using T = TColunaGrade::TTipo;
    const QList<TColunaGrade> colunas{
        {QStringLiteral("Descricao"), QStringLiteral("Descrição"), T::Texto, 250},
        {QStringLiteral("Codigo_Forn"), QStringLiteral("Código Cliente"), T::Inteiro, 96},
        {QStringLiteral("Nome_Forn"), QStringLiteral("Nome Cliente"), T::Texto, 200},
        {QStringLiteral("Data_Emissao"), QStringLiteral("Emissão"), T::Data, 88},
        {QStringLiteral("Data_Vencimento"), QStringLiteral("Vencimento"), T::Data, 88},
        {QStringLiteral("Data_Pagamento"), QStringLiteral("Pagamento"), T::Data, 88},
        {QStringLiteral("Parcela_Numero"), QStringLiteral("Nº Parc."), T::Inteiro, 60},
        {QStringLiteral("Valor_Base"), QStringLiteral("Valor Base"), T::Moeda, 80},
        {QStringLiteral("Valor_Desconto"), QStringLiteral("Desconto"), T::Moeda, 72},
        {QStringLiteral("Valor_Multa"), QStringLiteral("Multa"), T::Moeda, 60},
        {QStringLiteral("Valor_Juros"), QStringLiteral("Juros"), T::Moeda, 60},
        {QStringLiteral("Valor_Total"), QStringLiteral("Valor Final"), T::Moeda, 80},
        {QStringLiteral("Prevista"), QStringLiteral("Prevista"), T::SimNao, 62},
        {QStringLiteral("Nota"), QStringLiteral("Nota"), T::Inteiro, 60},
        {QStringLiteral("Data_Agendamento"), QStringLiteral("Agendamento"), T::Data, 96},
        {QStringLiteral("Data_Competencia"), QStringLiteral("Competência"), T::Data, 96},
        {QStringLiteral("Parcela_Total"), QStringLiteral("Parcela_Total"), T::Inteiro, 50},
        {QStringLiteral("Data_Gravado"), QStringLiteral("Data_Gravado"), T::DataHora, 130},
        {QStringLiteral("Nome_Caixa"), QStringLiteral("Nome_Caixa"), T::Texto, 120},
        {QStringLiteral("Conta_Nome"), QStringLiteral("Conta_Nome"), T::Texto, 120},
        {QStringLiteral("Tipo_Transf_Conta_Padrao"), QStringLiteral("Tipo_Transf_Conta_Padrao"), T::Texto, 60},
        {QStringLiteral("Cancelada_Data"), QStringLiteral("Cancelada_Data"), T::DataHora, 130},
        {QStringLiteral("Cancelada_Motivo"), QStringLiteral("Cancelada_Motivo"), T::Texto, 200},
    };
    Grade->DefinirColunas(colunas);
    DBGridContas->setItemDelegate(new TPintorContas(12, 21, DBGridContas));
    raiz->addWidget(DBGridContas, 1);

    auto* botoes = new QHBoxLayout;
    LblTotalRegistros = new QLabel(QStringLiteral("Total Registros: 0"), TabPesquisa);
    LblTotalRegistros->setObjectName(QStringLiteral("LblTotalRegistros"));
    botoes->addWidget(LblTotalRegistros);
    botoes->addStretch();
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
    PnlBtnCancelar = botao("PnlBtnCancelar", QStringLiteral("Cancelar"));
    PnlBtnCancelar->setProperty("Tag", -1);
    raiz->addLayout(botoes);
    for (QPushButton* b : {BtnAbrir, BtnBaixar, BtnDetalhar, PnlBtnCancelar})
        b->hide();

    connect(ImgPesquisar, &QToolButton::clicked, this, [this] { Pesquisar(); });
    connect(BtnBuscarUnidade, &QPushButton::clicked, this, [this] { BuscarUnidade(true); });
    connect(BtnBuscarCliFor, &QPushButton::clicked, this, [this] { BuscarCliFor(true); });
    connect(EdtBuscarCliFor, &QLineEdit::editingFinished, this, [this] { CodigoCliForSaiu(true); });
    EdtBuscarCliFor->installEventFilter(this);
    connect(CBoxBuscarCaixa, &QComboBox::currentIndexChanged, this,
            [this] { CBoxBuscarCaixa->setProperty("Tag", EscolhaCombo(CBoxBuscarCaixa)); });
    connect(DBGridContas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LinhaSelecionada(); });
    connect(DBGridContas, &QTableView::clicked, this, [this] { LinhaSelecionada(); });
    connect(DBGridContas, &QTableView::doubleClicked, this, [this] { Abrir(); });
    connect(BtnNovoPesquisa, &QPushButton::clicked, this, [this] { Novo(); });
    connect(BtnAbrir, &QPushButton::clicked, this, [this] { Abrir(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { Baixar(); });
    connect(BtnDetalhar, &QPushButton::clicked, this, [this] { Detalhar(); });
    connect(PnlBtnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
}

void TF_Contas::MontarLancamento()
{
    const bool receber = FTipo == TTipoConta::Receber;
    TabLancamento = new QWidget(PgCtrlPrincipal);
    TabLancamento->setObjectName(QStringLiteral("TabLancamento"));
    PgCtrlPrincipal->addTab(TabLancamento, QStringLiteral("Lançamento"));
    auto* raiz = new QHBoxLayout(TabLancamento);
    auto* esquerda = new QFormLayout;
    raiz->addLayout(esquerda, 3);

    LblLancamentoUnidade = new QLabel(TabLancamento);
    LblLancamentoUnidade->setObjectName(QStringLiteral("LblLancamentoUnidade"));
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
    EdtLancamentoCliFor->setObjectName(QStringLiteral("EdtLancamento") + FCliFor);
    EdtLancamentoCliFor->setValidator(new QIntValidator(0, 999999999, EdtLancamentoCliFor));
    EdtLancamentoCliFor->setMaximumWidth(80);
    EdtLancamentoCliFor->setToolTip(QStringLiteral("F11 ou seta para baixo: buscar"));
    LblLancamentoCliFor = new QLabel(TabLancamento);
    LblLancamentoCliFor->setObjectName(QStringLiteral("LblLancamento") + FCliFor);
    LblLancamentoCliFor->setProperty("Tag", -1);
    BtnLancamentoBuscarCliFor = new QPushButton(QStringLiteral("Buscar ") + FCliFor, TabLancamento);
    BtnLancamentoBuscarCliFor->setObjectName(QStringLiteral("BtnLancamentoBuscar") + FCliFor);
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
    EdtLancamentoDescricao->setMaxLength(50);
    esquerda->addRow(QStringLiteral("Descrição"), EdtLancamentoDescricao);
    EdtNota = new QLineEdit(TabLancamento);
    EdtNota->setObjectName(QStringLiteral("EdtNota"));
    EdtNota->setValidator(new QIntValidator(0, 999999999, EdtNota));
    EdtNota->setMaximumWidth(120);
    esquerda->addRow(QStringLiteral("Nota"), EdtNota);
    CBoxCategoria = new QComboBox(TabLancamento);
    CBoxCategoria->setObjectName(QStringLiteral("CBoxCategoria"));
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

    MEdtEmissao = CampoData(TabLancamento, "MEdtEmissao");
    MEdtVencimento = CampoData(TabLancamento, "MEdtVencimento");
    MEdtCompetencia = CampoData(TabLancamento, "MEdtCompetencia");
    MEdtAgendamento = CampoData(TabLancamento, "MEdtAgendamento");
    auto* datas = new QHBoxLayout;
    for (auto [rotulo, campo] : {std::pair{"Emissão", MEdtEmissao}, std::pair{"Vencimento", MEdtVencimento},
                                 std::pair{"Competência", MEdtCompetencia}, std::pair{"Agendamento", MEdtAgendamento}}) {
        datas->addWidget(new QLabel(QString::fromUtf8(rotulo), TabLancamento));
        datas->addWidget(campo);
        campo->installEventFilter(this);
    }
    datas->addStretch();
    esquerda->addRow(QStringLiteral("Datas"), datas);

    CkBoxLancamentoPrevista = new QCheckBox(QStringLiteral("Prevista"), TabLancamento);
    CkBoxLancamentoPrevista->setObjectName(QStringLiteral("CkBoxLancamentoPrevista"));
    esquerda->addRow(QString(), CkBoxLancamentoPrevista);
    LblDataGravado = new QLabel(TabLancamento);
    LblDataGravado->setObjectName(QStringLiteral("LblDataGravado"));
    LblDataPagamento = new QLabel(TabLancamento);
    LblDataPagamento->setObjectName(QStringLiteral("LblDataPagamento"));
    esquerda->addRow(QStringLiteral("Gravado em"), LblDataGravado);
    esquerda->addRow(receber ? QStringLiteral("Recebido em") : QStringLiteral("Pago em"), LblDataPagamento);

    auto* botoes = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("Novo"), TabLancamento);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    PnlGravar = new QPushButton(QStringLiteral("Gravar"), TabLancamento);
    PnlGravar->setObjectName(QStringLiteral("PnlGravar"));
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
    EdtParcelaTotal = new QLineEdit(QStringLiteral("1"), GrBoxParcelas);
    EdtParcelaTotal->setObjectName(QStringLiteral("EdtParcelaTotal"));
    EdtParcelaTotal->setValidator(new QIntValidator(1, 999, EdtParcelaTotal));
    EdtParcelaTotal->setMaximumWidth(60);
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
    BtnCalcular = new QPushButton(QStringLiteral("Calular"), GrBoxValores);
    BtnCalcular->setObjectName(QStringLiteral("BtnCalcular"));
    LblTotal = new QLabel(QStringLiteral("0,00"), GrBoxValores);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblTotal->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold; color: #1b4f8a;"));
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
    connect(EdtLancamentoValor, &QLineEdit::textEdited, this, [this] { ValorAlterado(); });
    // Payables keep discount, fine and interest when the instalments change.
    if (receber)
        for (QLineEdit* e : {EdtParcelaTotal, EdtIntervalo})
            connect(e, &QLineEdit::textEdited, this, [this] { ValorAlterado(); });
    connect(BtnCalcular, &QPushButton::clicked, this, [this] { Calcular(); });
    connect(ImgVencimentos, &QToolButton::clicked, this, [this] { MostrarVencimentos(); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Novo(); });
    connect(PnlGravar, &QPushButton::clicked, this, [this] { Gravar(); });
}

void TF_Contas::MontarParametros()
{
    TabParametros = new QWidget(PgCtrlPrincipal);
    TabParametros->setObjectName(QStringLiteral("TabParametros"));
    PgCtrlPrincipal->addTab(TabParametros, QStringLiteral("Parâmetros"));
    auto* raiz = new QVBoxLayout(TabParametros);
    auto* form = new QFormLayout;
    CkBoxUnidadeLogada = new QCheckBox(FTipo == TTipoConta::Receber ? QStringLiteral("Unidade Logada como Padrão")
                                                                   : QStringLiteral("Unidade Logada com Padrão"),
                                       TabParametros);
    CkBoxUnidadeLogada->setObjectName(QStringLiteral("CkBoxUnidadeLogada"));
    CBoxContaPadrao = new QComboBox(TabParametros);
    CBoxContaPadrao->setObjectName(QStringLiteral("CBoxContaPadrao"));
    CBoxContaPadrao->setMinimumWidth(260);
    CBoxTipoPadrao = new QComboBox(TabParametros);
    CBoxTipoPadrao->setObjectName(QStringLiteral("CBoxTipoPadrao"));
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

void TF_Contas::MontarPaineis()
{
    const bool receber = FTipo == TTipoConta::Receber;
    PnlBaixar = new TPnlBaixar(FContexto, FTipo, this);
    PnlBaixar->move(300, 90);
    connect(PnlBaixar, &TPnlBaixar::Fechado, this, [this] { Abas(true); });
    connect(PnlBaixar, &TPnlBaixar::Baixada, this, [this] {
        Pesquisar();
        Abas(true);
    });

    PnlDetalhar = new TPainelFlutuante(this);
    PnlDetalhar->setObjectName(receber ? QStringLiteral("PnlDetalharRec") : QStringLiteral("PnlDetalharPag"));
    PnlDetalhar->setProperty("Tag", -1);
    auto* det = new QVBoxLayout(PnlDetalhar);
    auto* titulo = new QLabel(receber ? QStringLiteral("Detalhar Recebimento") : QStringLiteral("Detalhar Pagamento"), PnlDetalhar);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    det->addWidget(titulo);
    LblDetalhe = new QLabel(PnlDetalhar);
    LblDetalhe->setObjectName(QStringLiteral("LblDetalhe"));
    LblDetalhe->setTextFormat(Qt::RichText);
    det->addWidget(LblDetalhe);
    auto* bd = new QHBoxLayout;
    BtnEstornar = new QPushButton(QStringLiteral("Estornar"), PnlDetalhar);
    BtnEstornar->setObjectName(QStringLiteral("BtnEstornar"));
    BtnFecharDetalhe = new QPushButton(QStringLiteral("Fechar"), PnlDetalhar);
    BtnFecharDetalhe->setObjectName(QStringLiteral("BtnFecharDetalhe"));
    bd->addStretch();
    bd->addWidget(BtnEstornar);
    bd->addWidget(BtnFecharDetalhe);
    det->addLayout(bd);
    PnlDetalhar->resize(420, 330);
    PnlDetalhar->move(420, 120);
    connect(BtnFecharDetalhe, &QPushButton::clicked, this, [this] {
        PnlDetalhar->hide();
        Abas(true);
    });
    connect(BtnEstornar, &QPushButton::clicked, this, [this] { Estornar(); });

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
    connect(BtnConfirmarMotivo, &QPushButton::clicked, this, [this] { ConfirmarMotivo(); });
    connect(BtnFecharMotivo, &QPushButton::clicked, this, [this] {
        PnlMotivo->hide();
        Abas(true);
    });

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
    connect(fv, &QPushButton::clicked, PnlVencimentos, &QWidget::hide);

    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setWindowFlags(Qt::Popup);
    Calendario->hide();
    connect(Calendario, &QCalendarWidget::activated, this, [this](const QDate& d) {
        if (FCampoCalendario)
            DefinirData(FCampoCalendario, d);
        Calendario->hide();
    });
}

void TF_Contas::CarregarCombos()
{
    TCaixa& caixa = FContas.Caixa();
    const int unidade = FContexto.Sessao.OrdemUnidadeLogada();
    auto encher = [&](QComboBox* combo, bool vazio) {
        combo->clear();
        for (const TItemCadastro& i : caixa.Carregar_Combos_Caixas(unidade, vazio))
            combo->addItem(i.Texto(), i.Ordem);
        combo->setProperty("Tag", -1);
    };
    encher(CBoxBuscarCaixa, true);
    encher(CBoxLancamentoCaixa, true);
    encher(PnlBaixar->CBoxCaixa, false);
    TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Categorias"), CBoxCategoria, true);
    TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Bancarias"), CBoxContaPadrao, true);
    TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Bancarias"), PnlBaixar->CBoxConta, true);
    const QString padrao = FContexto.Sessao.FOrdem_Caixa;
    if (!padrao.isEmpty() && padrao != u"-1") {
        SelecionarCombo(CBoxBuscarCaixa, padrao.toInt());
        SelecionarCombo(CBoxLancamentoCaixa, padrao.toInt());
        // Payables leave the settle register to the account.
        if (FTipo == TTipoConta::Receber)
            SelecionarCombo(PnlBaixar->CBoxCaixa, padrao.toInt());
    }
}

void TF_Contas::CarregarParametros()
{
    const TParametrosContas p = FContas.Carregar_Parametros();
    CkBoxUnidadeLogada->setChecked(p.Unidade_Logada_Padrao);
    if (p.Unidade_Logada_Padrao) {
        for (QLabel* l : {LblBuscarUnidade, LblLancamentoUnidade}) {
            l->setText(FContexto.Sessao.FNome_Unidade);
            l->setProperty("Tag", FContexto.Sessao.FOrdem_Unidade_Usuario.toInt());
        }
    }
    SelecionarCombo(CBoxContaPadrao, p.Ordem_Conta_Padrao);
    SelecionarCombo(PnlBaixar->CBoxConta, p.Ordem_Conta_Padrao);
    CBoxTipoPadrao->setCurrentText(p.Tipo_Transf_Conta_Padrao);
    PnlBaixar->CBoxTipoTransf->setCurrentText(p.Tipo_Transf_Conta_Padrao);
}

// --- helpers ------------------------------------------------------------------------------

void TF_Contas::Acao(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

void TF_Contas::Recusar(const TResultadoFinanceiro& r)
{
    Dialogos().Aviso(r.Mensagem);
    QString campo = r.Campo;
    if (campo == u"EdtLancamentoCliente" || campo == u"EdtLancamentoFornecedor")
        campo = EdtLancamentoCliFor->objectName();
    if (!campo.isEmpty())
        if (auto* c = findChild<QWidget*>(campo))
            c->setFocus();
}

void TF_Contas::Abas(bool habilitar) { PgCtrlPrincipal->setEnabled(habilitar); }

int TF_Contas::LinhaAtual() const { return Grade->Linhas() > 0 ? Grade->LinhaAtual() : -1; }

QWidget* TF_Contas::AbrirSeletor(QWidget* seletor)
{
    seletor->setWindowFlag(Qt::Window);
    seletor->setAttribute(Qt::WA_DeleteOnClose);
    seletor->setWindowModality(Qt::ApplicationModal);
    seletor->show();
    FSeletor = seletor;
    return seletor;
}

void TF_Contas::AbrirCalendario(QLineEdit* campo)
{
    FCampoCalendario = campo;
    const QDate d = DataDoCampo(campo);
    Calendario->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    Calendario->move(campo->mapToGlobal(QPoint(0, campo->height())));
    Calendario->show();
}

// --- search --------------------------------------------------------------------------------

void TF_Contas::Pesquisar()
{
    for (QPushButton* b : {BtnAbrir, BtnBaixar, BtnDetalhar, PnlBtnCancelar})
        b->hide();
    Grade->Limpar();
    TFiltroContas f;
    f.Ordem_Filial = LblBuscarUnidade->property("Tag").toInt();
    f.Prevista = CkBoxPrevista->isChecked();
    f.Status = TStatusConta(std::max(0, CBoxStatus->currentIndex()));
    f.Ordem_Cli_For = LblBuscarCliFor->property("Tag").toInt();
    f.Ordem_Caixa = EscolhaCombo(CBoxBuscarCaixa);
    f.TipoData = Tipo_Data_De(CBoxTipoData->currentText());
    if (CkBoxDataInicial->isChecked())
        f.De = DtpDataInicial->date();
    if (CkBoxDataFinal->isChecked())
        f.Ate = DtpDataFinal->date();
    try {
        QVariantMap p;
        TConsulta q(FContexto.Conexao, FContas.Sql_Pesquisa(f, p));
        q.Params(p);
        q.Executar();
        const int n = Grade->Preencher(q);
        LblTotalRegistros->setText(QStringLiteral("Total Registros: %1").arg(n));
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    LinhaSelecionada();
}

void TF_Contas::LinhaSelecionada()
{
    BtnDetalhar->hide();
    BtnBaixar->hide();
    PnlBtnCancelar->setText(QStringLiteral("Cancelar"));
    PnlBtnCancelar->setToolTip(QString());
    PnlBtnCancelar->hide();
    const int linha = LinhaAtual();
    BtnAbrir->setVisible(linha >= 0);
    if (linha < 0)
        return;
    const bool prevista = Grade->Texto(linha, QStringLiteral("Prevista")) == u"Sim";
    const bool cancelada = Grade->Valor(linha, QStringLiteral("Cancelada_Data")).toDateTime().isValid()
        || !Grade->Texto(linha, QStringLiteral("Cancelada_Motivo")).isEmpty();
    const bool baixada = Grade->Valor(linha, QStringLiteral("Data_Pagamento")).toDate().isValid();
    if (!prevista && !cancelada && !baixada) {
        BtnBaixar->show();
        PnlBtnCancelar->show();
    }
    if (baixada) {
        BtnAbrir->hide();
        BtnDetalhar->show();
    }
    if (cancelada) {
        PnlBtnCancelar->setText(QStringLiteral("Estornar Cancelar"));
        PnlBtnCancelar->setToolTip(Grade->Texto(linha, QStringLiteral("Cancelada_Motivo")));
        PnlBtnCancelar->show();
    }
}

void TF_Contas::CodigoCliForSaiu(bool pesquisa)
{
    QLineEdit* codigo = pesquisa ? EdtBuscarCliFor : EdtLancamentoCliFor;
    QLabel* nome = pesquisa ? LblBuscarCliFor : LblLancamentoCliFor;
    if (codigo->text().trimmed().isEmpty()) {
        nome->clear();
        nome->setProperty("Tag", -1);
        return;
    }
    try {
        const TItemCadastro item = FContas.Buscar_Por_Codigo(codigo->text());
        nome->setText(item.Ordem > 0 ? item.Nome : QString());
        nome->setProperty("Tag", item.Ordem > 0 ? item.Ordem : -1);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

// --- entry ---------------------------------------------------------------------------------

void TF_Contas::Novo()
{
    const QString padrao = FContexto.Sessao.FOrdem_Caixa;
    if (padrao.isEmpty() || padrao == u"-1")
        SelecionarCombo(CBoxLancamentoCaixa, -1);
    CkBoxLancamentoPrevista->setChecked(false);
    PnlGravar->setText(QStringLiteral("Gravar"));
    PnlGravar->setProperty("Tag", 0);
    EdtLancamentoCliFor->clear();
    LblLancamentoCliFor->clear();
    LblLancamentoCliFor->setProperty("Tag", -1);
    for (QLineEdit* e : {EdtLancamentoValor, EdtLancamentoDescricao, EdtNota, EdtLancamentoDesconto, EdtLancamentoMulta,
                         EdtLancamentoJuros})
        e->clear();
    SelecionarCombo(CBoxCategoria, -1);
    GrBoxParcelas->setEnabled(true);
    GrBoxPolitica->show();
    EdtParcelaTotal->setText(QStringLiteral("1"));
    EdtParcelaNumero->setText(QStringLiteral("1"));
    GrBoxValores->setEnabled(false);
    LblTotal->setText(QStringLiteral("0,00"));
    LblDataGravado->clear();
    LblDataPagamento->clear();
    for (QLineEdit* e : {MEdtVencimento, MEdtAgendamento, MEdtCompetencia})
        e->clear();
    DefinirData(MEdtEmissao, QDate::currentDate());
    PgCtrlPrincipal->setCurrentWidget(TabLancamento);
    EdtLancamentoCliFor->setFocus();
}

void TF_Contas::ValorAlterado()
{
    // Payables only clear them when the value itself changes (see MontarLancamento).
    for (QLineEdit* e : {EdtLancamentoDesconto, EdtLancamentoMulta, EdtLancamentoJuros})
        e->clear();
    LblTotal->setText(EdtLancamentoValor->text());
    GrBoxValores->setEnabled(!EdtLancamentoValor->text().trimmed().isEmpty());
}

void TF_Contas::Calcular()
{
    auto ler = [](const QLineEdit* e) { return TMoeda::DeTexto(e->text()).value_or(TMoeda()); };
    LblTotal->setText(Dinheiro(Valor_Final(ler(EdtLancamentoValor), ler(EdtLancamentoDesconto), ler(EdtLancamentoMulta),
                                           ler(EdtLancamentoJuros))));
}

TLancamentoConta TF_Contas::Coletar() const
{
    TLancamentoConta l;
    l.Ordem = PnlGravar->property("Tag").toInt();
    l.Ordem_Filial = LblLancamentoUnidade->property("Tag").toInt();
    l.Ordem_Caixa = EscolhaCombo(CBoxLancamentoCaixa);
    l.Ordem_Cli_For = LblLancamentoCliFor->property("Tag").toInt();
    l.Ordem_Categoria = EscolhaCombo(CBoxCategoria);
    l.Descricao = EdtLancamentoDescricao->text();
    l.Nota = EdtNota->text();
    l.Valor = EdtLancamentoValor->text();
    l.Desconto = EdtLancamentoDesconto->text();
    l.Multa = EdtLancamentoMulta->text();
    l.Juros = EdtLancamentoJuros->text();
    l.Parcela_Total = EdtParcelaTotal->text();
    l.Emissao = DataDoCampo(MEdtEmissao);
    l.Competencia = DataDoCampo(MEdtCompetencia);
    l.Agendamento = DataDoCampo(MEdtAgendamento);
    l.Prevista = CkBoxLancamentoPrevista->isChecked();
    l.Parcelas.Vencimento = DataDoCampo(MEdtVencimento);
    l.Parcelas.Total = EdtParcelaTotal->text().toInt();
    l.Parcelas.CadaIntervalo = RbIntervalo->isChecked();
    l.Parcelas.Intervalo = EdtIntervalo->text();
    return l;
}

bool TF_Contas::MostrarVencimentos()
{
    TParcelamento p = Coletar().Parcelas;
    if (EdtParcelaTotal->text().trimmed().isEmpty() || p.Total < 1) {
        Recusar(TResultadoFinanceiro::Recusa(QStringLiteral("Parcela não informada!"), QStringLiteral("EdtParcelaTotal")));
        return false;
    }
    const TVencimentos v = Calcular_Vencimentos(p);
    if (!v.Resultado) {
        Recusar(v.Resultado);
        return false;
    }
    ListBoxVencimentos->clear();
    for (int i = 0; i < v.Datas.size(); ++i)
        ListBoxVencimentos->addItem(QStringLiteral("%1 - %2").arg(i + 1).arg(v.Datas[i].toString(QStringLiteral("dd/MM/yyyy"))));
    PnlVencimentos->show();
    PnlVencimentos->raise();
    return !v.Datas.isEmpty();
}

void TF_Contas::Gravar()
{
    Acao([this] {
        const TLancamentoConta l = Coletar();
        const TGravacaoConta g = FContas.Gravar(l);
        if (!g.Resultado) {
            Recusar(g.Resultado);
            return;
        }
        if (l.Ordem <= 0) {
            GrBoxParcelas->setEnabled(false);
            PnlGravar->setText(QStringLiteral("Alterar"));
            PnlGravar->setProperty("Tag", g.Ordem);
            EdtParcelaNumero->setText(QString::number(g.Parcelas));
        }
        if (Dialogos().Pergunta(QStringLiteral("Limpar Tela?"), QStringLiteral("Atenção!")))
            Novo();
    });
}

void TF_Contas::Abrir()
{
    const int linha = LinhaAtual();
    if (linha < 0 || BtnAbrir->isHidden())
        return;
    Acao([this, linha] {
        const TConta c = FContas.Ler_Conta(Grade->OrdemDaLinha(linha));
        if (c.Ordem <= 0)
            return;
        PnlGravar->setText(QStringLiteral("Alterar"));
        PnlGravar->setProperty("Tag", c.Ordem);
        LblLancamentoUnidade->setText(c.Unidade);
        LblLancamentoUnidade->setProperty("Tag", c.Ordem_Filial);
        SelecionarCombo(CBoxLancamentoCaixa, c.Ordem_Caixa);
        EdtLancamentoCliFor->setText(QString::number(c.Codigo_Cli_For));
        LblLancamentoCliFor->setText(c.Nome_Cli_For);
        LblLancamentoCliFor->setProperty("Tag", c.Ordem_Cli_For);
        EdtLancamentoDescricao->setText(c.Descricao);
        EdtNota->setText(c.Nota);
        SelecionarCombo(CBoxCategoria, c.Ordem_Categoria);
        EdtLancamentoValor->setText(Dinheiro(c.Valor_Base));
        if (FTipo == TTipoConta::Receber) {
            EdtParcelaTotal->setText(QString::number(c.Parcela_Total));
            EdtParcelaNumero->setText(QString::number(c.Parcela_Numero));
            GrBoxParcelas->setEnabled(false);
            GrBoxPolitica->hide();
        }
        LblDataGravado->setText(c.Gravado.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        DefinirData(MEdtEmissao, c.Emissao);
        DefinirData(MEdtCompetencia, c.Competencia);
        DefinirData(MEdtVencimento, c.Vencimento);
        DefinirData(MEdtAgendamento, c.Agendamento);
        LblDataPagamento->setText(c.Pagamento.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        EdtLancamentoDesconto->setText(Dinheiro(c.Desconto));
        EdtLancamentoMulta->setText(Dinheiro(c.Multa));
        EdtLancamentoJuros->setText(Dinheiro(c.Juros));
        CkBoxLancamentoPrevista->setChecked(c.Prevista);
        GrBoxValores->setEnabled(true);
        Calcular();
        PgCtrlPrincipal->setCurrentWidget(TabLancamento);
    });
}

// --- settle, detail, cancel -----------------------------------------------------------------

void TF_Contas::Baixar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    Acao([this, linha] {
        const TConta c = FContas.Ler_Conta(Grade->OrdemDaLinha(linha));
        if (c.Ordem <= 0)
            return;
        Abas(false);
        PnlBaixar->Iniciar(c);
    });
}

void TF_Contas::Detalhar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    Acao([this, linha] {
        const TConta c = FContas.Ler_Conta(Grade->OrdemDaLinha(linha));
        PnlDetalhar->setProperty("Tag", c.Ordem);
        const QString linhaHtml = QStringLiteral("<tr><td>%1</td><td align='right'><b>%2</b></td></tr>");
        QString html = QStringLiteral("<table cellspacing='4'>");
        html += linhaHtml.arg(QStringLiteral("Caixa"), c.Nome_Caixa.toHtmlEscaped());
        html += linhaHtml.arg(QStringLiteral("Data"), c.Pagamento.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        html += linhaHtml.arg(QStringLiteral("Dinheiro"), Dinheiro(c.Dinheiro));
        html += linhaHtml.arg(QStringLiteral("Cartão Débito"), Dinheiro(c.Debito));
        html += linhaHtml.arg(QStringLiteral("Cartão Crédito"), Dinheiro(c.Credito));
        html += linhaHtml.arg(QStringLiteral("Conta"), c.Conta_Nome.toHtmlEscaped());
        html += linhaHtml.arg(QStringLiteral("Tipo"), c.Tipo_Transf.toHtmlEscaped());
        html += linhaHtml.arg(QStringLiteral("Valor em conta"), Dinheiro(c.Conta));
        html += linhaHtml.arg(QStringLiteral("Parcelado"), Dinheiro(c.Parcelado));
        html += linhaHtml.arg(QStringLiteral("Vencimento"), c.Parcelado_Vencimento.toString(QStringLiteral("dd/MM/yyyy")));
        LblDetalhe->setText(html + QStringLiteral("</table>"));
        Abas(false);
        PnlDetalhar->show();
        PnlDetalhar->raise();
    });
}

void TF_Contas::Estornar()
{
    Acao([this] { FContas.Estornar(PnlDetalhar->property("Tag").toInt()); });
    PnlDetalhar->hide();
    Pesquisar();
    Abas(true);
}

void TF_Contas::Cancelar()
{
    const int linha = LinhaAtual();
    if (linha < 0)
        return;
    PnlBtnCancelar->setProperty("Tag", Grade->OrdemDaLinha(linha));
    if (PnlBtnCancelar->text() == u"Cancelar") {
        Abas(false);
        MmMotivo->clear();
        PnlMotivo->show();
        PnlMotivo->raise();
        MmMotivo->setFocus();
        return;
    }
    Acao([this] {
        if (FContas.Restaurar(PnlBtnCancelar->property("Tag").toInt()))
            Pesquisar();
    });
}

void TF_Contas::ConfirmarMotivo()
{
    Acao([this] {
        TResultadoFinanceiro r;
        const bool feito = FContas.Cancelar(PnlBtnCancelar->property("Tag").toInt(), MmMotivo->toPlainText(), &r);
        if (!r) {
            Recusar(r);
            return;
        }
        if (!feito)
            return;
        PnlMotivo->hide();
        Pesquisar();
        Abas(true);
    });
}

void TF_Contas::SalvarParametros()
{
    Acao([this] {
        TParametrosContas p;
        p.Unidade_Logada_Padrao = CkBoxUnidadeLogada->isChecked();
        p.Ordem_Conta_Padrao = EscolhaCombo(CBoxContaPadrao);
        p.Tipo_Transf_Conta_Padrao = CBoxTipoPadrao->currentText();
        FContas.Salvar_Parametros(p);
    });
}

// --- events ----------------------------------------------------------------------------------

bool TF_Contas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && (objeto == EdtBuscarCliFor || objeto == EdtLancamentoCliFor)) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_F11 || tecla == Qt::Key_Down) {
            BuscarCliFor(objeto == EdtBuscarCliFor);
            return true;
        }
    }
    if (evento->type() == QEvent::MouseButtonDblClick)
        for (QLineEdit* e : {MEdtEmissao, MEdtVencimento, MEdtCompetencia, MEdtAgendamento})
            if (objeto == e) {
                AbrirCalendario(e);
                return true;
            }
    return QWidget::eventFilter(objeto, evento);
}

void TF_Contas::closeEvent(QCloseEvent* e)
{
    if (FSeletor)
        FSeletor->close();
    emit Fechada();
    QWidget::closeEvent(e);
}
