/*
 * Builds the consultation screen's widgets and connects them to the screen's actions.
 * MontarEsquerda makes the button row and one titled grid panel per list, in list order.
 * MontarDireita makes the patient header with its action buttons, then the page tabs: the record
 * page from MontarFicha, the prescription page and, for dentists, a chart page placed first. It
 * also makes the patient-data panel and the observation memo, both hidden. MontarMenu dereferences
 * Prescricao, so MontarDireita must have run before it.
 */
#include "U_Consulta.h"

#include "U_ConsultaPrescricao.h"
#include "U_Consulta_Dentista.h"
#include "U_Historico.h"
#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "platform/rtf/uRtf.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The consultation screen's building: its lists, patient panel, pages and menu.

namespace {

// Both arrays are indexed by the list enum (LNormal, LPrioridade, LRealizadas, LPreConsulta), so
// their order must match it; the titles are read as UTF-8 because of the accented name, the object
// names as Latin-1.
const char* const Titulos[] = {"NORMAL", "PRIORIDADE", "REALIZADAS", "Pré-Consulta Pendente"};
const char* const Nomes[] = {"DBGridNormal", "DBGridPrioridade", "DBGridRealizadas", "DBGridPreConsulta"};

// The button is created with pai as its Qt parent, so pai owns and deletes it; the object name
// makes it findable by name.
QToolButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// Starts with no text; the header and data labels get their text later, from the selected
// consultation.
QLabel* Rotulo(QWidget* pai, const QString& nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    return l;
}

} // namespace

