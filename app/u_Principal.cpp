/*
 * Builds the main window: a menu bar whose items open screens through factories registered by
 * class name, F-key shortcuts that trigger those same actions, a six-panel status bar and a
 * background picture. Screens are kept one per class in FTelas and reused while alive. Agenda
 * windows are created afresh with a rising FormID, listed in a clickable box and dropped from it
 * when destroyed. A two-second timer retries a lost database connection and flushes pending access
 * rows. Sign-in, lock and close go through Logar_Usuario and Deslogar_Usuario, which keep the
 * online-users table and the status panels in step with the session.
 */
#include "u_Principal.h"

#include "U_Sair.h"
#include "U_Sobre.h"
#include "uGerais.h"
#include "uLogAcesso.h"
#include "uParametrosSql.h"
#include "uUsuariosOnline.h"
#include "uVersao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QScreen>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString SemPermissao = QStringLiteral("Sem permissão para esse recurso!");
const QString SoProfissional = QStringLiteral("Apenas para uso do profissional!");
// Key under which the Atendimento action is stored in FAcoes, so F6 goes through the same lookup
// as the screen classes.
const QString Agenda = QStringLiteral("TF_Atendimento");
// Written into panel 5 when the connection drops. The callback compares the panel text with it, so
// reconnecting clears only this message.
const QString TextoSemConexao = QStringLiteral("Sem conexão com o banco de dados — tentando novamente...");
} // namespace

TF_Principal::TF_Principal(TContexto contexto) : FContexto(contexto)
{
    // FContexto is held by value; setting Principal on this copy lets factories that receive
    // FContexto reach this window.
    FContexto.Principal = this;
    setObjectName(QStringLiteral("TF_Principal"));
    setWindowTitle(QStringLiteral("Quelvora - Registro de Atendimento Médico"));
    setStyleSheet(QStringLiteral("QMainWindow { background: white; }"));

    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    // The picture fills the central widget. The Ignored size policy keeps the picture's own size
    // from driving the window's size, and scaled contents stretch it instead.
    Img_Fundo = new QLabel(centro);
    Img_Fundo->setObjectName(QStringLiteral("Img_Fundo"));
    Img_Fundo->setScaledContents(true);
    Img_Fundo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(Img_Fundo);
    setCentralWidget(centro);

    // Child of centro but not added to the layout, so it floats at a fixed spot over the
    // background; it stays hidden until an agenda exists.
    ListBoxInstancias = new QListWidget(centro);
    ListBoxInstancias->setObjectName(QStringLiteral("ListBoxInstancias"));
    ListBoxInstancias->setToolTip(QStringLiteral("Chamar Agenda"));
    ListBoxInstancias->setGeometry(10, 10, 260, 140);
    ListBoxInstancias->hide();
    connect(ListBoxInstancias, &QListWidget::itemClicked, this, &TF_Principal::ChamarAgenda);

    TimerAbertura = new QTimer(this);
    TimerAbertura->setObjectName(QStringLiteral("TimerAbertura"));
    TimerAbertura->setInterval(1000);
    // Started at sign-in and stopped at sign-out, with a ten-second interval.
    TimeNovoChat_Etapa1 = new QTimer(this);
    TimeNovoChat_Etapa1->setObjectName(QStringLiteral("TimeNovoChat_Etapa1"));
    TimeNovoChat_Etapa1->setInterval(10000);

    // MontarStatus must run before MontarReconexao, whose callback writes into panel 5 created by
    // MontarStatus.
    MontarMenu();
    MontarAtalhos();
    MontarStatus();
    MontarReconexao();
}

TF_Principal::~TF_Principal()
{
    // Clearing the callback first keeps the connection from calling a lambda that captures this
    // after the window is gone.
    FContexto.Conexao.AoMudarEstado = nullptr;
    // Set before deleting, so the destroyed signals of agendas reach RemoverInstancia only to
    // return, instead of rewriting FAgendas while it is being looped over.
    FSaindo = true;
    // QPointer::data() is null for widgets already destroyed, and deleting null does nothing.
    for (auto& tela : FTelas)
        delete tela.data();
    for (auto& agenda : FAgendas)
        delete agenda.data();
}

// --- menu ----------------------------------------------------------------------------

