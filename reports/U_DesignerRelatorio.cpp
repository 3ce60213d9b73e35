/*
 * Provides a dialog for editing one stored report template. It loads the template bytes for the
 * item into FModelo, spreads them over four tabs (bands, data sources, parameters, page), and
 * rebuilds the template from the widgets in Modelo() before saving, previewing or testing. Only
 * the band and the source currently on screen live in the editors. GuardarBanda and GuardarFonte
 * copy them back into FModelo, using FBanda and FFonte, before another one is shown or the model
 * is read. FCarregando is raised while the code itself fills widgets, so that their change signals
 * do not set FAlterado, which drives the save prompt on close. FColunas caches each source's
 * column names, gathered at load and by Testar, to populate the field tree.
 */
#include "U_DesignerRelatorio.h"

#include "U_BarraTextoRico.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "reports/uArmazemRelatorios.h"
#include "reports/uDadosRelatorio.h"
#include "reports/uMotorRelatorio.h"
#include "u_Relatorios.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sets the Qt object name and returns the same pointer with its own type, so a widget can be
// created, named and stored in one expression.
template <typename T>
T* Nomear(T* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Band ids. Their order matches NomesBandas and therefore the rows of LstBandas, so a list row is
// used directly as the band id in Banda() and EscolherBanda().
enum { BCabRel, BCabPag, BCabGrupo, BDetalhe, BSubDetalhe, BRodGrupo, BRodRel, BRodPag };
const char* NomesBandas[] = {"Cabeçalho do relatório", "Cabeçalho de página", "Cabeçalho de grupo", "Detalhe (uma vez por linha)",
                             "Subdetalhe", "Rodapé de grupo", "Rodapé do relatório", "Rodapé de página"};
// Column indexes of GrdParametros, in the same order as its header labels. PTeste holds a value
// read only by ValoresTeste for Testar and Visualizar, and Modelo() never writes it into the
// template.
enum { PNome, PTipo, PPadrao, PRotulo, PPerguntar, PTeste };
// Query given to the "Clinica" source that the logo button adds when the template has no source of
// that name.
const QString SqlLogotipo = QStringLiteral("SELECT Imagem_Login FROM KV_Clinica_Parametros LIMIT 1");

} // namespace

