/*
 * Qt Test cases drive the cash movement screen and the register catalogue against the financial
 * fixture's database. initTestCase prepares the fixture once and builds TMovimentoCaixa on the
 * fixture's connection and session. Before each test, init wipes the data, clears any step hook
 * and creates two registers, "Cofre" and "Recepção", with the second closing into the first. Each
 * test grants rights through F->Direitos and calls the screen through M(). Results are checked by
 * querying KV_Financeiro_Caixa and KV_Movimento_Conta_Bancaria, by summing an entry type with
 * Entrada, or by comparing the fixture's snapshot from Retrato.
 */
#include "finance/uCaixas.h"
#include "finance/uMovimentoCaixa.h"
#include "uFixtureFinanceiro.h"

#include <QtTest>

namespace {
// Parses a comma-decimal literal and unwraps the parsed result with value(), so every literal
// passed here must be a readable amount.
TMoeda R(const char* texto) { return TMoeda::DeTexto(QString::fromUtf8(texto)).value(); }
// Empty type thrown only by the hook in transferenciaFalha, so QVERIFY_THROWS_EXCEPTION can tell
// the injected failure apart from any other exception.
struct TFalhaInjetada {};
} // namespace

// The cash movement screen's rules and the register catalogue.
class TstMovimentoCaixa : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureFinanceiro> F;
    // Built only after F->Preparar succeeds, from F's connection and session; cleanupTestCase
    // therefore resets it before F.
    std::unique_ptr<TMovimentoCaixa> FMov;
    TMovimentoCaixa& M() { return *FMov; }
    // Ordem keys of the two registers made by init; -1 only until the first init runs.
    int FCaixa = -1;
    int FDestino = -1;

    // Builds a movement on FCaixa with a fixed label and a non-empty description, so each test
    // changes only the field it checks; Valor stays raw typed text for Confirmar to parse or
    // refuse.
    TMovimento Movimento(TTipoMovimento tipo, const QString& valor)
    {
        TMovimento m;
        m.Ordem_Caixa = FCaixa;
        // This label is echoed in the transfer refusal message and in the receiving side's
        // Descricao_Auto, as expected in recusas and transferencias.
        m.Texto_Caixa = QStringLiteral("1 - Recepção");
        m.Tipo = tipo;
        m.Valor = valor;
        m.Descricao = QStringLiteral("troco");
        return m;
    }
    // Sum of the register's entries with the given Tipo_Movimento code, as computed by the
    // fixture; debits come back negative, e.g. "MM" after a debit of 30 gives -30.
    TMoeda Entrada(int caixa, const QString& tipo) { return F->SomaTipo(caixa, tipo); }

