/*
 * Opens the administrator-only database console window: a row of tools at the top, a left panel
 * for browsing tables and fields, four TAbaComando tabs, and a one-line status memo. Every tab
 * shares the TSessaoConsole created here from the application connection's configuration, and tab
 * status signals are funnelled into MmStatus. A floating panel, PnlBases, lists the server's
 * databases and is shown over the window when a base must be picked. Further rich-text annotation
 * tabs can be added beside the command tabs, so command tabs are found by their Numero rather than
 * by their position. An optional timer re-runs the active tab at the slider's interval.
 */
#include "U_ComandoBanco.h"

#include "U_AbaComando.h"
#include "uFiltroConsole.h"
#include "uSessaoConsole.h"
#include "app/uConfig.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Only administrators get a window. Everyone else gets a warning and nullptr, which the caller
// must check before showing anything.
TFrmComandoBanco* TFrmComandoBanco::Criar(TContexto& contexto, QWidget* pai)
{
    if (!contexto.Sessao.FAdministrador) {
        Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
        return nullptr;
    }
    return new TFrmComandoBanco(contexto, pai);
}

TFrmComandoBanco::TFrmComandoBanco(TContexto& contexto, QWidget* pai)
    : QWidget(pai, Qt::Window), FContexto(contexto), FSessao(std::make_unique<TSessaoConsole>(contexto.Conexao.Config()))
{
    setObjectName(QStringLiteral("FrmComandoBanco"));
    setWindowTitle(QStringLiteral("Comandos no Banco"));
    // The window deletes itself when closed, which is what runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    Montar();
    resize(1340, 720);
    // Each tick runs the tab that is current at that moment, and only when its memo holds more
    // than whitespace. An annotation tab being current means no run.
    connect(&FTimerAuto, &QTimer::timeout, this, [this] {
        TAbaComando* a = AbaAtiva();
        if (a && !a->Memo()->toPlainText().trimmed().isEmpty())
            a->Executar();
    });
    // When the connection fails, the error is shown and the server label and base list are left
    // empty. The base panel is then not popped up either.
    if (!FSessao->Conectado()) {
        Status(FSessao->Erro());
        Dialogos().Erro(FSessao->Erro());
        return;
    }
    LblServidor->setText(QStringLiteral("Servidor: ") + FSessao->NomeServidor());
    AtualizarBases();
    PnlBases->show();
}

TFrmComandoBanco::~TFrmComandoBanco()
{
    // The tabs' results hold queries on the session's connections: they go first.
    for (int i = 1; i <= 4; ++i)
        if (TAbaComando* a = Aba(i))
            a->FecharResultado();
}

void TFrmComandoBanco::closeEvent(QCloseEvent* e)
{
    // Stopping the timer first means no auto-run can start while the window is closing.
    FTimerAuto.stop();
    QWidget::closeEvent(e);
}

