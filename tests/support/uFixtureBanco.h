#pragma once

#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uMoeda.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QDateTime>
#include <QSqlRecord>
#include <initializer_list>
#include <memory>

// The database fixture the test programs share: a database of the test's own (made
// on first use, so a child process that only connects makes none), the session
// record, and the few statements every test needs.
struct TFixtureBanco {
    std::unique_ptr<TBancoTeste> Banco;
    TParametrosSQL Sessao;

    TConexao& C() { return Abrir().Conexao(); }
    TBancoTeste& Abrir()
    {
        if (!Banco)
            Banco = std::make_unique<TBancoTeste>();
        return *Banco;
    }
    // Every table of KV_Principal; false when the engine is not there.
    bool CriarTabelas()
    {
        if (!Abrir().Pronto())
            return false;
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        return true;
    }

    void Executar(const QString& sql, const QVariantMap& p = {}) { TConsulta(C(), sql).Params(p).Executar(); }
    // An INSERT without its RETURNING: the new row's Ordem.
    int Inserir(const QString& sql, const QVariantMap& p = {})
    {
        TConsulta q(C(), sql + QStringLiteral(" RETURNING Ordem"));
        q.Params(p).Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    // The first column of the first row (invalid when there is no row).
    QVariant Valor(const QString& sql, const QVariantMap& p = {})
    {
        TConsulta q(C(), sql);
        q.Params(p);
        return q.Abrir() ? q.Valor(0) : QVariant();
    }
    int Inteiro(const QString& sql, const QVariantMap& p = {}) { return Valor(sql, p).toInt(); }
    TMoeda Moeda(const QString& sql, const QVariantMap& p = {})
    {
        TConsulta q(C(), sql);
        q.Params(p);
        return q.Abrir() ? q.Moeda(q.Registro().fieldName(0)) : TMoeda();
    }
    int Contar(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1"), const QVariantMap& p = {})
    {
        return Inteiro(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, condicao), p);
    }
    void Apagar(std::initializer_list<const char*> tabelas)
    {
        for (const char* t : tabelas)
            Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
};
