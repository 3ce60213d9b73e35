#include "uConexao.h"

#include "uErroBanco.h"
#include "../ui/uDialogos.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <libpq-fe.h>

namespace {

QString NovoNomeConexao()
{
    static QAtomicInteger<quint64> contador;
    return QStringLiteral("quelvora_%1").arg(++contador);
}

const QString BasePrincipal = QStringLiteral("KV_Principal");
const QString BaseImagens = QStringLiteral("KV_Imagens");

} // namespace

TMotor TConfigBanco::Motor() const
{
    return Banco.trimmed().compare(QStringLiteral("POSTGRESQL"), Qt::CaseInsensitive) == 0 ? TMotor::PostgreSQL
                                                                                         : TMotor::SQLite;
}

TConexao::TConexao(const TConfigBanco& config, TDialogos* dialogos)
    : FConfig(config), FDialogos(dialogos), FDialeto(TDialeto::Criar(config.Motor())), FNome(NovoNomeConexao())
{
    if (!Abrir(QString())) {
        if (FDialogos)
            FDialogos->Erro(QStringLiteral("Erro ao conectar-se: ") + FUltimoErro);
    }
}

TConexao::~TConexao()
{
    Fechar();
}

void TConexao::Fechar()
{
    // Statements go before their connection.
    FPreparadas.clear();
    if (FDb.isValid()) {
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNome);
    }
}

bool TConexao::Conectado() const
{
    return FDb.isValid() && (FDb.isOpen() || FPerdida);
}

QString TConexao::ParteInstancia(const QString& servidor)
{
    const qsizetype barra = servidor.indexOf(QLatin1Char('\\'));
    return (barra >= 0 ? servidor.mid(barra + 1) : servidor).left(30);
}

QString TConexao::PastaInstancia() const
{
    return QDir(FConfig.RaizDados).filePath(ParteInstancia(FConfig.Servidor)) + QLatin1Char('/');
}

QString TConexao::ArquivoSQLite(const QString& base) const
{
    return PastaInstancia() + base + QStringLiteral(".db");
}

QString TConexao::NomeBaseServidor(const QString& base) const
{
    return base.toLower() + FConfig.SufixoBase;
}

// nomeBase empty: server level. SQLite has no server: it checks that the instance
// folder can be written and keeps an in-memory database open until a base is chosen.
bool TConexao::Abrir(const QString& nomeBase)
{
    Fechar();
    ++FGeracao;
    FPerdida = false;
    FArquivoAtual.clear();
    FComandosSessao.clear();
    FDb = QSqlDatabase::addDatabase(FDialeto->DriverQt(), FNome);
    if (FDialeto->Motor() == TMotor::PostgreSQL) {
        QString host = FConfig.Servidor.trimmed();
        int porta = 5432;
        const qsizetype virgula = host.indexOf(QLatin1Char(','));
        if (virgula >= 0) {
            porta = host.mid(virgula + 1).trimmed().toInt();
            host = host.left(virgula).trimmed();
        }
        FDb.setHostName(host.isEmpty() ? QStringLiteral("localhost") : host);
        FDb.setPort(porta);
        FDb.setUserName(FConfig.Usuario);
        FDb.setDatabaseName(nomeBase.isEmpty() ? QStringLiteral("postgres") : NomeBaseServidor(nomeBase));
        FDb.setConnectOptions(QStringLiteral("connect_timeout=5"));
        FDb.setNumericalPrecisionPolicy(QSql::HighPrecision);
        bool aberto = AbrirComSenha(FConfig.Senha);
        if (!aberto && !FConfig.SenhaAlternativa.isEmpty() && FConfig.SenhaAlternativa != FConfig.Senha) {
            const QString primeiroErro = FUltimoErro;
            aberto = AbrirComSenha(FConfig.SenhaAlternativa);
            if (aberto)
                FConfig.Senha = FConfig.SenhaAlternativa;   // clones and reconnections use the one that worked
            else
                FUltimoErro = primeiroErro;
        }
        if (!aberto) {
            Fechar();
            return false;
        }
        FConfig.SenhaAlternativa.clear();
        // Notices ("already exists, skipping") are not for the user.
        QSqlQuery(FDb).exec(QStringLiteral("SET client_min_messages TO warning"));
        FBaseAtual = nomeBase;
        return true;
    } else {
        const QString pasta = PastaInstancia();
        if (!QDir().mkpath(pasta)) {
            FUltimoErro = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(pasta));
            return false;
        }
        QTemporaryFile teste(pasta + QStringLiteral("teste_escrita_XXXXXX"));
        if (!teste.open()) {
            FUltimoErro = QStringLiteral("sem permissão de escrita na pasta %1").arg(QDir::toNativeSeparators(pasta));
            return false;
        }
        FDb.setDatabaseName(nomeBase.isEmpty() ? QStringLiteral(":memory:") : ArquivoSQLite(nomeBase));
        FDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, FConfig.EsperaBloqueioMs)));
    }
    if (!FDb.open()) {
        FUltimoErro = FDb.lastError().text();
        Fechar();
        return false;
    }
    FBaseAtual = nomeBase;
    if (!nomeBase.isEmpty()) {
        FArquivoAtual = ArquivoSQLite(nomeBase);
        PrepararSQLite();
    }
    return true;
}

