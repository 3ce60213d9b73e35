#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The marks of a dental chart: the 32 permanent teeth (FDI: 11-18, 21-28, 31-38, 41-48)
// and the 20 deciduous ones (51-55, 61-65, 71-75, 81-85). Each tooth has its "X" of an
// absent tooth, its extraction "X", a fracture, a crown (definitive or temporary) and
// five faces (white, black for a face lost in older charts, or blue for caries). A click
// with the type a mark already has removes it. Pure state and click rules; drawing and
// storing live elsewhere.
class TOdontograma {
public:
    // Marking types, in the order the list shows them.
    enum TTipo { DenteAusente, Fratura, Carie, CoroaDefinitiva, CoroaTemporaria, Extrair };
    static QStringList Tipos();

    enum TFace { Mesial, Vestibular, Distal, PalatinaLingual, OclusalIncisal, NFaces };
    enum TCor { Branca, Preta, Azul };
    enum TCoroa { SemCoroa, Definitiva, Temporaria };

    struct TDente {
        bool Ausente = false;     // its "X"; the faces keep their marks underneath
        bool Extrair = false;     // the extraction "X"
        bool Fratura = false;
        TCoroa Coroa = SemCoroa;
        TCor Faces[NFaces] = {Branca, Branca, Branca, Branca, Branca};
        bool operator==(const TDente&) const = default;
        bool Limpo() const { return *this == TDente{}; }
    };

    TOdontograma();

    static QList<int> Dentes();            // the 32 permanent numbers, by quadrant
    static QList<int> DentesDeciduos();    // the 20 deciduous numbers, by quadrant
    static QList<int> TodosDentes();       // both sets
    static bool Deciduo(int dente) { return Quadrante(dente) >= 5; }
    static int Quadrante(int dente) { return dente / 10; }
    // Quadrants 1/5 upper right, 2/6 upper left, 3/7 lower left, 4/8 lower right.
    static bool Superior(int dente) { return (Quadrante(dente) - 1) % 4 <= 1; }
    // A child under 12 is shown the deciduous teeth first.
    static constexpr int IdadeDeciduos = 12;
    // Molars and premolars (4-8; deciduous molars 4-5) have an occlusal face; canines and
    // incisors an incisal one.
    static bool Posterior(int dente) { return dente % 10 >= 4; }
    // "Face Mesial" ... "Face Palatina"/"Face Lingual", "Face Oclusal"/"Face Incisal".
    static QString NomeFace(int dente, TFace face);

    // A click on the tooth, on one of its faces, or on one of its "X" marks, with the
    // type chosen. False when nothing changed.
    bool ClicarDente(int dente, TTipo tipo);
    bool ClicarFace(int dente, TFace face, TTipo tipo);
    bool ClicarX(int dente, bool extracao, TTipo tipo);

    const TDente& Dente(int dente) const { return *FDentes.constFind(dente); }
    TDente& Alterar(int dente) { return FDentes[dente]; }
    void Limpar();

private:
    QMap<int, TDente> FDentes;
};