// Fills DBGrid[i] and PnlLista[i] for each list index i, and adds the panels to FLayoutListas in
// that same order, so layout position i is list i.
void TF_Consulta::MontarEsquerda(QWidget* pai, QVBoxLayout* layout)
{
    auto* botoes = new QHBoxLayout;
    ImgAtualizarTela = Botao(pai, QStringLiteral("ImgAtualizarTela"), QStringLiteral("Atualizar"),
                             QStringLiteral("Atualizar Tela ( F5 )"));
    ImgExibirConsultasRealizadas = Botao(pai, QStringLiteral("ImgExibirConsultasRealizadas"), QStringLiteral("Realizadas"),
                                         QStringLiteral("Expandir Consultas Realizadas"));
    ImgOcultarConsultasRealizadas = Botao(pai, QStringLiteral("ImgOcultarConsultasRealizadas"), QStringLiteral("Restaurar"),
                                          QStringLiteral("Restaurar"));
    ImgExibirPreConsultas = Botao(pai, QStringLiteral("ImgExibirPreConsultas"), QStringLiteral("Pré-Consultas"),
                                  QStringLiteral("Pré-Consultas Pendentes"));
    for (QToolButton* b : {ImgAtualizarTela, ImgExibirConsultasRealizadas, ImgOcultarConsultasRealizadas, ImgExibirPreConsultas})
        botoes->addWidget(b);
    LblAtualizando = Rotulo(pai, QStringLiteral("LblAtualizando"));
    // Stretch factor 1 gives the status label all the spare width, which keeps the four buttons
    // packed at the left.
    botoes->addWidget(LblAtualizando, 1);
    layout->addLayout(botoes);
    connect(ImgAtualizarTela, &QToolButton::clicked, this, &TF_Consulta::Atualizar);
    connect(ImgExibirConsultasRealizadas, &QToolButton::clicked, this, &TF_Consulta::LayoutRealizadas);
    connect(ImgOcultarConsultasRealizadas, &QToolButton::clicked, this, &TF_Consulta::LayoutRestaurado);
    connect(ImgExibirPreConsultas, &QToolButton::clicked, this, &TF_Consulta::LayoutPreConsultas);

    FLayoutListas = new QVBoxLayout;
    for (int i = 0; i < NListas; ++i) {
        auto* painel = new QWidget(pai);
        auto* v = new QVBoxLayout(painel);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto* titulo = new QLabel(QString::fromUtf8(Titulos[i]), painel);
        titulo->setAlignment(Qt::AlignCenter);
        titulo->setStyleSheet(QStringLiteral("background: #35466E; color: white; font-weight: bold; padding: 2px;"));
        v->addWidget(titulo);
        // The done and pending lists get 7 columns, the five shared ones plus "Prioridade" and
        // "Data "; the two queues get 6, the shared five plus "Pré-Consulta".
        const bool longa = i == LRealizadas || i == LPreConsulta;
        auto* g = new QTableWidget(0, longa ? 7 : 6, painel);
        g->setObjectName(QString::fromLatin1(Nomes[i]));
        QStringList cab{QStringLiteral("Posição"), QStringLiteral("Paciente"), QStringLiteral("Retorno"),
                        QStringLiteral("Cortesia"), QStringLiteral("Procedimento")};
        cab << (longa ? QStringList{QStringLiteral("Prioridade"), QStringLiteral("Data ")} : QStringList{QStringLiteral("Pré-Consulta")});
        g->setHorizontalHeaderLabels(cab);
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(20);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: #DCDFF1; color: blue; }"));
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Only column 1, the patient's name, takes the leftover width; every other column is sized
        // to its contents.
        g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // A long name wraps onto a second line rather than being cut (the done list has
        // two columns more and the least room for it).
        g->setWordWrap(true);
        g->setTextElideMode(Qt::ElideNone);
        // Rows grow to fit their contents, so a wrapped name gets its second line; the 20-pixel
        // default is only the starting height.
        g->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        v->addWidget(g, 1);
        DBGrid[i] = g;
        PnlLista[i] = painel;
        FLayoutListas->addWidget(painel);
        // The grid's cellClicked passes the row and the column; the lambda keeps only the row, and
        // i, captured by value, tells Selecionar which list the grid belongs to.
        connect(g, &QTableWidget::cellClicked, this, [this, i](int linha) { Selecionar(i, linha); });
        // Only the normal and priority queues start or finish a consultation on a double click;
        // the done and pending lists just select.
        if (i == LNormal || i == LPrioridade)
            connect(g, &QTableWidget::cellDoubleClicked, this, [this, i](int linha) {
                // An empty queue has nothing to start, so the double click is ignored.
                if (FLinhas[i].isEmpty())
                    return;
                // Re-selects only when the row is not the consultation already shown and none is
                // in progress. During a consultation the selection stays put, so a double click on
                // any row goes straight to IniciarOuFinalizar and finishes the current one.
                if (FConsulta != FLinhas[i].value(linha).Ordem && !FEmAndamento)
                    Selecionar(i, linha);
                IniciarOuFinalizar();
            });
    }
    layout->addLayout(FLayoutListas, 1);
}