// The tabs are built before Carregar runs because Carregar fills their widgets. The bands tab's
// logo handler uses LstFontes from the data tab, which is only reached on a click after
// construction.
TF_DesignerRelatorio::TF_DesignerRelatorio(TContexto& contexto, int itemId, QWidget* parent)
    : QDialog(parent), FContexto(contexto), FItem(itemId)
{
    setObjectName(QStringLiteral("ppDesigner1"));
    setWindowTitle(QStringLiteral("Tarvenco - Gerador de Relatórios"));
    // The dialog deletes itself once closed, so the object is gone after the close completes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    PgcDesigner = Nomear(new QTabWidget(this), "PgcDesigner");
    PgcDesigner->addTab(MontarBandas(), QStringLiteral("Bandas"));
    PgcDesigner->addTab(MontarDados(), QStringLiteral("Dados"));
    PgcDesigner->addTab(MontarParametros(), QStringLiteral("Parâmetros"));
    PgcDesigner->addTab(MontarPagina(), QStringLiteral("Página"));
    auto* gravar = Nomear(new QPushButton(QStringLiteral("Gravar"), this), "BtnGravar");
    auto* visualizar = Nomear(new QPushButton(QStringLiteral("Visualizar (F9)"), this), "BtnVisualizar");
    auto* fechar = Nomear(new QPushButton(QStringLiteral("Fechar"), this), "BtnFechar");
    gravar->setToolTip(QStringLiteral("Gravar o relatório (Ctrl+G)"));
    connect(gravar, &QPushButton::clicked, this, &TF_DesignerRelatorio::Gravar);
    connect(visualizar, &QPushButton::clicked, this, &TF_DesignerRelatorio::Visualizar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    // The shortcuts are parented to the dialog, so Ctrl+G and F9 work whichever tab or child
    // widget has focus.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this, [this] { Gravar(); });
    new QShortcut(QKeySequence(Qt::Key_F9), this, [this] { Visualizar(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(visualizar);
    botoes->addWidget(gravar);
    botoes->addWidget(fechar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(PgcDesigner, 1);
    v->addLayout(botoes);
    resize(1280, 720);
    // Runs last, once every widget it writes to exists.
    Carregar();
}

QWidget* TF_DesignerRelatorio::MontarPagina()
{
    auto* w = new QWidget(this);
    auto* f = new QFormLayout(w);
    CmbPapel = Nomear(new QComboBox(w), "CmbPapel");
    CmbPapel->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Carta"), QStringLiteral("Oficio")});
    CmbOrientacao = Nomear(new QComboBox(w), "CmbOrientacao");
    CmbOrientacao->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    // Each margin box accepts 0 to 80 mm with one decimal. Modelo() reads them back into QMarginsF
    // in the same left, top, right, bottom order.
    auto margem = [w](const char* nome) {
        auto* s = Nomear(new QDoubleSpinBox(w), nome);
        s->setRange(0, 80);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" mm"));
        return s;
    };
    SpnMargemEsquerda = margem("SpnMargemEsquerda");
    SpnMargemSuperior = margem("SpnMargemSuperior");
    SpnMargemDireita = margem("SpnMargemDireita");
    SpnMargemInferior = margem("SpnMargemInferior");
    CmbFontePadrao = Nomear(new QFontComboBox(w), "CmbFontePadrao");
    SpnTamanhoFonte = Nomear(new QDoubleSpinBox(w), "SpnTamanhoFonte");
    SpnTamanhoFonte->setRange(5, 40);
    SpnTamanhoFonte->setSuffix(QStringLiteral(" pt"));
    f->addRow(QStringLiteral("Papel"), CmbPapel);
    f->addRow(QStringLiteral("Orientação"), CmbOrientacao);
    f->addRow(QStringLiteral("Margem esquerda"), SpnMargemEsquerda);
    f->addRow(QStringLiteral("Margem superior"), SpnMargemSuperior);
    f->addRow(QStringLiteral("Margem direita"), SpnMargemDireita);
    f->addRow(QStringLiteral("Margem inferior"), SpnMargemInferior);
    f->addRow(QStringLiteral("Fonte padrão"), CmbFontePadrao);
    f->addRow(QStringLiteral("Tamanho da fonte"), SpnTamanhoFonte);
    // Page controls flag a change only when FCarregando is false, so setting the loaded values in
    // Carregar leaves FAlterado untouched. Their values reach FModelo only when Modelo() runs.
    for (QWidget* c : std::initializer_list<QWidget*>{CmbPapel, CmbOrientacao, CmbFontePadrao})
        connect(static_cast<QComboBox*>(c), &QComboBox::currentIndexChanged, this, [this] { FAlterado |= !FCarregando; });
    for (QDoubleSpinBox* s : {SpnMargemEsquerda, SpnMargemSuperior, SpnMargemDireita, SpnMargemInferior, SpnTamanhoFonte})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { FAlterado |= !FCarregando; });
    return w;
}

QWidget* TF_DesignerRelatorio::MontarBandas()
{
    auto* w = new QSplitter(this);
    // Rows are added in NomesBandas order, so row n is band id n.
    LstBandas = Nomear(new QListWidget(w), "LstBandas");
    for (const char* n : NomesBandas)
        LstBandas->addItem(QString::fromUtf8(n));
    LstBandas->setMaximumWidth(230);

    auto* meio = new QWidget(w);
    auto* vm = new QVBoxLayout(meio);
    vm->setContentsMargins(0, 0, 0, 0);
    LblOpcoesBanda = new QLabel(meio);
    CmbFonteBanda = Nomear(new QComboBox(meio), "CmbFonteBanda");
    EdtCampoGrupo = Nomear(new QLineEdit(meio), "EdtCampoGrupo");
    EdtCampoGrupo->setPlaceholderText(QStringLiteral("campo da fonte do detalhe que forma os grupos"));
    ChkQuebraPagina = Nomear(new QCheckBox(QStringLiteral("Cada linha começa uma página nova"), meio), "ChkQuebraPagina");
    ChkNoFimDaPagina = Nomear(new QCheckBox(QStringLiteral("Imprimir no pé da última página (assinatura)"), meio), "ChkNoFimDaPagina");
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(LblOpcoesBanda);
    opcoes->addWidget(CmbFonteBanda, 1);
    opcoes->addWidget(EdtCampoGrupo, 1);
    opcoes->addWidget(ChkQuebraPagina);
    opcoes->addWidget(ChkNoFimDaPagina);
    // The toolbar is attached to the single EdtBanda editor, which shows whichever band is
    // selected.
    BarraTexto = new TBarraTextoRico(meio);
    EdtBanda = Nomear(new QTextEdit(meio), "EdtBanda");
    EdtBanda->setAcceptRichText(true);
    BarraTexto->Editar(EdtBanda);
    auto* dica = new QLabel(QStringLiteral("Campos entre colchetes são trocados pelos dados ao imprimir: [Fonte.Campo], [:Parâmetro], "
                                           "[Pagina], [Paginas], [Data_Atual]. Depois de uma barra vem o formato: [Conta.Valor|moeda]."),
                            meio);
    dica->setWordWrap(true);
    dica->setStyleSheet(QStringLiteral("color:#555"));
    vm->addLayout(opcoes);
    vm->addWidget(BarraTexto);
    vm->addWidget(EdtBanda, 1);
    vm->addWidget(dica);

    auto* direita = new QWidget(w);
    auto* vd = new QVBoxLayout(direita);
    vd->setContentsMargins(0, 0, 0, 0);
    TrvCampos = Nomear(new QTreeWidget(direita), "TrvCampos");
    TrvCampos->setHeaderLabel(QStringLiteral("Campos (duplo clique insere)"));
    CmbFormato = Nomear(new QComboBox(direita), "CmbFormato");
    // Each format keeps its keyword as item data. The double-click handler puts it after a bar
    // inside the field token, and "Sem formato" carries an empty keyword, so nothing is added.
    CmbFormato->addItem(QStringLiteral("Sem formato"), QString());
    CmbFormato->addItem(QStringLiteral("Dinheiro (R$ 1.234,56)"), QStringLiteral("moeda"));
    CmbFormato->addItem(QStringLiteral("Valor (1.234,56)"), QStringLiteral("valor"));
    CmbFormato->addItem(QStringLiteral("Número"), QStringLiteral("numero"));
    CmbFormato->addItem(QStringLiteral("Data (31/12/2025)"), QStringLiteral("data"));
    CmbFormato->addItem(QStringLiteral("Data por extenso"), QStringLiteral("extenso"));
    CmbFormato->addItem(QStringLiteral("Data e hora"), QStringLiteral("datahora"));
    CmbFormato->addItem(QStringLiteral("Hora"), QStringLiteral("hora"));
    CmbFormato->addItem(QStringLiteral("Maiúsculas"), QStringLiteral("maiusculas"));
    CmbFormato->addItem(QStringLiteral("Texto formatado (RTF)"), QStringLiteral("rtf"));
    auto* logo = Nomear(new QPushButton(QStringLiteral("Inserir logotipo da clínica"), direita), "BtnLogotipo");
    logo->setToolTip(QStringLiteral("A imagem de entrada dos Parâmetros Gerais"));
    auto* imagem = Nomear(new QPushButton(QStringLiteral("Inserir imagem de arquivo..."), direita), "BtnImagem");
    vd->addWidget(TrvCampos, 1);
    vd->addWidget(new QLabel(QStringLiteral("Formato do campo"), direita));
    vd->addWidget(CmbFormato);
    vd->addWidget(logo);
    vd->addWidget(imagem);
    w->setStretchFactor(1, 3);
    w->setStretchFactor(2, 1);

    // Selecting a band saves the previous band's HTML before loading the new one (see
    // EscolherBanda).
    connect(LstBandas, &QListWidget::currentRowChanged, this, &TF_DesignerRelatorio::EscolherBanda);
    connect(EdtBanda, &QTextEdit::textChanged, this, [this] { FAlterado |= !FCarregando; });
    connect(TrvCampos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
        // Only leaf items carry a token in UserRole. Group headers and the placeholder item return
        // an empty string and are ignored.
        QString campo = i->data(0, Qt::UserRole).toString();
        if (campo.isEmpty())
            return;
        const QString formato = CmbFormato->currentData().toString();
        // The format goes before the closing bracket: "[Conta.Valor]" with "moeda" becomes
        // "[Conta.Valor|moeda]". Tokens starting with "[Pagina", which covers both [Pagina] and
        // [Paginas], never get a format.
        if (!formato.isEmpty() && !campo.startsWith(QLatin1String("[Pagina")))
            campo.insert(campo.size() - 1, u'|' + formato);
        Inserir(campo);
    });
    connect(logo, &QPushButton::clicked, this, [this] {
        // The source is added only once; on later clicks only the token is inserted. GuardarFonte
        // runs first and FFonte is reset because prepending shifts every index, so the editors
        // must be saved under the old index before it goes stale.
        if (!FModelo.FontePorNome(QStringLiteral("Clinica"))) {
            GuardarFonte();
            FModelo.Fontes.prepend({QStringLiteral("Clinica"), SqlLogotipo});
            FFonte = -1;
            LstFontes->insertItem(0, QStringLiteral("Clinica"));
            // The single column is registered by hand, so the tree lists it without running the
            // query.
            FColunas.insert(QStringLiteral("Clinica"), {QStringLiteral("Imagem_Login")});
            AtualizarCampos();
        }
        Inserir(QStringLiteral("[Imagem:Clinica.Imagem_Login|40x20]"));
    });
    connect(imagem, &QPushButton::clicked, this, [this] { InserirImagem(); });
    // Clearing and refilling this combo in EscolherBanda emits the signal, and the FCarregando
    // check stops that from overwriting the stored source name. The same combo serves the detail
    // and subdetail bands, so FBanda picks which model field receives the text.
    connect(CmbFonteBanda, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (FCarregando)
            return;
        (FBanda == BSubDetalhe ? FModelo.FonteSubDetalhe : FModelo.FonteDetalhe) = t;
        FAlterado = true;
    });
    // textEdited fires only on user typing, not on the setText in EscolherBanda, so no loading
    // guard is needed. The field is stored trimmed.
    connect(EdtCampoGrupo, &QLineEdit::textEdited, this, [this](const QString& t) {
        FModelo.CampoGrupo = t.trimmed();
        FAlterado = true;
    });
    // This handler and the next write the model even while loading. During loading they only write
    // back the value EscolherBanda has just read from it.
    connect(ChkQuebraPagina, &QCheckBox::toggled, this, [this](bool b) {
        FModelo.QuebraPaginaDetalhe = b;
        FAlterado |= !FCarregando;
    });
    connect(ChkNoFimDaPagina, &QCheckBox::toggled, this, [this](bool b) {
        FModelo.RodapeRelatorioNoFim = b;
        FAlterado |= !FCarregando;
    });
    return w;
}

