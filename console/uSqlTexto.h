#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reading SQL text as the console needs it: tokens, statements, the statement to run
// and the memo's word deletion. No engine is asked anything here.
namespace SqlTexto {

enum class TTipoToken { Palavra, Numero, Texto, Identificador, Comentario, Simbolo, Espaco };

struct TToken {
    TTipoToken Tipo;
    QString Texto;
    qsizetype Inicio = 0;
};

// Splits SQL into tokens; nullopt when a quote, quoted name or comment is left open.
std::optional<QList<TToken>> Tokens(const QString& sql);

// The statements of a script, split at ';' outside quotes, comments and
// trigger bodies (BEGIN ... END); empty statements are dropped.
QStringList Dividir(const QString& sql);

// True when the statement only reads (SELECT, WITH, VALUES, TABLE, EXPLAIN, SHOW, PRAGMA).
bool EhLeitura(const QString& sql);

// The text the console runs: the selection when there is one, else the whole memo.
QString ComandoAExecutar(const QString& memo, const QString& selecao);

// Ctrl+Backspace: deletes the non-alphanumeric characters just before the caret and
// then the run of letters, digits and '_' before them. Returns the new caret position.
qsizetype ApagarPalavraAnterior(QString& texto, qsizetype cursor);

} // namespace SqlTexto
