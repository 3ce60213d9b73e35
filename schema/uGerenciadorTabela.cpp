/*
 * Brings a database's schema up to a catalogue. For each base it opens a transaction, takes a
 * named lock and makes sure the registry exists, then asks the schema builder for each table's
 * status against the executable's build time. A table that is not current is revisited: it is
 * created, its fields are added, its registry row is updated, then its alterations, indexes and
 * insert-only protection are applied. A change to the main catalogue also refreshes what the
 * reports' login may read. The five report-engine tables are handled as one block, decided by
 * rb_field's registry row alone.
 */
#include "uGerenciadorTabela.h"

#include "platform/db/uConexaoRelatorio.h"
#include "platform/db/uTransacao.h"

#include <QFileInfo>
#include <QSet>

TGerenciadorTabela::TGerenciadorTabela(TConexao& conexao)
    : FConexao(conexao), FSchemaBuilder(conexao), FGerais(conexao)
{
}

QDateTime TGerenciadorTabela::Compilada(const QString& executavel)
{
    QDateTime quando = QFileInfo(executavel).lastModified();
    // A missing or unreadable file gives an invalid time, returned as a null QDateTime.
    if (!quando.isValid())
        return {};
    // Drops the milliseconds, so 10:15:30.742 becomes 10:15:30 and the value compares at
    // whole-second precision.
    quando.setTime(QTime(quando.time().hour(), quando.time().minute(), quando.time().second()));
    return quando;
}

void TGerenciadorTabela::CriarTabelas(const QString& Base, const QDateTime& compilada)
{
    // New or changed tables: the reports' login reads exactly the current list. An
    // up-to-date start costs nothing here (start-up checks the login, see TInicializacao).
    if (Executar(Base, CatalogoPrincipal(), compilada))
        PrepararLeituraRelatorios(FConexao, TabelasLeitura(Base), true);
}

// What report data sources may read: every table but the ones with secrets or private
// talk (updates' files, chat), and no password hash or certificate of a user.
QList<TTabelaLeitura> TGerenciadorTabela::TabelasLeitura(const QString& Base)
{
    static const QStringList fechadas{QStringLiteral("KV_Atualizacoes"), QStringLiteral("KV_Chat"),
                                      QStringLiteral("KV_Chat_Notificar")};
    QList<TTabelaLeitura> tabelas;
    for (const TTabelaCatalogo& t : CatalogoPrincipal()) {
        // Closed tables are matched without regard to case and left out entirely.
        if (fechadas.contains(t.Nome, Qt::CaseInsensitive))
            continue;
        QStringList ocultas;
        // Only the user table hides columns; every other table exposes all of its columns.
        if (t.Nome.compare(QStringLiteral("KV_Clinica_Usuario"), Qt::CaseInsensitive) == 0)
            ocultas = {QStringLiteral("Senha"), QStringLiteral("Certificado_Digital"), QStringLiteral("Certificado_Arquivo")};
        tabelas.append({Base, t.Nome, ocultas});
    }
    for (const TTabelaCatalogo& t : CatalogoImagens())
        tabelas.append({QStringLiteral("KV_Imagens"), t.Nome, {}});
    return tabelas;
}

void TGerenciadorTabela::CriarTabelasImagens(const QString& Base, const QDateTime& compilada)
{
    Executar(Base, CatalogoImagens(), compilada);
}

bool TGerenciadorTabela::Executar(const QString& Base, const QList<TTabelaCatalogo>& catalogo,
                                  const QDateTime& compilada)
{
    bool mudou = false;
    TTransacao transacao(FConexao);
    // The lock is named after the base, so two starts on the same base revisit its tables one at a
    // time, and every change is confirmed together at the end.
    transacao.Travar(QStringLiteral("catalogo:") + Base);
    FSchemaBuilder.GarantirRegistro(Base);
    // Up to date by its registry row, a table may still have lost a column since: one
    // statement lists every column of the base.
    FConexao.ContarComando();
    // FaltaColuna looks up lowercased "table.column" keys in this set, so one query covers every
    // table.
    const QSet<QString> colunas = FConexao.Dialeto().ColunasDaBase(FConexao.Db(), Base);
    for (const TTabelaCatalogo& tabela : catalogo) {
        int status = FSchemaBuilder.TableSatusCode(Base, tabela.Nome, compilada);
        // A status of 0 means the registry row is current; a missing column forces status 1 so the
        // table is revisited anyway.
        if (status == 0 && FaltaColuna(colunas, tabela))
            status = 1;
        if (status != 0) {
            Revisitar(Base, tabela, status);
            mudou = true;
        }
    }
    transacao.Confirmar();
    return mudou;
}

