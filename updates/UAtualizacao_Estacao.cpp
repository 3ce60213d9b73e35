/*
 * Keeps the workstation's executable in step with the version published in the database and with a
 * package fetched online. `LigarAtualizacoes` builds the station, copies the mover into the data
 * root's `tmp` folder and reads two marker files. One is a failed installation, which sets
 * `FFalhouAntes`; the other is a version installed but not started, which sets `FNaoRepetir`. When
 * the main window's opening timer fires, `TimerAberturaTimer` decides by policy to do nothing,
 * warn, report, or launch the mover. Launching writes an instruction file, starts the mover
 * detached and calls `Terminar`. Three badge buttons drive `TVerificacaoOnline`; a package it
 * downloads is handed to the mover when the application quits.
 */
#include "UAtualizacao_Estacao.h"

#include "UAviso_Atualizacao_Local.h"
#include "uAssinatura.h"
#include "uAtualizacoes.h"
#include "app/uConfig.h"
#include "app/uParametrosGerais.h"
#include "app/uVersao.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSettings>
#include <cstdio>
#include <cstdlib>

namespace {

// A round badge with an arrow pointing down: the indicator's three colours.
QIcon Emblema(const QColor& cor)
{
    // A transparent 32×32 canvas: a circle inset 2 px, a white shaft at x=16 and an open arrowhead
    // below it.
    QPixmap imagem(32, 32);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cor);
    p.setPen(QPen(cor.darker(140), 1.5));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(16, 8), QPointF(16, 22));
    QPainterPath ponta;
    ponta.moveTo(10, 17);
    ponta.lineTo(16, 23);
    ponta.lineTo(22, 17);
    // The brush is cleared so the arrowhead is stroked as an open V instead of filled.
    p.setBrush(Qt::NoBrush);
    p.drawPath(ponta);
    return QIcon(imagem);
}

} // namespace

QString TAtualizacaoEstacao::MensagemMoverAusente()
{
    // Tests match this text by its start, `Arquivo "`.
    return QStringLiteral("Arquivo \"%1\" não encontrado, favor entrar em contado com o suporte!").arg(NomeMover());
}

TAtualizacaoEstacao::TAtualizacaoEstacao(TF_Principal& principal, TOpcoes opcoes)
    : QObject(&principal), FPrincipal(principal), FOpcoes(std::move(opcoes))
{
    // The default end flushes every C stdio stream and exits with status 0, without going back to
    // the Qt event loop.
    Terminar = [this] {
        FPrincipal.Deslogar_Usuario();
        std::fflush(nullptr);
        std::exit(0);
    };
    // The default notice is modal; its update action launches the mover with the database as the
    // source.
    MostrarAviso = [this](const QString& novaVersao) {
        auto* aviso = new TFrmAviso_Atualizacao_Local(novaVersao);
        aviso->Atualizar = [this] { return LancarMover(TInstrucoesMover::TOrigem::Banco); };
        aviso->exec();
    };
    TVerificacaoOnline::TConfiguracao config;
    config.Base = TVerificacaoOnline::BaseConfigurada();
    config.VersaoPropria = FOpcoes.VersaoPropria;
    config.Executavel = FOpcoes.Executavel;
    // Downloads go to the data root's `tmp` folder, the same folder that holds the mover.
    config.PastaDestino = QDir(FOpcoes.RaizDados).filePath(QStringLiteral("tmp"));
    config.ChavePublica = FOpcoes.ChavePublica;
    Verificacao = new TVerificacaoOnline(config, this);
    MontarIndicador();

    // Each firing of the main window's opening timer runs the start-up check.
    connect(FPrincipal.TimerAbertura, &QTimer::timeout, this, &TAtualizacaoEstacao::TimerAberturaTimer);
    connect(Verificacao, &TVerificacaoOnline::NovaVersao, this, &TAtualizacaoEstacao::NovaVersao);
    connect(Verificacao, &TVerificacaoOnline::SemNovaVersao, this,
            [this] { Mostrar(ImgVerde, QStringLiteral("Atualização indisponível!")); });
    // The downloaded package, its seal and its version are kept so that `LancarMover` can put them
    // in the instructions.
    connect(Verificacao, &TVerificacaoOnline::ReinicioSolicitado, this, [this] {
        FPacotePendente = Verificacao->PacoteBaixado();
        FAssinaturaPendente = Verificacao->AssinaturaPacote();
        FVersaoPendente = Verificacao->VersaoPacote();
        Mostrar(ImgVerde, QStringLiteral("Reinicie o Quelvora!"));
    });
    connect(Verificacao, &TVerificacaoOnline::AplicacaoAtualizada, this, [this] { FPrincipal.FechaForms(); });
    connect(Verificacao, &TVerificacaoOnline::Erro, this, [this](const QString& mensagem) {
        // The indicator keeps its state; the user who asked is told why nothing came.
        if (Atualizacao_OnLine)
            Dialogos().Aviso(mensagem);
    });
    // Starts the mover for a pending package when the application is about to quit.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TAtualizacaoEstacao::InstalarPendenteAoSair);
}

