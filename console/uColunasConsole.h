#pragma once

#include "platform/db/uMoeda.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class TDialeto;

// What the console knows of a result column's values: money and date-times come back
// as the engine stores them (SQLite: ten-thousandths and ISO text), so the grid, the
// write-back and the spreadsheet read them through the program's own rules.
enum class TTipoColunaConsole { Outro, Moeda, DataHora };

// A SELECT's list as written: for each item, the column it reads unaltered, when it
// reads one ("F.Valor_Base", "Nome AS N"); expressions ("Ordem + 1", "1", "lower(x)")
// read none.
struct TItemSelect {
    bool Estrela = false;      // "*" or "t.*"
    QString Qualificador;      // "F" of "F.Valor_Base" (or of "F.*")
    QString Coluna;            // empty for an expression
};

struct TAnaliseSelect {
    bool Lida = false;         // a SELECT whose list and FROM could be read
    bool Distinto = false;     // SELECT DISTINCT
    QList<TItemSelect> Itens;
    // Tables named after FROM and JOIN: alias or name (lower case) -> table name.
    QHash<QString, QString> Tabelas;
};

namespace ColunasConsole {

TAnaliseSelect Analisar(const QString& sql);

// The catalogue's kind of a table's column (names compared without case).
TTipoColunaConsole TipoNoCatalogo(const QString& tabela, const QString& coluna);

// The column each result column reads unaltered from `tabela` (the statement's only
// table), or empty: a result column that merely carries a column's name is no column.
// `colunasDaTabela` are the table's real columns.
QStringList OrigensEstritas(const TAnaliseSelect& a, const QString& tabela, const QStringList& colunasResultado,
                            const QStringList& colunasDaTabela);

// Kinds for showing a result: a column read unaltered takes its own column's kind;
// any other takes the kind of the one catalogue column of that name among the
// statement's tables (so "SUM(Valor_Base) AS Valor_Base" still shows as money).
QList<TTipoColunaConsole> Tipos(const QString& sql, const QStringList& colunasResultado);

// A stored value in the form the program uses: TMoeda for money, QDateTime for
// date-times; null and values that do not read stay as they are.
QVariant Normalizar(const QVariant& valor, TTipoColunaConsole tipo, const TDialeto& dialeto);
// What the grid shows: "1.000,00", "10/01/2025 14:30:00"; nullopt for the plain text.
std::optional<QString> Texto(const QVariant& valor, TTipoColunaConsole tipo, const TDialeto& dialeto);
// A typed cell read as the screens read it: money by TMoeda::DeTexto ("1.500,00"),
// a date-time as dd/mm/yyyy [hh:mm[:ss]]. An empty text is NULL. nullopt with the
// reason when it does not read.
std::optional<QVariant> LerDigitado(const QString& texto, TTipoColunaConsole tipo, QString* erro = nullptr);

} // namespace ColunasConsole
