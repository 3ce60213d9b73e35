/*
 * Implements the console's engine-specific SQL for SQLite and PostgreSQL: listing bases, opening
 * connections, reading tables, columns, keys, triggers and identity counters, and building
 * statement and literal text. TDialetoConsole::Criar picks one of two private subclasses by
 * TMotor. The shared base methods (copy, rename, drop, add column, row count) build their text
 * through the virtual Tabela, Colunas, NomeNovo and TiposColuna, so each comes out in the form its
 * engine expects. Every catalogue read goes through Ler, which runs plain text when no values are
 * given and prepares with bound values otherwise. Most DDL methods only return statement text; the
 * reads, Abrir and Reiniciar touch the connection.
 */
#include "uDialetoConsole.h"

#include "uErroBanco.h"
#include "uPreparada.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs one statement on db as a forward-only query and returns the result positioned before its
// first row, so callers step through it with next().
QSqlQuery Ler(QSqlDatabase& db, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // PostgreSQL cannot prepare DDL or SET: statements without values run as they are.
    if (valores.isEmpty()) {
        // A failed plain statement becomes a TErroBanco carrying the driver's error text.
        if (!q.exec(sql))
            throw TErroBanco(q.lastError().text());
        return q;
    }
    // With values, the text is prepared and bound through ExecutarPreparada.
    ExecutarPreparada(q, sql, valores);
    return q;
}