QWidget* TF_DesignerRelatorio::MontarDados()
{
    auto* w = new QSplitter(this);
    auto* esquerda = new QWidget(w);
    auto* ve = new QVBoxLayout(esquerda);
    ve->setContentsMargins(0, 0, 0, 0);
    LstFontes = Nomear(new QListWidget(esquerda), "LstFontes");
    auto* nova = Nomear(new QPushButton(QStringLiteral("Nova fonte"), esquerda), "BtnNovaFonte");
    auto* remover = Nomear(new QPushButton(QStringLiteral("Remover fonte"), esquerda), "BtnRemoverFonte");
    ve->addWidget(new QLabel(QStringLiteral("Fontes de dados"), esquerda));
    ve->addWidget(LstFontes, 1);
    ve->addWidget(nova);
    ve->addWidget(remover);
    esquerda->setMaximumWidth(240);

    auto* direita = new QWidget(w);
    auto* vd = new QVBoxLayout(direita);
    vd->setContentsMargins(0, 0, 0, 0);
    auto* topo = new QFormLayout;
    EdtNomeFonte = Nomear(new QLineEdit(direita), "EdtNomeFonte");
    CmbMestre = Nomear(new QComboBox(direita), "CmbMestre");
    topo->addRow(QStringLiteral("Nome"), EdtNomeFonte);
    topo->addRow(QStringLiteral("Fonte mestre (subdetalhe)"), CmbMestre);
    EdtSql = Nomear(new QPlainTextEdit(direita), "EdtSql");
    EdtSql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    EdtSql->setPlaceholderText(QStringLiteral("SELECT ... FROM ... WHERE Campo = :Parametro"));
    auto* testar = Nomear(new QPushButton(QStringLiteral("Testar"), direita), "BtnTestar");
    testar->setToolTip(QStringLiteral("Executa a consulta com os valores de teste dos parâmetros e mostra as primeiras linhas"));
    LblTeste = Nomear(new QLabel(direita), "LblTeste");
    GrdTeste = Nomear(new QTableWidget(direita), "GrdTeste");
    GrdTeste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* linhaTestar = new QHBoxLayout;
    linhaTestar->addWidget(testar);
    linhaTestar->addWidget(LblTeste, 1);
    vd->addLayout(topo);
    vd->addWidget(new QLabel(QStringLiteral("Consulta SQL (somente leitura; parâmetros como :Nome, campos da mestre como :Mestre.Campo)"), direita));
    vd->addWidget(EdtSql, 2);
    vd->addLayout(linhaTestar);
    vd->addWidget(GrdTeste, 2);
    w->setStretchFactor(1, 3);

    connect(LstFontes, &QListWidget::currentRowChanged, this, &TF_DesignerRelatorio::MostrarFonte);
    // The shown source is saved before the list grows. The new name counts from the list size, so
    // with two sources it is "Fonte3". FFonte is set to -1 so that the MostrarFonte call triggered
    // by setCurrentRow does not save the editors a second time.
    connect(nova, &QPushButton::clicked, this, [this] {
        GuardarFonte();
        QString nome = QStringLiteral("Fonte%1").arg(FModelo.Fontes.size() + 1);
        FModelo.Fontes.append({nome, QStringLiteral("SELECT ")});
        LstFontes->addItem(nome);
        FFonte = -1;
        LstFontes->setCurrentRow(LstFontes->count() - 1);
        FAlterado = true;
    });
    connect(remover, &QPushButton::clicked, this, [this] {
        const int i = LstFontes->currentRow();
        // Nothing happens when no row is selected or when the user declines the confirmation.
        if (i < 0 || !Dialogos().Pergunta(QStringLiteral("Remover a fonte de dados \"%1\"?").arg(LstFontes->item(i)->text())))
            return;
        // FFonte is cleared before the removal so that a row change caused by takeItem cannot save
        // the editors into a shifted or removed slot. Edits to the removed source are dropped.
        FFonte = -1;
        FModelo.Fontes.removeAt(i);
        delete LstFontes->takeItem(i);
        FAlterado = true;
        AtualizarCampos();
    });
    connect(testar, &QPushButton::clicked, this, &TF_DesignerRelatorio::Testar);
    connect(EdtSql, &QPlainTextEdit::textChanged, this, [this] { FAlterado |= !FCarregando; });
    // textEdited ignores the setText calls in MostrarFonte, so only user edits of the name raise
    // the flag.
    connect(EdtNomeFonte, &QLineEdit::textEdited, this, [this] { FAlterado = true; });
    return w;
}

