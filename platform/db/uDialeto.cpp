/*
 * Turns the program's engine-neutral column definitions (types such as INT, BIT, MONEY, DATETIME,
 * TIME, VARCHAR(n)) into SQLite or PostgreSQL text, answers schema questions from each engine's
 * catalog, and converts values on their way into and out of the database. TDialeto::Criar picks
 * one of two final subclasses; the shared builders (CriarTabela, CriarTabelaLivre) call back into
 * the subclass's DefinicaoColuna, ColunaOrdem, ColunaIdentidade and ChaveComIdentidade.
 * Interpretar parses a definition into type, size, default and NOT NULL, and every DDL builder
 * starts from it. An empty base or KV_Principal means the main database: schema "main" on SQLite,
 * "public" on PostgreSQL.
 */
#include "uDialeto.h"

#include "uErroBanco.h"
#include "uPreparada.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString Principal() { return QStringLiteral("KV_Principal"); }

// Case is ignored, and an empty name counts as the main base.
bool EhPrincipal(const QString& base)
{
    return base.isEmpty() || base.compare(Principal(), Qt::CaseInsensitive) == 0;
}

// Runs a read with bound values; the query is returned positioned before its first row.
QSqlQuery Ler(QSqlDatabase& db, const QString& sql, const QVariantList& valores)
{
    // Forward-only suits callers that only step ahead and spares the driver from keeping rows
    // already read.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    ExecutarPreparada(q, sql, valores);
    return q;
}

// True when the query returns at least one row; the Existe* checks rest on it.
bool TemLinha(QSqlDatabase& db, const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = Ler(db, sql, valores);
    return q.next();
}

// ---------------------------------------------------------------------------------------
class TDialetoSQLite final : public TDialeto {
public:
    TMotor Motor() const override { return TMotor::SQLite; }
    QString Nome() const override { return QStringLiteral("SQLite"); }
    QString DriverQt() const override { return QStringLiteral("QSQLITE"); }

    QString DefinicaoColuna(const QString& definicao) const override
    {
        const TDefinicao d = Interpretar(definicao);
        // Example: "INT NOT NULL DEFAULT 0" gives "INTEGER NOT NULL DEFAULT 0"; "VARCHAR(MAX)"
        // gives "TEXT"; any type not listed, DATETIME and TIME included, becomes TEXT.
        QString tipo;
        if (d.Tipo == u"INT" || d.Tipo == u"BIT" || d.Tipo == u"MONEY")
            tipo = QStringLiteral("INTEGER");   // money as ten-thousandths: exact sums
        else if (d.Tipo == u"VARBINARY" || d.Tipo == u"IMAGE")
            tipo = QStringLiteral("BLOB");
        else if (d.Tipo == u"VARCHAR" || d.Tipo == u"CHAR")
            tipo = d.Tamanho.isEmpty() || d.Tamanho == u"MAX" ? QStringLiteral("TEXT")
                                                              : QStringLiteral("VARCHAR(%1)").arg(d.Tamanho);
        else
            tipo = QStringLiteral("TEXT");      // DATETIME and TIME as ISO text, sortable
        QString s = tipo;
        if (d.NaoNulo)
            s += QStringLiteral(" NOT NULL");
        if (!d.Padrao.isEmpty())
            s += QStringLiteral(" DEFAULT ") + Padrao(d);
        return s;
    }

