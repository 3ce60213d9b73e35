#pragma once

#include "platform/db/uConexao.h"

#include <QDateTime>

// Idempotent schema primitives and the registry KV_Atualizacoes_Tabelas that
// records when each table was last brought up to date. Server errors propagate
// as TErroBanco; only the existence test swallows them.
class TSchemaBuilder {
public:
    explicit TSchemaBuilder(TConexao& conexao) : FConexao(conexao) {}

    // Creates the registry of a base when missing and adds its missing columns.
    void GarantirRegistro(const QString& Base);
    // Creates the table when missing, with Ordem and then the given columns in order.
    void CreateTable(const QString& Base, const QString& PTableName,
                     const QList<QPair<QString, QString>>& colunas = {});
    // Adds the column when missing; an existing column is never changed.
    void CreateField(const QString& Base, const QString& PTableName, const QString& PFieldType,
                     const QString& PField);
    void CreateIndex(const QString& Base, const QString& TableName, const QString& IndexName,
                     const QString& colunas, bool unico);
    bool VerifyCreatedTable(const QString& Base, const QString& PTableName);
    // 2: table or registry row missing; 1: registered before PDateTime; 0: up to date.
    int TableSatusCode(const QString& Base, const QString& PTableName, const QDateTime& PDateTime);
    void UpdateTable(int PCodeFlag, const QString& Base, const QString& PTableName);

private:
    void Executar(const QString& sql);
    TConexao& FConexao;
};