void TFrmComandoBanco::Montar()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);

    auto* topo = new QHBoxLayout;
    LblServidor = new QLabel(this);
    LblServidor->setObjectName(QStringLiteral("LblServidor"));
    PnlBaseSelecionada = new QPushButton(SemBase(), this);
    PnlBaseSelecionada->setObjectName(QStringLiteral("PnlBaseSelecionada"));
    PnlBaseSelecionada->setMinimumWidth(200);
    auto* btnTrigger = new QPushButton(QStringLiteral("TRIGGER"), this);
    btnTrigger->setObjectName(QStringLiteral("BtnTrigger"));
    btnTrigger->setToolTip(QStringLiteral("Apenas para desenvolvedor"));
    auto* btnIdentity = new QPushButton(QStringLiteral("IDENTITY"), this);
    btnIdentity->setObjectName(QStringLiteral("BtnIdentity"));
    btnIdentity->setToolTip(QStringLiteral("Apenas para desenvolvedor"));
    CkAutoExecuta = new QCheckBox(QStringLiteral("Auto Executa"), this);
    CkAutoExecuta->setObjectName(QStringLiteral("CkAutoExecuta"));
    TrackIntervalo = new QSlider(Qt::Horizontal, this);
    TrackIntervalo->setObjectName(QStringLiteral("TrackIntervalo"));
    // The interval is in seconds, from 1 to 60, and is turned into milliseconds when the timer
    // starts. For example, the default of 5 becomes 5000 ms.
    TrackIntervalo->setRange(1, 60);
    TrackIntervalo->setValue(5);
    TrackIntervalo->setFixedWidth(100);
    LblIntervalo = new QLabel(QStringLiteral("5 s"), this);
    auto* btnMenos = new QToolButton(this);
    btnMenos->setObjectName(QStringLiteral("BtnDiminuirFonte"));
    btnMenos->setText(QStringLiteral("A-"));
    btnMenos->setToolTip(QStringLiteral("Diminuir fonte"));
    auto* btnMais = new QToolButton(this);
    btnMais->setObjectName(QStringLiteral("BtnAumentarFonte"));
    btnMais->setText(QStringLiteral("A+"));
    btnMais->setToolTip(QStringLiteral("Aumentar fonte"));
    TrackFonte = new QSlider(Qt::Horizontal, this);
    TrackFonte->setObjectName(QStringLiteral("TrackFonte"));
    // The range 6..40 matches the bound used by TAbaComando::DefinirFonte. The default of 14
    // matches tab 1's starting font and the double-click reset.
    TrackFonte->setRange(6, 40);
    TrackFonte->setValue(14);
    TrackFonte->setFixedWidth(90);
    LblFonte = new QLabel(QStringLiteral("14"), this);
    LblFonte->setObjectName(QStringLiteral("LblFonte"));
    LblFonte->setToolTip(QStringLiteral("Clique 2x para voltar a 14"));
    LblFonte->installEventFilter(this);
    BtnPainelEsquerdo = new QPushButton(QStringLiteral("Ocultar Painel Esquerdo"), this);
    BtnPainelEsquerdo->setObjectName(QStringLiteral("BtnPainelEsquerdo"));
    for (QWidget* w : std::initializer_list<QWidget*>{LblServidor, PnlBaseSelecionada, btnTrigger, btnIdentity})
        topo->addWidget(w);
    topo->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{CkAutoExecuta, TrackIntervalo, LblIntervalo, btnMenos, TrackFonte,
                                                      btnMais, LblFonte, BtnPainelEsquerdo})
        topo->addWidget(w);
    raiz->addLayout(topo);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    PnlEsquerdo = MontarEsquerda();
    divisor->addWidget(PnlEsquerdo);
    auto* direita = new QWidget(divisor);
    auto* direitaLayout = new QVBoxLayout(direita);
    direitaLayout->setContentsMargins(0, 0, 0, 0);
    PgComandos = new QTabWidget(direita);
    PgComandos->setObjectName(QStringLiteral("PgComandos"));
    PgComandos->setTabsClosable(false);
    const QStringList titulos{u"Comando 1"_qs, u"Comando 2"_qs, u"Comando 3"_qs, u"Comando 4 ( Edição rápida )"_qs};
    // Tabs are numbered 1 to 4 in creation order. The number decides each tab's extra controls,
    // and Aba() uses it to find the tab again.
    for (int i = 1; i <= 4; ++i) {
        auto* aba = new TAbaComando(i, *FSessao, PgComandos);
        aba->Raiz = RaizDados();
        PgComandos->addTab(aba, titulos.at(i - 1));
        connect(aba, &TAbaComando::Status, this, &TFrmComandoBanco::Status);
        // Clicking into any memo switches auto-execute off, so the query is not re-run while the
        // user is editing it.
        connect(aba, &TAbaComando::MemoClicado, this, [this] { CkAutoExecuta->setChecked(false); });
    }
    PgComandos->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PgComandos->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Nova Anotação"), this, &TFrmComandoBanco::NovaAnotacao);
        menu.exec(PgComandos->tabBar()->mapToGlobal(p));
    });
    // A close request deletes only widgets that are not command tabs, so even if a close button
    // reaches a command tab, that tab stays.
    connect(PgComandos, &QTabWidget::tabCloseRequested, this, [this](int i) {
        if (!qobject_cast<TAbaComando*>(PgComandos->widget(i)))
            delete PgComandos->widget(i);
    });
    direitaLayout->addWidget(PgComandos, 1);
    auto* status = new QHBoxLayout;
    MmStatus = new QPlainTextEdit(direita);
    MmStatus->setObjectName(QStringLiteral("MmStatus"));
    MmStatus->setReadOnly(true);
    MmStatus->setFixedHeight(25);
    BtnStatus = new QToolButton(direita);
    BtnStatus->setObjectName(QStringLiteral("BtnStatus"));
    BtnStatus->setText(QStringLiteral(">"));
    BtnStatus->setToolTip(QStringLiteral("Maximizar Status"));
    status->addWidget(MmStatus, 1);
    status->addWidget(BtnStatus);
    direitaLayout->addLayout(status);
    divisor->addWidget(direita);
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    divisor->setSizes({300, 1040});
    raiz->addWidget(divisor, 1);

    MontarBases();

    connect(PnlBaseSelecionada, &QPushButton::clicked, this, [this] {
        PnlBases->show();
        PnlBases->raise();
    });
    connect(btnTrigger, &QPushButton::clicked, this, &TFrmComandoBanco::Gatilhos);
    connect(btnIdentity, &QPushButton::clicked, this, &TFrmComandoBanco::Identidades);
    // Ticking the box starts the timer at the current interval, and unticking it stops the timer.
    connect(CkAutoExecuta, &QCheckBox::toggled, this, [this](bool ligado) {
        if (ligado)
            FTimerAuto.start(TrackIntervalo->value() * 1000);
        else
            FTimerAuto.stop();
    });
    connect(TrackIntervalo, &QSlider::valueChanged, this, [this](int s) {
        LblIntervalo->setText(QStringLiteral("%1 s").arg(s));
        // A new interval restarts the timer only if it is already running, so moving the slider
        // never switches auto-execute on.
        if (FTimerAuto.isActive())
            FTimerAuto.start(s * 1000);
    });
    connect(TrackFonte, &QSlider::valueChanged, this, [this](int t) {
        // The font slider drives tab 1 only, and the other tabs keep the size they were created
        // with.
        Aba(1)->DefinirFonte(t);
        LblFonte->setText(QString::number(t));
    });
    connect(btnMais, &QToolButton::clicked, this, [this] { TrackFonte->setValue(qMin(40, TrackFonte->value() + 1)); });
    // There is no explicit floor here because QSlider::setValue clamps to the range, so at 6
    // another press leaves it at 6.
    connect(btnMenos, &QToolButton::clicked, this, [this] { TrackFonte->setValue(TrackFonte->value() - 1); });
    connect(BtnPainelEsquerdo, &QPushButton::clicked, this, [this] {
        const bool ocultar = PnlEsquerdo->isVisible();
        PnlEsquerdo->setVisible(!ocultar);
        BtnPainelEsquerdo->setText(ocultar ? QStringLiteral("Reexibir Painel Esquerdo")
                                           : QStringLiteral("Ocultar Painel Esquerdo"));
    });
    connect(BtnStatus, &QToolButton::clicked, this, [this] {
        // The status memo toggles between 25 and 56 px, and the button's arrow and tooltip follow
        // the state.
        const bool maior = MmStatus->height() < 56;
        MmStatus->setFixedHeight(maior ? 56 : 25);
        BtnStatus->setText(maior ? QStringLiteral("<") : QStringLiteral(">"));
        BtnStatus->setToolTip(maior ? QStringLiteral("Restaurar Status") : QStringLiteral("Maximizar Status"));
    });
    // F5 anywhere in the window runs the current command tab, and does nothing when an annotation
    // tab is current.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TFrmComandoBanco::ExecutarAtiva);
}

