// Click rules of the dental chart and its drawing, which must hit the same face at
// any size.
#include "consultation/U_Consulta_Dentista.h"
#include "consultation/uOdontograma.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

using O = TOdontograma;

class TstOdontograma : public QObject {
    Q_OBJECT
private slots:
    // The order of Tipos matches the TTipo values that the digits in cliques_data are cast to: 0
    // absent, 1 fracture, 2 caries, 3 and 4 crowns, 5 extraction.
    void nomes()
    {
        QCOMPARE(O::Tipos(), (QStringList{"Dente Ausente", "Fratura", "Cárie", "Coroa Definitiva", "Coroa Temporária", "Extrair"}));
        QCOMPARE(O::Dentes().size(), 32);
        QCOMPARE(O::DentesDeciduos().size(), 20);
        QCOMPARE(O::DentesDeciduos().first(), 51);
        QCOMPARE(O::DentesDeciduos().last(), 85);
        // 55 and 65 count as upper and 75 and 85 as lower.
        QVERIFY(O::Superior(65) && !O::Superior(75) && !O::Superior(85) && O::Superior(55));
        // In these rows the inner face is palatine on upper teeth and lingual on lower ones; the
        // chewing face is occlusal on 18 and 84 but incisal on 41.
        QCOMPARE(O::NomeFace(55, O::PalatinaLingual), QStringLiteral("Face Palatina"));
        QCOMPARE(O::NomeFace(84, O::OclusalIncisal), QStringLiteral("Face Oclusal"));
        QCOMPARE(O::NomeFace(18, O::PalatinaLingual), QStringLiteral("Face Palatina"));
        QCOMPARE(O::NomeFace(36, O::PalatinaLingual), QStringLiteral("Face Lingual"));
        QCOMPARE(O::NomeFace(18, O::OclusalIncisal), QStringLiteral("Face Oclusal"));
        QCOMPARE(O::NomeFace(41, O::OclusalIncisal), QStringLiteral("Face Incisal"));
    }

    // Sequences of clicks on one tooth: "D<tipo>" tooth, "F<face><tipo>" face,
    // "X<tipo>" / "E<tipo>" the absent / extraction mark. Result: X, E and the five
    // faces (b white, p black, a blue), then " F" for a fracture, " CD" / " CT" for a crown.
    void cliques_data()
    {
        QTest::addColumn<int>("dente");
        QTest::addColumn<QString>("cliques");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("ausente marca o X, faces ficam") << 18 << "D0" << "X-bbbbb";
        QTest::newRow("ausente de novo desfaz") << 18 << "D0 D0" << "--bbbbb";
        QTest::newRow("X apagado por Extrair") << 18 << "D0 X5" << "--bbbbb";
        // Caries on faces 0 and 4 survive marking the tooth absent and unmarking it.
        QTest::newRow("ausente devolve as caries") << 36 << "F02 F42 D0 D0" << "--abbba";
        QTest::newRow("carie em duas faces") << 36 << "F02 F42" << "--abbba";
        QTest::newRow("carie de novo desfaz") << 36 << "F02 F42 F02" << "--bbbba";
        QTest::newRow("carie nao pinta dente ausente") << 11 << "D0 F22" << "X-bbbbb";
        QTest::newRow("extrair liga e desliga") << 47 << "D5" << "-Ebbbbb";
        QTest::newRow("extrair desliga pelo X") << 47 << "D5 D5" << "--bbbbb";
        QTest::newRow("ausente sobre extrair") << 47 << "D5 D0" << "X-bbbbb";
        QTest::newRow("fratura liga e desliga") << 21 << "D1" << "--bbbbb F";
        // A face click with the fracture type acts on the whole tooth and takes the fracture back.
        QTest::newRow("fratura pela face") << 21 << "D1 F01" << "--bbbbb";
        QTest::newRow("coroas trocam e desfazem") << 21 << "D3" << "--bbbbb CD";
        // A face click with a crown type sets the tooth's crown, replacing the definitive one.
        QTest::newRow("coroa temporaria troca a definitiva") << 21 << "D3 F14" << "--bbbbb CT";
        QTest::newRow("coroa de novo desfaz") << 21 << "D4 D4" << "--bbbbb";
        QTest::newRow("deciduo") << 64 << "F02 D1 D4" << "--abbbb F CT";
        QTest::newRow("X so some com o tipo ou Extrair") << 21 << "D0 X2 X1" << "X-bbbbb";
    }
    void cliques()
    {
        QFETCH(int, dente);
        QFETCH(QString, cliques);
        QFETCH(QString, esperado);
        O o;
        for (const QString& c : cliques.split(QLatin1Char(' '))) {
            // The last character is always the type; for "F42" the face is 4 and the type 2,
            // caries.
            const auto tipo = O::TTipo(c.back().digitValue());
            if (c[0] == u'D')
                o.ClicarDente(dente, tipo);
            else if (c[0] == u'F')
                o.ClicarFace(dente, O::TFace(c[1].digitValue()), tipo);
            else
                o.ClicarX(dente, c[0] == u'E', tipo);
        }
        const O::TDente& d = o.Dente(dente);
        // Builds the same text as the data column: X, E, then one letter per face.
        QString r = QString(d.Ausente ? u'X' : u'-') + (d.Extrair ? u'E' : u'-');
        for (O::TCor f : d.Faces)
            r += f == O::Preta ? u'p' : f == O::Azul ? u'a' : u'b';
        if (d.Fratura)
            r += QStringLiteral(" F");
        if (d.Coroa != O::SemCoroa)
            r += d.Coroa == O::Definitiva ? QStringLiteral(" CD") : QStringLiteral(" CT");
        QCOMPARE(r, esperado);
        // Other teeth untouched.
        QCOMPARE(o.Dente(dente == 48 ? 11 : 48).Faces[0], O::Branca);
    }

