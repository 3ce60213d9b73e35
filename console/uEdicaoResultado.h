#pragma once

#include "uSessaoConsole.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// Writing back a cell of the quick-edit tab: the result must come from one table
// (SELECT ... FROM table [WHERE ...] [ORDER BY ...]) and carry that table's primary
// key, so each edit becomes one UPDATE of one row with bound values.
class TEdicaoResultado {
public:
    // nullopt with the reason when the result cannot be written back.
    static std::optional<TEdicaoResultado> Preparar(TSessaoConsole& sessao, const QString& sql,
                                                    const QStringList& colunas, QString* motivo = nullptr);
    // The table a single-table SELECT reads, or empty.
    static QString TabelaDoSelect(const QString& sql);

    // Updates one column of the row whose key values are in `linha`; throws TErroBanco.
    void Gravar(const QVector<QVariant>& linha, int coluna, const QVariant& valor) const;
    const QString& Tabela() const { return FTabela; }

private:
    TSessaoConsole* FSessao = nullptr;
    QString FTabela;
    QStringList FColunas;
    QList<int> FChave;   // positions of the key columns in the result
};
