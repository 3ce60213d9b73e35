/*
 * Runs one postal-code look-up at a time over HTTP. Buscar builds the URL, starts a GET and arms a
 * single-shot timer; whichever comes first, Terminar (the reply finished) or Esgotado (the timer
 * fired), builds the result and hands it to Entregar. Entregar calls the stored callback and then
 * emits Concluido. FResposta marks the live request: Cancelar clears it along with the callback
 * and the timer, so a late reply or time-out from an earlier request finds no match and is
 * dropped.
 */
#include "uCep.h"
#include "uErroRede.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>
#include <QUrl>

TCep::TCep(QObject* parent)
    : QObject(parent)
    , FRede(new QNetworkAccessManager(this))
    , FRelogio(new QTimer(this))
    , FBase(EnderecoConfigurado())
{
    FRelogio->setSingleShot(true);
    connect(FRelogio, &QTimer::timeout, this, &TCep::Esgotado);
}

TCep::~TCep()
{
    Cancelar();
}

QString TCep::EnderecoPadrao()
{
    return QStringLiteral("https://viacep.com.br");
}

QString TCep::EnderecoConfigurado()
{
    // The environment variable wins over the saved setting, and a value of only spaces counts as
    // unset, so the next source is tried.
    const QString ambiente = qEnvironmentVariable("QUELVORA_CEP_URL").trimmed();
    if (!ambiente.isEmpty())
        return ambiente;
    const QSettings ajustes(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quelvora"),
                            QStringLiteral("Quelvora"));
    const QString salvo = ajustes.value(QStringLiteral("Cep/Url")).toString().trimmed();
    return salvo.isEmpty() ? EnderecoPadrao() : salvo;
}

QString TCep::Digitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

TResultadoCep TCep::Interpretar(const QByteArray& corpo)
{
    TResultadoCep r;
    const QJsonDocument doc = QJsonDocument::fromJson(corpo);
    if (!doc.isObject()) {
        r.Situacao = TResultadoCep::TSituacao::SemEndereco;
        return r;
    }
    const QJsonObject o = doc.object();
    // Values that are not texts (the service's {"erro": true}) read as empty texts.
    const auto texto = [&o](const char* chave) { return o.value(QLatin1String(chave)).toString(); };
    r.Situacao = TResultadoCep::TSituacao::Encontrado;
    r.Endereco.Logradouro = texto("logradouro");
    r.Endereco.Bairro = texto("bairro");
    r.Endereco.Estado = texto("uf");
    r.Endereco.Cidade = texto("localidade");
    r.Endereco.Complemento = texto("complemento");
    return r;
}

bool TCep::Buscar(const QString& cep, TRetorno retorno)
{
    const QString digitos = Digitos(cep);
    if (digitos.size() != 8)
        return false;
    // The running look-up is dropped before the new callback is stored, so the old callback is
    // never called.
    Cancelar();

    QString base = FBase.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QNetworkRequest pedido(QUrl(base + QStringLiteral("/ws/") + digitos + QStringLiteral("/json")));
    // Redirects are followed, except those that would step down from https to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    pedido.setRawHeader("Accept", "application/json");

    FRetorno = std::move(retorno);
    QNetworkReply* resposta = FRede->get(pedido);
    FResposta = resposta;
    connect(resposta, &QNetworkReply::finished, this, [this, resposta] { Terminar(resposta); });
    // Started only after the reply exists. Esgotado ignores a time-out when no request is live.
    FRelogio->start(FTempoLimite);
    return true;
}

void TCep::Cancelar()
{
    FRelogio->stop();
    FRetorno = {};
    if (QNetworkReply* r = FResposta.data()) {
        FResposta = nullptr;
        // Disconnecting comes before abort: an aborted reply still emits finished, and that signal
        // must not reach Terminar.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void TCep::Terminar(QNetworkReply* resposta)
{
    if (resposta != FResposta.data())
        return;   // a cancelled look-up finishing late
    FRelogio->stop();
    FResposta = nullptr;
    // deleteLater, not delete, because the error and the body are still read below.
    resposta->deleteLater();

    TResultadoCep r;
    if (resposta->error() != QNetworkReply::NoError) {
        r.Situacao = TResultadoCep::TSituacao::Falha;
        r.Erro = QStringLiteral("Não foi possível consultar o CEP: ")
            + TextoErroRede(resposta->error(), resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    } else {
        r = Interpretar(resposta->readAll());
    }
    Entregar(r);
}

void TCep::Esgotado()
{
    if (FResposta.isNull())
        return;
    // Cancelar empties FRetorno, so the callback is saved first and put back for Entregar to call.
    TRetorno retorno = std::move(FRetorno);
    Cancelar();
    FRetorno = std::move(retorno);
    TResultadoCep r;
    r.Situacao = TResultadoCep::TSituacao::Falha;
    r.Erro = QStringLiteral("O serviço de CEP não respondeu a tempo. Endereço não alterado.");
    Entregar(r);
}

void TCep::Entregar(const TResultadoCep& resultado)
{
    // The callback may start another look-up: take it out first.
    TRetorno retorno = std::move(FRetorno);
    // The moved-from function is reset so that FRetorno is surely empty before the callback runs
    // and possibly stores a new one.
    FRetorno = {};
    if (retorno)
        retorno(resultado);
    emit Concluido(resultado);
}
