/*
 * Opens the read-only connections that report data sources run on, and on PostgreSQL creates the
 * server logins they and the workstations use. TConexaoRelatorio::Abrir picks the engine from the
 * main connection's dialect. The SQLite class clones the main connection, makes it query_only,
 * keeps a transaction open and stops queries with a progress handler that checks a deadline and a
 * cancel flag. The PostgreSQL class opens its own libpq session as the reading login, whose
 * password it reads through the main connection from kv_leitor_relatorios; that login, its stored
 * password and its grants come from PrepararLeituraRelatorios, and without them the constructor
 * throws. Both classes read every row into memory and throw once the row or byte limit is passed.
 * PrepararLeituraRelatorios and CriarLoginTrabalho both change logins inside a transaction that
 * holds the "logins_servidor" lock.
 */
#include "uConexaoRelatorio.h"

#include "uConexao.h"
#include "uConsulta.h"
#include "uTransacao.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Logical name passed to NomeBaseServidor to build login names, and compared case-insensitively
// with TTabelaLeitura::Base to send those tables to the public schema.
const QString BasePrincipal = QStringLiteral("KV_Principal");
// The reading login's password, readable by the working login only.
const QString TabelaSenha = QStringLiteral("kv_leitor_relatorios");

// With the default 30 seconds the text reads "passou do tempo limite de 30 s ...".
QString MensagemTempo(int segundos)
{
    return QStringLiteral("passou do tempo limite de %1 s e foi cancelada no servidor").arg(segundos);
}
// %L1 groups the row count by locale; bytes are shown in whole megabytes, so the default 256 *
// 1024 * 1024 shows as 256 MB.
QString MensagemLimite(const TLimitesLeitura& l)
{
    return QStringLiteral("passou do limite de %L1 linhas (%2 MB) de um relatório").arg(l.Linhas).arg(l.Bytes / (1024 * 1024));
}

// ---------------------------------------------------------------- SQLite ----------

class TRelatorioSQLite : public TConexaoRelatorio {
public:
    TRelatorioSQLite(TConexao& principal, const TLimitesLeitura& limites) : FLimites(limites), FConexao(principal.Clonar())
    {
        FConexao->Executar(QStringLiteral("PRAGMA query_only = ON"));
        // The driver exposes its native handle as a QVariant; the type-name check makes sure it
        // really holds a sqlite3* before the cast.
        const QVariant h = FConexao->Db().driver()->handle();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
            throw TErroBanco(QStringLiteral("O driver do SQLite não permite limitar o tempo das consultas."));
        FHandle = *static_cast<sqlite3* const*>(h.data());
        // Called every few thousand steps of the virtual machine: a non-zero return stops it.
        sqlite3_progress_handler(FHandle, 10000, &TRelatorioSQLite::Progresso, this);
        // One transaction stays open across every Ler() until the destructor's ROLLBACK.
        FConexao->Executar(QStringLiteral("BEGIN"));
    }
    ~TRelatorioSQLite() override
    {
        // The result is ignored; the ROLLBACK runs while the clone is still alive, since members
        // are destroyed after this body, and the handler is removed before the handle can close.
        QSqlQuery(FConexao->Db()).exec(QStringLiteral("ROLLBACK"));
        sqlite3_progress_handler(FHandle, 0, nullptr, nullptr);
    }

    // Positional placeholders; n is ignored and values are bound in the order of valores.
    QString Marcador(int) const override { return QStringLiteral("?"); }

