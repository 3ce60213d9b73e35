/*
 * Converts unit colours between QColor and their stored text. Names from Nomes are tried first,
 * and otherwise the colour is written as a "$" hex BGR number. On reading, "$", "0x" and decimal
 * numbers are all accepted.
 */
#include "uCorUnidade.h"

#include <array>

namespace {

struct TNomeCor {
    const char* Nome;
    quint32 Valor;   // $00BBGGRR
};

// The standard names, in the order the older versions tried them.
constexpr std::array<TNomeCor, 20> Nomes{{
    {"clBlack", 0x000000},   {"clMaroon", 0x000080}, {"clGreen", 0x008000},     {"clOlive", 0x008080},
    {"clNavy", 0x800000},    {"clPurple", 0x800080}, {"clTeal", 0x808000},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0x0000FF},    {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},     {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

quint32 ParaBgr(const QColor& cor)
{
    // Red goes into the lowest byte: QColor(1, 2, 3) gives 0x030201.
    return quint32(cor.red()) | quint32(cor.green()) << 8 | quint32(cor.blue()) << 16;
}

QColor DeBgr(quint32 v)
{
    return QColor(int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF));
}

} // namespace

namespace TCorUnidade {

QString ParaTexto(const QColor& cor)
{
    // An invalid colour is stored as the text for white.
    const QColor c = cor.isValid() ? cor : QColor(Qt::white);
    const quint32 bgr = ParaBgr(c);
    for (const TNomeCor& n : Nomes)
        if (n.Valor == bgr)
            return QString::fromLatin1(n.Nome);
    // When no name matches, 0x030201 becomes "$00030201": padded to eight hex digits, then
    // upper-cased.
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

QColor DeTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // Names match without regard to case, so "clred" reads as "clRed".
    for (const TNomeCor& n : Nomes)
        if (t.compare(QLatin1String(n.Nome), Qt::CaseInsensitive) == 0)
            return DeBgr(n.Valor);
    bool ok = false;
    qlonglong v = 0;
    // A "$" or "0x" prefix means hex and anything else must be decimal; a failed parse returns an
    // invalid colour.
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Negative values are system colours of the old toolkit; nothing to paint with here.
    if (!ok || v < 0 || v > 0xFFFFFFFFLL)
        return {};
    // The top byte is dropped, so "$FF030201" and "$00030201" both give QColor(1, 2, 3).
    return DeBgr(quint32(v) & 0xFFFFFF);
}

} // namespace TCorUnidade
