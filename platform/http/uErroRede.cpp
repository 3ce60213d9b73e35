/*
 * Turns a Qt network error and an HTTP status into one short Portuguese phrase. A failed request
 * with a status of 400 or more is described by that status. Otherwise the error code picks the
 * phrase, NoError gives an empty text, and an error not listed shows its numeric code.
 */
#include "uErroRede.h"

QString TextoErroRede(QNetworkReply::NetworkError erro, int statusHttp)
{
    using E = QNetworkReply::NetworkError;
    // The server answered: its status says more than the mapped error.
    if (erro != E::NoError && statusHttp >= 500)
        return QStringLiteral("erro no servidor (HTTP %1).").arg(statusHttp);
    // This runs after the 500 test, so 503 reads as a server error and 404 as a refused query.
    if (erro != E::NoError && statusHttp >= 400)
        return QStringLiteral("o servidor recusou a consulta (HTTP %1).").arg(statusHttp);
    switch (erro) {
    case E::NoError:
        return {};
    case E::HostNotFoundError:
        return QStringLiteral("servidor não encontrado.");
    case E::ConnectionRefusedError:
        return QStringLiteral("o servidor recusou a conexão.");
    case E::RemoteHostClosedError:
        return QStringLiteral("o servidor encerrou a conexão.");
    case E::TimeoutError:
    // An aborted request reports OperationCanceledError, and here it reads the same as a time-out.
    case E::OperationCanceledError:
        return QStringLiteral("tempo de resposta esgotado.");
    case E::SslHandshakeFailedError:
        return QStringLiteral("falha na conexão segura.");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
    case E::UnknownNetworkError:
        return QStringLiteral("rede indisponível.");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError:
        return QStringLiteral("falha no servidor proxy.");
    case E::ContentAccessDenied:
    case E::AuthenticationRequiredError:
        return QStringLiteral("acesso negado pelo servidor.");
    case E::ContentNotFoundError:
        return QStringLiteral("endereço não encontrado no servidor.");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return QStringLiteral("endereço do serviço inválido.");
    default:
        break;
    }
    // Any error not listed above, for example one of the HTTP-level enum values that arrives
    // without a status, ends here with its number.
    return QStringLiteral("erro de rede (código %1).").arg(int(erro));
}