// Returns the right-hand column. PnlDadosPaciente and MmObservacao are children of it but are not
// added to its layout, and both start hidden.
QWidget* TF_Consulta::MontarDireita(QWidget* pai)
{
    auto* direita = new QWidget(pai);
    auto* v = new QVBoxLayout(direita);
    v->setContentsMargins(0, 0, 0, 0);

    PnlTopConsulta = new QFrame(direita);
    PnlTopConsulta->setObjectName(QStringLiteral("PnlTopConsulta"));
    // PnlTopConsulta is declared as QWidget*, so the cast is needed to reach QFrame's frame shape;
    // it holds because the object was just created as a QFrame.
    static_cast<QFrame*>(PnlTopConsulta)->setFrameShape(QFrame::StyledPanel);
    auto* cab = new QGridLayout(PnlTopConsulta);
    // Adds a bold caption at row l, column c of the header grid. The grid has six columns (0–5);
    // the captions take the left cells and the values sit beside them.
    auto rotuloFixo = [&](const QString& t, int l, int c) {
        auto* r = new QLabel(t, PnlTopConsulta);
        r->setStyleSheet(QStringLiteral("font-weight: bold;"));
        cab->addWidget(r, l, c);
    };
    rotuloFixo(QStringLiteral("Paciente:"), 0, 0);
    LblPacienteSelecionados = Rotulo(PnlTopConsulta, QStringLiteral("LblPacienteSelecionados"));
    LblPacienteSelecionados->setToolTip(QStringLiteral("Exibir dados do cadastro"));
    LblPacienteSelecionados->setCursor(Qt::PointingHandCursor);
    LblPacienteSelecionados->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold; color: #35466E;"));
    // The name, code, OBS, data label and memo all send their events through this screen's
    // eventFilter, which handles clicks on them.
    LblPacienteSelecionados->installEventFilter(this);
    cab->addWidget(LblPacienteSelecionados, 0, 1, 1, 3);
    LblPacienteCodigo = Rotulo(PnlTopConsulta, QStringLiteral("LblPacienteCodigo"));
    LblPacienteCodigo->setToolTip(QStringLiteral("Exibir dados do cadastro"));
    LblPacienteCodigo->installEventFilter(this);
    cab->addWidget(LblPacienteCodigo, 0, 4);
    rotuloFixo(QStringLiteral("Convênio:"), 1, 0);
    LblConvenio = Rotulo(PnlTopConsulta, QStringLiteral("LblConvenio"));
    cab->addWidget(LblConvenio, 1, 1);
    rotuloFixo(QStringLiteral("Tipo:"), 1, 2);
    LblTipo = Rotulo(PnlTopConsulta, QStringLiteral("LblTipo"));
    cab->addWidget(LblTipo, 1, 3);
    rotuloFixo(QStringLiteral("Retorno:"), 1, 4);
    LblRetorno = Rotulo(PnlTopConsulta, QStringLiteral("LblRetorno"));
    cab->addWidget(LblRetorno, 1, 5);
    rotuloFixo(QStringLiteral("Sexo"), 2, 0);
    LblSexo = Rotulo(PnlTopConsulta, QStringLiteral("LblSexo"));
    cab->addWidget(LblSexo, 2, 1);
    rotuloFixo(QStringLiteral("Data Nascimento"), 2, 2);
    LblDataNascimento = Rotulo(PnlTopConsulta, QStringLiteral("LblDataNascimento"));
    cab->addWidget(LblDataNascimento, 2, 3);
    LblIdade = Rotulo(PnlTopConsulta, QStringLiteral("LblIdade"));
    cab->addWidget(LblIdade, 2, 4, 1, 2);
    rotuloFixo(QStringLiteral("Observação do Cadastro:"), 3, 0);
    LblObservacaoCadastro = Rotulo(PnlTopConsulta, QStringLiteral("LblObservacaoCadastro"));
    LblObservacaoCadastro->setWordWrap(true);
    cab->addWidget(LblObservacaoCadastro, 3, 1, 1, 5);
    LblObservacao = Rotulo(PnlTopConsulta, QStringLiteral("LblObservacao"));
    LblObservacao->setText(QStringLiteral("OBS"));
    LblObservacao->setStyleSheet(QStringLiteral("color: white; background: #FF3737; font-weight: bold; padding: 2px 6px;"));
    LblObservacao->installEventFilter(this);
    cab->addWidget(LblObservacao, 0, 5);
    LblVizualizarPreConsulta = Rotulo(PnlTopConsulta, QStringLiteral("LblVizualizarPreConsulta"));
    // The link's target is never used: linkActivated calls VisualizarPreConsulta, which takes no
    // arguments, so the href string is dropped.
    LblVizualizarPreConsulta->setText(QStringLiteral("<a href='#'>Visualizar Pré-Consulta</a>"));
    connect(LblVizualizarPreConsulta, &QLabel::linkActivated, this, &TF_Consulta::VisualizarPreConsulta);
    cab->addWidget(LblVizualizarPreConsulta, 4, 0, 1, 2);

    auto* acoes = new QHBoxLayout;
    ImgChamarPaciente = Botao(PnlTopConsulta, QStringLiteral("ImgChamarPaciente"), QStringLiteral("Chamar Paciente"),
                              QStringLiteral("Chamar Paciente"));
    ImgIniciarConsulta = Botao(PnlTopConsulta, QStringLiteral("ImgIniciarConsulta"), TextoIniciar, TextoIniciar);
    ImgCancelar = Botao(PnlTopConsulta, QStringLiteral("ImgCancelar"), QStringLiteral("Cancelar Consulta"),
                        QStringLiteral("Cancelar Consulta"));
    ImgExibirHistorico = Botao(PnlTopConsulta, QStringLiteral("ImgExibirHistorico"), QStringLiteral("Histórico"),
                               QStringLiteral("Exibir Histórico"));
    ImgExibirDigitalizacoes = Botao(PnlTopConsulta, QStringLiteral("ImgExibirDigitalizacoes"), QStringLiteral("Digitalizações"),
                                    QStringLiteral("Exibir Digitalizações"));
    ImgChat = Botao(PnlTopConsulta, QStringLiteral("ImgChat"), QStringLiteral("Chat"), QStringLiteral("Inciar Chat"));
    for (QToolButton* b : {ImgChamarPaciente, ImgIniciarConsulta, ImgCancelar, ImgExibirHistorico, ImgExibirDigitalizacoes, ImgChat})
        acoes->addWidget(b);
    acoes->addStretch();
    // A row of their own: beside the labels' columns they made the panel wider than the
    // room a 1366-pixel screen leaves beside the queue lists.
    cab->addLayout(acoes, 5, 0, 1, 6);
    // Shown for a patient with earlier consultations / scanned documents.
    ImgExibirHistorico->hide();
    ImgExibirDigitalizacoes->hide();
    // Opens the chat screen through the main window; with no Principal in the context, the click
    // does nothing.
    connect(ImgChat, &QToolButton::clicked, this, [this] {
        if (FContexto.Principal)
            FContexto.Principal->AbrirTela(QStringLiteral("TFrmChat"));
    });
    connect(ImgExibirHistorico, &QToolButton::clicked, this, [this] { ExibirHistorico(TF_Historico::ModoHistorico); });
    connect(ImgExibirDigitalizacoes, &QToolButton::clicked, this,
            [this] { ExibirHistorico(TF_Historico::ModoDigitalizacoes); });
    connect(ImgChamarPaciente, &QToolButton::clicked, this, &TF_Consulta::ChamarPaciente);
    connect(ImgIniciarConsulta, &QToolButton::clicked, this, &TF_Consulta::IniciarOuFinalizar);
    connect(ImgCancelar, &QToolButton::clicked, this, [this] { Cancelar(); });
    v->addWidget(PnlTopConsulta);

    PgCtrlPrescricao = new QTabWidget(direita);
    PgCtrlPrescricao->setObjectName(QStringLiteral("PgCtrlPrescricao"));
    // FFicha is kept so the record page can be referred to later.
    FFicha = MontarFicha();
    PgCtrlPrescricao->addTab(FFicha, QStringLiteral("Ficha Ambulatorial"));
    Prescricao = new TPaginaPrescricao(FContexto, PgCtrlPrescricao);
    PgCtrlPrescricao->addTab(Prescricao, QStringLiteral("Receita / Prescrição"));
    // Dentists only: the chart, opened from its own page, comes first.
    if (FContexto.Sessao.FDentista) {
        TabDentista = new QWidget(PgCtrlPrescricao);
        TabDentista->setObjectName(QStringLiteral("TabDentista"));
        auto* vd = new QVBoxLayout(TabDentista);
        auto* abrir = new QPushButton(QStringLiteral("Abrir Odontograma"), TabDentista);
        abrir->setObjectName(QStringLiteral("PnlAbrirOdontograma"));
        abrir->setMinimumSize(220, 60);
        vd->addWidget(abrir, 0, Qt::AlignCenter);
        PgCtrlPrescricao->insertTab(0, TabDentista, QStringLiteral("Dentista"));
        PgCtrlPrescricao->setCurrentIndex(0);
        connect(abrir, &QPushButton::clicked, this, &TF_Consulta::AbrirOdontograma);
    }
    // Connected only after every tab exists, so the inserts and setCurrentIndex(0) above do not
    // call PaginaMostrada or PaginaDeixada while the screen is being built.
    connect(PgCtrlPrescricao, &QTabWidget::currentChanged, this, [this](int i) {
        // Any move to the prescription page calls PaginaMostrada. Every other change calls
        // PaginaDeixada, including a move between two pages that are not the prescription.
        if (PgCtrlPrescricao->widget(i) == Prescricao)
            Prescricao->PaginaMostrada();
        else
            Prescricao->PaginaDeixada();
    });
    connect(Prescricao, &TPaginaPrescricao::Mensagem, this, &TF_Consulta::Status);
    // With false, every page except the prescription is disabled and the tab bar too, which keeps
    // the user on the prescription page; true enables them all again.
    connect(Prescricao, &TPaginaPrescricao::PaginasHabilitadas, this, [this](bool sim) {
        for (int i = 0; i < PgCtrlPrescricao->count(); ++i)
            PgCtrlPrescricao->widget(i)->setEnabled(sim || PgCtrlPrescricao->widget(i) == Prescricao);
        PgCtrlPrescricao->tabBar()->setEnabled(sim);
        // This line can only switch the area off: with sim true it keeps its current enabled
        // state, with sim false it disables the area.
        Prescricao->RichAreaPrescricao->setEnabled(sim && Prescricao->RichAreaPrescricao->isEnabled());
    });
    v->addWidget(PgCtrlPrescricao, 1);
    v->addStretch(0);

    PnlDadosPaciente = new QFrame(direita);
    PnlDadosPaciente->setObjectName(QStringLiteral("PnlDadosPaciente"));
    static_cast<QFrame*>(PnlDadosPaciente)->setFrameShape(QFrame::Box);
    // Auto-fill plus a rule scoped to #PnlDadosPaciente paints only the frame pale yellow; the
    // child label does not inherit the background.
    PnlDadosPaciente->setAutoFillBackground(true);
    PnlDadosPaciente->setStyleSheet(QStringLiteral("QFrame#PnlDadosPaciente { background: #FFFFE1; }"));
    auto* dados = new QHBoxLayout(PnlDadosPaciente);
    LblDados = Rotulo(PnlDadosPaciente, QStringLiteral("LblDados"));
    LblDados->installEventFilter(this);
    dados->addWidget(LblDados, 1);
    auto* x = new QToolButton(PnlDadosPaciente);
    x->setObjectName(QStringLiteral("BtnFecharDados"));
    x->setText(QStringLiteral("X"));
    // The X only hides the panel; it keeps its contents until the next fill.
    connect(x, &QToolButton::clicked, PnlDadosPaciente, &QWidget::hide);
    dados->addWidget(x, 0, Qt::AlignTop);
    PnlDadosPaciente->hide();

    MmObservacao = new QPlainTextEdit(direita);
    MmObservacao->setObjectName(QStringLiteral("MmObservacao"));
    // The memo is read-only. Its filter goes on both the widget and its viewport, because a
    // QPlainTextEdit gets its mouse events on the viewport.
    MmObservacao->setReadOnly(true);
    MmObservacao->installEventFilter(this);
    MmObservacao->viewport()->installEventFilter(this);
    MmObservacao->hide();
    return direita;
}

