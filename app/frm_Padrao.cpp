/*
 * Implements the shared window of the registry screens. The constructor builds the heading, three
 * tabs, the status box and "Sair", and MontarPesquisa fills the search tab with the text field,
 * grid, navigator and count. Every user action that reaches a screen's virtual step (Pesquisar,
 * NovoRegistro, EditarRegistro, Gravar) goes through Acao, so its failures end in an error dialog
 * instead of the event loop. Screens add their fields to LayoutCadastro and may then call
 * MontarBotoesCadastro. A picker gets its targets through DefinirDestino and fills them with
 * DevolverEscolha; the window fades in on a timer and emits Fechada on closing.
 */
#include "frm_Padrao.h"
#include "uAcao.h"
#include "platform/ui/uEdicao.h"

#include "uParametrosSql.h"
#include "uGerais.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include "u_Principal.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TF_Padrao::TF_Padrao(TContexto contexto, const QString& assunto, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Dialog), FContexto(contexto)
{
    // Closing deletes the window, so anything holding a plain pointer to it should drop it when
    // Fechada is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window starts fully transparent; FadeIn raises the opacity on the timer started at the
    // end of the constructor.
    setWindowOpacity(0.0);
    auto* raiz = new QVBoxLayout(this);

    LblTitulo = new QLabel(QStringLiteral("Cadastro - ") + assunto, this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    LblTitulo->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1b4f8a; padding: 6px;"));
    raiz->addWidget(LblTitulo);

    PgCtrlPrincipal = new QTabWidget(this);
    PgCtrlPrincipal->setObjectName(QStringLiteral("PgCtrlPrincipal"));
    Tab_Pesquisa = new QWidget;
    Tab_Pesquisa->setObjectName(QStringLiteral("Tab_Pesquisa"));
    Tab_Cadastro = new QWidget;
    Tab_Cadastro->setObjectName(QStringLiteral("Tab_Cadastro"));
    Tab_Parametros = new QWidget;
    Tab_Parametros->setObjectName(QStringLiteral("Tab_Parametros"));
    PgCtrlPrincipal->addTab(Tab_Pesquisa, QStringLiteral("Pesquisar"));
    PgCtrlPrincipal->addTab(Tab_Cadastro, QStringLiteral("Cadastro"));
    PgCtrlPrincipal->addTab(Tab_Parametros, QStringLiteral("Parâmetros"));
    raiz->addWidget(PgCtrlPrincipal, 1);
    // MontarPesquisa must run after Tab_Pesquisa exists, because it parents its widgets and its
    // layout to that tab.
    MontarPesquisa();

    // Screens append their record fields to this layout after the base constructor returns.
    LayoutCadastro = new QVBoxLayout(Tab_Cadastro);
    GpBoxStatus = new QGroupBox(QStringLiteral("Status"), Tab_Cadastro);
    GpBoxStatus->setObjectName(QStringLiteral("GpBoxStatus"));
    auto* status = new QHBoxLayout(GpBoxStatus);
    ImgInativar = new QToolButton(GpBoxStatus);
    ImgInativar->setObjectName(QStringLiteral("ImgInativar"));
    ImgInativar->setText(QStringLiteral("Inativar"));
    ImgInativar->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    ImgAtivar = new QToolButton(GpBoxStatus);
    ImgAtivar->setObjectName(QStringLiteral("ImgAtivar"));
    ImgAtivar->setText(QStringLiteral("Ativar"));
    ImgAtivar->setStyleSheet(QStringLiteral("color: #2e7d32; font-weight: bold;"));
    status->addWidget(ImgInativar);
    status->addWidget(ImgAtivar);
    status->addStretch();
    // All status widgets start hidden; MostrarStatus shows the group with exactly one of the two
    // buttons.
    ImgInativar->hide();
    ImgAtivar->hide();
    GpBoxStatus->hide();
    // The visible button always offers the opposite action: clicking "Inativar" leaves only
    // "Ativar" shown, which is what Inativo() reads as inactive, and vice versa.
    connect(ImgInativar, &QToolButton::clicked, this, [this] { MostrarStatus(true); });
    connect(ImgAtivar, &QToolButton::clicked, this, [this] { MostrarStatus(false); });

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    rodape->addWidget(BtnSair);
    raiz->addLayout(rodape);
    // "Sair" only closes the window; closeEvent emits Fechada and WA_DeleteOnClose then destroys
    // it.
    connect(BtnSair, &QPushButton::clicked, this, &QWidget::close);

    // The parameters tab is hidden by default; screens that need it call
    // MostrarTabParametros(true).
    MostrarTabParametros(false);
    PgCtrlPrincipal->setCurrentWidget(Tab_Pesquisa);

    // Ctrl+R opens the report store, as on the main window (once it exists).
    auto* relatorios = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    // Both checks run when the shortcut fires, not at construction, so a handler set on the main
    // window later is still used.
    connect(relatorios, &QShortcut::activated, this, [this] {
        if (FContexto.Principal && FContexto.Principal->AbrirRelatorios)
            FContexto.Principal->AbrirRelatorios();
    });

    FadeinTime = new QTimer(this);
    FadeinTime->setObjectName(QStringLiteral("FadeinTime"));
    // At 15/255 per tick, opacity goes from 0 to 1 in 17 ticks of 80 ms, about 1.36 s.
    FadeinTime->setInterval(80);
    connect(FadeinTime, &QTimer::timeout, this, &TF_Padrao::FadeIn);
    FadeinTime->start();
    resize(820, 560);
}

// Builds the search tab: a top bar with the text and two buttons, the grid, and a bottom row with
// the navigator, "Editar" and the record count.
void TF_Padrao::MontarPesquisa()
{
    auto* layout = new QVBoxLayout(Tab_Pesquisa);
    auto* barra = new QHBoxLayout;
    edt_Pesquisar = new QLineEdit(Tab_Pesquisa);
    edt_Pesquisar->setObjectName(QStringLiteral("edt_Pesquisar"));
    edt_Pesquisar->setPlaceholderText(QStringLiteral("Pesquisar"));
    ForcarMaiusculas(edt_Pesquisar);
    // Pesquisar and AtualizarTotal run inside one Acao. If the search throws, the count is not
    // refreshed.
    connect(edt_Pesquisar, &QLineEdit::returnPressed, this, [this] { Acao([this] { Pesquisar(); AtualizarTotal(); }); });
    ImgPesquisa = new QToolButton(Tab_Pesquisa);
    ImgPesquisa->setObjectName(QStringLiteral("ImgPesquisa"));
    ImgPesquisa->setText(QStringLiteral("Pesquisar"));
    ImgPesquisa->setToolTip(QStringLiteral("Pesquisar"));
    connect(ImgPesquisa, &QToolButton::clicked, this, [this] { Acao([this] { Pesquisar(); AtualizarTotal(); }); });
    ImgPesquisarNovo = new QToolButton(Tab_Pesquisa);
    ImgPesquisarNovo->setObjectName(QStringLiteral("ImgPesquisarNovo"));
    ImgPesquisarNovo->setText(QStringLiteral("Cadastrar Nova"));
    ImgPesquisarNovo->setToolTip(QStringLiteral("Cadastrar Nova"));
    // The tab switch runs outside Acao and before NovoRegistro, so the record tab shows even when
    // starting the record fails.
    connect(ImgPesquisarNovo, &QToolButton::clicked, this, [this] {
        PgCtrlPrincipal->setCurrentWidget(Tab_Cadastro);
        Acao([this] { NovoRegistro(); });
    });
    barra->addWidget(edt_Pesquisar, 1);
    barra->addWidget(ImgPesquisa);
    barra->addWidget(ImgPesquisarNovo);
    layout->addLayout(barra);

    DBGridPesquisa = new QTableView(Tab_Pesquisa);
    DBGridPesquisa->setObjectName(QStringLiteral("DBGridPesquisa"));
    // TGrade wraps the view; the navigator and the count read rows through it. The event filter
    // lets eventFilter see the grid's key presses before the view handles them.
    Grade = new TGrade(DBGridPesquisa, this);
    DBGridPesquisa->installEventFilter(this);
    layout->addWidget(DBGridPesquisa, 1);
    // The index is captured by value, and its row is passed to EditarRegistro.
    connect(DBGridPesquisa, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        Acao([this, i] { EditarRegistro(i.row()); });
    });

    auto* navegador = new QHBoxLayout;
    // Each call adds one tool button to the navigator, left to right in call order. acao is a
    // generic callable connected straight to clicked.
    auto botao = [&](const QString& nome, const QString& texto, const QString& dica, auto acao) {
        auto* b = new QToolButton(Tab_Pesquisa);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        connect(b, &QToolButton::clicked, this, acao);
        navegador->addWidget(b);
    };
    // Clamps the row into 0..Linhas()-1 and does nothing on an empty grid. With 5 rows, irPara(7)
    // selects row 4 and irPara(-1) selects row 0, so "<" on the first row stays there.
    auto irPara = [this](int linha) {
        if (Grade->Linhas() > 0)
            DBGridPesquisa->selectRow(qBound(0, linha, Grade->Linhas() - 1));
    };
    botao(QStringLiteral("BtnPrimeiro"), QStringLiteral("|<"), QStringLiteral("Primeiro"), [irPara] { irPara(0); });
    botao(QStringLiteral("BtnAnterior"), QStringLiteral("<"), QStringLiteral("Anterior"),
          [this, irPara] { irPara(Grade->LinhaAtual() - 1); });
    botao(QStringLiteral("BtnProximo"), QStringLiteral(">"), QStringLiteral("Próximo"),
          [this, irPara] { irPara(Grade->LinhaAtual() + 1); });
    botao(QStringLiteral("BtnUltimo"), QStringLiteral(">|"), QStringLiteral("Último"),
          [this, irPara] { irPara(Grade->Linhas() - 1); });
    botao(QStringLiteral("BtnAtualizar"), QStringLiteral("Atualizar"), QStringLiteral("Atualizar"),
          [this] { Acao([this] { Pesquisar(); AtualizarTotal(); }); });
    navegador->addStretch();
    BtnEditar = new QPushButton(QStringLiteral("Editar"), Tab_Pesquisa);
    BtnEditar->setObjectName(QStringLiteral("BtnEditar"));
    connect(BtnEditar, &QPushButton::clicked, this, [this] {
        // The row is read when the button is pressed and passed on as is, without the clamping
        // irPara applies.
        const int linha = Grade->LinhaAtual();
        Acao([this, linha] { EditarRegistro(linha); });
    });
    navegador->addWidget(BtnEditar);
    auto* total = new QGroupBox(QStringLiteral("Total Registros"), Tab_Pesquisa);
    auto* totalLayout = new QHBoxLayout(total);
    LblTotalRegistros = new QLabel(QStringLiteral("0"), total);
    LblTotalRegistros->setObjectName(QStringLiteral("LblTotalRegistros"));
    totalLayout->addWidget(LblTotalRegistros);
    navegador->addWidget(total);
    layout->addLayout(navegador);
}