QWidget* TFrmComandoBanco::MontarEsquerda()
{
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("PnlEsquerdo"));
    painel->setMinimumWidth(260);
    painel->setMaximumWidth(420);
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);

    auto* filtro = new QHBoxLayout;
    CBoxFiltro = new QComboBox(painel);
    CBoxFiltro->setObjectName(QStringLiteral("CBoxFiltro"));
    CBoxFiltro->addItems({QStringLiteral("Iniciada"), QStringLiteral("Contendo"), QStringLiteral("Exatamente")});
    // "Contendo" (index 1) is preselected. The three entries are the matching modes that
    // FiltrarTabelas can use on the table name.
    CBoxFiltro->setCurrentIndex(1);
    EdtFiltroTabela = new QLineEdit(painel);
    EdtFiltroTabela->setObjectName(QStringLiteral("EdtFiltroTabela"));
    EdtFiltroTabela->setPlaceholderText(QStringLiteral("Tabela (Enter filtra)"));
    filtro->addWidget(CBoxFiltro);
    filtro->addWidget(EdtFiltroTabela, 1);
    l->addLayout(filtro);
    LbTabelas = new QListWidget(painel);
    LbTabelas->setObjectName(QStringLiteral("LbTabelas"));
    LbTabelas->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets Enter on the table list add the table instead of doing the list's default.
    LbTabelas->installEventFilter(this);
    l->addWidget(LbTabelas, 3);
    LblRegistros = new QLabel(QStringLiteral("Registros: 0"), painel);
    LblRegistros->setObjectName(QStringLiteral("LblRegistros"));
    l->addWidget(LblRegistros);

    EdtFiltroCampo = new QLineEdit(painel);
    EdtFiltroCampo->setObjectName(QStringLiteral("EdtFiltroCampo"));
    EdtFiltroCampo->setPlaceholderText(QStringLiteral("Campo (Enter filtra)"));
    l->addWidget(EdtFiltroCampo);
    LbCampos = new QListWidget(painel);
    LbCampos->setObjectName(QStringLiteral("LbCampos"));
    // Extended selection allows several fields to be picked, and a double-click on a field selects
    // all of them.
    LbCampos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LbCampos->setContextMenuPolicy(Qt::CustomContextMenu);
    l->addWidget(LbCampos, 2);

    auto* detalhes = new QGroupBox(QStringLiteral("Detalhes do campo"), painel);
    auto* form = new QFormLayout(detalhes);
    form->setContentsMargins(6, 2, 6, 2);
    // Each detail label is made selectable with the mouse and added as a form row, so values such
    // as a default expression can be copied.
    auto rotulo = [&](const char* nome, const QString& texto) {
        auto* r = new QLabel(detalhes);
        r->setObjectName(QString::fromLatin1(nome));
        r->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(texto, r);
        return r;
    };
    LblTipo = rotulo("LblTipo", QStringLiteral("Tipo:"));
    LblTamanho = rotulo("LblTamanho", QStringLiteral("Tamanho:"));
    LblNulo = rotulo("LblNulo", QStringLiteral("Permite nulo:"));
    LblPadrao = rotulo("LblPadrao", QStringLiteral("Padrão:"));
    LblChavePrimaria = rotulo("LblChavePrimaria", QStringLiteral("Chave primária:"));
    LblChaveEstrangeira = rotulo("LblChaveEstrangeira", QStringLiteral("Chave estrangeira:"));
    l->addWidget(detalhes);

    auto* adicionar = new QHBoxLayout;
    BtnAdicionar = new QPushButton(QStringLiteral("Adicionar (Enter)"), painel);
    BtnAdicionar->setObjectName(QStringLiteral("BtnAdicionar"));
    CkApenasNome = new QCheckBox(QStringLiteral("Apenas Nome"), painel);
    CkApenasNome->setObjectName(QStringLiteral("CkApenasNome"));
    adicionar->addWidget(BtnAdicionar);
    adicionar->addWidget(CkApenasNome);
    l->addLayout(adicionar);

    connect(EdtFiltroTabela, &QLineEdit::returnPressed, this, &TFrmComandoBanco::FiltrarTabelas);
    connect(EdtFiltroCampo, &QLineEdit::returnPressed, this, &TFrmComandoBanco::FiltrarCampos);
    connect(LbTabelas, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        // Reloading is skipped when the text matches FTabela, so moving onto the table already
        // loaded does not fetch its fields again.
        if (!t.isEmpty() && t != FTabela)
            SelecionarTabela(t);
    });
    connect(LbTabelas, &QListWidget::itemDoubleClicked, this, [this] { Adicionar(); });
    connect(LbCampos, &QListWidget::currentTextChanged, this, [this](const QString& c) {
        if (!c.isEmpty())
            SelecionarCampo(c);
    });
    connect(LbCampos, &QListWidget::itemDoubleClicked, this, [this] { LbCampos->selectAll(); });
    connect(BtnAdicionar, &QPushButton::clicked, this, &TFrmComandoBanco::Adicionar);

    connect(LbTabelas, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Renomear"), this, &TFrmComandoBanco::RenomearTabela);
        menu.addAction(QStringLiteral("Buscar tabelas que contém determinado campo"), this,
                       &TFrmComandoBanco::BuscarTabelasComCampo);
        menu.addAction(QStringLiteral("Criar Tabela"), this, &TFrmComandoBanco::CriarTabela);
        menu.addAction(QStringLiteral("Copiar Registros"), this, &TFrmComandoBanco::CopiarRegistros);
        menu.addAction(QStringLiteral("Comando Delete"), this, &TFrmComandoBanco::ComandoDelete);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Apagar Tabela"), this, &TFrmComandoBanco::ApagarTabela);
        menu.exec(LbTabelas->viewport()->mapToGlobal(p));
    });
    connect(LbCampos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        const QStringList copias{u"Copiar: Tabela + Campo + Tipo"_qs, u"Copiar: Tabela + Campo"_qs,
                                 u"Copiar: Campo + Tipo"_qs, u"Copiar: Campo"_qs, u"Copiar: Tipo"_qs};
        // The action index passed to CopiarCampo follows the list order. 0 copies table, field and
        // type, and 4 copies only the type.
        for (int i = 0; i < copias.size(); ++i)
            menu.addAction(copias.at(i), this, [this, i] { CopiarCampo(i); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Nova Coluna"), this, &TFrmComandoBanco::NovaColuna);
        QAction* apagar = menu.addAction(QStringLiteral("Apagar Coluna"), this, &TFrmComandoBanco::ApagarColuna);
        // Apagar Coluna stays greyed out while FTipoCampo is empty.
        apagar->setEnabled(!FTipoCampo.isEmpty());
        menu.exec(LbCampos->viewport()->mapToGlobal(p));
    });
    return painel;
}

