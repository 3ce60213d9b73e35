#include "U_Usuario.h"
#include "platform/ui/uEdicao.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QValidator>

namespace {

const QString SemPermissao = QStringLiteral("Sem permissão para esse recurso!");


QToolButton* Figura(QWidget* dono, const QString& nome, const QString& texto)
{
    auto* b = new QToolButton(dono);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(texto);
    return b;
}

QComboBox* Lista(QWidget* dono, const QString& nome)
{
    auto* c = new QComboBox(dono);
    c->setObjectName(nome);
    c->setMinimumWidth(200);
    return c;
}

void Preencher(QComboBox* combo, const QList<TUsuarios::TItem>& itens, bool vazio)
{
    combo->clear();
    if (vazio)
        combo->addItem(QString(), -1);
    for (const auto& i : itens)
        combo->addItem(i.Texto, i.Ordem);
}

// A stored reference that the list does not offer (an inactive specialty, a register
// the signed-in user cannot see) is kept as it is unless the user picks another entry.
void Selecionar(QComboBox* combo, int ordem)
{
    combo->setProperty("Tag", ordem);
    combo->setCurrentIndex(combo->findData(ordem));
}

int Escolhido(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return combo->property("Tag").isValid() ? combo->property("Tag").toInt() : -1;
    return combo->currentData().toInt();
}

QGroupBox* Grupo(QWidget* dono, const QString& nome, const QString& titulo)
{
    auto* g = new QGroupBox(titulo, dono);
    g->setObjectName(nome);
    return g;
}

} // namespace

TF_Usuarios::TF_Usuarios(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Usuários"), parent), FUsuarios(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_Usuarios"));
    setWindowTitle(QStringLiteral("Usuários"));
    EscolherArquivoFoto = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Foto"), QString(), QStringLiteral("PNG (*.png)"));
    };
    MontarPesquisa();
    MontarCadastro();
    MontarHorarios();
    Acao([this] { CarregarCombos(); });
    // Starts ready for a new user; nothing is read until "Novo" or "Editar".
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    PgCtrlCadastro->setTabVisible(PgCtrlCadastro->indexOf(Tab_Chat), false);
    resize(980, 640);
}

// --- building ---------------------------------------------------------------------------

void TF_Usuarios::MontarPesquisa()
{
    edt_Pesquisar->setToolTip(QStringLiteral("Digite o Código, Apelido ou o Nome"));
    edt_Pesquisar->setPlaceholderText(QStringLiteral("Digite o Código, Apelido ou o Nome"));
    connect(edt_Pesquisar, &QLineEdit::returnPressed, this, [this] {
        if (Grade->Linhas() > 0)
            DBGridPesquisa->setFocus();
    });

    auto* filtros = new QHBoxLayout;
    CBoxFiltroPerfil = Lista(Tab_Pesquisa, QStringLiteral("CBoxFiltroPerfil"));
    CBoxFiltroEspecialidade = Lista(Tab_Pesquisa, QStringLiteral("CBoxFiltroEspecialidade"));
    BtnHorarios = new QPushButton(QStringLiteral("Horários"), Tab_Pesquisa);
    BtnHorarios->setObjectName(QStringLiteral("BtnHorarios"));
    filtros->addWidget(new QLabel(QStringLiteral("Perfil"), Tab_Pesquisa));
    filtros->addWidget(CBoxFiltroPerfil);
    filtros->addWidget(new QLabel(QStringLiteral("Especialidade"), Tab_Pesquisa));
    filtros->addWidget(CBoxFiltroEspecialidade);
    filtros->addStretch();
    filtros->addWidget(BtnHorarios);
    auto filtrar = [this] { Acao([this] { Pesquisar(); AtualizarTotal(); }); };
    connect(CBoxFiltroPerfil, &QComboBox::currentIndexChanged, this, filtrar);
    connect(CBoxFiltroEspecialidade, &QComboBox::currentIndexChanged, this, filtrar);
    connect(BtnHorarios, &QPushButton::clicked, this, [this] {
        const int linha = Grade->LinhaAtual();
        if (linha < 0)
            return;
        Acao([this, linha] {
            EditarRegistro(linha);
            AbrirHorarios(Grade->OrdemDaLinha(linha));
        });
    });

    PnlDias = Grupo(Tab_Pesquisa, QStringLiteral("PnlDias"), QStringLiteral("Atende nos dias"));
    PnlDias->setFixedWidth(300);
    auto* dias = new QVBoxLayout(PnlDias);
    DBGridDias = new QTableView(PnlDias);
    DBGridDias->setObjectName(QStringLiteral("DBGridDias"));
    dias->addWidget(DBGridDias);
    GradeDias = new TGrade(DBGridDias, this);
    using T = TColunaGrade::TTipo;
    GradeDias->DefinirColunas({{QStringLiteral("Unidade"), QStringLiteral("Unidade"), T::Texto, 78},
                               {QStringLiteral("Dia"), QStringLiteral("Dia"), T::Texto, 82},
                               {QStringLiteral("Chegada"), QStringLiteral("Chegada"), T::Texto, 52},
                               {QStringLiteral("Saida"), QStringLiteral("Saída"), T::Texto, 52}});
    PnlDias->hide();

    auto* layout = qobject_cast<QVBoxLayout*>(Tab_Pesquisa->layout());
    layout->removeWidget(DBGridPesquisa);
    auto* meio = new QHBoxLayout;
    meio->addWidget(DBGridPesquisa, 1);
    meio->addWidget(PnlDias);
    layout->insertLayout(1, filtros);
    layout->insertLayout(2, meio, 1);

    Grade->DefinirColunas({{QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 60},
                           {QStringLiteral("Apelido"), QStringLiteral("Apelido"), T::Texto, 110},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 220},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 50},
                           {QStringLiteral("Usar_Sistema"), QStringLiteral("Usar Sistema"), T::SimNao, 95},
                           {QStringLiteral("Tipo"), QStringLiteral("Tipo"), T::Texto, 40},
                           {QStringLiteral("Perfil"), QStringLiteral("Perfil"), T::Texto, 100},
                           {QStringLiteral("Especialidade"), QStringLiteral("Especialidade"), T::Texto, 120},
                           {QStringLiteral("Avisar_T_Normais_Dia"), QStringLiteral("Avisar T. Normais"), T::Inteiro, 120},
                           {QStringLiteral("Avisar_T_Retornos_Dia"), QStringLiteral("Avisar T. Retornos"), T::Inteiro, 125},
                           {QStringLiteral("CRM"), QStringLiteral("CRM"), T::Texto, 80},
                           {QStringLiteral("Unidade"), QStringLiteral("Unidade"), T::Texto, 120},
                           {QStringLiteral("Valor_Consulta"), QStringLiteral("Valor Consulta"), T::Moeda, 110}});
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Usuario")));
    connect(DBGridPesquisa->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Acao([this] { AtualizarDias(); }); });
}

