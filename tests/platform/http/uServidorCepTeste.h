#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback HTTP server for postal-code tests: every request gets the same status
// and body, or no answer at all (Mudo). The request lines are kept.
class TServidorCepTeste {
public:
    QByteArray Status = "200 OK";
    QByteArray Corpo;
    bool Mudo = false;
    QList<QByteArray> Pedidos;

    TServidorCepTeste()
    {
        QObject::connect(&FServidor, &QTcpServer::newConnection, &FServidor, [this] {
            while (QTcpSocket* s = FServidor.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Ler(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        FServidor.listen(QHostAddress::LocalHost);
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServidor.serverPort()); }

private:
    void Ler(QTcpSocket* s)
    {
        QByteArray& b = FBuffer[s];
        b += s->readAll();
        if (!b.contains("\r\n\r\n"))
            return;
        Pedidos << b.left(b.indexOf("\r\n"));
        b.clear();
        if (Mudo)
            return;
        s->write("HTTP/1.1 " + Status + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(Corpo.size()) + "\r\nConnection: close\r\n\r\n" + Corpo);
        s->disconnectFromHost();
    }
    QTcpServer FServidor;
    QHash<QTcpSocket*, QByteArray> FBuffer;
};