// Collects column 0 of every row as text, such as table names from a catalogue query; an empty
// result gives an empty list.
QStringList Lista(QSqlDatabase& db, const QString& sql, const QVariantList& valores = {})
{
    QSqlQuery q = Ler(db, sql, valores);
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// For statements whose result is not needed, such as ATTACH or set_config.
void Executar(QSqlDatabase& db, const QString& sql, const QVariantList& valores = {})
{
    Ler(db, sql, valores);
}

// Matches a name that can stand unquoted: a letter or underscore, then letters, digits or
// underscores. "Cliente_2" matches, "2x" and "data emissao" do not. The expression is built once
// and shared.
const QRegularExpression& Simples()
{
    static const QRegularExpression r(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return r;
}

// Words that cannot stand unquoted as a name on either engine.
bool Reservada(const QString& nome)
{
    // Compared in lower case, so "Select" and "SELECT" both count as reserved.
    static const QStringList palavras{
        u"all"_qs, u"and"_qs, u"as"_qs, u"asc"_qs, u"by"_qs, u"case"_qs, u"check"_qs, u"column"_qs, u"constraint"_qs,
        u"create"_qs, u"default"_qs, u"delete"_qs, u"desc"_qs, u"distinct"_qs, u"drop"_qs, u"else"_qs, u"end"_qs,
        u"from"_qs, u"group"_qs, u"having"_qs, u"in"_qs, u"index"_qs, u"insert"_qs, u"into"_qs, u"is"_qs,
        u"join"_qs, u"key"_qs, u"limit"_qs, u"not"_qs, u"null"_qs, u"on"_qs, u"or"_qs, u"order"_qs,
        u"primary"_qs, u"references"_qs, u"select"_qs, u"set"_qs, u"table"_qs, u"then"_qs, u"to"_qs,
        u"union"_qs, u"unique"_qs, u"update"_qs, u"user"_qs, u"using"_qs, u"values"_qs, u"when"_qs, u"where"_qs};
    return palavras.contains(nome.toLower());
}

// ---------------------------------------------------------------------------------------
class TConsoleSQLite final : public TDialetoConsole {
public:
    QString DriverQt() const override { return QStringLiteral("QSQLITE"); }

    // Lists only KV_Principal.db and KV_Imagens.db from the instance folder, each as a writable
    // program base with schema "main"; a missing file is simply left out.
    QList<TBaseConsole> Bases(TConexao& servidor) const override
    {
        QList<TBaseConsole> r;
        for (const QString nome : {QStringLiteral("KV_Principal"), QStringLiteral("KV_Imagens")}) {
            const QString arquivo = servidor.PastaInstancia() + nome + QStringLiteral(".db");
            if (QFileInfo::exists(arquivo))
                r << TBaseConsole{nome, arquivo, QStringLiteral("main"), false, true};
        }
        return r;
    }

    std::optional<TBaseConsole> ArquivoSomenteLeitura(const QString& arquivo) const override
    {
        // A file chosen by the user becomes a read-only, non-program base named after the file,
        // e.g. ".../Copia.db" shows as "Copia (somente leitura)".
        const QFileInfo f(arquivo);
        return TBaseConsole{f.completeBaseName() + QStringLiteral(" (somente leitura)"), f.absoluteFilePath(),
                            QStringLiteral("main"), true, false};
    }

    void Abrir(QSqlDatabase& db, const TConfigBanco&, const TBaseConsole& base, bool somenteLeitura) const override
    {
        // Checked before opening, because SQLite creates an empty file when asked to open a name
        // that does not exist.
        if (!QFileInfo::exists(base.Banco))
            throw TErroBanco(QStringLiteral("Arquivo não encontrado: ") + QDir::toNativeSeparators(base.Banco));
        db.setDatabaseName(base.Banco);
        // Read-only when either the caller or the base asks for it; the 30000 ms busy timeout
        // makes a locked file wait instead of failing at once.
        db.setConnectOptions(somenteLeitura || base.SomenteLeitura
                                 ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open())
            throw TErroBanco(db.lastError().text());
        // Attaching KV_Imagens to the program's main file lets one connection reach image tables
        // as KV_Imagens.tabela; a user-chosen file never gets this.
        const QFileInfo f(base.Banco);
        const QString imagens = f.absolutePath() + QStringLiteral("/KV_Imagens.db");
        if (base.Programa && f.completeBaseName() == u"KV_Principal" && QFileInfo::exists(imagens))
            Executar(db, QStringLiteral("ATTACH DATABASE ? AS KV_Imagens"), {imagens});
    }

    // SQLite bases are files, so the console neither creates nor drops them and both statements
    // are empty.
    bool CriaBases() const override { return false; }
    QString CriarBase(const QString&) const override { return {}; }
    QString ApagarBase(const QString&) const override { return {}; }

    QStringList Tabelas(QSqlDatabase& db, const TBaseConsole&) const override
    {
        // Internal sqlite_ tables are hidden; the underscore is escaped so that a table such as
        // "sqliteLog" still shows.
        return Lista(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    }

    QStringList Colunas(QSqlDatabase& db, const TBaseConsole&, const QString& tabela) const override
    {
        // cid is the column's position in the table, so the list follows the table's layout.
        return Lista(db, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {tabela});
    }

    TDetalheColuna Detalhe(QSqlDatabase& db, const TBaseConsole&, const QString& tabela,
                           const QString& coluna) const override
    {
        TDetalheColuna d;
        // The column name is compared case-insensitively, as SQLite itself treats column names.
        QSqlQuery q = Ler(db, QStringLiteral("SELECT type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) "
                                             "WHERE lower(name) = lower(?)"), {tabela, coluna});
        // An unknown column gives a default-constructed detail.
        if (!q.next())
            return d;
        // Splits a declared type at its parentheses: "VARCHAR(50)" gives Tipo "VARCHAR" and
        // Tamanho "50", "NUMERIC(19,4)" gives "NUMERIC" and "19,4", and "TEXT" keeps the whole
        // type with no size.
        static const QRegularExpression tamanho(QStringLiteral(R"(^\s*([^(]*?)\s*\(\s*([^)]*)\s*\))"));
        const QString tipo = q.value(0).toString();
        const auto m = tamanho.match(tipo);
        d.Tipo = m.hasMatch() ? m.captured(1) : tipo;
        d.Tamanho = m.hasMatch() ? m.captured(2) : QString();
        // notnull is 1 for a NOT NULL column, 0 otherwise.
        d.AceitaNulo = q.value(1).toInt() == 0;
        d.Padrao = q.value(2).toString();
        // pk is the column's 1-based place in the primary key and 0 when it is outside it.
        if (q.value(3).toInt() > 0)
            d.ChavePrimaria = QStringLiteral("PRIMARY KEY");
        // Only the first foreign key through this column is shown, as "table(column)".
        QSqlQuery fk = Ler(db, QStringLiteral("SELECT \"table\", \"to\" FROM pragma_foreign_key_list(?) "
                                              "WHERE lower(\"from\") = lower(?)"), {tabela, coluna});
        if (fk.next())
            d.ChaveEstrangeira = QStringLiteral("%1(%2)").arg(fk.value(0).toString(), fk.value(1).toString());
        return d;
    }

    QStringList TabelasComColuna(QSqlDatabase& db, const TBaseConsole&, const QString& padrao) const override
    {
        return Lista(db, QStringLiteral("SELECT DISTINCT m.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                        "WHERE m.type = 'table' AND p.name LIKE ? ESCAPE '\\' "
                                        "ORDER BY m.name COLLATE NOCASE"), {padrao});
    }

    QStringList ChavePrimaria(QSqlDatabase& db, const TBaseConsole&, const QString& tabela) const override
    {
        // Ordering by pk gives a composite key's columns in key order, not table order.
        return Lista(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {tabela});
    }

    // No schema is added for SQLite, only quoting.
    QString Tabela(const TBaseConsole&, const QString& tabela) const override { return Citar(tabela); }
    QString NomeLegivel(const QString& nome) const override
    {
        // A plain, non-reserved name stays bare; "order" or "Data Venda" come back quoted.
        return Simples().match(nome).hasMatch() && !Reservada(nome) ? nome : Citar(nome);
    }
    QString TabelaLegivel(const TBaseConsole&, const QString& tabela) const override { return NomeLegivel(tabela); }
    // SQLite keeps the case the user typed.
    QString NomeNovo(const QString& nome) const override { return nome.trimmed(); }

    QString CriarTabela(const TBaseConsole& base, const QString& nome) const override
    {
        // Each console-created table starts with an Ordem key; AUTOINCREMENT makes SQLite record
        // its counter in sqlite_sequence, which Identidades and Reiniciar read and write.
        return QStringLiteral("CREATE TABLE %1 (Ordem INTEGER NOT NULL CONSTRAINT %2 PRIMARY KEY AUTOINCREMENT)")
            .arg(Tabela(base, nome), Citar(QStringLiteral("PK_") + nome));
    }

    QStringList TiposColuna() const override
    {
        return {u"INTEGER"_qs, u"REAL"_qs, u"NUMERIC"_qs, u"TEXT"_qs, u"VARCHAR(50)"_qs, u"DATETIME"_qs, u"BLOB"_qs};
    }
    QStringList PadroesFuncao() const override { return {u"CURRENT_TIMESTAMP"_qs, u"CURRENT_DATE"_qs}; }

    QStringList ApagarColuna(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela,
                             const QString& coluna) const override
    {
        // SQLite refuses to drop an indexed column: its own indexes go first.
        QStringList r;
        // origin 'c' keeps only indexes made by CREATE INDEX; indexes backing PRIMARY KEY or
        // UNIQUE constraints cannot be removed with DROP INDEX.
        const QStringList indices = Lista(
            db, QStringLiteral("SELECT DISTINCT il.name FROM pragma_index_list(?) il, pragma_index_info(il.name) ii "
                               "WHERE il.origin = 'c' AND lower(ii.name) = lower(?)"), {tabela, coluna});
        // The DROP INDEX statements come first in the list, so it has to be run in order for the
        // DROP COLUMN to succeed.
        for (const QString& i : indices)
            r << QStringLiteral("DROP INDEX ") + Citar(i);
        r << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Tabela(base, tabela), Citar(coluna));
        return r;
    }

    QList<TGatilho> Gatilhos(QSqlDatabase& db, const TBaseConsole&) const override
    {
        // Reads timing and event from the stored CREATE TRIGGER text: the lazy .*? stops at the
        // first INSERT, DELETE or UPDATE after TRIGGER, and the timing word before it is optional.
        static const QRegularExpression forma(
            QStringLiteral(R"(\bTRIGGER\b.*?\b(BEFORE|AFTER|INSTEAD\s+OF)?\s*\b(INSERT|DELETE|UPDATE)\b)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        QList<TGatilho> r;
        QSqlQuery q = Ler(db, QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' "
                                             "ORDER BY tbl_name, name"));
        while (q.next()) {
            TGatilho g;
            g.Nome = q.value(0).toString();
            g.Tabela = q.value(1).toString();
            const auto m = forma.match(q.value(2).toString());
            // With no timing word, EmVezDe and Depois both stay false, which stands for BEFORE,
            // SQLite's default.
            const QString quando = m.captured(1).toUpper();
            const QString evento = m.captured(2).toUpper();
            g.Insercao = evento == u"INSERT";
            g.Exclusao = evento == u"DELETE";
            g.Atualizacao = evento == u"UPDATE";
            g.EmVezDe = quando.startsWith(u"INSTEAD");
            g.Depois = quando == u"AFTER";
            r << g;
        }
        return r;
    }
    // SQLite has no switch to disable a trigger, so toggling is reported as unavailable and its
    // statement is empty.
    bool AlternaGatilhos() const override { return false; }
    QString AlternarGatilho(const TBaseConsole&, const TGatilho&) const override { return {}; }

    QList<TIdentidade> Identidades(QSqlDatabase& db, const TBaseConsole& base) const override
    {
        QList<TIdentidade> r;
        // sqlite_sequence only exists once an AUTOINCREMENT table has been created, so it is
        // joined only when present.
        const bool temSequencias =
            Ler(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).next();
        // AUTOINCREMENT tables are found by searching their CREATE text; a table with no row in
        // sqlite_sequence yet gets a null Atual.
        QSqlQuery q = Ler(db, temSequencias
            ? QStringLiteral("SELECT m.name, s.seq FROM sqlite_master m LEFT JOIN sqlite_sequence s ON s.name = m.name "
                             "WHERE m.type = 'table' AND upper(m.sql) LIKE '%AUTOINCREMENT%' ORDER BY m.name COLLATE NOCASE")
            : QStringLiteral("SELECT name, NULL FROM sqlite_master WHERE type = 'table' "
                             "AND upper(sql) LIKE '%AUTOINCREMENT%' ORDER BY name COLLATE NOCASE"));
        while (q.next()) {
            TIdentidade i;
            i.Tabela = q.value(0).toString();
            i.Atual = q.value(1);
            // The counter is taken as belonging to the first primary-key column; Sequencia is the
            // table name because sqlite_sequence keys its rows by it.
            const QStringList chave = ChavePrimaria(db, base, i.Tabela);
            i.Coluna = chave.value(0);
            i.Sequencia = i.Tabela;
            r << i;
        }
        // Row counts are filled in only after the whole list has been read.
        for (TIdentidade& i : r)
            i.Registros = ContarLinhas(db, base, i.Tabela);
        return r;
    }

    void Reiniciar(QSqlDatabase& db, const TBaseConsole&, const TIdentidade& i, qlonglong valor) const override
    {
        QSqlQuery q(db);
        // sqlite_sequence has a row only after a first insert, so an update touching no row falls
        // back to inserting one. With valor 100, the next AUTOINCREMENT value is 101 unless a
        // larger rowid is already in the table.
        q.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"));
        q.addBindValue(valor);
        q.addBindValue(i.Tabela);
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
        if (q.numRowsAffected() == 0)
            Executar(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {i.Tabela, valor});
    }

    // Text of a value for pasting into a statement: booleans as 1 or 0 and blobs as X'hex', e.g.
    // the bytes 0x01 0xFF give X'01ff'.
    QString Literal(const QVariant& v) const override
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::QByteArray:
            return QStringLiteral("X'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
        default:
            return Comum(v);
        }
    }

    // Formatting shared by both engines for numbers, dates, times and text.
    static QString Comum(const QVariant& v)
    {
        switch (v.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
            return v.toString();
        case QMetaType::Double: case QMetaType::Float:
            // 17 significant digits keep a double's exact value, e.g. 0.1 prints as
            // 0.10000000000000001.
            return QString::number(v.toDouble(), 'g', 17);
        case QMetaType::QDate:
            // Dates and times become quoted text, year first, with milliseconds for times.
            return Texto(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::QTime:
            return Texto(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
        case QMetaType::QDateTime:
            return Texto(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        default:
            // Anything else, strings included, is quoted by Texto.
            return Texto(v.toString());
        }
    }
};

// ---------------------------------------------------------------------------------------
class TConsolePostgreSQL final : public TDialetoConsole {
public:
    QString DriverQt() const override { return QStringLiteral("QPSQL"); }

    QList<TBaseConsole> Bases(TConexao& servidor) const override
    {
        // The server-side name of KV_Principal, compared with each database found below.
        const QString principal = servidor.NomeBaseServidor(QStringLiteral("KV_Principal"));
        QList<TBaseConsole> r;
        // Template databases and databases that refuse connections are left out.
        for (const QString& nome : Lista(servidor.Db(), QStringLiteral(
                 "SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn ORDER BY datname"))) {
            if (nome == principal) {
                // The program's images live in a schema of the main database.
                r << TBaseConsole{nome, nome, QStringLiteral("public"), false, true};
                // Both entries point at the same database and differ only in schema, which Abrir
                // puts first on the search path.
                r << TBaseConsole{nome + QStringLiteral(".kv_imagens"), nome, QStringLiteral("kv_imagens"), false, true};
            } else {
                // Every other database on the server is listed as a non-program base in public.
                r << TBaseConsole{nome, nome, QStringLiteral("public"), false, false};
            }
        }
        return r;
    }

    // PostgreSQL has no loose database files, so this option is absent.
    std::optional<TBaseConsole> ArquivoSomenteLeitura(const QString&) const override { return std::nullopt; }

    void Abrir(QSqlDatabase& db, const TConfigBanco& config, const TBaseConsole& base, bool somenteLeitura) const override
    {
        // Servidor may carry a port after a comma: "db01, 5433" gives host "db01" and port 5433.
        // Without a comma the port is 5432, and an empty host means localhost.
        QString host = config.Servidor.trimmed();
        int porta = 5432;
        const qsizetype virgula = host.indexOf(QLatin1Char(','));
        if (virgula >= 0) {
            porta = host.mid(virgula + 1).trimmed().toInt();
            host = host.left(virgula).trimmed();
        }
        db.setHostName(host.isEmpty() ? QStringLiteral("localhost") : host);
        db.setPort(porta);
        db.setUserName(config.Usuario);
        db.setPassword(config.Senha);
        db.setDatabaseName(base.Banco);
        // connect_timeout=5 makes an unreachable server fail after five seconds; HighPrecision
        // keeps numeric values from being turned into doubles.
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open())
            throw TErroBanco(db.lastError().text());
        // search_path is set through set_config because SET takes no bound values. For the image
        // schema the value is "kv_imagens" (quoted), then public, so unqualified names find that
        // schema first.
        Executar(db, QStringLiteral("SELECT set_config('search_path', ?, false)"),
                 {Citar(base.Esquema) + QStringLiteral(", public")});
        // The read-only setting holds for every later transaction on this connection.
        if (somenteLeitura || base.SomenteLeitura)
            Executar(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    }

    bool CriaBases() const override { return true; }
    // The new name goes through NomeNovo, so "Vendas " becomes "vendas".
    QString CriarBase(const QString& nome) const override
    {
        return QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(Citar(NomeNovo(nome)));
    }
    // Dropping uses the existing name exactly as given.
    QString ApagarBase(const QString& nome) const override { return QStringLiteral("DROP DATABASE ") + Citar(nome); }

    QStringList Tabelas(QSqlDatabase& db, const TBaseConsole& base) const override
    {
        // Only ordinary tables of the base's schema are listed; views are left out.
        return Lista(db, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ? "
                                        "AND table_type = 'BASE TABLE' ORDER BY table_name"), {base.Esquema});
    }

    QStringList Colunas(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela) const override
    {
        return Lista(db, QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = ? "
                                        "AND table_name = ? ORDER BY ordinal_position"), {base.Esquema, tabela});
    }

    TDetalheColuna Detalhe(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela,
                           const QString& coluna) const override
    {
        TDetalheColuna d;
        QSqlQuery q = Ler(db, QStringLiteral(
            "SELECT data_type, is_nullable, character_maximum_length, column_default, is_identity "
            "FROM information_schema.columns WHERE table_schema = ? AND table_name = ? AND column_name = ?"),
            {base.Esquema, tabela, coluna});
        if (!q.next())
            return d;
        d.Tipo = q.value(0).toString();
        // information_schema reports nullability as 'YES' or 'NO', and the length is null for
        // types without one.
        d.AceitaNulo = q.value(1).toString() == u"YES";
        d.Tamanho = q.value(2).isNull() ? QString() : q.value(2).toString();
        // An identity column shows "IDENTITY" as its default, since its column_default is null.
        d.Padrao = q.value(4).toString() == u"YES" ? QStringLiteral("IDENTITY") : q.value(3).toString();
        // Returns the name of the first constraint of the given kind that covers this column, or
        // an empty string when there is none.
        auto restricao = [&](const char* tipo) {
            QSqlQuery r = Ler(db, QStringLiteral(
                "SELECT tc.constraint_name FROM information_schema.table_constraints tc "
                "JOIN information_schema.key_column_usage k ON k.constraint_schema = tc.constraint_schema "
                " AND k.constraint_name = tc.constraint_name AND k.table_name = tc.table_name "
                "WHERE tc.constraint_type = ? AND tc.table_schema = ? AND tc.table_name = ? AND k.column_name = ?"),
                {QString::fromLatin1(tipo), base.Esquema, tabela, coluna});
            return r.next() ? r.value(0).toString() : QString();
        };
        d.ChavePrimaria = restricao("PRIMARY KEY");
        d.ChaveEstrangeira = restricao("FOREIGN KEY");
        return d;
    }

    QStringList TabelasComColuna(QSqlDatabase& db, const TBaseConsole& base, const QString& padrao) const override
    {
        // ILIKE makes the column pattern case-insensitive, matching what SQLite's LIKE does for
        // ASCII.
        return Lista(db, QStringLiteral(
            "SELECT DISTINCT c.table_name FROM information_schema.columns c "
            "JOIN information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
            "WHERE t.table_type = 'BASE TABLE' AND c.table_schema = ? AND c.column_name ILIKE ? ESCAPE '\\' "
            "ORDER BY c.table_name"), {base.Esquema, padrao});
    }

    QStringList ChavePrimaria(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela) const override
    {
        // ordinal_position keeps a composite key in key order.
        return Lista(db, QStringLiteral(
            "SELECT k.column_name FROM information_schema.table_constraints tc "
            "JOIN information_schema.key_column_usage k ON k.constraint_schema = tc.constraint_schema "
            " AND k.constraint_name = tc.constraint_name AND k.table_name = tc.table_name "
            "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = ? AND tc.table_name = ? "
            "ORDER BY k.ordinal_position"), {base.Esquema, tabela});
    }

    QString Tabela(const TBaseConsole& base, const QString& tabela) const override
    {
        // Always schema-qualified and quoted, so image tables and public tables resolve the same
        // way whatever the search path.
        return Citar(base.Esquema) + QLatin1Char('.') + Citar(tabela);
    }
    QString NomeLegivel(const QString& nome) const override
    {
        // Unquoted names fold to lower case in PostgreSQL, so any capital letter forces quotes:
        // cliente stays bare, Cliente comes back quoted.
        return Simples().match(nome).hasMatch() && nome == nome.toLower() && !Reservada(nome) ? nome : Citar(nome);
    }
    QString TabelaLegivel(const TBaseConsole& base, const QString& tabela) const override
    {
        // public is left off because Abrir keeps it on every search path; image tables show as
        // kv_imagens.tabela.
        return base.Esquema == u"public" ? NomeLegivel(tabela) : NomeLegivel(base.Esquema) + u'.' + NomeLegivel(tabela);
    }
    // Lower-casing new names lets them be written unquoted later.
    QString NomeNovo(const QString& nome) const override { return nome.trimmed().toLower(); }

    QString CriarTabela(const TBaseConsole& base, const QString& nome) const override
    {
        // GENERATED BY DEFAULT still accepts explicit ordem values, unlike ALWAYS.
        return QStringLiteral("CREATE TABLE %1 (ordem INTEGER GENERATED BY DEFAULT AS IDENTITY CONSTRAINT %2 PRIMARY KEY)")
            .arg(Tabela(base, nome), Citar(QStringLiteral("pk_") + nome));
    }

    QStringList TiposColuna() const override
    {
        return {u"bigint"_qs, u"boolean"_qs, u"date"_qs, u"timestamp"_qs, u"double precision"_qs, u"integer"_qs,
                u"numeric(19,4)"_qs, u"varchar(50)"_qs, u"text"_qs};
    }
    QStringList PadroesFuncao() const override { return {u"CURRENT_TIMESTAMP"_qs, u"CURRENT_DATE"_qs}; }

    QStringList ApagarColuna(QSqlDatabase&, const TBaseConsole& base, const QString& tabela,
                             const QString& coluna) const override
    {
        // The column's default, keys and indexes go with it.
        return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(Tabela(base, tabela), Citar(coluna))};
    }

    QList<TGatilho> Gatilhos(QSqlDatabase& db, const TBaseConsole& base) const override
    {
        QList<TGatilho> r;
        QSqlQuery q = Ler(db, QStringLiteral(
            "SELECT t.tgname, c.relname, t.tgtype, t.tgenabled FROM pg_trigger t "
            "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE NOT t.tgisinternal AND n.nspname = ? ORDER BY c.relname, t.tgname"), {base.Esquema});
        while (q.next()) {
            TGatilho g;
            g.Nome = q.value(0).toString();
            g.Tabela = q.value(1).toString();
            const int tipo = q.value(2).toInt();
            // pg_trigger.tgtype bits: 2 BEFORE, 4 INSERT, 8 DELETE, 16 UPDATE, 64 INSTEAD OF. A
            // value of 21 (1 + 4 + 16) is an AFTER trigger on INSERT and UPDATE.
            g.Insercao = tipo & 4;
            g.Exclusao = tipo & 8;
            g.Atualizacao = tipo & 16;
            g.EmVezDe = tipo & 64;
            // Neither BEFORE nor INSTEAD OF means AFTER.
            g.Depois = !(tipo & 2) && !g.EmVezDe;
            // tgenabled 'D' marks a disabled trigger; every other state counts as enabled.
            g.Desativado = q.value(3).toString() == u"D";
            r << g;
        }
        return r;
    }
    bool AlternaGatilhos() const override { return true; }
    QString AlternarGatilho(const TBaseConsole& base, const TGatilho& g) const override
    {
        // Emits the opposite of the trigger's current state: a disabled trigger gets ENABLE, an
        // enabled one DISABLE.
        return QStringLiteral("ALTER TABLE %1 %2 TRIGGER %3")
            .arg(Tabela(base, g.Tabela), g.Desativado ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"),
                 Citar(g.Nome));
    }

    QList<TIdentidade> Identidades(QSqlDatabase& db, const TBaseConsole& base) const override
    {
        QList<TIdentidade> r;
        // Covers identity columns and nextval defaults alike: pg_get_serial_sequence finds the
        // sequence owned by the column, pg_sequence gives its start and increment, and
        // pg_sequence_last_value is null until the sequence is first used.
        QSqlQuery q = Ler(db, QStringLiteral(
            "SELECT x.table_name, x.column_name, x.seq, s.seqstart, s.seqincrement, pg_sequence_last_value(x.seq) "
            "FROM (SELECT c.table_name, c.column_name, "
            "  to_regclass(pg_get_serial_sequence(quote_ident(c.table_schema) || '.' || quote_ident(c.table_name), "
            "  c.column_name)) AS seq FROM information_schema.columns c "
            "  WHERE c.table_schema = ? AND (c.is_identity = 'YES' OR c.column_default LIKE 'nextval(%')) x "
            "JOIN pg_sequence s ON s.seqrelid = x.seq ORDER BY x.table_name"), {base.Esquema});
        while (q.next()) {
            TIdentidade i;
            i.Tabela = q.value(0).toString();
            i.Coluna = q.value(1).toString();
            i.Sequencia = q.value(2).toString();
            i.Inicio = q.value(3).toLongLong();
            i.Incremento = q.value(4).toLongLong();
            i.Atual = q.value(5);
            r << i;
        }
        for (TIdentidade& i : r)
            i.Registros = ContarLinhas(db, base, i.Tabela);
        return r;
    }

    // With increment 1, valor 50 binds setval(seq, 50, true) and the next value is 51; valor 0
    // binds setval(seq, 1, false) and the next value is 1.
    void Reiniciar(QSqlDatabase& db, const TBaseConsole& base, const TIdentidade& i, qlonglong valor) const override
    {
        // setval(v, true): the next value is v + increment; 0 means "start again at 1".
        Executar(db, QStringLiteral(
            "SELECT setval(to_regclass(pg_get_serial_sequence(?, ?)), ?, ?)"),
            {Tabela(base, i.Tabela), i.Coluna, valor >= 1 ? valor : qlonglong(1), valor >= 1});
    }

    QString SqlSessao() const override { return QStringLiteral("SELECT pg_backend_pid()"); }
    // pg_cancel_backend takes a backend PID, such as the one SqlSessao returns, and cancels the
    // statement that session is running.
    QString SqlInterromper() const override { return QStringLiteral("SELECT pg_cancel_backend(?)"); }

    // Booleans become TRUE or FALSE and bytes a bytea hex escape, e.g. 0x01 0xFF give
    // '\x01ff'::bytea; other types use the shared Comum.
    QString Literal(const QVariant& v) const override
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case QMetaType::QByteArray:
            return QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(v.toByteArray().toHex()));
        default:
            return TConsoleSQLite::Comum(v);
        }
    }
};

} // namespace