bool TConexao::AbrirComSenha(const QString& senha)
{
    FDb.setPassword(senha);
    if (FDb.open())
        return true;
    FUltimoErro = FDb.lastError().text();
    return false;
}

void TConexao::PrepararSQLite()
{
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS KV_Imagens"));
    q.addBindValue(ArquivoSQLite(BaseImagens));
    if (!q.exec())
        throw TErroBanco(QStringLiteral("Erro ao anexar a base KV_Imagens: ") + q.lastError().text());
    ConferirEscrita();
    // Straight to the driver: this also runs while a lost connection is being reopened.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA KV_Imagens.journal_mode=WAL"}) {
        QSqlQuery p(FDb);
        if (!p.exec(QLatin1String(pragma)))
            throw TErroBanco(p.lastError().text());
    }
}

// SQLite opens a file it may not write read-only without a word; every later write
// would fail, so say so now.
void TConexao::ConferirEscrita() const
{
    QSqlQuery q(FDb);
    for (const QString& base : {BasePrincipal, BaseImagens}) {
        const QString arquivo = ArquivoSQLite(base);
        const QString esquema = base == BasePrincipal ? QStringLiteral("main") : base;
        const QString falha = QStringLiteral("sem permissão de escrita no arquivo %1").arg(QDir::toNativeSeparators(arquivo));
        if (QFileInfo::exists(arquivo) && !QFileInfo(arquivo).isWritable())
            throw TErroBanco(falha);
        // A read-only disk, or a user the file's mode does not stop: try a write and undo it.
        // Another workstation writing right now says nothing either way.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            continue;
        const bool pode = q.exec(QStringLiteral("CREATE TABLE %1.quelvora_teste_escrita (x INTEGER)").arg(esquema));
        const QString erro = q.lastError().text();
        QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
        if (!pode)
            throw TErroBanco(falha + QStringLiteral(" (") + erro + QLatin1Char(')'));
    }
}

bool TConexao::ExisteBase(const QString& base)
{
    if (FDialeto->Motor() == TMotor::SQLite)
        return QFileInfo::exists(ArquivoSQLite(base));

    const bool imagens = base.compare(BaseImagens, Qt::CaseInsensitive) == 0;
    const QString banco = NomeBaseServidor(imagens ? BasePrincipal : base);
    auto existeBanco = [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
        q.addBindValue(banco);
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
        return q.next();
    };
    if (!imagens)
        return existeBanco(FDb);
    // The image "database" is a schema inside the main one.
    if (!existeBanco(FDb))
        return false;
    auto principal = Clonar();
    principal->UsarBase(BasePrincipal);
    QSqlQuery q(principal->Db());
    q.prepare(QStringLiteral("SELECT 1 FROM information_schema.schemata WHERE schema_name = ?"));
    q.addBindValue(BaseImagens.toLower());
    if (!q.exec())
        throw TErroBanco(q.lastError().text());
    return q.next();
}

void TConexao::CriarBase(const QString& base)
{
    if (FDialeto->Motor() == TMotor::SQLite) {
        const QString nomeTmp = FNome + QStringLiteral("_criar");
        bool ok = false;
        QString erro;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeTmp);
            db.setDatabaseName(ArquivoSQLite(base));
            ok = db.open();
            if (ok) {
                QSqlQuery q(db);
                ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                if (!ok)
                    erro = q.lastError().text();
            } else {
                erro = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nomeTmp);
        if (!ok)
            throw TErroBanco(erro);
        return;
    }
    if (base.compare(BaseImagens, Qt::CaseInsensitive) == 0) {
        auto principal = Clonar();
        principal->UsarBase(BasePrincipal);
        principal->Executar(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + base.toLower());
        return;
    }
    // Identifiers cannot be bound; the name is ours (a fixed base name plus a suffix of digits).
    Executar(QStringLiteral("CREATE DATABASE ") + NomeBaseServidor(base) + QStringLiteral(" ENCODING 'UTF8'"));
}