QAction* TF_Principal::ItemTela(QWidget* menu, const QString& texto, const QString& classe,
                                std::function<bool()> guarda)
{
    // A menu or the menu bar itself (a command of the bar).
    auto* acao = new QAction(texto, menu);
    // addAction is a QWidget member, so the same call serves a QMenu or the QMenuBar.
    menu->addAction(acao);
    acao->setObjectName(QStringLiteral("Menu_") + classe);
    acao->setEnabled(false);   // until the screen is registered
    // The class name is the key that RegistrarTela and the shortcuts use to find this action; a
    // second item with the same class would replace the entry.
    FAcoes.insert(classe, acao);
    // An empty guard (passed as {}) means no check. A set guard runs at every click, so it reads
    // the session as it is then, not as it was when the menu was built.
    connect(acao, &QAction::triggered, this, [this, classe, guarda] {
        if (guarda && !guarda())
            return;
        AbrirTela(classe);
    });
    return acao;
}

// Returns the permission unchanged and shows the warning only on refusal, using the default text
// when no message is given.
bool TF_Principal::Exigir(bool permissao, const QString& mensagem)
{
    if (!permissao)
        Dialogos().Aviso(mensagem.isEmpty() ? SemPermissao : mensagem);
    return permissao;
}

void TF_Principal::MontarMenu()
{
    // The lambdas below hold a reference to the member session. After a lock and a new sign-in,
    // the same menu therefore checks the new user's permissions.
    TParametrosSQL& s = FContexto.Sessao;
    auto basico = [this, &s] { return Exigir(s.FCadastroBasico_Perfil); };
    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* cadastro = barra->addMenu(QStringLiteral("Cadastro"));
    QMenu* basicos = cadastro->addMenu(QStringLiteral("Cadastros Básicos"));
    ItemTela(basicos, QStringLiteral("Unidades de Atendimento"), QStringLiteral("TF_UnidadesAtendimento"), basico);
    ItemTela(basicos, QStringLiteral("Texto Pré-Definido"), QStringLiteral("TF_Texto_Predefinido"), basico);
    ItemTela(basicos, QStringLiteral("Perfil de Usuário"), QStringLiteral("TF_Perfil_Usuario"), basico);
    QMenu* profissional = basicos->addMenu(QStringLiteral("Dados do Profissional"));
    ItemTela(profissional, QStringLiteral("Cadastro de Especialidade"), QStringLiteral("TF_Especilidade"), basico);
    ItemTela(profissional, QStringLiteral("Cadastro de Pré-Consulta"), QStringLiteral("TF_Cadastro_PreConsulta"), basico);
    ItemTela(basicos, QStringLiteral("Tipo Digitalização"), QStringLiteral("TF_Tipo_Digitalizacao"), basico);
    ItemTela(basicos, QStringLiteral("Convênio"), QStringLiteral("TF_Convenios"), basico);
    ItemTela(basicos, QStringLiteral("Formas de Recebimentos"), QStringLiteral("TF_Formas_Recebimento"), basico);
    cadastro->addSeparator();
    ItemTela(cadastro, QStringLiteral("Usuário / Profissional ( F2 )"), QStringLiteral("TF_Usuarios"),
             [this, &s] { return Exigir(s.FCadastraUsuario_Perfil); });
    ItemTela(cadastro, QStringLiteral("Paciente ( F3 )"), QStringLiteral("TF_Paciente"),
             [this, &s] { return Exigir(s.FCadastraPaciente_Perfil); });
    ItemTela(cadastro, QStringLiteral("Fornecedores"), QStringLiteral("TF_Fornecedor"), {});
    QMenu* financeiro = cadastro->addMenu(QStringLiteral("Ref. ao Financeiro"));
    ItemTela(financeiro, QStringLiteral("Caixas"), QStringLiteral("TF_Caixas"), {});
    ItemTela(financeiro, QStringLiteral("Bancos"), QStringLiteral("TF_Bancos"), {});
    ItemTela(financeiro, QStringLiteral("Contas Bancárias"), QStringLiteral("TF_Contas_Bancarias"), {});
    ItemTela(financeiro, QStringLiteral("Categoria"), QStringLiteral("TF_Categorias_Conta"), {});
    cadastro->addSeparator();
    QAction* bloquear = cadastro->addAction(QStringLiteral("Trocar Usuário / Bloquear ( F12 )"));
    bloquear->setObjectName(QStringLiteral("Menu_Bloquear"));
    connect(bloquear, &QAction::triggered, this, &TF_Principal::Bloquear);
    QAction* sair = cadastro->addAction(QStringLiteral("Sair"));
    sair->setObjectName(QStringLiteral("Menu_Sair"));
    connect(sair, &QAction::triggered, this, &TF_Principal::Sair);

    // Bar separators are disabled "|" actions, since a QMenuBar draws no separator of its own.
    auto separador = [barra] { barra->addAction(QStringLiteral("|"))->setEnabled(false); };
    separador();
    // This action is not created by ItemTela: it calls OpenForm, which makes a new agenda on every
    // click, and RegistrarAgenda enables it.
    FAcaoAgenda = barra->addAction(QStringLiteral("Atendimento ( F6 )"));
    FAcaoAgenda->setObjectName(QStringLiteral("Menu_TF_Atendimento"));
    FAcaoAgenda->setEnabled(false);
    FAcoes.insert(Agenda, FAcaoAgenda);
    connect(FAcaoAgenda, &QAction::triggered, this, [this] { OpenForm(); });
    separador();

    QMenu* consulta = barra->addMenu(QStringLiteral("Consulta"));
    // Passes only when the session's user type is the text "2"; refusal shows SoProfissional
    // instead of the default text.
    ItemTela(consulta, QStringLiteral("Para Hoje ( F7 )"), QStringLiteral("TF_Consulta"),
             [this, &s] { return Exigir(s.FTipo_Usuario == u"2", SoProfissional); });
    ItemTela(consulta, QStringLiteral("Histórico"), QStringLiteral("TF_BuscaConsulta"), {});
    ItemTela(consulta, QStringLiteral("Painel de Chamadas"), QStringLiteral("TF_PainelChamadas"), {});
    separador();

    QMenu* menuFinanceiro = barra->addMenu(QStringLiteral("Financeiro"));
    ItemTela(menuFinanceiro, QStringLiteral("Movimentar Caixa"), QStringLiteral("TF_MovimentoCaixa"), {});
    ItemTela(menuFinanceiro, QStringLiteral("Contas à Pagar/Pagas"), QStringLiteral("TF_Contas_PagarPagas"), {});
    ItemTela(menuFinanceiro, QStringLiteral("Contas à Receber/Recebidas"), QStringLiteral("TF_Contas_ReceberRecebidas"), {});
    separador();

    ItemTela(barra, QStringLiteral("Digitalização"), QStringLiteral("TF_Digitalizacao"),
             [this, &s] { return Exigir(s.FDigitalizaFichaCliente_Perfil); });
    separador();
    ItemTela(barra, QStringLiteral("Chat ( F8 )"), QStringLiteral("TFrmChat"), {});
    separador();
    QAction* bloquear2 = barra->addAction(QStringLiteral("Trocar Usuário / Bloquear ( F12 )"));
    bloquear2->setObjectName(QStringLiteral("Menu_Bloquear2"));
    connect(bloquear2, &QAction::triggered, this, &TF_Principal::Bloquear);
    separador();

    QMenu* sistema = barra->addMenu(QStringLiteral("Sistema"));
    QAction* sobre = sistema->addAction(QStringLiteral("Sobre ( F1 )"));
    sobre->setObjectName(QStringLiteral("Menu_Sobre"));
    connect(sobre, &QAction::triggered, this, &TF_Principal::Sobre);
    QAction* fechar = sistema->addAction(QStringLiteral("Fechar Telas"));
    fechar->setObjectName(QStringLiteral("Menu_FecharTelas"));
    connect(fechar, &QAction::triggered, this, &TF_Principal::FechaForms);
    ItemTela(sistema, QStringLiteral("Parâmetros"), QStringLiteral("TF_Parametros"), basico);
    ItemTela(sistema, QStringLiteral("Gravar Versão"), QStringLiteral("TFrmGravaAtualizacoes"),
             [this, &s] { return Exigir(s.FAdministrador); });
    ItemTela(sistema, QStringLiteral("Cópia de Segurança"), QStringLiteral("TF_CopiaSeguranca"),
             [this, &s] { return Exigir(s.FAdministrador); });
    ItemTela(sistema, QStringLiteral("Acessos ao Prontuário"), QStringLiteral("TF_Acessos_Prontuario"),
             [this, &s] { return Exigir(s.FAdministrador); });
    separador();
    QAction* painel = barra->addAction(QStringLiteral("Relatórios"));
    painel->setObjectName(QStringLiteral("Menu_Relatorios"));
    painel->setEnabled(false);
}

