/*
 * Tests TMoeda, which holds an amount as a raw integer of ten-thousandths. The tests cover parsing
 * typed Brazilian text with DeTexto, formatting with Formatar, writing and reading a plain decimal
 * with TextoDecimal and DeDecimal, rounding to cents and exact addition. Each data table feeds the
 * slot of the same name below it, row by row.
 */
#include "platform/db/uMoeda.h"

#include <QtTest>

class TstMoeda : public QObject {
    Q_OBJECT
private slots:
    // Typed the Brazilian way: every "." a thousands mark, "," the decimal point.
    void texto_data()
    {
        // Raw values carry four decimal places: "1.250,50" is 1250.50 × 10000 = 12505000. That is
        // why every valid row's bruto ends in at least two zeros beyond the cents.
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<qlonglong>("bruto");
        QTest::newRow("virgula-e-milhar") << "1.250,50" << true << 12505000LL;
        QTest::newRow("so-virgula") << "1250,50" << true << 12505000LL;
        QTest::newRow("ponto-e-milhar") << "1.250" << true << 12500000LL;
        QTest::newRow("pontos-de-milhoes") << "12.345.678" << true << 123456780000LL;
        QTest::newRow("pre-preenchido-sem-centavos") << "1.500" << true << 15000000LL;
        // A "." that separates no thousands is refused, never read as something else.
        QTest::newRow("ponto-nao-e-decimal") << "1250.50" << false << 0LL;
        // A group after a "." must have exactly three digits. "1.50" has two and "1.2500,00" has
        // four, so both are refused rather than read with the point as a decimal mark.
        QTest::newRow("grupo-curto") << "1.50" << false << 0LL;
        QTest::newRow("ponto-depois-da-virgula") << "1,000.00" << false << 0LL;
        QTest::newRow("grupo-longo") << "1.2500,00" << false << 0LL;
        QTest::newRow("milhar-negativo") << "-1.000,5" << true << -10005000LL;
        QTest::newRow("negativo") << "-3" << true << -30000LL;
        QTest::newRow("positivo") << "+2,5" << true << 25000LL;
        QTest::newRow("simbolo") << "R$ 10,00" << true << 100000LL;
        QTest::newRow("so-fracao") << ",5" << true << 5000LL;
        QTest::newRow("virgula-no-fim") << "7," << true << 70000LL;
        // Past four places the value is rounded: 0,00005 × 10000 = 0.5, which rounds up to a raw
        // 1.
        QTest::newRow("arredonda-quinta-casa") << "0,00005" << true << 1LL;
        QTest::newRow("vazio") << "" << false << 0LL;
        QTest::newRow("espacos") << "  " << false << 0LL;
        QTest::newRow("so-menos") << "-" << false << 0LL;
        QTest::newRow("so-mais") << "+" << false << 0LL;
        QTest::newRow("so-virgula-sozinha") << "," << false << 0LL;
        QTest::newRow("sinal-e-virgula") << "-," << false << 0LL;
        QTest::newRow("so-ponto") << "." << false << 0LL;
        QTest::newRow("duas-virgulas") << "1,2,3" << false << 0LL;
        QTest::newRow("sinal-duplo") << "--5" << false << 0LL;
        QTest::newRow("letras") << "12a" << false << 0LL;
        // A digit from another script is refused, although Unicode classes it as a digit.
        QTest::newRow("digito-arabe") << QString::fromUtf8("\u0661") << false << 0LL;
        QTest::newRow("grande-demais") << "123.456.789.012.345" << false << 0LL;
    }
    void texto()
    {
        QFETCH(QString, entrada);
        QFETCH(bool, valido);
        QFETCH(qlonglong, bruto);
        const auto m = TMoeda::DeTexto(entrada);
        QCOMPARE(m.has_value(), valido);
        if (valido)
            QCOMPARE(m->Bruto(), bruto);
    }

    void formatar_data()
    {
        QTest::addColumn<qlonglong>("bruto");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("zero") << 0LL << "0,00" << "0.0000";
        QTest::newRow("milhar") << 12505000LL << "1.250,50" << "1250.5000";
        QTest::newRow("milhoes") << 12345678900LL << "1.234.567,89" << "1234567.8900";
        QTest::newRow("negativo") << -15000LL << "-1,50" << "-1.5000";
        // Half a cent (a raw 50) formats as 0,01, and -50 as -0,01. Rounding goes away from zero
        // by magnitude for both signs.
        QTest::newRow("arredonda-meio-para-cima") << 50LL << "0,01" << "0.0050";
        QTest::newRow("arredonda-negativo") << -50LL << "-0,01" << "-0.0050";
    }
    void formatar()
    {
        QFETCH(qlonglong, bruto);
        QFETCH(QString, texto);
        QFETCH(QString, decimal);
        QCOMPARE(TMoeda::DeBruto(bruto).Formatar(), texto);
        QCOMPARE(TMoeda::DeBruto(bruto).TextoDecimal(), decimal);
        QCOMPARE(TMoeda::DeDecimal(decimal)->Bruto(), bruto);
        // Formatar keeps only two places, so parsing its text gives the amount rounded to cents. A
        // raw 50 becomes "0,01" and reads back as 100, which is the same as ArredondarCentavos.
        QCOMPARE(TMoeda::DeTexto(TMoeda::DeBruto(bruto).Formatar())->Bruto(), TMoeda::DeBruto(bruto).ArredondarCentavos().Bruto());
    }

    void somaExata()
    {
        TMoeda total;
        for (int i = 0; i < 1000000; ++i)
            total += TMoeda::DeCentavos(1);
        QCOMPARE(total.Formatar(), QStringLiteral("10.000,00"));
    }
};

QTEST_GUILESS_MAIN(TstMoeda)
#include "tst_moeda.moc"
