#pragma once

#include "uParametrosSql.h"
#include "platform/db/uConexao.h"

#include <QDateTime>
#include <QStringList>
#include <QTextStream>
#include <memory>

class TDialogos;

// Start-up up to the sign-in: Config.ini, working folders, the connection, the two
// databases, the main catalogue and the first-run seeding. No widgets: the main
// window shows what it returns.
class TInicializacao {
public:
    enum class TResultado {
        Pronto,        // connected, schema ensured, seeded
        SemConexao,    // the server could not be reached (already reported)
        ConfigInvalida,// Config.ini cannot be used (already reported)
        Falhou,        // a later step failed (already reported)
    };

    struct TOpcoes {
        QString ArquivoConfig;   // Config.ini to read
        QString Executavel;      // its folder gets tmp/ and Imagens/; its time is the build time
        QString RaizDados;
        QString SufixoBase;      // tests: databases of their own on a shared server
    };

    TInicializacao(TParametrosSQL& parametros, TDialogos& dialogos);

    TResultado Executar(const TOpcoes& opcoes);
    // The connection, for the rest of the run.
    std::unique_ptr<TConexao> TomarConexao() { return std::move(FConexao); }
    TConexao* Conexao() const { return FConexao.get(); }

    // What happened, for the administrator's one-line report.
    bool ConfigCriado() const { return FConfigCriado; }
    const QStringList& BasesCriadas() const { return FBasesCriadas; }
    const QString& Erro() const { return FErro; }
    QDateTime Compilada() const { return FCompilada; }
    // The connection's login is a server superuser (the main window warns).
    bool Superusuario() const { return FSuperusuario; }
    // The workstations' login this start made (and wrote to Config.ini), if any.
    const QString& LoginCriado() const { return FLoginCriado; }

    // Copied from the parameter row.
    bool Checar_Versao = false;
    bool Obrigar_Versao = false;
    bool Forcar_Versao = false;
    // The main window's background picture (Base64), empty when none.
    QString ImagemFundo;

    // --preparar-banco: start-up without windows, one line on out (success) or err
    // (failure); returns the process status.
    static int PrepararBanco(const TOpcoes& opcoes, QTextStream& out, QTextStream& err);
    // A message as one line: line breaks of server errors become " / ".
    static QString UmaLinha(const QString& texto);

    // Seeds the parameter row, the profile 'Geral' and the default administrator when
    // missing. Public for the tests of a second start.
    static void Semear(TConexao& conexao);

private:
    void PrepararBases();
    void ConferirArquivosSQLite();
    void UsarBaseEsperando(const QString& base);
    void CriarBase(const QString& base);
    void LerParametros();
    void ConferirLoginServidor(const QString& arquivoConfig);

    TParametrosSQL& FParametros;
    TDialogos& FDialogos;
    std::unique_ptr<TConexao> FConexao;
    bool FConfigCriado = false;
    QStringList FBasesCriadas;
    QString FErro;
    QDateTime FCompilada;
    bool FSuperusuario = false;
    QString FLoginCriado;
};
