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

QList<int> TOdontograma::DentesDeciduos()
{
    QList<int> r;
    for (int q = 5; q <= 8; ++q)
        for (int d = 1; d <= 5; ++d)
            r << q * 10 + d;
    return r;
}

QList<int> TOdontograma::TodosDentes()
{
    return Dentes() + DentesDeciduos();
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
    for (int d : TodosDentes())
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
    if (d.Extrair && tipo != DenteAusente)
        return ClicarX(dente, true, tipo);
    switch (tipo) {
    case DenteAusente:
        // The faces keep their marks under the "X": removing it gives them back.
        d.Ausente = true;
        d.Extrair = false;
        return true;
    case Extrair:
        if (d.Faces[OclusalIncisal] == Preta)
            return false;
        d.Extrair = true;
        return true;
    case Fratura:
        d.Fratura = !d.Fratura;
        return true;
    case CoroaDefinitiva:
    case CoroaTemporaria: {
        const TCoroa coroa = tipo == CoroaDefinitiva ? Definitiva : Temporaria;
        d.Coroa = d.Coroa == coroa ? SemCoroa : coroa;
        return true;
    }
    default:
        return false;
    }
}

bool TOdontograma::ClicarFace(int dente, TFace face, TTipo tipo)
{
    if (!FDentes.contains(dente) || face < 0 || face >= NFaces)
        return false;
    // Marks of the whole tooth may be given on its faces too.
    if (tipo == Fratura || tipo == CoroaDefinitiva || tipo == CoroaTemporaria)
        return ClicarDente(dente, tipo);
    if (tipo != Carie || FDentes[dente].Ausente)
        return false;
    TCor& f = FDentes[dente].Faces[face];
    if (f == Preta)
        return false;
    // Caries on a caries face: a mistake or a treated one, undone.
    f = f == Azul ? Branca : Azul;
    return true;
}

bool TOdontograma::ClicarX(int dente, bool extracao, TTipo tipo)
{
    // The "X" goes with "Extrair", or with the type that made it.
    if (!FDentes.contains(dente) || (tipo != Extrair && !(tipo == DenteAusente && !extracao)))
        return false;
    bool& x = extracao ? FDentes[dente].Extrair : FDentes[dente].Ausente;
    if (!x)
        return false;
    x = false;
    return true;
}