// Call after the screen has added its fields, because this row goes at the end of LayoutCadastro.
void TF_Padrao::MontarBotoesCadastro(const QString& textoGravar)
{
    auto* botoes = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("Novo"), Tab_Cadastro);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnGravar = new QPushButton(textoGravar, Tab_Cadastro);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    botoes->addWidget(BtnNovo);
    botoes->addStretch();
    botoes->addWidget(BtnGravar);
    LayoutCadastro->addLayout(botoes);
    connect(BtnNovo, &QPushButton::clicked, this, [this] { Acao([this] { NovoRegistro(); }); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { Acao([this] { Gravar(); }); });
}

// The targets are held in QPointer members, so a target widget deleted before the choice comes
// back turns null and DevolverEscolha skips it.
void TF_Padrao::DefinirDestino(QLineEdit* codigo, QLabel* nome)
{
    FDestinoCodigo = codigo;
    FDestinoNome = nome;
}

// Each target is written only if it is still set. The ordem travels as the name label's dynamic
// property "Tag", not as visible text.
void TF_Padrao::DevolverEscolha(const QString& codigo, const QString& nome, int ordem)
{
    if (FDestinoCodigo)
        FDestinoCodigo->setText(codigo);
    if (FDestinoNome) {
        FDestinoNome->setText(nome);
        FDestinoNome->setProperty("Tag", ordem);
    }
}