    QStringList AdicionarColuna(QSqlDatabase& db, const QString& base, const QString& tabela,
                                const QString& coluna, const QString& definicao) const override
    {
        // Adds in place when the default is not GetDate() and the column is nullable or has a
        // default: "INT NULL" and "INT NOT NULL DEFAULT 0" go in place, while "INT NOT NULL" and
        // "DATETIME DEFAULT GetDate()" rebuild the table.
        const TDefinicao d = Interpretar(definicao);
        const QString def = DefinicaoColuna(definicao);
        // SQLite adds in place only columns with a constant default, or nullable ones.
        if (!PadraoAgora(d.Padrao) && (!d.NaoNulo || !d.Padrao.isEmpty()))
            return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(Qualificar(base, tabela), coluna, def)};
        return Reconstruir(db, base, tabela, coluna, def);
    }

    QStringList AlterarColuna(const QString&, const QString&, const QString&) const override
    {
        // Widths are not enforced and nullability cannot change in place: nothing to do.
        return {};
    }

    QStringList ProtegerSomenteInsercao(const QString& tabela) const override
    {
        // Both triggers abort any UPDATE or DELETE with the same message; IF NOT EXISTS lets the
        // list run again without error.
        const QString erro = QStringLiteral("SELECT RAISE(ABORT, 'A tabela %1 só aceita inclusões.')").arg(tabela);
        return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS TR_%1_Sem_Alterar BEFORE UPDATE ON %1 BEGIN %2; END").arg(tabela, erro),
                QStringLiteral("CREATE TRIGGER IF NOT EXISTS TR_%1_Sem_Excluir BEFORE DELETE ON %1 BEGIN %2; END").arg(tabela, erro)};
    }

    QString CriarIndice(const QString& base, const QString& tabela, const QString& indice,
                        const QString& colunas, bool unico) const override
    {
        // SQLite puts the schema on the index name, not the table: "CREATE INDEX img.IX ON T"
        // creates the index in img on img's table T.
        const QString nome = EhPrincipal(base) ? indice : base + QLatin1Char('.') + indice;
        return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
            .arg(unico ? QStringLiteral("UNIQUE ") : QString(), nome, tabela, colunas);
    }

    bool ExisteTabela(QSqlDatabase& db, const QString& base, const QString& tabela) const override
    {
        // The schema is spliced into the text because it cannot be bound; lower() on both sides
        // makes the name match case-insensitive.
        return TemLinha(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND lower(name) = lower(?)")
                                .arg(Esquema(base)), {tabela});
    }

    bool ExisteColuna(QSqlDatabase& db, const QString& base, const QString& tabela,
                      const QString& coluna) const override
    {
        // Goes through the table's column list, compared without case.
        return Colunas(db, base, tabela).contains(coluna, Qt::CaseInsensitive);
    }

    bool ExisteIndice(QSqlDatabase& db, const QString& base, const QString& indice) const override
    {
        return TemLinha(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND lower(name) = lower(?)")
                                .arg(Esquema(base)), {indice});
    }

    QSet<QString> ColunasDaBase(QSqlDatabase& db, const QString& base) const override
    {
        QSqlQuery q = Ler(db, QStringLiteral("SELECT lower(m.name) || '.' || lower(p.name) FROM %1.sqlite_master m "
                                             "JOIN pragma_table_info(m.name, ?) p WHERE m.type = 'table'")
                                  .arg(Esquema(base)),
                          {Esquema(base)});
        QSet<QString> nomes;
        while (q.next())
            nomes.insert(q.value(0).toString());
        return nomes;
    }

    QStringList Colunas(QSqlDatabase& db, const QString& base, const QString& tabela) const override
    {
        // ORDER BY cid gives the columns in their declared order.
        QSqlQuery q = Ler(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"),
                          {tabela, Esquema(base)});
        QStringList nomes;
        while (q.next())
            nomes << q.value(0).toString();
        return nomes;
    }

    QString AgoraServidor() const override
    {
        // Local time as text in the same shape ParaBanco writes, so stored and current values
        // compare correctly as text.
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
    }
    QString DataDe(const QString& e) const override { return QStringLiteral("date(%1)").arg(e); }
    QString HoraDe(const QString& e) const override { return QStringLiteral("strftime('%H:%M:%S', %1)").arg(e); }
    // strftime gives text such as "03"; the cast yields the integer 3, as the PostgreSQL dialect
    // does.
    QString MesDe(const QString& e) const override { return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(e); }
    QString DiaDe(const QString& e) const override { return QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(e); }
    QString Contem(const QString& e, const QString& p) const override
    {
        // The pattern is expected in the form EscaparLike produces, whose escape character is this
        // backslash.
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(e, p);
    }
    // LIKE ignores case here, and a NOCASE index serves its prefix searches.
    QString ColunaBusca(const QString& coluna) const override { return coluna + QStringLiteral(" COLLATE NOCASE"); }

    // IMMEDIATE takes the write lock at BEGIN rather than at the first write.
    QString ComandoIniciarTransacao() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // Makes SQLite reject any write on this connection.
    QStringList ComandosSomenteLeitura() const override { return {QStringLiteral("PRAGMA query_only = ON")}; }
    // A deferred BEGIN takes no write lock.
    QString ComandoIniciarLeitura() const override { return QStringLiteral("BEGIN"); }
    // BEGIN IMMEDIATE already holds the database's write lock for the whole transaction.
    void Travar(QSqlDatabase&, const QString&) const override {}

    QVariant ParaBanco(const QVariant& v) const override
    {
        if (v.isNull())
            return v;
        // Dates and times become the same text AgoraServidor produces; NULL was returned unchanged
        // above so it stays NULL rather than turning into an empty text.
        switch (v.metaType().id()) {
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        default:
            // Money is stored as its raw integer, matching the INTEGER column DefinicaoColuna
            // gives MONEY.
            if (v.metaType() == QMetaType::fromType<TMoeda>())
                return qlonglong(v.value<TMoeda>().Bruto());
            return v;
        }
    }

    TMoeda LerMoeda(const QVariant& v) const override
    {
        if (v.isNull())
            return {};
        // A REAL result is rounded to the nearest raw unit instead of being cut toward zero.
        if (v.metaType().id() == QMetaType::Double)   // an expression that left integer arithmetic
            return TMoeda::DeBruto(qRound64(v.toDouble()));
        return TMoeda::DeBruto(v.toLongLong());
    }

    QDateTime LerDataHora(const QVariant& v) const override
    {
        if (v.isNull())
            return {};
        // Order of attempts: a value already converted by the driver, the fast path, the fixed
        // formats, a bare day; anything else gives an invalid QDateTime.
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime();
        const QString s = v.toString();
        // Fast path for what we write ourselves: yyyy-MM-dd[ HH:mm[:ss[.zzz]]].
        {
            // Parses len digits from pos; any non-digit gives -1, which makes the QDate or QTime
            // below invalid so the slower parsing takes over.
            auto n = [&s](int pos, int len) {
                int r = 0;
                for (int i = pos; i < pos + len; ++i) {
                    const QChar c = s.at(i);
                    if (c < u'0' || c > u'9')
                        return -1;
                    r = r * 10 + (c.unicode() - '0');
                }
                return r;
            };
            if (s.size() >= 10 && s.at(4) == u'-' && s.at(7) == u'-') {
                const QDate d(n(0, 4), n(5, 2), n(8, 2));
                if (s.size() == 10 && d.isValid())
                    return QDateTime(d, QTime(0, 0));
                // Lengths 16, 19 and 23 are the day plus HH:mm, HH:mm:ss or HH:mm:ss.zzz; the
                // separator at position 10 is not checked, so a space or a "T" both pass.
                if (d.isValid() && (s.size() == 16 || s.size() == 19 || s.size() == 23) && s.at(13) == u':') {
                    const int seg = s.size() >= 19 ? n(17, 2) : 0;
                    const int ms = s.size() == 23 ? n(20, 3) : 0;
                    const QTime t(n(11, 2), n(14, 2), seg, ms);
                    if (t.isValid())
                        return QDateTime(d, t);
                }
            }
        }
        // Covers what the fast path turned down, such as texts whose digits or lengths did not fit
        // it.
        for (const char* formato : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                                    "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(formato));
            if (dt.isValid())
                return dt;
        }
        // A day with nothing after it reads as midnight; any other text gives an invalid value.
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }

    // The day of what we write ourselves (yyyy-MM-dd...) without building a local
    // date-time, which costs a time-zone lookup a value.
    QDate LerData(const QVariant& v) const override
    {
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString();
            // The day is taken from the first ten characters when what follows is nothing, a space
            // or a "T", so "yyyy-MM-dd HH:mm:ss" needs no time parsing.
            if (s.size() >= 10 && s.at(4) == u'-' && s.at(7) == u'-' && (s.size() == 10 || s.at(10) == u' ' || s.at(10) == u'T')) {
                int n[8];
                bool digitos = true;
                for (int i = 0, k = 0; i < 10; ++i) {
                    if (i == 4 || i == 7)
                        continue;
                    const QChar c = s.at(i);
                    digitos = digitos && c >= u'0' && c <= u'9';
                    n[k++] = c.unicode() - '0';
                }
                // Eight digits are read, skipping the dashes at 4 and 7; a non-digit or an
                // impossible day falls through to LerDataHora.
                const QDate d = digitos ? QDate(n[0] * 1000 + n[1] * 100 + n[2] * 10 + n[3], n[4] * 10 + n[5], n[6] * 10 + n[7]) : QDate();
                if (d.isValid())
                    return d;
            }
        }
        return LerDataHora(v).date();
    }

    QTime LerHora(const QVariant& v) const override
    {
        if (v.isNull())
            return {};
        const QString s = v.toString();
        // Fast path for what we write ourselves (HH:mm:ss): a parse by format costs
        // microseconds a value, which a list of thousands of rows notices.
        if (s.size() == 8 && s.at(2) == u':' && s.at(5) == u':') {
            int d[6];
            bool digitos = true;
            // All six digit positions are checked before any is converted.
            for (int i : {0, 1, 3, 4, 6, 7})
                digitos = digitos && s.at(i) >= u'0' && s.at(i) <= u'9';
            if (digitos) {
                for (int i = 0, k = 0; i < 8; ++i)
                    if (i != 2 && i != 5)
                        d[k++] = s.at(i).unicode() - '0';
                const QTime t(d[0] * 10 + d[1], d[2] * 10 + d[3], d[4] * 10 + d[5]);
                if (t.isValid())
                    return t;
            }
        }
        // Then HH:mm, and last the time part of a full date-time text.
        QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("HH:mm"));
        if (!t.isValid())
            t = LerDataHora(v).time();
        return t;
    }

