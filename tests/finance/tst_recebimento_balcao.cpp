/*
 * Tests TRecebimentoBalcao against a live database through TFixtureFinanceiro. A payment is built
 * on a TRecebimento and checked by Confirmar, which writes nothing financial; Lancar_Recebimento
 * then writes the account row in KV_Financeiro_Contas and its linked "ADT" entry in
 * KV_Financeiro_Caixa. initTestCase creates one fixture and one desk object that every slot
 * shares, and init wipes the rows and resets the session fields and the hook before each slot, so
 * no test depends on another's data. Snapshots from F->Retrato, taken before and after a call,
 * show that a refused or failed write leaves no trace. The remaining slots cover the plan and
 * payment-form lists and the later correction of a booking's value.
 */
#include "finance/uCaixa.h"
#include "finance/uRecebimentoBalcao.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "uFixtureFinanceiro.h"

#include <QtTest>

namespace {
// Reads an amount literal in the screens' format, with a comma for decimals, as in "85,50";
// value() is taken unchecked, so only literals that parse belong here.
TMoeda R(const char* texto) { return TMoeda::DeTexto(QString::fromUtf8(texto)).value(); }
// Empty type thrown from the hook, so the test can tell the injected failure apart from a
// TErroBanco.
struct TFalhaInjetada {};

// Start data with patient and date already chosen, so each test only supplies the value text that
// Iniciar receives.
TInicioRecebimento Inicio(const QString& valor)
{
    TInicioRecebimento i;
    i.Paciente = true;
    i.Data_Selecionada = true;
    i.Valor = valor;
    return i;
}
} // namespace