void TConexao::UsarBase(const QString& base)
{
    if (!Abrir(base))
        throw TErroBanco(FUltimoErro);
}

std::unique_ptr<TConexao> TConexao::Clonar() const
{
    auto copia = std::make_unique<TConexao>(FConfig, nullptr);
    if (!copia->Conectado())
        throw TErroBanco(copia->UltimoErro());
    if (!FBaseAtual.isEmpty())
        copia->UsarBase(FBaseAtual);
    return copia;
}

void TConexao::Executar(const QString& sql)
{
    const bool escrita = FProfundidade > 0;
    Garantir(escrita);
    QSqlQuery q(FDb);
    ++FComandos;
    if (!q.exec(sql))
        Falhou(q.lastError(), escrita);
}

void TConexao::ExecutarSessao(const QString& sql)
{
    Executar(sql);
    FComandosSessao << sql;
}

void TConexao::IniciarTransacao()
{
    if (FProfundidade > 0) {
        ++FProfundidade;
        return;
    }
    FSomenteDesfazer = false;
    Garantir(true);
    QSqlQuery q(FDb);
    ++FComandos;
    if (!q.exec(FDialeto->ComandoIniciarTransacao()))
        Falhou(q.lastError(), true);
    FProfundidade = 1;
}

void TConexao::ConfirmarTransacao()
{
    if (FProfundidade <= 0)
        return;
    if (--FProfundidade > 0)
        return;
    if (FSomenteDesfazer) {
        QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
        throw TErroBanco(QStringLiteral("A operação foi desfeita por uma falha anterior."));
    }
    if (FPerdida)   // a step failed with the server gone and the caller went on
        throw TErroSemConexao(true);
    // PostgreSQL: the transaction's number, so that a COMMIT whose answer was lost
    // with the server can be looked up once it is back (and never written twice).
    QVariant numero;
    if (FDialeto->Motor() == TMotor::PostgreSQL) {
        QSqlQuery n(FDb);   // not counted: part of the COMMIT
        if (!n.exec(QStringLiteral("SELECT txid_current_if_assigned()")) || !n.next()) {
            const QSqlError erro = n.lastError();
            QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
            Falhou(erro, true);
        }
        numero = n.value(0);
    }
    QSqlQuery q(FDb);
    ++FComandos;
    if (q.exec(QStringLiteral("COMMIT")))
        return;
    const QSqlError erro = q.lastError();
    if (!numero.isNull() && ServidorFechou()) {
        MarcarPerdida();
        if (ConfirmadaAntesDaQueda(numero))
            return;
    }
    QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
    Falhou(erro, true);
}

bool TConexao::ConfirmadaAntesDaQueda(const QVariant& transacao)
{
    if (!Reconectar())
        return false;
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("SELECT txid_status(?)"));
    q.addBindValue(transacao.toLongLong());
    return q.exec() && q.next() && q.value(0).toString() == u"committed";
}

// --- a server that goes away ------------------------------------------------------------

namespace {

// PostgreSQL: SQLSTATE classes of a connection that is gone (08: connection exception;
// 57P01-57P03: the server shut down or is starting).
bool CodigoDeQueda(const QString& codigo)
{
    return codigo.startsWith(QLatin1String("08")) || codigo == u"57P01" || codigo == u"57P02" || codigo == u"57P03";
}

// SQLite result codes (primary part): busy/locked by another connection, and the
// file or its disk no longer usable.
enum { SqliteOcupado = 5, SqliteBloqueado = 6, SqliteES = 10, SqliteNaoAbre = 14 };

} // namespace

bool TConexao::ServidorFechou() const
{
    if (FDialeto->Motor() != TMotor::PostgreSQL || !FDb.isValid())
        return false;
    if (!FDb.isOpen())
        return true;
    // The driver names the handle's type after libpq's struct (Qt 6) or its typedef.
    const QVariant h = FDb.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return false;
    auto* conn = *static_cast<PGconn* const*>(h.constData());
    if (!conn)
        return true;
    // Reads what the server may have sent meanwhile (its goodbye on a shutdown)
    // without waiting; a closed socket turns the status bad.
    // The first read may bring its last message, the second the closed socket.
    for (int i = 0; i < 2 && PQstatus(conn) != CONNECTION_BAD; ++i)
        if (!PQconsumeInput(conn))
            break;
    return PQstatus(conn) == CONNECTION_BAD;
}