protected:
    QString ColunaOrdem(const QString& tabela) const override
    {
        // AUTOINCREMENT keeps SQLite from reusing the numbers of deleted rows.
        return QStringLiteral("Ordem INTEGER NOT NULL CONSTRAINT PK_%1 PRIMARY KEY AUTOINCREMENT").arg(tabela);
    }
    // Only the rowid can number itself; the table's own key becomes a unique constraint.
    QString ColunaIdentidade() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
    QString ChaveComIdentidade(const QStringList& chave) const override
    {
        // The rowid already holds the primary key here, so the table's own key is kept unique
        // instead.
        return QStringLiteral("UNIQUE (%1)").arg(chave.join(QStringLiteral(", ")));
    }

private:
    static QString Esquema(const QString& base)
    {
        // Any base other than the main one is an attached schema of that name.
        return EhPrincipal(base) ? QStringLiteral("main") : base;
    }

    QString Padrao(const TDefinicao& d) const
    {
        // SQLite accepts a default that is not a constant only in parentheses, hence
        // "(strftime(...))".
        if (PadraoAgora(d.Padrao))
            return QStringLiteral("(%1)").arg(AgoraServidor());
        if (d.Tipo == u"MONEY") {
            // The default is converted to the raw integer the INTEGER column stores; text that
            // does not parse as money gives 0.
            const auto m = TMoeda::DeDecimal(d.Padrao);
            return QString::number(m ? m->Bruto() : 0);
        }
        return d.Padrao;
    }

    // SQLite cannot add a NOT NULL column without a default, nor one whose default is
    // the current time: the table is rebuilt with the column appended, rows and
    // indexes kept. As on any server, rows that cannot satisfy the column make it fail.
    QStringList Reconstruir(QSqlDatabase& db, const QString& base, const QString& tabela,
                            const QString& coluna, const QString& def) const
    {
        const QString esquema = Esquema(base);
        QSqlQuery q = Ler(db, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND lower(name) = lower(?)")
                                  .arg(esquema), {tabela});
        if (!q.next())
            throw TErroBanco(QStringLiteral("Tabela %1 não encontrada").arg(tabela));
        // The body runs from the first "(" to before the last ")": "CREATE TABLE T (A INT, B
        // TEXT)" gives "(A INT, B TEXT", which becomes "(A INT, B TEXT, C def)".
        QString criar = q.value(0).toString();
        const QString colunasAntigas = Colunas(db, base, tabela).join(QStringLiteral(", "));
        const qsizetype fim = criar.lastIndexOf(QLatin1Char(')'));
        const qsizetype inicio = criar.indexOf(QLatin1Char('('));
        const QString temporaria = tabela + QStringLiteral("_nova");
        const QString corpo = criar.mid(inicio, fim - inicio) + QStringLiteral(", ") + coluna + QLatin1Char(' ') + def + QLatin1Char(')');

        // Indexes are read before the DROP, which removes them; rows with NULL sql are the
        // automatic ones behind UNIQUE and PRIMARY KEY, which the copied body brings back.
        QStringList indices;
        QSqlQuery qi = Ler(db, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND lower(tbl_name) = lower(?) AND sql IS NOT NULL")
                                   .arg(esquema), {tabela});
        while (qi.next())
            indices << qi.value(0).toString();

        const QString prefixo = EhPrincipal(base) ? QString() : base + QLatin1Char('.');
        // The order matters: the new table is filled before the old one is dropped, and the
        // indexes are created only after the rename, on the final name.
        QStringList comandos{
            QStringLiteral("CREATE TABLE %1%2 %3").arg(prefixo, temporaria, corpo),
            // Rows already there get NULL in the new column, as an in-place ADD would give them.
            QStringLiteral("INSERT INTO %1%2 (%3, %4) SELECT %3, NULL FROM %1%5")
                .arg(prefixo, temporaria, colunasAntigas, coluna, tabela),
            QStringLiteral("DROP TABLE %1%2").arg(prefixo, tabela),
            QStringLiteral("ALTER TABLE %1%2 RENAME TO %3").arg(prefixo, temporaria, tabela),
        };
        for (QString indice : indices) {
            // Stored index text has no schema; for an attached base the prefix goes after "CREATE
            // [UNIQUE] INDEX ", so "CREATE INDEX IX_A ON T (A)" becomes "CREATE INDEX img.IX_A ON
            // T (A)".
            if (!prefixo.isEmpty())
                indice.replace(QRegularExpression(QStringLiteral("^(CREATE\\s+(UNIQUE\\s+)?INDEX\\s+)"),
                                                  QRegularExpression::CaseInsensitiveOption),
                               QStringLiteral("\\1") + prefixo);
            comandos << indice;
        }
        return comandos;
    }
};

