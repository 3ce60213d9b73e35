/*
 * Runs the prescription page of a consultation: a rich-text editor with two toolbar rows, the list
 * of the consultation's prescriptions, action and print buttons, a floating reason panel and a
 * predefined-text panel. The page state lives in FAtual (-1 nothing selected, 0 a new unsaved
 * prescription, above 0 the Ordem of a saved one), FLista (the rows read by Listar, in the same
 * order as the list widget) and whether the save button is shown. Typing reaches Alterado through
 * eventFilter and starts TimerAutoGravar. Both AutoGravar and the save button end in
 * GravarPrescricao, which writes the editor as RTF, reloads the list and reselects the row.
 * Configurar has to run before Carregar, because Carregar reads FConsulta.
 */
#include "U_ConsultaPrescricao.h"
#include "U_ReceitaAssinada.h"

#include "U_FormatacaoTexto.h"
#include "U_PainelTextoPredefinido.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogos.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Branco marks the editor as editable; Cinza marks it as disabled or read-only.
// SelecionarPrescricao, IniciarNova, CancelarEdicao and Limpar switch between the two.
const QString Branco = QStringLiteral("QTextEdit { background: white; }");
const QString Cinza = QStringLiteral("QTextEdit { background: #F5F5F5; }");
} // namespace

