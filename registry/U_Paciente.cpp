/*
 * A patient registry window built on TF_Padrao, with a search tab (text box, two filter combos and
 * a grid), a form tab, and a tab of check boxes for required fields, all backed by a TPacientes
 * store. The mode number from Tag() decides which tabs are shown when the window appears and what
 * happens when a result is chosen: it is either loaded into the form for editing, or handed back
 * to the calling screen through Entregar and the window closes. Coletar turns the form into a
 * TPaciente, and TPacientes validates and saves it; Carregar fills the form back from a read
 * record. FOrdem at -1 marks an unsaved record, FImagem, FAcaoFoto and FExtensao carry the pending
 * photo change until the save, and FCEPAtual holds the last postal code looked up. The event
 * filter moves the focus on Enter, runs the search, and runs the CPF and similar-name checks after
 * the focus leaves those fields.
 */
#include "U_Paciente.h"

#include "app/uLogAcesso.h"
#include "platform/ui/uEdicao.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/http/uCep.h"
#include "platform/ui/uDialogos.h"
#include "registry/uDestinoPaciente.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

// Two-letter state codes in the order the state combo lists them; Carregar and the postal-code
// reply select an entry by exact text, so a value not in this list leaves the combo empty.
const QStringList Estados{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                          "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// Creates a named line edit owned by `dono`; a `limite` of zero or less keeps Qt's default maximum
// length.
QLineEdit* Edit(QWidget* dono, const char* nome, int limite = 0)
{
    auto* e = new QLineEdit(dono);
    e->setObjectName(QLatin1String(nome));
    if (limite > 0)
        e->setMaxLength(limite);
    return e;
}

void SoDigitos(QLineEdit* e)
{
    // The validator is parented to the edit so it is freed with it; it accepts the empty text and
    // any run of ASCII digits, so letters and punctuation can't be typed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
}

// The layout that holds a widget, searched from a top layout.
QBoxLayout* LayoutDe(QLayout* raiz, QWidget* w)
{
    // Walks the layout tree depth first from `raiz` and returns the first box layout that directly
    // holds `w`; a null root, a widget found only in a non-box layout, or a widget not found all
    // give nullptr, and the callers then skip the insertion.
    if (!raiz)
        return nullptr;
    if (raiz->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout*>(raiz);
    for (int i = 0; i < raiz->count(); ++i)
        if (QBoxLayout* achou = LayoutDe(raiz->itemAt(i)->layout(), w))
            return achou;
    return nullptr;
}

} // namespace

// The Montar steps must run before anything that uses the widgets they create; MontarCadastro also
// places GpBoxStatus, which must already exist by then.
TF_Paciente::TF_Paciente(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Paciente"), parent)
    , FPacientes(contexto.Conexao, contexto.Sessao)
    , FCep(new TCep(this))
{
    setObjectName(QStringLiteral("TF_Paciente"));
    setWindowTitle(QStringLiteral("Paciente"));
    MontarPesquisa();
    MontarCadastro();
    MontarParametros();

    BtnDigitalizar = new QPushButton(QStringLiteral("Digitalizações"), this);
    BtnDigitalizar->setObjectName(QStringLiteral("BtnDigitalizar"));
    // The scanning screen, when it is part of the program, for the highlighted patient.
    BtnDigitalizar->setEnabled(FContexto.Principal && FContexto.Principal->AbrirDigitalizacao);
    connect(BtnDigitalizar, &QPushButton::clicked, this, [this] {
        // Without a highlighted row, LinhaAtual is negative and the click does nothing; otherwise
        // the row's Codigo text is passed on.
        if (const int linha = Grade->LinhaAtual(); linha >= 0 && FContexto.Principal->AbrirDigitalizacao)
            FContexto.Principal->AbrirDigitalizacao(this, Grade->Texto(linha, QStringLiteral("Codigo")));
    });
    // The scan button goes first in whichever box layout holds BtnSair; if no box layout holds it,
    // the button stays unplaced.
    if (QBoxLayout* rodape = LayoutDe(layout(), BtnSair))
        rodape->insertWidget(0, BtnDigitalizar);

    // The photo picker is held as a callable so ImgEditaFotoClick can use any chooser; an empty
    // returned path means the user cancelled.
    EscolherArquivoFoto = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Foto"), QString(),
                                            QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg)"));
    };

    MostrarTabParametros(FContexto.Sessao.FParametrosTela_Perfil);
    // Novo(false) leaves the form tab current, so the search tab is selected again after it; the
    // tab-change handler then finds the search text empty and does not search.
    Novo(false);
    PgCtrlPrincipal->setCurrentWidget(Tab_Pesquisa);
    resize(900, 640);
}

TF_Paciente::~TF_Paciente() = default;

// --- building -------------------------------------------------------------------------