    // Reads the whole result, guarding both limits. Each value counts 16 bytes, plus 2 per
    // character of a string or the size of a blob: a row holding a 10-character string and an
    // integer counts (16 + 20) + 16 = 52. The check runs after the row is added, so with Linhas =
    // 200000 the throw comes on row 200001.
    TResultadoLeitura Ler(const QString& sql, const QVariantList& valores) override
    {
        FCancelada = false;
        FPrazo = QDeadlineTimer(std::chrono::seconds(FLimites.Segundos));
        // The program's own statements on this connection (ROLLBACK) run without a limit.
        const auto semPrazo = qScopeGuard([this] { FPrazo = QDeadlineTimer(QDeadlineTimer::Forever); });
        QSqlQuery q(FConexao->Db());
        q.setForwardOnly(true);
        // The driver prepares one statement and refuses any text after it.
        if (!q.prepare(sql))
            Falhar(q);
        for (const QVariant& v : valores)
            q.addBindValue(v);
        // Counted on the clone, not on principal.
        FConexao->ContarComando();
        if (!q.exec())
            Falhar(q);
        TResultadoLeitura r;
        const QSqlRecord registro = q.record();
        for (int i = 0; i < registro.count(); ++i)
            r.Colunas << registro.fieldName(i);
        qsizetype bytes = 0;
        while (q.next()) {
            QVector<QVariant> linha(registro.count());
            for (int i = 0; i < linha.size(); ++i) {
                linha[i] = q.value(i);
                bytes += 16 + (linha[i].metaType().id() == QMetaType::QString ? linha[i].toString().size() * 2
                               : linha[i].metaType().id() == QMetaType::QByteArray ? linha[i].toByteArray().size() : 0);
            }
            r.Linhas.append(std::move(linha));
            if (r.Linhas.size() > FLimites.Linhas || bytes > FLimites.Bytes)
                throw TErroLimiteLeitura(MensagemLimite(FLimites));
        }
        // next() returns false both at the end and when a step failed, for instance after an
        // interrupt; only the error tells them apart.
        if (q.lastError().isValid())
            Falhar(q);
        return r;
    }

    // May run on another thread. The flag is set first, so Falhar reports a cancellation instead
    // of a driver error; sqlite3_interrupt stops the statement running now.
    void Cancelar() override
    {
        FCancelada = true;
        sqlite3_interrupt(FHandle);
    }

private:
    // Returning 1 aborts the running statement, which then fails and reaches Falhar.
    static int Progresso(void* contexto)
    {
        auto* self = static_cast<TRelatorioSQLite*>(contexto);
        return self->FCancelada || self->FPrazo.hasExpired() ? 1 : 0;
    }
    // Sorts a failure: cancellation first, then the deadline, and only then the driver's own text.
    [[noreturn]] void Falhar(const QSqlQuery& q)
    {
        if (FCancelada)
            throw TErroTempoLeitura(QStringLiteral("foi cancelada"), true);
        if (FPrazo.hasExpired())
            throw TErroTempoLeitura(MensagemTempo(FLimites.Segundos), false);
        throw TErroBanco(q.lastError().text());
    }

    TLimitesLeitura FLimites;
    std::unique_ptr<TConexao> FConexao;
    sqlite3* FHandle = nullptr;
    // Forever outside Ler(), so nothing else run on this connection is ever stopped by the
    // handler.
    QDeadlineTimer FPrazo{QDeadlineTimer::Forever};
    // Atomic because Cancelar writes it from another thread while Progresso reads it.
    std::atomic<bool> FCancelada{false};
};

// ------------------------------------------------------------ PostgreSQL ----------

QString ErroPg(PGconn* c) { return QString::fromUtf8(PQerrorMessage(c)).trimmed(); }