QWidget* TF_DesignerRelatorio::MontarParametros()
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    // The six columns are addressed through the PNome..PTeste enum.
    GrdParametros = Nomear(new QTableWidget(0, 6, w), "GrdParametros");
    GrdParametros->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Padrão"), QStringLiteral("Rótulo"),
                                              QStringLiteral("Perguntar"), QStringLiteral("Valor de teste")});
    GrdParametros->horizontalHeader()->setSectionResizeMode(PRotulo, QHeaderView::Stretch);
    GrdParametros->setColumnWidth(PNome, 200);
    auto* dica = new QLabel(QStringLiteral("Tipos: texto, inteiro, decimal, data, moeda. Padrão de data: hoje, inicio_mes, fim_mes ou dd/mm/aaaa. "
                                           "As telas que imprimem passam os seus parâmetros pelo nome; \"Perguntar\" pede o valor ao usuário."),
                            w);
    dica->setWordWrap(true);
    auto* novo = Nomear(new QPushButton(QStringLiteral("Novo parâmetro"), w), "BtnNovoParametro");
    auto* remover = Nomear(new QPushButton(QStringLiteral("Remover parâmetro"), w), "BtnRemoverParametro");
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(novo);
    botoes->addWidget(remover);
    botoes->addStretch();
    v->addWidget(GrdParametros, 1);
    v->addWidget(dica);
    v->addLayout(botoes);
    // New rows get a numbered name, the type "texto" and an unchecked "Perguntar" box. They have
    // no test-value item, which ValoresTeste tolerates by checking for null.
    connect(novo, &QPushButton::clicked, this, [this] {
        const int l = GrdParametros->rowCount();
        GrdParametros->insertRow(l);
        GrdParametros->setItem(l, PNome, new QTableWidgetItem(QStringLiteral("Parametro%1").arg(l + 1)));
        GrdParametros->setItem(l, PTipo, new QTableWidgetItem(QStringLiteral("texto")));
        auto* perguntar = new QTableWidgetItem;
        perguntar->setCheckState(Qt::Unchecked);
        GrdParametros->setItem(l, PPerguntar, perguntar);
        FAlterado = true;
    });
    connect(remover, &QPushButton::clicked, this, [this] {
        if (GrdParametros->currentRow() >= 0) {
            GrdParametros->removeRow(GrdParametros->currentRow());
            FAlterado = true;
        }
    });
    // Editing a test value is not a template change, so PTeste is excluded. Renaming a parameter
    // rebuilds the field tree so that its [:Nome] token follows the new name.
    connect(GrdParametros, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!FCarregando && i->column() != PTeste) {
            FAlterado = true;
            if (i->column() == PNome)
                AtualizarCampos();
        }
    });
    return w;
}

