#pragma once

#include "app/uGerais.h"
#include "uFixtureFinanceiro.h"

#include <QTemporaryDir>
#include <memory>

// What the finance screen tests add: the general settings and a session of user 1 with
// a folder of its own.
struct TFixtureTelasFinanceiro : TFixtureFinanceiro {
    QTemporaryDir Pasta;
    std::unique_ptr<TGerais> Gerais;

    bool Preparar()
    {
        if (!TFixtureFinanceiro::Preparar())
            return false;
        Gerais = std::make_unique<TGerais>(C());
        Sessao.FCodigo_Usuario = QStringLiteral("1");
        Sessao.FDiretorio_Executavel = Pasta.path() + QLatin1Char('/');
        return true;
    }
    TContexto Ctx() { return {C(), *Gerais, Sessao, nullptr}; }
};