class TRelatorioPostgreSQL : public TConexaoRelatorio {
public:
    // Looks up the login's password through principal. Any TErroBanco from that lookup, a missing
    // table for instance, is treated like a missing row. It then connects to the same host, port
    // and database as principal, waiting at most 5 seconds; on failure the half-open PGconn is
    // freed and libpq's message is thrown.
    TRelatorioPostgreSQL(TConexao& principal, const TLimitesLeitura& limites) : FLimites(limites)
    {
        const QString login = LoginLeituraRelatorios(principal);
        TConsulta senha(principal, QStringLiteral("SELECT senha FROM kv_leitor_relatorios WHERE login = :l"));
        senha.Param(QStringLiteral("l"), login);
        bool temSenha = false;
        try {
            temSenha = senha.Abrir();
        } catch (const TErroBanco&) {
        }
        if (!temSenha)
            throw TErroBanco(QStringLiteral("o usuário de leitura dos relatórios (%1) ainda não foi criado no servidor; "
                                            "inicie o programa uma vez com o usuário administrador do PostgreSQL")
                                 .arg(login));
        const QSqlDatabase& db = principal.Db();
        const QByteArray host = db.hostName().toUtf8(), porta = QByteArray::number(db.port()),
                         base = db.databaseName().toUtf8(), usuario = login.toUtf8(),
                         chave = senha.Texto(QStringLiteral("senha")).toUtf8();
        const char* chaves[] = {"host", "port", "dbname", "user", "password", "connect_timeout", "client_encoding",
                                "application_name", nullptr};
        const char* valores[] = {host.constData(), porta.constData(), base.constData(), usuario.constData(),
                                 chave.constData(), "5", "UTF8", "quelvora-relatorios", nullptr};
        FConn = PQconnectdbParams(chaves, valores, 0);
        if (PQstatus(FConn) != CONNECTION_OK) {
            const QString erro = ErroPg(FConn);
            PQfinish(FConn);
            FConn = nullptr;
            throw TErroBanco(erro);
        }
        // Cancel object made from the live connection, so Cancelar can ask the server to stop the
        // running query from another thread.
        FCancelamento = PQgetCancel(FConn);
        Comando("SET client_min_messages TO warning");
        // A workstation that dies mid-query: the server notices and stops it.
        Comando("SET client_connection_check_interval = 2000");
        // REPEATABLE READ gives every query of the transaction the same snapshot; READ ONLY makes
        // the server refuse writes.
        Comando("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    ~TRelatorioPostgreSQL() override
    {
        if (FCancelamento)
            PQfreeCancel(FCancelamento);
        if (FConn)
            PQfinish(FConn);   // the transaction goes with the session
    }

    QString Marcador(int n) const override { return QLatin1Char('$') + QString::number(n); }

    // SET LOCAL lasts until the transaction ends; 30 seconds becomes "statement_timeout = 30000".
    // The qint64 product keeps large second counts from overflowing.
    TResultadoLeitura Ler(const QString& sql, const QVariantList& valores) override
    {
        FCancelada = false;
        // Set again before each query: a query could have changed it for the next ones.
        Comando(QStringLiteral("SET LOCAL statement_timeout = %1").arg(qint64(FLimites.Segundos) * 1000).toLatin1());
        // Parameters travel as text. textos holds the bytes alive while libpq reads the pointers,
        // and a null QVariant becomes a null pointer, which the server takes as SQL NULL. With no
        // type list the server infers each parameter's type.
        QList<QByteArray> textos;
        QVector<const char*> ponteiros;
        for (const QVariant& v : valores)
            textos << Texto(v);
        for (qsizetype i = 0; i < valores.size(); ++i)
            ponteiros << (valores[i].isNull() ? nullptr : textos[i].constData());
        const QByteArray texto = sql.toUtf8();
        // Parse/Bind/Execute: the server refuses a text with more than one statement.
        if (!PQsendQueryParams(FConn, texto.constData(), int(ponteiros.size()), nullptr, ponteiros.constData(), nullptr,
                               nullptr, 0))
            throw TErroBanco(ErroPg(FConn));
        // Every row then arrives as a PGRES_SINGLE_TUPLE result, so the limits can stop reading
        // before the whole result sits in memory; a final PGRES_TUPLES_OK with no rows closes the
        // set.
        PQsetSingleRowMode(FConn);
        TResultadoLeitura r;
        QString erro;
        bool tempo = false, limite = false;
        qsizetype bytes = 0;
        // Drains results until PQgetResult returns null; the connection takes no new command
        // before that, so the loop goes on even after an error or a passed limit.
        while (PGresult* res = PQgetResult(FConn)) {
            const ExecStatusType status = PQresultStatus(res);
            if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                // Column names come from the first result that carries rows.
                if (r.Colunas.isEmpty())
                    for (int c = 0; c < PQnfields(res); ++c)
                        r.Colunas << QString::fromUtf8(PQfname(res, c));
                for (int l = 0; l < PQntuples(res) && !limite; ++l) {
                    QVector<QVariant> linha(PQnfields(res));
                    for (int c = 0; c < linha.size(); ++c) {
                        // The length of the text form, plus 16: the value "abc" counts 19 bytes.
                        bytes += 16 + PQgetlength(res, l, c);
                        linha[c] = Valor(res, l, c);
                    }
                    r.Linhas.append(std::move(linha));
                    // On the first row past a limit, the server is asked to stop sending. The
                    // cancellation that follows may arrive as a 57014 error, which the limit check
                    // below takes precedence over.
                    if (r.Linhas.size() > FLimites.Linhas || bytes > FLimites.Bytes) {
                        limite = true;
                        Cancelar();
                    }
                }
            } else if (status != PGRES_COMMAND_OK && erro.isEmpty()) {
                const char* estado = PQresultErrorField(res, PG_DIAG_SQLSTATE);
                tempo = estado && qstrcmp(estado, "57014") == 0;   // query_canceled
                erro = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
            }
            PQclear(res);
        }
        // The transaction may be aborted by the error or by the cancel, so a fresh one is opened
        // before throwing and the next Ler() finds it working.
        if (limite) {
            Recuperar();
            throw TErroLimiteLeitura(MensagemLimite(FLimites));
        }
        if (!erro.isEmpty()) {
            Recuperar();
            // 57014 comes both from statement_timeout and from PQcancel; FCancelada tells the two
            // apart.
            if (tempo)
                throw FCancelada ? TErroTempoLeitura(QStringLiteral("foi cancelada"), true)
                                 : TErroTempoLeitura(MensagemTempo(FLimites.Segundos), false);
            throw TErroBanco(erro);
        }
        return r;
    }

    // PQcancel sends its request over a connection of its own, so it can run while Ler() waits on
    // FConn; its result and error text are ignored.
    void Cancelar() override
    {
        FCancelada = true;
        char erro[256];
        if (FCancelamento)
            PQcancel(FCancelamento, erro, sizeof erro);
    }

private:
    // Runs a statement that returns no rows. Any status other than PGRES_COMMAND_OK throws, with
    // the result's message, or the connection's when the result has none.
    void Comando(const QByteArray& sql)
    {
        PGresult* res = PQexec(FConn, sql.constData());
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        const QString erro = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        if (!ok)
            throw TErroBanco(erro.isEmpty() ? ErroPg(FConn) : erro);
    }
    // A failed query aborts the transaction; the next sources need a fresh one.
    void Recuperar()
    {
        // The ROLLBACK's outcome is ignored; only the new BEGIN can throw.
        PGresult* res = PQexec(FConn, "ROLLBACK");
        PQclear(res);
        Comando("BEGIN TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }

    // Text forms the server parses for typed parameters: ISO dates, times and timestamps with
    // milliseconds, booleans as "1"/"0", and bytea in hex escape, so the bytes 0x01 0xFF go as
    // "\x01ff". Anything else goes as its QString in UTF-8.
    static QByteArray Texto(const QVariant& v)
    {
        switch (v.metaType().id()) {
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate).toLatin1();
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
        case QMetaType::Bool:
            return v.toBool() ? "1" : "0";
        case QMetaType::QByteArray: {
            return "\\x" + v.toByteArray().toHex();
        }
        default:
            return v.toString().toUtf8();
        }
    }

    // The same types Qt's driver gives, so fields format alike on both paths.
    static QVariant Valor(const PGresult* res, int l, int c)
    {
        // A NULL of any column type comes back as a null QVariant of string type.
        if (PQgetisnull(res, l, c))
            return QVariant(QMetaType(QMetaType::QString));
        const char* bruto = PQgetvalue(res, l, c);
        const QString s = QString::fromUtf8(bruto, PQgetlength(res, l, c));
        switch (PQftype(res, c)) {
        case 16: return s == u"t";                        // bool
        case 20: return s.toLongLong();                   // int8
        case 21: case 23: return s.toInt();               // int2, int4
        case 26: return s.toUInt();                       // oid
        case 700: case 701: return s.toDouble();          // float4, float8
        case 1082: return QDate::fromString(s, Qt::ISODate);
        // Keeps "HH:mm:ss.zzz": "12:34:56.789123" becomes "12:34:56.789".
        case 1083: return QTime::fromString(s.left(12), Qt::ISODateWithMs);
        case 1114: case 1184: {                           // timestamp (with time zone)
            // The space between date and time becomes 'T', and the fraction is cut to three
            // digits, so "hh:mm:ss.123456+00" becomes "hh:mm:ss.123+00". The zone suffix after the
            // digits is kept; with time zone, the parsed moment is converted to local time.
            QString t = s;
            t.replace(10, 1, QLatin1Char('T'));
            const qsizetype ponto = t.indexOf(u'.');
            if (ponto > 0) {
                qsizetype fim = ponto + 1;
                while (fim < t.size() && t[fim].isDigit())
                    ++fim;
                // Removes from min(ponto + 4, fim) to fim; a fraction of three digits or fewer
                // loses nothing.
                t.remove(ponto + 4 < fim ? ponto + 4 : fim, fim - (ponto + 4 < fim ? ponto + 4 : fim));
            }
            QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
            return PQftype(res, c) == 1184 ? dt.toLocalTime() : dt;
        }
        case 17: {                                        // bytea
            size_t n = 0;
            // Decodes the text form into a buffer allocated by libpq, which is copied into the
            // QByteArray and then released with PQfreemem.
            unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(bruto), &n);
            QByteArray a(reinterpret_cast<const char*>(b), qsizetype(n));
            PQfreemem(b);
            return a;
        }
        // numeric stays text so no digits are lost to a double.
        default: return s;                               // text, numeric (exact, as text), ...
        }
    }

    TLimitesLeitura FLimites;
    // Owned: closed by PQfinish in the destructor, which also ends the open transaction.
    PGconn* FConn = nullptr;
    PGcancel* FCancelamento = nullptr;
    std::atomic<bool> FCancelada{false};
};

// Lower-cases the name, so it matches the folded names in the catalogue, and doubles embedded
// quotes: KV_Principal_relatorios becomes "kv_principal_relatorios".
QString Identificador(const QString& nome)
{
    // Names here are ours (catalogue tables, base name plus digits); quoted all the same.
    QString s = nome.toLower();
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// 40 characters, each drawn by the system generator from letras (the terminating zero excluded).
QString SenhaAleatoria()
{
    static const char letras[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 40; ++i)
        s += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras - 1))]);
    return s;
}