void TF_Principal::MontarAtalhos()
{
    auto atalho = [this](const QKeySequence& tecla, std::function<void()> acao) {
        auto* s = new QShortcut(tecla, this);
        // WindowShortcut makes the keys fire only while the main window is the active window.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, acao);
    };
    // Looks up the action when the key is pressed and triggers it only if enabled. F-keys
    // therefore obey the same registration and guard as a menu click.
    auto disparar = [this](const QString& classe) {
        return [this, classe] {
            if (QAction* a = FAcoes.value(classe); a && a->isEnabled())
                a->trigger();
        };
    };
    atalho(Qt::Key_F1, [this] { Sobre(); });
    atalho(Qt::Key_F2, disparar(QStringLiteral("TF_Usuarios")));
    atalho(Qt::Key_F3, disparar(QStringLiteral("TF_Paciente")));
    atalho(Qt::Key_F6, disparar(Agenda));
    atalho(Qt::Key_F7, disparar(QStringLiteral("TF_Consulta")));
    atalho(Qt::Key_F8, disparar(QStringLiteral("TFrmChat")));
    atalho(Qt::Key_F12, [this] { Bloquear(); });
    // Does nothing until AbrirRelatorios has been set.
    atalho(QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
        if (AbrirRelatorios)
            AbrirRelatorios();
    });
}

