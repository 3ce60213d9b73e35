/*
 * Idempotent schema steps built on the connection's dialect. Each create step counts one command
 * on the connection, asks the dialect whether the object exists, and runs the dialect's statement
 * only when it does not. TableSatusCode and UpdateTable share the registry table, which holds one
 * Data_Hora row per table. A caller checks the status against a build time, brings the table up to
 * date, then passes the same status to UpdateTable to stamp it.
 */
#include "uSchemaBuilder.h"

#include "platform/db/uConsulta.h"

namespace {
const QString Registro = QStringLiteral("KV_Atualizacoes_Tabelas");
const QList<QPair<QString, QString>> ColunasRegistro{
    {QStringLiteral("Tabela"), QStringLiteral("Varchar(50)")},
    {QStringLiteral("Data_Hora"), QStringLiteral("DateTime")},
};
} // namespace

void TSchemaBuilder::Executar(const QString& sql)
{
    FConexao.Executar(sql);
}

// Runs CreateTable and then CreateField for each registry column, so a registry that exists with
// fewer columns is completed. On a fresh base the field steps find every column already there and
// do nothing.
void TSchemaBuilder::GarantirRegistro(const QString& Base)
{
    CreateTable(Base, Registro, ColunasRegistro);
    for (const auto& [coluna, definicao] : ColunasRegistro)
        CreateField(Base, Registro, definicao, coluna);
}

void TSchemaBuilder::CreateTable(const QString& Base, const QString& PTableName,
                                 const QList<QPair<QString, QString>>& colunas)
{
    const TDialeto& d = FConexao.Dialeto();
    FConexao.ContarComando();
    if (d.ExisteTabela(FConexao.Db(), Base, PTableName))
        return;
    Executar(d.CriarTabela(TDialeto::Qualificar(Base, PTableName), PTableName, colunas));
}

void TSchemaBuilder::CreateField(const QString& Base, const QString& PTableName, const QString& PFieldType,
                                 const QString& PField)
{
    const TDialeto& d = FConexao.Dialeto();
    FConexao.ContarComando();
    if (d.ExisteColuna(FConexao.Db(), Base, PTableName, PField))
        return;
    // The dialect may need several statements to add one column, so each is run in the order
    // given.
    for (const QString& sql : d.AdicionarColuna(FConexao.Db(), Base, PTableName, PField, PFieldType))
        Executar(sql);
}

void TSchemaBuilder::CreateIndex(const QString& Base, const QString& TableName, const QString& IndexName,
                                 const QString& colunas, bool unico)
{
    const TDialeto& d = FConexao.Dialeto();
    FConexao.ContarComando();
    if (d.ExisteIndice(FConexao.Db(), Base, IndexName))
        return;
    Executar(d.CriarIndice(Base, TableName, IndexName, colunas, unico));
}

bool TSchemaBuilder::VerifyCreatedTable(const QString& Base, const QString& PTableName)
{
    // Any error while testing existence counts as absent, so TableSatusCode reports 2 instead of
    // throwing.
    try {
        return FConexao.Dialeto().ExisteTabela(FConexao.Db(), Base, PTableName);
    } catch (...) {
        return false;
    }
}

int TSchemaBuilder::TableSatusCode(const QString& Base, const QString& PTableName, const QDateTime& PDateTime)
{
    FConexao.ContarComando();   // the existence query
    if (!VerifyCreatedTable(Base, PTableName))
        return 2;
    TConsulta q(FConexao, QStringLiteral("Select Data_Hora From %1 Where Tabela = :tabela")
                              .arg(TDialeto::Qualificar(Base, Registro)));
    if (!q.Param(QStringLiteral("tabela"), PTableName).Abrir())
        return 2;
    // A registry time at or after the build time gives 0: a row stamped 10:00 against a build of
    // 10:05 gives 1, and after UpdateTable stamps the server's current time it gives 0.
    return q.DataHora(QStringLiteral("Data_Hora")) >= PDateTime ? 0 : 1;
}

void TSchemaBuilder::UpdateTable(int PCodeFlag, const QString& Base, const QString& PTableName)
{
    // Status 0 means up to date, so nothing is stamped.
    if (PCodeFlag != 1 && PCodeFlag != 2)
        return;
    const QString registro = TDialeto::Qualificar(Base, Registro);
    const QString agora = FConexao.Dialeto().AgoraServidor();
    // A table that was missing may still have its old row: refresh it rather than add a second one.
    TConsulta atualizar(FConexao, QStringLiteral("Update %1 Set Data_Hora = %2 Where Tabela = :tabela").arg(registro, agora));
    atualizar.Param(QStringLiteral("tabela"), PTableName).Executar();
    if (atualizar.LinhasAfetadas() > 0)
        return;
    TConsulta(FConexao, QStringLiteral("Insert Into %1 (Data_Hora, Tabela) Values (%2, :tabela)").arg(registro, agora))
        .Param(QStringLiteral("tabela"), PTableName)
        .Executar();
}