void TF_Paciente::MontarPesquisa()
{
    edt_Pesquisar->setMaxLength(50);
    edt_Pesquisar->setPlaceholderText(QStringLiteral("Buscar por: Código, Nome"));
    // The two combos are read by index in Listar_Pacientes, so their item order is part of the
    // search contract: 0/1 for containing/starting, and 0/1/2 for all/active/inactive.
    CBoxTipoFiltro = new QComboBox(Tab_Pesquisa);
    CBoxTipoFiltro->setObjectName(QStringLiteral("CBoxTipoFiltro"));
    CBoxTipoFiltro->addItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado")});
    CBoxStatus = new QComboBox(Tab_Pesquisa);
    CBoxStatus->setObjectName(QStringLiteral("CBoxStatus"));
    CBoxStatus->addItems({QStringLiteral("Todos"), QStringLiteral("Ativos"), QStringLiteral("Inativo")});
    // Searches start filtered to active patients.
    CBoxStatus->setCurrentIndex(1);
    if (QBoxLayout* barra = LayoutDe(Tab_Pesquisa->layout(), edt_Pesquisar)) {
        // Both combos are inserted at the same position right after the search box; the status
        // combo goes in first and is then pushed right, so the order ends up search box, filter
        // type, status.
        const int pos = barra->indexOf(edt_Pesquisar) + 1;
        barra->insertWidget(pos, CBoxStatus);
        barra->insertWidget(pos, CBoxTipoFiltro);
    }
    // Enter is taken here (see eventFilter): with results the grid takes the focus.
    edt_Pesquisar->installEventFilter(this);
    connect(PgCtrlPrincipal, &QTabWidget::currentChanged, this, [this](int) {
        // Going back to the search tab with text in the box runs the search again, so changes
        // saved on the form tab show in the grid.
        if (PgCtrlPrincipal->currentWidget() == Tab_Pesquisa && !edt_Pesquisar->text().trimmed().isEmpty())
            Acao([this] { Listar_Pacientes(); AtualizarTotal(); });
    });

    using T = TColunaGrade::TTipo;
    // The first value of each column is the field name that Grade->Texto and the fill from the
    // query look up; Editar and the scan button depend on "Codigo" and "Nome" being present.
    Grade->DefinirColunas({
        {QStringLiteral("Data_Cadastro"), QStringLiteral("Cadastrado em"), T::DataHora},
        {QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro},
        {QStringLiteral("CPF"), QStringLiteral("CPF")},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 260},
        {QStringLiteral("Data_Nascimento"), QStringLiteral("Nascido em"), T::Data},
        {QStringLiteral("Fone"), QStringLiteral("Fone")},
        {QStringLiteral("Whatsapp"), QStringLiteral("Whatsapp")},
        {QStringLiteral("Inscricao"), QStringLiteral("Inscricao")},
        {QStringLiteral("Cep"), QStringLiteral("Cep")},
        {QStringLiteral("Endereco"), QStringLiteral("Endereço")},
        {QStringLiteral("Numero"), QStringLiteral("Número")},
        {QStringLiteral("Bairro"), QStringLiteral("Bairro")},
        {QStringLiteral("Cidade"), QStringLiteral("Cidade")},
        {QStringLiteral("Estado"), QStringLiteral("Estado")},
        {QStringLiteral("Sexo"), QStringLiteral("Sexo")},
        {QStringLiteral("Responsavel"), QStringLiteral("Responsavel")},
        {QStringLiteral("Parentesco"), QStringLiteral("Parentesco")},
        {QStringLiteral("Observacao"), QStringLiteral("Observação")},
        {QStringLiteral("Email"), QStringLiteral("E-mail")},
        {QStringLiteral("Indicacao"), QStringLiteral("Indicação")},
        {QStringLiteral("Instagram"), QStringLiteral("Instagram")},
        {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status},
    });
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Paciente")));
}

