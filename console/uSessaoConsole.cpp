/*
 * Keeps the console's database connections under Qt connection names that carry a per-session
 * prefix. The server connection is built at construction. Once Selecionar picks a database there
 * is a maintenance connection, one connection per tab that Aba opens on first use, and read-only
 * connections from NovaLeitura. Every one of these names goes through AbrirConexao, which records
 * it in FAbertas, so FecharBase can close and remove all of them when the selection changes or the
 * session is destroyed. Aba also keeps each tab's server session value, which Interromper later
 * sends over the maintenance connection. ExecutarComandos runs a split script on any connection.
 */
#include "uSessaoConsole.h"

#include "uSqlTexto.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uPreparada.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace {

QString NovoPrefixo()
{
    // The counter is shared by every session in the process, so two consoles open at once get
    // prefixes such as console_1_ and console_2_, and their names never collide in Qt's
    // process-wide connection registry.
    static QAtomicInteger<quint64> contador;
    return QStringLiteral("console_%1_").arg(++contador);
}

} // namespace

TSessaoConsole::TSessaoConsole(const TConfigBanco& config)
    : FConfig(config), FDialeto(TDialetoConsole::Criar(config.Motor())),
      FServidor(std::make_unique<TConexao>(config, nullptr)), FPrefixo(NovoPrefixo())
{
}

TSessaoConsole::~TSessaoConsole()
{
    FecharBase();
}

QString TSessaoConsole::NomeServidor() const
{
    // PostgreSQL shows the configured host, or localhost when it is blank; the other engines show
    // the server connection's instance folder.
    if (FConfig.Motor() == TMotor::PostgreSQL)
        return FConfig.Servidor.isEmpty() ? QStringLiteral("localhost") : FConfig.Servidor;
    return FServidor ? FServidor->PastaInstancia() : QString();
}

QList<TBaseConsole> TSessaoConsole::Bases()
{
    if (!Conectado())
        throw TErroBanco(Erro());
    return FDialeto->Bases(*FServidor) + FAnexadas;
}

bool TSessaoConsole::AnexarArquivo(const QString& arquivo)
{
    const auto base = FDialeto->ArquivoSomenteLeitura(arquivo);
    if (!base)
        return false;
    // Attaching the same file twice lists it only once.
    if (!FAnexadas.contains(*base))
        FAnexadas << *base;
    return true;
}

void TSessaoConsole::FecharBase()
{
    // This handle is dropped first because a QSqlDatabase still held here would leave the
    // maintenance connection in use when removeDatabase runs.
    FManutencao = QSqlDatabase();
    for (const QString& nome : std::as_const(FAbertas)) {
        {
            // The inner block ends this copy before removeDatabase, which expects no QSqlDatabase
            // handle of the connection to remain alive.
            QSqlDatabase db = QSqlDatabase::database(nome, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    FAbertas.clear();
    FSessoes.clear();
}

void TSessaoConsole::Desselecionar()
{
    FecharBase();
    FBase.reset();
}

void TSessaoConsole::Selecionar(const TBaseConsole& base)
{
    Desselecionar();
    FBase = base;
    try {
        FManutencao = AbrirConexao(FPrefixo + QStringLiteral("manutencao"), false);
    } catch (...) {
        // FBase is cleared again, so a failed open leaves no database selected.
        Desselecionar();
        throw;
    }
}

QSqlDatabase TSessaoConsole::AbrirConexao(const QString& nome, bool somenteLeitura)
{
    if (!FBase)
        throw TErroBanco(QStringLiteral("Selecione uma base!"));
    QSqlDatabase db = QSqlDatabase::addDatabase(FDialeto->DriverQt(), nome);
    // The name is recorded before Abrir, so a connection whose open throws is still removed by
    // FecharBase.
    FAbertas << nome;
    FDialeto->Abrir(db, FConfig, *FBase, somenteLeitura);
    return db;
}

QSqlDatabase& TSessaoConsole::Manutencao()
{
    if (!FBase || !FManutencao.isValid())
        throw TErroBanco(QStringLiteral("Selecione uma base!"));
    return FManutencao;
}

QSqlDatabase TSessaoConsole::Aba(int aba)
{
    const QString nome = FPrefixo + QStringLiteral("aba%1").arg(aba);
    if (FAbertas.contains(nome))
        return QSqlDatabase::database(nome, false);
    QSqlDatabase db = AbrirConexao(nome, false);
    // When the dialect has a session query, its first value becomes the tab's server session for
    // Interromper; if the query fails, the tab simply cannot be cancelled.
    if (const QString sql = FDialeto->SqlSessao(); !sql.isEmpty()) {
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            FSessoes.insert(nome, q.value(0));
    }
    return db;
}

void TSessaoConsole::Interromper(int aba)
{
    const QVariant sessao = FSessoes.value(FPrefixo + QStringLiteral("aba%1").arg(aba));
    // Nothing is done for a tab that was never opened, has no recorded session, or when there is
    // no maintenance connection.
    if (sessao.isNull() || !FManutencao.isValid())
        return;
    // Failing to cancel only makes the drop slower: the result is then read to its end.
    QSqlQuery q(FManutencao);
    if (q.prepare(FDialeto->SqlInterromper())) {
        q.addBindValue(sessao);
        q.exec();
    }
}

QSqlDatabase TSessaoConsole::NovaLeitura()
{
    // Each read gets a new numbered name, such as console_1_leitura2, so several reads can be open
    // at once.
    return AbrirConexao(FPrefixo + QStringLiteral("leitura%1").arg(++FLeituras), true);
}

void TSessaoConsole::FecharLeitura(QSqlDatabase& db)
{
    const QString nome = db.connectionName();
    db.close();
    // The caller's handle is reset before removeDatabase, so no copy of this connection stays in
    // use.
    db = QSqlDatabase();
    FAbertas.removeAll(nome);
    QSqlDatabase::removeDatabase(nome);
}

void TSessaoConsole::Executar(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q(Manutencao());
    if (valores.isEmpty()) {   // DDL cannot be prepared on PostgreSQL
        if (!q.exec(sql))
            throw TErroBanco(q.lastError().text());
        return;
    }
    // Statements with values are prepared and bound by ExecutarPreparada.
    ExecutarPreparada(q, sql, valores);
}

TExecucao ExecutarComandos(QSqlDatabase db, const QString& sql)
{
    TExecucao r;
    for (const QString& comando : SqlTexto::Dividir(sql)) {
        r.Consulta.reset();   // only the last result is shown; an open one would hold the connection
        auto q = std::make_unique<QSqlQuery>(db);
        // Forward-only: SQLite steps and PostgreSQL streams row by row, so the first
        // rows of a large result arrive at once and nothing is read ahead.
        q->setForwardOnly(true);
        ++r.Comandos;
        // Comandos already counts the failing statement, so a script that fails at its third
        // statement reports 3, and no earlier result is kept.
        if (!q->exec(comando)) {
            r.Ok = false;
            r.Erro = q->lastError().text();
            r.Consulta.reset();
            return r;
        }
        // Because Consulta is reset at the start of every statement, it is still set at the end
        // only when the script's final statement returned rows.
        if (q->isSelect()) {
            r.Consulta = std::move(q);
            r.Afetadas = -1;
        } else {
            r.Afetadas = q->numRowsAffected();
        }
    }
    return r;
}