void TFrmComandoBanco::MontarBases()
{
    PnlBases = new QFrame(this);
    PnlBases->setObjectName(QStringLiteral("PnlBases"));
    PnlBases->setFrameShape(QFrame::Panel);
    PnlBases->setFrameShadow(QFrame::Raised);
    PnlBases->setAutoFillBackground(true);
    // The frame is a plain child placed at fixed coordinates over the window, not part of any
    // layout. The auto-filled background hides what lies beneath it.
    PnlBases->setGeometry(320, 50, 360, 420);
    PnlBases->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* l = new QVBoxLayout(PnlBases);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("<b>Bases</b>"), PnlBases);
    auto* atualizar = new QPushButton(QStringLiteral("Atualizar bases!"), PnlBases);
    atualizar->setObjectName(QStringLiteral("BtnAtualizarBases"));
    auto* fechar = new QToolButton(PnlBases);
    fechar->setObjectName(QStringLiteral("BtnFecharBases"));
    fechar->setText(QStringLiteral("X"));
    topo->addWidget(titulo);
    topo->addStretch();
    topo->addWidget(atualizar);
    topo->addWidget(fechar);
    l->addLayout(topo);
    LbBases = new QListWidget(PnlBases);
    LbBases->setObjectName(QStringLiteral("LbBases"));
    LbBases->setContextMenuPolicy(Qt::CustomContextMenu);
    LbBases->installEventFilter(this);
    l->addWidget(LbBases, 1);
    // The panel starts hidden and is shown by the constructor after a successful connection, or by
    // clicking the selected-base button.
    PnlBases->hide();

    connect(atualizar, &QPushButton::clicked, this, &TFrmComandoBanco::AtualizarBases);
    connect(fechar, &QToolButton::clicked, PnlBases, &QWidget::hide);
    // A single click already selects the base by its row in the list. A double-click or Enter only
    // hides the panel afterwards.
    connect(LbBases, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { SelecionarBase(LbBases->row(i)); });
    connect(LbBases, &QListWidget::itemDoubleClicked, PnlBases, &QWidget::hide);
    // The menu depends on the dialect. Engines that create databases get create and delete, and
    // the others get only a read-only file attachment.
    auto menuBases = [this](QWidget* origem, const QPoint& p) {
        QMenu menu(this);
        if (FSessao->Dialeto().CriaBases()) {
            menu.addAction(QStringLiteral("Criar Base"), this, &TFrmComandoBanco::CriarBase);
            menu.addAction(QStringLiteral("Apagar Base"), this, &TFrmComandoBanco::ApagarBase);
        } else {
            menu.addAction(QStringLiteral("Anexar Base (somente leitura)"), this, [this] { AnexarArquivo(); });
        }
        menu.exec(origem->mapToGlobal(p));
    };
    // The same menu serves the list and the panel's margins, and each caller passes the widget
    // whose coordinates the click point is in.
    connect(LbBases, &QWidget::customContextMenuRequested, this,
            [this, menuBases](const QPoint& p) { menuBases(LbBases->viewport(), p); });
    connect(PnlBases, &QWidget::customContextMenuRequested, this,
            [this, menuBases](const QPoint& p) { menuBases(PnlBases, p); });
}