void TF_Usuarios::MontarCadastro()
{
    auto* topo = new QGridLayout;
    edt_Codigo = new QLineEdit(Tab_Cadastro);
    edt_Codigo->setObjectName(QStringLiteral("edt_Codigo"));
    edt_Codigo->setReadOnly(true);
    edt_Codigo->setMaximumWidth(90);
    edt_Apelido = new QLineEdit(Tab_Cadastro);
    edt_Apelido->setObjectName(QStringLiteral("edt_Apelido"));
    edt_Apelido->setMaxLength(20);
    ForcarMaiusculas(edt_Apelido);
    edt_Nome = new QLineEdit(Tab_Cadastro);
    edt_Nome->setObjectName(QStringLiteral("edt_Nome"));
    edt_Nome->setMaxLength(50);
    ForcarMaiusculas(edt_Nome);
    edt_Senha = new QLineEdit(Tab_Cadastro);
    edt_Senha->setObjectName(QStringLiteral("edt_Senha"));
    edt_Senha->setMaxLength(25);
    edt_Senha->setEchoMode(QLineEdit::Password);
    edt_Senha->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
    CkBoxAcessoLiberado = new QCheckBox(QStringLiteral("Acesso Liberado"), Tab_Cadastro);
    CkBoxAcessoLiberado->setObjectName(QStringLiteral("CkBoxAcessoLiberado"));
    topo->addWidget(new QLabel(QStringLiteral("Código"), Tab_Cadastro), 0, 0);
    topo->addWidget(new QLabel(QStringLiteral("Apelido ( obrigatório )"), Tab_Cadastro), 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Nome Completo ( obrigatório )"), Tab_Cadastro), 0, 2);
    topo->addWidget(new QLabel(QStringLiteral("Senha ( obrigatório )"), Tab_Cadastro), 0, 3);
    topo->addWidget(edt_Codigo, 1, 0);
    topo->addWidget(edt_Apelido, 1, 1);
    topo->addWidget(edt_Nome, 1, 2);
    topo->addWidget(edt_Senha, 1, 3);
    topo->addWidget(CkBoxAcessoLiberado, 1, 4);
    topo->setColumnStretch(2, 1);
    LayoutCadastro->addLayout(topo);
    auto paraSenha = [this] {
        if (!edt_Nome->text().trimmed().isEmpty())
            edt_Senha->setFocus();
        else
            edt_Nome->setFocus();
    };
    connect(edt_Apelido, &QLineEdit::returnPressed, this, paraSenha);
    connect(edt_Nome, &QLineEdit::returnPressed, this, paraSenha);

    PgCtrlCadastro = new QTabWidget(Tab_Cadastro);
    PgCtrlCadastro->setObjectName(QStringLiteral("PgCtrlCadastro"));
    Tab_Basicos = MontarBasicos();
    Tab_Caixas = MontarCaixas();
    Tab_Chat = MontarChat();
    PgCtrlCadastro->addTab(Tab_Basicos, QStringLiteral("Básicos"));
    PgCtrlCadastro->addTab(Tab_Caixas, QStringLiteral("Permissão Caixas"));
    PgCtrlCadastro->addTab(Tab_Chat, QStringLiteral("Permissões para Chat"));
    LayoutCadastro->addWidget(PgCtrlCadastro, 1);
    connect(PgCtrlCadastro, &QTabWidget::currentChanged, this, [this](int indice) {
        QWidget* aba = PgCtrlCadastro->widget(indice);
        if (aba == Tab_Caixas)
            Acao([this] {
                if (CBoxUnidadeCaixas->count() == 0) {
                    const QSignalBlocker bloqueio(CBoxUnidadeCaixas);
                    TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Unidades_Atendimento"),
                                                  CBoxUnidadeCaixas, false);
                    CBoxUnidadeCaixas->setCurrentIndex(CBoxUnidadeCaixas->findData(FContexto.Sessao.OrdemUnidadeLogada()));
                }
                AtualizarCaixas();
            });
        else if (aba == Tab_Chat)
            Acao([this] { AtualizarChat(); });
    });

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(GpBoxStatus);
    rodape->addStretch();
    BtnNovo = new QPushButton(QStringLiteral("Novo"), Tab_Cadastro);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnGravar = new QPushButton(QStringLiteral("Gravar"), Tab_Cadastro);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnGravar->setMinimumWidth(120);
    rodape->addWidget(BtnNovo);
    rodape->addWidget(BtnGravar);
    LayoutCadastro->addLayout(rodape);
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Acao([this] { NovoRegistro(); }); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Acao([this] { Gravar(); }); });
}

