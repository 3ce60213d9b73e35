/*
 * Builds the backup screen and a background checker for the daily copy. The screen reads the
 * schedule (folder, hour, workstation, how many copies to keep) from the database, lists the
 * copies found in the effective folder, and saves the schedule, makes a copy now or restores the
 * selected copy. Copy and restore run through Executar, which by default runs the work on a
 * separate thread under a modal busy dialog. Each copy opens a fresh connection built from the
 * session connection's settings. TCopiaDiaria checks once a minute and starts a background copy
 * when one is due, with FCopiando allowing only one at a time.
 */
#include "U_CopiaSeguranca.h"

#include "uConfig.h"
#include "uParametrosSql.h"
#include "uVersao.h"
#include "u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

namespace {
QString Versao() { return QString::fromLatin1(VersaoAplicacao()); }

// A copy on a connection of the calling thread's own (connections never cross threads).
TCopiaSeguranca::TResultado CopiarCom(const TConfigBanco& config, const QString& destino, int manter)
{
    // Both failure paths, a connection that does not connect and a TErroBanco thrown anywhere in
    // the copy, come back as a result holding the message, so no exception leaves the worker
    // thread.
    try {
        TConexao conexao(config);
        if (!conexao.Conectado())
            return {{}, conexao.UltimoErro()};
        // The new connection is switched to KV_Principal before copying, whichever database the
        // settings name.
        conexao.UsarBase(QStringLiteral("KV_Principal"));
        return TCopiaSeguranca(conexao, Versao()).Copiar(destino, manter);
    } catch (const TErroBanco& e) {
        return {{}, e.Mensagem()};
    }
}

// Long work on a thread of its own while a busy dialog keeps the window alive.
void ExecutarComProgresso(QWidget* pai, const QString& titulo, std::function<void()> trabalho)
{
    // With minimum and maximum both 0 the dialog shows an endless busy bar, and a null cancel text
    // leaves it without a cancel button, so the work cannot be interrupted.
    QProgressDialog progresso(titulo, QString(), 0, 0, pai);
    progresso.setWindowTitle(QStringLiteral("Cópia de Segurança"));
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(0);
    // The thread object takes over the callable; the work runs on that thread while this thread
    // stays in the dialog's event loop.
    QThread* linha = QThread::create(std::move(trabalho));
    // finished is emitted on the worker thread, so reset reaches the dialog queued through its own
    // event loop; reset hides the dialog, which ends exec. Work that ends before exec starts still
    // closes it, because the queued call waits for the loop.
    QObject::connect(linha, &QThread::finished, &progresso, &QProgressDialog::reset);
    linha->start();
    progresso.exec();
    // Waiting before the delete makes sure the thread has fully stopped even though the dialog
    // already closed.
    linha->wait();
    delete linha;
}
} // namespace

