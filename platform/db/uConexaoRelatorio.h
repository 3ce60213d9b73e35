#pragma once

#include "uErroBanco.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class TConexao;

// What a report's data source may cost: time on the server and rows kept in memory.
struct TLimitesLeitura {
    int Segundos = 30;
    qsizetype Linhas = 200000;
    qsizetype Bytes = qsizetype(256) * 1024 * 1024;
};

// The rows of one query, read at once.
struct TResultadoLeitura {
    QStringList Colunas;
    QVector<QVector<QVariant>> Linhas;
};

// A query passed its time limit, or was cancelled: the server stopped it.
class TErroTempoLeitura : public TErroBanco {
public:
    TErroTempoLeitura(const QString& mensagem, bool cancelada) : TErroBanco(mensagem), FCancelada(cancelada) {}
    bool Cancelada() const { return FCancelada; }

private:
    bool FCancelada;
};
// A query returned more rows (or bytes) than a report may keep.
class TErroLimiteLeitura : public TErroBanco {
public:
    using TErroBanco::TErroBanco;
};

// The connection report data sources run on. It can only read, and the server says so,
// not our reading of the text: on PostgreSQL it is a login of its own with SELECT on the
// tables reports may read and nothing else, inside a READ ONLY transaction, and every query
// goes through the extended protocol (one statement, or the server refuses it); on SQLite
// the connection is query_only and the driver refuses a second statement. Every query has
// a time limit enforced where it runs.
class TConexaoRelatorio {
public:
    // Opens the session and its reading transaction; throws TErroBanco.
    static std::unique_ptr<TConexaoRelatorio> Abrir(TConexao& principal, const TLimitesLeitura& limites);
    virtual ~TConexaoRelatorio() = default;

    // Placeholder for the n-th value (1-based) in the text given to Ler().
    virtual QString Marcador(int n) const = 0;
    // Runs one query with its values (already converted for the engine). Throws TErroBanco,
    // TErroTempoLeitura or TErroLimiteLeitura.
    virtual TResultadoLeitura Ler(const QString& sql, const QVariantList& valores) = 0;
    // From any thread: stops the query running now (on the server).
    virtual void Cancelar() = 0;

protected:
    TConexaoRelatorio() = default;
};

// A table reports may read; ColunasOcultas are left out (password hashes, certificates).
struct TTabelaLeitura {
    QString Base;    // "KV_Principal" or "KV_Imagens"
    QString Tabela;
    QStringList ColunasOcultas;
};

// The server login of report connections for the main database of `conexao`.
QString LoginLeituraRelatorios(const TConexao& conexao);
// PostgreSQL: creates the reading login when missing (when this login may create roles)
// and gives it SELECT on exactly `tabelas`; when the login is there and the tables did not
// change it only looks. SQLite needs nothing. Throws TErroBanco.
void PrepararLeituraRelatorios(TConexao& conexao, const QList<TTabelaLeitura>& tabelas, bool tabelasMudaram);
// True when this connection's login is a server superuser (SQLite: never).
bool LoginSuperusuario(TConexao& conexao);

// The workstations' login for the main database of `conexao`: not a superuser, it owns
// the database and its tables and can do nothing else on the server.
QString LoginTrabalho(const TConexao& conexao);
struct TLoginCriado {
    QString Usuario;
    QString Senha;
};
// PostgreSQL, on a superuser connection: creates the workstations' login when missing
// and hands it the database, its schemas, tables and functions. Returns the new login's
// name and password when it made one. Throws TErroBanco.
std::optional<TLoginCriado> CriarLoginTrabalho(TConexao& conexao);