// The page is created without a parent; addTab in MontarDireita reparents it into the tab widget.
QWidget* TF_Consulta::MontarFicha()
{
    auto* ficha = new QWidget;
    ficha->setObjectName(QStringLiteral("TabFicha"));
    auto* v = new QVBoxLayout(ficha);
    // Builds one titled editor block: a header row with Gravar, Copiar, Colar and Selecionar Tudo,
    // then the editor below it. The new save button is written into the member passed as gravar,
    // and the editor is returned.
    auto editor = [&](const QString& titulo, const QString& nome, QToolButton*& gravar, const QString& nomeGravar,
                      const QString& copia, const QString& dicaCopia, const QString& cola, const QString& dicaCola) {
        auto* linha = new QHBoxLayout;
        auto* t = new QLabel(titulo, ficha);
        t->setStyleSheet(QStringLiteral("font-weight: bold; color: #35466E;"));
        linha->addWidget(t, 1);
        auto* ed = new QTextEdit(ficha);
        ed->setObjectName(nome);
        ed->installEventFilter(this);
        gravar = Botao(ficha, nomeGravar, QStringLiteral("Gravar"), QStringLiteral("Pré-gravar Queixar e Consuta"));
        // The save button picks its text by the editor's object name: "RichConduta" calls
        // GravarTexto(true), the conduct; any other name calls GravarTexto(false), the complaint.
        // nome is captured by value because the lambda outlives this call.
        connect(gravar, &QToolButton::clicked, this, [this, nome] { GravarTexto(nome == u"RichConduta"); });
        QToolButton* bc = Botao(ficha, copia, QStringLiteral("Copiar"), dicaCopia);
        connect(bc, &QToolButton::clicked, this, [this, ed] {
            ed->copy();
            Status(1, QStringLiteral("Texto copiado"));
        });
        QToolButton* bv = Botao(ficha, cola, QStringLiteral("Colar"), dicaCola);
        connect(bv, &QToolButton::clicked, this, [this, ed] {
            // A read-only editor takes no paste, so the status bar never says "Texto colado" when
            // nothing changed.
            if (ed->isReadOnly())
                return;
            ed->paste();
            Status(1, QStringLiteral("Texto colado"));
        });
        QToolButton* todos = Botao(ficha, nome + QStringLiteral("_SelecionarTudo"), QStringLiteral("Selecionar Tudo"),
                                   QStringLiteral("Selecionar Tudo"));
        connect(todos, &QToolButton::clicked, ed, &QTextEdit::selectAll);
        for (QToolButton* b : {gravar, bc, bv, todos})
            linha->addWidget(b);
        v->addLayout(linha);
        v->addWidget(ed, 1);
        // Hidden at the start; the save button appears only when there is something to save.
        gravar->hide();
        return ed;
    };
    RichQueixasExame = editor(QStringLiteral("QUEIXAS - EXAME FÍSICO - CONTROLE"), QStringLiteral("RichQueixasExame"),
                              ImgGravaQueixarConsulta, QStringLiteral("ImgGravaQueixarConsulta"),
                              QStringLiteral("ImgCopiaQueixas"), QStringLiteral("Copiar Queixa ( F3 )"),
                              QStringLiteral("ImgColarQueixas"), QStringLiteral("Colar ( F4 )"));
    RichConduta = editor(QStringLiteral("CONDUTA"), QStringLiteral("RichConduta"), ImgGravaConduta,
                         QStringLiteral("ImgGravaConduta"), QStringLiteral("ImgCopiaConduta"), QStringLiteral("Copiar Conduta"),
                         QStringLiteral("ImgColarConduta"), QStringLiteral("Colar"));
    return ficha;
}