// With inativo true, "Ativar" shows and "Inativar" hides, and Inativo() returns true because
// ImgAtivar is not hidden.
void TF_Padrao::MostrarStatus(bool inativo)
{
    GpBoxStatus->show();
    ImgAtivar->setVisible(inativo);
    ImgInativar->setVisible(!inativo);
}

// Hiding ImgAtivar as well makes Inativo() return false once the status is hidden.
void TF_Padrao::EsconderStatus()
{
    GpBoxStatus->hide();
    ImgAtivar->hide();
    ImgInativar->hide();
}

// No antesDoErro is passed, so a failure only shows the error dialog.
void TF_Padrao::Acao(const std::function<void()>& passo)
{
    ExecutarAcao(passo);
}

void TF_Padrao::AtualizarTotal()
{
    // The count is the grid's row count after the last search, not a separate query.
    LblTotalRegistros->setText(QString::number(Grade->Linhas()));
}

void TF_Padrao::MostrarTabParametros(bool mostrar)
{
    // Looking the index up each time keeps this correct whatever order the tabs are in. Only the
    // tab's button is hidden; its page stays in the widget.
    PgCtrlPrincipal->setTabVisible(PgCtrlPrincipal->indexOf(Tab_Parametros), mostrar);
}

bool TF_Padrao::PesquisaPorCodigo() const
{
    // The text is trimmed first, so " 42 " searches by code; IsNumeric decides what counts as a
    // number.
    return TGerais::IsNumeric(edt_Pesquisar->text().trimmed());
}

