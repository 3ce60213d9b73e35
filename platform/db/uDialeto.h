#pragma once

#include "uMoeda.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>

enum class TMotor { SQLite, PostgreSQL };

// Everything that differs between the two engines lives here and only here:
// column definitions, introspection, server time, date parts, text search,
// locks, value conversion and database creation. Callers never ask which
// engine is running.
class TDialeto {
public:
    virtual ~TDialeto() = default;

    static std::unique_ptr<TDialeto> Criar(TMotor motor);
    virtual TMotor Motor() const = 0;
    virtual QString Nome() const = 0;   // shown in the About window
    virtual QString DriverQt() const = 0;

    // --- DDL from the catalogue's definition texts ---------------------------------
    // "Int Default -1 Not Null" -> the engine's column definition.
    virtual QString DefinicaoColuna(const QString& definicao) const = 0;
    // The whole CREATE TABLE of a catalogue table: Ordem first, then the columns.
    QString CriarTabela(const QString& tabelaQualificada, const QString& tabela,
                        const QList<QPair<QString, QString>>& colunas) const;
    // A table with a layout of its own (no Ordem): "int NOT NULL IDENTITY(1, 1)" columns
    // number themselves, `chave` is the primary key.
    QString CriarTabelaLivre(const QString& tabela, const QList<QPair<QString, QString>>& colunas,
                             const QStringList& chave) const;
    // Statements that add a column to an existing table.
    virtual QStringList AdicionarColuna(QSqlDatabase& db, const QString& base, const QString& tabela,
                                        const QString& coluna, const QString& definicao) const = 0;
    // Changes a column's width or nullability; empty where the engine keeps no such thing.
    virtual QStringList AlterarColuna(const QString& tabelaQualificada, const QString& coluna,
                                      const QString& definicao) const = 0;
    // CREATE [UNIQUE] INDEX for a table of the given base.
    virtual QString CriarIndice(const QString& base, const QString& tabela, const QString& indice,
                                const QString& colunas, bool unico) const = 0;

    // Statements (idempotent) that keep a table's rows from ever being changed or deleted:
    // it only takes inserts.
    virtual QStringList ProtegerSomenteInsercao(const QString& tabela) const = 0;

    // --- introspection (base is "KV_Principal" or "KV_Imagens") ---------------------
    virtual bool ExisteTabela(QSqlDatabase& db, const QString& base, const QString& tabela) const = 0;
    virtual bool ExisteColuna(QSqlDatabase& db, const QString& base, const QString& tabela,
                              const QString& coluna) const = 0;
    virtual bool ExisteIndice(QSqlDatabase& db, const QString& base, const QString& indice) const = 0;
    virtual QStringList Colunas(QSqlDatabase& db, const QString& base, const QString& tabela) const = 0;
    // Every column of every table of a base in one statement, as "tabela.coluna" in lower case.
    virtual QSet<QString> ColunasDaBase(QSqlDatabase& db, const QString& base) const = 0;
    // Table name as written in statements: image tables carry their schema.
    static QString Qualificar(const QString& base, const QString& tabela);

    // --- expressions ----------------------------------------------------------------
    virtual QString AgoraServidor() const = 0;                // current server date-time
    virtual QString DataDe(const QString& expressao) const = 0;  // date part, compares with a bound QDate
    virtual QString HoraDe(const QString& expressao) const = 0;  // "hh:mm:ss" text of a date-time
    virtual QString MesDe(const QString& expressao) const = 0;   // month (1-12) of a date, as an integer
    virtual QString DiaDe(const QString& expressao) const = 0;   // day of the month, as an integer
    // An index key that serves Contem() on a column.
    virtual QString ColunaBusca(const QString& coluna) const = 0;
    // Case-insensitive LIKE with '\' as escape character.
    virtual QString Contem(const QString& expressao, const QString& parametro) const = 0;
    static QString EscaparLike(const QString& texto);

    // --- transactions and locks -----------------------------------------------------
    virtual QString ComandoIniciarTransacao() const = 0;
    // Statements that leave a connection unable to write, for the whole session
    // (report data sources), and the start of a transaction that only reads.
    virtual QStringList ComandosSomenteLeitura() const = 0;
    virtual QString ComandoIniciarLeitura() const = 0;
    // Serialises writers on one resource until the transaction ends.
    virtual void Travar(QSqlDatabase& db, const QString& recurso) const = 0;

    // --- values ---------------------------------------------------------------------
    virtual QVariant ParaBanco(const QVariant& valor) const = 0;
    virtual TMoeda LerMoeda(const QVariant& valor) const = 0;
    virtual QDateTime LerDataHora(const QVariant& valor) const = 0;
    virtual QDate LerData(const QVariant& valor) const { return LerDataHora(valor).date(); }
    virtual QTime LerHora(const QVariant& valor) const = 0;
    static bool LerBool(const QVariant& valor);

protected:
    struct TDefinicao {
        QString Tipo;          // the catalogue's type word(s), upper case: INT, BIT, VARCHAR, ...
        QString Tamanho;       // "30", "MAX" or empty
        QString Padrao;        // default expression as written, empty when none
        bool NaoNulo = false;
    };
    static TDefinicao Interpretar(const QString& definicao);
    static bool PadraoAgora(const QString& padrao);
    virtual QString ColunaOrdem(const QString& tabela) const = 0;
    // A self-numbering column of a table whose primary key is another set of columns.
    virtual QString ColunaIdentidade() const = 0;
    // The composite key when a self-numbering column is there too.
    virtual QString ChaveComIdentidade(const QStringList& chave) const = 0;
};
