#pragma once

#include <QList>
#include <QString>
#include <optional>

// Versions compare as numbers, component by component: 1.1.0.0 is newer than 1.0.10.0,
// and missing components count as 0 (1.0 equals 1.0.0.0). Every "v" is ignored (the
// program's own version may carry one) and an empty text counts as 0.
//
// Rows published by earlier versions may hold the first version without dots ("1095"):
// such a text is read one digit per component (1.0.9.5), the only form those versions
// wrote it from. A text that is still not a version is nullopt.
std::optional<QList<qint64>> PartesVersao(const QString& versao);

// Negative, zero or positive as `a` is older than, equal to or newer than `b`; nullopt
// when either is not a version.
std::optional<int> CompararVersoes(const QString& a, const QString& b);

// Whether the version a row is published under names the version `assinada` (dotted, as
// signed). A row without dots matches when its digits are the signed version's digits.
bool VersaoPublicadaConfere(const QString& publicada, const QString& assinada);

// What the start-up check does, from the published version, the program's own, the
// parameters and whether the mover program is there.
enum class TDecisaoVersao {
    Nada,           // up to date, or newer and not forced
    Aviso,          // newer published: show the notice and let the user choose
    Mover,          // launch the mover and end the program
    MoverAusente,   // the mover would be needed but is missing: say so and go on
    VersaoInvalida, // a version is not a version
};

struct TPoliticaVersao {
    bool Forcar = false;   // Forcar_Versao: any difference, either way
    bool Obrigar = false;  // Obrigar_Versao: newer published, without asking
};

TDecisaoVersao DecidirVersao(const QString& publicada, const QString& propria, TPoliticaVersao politica,
                             bool moverExiste);

// The name the program's executable is published under on this platform.
QString NomeExecutavelPublicado();
// The mover program's file name on this platform.
QString NomeMover();