QWidget* TF_Usuarios::MontarBasicos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("Tab_Basicos"));
    auto* layout = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;

    auto* perfil = new QHBoxLayout;
    CBoxPerfil = Lista(aba, QStringLiteral("CBoxPerfil"));
    ImgNovoPerfil = Figura(aba, QStringLiteral("ImgNovoPerfil"), QStringLiteral("Cadastrar Novo"));
    perfil->addWidget(new QLabel(QStringLiteral("Perfil do Usuário ( Permissões )"), aba));
    perfil->addWidget(CBoxPerfil, 1);
    perfil->addWidget(ImgNovoPerfil);
    esquerda->addLayout(perfil);
    connect(ImgNovoPerfil, &QToolButton::clicked, this,
            [this] { Acao([this] { AbrirCadastro(QStringLiteral("TF_Perfil_Usuario")); }); });

    auto* tipo = new QHBoxLayout;
    CBoxTipo = Lista(aba, QStringLiteral("CBoxTipo"));
    CBoxTipo->addItems({QStringLiteral("Outro"), QStringLiteral("Atendente"), QStringLiteral("Profissional")});
    tipo->addWidget(new QLabel(QStringLiteral("Tipo"), aba));
    tipo->addWidget(CBoxTipo);
    tipo->addStretch();
    ImgCarregarCombos = Figura(aba, QStringLiteral("ImgCarregarCombos"), QStringLiteral("Carregar Combos"));
    tipo->addWidget(ImgCarregarCombos);
    esquerda->addLayout(tipo);
    connect(CBoxTipo, &QComboBox::currentIndexChanged, this, &TF_Usuarios::MostrarGrupoTipo);
    connect(ImgCarregarCombos, &QToolButton::clicked, this, [this] { Acao([this] { CarregarListasProfissional(); }); });

    GpBoxColaborador = Grupo(aba, QStringLiteral("GpBoxColaborador"), QStringLiteral("Colaborador"));
    auto* colaborador = new QFormLayout(GpBoxColaborador);
    CBoxUnidade = Lista(GpBoxColaborador, QStringLiteral("CBoxUnidade"));
    CkBoxRestringirUnidade = new QCheckBox(QStringLiteral("Só permitir agendar nessa undade"), GpBoxColaborador);
    CkBoxRestringirUnidade->setObjectName(QStringLiteral("CkBoxRestringirUnidade"));
    colaborador->addRow(QStringLiteral("Unidade de Atendimento "), CBoxUnidade);
    colaborador->addRow(QString(), CkBoxRestringirUnidade);
    esquerda->addWidget(GpBoxColaborador);

    GpBoxProfissional = Grupo(aba, QStringLiteral("GpBoxProfissional"), QStringLiteral("Dados do Profissional"));
    auto* prof = new QGridLayout(GpBoxProfissional);
    CBoxEspecialidade = Lista(GpBoxProfissional, QStringLiteral("CBoxEspecialidade"));
    ImgNovaEspecialidade = Figura(GpBoxProfissional, QStringLiteral("ImgNovaEspecialidade"), QStringLiteral("Cadastrar Nova"));
    CBoxPreConsulta = Lista(GpBoxProfissional, QStringLiteral("CBoxPreConsulta"));
    ImgNovaPreConsulta = Figura(GpBoxProfissional, QStringLiteral("ImgNovaPreConsulta"), QStringLiteral("Cadastrar Nova"));
    // The pre-consultation designer is not part of the program yet.
    ImgNovaPreConsulta->setEnabled(false);
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), this);
    EdtAvisarNormais = new QLineEdit(GpBoxProfissional);
    EdtAvisarNormais->setObjectName(QStringLiteral("EdtAvisarNormais"));
    EdtAvisarNormais->setValidator(digitos);
    EdtAvisarNormais->setMaximumWidth(90);
    EdtAvisarRetornos = new QLineEdit(GpBoxProfissional);
    EdtAvisarRetornos->setObjectName(QStringLiteral("EdtAvisarRetornos"));
    EdtAvisarRetornos->setValidator(digitos);
    EdtAvisarRetornos->setMaximumWidth(90);
    edt_CRM = new QLineEdit(GpBoxProfissional);
    edt_CRM->setObjectName(QStringLiteral("edt_CRM"));
    edt_CRM->setMaxLength(20);
    edt_CRM->setMaximumWidth(200);
    edt_Valor = new QLineEdit(GpBoxProfissional);
    edt_Valor->setObjectName(QStringLiteral("edt_Valor"));
    edt_Valor->setAlignment(Qt::AlignRight);
    edt_Valor->setMaximumWidth(140);
    edt_Valor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,17}(,[0-9]{0,4})?")), edt_Valor));
    BtnHorariosProfissional = new QPushButton(QStringLiteral("Horários"), GpBoxProfissional);
    BtnHorariosProfissional->setObjectName(QStringLiteral("BtnHorariosProfissional"));
    prof->addWidget(new QLabel(QStringLiteral("Especialidade do Médico"), GpBoxProfissional), 0, 0);
    prof->addWidget(CBoxEspecialidade, 0, 1, 1, 2);
    prof->addWidget(ImgNovaEspecialidade, 0, 3);
    prof->addWidget(new QLabel(QStringLiteral("Usar Pré-Consulta"), GpBoxProfissional), 1, 0);
    prof->addWidget(CBoxPreConsulta, 1, 1, 1, 2);
    prof->addWidget(ImgNovaPreConsulta, 1, 3);
    prof->addWidget(new QLabel(QStringLiteral("Avisar T. Normais p/ dia"), GpBoxProfissional), 2, 0);
    prof->addWidget(EdtAvisarNormais, 2, 1);
    prof->addWidget(new QLabel(QStringLiteral("Avisar T. Retornos p/ dia"), GpBoxProfissional), 3, 0);
    prof->addWidget(EdtAvisarRetornos, 3, 1);
    prof->addWidget(new QLabel(QStringLiteral("CRM"), GpBoxProfissional), 4, 0);
    prof->addWidget(edt_CRM, 4, 1);
    prof->addWidget(new QLabel(QStringLiteral("Valor da Consulta"), GpBoxProfissional), 5, 0);
    prof->addWidget(edt_Valor, 5, 1);
    prof->addWidget(BtnHorariosProfissional, 5, 2, 1, 2);
    esquerda->addWidget(GpBoxProfissional);
    esquerda->addStretch();
    connect(ImgNovaEspecialidade, &QToolButton::clicked, this,
            [this] { Acao([this] { AbrirCadastro(QStringLiteral("TF_Especilidade")); }); });
    connect(EdtAvisarNormais, &QLineEdit::returnPressed, this, [this] {
        if (!EdtAvisarNormais->text().isEmpty())
            EdtAvisarRetornos->setFocus();
    });
    connect(BtnHorariosProfissional, &QPushButton::clicked, this, [this] {
        Acao([this] {
            if (edt_Codigo->text().trimmed().isEmpty()) {
                Dialogos().Aviso(QStringLiteral("Grave antes!"));
                return;
            }
            if (Escolhido(CBoxEspecialidade) <= 0) {
                Dialogos().Aviso(QStringLiteral("Informe a especial e clique em gravar!"));
                return;
            }
            if (FOrdem >= 0)
                AbrirHorarios(FOrdem);
        });
    });

    auto* foto = new QVBoxLayout;
    ImgFoto = new QLabel(aba);
    ImgFoto->setObjectName(QStringLiteral("ImgFoto"));
    ImgFoto->setFixedSize(150, 180);
    ImgFoto->setFrameShape(QFrame::Box);
    ImgFoto->setAlignment(Qt::AlignCenter);
    auto* botoesFoto = new QHBoxLayout;
    ImgCarregarFoto = Figura(aba, QStringLiteral("ImgCarregarFoto"), QStringLiteral("Carregar Foto"));
    ImgApagarFoto = Figura(aba, QStringLiteral("ImgApagarFoto"), QStringLiteral("Remover Foto"));
    botoesFoto->addWidget(ImgCarregarFoto);
    botoesFoto->addWidget(ImgApagarFoto);
    foto->addWidget(ImgFoto);
    foto->addLayout(botoesFoto);
    foto->addStretch();
    connect(ImgCarregarFoto, &QToolButton::clicked, this, [this] { Acao([this] { CarregarFoto(); }); });
    connect(ImgApagarFoto, &QToolButton::clicked, this, [this] {
        MostrarFoto(QImage());
        FFotoAlterada = true;
    });

    layout->addLayout(esquerda, 1);
    layout->addLayout(foto);
    return aba;
}