// Runs sql with its :v parameter bound to valor; true when it returns at least one row.
bool Existe(TConexao& c, const QString& sql, const QString& valor)
{
    TConsulta q(c, sql);
    q.Param(QStringLiteral("v"), valor);
    return q.Abrir();
}

} // namespace

// Any engine other than PostgreSQL gets the SQLite class.
std::unique_ptr<TConexaoRelatorio> TConexaoRelatorio::Abrir(TConexao& principal, const TLimitesLeitura& limites)
{
    if (principal.Dialeto().Motor() == TMotor::PostgreSQL)
        return std::make_unique<TRelatorioPostgreSQL>(principal, limites);
    return std::make_unique<TRelatorioSQLite>(principal, limites);
}

// The main database's server name, lower case plus the configured suffix, followed by
// "_relatorios": with suffix "_t" the login is "kv_principal_t_relatorios".
QString LoginLeituraRelatorios(const TConexao& conexao)
{
    return conexao.NomeBaseServidor(BasePrincipal) + QStringLiteral("_relatorios");
}

// False on SQLite and when current_user has no row in pg_roles.
bool LoginSuperusuario(TConexao& conexao)
{
    if (conexao.Dialeto().Motor() != TMotor::PostgreSQL)
        return false;
    TConsulta q(conexao, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"));
    return q.Abrir() && q.Bool(QStringLiteral("rolsuper"));
}

void PrepararLeituraRelatorios(TConexao& conexao, const QList<TTabelaLeitura>& tabelas, bool tabelasMudaram)
{
    if (conexao.Dialeto().Motor() != TMotor::PostgreSQL)
        return;
    const QString login = LoginLeituraRelatorios(conexao);
    const QString papel = Identificador(login);
    {
        // An ordinary start: one look.
        TConsulta q(conexao, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :v) AS papel, "
                                            "to_regclass('kv_leitor_relatorios') IS NOT NULL AS tabela"));
        q.Param(QStringLiteral("v"), login);
        // The fast path needs all four: tables unchanged, role present, password table present and
        // a row for this login. Anything else falls through to the locked path.
        if (!tabelasMudaram && q.Abrir() && q.Bool(QStringLiteral("papel")) && q.Bool(QStringLiteral("tabela"))
            && Existe(conexao, QStringLiteral("SELECT 1 FROM kv_leitor_relatorios WHERE login = :v"), login))
            return;
    }
    // Same lock as CriarLoginTrabalho, so workstations starting together do not create the role
    // twice.
    TTransacao transacao(conexao);
    transacao.Travar(QStringLiteral("logins_servidor"));
    conexao.Executar(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (login VARCHAR(63) PRIMARY KEY, senha VARCHAR(100) NOT NULL)")
                         .arg(TabelaSenha));
    conexao.Executar(QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(TabelaSenha));

    const bool existe = Existe(conexao, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :v"), login);
    const bool temSenha = Existe(conexao, QStringLiteral("SELECT 1 FROM kv_leitor_relatorios WHERE login = :v"), login);
    // Creating a role or changing its password needs superuser or CREATEROLE. Without either, the
    // role and the stored password are left as they are.
    TConsulta pode(conexao, QStringLiteral("SELECT rolsuper OR rolcreaterole AS pode FROM pg_roles WHERE rolname = current_user"));
    const bool criaPapeis = pode.Abrir() && pode.Bool(QStringLiteral("pode"));
    // A role that exists without a stored password gets a new one through ALTER ROLE, since the
    // old password cannot be read back. The row is then replaced with a delete followed by an
    // insert.
    if ((!existe || !temSenha) && criaPapeis) {
        // Role statements take no parameters; the password is ours, letters and digits only.
        const QString senha = SenhaAleatoria();
        conexao.Executar(existe ? QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(papel, senha)
                                : QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT "
                                                 "NOREPLICATION NOBYPASSRLS PASSWORD '%2'")
                                      .arg(papel, senha));
        // Every session of the role starts read-only by default, on top of the READ ONLY
        // transaction the report connection opens.
        conexao.Executar(QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(papel));
        TConsulta(conexao, QStringLiteral("DELETE FROM kv_leitor_relatorios WHERE login = :l")).Param(QStringLiteral("l"), login).Executar();
        TConsulta(conexao, QStringLiteral("INSERT INTO kv_leitor_relatorios (login, senha) VALUES (:l, :s)"))
            .Param(QStringLiteral("l"), login)
            .Param(QStringLiteral("s"), senha)
            .Executar();
    }
    // Still no role, as when this login may not create one: the password table is committed and no
    // grants are made.
    if (!Existe(conexao, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :v"), login)) {
        transacao.Confirmar();
        return;   // reports say so when they open
    }

    // Exactly the listed tables: whatever was granted before is taken back first.
    QStringList esquemas;
    for (const TTabelaLeitura& t : tabelas) {
        const QString esquema = t.Base.compare(BasePrincipal, Qt::CaseInsensitive) == 0 ? QStringLiteral("public") : t.Base.toLower();
        if (!esquemas.contains(esquema) && Existe(conexao, QStringLiteral("SELECT 1 FROM information_schema.schemata WHERE schema_name = :v"), esquema))
            esquemas << esquema;
    }
    for (const QString& esquema : esquemas) {
        // Revoking on every table of the schema first means a table dropped from the list loses
        // its grant.
        conexao.Executar(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(Identificador(esquema), papel));
        conexao.Executar(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(Identificador(esquema), papel));
    }
    for (const TTabelaLeitura& t : tabelas) {
        const QString esquema = t.Base.compare(BasePrincipal, Qt::CaseInsensitive) == 0 ? QStringLiteral("public") : t.Base.toLower();
        if (!esquemas.contains(esquema))
            continue;
        // Hidden columns are matched case-insensitively. When any are hidden, the grant lists the
        // remaining columns; otherwise it covers the whole table.
        TConsulta colunas(conexao, QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                  "WHERE table_schema = :e AND table_name = :t ORDER BY ordinal_position"));
        colunas.Param(QStringLiteral("e"), esquema).Param(QStringLiteral("t"), t.Tabela.toLower()).Executar();
        QStringList lista;
        bool oculta = false;
        while (colunas.Proximo()) {
            const QString nome = colunas.Texto(QStringLiteral("column_name"));
            bool esconder = false;
            for (const QString& o : t.ColunasOcultas)
                esconder = esconder || o.compare(nome, Qt::CaseInsensitive) == 0;
            oculta = oculta || esconder;
            if (!esconder)
                lista << Identificador(nome);
        }
        // An empty list also skips a table whose every column is hidden.
        if (lista.isEmpty())
            continue;   // not made yet
        // Identificador lower-cases the table name, matching the lower-cased name the column query
        // used.
        const QString alvo = Identificador(esquema) + QLatin1Char('.') + Identificador(t.Tabela);
        conexao.Executar(oculta ? QStringLiteral("GRANT SELECT (%1) ON %2 TO %3").arg(lista.join(QStringLiteral(", ")), alvo, papel)
                                : QStringLiteral("GRANT SELECT ON %1 TO %2").arg(alvo, papel));
    }
    transacao.Confirmar();
}

