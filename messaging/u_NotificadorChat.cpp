/*
 * Polls for new chat notifications for the signed-in user without blocking the interface. Each
 * timer tick calls Verificar, which emits Pedir to a TConsultaNotificacoes object; that object
 * lives on FThread and queries with its own database connection. Its Resposta comes back to
 * Responder on the interface thread. Responder marks the notification on the shared connection,
 * and only a successful mark shows the TFrmNovoChat pop-up and plays the sound. FPedido and FAviso
 * allow one question, or one pop-up, at a time, and the timer stays stopped until the pop-up's
 * Fechado calls Retomar.
 */
#include "u_NotificadorChat.h"

#include "u_NovoChat.h"
#include "uChatNotificacao.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QDir>
#include <QSoundEffect>
#include <QUrl>

TConsultaNotificacoes::~TConsultaNotificacoes() = default;

void TConsultaNotificacoes::Consultar(int usuario)
{
    try {
        // The connection is opened lazily here, so it is created on the worker thread where
        // Consultar runs; Qt database connections must be used by the thread that made them. After
        // a TErroBanco it is reset and rebuilt on the next call.
        if (!FConexao) {
            auto conexao = std::make_unique<TConexao>(FConfig, nullptr);
            if (!conexao->Conectado())
                throw TErroBanco(conexao->UltimoErro());
            conexao->UsarBase(FBase);
            FConexao = std::move(conexao);
        }
        if (const auto aviso = TNotificacaoChat::Proxima(*FConexao, usuario)) {
            emit Resposta(usuario, aviso->Ordem, aviso->De, aviso->Para);
            return;
        }
    } catch (const TErroBanco&) {
        // The server is away: reconnect at the next check; nothing to announce.
        FConexao.reset();
    }
    // Reached both when nothing is waiting and after a database error, so every Pedir gets exactly
    // one Resposta, which clears FPedido.
    emit Resposta(usuario, -1, QString(), QString());
}

TNotificadorChat::TNotificadorChat(TContexto contexto, QTimer* timer, QObject* parent)
    : QObject(parent), FContexto(contexto), FTimer(timer)
{
    FThread.setObjectName(QStringLiteral("NotificacoesChat"));
    // The worker receives copies of the configuration and the base name and opens its own
    // connection instead of sharing FContexto.Conexao across threads.
    auto* consulta = new TConsultaNotificacoes(FContexto.Conexao.Config(), FContexto.Conexao.BaseAtual());
    consulta->moveToThread(&FThread);
    connect(&FThread, &QThread::finished, consulta, &QObject::deleteLater);
    connect(this, &TNotificadorChat::Pedir, consulta, &TConsultaNotificacoes::Consultar);
    connect(consulta, &TConsultaNotificacoes::Resposta, this, &TNotificadorChat::Responder);
    FThread.start();
    connect(FTimer, &QTimer::timeout, this, &TNotificadorChat::Verificar);

    TocarSom = [this] {
        const QString som = QDir(FContexto.Sessao.FDiretorio_Executavel).filePath(QStringLiteral("Alerta.wav"));
        // A missing file or sound device plays nothing; the pop-up still shows.
        auto* efeito = new QSoundEffect(this);
        efeito->setSource(QUrl::fromLocalFile(som));
        // The effect is parented to this object and deletes itself once playback stops or loading
        // fails, so repeated alerts do not pile up.
        connect(efeito, &QSoundEffect::playingChanged, efeito, [efeito] {
            if (!efeito->isPlaying())
                efeito->deleteLater();
        });
        connect(efeito, &QSoundEffect::statusChanged, efeito, [efeito] {
            if (efeito->status() == QSoundEffect::Ready)
                efeito->play();
            else if (efeito->status() == QSoundEffect::Error)
                efeito->deleteLater();
        });
    };
}

TNotificadorChat::~TNotificadorChat()
{
    // The worker's event loop is stopped and awaited before members go, so no Consultar is still
    // running.
    FThread.quit();
    FThread.wait();
    // FAviso is a QPointer, so it is already null if the pop-up closed and deleted itself.
    if (FAviso)
        delete FAviso.data();
}

TFrmNovoChat* TNotificadorChat::Aviso() const
{
    return FAviso.data();
}

void TNotificadorChat::Verificar()
{
    // One question at a time, none while a pop-up is up.
    if (FPedido || FAviso || !FContexto.Sessao.Logado())
        return;
    FPedido = true;
    emit Pedir(FContexto.Sessao.OrdemUsuario());
}

void TNotificadorChat::Responder(int usuario, int ordem, const QString& de, const QString& para)
{
    FPedido = false;
    // An answer for a user who has since signed off (lock, another user) is dropped.
    if (ordem < 0 || !FContexto.Sessao.Logado() || FContexto.Sessao.OrdemUsuario() != usuario) {
        emit Tratado();
        return;
    }
    // Stopped before marking so no new check starts while the pop-up is up; Retomar restarts it.
    FTimer->stop();
    bool meu = false;
    try {
        // Marcar reports whether this call claimed the notification; on a database error meu stays
        // false and the timer simply resumes.
        meu = TNotificacaoChat::Marcar(FContexto.Conexao, ordem);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    if (!meu) {
        // Another instance of this user announced it already.
        Retomar();
        emit Tratado();
        return;
    }
    FAviso = new TFrmNovoChat(de, para, Permanencia);
    connect(FAviso, &TFrmNovoChat::Fechado, this, &TNotificadorChat::Retomar);
    FAviso->Mostrar();
    if (TocarSom)
        TocarSom();
    emit Tratado();
}

void TNotificadorChat::Retomar()
{
    // Only while someone is signed in: signing off stopped the timer for good.
    if (FContexto.Sessao.Logado())
        FTimer->start();
}