QString TF_Padrao::ArquivoLayout(const QString& prefixo) const
{
    // The executable folder is joined as is, so it must already end with a separator. With prefix
    // "Cliente" and user code "7", the result is <folder>Cliente_Pesquisa_7.cfg.
    return FContexto.Sessao.FDiretorio_Executavel + prefixo + QStringLiteral("_Pesquisa_")
        + FContexto.Sessao.FCodigo_Usuario + QStringLiteral(".cfg");
}

// qMin caps the value, so the last step lands exactly on 1.0 and the timer stops instead of
// stepping past opaque.
void TF_Padrao::FadeIn()
{
    // Opacity rises by 15 of 255 every 80 ms.
    const double proxima = qMin(1.0, windowOpacity() + 15.0 / 255.0);
    setWindowOpacity(proxima);
    if (proxima >= 1.0)
        FadeinTime->stop();
}

// The fade restarts only if it stopped short of full opacity; a running timer or an opaque window
// is left alone.
void TF_Padrao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!FadeinTime->isActive() && windowOpacity() < 1.0)
        FadeinTime->start();
}

void TF_Padrao::closeEvent(QCloseEvent* e)
{
    // Fechada is emitted before the base handler, so listeners run while the window and its
    // widgets still exist.
    emit Fechada();
    QWidget::closeEvent(e);
}

void TF_Padrao::keyPressEvent(QKeyEvent* e)
{
    QWidget::keyPressEvent(e);
}

// Enter on the grid edits its row. Watched on the grid itself: an Enter that ran the
// search and then reached the window must not edit the row the search focused.
bool TF_Padrao::eventFilter(QObject* o, QEvent* e)
{
    // Only key presses aimed at the grid are examined; everything else goes on to the base filter.
    if (o == DBGridPesquisa && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const int linha = Grade->LinhaAtual();
            Acao([this, linha] { EditarRegistro(linha); });
            // Returning true consumes the key, so the table view never receives this Enter.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
