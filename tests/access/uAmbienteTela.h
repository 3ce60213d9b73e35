/*
 * Builds a ready-to-use test database on top of TFixtureBanco. The constructor opens the database,
 * and Preparar must run next: it creates every table, seeds the first-run rows through
 * TInicializacao::Semear and fills the session's folder and workstation name. Only after that may
 * Contexto be called, since it dereferences Gerais. The Criar helpers insert profiles, users and
 * care units with plain SQL and return each new row's Ordem, so a test can link a user to a
 * profile.
 */
#pragma once

// A database with every table and the first-run rows, plus the context the screens need.
#include "app/uGerais.h"
#include "app/uInicializacao.h"
#include "app/uContexto.h"
#include "app/uSenha.h"
#include "tests/support/uFixtureBanco.h"

#include <QDateTime>
#include <memory>

struct TAmbienteTela : TFixtureBanco {
    // Null until Preparar succeeds, and Contexto dereferences it.
    std::unique_ptr<TGerais> Gerais;

    TAmbienteTela() { Abrir(); }

    bool Preparar()
    {
        if (!CriarTabelas())
            return false;
        TInicializacao::Semear(C());
        Gerais = std::make_unique<TGerais>(C());
        Sessao.FDiretorio_Executavel = Banco->Raiz();
        Sessao.FNome_Micro = QStringLiteral("ESTACAO-TESTE");
        return true;
    }
    TContexto Contexto() { return TContexto{C(), *Gerais, Sessao, nullptr}; }

    // A profile with the given permissions set, the others off; returns its Ordem.
    int CriarPerfil(const QString& nome, const QStringList& permissoes)
    {
        // The next Codigo is computed inside the INSERT as one more than the current maximum. On
        // an empty table COALESCE turns the NULL maximum into 0, so the first profile gets Codigo
        // 1.
        TConsulta q(C(), QStringLiteral("INSERT INTO KV_Clinica_Perfil_Usuario (Codigo, Nome) "
                                        "VALUES ((SELECT COALESCE(MAX(Codigo),0)+1 FROM KV_Clinica_Perfil_Usuario), :n) RETURNING Ordem"));
        q.Param(QStringLiteral("n"), nome).Abrir();
        const int ordem = q.Inteiro(QStringLiteral("Ordem"));
        // Each permission name is pasted in as a column name, so it must match an existing column
        // of the profile table exactly.
        for (const QString& p : permissoes)
            TConsulta(C(), QStringLiteral("UPDATE KV_Clinica_Perfil_Usuario SET %1 = 1 WHERE Ordem = :o").arg(p))
                .Param(QStringLiteral("o"), ordem).Executar();
        return ordem;
    }
    // A user; `senhaArmazenada` is stored as given (a hash, a scrambled or a plain text).
    int CriarUsuario(int codigo, const QString& nome, const QString& senhaArmazenada, int perfil,
                     const QVariantMap& extras = {})
    {
        QString colunas = QStringLiteral("Codigo, Nome, Senha, Ordem_Perfil_Usuario");
        QString valores = QStringLiteral(":c, :n, :s, :p");
        // Each extra key becomes both a column and a parameter prefixed with x_. For example
        // {"Email": v} appends ", Email" and ", :x_Email", and the loop below binds v to x_Email.
        for (auto it = extras.cbegin(); it != extras.cend(); ++it) {
            colunas += QStringLiteral(", ") + it.key();
            valores += QStringLiteral(", :x_") + it.key();
        }
        TConsulta q(C(), QStringLiteral("INSERT INTO KV_Clinica_Usuario (%1) VALUES (%2) RETURNING Ordem").arg(colunas, valores));
        q.Param(QStringLiteral("c"), codigo).Param(QStringLiteral("n"), nome).Param(QStringLiteral("s"), senhaArmazenada)
            .Param(QStringLiteral("p"), perfil);
        for (auto it = extras.cbegin(); it != extras.cend(); ++it)
            q.Param(QStringLiteral("x_") + it.key(), it.value());
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    int CriarUnidade(const QString& nome, bool inativa = false)
    {
        TConsulta q(C(), QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome, Inativo) VALUES (:n, :i) RETURNING Ordem"));
        q.Param(QStringLiteral("n"), nome).Param(QStringLiteral("i"), inativa).Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
};
