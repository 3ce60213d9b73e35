#pragma once

#include "platform/db/uConexao.h"
#include "platform/db/uDialetoConsole.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <memory>
#include <optional>

// The database console's connections, apart from the program's own: one at server
// level (database list, create and drop), one on the selected database for catalogues
// and maintenance, and one per command tab, so a result being read in one tab never
// waits on another. Changing the database closes all but the first.
class TSessaoConsole {
public:
    explicit TSessaoConsole(const TConfigBanco& config);
    ~TSessaoConsole();
    TSessaoConsole(const TSessaoConsole&) = delete;
    TSessaoConsole& operator=(const TSessaoConsole&) = delete;

    bool Conectado() const { return FServidor && FServidor->Conectado(); }
    QString Erro() const { return FServidor ? FServidor->UltimoErro() : QString(); }
    // What the console shows as the server.
    QString NomeServidor() const;
    const TDialetoConsole& Dialeto() const { return *FDialeto; }
    // The program's dialect of the same engine: how values are stored and read back.
    const TDialeto& DialetoDados() const { return FServidor->Dialeto(); }
    const TConfigBanco& Config() const { return FConfig; }

    QList<TBaseConsole> Bases();
    // SQLite: another file, listed read-only for browsing; false where the engine has none.
    bool AnexarArquivo(const QString& arquivo);
    // Connects to the database; throws TErroBanco (the selection is then empty).
    void Selecionar(const TBaseConsole& base);
    void Desselecionar();
    const std::optional<TBaseConsole>& Base() const { return FBase; }

    // Server level: create and drop databases.
    QSqlDatabase& Servidor() { return FServidor->Db(); }
    // The selected database, for catalogues and maintenance; throws when none is selected.
    QSqlDatabase& Manutencao();
    // The tab's own connection on the selected database, opened on first use.
    QSqlDatabase Aba(int aba);
    // Cancels on the server what the tab's connection is running (a result being dropped
    // unread); nothing where the engine needs no cancelling.
    void Interromper(int aba);
    // A read-only connection on the selected database (exports read the statement again there).
    QSqlDatabase NovaLeitura();
    void FecharLeitura(QSqlDatabase& db);

    // Runs one statement on the maintenance connection; throws TErroBanco.
    void Executar(const QString& sql, const QVariantList& valores = {});

private:
    QSqlDatabase AbrirConexao(const QString& nome, bool somenteLeitura);
    void FecharBase();

    TConfigBanco FConfig;
    std::unique_ptr<TDialetoConsole> FDialeto;
    std::unique_ptr<TConexao> FServidor;
    std::optional<TBaseConsole> FBase;
    QSqlDatabase FManutencao;
    QList<TBaseConsole> FAnexadas;
    QString FPrefixo;
    QStringList FAbertas;   // connection names to remove
    QHash<QString, QVariant> FSessoes;   // server session of each tab's connection
    int FLeituras = 0;
};

// What running a memo gave: the last statement that returned rows stays open in
// Consulta (forward-only, read as the grid scrolls).
struct TExecucao {
    bool Ok = true;
    QString Erro;
    std::unique_ptr<QSqlQuery> Consulta;
    int Comandos = 0;
    int Afetadas = -1;
};

// Runs every statement of the text in turn on `db`, stopping at the first failure.
TExecucao ExecutarComandos(QSqlDatabase db, const QString& sql);