void TF_Paciente::MontarCadastro()
{
    QWidget* t = Tab_Cadastro;
    auto* grade = new QGridLayout;
    int linha = 0;
    // Each field under its label; `largura` columns of a 6-column grid.
    int coluna = 0;
    // A field that would pass column 6 starts a new pair of grid rows at column 0. Worked: after
    // the first four width-1 fields fill columns 0 to 3 and the sex box takes 4 and 5, coluna is
    // forced to 6, so "Paciente" (width 4) gives 6+4>6, moves to row 2, column 0, and leaves
    // coluna at 4.
    auto campo = [&](const QString& rotulo, QWidget* w, int largura) {
        if (coluna + largura > 6) {
            linha += 2;
            coluna = 0;
        }
        auto* l = new QLabel(rotulo, t);
        // The label's buddy is the field, so the label's mnemonic moves the focus to it.
        l->setBuddy(w);
        grade->addWidget(l, linha, coluna, 1, largura);
        grade->addWidget(w, linha + 1, coluna, 1, largura);
        coluna += largura;
    };

    edt_id = Edit(t, "edt_id");
    edt_id->setReadOnly(true);
    Lbl_Data_Cadastro = new QLabel(t);
    Lbl_Data_Cadastro->setObjectName(QStringLiteral("Lbl_Data_Cadastro"));
    Medt_CPF = Edit(t, "Medt_CPF");
    // '0' is an optional digit in Qt masks: the field never blocks Enter; digits are counted.
    Medt_CPF->setInputMask(QStringLiteral("000.000.000-00"));
    edt_nome = Edit(t, "edt_nome", 50);
    ForcarMaiusculas(edt_nome);
    Medt_data_nascimento = Edit(t, "Medt_data_nascimento");
    Medt_data_nascimento->setInputMask(QStringLiteral("00/00/0000"));

    RGroupSexo = new QGroupBox(QStringLiteral("Sexo"), t);
    RGroupSexo->setObjectName(QStringLiteral("RGroupSexo"));
    auto* sexo = new QHBoxLayout(RGroupSexo);
    RbMasculino = new QRadioButton(QStringLiteral("Masculino"), RGroupSexo);
    RbMasculino->setObjectName(QStringLiteral("RbMasculino"));
    RbFeminino = new QRadioButton(QStringLiteral("Feminino"), RGroupSexo);
    RbFeminino->setObjectName(QStringLiteral("RbFeminino"));
    sexo->addWidget(RbMasculino);
    sexo->addWidget(RbFeminino);
    // The ids 0 and 1 are only for the group; the code reads the buttons' checked state directly.
    FSexo = new QButtonGroup(this);
    FSexo->addButton(RbMasculino, 0);
    FSexo->addButton(RbFeminino, 1);
    edt_telefone = Edit(t, "edt_telefone", 25);
    edt_telefone->setToolTip(QStringLiteral("Clique 2x para copiar para Whatsapp!"));
    SoDigitos(edt_telefone);
    edt_whatsapp = Edit(t, "edt_whatsapp", 25);
    SoDigitos(edt_whatsapp);
    edt_inscricao = Edit(t, "edt_inscricao", 20);
    edt_inscricao->setPlaceholderText(QStringLiteral("Código da Ficha"));

    MEdt_Cep = Edit(t, "MEdt_Cep");
    MEdt_Cep->setInputMask(QStringLiteral("00000-000"));
    MEdt_Cep->setToolTip(QStringLiteral("Pressione Enter para busca o endereço"));
    edt_endereco = Edit(t, "edt_endereco", 60);
    ForcarMaiusculas(edt_endereco);
    edt_numero = Edit(t, "edt_numero", 10);
    edt_bairro = Edit(t, "edt_bairro", 30);
    edt_cidade = Edit(t, "edt_cidade", 40);
    cbox_estado = new QComboBox(t);
    cbox_estado->setObjectName(QStringLiteral("cbox_estado"));
    cbox_estado->addItems(Estados);

    Edt_Responsavel = Edit(t, "Edt_Responsavel", 50);
    ForcarMaiusculas(Edt_Responsavel);
    Edt_Parentesco = Edit(t, "Edt_Parentesco", 25);
    ForcarMaiusculas(Edt_Parentesco);
    edt_email = Edit(t, "edt_email", 40);
    edt_indicacao = Edit(t, "edt_indicacao", 40);
    edt_instagram = Edit(t, "edt_instagram", 40);
    mm_Observacao = new QPlainTextEdit(t);
    mm_Observacao->setObjectName(QStringLiteral("mm_Observacao"));
    mm_Observacao->setMaximumHeight(70);
    // Caps the note at 200 characters, even when pasted: a 250-character paste keeps the first
    // 200. The blocker stops setPlainText from raising textChanged again inside this handler, and
    // the cursor is moved because replacing the text resets it to the start.
    connect(mm_Observacao, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = mm_Observacao->toPlainText();
        if (texto.size() > 200) {
            const QSignalBlocker bloqueio(mm_Observacao);
            mm_Observacao->setPlainText(texto.left(200));
            mm_Observacao->moveCursor(QTextCursor::End);
        }
    });

    campo(QStringLiteral("Código"), edt_id, 1);
    campo(QStringLiteral("Data Cadastro"), Lbl_Data_Cadastro, 1);
    campo(QStringLiteral("CPF"), Medt_CPF, 1);
    campo(QStringLiteral("Data Nascimento"), Medt_data_nascimento, 1);
    // The sex group takes columns 4 and 5 over both the label row and the field row of row 0,
    // beside the first four fields.
    grade->addWidget(RGroupSexo, linha, 4, 2, 2);
    // Forcing the column to 6 makes the next campo call start a new row pair instead of
    // overlapping the sex group.
    coluna = 6;
    campo(QStringLiteral("Paciente"), edt_nome, 4);
    campo(QStringLiteral("Telefone"), edt_telefone, 1);
    campo(QStringLiteral("Whatsapp"), edt_whatsapp, 1);
    campo(QStringLiteral("Inscrição"), edt_inscricao, 1);
    campo(QStringLiteral("Cep"), MEdt_Cep, 1);
    campo(QStringLiteral("Endereço"), edt_endereco, 3);
    campo(QStringLiteral("Número"), edt_numero, 1);
    campo(QStringLiteral("Bairro"), edt_bairro, 2);
    campo(QStringLiteral("Cidade"), edt_cidade, 3);
    campo(QStringLiteral("Estado"), cbox_estado, 1);
    campo(QStringLiteral("Responsável"), Edt_Responsavel, 4);
    campo(QStringLiteral("Parêntesco"), Edt_Parentesco, 2);
    campo(QStringLiteral("E-mail"), edt_email, 2);
    campo(QStringLiteral("Indicação"), edt_indicacao, 2);
    campo(QStringLiteral("Instagram"), edt_instagram, 2);
    // Width 6 takes a whole row pair; with the fields above it lands in rows 12 and 13.
    campo(QStringLiteral("Observação"), mm_Observacao, 6);

    // Photo, delete and status on the right.
    auto* lado = new QVBoxLayout;
    ImgFoto = new QLabel(t);
    ImgFoto->setObjectName(QStringLiteral("ImgFoto"));
    ImgFoto->setFixedSize(150, 170);
    ImgFoto->setAlignment(Qt::AlignCenter);
    ImgFoto->setStyleSheet(QStringLiteral("border: 1px solid #9aa7b8; background: #f4f6fa;"));
    auto* fotoBotoes = new QHBoxLayout;
    ImgEditaFoto = new QToolButton(t);
    ImgEditaFoto->setObjectName(QStringLiteral("ImgEditaFoto"));
    ImgEditaFoto->setText(QStringLiteral("Foto..."));
    ImgApagarFoto = new QToolButton(t);
    ImgApagarFoto->setObjectName(QStringLiteral("ImgApagarFoto"));
    ImgApagarFoto->setText(QStringLiteral("Apagar"));
    fotoBotoes->addWidget(ImgEditaFoto);
    fotoBotoes->addWidget(ImgApagarFoto);
    auto* excluir = new QGroupBox(QStringLiteral("Excluir Cadastro"), t);
    auto* excluirLayout = new QHBoxLayout(excluir);
    ImgExcluir = new QToolButton(excluir);
    ImgExcluir->setObjectName(QStringLiteral("ImgExcluir"));
    ImgExcluir->setText(QStringLiteral("Excluir"));
    ImgExcluir->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    excluirLayout->addWidget(ImgExcluir);
    lado->addWidget(ImgFoto);
    lado->addLayout(fotoBotoes);
    lado->addWidget(excluir);
    lado->addWidget(GpBoxStatus);
    lado->addStretch();

    auto* corpo = new QHBoxLayout;
    corpo->addLayout(grade, 1);
    corpo->addLayout(lado);
    LayoutCadastro->addLayout(corpo);

    auto* botoes = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("Novo"), t);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnGravar = new QPushButton(QStringLiteral("Gravar Novo"), t);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    botoes->addStretch();
    botoes->addWidget(BtnNovo);
    botoes->addWidget(BtnGravar);
    LayoutCadastro->addLayout(botoes);
    LayoutCadastro->addStretch();

    // All these actions except photo clearing go through Acao, which the base class provides.
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Acao([this] { Novo(false); }); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Acao([this] { BtnGravarClick(); }); });
    connect(ImgExcluir, &QToolButton::clicked, this, [this] { Acao([this] { ImgExcluirClick(); }); });
    connect(ImgEditaFoto, &QToolButton::clicked, this, [this] { Acao([this] { ImgEditaFotoClick(); }); });
    connect(ImgApagarFoto, &QToolButton::clicked, this, [this] { ImgApagarFotoClick(); });
    // These six fields get the event filter for Enter moves, clearing the masked fields, the
    // double-click copy and the checks on focus-out.
    for (QWidget* w : {static_cast<QWidget*>(Medt_CPF), static_cast<QWidget*>(edt_nome),
                       static_cast<QWidget*>(Medt_data_nascimento), static_cast<QWidget*>(MEdt_Cep),
                       static_cast<QWidget*>(Edt_Responsavel), static_cast<QWidget*>(edt_telefone)})
        w->installEventFilter(this);
}