QWidget* TF_Usuarios::MontarCaixas()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("Tab_Caixas"));
    auto* layout = new QVBoxLayout(aba);
    auto* padrao = new QHBoxLayout;
    CBoxCaixaPadrao = Lista(aba, QStringLiteral("CBoxCaixaPadrao"));
    padrao->addWidget(new QLabel(QStringLiteral("Caixa Padrão da Filial Logada"), aba));
    padrao->addWidget(CBoxCaixaPadrao);
    padrao->addStretch();
    layout->addLayout(padrao);

    auto* acesso = Grupo(aba, QStringLiteral("GpBoxAcessoCaixas"), QStringLiteral("Permitir Acesso aos Caixas"));
    auto* acessoLayout = new QVBoxLayout(acesso);
    auto* unidade = new QHBoxLayout;
    CBoxUnidadeCaixas = Lista(acesso, QStringLiteral("CBoxUnidadeCaixas"));
    unidade->addWidget(new QLabel(QStringLiteral("Unidade"), acesso));
    unidade->addWidget(CBoxUnidadeCaixas);
    unidade->addStretch();
    acessoLayout->addLayout(unidade);
    DBGridCaixas = new QTableView(acesso);
    DBGridCaixas->setObjectName(QStringLiteral("DBGridCaixas"));
    DBGridCaixas->setToolTip(QStringLiteral("Clique 2x"));
    acessoLayout->addWidget(DBGridCaixas, 1);
    layout->addWidget(acesso, 1);
    GradeCaixas = new TGrade(DBGridCaixas, this);
    using T = TColunaGrade::TTipo;
    QList<TColunaGrade> colunas{{QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 55},
                                {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 160}};
    for (const QString& p : TUsuarios::PermissoesCaixa())
        colunas << TColunaGrade{p, QString(p).replace(QLatin1Char('_'), QLatin1Char(' ')), T::SimNao, 0};
    GradeCaixas->DefinirColunas(colunas);
    connect(CBoxUnidadeCaixas, &QComboBox::currentIndexChanged, this, [this] { Acao([this] { AtualizarCaixas(); }); });
    connect(DBGridCaixas, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const int coluna = i.column() - 2;
        if (coluna >= 0 && coluna < TUsuarios::PermissoesCaixa().size())
            AlternarPermissao(i.row(), TUsuarios::PermissoesCaixa().at(coluna));
    });
    return aba;
}

QWidget* TF_Usuarios::MontarChat()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("Tab_Chat"));
    auto* layout = new QVBoxLayout(aba);
    auto* linha = new QHBoxLayout;
    CBoxPerfilChat = Lista(aba, QStringLiteral("CBoxPerfilChat"));
    BtnNovoPerfilChat = new QPushButton(QStringLiteral("Cadastrar Novo"), aba);
    BtnNovoPerfilChat->setObjectName(QStringLiteral("BtnNovoPerfilChat"));
    ImgRemoverPerfilChat = Figura(aba, QStringLiteral("ImgRemoverPerfilChat"), QStringLiteral("Remover"));
    linha->addWidget(new QLabel(QStringLiteral("Permitir Chat Apenas Com:"), aba));
    linha->addWidget(CBoxPerfilChat);
    linha->addWidget(BtnNovoPerfilChat);
    linha->addStretch();
    linha->addWidget(ImgRemoverPerfilChat);
    layout->addLayout(linha);
    DBGridChat = new QTableView(aba);
    DBGridChat->setObjectName(QStringLiteral("DBGridChat"));
    layout->addWidget(DBGridChat, 1);
    GradeChat = new TGrade(DBGridChat, this);
    GradeChat->DefinirColunas({{QStringLiteral("Nome"), QStringLiteral("Perfil"), TColunaGrade::TTipo::Texto, 300}});
    connect(BtnNovoPerfilChat, &QPushButton::clicked, this, [this] { Acao([this] { AdicionarPerfilChat(); }); });
    connect(ImgRemoverPerfilChat, &QToolButton::clicked, this, [this] { Acao([this] { RemoverPerfilChat(); }); });
    return aba;
}