void TF_DesignerRelatorio::Carregar()
{
    // Raised for the whole load so that every signal fired while filling widgets leaves FAlterado
    // unset.
    FCarregando = true;
    // The right is read before the try so that the column probe below is skipped when the user
    // lacks it.
    const bool gerador = TDireitosRelatorios(FContexto.Sessao).Gerador();
    // If the right is missing or the template cannot be read, the error is shown and FModelo keeps
    // its default-constructed value; the rest of the load still runs on it.
    try {
        TDireitosRelatorios(FContexto.Sessao).ExigirGerador();
        FModelo = TModeloRelatorio::DeBytes(TArmazemRelatorios(FContexto.Conexao, FContexto.Sessao).Template(FItem));
    } catch (const TErroRelatorio& e) {
        Dialogos().Erro(e.Mensagem());
    }
    // The title gets the item name only when the store finds the item.
    if (const auto item = TArmazemRelatorios(FContexto.Conexao).Item(FItem))
        setWindowTitle(QStringLiteral("Tarvenco - Gerador de Relatórios - ") + item->Nome);
    // Paper matching ignores case. When the stored name is not in the list, findText returns -1
    // and qMax falls back to the first entry.
    CmbPapel->setCurrentIndex(qMax(0, CmbPapel->findText(FModelo.Papel, Qt::MatchFixedString)));
    CmbOrientacao->setCurrentIndex(FModelo.Paisagem ? 1 : 0);
    SpnMargemEsquerda->setValue(FModelo.MargensMm.left());
    SpnMargemSuperior->setValue(FModelo.MargensMm.top());
    SpnMargemDireita->setValue(FModelo.MargensMm.right());
    SpnMargemInferior->setValue(FModelo.MargensMm.bottom());
    CmbFontePadrao->setCurrentFont(QFont(FModelo.Fonte));
    SpnTamanhoFonte->setValue(FModelo.TamanhoFonte);
    for (const TFonteRelatorio& f : FModelo.Fontes)
        LstFontes->addItem(f.Nome);
    GrdParametros->setRowCount(0);
    for (const TParametroRelatorio& p : FModelo.Parametros) {
        const int l = GrdParametros->rowCount();
        GrdParametros->insertRow(l);
        GrdParametros->setItem(l, PNome, new QTableWidgetItem(p.Nome));
        GrdParametros->setItem(l, PTipo, new QTableWidgetItem(p.Tipo));
        GrdParametros->setItem(l, PPadrao, new QTableWidgetItem(p.Padrao));
        GrdParametros->setItem(l, PRotulo, new QTableWidgetItem(p.Rotulo));
        auto* perguntar = new QTableWidgetItem;
        perguntar->setCheckState(p.Perguntar ? Qt::Checked : Qt::Unchecked);
        GrdParametros->setItem(l, PPerguntar, perguntar);
        // Test values are not stored in the template, so each loaded row starts with an empty one.
        GrdParametros->setItem(l, PTeste, new QTableWidgetItem);
    }
    // The columns of every source, read once with the default values (no rows needed).
    if (gerador) try {
        // Parameter names are lowercased as keys, and each default passes through ValorParametro
        // before the data is opened. A source with a master is read as the detail of the master's
        // first row. An exception stops the probe and keeps only the columns gathered up to that
        // point.
        QHash<QString, QVariant> valores;
        for (const TParametroRelatorio& p : FModelo.Parametros)
            valores.insert(p.Nome.toLower(), TMotorRelatorio::ValorParametro(p, p.Padrao));
        TDadosRelatorio dados(FContexto.Conexao, FModelo, valores);
        dados.Abrir();
        for (const TFonteRelatorio& f : FModelo.Fontes) {
            const TTabelaRelatorio* t = f.Mestre.isEmpty() ? dados.Tabela(f.Nome) : &dados.Detalhe(f.Nome, 0);
            if (t)
                FColunas.insert(f.Nome, t->Colunas);
        }
    } catch (const std::exception&) {
        // "Testar" shows the error when the user asks.
    }
    // Loading ends before the first source and band are selected. MostrarFonte and EscolherBanda
    // raise FCarregando again themselves while they fill the editors.
    FCarregando = false;
    LstFontes->setCurrentRow(FModelo.Fontes.isEmpty() ? -1 : 0);
    AtualizarCampos();
    // The detail band first when there is one: that is what users change most.
    LstBandas->setCurrentRow(FModelo.CabecalhoRelatorio.Existe() || FModelo.FonteDetalhe.isEmpty() ? BCabRel : BDetalhe);
    // Clears anything flagged during the selections above, so opening a template does not by
    // itself count as a change.
    FAlterado = false;
}

TBandaRelatorio* TF_DesignerRelatorio::Banda(int i)
{
    // Returns a pointer into FModelo. The value -1, or any id outside the enum, gives null, which
    // callers treat as no band.
    switch (i) {
    case BCabRel: return &FModelo.CabecalhoRelatorio;
    case BCabPag: return &FModelo.CabecalhoPagina;
    case BCabGrupo: return &FModelo.CabecalhoGrupo;
    case BDetalhe: return &FModelo.Detalhe;
    case BSubDetalhe: return &FModelo.SubDetalhe;
    case BRodGrupo: return &FModelo.RodapeGrupo;
    case BRodRel: return &FModelo.RodapeRelatorio;
    case BRodPag: return &FModelo.RodapePagina;
    default: return nullptr;
    }
}

