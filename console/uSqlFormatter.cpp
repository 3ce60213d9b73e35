/*
 * Re-lays out SQL from the token list of SqlTexto::Tokens. White-space tokens are dropped, the
 * parentheses are checked to balance, and the text is then rebuilt token by token. A stack of
 * parenthesis levels carries each level's indentation and whether it holds a subquery. The
 * variables clausula, extra, anterior and caseProfundidade track the clause being written, the
 * extra step, the previous token and the CASE depth, and together these decide where lines break.
 * Words in Chaves are written in capitals, and only the words in Clausulas may open a line. Any
 * failure to read the text returns the fixed error text.
 */
#include "uSqlFormatter.h"

#include "uSqlTexto.h"

#include <QSet>

using namespace SqlTexto;

namespace {

const QSet<QString>& Chaves()
{
    // These words are written in capitals wherever they appear as plain words; COUNT, SUM, MIN,
    // MAX, AVG, COALESCE and CAST are also treated as function names before '('.
    static const QSet<QString> s{
        u"SELECT"_qs, u"FROM"_qs, u"WHERE"_qs, u"GROUP"_qs, u"BY"_qs, u"ORDER"_qs, u"HAVING"_qs, u"LIMIT"_qs,
        u"OFFSET"_qs, u"UNION"_qs, u"ALL"_qs, u"EXCEPT"_qs, u"INTERSECT"_qs, u"INSERT"_qs, u"INTO"_qs,
        u"VALUES"_qs, u"UPDATE"_qs, u"SET"_qs, u"DELETE"_qs, u"JOIN"_qs, u"INNER"_qs, u"LEFT"_qs, u"RIGHT"_qs,
        u"FULL"_qs, u"OUTER"_qs, u"CROSS"_qs, u"ON"_qs, u"AND"_qs, u"OR"_qs, u"NOT"_qs, u"NULL"_qs, u"IS"_qs,
        u"IN"_qs, u"AS"_qs, u"DISTINCT"_qs, u"CASE"_qs, u"WHEN"_qs, u"THEN"_qs, u"ELSE"_qs, u"END"_qs,
        u"LIKE"_qs, u"BETWEEN"_qs, u"EXISTS"_qs, u"ASC"_qs, u"DESC"_qs, u"CREATE"_qs, u"TABLE"_qs, u"ALTER"_qs,
        u"DROP"_qs, u"ADD"_qs, u"COLUMN"_qs, u"INDEX"_qs, u"PRIMARY"_qs, u"KEY"_qs, u"DEFAULT"_qs,
        u"RETURNING"_qs, u"WITH"_qs, u"COUNT"_qs, u"SUM"_qs, u"MIN"_qs, u"MAX"_qs, u"AVG"_qs, u"COALESCE"_qs,
        u"CAST"_qs, u"ILIKE"_qs, u"TOP"_qs};
    return s;
}

// Clauses that start a line at the current depth.
const QSet<QString>& Clausulas()
{
    static const QSet<QString> s{u"SELECT"_qs, u"FROM"_qs, u"WHERE"_qs, u"GROUP"_qs, u"ORDER"_qs, u"HAVING"_qs,
                                 u"LIMIT"_qs, u"OFFSET"_qs, u"UNION"_qs, u"EXCEPT"_qs, u"INTERSECT"_qs,
                                 u"INSERT"_qs, u"VALUES"_qs, u"UPDATE"_qs, u"SET"_qs, u"DELETE"_qs,
                                 u"RETURNING"_qs, u"JOIN"_qs, u"INNER"_qs, u"LEFT"_qs, u"RIGHT"_qs,
                                 u"FULL"_qs, u"CROSS"_qs};
    return s;
}

} // namespace