void TF_Usuarios::MontarHorarios()
{
    Tab_Horarios = new QWidget;
    Tab_Horarios->setObjectName(QStringLiteral("Tab_Horarios"));
    PgCtrlPrincipal->addTab(Tab_Horarios, QStringLiteral("Horários de Atendimento"));
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Horarios), false);
    auto* layout = new QVBoxLayout(Tab_Horarios);
    auto* entrada = new QHBoxLayout;
    CBoxUnidadeHorario = Lista(Tab_Horarios, QStringLiteral("CBoxUnidadeHorario"));
    CBoxDiaSemana = Lista(Tab_Horarios, QStringLiteral("CBoxDiaSemana"));
    CBoxDiaSemana->setMinimumWidth(120);
    CBoxDiaSemana->addItems(TUsuarios::DiasSemana());
    CBoxDiaSemana->setCurrentIndex(-1);
    auto hora = [this](const QString& nome) {
        auto* e = new QLineEdit(Tab_Horarios);
        e->setObjectName(nome);
        e->setInputMask(QStringLiteral("99:99"));
        e->setText(QStringLiteral("00:00"));
        e->setMaximumWidth(70);
        return e;
    };
    EdtChegada = hora(QStringLiteral("EdtChegada"));
    EdtSaida = hora(QStringLiteral("EdtSaida"));
    BtnLancar = new QPushButton(QStringLiteral("Lançar"), Tab_Horarios);
    BtnLancar->setObjectName(QStringLiteral("BtnLancar"));
    entrada->addWidget(new QLabel(QStringLiteral("Unidade"), Tab_Horarios));
    entrada->addWidget(CBoxUnidadeHorario);
    entrada->addWidget(new QLabel(QStringLiteral("Dia da Semana"), Tab_Horarios));
    entrada->addWidget(CBoxDiaSemana);
    entrada->addWidget(new QLabel(QStringLiteral("Chegada"), Tab_Horarios));
    entrada->addWidget(EdtChegada);
    entrada->addWidget(new QLabel(QStringLiteral("Saída"), Tab_Horarios));
    entrada->addWidget(EdtSaida);
    entrada->addWidget(BtnLancar);
    entrada->addStretch();
    layout->addLayout(entrada);
    connect(CBoxUnidadeHorario, &QComboBox::activated, this, [this] { CBoxDiaSemana->setFocus(); });
    connect(EdtChegada, &QLineEdit::returnPressed, this, [this] {
        if (EdtChegada->text() != u"00:00")
            EdtSaida->setFocus();
    });
    connect(EdtSaida, &QLineEdit::returnPressed, this, [this] {
        if (EdtChegada->text() != u"00:00")
            BtnLancar->setFocus();
    });
    connect(BtnLancar, &QPushButton::clicked, this, [this] { Acao([this] { Lancar(); }); });

    DBGridHorarios = new QTableView(Tab_Horarios);
    DBGridHorarios->setObjectName(QStringLiteral("DBGridHorarios"));
    DBGridHorarios->setContextMenuPolicy(Qt::ActionsContextMenu);
    MnReceberUnidade = new QAction(QStringLiteral("Receber Unidade Selecionada"), DBGridHorarios);
    MnReceberUnidade->setObjectName(QStringLiteral("MnReceberUnidade"));
    DBGridHorarios->addAction(MnReceberUnidade);
    connect(MnReceberUnidade, &QAction::triggered, this, [this] { Acao([this] { ReceberUnidade(); }); });
    layout->addWidget(DBGridHorarios, 1);
    GradeHorarios = new TGrade(DBGridHorarios, this);
    using T = TColunaGrade::TTipo;
    GradeHorarios->DefinirColunas({{QStringLiteral("Unidade"), QStringLiteral("Unidade de Atendimento"), T::Texto, 220},
                                   {QStringLiteral("Dia_Semana"), QStringLiteral("Dia da Semana"), T::Texto, 120},
                                   {QStringLiteral("HoraChegada"), QStringLiteral("Hora Chegada"), T::Texto, 100},
                                   {QStringLiteral("HoraSaida"), QStringLiteral("Hora Saida"), T::Texto, 100}});

    auto* rodape = new QHBoxLayout;
    BtnExcluirHorario = Figura(Tab_Horarios, QStringLiteral("BtnExcluirHorario"), QStringLiteral("Excluir"));
    BtnRetornarCadastro = new QPushButton(QStringLiteral("Retornar ao Cadastro"), Tab_Horarios);
    BtnRetornarCadastro->setObjectName(QStringLiteral("BtnRetornarCadastro"));
    BtnPesquisarUsuarios = new QPushButton(QStringLiteral("Pesquisar Usuários"), Tab_Horarios);
    BtnPesquisarUsuarios->setObjectName(QStringLiteral("BtnPesquisarUsuarios"));
    rodape->addWidget(BtnExcluirHorario);
    rodape->addStretch();
    rodape->addWidget(BtnRetornarCadastro);
    rodape->addWidget(BtnPesquisarUsuarios);
    layout->addLayout(rodape);
    connect(BtnExcluirHorario, &QToolButton::clicked, this, [this] { Acao([this] { ExcluirHorario(); }); });
    connect(BtnRetornarCadastro, &QPushButton::clicked, this, [this] { VoltarDosHorarios(Tab_Cadastro); });
    connect(BtnPesquisarUsuarios, &QPushButton::clicked, this, [this] { VoltarDosHorarios(Tab_Pesquisa); });
}

// --- modes -----------------------------------------------------------------------------------