void TF_DesignerRelatorio::GuardarBanda()
{
    TBandaRelatorio* b = Banda(FBanda);
    if (!b)
        return;
    // A band with no visible text and no image is stored as an empty string rather than the
    // editor's HTML, which is never empty even for a blank document. An image alone counts as
    // content.
    b->Html = EdtBanda->toPlainText().trimmed().isEmpty() && !EdtBanda->toHtml().contains(QLatin1String("<img")) ? QString()
                                                                                                                  : EdtBanda->toHtml();
}

void TF_DesignerRelatorio::EscolherBanda(int indice)
{
    // The band being left is saved first, under the old FBanda, before FBanda changes.
    GuardarBanda();
    FBanda = indice;
    const bool antes = FCarregando;
    FCarregando = true;
    // The editor's default font comes from FModelo.Fonte and TamanhoFonte. The Página tab writes
    // those into FModelo only in Modelo(), so this default follows the model as it was last loaded
    // or rebuilt.
    QFont fonte(FModelo.Fonte);
    fonte.setPointSizeF(FModelo.TamanhoFonte);
    EdtBanda->document()->setDefaultFont(fonte);
    const TBandaRelatorio* b = Banda(indice);
    EdtBanda->setHtml(b ? b->Html : QString());
    // Detail and subdetail show the source combo, and group header and footer show the group
    // field. Only the detail shows the page-break box, and only the report footer shows the
    // bottom-of-page box; other bands show none of these options.
    const bool fonteBanda = indice == BDetalhe || indice == BSubDetalhe;
    const bool grupo = indice == BCabGrupo || indice == BRodGrupo;
    LblOpcoesBanda->setText(fonteBanda ? QStringLiteral("Repetir para cada linha de:") : grupo ? QStringLiteral("Agrupar pelo campo:") : QString());
    LblOpcoesBanda->setVisible(fonteBanda || grupo);
    CmbFonteBanda->setVisible(fonteBanda);
    EdtCampoGrupo->setVisible(grupo);
    ChkQuebraPagina->setVisible(indice == BDetalhe);
    ChkNoFimDaPagina->setVisible(indice == BRodRel);
    // The combo is refilled on every visit so it lists sources added, renamed or removed since the
    // last one. Its empty first entry means no source.
    CmbFonteBanda->clear();
    CmbFonteBanda->addItem(QString());
    for (const TFonteRelatorio& f : FModelo.Fontes)
        CmbFonteBanda->addItem(f.Nome);
    CmbFonteBanda->setCurrentText(indice == BSubDetalhe ? FModelo.FonteSubDetalhe : FModelo.FonteDetalhe);
    EdtCampoGrupo->setText(FModelo.CampoGrupo);
    ChkQuebraPagina->setChecked(FModelo.QuebraPaginaDetalhe);
    ChkNoFimDaPagina->setChecked(FModelo.RodapeRelatorioNoFim);
    // Restores the previous flag instead of clearing it, so a call made during Carregar keeps
    // loading mode on.
    FCarregando = antes;
}

void TF_DesignerRelatorio::GuardarFonte()
{
    // Does nothing when no source is shown, as after the add, remove and logo handlers reset
    // FFonte to -1.
    if (FFonte < 0 || FFonte >= FModelo.Fontes.size())
        return;
    TFonteRelatorio& f = FModelo.Fontes[FFonte];
    const QString nome = EdtNomeFonte->text().trimmed();
    // A blank name is ignored and the old one kept. A rename moves the cached columns to the new
    // key: renaming "Fonte1" to "Contas" moves FColunas["Fonte1"] to FColunas["Contas"] and
    // updates the list row text.
    if (!nome.isEmpty() && nome != f.Nome) {
        FColunas.insert(nome, FColunas.take(f.Nome));
        f.Nome = nome;
        LstFontes->item(FFonte)->setText(nome);
    }
    f.Sql = EdtSql->toPlainText();
    // An empty master text means the source is not a subdetail.
    f.Mestre = CmbMestre->currentText();
}

void TF_DesignerRelatorio::MostrarFonte(int indice)
{
    // Saves the source still held in the editors, under the old FFonte, before switching.
    GuardarFonte();
    FFonte = indice;
    const bool antes = FCarregando;
    FCarregando = true;
    const bool ok = indice >= 0 && indice < FModelo.Fontes.size();
    EdtNomeFonte->setText(ok ? FModelo.Fontes[indice].Nome : QString());
    EdtSql->setPlainText(ok ? FModelo.Fontes[indice].Sql : QString());
    CmbMestre->clear();
    CmbMestre->addItem(QString());
    // The master choices leave out the source itself, so this combo cannot make a source its own
    // master.
    for (int i = 0; i < FModelo.Fontes.size(); ++i)
        if (i != indice)
            CmbMestre->addItem(FModelo.Fontes[i].Nome);
    CmbMestre->setCurrentText(ok ? FModelo.Fontes[indice].Mestre : QString());
    // The test grid and label are cleared because they belong to the previously shown source.
    GrdTeste->clear();
    GrdTeste->setRowCount(0);
    GrdTeste->setColumnCount(0);
    LblTeste->clear();
    FCarregando = antes;
}