// The desk's side of the payment: the panel's confirmation and the writes at booking.
class TstRecebimentoBalcao : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureFinanceiro> F;
    // Built in initTestCase from the fixture's connection and session, and reset in
    // cleanupTestCase before the fixture it was built from.
    std::unique_ptr<TRecebimentoBalcao> FBalcao;
    TRecebimentoBalcao& B() { return *FBalcao; }

    // The 200 / 20 / 100 + 100 payment, confirmed on `caixa`.
    TRecebimento PagamentoMisto(int caixa)
    {
        TRecebimento r;
        r.Iniciar(Inicio(QStringLiteral("200")), QDate::currentDate());
        r.Confirmar_Desconto(R("20"));
        r.Definir(TFormaValor::Dinheiro, R("100"));
        r.Definir(TFormaValor::C_Debito, R("100"));
        // The result is only logged; callers assert r.Confirmado or the register state themselves.
        // The 200 received covers the 180 left after the 20 discount.
        const TResultadoFinanceiro ok = B().Confirmar(r, caixa);
        if (!ok)
            qWarning() << ok.Mensagem;
        return r;
    }

    // Inserts a booking for patient 5 and professional 1 and returns its generated Ordem; callers
    // pass -1 when no plan applies.
    int NovaConsulta(int ordemConvenio, TMoeda valor)
    {
        TConsulta q(F->C(), QStringLiteral("INSERT INTO KV_Clinica_Consulta (Ordem_Paciente, Ordem_Profissional,"
                                           " Ordem_Convenio, Valor) VALUES (5, 1, :c, :v) RETURNING Ordem"));
        q.Param(QStringLiteral("c"), ordemConvenio).Param(QStringLiteral("v"), valor);
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    // Codigo is computed inside the insert as the highest code plus one, so repeated calls get
    // distinct codes. Obrigar_Forma_Recebimento is always 1, and exibir is a QVariant so that a
    // null can be stored for the "Sem valor" plan.
    int NovoConvenio(const QString& nome, QVariant exibir, TMoeda valor = {}, bool inativo = false)
    {
        TConsulta q(F->C(), QStringLiteral("INSERT INTO KV_Convenios (Codigo, Nome, Inativo, Valor_Convenio,"
                                           " Exibir_Forma_Recebimento, Obrigar_Forma_Recebimento)"
                                           " VALUES ((SELECT COALESCE(MAX(Codigo), 0) + 1 FROM KV_Convenios), :n, :i, :v, :e, 1)"
                                           " RETURNING Ordem"));
        q.Param(QStringLiteral("n"), nome).Param(QStringLiteral("i"), inativo).Param(QStringLiteral("v"), valor)
            .Param(QStringLiteral("e"), exibir);
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }

private slots:
    void initTestCase()
    {
        F = std::make_unique<TFixtureFinanceiro>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
        FBalcao = std::make_unique<TRecebimentoBalcao>(F->C(), F->Sessao);
    }
    void cleanupTestCase()
    {
        FBalcao.reset();
        F.reset();
    }
    void init()
    {
        F->Limpar();
        // "-1" leaves the session without a register of its own; marcacaoSemPagamento sets a real
        // one to test the fallback.
        F->Sessao.FOrdem_Caixa = QStringLiteral("-1");
        F->Sessao.FEdita_Pagamento = false;
        // Removes any failure hook left behind by unidadeDeTrabalho.
        B().DefinirGancho({});
    }

    // Value 200, discount 20, 100 cash + 100 debit: an account with base 200 and
    // discount 20, and an "ADT" entry of 100 cash and 100 debit, linked to it.
    void pagamentoMistoNaMarcacao()
    {
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        F->Direitos(caixa, {QStringLiteral("Receber")});
        TRecebimento r = PagamentoMisto(caixa);
        QVERIFY(r.Confirmado);
        QCOMPARE(B().Caixa().Caixa_Aberto(caixa), TEstadoCaixa::Aberto);
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 0);   // nothing financial at "Confirmar"

        // Patient order 5 goes to Ordem_Cli_For, and the name is used in both descriptions checked
        // below.
        const TLancamentoRecebimento l = B().Lancar_Recebimento(r, 5, QStringLiteral("Ana Souza"), caixa);
        QVERIFY(l.Resultado);
        QVERIFY(l.Ordem_Conta > 0);
        QCOMPARE(l.Ordem_Caixa, caixa);

        TConsulta conta(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Contas WHERE Ordem = :o"));
        conta.Param(QStringLiteral("o"), l.Ordem_Conta);
        QVERIFY(conta.Abrir());
        QCOMPARE(conta.Texto(QStringLiteral("Pagar_Receber")), QStringLiteral("R"));
        QCOMPARE(conta.Inteiro(QStringLiteral("Ordem_Filial")), TFixtureFinanceiro::Unidade);
        QCOMPARE(conta.Inteiro(QStringLiteral("Ordem_Caixa_Pgamento")), caixa);
        QCOMPARE(conta.Inteiro(QStringLiteral("Ordem_Cli_For")), 5);
        QCOMPARE(conta.Inteiro(QStringLiteral("Ordem_Categoria")), 1);
        QCOMPARE(conta.Texto(QStringLiteral("Descricao")), QStringLiteral("Atendimento do cliente Ana Souza"));
        QCOMPARE(conta.Texto(QStringLiteral("Descricao_Auto")), QStringLiteral("Atendimento do cliente Ana Souza"));
        // All three user columns are filled with the fixture's logged user.
        for (const char* u : {"Ordem_Usuario_Gravou", "Ordem_Usuario_Alterou", "Ordem_Usuario_Pagamento"})
            QCOMPARE(conta.Inteiro(QLatin1String(u)), TFixtureFinanceiro::Usuario);
        QCOMPARE(conta.Data(QStringLiteral("Data_Pagamento")), B().Caixa().Hoje());
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Base")), R("200"));
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Desconto")), R("20"));
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Dinheiro")), R("100"));
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Debito")), R("100"));
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Credito")), TMoeda());
        // Only cash and debit were used, so there is no bank account and no deferred due date.
        QVERIFY(conta.Nulo(QStringLiteral("Ordem_Conta_Bancaria")));
        QVERIFY(conta.Nulo(QStringLiteral("Valor_Parcelado_Vencimento")));
        QCOMPARE(conta.Inteiro(QStringLiteral("Parcela_Numero")), 1);
        QCOMPARE(conta.Inteiro(QStringLiteral("Parcela_Total")), 1);

        TConsulta adt(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'ADT'"));
        QVERIFY(adt.Abrir());
        QCOMPARE(adt.Inteiro(QStringLiteral("Ordem_Caixa")), caixa);
        QCOMPARE(adt.Inteiro(QStringLiteral("Ordem_Financeiro_Contas")), l.Ordem_Conta);
        QCOMPARE(adt.Moeda(QStringLiteral("Dinheiro")), R("100"));
        QCOMPARE(adt.Moeda(QStringLiteral("Cartao_Debito")), R("100"));
        QCOMPARE(adt.Texto(QStringLiteral("Descricao_Auto")), QStringLiteral("Baixada conta do cliente. Ana Souza"));
        // The register's cash balance for today counts only the 100 in cash, not the 100 paid by
        // debit.
        QCOMPARE(B().Caixa().Saldo_Dinheiro(caixa, B().Caixa().Hoje()), R("100"));
    }

    // No panel opened, and the booking after a paid one: zero amounts, still an
    // account and an entry; the register falls back to the user's, else 0.
    void marcacaoSemPagamento_data()
    {
        QTest::addColumn<bool>("caixaDoUsuario");
        QTest::newRow("caixa-do-usuario") << true;
        QTest::newRow("sem-caixa") << false;
    }
    void marcacaoSemPagamento()
    {
        QFETCH(bool, caixaDoUsuario);
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        F->Direitos(caixa, {QStringLiteral("Receber")});
        // The expected register is the session's own when it has one, and 0 otherwise.
        const int esperado = caixaDoUsuario ? caixa : 0;
        F->Sessao.FOrdem_Caixa = caixaDoUsuario ? QString::number(caixa) : QStringLiteral("-1");

        TRecebimento r = PagamentoMisto(caixa);
        // The first booking consumes the paid payment; after Limpar_Recebimento the second one,
        // given -1 as its register, must fall back.
        B().Lancar_Recebimento(r, 5, QStringLiteral("Primeiro"), caixa);
        r.Limpar_Recebimento();
        const TLancamentoRecebimento l = B().Lancar_Recebimento(r, 6, QStringLiteral("Segundo"), -1);
        QVERIFY(l.Resultado);
        QCOMPARE(l.Ordem_Caixa, esperado);
        TConsulta conta(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Contas WHERE Ordem = :o"));
        conta.Param(QStringLiteral("o"), l.Ordem_Conta);
        QVERIFY(conta.Abrir());
        for (const char* c : {"Valor_Base", "Valor_Desconto", "Valor_Dinheiro", "Valor_Debito", "Valor_Credito",
                              "Valor_Parcelado", "Valor_Conta"})
            QVERIFY2(conta.Moeda(QLatin1String(c)).Zero(), c);
        QVERIFY(!conta.Nulo(QStringLiteral("Data_Pagamento")));
        QCOMPARE(conta.Inteiro(QStringLiteral("Ordem_Caixa_Pgamento")), esperado);
        TConsulta adt(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Caixa WHERE Ordem_Financeiro_Contas = :o"));
        adt.Param(QStringLiteral("o"), l.Ordem_Conta);
        QVERIFY(adt.Abrir());
        QCOMPARE(adt.Texto(QStringLiteral("Tipo_Movimento")), QStringLiteral("ADT"));
        QCOMPARE(adt.Inteiro(QStringLiteral("Ordem_Caixa")), esperado);
        QVERIFY(adt.Moeda(QStringLiteral("Dinheiro")).Zero());
        QVERIFY(adt.Moeda(QStringLiteral("Cartao_Debito")).Zero());
    }

    // The value due is 180. An empty mensagem means Confirmar accepted, and azul is the expected
    // r.Confirmado. The boundary rows show that 179,99 is one centavo short and refused, while
    // 180,01 is accepted.
    void confirmar_data()
    {
        QTest::addColumn<bool>("comDireito");
        QTest::addColumn<bool>("escolheCaixa");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("azul");
        QTest::newRow("sem-caixa") << true << false << "180" << "Informe o caixa!" << false;
        QTest::newRow("150-de-180") << true << true << "150" << "Recebimento insuficiente!" << false;
        QTest::newRow("sem-direito") << false << true << "180" << "Sem permissão de recebimento nesse caixa!" << false;
        // Empty text read as zero: no message is returned, yet the payment stays unconfirmed and
        // the register is not opened.
        QTest::newRow("nada-recebido") << true << true << "" << "" << false;
        QTest::newRow("pago") << true << true << "180" << "" << true;
        QTest::newRow("falta-um-centavo") << true << true << "179,99" << "Recebimento insuficiente!" << false;
        QTest::newRow("sobra-um-centavo") << true << true << "180,01" << "" << true;
    }
    void confirmar()
    {
        QFETCH(bool, comDireito);
        QFETCH(bool, escolheCaixa);
        QFETCH(QString, dinheiro);
        QFETCH(QString, mensagem);
        QFETCH(bool, azul);
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        F->Direitos(caixa, comDireito ? QStringList{QStringLiteral("Receber")} : QStringList{QStringLiteral("Pagar")});
        TRecebimento r;
        r.Iniciar(Inicio(QStringLiteral("180")), QDate::currentDate());
        // Ler_Valor must yield a value for every row here, including the empty text of
        // "nada-recebido".
        r.Definir(TFormaValor::Dinheiro, Ler_Valor(dinheiro).value());
        // -1 stands for no register chosen, which produces "Informe o caixa!".
        const TResultadoFinanceiro res = B().Confirmar(r, escolheCaixa ? caixa : -1);
        QCOMPARE(res.Mensagem, mensagem);
        QCOMPARE(r.Confirmado, azul);
        // Only an accepted confirmation opens the register.
        QCOMPARE(B().Caixa().Caixa_Aberto(caixa), res.Ok ? TEstadoCaixa::Aberto : TEstadoCaixa::Ocioso);
    }

    // Amounts kept after "X" (no "Confirmar") still need the right to receive there;
    // nothing received needs none.
    void lancarSemDireito_data()
    {
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<bool>("recusa");
        // The user may only view this register. Any kept amount, down to one centavo, is refused,
        // while zero needs no right.
        QTest::newRow("noventa") << "90" << true;
        QTest::newRow("um-centavo") << "0,01" << true;
        QTest::newRow("nada") << "0" << false;
    }
    void lancarSemDireito()
    {
        QFETCH(QString, dinheiro);
        QFETCH(bool, recusa);
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        F->Direitos(caixa, {QStringLiteral("Visualizar")});
        TRecebimento r;
        r.Iniciar(Inicio(QStringLiteral("90")), QDate::currentDate());
        r.Definir(TFormaValor::Dinheiro, R(qPrintable(dinheiro)));
        // Snapshot taken before booking, so the refusal can be shown to have written nothing.
        const QStringList antes = F->Retrato();
        const TLancamentoRecebimento l = B().Lancar_Recebimento(r, 5, QStringLiteral("Ana"), caixa);
        if (recusa) {
            QCOMPARE(l.Resultado.Mensagem, QStringLiteral("Sem permissão de recebimento nesse caixa!"));
            QCOMPARE(F->Retrato(), antes);
        } else {
            QVERIFY(l.Resultado);
            QVERIFY(l.Ordem_Conta > 0);
        }
    }

    // A long name, a "Depósito" transfer and a deferred part fit their columns on both engines.
    void transferenciaEParcelado()
    {
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        F->Direitos(caixa, {QStringLiteral("Receber")});
        // The name is cut to 60 characters. "Atendimento do cliente " takes 23 of the 50 allowed
        // in Descricao, so only 27 characters of the name remain, and "Baixada conta do cliente. "
        // leaves 24 in the ADT description.
        const QString nome = QStringLiteral("Maria Aparecida da Conceição Albuquerque de Souza Figueiredo").left(60);
        TRecebimento r;
        r.Iniciar(Inicio(QStringLiteral("300")), QDate::currentDate());
        // Bank account order 3 is stored in Ordem_Conta_Bancaria, and "Depósito" is written as
        // "Dep" in Tipo_Transf_Conta_Padrao.
        r.Definir_Conta(3);
        r.Definir_Tipo_Conta(QStringLiteral("Depósito"));
        r.Definir(TFormaValor::Conta, R("100"));
        // 100 to the account plus 200 deferred make up the 300 value, so Confirmar accepts without
        // cash.
        r.Definir(TFormaValor::Parcelado, R("200"));
        r.Vencimento_Parcelado = QDate::currentDate().addDays(30);
        QVERIFY(B().Confirmar(r, caixa));
        const TLancamentoRecebimento l = B().Lancar_Recebimento(r, 5, nome, caixa);
        QVERIFY(l.Resultado);
        TConsulta conta(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Contas"));
        QVERIFY(conta.Abrir());
        QCOMPARE(conta.Texto(QStringLiteral("Descricao")), (QStringLiteral("Atendimento do cliente ") + nome).left(50));
        QCOMPARE(conta.Inteiro(QStringLiteral("Ordem_Conta_Bancaria")), 3);
        QCOMPARE(conta.Texto(QStringLiteral("Tipo_Transf_Conta_Padrao")), QStringLiteral("Dep"));
        QCOMPARE(conta.Data(QStringLiteral("Valor_Parcelado_Vencimento")), QDate::currentDate().addDays(30));
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Conta")), R("100"));
        TConsulta adt(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'ADT'"));
        QVERIFY(adt.Abrir());
        QCOMPARE(adt.Moeda(QStringLiteral("Conta_Bancaria")), R("100"));
        QCOMPARE(adt.Moeda(QStringLiteral("Parcelamento")), R("200"));
        QCOMPARE(adt.Texto(QStringLiteral("Descricao_Auto")), (QStringLiteral("Baixada conta do cliente. ") + nome).left(50));
    }

    // A failure between the account and its cash entry, or later in the caller's
    // booking, leaves neither; a booking that commits keeps all three rows.
    void unidadeDeTrabalho()
    {
        const int caixa = F->NovoCaixa(QStringLiteral("Recepção"));
        F->Direitos(caixa, {QStringLiteral("Receber")});
        TRecebimento r = PagamentoMisto(caixa);
        const QStringList antes = F->Retrato();

        // Lancar_Recebimento calls the hook with step names. Throwing at
        // "Lancar_Recebimento:conta" fails the call between the account and its cash entry.
        B().DefinirGancho([](const QString& passo) {
            if (passo == QStringLiteral("Lancar_Recebimento:conta"))
                throw TFalhaInjetada{};
        });
        // The injected exception must pass through Lancar_Recebimento unchanged; the snapshot then
        // proves that the account row was undone.
        QVERIFY_THROWS_EXCEPTION(TFalhaInjetada, B().Lancar_Recebimento(r, 5, QStringLiteral("Ana"), caixa));
        QCOMPARE(F->Retrato(), antes);
        B().DefinirGancho({});

        try {
            // The caller's transaction wraps Lancar_Recebimento, so the desk's writes join the
            // booking's unit of work.
            TTransacao marcacao(F->C());
            const TLancamentoRecebimento l = B().Lancar_Recebimento(r, 5, QStringLiteral("Ana"), caixa);
            NovaConsulta(-1, R("200"));
            // The booking row is refused: everything goes.
            TConsulta(F->C(), QStringLiteral("INSERT INTO KV_Clinica_Consulta (Ordem_Paciente) VALUES (:c)"))
                .Param(QStringLiteral("c"), l.Ordem_Conta).Executar();
            // Not reached: the insert above throws TErroBanco, and marcacao is destroyed without
            // Confirmar.
            marcacao.Confirmar();
            QFAIL("a marcação sem profissional foi aceita");
        } catch (const TErroBanco&) {
        }
        // No transaction level is left open after the throw, and the snapshot matches, so the
        // account and ADT rows written inside were undone too.
        QCOMPARE(F->C().ProfundidadeTransacao(), 0);
        QCOMPARE(F->Retrato(), antes);
        QCOMPARE(F->Contar(QStringLiteral("KV_Clinica_Consulta")), 0);

        {
            TTransacao marcacao(F->C());
            const TLancamentoRecebimento l = B().Lancar_Recebimento(r, 5, QStringLiteral("Ana"), caixa);
            const int consulta = NovaConsulta(-1, R("200"));
            F->Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET Ordem_Financeiro_Contas = :c WHERE Ordem = :o"),
                        {{QStringLiteral("c"), l.Ordem_Conta}, {QStringLiteral("o"), consulta}});
            marcacao.Confirmar();
        }
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 1);
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Caixa"), QStringLiteral("Tipo_Movimento = 'ADT'")), 1);
        // A difference of 0 shows that the committed booking points at the single account row.
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT C.Ordem_Financeiro_Contas - F.Ordem FROM KV_Clinica_Consulta C,"
                                           " KV_Financeiro_Contas F")), 0);
    }

    // With the desk cash on, plans that show a payment form are not offered.
    void listas()
    {
        // With no parameters row the flag reads false; one row with 1 turns it on.
        F->Executar(QStringLiteral("DELETE FROM KV_Clinica_Parametros"));
        QVERIFY(!B().Habilitar_Caixa_Atendimento());
        F->Executar(QStringLiteral("INSERT INTO KV_Clinica_Parametros (Habilitar_Caixa_Atendimento) VALUES (1)"));
        QVERIFY(B().Habilitar_Caixa_Atendimento());

        const int exibe = NovoConvenio(QStringLiteral("Exibe"), 1);
        const int naoExibe = NovoConvenio(QStringLiteral("Não exibe"), 0);
        const int semValor = NovoConvenio(QStringLiteral("Sem valor"), QVariant());
        NovoConvenio(QStringLiteral("Inativo"), 0, {}, true);
        auto ordens = [](const QList<TItemCadastro>& itens) {
            QList<int> o;
            for (const TItemCadastro& i : itens)
                o << i.Ordem;
            return o;
        };
        // -1 is always the first entry. With the desk cash on, the plan with
        // Exibir_Forma_Recebimento = 1 is dropped. The inactive plan is absent from both lists,
        // and the null one stays.
        QCOMPARE(ordens(B().Carregar_Convenios(true)), (QList<int>{-1, naoExibe, semValor}));
        QCOMPARE(ordens(B().Carregar_Convenios(false)), (QList<int>{-1, exibe, naoExibe, semValor}));
        QVERIFY(B().Ler_Convenio(exibe).Exibir_Forma_Recebimento);
        QVERIFY(B().Ler_Convenio(exibe).Obrigar_Forma_Recebimento);
        // A null Exibir_Forma_Recebimento reads as false.
        QVERIFY(!B().Ler_Convenio(semValor).Exibir_Forma_Recebimento);

        F->Executar(QStringLiteral("INSERT INTO KV_Formas_Recebimento (Codigo, Nome) VALUES (1, 'Boleto')"));
        const QList<TItemCadastro> formas = B().Carregar_Formas_Recebimento();
        // The inserted form is the second item, shown as code and name joined by " - ".
        QCOMPARE(formas.size(), 2);
        QCOMPARE(formas.at(1).Texto(), QStringLiteral("1 - Boleto"));
    }

    void corrigirPagamento()
    {
        const int convenio = NovoConvenio(QStringLiteral("Plano"), 0, R("85,50"));
        const int consulta = NovaConsulta(-1, R("150"));
        auto valor = [&] {
            return F->Moeda(QStringLiteral("SELECT Valor FROM KV_Clinica_Consulta WHERE Ordem = :o"), {{QStringLiteral("o"), consulta}});
        };
        // Without FEdita_Pagamento, both entry and write are refused, and the value stays 150.
        QCOMPARE(B().Editar_Pagamento().Mensagem, QStringLiteral("Sem permissão para esse recurso!"));
        QCOMPARE(B().Gravar_Pagamento(consulta, -1, -1, QStringLiteral("10")).Mensagem,
                 QStringLiteral("Sem permissão para esse recurso!"));
        QCOMPARE(valor(), R("150"));

        F->Sessao.FEdita_Pagamento = true;
        QVERIFY(B().Editar_Pagamento());
        // "." is a thousands mark, so "1.250,50" writes 1250,50, and payment form 4 is stored with
        // it.
        QVERIFY(B().Gravar_Pagamento(consulta, -1, 4, QStringLiteral("1.250,50")));
        QCOMPARE(valor(), R("1250,50"));
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Forma_Recebimento FROM KV_Clinica_Consulta")), 4);
        // "1.500,00" shown, ",00" deleted: still one thousand five hundred.
        QVERIFY(B().Gravar_Pagamento(consulta, -1, 4, QStringLiteral("1.500")));
        QCOMPARE(valor(), R("1500"));
        // A lone comma is unreadable: the amount's own invalid message is returned, and the stored
        // 1500 is kept.
        const TResultadoFinanceiro ilegivel = B().Gravar_Pagamento(consulta, -1, 4, QStringLiteral(","));
        QCOMPARE(ilegivel.Mensagem, TMoeda::MensagemInvalido());
        QCOMPARE(valor(), R("1500"));
        // With a plan and no typed value, the plan's Valor_Convenio of 85,50 becomes the booking's
        // value.
        QVERIFY(B().Gravar_Pagamento(consulta, convenio, -1, QString()));
        QCOMPARE(valor(), R("85,50"));
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Convenio FROM KV_Clinica_Consulta")), convenio);
        // The booking's account is not touched.
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 0);
    }
};

// Runs without a widget application, since this suite opens no screens.
QTEST_GUILESS_MAIN(TstRecebimentoBalcao)
#include "tst_recebimento_balcao.moc"
