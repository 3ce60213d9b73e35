/*
 * Registers users and, in search modes, picks a professional for another screen. The constructor
 * builds the search tab (profile and specialty filters, the user grid, a weekday panel), the
 * register tab (top fields, sub-tabs and footer buttons) and loads the combos. On the first show,
 * Tag() picks the mode: 1 opens straight on a new record and hands the saved user back to an
 * agenda form; 100 and 200 hide registration, list only professionals and hand back the chosen
 * row. TUsuarios does the database work. FOrdem holds the edited user's order, with -1 meaning
 * new.
 */
#include "U_Usuario.h"
#include "U_UsuarioInterno.h"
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
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QValidator>

TF_Usuarios::TF_Usuarios(TContexto contexto, QWidget* parent)
    : TF_Padrao(contexto, QStringLiteral("Usuários"), parent), FUsuarios(contexto.Conexao, contexto.Sessao)
{
    setObjectName(QStringLiteral("TF_Usuarios"));
    setWindowTitle(QStringLiteral("Usuários"));
    // The file pickers are kept in members rather than called inline; each returns an empty text
    // when the dialog is cancelled.
    EscolherArquivoFoto = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Foto"), QString(), QStringLiteral("PNG (*.png)"));
    };
    EscolherArquivoCertificado = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Certificado Digital"), QString(),
                                            QStringLiteral("Certificado A1 (*.pfx *.p12)"));
    };
    MontarPesquisa();
    MontarCadastro();
    MontarHorarios();
    Acao([this] { CarregarCombos(); });
    // Starts ready for a new user; nothing is read until "Novo" or "Editar".
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    // The chat tab stays hidden until a user is saved or opened for editing.
    PgCtrlCadastro->setTabVisible(PgCtrlCadastro->indexOf(Tab_Chat), false);
    // The grid's columns a desk reads without scrolling sideways at 1366 x 768 (the longer
    // titles of narrow columns on two lines).
    resize(QSize(1350, 680).boundedTo(screen() ? screen()->availableGeometry().size() : QSize(1366, 768)));
}

