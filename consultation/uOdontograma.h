#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The marks of a dental chart of the 32 permanent teeth (FDI: 11-18, 21-28, 31-38,
// 41-48). Each tooth has its "X" of an absent tooth, its extraction "X" and five faces
// (white, black or blue for caries). Pure state and click rules; drawing and storing
// live elsewhere.
class TOdontograma {
public:
    // Marking types, in the order the list shows them.
    enum TTipo { DenteAusente, Fratura, Carie, CoroaDefinitiva, CoroaTemporaria, Extrair };
    static QStringList Tipos();

    enum TFace { Mesial, Vestibular, Distal, PalatinaLingual, OclusalIncisal, NFaces };
    enum TCor { Branca, Preta, Azul };

    struct TDente {
        bool Ausente = false;     // its "X"
        bool Extrair = false;     // the extraction "X"
        TCor Faces[NFaces] = {Branca, Branca, Branca, Branca, Branca};
        bool operator==(const TDente&) const = default;
        bool Limpo() const { return *this == TDente{}; }
    };

    TOdontograma();

    static QList<int> Dentes();            // the 32 numbers, by quadrant
    static int Quadrante(int dente) { return dente / 10; }
    static bool Superior(int dente) { return Quadrante(dente) <= 2; }
    // Molars and premolars (4-8) have an occlusal face; canines and incisors an incisal one.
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
