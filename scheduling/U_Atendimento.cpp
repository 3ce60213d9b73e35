/*
 * Builds the attendance window. The left column holds a professional, a calendar and the
 * scheduling panel; the right column holds the normal and priority lists with a refresh status
 * line. Payment, cancellation and printing panels are built as well. One event filter on this
 * window handles keys and clicks for several child controls. Refreshes come from F5, a toolbar
 * button or a click on the status label. Payment combos are loaded after the screen is built, and
 * the visibility of the payment panels follows whether the desk cashier is enabled.
 */
#include "U_Atendimento.h"
#include "U_AtendimentoInterno.h"

#include "access/U_Usuario.h"
#include "app/uAcao.h"
#include "app/uGerais.h"
#include "app/u_Principal.h"
#include "finance/U_CampoValor.h"
#include "finance/uCaixa.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "platform/ui/uGrade.h"
#include "registry/U_Paciente.h"
#include "registry/uCorUnidade.h"

#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// --- construction -------------------------------------------------------------------------

TF_Atendimento::TF_Atendimento(TContexto contexto, int formId, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FFormID(formId),
      FCalendario(contexto.Conexao, contexto.Sessao), FAgendamento(contexto.Conexao, contexto.Sessao),
      FListas(contexto.Conexao, contexto.Sessao), FBalcao(FAgendamento.Recebimentos())
{
    setObjectName(QStringLiteral("F_Atendimento"));
    setProperty("FormID", formId);
    FModeloNormal = new TModeloListaDia(TLista::Normal, this);
    FModeloPrioridade = new TModeloListaDia(TLista::Prioridade, this);
    // Every widget must exist before the shortcut, the combo loading and the clearing below touch
    // them.
    MontarTela();
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, [this] { Atualizar(); });
    // F5 works wherever the focus is inside this window.
    f5->setContext(Qt::WindowShortcut);
    CarregarCombosPagamento();
    LimparProfissional(FProfissional.Titulo());
    Limpar_Recebimento();
    // The whole width of a 1366 x 768 desk, never taller than the screen.
    const QScreen* tela = QGuiApplication::primaryScreen();
    // For example, an available area of 1366 x 728 gives 1366 x 728; 1366 x 768 is assumed when
    // there is no primary screen.
    resize(QSize(1366, 780).boundedTo(tela ? tela->availableGeometry().size() : QSize(1366, 768)));
}

TF_Atendimento::~TF_Atendimento() = default;

void TF_Atendimento::Acao(const std::function<void()>& f)
{
    // Every action gets a callback that puts the status label back to its idle text.
    ExecutarAcao(f, [this] { Status(false); });
}

void TF_Atendimento::Status(bool atualizando)
{
    LblAviso_Atualizando_Tela->setText(atualizando ? Atualizando : Parada);
    // repaint draws the label at once, so "updating" is visible before the synchronous refresh
    // that follows holds the event loop.
    if (atualizando && isVisible())
        LblAviso_Atualizando_Tela->repaint();
}

void TF_Atendimento::Focar(const QString& nomeControle)
{
    // Does nothing for an empty name or for a name that matches no child.
    if (nomeControle.isEmpty())
        return;
    if (auto* w = findChild<QWidget*>(nomeControle))
        w->setFocus();
}

void TF_Atendimento::MontarTela()
{
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(MontarProfissional());
    esquerda->addWidget(MontarCalendario());
    esquerda->addWidget(MontarAgendar(), 1);
    auto* direita = new QVBoxLayout;
    auto* topo = new QHBoxLayout;
    LblAviso_Atualizando_Tela = Nomear(new QLabel(Parada, this), "LblAviso_Atualizando_Tela");
    LblAviso_Atualizando_Tela->setCursor(Qt::PointingHandCursor);
    // This window filters the label's events, so a click on it triggers a refresh in eventFilter.
    LblAviso_Atualizando_Tela->installEventFilter(this);
    ImgAtualizar = Imagem(this, "ImgAtualizar", QStringLiteral("Atualizar Tela ( F5 )"));
    connect(ImgAtualizar, &QToolButton::clicked, this, [this] { Atualizar(); });
    topo->addWidget(LblAviso_Atualizando_Tela);
    topo->addStretch();
    topo->addWidget(ImgAtualizar);
    direita->addLayout(topo);
    direita->addWidget(MontarListas(), 1);
    direita->addStretch();
    raiz->addLayout(esquerda, 0);
    raiz->addLayout(direita, 1);
    MontarReceber();
    MontarCancelamento();
    MontarImpressao();
}