void TF_Paciente::MontarParametros()
{
    // Builds the parameters tab; each box's click saves all four flags at once through
    // GravarObrigatorios.
    auto* layout = new QVBoxLayout(Tab_Parametros);
    auto* caixa = new QGroupBox(QStringLiteral("Campos Obrigatórios"), Tab_Parametros);
    auto* interno = new QVBoxLayout(caixa);
    auto marcar = [&](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, caixa);
        c->setObjectName(QLatin1String(nome));
        interno->addWidget(c);
        // Only the user's clicks write; filling the boxes does not.
        connect(c, &QCheckBox::clicked, this, [this] { Acao([this] { GravarObrigatorios(); }); });
        return c;
    };
    CkBoxObrigaDataNascimento = marcar("CkBoxObrigaDataNascimento", QStringLiteral("Data de Nascimento"));
    CkBoxObrigaCPF = marcar("CkBoxObrigaCPF", QStringLiteral("CPF"));
    CkBoxObrigaTelefone = marcar("CkBoxObrigaTelefone", QStringLiteral("Telefone"));
    CkBoxObrigaWhatsapp = marcar("CkBoxObrigaWhatsapp", QStringLiteral("Whatsapp"));
    layout->addWidget(caixa);
    layout->addStretch();
}

// --- showing and modes ----------------------------------------------------------------

void TF_Paciente::showEvent(QShowEvent* e)
{
    // A non-spontaneous show comes from the program calling show(), not from the window system
    // restoring the window, so the mode is applied each time the window is opened in code.
    TF_Padrao::showEvent(e);
    if (!e->spontaneous())
        Acao([this] { AplicarModo(); });
}

void TF_Paciente::AplicarModo()
{
    // Hides or shows a tab by widget rather than by index, so it keeps working whatever the tab
    // order.
    auto tab = [this](QWidget* w, bool visivel) { PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(w), visivel); };
    // Everything a mode may hide is made visible first, so a window shown again in another mode
    // does not keep the previous mode's hidden parts.
    tab(Tab_Cadastro, true);
    ImgPesquisarNovo->setVisible(true);
    BtnDigitalizar->setVisible(true);
    BtnEditar->setVisible(true);
    switch (Tag()) {
    case ModoBuscarDigitalizacao:
    case ModoBuscarAgenda:
    case ModoBuscarConsulta:
        tab(Tab_Cadastro, false);
        BtnDigitalizar->setVisible(false);
        BtnEditar->setVisible(false);
        // Search-only modes hide the "new" button only in the consultation search, so a new
        // patient can still be created from the agenda and scan searches.
        ImgPesquisarNovo->setVisible(Tag() != ModoBuscarConsulta);
        PgCtrlPrincipal->setCurrentWidget(Tab_Pesquisa);
        edt_Pesquisar->setFocus();
        break;
    case ModoNovoAgenda:
    case ModoNovoDigitalizacao:
        tab(Tab_Pesquisa, false);
        MostrarTabParametros(false);
        Novo(false);
        break;
    case ModoEditarAgenda:
        tab(Tab_Pesquisa, false);
        MostrarTabParametros(false);
        // In agenda edit mode the search is by FOrdemPedida; with a match the first row is opened
        // for editing, and with none the form tab is shown as it is.
        Listar_Pacientes();
        AtualizarTotal();
        if (Grade->Linhas() > 0)
            Editar(0);
        else
            PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
        break;
    default:
        break;
    }
    // The required-field boxes are refreshed from the store on each programmatic show, whatever
    // the mode.
    LerObrigatorios();
}

void TF_Paciente::LerObrigatorios()
{
    const TCamposObrigatorios c = FPacientes.LerObrigatorios();
    CkBoxObrigaCPF->setChecked(c.CPF);
    CkBoxObrigaTelefone->setChecked(c.Telefone);
    CkBoxObrigaWhatsapp->setChecked(c.Whatsapp);
    CkBoxObrigaDataNascimento->setChecked(c.DataNascimento);
}

