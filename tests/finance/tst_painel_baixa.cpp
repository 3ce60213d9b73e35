/*
 * Qt Test cases, with no database, cover two pure parts of the settle flow. Calcular_Vencimentos
 * turns a TParcelamento into a list of due dates or a refusal with an empty list. TPainelBaixa's
 * amounts are the other part. Each panel test first calls Iniciar with a TConta, then changes the
 * discount and the amount per payment form with Definir_Desconto, Definir, Definir_Conta and
 * Preencher. It then reads Receber, Falta, Gerar_Credito and Verificar_Valores.
 */
#include "finance/uBaixaConta.h"

#include <QtTest>

namespace {
TMoeda R(const char* texto) { return *TMoeda::DeTexto(QString::fromUtf8(texto)); }
// Parses dd/MM/yyyy; an empty string gives an invalid QDate, which the "sem-data" row relies on.
QDate D(const char* texto) { return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy")); }
} // namespace

// Due dates of an instalment entry and the settle panel's arithmetic: no database.
class TstPainelBaixa : public QObject {
    Q_OBJECT

private slots:
    void vencimentos_data()
    {
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<int>("total");
        // True spaces the dates by Intervalo days; false keeps the first date's day of the month
        // and ignores Intervalo.
        QTest::addColumn<bool>("cadaIntervalo");
        QTest::addColumn<QString>("intervalo");
        QTest::addColumn<QString>("esperado");   // dates, or the refusal's message
        // Counting days: 10/01 + 30 = 09/02 because January has 31 days, then + 30 = 11/03 because
        // February 2025 has 28.
        QTest::newRow("tres-a-cada-30") << "10/01/2025" << 3 << true << "30" << "10/01/2025 09/02/2025 11/03/2025";
        QTest::newRow("mesmo-dia") << "15/01/2025" << 3 << false << "" << "15/01/2025 15/02/2025 15/03/2025";
        // A month without the day takes its last day; the next month gets the day back.
        QTest::newRow("dia-31") << "31/01/2025" << 4 << false << "30"
                                << "31/01/2025 28/02/2025 31/03/2025 30/04/2025";
        // In a leap year the 31st falls back to 29/02 instead of 28/02.
        QTest::newRow("dia-31-bissexto") << "31/01/2024" << 2 << false << "" << "31/01/2024 29/02/2024";
        QTest::newRow("dia-30-virada-ano") << "30/12/2025" << 3 << false << "" << "30/12/2025 30/01/2026 28/02/2026";
        // A single instalment needs no interval, so the empty one is not refused.
        QTest::newRow("uma-parcela-sem-intervalo") << "05/05/2025" << 1 << true << "" << "05/05/2025";
        QTest::newRow("sem-data") << "" << 2 << true << "30" << "Data de Vencimento não informada!";
        QTest::newRow("intervalo-vazio") << "10/01/2025" << 2 << true << "" << "Informe o intervalo!";
        QTest::newRow("intervalo-fracionado") << "10/01/2025" << 2 << true << "7,5"
                                              << "O intervalo deve ser um número inteiro de dias!";
        QTest::newRow("intervalo-texto") << "10/01/2025" << 2 << true << "dez"
                                         << "O intervalo deve ser um número inteiro de dias!";
        // Zero is refused with the same message as fractions and text, so only whole intervals
        // above zero pass.
        QTest::newRow("intervalo-zero") << "10/01/2025" << 2 << true << "0"
                                        << "O intervalo deve ser um número inteiro de dias!";
    }
    void vencimentos()
    {
        QFETCH(QString, primeiro);
        QFETCH(int, total);
        QFETCH(bool, cadaIntervalo);
        QFETCH(QString, intervalo);
        QFETCH(QString, esperado);
        TParcelamento p;
        // D takes a const char*, so the QString goes back through Latin-1 first.
        p.Vencimento = D(primeiro.toLatin1().constData());
        p.Total = total;
        p.CadaIntervalo = cadaIntervalo;
        p.Intervalo = intervalo;
        const TVencimentos v = Calcular_Vencimentos(p);
        // On refusal the message must match and no dates may come back.
        if (!v.Resultado) {
            QCOMPARE(v.Resultado.Mensagem, esperado);
            QVERIFY(v.Datas.isEmpty());
            return;
        }
        QStringList datas;
        for (const QDate& d : v.Datas)
            datas << d.toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(datas.join(QLatin1Char(' ')), esperado);
    }

