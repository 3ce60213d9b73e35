#include "uConexao.h"

#include "uErroBanco.h"
#include "../ui/uDialogos.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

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
    if (FDb.isValid()) {
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNome);
    }
}

bool TConexao::Conectado() const
{
    return FDb.isValid() && FDb.isOpen();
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
        FDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    }
    if (!FDb.open()) {
        FUltimoErro = FDb.lastError().text();
        Fechar();
        return false;
    }
    FBaseAtual = nomeBase;
    if (!nomeBase.isEmpty())
        PrepararSQLite();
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
    Executar(QStringLiteral("PRAGMA journal_mode=WAL"));
    Executar(QStringLiteral("PRAGMA synchronous=NORMAL"));
    Executar(QStringLiteral("PRAGMA KV_Imagens.journal_mode=WAL"));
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
    QSqlQuery q(FDb);
    ++FComandos;
    if (!q.exec(sql))
        throw TErroBanco(q.lastError().text());
}

void TConexao::IniciarTransacao()
{
    if (FProfundidade++ > 0)
        return;
    FSomenteDesfazer = false;
    try {
        Executar(FDialeto->ComandoIniciarTransacao());
    } catch (...) {
        FProfundidade = 0;
        throw;
    }
}

void TConexao::ConfirmarTransacao()
{
    if (FProfundidade <= 0)
        return;
    if (--FProfundidade > 0)
        return;
    if (FSomenteDesfazer) {
        Executar(QStringLiteral("ROLLBACK"));
        throw TErroBanco(QStringLiteral("A operação foi desfeita por uma falha anterior."));
    }
    try {
        Executar(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(FDb).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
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