void TF_Usuarios::showEvent(QShowEvent* e)
{
    TF_Padrao::showEvent(e);
    if (!FModoAplicado) {
        FModoAplicado = true;
        AplicarModo();
    }
}

void TF_Usuarios::AplicarModo()
{
    const int tag = Tag();
    if (tag == 1) {
        PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Pesquisa), false);
        BtnPesquisarUsuarios->hide();
        Acao([this] { NovoRegistro(); });
    } else if (tag == 100 || tag == 200) {
        LblTitulo->setText(QStringLiteral("Buscando - Profissional"));
        PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Cadastro), false);
        ImgPesquisarNovo->hide();
        BtnHorarios->hide();
        BtnEditar->hide();
        PnlDias->show();
        resize(width() + 300, height());
        Acao([this] { Pesquisar(); AtualizarTotal(); });
    }
}

// --- search ------------------------------------------------------------------------------------

void TF_Usuarios::CarregarCombos()
{
    auto& c = FContexto.Conexao;
    {
        const QSignalBlocker b1(CBoxFiltroPerfil);
        TF_Principal::Carregar_Combos(c, QStringLiteral("KV_Clinica_Perfil_Usuario"), CBoxFiltroPerfil, true);
    }
    TF_Principal::Carregar_Combos(c, QStringLiteral("KV_Clinica_Perfil_Usuario"), CBoxPerfil, true);
    TF_Principal::Carregar_Combos(c, QStringLiteral("KV_Clinica_Perfil_Usuario"), CBoxPerfilChat, true);
    TF_Principal::Carregar_Combos(c, QStringLiteral("KV_Unidades_Atendimento"), CBoxUnidade, true);
    TF_Principal::Carregar_Combos(c, QStringLiteral("KV_Unidades_Atendimento"), CBoxUnidadeHorario, true);
    CarregarListasProfissional();
    Preencher(CBoxCaixaPadrao, FUsuarios.CaixasVisiveis(FContexto.Sessao.OrdemUnidadeLogada()), true);
}

void TF_Usuarios::CarregarListasProfissional()
{
    const auto especialidades = FUsuarios.Especialidades();
    const int atualEsp = Escolhido(CBoxEspecialidade);
    const int atualPre = Escolhido(CBoxPreConsulta);
    {
        const QSignalBlocker b(CBoxFiltroEspecialidade);
        const int filtro = Escolhido(CBoxFiltroEspecialidade);
        Preencher(CBoxFiltroEspecialidade, especialidades, true);
        CBoxFiltroEspecialidade->setCurrentIndex(qMax(0, CBoxFiltroEspecialidade->findData(filtro)));
    }
    Preencher(CBoxEspecialidade, especialidades, true);
    Selecionar(CBoxEspecialidade, atualEsp);
    Preencher(CBoxPreConsulta, FUsuarios.PreConsultas(), true);
    Selecionar(CBoxPreConsulta, atualPre);
}

void TF_Usuarios::Pesquisar()
{
    TUsuarios::TFiltro f;
    f.Texto = edt_Pesquisar->text();
    f.Perfil = Escolhido(CBoxFiltroPerfil);
    f.Especialidade = Escolhido(CBoxFiltroEspecialidade);
    f.SoComEspecialidade = Tag() == 100 || Tag() == 200;
    TConsulta q = FUsuarios.Pesquisar(f);
    Grade->Preencher(q);
    AtualizarDias();
}

void TF_Usuarios::AtualizarDias()
{
    if (PnlDias->isHidden())
        return;
    const int linha = Grade->LinhaAtual();
    if (linha < 0) {
        GradeDias->Limpar();
        return;
    }
    TConsulta q = FUsuarios.DiasAtendidos(Grade->OrdemDaLinha(linha));
    GradeDias->Preencher(q);
}

// --- record ------------------------------------------------------------------------------------

void TF_Usuarios::NovoRegistro()
{
    FOrdem = -1;
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    PgCtrlCadastro->setTabVisible(PgCtrlCadastro->indexOf(Tab_Chat), false);
    PgCtrlCadastro->setCurrentWidget(Tab_Basicos);
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    CkBoxAcessoLiberado->setChecked(true);
    CBoxTipo->setCurrentIndex(0);
    MostrarGrupoTipo();
    for (QLineEdit* e : {edt_Codigo, edt_Apelido, edt_Nome, edt_Senha, edt_CRM, edt_Valor, EdtAvisarNormais, EdtAvisarRetornos})
        e->clear();
    edt_Senha->setPlaceholderText(QString());
    EsconderStatus();
    MostrarFoto(QImage());
    FFotoAlterada = false;
    FExtensao.clear();
    for (QComboBox* c : {CBoxEspecialidade, CBoxPreConsulta, CBoxPerfil, CBoxUnidade, CBoxCaixaPadrao})
        Selecionar(c, -1);
    CkBoxRestringirUnidade->setChecked(false);
    edt_Nome->setFocus();
}

