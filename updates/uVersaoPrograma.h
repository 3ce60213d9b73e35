#pragma once

#include <QString>
#include <optional>

// Versions compare as whole numbers made of their text with every "." removed (and
// every "v" for the program's own): 1.0.9.5 is 1095, 1.0.10.0 is 10100. Published rows
// already hold texts in both forms ("1095" and "1.0.9.6"), so the rule stays as it is.
// An empty text counts as 0; a text that is still not a number is nullopt.
std::optional<qint64> NumeroVersao(const QString& versao);

// What the start-up check does, from the published version, the program's own, the
// parameters and whether the mover program is there.
enum class TDecisaoVersao {
    Nada,           // up to date, or newer and not forced
    Aviso,          // newer published: show the notice and let the user choose
    Mover,          // launch the mover and end the program
    MoverAusente,   // the mover would be needed but is missing: say so and go on
    VersaoInvalida, // a version is not a number once its dots are removed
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
