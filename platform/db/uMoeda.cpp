/*
 * Reads and writes money amounts kept as a signed 64-bit scaled integer (FBruto) with four
 * fraction digits. DeTexto takes Brazilian-style text (optional "R$", spaces, "." thousands marks,
 * "," decimal). It checks where the marks sit, strips them, and hands the rest to Ler. DeDecimal
 * sends dot-decimal text straight to Ler. Formatar rounds to cents before printing, while
 * TextoDecimal prints all four fraction digits.
 */
#include "uMoeda.h"

#include <QLocale>
#include <QStringList>

namespace {

// Sign, digits, at most one decimal point `ponto`; at least one digit.
std::optional<TMoeda> Ler(QString s, QChar ponto)
{
    if (s.isEmpty())
        return std::nullopt;
    bool negativo = false;
    // A "+" is dropped like "-". A lone sign leaves both parts empty and is refused below.
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negativo = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    if (s.count(ponto) > 1)
        return std::nullopt;
    const qsizetype p = s.indexOf(ponto);
    const QString inteira = p < 0 ? s : s.left(p);
    const QString fracao = p < 0 ? QString() : s.mid(p + 1);
    // ",5" and "5," are accepted as 0.5 and 5.
    if (inteira.isEmpty() && fracao.isEmpty())
        return std::nullopt;
    for (QChar c : inteira + fracao)
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
    // Caps the whole part at 14 digits before it is multiplied by Escala.
    if (inteira.size() > 14)
        return std::nullopt;

    int64_t bruto = inteira.isEmpty() ? 0 : inteira.toLongLong() * TMoeda::Escala;
    int64_t frac = 0;
    // Pads or cuts the fraction to four digits: "1,5" gives 5000 and "12,3456" gives 3456.
    for (int i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fracao.size() ? fracao.at(i).digitValue() : 0);
    bruto += frac;
    // A fifth digit of 5 or more rounds the magnitude up. The sign is applied afterwards, so
    // "-0,00005" becomes -1.
    if (fracao.size() > 4 && fracao.at(4).digitValue() >= 5)
        bruto += 1;
    return TMoeda::DeBruto(negativo ? -bruto : bruto);
}

// Thousands marks only where they separate groups of three digits of the whole part:
// "1.250" and "12.345.678,9", never "1250.50" (read as 125050 it would store something
// else than was meant) nor a mark after the decimal comma.
bool MilharesNoLugar(const QString& s)
{
    if (!s.contains(QLatin1Char('.')))
        return true;
    QString inteira = s.section(QLatin1Char(','), 0, 0);
    if (s.section(QLatin1Char(','), 1).contains(QLatin1Char('.')))
        return false;
    if (inteira.startsWith(QLatin1Char('-')) || inteira.startsWith(QLatin1Char('+')))
        inteira.remove(0, 1);
    const QStringList grupos = inteira.split(QLatin1Char('.'));
    // "1250.50" has no comma, so its first group is "1250" (four digits) and is refused.
    if (grupos.first().isEmpty() || grupos.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos.at(i).size() != 3)
            return false;
    return true;
}

} // namespace

// Besides what the header lists, a "." that separates no thousands ("1250.50",
// "1,5.0") is refused rather than read as something else.
std::optional<TMoeda> TMoeda::DeTexto(const QString& texto)
{
    QString s = texto.trimmed();
    s.remove(QStringLiteral("R$"));
    s.remove(QLatin1Char(' '));
    s.remove(QChar(0x00A0));
    if (!MilharesNoLugar(s))
        return std::nullopt;
    s.remove(QLatin1Char('.'));
    return Ler(s, QLatin1Char(','));
}

std::optional<TMoeda> TMoeda::DeDecimal(const QString& texto)
{
    return Ler(texto.trimmed(), QLatin1Char('.'));
}

TMoeda TMoeda::ArredondarCentavos() const
{
    // C++ % keeps the sign of FBruto: -175 gives resto -75 and base -100, then -200, so halves
    // round away from zero.
    const int64_t resto = FBruto % 100;
    int64_t base = FBruto - resto;
    if (resto >= 50)
        base += 100;
    else if (resto <= -50)
        base -= 100;
    return DeBruto(base);
}

QString TMoeda::Formatar(bool separarMilhar) const
{
    const TMoeda arred = ArredondarCentavos();
    const bool negativo = arred.FBruto < 0;
    const uint64_t abs = negativo ? uint64_t(-arred.FBruto) : uint64_t(arred.FBruto);
    QString inteira = QString::number(abs / Escala);
    if (separarMilhar)
        for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
            inteira.insert(i, QLatin1Char('.'));
    // Since the value was rounded to cents, dividing the remainder by 100 leaves exactly two
    // digits.
    const QString centavos = QStringLiteral("%1").arg((abs % Escala) / 100, 2, 10, QLatin1Char('0'));
    return (negativo ? QStringLiteral("-") : QString()) + inteira + QLatin1Char(',') + centavos;
}

QString TMoeda::TextoDecimal() const
{
    const bool negativo = FBruto < 0;
    const uint64_t abs = negativo ? uint64_t(-FBruto) : uint64_t(FBruto);
    return (negativo ? QStringLiteral("-") : QString()) + QString::number(abs / Escala) + QLatin1Char('.')
        + QStringLiteral("%1").arg(abs % Escala, 4, 10, QLatin1Char('0'));
}
