/*
 * Gives each test object a database of its own. The engine comes from the environment, and the
 * configuration is built from a suffix unique to the object. The constructor connects, drops
 * anything left over under that suffix, creates both bases and makes KV_Principal current,
 * recording any failure as text in FFalha instead of throwing. The destructor closes the
 * connection and then drops the PostgreSQL databases and their roles.
 */
#include "uBancoTeste.h"

#include "platform/db/uErroBanco.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

TMotor TBancoTeste::MotorPedido()
{
    // Any other value, including an unset variable, selects SQLite; the comparison ignores case.
    return qEnvironmentVariable("QUELVORA_TESTE_BANCO").compare(QStringLiteral("POSTGRESQL"), Qt::CaseInsensitive) == 0
        ? TMotor::PostgreSQL
        : TMotor::SQLite;
}

TConfigBanco TBancoTeste::ConfigPara(const QString& raiz, const QString& sufixo)
{
    TConfigBanco c;
    c.RaizDados = raiz;
    if (MotorPedido() == TMotor::PostgreSQL) {
        c.Banco = QStringLiteral("POSTGRESQL");
        // Servidor is "host,port"; the 5432 default only matters to callers of ConfigPara, since
        // the constructor refuses an unset port.
        c.Servidor = QStringLiteral("127.0.0.1,") + qEnvironmentVariable("QUELVORA_TESTE_PGPORTA", QStringLiteral("5432"));
        c.Usuario = QStringLiteral("postgres");
        c.SufixoBase = sufixo;
    } else {
        c.Banco = QStringLiteral("SQLITE");
        c.Servidor = QStringLiteral("localhost,1433");
    }
    return c;
}

void TBancoTeste::ApagarBases(const TConfigBanco& config)
{
    // Without a suffix nothing is dropped; SQLite needs nothing here because its files live in the
    // temporary folder.
    if (config.Motor() != TMotor::PostgreSQL || config.SufixoBase.isEmpty())
        return;
    TConexao servidor(config);
    // An unreachable server leaves the databases in place without any report.
    if (!servidor.Conectado())
        return;
    QSqlQuery q(servidor.Db());
    const QString base = servidor.NomeBaseServidor(QStringLiteral("KV_Principal"));
    // FORCE ends sessions still attached to the base, so they cannot make the drop fail.
    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(base));
    // The logins the program made for that database.
    q.exec(QStringLiteral("DROP ROLE IF EXISTS %1_relatorios").arg(base));
    q.exec(QStringLiteral("DROP ROLE IF EXISTS %1_estacoes").arg(base));
}

TBancoTeste::TBancoTeste()
{
    // Shared by every object in the process, so two fixtures of one run never get the same suffix.
    static QAtomicInteger<int> contador;
    // Named by a random part, not the process id: process ids of separate sandboxes repeat
    // on a server shared by several test runs, and one run would drop another's database.
    // Short, so that a restored copy's name and its logins' names stay within 63 characters.
    static const QString execucao = QString::number(QRandomGenerator::system()->bounded(36 * 36 * 36 * 36 * 36), 36)
                                        .rightJustified(5, QLatin1Char('0'));
    // bounded(36^5) is below 36^5, so it has at most five base-36 digits, padded to five: 1295
    // gives "zz", then "000zz", and the first object gets "_t000zz_1".
    const QString sufixo = QStringLiteral("_t%1_%2").arg(execucao).arg(++contador);
    FConfig = ConfigPara(Raiz(), sufixo);
    // An unset port is reported as a failure instead of silently falling back to 5432.
    if (MotorPedido() == TMotor::PostgreSQL && qEnvironmentVariable("QUELVORA_TESTE_PGPORTA").isEmpty()) {
        FFalha = QStringLiteral("QUELVORA_TESTE_PGPORTA não definida (use o comando de testes do README)");
        return;
    }
    FConexao = std::make_unique<TConexao>(FConfig);
    if (!FConexao->Conectado()) {
        FFalha = FConexao->UltimoErro();
        return;
    }
    try {
        // Leftovers under the same suffix are removed before the bases are created again.
        ApagarBases(FConfig);
        FConexao->CriarBase(QStringLiteral("KV_Principal"));
        FConexao->CriarBase(QStringLiteral("KV_Imagens"));
        FConexao->UsarBase(QStringLiteral("KV_Principal"));
    } catch (const TErroBanco& e) {
        FFalha = e.Mensagem();
    }
}

TBancoTeste::~TBancoTeste()
{
    // The connection goes first, so this object's own session is not one of those still holding
    // the base.
    FConexao.reset();
    ApagarBases(FConfig);
}
