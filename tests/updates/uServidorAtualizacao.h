#pragma once

#include "tests/support/uServidorHttpTeste.h"

// A loopback HTTP server for the online check: answers each path with its body, or 404.
class TServidorAtualizacao {
public:
    QHash<QByteArray, QByteArray> Arquivos;   // "/quelvora.inf" -> body
    QList<QByteArray> Pedidos;

    TServidorAtualizacao()
    {
        FServidor.Responder = [this](const QByteArray& linha) {
            const QByteArray caminho = linha.split(' ').value(1).mid(int(qstrlen("/atualizacoes")));
            Pedidos << caminho;
            return std::optional(TServidorHttpTeste::TResposta{
                Arquivos.contains(caminho) ? "200 OK" : "404 Not Found", Arquivos.value(caminho), {}});
        };
    }
    QString Base() const { return FServidor.Base() + QStringLiteral("/atualizacoes"); }

private:
    TServidorHttpTeste FServidor;
};
