#pragma once

#include "uConexao.h"
#include "uMoeda.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QHash>
#include <QVariantMap>

// One statement on a connection, with named parameters (":nome"). Values are
// converted for the engine on the way in (dates, times, money, booleans) and read
// back through the same dialect. Failures throw TErroBanco with the server's text.
//
// Statements with parameters are prepared once per connection and reused (see
// TConexao::TomarPreparada); a read that finds the server gone is tried once more on
// the reopened connection when no transaction is open.
class TConsulta {
public:
    TConsulta(TConexao& conexao, const QString& sql);
    ~TConsulta();
    TConsulta(const TConsulta&) = delete;
    TConsulta& operator=(const TConsulta&) = delete;
    // Returned by the helpers that hand a search's rows to a screen.
    TConsulta(TConsulta&& outra) noexcept;
    TConsulta& operator=(TConsulta&&) = delete;

    TConsulta& Param(const QString& nome, const QVariant& valor);
    TConsulta& Param(const QString& nome, TMoeda valor) { return Param(nome, QVariant::fromValue(valor)); }
    TConsulta& Params(const QVariantMap& valores);

    // Runs the statement; false never: a failure throws.
    TConsulta& Executar();
    bool Proximo();
    // Runs and moves to the first row; false when there is none.
    bool Abrir() { Executar(); return Proximo(); }

    QVariant Valor(const QString& coluna) const;
    QVariant Valor(int indice) const;
    // Position of a column in the result (read once, then Valor(int) per row); throws when absent.
    int IndiceColuna(const QString& coluna) const { return Coluna(coluna); }
    // NULL reads as an empty text (some drivers would give "0" for a NULL number).
    QString Texto(const QString& coluna) const;
    int Inteiro(const QString& coluna) const { return Valor(coluna).toInt(); }
    qlonglong Longo(const QString& coluna) const { return Valor(coluna).toLongLong(); }
    bool Bool(const QString& coluna) const { return TDialeto::LerBool(Valor(coluna)); }
    bool Nulo(const QString& coluna) const { return Valor(coluna).isNull(); }
    TMoeda Moeda(const QString& coluna) const;
    QDateTime DataHora(const QString& coluna) const;
    QDate Data(const QString& coluna) const;
    QTime Hora(const QString& coluna) const;

    QSqlRecord Registro() const;
    int LinhasAfetadas() const { return FQuery.numRowsAffected(); }
    QSqlQuery& Query() { return FQuery; }
    const TDialeto& Dialeto() const { return FConexao.Dialeto(); }

private:
    bool Escrita() const;
    bool Rodar();
    void Devolver();

    TConexao& FConexao;
    // FQuery came from the connection's cache (and goes back to it), prepared in
    // the connection's generation FGeracao.
    bool FPreparada = false;
    quint64 FGeracao = 0;
    QString FSql;
    QSqlQuery FQuery;
    QVariantMap FValores;
    // INSERT/UPDATE ... RETURNING: the rows are read at once and the statement
    // finished, so nothing stays open to block a COMMIT on SQLite.
    bool FRetornando = false;
    // Column positions by lower-case name, read once per result.
    QHash<QString, int> FColunas;
    int Coluna(const QString& nome) const;
    QList<QSqlRecord> FLinhas;
    qsizetype FLinha = -1;
};
