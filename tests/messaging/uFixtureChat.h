/*
 * Builds the chat data set on the test database used by the chat tests. Preparar creates the
 * tables, seeds them and loads the general settings. It then inserts three profiles (FINANCEIRO is
 * left without users), four users, and online rows for Ana, Beto and Caio. Every id is the Ordem
 * value returned by its insert, so tests read these fields instead of fixed numbers. The ids stay
 * -1 when the database is not ready, because Preparar returns false before touching anything.
 */
#pragma once

#include "app/uGerais.h"
#include "app/uInicializacao.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QDateTime>
#include <memory>

// Two profiles and four users: Ana and Beto at the desk, Caio and Dora doctors.
// Ana, Beto and Caio are signed in; Dora is not.
struct TFixtureChat {
    TBancoTeste Banco;
    std::unique_ptr<TGerais> Gerais;
    // Profile ids from the RETURNING clause; -1 until Preparar has run.
    int Recepcao = -1, Medicos = -1, Vazio = -1;
    int Ana = -1, Beto = -1, Caio = -1, Dora = -1;

    TConexao& C() { return Banco.Conexao(); }

    bool Preparar()
    {
        if (!Banco.Pronto())
            return false;
        // Tables must exist before seeding, and seeding must come before TGerais reads its
        // settings.
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        TInicializacao::Semear(C());
        Gerais = std::make_unique<TGerais>(C());
        Recepcao = Perfil(QStringLiteral("RECEPCAO"));
        Medicos = Perfil(QStringLiteral("MEDICOS"));
        Vazio = Perfil(QStringLiteral("FINANCEIRO"));
        Ana = Usuario(101, QStringLiteral("ANA"), Recepcao);
        Beto = Usuario(102, QStringLiteral("BETO"), Recepcao);
        Caio = Usuario(103, QStringLiteral("CAIO"), Medicos);
        Dora = Usuario(104, QStringLiteral("DORA"), Medicos);
        for (int u : {Ana, Beto, Caio})
            Online(u);
        return true;
    }
    // Runs an insert that returns its new row and reads Ordem from the first row of the result.
    int Inserir(const QString& sql, const QVariantMap& p)
    {
        TConsulta q(C(), sql);
        q.Params(p).Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    int Perfil(const QString& nome)
    {
        // Codigo is taken as the next number after the highest one; COALESCE makes it 1 on an
        // empty table.
        return Inserir(QStringLiteral("INSERT INTO KV_Clinica_Perfil_Usuario (Codigo, Nome) VALUES "
                                      "((SELECT COALESCE(MAX(Codigo),0)+1 FROM KV_Clinica_Perfil_Usuario), :n) RETURNING Ordem"),
                       {{QStringLiteral("n"), nome}});
    }
    int Usuario(int codigo, const QString& apelido, int perfil)
    {
        // The nickname is stored as both Nome and Apelido.
        return Inserir(QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Nome, Apelido, Senha, Ordem_Perfil_Usuario)"
                                      " VALUES (:c, :n, :n, 'x', :p) RETURNING Ordem"),
                       {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), apelido}, {QStringLiteral("p"), perfil}});
    }
    void Online(int u)
    {
        Executar(QStringLiteral("INSERT INTO KV_Usuarios_Online (Ordem_Usuario, Nome_Micro) VALUES (:u, 'TESTE')"),
                 {{QStringLiteral("u"), u}});
    }
    void Executar(const QString& sql, const QVariantMap& p = {}) { TConsulta(C(), sql).Params(p).Executar(); }
    int Contar(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1"), const QVariantMap& p = {})
    {
        // Table and condition are pasted into the SQL text; only the values in p are bound as
        // parameters.
        TConsulta q(C(), QStringLiteral("SELECT COUNT(*) N FROM %1 WHERE %2").arg(tabela, condicao));
        q.Params(p).Abrir();
        return q.Inteiro(QStringLiteral("N"));
    }
    // The session of a signed-in user.
    TParametrosSQL Sessao(int usuario, int perfil)
    {
        TParametrosSQL s;
        s.FOrdem_Usuario = QString::number(usuario);
        s.FOrdem_Perfil = QString::number(perfil);
        // Every session is given unit 1.
        s.FOrdem_Unidade_Usuario = QStringLiteral("1");
        return s;
    }
};