bool TGerenciadorTabela::FaltaColuna(const QSet<QString>& colunas, const TTabelaCatalogo& tabela)
{
    // For the table KV_X and the column Nome, the key looked up is "kv_x.nome". Only the catalogue
    // columns are checked, and Ordem is not among them.
    const QString prefixo = tabela.Nome.toLower() + QLatin1Char('.');
    for (const auto& coluna : tabela.Colunas)
        if (!colunas.contains(prefixo + coluna.first.toLower()))
            return true;
    return false;
}

void TGerenciadorTabela::Revisitar(const QString& Base, const TTabelaCatalogo& tabela, int status)
{
    // CreateTable is followed by CreateField for every column, so a table that already exists
    // still gains any column it lacks before its registry row is updated.
    FSchemaBuilder.CreateTable(Base, tabela.Nome, tabela.Colunas);
    for (const auto& [coluna, definicao] : tabela.Colunas)
        FSchemaBuilder.CreateField(Base, tabela.Nome, definicao, coluna);
    FSchemaBuilder.UpdateTable(status, Base, tabela.Nome);

    const TDialeto& d = FConexao.Dialeto();
    // A failure carries the server's message up to start-up, which reports it.
    for (const TAlteracaoCatalogo& alteracao : tabela.Alteracoes)
        for (const QString& sql : d.AlterarColuna(TDialeto::Qualificar(Base, tabela.Nome), alteracao.Coluna,
                                                  alteracao.Definicao))
            FConexao.Executar(sql);
    for (const TIndiceCatalogo& indice : tabela.Indices)
        FSchemaBuilder.CreateIndex(Base, tabela.Nome, indice.Nome,
                                   indice.Busca ? d.ColunaBusca(indice.Colunas) : indice.Colunas, indice.Unico);
    if (tabela.SomenteInsercao)
        for (const QString& sql : d.ProtegerSomenteInsercao(tabela.Nome))
            FConexao.Executar(sql);
}

bool TGerenciadorTabela::CriarTabelaReportBuild(const QString& Base, const QDateTime& compilada)
{
    TTransacao transacao(FConexao);
    transacao.Travar(QStringLiteral("catalogo:") + Base);
    FSchemaBuilder.GarantirRegistro(Base);
    const QString primeira = QStringLiteral("rb_field");
    // A status of 0 here skips all five report tables, not just rb_field.
    const int status = FSchemaBuilder.TableSatusCode(Base, primeira, compilada);
    if (status == 0) {
        transacao.Confirmar();
        return false;
    }
    FSchemaBuilder.UpdateTable(status, Base, primeira);
    const TDialeto& d = FConexao.Dialeto();
    for (const TTabelaLivre& tabela : CatalogoRelatorios()) {
        FConexao.ContarComando();
        // An existing report table is never compared column by column, so a new column must be
        // added explicitly, as is done for id_online below.
        if (!d.ExisteTabela(FConexao.Db(), Base, tabela.Nome))
            FConexao.Executar(d.CriarTabelaLivre(tabela.Nome, tabela.Colunas, tabela.Chave));
        for (const TIndiceCatalogo& indice : tabela.Indices)
            FSchemaBuilder.CreateIndex(Base, tabela.Nome, indice.Nome, indice.Colunas, indice.Unico);
    }
    FSchemaBuilder.CreateField(Base, QStringLiteral("rb_item"), QStringLiteral("int"), QStringLiteral("id_online"));
    transacao.Confirmar();
    return true;
}