void TF_Principal::MontarStatus()
{
    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("StatusBar1"));
    // Panel roles as used below: 0 version, 1 user, 2 profile, 3 signed-in state, 4 unit, 5
    // connection message. Panel 5 gets stretch 1 and takes the remaining width.
    const int larguras[] = {100, 200, 150, 100, 100, 50};
    for (int i = 0; i < 6; ++i) {
        auto* painel = new QLabel(barra);
        painel->setObjectName(QStringLiteral("StatusBar1_Painel%1").arg(i));
        painel->setMinimumWidth(larguras[i]);
        painel->setFrameShape(QFrame::StyledPanel);
        if (i < 3)
            painel->setAlignment(Qt::AlignCenter);
        barra->addWidget(painel, i == 5 ? 1 : 0);
        FPaineis << painel;
    }
    FPaineis[0]->setText(QString::fromLatin1(VersaoAplicacao()));
}

void TF_Principal::AvisoPermanente(const QString& texto)
{
    // Each call adds another label. Permanent widgets sit at the right of the bar and are not
    // covered by temporary messages.
    auto* aviso = new QLabel(texto, statusBar());
    aviso->setObjectName(QStringLiteral("LblAvisoBanco"));
    aviso->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    aviso->setToolTip(texto);
    statusBar()->addPermanentWidget(aviso);
}

void TF_Principal::MontarReconexao()
{
    TimerReconexao = new QTimer(this);
    TimerReconexao->setObjectName(QStringLiteral("TimerReconexao"));
    TimerReconexao->setInterval(2000);
    connect(TimerReconexao, &QTimer::timeout, this, &TF_Principal::VerificarConexao);
    FContexto.Conexao.AoMudarEstado = [this](bool perdida) {
        // value(5) is filled because MontarStatus already ran.
        QLabel* painel = FPaineis.value(5);
        if (perdida)
            painel->setText(TextoSemConexao);
        else if (painel->text() == TextoSemConexao)
            painel->clear();
    };
    // Runs from construction on, before any sign-in, and never stops.
    TimerReconexao->start();
}

void TF_Principal::VerificarConexao()
{
    TConexao& conexao = FContexto.Conexao;
    if (conexao.Perdida()) {
        // A server that does not answer at all costs the connect timeout on this thread:
        // then try less often, so the screens stay usable meanwhile.
        if (FEsperaReconexao.isValid() && !FEsperaReconexao.hasExpired(FPausaReconexao))
            return;
        QElapsedTimer duracao;
        duracao.start();
        const bool voltou = conexao.Reconectar();
        // The pause is based on how long the last attempt blocked, not on whether it succeeded.
        FPausaReconexao = duracao.elapsed() > 1000 ? 15000 : 0;
        FEsperaReconexao.start();
        if (!voltou)
            return;
    }
    // Access rows kept while the server was away (or by an earlier run) go now.
    if (FContexto.Log && FContexto.Log->Pendentes() > 0)
        FContexto.Log->EnviarPendentes();
}

