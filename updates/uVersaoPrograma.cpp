/*
 * Turns version texts into numeric components and builds comparison, published-name matching and
 * the start-up decision on top of that parsing. PartesVersao feeds CompararVersoes, which
 * VersaoPublicadaConfere and DecidirVersao both use. The last two functions give platform file
 * names chosen at compile time.
 */
#include "uVersaoPrograma.h"

#include <algorithm>

namespace {
std::optional<qint64> Componente(QStringView texto)
{
    // A component has 1 to 9 ASCII digits; the check on unicode() rejects other Unicode digits
    // that isDigit accepts, and 9 digits always fit in qint64.
    if (texto.isEmpty() || texto.size() > 9)
        return std::nullopt;
    for (QChar c : texto)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    return texto.toLongLong();
}
} // namespace

std::optional<QList<qint64>> PartesVersao(const QString& versao)
{
    QString texto = versao.trimmed();
    // Every 'v' anywhere is removed: "v1.2" becomes "1.2" and "1v2" becomes "12".
    texto.remove(QLatin1Char('v'));
    if (texto.isEmpty())
        return QList<qint64>{0};
    QList<qint64> partes;
    if (!texto.contains(QLatin1Char('.'))) {
        // The dotless form of earlier publications: one digit per component.
        for (qsizetype i = 0; i < texto.size(); ++i) {
            const auto digito = Componente(QStringView(texto).mid(i, 1));
            if (!digito)
                return std::nullopt;
            partes << *digito;
        }
        return partes;
    }
    // Empty parts are kept, so "1..2" or "1." is not a version.
    for (QStringView parte : QStringView(texto).split(QLatin1Char('.'))) {
        const auto n = Componente(parte);
        if (!n)
            return std::nullopt;
        partes << *n;
    }
    return partes;
}

std::optional<int> CompararVersoes(const QString& a, const QString& b)
{
    const auto pa = PartesVersao(a);
    const auto pb = PartesVersao(b);
    if (!pa || !pb)
        return std::nullopt;
    const qsizetype n = std::max(pa->size(), pb->size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = pa->value(i, 0);
        const qint64 y = pb->value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool VersaoPublicadaConfere(const QString& publicada, const QString& assinada)
{
    const QString texto = publicada.trimmed();
    if (!texto.isEmpty() && !texto.contains(QLatin1Char('.'))) {
        QString digitos = assinada.trimmed();
        digitos.remove(QLatin1Char('.'));
        return PartesVersao(texto) && digitos == texto;
    }
    return CompararVersoes(publicada, assinada) == 0;
}

TDecisaoVersao DecidirVersao(const QString& publicada, const QString& propria, TPoliticaVersao politica,
                             bool moverExiste)
{
    // ordem compares the own version with the published one, so a negative value means the
    // published version is newer.
    const auto ordem = CompararVersoes(propria, publicada);
    if (politica.Forcar) {
        // Forced: the missing mover is reported even when the versions agree.
        if (!moverExiste)
            return TDecisaoVersao::MoverAusente;
        if (!ordem)
            return TDecisaoVersao::VersaoInvalida;
        return *ordem != 0 ? TDecisaoVersao::Mover : TDecisaoVersao::Nada;
    }
    if (!ordem)
        return TDecisaoVersao::VersaoInvalida;
    // An own version that is equal or newer needs nothing unless forced.
    if (*ordem >= 0)
        return TDecisaoVersao::Nada;
    if (!politica.Obrigar)
        return TDecisaoVersao::Aviso;
    return moverExiste ? TDecisaoVersao::Mover : TDecisaoVersao::MoverAusente;
}

// Passed by PacoteRecebido as the file name for the package check.
QString NomeExecutavelPublicado()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Quelvora.exe");
#else
    return QStringLiteral("quelvora");
#endif
}

QString NomeMover()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Move_Atualizacao.exe");
#else
    return QStringLiteral("Move_Atualizacao");
#endif
}