void TF_DesignerRelatorio::AtualizarCampos()
{
    // Rebuilt from scratch on each call, so it reflects the current parameter grid, source list
    // and FColunas.
    TrvCampos->clear();
    auto grupo = [this](const QString& titulo) {
        auto* g = new QTreeWidgetItem(TrvCampos, {titulo});
        g->setExpanded(true);
        return g;
    };
    auto campo = [](QTreeWidgetItem* pai, const QString& texto, const QString& token) {
        auto* i = new QTreeWidgetItem(pai, {texto});
        i->setData(0, Qt::UserRole, token);
        i->setToolTip(0, token);
    };
    QTreeWidgetItem* parametros = grupo(QStringLiteral("Parâmetros"));
    // Parameter tokens come from the grid rather than FModelo, so parameter rows not yet saved
    // appear too. Rows with no name are left out.
    for (int l = 0; l < GrdParametros->rowCount(); ++l)
        if (const auto* i = GrdParametros->item(l, PNome); i && !i->text().isEmpty())
            campo(parametros, i->text(), QStringLiteral("[:%1]").arg(i->text()));
    for (const TFonteRelatorio& f : FModelo.Fontes) {
        QTreeWidgetItem* g = grupo(f.Nome);
        const QStringList colunas = FColunas.value(f.Nome);
        // A source with no known columns gets a placeholder child with no token, so
        // double-clicking it inserts nothing.
        if (colunas.isEmpty())
            new QTreeWidgetItem(g, {QStringLiteral("(use \"Testar\" na aba Dados)")});
        for (const QString& c : colunas)
            campo(g, c, QStringLiteral("[%1.%2]").arg(f.Nome, c));
        // The logo source stays collapsed; every other source group is expanded.
        g->setExpanded(f.Nome != QStringLiteral("Clinica"));
    }
    QTreeWidgetItem* pagina = grupo(QStringLiteral("Página e data"));
    campo(pagina, QStringLiteral("Número da página"), QStringLiteral("[Pagina]"));
    campo(pagina, QStringLiteral("Total de páginas"), QStringLiteral("[Paginas]"));
    campo(pagina, QStringLiteral("Data de hoje"), QStringLiteral("[Data_Atual]"));
    campo(pagina, QStringLiteral("Hora"), QStringLiteral("[Hora_Atual]"));
}

void TF_DesignerRelatorio::Inserir(const QString& texto)
{
    // insertText replaces any selection in the editor. The cursor is set back so that typing
    // continues after the inserted token.
    QTextCursor c = EdtBanda->textCursor();
    c.insertText(texto);
    EdtBanda->setTextCursor(c);
    EdtBanda->setFocus();
}

bool TF_DesignerRelatorio::InserirImagem(const QString& origem)
{
    // With no path given, the user picks a file. Cancelling returns false without touching the
    // template.
    QString arquivo = origem;
    if (arquivo.isEmpty())
        arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Escolher imagem"), QString(),
                                               QStringLiteral("Imagens (*.png *.jpg *.jpeg)"));
    if (arquivo.isEmpty())
        return false;
    QFile f(arquivo);
    QImageReader leitor(arquivo);
    // Rejects files that cannot be opened, are larger than 8 MiB, or are in a format QImageReader
    // cannot read.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 8 * 1024 * 1024 || !leitor.canRead()) {
        Dialogos().Erro(QStringLiteral("Não foi possível ler a imagem: ") + QFileInfo(arquivo).fileName());
        return false;
    }
    // The key is built from the file's base name: "Logo Clínica.png" gives "Logo Clínica", then
    // "Logo_Clínica", and after removing characters outside A-Z, a-z, 0-9 and underscore,
    // "Logo_Clnica". The cut to 30 characters happens before that removal.
    QString nome = QFileInfo(arquivo).completeBaseName().simplified().replace(u' ', u'_').left(30);
    nome.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    if (nome.isEmpty())
        nome = QStringLiteral("imagem");
    // On a clash, the text before the first underscore gets a counter. If "logo" exists the key
    // becomes "logo_2", then "logo_3"; a clashing "Logo_Clnica" becomes "Logo_2".
    for (int n = 2; FModelo.Imagens.contains(nome); ++n)
        nome = nome.section(u'_', 0, 0) + u'_' + QString::number(n);
    // The file bytes are stored as read, and the inserted token refers to them by the key.
    FModelo.Imagens.insert(nome, f.readAll());
    Inserir(QStringLiteral("[Imagem:%1|40]").arg(nome));
    FAlterado = true;
    return true;
}

QVariantMap TF_DesignerRelatorio::ValoresTeste() const
{
    // A row contributes only when it has a name item and a non-blank test value, keyed by the name
    // as typed. Rows added with "Novo parâmetro" have no test item until one is typed, so they are
    // skipped.
    QVariantMap v;
    for (int l = 0; l < GrdParametros->rowCount(); ++l) {
        const auto* nome = GrdParametros->item(l, PNome);
        const auto* teste = GrdParametros->item(l, PTeste);
        if (nome && teste && !teste->text().trimmed().isEmpty())
            v.insert(nome->text(), teste->text().trimmed());
    }
    return v;
}