QString LoginTrabalho(const TConexao& conexao)
{
    return conexao.NomeBaseServidor(BasePrincipal) + QStringLiteral("_estacoes");
}

// Returns nullopt on SQLite, for a login that is not a superuser, and when the workstations' login
// already exists. The first check spares every start a transaction; the check under the lock
// covers a workstation that made the login in between.
std::optional<TLoginCriado> CriarLoginTrabalho(TConexao& conexao)
{
    if (conexao.Dialeto().Motor() != TMotor::PostgreSQL || !LoginSuperusuario(conexao))
        return std::nullopt;
    const QString login = LoginTrabalho(conexao);
    if (Existe(conexao, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :v"), login))
        return std::nullopt;
    const QString papel = Identificador(login);
    const QString senha = SenhaAleatoria();
    TTransacao transacao(conexao);
    // Workstations starting together: one makes it, the others find it made. One lock for
    // every change to the logins and their rights (they touch the same catalogue rows).
    transacao.Travar(QStringLiteral("logins_servidor"));
    if (Existe(conexao, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :v"), login)) {
        transacao.Confirmar();
        return std::nullopt;
    }
    conexao.Executar(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS "
                                    "PASSWORD '%2'")
                         .arg(papel, senha));
    // The new login gets the main database, the kv_imagens schema and every table and function in
    // public and kv_imagens.
    conexao.Executar(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(Identificador(conexao.NomeBaseServidor(BasePrincipal)), papel));
    // All the ALTER statements are gathered from the catalogue before any of them runs.
    QStringList comandos;
    {
        TConsulta q(conexao, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname = 'kv_imagens'"));
        q.Executar();
        while (q.Proximo())
            comandos << QStringLiteral("ALTER SCHEMA %1 OWNER TO %2").arg(Identificador(q.Texto(QStringLiteral("nspname"))), papel);
    }
    {
        TConsulta q(conexao, QStringLiteral("SELECT schemaname, tablename FROM pg_tables WHERE schemaname IN ('public', 'kv_imagens')"));
        q.Executar();
        while (q.Proximo())
            comandos << QStringLiteral("ALTER TABLE %1.%2 OWNER TO %3")
                            .arg(Identificador(q.Texto(QStringLiteral("schemaname"))), Identificador(q.Texto(QStringLiteral("tablename"))), papel);
    }
    {
        // regprocedure text is the function's name with its argument types, already quoted where
        // needed, so it is used without Identificador.
        TConsulta q(conexao, QStringLiteral("SELECT CAST(CAST(p.oid AS regprocedure) AS TEXT) AS funcao FROM pg_proc p "
                                            "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname IN ('public', 'kv_imagens')"));
        q.Executar();
        while (q.Proximo())
            comandos << QStringLiteral("ALTER FUNCTION %1 OWNER TO %2").arg(q.Texto(QStringLiteral("funcao")), papel);
    }
    for (const QString& c : comandos)
        conexao.Executar(c);
    transacao.Confirmar();
    // The generated password is returned to the caller; this function keeps it nowhere besides the
    // role itself.
    return TLoginCriado{login, senha};
}