TF_CopiaSeguranca::TF_CopiaSeguranca(TContexto& contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto)
{
    setObjectName(QStringLiteral("TF_CopiaSeguranca"));
    setWindowTitle(QStringLiteral("Cópia de Segurança"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(860, 480);
    // A user who is not an administrator gets a warning, and the constructor ends by exception, so
    // no window is built.
    if (!FContexto.Sessao.FAdministrador) {
        Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
        throw TAbortoSilencioso();
    }
    // Remembered for Restaurar, which rewrites this configuration file so that it points at a
    // restored copy.
    ArquivoConfig = ArquivoConfigDaLinha(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* linhaPasta = new QHBoxLayout;
    EdtPasta = new QLineEdit(this);
    EdtPasta->setObjectName(QStringLiteral("EdtPasta"));
    EdtPasta->setPlaceholderText(QDir::toNativeSeparators(QDir(RaizDados()).filePath(QStringLiteral("Backup"))));
    BtnPasta = new QPushButton(QStringLiteral("..."), this);
    BtnPasta->setObjectName(QStringLiteral("BtnPasta"));
    linhaPasta->addWidget(EdtPasta);
    linhaPasta->addWidget(BtnPasta);
    form->addRow(QStringLiteral("Pasta das cópias"), linhaPasta);
    SpinHora = new QSpinBox(this);
    SpinHora->setObjectName(QStringLiteral("SpinHora"));
    // The lowest value, -1, is shown as the special text and means no daily copy; 0 to 23 are the
    // hours.
    SpinHora->setRange(-1, 23);
    SpinHora->setSpecialValueText(QStringLiteral("Sem cópia diária"));
    SpinHora->setSuffix(QStringLiteral(" h"));
    form->addRow(QStringLiteral("Cópia diária às"), SpinHora);
    auto* linhaEstacao = new QHBoxLayout;
    EdtEstacao = new QLineEdit(this);
    EdtEstacao->setObjectName(QStringLiteral("EdtEstacao"));
    EdtEstacao->setMaxLength(25);
    auto* BtnEstaEstacao = new QPushButton(QStringLiteral("Esta estação"), this);
    BtnEstaEstacao->setObjectName(QStringLiteral("BtnEstaEstacao"));
    linhaEstacao->addWidget(EdtEstacao);
    linhaEstacao->addWidget(BtnEstaEstacao);
    form->addRow(QStringLiteral("Na estação"), linhaEstacao);
    SpinManter = new QSpinBox(this);
    SpinManter->setObjectName(QStringLiteral("SpinManter"));
    SpinManter->setRange(1, 3650);
    form->addRow(QStringLiteral("Manter as últimas"), SpinManter);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    BtnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    BtnCopiar = new QPushButton(QStringLiteral("Fazer cópia agora"), this);
    BtnCopiar->setObjectName(QStringLiteral("BtnCopiar"));
    BtnRestaurar = new QPushButton(QStringLiteral("Restaurar"), this);
    BtnRestaurar->setObjectName(QStringLiteral("BtnRestaurar"));
    botoes->addWidget(BtnGravar);
    botoes->addStretch();
    botoes->addWidget(BtnCopiar);
    botoes->addWidget(BtnRestaurar);
    layout->addLayout(botoes);

    GrdCopias = new QTableWidget(0, 4, this);
    GrdCopias->setObjectName(QStringLiteral("GrdCopias"));
    GrdCopias->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Banco"), QStringLiteral("Versão"),
                                          QStringLiteral("Pasta")});
    GrdCopias->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdCopias->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdCopias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdCopias->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    GrdCopias->verticalHeader()->hide();
    layout->addWidget(GrdCopias);

    // The default ties the busy dialog to this window; because it waits for the work, callers may
    // capture their locals by reference.
    Executar = [this](const QString& titulo, std::function<void()> trabalho) {
        ExecutarComProgresso(this, titulo, std::move(trabalho));
    };
    EscolherPasta = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta das cópias"), EdtPasta->text());
    };
    connect(BtnPasta, &QPushButton::clicked, this, [this] {
        const QString pasta = EscolherPasta ? EscolherPasta() : QString();
        if (!pasta.isEmpty())
            EdtPasta->setText(QDir::toNativeSeparators(pasta));
    });
    connect(BtnEstaEstacao, &QPushButton::clicked, this, [this] { EdtEstacao->setText(FContexto.Sessao.FNome_Micro); });
    connect(BtnGravar, &QPushButton::clicked, this, &TF_CopiaSeguranca::GravarAgenda);
    connect(BtnCopiar, &QPushButton::clicked, this, &TF_CopiaSeguranca::FazerCopia);
    connect(BtnRestaurar, &QPushButton::clicked, this, &TF_CopiaSeguranca::Restaurar);

    // Read through the session connection; a TErroBanco here is not caught and leaves the
    // constructor.
    const TAgendaCopia agenda = TAgendaCopia::Ler(FContexto.Conexao);
    EdtPasta->setText(agenda.Pasta);
    SpinHora->setValue(agenda.Hora);
    EdtEstacao->setText(agenda.Estacao);
    SpinManter->setValue(agenda.Manter);
    CarregarCopias();
}

TAgendaCopia TF_CopiaSeguranca::Agenda() const
{
    // Built from what is on screen, not from what is stored, so listing and copying use unsaved
    // edits too.
    return {EdtPasta->text().trimmed(), SpinHora->value(), EdtEstacao->text().trimmed(), SpinManter->value()};
}

void TF_CopiaSeguranca::GravarAgenda()
{
    try {
        Agenda().Gravar(FContexto.Conexao);
        Dialogos().Informacao(QStringLiteral("Registro gravado com sucesso!"));
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    // The list is reloaded even when saving fails, since the folder on screen may have changed.
    CarregarCopias();
}

void TF_CopiaSeguranca::CarregarCopias()
{
    const QList<TCopiaSeguranca::TCopia> copias = TCopiaSeguranca::Listar(Agenda().PastaEfetiva(RaizDados()));
    GrdCopias->setRowCount(int(copias.size()));
    for (int i = 0; i < copias.size(); ++i) {
        const auto& c = copias[i];
        const QStringList textos{c.Data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), c.Motor, c.Versao,
                                 QDir::toNativeSeparators(c.Pasta)};
        for (int col = 0; col < textos.size(); ++col)
            GrdCopias->setItem(i, col, new QTableWidgetItem(textos[col]));
    }
    GrdCopias->resizeColumnsToContents();
    // The first row is selected so Restaurar has a copy to act on without a click.
    if (!copias.isEmpty())
        GrdCopias->selectRow(0);
}

void TF_CopiaSeguranca::FazerCopia()
{
    const TAgendaCopia agenda = Agenda();
    const QString destino = agenda.PastaEfetiva(RaizDados());
    TCopiaSeguranca::TResultado resultado;
    // The settings are copied here on the interface thread, so the worker never touches the
    // session connection.
    const TConfigBanco config = FContexto.Conexao.Config();
    // Capturing by reference is sound only because Executar returns after the work has finished.
    Executar(QStringLiteral("Fazendo a cópia de segurança..."), [&] { resultado = CopiarCom(config, destino, agenda.Manter); });
    if (resultado.Ok())
        Dialogos().Informacao(QStringLiteral("Cópia de segurança concluída em %1.").arg(QDir::toNativeSeparators(resultado.Pasta)));
    else
        Dialogos().Erro(QStringLiteral("A cópia de segurança falhou: ") + resultado.Erro);
    // The list is refreshed whatever the outcome, so a failed copy that left files behind also
    // shows up.
    CarregarCopias();
}