bool TConexao::ArquivoSumiu() const
{
    // A file deleted (or a share unmounted) under an open connection would take writes
    // into nowhere without a word.
    return !FArquivoAtual.isEmpty() && !QFileInfo::exists(FArquivoAtual);
}

void TConexao::MarcarPerdida()
{
    if (FPerdida)
        return;
    FPerdida = true;
    FUltimaTentativa.invalidate();
    if (AoMudarEstado)
        AoMudarEstado(true);
}

void TConexao::Garantir(bool escrita)
{
    if (!FDb.isValid())
        throw TErroSemConexao(escrita);
    if (!FPerdida && (ServidorFechou() || ArquivoSumiu()))
        MarcarPerdida();
    if (!FPerdida)
        return;
    // From actions at most once a second: a server that does not answer costs the
    // connect timeout each time.
    if (FProfundidade == 0 && (!FUltimaTentativa.isValid() || FUltimaTentativa.elapsed() >= 1000))
        Reconectar();
    if (FPerdida)
        throw TErroSemConexao(escrita);
}

void TConexao::Falhou(const QSqlError& erro, bool escrita)
{
    const QString codigo = erro.nativeErrorCode();
    if (FDialeto->Motor() == TMotor::PostgreSQL) {
        if (ServidorFechou() || CodigoDeQueda(codigo)) {
            MarcarPerdida();
            throw TErroSemConexao(escrita);
        }
    } else {
        const int primario = codigo.toInt() & 0xff;
        if (ArquivoSumiu() || primario == SqliteES || primario == SqliteNaoAbre) {
            MarcarPerdida();
            throw TErroSemConexao(escrita);
        }
        // Another workstation holds the file longer than we wait: the same for the user.
        if (primario == SqliteOcupado || primario == SqliteBloqueado)
            throw TErroSemConexao(escrita);
    }
    throw TErroBanco(erro.text());
}

bool TConexao::Reconectar()
{
    if (!FPerdida)
        return true;
    if (FProfundidade > 0 || !Reabrir())
        return false;
    FPerdida = false;
    if (AoMudarEstado)
        AoMudarEstado(false);
    return true;
}

// The same database again, with what the session had set: the client messages level,
// SQLite's attached image file and pragmas, and the settings run through ExecutarSessao.
bool TConexao::Reabrir()
{
    FUltimaTentativa.start();
    if (!FDb.isValid())
        return false;
    FPreparadas.clear();
    if (ArquivoSumiu()) {
        FUltimoErro = QStringLiteral("arquivo %1 não encontrado").arg(QDir::toNativeSeparators(ArquivoSQLite(FBaseAtual)));
        return false;
    }
    FDb.close();
    ++FGeracao;
    if (!FDb.open()) {
        FUltimoErro = FDb.lastError().text();
        return false;
    }
    try {
        if (FDialeto->Motor() == TMotor::PostgreSQL)
            QSqlQuery(FDb).exec(QStringLiteral("SET client_min_messages TO warning"));
        else if (!FBaseAtual.isEmpty())
            PrepararSQLite();
        for (const QString& comando : std::as_const(FComandosSessao)) {
            QSqlQuery q(FDb);
            if (!q.exec(comando))
                throw TErroBanco(q.lastError().text());
        }
    } catch (const TErroBanco& e) {
        FUltimoErro = e.Mensagem();
        FDb.close();
        return false;
    }
    return true;
}

// --- prepared statements ------------------------------------------------------------------

QSqlQuery TConexao::TomarPreparada(const QString& sql, bool escrita)
{
    if (auto it = FPreparadas.find(sql); it != FPreparadas.end()) {
        QSqlQuery q = std::move(it.value());
        FPreparadas.erase(it);
        return q;
    }
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        Falhou(q.lastError(), escrita);
    return q;
}

void TConexao::DevolverPreparada(const QString& sql, QSqlQuery& q, quint64 geracao)
{
    if (geracao != FGeracao || FPerdida)
        return;
    // Statements built with varying text would grow it without end; the ones in use
    // come back on their next run.
    constexpr int Limite = 200;
    if (FPreparadas.size() >= Limite)
        FPreparadas.clear();
    q.finish();
    FPreparadas.insert(sql, std::move(q));
}

void TConexao::DesfazerTransacao()
{
    if (FProfundidade <= 0)
        return;
    if (--FProfundidade > 0) {
        FSomenteDesfazer = true;   // an inner step failed: the outer one must not commit
        return;
    }
    QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
}