void TF_Usuarios::MontarPesquisa()
{
    edt_Pesquisar->setToolTip(QStringLiteral("Digite o Código, Apelido ou o Nome"));
    edt_Pesquisar->setPlaceholderText(QStringLiteral("Digite o Código, Apelido ou o Nome"));
    // Enter in the search field moves to the grid only when it has rows.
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
    // A change in either filter combo runs the search again.
    auto filtrar = [this] { Acao([this] { Pesquisar(); AtualizarTotal(); }); };
    connect(CBoxFiltroPerfil, &QComboBox::currentIndexChanged, this, filtrar);
    connect(CBoxFiltroEspecialidade, &QComboBox::currentIndexChanged, this, filtrar);
    // Horários loads the current row into the form before opening its hours, and does nothing with
    // no row selected.
    connect(BtnHorarios, &QPushButton::clicked, this, [this] {
        const int linha = Grade->LinhaAtual();
        if (linha < 0)
            return;
        Acao([this, linha] {
            EditarRegistro(linha);
            AbrirHorarios(Grade->OrdemDaLinha(linha));
        });
    });

    // The weekday panel shows only in the search modes; AtualizarDias skips all work while it is
    // hidden.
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

    // The base grid is taken out of the tab's vertical layout and put back beside the weekday
    // panel: filters at position 1, then the grid row at 2 with all the stretch.
    auto* layout = qobject_cast<QVBoxLayout*>(Tab_Pesquisa->layout());
    layout->removeWidget(DBGridPesquisa);
    auto* meio = new QHBoxLayout;
    meio->addWidget(DBGridPesquisa, 1);
    meio->addWidget(PnlDias);
    layout->insertLayout(1, filtros);
    layout->insertLayout(2, meio, 1);

    // The last number in each entry is the column width; a "\n" breaks a title onto two lines.
    Grade->DefinirColunas({{QStringLiteral("Codigo"), QStringLiteral("Código"), T::Inteiro, 60},
                           {QStringLiteral("Apelido"), QStringLiteral("Apelido"), T::Texto, 100},
                           {QStringLiteral("Nome"), QStringLiteral("Nome"), T::Texto, 220},
                           {QStringLiteral("Inativo"), QStringLiteral("Status"), T::Status, 50},
                           {QStringLiteral("Usar_Sistema"), QStringLiteral("Usar\nSistema"), T::SimNao, 60},
                           {QStringLiteral("Tipo"), QStringLiteral("Tipo"), T::Texto, 40},
                           {QStringLiteral("Perfil"), QStringLiteral("Perfil"), T::Texto, 100},
                           {QStringLiteral("Especialidade"), QStringLiteral("Especialidade"), T::Texto, 120},
                           {QStringLiteral("Avisar_T_Normais_Dia"), QStringLiteral("Avisar T.\nNormais"), T::Inteiro, 60},
                           {QStringLiteral("Avisar_T_Retornos_Dia"), QStringLiteral("Avisar T.\nRetornos"), T::Inteiro, 60},
                           {QStringLiteral("CRM"), QStringLiteral("CRM"), T::Texto, 80},
                           {QStringLiteral("Unidade"), QStringLiteral("Unidade"), T::Texto, 120},
                           {QStringLiteral("Valor_Consulta"), QStringLiteral("Valor\nConsulta"), T::Moeda, 80}});
    Grade->PersistirLayout(ArquivoLayout(QStringLiteral("Usuario")));
    // Moving to another row refreshes the weekday panel for that user.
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
    MascararSenha(edt_Senha);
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
    // Enter in the nickname or name moves to the password only when the name is filled, otherwise
    // to the name.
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
                // The unit combo of the cash-desk tab is filled once, with its signals blocked
                // while it loads, and set to the logged unit; AtualizarCaixas runs on every visit.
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

void TF_Usuarios::showEvent(QShowEvent* e)
{
    TF_Padrao::showEvent(e);
    // Tag() is read at the first show, not in the constructor, and the mode is applied once.
    if (!FModoAplicado) {
        FModoAplicado = true;
        AplicarModo();
    }
}

void TF_Usuarios::AplicarModo()
{
    const int tag = Tag();
    // In mode 1 the search tab and its button are hidden and the form opens on a new user.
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
        // Room for the weekday panel, within the screen.
        resize(QSize(width() + 300, height()).boundedTo(screen() ? screen()->availableGeometry().size() : QSize(1366, 768)));
        Acao([this] { Pesquisar(); AtualizarTotal(); });
    }
}