void TF_CopiaSeguranca::Restaurar()
{
    const int linha = GrdCopias->currentRow();
    // Column 3 holds the copy's folder; an empty table or no current row stops here.
    if (linha < 0 || !GrdCopias->item(linha, 3)) {
        Dialogos().Aviso(QStringLiteral("Selecione uma cópia."));
        return;
    }
    const QString pasta = QDir::fromNativeSeparators(GrdCopias->item(linha, 3)->text());
    const TConfigBanco atual = FContexto.Conexao.Config();
    // An empty text means the copy is accepted for the current database and program version;
    // otherwise the text is the reason, shown before the user is asked anything.
    const QString recusa = TCopiaSeguranca::Verificar(pasta, atual, Versao());
    if (!recusa.isEmpty()) {
        Dialogos().Erro(recusa);
        return;
    }
    if (!Dialogos().Pergunta(QStringLiteral("Restaurar a cópia de %1 em uma nova instância? Os dados atuais não serão alterados.")
                                 .arg(GrdCopias->item(linha, 0)->text())))
        return;
    // Stays empty when Restaurar throws, and erro then carries the message for the dialog below.
    std::optional<CopiaBanco::TDestino> destino;
    QString erro;
    Executar(QStringLiteral("Restaurando a cópia..."), [&] {
        try {
            destino = TCopiaSeguranca::Restaurar(pasta, atual, Versao(), QDateTime::currentDateTime());
        } catch (const TErroBanco& e) {
            erro = e.Mensagem();
        }
    });
    if (!destino) {
        Dialogos().Erro(QStringLiteral("A restauração falhou: ") + erro);
        return;
    }
    if (!Dialogos().Pergunta(QStringLiteral("Cópia restaurada em %1. Usar a cópia restaurada a partir da próxima abertura do programa?")
                                 .arg(destino->Descricao)))
        return;
    // Only after the second confirmation is the configuration file rewritten; erro is reused for
    // the reason it could not be written.
    if (!ApontarConfig(ArquivoConfig, *destino, &erro)) {
        Dialogos().Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(ArquivoConfig, erro));
        return;
    }
    // The open session keeps its current connection; the restored copy is used from the next
    // start.
    Dialogos().Informacao(QStringLiteral("Configuração alterada. Reinicie o Quelvora para usar a cópia restaurada."));
}

// --- daily copy ------------------------------------------------------------------------------

TCopiaDiaria::TCopiaDiaria(TContexto& contexto, QObject* parent) : QObject(parent), FContexto(contexto)
{
    // The first check comes one minute after construction, not at once.
    FTimer.setInterval(60 * 1000);
    connect(&FTimer, &QTimer::timeout, this, &TCopiaDiaria::Verificar);
    FTimer.start();
}

void TCopiaDiaria::Verificar()
{
    // Skipped while a copy is still running or while nobody is signed in.
    if (FCopiando || !FContexto.Sessao.Logado())
        return;
    TAgendaCopia agenda;
    try {
        // A failed read skips this minute silently; the next tick tries again.
        agenda = TAgendaCopia::Ler(FContexto.Conexao);
    } catch (const TErroBanco&) {
        return;
    }
    const QString destino = agenda.PastaEfetiva(RaizDados());
    // CopiaDiariaDevida decides from the chosen workstation, this workstation's name, the hour,
    // the current time and only the copies that belong to this database.
    if (!CopiaDiariaDevida(agenda.Estacao, FContexto.Sessao.FNome_Micro, agenda.Hora, QDateTime::currentDateTime(),
                           TCopiaSeguranca::Listar(destino, TCopiaSeguranca::IdentidadeBase(FContexto.Conexao.Config()))))
        return;
    FCopiando = true;
    // The settings, folder and count are captured by value, so the thread reads nothing from the
    // context while it runs.
    QThread* linha = QThread::create([this, config = FContexto.Conexao.Config(), destino, manter = agenda.Manter] {
        const auto r = CopiarCom(config, destino, manter);
        // Queued back to this object's thread, so FCopiando is changed and the status bar touched
        // only on the interface thread; the message stays 15000 ms.
        QMetaObject::invokeMethod(this, [this, r] {
            FCopiando = false;
            if (FContexto.Principal)
                FContexto.Principal->statusBar()->showMessage(
                    r.Ok() ? QStringLiteral("Cópia de segurança diária concluída.")
                           : QStringLiteral("A cópia de segurança diária falhou: ") + r.Erro, 15000);
        });
    });
    // Nobody waits for this thread, so it deletes itself once it has finished.
    connect(linha, &QThread::finished, linha, &QObject::deleteLater);
    linha->start();
}