// --- screens -------------------------------------------------------------------------

void TF_Principal::RegistrarTela(const QString& classe, TFabricaTela fabrica)
{
    // A second registration of a class replaces its factory. A class without a menu item can still
    // be opened through AbrirTela.
    FFabricas.insert(classe, std::move(fabrica));
    if (QAction* a = FAcoes.value(classe))
        a->setEnabled(true);
}

void TF_Principal::RegistrarAgenda(TFabricaAgenda fabrica)
{
    FFabricaAgenda = std::move(fabrica);
    // FAcaoAgenda exists because the constructor ran MontarMenu.
    FAcaoAgenda->setEnabled(true);
}

QWidget* TF_Principal::TelaAberta(const QString& classe) const
{
    // The QPointer reads null once the screen is deleted, so a deleted screen is built again while
    // a hidden one is reused.
    return FTelas.value(classe).data();
}

QWidget* TF_Principal::AbrirTela(const QString& classe)
{
    if (QWidget* aberta = TelaAberta(classe)) {
        // Tag is reset to 0 each time a screen is brought forward or created.
        aberta->setProperty("Tag", 0);
        // Brought forward unchanged: a minimised one comes back, a maximised one stays so.
        aberta->setWindowState(aberta->windowState() & ~Qt::WindowMinimized);
        aberta->show();
        aberta->raise();
        aberta->activateWindow();
        return aberta;
    }
    // An unknown class yields an empty function, so the call returns nullptr without a message.
    const auto fabrica = FFabricas.value(classe);
    if (!fabrica)
        return nullptr;
    QWidget* tela = nullptr;
    // A factory cancels quietly by throwing TAbortoSilencioso or returning nullptr. A TErroBanco
    // is shown as an error, and any other exception passes to the caller.
    try {
        tela = fabrica(FContexto);
    } catch (const TAbortoSilencioso&) {
        return nullptr;
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return nullptr;
    }
    if (!tela)
        return nullptr;
    tela->setProperty("Tag", 0);
    FTelas.insert(classe, tela);
    // Centred only when first created; a reused screen keeps its place.
    Centralizar(tela);
    tela->show();
    tela->raise();
    tela->activateWindow();
    return tela;
}

void TF_Principal::Centralizar(QWidget* tela) const
{
    // Over the main window, and never larger than the screen it is on (1366 x 768 desks).
    const QScreen* tela_ = screen();
    // Fallback area when the window has no screen.
    const QRect area = tela_ ? tela_->availableGeometry() : QRect(0, 0, 1366, 768);
    // Polishing and activating the layout first makes sizeHint and minimumSizeHint reflect the
    // finished content.
    tela->ensurePolished();
    if (tela->layout())
        tela->layout()->activate();
    // The size it will show with: its own or its hint, never below what its layout needs.
    QSize tamanho = tela->testAttribute(Qt::WA_Resized) ? tela->size() : tela->sizeHint();
    // Example: hint 1400x700, minimum 800x600, area 1366x728 gives 1400x700, then 1366x700 after
    // bounding.
    tamanho = tamanho.expandedTo(tela->minimumSizeHint()).boundedTo(area.size());
    tela->resize(tamanho);
    QRect alvo(QPoint(), tamanho);
    alvo.moveCenter(geometry().center());
    // Clamps the centred rect inside the area. Example: area 0..1365 wide, width 1000, centred
    // left -200 moves to 0; the upper bound is 1365 - 1000 + 1 = 366.
    alvo.moveLeft(qBound(area.left(), alvo.left(), area.right() - tamanho.width() + 1));
    alvo.moveTop(qBound(area.top(), alvo.top(), area.bottom() - tamanho.height() + 1));
    tela->move(alvo.topLeft());
}

// --- agenda windows --------------------------------------------------------------------

