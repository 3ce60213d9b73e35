#pragma once

#include "uColunasConsole.h"
#include "uSessaoConsole.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// Writing back a cell of the quick-edit tab: the result must come from one table
// (SELECT ... FROM table [WHERE ...] [ORDER BY ...]) and carry that table's primary
// key as the table stores it (not "Ordem + 1 AS Ordem", not "1 AS Ordem"), so each
// edit becomes one UPDATE of one row with bound values. A cell is written only into
// the column it was read from ("Cpf AS Nome" writes Cpf); a computed one is refused.
// Money and date-time cells are read as the screens read them and stored as the
// program stores them.
class TEdicaoResultado {
public:
    // nullopt with the reason when the result cannot be written back.
    static std::optional<TEdicaoResultado> Preparar(TSessaoConsole& sessao, const QString& sql,
                                                    const QStringList& colunas, QString* motivo = nullptr);
    // The table a single-table SELECT reads, or empty.
    static QString TabelaDoSelect(const QString& sql);

    // Updates the column cell `coluna` was read from, in the row whose key values are in
    // `linha`; throws TErroBanco (also for a computed cell or a value that does not
    // read). `valor` becomes what was stored, in the engine's form.
    void Gravar(const QVector<QVariant>& linha, int coluna, QVariant& valor) const;
    const QString& Tabela() const { return FTabela; }

private:
    TSessaoConsole* FSessao = nullptr;
    QString FTabela;
    QStringList FColunas;
    QStringList FOrigens;   // the table column each result column reads, or empty
    QList<int> FChave;   // positions of the key columns in the result
};
