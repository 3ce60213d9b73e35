#pragma once

#include "uModeloRelatorio.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class TConexao;
class TDialeto;

// The rows of one data source, read at once.
struct TTabelaRelatorio {
    QStringList Colunas;
    QHash<QString, int> Indices;   // lower-case column name -> position
    QVector<QVector<QVariant>> Linhas;

    int Coluna(const QString& nome) const { return Indices.value(nome.toLower(), -1); }
};

// A template's SQL with its named references (":Parametro" or ":Fonte.Campo") turned
// into positional placeholders. Only one SELECT (or WITH) statement is accepted.
struct TSqlPreparado {
    QString Sql;
    QStringList Referencias;   // in placeholder order, as written (without ':')
};
// Throws TErroRelatorio naming the source when the text is not a single query.
TSqlPreparado PrepararSqlFonte(const QString& fonte, const QString& sql, const TDialeto& dialeto);

// Runs a template's data sources on a connection of their own that cannot write
// (see TDialeto::ComandosSomenteLeitura), inside one reading transaction, so every
// source sees the same moment of the database. Parameter values are always bound.
class TDadosRelatorio {
public:
    // `parametros`: typed values by parameter name (lower case keys).
    TDadosRelatorio(TConexao& conexao, const TModeloRelatorio& modelo, QHash<QString, QVariant> parametros);
    ~TDadosRelatorio();

    // Reads every source without a master. Throws TErroRelatorio.
    void Abrir();
    const TTabelaRelatorio* Tabela(const QString& fonte) const;
    // Rows of a sub-detail source for one row of its master (read on first use, then kept).
    const TTabelaRelatorio& Detalhe(const QString& fonte, int linhaMestre);
    const TDialeto& Dialeto() const;
    // The reading connection, for checks.
    TConexao& ConexaoLeitura() { return *FLeitura; }

private:
    TTabelaRelatorio Executar(const TFonteRelatorio& fonte, int linhaMestre);

    TConexao& FConexao;
    const TModeloRelatorio& FModelo;
    QHash<QString, QVariant> FParametros;
    std::unique_ptr<TConexao> FLeitura;
    QHash<QString, TTabelaRelatorio> FTabelas;                     // lower-case source name
    QHash<QString, QHash<int, TTabelaRelatorio>> FDetalhes;
};

// Opens a second connection to the same database that refuses every write.
std::unique_ptr<TConexao> AbrirConexaoSomenteLeitura(TConexao& conexao);