QWidget* TF_Principal::OpenForm()
{
    // Needs the attendance permission and a registered agenda factory; either missing returns
    // nullptr.
    if (!Exigir(FContexto.Sessao.FAtendimento_Perfil) || !FFabricaAgenda)
        return nullptr;
    // Never reused while the program runs: a late answer (pre-consultation, patient
    // window) meant for a closed agenda must not land in a newer one.
    const int formId = ++FUltimoFormID;
    // The factory gets the id at creation, and the same id is set as the FormID property below so
    // FindFormByID can match it.
    QWidget* agenda = FFabricaAgenda(FContexto, formId);
    if (!agenda)
        return nullptr;
    agenda->setProperty("FormID", formId);
    // Closing deletes the agenda, which fires destroyed and takes it out of the list.
    agenda->setAttribute(Qt::WA_DeleteOnClose);
    FAgendas << agenda;
    // formId is captured by value because the widget is being torn down when the signal arrives.
    connect(agenda, &QObject::destroyed, this, [this, formId] { RemoverInstancia(formId); });
    ListarInstanciasNoListBox();
    agenda->show();
    return agenda;
}

QWidget* TF_Principal::FindFormByID(int formId) const
{
    // Linear search over the open agendas; null entries are skipped.
    for (const auto& agenda : FAgendas)
        if (agenda && agenda->property("FormID").toInt() == formId)
            return agenda;
    return nullptr;
}

void TF_Principal::ListarInstanciasNoListBox()
{
    // Rebuilt from scratch on each change. The FormID goes in UserRole so a click maps back to the
    // right agenda even when titles repeat.
    ListBoxInstancias->clear();
    for (const auto& agenda : FAgendas) {
        if (!agenda)
            continue;
        auto* item = new QListWidgetItem(agenda->windowTitle(), ListBoxInstancias);
        item->setData(Qt::UserRole, agenda->property("FormID"));
    }
    // Hidden whenever no agenda is left.
    ListBoxInstancias->setVisible(ListBoxInstancias->count() > 0);
}

void TF_Principal::EditarInstancia(int formId, const QString& novoTitulo)
{
    if (QWidget* agenda = FindFormByID(formId))
        agenda->setWindowTitle(novoTitulo);
    // Titles are kept in step with the window by FormID, not by text.
    for (int i = 0; i < ListBoxInstancias->count(); ++i)
        if (ListBoxInstancias->item(i)->data(Qt::UserRole).toInt() == formId)
            ListBoxInstancias->item(i)->setText(novoTitulo);
}

void TF_Principal::RemoverInstancia(int formId)
{
    // During the destructor or close, agendas being destroyed must not trigger a rebuild.
    if (FSaindo)
        return;
    // Drops the entry with this FormID as well as any entry whose widget is already gone.
    FAgendas.removeIf([formId](const QPointer<QWidget>& a) { return !a || a->property("FormID").toInt() == formId; });
    ListarInstanciasNoListBox();
}

void TF_Principal::ChamarAgenda(QListWidgetItem* item)
{
    // An item whose agenda no longer exists does nothing.
    if (QWidget* agenda = FindFormByID(item->data(Qt::UserRole).toInt())) {
        if (agenda->isMinimized())
            agenda->showNormal();
        agenda->show();
        agenda->raise();
        agenda->activateWindow();
    }
}

// --- shared operations ----------------------------------------------------------------

void TF_Principal::Carregar_Combos(TConexao& conexao, const QString& Tabela, QComboBox* CBox, bool Vazio)
{
    CBox->clear();
    // The optional blank entry carries -1 as its data.
    if (Vazio)
        CBox->addItem(QString(), -1);
    // For KV_Unidades_Atendimento the text is the name alone; other tables show "Codigo - Nome".
    // Example: Ordem 4, Codigo "07", Nome "Centro" gives "07 - Centro" with data 4. Tabela is
    // placed into the statement text rather than bound, so it must be a table name.
    const bool soNome = Tabela.compare(QStringLiteral("KV_Unidades_Atendimento"), Qt::CaseInsensitive) == 0;
    try {
        TConsulta q(conexao, soNome ? QStringLiteral("Select Ordem, Nome From %1 Where Inativo = 0 Order by Ordem").arg(Tabela)
                                    : QStringLiteral("Select Ordem, Codigo, Nome From %1 Where Inativo = 0 Order by Ordem").arg(Tabela));
        q.Executar();
        while (q.Proximo())
            CBox->addItem(soNome ? q.Texto(QStringLiteral("Nome"))
                                 : q.Texto(QStringLiteral("Codigo")) + QStringLiteral(" - ") + q.Texto(QStringLiteral("Nome")),
                          q.Inteiro(QStringLiteral("Ordem")));
    } catch (const TErroBanco&) {
        // The list keeps only the optional empty entry.
    }
}

