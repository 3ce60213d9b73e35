/*
 * Splits SQL into tokens in a single pass over the characters, each token keeping its text and
 * start offset. Dividir, EhLeitura and the formatter work from this token list rather than from
 * raw text, so quotes, comments and dollar-quoted bodies are never split or misread. When a quote
 * or comment is left open, Dividir sends the whole text as one statement and EhLeitura answers
 * false. ComandoAExecutar and ApagarPalavraAnterior work on plain text for the memo.
 */
#include "uSqlTexto.h"

namespace SqlTexto {

namespace {

bool Palavra(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

std::optional<QList<TToken>> Tokens(const QString& sql)
{
    QList<TToken> r;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // indexOf gives -1 when nothing is found, so a '--' comment on the last line runs to the end
    // of the text.
    auto ate = [&](qsizetype fim) { return fim < 0 ? n : fim; };
    while (i < n) {
        const qsizetype ini = i;
        const QChar c = sql.at(i);
        TTipoToken tipo;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            tipo = TTipoToken::Espaco;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The comment stops before its newline, which then becomes the next space token.
            i = ate(sql.indexOf(QLatin1Char('\n'), i));
            tipo = TTipoToken::Comentario;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (fim < 0)
                return std::nullopt;
            i = fim + 2;
            tipo = TTipoToken::Comentario;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar fecha = c == u'[' ? QChar(u']') : c;
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;
                if (sql.at(i) == fecha) {
                    // A quote doubled inside the token, as in 'it''s', stays in the token; ']' has
                    // no such escape.
                    if (fecha != u']' && i + 1 < n && sql.at(i + 1) == fecha) {
                        i += 2;   // doubled quote
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            // Single quotes give a string; double quotes, backticks and brackets give a quoted
            // name.
            tipo = c == u'\'' ? TTipoToken::Texto : TTipoToken::Identificador;
        } else if (c == u'$' && (i + 1 < n) && (sql.at(i + 1) == u'$' || sql.at(i + 1).isLetter())) {
            // PostgreSQL dollar quoting: $tag$ ... $tag$
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
            // With a closing '$', the tag (for example $body$) is the delimiter and the text runs
            // to its next occurrence; without one, as in "$abc", the run is read as a word.
            if (j < n && sql.at(j) == u'$') {
                const QString marca = sql.mid(i, j - i + 1);
                const qsizetype fim = sql.indexOf(marca, j + 1);
                if (fim < 0)
                    return std::nullopt;
                i = fim + marca.size();
                tipo = TTipoToken::Texto;
            } else {
                i = j;
                tipo = TTipoToken::Palavra;
            }
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Letters are taken too, so 1e5 and 0x1F are each read as one number.
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'.'))
                ++i;
            tipo = TTipoToken::Numero;
        } else if (Palavra(c)) {
            while (i < n && Palavra(sql.at(i)))
                ++i;
            tipo = TTipoToken::Palavra;
        } else {
            static const QStringList duplos{u"<>"_qs, u"<="_qs, u">="_qs, u"!="_qs, u"||"_qs, u"::"_qs};
            // Two-character operators stay one token; the formatter relies on '::' arriving whole.
            i += (i + 1 < n && duplos.contains(sql.mid(i, 2))) ? 2 : 1;
            tipo = TTipoToken::Simbolo;
        }
        r.append(TToken{tipo, sql.mid(ini, i - ini), ini});
    }
    return r;
}

QStringList Dividir(const QString& sql)
{
    const auto tokens = Tokens(sql);
    if (!tokens)
        return sql.trimmed().isEmpty() ? QStringList() : QStringList{sql.trimmed()};   // the server says what is wrong
    QStringList r;
    qsizetype inicio = 0;
    bool gatilho = false;   // inside CREATE TRIGGER: ';' ends the statement only after END
    int blocos = 0;
    QStringList palavras;   // first words of the current statement
    auto fechar = [&](qsizetype fim) {
        const QString s = sql.mid(inicio, fim - inicio).trimmed();
        if (!s.isEmpty())
            r << s;
        gatilho = false;
        blocos = 0;
        palavras.clear();
    };
    for (const TToken& t : *tokens) {
        if (t.Tipo == TTipoToken::Palavra) {
            const QString p = t.Texto.toUpper();
            // Only the first four words are kept, so TRIGGER marks a trigger only when it is among
            // the first four words of a statement that starts with CREATE.
            if (palavras.size() < 4) {
                palavras << p;
                if (p == u"TRIGGER" && palavras.first() == u"CREATE")
                    gatilho = true;
            }
            // Inside a trigger, CASE also ends with END, so it is counted like BEGIN; a ';' splits
            // the statement only when every block is closed.
            if (gatilho && (p == u"BEGIN" || p == u"CASE"))
                ++blocos;
            else if (gatilho && p == u"END" && blocos > 0)
                --blocos;
        } else if (t.Tipo == TTipoToken::Simbolo && t.Texto == u";" && !(gatilho && blocos > 0)) {
            fechar(t.Inicio);
            // The next statement starts after the ';', which belongs to neither statement.
            inicio = t.Inicio + 1;
        }
    }
    // The text after the last ';' is the final statement; if it is empty, it is dropped.
    fechar(sql.size());
    return r;
}

bool EhLeitura(const QString& sql)
{
    const auto tokens = Tokens(sql);
    if (!tokens)
        return false;
    for (const TToken& t : *tokens) {
        // Leading parentheses are skipped, so "(SELECT 1) UNION ..." counts as a read; only the
        // first word decides.
        if (t.Tipo == TTipoToken::Espaco || t.Tipo == TTipoToken::Comentario || t.Texto == u"(")
            continue;
        if (t.Tipo != TTipoToken::Palavra)
            return false;
        static const QStringList leitura{u"SELECT"_qs, u"WITH"_qs, u"VALUES"_qs, u"TABLE"_qs,
                                         u"EXPLAIN"_qs, u"SHOW"_qs, u"PRAGMA"_qs};
        return leitura.contains(t.Texto.toUpper());
    }
    return false;
}

QString ComandoAExecutar(const QString& memo, const QString& selecao)
{
    // QTextEdit gives paragraph separators in selections; the server wants newlines.
    QString s = selecao.isEmpty() ? memo : selecao;
    s.replace(QChar(0x2029), QLatin1Char('\n'));
    return s;
}

qsizetype ApagarPalavraAnterior(QString& texto, qsizetype cursor)
{
    // The caret is clamped into the text first.
    cursor = qBound<qsizetype>(0, cursor, texto.size());
    qsizetype i = cursor;
    // '_' belongs to the word: table names such as KV_Clinica_Paciente go whole.
    auto letra = [&](qsizetype k) { return texto.at(k).isLetterOrNumber() || texto.at(k) == u'_'; };
    // For "SELECT a_b, " with the caret at 12, the first loop skips ", ", the second removes
    // "a_b", and the function returns 7.
    while (i > 0 && !letra(i - 1))
        --i;
    while (i > 0 && letra(i - 1))
        --i;
    texto.remove(i, cursor - i);
    return i;
}

} // namespace SqlTexto