void TF_Usuarios::EditarRegistro(int linha)
{
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    if (Tag() == 100 || Tag() == 200) {
        Devolver(linha);
        return;
    }
    const auto u = FUsuarios.Ler(Grade->OrdemDaLinha(linha));
    if (!u)
        return;
    FOrdem = u->Ordem;
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    edt_Codigo->setText(QString::number(u->Codigo));
    MostrarFoto(QImage());
    FFotoAlterada = false;
    FExtensao.clear();
    const QString foto = FUsuarios.Foto(u->Ordem);
    try {
        const QString tipo = TGerais::Retorna_Extensao_Base64(foto);
        if (tipo == u"PNG")
            MostrarFoto(TGerais::PNGFromBase64(foto));
        else if (tipo == u"JFIF")
            MostrarFoto(TGerais::JPGFromBase64(foto));
        if (!FFoto.isNull())
            FExtensao = QStringLiteral("PNG");
    } catch (const TErroBanco&) {
        // An unreadable stored photo is left as it is.
    }
    edt_Apelido->setText(u->Apelido);
    edt_Nome->setText(u->Nome);
    edt_Senha->clear();
    edt_Senha->setPlaceholderText(QStringLiteral("(sem alteração)"));
    PgCtrlCadastro->setTabVisible(PgCtrlCadastro->indexOf(Tab_Chat), true);
    MostrarStatus(u->Inativo);
    CkBoxAcessoLiberado->setChecked(u->UsarSistema);
    Selecionar(CBoxEspecialidade, u->Especialidade);
    Selecionar(CBoxPreConsulta, u->PreConsulta);
    Selecionar(CBoxPerfil, u->Perfil);
    Selecionar(CBoxUnidade, u->Unidade);
    Selecionar(CBoxCaixaPadrao, u->Caixa);
    CkBoxRestringirUnidade->setChecked(u->RestringirUnidade);
    EdtAvisarNormais->setText(u->AvisarNormais);
    EdtAvisarRetornos->setText(u->AvisarRetornos);
    edt_CRM->setText(u->CRM);
    CBoxTipo->setCurrentIndex(u->Tipo);
    MostrarGrupoTipo();
    edt_Valor->setText(u->Valor);
    if (PgCtrlCadastro->currentWidget() == Tab_Caixas)
        AtualizarCaixas();
    else if (PgCtrlCadastro->currentWidget() == Tab_Chat)
        AtualizarChat();
    edt_Nome->setFocus();
}

void TF_Usuarios::MostrarGrupoTipo()
{
    const bool profissional = CBoxTipo->currentIndex() == 2;
    GpBoxProfissional->setVisible(profissional);
    GpBoxColaborador->setVisible(!profissional);
}

void TF_Usuarios::Falhou(const TUsuarios::TFalha& falha)
{
    Dialogos().Aviso(falha.Mensagem);
    if (auto* campo = findChild<QWidget*>(falha.Campo))
        campo->setFocus();
}

void TF_Usuarios::Gravar()
{
    const bool novo = BtnGravar->text() != u"Gravar Edição" || FOrdem < 0;
    TUsuarios::TUsuario u;
    u.Ordem = novo ? -1 : FOrdem;
    u.Codigo = edt_Codigo->text().toInt();
    u.Apelido = edt_Apelido->text();
    u.Nome = edt_Nome->text();
    u.Senha = edt_Senha->text();
    u.UsarSistema = CkBoxAcessoLiberado->isChecked();
    u.Inativo = !novo && Inativo();
    u.Perfil = Escolhido(CBoxPerfil);
    u.Especialidade = Escolhido(CBoxEspecialidade);
    u.PreConsulta = Escolhido(CBoxPreConsulta);
    u.Unidade = Escolhido(CBoxUnidade);
    u.Caixa = Escolhido(CBoxCaixaPadrao);
    u.RestringirUnidade = CkBoxRestringirUnidade->isChecked();
    u.Tipo = qMax(0, CBoxTipo->currentIndex());
    u.AvisarNormais = EdtAvisarNormais->text();
    u.AvisarRetornos = EdtAvisarRetornos->text();
    u.CRM = edt_CRM->text();
    u.Valor = edt_Valor->text();
    if (const auto falha = TUsuarios::Validar(u)) {
        Falhou(*falha);
        return;
    }
    if (FFotoAlterada) {
        const QString tipo = FExtensao == u"JPG" || FExtensao == u"JPEG" ? FExtensao : QStringLiteral("PNG");
        u.Foto = FFoto.isNull() ? QString() : TGerais::ImagemParaBase64(FFoto, tipo);
        if (!FFoto.isNull() && u.Foto->isEmpty())
            return;   // the conversion error was shown
    }
    FUsuarios.Gravar(u);
    FOrdem = u.Ordem;
    FFotoAlterada = false;
    edt_Codigo->setText(QString::number(u.Codigo));
    edt_Senha->clear();
    edt_Senha->setPlaceholderText(QStringLiteral("(sem alteração)"));
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlCadastro->setTabVisible(PgCtrlCadastro->indexOf(Tab_Chat), true);
    MostrarStatus(u.Inativo);

    if (Tag() == 1) {
        if (!Dialogos().Pergunta(QStringLiteral("Retornar a tela anterior ?"), QStringLiteral("Atenção!")))
            return;
        if (DevolverParaAgenda(QString::number(u.Codigo), u.Nome.trimmed(), u.Ordem))
            close();
        return;
    }
    BtnNovo->setFocus();
}

// --- handing a professional back -----------------------------------------------------------------

bool TF_Usuarios::DevolverParaAgenda(const QString& codigo, const QString& nome, int ordem)
{
    if (!TemDestino()) {
        QWidget* janela = nullptr;
        if (FContexto.Principal)
            janela = Tag() == 200 ? FContexto.Principal->TelaAberta(QStringLiteral("TF_BuscaConsulta"))
                                  : FContexto.Principal->FindFormByID(FFormID);
        auto* edit = janela ? janela->findChild<QLineEdit*>(QStringLiteral("EdtCodProfissional")) : nullptr;
        auto* rotulo = janela ? janela->findChild<QLabel*>(QStringLiteral("LblNomeProfissional")) : nullptr;
        if (!edit || !rotulo) {
            Dialogos().Aviso(QStringLiteral("Formulário não encontrado."));
            return false;
        }
        DefinirDestino(edit, rotulo);
    }
    DevolverEscolha(codigo, nome, ordem);
    return true;
}

void TF_Usuarios::Devolver(int linha)
{
    if (DevolverParaAgenda(Grade->Texto(linha, QStringLiteral("Codigo")), Grade->Texto(linha, QStringLiteral("Apelido")),
                           Grade->OrdemDaLinha(linha)))
        close();
}

// --- other screens ---------------------------------------------------------------------------------