// --- start-up check ------------------------------------------------------------------------

void TAtualizacaoEstacao::TimerAberturaTimer()
{
    // Stopped first so the check runs only once per start.
    FPrincipal.TimerAbertura->stop();
    // Lets pending events run before the database queries and any dialog.
    QCoreApplication::processEvents();
    QString publicada;
    TPoliticaVersao politica;
    try {
        publicada = TAtualizacoes(FPrincipal.Contexto().Conexao).VersaoPublicada(NomeExecutavelPublicado());
        const auto chaves = TParametrosGerais(FPrincipal.Contexto().Conexao).Ler();
        politica = {chaves.Forcar_Versao, chaves.Obrigar_Versao};
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    const TDecisaoVersao decisao = DecidirVersao(publicada, FOpcoes.VersaoPropria, politica, MoverExiste());
    if (decisao == TDecisaoVersao::Mover || decisao == TDecisaoVersao::Aviso) {
        // Only for Mover or Aviso: a publication equal to the version already installed but not
        // started is skipped silently. A different one clears that record and deletes its file, so
        // it installs as usual.
        if (!FNaoRepetir.isEmpty() && VersaoPublicadaConfere(publicada, FNaoRepetir))
            return;   // already installed once and this program did not start as it: said at start
        FNaoRepetir.clear();
        QFile::remove(Mover::InstaladaArquivo(FOpcoes.RaizDados));
    }
    switch (decisao) {
    case TDecisaoVersao::Nada:
        return;
    case TDecisaoVersao::Aviso:
        MostrarAviso(publicada);
        return;
    case TDecisaoVersao::Mover:
        // After a failed installation the program runs as it is, or it would restart forever.
        if (FFalhouAntes)
            return;
        if (CompararVersoes(publicada, FOpcoes.VersaoPropria) < 0 && !RetornoPublicado()) {
            Dialogos().Aviso(QStringLiteral("A versão publicada (%1) é mais antiga que a versão em uso (%2) e não é um "
                                            "retorno assinado: a atualização não será instalada.")
                                 .arg(publicada, FOpcoes.VersaoPropria));
            return;
        }
        LancarMover(TInstrucoesMover::TOrigem::Banco);
        return;
    case TDecisaoVersao::MoverAusente:
        Dialogos().Aviso(MensagemMoverAusente());
        return;
    case TDecisaoVersao::VersaoInvalida:
        Dialogos().Aviso(QStringLiteral("Versão publicada inválida: \"%1\". Verificação de versão ignorada.").arg(publicada));
        return;
    }
}

bool TAtualizacaoEstacao::RetornoPublicado()
{
    try {
        const auto manifesto = Assinatura::ManifestoDoSelo(
            TAtualizacoes(FPrincipal.Contexto().Conexao).SeloPublicado(NomeExecutavelPublicado()));
        // True only when a manifest can be read from the stored seal and carries the return flag;
        // a database error counts as no return, so the refusal stands.
        return manifesto && manifesto->Retorno;
    } catch (const TErroBanco&) {
        return false;
    }
}

QString TAtualizacaoEstacao::ConferirVersaoInstalada()
{
    const QString arquivo = Mover::InstaladaArquivo(FOpcoes.RaizDados);
    if (!QFileInfo::exists(arquivo))
        return {};
    QSettings registro(arquivo, QSettings::IniFormat);
    const QString instalada = registro.value(QStringLiteral("Versao")).toString();
    // No version in the file, or one equal to this program's version, means the installation took,
    // so the file is deleted.
    if (instalada.isEmpty() || CompararVersoes(instalada, FOpcoes.VersaoPropria) == 0) {
        QFile::remove(arquivo);
        return {};
    }
    // Kept on every start, even once the message has been given, so the timer keeps skipping that
    // version.
    FNaoRepetir = instalada;
    // `Avisado` makes the message appear on one start only; `sync` writes it at once.
    if (registro.value(QStringLiteral("Avisado")).toBool())
        return {};
    registro.setValue(QStringLiteral("Avisado"), true);
    registro.sync();
    return QStringLiteral("A atualização instalou a versão %1, mas o Quelvora iniciou na versão %2. "
                          "A atualização não será repetida; favor entrar em contato com o suporte.")
        .arg(instalada, FOpcoes.VersaoPropria);
}

// --- the mover -----------------------------------------------------------------------------

QString TAtualizacaoEstacao::CaminhoMover() const
{
    return QDir(FOpcoes.RaizDados).filePath(QStringLiteral("tmp/") + NomeMover());
}

bool TAtualizacaoEstacao::MoverExiste() const
{
    const QFileInfo mover(CaminhoMover());
    // Both a regular file and the execute bit are needed.
    return mover.isFile() && mover.isExecutable();
}

bool TAtualizacaoEstacao::InstalarMover(const QString& origem)
{
    const QFileInfo de(origem);
    if (!de.isFile())
        return false;
    const QFileInfo para(CaminhoMover());
    // A copy of the same size that is not older than the source is taken as current and kept.
    if (para.exists() && para.size() == de.size() && para.lastModified() >= de.lastModified())
        return true;
    QDir().mkpath(para.absolutePath());
    // The copy goes to `.novo` and is then renamed, so a failed copy leaves the existing mover in
    // place.
    const QString temporario = para.absoluteFilePath() + QStringLiteral(".novo");
    // `QFile::copy` does not overwrite an existing file, so a leftover `.novo` is removed first.
    QFile::remove(temporario);
    if (!QFile::copy(origem, temporario))
        return false;
    QFile::remove(para.absoluteFilePath());
    return QFile::rename(temporario, para.absoluteFilePath());
}

bool TAtualizacaoEstacao::LancarMover(TInstrucoesMover::TOrigem origem)
{
    if (!MoverExiste()) {
        Dialogos().Aviso(MensagemMoverAusente());
        return false;
    }
    TInstrucoesMover instrucoes;
    instrucoes.Executavel = FOpcoes.Executavel;
    instrucoes.Argumentos = FOpcoes.Argumentos;
    // The instructions carry this process's id and the pending package fields, which stay empty
    // until an online download has finished.
    instrucoes.Pid = QCoreApplication::applicationPid();
    instrucoes.Config = FOpcoes.ArquivoConfig;
    instrucoes.RaizDados = FOpcoes.RaizDados;
    instrucoes.Origem = origem;
    instrucoes.Pacote = FPacotePendente;
    instrucoes.AssinaturaPacote = FAssinaturaPendente;
    instrucoes.VersaoPacote = FVersaoPendente;
    QString erro;
    // The instruction file is written before the mover starts, so it already exists when the mover
    // runs.
    if (!instrucoes.Gravar(TInstrucoesMover::Arquivo(FOpcoes.RaizDados), &erro)) {
        Dialogos().Erro(erro);
        return false;
    }
    // Started detached so the mover keeps running after this process ends.
    if (!QProcess::startDetached(CaminhoMover(), {})) {
        Dialogos().Erro(QStringLiteral("Não foi possível iniciar %1.").arg(CaminhoMover()));
        return false;
    }
    // `Terminar` may be null while quitting, in which case only the mover is started.
    if (Terminar)
        Terminar();
    return true;
}

QString TAtualizacaoEstacao::FalhaAnterior()
{
    QFile falha(Mover::FalhaArquivo(FOpcoes.RaizDados));
    if (!falha.open(QIODevice::ReadOnly))
        return {};
    const QString texto = QString::fromUtf8(falha.readAll()).trimmed();
    falha.close();
    // Removed once read, so each failure is reported on one start only.
    falha.remove();
    // Only a non-empty text counts as a failure; a file that cannot be opened leaves
    // `FFalhouAntes` unchanged.
    FFalhouAntes = !texto.isEmpty();
    return texto;
}

void TAtualizacaoEstacao::InstalarPendenteAoSair()
{
    // Only when the online check has left a downloaded package.
    if (FPacotePendente.isEmpty())
        return;
    // The program is ending anyway: only the mover is started.
    Terminar = nullptr;
    LancarMover(TInstrucoesMover::TOrigem::Pacote);
    // Cleared so that a second quit signal does not start the mover again.
    FPacotePendente.clear();
}

// --- online indicator ----------------------------------------------------------------------

void TAtualizacaoEstacao::MontarIndicador()
{
    QWidget* fundo = FPrincipal.centralWidget();
    auto criar = [this, fundo](const char* nome, const QColor& cor, const QString& dica) {
        auto* botao = new QToolButton(fundo);
        botao->setObjectName(QString::fromLatin1(nome));
        botao->setIcon(Emblema(cor));
        botao->setIconSize(QSize(32, 32));
        botao->setFixedSize(40, 40);
        botao->setAutoRaise(true);
        botao->setToolTip(dica);
        botao->setCursor(Qt::PointingHandCursor);
        botao->hide();
        // Any of the three badges starts an online check and marks it as asked for by the user.
        connect(botao, &QToolButton::clicked, this, [this] {
            Atualizacao_OnLine = true;
            Verificacao->Verificar();
        });
        return botao;
    };
    // Only the blue badge is shown at first; all three sit in the same corner.
    ImgAzul = criar("ImgAtualizacaoAzul", QColor(0x1e, 0x6f, 0xd9), QStringLiteral("Checar Atualização!"));
    ImgVerde = criar("ImgAtualizacaoVerde", QColor(0x2e, 0x9e, 0x44), QStringLiteral("Atualização indisponível!"));
    ImgVermelha = criar("ImgAtualizacaoVermelha", QColor(0xd3, 0x2f, 0x2f), QStringLiteral("Atualização disponível !"));
    ImgAzul->show();
    // Resizes of the central widget are caught so the badges follow its corner.
    fundo->installEventFilter(this);
    Posicionar();
}

bool TAtualizacaoEstacao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Resize)
        Posicionar();
    // The event is passed on, never consumed.
    return QObject::eventFilter(objeto, evento);
}

