#include "uRealceSql.h"

#include <QRegularExpression>

TRealceSql::TRealceSql(QTextDocument* documento) : QSyntaxHighlighter(documento)
{
    FChave.setForeground(QColor(0, 0, 160));
    FChave.setFontWeight(QFont::Bold);
    FTexto.setForeground(QColor(160, 0, 0));
    FNumero.setForeground(QColor(0, 120, 120));
    FComentario.setForeground(QColor(0, 128, 0));
    FComentario.setFontItalic(true);
}

void TRealceSql::highlightBlock(const QString& texto)
{
    // Static so it is compiled once; whole-word and case-insensitive, so "select" matches but
    // "selection" does not.
    static const QRegularExpression chaves(QStringLiteral(
        "\\b(SELECT|FROM|WHERE|AND|OR|NOT|NULL|IS|IN|AS|ON|JOIN|INNER|LEFT|RIGHT|FULL|OUTER|CROSS|GROUP|ORDER|BY|"
        "HAVING|LIMIT|OFFSET|UNION|ALL|DISTINCT|INSERT|INTO|VALUES|UPDATE|SET|DELETE|CREATE|ALTER|DROP|TABLE|"
        "INDEX|VIEW|TRIGGER|ADD|COLUMN|PRIMARY|KEY|FOREIGN|REFERENCES|DEFAULT|CONSTRAINT|CASE|WHEN|THEN|ELSE|"
        "END|LIKE|ILIKE|BETWEEN|EXISTS|ASC|DESC|RETURNING|WITH|BEGIN|COMMIT|ROLLBACK|COUNT|SUM|MIN|MAX|AVG|"
        "COALESCE|CAST|TRUE|FALSE)\\b"), QRegularExpression::CaseInsensitiveOption);
    // Matches "12" or "3.5"; the word boundaries leave the digit in an identifier such as "t1"
    // uncoloured.
    static const QRegularExpression numeros(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));
    for (const QRegularExpression* re : {&chaves, &numeros}) {
        auto it = re->globalMatch(texto);
        while (it.hasNext()) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), re == &chaves ? FChave : FNumero);
        }
    }
    // Texts and comments last, over anything coloured inside them; /* */ may span lines.
    int i = 0;
    const int n = int(texto.size());
    if (previousBlockState() == 1) {
        const int fim = int(texto.indexOf(QStringLiteral("*/")));
        const int ate = fim < 0 ? n : fim + 2;
        setFormat(0, ate, FComentario);
        i = ate;
        if (fim < 0) {
            setCurrentBlockState(1);
            return;
        }
    }
    setCurrentBlockState(0);
    while (i < n) {
        const QChar c = texto.at(i);
        if (c == u'\'') {
            // A text runs to the next quote, so 'it''s' is scanned as two adjacent texts that
            // colour alike; an unclosed quote colours to the line's end and does not carry over to
            // the next line.
            int j = i + 1;
            while (j < n && texto.at(j) != u'\'')
                ++j;
            setFormat(i, qMin(n, j + 1) - i, FTexto);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && texto.at(i + 1) == u'-') {
            setFormat(i, n - i, FComentario);
            return;
        } else if (c == u'/' && i + 1 < n && texto.at(i + 1) == u'*') {
            const int fim = int(texto.indexOf(QStringLiteral("*/"), i + 2));
            if (fim < 0) {
                setFormat(i, n - i, FComentario);
                setCurrentBlockState(1);
                return;
            }
            setFormat(i, fim + 2 - i, FComentario);
            i = fim + 2;
        } else {
            ++i;
        }
    }
}