// Builds the Consulta menu, which opens the catalogue and the history search through their
// callbacks and does nothing while a callback is unset, and the Editar menu, whose items all act
// on the prescription page.
void TF_Consulta::MontarMenu()
{
    QMenuBar* barra = menuBar();
    QMenu* consulta = barra->addMenu(QStringLiteral("Consulta"));
    QAction* texto = consulta->addAction(QStringLiteral("Texto Pré-Definido"));
    texto->setObjectName(QStringLiteral("Menu_TextoPreDefinido"));
    connect(texto, &QAction::triggered, this, [this] {
        if (AbrirTextoPredefinido)
            AbrirTextoPredefinido();
    });
    QAction* busca = consulta->addAction(QStringLiteral("Consultar Histórico"));
    busca->setObjectName(QStringLiteral("Menu_ConsultarHistorico"));
    connect(busca, &QAction::triggered, this, [this] {
        if (AbrirBuscaConsulta)
            AbrirBuscaConsulta();
    });

    // F1-F4 format the prescription; F5 stays the screen's refresh, so "Sublinhado"
    // takes Ctrl+U. In the reason memo F2 confirms, in the complaint F3/F4 copy/paste.
    QMenu* editar = barra->addMenu(QStringLiteral("&Editar"));
    // The lambdas capture this pointer by value, so they keep acting on the page that exists now.
    TPaginaPrescricao* p = Prescricao;
    // Creates a menu item with its key and a window-wide shortcut context, connects it to acao and
    // returns the action so callers can keep it.
    auto item = [&](QMenu* m, const QString& t, const QKeySequence& k, auto acao) {
        QAction* a = m->addAction(t);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, acao);
        return a;
    };
    AcRecortar = item(editar, QStringLiteral("&Recortar"), QKeySequence(Qt::CTRL | Qt::Key_X), [p] { p->Recortar(); });
    AcCopiar = item(editar, QStringLiteral("&Copiar"), QKeySequence(Qt::CTRL | Qt::Key_C), [p] { p->Copiar(); });
    AcColar = item(editar, QStringLiteral("&Colar"), QKeySequence(Qt::CTRL | Qt::Key_V), [p] { p->Colar(); });
    item(editar, QStringLiteral("Selecionar tudo"), QKeySequence(Qt::CTRL | Qt::Key_T), [p] { p->Editor()->selectAll(); });
    item(editar, QStringLiteral("Desfazer"), QKeySequence(Qt::ALT | Qt::Key_Backspace), [p] { p->Desfazer(); });
    QMenu* formatar = editar->addMenu(QStringLiteral("Formatar Fonte..."));
    // Wraps a formatting member of the page. It does nothing while the prescription editor is
    // disabled; otherwise it applies the format and then calls Alterado(false) on the page.
    auto formato = [p](void (TPaginaPrescricao::*f)()) {
        return [p, f] {
            if (!p->Editor()->isEnabled())
                return;
            (p->*f)();
            p->Alterado(false);
        };
    };
    // F1–F4 and Ctrl+U stay window-wide. F5 is left free for the screen's refresh, as the comment
    // above says.
    item(formatar, QStringLiteral("Fonte"), QKeySequence(Qt::Key_F1), formato(&TPaginaPrescricao::Fonte));
    item(formatar, QStringLiteral("Cor"), QKeySequence(Qt::Key_F2), formato(&TPaginaPrescricao::Cor));
    item(formatar, QStringLiteral("Negrito"), QKeySequence(Qt::Key_F3), formato(&TPaginaPrescricao::Negrito));
    item(formatar, QStringLiteral("Itálico"), QKeySequence(Qt::Key_F4), formato(&TPaginaPrescricao::Italico));
    item(formatar, QStringLiteral("Sublinhado"), QKeySequence(Qt::CTRL | Qt::Key_U), formato(&TPaginaPrescricao::Sublinhado));
    // The menu's clipboard shortcuts act on the prescription only while it has the focus;
    // elsewhere the focused editor keeps its own.
    for (QAction* a : {AcRecortar, AcCopiar, AcColar})
        a->setShortcutContext(Qt::WidgetShortcut);
    // Cut and copy follow the page's EdicaoPossivel flag. ColarPossivel carries no flag, so it
    // only ever switches paste on.
    connect(Prescricao, &TPaginaPrescricao::EdicaoPossivel, this, [this](bool sim) {
        AcRecortar->setEnabled(sim);
        AcCopiar->setEnabled(sim);
    });
    connect(Prescricao, &TPaginaPrescricao::ColarPossivel, this, [this] { AcColar->setEnabled(true); });
}

// --- lists -------------------------------------------------------------------------