void TAtualizacaoEstacao::Posicionar()
{
    const QWidget* fundo = FPrincipal.centralWidget();
    // Example: a 40 px button placed 48 px from the right and bottom edges leaves an 8 px margin;
    // `raise` keeps it above the other children.
    const QPoint canto(fundo->width() - 48, fundo->height() - 48);
    for (QToolButton* b : {ImgAzul, ImgVerde, ImgVermelha}) {
        b->move(canto);
        b->raise();
    }
}

void TAtualizacaoEstacao::Mostrar(QToolButton* imagem, const QString& dica)
{
    // Exactly one badge is shown, or none when given null; the tooltip changes only when a text is
    // given.
    for (QToolButton* b : {ImgAzul, ImgVerde, ImgVermelha})
        b->setVisible(b == imagem);
    if (imagem && !dica.isEmpty())
        imagem->setToolTip(dica);
}

void TAtualizacaoEstacao::NovaVersao(const TNovaVersao& versao, bool& continuar)
{
    // A check the user did not ask for only shows the green badge.
    if (!Atualizacao_OnLine) {
        Mostrar(ImgVerde);
        return;
    }
    Mostrar(nullptr);
    // Red appears only when the executable file is older than the published date.
    if (QFileInfo(FOpcoes.Executavel).lastModified() < versao.Data)
        ImgVermelha->show();
    // The out flag tells the verifier to go on with the download.
    continuar = true;
    ImgVermelha->setToolTip(QStringLiteral("Aguarde atualização concluír!"));
}