    // Each face is hit where it is drawn, at two window sizes; mesial lies towards the
    // midline on both sides.
    void desenhoEscala()
    {
        TF_Consulta_Dentista t;
        t.CBoxTipoMarcacao->setCurrentIndex(O::Carie);
        for (const QSize tamanho : {QSize(800, 480), QSize(1300, 700)}) {
            t.resize(tamanho);
            t.show();
            QVERIFY(QTest::qWaitForWindowExposed(&t));
            // Cleared at each size so the second pass starts from white faces.
            t.Odontograma().Limpar();
            for (int dente : {18, 11, 21, 28, 38, 31, 41, 48})
                for (int f = 0; f < O::NFaces; ++f) {
                    QTest::mouseClick(t.Area, Qt::LeftButton, {}, t.Area->PontoFace(dente, O::TFace(f)).toPoint());
                    QCOMPARE(t.Odontograma().Dente(dente).Faces[f], O::Azul);
                    // After each click only the clicked face turns blue; for face 4 the next face
                    // wraps to 0, already blue from the first click.
                    QCOMPARE(t.Odontograma().Dente(dente).Faces[(f + 1) % O::NFaces], f == 4 ? O::Azul : O::Branca);
                }
            // On 11 the distal face lies left of the face block and on 21 the mesial one does, so
            // both mesial faces point to the midline.
            QVERIFY(t.Area->RetanguloFaces(11).center().x() > t.Area->PontoFace(11, O::Distal).x());
            QVERIFY(t.Area->RetanguloFaces(21).center().x() > t.Area->PontoFace(21, O::Mesial).x());
        }
        // The tooth body is clicked with caries selected; a face type on the tooth changes
        // nothing.
        QTest::mouseClick(t.Area, Qt::LeftButton, {}, t.Area->RetanguloDente(46).center().toPoint());
        QCOMPARE(t.Odontograma().Dente(46).Ausente, false);   // "Cárie" on the tooth: nothing
        t.CBoxTipoMarcacao->setCurrentIndex(O::DenteAusente);
        QTest::mouseClick(t.Area, Qt::LeftButton, {}, t.Area->RetanguloDente(46).center().toPoint());
        QVERIFY(t.Odontograma().Dente(46).Ausente);
        // The same type again takes it back.
        QTest::mouseClick(t.Area, Qt::LeftButton, {}, t.Area->RetanguloDente(46).center().toPoint());
        QVERIFY(!t.Odontograma().Dente(46).Ausente);
        QVERIFY(t.LblLegenda->text().contains(QStringLiteral("Coroa Temporária")));

        // The deciduous set: 20 teeth, each face hit where it is drawn.
        t.CBoxDenticao->setCurrentIndex(1);
        QCOMPARE(t.Area->DentesMostrados().size(), 20);
        t.CBoxTipoMarcacao->setCurrentIndex(O::Carie);
        for (int dente : {55, 51, 61, 65, 75, 71, 81, 85}) {
            QTest::mouseClick(t.Area, Qt::LeftButton, {}, t.Area->PontoFace(dente, O::Mesial).toPoint());
            QCOMPARE(t.Odontograma().Dente(dente).Faces[O::Mesial], O::Azul);
        }
        // Where 18 was drawn there is no tooth now, so DenteEm returns 0.
        QCOMPARE(t.Area->DenteEm(t.Area->RetanguloDente(18).center()), 0);   // not drawn now
        t.CBoxDenticao->setCurrentIndex(0);

        // Button index 2 opens the panel for quadrant 3, placed 10 pixels from the top.
        t.BtnQuadrante[2]->click();
        QVERIFY(!t.PnlQuadrante->isHidden());
        QVERIFY(t.LblQuadrante->text().contains(QStringLiteral("Quadrante 3")));
        QCOMPARE(t.PnlQuadrante->y(), 10);
    }
};

// Builds a full application, as the widget test shows windows.
QTEST_MAIN(TstOdontograma)
#include "tst_odontograma.moc"
