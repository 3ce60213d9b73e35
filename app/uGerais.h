#pragma once

#include "platform/db/uConexao.h"
#include "platform/db/uConsulta.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

// Shared query and value helpers. Table, column and function names are the
// program's own; every value that comes from outside goes in `params` and is
// bound (":nome" in the condition).
class TGerais {
public:
    explicit TGerais(TConexao& conexao) : FConexao(conexao) {}
    TConexao& Conexao() const { return FConexao; }

    // --- query helpers -------------------------------------------------------------
    // Runs one write statement. False, doing nothing, when not connected. A failure
    // shows "Erro: " + the server's message and ends the action (TAbortoSilencioso).
    bool ExecuteQry(const QString& strQry, const QVariantMap& params = {});
    // One aggregate (SUM, COUNT, MAX, MIN, AVG) over a table; "-1" when empty.
    QString Retorna_Valor(const QString& Tabela, const QString& Campo, const QString& Funcao,
                          const QString& Condicao = QString(), const QVariantMap& params = {});
    // One value (column or expression) of the first matching row; "-1" when none.
    QString Retorna_O_C_N(const QString& Tabela, const QString& Condicao, const QString& Retornar,
                          const QVariantMap& params = {});
    // Highest Codigo + Somar; "1" when the query gives no row.
    QString Proximo_Codigo(const QString& Tabela, const QString& Somar);
    // Next register code inside one service unit.
    QString Proximo_Codigo_Caixa(const QString& pOrdem_Filial);
    // Next code for a row about to be inserted: call inside the insert's transaction;
    // the lock keeps two workstations from taking the same code.
    int Reservar_Codigo(const QString& Tabela, const QString& Condicao = QString(), const QVariantMap& params = {});
    int Total_Registros(const QString& Tb, const QString& Filtros = QString(), const QVariantMap& params = {});
    // Exchanges the integer column Campo between the rows at positions Linha1 and
    // Linha2 (from 1) of `ordens`, the keys of the rows as listed. Positions out of
    // range end the action silently; a row holding 0 leaves both unchanged.
    // Returns whether anything was written.
    bool TrocarOrdenacao(const QString& Tabela, const QList<int>& ordens, int Linha1, int Linha2,
                         const QString& Campo);

    // The registry screens' search condition: a whole number searches the code, any
    // other text the name (containing it, or starting with it when `iniciado`), an
    // empty text nothing. Returns " and ..." and puts the bound values in `params`;
    // '%', '_' and '\' typed by the user match themselves. `prefixo` qualifies the columns.
    static QString FiltroCodigoNome(const TDialeto& dialeto, const QString& texto, QVariantMap& params,
                                    const QString& prefixo = QString(), bool iniciado = false);

    // --- value helpers -------------------------------------------------------------
    static bool isCPF(const QString& CPF);
    static QString Encript_Senha(const QString& s);
    static QString Decript_Senha(const QString& senha);
    static bool IsNumeric(const QString& s);

    // Base64 pictures: standard alphabet, lines of 76 characters joined by CR LF.
    static QString streamToBase64(const QByteArray& bytes);
    static QByteArray Base64ParaBytes(const QString& base64);
    static QImage PNGFromBase64(const QString& base64);   // throws TErroBanco on bad data
    static QImage JPGFromBase64(const QString& base64);   // throws TErroBanco on bad data
    // "PNG", "JFIF", "BMP" or "-1".
    static QString Retorna_Extensao_Base64(const QString& Foto);
    // The picture as PNG or JPEG Base64 text; empty for another extension or a failure.
    static QString ImagemParaBase64(const QImage& imagem, const QString& Extensao);
    // Stores the picture into one column of one row (empty text for another extension).
    void Gravar_Foto(const QImage& Foto, const QString& Extensao, int Ordem, const QString& Tabela,
                     const QString& Campo);
    QString Busca_Base64(const QString& Tabela, const QString& Campo, const QString& Condicao,
                         const QVariantMap& params = {});
    QString Busca_Base64_2(const QString& Tabela, const QString& Campo);

private:
    TConexao& FConexao;
};

// "major.minor.release.build" of the version stamp our build writes into the
// executable; "0" when the file has none or cannot be read.
QString GetBuildInfo(const QString& Prog);