// --- wiring ----------------------------------------------------------------------------------

TAtualizacaoEstacao* LigarAtualizacoes(TF_Principal& principal)
{
    const QStringList argumentos = QCoreApplication::arguments();
    TAtualizacaoEstacao::TOpcoes opcoes;
    opcoes.RaizDados = RaizDados();
    opcoes.Executavel = QCoreApplication::applicationFilePath();
    // The program name is left out of the arguments handed to the mover.
    opcoes.Argumentos = argumentos.mid(1);
    opcoes.ArquivoConfig = ArquivoConfigDaLinha(argumentos, QCoreApplication::applicationDirPath());
    opcoes.VersaoPropria = QString::fromLatin1(VersaoAplicacao());
    opcoes.ChavePublica = Assinatura::ChavePublicaConfiada();
    auto* estacao = new TAtualizacaoEstacao(principal, opcoes);
    // Installed before the markers are read and the timer fires, so `MoverExiste` sees the current
    // copy.
    estacao->InstalarMover(QDir(QCoreApplication::applicationDirPath()).filePath(NomeMover()));
    // Both markers are read here, before the opening timer, so that `FFalhouAntes` and
    // `FNaoRepetir` are set when the check runs.
    const QString falha = estacao->FalhaAnterior();
    if (!falha.isEmpty())
        Dialogos().Aviso(QStringLiteral("A atualização não foi instalada: ") + falha);
    const QString diferente = estacao->ConferirVersaoInstalada();
    if (!diferente.isEmpty())
        Dialogos().Aviso(diferente);
    return estacao;
}
