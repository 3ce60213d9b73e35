#pragma once

#include "uDialeto.h"

#include <QSqlDatabase>
#include <QString>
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

    TMotor Motor() const;
};

// The one database connection. Built from the configuration it connects at once;
// a failure is reported once ("Erro ao conectar-se: ...") and leaves it unconnected.
//
// It starts at server level (no database chosen). UsarBase("KV_Principal") then makes
// the main database current; on both engines image tables are reached as KV_Imagens.Table.
class TConexao {
public:
    explicit TConexao(const TConfigBanco& config, TDialogos* dialogos = nullptr);
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    bool Conectado() const;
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
    QString FUltimoErro;
    int FProfundidade = 0;
    bool FSomenteDesfazer = false;
    quint64 FComandos = 0;
};