private slots:
    void initTestCase()
    {
        F = std::make_unique<TFixtureFinanceiro>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
        FMov = std::make_unique<TMovimentoCaixa>(F->C(), F->Sessao);
    }
    void cleanupTestCase()
    {
        // Reset first because the screen was built from F's connection and session.
        FMov.reset();
        F.reset();
    }
    void init()
    {
        F->Limpar();
        // Cleared here as well as by Limpar, because transferencias reads back the first row of
        // this table and expects it to be its own.
        F->Executar(QStringLiteral("DELETE FROM KV_Movimento_Conta_Bancaria"));
        // An empty hook undoes the throwing hook that transferenciaFalha installs, so the next
        // test is not affected by it.
        M().Caixa().DefinirGancho({});
        // The destination is created first so its Ordem can be passed as Recepção's closing
        // register.
        FDestino = F->NovoCaixa(QStringLiteral("Cofre"));
        FCaixa = F->NovoCaixa(QStringLiteral("Recepção"), FDestino);
    }

    void selecionar()
    {
        // -1 stands for no register chosen and is refused before rights are looked at; the next
        // call refuses because no rights have been granted yet.
        QCOMPARE(M().Selecionar(-1).Resultado.Mensagem, QStringLiteral("Selecione uma caixa!"));
        QCOMPARE(M().Selecionar(FCaixa).Resultado.Mensagem, QStringLiteral("Sem permissão para movimentaro esse caixa!"));
        // With Ocultar_Saldo the balance is hidden. The open/close button shows because this
        // register has a closing register, whose Ordem and name come back in the selection.
        F->Direitos(FCaixa, {QStringLiteral("Movimentar"), QStringLiteral("Ocultar_Saldo")});
        TSelecaoCaixa s = M().Selecionar(FCaixa);
        QVERIFY(s.Resultado);
        QVERIFY(!s.Mostrar_Saldo);
        QVERIFY(s.Mostrar_Botao);
        QCOMPARE(s.Ordem_Caixa_Fechamento, FDestino);
        QCOMPARE(s.Nome_Caixa_Destino, QStringLiteral("Cofre"));
        QCOMPARE(s.Status, QStringLiteral("Caixa Ocioso"));
        QCOMPARE(s.Botao, QStringLiteral("Abrir Caixa"));
        QVERIFY(!s.Mostrar_Movimento);

        // Abrir_Fechar acts on the state held in s: an idle register is opened, and Movimentar is
        // enough for that.
        QVERIFY(M().Abrir_Fechar(s, FCaixa, QStringLiteral("2 - Recepção")));
        s = M().Selecionar(FCaixa);
        QCOMPARE(s.Status, QStringLiteral("Caixa Aberto"));
        QCOMPARE(s.Botao, QStringLiteral("Fechar Caixa"));
        QVERIFY(s.Mostrar_Movimento);
        // Closing needs the right "Fechar".
        QCOMPARE(M().Abrir_Fechar(s, FCaixa, QStringLiteral("2 - Recepção")).Mensagem, QStringLiteral("Sem permissão para o caixa!"));
        // Grants Fechar on every row of KV_Usuario_Caixas, which covers this user's right to
        // FCaixa.
        F->Executar(QStringLiteral("UPDATE KV_Usuario_Caixas SET Fechar = 1"));
        QVERIFY(M().Abrir_Fechar(s, FCaixa, QStringLiteral("2 - Recepção")));
        QCOMPARE(M().Selecionar(FCaixa).Status, QStringLiteral("Caixa Fechado"));
        // The closing entry is written with type 'MM', and its description is built from the text
        // passed to Abrir_Fechar, not from the register's name.
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'MM'")).toString(),
                 QStringLiteral("Fec. do Caixa 2 - Recepção"));

        // No closing register: no open/close button.
        const int solto = F->NovoCaixa(QStringLiteral("Solto"));
        // Without Ocultar_Saldo the balance shows; without a closing register there is no
        // open/close button at all.
        F->Direitos(solto, {QStringLiteral("Movimentar")});
        s = M().Selecionar(solto);
        QVERIFY(s.Mostrar_Saldo);
        QVERIFY(!s.Mostrar_Botao);
    }

    void saldoApos_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        // Saldo_Apos starts from 100: an empty amount changes nothing, 100 + 25,5 = 125,50, 100 -
        // 30 = 70 and 100 - 0,01 = 99,99.
        QTest::newRow("vazio") << int(TTipoMovimento::Debito) << "" << "100";
        QTest::newRow("credito") << int(TTipoMovimento::Credito) << "25,5" << "125,50";
        QTest::newRow("debito") << int(TTipoMovimento::Debito) << "30" << "70";
        QTest::newRow("debito-um-centavo") << int(TTipoMovimento::Debito) << "0,01" << "99,99";
        // What will be refused moves nothing.
        QTest::newRow("ilegivel") << int(TTipoMovimento::Credito) << "," << "100";
        QTest::newRow("negativo") << int(TTipoMovimento::Credito) << "-25" << "100";
    }
    void saldoApos()
    {
        QFETCH(int, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // The type travels as int through the data table and is cast back to TTipoMovimento here.
        QCOMPARE(TMovimentoCaixa::Saldo_Apos(R("100"), TTipoMovimento(tipo), valor), TMoeda::DeTexto(esperado).value());
    }

    void recusas_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("campo");
        // The row's number picks the amount from valores in recusas and which field of the
        // movement is spoiled.
        QTest::newRow("sem-tipo") << 0 << "Tipo de movimentação não deinido!" << "CBoxTipoMov";
        QTest::newRow("sem-valor") << 1 << "Valor não deinido!" << "EdtMovValor";
        QTest::newRow("sem-descricao") << 2 << "Descrição não deinido!" << "EdtDescricaoCaixa";
        // Case 3 is a debit made with only Movimentar, so it is refused for lacking Apenas retira;
        // like case 4, a refusal of rights names no field.
        QTest::newRow("sem-apenas-retira") << 3 << "Sem permissão para Apenas retira!" << "";
        QTest::newRow("sem-transferir") << 4 << "Sem permissão para transferir do caixa: 1 - Recepção!" << "";
        // Cases 5 and 6 hold Transferir, so they pass the rights check and stop on the missing
        // destination register or bank account.
        QTest::newRow("sem-caixa-destino") << 5 << "Informe o caixa!" << "CBoxCaixaDestino";
        QTest::newRow("sem-conta-destino") << 6 << "Informe o banco!" << "CBoxContaDestino";
        QTest::newRow("so-menos") << 7 << "Valor inválido!" << "EdtMovValor";
        QTest::newRow("so-mais") << 8 << "Valor inválido!" << "EdtMovValor";
        QTest::newRow("so-virgula") << 9 << "Valor inválido!" << "EdtMovValor";
        // A supply typed with a minus would take money out without the right to.
        QTest::newRow("negativo") << 10 << "Valor inválido!" << "EdtMovValor";
        // "33,3333" has more than two decimals and is refused rather than rounded.
        QTest::newRow("quatro-decimais") << 11 << "Valor inválido!" << "EdtMovValor";
    }
    void recusas()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        QFETCH(QString, campo);
        // Cases 0 to 4 get only Movimentar, which the debits of cases 3 and 4 lack; from case 5 on
        // only Transferir is granted.
        F->Direitos(FCaixa, caso >= 5 ? QStringList{QStringLiteral("Transferir")} : QStringList{QStringLiteral("Movimentar")});
        const QStringList valores{QStringLiteral("30"), QStringLiteral(" "), QStringLiteral("30"), QStringLiteral("30"),
                                  QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("-"),
                                  QStringLiteral("+"), QStringLiteral(","), QStringLiteral("-50"), QStringLiteral("33,3333")};
        // A credit needs no right: an unreadable amount is the only thing that stops it.
        TMovimento m = Movimento(caso == 0 ? TTipoMovimento::Nenhum : caso >= 7 ? TTipoMovimento::Credito : TTipoMovimento::Debito,
                                 valores.at(caso));
        // An empty description is refused only once the type and the amount have passed.
        if (caso == 2)
            m.Descricao.clear();
        // Case 4 fails on the transfer right itself; case 5 has the right and fails on the missing
        // destination.
        if (caso == 4 || caso == 5)
            m.Debito = TInfoDebito::Transfere_Caixa;
        if (caso == 6)
            m.Debito = TInfoDebito::Transfere_Conta;
        // Each refusal returns the message and the widget name to focus, and must write nothing,
        // so the fixture's snapshot stays empty.
        const TResultadoFinanceiro r = M().Confirmar(m);
        QCOMPARE(r.Mensagem, mensagem);
        QCOMPARE(r.Campo, campo);
        QVERIFY(F->Retrato().isEmpty());
    }

    // A credit goes in, a debit goes out: the type gives the sign.
    void creditoEDebito_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("movimento");
        QTest::addColumn<QString>("esperado");
        // A credit is booked with code "SUP" as a positive amount, and "1.234,56" is read with its
        // thousands dot as 1234,56.
        QTest::newRow("credito") << int(TTipoMovimento::Credito) << "40" << "SUP" << "40";
        QTest::newRow("credito-milhar") << int(TTipoMovimento::Credito) << "1.234,56" << "SUP" << "1234,56";
        // A debit is booked with code "MM" with the sign flipped, so 30 typed sums to -30.
        QTest::newRow("debito") << int(TTipoMovimento::Debito) << "30" << "MM" << "-30";
        QTest::newRow("debito-um-centavo") << int(TTipoMovimento::Debito) << "0,01" << "MM" << "-0,01";
    }
    void creditoEDebito()
    {
        QFETCH(int, tipo);
        QFETCH(QString, valor);
        QFETCH(QString, movimento);
        QFETCH(QString, esperado);
        // Apenas_retira alone is enough for the debit rows; the credit rows need no right.
        F->Direitos(FCaixa, {QStringLiteral("Apenas_retira")});
        // The register is opened first, so only the movement's own entry is summed.
        M().Caixa().Abrir_Caixa(TFixtureFinanceiro::Unidade, FCaixa);
        QVERIFY(M().Confirmar(Movimento(TTipoMovimento(tipo), valor)));
        QCOMPARE(Entrada(FCaixa, movimento), TMoeda::DeTexto(esperado).value());
    }

    // A movement on a closed register opens it again; the balance afterwards is only the 12
    // credited, because opening and closing moved no money.
    void movimentoReabreCaixaFechado()
    {
        M().Caixa().Abrir_Caixa(TFixtureFinanceiro::Unidade, FCaixa);
        M().Caixa().Fechar_Caixa(TFixtureFinanceiro::Unidade, FCaixa, FDestino, QStringLiteral("Recepção"), QStringLiteral("Cofre"));
        QVERIFY(M().Confirmar(Movimento(TTipoMovimento::Credito, QStringLiteral("12"))));
        QCOMPARE(M().Caixa().Caixa_Aberto(FCaixa), TEstadoCaixa::Aberto);
        QCOMPARE(M().Caixa().Saldo_Dinheiro(FCaixa, M().Caixa().Hoje()), R("12"));
    }

    void transferencias()
    {
        F->Direitos(FCaixa, {QStringLiteral("Transferir")});
        M().Caixa().Abrir_Caixa(TFixtureFinanceiro::Unidade, FCaixa);
        const int outro = F->NovoCaixa(QStringLiteral("Outra unidade"), -1, 2);
        TMovimento m = Movimento(TTipoMovimento::Debito, QStringLiteral("30"));
        m.Debito = TInfoDebito::Transfere_Caixa;
        // The unit given here is what ends up as Ordem_Filial on the receiving 'TDX' row.
        m.Ordem_Unidade = 2;
        m.Ordem_Caixa_Destino = outro;
        m.Texto_Caixa_Destino = QStringLiteral("9 - Outra unidade");
        // A transfer to a register writes a pair: 'TPX' of -30 on the source and 'TDX' of +30 on
        // the destination, each with a Descricao_Auto naming the other side's label.
        QVERIFY(M().Confirmar(m));
        QCOMPARE(Entrada(FCaixa, QStringLiteral("TPX")), R("-30"));
        QCOMPARE(Entrada(outro, QStringLiteral("TDX")), R("30"));
        QCOMPARE(M().Caixa().Caixa_Aberto(outro), TEstadoCaixa::Aberto);
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Filial FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'TDX'")), 2);
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao_Auto FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'TPX'")).toString(),
                 QStringLiteral("Transferido para o caixa 9 - Outra unidade"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao_Auto FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'TDX'")).toString(),
                 QStringLiteral("Recebido do caixa 1 - Recepção"));

        // m is reused for a bank transfer of 20: the register gets a 'TPB' of -20 and the bank
        // table a credit row 'C' of type 'TDX' for account 4.
        m.Debito = TInfoDebito::Transfere_Conta;
        m.Valor = QStringLiteral("20");
        m.Ordem_Conta = 4;
        m.Texto_Conta = QStringLiteral("4 - Banco");
        QVERIFY(M().Confirmar(m));
        QCOMPARE(Entrada(FCaixa, QStringLiteral("TPB")), R("-20"));
        // Reads the first row of the bank table; init emptied it, so this row can only come from
        // the transfer above.
        TConsulta b(F->C(), QStringLiteral("SELECT * FROM KV_Movimento_Conta_Bancaria"));
        QVERIFY(b.Abrir());
        QCOMPARE(b.Inteiro(QStringLiteral("Ordem_Conta")), 4);
        QCOMPARE(b.Inteiro(QStringLiteral("Ordem_Caixa")), FCaixa);
        QCOMPARE(b.Texto(QStringLiteral("Tipo")), QStringLiteral("TDX"));
        QCOMPARE(b.Texto(QStringLiteral("Credito_Debido")), QStringLiteral("C"));
        QCOMPARE(b.Moeda(QStringLiteral("Valor_Lancamento")), R("20"));
        QCOMPARE(b.Texto(QStringLiteral("Descricao_Auto")), QStringLiteral("Recebido do caixa 1 - Recepção"));
    }

    // A transfer whose receiving side fails leaves neither side.
    void transferenciaFalha()
    {
        F->Direitos(FCaixa, {QStringLiteral("Transferir")});
        M().Caixa().Abrir_Caixa(TFixtureFinanceiro::Unidade, FCaixa);
        const QStringList antes = F->Retrato();
        TMovimento m = Movimento(TTipoMovimento::Debito, QStringLiteral("30"));
        m.Debito = TInfoDebito::Transfere_Caixa;
        m.Ordem_Unidade = TFixtureFinanceiro::Unidade;
        m.Ordem_Caixa_Destino = FDestino;
        // The hook receives step names; throwing at the destination's opening step makes the
        // transfer fail halfway, after the source side could have been written.
        M().Caixa().DefinirGancho([](const QString& passo) {
            if (passo == QStringLiteral("Abrir_Caixa:abertura"))
                throw TFalhaInjetada{};
        });
        // Confirmar lets the exception through, yet the snapshot matches the one taken before and
        // no transaction is left open: both sides were rolled back.
        QVERIFY_THROWS_EXCEPTION(TFalhaInjetada, M().Confirmar(m));
        QCOMPARE(F->Retrato(), antes);
        QCOMPARE(F->C().ProfundidadeTransacao(), 0);
    }

    void catalogo()
    {
        // A separate catalogue object on the same connection and session as the screen.
        TCaixas cat(F->C(), F->Sessao);
        TCaixas::TCadastroCaixa c;
        // Validar's result is false when there is nothing to refuse; otherwise it carries the
        // first missing field, code before name.
        QCOMPARE(TCaixas::Validar(c)->Mensagem, QStringLiteral("Informe o código!"));
        c.Codigo = cat.ProximoCodigo();
        // Codes 1 and 2 were taken by the registers init created, so the next is 3.
        QCOMPARE(c.Codigo, 3);   // the two of init()
        QCOMPARE(TCaixas::Validar(c)->Mensagem, QStringLiteral("Informe o nome!"));
        c.Nome = QStringLiteral(" 100% Caixa ");
        c.Ordem_Caixa_Fechamento = FDestino;
        QVERIFY(!TCaixas::Validar(c));
        // Another workstation took code 3 meanwhile: the insert takes the next one.
        F->NovoCaixa(QStringLiteral("Concorrente"));
        // Gravar inserts with the next free code when 3 is taken, updates c.Codigo to 4 and fills
        // c.Ordem.
        cat.Gravar(c);
        QCOMPARE(c.Codigo, 4);
        QVERIFY(c.Ordem > 0);
        QCOMPARE(cat.Ler(c.Ordem)->Nome, QStringLiteral("100% Caixa"));
        // Codes count per unit.
        F->NovoCaixa(QStringLiteral("Longe"), -1, 2);
        // The register in unit 2 does not count toward this unit's codes, so after 1 to 4 the next
        // is still 5.
        QCOMPARE(cat.ProximoCodigo(), 5);

        c.Inativo = true;
        c.Ordem_Caixa_Fechamento = -1;
        // A second Gravar on the same Ordem updates the row; a closing register of -1 is stored
        // and read back as -1.
        cat.Gravar(c);
        QVERIFY(cat.Ler(c.Ordem)->Inativo);
        QCOMPARE(cat.Ler(c.Ordem)->Ordem_Caixa_Fechamento, -1);

        // The "100%" search finds only this register, with Inativo shown as "Sim" and Fechar_Caixa
        // as "Não" because it has no closing register.
        TConsulta q = cat.Pesquisar(QStringLiteral("100%"));
        QVERIFY(q.Proximo());
        QCOMPARE(q.Inteiro(QStringLiteral("Ordem")), c.Ordem);
        QCOMPARE(q.Texto(QStringLiteral("Inativo")), QStringLiteral("Sim"));
        QCOMPARE(q.Texto(QStringLiteral("Fechar_Caixa")), QStringLiteral("Não"));
        QVERIFY(!q.Proximo());
        // Searching "2" finds exactly one row: the register with code 2, Recepção, whose closing
        // register makes Fechar_Caixa "Sim".
        TConsulta porCodigo = cat.Pesquisar(QStringLiteral("2"));
        QVERIFY(porCodigo.Proximo());
        QCOMPARE(porCodigo.Texto(QStringLiteral("Nome")), QStringLiteral("Recepção"));
        QCOMPARE(porCodigo.Texto(QStringLiteral("Fechar_Caixa")), QStringLiteral("Sim"));
        QVERIFY(!porCodigo.Proximo());
    }
};

// Runs the tests without a GUI application; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstMovimentoCaixa)
#include "tst_movimento_caixa.moc"