// Builds every widget and wires every signal, then ends with Limpar, so the page opens with only
// "Nova" shown and the editor disabled. FPrescricoes works on the context's connection.
TPaginaPrescricao::TPaginaPrescricao(TContexto contexto, QWidget* parent)
    : QWidget(parent), FContexto(contexto), FPrescricoes(contexto.Conexao)
{
    setObjectName(QStringLiteral("TabPrescricao"));
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);

    // The editor with its toolbar.
    auto* esquerda = new QVBoxLayout;
    // Two rows (editing, then formatting): on one row the page was wider than the room a
    // 1366-pixel screen leaves beside the queue lists.
    auto* edicao = new QHBoxLayout;
    auto* formatacao = new QHBoxLayout;
    // The ferramenta lambda captures barra by reference, so switching it to formatacao below sends
    // every later button to the second row.
    QHBoxLayout* barra = edicao;
    for (QHBoxLayout* l : {edicao, formatacao})
        l->setSpacing(1);
    // Wraps each toolbar action. A click is ignored while the editor is disabled. An action with
    // altera set calls Alterado(false), which shows the save and cancel buttons but does not start
    // the auto-save timer; only typing starts it.
    auto ferramenta = [&](const QString& nome, const QString& texto, const QString& dica, auto acao, bool altera) {
        QToolButton* b = Botao(nome, texto, dica);
        connect(b, &QToolButton::clicked, this, [this, acao, altera] {
            if (!RichAreaPrescricao->isEnabled())
                return;
            acao();
            if (altera)
                Alterado(false);
        });
        barra->addWidget(b);
    };
    // The editor is created here, before the buttons, because several actions capture the pointer
    // ed by value.
    QTextEdit* ed = RichAreaPrescricao = new QTextEdit(this);
    ferramenta(QStringLiteral("BtnCopiar"), QStringLiteral("Copiar"), QStringLiteral("Copiar"), [this] { Copiar(); }, false);
    ferramenta(QStringLiteral("BtnCortar"), QStringLiteral("Cortar"), QStringLiteral("Cortar"), [this] { Recortar(); }, true);
    ferramenta(QStringLiteral("BtnColar"), QStringLiteral("&Copiar"),
               QStringLiteral("Cola o texto da área de transferência para o editor."), [ed] { ed->paste(); }, true);
    ferramenta(QStringLiteral("BtnDesfazer"), QStringLiteral("Desfazer"), QStringLiteral("Desfazer"), [ed] { ed->undo(); }, true);
    ferramenta(QStringLiteral("Selecionar_tudo"), QStringLiteral("Selecionar tudo"), QStringLiteral("Selecionar_tudo"),
               [ed] { ed->selectAll(); }, false);
    barra = formatacao;
    ferramenta(QStringLiteral("BtnNegrito"), QStringLiteral("N"), QStringLiteral("Negrito"), [this] { Negrito(); }, true);
    ferramenta(QStringLiteral("BtnItalico"), QStringLiteral("I"), QStringLiteral("Itálico"), [this] { Italico(); }, true);
    ferramenta(QStringLiteral("BtnSublinhado"), QStringLiteral("S"), QStringLiteral("Sublinhado"), [this] { Sublinhado(); }, true);
    ferramenta(QStringLiteral("BtnCorFonte"), QStringLiteral("Cor"), QStringLiteral("Cor da Fonte"), [this] { Cor(); }, true);
    ferramenta(QStringLiteral("BtnFonte"), QStringLiteral("Fonte"), QStringLiteral("Fonte"), [this] { Fonte(); }, true);
    ferramenta(QStringLiteral("BtnEsquerda"), QStringLiteral("Esq."), QStringLiteral("Esquerda"),
               [ed] { ed->setAlignment(Qt::AlignLeft); }, true);
    ferramenta(QStringLiteral("BtnCentralizado"), QStringLiteral("Centro"), QStringLiteral("Centralizado"),
               [ed] { ed->setAlignment(Qt::AlignHCenter); }, true);
    ferramenta(QStringLiteral("BtnDireita"), QStringLiteral("Dir."), QStringLiteral("Direita"),
               [ed] { ed->setAlignment(Qt::AlignRight); }, true);
    for (QHBoxLayout* l : {edicao, formatacao}) {
        l->addStretch();
        esquerda->addLayout(l);
    }
    RichAreaPrescricao->setObjectName(QStringLiteral("RichAreaPrescricao"));
    RichAreaPrescricao->setAcceptRichText(true);
    // The editor stays disabled until a prescription is selected or started. The event filter
    // sends its keys through eventFilter first.
    RichAreaPrescricao->setEnabled(false);
    RichAreaPrescricao->installEventFilter(this);
    esquerda->addWidget(RichAreaPrescricao, 1);
    raiz->addLayout(esquerda, 1);

    // The list, the actions and printing.
    auto* direita = new QVBoxLayout;
    auto* acoes = new QGridLayout;
    ImgNovaPrescricao = Botao(QStringLiteral("ImgNovaPrescricao"), QStringLiteral("Nova"), QStringLiteral("Nova Prescrição"));
    ImgGravaPrescricao = Botao(QStringLiteral("ImgGravaPrescricao"), QStringLiteral("Gravar"), QStringLiteral("Gravar Prescrição"));
    ImgCancelarPrescricao = Botao(QStringLiteral("ImgCancelarPrescricao"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar Edição"));
    ImgApagarPrescricao = Botao(QStringLiteral("ImgApagarPrescricao"), QStringLiteral("Excluir"), QStringLiteral("Excluir Prescrição"));
    ImgTextoPreDefinido = Botao(QStringLiteral("ImgTextoPreDefinido"), QStringLiteral("Texto Pré-Definido"),
                                QStringLiteral("Busca Texto Pré-Definido"));
    ImgCopiaPrescricao = Botao(QStringLiteral("ImgCopiaPrescricao"), QStringLiteral("Copiar"), QStringLiteral("Copiar Prescrição"));
    acoes->addWidget(ImgNovaPrescricao, 0, 0);
    acoes->addWidget(ImgGravaPrescricao, 0, 1);
    acoes->addWidget(ImgCancelarPrescricao, 1, 0);
    acoes->addWidget(ImgApagarPrescricao, 1, 1);
    acoes->addWidget(ImgTextoPreDefinido, 2, 0, 1, 2);
    acoes->addWidget(ImgCopiaPrescricao, 3, 0, 1, 2);
    direita->addLayout(acoes);
    LblRegistroSelecionado1 = new QLabel(this);
    LblRegistroSelecionado1->setObjectName(QStringLiteral("LblRegistroSelecionado1"));
    direita->addWidget(LblRegistroSelecionado1);
    LblCancelada = new QLabel(QStringLiteral("CANCELADA"), this);
    LblCancelada->setObjectName(QStringLiteral("LblCancelada"));
    LblCancelada->setAlignment(Qt::AlignCenter);
    LblCancelada->setStyleSheet(QStringLiteral("color: white; background: #C62828; font-weight: bold; padding: 2px 6px;"));
    LblCancelada->hide();
    direita->addWidget(LblCancelada);
    ListPrescricoes = new QListWidget(this);
    ListPrescricoes->setObjectName(QStringLiteral("ListPrescricoes"));
    // Keeps the list narrow so the editor gets the spare width.
    ListPrescricoes->setMaximumWidth(170);
    direita->addWidget(ListPrescricoes, 1);
    LblRegistroSelecionado2 = new QLabel(this);
    LblRegistroSelecionado2->setObjectName(QStringLiteral("LblRegistroSelecionado2"));
    direita->addWidget(LblRegistroSelecionado2);
    RbImprimirSelecionado = new QRadioButton(QStringLiteral("Imprimir Selecionado"), this);
    RbImprimirSelecionado->setObjectName(QStringLiteral("RbImprimirSelecionado"));
    RbImprimirSelecionado->setChecked(true);
    RbImprimirTodos = new QRadioButton(QStringLiteral("Imprimir Todos"), this);
    RbImprimirTodos->setObjectName(QStringLiteral("RbImprimirTodos"));
    direita->addWidget(RbImprimirSelecionado);
    direita->addWidget(RbImprimirTodos);
    PnlBtnImpressao1 = new QPushButton(QStringLiteral("Impressão"), this);
    PnlBtnImpressao1->setObjectName(QStringLiteral("PnlBtnImpressao1"));
    PnlBtnImpressao2 = new QPushButton(QStringLiteral("Impressão Sem Data"), this);
    PnlBtnImpressao2->setObjectName(QStringLiteral("PnlBtnImpressao2"));
    direita->addWidget(PnlBtnImpressao1);
    direita->addWidget(PnlBtnImpressao2);
    PnlBtnReceitaAssinada = new QPushButton(QStringLiteral("Receita Assinada"), this);
    PnlBtnReceitaAssinada->setObjectName(QStringLiteral("PnlBtnReceitaAssinada"));
    direita->addWidget(PnlBtnReceitaAssinada);
    raiz->addLayout(direita);

    // The reason of a prescription added after the finish.
    PnlMotivoReceita = new QFrame(this);
    PnlMotivoReceita->setObjectName(QStringLiteral("PnlMotivoReceita"));
    // PnlMotivoReceita is declared as a QWidget, so the cast is needed to reach the QFrame frame
    // shape.
    static_cast<QFrame*>(PnlMotivoReceita)->setFrameShape(QFrame::Box);
    // This panel is a child with no layout: NovaPrescricao places it with setGeometry and raises
    // it over the page.
    PnlMotivoReceita->setAutoFillBackground(true);
    auto* motivo = new QVBoxLayout(PnlMotivoReceita);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral(" DESCREVA O MOTIVO DESSA NOVA RECEITA / PRESCRIÇÃO"), PnlMotivoReceita);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topo->addWidget(titulo, 1);
    auto* fechar = new QToolButton(PnlMotivoReceita);
    fechar->setObjectName(QStringLiteral("BtnFecharMotivo"));
    fechar->setText(QStringLiteral("X"));
    topo->addWidget(fechar);
    motivo->addLayout(topo);
    motivo->addWidget(new QLabel(QStringLiteral("PREENCHIMENTO NÃO OBRIGATÓRIO"), PnlMotivoReceita));
    MmMotivoReceita = new QPlainTextEdit(PnlMotivoReceita);
    MmMotivoReceita->setObjectName(QStringLiteral("MmMotivoReceita"));
    MmMotivoReceita->installEventFilter(this);
    motivo->addWidget(MmMotivoReceita);
    auto* confirmar = new QPushButton(QStringLiteral("CONFIRMAR ( F2 )"), PnlMotivoReceita);
    confirmar->setObjectName(QStringLiteral("BtnConfirmarMotivo"));
    motivo->addWidget(confirmar);
    // Stays hidden until "Nova" is pressed on a finished consultation.
    PnlMotivoReceita->hide();

    // This panel also has no layout. AbrirTextoPredefinido and resizeEvent size it to cover the
    // whole page.
    PnlTextoPreDefinido = new TPainelTextoPredefinido(contexto.Conexao, this);

    TimerAutoGravar = new QTimer(this);
    TimerAutoGravar->setObjectName(QStringLiteral("TimerAutoGravar"));
    // TimerAutoGravar repeats. start() with no argument uses this interval. AutoGravar's retry
    // replaces it with IntervaloNovaTentativa, and PararAutoGravacao puts it back.
    TimerAutoGravar->setInterval(IntervaloAutoGravar);

    connect(ImgNovaPrescricao, &QToolButton::clicked, this, &TPaginaPrescricao::NovaPrescricao);
    connect(ImgGravaPrescricao, &QToolButton::clicked, this, [this] { GravarPrescricao(); });
    connect(ImgCancelarPrescricao, &QToolButton::clicked, this, &TPaginaPrescricao::CancelarEdicao);
    connect(ImgApagarPrescricao, &QToolButton::clicked, this, &TPaginaPrescricao::ExcluirPrescricao);
    connect(ImgTextoPreDefinido, &QToolButton::clicked, this, &TPaginaPrescricao::AbrirTextoPredefinido);
    connect(ImgCopiaPrescricao, &QToolButton::clicked, this, &TPaginaPrescricao::Copiar);
    // The clicked row index is also the index into FLista, because Carregar and PaginaMostrada
    // fill both in the same order.
    connect(ListPrescricoes, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { SelecionarPrescricao(ListPrescricoes->row(i)); });
    connect(PnlBtnImpressao1, &QPushButton::clicked, this, [this] { Imprimir(true); });
    connect(PnlBtnImpressao2, &QPushButton::clicked, this, [this] { Imprimir(false); });
    connect(PnlBtnReceitaAssinada, &QPushButton::clicked, this, [this] { ReceitaAssinada(); });
    connect(confirmar, &QPushButton::clicked, this, &TPaginaPrescricao::ConfirmarMotivo);
    connect(fechar, &QToolButton::clicked, this, &TPaginaPrescricao::FecharMotivo);
    connect(PnlTextoPreDefinido, &TPainelTextoPredefinido::Escolhido, this, &TPaginaPrescricao::InserirTexto);
    connect(TimerAutoGravar, &QTimer::timeout, this, &TPaginaPrescricao::AutoGravar);
    Limpar();
}

