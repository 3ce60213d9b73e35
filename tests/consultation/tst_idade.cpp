/*
 * Checks TextoIdade, which turns a birth date and a reference date into a Portuguese text of
 * years, months and days; idade_data lists the cases and idade runs each one. The rows fix the
 * wording (singular for one, plural otherwise, zero parts left out except "0 Dias" on the birth
 * day), borrowing across short months and leap days, and an empty text for a future or null birth
 * date.
 */
#include "consultation/uIdade.h"

#include <QtTest>

class TstIdade : public QObject {
    Q_OBJECT
private slots:
    void idade_data()
    {
        QTest::addColumn<QDate>("nascimento");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QString>("texto");
        const QDate d(1986, 5, 20);
        QTest::newRow("aniversário de 40") << d << QDate(2026, 5, 20) << "40 Anos";
        // From 20 May 1986: 39 years to 20 May 2025, 11 months to 20 April 2026, then 29 days to
        // 19 May.
        QTest::newRow("véspera do aniversário") << d << QDate(2026, 5, 19) << "39 Anos 11 Meses 29 Dias";
        QTest::newRow("um de cada") << d << QDate(2027, 6, 21) << "41 Anos 1 Mes 1 Dia";
        QTest::newRow("mais de cem") << QDate(1920, 1, 10) << QDate(2026, 3, 12) << "106 Anos 2 Meses 2 Dias";
        QTest::newRow("dois dias") << QDate(2026, 3, 1) << QDate(2026, 3, 3) << "2 Dias";
        QTest::newRow("um dia") << QDate(2026, 3, 1) << QDate(2026, 3, 2) << "1 Dia";
        QTest::newRow("recém-nascido") << QDate(2026, 3, 1) << QDate(2026, 3, 1) << "0 Dias";
        // 10,000 days lands on 19 May 2026: 9,862 days reach 1 January 2026, and the remaining 138
        // cover January to April plus 18 days.
        QTest::newRow("10.000 dias") << QDate(1999, 1, 1) << QDate(1999, 1, 1).addDays(10000) << "27 Anos 4 Meses 18 Dias";
        // A month that lacks the day completes on the following one.
        QTest::newRow("31 jan a 28 fev") << QDate(2026, 1, 31) << QDate(2026, 2, 28) << "28 Dias";
        QTest::newRow("31 jan a 1 mar") << QDate(2026, 1, 31) << QDate(2026, 3, 1) << "1 Mes";
        QTest::newRow("31 jan a 31 mar") << QDate(2026, 1, 31) << QDate(2026, 3, 31) << "2 Meses";
        QTest::newRow("30 abr a 30 mai") << QDate(2026, 4, 30) << QDate(2026, 5, 30) << "1 Mes";
        // 2025 has no 29 February, so the first year is not complete on the 28th; it completes on
        // 1 March.
        QTest::newRow("29 fev em ano comum, 28") << QDate(2024, 2, 29) << QDate(2025, 2, 28) << "11 Meses 30 Dias";
        QTest::newRow("29 fev em ano comum, 1 mar") << QDate(2024, 2, 29) << QDate(2025, 3, 1) << "1 Ano";
        QTest::newRow("29 fev em ano bissexto") << QDate(2024, 2, 29) << QDate(2028, 2, 29) << "4 Anos";
        QTest::newRow("virada de ano") << QDate(2025, 12, 31) << QDate(2026, 1, 1) << "1 Dia";
        QTest::newRow("nascimento futuro") << QDate(2027, 1, 1) << QDate(2026, 1, 1) << "";
        QTest::newRow("sem data") << QDate() << QDate(2026, 1, 1) << "";
    }
    void idade()
    {
        QFETCH(QDate, nascimento);
        QFETCH(QDate, hoje);
        QFETCH(QString, texto);
        QCOMPARE(TextoIdade(nascimento, hoje), texto);
    }
};

// Runs without any application object.
QTEST_APPLESS_MAIN(TstIdade)
#include "tst_idade.moc"
