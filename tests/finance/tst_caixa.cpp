/*
 * Checks TCaixa against a real database: opening and closing registers, the cash balance for a
 * date, permission flags, the register combos, cancelling accounts and reversing settlements. A
 * TFixtureFinanceiro and one TCaixa on its connection and session are built once in initTestCase;
 * init clears the data and removes any step hook before every case. Accounts and credits are
 * inserted by SQL in the state the settlement screens leave them. Failure cases install a hook
 * through DefinirGancho that throws at a named step, then compare the fixture's Retrato snapshot
 * and the transaction depth with their state before the call. Dialog answers come from
 * TDialogosTesteEscopo, and the concurrency case runs two threads on cloned connections.
 */
#include "finance/uCaixa.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uDialogosTeste.h"
#include "uFixtureFinanceiro.h"

#include <QThread>
#include <QtTest>
#include <barrier>

namespace {
// Parses a money literal; decimals use a comma, as in "21,01".
TMoeda R(const char* texto) { return TMoeda::DeTexto(QString::fromUtf8(texto)).value(); }
// Register values carrying cash and an optional debit amount, with every other amount at its
// default.
TValoresCaixa Dinheiro(const char* texto, const char* debito = "0")
{
    TValoresCaixa v;
    v.Dinheiro = R(texto);
    v.Debito = R(debito);
    return v;
}
// Thrown by the injected hook. It is a type of its own, distinct from TErroBanco, so the catch in
// falhaNoMeio only swallows the simulated failure.
struct TFalhaInjetada {};
} // namespace

class TstCaixa : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureFinanceiro> F;
    // Built on the fixture's connection and session, and released before the fixture in
    // cleanupTestCase.
    std::unique_ptr<TCaixa> FCaixa;
    TCaixa& Cx() { return *FCaixa; }

    // Counts the opening/closing rows recorded for one register.
    int Aberturas(int caixa) { return F->Contar(QStringLiteral("KV_Financeiro_Caixa_Aberto_Fechado"), QStringLiteral("Ordem_Caixa = :c"), {{QStringLiteral("c"), caixa}}); }
    int Entradas(int caixa, const QString& tipo)
    {
        return F->Contar(QStringLiteral("KV_Financeiro_Caixa"), QStringLiteral("Ordem_Caixa = :c AND Tipo_Movimento = :t"),
                         {{QStringLiteral("c"), caixa}, {QStringLiteral("t"), tipo}});
    }
    // Cash balance for the date TCaixa reports as today, which may differ from the client clock.
    TMoeda Saldo(int caixa) { return Cx().Saldo_Dinheiro(caixa, Cx().Hoje()); }

    // An account as the settlement screens leave it.
    int NovaConta(const QString& pagarReceber, int caixa, TValoresCaixa v, int pai = 0, bool baixada = true)
    {
        // Fixed branch 1, client 5 and category 1, a base of 100 and a discount of 3. Every date
        // is set to now, so the account starts settled. The description is longer than 50
        // characters, which the reversal's truncation check relies on. Ordem_Pai links a deferred
        // remainder to its parent, and RETURNING gives the new Ordem.
        TConsulta q(F->C(), QStringLiteral(
            "INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Pai, Ordem_Filial, Ordem_Cli_For, Ordem_Categoria,"
            " Descricao, Descricao_Auto, Ordem_Usuario_Gravou, Ordem_Usuario_Alterou, Data_Emissao, Data_Vencimento,"
            " Data_Pagamento, Ordem_Usuario_Pagamento, Ordem_Caixa_Pgamento, Valor_Base, Valor_Desconto,"
            " Valor_Dinheiro, Valor_Debito, Valor_Credito, Valor_Parcelado, Valor_Conta, Ordem_Conta_Bancaria,"
            " Tipo_Transf_Conta_Padrao)"
            " VALUES (:pr, :pai, 1, 5, 1, :d, 'auto', 1, 1, :agora, :agora, :agora, 1, :cx, :base, :desconto,"
            " :din, :deb, :cred, :parc, :banco, 2, 'Pix') RETURNING Ordem"));
        q.Param(QStringLiteral("pr"), pagarReceber).Param(QStringLiteral("pai"), pai)
            .Param(QStringLiteral("d"), QStringLiteral("Conta de teste com uma descrição bem longa aqui"))
            .Param(QStringLiteral("agora"), QDateTime::currentDateTime()).Param(QStringLiteral("cx"), caixa)
            .Param(QStringLiteral("base"), R("100")).Param(QStringLiteral("desconto"), R("3"))
            .Param(QStringLiteral("din"), v.Dinheiro).Param(QStringLiteral("deb"), v.Debito)
            .Param(QStringLiteral("cred"), v.Credito).Param(QStringLiteral("parc"), v.Parcelado)
            .Param(QStringLiteral("banco"), v.Banco);
        q.Abrir();
        const int ordem = q.Inteiro(QStringLiteral("Ordem"));
        // An unsettled account is the same row with Data_Pagamento cleared afterwards.
        if (!baixada)
            F->Executar(QStringLiteral("UPDATE KV_Financeiro_Contas SET Data_Pagamento = NULL WHERE Ordem = :o"),
                        {{QStringLiteral("o"), ordem}});
        return ordem;
    }
    void NovoCredito(int conta)
    {
        // A client credit of 20 tied to the account; a reversal must delete it along with the
        // settlement.
        F->Executar(QStringLiteral("INSERT INTO KV_Credito_Cli_For (Ordem_Financeiro_Contas, Ordem_Filial, Ordem_Cli_For,"
                                   " Descricao, Valor) VALUES (:c, 1, 5, 'crédito', 20)"),
                    {{QStringLiteral("c"), conta}});
    }