void TF_Usuarios::CarregarCombos()
{
    auto& c = FContexto.Conexao;
    {
        // The filter combo loads with its signals blocked so filling it does not start a search;
        // the blocker ends with the braces.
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
    // Current choices are saved first so reloading the lists keeps them where the items still
    // exist.
    const int atualEsp = Escolhido(CBoxEspecialidade);
    const int atualPre = Escolhido(CBoxPreConsulta);
    {
        const QSignalBlocker b(CBoxFiltroEspecialidade);
        const int filtro = Escolhido(CBoxFiltroEspecialidade);
        Preencher(CBoxFiltroEspecialidade, especialidades, true);
        // When the earlier filter is gone, findData gives -1 and the index falls back to 0.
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
    // The search modes list only users with a specialty.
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
    // With no current row, the weekday panel is emptied.
    if (linha < 0) {
        GradeDias->Limpar();
        return;
    }
    TConsulta q = FUsuarios.DiasAtendidos(Grade->OrdemDaLinha(linha));
    GradeDias->Preencher(q);
}

void TF_Usuarios::NovoRegistro()
{
    FOrdem = -1;
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    PgCtrlCadastro->setTabVisible(PgCtrlCadastro->indexOf(Tab_Chat), false);
    PgCtrlCadastro->setCurrentWidget(Tab_Basicos);
    BtnGravar->setText(QStringLiteral("Gravar Novo"));
    CkBoxAcessoLiberado->setChecked(true);
    CBoxTipo->setCurrentIndex(0);
    // Index 0 is not the professional type, so the collaborator group shows.
    MostrarGrupoTipo();
    for (QLineEdit* e : {edt_Codigo, edt_Apelido, edt_Nome, edt_Senha, edt_CRM, edt_CPF, edt_Valor, EdtAvisarNormais, EdtAvisarRetornos})
        e->clear();
    // A new user has no stored password, so the "unchanged" hint is removed.
    edt_Senha->setPlaceholderText(QString());
    EsconderStatus();
    MostrarFoto(QImage());
    FFotoAlterada = false;
    FExtensao.clear();
    for (QComboBox* c : {CBoxEspecialidade, CBoxPreConsulta, CBoxPerfil, CBoxUnidade, CBoxCaixaPadrao})
        Selecionar(c, -1);
    CkBoxRestringirUnidade->setChecked(false);
    MostrarCertificado();
    edt_Nome->setFocus();
}

void TF_Usuarios::EditarRegistro(int linha)
{
    if (linha < 0 || linha >= Grade->Linhas())
        return;
    // In the search modes, opening a row hands it back instead of editing it.
    if (Tag() == 100 || Tag() == 200) {
        Devolver(linha);
        return;
    }
    // Ler gives nothing when the record cannot be read, and the form is left as it was.
    const auto u = FUsuarios.Ler(Grade->OrdemDaLinha(linha));
    if (!u)
        return;
    FOrdem = u->Ordem;
    PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    edt_Codigo->setText(QString::number(u->Codigo));
    // The previous photo is cleared first, so a user whose photo cannot be read does not show the
    // last one.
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
        // Any photo that loaded, PNG or JFIF, is marked PNG.
        if (!FFoto.isNull())
            FExtensao = QStringLiteral("PNG");
    } catch (const TErroBanco&) {
        // An unreadable stored photo is left as it is.
    }
    edt_Apelido->setText(u->Apelido);
    edt_Nome->setText(u->Nome);
    edt_Senha->clear();
    // The password field is left empty; its placeholder shows that an empty field means no change.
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
    edt_CPF->setText(u->CPF);
    CBoxTipo->setCurrentIndex(u->Tipo);
    MostrarGrupoTipo();
    edt_Valor->setText(u->Valor);
    MostrarCertificado();
    // The open sub-tab is refreshed here because its tab-change handler does not fire when it is
    // already current.
    if (PgCtrlCadastro->currentWidget() == Tab_Caixas)
        AtualizarCaixas();
    else if (PgCtrlCadastro->currentWidget() == Tab_Chat)
        AtualizarChat();
    edt_Nome->setFocus();
}

void TF_Usuarios::MostrarGrupoTipo()
{
    // Index 2 of the type list is the professional; every other index shows the collaborator
    // group.
    const bool profissional = CBoxTipo->currentIndex() == 2;
    GpBoxProfissional->setVisible(profissional);
    GpBoxColaborador->setVisible(!profissional);
}

void TF_Usuarios::Falhou(const TUsuarios::TFalha& falha)
{
    Dialogos().Aviso(falha.Mensagem);
    // The failure names a field by object name; focus moves only if a child with that name exists.
    if (auto* campo = findChild<QWidget*>(falha.Campo))
        campo->setFocus();
}

void TF_Usuarios::Gravar()
{
    // A save counts as new unless the caption says "Gravar Edição" and a user order is known.
    const bool novo = BtnGravar->text() != u"Gravar Edição" || FOrdem < 0;
    TUsuarios::TUsuario u;
    u.Ordem = novo ? -1 : FOrdem;
    u.Codigo = edt_Codigo->text().toInt();
    u.Apelido = edt_Apelido->text();
    u.Nome = edt_Nome->text();
    u.Senha = edt_Senha->text();
    u.UsarSistema = CkBoxAcessoLiberado->isChecked();
    // A new user is never saved as inactive.
    u.Inativo = !novo && Inativo();
    u.Perfil = Escolhido(CBoxPerfil);
    u.Especialidade = Escolhido(CBoxEspecialidade);
    u.PreConsulta = Escolhido(CBoxPreConsulta);
    u.Unidade = Escolhido(CBoxUnidade);
    u.Caixa = Escolhido(CBoxCaixaPadrao);
    u.RestringirUnidade = CkBoxRestringirUnidade->isChecked();
    // qMax turns "no type chosen" (-1) into 0.
    u.Tipo = qMax(0, CBoxTipo->currentIndex());
    u.AvisarNormais = EdtAvisarNormais->text();
    u.AvisarRetornos = EdtAvisarRetornos->text();
    u.CRM = edt_CRM->text();
    u.CPF = edt_CPF->text();
    u.Valor = edt_Valor->text();
    if (const auto falha = TUsuarios::Validar(u)) {
        Falhou(*falha);
        return;
    }
    if (FFotoAlterada) {
        // The photo is written only when it changed: JPG and JPEG keep their type, anything else
        // is stored as PNG, and a removed photo is sent as an empty text.
        const QString tipo = FExtensao == u"JPG" || FExtensao == u"JPEG" ? FExtensao : QStringLiteral("PNG");
        u.Foto = FFoto.isNull() ? QString() : TGerais::ImagemParaBase64(FFoto, tipo);
        if (!FFoto.isNull() && u.Foto->isEmpty())
            return;   // the conversion error was shown
    }
    FUsuarios.Gravar(u);
    // The form takes the order and code from u after the write, so it shows the saved record and
    // the next save is an edit.
    FOrdem = u.Ordem;
    FFotoAlterada = false;
    edt_Codigo->setText(QString::number(u.Codigo));
    edt_Senha->clear();
    edt_Senha->setPlaceholderText(QStringLiteral("(sem alteração)"));
    BtnGravar->setText(QStringLiteral("Gravar Edição"));
    PgCtrlCadastro->setTabVisible(PgCtrlCadastro->indexOf(Tab_Chat), true);
    MostrarStatus(u.Inativo);

    // In mode 1 the user may go back: the saved user is handed to the agenda, and the window
    // closes only if that handover succeeds.
    if (Tag() == 1) {
        if (!Dialogos().Pergunta(QStringLiteral("Retornar a tela anterior ?"), QStringLiteral("Atenção!")))
            return;
        if (DevolverParaAgenda(QString::number(u.Codigo), u.Nome.trimmed(), u.Ordem))
            close();
        return;
    }
    BtnNovo->setFocus();
}

bool TF_Usuarios::DevolverParaAgenda(const QString& codigo, const QString& nome, int ordem)
{
    // The target fields are searched for only while no destination is set. Mode 200 uses the open
    // TF_BuscaConsulta screen and the other modes use the form with FFormID; both fields must
    // exist, or nothing is handed back.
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
    // The search modes hand back the code and the nickname column, where Gravar hands back the
    // full name.
    if (DevolverParaAgenda(Grade->Texto(linha, QStringLiteral("Codigo")), Grade->Texto(linha, QStringLiteral("Apelido")),
                           Grade->OrdemDaLinha(linha)))
        close();
}

void TF_Usuarios::AbrirCadastro(const QString& classe)
{
    // Opening another register requires the profile's basic-register permission.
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
    // The lists are reloaded when that screen is destroyed, so anything registered there can be
    // chosen at once.
    connect(tela, &QObject::destroyed, this, [this] {
        Acao([this] {
            // The chosen profile is saved before the reload and chosen again afterwards.
            const int perfil = Escolhido(CBoxPerfil);
            TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Clinica_Perfil_Usuario"), CBoxPerfil, true);
            Selecionar(CBoxPerfil, perfil);
            TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Clinica_Perfil_Usuario"), CBoxPerfilChat, true);
            CarregarListasProfissional();
        });
    });
}
