#include "uVersaoPrograma.h"

std::optional<qint64> NumeroVersao(const QString& versao)
{
    QString digitos = versao.trimmed();
    digitos.remove(QLatin1Char('.'));
    digitos.remove(QLatin1Char('v'));
    if (digitos.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = digitos.toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

TDecisaoVersao DecidirVersao(const QString& publicada, const QString& propria, TPoliticaVersao politica,
                             bool moverExiste)
{
    const auto base = NumeroVersao(publicada);
    const auto minha = NumeroVersao(propria);
    if (politica.Forcar) {
        // Forced: the missing mover is reported even when the versions agree.
        if (!moverExiste)
            return TDecisaoVersao::MoverAusente;
        if (!base || !minha)
            return TDecisaoVersao::VersaoInvalida;
        return *base != *minha ? TDecisaoVersao::Mover : TDecisaoVersao::Nada;
    }
    if (!base || !minha)
        return TDecisaoVersao::VersaoInvalida;
    if (*minha >= *base)
        return TDecisaoVersao::Nada;
    if (!politica.Obrigar)
        return TDecisaoVersao::Aviso;
    return moverExiste ? TDecisaoVersao::Mover : TDecisaoVersao::MoverAusente;
}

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