TModeloRelatorio TF_DesignerRelatorio::Modelo()
{
    // The on-screen band and source are saved first; otherwise their latest edits would be missing
    // from the returned copy.
    GuardarBanda();
    GuardarFonte();
    FModelo.Papel = CmbPapel->currentText();
    FModelo.Paisagem = CmbOrientacao->currentIndex() == 1;
    FModelo.MargensMm = QMarginsF(SpnMargemEsquerda->value(), SpnMargemSuperior->value(), SpnMargemDireita->value(), SpnMargemInferior->value());
    FModelo.Fonte = CmbFontePadrao->currentFont().family();
    FModelo.TamanhoFonte = SpnTamanhoFonte->value();
    // Parameters are rebuilt from the grid each time. Rows without a name are dropped, a blank
    // type becomes "texto" and any other type is lowercased, so a row Inicio / Data / hoje yields
    // type "data" with the default "hoje".
    FModelo.Parametros.clear();
    for (int l = 0; l < GrdParametros->rowCount(); ++l) {
        auto texto = [&](int c) { return GrdParametros->item(l, c) ? GrdParametros->item(l, c)->text().trimmed() : QString(); };
        if (texto(PNome).isEmpty())
            continue;
        FModelo.Parametros.append({texto(PNome), texto(PTipo).isEmpty() ? QStringLiteral("texto") : texto(PTipo).toLower(), texto(PPadrao),
                                   texto(PRotulo), GrdParametros->item(l, PPerguntar) && GrdParametros->item(l, PPerguntar)->checkState() == Qt::Checked});
    }
    // Returns a copy; FModelo itself has also been updated.
    return FModelo;
}

bool TF_DesignerRelatorio::Gravar()
{
    // Only TErroBanco and TErroRelatorio are caught. On either, FAlterado keeps its value and
    // false is returned, which keeps the dialog open in closeEvent.
    try {
        const TModeloRelatorio m = Modelo();
        TArmazemRelatorios(FContexto.Conexao, FContexto.Sessao).Gravar(FItem, m.ParaBytes());
        FAlterado = false;
        emit Gravado();
        return true;
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    } catch (const TErroRelatorio& e) {
        Dialogos().Erro(e.Mensagem());
    }
    return false;
}

void TF_DesignerRelatorio::Visualizar()
{
    // The preview needs the report-generator right; without it, nothing is built or run.
    if (!TDireitosRelatorios(FContexto.Sessao).Gerador()) {
        Dialogos().Erro(QStringLiteral("Seu perfil não tem a permissão \"Gerador de Relatórios\"."));
        return;
    }
    const QVariantMap teste = ValoresTeste();
    TModeloRelatorio m = Modelo();
    // Test values stand in for the screens' values: nothing is asked for them.
    for (TParametroRelatorio& p : m.Parametros)
        if (teste.contains(p.Nome))
            p.Perguntar = false;
    // The template is passed as bytes together with the same test values used to suppress the
    // prompts above.
    VisualizarRelatorio(FContexto, m.ParaBytes(), teste, this);
}

bool TF_DesignerRelatorio::Testar()
{
    // Saves the shown source so that its latest SQL is part of the test.
    GuardarFonte();
    const int indice = LstFontes->currentRow();
    // Without a selected source there is nothing to run.
    if (indice < 0)
        return false;
    TModeloRelatorio m = Modelo();
    const QString nome = m.Fontes[indice].Nome;
    // Only the chosen source and those before it are kept. Testing the second of A, B and C runs A
    // and B, so a master listed earlier is available and later sources are not executed.
    m.Fontes = m.Fontes.mid(0, indice + 1);
    const QVariantMap teste = ValoresTeste();
    GrdTeste->clear();
    GrdTeste->setRowCount(0);
    try {
        TDireitosRelatorios(FContexto.Sessao).ExigirGerador();
        QHash<QString, QVariant> valores;
        for (const TParametroRelatorio& p : m.Parametros)
            valores.insert(p.Nome.toLower(), TMotorRelatorio::ValorParametro(p, teste.value(p.Nome, p.Padrao)));
        TDadosRelatorio dados(FContexto.Conexao, m, valores);
        dados.Abrir();
        // A source with a master is shown as its detail for the master's first row.
        const TTabelaRelatorio* t = m.Fontes.last().Mestre.isEmpty() ? dados.Tabela(nome) : &dados.Detalhe(nome, 0);
        GrdTeste->setColumnCount(int(t->Colunas.size()));
        GrdTeste->setHorizontalHeaderLabels(t->Colunas);
        // At most 20 rows are shown and each cell is cut to 200 characters, but the label reports
        // the full row count.
        const int linhas = int(qMin<qsizetype>(t->Linhas.size(), 20));
        GrdTeste->setRowCount(linhas);
        for (int l = 0; l < linhas; ++l)
            for (int c = 0; c < t->Colunas.size(); ++c)
                GrdTeste->setItem(l, c, new QTableWidgetItem(FormatarValorRelatorio(t->Linhas[l][c], QString(), dados.Dialeto()).left(200)));
        LblTeste->setText(QStringLiteral("%1 coluna(s), %2 linha(s)%3").arg(t->Colunas.size()).arg(t->Linhas.size())
                              .arg(t->Linhas.size() > 20 ? QStringLiteral(" (mostrando as 20 primeiras)") : QString()));
        // A successful test refreshes this source's cached columns and, through them, the field
        // tree.
        FColunas.insert(nome, t->Colunas);
        AtualizarCampos();
        return true;
    } catch (const TErroRelatorio& e) {
        // Errors go to the label next to the button rather than to a dialog.
        LblTeste->setText(e.Mensagem());
    } catch (const TErroBanco& e) {
        LblTeste->setText(e.Mensagem());
    }
    return false;
}

void TF_DesignerRelatorio::closeEvent(QCloseEvent* e)
{
    // Stores the band on screen into FModelo before the save question.
    GuardarBanda();
    // Closing goes ahead when nothing changed, when the user declines to save (the edits are
    // discarded), or when saving succeeds. Only a failed save keeps the dialog open.
    if (FAlterado && Dialogos().Pergunta(QStringLiteral("Gravar as alterações do relatório?")) && !Gravar()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
