/*
 * Shows the waiting-room call screen. A polling TSondaChamados delivers recent calls to Receber,
 * which keeps the calls newer than FUltimo, trims them to 1 + Anteriores and redraws. Desenhar
 * puts the last kept call in the large labels and the earlier ones, newest first, in the
 * LblAnteriores rows. Every non-empty batch after the first flashes the patient label for 4 s and
 * plays the chime. The context menu picks how patient names are shown; DefinirModo saves that
 * choice to the database before redrawing.
 */
#include "U_PainelChamadas.h"

#include "U_AvisoSonoro.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "uLeitorChamados.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Fundo is the window background; Realce is the highlight put on the patient label while FDestaque
// runs.
const QString Fundo = QStringLiteral("background: #10233F;");
const QString Realce = QStringLiteral("background: #F2C200;");
} // namespace

TF_PainelChamadas::TF_PainelChamadas(TContexto contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto)
{
    setObjectName(QStringLiteral("TF_PainelChamadas"));
    setWindowTitle(QStringLiteral("Painel de Chamadas"));
    // Closing by Esc or the menu destroys the window, and with it the child poll FSonda.
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the panel's own labels are white: its message boxes keep the normal colours.
    setStyleSheet(QStringLiteral("TF_PainelChamadas { %1 } TF_PainelChamadas > QLabel { color: white; }").arg(Fundo));
    // Without WA_StyledBackground, a plain QWidget subclass would not paint the background rule
    // from the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(40, 30, 40, 30);
    auto* titulo = new QLabel(QStringLiteral("CHAMADA"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-size: 28pt; color: #9FB4D8; letter-spacing: 6px;"));
    raiz->addWidget(titulo);
    LblPaciente = new QLabel(this);
    LblPaciente->setObjectName(QStringLiteral("LblPaciente"));
    LblPaciente->setAlignment(Qt::AlignCenter);
    LblPaciente->setWordWrap(true);
    LblPaciente->setStyleSheet(QStringLiteral("font-size: 64pt; font-weight: bold;"));
    LblPaciente->setMinimumHeight(220);
    raiz->addWidget(LblPaciente, 3);
    LblProfissional = new QLabel(this);
    LblProfissional->setObjectName(QStringLiteral("LblProfissional"));
    LblProfissional->setAlignment(Qt::AlignCenter);
    LblProfissional->setStyleSheet(QStringLiteral("font-size: 36pt;"));
    raiz->addWidget(LblProfissional, 1);
    auto* linha = new QFrame(this);
    linha->setFrameShape(QFrame::HLine);
    linha->setStyleSheet(QStringLiteral("color: #9FB4D8;"));
    raiz->addWidget(linha);
    auto* anteriores = new QLabel(QStringLiteral("Chamadas anteriores"), this);
    anteriores->setStyleSheet(QStringLiteral("font-size: 18pt; color: #9FB4D8;"));
    raiz->addWidget(anteriores);
    for (int i = 0; i < Anteriores; ++i) {
        LblAnteriores[i] = new QLabel(this);
        LblAnteriores[i]->setObjectName(QStringLiteral("LblAnterior%1").arg(i));
        LblAnteriores[i]->setStyleSheet(QStringLiteral("font-size: 24pt;"));
        raiz->addWidget(LblAnteriores[i]);
    }
    // Single-shot: 4 s after Receber starts it, the patient label gets its plain style back. A
    // later call restarts it, which extends the highlight.
    FDestaque = new QTimer(this);
    FDestaque->setSingleShot(true);
    FDestaque->setInterval(4000);
    connect(FDestaque, &QTimer::timeout, this, [this] { LblPaciente->setStyleSheet(QStringLiteral("font-size: 64pt; font-weight: bold;")); });

    // Asks every 3 s: a call should reach the room before the patient reaches the door.
    FSonda = new TSondaChamados(FContexto.Conexao.Config(), true, 3000, this);
    // Asks for exactly as many calls as the panel can show: the current one plus Anteriores
    // earlier ones, 5 with Anteriores at 4.
    FSonda->Limite = 1 + Anteriores;
    connect(FSonda->Leitor(), &TLeitorChamados::Recentes, this, &TF_PainelChamadas::Receber);
    FSonda->Iniciar();
    // The geometry is set to the primary screen so full screen opens there.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->geometry());
    setWindowState(Qt::WindowFullScreen);
}

TF_PainelChamadas::~TF_PainelChamadas() = default;

void TF_PainelChamadas::Receber(const QList<TChamado>& chamados, int modoNome)
{
    // FPrimeira is cleared on the first delivery whatever that delivery holds, so the calls
    // already present when the panel opened produce no chime.
    const bool primeira = FPrimeira;
    FPrimeira = false;
    FModo = static_cast<TModoNomePainel>(modoNome);
    for (const TChamado& c : chamados) {
        // Calls at or below FUltimo were shown before; skipping them keeps overlapping batches
        // from showing twice. FUltimo rises as the loop goes, so a batch must be in ascending
        // Ordem: given 7 then 5, the 5 is skipped.
        if (c.Ordem <= FUltimo)
            continue;
        FMostrados << c;
        FUltimo = c.Ordem;
    }
    // FMostrados is oldest first, so trimming from the front keeps the newest 1 + Anteriores.
    while (FMostrados.size() > 1 + Anteriores)
        FMostrados.removeFirst();
    // The sonda is handed the highest Ordem shown so far.
    FSonda->DefinirUltimo(FUltimo);
    Desenhar();
    // What was already called when the panel opened is history, not news.
    if (!chamados.isEmpty() && !primeira) {
        LblPaciente->setStyleSheet(QStringLiteral("font-size: 64pt; font-weight: bold; color: #10233F; %1").arg(Realce));
        FDestaque->start();
        TocarAvisoChamado(this);
    }
}

void TF_PainelChamadas::Desenhar()
{
    if (FMostrados.isEmpty()) {
        LblPaciente->setText(QStringLiteral("Aguarde ser chamado"));
        LblProfissional->clear();
    } else {
        const TChamado& c = FMostrados.last();
        LblPaciente->setText(TChamados::NomePainel(c.Paciente, FModo));
        LblProfissional->setText(c.Profissional);
    }
    for (int i = 0; i < Anteriores; ++i) {
        // Counts back from the second-to-last call. With 3 calls kept, row 0 shows index 1, row 1
        // shows index 0, and rows 2 and 3 are blank.
        const qsizetype k = FMostrados.size() - 2 - i;
        LblAnteriores[i]->setText(k >= 0 ? QStringLiteral("%1   %2  —  %3")
                                                .arg(FMostrados.at(k).Data_Hora.toString(QStringLiteral("HH:mm")),
                                                     TChamados::NomePainel(FMostrados.at(k).Paciente, FModo),
                                                     FMostrados.at(k).Profissional)
                                          : QString());
    }
}

void TF_PainelChamadas::DefinirModo(TModoNomePainel modo)
{
    const TParametrosSQL& s = FContexto.Sessao;
    // Only a user with the screen-parameters profile or an administrator may change the mode.
    if (!s.FParametrosTela_Perfil && !s.FAdministrador) {
        Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
        return;
    }
    // The mode is saved first. On a database error the method returns before FModo changes, so the
    // display stays as it was.
    try {
        TChamados(FContexto.Conexao).DefinirModoNome(modo);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    FModo = modo;
    Desenhar();
}

void TF_PainelChamadas::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F11) {
        // XOR flips only the full-screen flag and keeps any other window-state bits.
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    }
    QWidget::keyPressEvent(e);
}

void TF_PainelChamadas::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    QMenu* exibir = menu.addMenu(QStringLiteral("Exibição do paciente"));
    // The check mark follows FModo. Receber also sets FModo from each poll's modoNome, so the menu
    // shows the latest mode.
    const QPair<QString, TModoNomePainel> modos[] = {
        {QStringLiteral("Nome completo"), TModoNomePainel::Completo},
        {QStringLiteral("Primeiro nome e iniciais"), TModoNomePainel::PrimeiroNomeIniciais},
        {QStringLiteral("Somente iniciais"), TModoNomePainel::Iniciais}};
    for (const auto& [texto, modo] : modos) {
        QAction* a = exibir->addAction(texto);
        a->setCheckable(true);
        a->setChecked(modo == FModo);
        connect(a, &QAction::triggered, this, [this, modo] { DefinirModo(modo); });
    }
    menu.addAction(QStringLiteral("Fechar ( Esc )"), this, &QWidget::close);
    // exec blocks until the menu closes, which lets the menu and its actions live on the stack.
    menu.exec(e->globalPos());
}
