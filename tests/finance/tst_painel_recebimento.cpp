/*
 * Qt Test cases, with no database, cover the desk's payment helpers. These are the key and paste
 * filters of the amount field, Ler_Valor and Formatar_Valor, and TRecebimento. A TRecebimento is
 * started by Iniciar from a TInicioRecebimento and today's date. Its amounts per form are then set
 * with Definir, Preencher and Limpar, the discount with Confirmar_Desconto, and the result is
 * checked with Falta, Gerar_Credito and Verificar_Confirmacao. Confirmado decides whether a later
 * Iniciar keeps the amounts already entered.
 */
#include "finance/uRecebimentoBalcao.h"

#include <QtTest>

namespace {
TMoeda R(const char* texto) { return TMoeda::DeTexto(QString::fromUtf8(texto)).value(); }

// Sets the two required flags and leaves convênio and cortesia off, so only the amount text
// decides whether Iniciar succeeds.
TInicioRecebimento InicioValido(const QString& valor)
{
    TInicioRecebimento i;
    i.Paciente = true;
    i.Data_Selecionada = true;
    i.Valor = valor;
    return i;
}
} // namespace

// The payment panel of the desk: arithmetic and checks, no database.
class TstPainelRecebimento : public QObject {
    Q_OBJECT

private slots:
    void teclaValor_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tecla");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QString>("vira");
        QTest::addColumn<bool>("bipe");
        // Filtrar_Tecla_Valor takes the current text and the key, and returns whether the key is
        // accepted, the character to insert and whether to beep.
        QTest::newRow("digito") << "12" << "7" << true << "7" << false;
        // A key is refused or taken as typed, never turned into another: "." stays.
        QTest::newRow("ponto-fica-ponto") << "12" << "." << true << "." << false;
        // A second comma is refused with a beep; letters, spaces and non-ASCII digits are refused
        // silently.
        QTest::newRow("segunda-virgula") << "12,5" << "," << false << "" << true;
        QTest::newRow("ponto-com-virgula") << "12,5" << "." << true << "." << false;
        QTest::newRow("mais") << "" << "+" << true << "+" << false;
        QTest::newRow("menos") << "" << "-" << true << "-" << false;
        QTest::newRow("backspace") << "1,5" << "\b" << true << "\b" << false;
        QTest::newRow("letra") << "1" << "a" << false << "" << false;
        QTest::newRow("espaco") << "1" << " " << false << "" << false;
        QTest::newRow("digito-nao-ascii") << "1" << QString(QChar(0x0663)) << false << "" << false;
    }
    void teclaValor()
    {
        QFETCH(QString, texto);
        QFETCH(QString, tecla);
        QFETCH(bool, aceita);
        QFETCH(QString, vira);
        QFETCH(bool, bipe);
        // Each row's key is a single character, with backspace given as "\b".
        const TTeclaValor t = Filtrar_Tecla_Valor(texto, tecla.at(0));
        QCOMPARE(t.Aceita, aceita);
        QCOMPARE(t.Bipe, bipe);
        if (aceita)
            QCOMPARE(QString(t.Caractere), vira);
    }

    void textoValor()
    {
        // Pasted text loses only "R$" and spaces; anything else refused stays for the
        // reader to refuse, never read as some other amount.
        QCOMPARE(Filtrar_Texto_Valor(QStringLiteral("R$ 1.250,50")), QStringLiteral("1.250,50"));
        // Anything else that is invalid keeps the whole text, "R$" included, and Ler_Valor then
        // refuses it.
        QCOMPARE(Filtrar_Texto_Valor(QStringLiteral("R$ 1.250.5x0")), QStringLiteral("R$ 1.250.5x0"));
        QVERIFY(!Ler_Valor(Filtrar_Texto_Valor(QStringLiteral("R$ 1.250.5x0"))));
        // Empty text reads as zero, not as a refusal; a lone "-" is refused.
        QCOMPARE(Ler_Valor(QStringLiteral("")), TMoeda());
        QVERIFY(!Ler_Valor(QStringLiteral("abc")));
        QVERIFY(!Ler_Valor(QStringLiteral("-")));
        QCOMPARE(Ler_Valor(QStringLiteral("1.250,50")), R("1250,50"));
        // The dot is a thousands separator and the comma the decimal mark; a leading "+" is
        // accepted.
        QCOMPARE(Ler_Valor(QStringLiteral("1.000,00")), R("1000"));
        QCOMPARE(Ler_Valor(QStringLiteral("+10,5")), R("10,50"));
        // Whole centavos, never negative: refused rather than rounded or stored.
        QVERIFY(!Ler_Valor(QStringLiteral("33,3333")));
        QVERIFY(!Ler_Valor(QStringLiteral("10,005")));
        QVERIFY(!Ler_Valor(QStringLiteral("-50")));
        // Always two decimals after a comma, with no thousands separator.
        QCOMPARE(Formatar_Valor(R("1250,5")), QStringLiteral("1250,50"));
        QCOMPARE(Formatar_Valor(TMoeda()), QStringLiteral("0,00"));
    }

    // Value 200, discount 20: 100 cash + 100 debit covers 180 and leaves 20 of credit.
    void descontoEPagamentoMisto()
    {
        TRecebimento r;
        // Iniciar reads "200,00" as the base amount.
        QVERIFY(r.Iniciar(InicioValido(QStringLiteral("200,00")), QDate::currentDate()).Resultado);
        QCOMPARE(r.Valor_Base, R("200"));
        // Valor_Final_Desconto only previews 200 - 20 = 180, and empty text means no discount;
        // Confirmar_Desconto is what sets Receber.
        QCOMPARE(r.Valor_Final_Desconto(QStringLiteral("20")), R("180"));
        QCOMPARE(r.Valor_Final_Desconto(QString()), R("200"));
        r.Confirmar_Desconto(R("20"));
        QCOMPARE(Formatar_Valor(r.Receber), QStringLiteral("180,00"));
        r.Definir(TFormaValor::Dinheiro, R("100"));
        r.Definir(TFormaValor::C_Debito, R("100"));
        // 100 cash + 100 debit = 200 received against 180 due: nothing missing and 20 of credit.
        // Confirmation then passes for register 1.
        QCOMPARE(Formatar_Valor(r.Recebido), QStringLiteral("200,00"));
        QCOMPARE(Formatar_Valor(r.Falta()), QStringLiteral("0,00"));
        QCOMPARE(Formatar_Valor(r.Gerar_Credito()), QStringLiteral("20,00"));
        QVERIFY(r.Verificar_Confirmacao(1, QDate::currentDate()));
    }

    void preencherELimpar()
    {
        TRecebimento r;
        r.Iniciar(InicioValido(QStringLiteral("180")), QDate::currentDate());
        r.Definir(TFormaValor::C_Credito, R("50"));
        // Filling cash takes what is still due: 180 - 50 on the credit card = 130.
        r.Preencher(TFormaValor::Dinheiro);
        QCOMPARE(r.Dinheiro, R("130"));
        QCOMPARE(r.Falta(), TMoeda());
        // Filling again does not count the amount being filled.
        r.Preencher(TFormaValor::Dinheiro);
        QCOMPARE(r.Dinheiro, R("130"));
        // With more than enough elsewhere the fill would be negative: it becomes 0.
        r.Definir(TFormaValor::Conta, R("200"));
        r.Preencher(TFormaValor::Dinheiro);
        QCOMPARE(r.Dinheiro, TMoeda());
        // Clearing the account leaves 50 received on the card, so 130 is missing again.
        r.Limpar(TFormaValor::Conta);
        QCOMPARE(r.Recebido, R("50"));
        QCOMPARE(r.Falta(), R("130"));
        // A negative amount is stored as zero.
        r.Definir(TFormaValor::Parcelado, R("-5"));
        QCOMPARE(r.Parcelado, TMoeda());
    }

    void confirmacao_data()
    {
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("parcelado");
        QTest::addColumn<int>("diasVencimento");
        QTest::addColumn<QString>("mensagem");
        // Register 0 is refused before any amount is checked.
        QTest::newRow("sem-caixa") << 0 << "180" << "" << 0 << "Informe o caixa!";
        QTest::newRow("150-de-180") << 1 << "150" << "" << 0 << "Recebimento insuficiente!";
        // Nothing received at all is accepted; only a partial payment that falls short is refused.
        QTest::newRow("nada-recebido") << 1 << "" << "" << 0 << "";
        QTest::newRow("exato") << 1 << "180" << "" << 0 << "";
        // A past due date is refused only when there is a deferred amount: a deferred 0 with
        // yesterday's date passes.
        QTest::newRow("parcelado-ontem") << 1 << "80" << "100" << -1 << "Data de vencimento não pode ser retroativa!";
        QTest::newRow("parcelado-hoje") << 1 << "80" << "100" << 0 << "";
        // The shortfall is reported before the past date.
        QTest::newRow("insuficiente-antes-da-data") << 1 << "10" << "100" << -1 << "Recebimento insuficiente!";
        // One cent either side of each comparison.
        QTest::newRow("falta-um-centavo") << 1 << "179,99" << "" << 0 << "Recebimento insuficiente!";
        QTest::newRow("sobra-um-centavo") << 1 << "180,01" << "" << 0 << "";
        QTest::newRow("so-um-centavo") << 1 << "0,01" << "" << 0 << "Recebimento insuficiente!";
        QTest::newRow("parcelado-um-centavo-ontem") << 1 << "179,99" << "0,01" << -1 << "Data de vencimento não pode ser retroativa!";
        QTest::newRow("parcelado-zero-ontem") << 1 << "180" << "0" << -1 << "";
        QTest::newRow("caixa-um") << 1 << "180" << "" << 0 << "";
    }
    void confirmacao()
    {
        QFETCH(int, caixa);
        QFETCH(QString, dinheiro);
        QFETCH(QString, parcelado);
        QFETCH(int, diasVencimento);
        QFETCH(QString, mensagem);
        const QDate hoje = QDate::currentDate();
        TRecebimento r;
        r.Iniciar(InicioValido(QStringLiteral("180")), hoje);
        // Empty columns read as zero through Ler_Valor.
        r.Definir(TFormaValor::Dinheiro, Ler_Valor(dinheiro).value());
        r.Definir(TFormaValor::Parcelado, Ler_Valor(parcelado).value());
        r.Vencimento_Parcelado = hoje.addDays(diasVencimento);
        const TResultadoFinanceiro res = r.Verificar_Confirmacao(caixa, hoje);
        // Ok must hold exactly when there is no message.
        QCOMPARE(res.Ok, mensagem.isEmpty());
        QCOMPARE(res.Mensagem, mensagem);
        // What is shown beside it: the shortfall or the credit, never both.
        const TMoeda recebido = r.Dinheiro + r.Parcelado;
        QCOMPARE(r.Falta(), recebido < R("180") ? R("180") - recebido : TMoeda());
        QCOMPARE(r.Gerar_Credito(), recebido > R("180") ? recebido - R("180") : TMoeda());
    }

    void inicio_data()
    {
        QTest::addColumn<int>("falta");
        QTest::addColumn<QString>("mensagem");
        // Each row breaks exactly one requirement; the rest are set valid in inicio.
        QTest::newRow("paciente") << 0 << "Paciente não informado!";
        QTest::newRow("data") << 1 << "Data não selecionada!";
        QTest::newRow("convenio") << 2 << "Convenio não deve ser ao cobrado ao cliente!";
        QTest::newRow("cortesia") << 3 << "Cortesia não deve ser recebida!";
        QTest::newRow("valor") << 4 << "O valor dever ser informado!";
    }
    void inicio()
    {
        QFETCH(int, falta);
        QFETCH(QString, mensagem);
        // Retorno is set in every row, so the warning is expected even when Iniciar refuses; a
        // refusal leaves Valor_Base at zero.
        TInicioRecebimento i = InicioValido(QStringLiteral("  "));
        i.Valor = falta == 4 ? QStringLiteral(" ") : QStringLiteral("10");
        i.Paciente = falta != 0;
        i.Data_Selecionada = falta != 1;
        i.Convenio = falta == 2;
        i.Cortesia = falta == 3;
        i.Retorno = true;
        TRecebimento r;
        const TResultadoInicio res = r.Iniciar(i, QDate::currentDate());
        QCOMPARE(res.Resultado.Mensagem, mensagem);
        QCOMPARE(res.Aviso, QStringLiteral("Esse é um retorno!"));
        QCOMPARE(r.Valor_Base, TMoeda());
    }

    // A confirmed payment reopens with its amounts; an unconfirmed one starts over,
    // and the reset after a booking leaves nothing for the next patient.
    void reaberturaELimpeza()
    {
        const QDate hoje = QDate::currentDate();
        TRecebimento r;
        r.Iniciar(InicioValido(QStringLiteral("100")), hoje);
        r.Definir(TFormaValor::Dinheiro, R("100"));
        // While confirmed, a new Iniciar keeps the earlier base of 100 and its cash amount and
        // ignores 999.
        r.Confirmado = true;
        r.Iniciar(InicioValido(QStringLiteral("999")), hoje);
        QCOMPARE(r.Valor_Base, R("100"));
        QCOMPARE(r.Dinheiro, R("100"));
        r.Confirmado = false;
        // Once unconfirmed, Iniciar starts over from 70 with nothing received.
        r.Iniciar(InicioValido(QStringLiteral("70")), hoje);
        QCOMPARE(r.Valor_Base, R("70"));
        QCOMPARE(r.Recebido, TMoeda());
        r.Definir(TFormaValor::C_Debito, R("70"));
        r.Confirmar_Desconto(R("5"));
        // The reset zeroes every amount, including the confirmed discount, and clears Confirmado.
        r.Limpar_Recebimento();
        for (TMoeda v : {r.Valor_Base, r.Desconto, r.Receber, r.Recebido, r.Dinheiro, r.C_Debito, r.C_Credito,
                         r.Conta, r.Parcelado})
            QCOMPARE(v, TMoeda());
        QVERIFY(!r.Confirmado);
    }

    void contaHabilitada()
    {
        // The transfer form is enabled only with both an account and a type; setting the account
        // back to -1 disables it again.
        TRecebimento r;
        QVERIFY(!r.Conta_Habilitada());
        r.Definir_Conta(3);
        QVERIFY(!r.Conta_Habilitada());
        r.Definir_Tipo_Conta(QStringLiteral("Pix"));
        QVERIFY(r.Conta_Habilitada());
        r.Definir_Conta(-1);
        QVERIFY(!r.Conta_Habilitada());
    }
};

QTEST_GUILESS_MAIN(TstPainelRecebimento)
#include "tst_painel_recebimento.moc"
