#pragma once

#include <QString>
#include <QStringList>

// The name filters of the console's lists.
namespace FiltroConsole {

// Table filter modes, in the order of the combo: "Iniciada", "Contendo", "Exatamente".
enum class TModo { Iniciada, Contendo, Exatamente };
// Compares the upper-cased name with the text as typed; an empty text keeps every name.
QStringList Tabelas(const QStringList& nomes, const QString& texto, TModo modo);
// Columns whose upper-cased name contains the text as typed.
QStringList Colunas(const QStringList& nomes, const QString& texto);

// "Buscar tabelas que contém determinado campo": modes "Exatamente", "Inicia",
// "Termina", "Contém" as a LIKE pattern (escape '\'), the typed name taken literally.
enum class TBusca { Exatamente, Inicia, Termina, Contem };
QString PadraoColuna(const QString& nome, TBusca modo);

} // namespace FiltroConsole
