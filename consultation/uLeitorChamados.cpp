/*
 * Polls calls off the interface thread. TSondaChamados owns a QThread and a QTimer, and each
 * timeout posts a queued call to the TLeitorChamados living on that thread. The reader opens its
 * connection lazily through Conexao, caches the server date through Hoje, and emits either the
 * result or Falhou. On a TErroBanco it drops its statements and connection, so the next poll
 * reconnects from scratch.
 */
#include "uLeitorChamados.h"

#include "platform/db/uErroBanco.h"

TLeitorChamados::TLeitorChamados(const TConfigBanco& config) : FConfig(config) {}

TLeitorChamados::~TLeitorChamados()
{
    // The statements go before their connection.
    FChamados.reset();
}

TConexao* TLeitorChamados::Conexao()
{
    if (FConexao && FConexao->Conectado())
        return FConexao.get();
    // TChamados is built over the connection, so it is dropped before the connection is replaced.
    FChamados.reset();
    FConexao = std::make_unique<TConexao>(FConfig, nullptr);
    if (!FConexao->Conectado())
        throw TErroBanco(FConexao->UltimoErro());
    FConexao->UsarBase(QStringLiteral("KV_Principal"));
    FChamados = std::make_unique<TChamados>(*FConexao);
    // An invalid date forces Hoje to read the date again through the new statements.
    FHoje = QDate();
    return FConexao.get();
}

QDate TLeitorChamados::Hoje()
{
    // 60000 ms is one minute; the first call, and the first one after a reconnect, always read.
    if (!FHoje.isValid() || FDesde.elapsed() > 60000) {
        FHoje = FChamados->Hoje();
        FDesde.start();
    }
    return FHoje;
}

void TLeitorChamados::LerNaoLidos()
{
    try {
        Conexao();
        emit NaoLidos(FChamados->NaoLidos(Hoje()));
    } catch (const TErroBanco& e) {
        // A lost connection is made again on the next read.
        FChamados.reset();
        FConexao.reset();
        emit Falhou(e.Mensagem());
    }
}

void TLeitorChamados::LerRecentes(int depoisDe, int limite)
{
    try {
        Conexao();
        const int modo = static_cast<int>(FChamados->ModoNome());
        emit Recentes(FChamados->Recentes(Hoje(), depoisDe, limite), modo);
    } catch (const TErroBanco& e) {
        FChamados.reset();
        FConexao.reset();
        emit Falhou(e.Mensagem());
    }
}

#include <QThread>
#include <QTimer>

TSondaChamados::TSondaChamados(const TConfigBanco& config, bool recentes, int intervalo, QObject* parent)
    : QObject(parent), FThread(new QThread(this)), FLeitor(new TLeitorChamados(config)), FTimer(new QTimer(this)),
      FRecentes(recentes)
{
    FThread->setObjectName(QStringLiteral("Chamados"));
    // The reader is created without a parent, which moveToThread requires; its slots then run on
    // FThread.
    FLeitor->moveToThread(FThread);
    // The reader and its connection go with the thread, on the thread.
    connect(FThread, &QThread::finished, FLeitor, &QObject::deleteLater);
    FTimer->setInterval(intervalo);
    connect(FTimer, &QTimer::timeout, this, &TSondaChamados::Perguntar);
    FThread->start();
}

TSondaChamados::~TSondaChamados()
{
    FTimer->stop();
    // The timer is stopped first so that no further calls are posted while the thread winds down.
    FThread->quit();
    FThread->wait();
}

void TSondaChamados::Iniciar()
{
    FTimer->start();
    Perguntar();
}

void TSondaChamados::Parar()
{
    FTimer->stop();
}

void TSondaChamados::Perguntar()
{
    if (FRecentes)
        QMetaObject::invokeMethod(FLeitor, "LerRecentes", Qt::QueuedConnection, Q_ARG(int, FUltimo), Q_ARG(int, Limite));
    else
        QMetaObject::invokeMethod(FLeitor, "LerNaoLidos", Qt::QueuedConnection);
}
