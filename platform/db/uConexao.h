#pragma once

#include "uDialeto.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDialogos;

// What Config.ini (and the data root) say about where the databases are.
struct TConfigBanco {
    QString Banco = QStringLiteral("SQLITE");   // SQLITE or POSTGRESQL
    QString Servidor;                           // SQLite: names the instance folder; PostgreSQL: host[,port]
    QString Usuario;
    QString Senha;
    // Tried when the server refuses Senha (a Config.ini value that reads two ways).
    QString SenhaAlternativa;
    QString RaizDados;                          // SQLite: folder that holds the instance folders
    // Appended to every PostgreSQL database name, so tests get databases of their own.
    QString SufixoBase;
    // SQLite: how long a statement waits for another workstation's lock before it
    // gives up with the "no connection" message.
    int EsperaBloqueioMs = 30000;

    TMotor Motor() const;
};

// The one database connection. Built from the configuration it connects at once;
// a failure is reported once ("Erro ao conectar-se: ...") and leaves it unconnected.
//
// A server that goes away later (a restart, a network blip; a SQLite file that
// vanished) marks the connection lost: statements then fail with TErroSemConexao,
// and the connection is reopened, with its session state, before the next statement
// outside a transaction or by Reconectar() (the main window's timer).
//
// It starts at server level (no database chosen). UsarBase("KV_Principal") then makes
// the main database current; on both engines image tables are reached as KV_Imagens.Table.
class TConexao {
public:
    explicit TConexao(const TConfigBanco& config, TDialogos* dialogos = nullptr);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // Made once and not given up; still true while the server is away (see Perdida).
    bool Conectado() const;
    // The server went away and has not been reached again yet.
    bool Perdida() const { return FPerdida; }
    // Changes each time the connection is reopened: statements prepared before are gone.
    quint64 Geracao() const { return FGeracao; }
    // Told when the connection is lost (true) and when it is back (false).
    std::function<void(bool perdida)> AoMudarEstado;
    // Tries to reopen a lost connection now; true when it is (or was never) lost.
    bool Reconectar();
    // Runs before a statement: reopens a lost connection when no transaction is open,
    // and notices a server that closed an idle connection. Throws TErroSemConexao.
    void Garantir(bool escrita);
    // Runs after a failed statement: a lost server throws TErroSemConexao (and marks
    // the connection lost), anything else TErroBanco with the server's text.
    [[noreturn]] void Falhou(const QSqlError& erro, bool escrita);
    // Runs a session setting now and again after every reopening (read-only role...).
    void ExecutarSessao(const QString& sql);

    // --- prepared statements, kept per connection and keyed by their text --------------
    // Takes the prepared statement for sql out of the cache (or prepares a new one);
    // while taken, another user of the same text gets a statement of its own.
    QSqlQuery TomarPreparada(const QString& sql, bool escrita);
    // Puts it back for the next user (dropped when the connection was reopened since).
    void DevolverPreparada(const QString& sql, QSqlQuery& q, quint64 geracao);
    int PreparadasGuardadas() const { return int(FPreparadas.size()); }
    const QString& UltimoErro() const { return FUltimoErro; }
    const TConfigBanco& Config() const { return FConfig; }
    const TDialeto& Dialeto() const { return *FDialeto; }
    QSqlDatabase& Db() { return FDb; }
    const QString& BaseAtual() const { return FBaseAtual; }

    // --- databases ("KV_Principal", "KV_Imagens") ------------------------------------
    bool ExisteBase(const QString& base);
    // Creates the database; throws TErroBanco when it cannot.
    void CriarBase(const QString& base);
    // Makes the main database current; throws TErroBanco when it cannot.
    void UsarBase(const QString& base);
    // SQLite: the folder of the instance named by Servidor under the data root.
    QString PastaInstancia() const;
    // The instance part of a server text: after the first backslash, at most 30 characters.
    static QString ParteInstancia(const QString& servidor);
    // Name of a database on the server: lower case, plus the configured suffix.
    QString NomeBaseServidor(const QString& base) const;

    // A second connection to the same place (worker threads need their own).
    std::unique_ptr<TConexao> Clonar() const;

    // --- transactions: see TTransacao -------------------------------------------------
    void IniciarTransacao();
    void ConfirmarTransacao();
    void DesfazerTransacao();
    int ProfundidadeTransacao() const { return FProfundidade; }

    // Statements run through TConsulta since the connection was made; used to keep
    // start-up cheap.
    quint64 ComandosExecutados() const { return FComandos; }
    void ContarComando() { ++FComandos; }

    // Runs one statement without parameters (DDL, pragmas); throws TErroBanco.
    void Executar(const QString& sql);

private:
    bool Abrir(const QString& nomeBase);
    bool Reabrir();
    void MarcarPerdida();
    bool ServidorFechou() const;
    bool ArquivoSumiu() const;
    bool ConfirmadaAntesDaQueda(const QVariant& transacao);
    void Fechar();
    bool AbrirComSenha(const QString& senha);
    void PrepararSQLite();
    void ConferirEscrita() const;
    QString ArquivoSQLite(const QString& base) const;

    TConfigBanco FConfig;
    TDialogos* FDialogos;
    std::unique_ptr<TDialeto> FDialeto;
    QString FNome;
    QSqlDatabase FDb;
    QString FBaseAtual;
    QString FArquivoAtual;   // SQLite: the current database's file, watched for vanishing
    QString FUltimoErro;
    int FProfundidade = 0;
    bool FSomenteDesfazer = false;
    quint64 FComandos = 0;
    bool FPerdida = false;
    quint64 FGeracao = 0;
    QElapsedTimer FUltimaTentativa;
    QStringList FComandosSessao;
    QHash<QString, QSqlQuery> FPreparadas;
};
