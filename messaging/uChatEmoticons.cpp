/*
 * Holds the fixed list of emoticon codes and finds which code a message text starts with.
 */
#include "uChatEmoticons.h"

namespace TChatEmoticons {

const QStringList& Codigos()
{
    static const QStringList codigos{
        QStringLiteral("#OK"),       QStringLiteral("#GOSTEI"),  QStringLiteral("#NAOGOSTEI"),
        QStringLiteral("#PARABENS"), QStringLiteral("#VIBRAR"),  QStringLiteral("#TRISTE"),
        QStringLiteral("#ESPANTO"),  QStringLiteral("#CHORO"),   QStringLiteral("#APERTODEMAOS"),
        QStringLiteral("#NAOENTENDI"), QStringLiteral("#PISCAROLHO"), QStringLiteral("#CALOR"),
        QStringLiteral("#FELIZ")};
    return codigos;
}

// Skips leading whitespace, then returns the index of the first code that prefixes the rest,
// ignoring case: "  #ok obrigado" gives 0 and "#feliz" gives 12.
int Indice(const QString& texto)
{
    qsizetype inicio = 0;
    while (inicio < texto.size() && texto.at(inicio).isSpace())
        ++inicio;
    const QStringView resto = QStringView(texto).mid(inicio);
    const QStringList& codigos = Codigos();
    for (int i = 0; i < codigos.size(); ++i)
        if (resto.startsWith(codigos.at(i), Qt::CaseInsensitive))
            return i;
    return -1;
}

} // namespace TChatEmoticons