void TF_Paciente::GravarObrigatorios()
{
    // The four flags are passed in the order CPF, telephone, WhatsApp, birth date; BtnGravarClick
    // builds its TCamposObrigatorios in the same order.
    FPacientes.GravarObrigatorios({CkBoxObrigaCPF->isChecked(), CkBoxObrigaTelefone->isChecked(),
                                   CkBoxObrigaWhatsapp->isChecked(), CkBoxObrigaDataNascimento->isChecked()});
}

// --- search ---------------------------------------------------------------------------

void TF_Paciente::Listar_Pacientes()
{
    TPesquisaPaciente p;
    p.Texto = edt_Pesquisar->text();
    p.Tipo = CBoxTipoFiltro->currentIndex() == 1 ? TPesquisaPaciente::TTipo::Iniciado : TPesquisaPaciente::TTipo::Contendo;
    p.Status = CBoxStatus->currentIndex() == 0   ? TPesquisaPaciente::TStatus::Todos
             : CBoxStatus->currentIndex() == 2 ? TPesquisaPaciente::TStatus::Inativos
                                               : TPesquisaPaciente::TStatus::Ativos;
    if (Tag() == ModoEditarAgenda) {
        // The agenda names the patient: shown even when inactive (the filter is out of reach).
        p.Ordem = FOrdemPedida;
        p.Status = TPesquisaPaciente::TStatus::Todos;
    }
    else if (p.Texto.trimmed().isEmpty())
        return;
    Grade->Limpar();
    auto q = FPacientes.Pesquisar(p);
    // A failed query leaves the grid empty, since it was cleared above.
    if (q)
        Grade->Preencher(*q);
}

// --- new record and editing -----------------------------------------------------------

void TF_Paciente::LimparCampos()
{
    // Any postal-code lookup still pending is cancelled first, so a late reply can't fill the
    // cleared form.
    FCep->Cancelar();
    for (QLineEdit* e : {edt_id, Medt_CPF, edt_nome, Medt_data_nascimento, edt_telefone, edt_whatsapp, edt_inscricao,
                         MEdt_Cep, edt_endereco, edt_numero, edt_bairro, edt_cidade, Edt_Responsavel, Edt_Parentesco,
                         edt_email, edt_indicacao, edt_instagram})
        e->clear();
    Lbl_Data_Cadastro->clear();
    mm_Observacao->clear();
    cbox_estado->setCurrentIndex(-1);
    // An exclusive button group won't let its checked button be unchecked, so exclusivity is
    // turned off for the reset and then restored.
    FSexo->setExclusive(false);
    RbMasculino->setChecked(false);
    RbFeminino->setChecked(false);
    FSexo->setExclusive(true);
    // Resetting the photo state together with the fields stops a photo picked for one record from
    // being saved with the next one.
    MostrarFoto(QImage());
    FAcaoFoto = TFotoPaciente::TAcao::Manter;
    FExtensao.clear();
    FCEPAtual.clear();
    EsconderStatus();
}

void TF_Paciente::Novo(bool daPesquisa)
{
    if (daPesquisa) {
        // Creating a new record from the search needs the profile's registration right; without it
        // the user stays on the search tab.
        if (!FContexto.Sessao.FCadastraPaciente_Perfil) {
            PgCtrlPrincipal->setCurrentWidget(Tab_Pesquisa);
            Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
            return;
        }
        // The mode change makes the save hand the new patient to the agenda through Entregar
        // instead of just closing.
        if (Tag() == ModoBuscarAgenda)
            setTag(ModoNovoAgenda);   // the agenda then receives the new patient
    }
    // The search text is read before the form is reset and becomes the new patient's name, cut to
    // the name field's limit: a 60-character search keeps its first 50.
    const QString nome = daPesquisa ? edt_Pesquisar->text().trimmed() : QString();
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    LimparCampos();
    // -1 marks the form as an unsaved record for Coletar, the checks and BtnGravarClick.
    FOrdem = -1;
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    edt_nome->setText(nome.left(edt_nome->maxLength()));
    Medt_CPF->setFocus();
}

void TF_Paciente::Editar(int linha)
{
    // Out-of-range rows, including -1 when nothing is selected, are ignored.
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    const int ordem = Grade->OrdemDaLinha(linha);
    const QString codigo = Grade->Texto(linha, QStringLiteral("Codigo"));
    const QString nome = Grade->Texto(linha, QStringLiteral("Nome"));
    switch (Tag()) {
    case ModoCadastro:
    case ModoEditarAgenda: {
        // The grid row only gives the record's order; the full record is read again from the store
        // so the form shows current data.
        const auto p = FPacientes.Ler(ordem);
        if (!p) {
            Dialogos().Aviso(QStringLiteral("Cliente não encontrado!"));
            return;
        }
        Carregar(*p);
        if (FContexto.Log)
            FContexto.Log->Registrar(ordem, TLogAcesso::Abrir, QStringLiteral("Cadastro de Paciente"));
        PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
        BtnNovo->setFocus();
        return;
    }
    case ModoBuscarAgenda:
    case ModoNovoDigitalizacao:
    case ModoBuscarDigitalizacao:
    case ModoClientePesquisaReceber:
    case ModoBuscarConsulta:
        // The caller gets the code and name from the grid row and the order; the window closes
        // even if Entregar could not find the agenda.
        Entregar(codigo, nome, ordem);
        close();
        return;
    default:
        return;   // modes 1 and 5: choosing a result does nothing
    }
}

