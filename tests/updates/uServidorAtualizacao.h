#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback HTTP server for the online check: answers each path with its body, or 404.
class TServidorAtualizacao {
public:
    QHash<QByteArray, QByteArray> Arquivos;   // "/quelvora.inf" -> body
    QList<QByteArray> Pedidos;

    TServidorAtualizacao()
    {
        QObject::connect(&FServidor, &QTcpServer::newConnection, &FServidor, [this] {
            while (QTcpSocket* s = FServidor.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Ler(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        FServidor.listen(QHostAddress::LocalHost);
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/atualizacoes").arg(FServidor.serverPort()); }

private:
    void Ler(QTcpSocket* s)
    {
        QByteArray& b = FBuffer[s];
        b += s->readAll();
        if (!b.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> partes = b.left(b.indexOf("\r\n")).split(' ');
        b.clear();
        const QByteArray caminho = partes.value(1).mid(int(qstrlen("/atualizacoes")));
        Pedidos << caminho;
        const bool existe = Arquivos.contains(caminho);
        const QByteArray corpo = Arquivos.value(caminho);
        s->write("HTTP/1.1 " + QByteArray(existe ? "200 OK" : "404 Not Found") + "\r\nContent-Length: "
                 + QByteArray::number(corpo.size()) + "\r\nConnection: close\r\n\r\n" + corpo);
        s->disconnectFromHost();
    }
    QTcpServer FServidor;
    QHash<QTcpSocket*, QByteArray> FBuffer;
};