void TF_Atendimento::CarregarCombosPagamento()
{
    // Failures leave the lists with their empty item.
    try {
        EncherCombo(CBoxReceberCaixa,
                    FBalcao.Caixa().Carregar_Combos_Caixas(FContexto.Sessao.FOrdem_Unidade_Logada.toInt(), false), false);
        const int caixa = FContexto.Sessao.FOrdem_Caixa.toInt();
        // A cash register is preselected only when the session holds one other than -1.
        if (!FContexto.Sessao.FOrdem_Caixa.isEmpty() && caixa != -1)
            SelecionarOrdem(CBoxReceberCaixa, caixa);
    } catch (const TErroBanco&) {
    }
    try {
        TF_Principal::Carregar_Combos(FContexto.Conexao, QStringLiteral("KV_Contas_Bancarias"), CBoxReceberConta, true);
    } catch (const TErroBanco&) {
    }
    FReceberVisivel = FBalcao.Habilitar_Caixa_Atendimento();
    // Exactly one of the two panels shows: the receive button when the desk cashier is enabled,
    // the payment-form group otherwise.
    GpBoxFormaRecebimento->setVisible(!FReceberVisivel);
    PnlBotaoReceber->setVisible(FReceberVisivel);
    // Each list is loaded once and fills both its edit combo and its view combo.
    const QList<TItemCadastro> convenios = FBalcao.Carregar_Convenios(FReceberVisivel);
    const QList<TItemCadastro> formas = FBalcao.Carregar_Formas_Recebimento();
    EncherCombo(CBoxConvenio, convenios, true);
    EncherCombo(CBoxViewConvenio, convenios, true);
    EncherCombo(CBoxFormaRecebimento, formas, true);
    EncherCombo(CBoxViewFormaRecebimento, formas, true);
}

// --- keys and mouse ------------------------------------------------------------------------

bool TF_Atendimento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // F11 or the down arrow in either code field opens the matching search, and the key is
        // consumed.
        if ((objeto == EdtCodProfissional || objeto == EdtCodPaciente)
            && (k->key() == Qt::Key_F11 || k->key() == Qt::Key_Down)) {
            if (objeto == EdtCodProfissional)
                BuscarProfissional();
            else
                BuscarPaciente();
            return true;
        }
        if (objeto == EdtCodProfissional && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter is consumed even when the field is empty, and only a filled field is
            // validated.
            if (!EdtCodProfissional->text().isEmpty())
                EdtCodProfissionalExit();
            return true;
        }
        if (objeto == MmMotivoCancelamento) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Acao([this] { ConfirmarCancelamento(); });
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                PnlCancelarAtendimento->hide();
                return true;
            }
        }
        if (objeto == EdtDesconto && k->key() == Qt::Key_Escape) {
            PnlDesconto->hide();
            return true;
        }
        // Line edits marked with the "Valor" property take their keys from FiltrarTeclaValor, and
        // its result decides whether each key is consumed.
        if (auto* e = qobject_cast<QLineEdit*>(objeto); e && e->property("Valor").toBool())
            return FiltrarTeclaValor(e, k);
    } else if (evento->type() == QEvent::FocusIn) {
        // Typing over an amount replaces it ("0,00" would otherwise refuse more digits).
        if (auto* e = qobject_cast<QLineEdit*>(objeto); e && e->property("Valor").toBool())
            QTimer::singleShot(0, e, &QLineEdit::selectAll);
    } else if (evento->type() == QEvent::MouseButtonPress) {
        if (objeto == LblAviso_Atualizando_Tela) {
            Acao([this] {
                // The click refreshes only when a date is chosen and the scheduled list is
                // showing.
                if (FData.isValid() && !GpBoxPacientesAgendados->isHidden()) {
                    Status(true);
                    Atualizar_Tela();
                }
            });
            return true;
        }
        if (objeto == PnlReceber) {
            // The grab point inside the panel is kept for the moves that follow.
            FArrasto = static_cast<QMouseEvent*>(evento)->position().toPoint();
            return true;
        }
    } else if (evento->type() == QEvent::MouseMove && objeto == PnlReceber) {
        // The payment panel can be dragged out of the way.
        auto* m = static_cast<QMouseEvent*>(evento);
        if (m->buttons() & Qt::LeftButton)
            PnlReceber->move(PnlReceber->mapToParent(m->position().toPoint() - FArrasto));
        // Moves over the panel are consumed even without a button held.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TF_Atendimento::keyPressEvent(QKeyEvent* evento)
{
    // Ctrl+R opens the reports only when a main window and its callback exist; otherwise the key
    // goes to the default handling.
    if (evento->key() == Qt::Key_R && (evento->modifiers() & Qt::ControlModifier) && FContexto.Principal
        && FContexto.Principal->AbrirRelatorios) {
        FContexto.Principal->AbrirRelatorios();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TF_Atendimento::changeEvent(QEvent* evento)
{
    // A minimized agenda leaves the taskbar; the main window's list brings it back.
    if (evento->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && FContexto.Principal)
        QMetaObject::invokeMethod(this, [this] { hide(); setWindowState(windowState() & ~Qt::WindowMinimized); },
                                  Qt::QueuedConnection);
    QWidget::changeEvent(evento);
}