void TF_Usuarios::AbrirCadastro(const QString& classe)
{
    if (!FContexto.Sessao.FCadastroBasico_Perfil) {
        Dialogos().Aviso(SemPermissao);
        return;
    }
    if (!FContexto.Principal)
        return;
    QWidget* tela = FContexto.Principal->AbrirTela(classe);
    if (!tela)
        return;
    // Modal over this screen; the lists take in what was registered when it closes.
    tela->hide();
    tela->setWindowModality(Qt::ApplicationModal);
    tela->show();
    connect(tela, &QObject::destroyed, this, [this] {
        Acao([this] {
            const int perfil = Escolhido(CBoxPerfil);
            TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Clinica_Perfil_Usuario"), CBoxPerfil, true);
            Selecionar(CBoxPerfil, perfil);
            TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Clinica_Perfil_Usuario"), CBoxPerfilChat, true);
            CarregarListasProfissional();
        });
    });
}

// --- photo -----------------------------------------------------------------------------------------

void TF_Usuarios::CarregarFoto()
{
    const QString arquivo = EscolherArquivoFoto ? EscolherArquivoFoto() : QString();
    if (arquivo.isEmpty())
        return;
    if (!QFileInfo::exists(arquivo)) {
        Dialogos().Erro(QStringLiteral("Arquivo não existe."));
        return;
    }
    const QImage imagem(arquivo);
    if (imagem.isNull()) {
        Dialogos().Erro(QStringLiteral("Não foi possível converter a imagem."));
        return;
    }
    MostrarFoto(imagem);
    FExtensao = QFileInfo(arquivo).suffix().toUpper();
    FFotoAlterada = true;
}

void TF_Usuarios::MostrarFoto(const QImage& foto)
{
    FFoto = foto;
    if (foto.isNull())
        ImgFoto->clear();
    else
        ImgFoto->setPixmap(QPixmap::fromImage(foto).scaled(ImgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// --- working hours ---------------------------------------------------------------------------------

void TF_Usuarios::AbrirHorarios(int ordemUsuario)
{
    if (ordemUsuario < 0)
        return;
    FOrdemHorarios = ordemUsuario;
    const int horarios = PgCtrlPrincipal->indexOf(Tab_Horarios);
    PgCtrlPrincipal->setTabVisible(horarios, true);
    PgCtrlPrincipal->setCurrentIndex(horarios);
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Pesquisa), false);
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Cadastro), false);
    AtualizarHorarios();
}

void TF_Usuarios::VoltarDosHorarios(QWidget* aba)
{
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Cadastro), true);
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Pesquisa), Tag() != 1);
    PgCtrlPrincipal->setCurrentWidget(aba);
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Horarios), false);
}

void TF_Usuarios::AtualizarHorarios()
{
    TConsulta q = FUsuarios.Horarios(FOrdemHorarios);
    GradeHorarios->Preencher(q);
}

void TF_Usuarios::Lancar()
{
    TUsuarios::THorario h;
    h.Unidade = Escolhido(CBoxUnidadeHorario);
    h.DiaSemana = CBoxDiaSemana->currentText();
    h.Chegada = EdtChegada->text();
    h.Saida = EdtSaida->text();
    if (const auto falha = FUsuarios.LancarHorario(FOrdemHorarios, h)) {
        Falhou(*falha);
        return;
    }
    CBoxDiaSemana->setCurrentIndex(-1);
    EdtChegada->setText(QStringLiteral("00:00"));
    EdtSaida->setText(QStringLiteral("00:00"));
    AtualizarHorarios();
    CBoxDiaSemana->setFocus();
}

void TF_Usuarios::ExcluirHorario()
{
    const int linha = GradeHorarios->LinhaAtual();
    if (linha < 0)
        return;
    if (!Dialogos().Pergunta(QStringLiteral("Confirma a exclusão do registro?")))
        return;
    FUsuarios.ExcluirHorario(GradeHorarios->OrdemDaLinha(linha));
    AtualizarHorarios();
}

void TF_Usuarios::ReceberUnidade()
{
    const int linha = GradeHorarios->LinhaAtual();
    const int unidade = Escolhido(CBoxUnidadeHorario);
    if (linha < 0 || unidade <= 0)
        return;
    FUsuarios.MoverHorarioParaUnidade(GradeHorarios->OrdemDaLinha(linha), unidade);
    AtualizarHorarios();
}

// --- cash registers and chat -------------------------------------------------------------------------

void TF_Usuarios::AtualizarCaixas()
{
    const int unidade = Escolhido(CBoxUnidadeCaixas);
    if (FOrdem < 0 || unidade <= 0) {
        GradeCaixas->Limpar();
        return;
    }
    TConsulta q = FUsuarios.PermissoesCaixas(FOrdem, unidade);
    GradeCaixas->Preencher(q, QStringLiteral("Ordem_Caixa"));
}

void TF_Usuarios::AlternarPermissao(int linha, const QString& permissao)
{
    Acao([&] {
        if (FOrdem < 0 || linha < 0 || linha >= GradeCaixas->Linhas())
            return;
        FUsuarios.AlternarPermissaoCaixa(FOrdem, GradeCaixas->OrdemDaLinha(linha), permissao);
        AtualizarCaixas();
        DBGridCaixas->selectRow(linha);
    });
}

void TF_Usuarios::AtualizarChat()
{
    if (FOrdem < 0) {
        GradeChat->Limpar();
        return;
    }
    TConsulta q = FUsuarios.PerfisChat(FOrdem);
    GradeChat->Preencher(q);
}

void TF_Usuarios::AdicionarPerfilChat()
{
    if (FOrdem < 0)
        return;
    if (const auto falha = FUsuarios.AdicionarPerfilChat(FOrdem, Escolhido(CBoxPerfilChat))) {
        Falhou(*falha);
        return;
    }
    AtualizarChat();
    CBoxPerfilChat->setCurrentIndex(0);
}

void TF_Usuarios::RemoverPerfilChat()
{
    const int linha = GradeChat->LinhaAtual();
    if (linha < 0)
        return;
    FUsuarios.RemoverPerfilChat(GradeChat->OrdemDaLinha(linha));
    AtualizarChat();
}
