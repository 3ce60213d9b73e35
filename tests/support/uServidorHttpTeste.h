#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <optional>

// A loopback HTTP server for tests. Once a request's head has arrived, Responder gets
// its first line ("GET /x HTTP/1.1") and gives the answer, or nothing for no answer at
// all; each answer closes the connection.
class TServidorHttpTeste {
public:
    struct TResposta {
        QByteArray Status = "200 OK";
        QByteArray Corpo;
        QByteArray Tipo;   // Content-Type; left out when empty
    };
    std::function<std::optional<TResposta>(const QByteArray& linha)> Responder;

    TServidorHttpTeste()
    {
        QObject::connect(&FServidor, &QTcpServer::newConnection, &FServidor, [this] {
            while (QTcpSocket* s = FServidor.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Ler(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        FServidor.listen(QHostAddress::LocalHost);
    }
    TServidorHttpTeste(const TServidorHttpTeste&) = delete;
    TServidorHttpTeste& operator=(const TServidorHttpTeste&) = delete;

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServidor.serverPort()); }

private:
    void Ler(QTcpSocket* s)
    {
        QByteArray& b = FBuffer[s];
        b += s->readAll();
        if (!b.contains("\r\n\r\n"))
            return;
        const QByteArray linha = b.left(b.indexOf("\r\n"));
        b.clear();
        const std::optional<TResposta> r = Responder ? Responder(linha) : std::nullopt;
        if (!r)
            return;
        const QByteArray tipo = r->Tipo.isEmpty() ? QByteArray() : "Content-Type: " + r->Tipo + "\r\n";
        s->write("HTTP/1.1 " + r->Status + "\r\n" + tipo + "Content-Length: " + QByteArray::number(r->Corpo.size())
                 + "\r\nConnection: close\r\n\r\n" + r->Corpo);
        s->disconnectFromHost();
    }
    QTcpServer FServidor;
    QHash<QTcpSocket*, QByteArray> FBuffer;
};