    // 100 with 10 discount, 5 fine and 2 interest: 97 due; a discount of 20 gives 87.
    void devidoComDescontoMultaJuros()
    {
        // Due = base - discount + fine + interest = 100 - 10 + 5 + 2 = 97.
        TConta c;
        c.Valor_Base = R("100");
        c.Desconto = R("10");
        c.Multa = R("5");
        c.Juros = R("2");
        TPainelBaixa p;
        p.Iniciar(c);
        QCOMPARE(p.Receber, R("97"));
        QCOMPARE(p.Falta(), R("97"));
        // The new discount replaces the old one: 100 - 20 + 5 + 2 = 87. After 50 on debit, filling
        // cash takes the remaining 87 - 50 = 37, leaving nothing missing and no credit.
        p.Definir_Desconto(R("20"));
        QCOMPARE(p.Receber, R("87"));
        p.Definir(TFormaValor::C_Debito, R("50"));
        p.Preencher(TFormaValor::Dinheiro);
        QCOMPARE(p.Dinheiro, R("37"));
        QCOMPARE(p.Falta(), TMoeda());
        QCOMPARE(p.Gerar_Credito(), TMoeda());
    }

    void falta_data()
    {
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("parcelado");
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("credito");
        // Falta is what is still missing from 100 after cash plus the deferred part, and credit is
        // any excess; they are never both nonzero.
        QTest::newRow("exato") << "100" << "0" << "0" << "0";
        QTest::newRow("falta-um-centavo") << "99,99" << "0" << "0,01" << "0";
        QTest::newRow("diferido") << "60" << "40" << "0" << "0";
        QTest::newRow("a-mais") << "120" << "0" << "0" << "20";
        // Negative cash counts as nothing received, so the whole 100 is still missing.
        QTest::newRow("negativo-vira-zero") << "-30" << "0" << "100" << "0";
        // The panel keeps what it shows: two decimals.
        QTest::newRow("quatro-decimais") << "99,995" << "0" << "0" << "0";
    }
    void falta()
    {
        QFETCH(QString, dinheiro);
        QFETCH(QString, parcelado);
        QFETCH(QString, falta);
        QFETCH(QString, credito);
        TConta c;
        c.Valor_Base = R("100");
        TPainelBaixa p;
        p.Iniciar(c);
        p.Definir(TFormaValor::Dinheiro, *TMoeda::DeTexto(dinheiro));
        p.Definir(TFormaValor::Parcelado, *TMoeda::DeTexto(parcelado));
        QCOMPARE(p.Falta(), *TMoeda::DeTexto(falta));
        QCOMPARE(p.Gerar_Credito(), *TMoeda::DeTexto(credito));
    }

    // The transfer amount counts only with an account and a type: its fill button does
    // nothing without them, losing either clears it, and "Confirmar" refuses an amount
    // without them. A discount above what is due is refused, never turned into credit.
    void transferenciaEDesconto()
    {
        TConta c;
        c.Valor_Base = R("100");
        TPainelBaixa p;
        p.Iniciar(c);
        // Without an account, the fill for the transfer form leaves the amount at zero.
        p.Definir_Conta(-1, QString());
        p.Preencher(TFormaValor::Conta);
        QCOMPARE(p.Conta, TMoeda());
        p.Definir_Conta(4, QStringLiteral("Pix"));
        p.Preencher(TFormaValor::Conta);
        QCOMPARE(p.Conta, R("100"));
        QVERIFY(p.Verificar_Valores());
        // Dropping the type clears the amount already filled.
        p.Definir_Conta(4, QString());
        QCOMPARE(p.Conta, TMoeda());
        // An amount set directly on the field is still refused at confirmation while the account
        // or the type is missing.
        p.Conta = R("100");   // set some other way: still refused
        QCOMPARE(p.Verificar_Valores().Mensagem, QStringLiteral("Informe a conta e o tipo da transferência!"));

        TPainelBaixa d;
        d.Iniciar(c);
        // A discount of 150 on 100 due is refused; one of exactly 100 is accepted and yields no
        // credit.
        d.Definir_Desconto(R("150"));
        QCOMPARE(d.Verificar_Valores().Mensagem, QString::fromUtf8(MensagemDescontoMaior));
        d.Definir_Desconto(R("100"));
        QVERIFY(d.Verificar_Valores());
        QCOMPARE(d.Gerar_Credito(), TMoeda());
    }
};

// Runs the tests without a GUI application; the moc include is needed for the Q_OBJECT class
// declared in this .cpp.
QTEST_GUILESS_MAIN(TstPainelBaixa)
#include "tst_painel_baixa.moc"
