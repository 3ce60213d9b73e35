#pragma once

#include "app/uGerais.h"
#include "uCatalogo.h"
#include "platform/db/uConexaoRelatorio.h"
#include "uSchemaBuilder.h"

#include <QDateTime>
#include <QSet>

// Runs the catalogues: each table whose registry time is older than the build time
// (or that is missing) is created, completed column by column, registered and given
// its extra statements. A run holds a lock and is one unit of work, so two
// workstations starting together take turns and a failed run leaves nothing half done.
class TGerenciadorTabela {
public:
    explicit TGerenciadorTabela(TConexao& conexao);

    void CriarTabelas(const QString& Base, const QDateTime& compilada);
    void CriarTabelasImagens(const QString& Base, const QDateTime& compilada);
    // Returns whether the report tables were (re)visited.
    bool CriarTabelaReportBuild(const QString& Base, const QDateTime& compilada);

    // The tables report data sources may read (see PrepararLeituraRelatorios).
    static QList<TTabelaLeitura> TabelasLeitura(const QString& Base);

    // The build time of an executable: its modification time, to the second.
    static QDateTime Compilada(const QString& executavel);

private:
    // Returns whether any table was (re)visited.
    bool Executar(const QString& Base, const QList<TTabelaCatalogo>& catalogo, const QDateTime& compilada);
    void Revisitar(const QString& Base, const TTabelaCatalogo& tabela, int status);
    static bool FaltaColuna(const QSet<QString>& colunas, const TTabelaCatalogo& tabela);

    TConexao& FConexao;
    TSchemaBuilder FSchemaBuilder;
    TGerais FGerais;
};