private slots:
    void initTestCase()
    {
        F = std::make_unique<TFixtureFinanceiro>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
        // One TCaixa serves every case; between cases only the data and the hook are reset.
        FCaixa = std::make_unique<TCaixa>(F->C(), F->Sessao);
    }
    void cleanupTestCase()
    {
        FCaixa.reset();
        F.reset();
    }
    // The hook is cleared here as well, so a throwing hook left by falhaNoMeio cannot fire in the
    // next case.
    void init()
    {
        F->Limpar();
        Cx().DefinirGancho({});
    }

    void aberturaUnicaPorDia()
    {
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        // A new register has a zero balance and no opening, so it reads Ocioso.
        QCOMPARE(Saldo(caixa), TMoeda());
        QCOMPARE(Cx().Caixa_Aberto(caixa), TEstadoCaixa::Ocioso);
        QVERIFY(Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa));
        QCOMPARE(Cx().Caixa_Aberto(caixa), TEstadoCaixa::Aberto);
        QCOMPARE(Entradas(caixa, QStringLiteral("ABR")), 1);
        // The first opening carries a zero amount, since no earlier balance exists.
        QCOMPARE(F->SomaTipo(caixa, QStringLiteral("ABR")), TMoeda());
        // Already open today: nothing more is written.
        QVERIFY(Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa));
        QCOMPARE(Aberturas(caixa), 1);
        QCOMPARE(Entradas(caixa, QStringLiteral("ABR")), 1);
        // An opening left open on an earlier day does not count as open today.
        const int outro = F->NovoCaixa(QStringLiteral("Antigo"));
        // An opening dated yesterday is inserted by hand and never closed.
        F->Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa_Aberto_Fechado (Ordem_Filial, Ordem_Caixa, Aberto)"
                                   " VALUES (1, :c, :ontem)"),
                    {{QStringLiteral("c"), outro}, {QStringLiteral("ontem"), QDateTime::currentDateTime().addDays(-1)}});
        QCOMPARE(Cx().Caixa_Aberto(outro), TEstadoCaixa::Ocioso);
        Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, outro);
        // The stale opening is ignored, so opening today adds a second row.
        QCOMPARE(Aberturas(outro), 2);
    }

    // An opening counts for today from the day's first instant to its last, and not a
    // second either side.
    void aberturaNaJanelaDoDia_data()
    {
        // Each row gives an opening time and whether it falls within today's window.
        QTest::addColumn<QDateTime>("aberto");
        QTest::addColumn<bool>("hoje");
        const QDate d = QDate::currentDate();
        QTest::newRow("ultimo-segundo-de-ontem") << QDateTime(d.addDays(-1), QTime(23, 59, 59)) << false;
        QTest::newRow("primeiro-instante") << QDateTime(d, QTime(0, 0)) << true;
        QTest::newRow("ultimo-segundo") << QDateTime(d, QTime(23, 59, 59)) << true;
        QTest::newRow("primeiro-instante-de-amanha") << QDateTime(d.addDays(1), QTime(0, 0)) << false;
    }
    void aberturaNaJanelaDoDia()
    {
        QFETCH(QDateTime, aberto);
        QFETCH(bool, hoje);
        // Rows are stamped with the client date while TCaixa judges by its Hoje(), so the
        // boundaries only hold when both agree on the date.
        if (Cx().Hoje() != QDate::currentDate())
            QSKIP("server and client disagree on the date");
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        F->Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa_Aberto_Fechado (Ordem_Filial, Ordem_Caixa, Aberto)"
                                   " VALUES (1, :c, :a)"),
                    {{QStringLiteral("c"), caixa}, {QStringLiteral("a"), aberto}});
        QCOMPARE(Cx().Caixa_Aberto(caixa), hoje ? TEstadoCaixa::Aberto : TEstadoCaixa::Ocioso);
        Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
        // An opening inside today's window is reused; outside it, a new one is added, making two
        // rows.
        QCOMPARE(Aberturas(caixa), hoje ? 1 : 2);
    }

    // Open, receive 100 in cash (and a card amount that never counts), close, reopen.
    void cicloDoDia()
    {
        const int destino = F->NovoCaixa(QStringLiteral("Cofre"));
        // The register closes into the Cofre register by default.
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"), destino);
        // The Fechar right is granted, so Verificar_Fechamento accepts the close below.
        F->Direitos(caixa, {QStringLiteral("Fechar")});
        Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
        // 100 in cash and 40 on debit. Only the 100 enters the balance.
        Cx().Registrar_Valor_No_Caixa(TFixtureFinanceiro::Unidade, caixa, QStringLiteral("REC"), QStringLiteral("r"),
                                      QString(), Dinheiro("100", "40"), 0);
        QCOMPARE(Saldo(caixa), R("100"));
        QVERIFY(Cx().Verificar_Fechamento(caixa));

        // Closing writes FEC -100 on the source and MM +100 on the destination, each described by
        // the other register's name.
        QVERIFY(Cx().Fechar_Caixa(TFixtureFinanceiro::Unidade, caixa, destino, QStringLiteral("Recepção"), QStringLiteral("Cofre")));
        QCOMPARE(F->SomaTipo(caixa, QStringLiteral("FEC")), R("-100"));
        QCOMPARE(F->SomaTipo(destino, QStringLiteral("MM")), R("100"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'FEC'")).toString(),
                 QStringLiteral("Fec. para o Caixa Cofre"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'MM'")).toString(),
                 QStringLiteral("Fec. do Caixa Recepção"));
        QCOMPARE(Saldo(caixa), TMoeda());
        QCOMPARE(Saldo(destino), R("100"));
        QCOMPARE(Cx().Caixa_Aberto(caixa), TEstadoCaixa::Fechado);
        // The destination, idle before, reads Aberto after the close, while the source reads
        // Fechado.
        QCOMPARE(Cx().Caixa_Aberto(destino), TEstadoCaixa::Aberto);

        // Closing again: the screen's check, then the operation's own refusal, which writes nothing.
        QCOMPARE(Cx().Verificar_Fechamento(caixa).Mensagem, QStringLiteral("Caixa Já Fechado!"));
        // Snapshot taken to prove that the refused second close writes nothing.
        const QStringList antes = F->Retrato();
        const TResultadoFinanceiro r = Cx().Fechar_Caixa(TFixtureFinanceiro::Unidade, caixa, destino,
                                                         QStringLiteral("Recepção"), QStringLiteral("Cofre"));
        QVERIFY(!r);
        QCOMPARE(r.Mensagem, QStringLiteral("Caixa não aberto!"));
        QCOMPARE(F->Retrato(), antes);

        // Reopening the same day carries 0.
        Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
        // Reopening on the same day adds a second ABR row with zero, since the close already moved
        // the cash out.
        QCOMPARE(Entradas(caixa, QStringLiteral("ABR")), 2);
        QCOMPARE(F->SomaTipo(caixa, QStringLiteral("ABR")), TMoeda());
        QCOMPARE(Saldo(caixa), TMoeda());
    }

    void fecharNuncaAberto()
    {
        const int destino = F->NovoCaixa(QStringLiteral("Cofre"));
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"), destino);
        // Refused before anything is written, including any opening of the destination, which
        // stays Ocioso.
        const TResultadoFinanceiro r = Cx().Fechar_Caixa(TFixtureFinanceiro::Unidade, caixa, destino, QStringLiteral("Recepção"), QStringLiteral("Cofre"));
        QCOMPARE(r.Mensagem, QStringLiteral("Caixa não aberto!"));
        QVERIFY(F->Retrato().isEmpty());
        QCOMPARE(Cx().Caixa_Aberto(destino), TEstadoCaixa::Ocioso);
    }

    // A negative balance moves with its sign: the register ends at 0.
    void fecharSaldoNegativo()
    {
        // A withdrawal of 30 leaves the register at -30 before the close.
        const int destino = F->NovoCaixa(QStringLiteral("Cofre"));
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"), destino);
        Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
        Cx().Registrar_Valor_No_Caixa(TFixtureFinanceiro::Unidade, caixa, QStringLiteral("MM"), QStringLiteral("retirada"),
                                      QString(), Dinheiro("-30"), 0);
        QVERIFY(Cx().Fechar_Caixa(TFixtureFinanceiro::Unidade, caixa, destino, QStringLiteral("Recepção"), QStringLiteral("Cofre")));
        // The close books +30 on the source and -30 on the destination, so the source ends at
        // zero.
        QCOMPARE(F->SomaTipo(caixa, QStringLiteral("FEC")), R("30"));
        QCOMPARE(F->SomaTipo(destino, QStringLiteral("MM")), R("-30"));
        QCOMPARE(Saldo(caixa), TMoeda());
        QCOMPARE(Saldo(destino), R("-30"));
    }

    // The balance window: from the latest opening of the date (from midnight without one)
    // to the end of the date; only cash counts. Rows of one instant are ordered by
    // insertion, so the carried balance of a reopening is not counted twice.
    void saldoPorData()
    {
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        const QDate dia(2024, 3, 10);
        auto em = [&](int h, int m) { return QDateTime(dia, QTime(h, m)); };
        // Before the reopening: 08:00 SUP 50, then 09:00 ABR 20, then 10:00 SUP 5 with a second
        // amount of 99 that is not counted. The window starts at 09:00, giving 20 + 5 = 25.
        F->Lancamento(caixa, QStringLiteral("SUP"), R("50"), em(8, 0));
        F->Lancamento(caixa, QStringLiteral("ABR"), R("20"), em(9, 0));
        F->Lancamento(caixa, QStringLiteral("SUP"), R("5"), em(10, 0), R("99"));
        QCOMPARE(Cx().Saldo_Dinheiro(caixa, dia), R("25"));
        // Three rows share 12:00, inserted as DES -7, ABR 18, SUP 3. The ABR of 18 already carries
        // 25 - 7, so the DES row inserted before it must fall outside the window. 18 + 3 + 0,01 at
        // 23:59:59 gives 21,01.
        F->Lancamento(caixa, QStringLiteral("DES"), R("-7"), em(12, 0));
        F->Lancamento(caixa, QStringLiteral("ABR"), R("18"), em(12, 0));
        F->Lancamento(caixa, QStringLiteral("SUP"), R("3"), em(12, 0));
        F->Lancamento(caixa, QStringLiteral("SUP"), R("0,01"), QDateTime(dia, QTime(23, 59, 59)));
        // Rows at midnight of the next day and at the last second of the day before fall outside
        // the date, so each of those days holds only its own row. Two days later holds nothing,
        // which gives zero.
        F->Lancamento(caixa, QStringLiteral("SUP"), R("1000"), QDateTime(dia.addDays(1), QTime(0, 0)));
        F->Lancamento(caixa, QStringLiteral("SUP"), R("400"), QDateTime(dia.addDays(-1), QTime(23, 59, 59)));
        QCOMPARE(Cx().Saldo_Dinheiro(caixa, dia), R("21,01"));
        QCOMPARE(Cx().Saldo_Dinheiro(caixa, dia.addDays(1)), R("1000"));
        QCOMPARE(Cx().Saldo_Dinheiro(caixa, dia.addDays(-1)), R("400"));
        QCOMPARE(Cx().Saldo_Dinheiro(caixa, dia.addDays(2)), TMoeda());
        // Another register's entries never count.
        const int outro = F->NovoCaixa(QStringLiteral("Outro"));
        F->Lancamento(outro, QStringLiteral("SUP"), R("9"), em(13, 0));
        QCOMPARE(Cx().Saldo_Dinheiro(caixa, dia), R("21,01"));
    }

    // Flag names match without regard to case. Pagar was not granted. Ordem_Usuario is not a flag,
    // and text shaped like SQL is refused.
    void permissoes_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("receber") << "Receber" << true;
        QTest::newRow("minusculas") << "receber" << true;
        QTest::newRow("flag-zero") << "Pagar" << false;
        QTest::newRow("apenas-retira") << "Apenas_retira" << true;
        QTest::newRow("coluna-alheia") << "Ordem_Usuario" << false;
        QTest::newRow("injecao") << "1) Valor FROM KV_Caixas --" << false;
    }
    void permissoes()
    {
        QFETCH(QString, campo);
        QFETCH(bool, esperado);
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        const int semLinha = F->NovoCaixa(QStringLiteral("Alheio"));
        F->Direitos(caixa, {QStringLiteral("Receber"), QStringLiteral("Apenas_retira")});
        // Rights for semLinha go to another user, so the current user has no row there and every
        // field is false.
        F->Direitos(semLinha, {QStringLiteral("Receber"), QStringLiteral("Pagar")}, TFixtureFinanceiro::Usuario + 1);
        QCOMPARE(Cx().Validar_Permissao_Caixa(caixa, campo), esperado);
        QVERIFY(!Cx().Validar_Permissao_Caixa(semLinha, campo));
    }

    void fecharSemPermissao()
    {
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        // With only Movimentar granted, Verificar_Fechamento refuses the close.
        F->Direitos(caixa, {QStringLiteral("Movimentar")});
        QCOMPARE(Cx().Verificar_Fechamento(caixa).Mensagem, QStringLiteral("Sem permissão para o caixa!"));
    }

    void combos()
    {
        const int b = F->NovoCaixa(QStringLiteral("Balcão"));
        const int a = F->NovoCaixa(QStringLiteral("Açougue"));
        const int c = F->NovoCaixa(QStringLiteral("Cofre"));
        const int oculto = F->NovoCaixa(QStringLiteral("Oculto"));
        const int inativo = F->NovoCaixa(QStringLiteral("Inativo"), -1, TFixtureFinanceiro::Unidade, true);
        const int alheio = F->NovoCaixa(QStringLiteral("Outra unidade"), -1, 2);
        // Oculto lacks Visualizar and is left out; the inactive register and the one from unit 2
        // are also left out of unit 1's list.
        for (int cx : {b, a, c, inativo, alheio})
            F->Direitos(cx, {QStringLiteral("Visualizar")});
        F->Direitos(oculto, {QStringLiteral("Receber")});

        auto ordens = [](const QList<TItemCadastro>& itens) {
            QList<int> o;
            for (const TItemCadastro& i : itens)
                o << i.Ordem;
            return o;
        };
        const QList<TItemCadastro> todos = Cx().Carregar_Combos_Caixas(TFixtureFinanceiro::Unidade, false);
        // Listed by name: Açougue, Balcão, Cofre.
        QCOMPARE(ordens(todos), (QList<int>{a, b, c}));
        QCOMPARE(todos.at(1).Texto(), QStringLiteral("%1 - Balcão").arg(todos.at(1).Codigo));
        // With the empty entry requested, the list starts with Ordem -1 and blank text, and the
        // register passed as the last argument (Balcão) is excluded.
        const QList<TItemCadastro> comVazio = Cx().Carregar_Combos_Caixas(TFixtureFinanceiro::Unidade, true, b);
        QCOMPARE(ordens(comVazio), (QList<int>{-1, a, c}));
        QVERIFY(comVazio.first().Texto().isEmpty());
        QCOMPARE(ordens(Cx().Carregar_Combos_Caixas(2, false)), QList<int>{alheio});
    }

    void cancelarERestaurar()
    {
        TDialogosTesteEscopo dialogos;
        // Only an open account is cancelled; a settled one is reversed first.
        const int conta = NovaConta(QStringLiteral("R"), 1, Dinheiro("50"), 0, false);
        dialogos->ResponderPergunta(false);
        // Answering no to the confirmation leaves the account uncancelled.
        QVERIFY(!Cx().Cancelar_Conta(conta, 3, QStringLiteral("Duplicada")));
        QVERIFY(dialogos->Mostrou(QStringLiteral("Confirmar?")));
        QVERIFY(F->Valor(QStringLiteral("SELECT Cancelada_Motivo FROM KV_Financeiro_Contas")).isNull());

        dialogos->ResponderPergunta(true);
        // A reason with an apostrophe is stored as typed, and the cancelling user 3 and the date
        // are recorded.
        QVERIFY(Cx().Cancelar_Conta(conta, 3, QStringLiteral("O'Brien")));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Cancelada_Motivo FROM KV_Financeiro_Contas")).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Cancelada_Ordem_Usuario FROM KV_Financeiro_Contas")), 3);
        QVERIFY(!F->Valor(QStringLiteral("SELECT Cancelada_Data FROM KV_Financeiro_Contas")).isNull());

        dialogos->ResponderPergunta(true);
        // Restoring clears the reason and the date without touching any register.
        QVERIFY(Cx().Estornar_Conta_Cancelada(conta));
        QVERIFY(F->Valor(QStringLiteral("SELECT Cancelada_Motivo FROM KV_Financeiro_Contas")).isNull());
        QVERIFY(F->Valor(QStringLiteral("SELECT Cancelada_Data FROM KV_Financeiro_Contas")).isNull());
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Caixa")), 0);
    }

    void estorno_data()
    {
        QTest::addColumn<QString>("pagarReceber");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("debito");
        QTest::addColumn<QString>("esperadoDinheiro");
        QTest::addColumn<QString>("esperadoDebito");
        // The reversal amount is the stored amount's absolute value, negative for a receivable and
        // positive for a payable, taken separately for cash and for debit. For example, P with -50
        // cash and -10 debit gives +50 and +10.
        QTest::newRow("receber-50") << "R" << "50" << "0" << "-50" << "0";
        QTest::newRow("pagar-50") << "P" << "50" << "0" << "50" << "0";
        // A payable is stored negative by some screens: the sign of the reversal still follows the kind.
        QTest::newRow("pagar-negativo") << "P" << "-50" << "-10" << "50" << "10";
        QTest::newRow("receber-misto") << "R" << "30" << "20" << "-30" << "-20";
        // One cent either side of zero.
        QTest::newRow("pagar-menos-um-centavo") << "P" << "-0,01" << "0,01" << "0,01" << "0,01";
        QTest::newRow("receber-um-centavo") << "R" << "0,01" << "-0,01" << "-0,01" << "-0,01";
    }
    void estorno()
    {
        QFETCH(QString, pagarReceber);
        QFETCH(QString, dinheiro);
        QFETCH(QString, debito);
        QFETCH(QString, esperadoDinheiro);
        QFETCH(QString, esperadoDebito);
        TDialogosTesteEscopo dialogos;
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        TValoresCaixa v;
        v.Dinheiro = Ler(dinheiro);
        v.Debito = Ler(debito);
        const int conta = NovaConta(pagarReceber, caixa, v);
        // The deferred remainder is still open: a settled one would block the reversal.
        const int filha = NovaConta(pagarReceber, caixa, {}, conta, false);
        const int outra = NovaConta(pagarReceber, caixa, v);
        // Credits on both accounts: the reversal must remove only the credit of the reversed one.
        NovoCredito(conta);
        NovoCredito(outra);

        dialogos->ResponderPergunta(true);
        QVERIFY(Cx().Estoque_Baixa_Conta(conta));
        // The DES row books the expected cash and debit amounts, linked to the account and to the
        // unit.
        QCOMPARE(F->SomaTipo(caixa, QStringLiteral("DES")), Ler(esperadoDinheiro));
        QCOMPARE(F->Moeda(QStringLiteral("SELECT Cartao_Debito FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'DES'")),
                 Ler(esperadoDebito));
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Financeiro_Contas FROM KV_Financeiro_Caixa")), conta);
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Filial FROM KV_Financeiro_Caixa")), TFixtureFinanceiro::Unidade);
        // "Estorno de " + a description of 50 is cut to the column.
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao FROM KV_Financeiro_Caixa")).toString(),
                 QStringLiteral("Estorno de Conta de teste com uma descrição bem lo"));
        // The settlement is cleared; discount and register stay; its credits and children go.
        TConsulta q(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Contas WHERE Ordem = :o"));
        q.Param(QStringLiteral("o"), conta);
        QVERIFY(q.Abrir());
        // These settlement columns must all end up null after the reversal.
        for (const char* col : {"Data_Pagamento", "Ordem_Usuario_Pagamento", "Valor_Dinheiro", "Valor_Debito",
                                "Ordem_Conta_Bancaria", "Tipo_Transf_Conta_Padrao", "Valor_Conta"})
            QVERIFY2(q.Nulo(QLatin1String(col)), col);
        // The discount of 3 and the register the account was paid into are kept.
        QCOMPARE(q.Moeda(QStringLiteral("Valor_Desconto")), R("3"));
        QCOMPARE(q.Inteiro(QStringLiteral("Ordem_Caixa_Pgamento")), caixa);
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas"), QStringLiteral("Ordem = :o"), {{QStringLiteral("o"), filha}}), 0);
        // Only the other account's credit remains.
        QCOMPARE(F->Contar(QStringLiteral("KV_Credito_Cli_For")), 1);
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Financeiro_Contas FROM KV_Credito_Cli_For")), outra);
    }

    void estornoRecusado()
    {
        TDialogosTesteEscopo dialogos;
        const int conta = NovaConta(QStringLiteral("R"), 1, Dinheiro("50"));
        const QStringList antes = F->Retrato();
        dialogos->ResponderPergunta(false);
        // Declining the confirmation, or passing an account that does not exist, both return false
        // and change nothing.
        QVERIFY(!Cx().Estoque_Baixa_Conta(conta));
        dialogos->ResponderPergunta(true);
        QVERIFY(!Cx().Estoque_Baixa_Conta(conta + 100));
        QCOMPARE(F->Retrato(), antes);
    }

    // A failure between any two steps leaves nothing of the operation.
    void falhaNoMeio_data()
    {
        QTest::addColumn<QString>("passo");
        // Step names take the form Operation:step and are matched exactly by the hook.
        for (const char* p : {"Abrir_Caixa:abertura", "Fechar_Caixa:destino_aberto", "Fechar_Caixa:fechado",
                              "Fechar_Caixa:origem", "Estoque_Baixa_Conta:baixa_limpa",
                              "Estoque_Baixa_Conta:creditos", "Estoque_Baixa_Conta:filhas"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void falhaNoMeio()
    {
        QFETCH(QString, passo);
        TDialogosTesteEscopo dialogos;
        const int destino = F->NovoCaixa(QStringLiteral("Cofre"));
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"), destino);
        // Setup: an open register holding 80 in cash, a settled account of 80 with an open child
        // and a credit.
        Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
        Cx().Registrar_Valor_No_Caixa(TFixtureFinanceiro::Unidade, caixa, QStringLiteral("REC"), QStringLiteral("r"),
                                      QString(), Dinheiro("80"), 0);
        const int conta = NovaConta(QStringLiteral("R"), caixa, Dinheiro("80"));
        NovaConta(QStringLiteral("R"), caixa, {}, conta, false);
        NovoCredito(conta);
        const QStringList antes = F->Retrato();

        bool passou = false;
        // The hook throws at the chosen step and records that the step was reached.
        Cx().DefinirGancho([&](const QString& p) {
            if (p == passo) {
                passou = true;
                throw TFalhaInjetada{};
            }
        });
        try {
            if (passo.startsWith(QStringLiteral("Estoque"))) {
                dialogos->ResponderPergunta(true);
                Cx().Estoque_Baixa_Conta(conta);
            } else {
                // "Abrir_Caixa:abertura" is the closing register's opening inside the closing.
                Cx().Fechar_Caixa(TFixtureFinanceiro::Unidade, caixa, destino, QStringLiteral("Recepção"), QStringLiteral("Cofre"));
            }
            // Reached only if no exception was raised from the step.
            QFAIL("a falha injetada não interrompeu a operação");
        } catch (const TFalhaInjetada&) {
        }
        // The exception really came from the hook at this step.
        QVERIFY(passou);
        // No transaction is left open on the shared connection.
        QCOMPARE(F->C().ProfundidadeTransacao(), 0);
        QCOMPARE(F->Retrato(), antes);
        // The register still holds its 80, so nothing partial was booked.
        QCOMPARE(Saldo(caixa), R("80"));

        // The connection is usable again and the operation then goes through.
        Cx().DefinirGancho({});
        // With the hook cleared, the same close succeeds on the same connection and moves the 80.
        QVERIFY(Cx().Fechar_Caixa(TFixtureFinanceiro::Unidade, caixa, destino, QStringLiteral("Recepção"), QStringLiteral("Cofre")));
        QCOMPARE(Saldo(destino), R("80"));
    }

    // Called inside a caller's unit of work, an opening goes or stays with it.
    void dentroDeTransacaoExterna()
    {
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        {
            // The outer transaction is destroyed without Confirmar, so the opening and the entry
            // made inside it are rolled back.
            TTransacao externa(F->C());
            Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
            Cx().Registrar_Valor_No_Caixa(TFixtureFinanceiro::Unidade, caixa, QStringLiteral("ADT"), QStringLiteral("a"),
                                          QString(), Dinheiro("10"), 0);
        }
        QVERIFY(F->Retrato().isEmpty());
        {
            TTransacao externa(F->C());
            // Two openings inside one confirmed transaction still produce a single opening.
            Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
            Cx().Abrir_Caixa(TFixtureFinanceiro::Unidade, caixa);
            externa.Confirmar();
        }
        QCOMPARE(Aberturas(caixa), 1);
    }

    // Two workstations opening the same register at the same moment: one opening.
    void aberturaConcorrente()
    {
        // Six registers, one per round, each opened by both threads at the same moment.
        const int rodadas = 6;
        QList<int> caixas;
        for (int i = 0; i < rodadas; ++i)
            caixas << F->NovoCaixa(QStringLiteral("Caixa %1").arg(i));
        // A barrier of two releases both stations together at the start of every round.
        std::barrier largada(2);   // both stations start each round together
        QStringList erros;
        QMutex trava;
        auto anotar = [&](const QString& erro) {
            QMutexLocker l(&trava);
            erros << erro;
        };
        // Every round is played even after a failure, so the other side never waits forever.
        auto estacao = [&]() {
            // Each thread needs its own connection, since a Qt database connection may only be
            // used from the thread that created it.
            std::unique_ptr<TConexao> conexao;
            try {
                conexao = F->C().Clonar();
            } catch (const TErroBanco& e) {
                anotar(e.Mensagem());
            }
            TParametrosSQL sessao = F->Sessao;
            for (int c : caixas) {
                largada.arrive_and_wait();
                // A station with no connection still meets the barrier every round.
                if (!conexao)
                    continue;
                try {
                    TCaixa(*conexao, sessao).Abrir_Caixa(TFixtureFinanceiro::Unidade, c);
                } catch (const TErroBanco& e) {
                    anotar(e.Mensagem());
                }
            }
        };
        // Each station's lambda runs on a thread of its own.
        std::unique_ptr<QThread> a(QThread::create(estacao)), b(QThread::create(estacao));
        a->start();
        b->start();
        // Each thread gets up to 60 seconds to finish.
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        for (int c : caixas) {
            // Each register ends with exactly one opening row and one ABR entry.
            QCOMPARE(Aberturas(c), 1);
            QCOMPARE(Entradas(c, QStringLiteral("ABR")), 1);
        }
    }

private:
    // Parses the amounts read from a data row.
    static TMoeda Ler(const QString& s) { return TMoeda::DeTexto(s).value(); }
};

QTEST_GUILESS_MAIN(TstCaixa)
#include "tst_caixa.moc"
