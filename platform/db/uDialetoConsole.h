#pragma once

#include "uConexao.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

// A place the database console can browse: a PostgreSQL database (and schema) or
// one SQLite file.
struct TBaseConsole {
    QString Nome;            // as listed
    QString Banco;           // PostgreSQL: database name; SQLite: file path
    QString Esquema;         // PostgreSQL: schema; SQLite: "main"
    bool SomenteLeitura = false;
    bool Programa = false;   // one of the program's own databases
    bool operator==(const TBaseConsole& o) const { return Nome == o.Nome && Banco == o.Banco && Esquema == o.Esquema; }
};

struct TDetalheColuna {
    QString Tipo;
    QString Tamanho;           // maximum length when the engine keeps one
    bool AceitaNulo = true;
    QString Padrao;            // default expression
    QString ChavePrimaria;     // constraint name (SQLite: "PRIMARY KEY") or empty
    QString ChaveEstrangeira;  // constraint name or "tabela(coluna)" or empty
};

struct TGatilho {
    QString Nome, Tabela;
    bool Atualizacao = false, Exclusao = false, Insercao = false, Depois = false, EmVezDe = false;
    bool Desativado = false;
};

struct TIdentidade {
    QString Tabela, Coluna, Sequencia;
    qlonglong Inicio = 1, Incremento = 1;
    QVariant Atual;            // NULL when nothing was numbered yet
    qlonglong Registros = 0;
};

// The database console's view of an engine: catalogues, identifier quoting and the
// maintenance statements. Kept apart from TDialeto (the program's own schema work);
// like it, this is the only place the console learns which engine runs.
//
// Names typed by the administrator reach statements only through Citar(); values
// through bound parameters or Literal().
class TDialetoConsole {
public:
    virtual ~TDialetoConsole() = default;
    static std::unique_ptr<TDialetoConsole> Criar(TMotor motor);

    // --- places -------------------------------------------------------------------
    // The databases the console offers, read through a server-level connection.
    virtual QList<TBaseConsole> Bases(TConexao& servidor) const = 0;
    // Another SQLite file, opened read-only for browsing; nullopt where the engine has no files.
    virtual std::optional<TBaseConsole> ArquivoSomenteLeitura(const QString& arquivo) const = 0;
    // Opens `db` (a QSqlDatabase added under a name of the caller's) on the place.
    // SQLite's main file gets KV_Imagens attached, as the program's own connection does.
    virtual void Abrir(QSqlDatabase& db, const TConfigBanco& config, const TBaseConsole& base,
                       bool somenteLeitura) const = 0;
    virtual QString DriverQt() const = 0;
    // Server databases can be created and dropped (PostgreSQL); files are attached instead.
    virtual bool CriaBases() const = 0;
    virtual QString CriarBase(const QString& nome) const = 0;
    virtual QString ApagarBase(const QString& nome) const = 0;

    // --- catalogues ---------------------------------------------------------------
    virtual QStringList Tabelas(QSqlDatabase& db, const TBaseConsole& base) const = 0;
    virtual QStringList Colunas(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela) const = 0;
    virtual TDetalheColuna Detalhe(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela,
                                   const QString& coluna) const = 0;
    // Tables with a column whose name matches a LIKE pattern (escape '\').
    virtual QStringList TabelasComColuna(QSqlDatabase& db, const TBaseConsole& base, const QString& padrao) const = 0;
    qlonglong ContarLinhas(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela) const;
    // Primary key columns of a table, in key order.
    virtual QStringList ChavePrimaria(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela) const = 0;

    // --- names --------------------------------------------------------------------
    static QString Citar(const QString& nome);
    // A table as statements name it (schema-qualified where the engine has schemas).
    virtual QString Tabela(const TBaseConsole& base, const QString& tabela) const = 0;
    // Quotes only when the name would not be read back as written (for text shown in memos).
    virtual QString NomeLegivel(const QString& nome) const = 0;
    // A table as written into a memo: qualified only outside the default schema, quoted only when needed.
    virtual QString TabelaLegivel(const TBaseConsole& base, const QString& tabela) const = 0;
    // A new name typed by the administrator, as the engine should keep it
    // (PostgreSQL folds to lower case like the program's own unquoted names).
    virtual QString NomeNovo(const QString& nome) const = 0;

    // --- maintenance statements ---------------------------------------------------
    QString RenomearTabela(const TBaseConsole& base, const QString& tabela, const QString& novo) const;
    QString ComandoDelete(const TBaseConsole& base, const QString& tabela) const;
    QString ApagarTabela(const TBaseConsole& base, const QString& tabela) const;
    // A table with the identity key column Ordem.
    virtual QString CriarTabela(const TBaseConsole& base, const QString& nome) const = 0;
    // INSERT ... SELECT of the columns both tables have, the key Ordem left out.
    QString CopiarRegistros(QSqlDatabase& db, const TBaseConsole& base, const QString& origem,
                            const QString& destino) const;
    virtual QStringList TiposColuna() const = 0;
    virtual QStringList PadroesFuncao() const = 0;   // defaults offered that are expressions
    // Throws TErroBanco when the type is not one of TiposColuna().
    QString AdicionarColuna(const TBaseConsole& base, const QString& tabela, const QString& coluna,
                            const QString& tipo, bool aceitaNulo, const QString& padrao) const;
    // Statements that drop a column together with what would stop it being dropped.
    virtual QStringList ApagarColuna(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela,
                                     const QString& coluna) const = 0;

    virtual QList<TGatilho> Gatilhos(QSqlDatabase& db, const TBaseConsole& base) const = 0;
    virtual bool AlternaGatilhos() const = 0;
    virtual QString AlternarGatilho(const TBaseConsole& base, const TGatilho& gatilho) const = 0;

    virtual QList<TIdentidade> Identidades(QSqlDatabase& db, const TBaseConsole& base) const = 0;
    // The next row gets valor + increment (valor 0: the next row is 1).
    virtual void Reiniciar(QSqlDatabase& db, const TBaseConsole& base, const TIdentidade& identidade,
                           qlonglong valor) const = 0;

    // --- values -------------------------------------------------------------------
    // A value written as an SQL literal of this engine (INSERT scripts).
    virtual QString Literal(const QVariant& valor) const = 0;

    // --- statements in flight ------------------------------------------------------
    // What names a connection's server session (PostgreSQL: its process), read when a tab's
    // connection opens; empty where the engine needs none.
    virtual QString SqlSessao() const { return {}; }
    // Cancels the statement running in that session (one bound value): a result dropped
    // unread then costs nothing instead of being read to its end.
    virtual QString SqlInterromper() const { return {}; }

protected:
    static QString Texto(const QString& s);   // 'quoted', quotes doubled
    static bool Numerico(const QString& tipo);
};