// ---------------------------------------------------------------------------------------
class TDialetoPostgreSQL final : public TDialeto {
public:
    TMotor Motor() const override { return TMotor::PostgreSQL; }
    QString Nome() const override { return QStringLiteral("PostgreSQL"); }
    QString DriverQt() const override { return QStringLiteral("QPSQL"); }

    QString DefinicaoColuna(const QString& definicao) const override
    {
        const TDefinicao d = Interpretar(definicao);
        QString tipo;
        // Example: "DATETIME NOT NULL DEFAULT GetDate()" gives "TIMESTAMP(3) DEFAULT
        // CAST(clock_timestamp() AS TIMESTAMP(3)) NOT NULL"; CHAR without a size becomes CHAR(1),
        // and types not listed pass through in upper case.
        if (d.Tipo == u"INT")
            tipo = QStringLiteral("INTEGER");
        else if (d.Tipo == u"BIT")
            tipo = QStringLiteral("SMALLINT");  // compared with 0 and 1 throughout the program
        else if (d.Tipo == u"MONEY")
            tipo = QStringLiteral("NUMERIC(19,4)");
        else if (d.Tipo == u"DATETIME")
            tipo = QStringLiteral("TIMESTAMP(3)");
        else if (d.Tipo == u"TIME")
            tipo = QStringLiteral("TIME(0)");
        else if (d.Tipo == u"VARBINARY" || d.Tipo == u"IMAGE")
            tipo = QStringLiteral("BYTEA");
        else if (d.Tipo == u"CHAR")
            tipo = QStringLiteral("CHAR(%1)").arg(d.Tamanho.isEmpty() ? QStringLiteral("1") : d.Tamanho);
        else if (d.Tipo == u"VARCHAR")
            tipo = d.Tamanho.isEmpty() || d.Tamanho == u"MAX" ? QStringLiteral("TEXT")
                                                              : QStringLiteral("VARCHAR(%1)").arg(d.Tamanho);
        else
            tipo = d.Tipo;
        QString s = tipo;
        if (!d.Padrao.isEmpty())
            s += QStringLiteral(" DEFAULT ") + Padrao(d);
        if (d.NaoNulo)
            s += QStringLiteral(" NOT NULL");
        return s;
    }