std::unique_ptr<TDialetoConsole> TDialetoConsole::Criar(TMotor motor)
{
    // Any engine other than PostgreSQL gets the SQLite dialect.
    if (motor == TMotor::PostgreSQL)
        return std::make_unique<TConsolePostgreSQL>();
    return std::make_unique<TConsoleSQLite>();
}

QString TDialetoConsole::Citar(const QString& nome)
{
    // Embedded double quotes are doubled: a"b becomes "a""b".
    QString s = nome;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString TDialetoConsole::Texto(const QString& s)
{
    // Embedded single quotes are doubled: it's becomes 'it''s'.
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

bool TDialetoConsole::Numerico(const QString& tipo)
{
    // Case-insensitive prefix match: "INTEGER", "numeric(19,4)" and "double precision" count as
    // numeric, "varchar(50)" does not.
    static const QRegularExpression r(QStringLiteral("^(int|integer|bigint|smallint|real|float|double|numeric|decimal)"),
                                      QRegularExpression::CaseInsensitiveOption);
    return r.match(tipo).hasMatch();
}

qlonglong TDialetoConsole::ContarLinhas(QSqlDatabase& db, const TBaseConsole& base, const QString& tabela) const
{
    // Uses the engine's qualified table name; returns 0 when no row comes back.
    QSqlQuery q = Ler(db, QStringLiteral("SELECT COUNT(*) FROM ") + Tabela(base, tabela));
    return q.next() ? q.value(0).toLongLong() : 0;
}

QString TDialetoConsole::RenomearTabela(const TBaseConsole& base, const QString& tabela, const QString& novo) const
{
    // The new name passes through NomeNovo, so it is lower-cased on PostgreSQL.
    return QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Tabela(base, tabela), Citar(NomeNovo(novo)));
}

QString TDialetoConsole::ComandoDelete(const TBaseConsole& base, const QString& tabela) const
{
    // A DELETE with no WHERE clause, naming the table as statements write it.
    return QStringLiteral("Delete From ") + Tabela(base, tabela);
}

QString TDialetoConsole::ApagarTabela(const TBaseConsole& base, const QString& tabela) const
{
    return QStringLiteral("DROP TABLE ") + Tabela(base, tabela);
}

QString TDialetoConsole::CopiarRegistros(QSqlDatabase& db, const TBaseConsole& base, const QString& origem,
                                         const QString& destino) const
{
    // An empty column list is taken to mean the destination table does not exist.
    const QStringList deDestino = Colunas(db, base, destino);
    if (deDestino.isEmpty())
        throw TErroBanco(QStringLiteral("Tabela não encontrada: ") + destino);
    QStringList comuns;
    // Ordem is skipped so the destination numbers the copied rows itself. Names match
    // case-insensitively and are written with the source's spelling: source (Ordem, Nome, Valor)
    // and destination (Ordem, Nome, Data) give INSERT INTO destination ("Nome") SELECT "Nome" FROM
    // source.
    for (const QString& c : Colunas(db, base, origem)) {
        if (c.compare(u"Ordem", Qt::CaseInsensitive) != 0 && deDestino.contains(c, Qt::CaseInsensitive))
            comuns << Citar(c);
    }
    if (comuns.isEmpty())
        throw TErroBanco(QStringLiteral("As tabelas não têm colunas em comum."));
    const QString lista = comuns.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
        .arg(Tabela(base, destino), lista, Tabela(base, origem));
}

QString TDialetoConsole::AdicionarColuna(const TBaseConsole& base, const QString& tabela, const QString& coluna,
                                         const QString& tipo, bool aceitaNulo, const QString& padrao) const
{
    // Types cannot be bound: only the engine's own list is accepted.
    if (!TiposColuna().contains(tipo, Qt::CaseInsensitive))
        throw TErroBanco(QStringLiteral("Tipo de dados inválido: ") + tipo);
    // The type goes in as given once checked, e.g. integer with aceitaNulo false gives ALTER TABLE
    // t ADD COLUMN "qtd" integer NOT NULL.
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 %4")
                      .arg(Tabela(base, tabela), Citar(NomeNovo(coluna)), tipo,
                           aceitaNulo ? QStringLiteral("NULL") : QStringLiteral("NOT NULL"));
    const QString v = padrao.trimmed();
    // A blank default leaves the column without a DEFAULT clause.
    if (v.isEmpty())
        return sql;
    // A number is used bare only for a numeric column: padrao "5" gives DEFAULT 5 on integer but
    // DEFAULT '5' on varchar(50). Anything else is quoted by Texto.
    QString valor;
    bool numero = false;
    v.toDouble(&numero);
    // Listed function defaults are upper-cased and used bare, e.g. "current_date" gives
    // CURRENT_DATE; GETDATE() is accepted too and written as CURRENT_TIMESTAMP.
    if (PadroesFuncao().contains(v, Qt::CaseInsensitive) || v.compare(u"GETDATE()", Qt::CaseInsensitive) == 0)
        valor = v.compare(u"GETDATE()", Qt::CaseInsensitive) == 0 ? QStringLiteral("CURRENT_TIMESTAMP") : v.toUpper();
    else if (Numerico(tipo) && numero)
        valor = v;
    else
        valor = Texto(v);
    return sql + QStringLiteral(" DEFAULT ") + valor;
}
