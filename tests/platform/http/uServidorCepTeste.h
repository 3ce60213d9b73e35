#pragma once

#include "tests/support/uServidorHttpTeste.h"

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
        FServidor.Responder = [this](const QByteArray& linha) -> std::optional<TServidorHttpTeste::TResposta> {
            Pedidos << linha;
            if (Mudo)
                return std::nullopt;
            return TServidorHttpTeste::TResposta{Status, Corpo, "application/json; charset=utf-8"};
        };
    }
    QString Base() const { return FServidor.Base(); }

private:
    TServidorHttpTeste FServidor;
};