    QStringList AdicionarColuna(QSqlDatabase&, const QString& base, const QString& tabela,
                                const QString& coluna, const QString& definicao) const override
    {
        const TDefinicao d = Interpretar(definicao);
        const QString qualificada = Qualificar(base, tabela);
        // A nullable column with a default is added bare and given its default afterwards, because
        // a default in ADD COLUMN would also fill the rows already there; the type-and-size text
        // leaves out the default and NOT NULL.
        if (d.NaoNulo || d.Padrao.isEmpty())
            return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(qualificada, coluna, DefinicaoColuna(definicao))};
        // A nullable column leaves the rows already there NULL; the default is for new rows.
        return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(qualificada, coluna, DefinicaoColuna(d.Tipo + (d.Tamanho.isEmpty() ? QString() : QStringLiteral("(%1)").arg(d.Tamanho)))),
                QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3").arg(qualificada, coluna, Padrao(d))};
    }

    QStringList AlterarColuna(const QString& tabelaQualificada, const QString& coluna,
                              const QString& definicao) const override
    {
        const TDefinicao d = Interpretar(definicao);
        // Only type and size feed the TYPE change; the second statement sets or drops NOT NULL to
        // follow the definition, and the default is left as it is.
        QString tipo = DefinicaoColuna(d.Tipo + (d.Tamanho.isEmpty() ? QString() : QStringLiteral("(%1)").arg(d.Tamanho)));
        return {QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(tabelaQualificada, coluna, tipo),
                QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3 NOT NULL")
                    .arg(tabelaQualificada, coluna, d.NaoNulo ? QStringLiteral("SET") : QStringLiteral("DROP"))};
    }

    QStringList ProtegerSomenteInsercao(const QString& tabela) const override
    {
        // Lower case matches the names PostgreSQL stores for unquoted identifiers.
        const QString t = tabela.toLower();
        // One shared function serves every protected table, naming the table through
        // TG_TABLE_NAME; each trigger is dropped first so the list can run again.
        return {QStringLiteral("CREATE OR REPLACE FUNCTION kv_somente_insercao() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RAISE EXCEPTION 'A tabela % só aceita inclusões.', TG_TABLE_NAME; END $$"),
                QStringLiteral("DROP TRIGGER IF EXISTS tr_%1_sem_alterar ON %1").arg(t),
                QStringLiteral("CREATE TRIGGER tr_%1_sem_alterar BEFORE UPDATE OR DELETE ON %1 "
                               "FOR EACH ROW EXECUTE FUNCTION kv_somente_insercao()").arg(t),
                QStringLiteral("DROP TRIGGER IF EXISTS tr_%1_sem_truncar ON %1").arg(t),
                QStringLiteral("CREATE TRIGGER tr_%1_sem_truncar BEFORE TRUNCATE ON %1 "
                               "FOR EACH STATEMENT EXECUTE FUNCTION kv_somente_insercao()").arg(t),
                // Logins other than the owner only read and add (the owner keeps the triggers above).
                QStringLiteral("REVOKE UPDATE, DELETE, TRUNCATE ON %1 FROM PUBLIC").arg(t)};
    }

    QString CriarIndice(const QString& base, const QString& tabela, const QString& indice,
                        const QString& colunas, bool unico) const override
    {
        // The schema goes on the table; the index is then created in that table's schema.
        return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
            .arg(unico ? QStringLiteral("UNIQUE ") : QString(), indice, Qualificar(base, tabela), colunas);
    }

    bool ExisteTabela(QSqlDatabase& db, const QString& base, const QString& tabela) const override
    {
        // The catalog holds folded lower-case names, so the table name is lowered and the schema
        // comes from Esquema already lowered.
        return TemLinha(db, QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = ? AND table_name = lower(?)"),
                        {Esquema(base), tabela});
    }

    bool ExisteColuna(QSqlDatabase& db, const QString& base, const QString& tabela,
                      const QString& coluna) const override
    {
        return TemLinha(db, QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = ? AND table_name = lower(?) AND column_name = lower(?)"),
                        {Esquema(base), tabela, coluna});
    }

    bool ExisteIndice(QSqlDatabase& db, const QString& base, const QString& indice) const override
    {
        return TemLinha(db, QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = ? AND indexname = lower(?)"),
                        {Esquema(base), indice});
    }

    QSet<QString> ColunasDaBase(QSqlDatabase& db, const QString& base) const override
    {
        // The same "table.column" lower-case shape as the SQLite dialect gives.
        QSqlQuery q = Ler(db, QStringLiteral("SELECT lower(table_name) || '.' || lower(column_name) FROM information_schema.columns "
                                             "WHERE table_schema = ?"),
                          {Esquema(base)});
        QSet<QString> nomes;
        while (q.next())
            nomes.insert(q.value(0).toString());
        return nomes;
    }

    QStringList Colunas(QSqlDatabase& db, const QString& base, const QString& tabela) const override
    {
        QSqlQuery q = Ler(db, QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = ? AND table_name = lower(?) ORDER BY ordinal_position"),
                          {Esquema(base), tabela});
        QStringList nomes;
        while (q.next())
            nomes << q.value(0).toString();
        return nomes;
    }

    // The statement's own time, as the other server gives it; LOCALTIMESTAMP would be
    // the transaction's start.
    QString AgoraServidor() const override { return QStringLiteral("CAST(clock_timestamp() AS TIMESTAMP(3))"); }
    QString DataDe(const QString& e) const override { return QStringLiteral("CAST(%1 AS DATE)").arg(e); }
    // Text HH:MM:SS, the same shape SQLite's strftime gives.
    QString HoraDe(const QString& e) const override { return QStringLiteral("to_char(%1, 'HH24:MI:SS')").arg(e); }
    // The cast gives both engines an integer result for month and day.
    QString MesDe(const QString& e) const override { return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(e); }
    QString DiaDe(const QString& e) const override { return QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(e); }
    // Written as lower() LIKE lower() so that an index on lower(column) serves prefix searches.
    QString Contem(const QString& e, const QString& p) const override
    {
        // The cast to TEXT lets numbers and dates be searched as well.
        return QStringLiteral("lower(CAST(%1 AS TEXT)) LIKE lower(%2) ESCAPE '\\'").arg(e, p);
    }
    QString ColunaBusca(const QString& coluna) const override
    {
        // Index expression with the text_pattern_ops operator class, which lets a prefix LIKE use
        // the index whatever the database collation.
        return QStringLiteral("lower(CAST(%1 AS TEXT)) text_pattern_ops").arg(coluna);
    }

    // A plain BEGIN takes no locks of its own; Travar gives the exclusion where it is needed.
    QString ComandoIniciarTransacao() const override { return QStringLiteral("BEGIN"); }
    QStringList ComandosSomenteLeitura() const override
    {
        // Every later transaction of the session starts read-only.
        return {QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")};
    }
    QString ComandoIniciarLeitura() const override
    {
        // Repeatable read gives every statement of the transaction the same snapshot.
        return QStringLiteral("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    void Travar(QSqlDatabase& db, const QString& recurso) const override
    {
        // An advisory lock keyed by the hash of the lowered name: it waits until the lock is free
        // and lasts until the transaction ends, and names differing only in case share one lock.
        QSqlQuery q = Ler(db, QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {recurso.toLower()});
        q.next();
    }

    QVariant ParaBanco(const QVariant& v) const override
    {
        if (v.isNull())
            return v;
        // Booleans become 0 or 1 for the SMALLINT columns BIT maps to.
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool() ? 1 : 0;
        // Decimal text reaches the NUMERIC column with the exact value, without passing through a
        // double.
        if (v.metaType() == QMetaType::fromType<TMoeda>())
            return v.value<TMoeda>().TextoDecimal();
        return v;
    }

    TMoeda LerMoeda(const QVariant& v) const override
    {
        if (v.isNull())
            return {};
        // Text that does not parse as money reads as the default TMoeda.
        return TMoeda::DeDecimal(v.toString()).value_or(TMoeda());
    }

    QDateTime LerDataHora(const QVariant& v) const override
    {
        if (v.isNull())
            return {};
        // A DATE column arrives as QDate and reads as midnight of that day; anything else tries
        // the driver's conversion and then ISO text.
        if (v.metaType().id() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        return dt;
    }

    QTime LerHora(const QVariant& v) const override
    {
        if (v.isNull())
            return {};
        if (v.metaType().id() == QMetaType::QTime)
            return v.toTime();
        QTime t = QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
        // A text that is not HH:mm:ss is read as a full date-time and its time kept.
        return t.isValid() ? t : LerDataHora(v).time();
    }

protected:
    QString ColunaOrdem(const QString& tabela) const override
    {
        // BY DEFAULT lets an insert give Ordem explicitly and numbers only the rows that do not.
        return QStringLiteral("Ordem INTEGER GENERATED BY DEFAULT AS IDENTITY CONSTRAINT PK_%1 PRIMARY KEY").arg(tabela);
    }
    QString ColunaIdentidade() const override { return QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL"); }
    QString ChaveComIdentidade(const QStringList& chave) const override
    {
        // The identity column is not the key here; the table's own key stays the primary key.
        return QStringLiteral("PRIMARY KEY (%1)").arg(chave.join(QStringLiteral(", ")));
    }

private:
    static QString Esquema(const QString& base)
    {
        // Lowered because PostgreSQL stores schema names folded.
        return EhPrincipal(base) ? QStringLiteral("public") : base.toLower();
    }

    QString Padrao(const TDefinicao& d) const
    {
        if (PadraoAgora(d.Padrao))
            return AgoraServidor();
        // A text default written without quotes gets them: DEFAULT N on a VARCHAR becomes 'N';
        // GetDate() becomes the expression unparenthesised.
        if ((d.Tipo == u"VARCHAR" || d.Tipo == u"CHAR") && !d.Padrao.startsWith(QLatin1Char('\'')))
            return QLatin1Char('\'') + d.Padrao + QLatin1Char('\'');
        return d.Padrao;
    }
};

} // namespace

std::unique_ptr<TDialeto> TDialeto::Criar(TMotor motor)
{
    // Any engine other than PostgreSQL gets the SQLite dialect.
    if (motor == TMotor::PostgreSQL)
        return std::make_unique<TDialetoPostgreSQL>();
    return std::make_unique<TDialetoSQLite>();
}

QString TDialeto::CriarTabela(const QString& tabelaQualificada, const QString& tabela,
                              const QList<QPair<QString, QString>>& colunas) const
{
    // Ordem goes first, then the columns in the given order; tabela names the key constraint while
    // tabelaQualificada is the target. Example on SQLite: T with Nome "VARCHAR(50) NOT NULL" gives
    // "CREATE TABLE T (Ordem INTEGER NOT NULL CONSTRAINT PK_T PRIMARY KEY AUTOINCREMENT, Nome
    // VARCHAR(50) NOT NULL)".
    QStringList partes{ColunaOrdem(tabela)};
    for (const auto& [coluna, definicao] : colunas)
        partes << coluna + QLatin1Char(' ') + DefinicaoColuna(definicao);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(tabelaQualificada, partes.join(QStringLiteral(", ")));
}

QString TDialeto::CriarTabelaLivre(const QString& tabela, const QList<QPair<QString, QString>>& colunas,
                                   const QStringList& chave) const
{
    QStringList partes;
    bool temIdentidade = false;
    for (const auto& [coluna, definicao] : colunas) {
        // "IDENTITY" anywhere in the definition, in any case, replaces the column's whole
        // definition with the engine's self-numbering type.
        if (definicao.contains(QStringLiteral("IDENTITY"), Qt::CaseInsensitive)) {
            partes << coluna + QLatin1Char(' ') + ColunaIdentidade();
            temIdentidade = true;
            continue;
        }
        QString def = DefinicaoColuna(definicao);
        // Key columns are never NULL, whatever their definition says.
        if (chave.contains(coluna, Qt::CaseInsensitive) && !Interpretar(definicao).NaoNulo)
            def += QStringLiteral(" NOT NULL");
        partes << coluna + QLatin1Char(' ') + def;
    }
    // With a self-numbering column the key goes through ChaveComIdentidade, which SQLite turns
    // into UNIQUE; without one it is the primary key on both engines.
    partes << (temIdentidade ? ChaveComIdentidade(chave)
                             : QStringLiteral("PRIMARY KEY (%1)").arg(chave.join(QStringLiteral(", "))));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(tabela, partes.join(QStringLiteral(", ")));
}

QString TDialeto::Qualificar(const QString& base, const QString& tabela)
{
    // Example: ("Imagens", "Foto") gives "Imagens.Foto"; ("", "Foto") and ("kv_principal", "Foto")
    // give "Foto".
    return EhPrincipal(base) ? tabela : base + QLatin1Char('.') + tabela;
}

QString TDialeto::EscaparLike(const QString& texto)
{
    QString s = texto;
    // The backslash is doubled first, so the ones added for % and _ are not doubled again: "10%_a"
    // becomes "10\\%\\_a".
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    s.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s;
}

bool TDialeto::LerBool(const QVariant& valor)
{
    if (valor.isNull())
        return false;
    // Numbers and booleans as they come from the drivers, without a text to build.
    switch (valor.metaType().id()) {
    case QMetaType::Bool:
        return valor.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers are true only when exactly 1, so 2 reads false.
        return valor.toLongLong() == 1;
    default:
        break;
    }
    const QString s = valor.toString().trimmed();
    // Anything else is compared as text: "1", "true" in any case, "t" as PostgreSQL writes
    // booleans, or "Sim".
    return s == u"1" || s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"t" || s == u"Sim";
}

TDialeto::TDefinicao TDialeto::Interpretar(const QString& definicao)
{
    // Type word, an optional size in parentheses, then the rest; a text that does not match leaves
    // the type empty.
    static const QRegularExpression forma(
        QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\w+)\s*\))?(.*)$)"));
    // The default is a quoted text kept with its quotes, a possibly negative number or word, or a
    // word followed by "()" such as GetDate().
    static const QRegularExpression padrao(
        QStringLiteral(R"(\bdefault\s+('[^']*'|-?[\w.]+(?:\(\))?))"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression naoNulo(QStringLiteral(R"(\bnot\s+null\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    TDefinicao d;
    const auto m = forma.match(definicao);
    // Example: "varchar(max) not null default 'x'" gives type VARCHAR, size MAX, default "'x'" and
    // NaoNulo true.
    d.Tipo = m.captured(1).toUpper();
    d.Tamanho = m.captured(2).toUpper();
    const QString resto = m.captured(3);
    const auto p = padrao.match(resto);
    if (p.hasMatch())
        d.Padrao = p.captured(1);
    // Only "NOT NULL" sets the flag; "NULL" alone leaves it false.
    d.NaoNulo = naoNulo.match(resto).hasMatch();
    return d;
}

bool TDialeto::PadraoAgora(const QString& padrao)
{
    // GetDate(), in any case, is the one non-constant default the dialects translate into their
    // own current-time expression.
    return padrao.compare(QStringLiteral("GetDate()"), Qt::CaseInsensitive) == 0;
}