void TF_Paciente::Carregar(const TPaciente& p)
{
    // Clearing first makes fields the record leaves empty (invalid birth date, unknown state)
    // start blank, and resets the photo action to Manter so the loaded photo is not written back
    // on save.
    LimparCampos();
    FOrdem = p.Ordem;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    edt_id->setText(QString::number(p.Codigo));
    Lbl_Data_Cadastro->setText(p.Data_Cadastro.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    Medt_CPF->setText(p.CPF);
    edt_nome->setText(p.Nome);
    if (p.Data_Nascimento.isValid())
        Medt_data_nascimento->setText(p.Data_Nascimento.toString(QStringLiteral("ddMMyyyy")));
    if (p.Sexo == u"M")
        RbMasculino->setChecked(true);
    else
        RbFeminino->setChecked(true);
    edt_telefone->setText(p.Fone);
    edt_whatsapp->setText(p.Whatsapp);
    edt_inscricao->setText(p.Inscricao);
    // Recording the loaded postal code lets Enter on the unchanged code skip the lookup while the
    // address is filled in.
    FCEPAtual = p.Cep;
    MEdt_Cep->setText(p.Cep);
    edt_endereco->setText(p.Endereco);
    edt_numero->setText(p.Numero);
    edt_bairro->setText(p.Bairro);
    edt_cidade->setText(p.Cidade);
    cbox_estado->setCurrentIndex(cbox_estado->findText(p.Estado));
    Edt_Responsavel->setText(p.Responsavel);
    Edt_Parentesco->setText(p.Parentesco);
    edt_email->setText(p.Email);
    edt_indicacao->setText(p.Indicacao);
    edt_instagram->setText(p.Instagram);
    mm_Observacao->setPlainText(p.Observacao);
    MostrarStatus(p.Inativo);
    // PNG or JPEG; a picture that cannot be read stays stored and is just not shown.
    const QString foto = FPacientes.Foto(p.Ordem);
    QImage imagem;
    if (!foto.isEmpty())
        imagem.loadFromData(TGerais::Base64ParaBytes(foto));
    MostrarFoto(imagem);
}

TPaciente TF_Paciente::Coletar() const
{
    TPaciente p;
    p.Ordem = FOrdem;
    // A new record is sent with code 0 whatever the code field shows.
    p.Codigo = FOrdem < 0 ? 0 : edt_id->text().toInt();
    // CPF and postal code are stored as digits only, taken from the masked text through
    // TPacientes::Digitos.
    p.CPF = TPacientes::Digitos(Medt_CPF->text());
    p.Nome = edt_nome->text().trimmed();
    p.Fone = edt_telefone->text();
    p.Whatsapp = edt_whatsapp->text();
    p.Inscricao = edt_inscricao->text();
    p.Cep = TPacientes::Digitos(MEdt_Cep->text());
    p.Endereco = edt_endereco->text();
    p.Numero = edt_numero->text();
    p.Bairro = edt_bairro->text();
    p.Cidade = edt_cidade->text();
    p.Estado = cbox_estado->currentText();
    // With neither radio checked, the sex is an empty string; Validar decides whether that is
    // accepted.
    p.Sexo = RbMasculino->isChecked() ? QStringLiteral("M") : RbFeminino->isChecked() ? QStringLiteral("F") : QString();
    p.Responsavel = Edt_Responsavel->text();
    p.Parentesco = Edt_Parentesco->text();
    p.Observacao = mm_Observacao->toPlainText();
    p.Email = edt_email->text();
    p.Indicacao = edt_indicacao->text();
    p.Instagram = edt_instagram->text();
    // A new record is always saved as active; an existing one takes the status from the base
    // class's status control.
    p.Inativo = FOrdem >= 0 && Inativo();
    return p;
}

// --- field checks ---------------------------------------------------------------------

void TF_Paciente::Focar(const QString& campo)
{
    // The field name comes from a validation failure and is looked up among the window's children
    // by object name; an unknown name does nothing.
    if (auto* w = findChild<QWidget*>(campo)) {
        if (w == RGroupSexo)
            w = RbMasculino;
        w->setFocus();
    }
}

void TF_Paciente::Medt_CPFExit()
{
    const QString cpf = TPacientes::Digitos(Medt_CPF->text());
    if (cpf.isEmpty())
        return;
    // The CPF check gets the record's own code, or 0 for an unsaved record; a failure is shown and
    // the focus sent back to the CPF field.
    if (const auto falha = FPacientes.VerificarCPF(cpf, FOrdem < 0 ? 0 : edt_id->text().toInt())) {
        Dialogos().Aviso(falha->Mensagem);
        Medt_CPF->setFocus();
    }
}

void TF_Paciente::Valida_Cadastro()
{
    const TDataDigitada data = TDataDigitada::De(Medt_data_nascimento->text());
    // The similar-patient check needs both a name and a complete, valid birth date, so a partly
    // typed date skips it.
    if (edt_nome->text().trimmed().isEmpty() || data.Vazia || !data.Data.isValid())
        return;
    const int outro = FPacientes.CodigoSimilar(edt_nome->text().trimmed(), data.Data,
                                               FOrdem < 0 ? 0 : edt_id->text().toInt());
    // A code of 0 or more names the similar record; a negative result means none was found.
    if (outro >= 0)
        Dialogos().Aviso(TPacientes::MensagemSimilar(outro));
}

bool TF_Paciente::eventFilter(QObject* objeto, QEvent* evento)
{
    const auto tipo = evento->type();
    if (tipo == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const int k = tecla->key();
        const bool mascara = objeto == Medt_CPF || objeto == Medt_data_nascimento || objeto == MEdt_Cep;
        // In the masked fields, Backspace or Delete empties the whole field rather than one
        // character, and the key goes no further.
        if (mascara && (k == Qt::Key_Backspace || k == Qt::Key_Delete)) {
            static_cast<QLineEdit*>(objeto)->clear();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The line edit would pass Enter on to the window, which edits the row
            // under the focus: with the focus just moved to the grid, that would pick
            // the first result at once.
            if (objeto == edt_Pesquisar) {
                Acao([this] {
                    Listar_Pacientes();
                    AtualizarTotal();
                    if (Grade->Linhas() > 0)
                        DBGridPesquisa->setFocus();
                });
                return true;
            }
            // Enter in CPF always moves to the name; in name and guardian it moves only once the
            // field has text, and otherwise falls through to the base filter.
            if (objeto == Medt_CPF) {
                edt_nome->setFocus();
                return true;
            }
            if (objeto == edt_nome && !edt_nome->text().trimmed().isEmpty()) {
                Medt_data_nascimento->setFocus();
                return true;
            }
            if (objeto == Edt_Responsavel && !Edt_Responsavel->text().trimmed().isEmpty()) {
                Edt_Parentesco->setFocus();
                return true;
            }
            // Enter in the postal code starts the address lookup and does not move the focus;
            // CepRespondido moves it when an address is found.
            if (objeto == MEdt_Cep) {
                Acao([this] { MEdt_CepEnter(); });
                return true;
            }
        }
    } else if (tipo == QEvent::MouseButtonDblClick && objeto == edt_telefone) {
        // A double click copies the telephone into WhatsApp, replacing what was there.
        edt_whatsapp->setText(edt_telefone->text());
    } else if (tipo == QEvent::FocusOut) {
        // Only when the user moves on: a message box taking the focus must not check again.
        const auto razao = static_cast<QFocusEvent*>(evento)->reason();
        // Focus lost to a popup or to the window going inactive is not in this list, so those
        // never start a check.
        const bool saiu = razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason
                       || razao == Qt::MouseFocusReason || razao == Qt::ShortcutFocusReason
                       || razao == Qt::OtherFocusReason;
        if (saiu && !FVerificando && (objeto == Medt_CPF || objeto == edt_nome || objeto == Medt_data_nascimento)) {
            // The check is deferred to the next event-loop pass so it runs after the focus has
            // settled; the guarded pointer and the visibility test skip it if the field is gone or
            // the window was hidden meanwhile.
            QPointer<QObject> alvo(objeto);
            QTimer::singleShot(0, this, [this, alvo] {
                if (!alvo || !isVisible())
                    return;
                // The flag is set around the check so that focus-out events raised while its
                // message box is open can't queue a second check.
                FVerificando = true;
                Acao([this, alvo] {
                    if (alvo == Medt_CPF)
                        Medt_CPFExit();
                    else
                        Valida_Cadastro();
                });
                FVerificando = false;
            });
        }
    }
    // Every event, including the ones handled above without returning, also reaches the base
    // filter.
    return TF_Padrao::eventFilter(objeto, evento);
}

// --- postal code ----------------------------------------------------------------------

void TF_Paciente::MEdt_CepEnter()
{
    const QString cep = TPacientes::Digitos(MEdt_Cep->text());
    if (cep.isEmpty())
        return;
    // The lookup is skipped when the code equals the last one looked up and the address or
    // district already has text. Worked: a record loaded with its code and address ignores Enter,
    // but clearing both address and district lets the same code be looked up again.
    const bool vazio = edt_bairro->text().isEmpty() && edt_endereco->text().isEmpty();
    if (cep == FCEPAtual && !vazio)
        return;
    // The previous code is captured so a failed reply can restore it; FCEPAtual moves to the new
    // code only when Buscar reports true.
    const QString anterior = FCEPAtual;
    if (FCep->Buscar(cep, [this, anterior](const TResultadoCep& r) { CepRespondido(r, anterior); }))
        FCEPAtual = cep;
}

void TF_Paciente::CepRespondido(const TResultadoCep& r, const QString& anterior)
{
    switch (r.Situacao) {
    case TResultadoCep::TSituacao::Encontrado:
        // Only on a found address are the fields overwritten; a state code not in the combo clears
        // it, and an empty state leaves the choice as it was.
        edt_endereco->setText(r.Endereco.Logradouro.toUpper());
        edt_bairro->setText(r.Endereco.Bairro);
        if (!r.Endereco.Estado.isEmpty())
            cbox_estado->setCurrentIndex(cbox_estado->findText(r.Endereco.Estado.toUpper()));
        edt_cidade->setText(r.Endereco.Cidade);
        edt_numero->setFocus();
        break;
    // A code with no address changes nothing and keeps FCEPAtual at the new code.
    case TResultadoCep::TSituacao::SemEndereco:
        break;
    case TResultadoCep::TSituacao::Falha:
        // Nothing changed: Enter on the same code tries again.
        FCEPAtual = anterior;
        Dialogos().Erro(r.Erro);
        break;
    }
}

// --- save and delete ------------------------------------------------------------------

void TF_Paciente::BtnGravarClick()
{
    TPaciente p = Coletar();
    // The required fields come from the check boxes as they stand now, in the same order as
    // GravarObrigatorios.
    const TCamposObrigatorios obrigatorios{CkBoxObrigaCPF->isChecked(), CkBoxObrigaTelefone->isChecked(),
                                           CkBoxObrigaWhatsapp->isChecked(), CkBoxObrigaDataNascimento->isChecked()};
    // Validar also gets the raw date text, so a partly typed date can be reported even though
    // Coletar does not carry it.
    if (const auto falha = FPacientes.Validar(p, Medt_data_nascimento->text(), obrigatorios)) {
        Dialogos().Aviso(falha->Mensagem);
        Focar(falha->Campo);
        return;
    }
    TFotoPaciente foto;
    if (FImagem.isNull()) {
        // With no image shown, a new record or an explicit delete sends Apagar, and an existing
        // record whose photo was never shown keeps its stored one.
        foto.Acao = FOrdem < 0 || FAcaoFoto == TFotoPaciente::TAcao::Apagar ? TFotoPaciente::TAcao::Apagar
                                                                          : TFotoPaciente::TAcao::Manter;
    } else if (FAcaoFoto == TFotoPaciente::TAcao::Gravar) {
        foto.Acao = TFotoPaciente::TAcao::Gravar;
        // JPG and JPEG pictures keep their format; any other extension is encoded as PNG.
        const QString formato = FExtensao == u"JPG" || FExtensao == u"JPEG" ? FExtensao : QStringLiteral("PNG");
        foto.Base64 = TGerais::ImagemParaBase64(FImagem, formato);
        if (foto.Base64.isEmpty())
            return;   // the conversion said why
    }
    // After Gravar, the order and code are read back from p, so a new record turns into an edit of
    // the saved row and a second save updates it instead of inserting again.
    FPacientes.Gravar(p, foto);
    FOrdem = p.Ordem;
    FAcaoFoto = TFotoPaciente::TAcao::Manter;
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    edt_id->setText(QString::number(p.Codigo));
    // The record is read again to show the registration date and status as stored.
    if (const auto gravado = FPacientes.Ler(p.Ordem)) {
        Lbl_Data_Cadastro->setText(gravado->Data_Cadastro.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        MostrarStatus(gravado->Inativo);
    }

    const int modo = Tag();
    // Any mode from 1 to 99 offers to go back; only the new-in-agenda, new-in-scan and launch
    // modes hand the saved patient back before closing.
    if (modo >= 1 && modo <= 99) {
        if (!Dialogos().Pergunta(QStringLiteral("Retornar a tela anterior ?"), QStringLiteral("Atenção!")))
            return;
        if (modo == ModoNovoAgenda || modo == ModoNovoDigitalizacao || modo == ModoClienteLancamento)
            Entregar(QString::number(p.Codigo), p.Nome, p.Ordem);
        close();
        return;
    }
    BtnNovo->setFocus();
}

void TF_Paciente::ImgExcluirClick()
{
    // Deleting needs a saved record with its code shown.
    if (FOrdem < 0 || edt_id->text().trimmed().isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Cliente não encontrado!"));
        return;
    }
    if (!Dialogos().Pergunta(QStringLiteral("Confirmar Exclusão?"), QStringLiteral("Atenção!")))
        return;
    switch (FPacientes.Excluir(FOrdem)) {
    case TPacientes::TExclusao::TemConsultas:
        Dialogos().Aviso(QStringLiteral("Existem consultas relacionadas a esse cadastro, não será possível sua "
                                        "exclusão, podendo apenas ser inativado!"));
        return;
    case TPacientes::TExclusao::NaoEncontrado:
        Dialogos().Aviso(QStringLiteral("Cliente não encontrado!"));
        // A record already gone is reported and then handled like a deletion: the form is reset
        // for a new entry.
        [[fallthrough]];
    case TPacientes::TExclusao::Excluido:
        Novo(false);
        return;
    }
}

// --- photo ----------------------------------------------------------------------------

void TF_Paciente::MostrarFoto(const QImage& imagem)
{
    // FImagem keeps the full-size picture for saving; the label shows only a copy scaled to fit
    // 150x170 with its proportions kept.
    FImagem = imagem;
    if (imagem.isNull())
        ImgFoto->clear();
    else
        ImgFoto->setPixmap(QPixmap::fromImage(imagem.scaled(ImgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TF_Paciente::ImgEditaFotoClick()
{
    const QString arquivo = EscolherArquivoFoto ? EscolherArquivoFoto() : QString();
    if (arquivo.isEmpty())
        return;
    // The chosen file must exist and decode as an image before anything changes; on failure the
    // current photo and its pending action stay as they were.
    if (!QFileInfo::exists(arquivo)) {
        Dialogos().Erro(QStringLiteral("Arquivo não existe."));
        return;
    }
    QImage imagem(arquivo);
    if (imagem.isNull()) {
        Dialogos().Erro(QStringLiteral("Imagem inválida."));
        return;
    }
    MostrarFoto(imagem);
    // The upper-cased suffix is kept for BtnGravarClick's format choice, and Gravar marks the
    // photo to be written on the next save.
    FExtensao = QFileInfo(arquivo).suffix().toUpper();
    FAcaoFoto = TFotoPaciente::TAcao::Gravar;
}

void TF_Paciente::ImgApagarFotoClick()
{
    // The frame is only cleared here; the stored photo is deleted on the next save, through the
    // Apagar action.
    MostrarFoto(QImage());
    FAcaoFoto = TFotoPaciente::TAcao::Apagar;
}

// --- hand-back --------------------------------------------------------------------------

bool TF_Paciente::Entregar(const QString& codigo, const QString& nome, int ordem)
{
    // Agenda modes write into the agenda window found by FFormID; every other mode goes through
    // DevolverEscolha.
    const int modo = Tag();
    if (modo == ModoNovoAgenda || modo == ModoBuscarAgenda) {
        QWidget* agenda = FContexto.Principal ? FContexto.Principal->FindFormByID(FFormID) : nullptr;
        if (!agenda) {
            Dialogos().Aviso(QStringLiteral("Formulário não encontrado."));
            return false;
        }
        // An agenda that implements TDestinoPaciente receives the patient through that interface;
        // otherwise its child widgets are filled by object name, and any widget not found is
        // skipped without error.
        if (auto* destino = dynamic_cast<TDestinoPaciente*>(agenda)) {
            destino->ReceberPaciente(codigo, nome, ordem);
        } else {
            if (auto* e = agenda->findChild<QLineEdit*>(QStringLiteral("EdtCodPaciente")))
                e->setText(codigo);
            if (auto* l = agenda->findChild<QLabel*>(QStringLiteral("LblNomePaciente"))) {
                l->setText(nome);
                l->setProperty("Tag", ordem);
            }
        }
    } else {
        DevolverEscolha(codigo, nome, ordem);
    }
    // The signal is emitted on each successful hand-back; only a missing agenda returns false, and
    // then no signal is sent.
    emit PacienteEscolhido(codigo, nome, ordem);
    return true;
}
