#pragma once

#include "platform/db/uConexao.h"

#include <QTemporaryDir>
#include <memory>

// A database of the test's own on the engine named by QUELVORA_TESTE_BANCO
// (SQLITE by default, POSTGRESQL against the private server of the test command,
// whose port is in QUELVORA_TESTE_PGPORTA). Both bases exist and KV_Principal is
// current; everything is removed when the object goes.
class TBancoTeste {
public:
    TBancoTeste();
    ~TBancoTeste();

    static TMotor MotorPedido();
    // Empty when the engine cannot be reached; otherwise the reason it cannot.
    const QString& Falha() const { return FFalha; }
    bool Pronto() const { return FFalha.isEmpty(); }

    TConexao& Conexao() { return *FConexao; }
    const TConfigBanco& Config() const { return FConfig; }
    QString Raiz() const { return FRaiz.path() + QLatin1Char('/'); }
    // A configuration for the same place, for a second connection.
    static TConfigBanco ConfigPara(const QString& raiz, const QString& sufixo);
    // Removes the PostgreSQL databases made for a suffix (SQLite files go with the folder).
    static void ApagarBases(const TConfigBanco& config);

private:
    QTemporaryDir FRaiz;
    TConfigBanco FConfig;
    std::unique_ptr<TConexao> FConexao;
    QString FFalha;
};

inline const TBancoTeste& BancoDe(const TBancoTeste& banco) { return banco; }
inline const TBancoTeste& BancoDe(const std::unique_ptr<TBancoTeste>& banco) { return *banco; }

// For initTestCase(): fails the test (never skips) when the database is not there.
#define QUELVORA_EXIGIR_BANCO(banco)                                        \
    do {                                                                    \
        if (!BancoDe(banco).Pronto())                                       \
            QFAIL(qPrintable(QStringLiteral("Banco de teste indisponível: ") + BancoDe(banco).Falha())); \
    } while (0)
