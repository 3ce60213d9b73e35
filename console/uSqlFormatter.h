#pragma once

#include <QString>

// Lays out SQL for reading, on this machine: keywords in capitals, each clause on its
// own line, select lists and conditions one item per line, subqueries indented.
// Only white space and the case of keywords change.
class TSqlFormatter {
public:
    // The formatted text, or a text beginning with "Erro!" when the SQL cannot be
    // read (an open quote or comment, unbalanced parentheses): callers keep their text.
    QString FormatQuery(const QString& aQuery) const;
    static bool Falhou(const QString& resultado) { return resultado.startsWith(QStringLiteral("Erro!")); }
};
