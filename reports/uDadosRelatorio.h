#pragma once

#include "uModeloRelatorio.h"
#include "platform/db/uConexaoRelatorio.h"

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
// `marcador` writes the n-th placeholder (1-based); "?" when not given.
TSqlPreparado PrepararSqlFonte(const QString& fonte, const QString& sql, const TDialeto& dialeto,
                               const std::function<QString(int)>& marcador = {});

// Runs a template's data sources on the report connection (TConexaoRelatorio: it cannot
// write, run a second statement or outlast its time limit), inside one reading transaction,
// so every source sees the same moment of the database. Parameter values are always bound.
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
    // The reading connection (for "Cancelar", from another thread, once Abrir() began).
    TConexaoRelatorio* ConexaoLeitura() { return FLeitura.get(); }
    // The general parameter's time limit, or the one given here (tests).
    void DefinirLimites(const TLimitesLeitura& limites) { FLimites = limites; FLimitesDefinidos = true; }

private:
    TTabelaRelatorio Executar(const TFonteRelatorio& fonte, int linhaMestre);

    TConexao& FConexao;
    const TModeloRelatorio& FModelo;
    QHash<QString, QVariant> FParametros;
    std::unique_ptr<TConexaoRelatorio> FLeitura;
    TLimitesLeitura FLimites;
    bool FLimitesDefinidos = false;
    QHash<QString, TTabelaRelatorio> FTabelas;                     // lower-case source name
    QHash<QString, QHash<int, TTabelaRelatorio>> FDetalhes;
};

// The general parameter Tempo_Limite_Relatorio (seconds; 30 when unset).
TLimitesLeitura LimitesLeituraRelatorio(TConexao& conexao);