// Creates a text-only tool button owned by the page, with a fixed height so the toolbar rows do
// not grow vertically.
QToolButton* TPaginaPrescricao::Botao(const QString& nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton(this);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

void TPaginaPrescricao::Erro(const QString& mensagem)
{
    Dialogos().Erro(QStringLiteral("Erro: ") + mensagem);
}

// Only stores the values; nothing is reloaded here. The caller must follow with Carregar, and a
// consultation of -1 means none.
void TPaginaPrescricao::Configurar(int consulta, bool emAndamento, bool finalizada)
{
    FConsulta = consulta;
    FEmAndamento = emAndamento;
    FFinalizada = finalizada;
}

// Returns the page to its idle state: timer stopped, no selection, no pending reason, empty list
// and editor, only "Nova" shown. FConsulta and the in-progress and finished flags are kept.
void TPaginaPrescricao::Limpar()
{
    PararAutoGravacao();
    FAtual = -1;
    FMotivo.clear();
    FLista.clear();
    ListPrescricoes->clear();
    RichAreaPrescricao->clear();
    RichAreaPrescricao->setEnabled(false);
    RichAreaPrescricao->setStyleSheet(Cinza);
    LblRegistroSelecionado1->clear();
    LblRegistroSelecionado2->clear();
    LblCancelada->hide();
    ImgNovaPrescricao->show();
    ImgGravaPrescricao->hide();
    ImgCancelarPrescricao->hide();
    ImgApagarPrescricao->hide();
    ImgTextoPreDefinido->hide();
    PnlMotivoReceita->hide();
    PnlTextoPreDefinido->hide();
    MostrarImpressao(false);
}

void TPaginaPrescricao::PararAutoGravacao()
{
    TimerAutoGravar->stop();
    // Restores the 60 s interval, since a failed auto-save may have left the timer on the 15 s
    // retry interval.
    TimerAutoGravar->setInterval(IntervaloAutoGravar);
}

bool TPaginaPrescricao::AutoGravacaoAtiva() const
{
    return TimerAutoGravar->isActive();
}

void TPaginaPrescricao::MostrarImpressao(bool sim)
{
    PnlBtnImpressao1->setVisible(sim);
    PnlBtnImpressao2->setVisible(sim);
    PnlBtnReceitaAssinada->setVisible(sim);
}

// Carregar clears the editor even when the consultation is unset. On a database error it shows the
// message and leaves an empty list. Each row shows the prescription's Codigo, and the print
// buttons appear only when at least one prescription exists.
void TPaginaPrescricao::Carregar()
{
    RichAreaPrescricao->clear();
    ListPrescricoes->clear();
    FLista.clear();
    if (FConsulta < 0)
        return;
    try {
        FLista = FPrescricoes.Listar(FConsulta);
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return;
    }
    for (const TPrescricao& p : FLista)
        ListPrescricoes->addItem(QString::number(p.Codigo));
    MostrarImpressao(!FLista.isEmpty());
}

// Without pending typing, this is a full reload. With pending typing, only the list is read again
// and the row whose Ordem equals FAtual is marked, so the unsaved text in the editor survives a
// page switch.
void TPaginaPrescricao::PaginaMostrada()
{
    if (!EdicaoPendente()) {
        Carregar();
        return;
    }
    // Only the list is read again: the editor holds what is being written.
    try {
        FLista = FConsulta < 0 ? QList<TPrescricao>() : FPrescricoes.Listar(FConsulta);
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return;
    }
    ListPrescricoes->clear();
    for (const TPrescricao& p : FLista)
        ListPrescricoes->addItem(QString::number(p.Codigo));
    for (int i = 0; i < FLista.size(); ++i)
        if (FLista.at(i).Ordem == FAtual)
            ListPrescricoes->setCurrentRow(i);
}

// Leaving the page keeps a prescription being written, so its auto-save keeps running. Anything
// else is cleared.
void TPaginaPrescricao::PaginaDeixada()
{
    if (!EdicaoPendente())
        Limpar();
}

bool TPaginaPrescricao::EdicaoPendente() const
{
    // All three must hold: something selected or new, the save button shown (set by Alterado or
    // IniciarNova), and an enabled editor.
    return FAtual >= 0 && !ImgGravaPrescricao->isHidden() && RichAreaPrescricao->isEnabled();
}

bool TPaginaPrescricao::GuardarPendente()
{
    // Blank text counts as nothing to save and returns true. This avoids GravarPrescricao's
    // "Prescrição vazia" warning when the page is emptied.
    if (!EdicaoPendente() || RichAreaPrescricao->toPlainText().trimmed().isEmpty())
        return true;
    return GravarPrescricao();
}

// Rows outside FLista are ignored. FAtual takes the row's Ordem, while the labels show its Codigo.
// The editor is enabled only when the consultation is in progress and the prescription is not
// cancelled. A cancelled one shows the red label, with its cancellation reason as the tooltip, and
// hides the print buttons.
void TPaginaPrescricao::SelecionarPrescricao(int linha)
{
    if (linha < 0 || linha >= FLista.size())
        return;
    ListPrescricoes->setCurrentRow(linha);
    const TPrescricao& p = FLista.at(linha);
    ImgTextoPreDefinido->show();
    FAtual = p.Ordem;
    LblRegistroSelecionado1->setText(QStringLiteral("Registro Selecionado: %1").arg(p.Codigo));
    LblRegistroSelecionado2->setText(LblRegistroSelecionado1->text());
    RichAreaPrescricao->clear();
    if (!p.Prescricao.isEmpty())
        TRtf::Ler(p.Prescricao, RichAreaPrescricao->document());
    // A prescription cancelled on the history screen is shown as such, and neither
    // edited nor printed here.
    const bool editavel = FEmAndamento && !p.Cancelada();
    RichAreaPrescricao->setEnabled(editavel);
    RichAreaPrescricao->setStyleSheet(editavel ? Branco : Cinza);
    LblCancelada->setVisible(p.Cancelada());
    LblCancelada->setToolTip(p.Cancelada() ? QStringLiteral("Motivo: ") + p.MotivoCancelamento : QString());
    ImgApagarPrescricao->show();
    MostrarImpressao(!p.Cancelada());
    // An auto-save while another page is shown leaves the focus where the user types.
    if (RichAreaPrescricao->isVisible())
        RichAreaPrescricao->setFocus();
    // Puts the cursor at the end of the loaded text, so typing continues the prescription.
    RichAreaPrescricao->moveCursor(QTextCursor::End);
}

// On a finished consultation, a new prescription first asks for its reason: the other pages are
// disabled and the panel floats over this page. For example, on an 800×600 page the panel sits at
// y = min(190, 380) = 190 with width min(520, 780) = 520. On a 300-pixel-high page it sits at y =
// min(190, 80) = 80.
void TPaginaPrescricao::NovaPrescricao()
{
    ImgTextoPreDefinido->show();
    if (FFinalizada) {
        emit PaginasHabilitadas(false);
        PnlMotivoReceita->setGeometry(10, qMin(190, qMax(0, height() - 220)), qMin(520, width() - 20), 210);
        PnlMotivoReceita->show();
        PnlMotivoReceita->raise();
        MmMotivoReceita->clear();
        MmMotivoReceita->setFocus();
        return;
    }
    IniciarNova();
}

// FAtual 0 marks a prescription that is not yet written, so GravarPrescricao will insert it. The
// timer is not started until the first edit.
void TPaginaPrescricao::IniciarNova()
{
    LblCancelada->hide();
    LblRegistroSelecionado1->clear();
    LblRegistroSelecionado2->clear();
    MostrarImpressao(false);
    ImgNovaPrescricao->hide();
    ImgApagarPrescricao->hide();
    RichAreaPrescricao->setEnabled(true);
    RichAreaPrescricao->setStyleSheet(Branco);
    RichAreaPrescricao->clear();
    RichAreaPrescricao->setFocus();
    ImgCancelarPrescricao->show();
    ImgGravaPrescricao->show();
    FAtual = 0;
}

void TPaginaPrescricao::ConfirmarMotivo()
{
    // The reason is optional and may be empty. FMotivo is held until Inserir succeeds, and
    // CancelarEdicao and Limpar also drop it.
    FMotivo = MmMotivoReceita->toPlainText();
    emit PaginasHabilitadas(true);
    PnlMotivoReceita->hide();
    IniciarNova();
}

// Closing does not start a new prescription and leaves the editor as it was.
void TPaginaPrescricao::FecharMotivo()
{
    PnlMotivoReceita->hide();
    emit PaginasHabilitadas(true);
}

// The timer's save: a failure is said on the status bar (a box every minute would
// stop the typing) and tried again sooner, until it is written.
void TPaginaPrescricao::AutoGravar()
{
    // Blank text skips the save without stopping the repeating timer, so the check runs again
    // after the next interval.
    if (RichAreaPrescricao->toPlainText().trimmed().isEmpty())
        return;
    // Stops the timer before saving, so a slow save cannot be re-entered by another timeout.
    // FAutomatica sends database errors to the status bar instead of a dialog.
    TimerAutoGravar->stop();
    FAutomatica = true;
    const bool gravou = GravarPrescricao();
    FAutomatica = false;
    // A retry is scheduled only while the page is still editing: a consultation is set, something
    // is selected and the save button is still shown.
    if (!gravou && FConsulta >= 0 && FAtual >= 0 && !ImgGravaPrescricao->isHidden())
        TimerAutoGravar->start(IntervaloNovaTentativa);
}

// Returns true only when the row was written. A false Feito from the database layer returns false
// with no message. A new prescription (FAtual 0) is inserted with the pending reason, and an
// existing one (FAtual above 0) is updated.
bool TPaginaPrescricao::GravarPrescricao()
{
    if (RichAreaPrescricao->toPlainText().trimmed().isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Prescrição vazia !"));
        RichAreaPrescricao->setFocus();
        return false;
    }
    if (FConsulta < 0 || FAtual < 0)
        return false;
    const QByteArray rtf = TRtf::Escrever(RichAreaPrescricao->document());
    try {
        if (FAtual > 0) {
            if (!FPrescricoes.Atualizar(FAtual, rtf).Feito)
                return false;
        } else {
            const TResultadoConsulta r = FPrescricoes.Inserir(FConsulta, rtf, FMotivo);
            if (!r.Feito)
                return false;
            // The inserted row's Numero becomes FAtual; the reselection loop below looks for the
            // row whose Ordem equals it.
            FAtual = r.Numero;
            FMotivo.clear();
        }
    } catch (const TErroBanco& e) {
        if (FAutomatica)
            emit Mensagem(1, e.Mensagem());
        else
            Erro(e.Mensagem());
        return false;
    }
    // Carregar clears the editor. The reselection loop reloads the saved text from FLista and
    // makes it editable again when allowed.
    PararAutoGravacao();
    Carregar();
    ImgApagarPrescricao->show();
    ImgNovaPrescricao->show();
    ImgGravaPrescricao->hide();
    ImgCancelarPrescricao->hide();
    for (int i = 0; i < FLista.size(); ++i)
        if (FLista.at(i).Ordem == FAtual)
            SelecionarPrescricao(i);
    MostrarImpressao(true);
    emit Mensagem(1, QStringLiteral("Prescrição gravada"));
    return true;
}

// Discards the typed text. If a list row is current, that prescription's saved text is shown
// again; otherwise the page returns to no selection with a disabled editor. The print buttons
// follow whether any text is shown.
void TPaginaPrescricao::CancelarEdicao()
{
    PararAutoGravacao();
    FMotivo.clear();
    ImgNovaPrescricao->show();
    ImgTextoPreDefinido->hide();
    ImgCancelarPrescricao->hide();
    ImgGravaPrescricao->hide();
    const int linha = ListPrescricoes->currentRow();
    RichAreaPrescricao->clear();
    if (linha >= 0 && linha < FLista.size()) {
        SelecionarPrescricao(linha);
    } else {
        FAtual = -1;
        RichAreaPrescricao->setEnabled(false);
        RichAreaPrescricao->setStyleSheet(Cinza);
    }
    MostrarImpressao(!RichAreaPrescricao->toPlainText().isEmpty());
}

void TPaginaPrescricao::ExcluirPrescricao()
{
    // FAtual of 0 or -1 means nothing saved is selected, so there is nothing to delete.
    if (FAtual <= 0)
        return;
    if (!Dialogos().Pergunta(QStringLiteral("Continuar?"), QStringLiteral("Excluindo prescrição!")))
        return;
    try {
        if (!FPrescricoes.Excluir(FAtual).Feito)
            return;
    } catch (const TErroBanco& e) {
        Erro(e.Mensagem());
        return;
    }
    ImgApagarPrescricao->hide();
    FAtual = -1;
    Carregar();
    // Carregar has just rebuilt the list, so CancelarEdicao settles the buttons and the editor for
    // whatever row is current after the deletion.
    CancelarEdicao();
}

void TPaginaPrescricao::AbrirTextoPredefinido()
{
    // Covers the whole page; resizeEvent keeps it covering the page while it is visible.
    PnlTextoPreDefinido->setGeometry(0, 0, width(), height());
    PnlTextoPreDefinido->Abrir();
}

// Ignored while the editor is disabled. A non-empty RTF replaces the whole document. Even an empty
// one counts as an edit and starts the auto-save timer.
void TPaginaPrescricao::InserirTexto(const QByteArray& rtf)
{
    if (!RichAreaPrescricao->isEnabled())
        return;
    // Replaces what was being written.
    if (!rtf.isEmpty())
        TRtf::Ler(rtf, RichAreaPrescricao->document());
    Alterado();
}

// A timer that is already running is not restarted, so a steady stream of keys still saves every
// 60 s. The empty Mensagem clears status panel 1, for example after an earlier auto-save error.
void TPaginaPrescricao::Alterado(bool iniciarTimer)
{
    if (iniciarTimer && !TimerAutoGravar->isActive())
        TimerAutoGravar->start();
    ImgGravaPrescricao->show();
    ImgCancelarPrescricao->show();
    emit Mensagem(1, QString());
    emit EdicaoPossivel(true);
}

void TPaginaPrescricao::Imprimir(bool comData)
{
    // Prints the selected prescription (FAtual) or all of them, depending on the radio button.
    // comData picks the dated or undated template.
    ImprimirPrescricoes(FContexto, FConsulta, FAtual, RbImprimirTodos->isChecked(), comData);
}

// --- editing -----------------------------------------------------------------------

void TPaginaPrescricao::Copiar()
{
    // Works on a read-only editor too. ColarPossivel lets the Edit menu enable paste.
    RichAreaPrescricao->copy();
    emit Mensagem(1, QStringLiteral("Texto copiado"));
    emit ColarPossivel();
}

void TPaginaPrescricao::Recortar()
{
    // The toolbar wrapper marks this as an edit. Called from the menu, it changes the text without
    // calling Alterado.
    RichAreaPrescricao->cut();
    emit ColarPossivel();
}

// The menu paste starts the auto-save timer. The toolbar paste calls Alterado(false) instead.
void TPaginaPrescricao::Colar()
{
    if (!RichAreaPrescricao->isEnabled())
        return;
    RichAreaPrescricao->paste();
    Alterado();
}

void TPaginaPrescricao::Desfazer()
{
    if (!RichAreaPrescricao->isEnabled())
        return;
    RichAreaPrescricao->undo();
    Alterado(false);
}

void TPaginaPrescricao::Negrito()
{
    QTextCharFormat f;
    // Toggles from the weight at the cursor; any weight of Bold or heavier counts as bold and
    // turns back to Normal. The merge applies to the selection, or to the next typed characters.
    f.setFontWeight(RichAreaPrescricao->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    RichAreaPrescricao->mergeCurrentCharFormat(f);
}

void TPaginaPrescricao::Italico()
{
    QTextCharFormat f;
    f.setFontItalic(!RichAreaPrescricao->fontItalic());
    RichAreaPrescricao->mergeCurrentCharFormat(f);
}

void TPaginaPrescricao::Sublinhado()
{
    QTextCharFormat f;
    f.setFontUnderline(!RichAreaPrescricao->fontUnderline());
    RichAreaPrescricao->mergeCurrentCharFormat(f);
}

void TPaginaPrescricao::Cor()
{
    // A cancelled dialog returns an invalid colour, and the text keeps its colour.
    const QColor c = QColorDialog::getColor(RichAreaPrescricao->textColor(), this);
    if (c.isValid())
        RichAreaPrescricao->setTextColor(c);
}

void TPaginaPrescricao::Fonte()
{
    bool ok = false;
    // ok stays false when the dialog is cancelled.
    const QFont f = QFontDialog::getFont(&ok, RichAreaPrescricao->currentFont(), this);
    if (ok)
        RichAreaPrescricao->setCurrentFont(f);
}

bool TPaginaPrescricao::eventFilter(QObject* objeto, QEvent* evento)
{
    // Formatting keys reach the editor before the window's menu shortcuts.
    if (objeto == RichAreaPrescricao && evento->type() == QEvent::ShortcutOverride
        && TeclaFormatacao(static_cast<QKeyEvent*>(evento))) {
        // Accepting ShortcutOverride makes the key arrive as a KeyPress to this filter instead of
        // firing a window shortcut.
        evento->accept();
        return true;
    }
    if (objeto == RichAreaPrescricao && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (TeclaFormatacao(k)) {
            // The key is consumed either way; only a format that was actually applied counts as an
            // edit.
            if (AplicarTeclaFormatacao(RichAreaPrescricao, k))
                Alterado();
            return true;
        }
        // Copy is handled here so the status message and ColarPossivel are sent, just as with the
        // button.
        if (k->matches(QKeySequence::Copy)) {
            Copiar();
            return true;
        }
        // Any key that makes a character, control combinations included.
        if (!k->text().isEmpty() && RichAreaPrescricao->isEnabled())
            QTimer::singleShot(0, this, [this] { Alterado(); });
    }
    if (objeto == MmMotivoReceita) {
        // F2 in the memo confirms, before the Edit menu's F2.
        if (evento->type() == QEvent::ShortcutOverride) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            // Escape is claimed as well, so neither key can reach a menu shortcut while the memo
            // has focus.
            if (tecla == Qt::Key_F2 || tecla == Qt::Key_Escape) {
                evento->accept();
                return true;
            }
        }
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_F2) {
                ConfirmarMotivo();
                return true;
            }
            if (tecla == Qt::Key_Escape) {
                FecharMotivo();
                return true;
            }
        }
    }
    // Every other event follows the normal path.
    return QWidget::eventFilter(objeto, evento);
}

void TPaginaPrescricao::resizeEvent(QResizeEvent* e)
{
    // Only the predefined-text panel is refitted; the reason panel keeps the geometry set by
    // NovaPrescricao.
    QWidget::resizeEvent(e);
    if (PnlTextoPreDefinido->isVisible())
        PnlTextoPreDefinido->setGeometry(0, 0, width(), height());
}