QString TSqlFormatter::FormatQuery(const QString& aQuery) const
{
    static const QString erro = QStringLiteral("Erro!, não foi possível formatar o comando!");
    const auto lidos = Tokens(aQuery);
    // Tokens fails on an open quote, quoted name or comment.
    if (!lidos)
        return erro;
    QList<TToken> tokens;
    int saldo = 0;
    for (const TToken& t : *lidos) {
        if (t.Tipo == TTipoToken::Espaco)
            continue;
        // saldo counts open parentheses. A ')' with none open, as in "a)(b", fails at once even
        // though the total would balance later.
        if (t.Texto == u"(")
            ++saldo;
        else if (t.Texto == u")" && --saldo < 0)
            return erro;
        tokens << t;
    }
    if (saldo != 0)
        return erro;

    const QString recuo = QStringLiteral("    ");
    QString r;
    // Per parenthesis level: its base indentation and whether it holds a subquery.
    // The clause and step of the outer level come back when its parenthesis closes.
    struct TNivel { int Base; bool Consulta; int ExtraFora; QString ClausulaFora; };
    // The outermost level counts as a query, so top-level clauses break lines.
    QList<TNivel> niveis{{0, true, 0, QString()}};
    int extra = 0;          // one more step inside a clause's item list
    QString clausula;       // the clause being written at this level
    bool inicioLinha = true;
    QString anterior;       // previous token's text (upper case for words)
    int caseProfundidade = 0;

    // Trims trailing spaces, ends the line unless the text is empty or already at a line start,
    // then indents by nivel steps of four spaces. Two calls in a row therefore re-indent the same
    // line instead of adding a blank one.
    auto novaLinha = [&](int nivel) {
        while (r.endsWith(u' '))
            r.chop(1);
        if (!r.isEmpty() && !r.endsWith(u'\n'))
            r += u'\n';
        r += recuo.repeated(nivel);
        inicioLinha = true;
    };
    // Adds one space before s only in the middle of a line, only when espacoAntes is true, and
    // only if the text does not already end in a space or a newline; with espacoAntes false, s is
    // glued to what precedes it.
    auto escrever = [&](const QString& s, bool espacoAntes) {
        if (!inicioLinha && espacoAntes && !r.isEmpty() && !r.endsWith(u' ') && !r.endsWith(u'\n'))
            r += u' ';
        r += s;
        inicioLinha = false;
    };

    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const TToken& t = tokens.at(k);
        const QString superior = t.Texto.toUpper();
        const bool palavra = t.Tipo == TTipoToken::Palavra;
        const bool chave = palavra && Chaves().contains(superior);
        const QString texto = chave ? superior : t.Texto;
        TNivel& nivel = niveis.last();

        if (t.Tipo == TTipoToken::Comentario) {
            escrever(t.Texto, true);
            // A '--' comment runs to the end of its line, so the next token must start on a new
            // line; a block comment can stay inline.
            if (t.Texto.startsWith(u"--"))
                novaLinha(nivel.Base + extra);
            anterior.clear();
            continue;
        }
        // A ';' ends the statement: the next one starts after a blank line at depth 0, with no
        // clause and no extra step in force.
        if (texto == u";") {
            r += u';';
            novaLinha(0);
            r += u'\n';
            inicioLinha = true;
            extra = 0;
            clausula.clear();
            anterior = texto;
            continue;
        }
        if (texto == u"(") {
            const bool subconsulta = k + 1 < tokens.size()
                && (tokens.at(k + 1).Texto.compare(u"SELECT", Qt::CaseInsensitive) == 0
                    || tokens.at(k + 1).Texto.compare(u"WITH", Qt::CaseInsensitive) == 0);
            static const QSet<QString> funcoes{u"COUNT"_qs, u"SUM"_qs, u"MIN"_qs, u"MAX"_qs, u"AVG"_qs,
                                               u"COALESCE"_qs, u"CAST"_qs};
            const TToken* antes = k > 0 ? &tokens.at(k - 1) : nullptr;
            // The '(' sticks to the previous token when that token is a quoted name, a non-keyword
            // word or one of the listed functions, so "COUNT (x)" becomes "COUNT(x)" while "IN (1,
            // 2)" keeps its space.
            const bool funcao = antes
                && (antes->Tipo == TTipoToken::Identificador
                    || (antes->Tipo == TTipoToken::Palavra
                        && (!Chaves().contains(antes->Texto.toUpper()) || funcoes.contains(antes->Texto.toUpper()))));
            escrever(texto, !funcao);
            // The new level is one step deeper than the current line. For example, inside a SELECT
            // list at Base 0 with extra 1, a subquery gets Base 2. The saved extra and clausula
            // are restored when the ')' arrives.
            niveis.append({nivel.Base + extra + 1, subconsulta, extra, clausula});
            if (subconsulta)
                novaLinha(niveis.last().Base);
            anterior = texto;
            continue;
        }
        if (texto == u")") {
            const TNivel fechado = niveis.takeLast();
            // A subquery's ')' goes on its own line, back at the outer depth; other parentheses
            // close inline.
            if (fechado.Consulta)
                novaLinha(fechado.Base - 1);
            extra = fechado.ExtraFora;
            clausula = fechado.ClausulaFora;
            r += u')';
            inicioLinha = false;
            anterior = texto;
            continue;
        }
        if (texto == u",") {
            r += u',';
            inicioLinha = false;
            // Commas break lines only between the items of these clauses, at a query level and
            // outside CASE, so commas inside function calls or IN lists stay on one line.
            const bool lista = nivel.Consulta && (clausula == u"SELECT" || clausula == u"GROUP" || clausula == u"ORDER"
                                                  || clausula == u"SET" || clausula == u"RETURNING");
            if (lista && caseProfundidade == 0)
                novaLinha(nivel.Base + 1);
            anterior = texto;
            continue;
        }
        // While a CASE is open, clause keywords and list commas do not break lines; END lowers the
        // count only when a CASE is open.
        if (chave && superior == u"CASE")
            ++caseProfundidade;
        if (chave && superior == u"END" && caseProfundidade > 0)
            --caseProfundidade;

        const bool clausulaNova = chave && nivel.Consulta && caseProfundidade == 0 && Clausulas().contains(superior)
            // "LEFT JOIN", "INSERT INTO", "ORDER BY": only the first word opens the line
            && !(superior == u"JOIN" && (anterior == u"INNER" || anterior == u"LEFT" || anterior == u"RIGHT"
                                         || anterior == u"FULL" || anterior == u"CROSS" || anterior == u"OUTER"))
            && !(superior == u"SELECT" && (anterior == u"ALL" || anterior == u"UNION"))
            && !(superior == u"VALUES" && anterior == u"DEFAULT");
        if (clausulaNova) {
            novaLinha(nivel.Base);
            escrever(texto, false);
            clausula = superior;
            extra = 0;
            // With extra 1, a '--' comment or a '(' inside these clauses indents one step deeper
            // than the clause word.
            if (superior == u"SELECT" || superior == u"WHERE" || superior == u"SET" || superior == u"HAVING"
                || superior == u"ORDER" || superior == u"GROUP")
                extra = 1;
            anterior = superior;
            // The items of SELECT and SET start on the next line.
            if (superior == u"SELECT" || superior == u"SET") {
                // DISTINCT stays beside SELECT
                while (k + 1 < tokens.size() && tokens.at(k + 1).Texto.compare(u"DISTINCT", Qt::CaseInsensitive) == 0)
                    escrever(tokens.at(++k).Texto.toUpper(), true);
                novaLinha(nivel.Base + 1);
            }
            continue;
        }
        // In WHERE, HAVING and JOIN conditions each AND or OR starts an indented line; elsewhere,
        // as in BETWEEN x AND y inside a SELECT list, it stays inline.
        if (chave && (superior == u"AND" || superior == u"OR") && nivel.Consulta && caseProfundidade == 0
            && (clausula == u"WHERE" || clausula == u"HAVING" || clausula == u"JOIN" || clausula == u"INNER"
                || clausula == u"LEFT" || clausula == u"RIGHT" || clausula == u"FULL")) {
            novaLinha(nivel.Base + 1);
            escrever(texto, false);
            anterior = superior;
            continue;
        }
        // No space is written after '(' or around '.' and '::', so "t.id" and "x::int" stay whole.
        const bool colado = anterior == u"(" || anterior == u"." || texto == u"." || anterior == u"::" || texto == u"::";
        escrever(texto, !colado);
        anterior = palavra ? superior : texto;
    }
    // Removes the trailing blank line that the last ';' leaves behind.
    while (r.endsWith(u' ') || r.endsWith(u'\n'))
        r.chop(1);
    return r;
}
