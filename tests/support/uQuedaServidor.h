#pragma once

#include "platform/db/uConexao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// Takes the database away from one connection and brings it back, as a server restart
// or a lost share would. PostgreSQL: the connection's backend is ended with
// pg_terminate_backend (and, while "away", the database refuses new connections);
// SQLite: the database file is moved aside and back.
class TQuedaServidor {
public:
    // raiz: the data root of the test database (SQLite's files live under it).
    TQuedaServidor(const TConfigBanco& config, const QString& raiz) : FConfig(config), FRaiz(raiz) {}

    bool PG() const { return FConfig.Motor() == TMotor::PostgreSQL; }

    // fora: new connections are refused until Voltar() (PostgreSQL; SQLite always).
    void Derrubar(TConexao& c, bool fora = true)
    {
        if (!PG()) {
            if (!QFile::rename(Arquivo(), Arquivo() + QStringLiteral(".fora")))
                throw TErroBanco(QStringLiteral("não foi possível mover ") + Arquivo());
            return;
        }
        if (fora)
            Admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(Base(c)));
        Terminar(c);
    }
    // Ends the connection's backend now (PostgreSQL), waiting until it is gone.
    void Terminar(TConexao& c)
    {
        TConsulta p(c, QStringLiteral("SELECT pg_backend_pid() P"));
        p.Abrir();
        Admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(p.Inteiro(QStringLiteral("P"))));
    }
    // The same with a pid read earlier (from inside a unit of work's hook).
    void TerminarPid(int pid) { Admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid)); }
    static int Pid(TConexao& c)
    {
        TConsulta p(c, QStringLiteral("SELECT pg_backend_pid() P"));
        p.Abrir();
        return p.Inteiro(QStringLiteral("P"));
    }
    void Voltar(TConexao& c)
    {
        if (PG())
            Admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(Base(c)));
        else if (!QFile::rename(Arquivo() + QStringLiteral(".fora"), Arquivo()))
            throw TErroBanco(QStringLiteral("não foi possível devolver ") + Arquivo());
    }

private:
    QString Base(TConexao& c) const { return c.NomeBaseServidor(QStringLiteral("KV_Principal")); }
    QString Arquivo() const
    {
        return FRaiz + TConexao::ParteInstancia(FConfig.Servidor) + QStringLiteral("/KV_Principal.db");
    }
    void Admin(const QString& sql)
    {
        TConfigBanco c = FConfig;
        TConexao admin(c);   // server level
        QSqlQuery q(admin.Db());
        if (!q.exec(sql))
            throw TErroBanco(q.lastError().text());
    }

    TConfigBanco FConfig;
    QString FRaiz;
};
