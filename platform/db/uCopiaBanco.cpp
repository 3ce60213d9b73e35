/*
 * Copies the main and image databases with each engine's own tool while others keep writing, and
 * restores such a copy into a new place beside the current one. For SQLite, Copiar runs VACUUM
 * INTO for the main schema and the attached KV_Imagens schema; for PostgreSQL it runs pg_dump in
 * custom format, and Restaurar mirrors this with file copies or pg_restore. Restaurar fills its
 * target under a partial name and renames it only as the last step, removing the partial target on
 * the failures it catches. The client programs are found by ProgramaPostgreSQL and run by
 * RodarCliente with the current configuration's host, port, user and password.
 */
#include "uCopiaBanco.h"

#include "uErroBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVersionNumber>

namespace CopiaBanco {
namespace {

// These names are shared by Copiar, Restaurar and Arquivos, so the files one of them writes are
// the ones the others look for.
const QString ArquivoPrincipal = QStringLiteral("KV_Principal.db");
const QString ArquivoImagens = QStringLiteral("KV_Imagens.db");
const QString ArquivoDump = QStringLiteral("kv_principal.dump");

// The target path is bound as a parameter, so a folder whose name holds quotes needs no escaping
// in the statement text; a failure carries the driver's message.
void Rodar(QSqlDatabase& db, const QString& sql, const QString& arquivo)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(arquivo);
    if (!q.exec())
        throw TErroBanco(q.lastError().text());
}

// host[,port] as Config.ini writes it.
QPair<QString, QString> HostPorta(const QString& servidor)
{
    // Example: "srv\\inst,5433" splits into "srv\\inst" and "5433", and the host keeps only "srv";
    // an empty text gives "localhost" and "5432". The part after the backslash is a SQLite
    // instance folder (see Restaurar) and means nothing to the client programs.
    const QStringList partes = servidor.trimmed().split(QLatin1Char(','));
    QString host = partes.value(0).trimmed();
    const qsizetype barra = host.indexOf(QLatin1Char('\\'));
    if (barra >= 0)
        host = host.left(barra);
    const QString porta = partes.size() > 1 ? partes.value(1).trimmed() : QStringLiteral("5432");
    return {host.isEmpty() ? QStringLiteral("localhost") : host, porta};
}

// Runs a PostgreSQL client program; the password goes through the environment, never
// the command line.
void RodarCliente(const QString& programa, const QStringList& argumentos, const TConfigBanco& config)
{
    // An empty path means neither the server folders nor PATH hold the program.
    const QString caminho = ProgramaPostgreSQL(programa);
    if (caminho.isEmpty())
        throw TErroBanco(QStringLiteral("Programa %1 não encontrado neste computador.").arg(programa));
    const auto [host, porta] = HostPorta(config.Servidor);
    QProcess processo;
    // The whole system environment is kept so PATH and locale reach the client; PGCONNECT_TIMEOUT
    // of 10 seconds keeps an unreachable server from stalling the copy at connect.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("PGPASSWORD"), config.Senha);
    ambiente.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    processo.setProcessEnvironment(ambiente);
    QStringList todos{QStringLiteral("-h"), host, QStringLiteral("-p"), porta};
    if (!config.Usuario.isEmpty())
        todos << QStringLiteral("-U") << config.Usuario;
    // --no-password makes the client fail instead of prompting on a console nobody sees when the
    // password is refused.
    todos << QStringLiteral("--no-password") << argumentos;
    processo.start(caminho, todos);
    // The wait has no time limit, as a large dump may take long; a failed start, a crash or a
    // non-zero exit all become TErroBanco, with the program's stderr joined onto one line.
    if (!processo.waitForFinished(-1) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw TErroBanco(QStringLiteral("%1 falhou: %2").arg(programa,
                         QString::fromLocal8Bit(processo.readAllStandardError()).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

} // namespace

QString ProgramaPostgreSQL(const QString& nome)
{
    // The newest server folder first: a client older than the server refuses to dump.
    QStringList pastas;
    // Each subfolder of /usr/lib/postgresql is taken as a version, giving candidate folders such
    // as /usr/lib/postgresql/16/bin.
    for (const QString& v : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        pastas << QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    // Section 4 of "/usr/lib/postgresql/16/bin" is "16"; comparing as version numbers puts 16
    // before 9, which plain text order would not.
    std::sort(pastas.begin(), pastas.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a.section(QLatin1Char('/'), 4, 4))
            > QVersionNumber::fromString(b.section(QLatin1Char('/'), 4, 4));
    });
    // PATH is searched only when no server folder holds the program.
    const QString achado = QStandardPaths::findExecutable(nome, pastas);
    return achado.isEmpty() ? QStandardPaths::findExecutable(nome) : achado;
}

QStringList Arquivos(TMotor motor)
{
    // The order matches what Copiar returns for the same engine.
    return motor == TMotor::SQLite ? QStringList{ArquivoPrincipal, ArquivoImagens} : QStringList{ArquivoDump};
}

QStringList Copiar(TConexao& conexao, const QString& pasta)
{
    // The image base is reached through the same connection as the schema KV_Imagens, so both
    // files are written from one connection.
    if (conexao.Dialeto().Motor() == TMotor::SQLite) {
        // VACUUM INTO reads one consistent snapshot of each file while writers go on.
        Rodar(conexao.Db(), QStringLiteral("VACUUM main INTO ?"), QDir(pasta).filePath(ArquivoPrincipal));
        Rodar(conexao.Db(), QStringLiteral("VACUUM KV_Imagens INTO ?"), QDir(pasta).filePath(ArquivoImagens));
        return {ArquivoPrincipal, ArquivoImagens};
    }
    // pg_dump runs in one repeatable-read snapshot: a booking's rows are all in or all out.
    RodarCliente(QStringLiteral("pg_dump"),
                 {QStringLiteral("-Fc"), QStringLiteral("-f"), QDir(pasta).filePath(ArquivoDump),
                  conexao.NomeBaseServidor(QStringLiteral("KV_Principal"))},
                 conexao.Config());
    return {ArquivoDump};
}

TDestino Restaurar(const TConfigBanco& atual, const QString& pasta, const QString& nome,
                   const std::function<void(const QString& passo)>& passo)
{
    // The result starts as the current configuration; each branch changes only what points at the
    // new place.
    TDestino destino{atual, {}};
    if (atual.Motor() == TMotor::SQLite) {
        // The folder name is the first 30 characters of nome.
        const QString instancia = nome.left(30);
        const QString alvo = QDir(atual.RaizDados).filePath(instancia);
        const QString parcial = alvo + QStringLiteral(".parcial");
        // A leftover ".parcial" folder from an interrupted restore also blocks, so nothing is
        // merged into it.
        if (QFileInfo::exists(alvo) || QFileInfo::exists(parcial))
            throw TErroBanco(QStringLiteral("A pasta %1 já existe.").arg(QDir::toNativeSeparators(alvo)));
        if (!QDir().mkpath(parcial))
            throw TErroBanco(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(parcial)));
        for (const QString& arquivo : Arquivos(TMotor::SQLite)) {
            // A failed copy removes the whole partial folder before throwing.
            if (!QFile::copy(QDir(pasta).filePath(arquivo), QDir(parcial).filePath(arquivo))) {
                QDir(parcial).removeRecursively();
                throw TErroBanco(QStringLiteral("Não foi possível copiar %1.").arg(arquivo));
            }
            if (passo)
                passo(arquivo);
        }
        // Until this rename succeeds the copy exists only under the ".parcial" name.
        if (!QDir().rename(parcial, alvo)) {
            QDir(parcial).removeRecursively();
            throw TErroBanco(QStringLiteral("Não foi possível concluir a pasta %1.").arg(QDir::toNativeSeparators(alvo)));
        }
        // The server text keeps its host part; the instance after the backslash is the new folder.
        const qsizetype barra = atual.Servidor.indexOf(QLatin1Char('\\'));
        // Example: current "srv\\Casa" restored as "Teste" gives "srv\\Teste"; a current "Casa"
        // without a backslash gives "\\Teste".
        destino.Config.Servidor = (barra >= 0 ? atual.Servidor.left(barra) : QString()) + QLatin1Char('\\') + instancia;
        destino.Descricao = QDir::toNativeSeparators(alvo);
        return destino;
    }
    // Example: suffix "" and nome "Teste" give suffix "_teste", base "kv_principal_teste" and
    // partial "kv_principal_teste_parcial"; lower case matches how PostgreSQL folds unquoted
    // names.
    destino.Config.SufixoBase = atual.SufixoBase + QLatin1Char('_') + nome.toLower();
    const QString base = QStringLiteral("kv_principal") + destino.Config.SufixoBase;
    const QString parcial = base + QStringLiteral("_parcial");
    {
        // The block closes this connection once the empty partial database exists.
        TConexao servidor(atual);
        if (!servidor.Conectado())
            throw TErroBanco(servidor.UltimoErro());
        QSqlQuery existe(servidor.Db());
        // Both names are checked, so a partial database left by an interrupted restore blocks as
        // well.
        existe.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ? OR datname = ?"));
        existe.addBindValue(base);
        existe.addBindValue(parcial);
        if (!existe.exec())
            throw TErroBanco(existe.lastError().text());
        if (existe.next())
            throw TErroBanco(QStringLiteral("O banco %1 já existe.").arg(base));
        // The name is ours: a fixed prefix and digits.
        servidor.Executar(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(parcial));
    }
    // A TErroBanco from the restore or the rename drops the partial database and rethrows the same
    // error.
    try {
        RodarCliente(QStringLiteral("pg_restore"),
                     {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"), QStringLiteral("-d"), parcial,
                      QDir(pasta).filePath(ArquivoDump)},
                     atual);
        if (passo)
            passo(ArquivoDump);
        TConexao servidor(atual);
        if (!servidor.Conectado())
            throw TErroBanco(servidor.UltimoErro());
        servidor.Executar(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(parcial, base));
    } catch (const TErroBanco&) {
        // A half-restored database is no copy: it goes.
        TConexao servidor(atual);
        // When the server cannot be reached here, the partial database stays and the original
        // error still propagates.
        if (servidor.Conectado())
            servidor.Executar(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(parcial));
        throw;
    }
    destino.Descricao = base;
    return destino;
}

} // namespace CopiaBanco