void TF_Principal::FechaForms()
{
    // Closes every visible top-level window except this one, including agendas (which then delete
    // themselves) and open dialogs. Hidden screens are left alone.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela != this && janela->isVisible())
            janela->close();
}

void TF_Principal::Delay(int MSec)
{
    // The wait keeps the event loop turning, up to 10 ms per pass, so timers and clicks are
    // handled, and may re-enter this window, before Delay returns.
    QDeadlineTimer prazo(MSec);
    while (!prazo.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// --- session ---------------------------------------------------------------------------

void TF_Principal::Logar_Usuario()
{
    // The ten-second timer is restarted on every sign-in.
    TimeNovoChat_Etapa1->start();
    try {
        TUsuariosOnline::Logar_Usuario(FContexto.Conexao, FContexto.Sessao);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    AtualizarStatusSessao();
    emit SessaoIniciada();
}

void TF_Principal::Deslogar_Usuario()
{
    TimeNovoChat_Etapa1->stop();
    // SessaoEncerrada is emitted even when nobody was signed in; the online row is removed only
    // for a signed-in user.
    emit SessaoEncerrada();
    if (!FContexto.Sessao.Logado())
        return;
    try {
        TUsuariosOnline::Deslogar_Usuario(FContexto.Conexao, FContexto.Sessao.OrdemUsuario());
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

void TF_Principal::AtualizarStatusSessao()
{
    const TParametrosSQL& s = FContexto.Sessao;
    // When signed out, only panels 3 and 4 change.
    if (!s.Logado()) {
        FPaineis[3]->setText(QStringLiteral("Deslogado"));
        FPaineis[4]->clear();
        return;
    }
    FPaineis[1]->setText(QStringLiteral("Usuário: ") + s.FApelido_Usuario);
    FPaineis[2]->setText(s.FNome_Perfil);
    FPaineis[3]->setText(QStringLiteral("Logado"));
    FPaineis[4]->setText(QStringLiteral("Unidade: ") + s.FNome_Unidade);
}

void TF_Principal::Bloquear()
{
    // Order matters: screens close first, then the online row is removed while the session still
    // holds the user's Ordem. Only after that is the session cleared and the status shown.
    FechaForms();
    Deslogar_Usuario();
    FContexto.Sessao.LimparUsuario();
    AtualizarStatusSessao();
    // MostrarLogin(1) returning false ends the program; with no MostrarLogin set, the window stays
    // locked and signed out.
    if (MostrarLogin && !MostrarLogin(1)) {
        FSaindo = true;
        QApplication::exit(0);
    }
}

void TF_Principal::DefinirImagemFundo(const QString& base64)
{
    // Empty text leaves the current background as it is.
    if (base64.isEmpty())
        return;
    // A broken or unknown picture leaves the background as it is.
    try {
        const QString tipo = TGerais::Retorna_Extensao_Base64(base64);
        QImage imagem;
        // Only "PNG" and "JFIF" are decoded, the latter as JPEG; any other kind returns without
        // change.
        if (tipo == u"PNG")
            imagem = TGerais::PNGFromBase64(base64);
        else if (tipo == u"JFIF")
            imagem = TGerais::JPGFromBase64(base64);
        else
            return;
        Img_Fundo->setPixmap(QPixmap::fromImage(imagem));
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    }
}

void TF_Principal::Sair()
{
    TF_Sair pergunta(this);
    // Accepting the modal dialog calls close(), which runs closeEvent.
    if (pergunta.exec() == QDialog::Accepted)
        close();
}

void TF_Principal::Sobre()
{
    // Shows the server name from the session and the name of the connection's SQL dialect.
    TF_Sobre sobre(FContexto.Sessao.FServidor, FContexto.Conexao.Dialeto().Nome(), this);
    sobre.exec();
}

void TF_Principal::closeEvent(QCloseEvent* e)
{
    // Signs out first, while the session still names the user. FSaindo is then set so agendas
    // closed by FechaForms do not rebuild the list, and quit ends the event loop even if other
    // windows remain.
    Deslogar_Usuario();
    FSaindo = true;
    FechaForms();
    QMainWindow::closeEvent(e);
    QApplication::quit();
}
