#include "uOdontograma.h"

QStringList TOdontograma::Tipos()
{
    return {QStringLiteral("Dente Ausente"), QStringLiteral("Fratura"), QStringLiteral("Cárie"),
            QStringLiteral("Coroa Definitiva"), QStringLiteral("Coroa Temporária"), QStringLiteral("Extrair")};
}

TOdontograma::TOdontograma()
{
    Limpar();
}

QList<int> TOdontograma::Dentes()
{
    QList<int> r;
    for (int q = 1; q <= 4; ++q)
        for (int d = 1; d <= 8; ++d)
            r << q * 10 + d;
    return r;
}

QString TOdontograma::NomeFace(int dente, TFace face)
{
    switch (face) {
    case Mesial:
        return QStringLiteral("Face Mesial");
    case Vestibular:
        return QStringLiteral("Face Vestibular");
    case Distal:
        return QStringLiteral("Face Distal");
    case PalatinaLingual:
        return Superior(dente) ? QStringLiteral("Face Palatina") : QStringLiteral("Face Lingual");
    case OclusalIncisal:
    default:
        return Posterior(dente) ? QStringLiteral("Face Oclusal") : QStringLiteral("Face Incisal");
    }
}

void TOdontograma::Limpar()
{
    FDentes.clear();
    for (int d : Dentes())
        FDentes.insert(d, TDente{});
}

bool TOdontograma::ClicarDente(int dente, TTipo tipo)
{
    if (!FDentes.contains(dente))
        return false;
    TDente& d = FDentes[dente];
    // A visible "X" lies over the tooth: the click reaches the mark.
    if (d.Ausente)
        return ClicarX(dente, false, tipo);
    if (d.Extrair)
        return ClicarX(dente, true, tipo);
    switch (tipo) {
    case DenteAusente: {
        d.Ausente = true;
        const TCor cor = d.Faces[Mesial] != Preta ? Preta : Branca;
        for (TCor& f : d.Faces)
            f = cor;
        return true;
    }
    case Extrair:
        if (d.Faces[OclusalIncisal] == Preta)
            return false;
        d.Extrair = true;
        return true;
    default:
        return false;
    }
}

bool TOdontograma::ClicarFace(int dente, TFace face, TTipo tipo)
{
    if (!FDentes.contains(dente) || face < 0 || face >= NFaces || tipo != Carie)
        return false;
    TCor& f = FDentes[dente].Faces[face];
    if (f == Preta || f == Azul)
        return false;
    f = Azul;
    return true;
}

bool TOdontograma::ClicarX(int dente, bool extracao, TTipo tipo)
{
    if (!FDentes.contains(dente) || tipo != Extrair)
        return false;
    bool& x = extracao ? FDentes[dente].Extrair : FDentes[dente].Ausente;
    if (!x)
        return false;
    x = false;
    return true;
}