TAbaComando* TFrmComandoBanco::Aba(int numero) const
{
    // The search goes by Numero rather than by index because annotation tabs can sit between or
    // after the command tabs. Returns nullptr when no tab has that number.
    for (int i = 0; i < PgComandos->count(); ++i)
        if (auto* a = qobject_cast<TAbaComando*>(PgComandos->widget(i)); a && a->Numero() == numero)
            return a;
    return nullptr;
}

TAbaComando* TFrmComandoBanco::AbaAtiva() const
{
    // The cast yields nullptr when an annotation is current, and callers treat that as "nothing to
    // run".
    return qobject_cast<TAbaComando*>(PgComandos->currentWidget());
}

void TFrmComandoBanco::ExecutarAtiva()
{
    if (TAbaComando* a = AbaAtiva())
        a->Executar();
}

void TFrmComandoBanco::Status(const QString& texto)
{
    MmStatus->setPlainText(texto);
}

void TFrmComandoBanco::NovaAnotacao()
{
    // The annotation is titled after whichever tab was current when the menu was opened.
    const QString titulo = PgComandos->tabText(PgComandos->currentIndex());
    auto* editor = new QTextEdit(PgComandos);
    editor->setObjectName(QStringLiteral("MmAnotacao"));
    editor->setAcceptRichText(true);
    const int i = PgComandos->addTab(editor, QStringLiteral("Anotação para: ") + titulo);
    // Turning closable on gives every tab a close button, so the loop below strips the buttons
    // from command tabs each time an annotation is added.
    PgComandos->setTabsClosable(true);
    // Command tabs stay: only annotations can be closed.
    for (int k = 0; k < PgComandos->count(); ++k)
        if (qobject_cast<TAbaComando*>(PgComandos->widget(k)))
            PgComandos->tabBar()->setTabButton(k, QTabBar::RightSide, nullptr);
    PgComandos->setCurrentIndex(i);
    editor->setFocus();
}

bool TFrmComandoBanco::eventFilter(QObject* objeto, QEvent* evento)
{
    // Double-clicking the size label moves the slider back to 14, and through its signal tab 1
    // gets that font size.
    if (objeto == LblFonte && evento->type() == QEvent::MouseButtonDblClick) {
        TrackFonte->setValue(14);
        return true;
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter on the table list adds it as a double-click would. Enter on the base list only
        // closes the panel, since a single click has already selected the base.
        if (objeto == LbTabelas && enter) {
            Adicionar();
            return true;
        }
        if (objeto == LbBases && enter) {
            PnlBases->hide();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
