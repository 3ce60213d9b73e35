#include "uIdade.h"

namespace {

// The date `meses` months after `inicio`; when that month lacks the day, the first
// day of the month after it.
QDate Aniversario(const QDate& inicio, int meses)
{
    const QDate primeiro = QDate(inicio.year(), inicio.month(), 1).addMonths(meses);
    if (inicio.day() <= primeiro.daysInMonth())
        return QDate(primeiro.year(), primeiro.month(), inicio.day());
    return primeiro.addMonths(1);
}

QString Parte(int n, const char* singular, const char* plural)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n < 2 ? singular : plural);
}

} // namespace

QString TextoIdade(const QDate& nascimento, const QDate& hoje)
{
    if (!nascimento.isValid() || !hoje.isValid() || nascimento > hoje)
        return QString();
    int meses = (hoje.year() - nascimento.year()) * 12 + hoje.month() - nascimento.month();
    while (meses > 0 && Aniversario(nascimento, meses) > hoje)
        --meses;
    const int dias = static_cast<int>(Aniversario(nascimento, meses).daysTo(hoje));
    QStringList partes;
    if (meses / 12 > 0)
        partes << Parte(meses / 12, "Ano", "Anos");
    if (meses % 12 > 0)
        partes << Parte(meses % 12, "Mes", "Meses");
    // A newborn on its first day still gets a text: zero is plural in Portuguese.
    if (dias > 0 || partes.isEmpty())
        partes << (dias == 0 ? QStringLiteral("0 Dias") : Parte(dias, "Dia", "Dias"));
    return partes.join(QLatin1Char(' '));
}
