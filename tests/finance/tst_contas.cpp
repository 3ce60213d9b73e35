/*
 * Exercises the account service TContas and the settlement service TBaixaContas directly on the
 * database, without screens. It covers entry with instalments, the order of validation messages,
 * search filters, settlement with cash, deferred remainder and credit, refusals, and rollback
 * after injected failures or a dropped server. It also covers two desks racing on one account,
 * reversal, cancel and restore, and saved defaults. init rebuilds one unit, patient, supplier,
 * category and register with rights, and keeps their Ordem keys for Lancamento and Baixa. A step
 * hook set with DefinirGancho receives step names such as "Baixar:conta". Throwing from it tests
 * rollback; blocking in it orders two threads. F->Retrato() snapshots prove that refused or failed
 * work wrote nothing.
 */
#include "finance/uBaixaConta.h"
#include "finance/uCaixa.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosTeste.h"
#include "uFixtureFinanceiro.h"
#include "tests/support/uQuedaServidor.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <barrier>

namespace {
// Parses comma-decimal money text such as "99,99". The result is used without a check, so only
// literals that parse are passed.
TMoeda R(const char* texto) { return *TMoeda::DeTexto(QString::fromUtf8(texto)); }
// Dates in the tests are written dd/MM/yyyy.
QDate D(const char* texto) { return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy")); }
// Thrown from step hooks. Only its type matters, for QVERIFY_THROWS_EXCEPTION.
struct TFalhaInjetada {};
} // namespace

// Receivables and payables: entry with instalments, search, settlement, credit,
// cancel, restore and reversal, on the database.
class TstContas : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureFinanceiro> F;
    // Ordem keys of the rows init inserts. -1 is also what tests assign to mean "not informed".
    int FUnidade = -1;
    int FPaciente = -1;
    int FFornecedor = -1;
    int FCategoria = -1;
    int FCaixa = -1;

    // Appends RETURNING Ordem, so the SQL passed must be a plain INSERT.
    int Inserir(const QString& sql, const QVariantMap& p = {})
    {
        TConsulta q(F->C(), sql + QStringLiteral(" RETURNING Ordem"));
        q.Params(p);
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }

    // Builds a valid one-instalment entry dated today. The counterpart is the patient for
    // receivables and the supplier for payables. Tests blank a single field of it to trigger one
    // check.
    TLancamentoConta Lancamento(TTipoConta tipo, const QString& valor = QStringLiteral("100"))
    {
        TLancamentoConta l;
        l.Ordem_Filial = FUnidade;
        l.Ordem_Caixa = FCaixa;
        l.Ordem_Cli_For = tipo == TTipoConta::Receber ? FPaciente : FFornecedor;
        l.Ordem_Categoria = FCategoria;
        l.Descricao = QStringLiteral("Tratamento");
        l.Valor = valor;
        l.Emissao = QDate::currentDate();
        l.Parcelas.Vencimento = QDate::currentDate();
        return l;
    }
    // Saves a fresh entry and returns its Ordem, or -1 when the service refuses it.
    int NovaConta(TTipoConta tipo, const QString& valor = QStringLiteral("100"), const QString& desconto = {},
                  const QString& multa = {}, const QString& juros = {})
    {
        TLancamentoConta l = Lancamento(tipo, valor);
        l.Desconto = desconto;
        l.Multa = multa;
        l.Juros = juros;
        const TGravacaoConta g = TContas(F->C(), F->Sessao, tipo).Gravar(l);
        return g.Resultado ? g.Ordem : -1;
    }
    // The settle panel of an account, filled by the user.
    TBaixaConta Baixa(TTipoConta tipo, int conta)
    {
        TBaixaConta b;
        // The panel is started from the account as read now. The deferred due date is 30 days
        // ahead, which the child account of receberComDiferido must carry.
        b.Painel.Iniciar(TContas(F->C(), F->Sessao, tipo).Ler_Conta(conta));
        b.Painel.Ordem_Caixa = FCaixa;
        b.Painel.Vencimento_Parcelado = QDate::currentDate().addDays(30);
        return b;
    }
    // Counts register entries of one movement type, such as "REC", "PAG", "DES" or "ABR".
    int Entradas(const QString& tipo)
    {
        return F->Contar(QStringLiteral("KV_Financeiro_Caixa"), QStringLiteral("Tipo_Movimento = :t"), {{QStringLiteral("t"), tipo}});
    }
    TMoeda Coluna(const QString& coluna, const QString& tipo)
    {
        // COALESCE makes a type with no entries sum to zero instead of null.
        return F->Moeda(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = :t").arg(coluna),
                        {{QStringLiteral("t"), tipo}});
    }
    QList<int> Pesquisar(TTipoConta tipo, const TFiltroContas& filtro)
    {
        QVariantMap p;
        // Runs the service's own search SQL with the parameters it filled in, ordered by Ordem.
        // Results therefore come back in insertion order.
        TConsulta q(F->C(), TContas(F->C(), F->Sessao, tipo).Sql_Pesquisa(filtro, p) + QStringLiteral(" ORDER BY FC.Ordem"));
        q.Params(p);
        q.Executar();
        QList<int> ordens;
        while (q.Proximo())
            ordens << q.Inteiro(QStringLiteral("Ordem"));
        return ordens;
    }

private slots:
    void initTestCase()
    {
        F = std::make_unique<TFixtureFinanceiro>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
    }
    void cleanupTestCase() { F.reset(); }
    void init()
    {
        // Every slot starts from empty financial tables and freshly keyed base rows.
        F->Limpar();
        for (const char* t : {"KV_Unidades_Atendimento", "KV_Clinica_Paciente", "KV_Clinica_Fornecedor",
                              "KV_Contas_Categorias", "KV_Contas_Bancarias_Parametros"})
            F->Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        FUnidade = Inserir(QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome) VALUES ('Centro')"));
        // The session stores unit keys as strings. Both the logged unit and the user's unit are
        // the new unit.
        F->Sessao.FOrdem_Unidade_Logada = QString::number(FUnidade);
        F->Sessao.FOrdem_Unidade_Usuario = QString::number(FUnidade);
        FPaciente = Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (12, 'MARIA DA SILVA')"));
        FFornecedor = Inserir(QStringLiteral("INSERT INTO KV_Clinica_Fornecedor (Codigo, Nome) VALUES (3, 'DENTAL SUL')"));
        FCategoria = Inserir(QStringLiteral("INSERT INTO KV_Contas_Categorias (Codigo, Nome) VALUES (1, 'Serviços')"));
        FCaixa = F->NovoCaixa(QStringLiteral("Recepção"), -1, FUnidade);
        // The register gets view, receive and pay rights. recusasDaBaixa removes them to test
        // refusals.
        F->Direitos(FCaixa, {QStringLiteral("Visualizar"), QStringLiteral("Receber"), QStringLiteral("Pagar")});
    }

    // --- entry ----------------------------------------------------------------------------

    void parcelas_data()
    {
        // Two schedules of three instalments from 10/01/2025. Every 30 days gives 09/02 and then
        // 11/03, because February 2025 has 28 days. A fixed day gives the 10th of each month.
        QTest::addColumn<bool>("cadaIntervalo");
        QTest::addColumn<QString>("vencimentos");
        QTest::newRow("a-cada-30-dias") << true << "10/01/2025 09/02/2025 11/03/2025";
        QTest::newRow("todo-dia-10") << false << "10/01/2025 10/02/2025 10/03/2025";
    }
    void parcelas()
    {
        QFETCH(bool, cadaIntervalo);
        QFETCH(QString, vencimentos);
        TLancamentoConta l = Lancamento(TTipoConta::Receber);
        l.Parcela_Total = QStringLiteral("3");
        l.Parcelas.Vencimento = D("10/01/2025");
        l.Parcelas.CadaIntervalo = cadaIntervalo;
        l.Nota = QStringLiteral("4512");
        // g.Parcelas reports how many rows were written.
        const TGravacaoConta g = TContas(F->C(), F->Sessao, TTipoConta::Receber).Gravar(l);
        QVERIFY2(g.Resultado, qPrintable(g.Resultado.Mensagem));
        QCOMPARE(g.Parcelas, 3);
        TConsulta q(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Contas ORDER BY Ordem"));
        q.Executar();
        QStringList datas;
        int p = 0;
        while (q.Proximo()) {
            ++p;
            // Every instalment carries the full value 100, not a third of it, plus the suffix " -
            // parc. n/3" and the note number. None is paid yet.
            QCOMPARE(q.Texto(QStringLiteral("Descricao")), QStringLiteral("Tratamento - parc. %1/3").arg(p));
            QCOMPARE(q.Moeda(QStringLiteral("Valor_Base")), R("100"));
            QCOMPARE(q.Inteiro(QStringLiteral("Parcela_Numero")), p);
            QCOMPARE(q.Inteiro(QStringLiteral("Parcela_Total")), 3);
            QCOMPARE(q.Inteiro(QStringLiteral("Nota")), 4512);
            QCOMPARE(q.Texto(QStringLiteral("Pagar_Receber")), QStringLiteral("R"));
            QVERIFY(q.Nulo(QStringLiteral("Data_Pagamento")));
            datas << q.Data(QStringLiteral("Data_Vencimento")).toString(QStringLiteral("dd/MM/yyyy"));
        }
        QCOMPARE(datas.join(QLatin1Char(' ')), vencimentos);
        // g.Ordem is the key of the last instalment written, the highest Ordem.
        QCOMPARE(g.Ordem, F->Inteiro(QStringLiteral("SELECT MAX(Ordem) FROM KV_Financeiro_Contas")));
    }

    // One row per message, in the screens' order; nothing is written.
    void verificacoesEmOrdem_data()
    {
        QTest::addColumn<bool>("pagar");
        // campo names the field to spoil, optionally followed by "=value". Rows without "=" blank
        // the field.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("unidade") << false << "unidade" << "Unidade não informada!";
        QTest::newRow("cliente") << false << "cliente" << "Cliente não informado!";
        QTest::newRow("fornecedor") << true << "cliente" << "Fornecedor não informado!";
        QTest::newRow("descricao") << false << "descricao" << "Descrição não informada!";
        QTest::newRow("categoria") << true << "categoria" << "Categoria não informada!";
        QTest::newRow("valor") << false << "valor" << "Valor não informado!";
        QTest::newRow("parcela") << false << "parcela" << "Parcela não informada!";
        QTest::newRow("vencimento-receber") << false << "vencimento" << "Data de Vencimento não informada!";
        QTest::newRow("vencimento-pagar") << true << "vencimento" << "Data de Vencimento não informada!";
        QTest::newRow("emissao") << false << "emissao" << "Date de Emissão não informada!";
        QTest::newRow("valor-ilegivel") << false << "valor=12,3,4" << "Valor inválido!";
        QTest::newRow("desconto-ilegivel") << true << "desconto=dez" << "Desconto inválido!";
        QTest::newRow("multa-ilegivel") << false << "multa=1,,2" << "Multa inválida!";
        QTest::newRow("juros-ilegivel") << false << "juros=x" << "Juros inválido!";
        // Whole centavos, nothing negative, a discount at most what is due.
        QTest::newRow("valor-quatro-decimais") << false << "valor=33,3333" << "Valor inválido!";
        QTest::newRow("valor-negativo") << true << "valor=-50" << "Valor inválido!";
        QTest::newRow("valor-ponto-decimal") << false << "valor=1250.50" << "Valor inválido!";
        QTest::newRow("desconto-negativo") << false << "desconto=-10" << "Desconto inválido!";
        // A discount of 150 on 100 due.
        QTest::newRow("desconto-maior") << true << "desconto=150" << MensagemDescontoMaior;
        QTest::newRow("parcela-zero") << false << "parcela=0" << "Parcela inválida!";
        QTest::newRow("intervalo-fracionado") << false << "intervalo=2,5" << "O intervalo deve ser um número inteiro de dias!";
    }
    void verificacoesEmOrdem()
    {
        QFETCH(bool, pagar);
        QFETCH(QString, campo);
        QFETCH(QString, mensagem);
        const TTipoConta tipo = pagar ? TTipoConta::Pagar : TTipoConta::Receber;
        TLancamentoConta l = Lancamento(tipo);
        // A valid total of 2 is set first. The "parcela" row has no value after "=", so it
        // replaces the total with an empty text.
        l.Parcela_Total = QStringLiteral("2");
        // For example "valor=12,3,4" gives the name "valor" and the value "12,3,4". For "parcela"
        // the value is empty.
        const QString nome = campo.section(QLatin1Char('='), 0, 0);
        const QString valor = campo.section(QLatin1Char('='), 1);
        if (nome == u"unidade") l.Ordem_Filial = -1;
        else if (nome == u"cliente") l.Ordem_Cli_For = -1;
        else if (nome == u"descricao") l.Descricao = QStringLiteral("  ");
        else if (nome == u"categoria") l.Ordem_Categoria = -1;
        else if (nome == u"valor") l.Valor = valor;
        else if (nome == u"parcela") l.Parcela_Total = valor;
        else if (nome == u"vencimento") l.Parcelas.Vencimento = QDate();
        else if (nome == u"emissao") l.Emissao = QDate();
        else if (nome == u"desconto") l.Desconto = valor;
        else if (nome == u"multa") l.Multa = valor;
        else if (nome == u"juros") l.Juros = valor;
        else if (nome == u"intervalo") l.Parcelas.Intervalo = valor;
        const TGravacaoConta g = TContas(F->C(), F->Sessao, tipo).Gravar(l);
        QVERIFY(!g.Resultado);
        QCOMPARE(g.Resultado.Mensagem, mensagem);
        // Every refusal names a field as well as a message.
        QVERIFY(!g.Resultado.Campo.isEmpty());
        // Refusals come before any write.
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 0);
    }

    // A failure after any instalment leaves none of them.
    void parcelasFalhaNoMeio()
    {
        TContas contas(F->C(), F->Sessao, TTipoConta::Pagar);
        TLancamentoConta l = Lancamento(TTipoConta::Pagar);
        l.Parcela_Total = QStringLiteral("3");
        // One run for each instalment step. Throwing at step n must undo the n-1 rows already
        // written and leave no transaction open.
        for (const char* passo : {"Gravar:parcela1", "Gravar:parcela2", "Gravar:parcela3"}) {
            contas.DefinirGancho([passo](const QString& p) {
                if (p == QLatin1String(passo))
                    throw TFalhaInjetada{};
            });
            QVERIFY_THROWS_EXCEPTION(TFalhaInjetada, contas.Gravar(l));
            QCOMPARE(F->C().ProfundidadeTransacao(), 0);
            QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 0);
        }
        // An empty hook removes the failure. The same TContas then writes all three instalments.
        contas.DefinirGancho({});
        QCOMPARE(contas.Gravar(l).Parcelas, 3);
    }

    // "Alterar": the fields change, the description gets no suffix, the instalment stays.
    void alterar()
    {
        TContas contas(F->C(), F->Sessao, TTipoConta::Receber);
        TLancamentoConta l = Lancamento(TTipoConta::Receber);
        l.Parcela_Total = QStringLiteral("2");
        // Gravar returns the Ordem of the last instalment. The edit therefore targets instalment
        // 2, which Parcela_Numero confirms.
        const int ordem = contas.Gravar(l).Ordem;
        l.Ordem = ordem;
        l.Descricao = QStringLiteral("Ortodontia");
        // A point as thousands separator is accepted here, while "1250.50" with a decimal point is
        // refused.
        l.Valor = QStringLiteral("1.250,50");
        l.Multa = QStringLiteral("5");
        l.Prevista = true;
        l.Parcelas.Vencimento = D("20/02/2025");
        QVERIFY(contas.Gravar(l).Resultado);
        const TConta c = contas.Ler_Conta(ordem);
        QCOMPARE(c.Descricao, QStringLiteral("Ortodontia"));
        QCOMPARE(c.Valor_Base, R("1250,50"));
        // Amount due = 1250,50 + 5 fine = 1255,50.
        QCOMPARE(c.Devido(), R("1255,50"));
        QCOMPARE(c.Vencimento, D("20/02/2025"));
        QVERIFY(c.Prevista);
        QCOMPARE(c.Parcela_Numero, 2);
        // Editing rewrote one row; both instalments remain.
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 2);
    }

    // --- search ---------------------------------------------------------------------------

    void pesquisa_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QList<int>>("esperado");   // positions in the fixture (1..5)
        // Account 5 is a payable, so no receivables search returns it.
        QTest::newRow("todas") << "" << QList<int>{1, 2, 3, 4};
        QTest::newRow("abertas") << "status=abertas" << QList<int>{1, 3, 4};
        QTest::newRow("baixadas") << "status=baixadas" << QList<int>{2};
        QTest::newRow("previstas") << "prevista" << QList<int>{4};
        QTest::newRow("cliente") << "cliente" << QList<int>{3};
        QTest::newRow("caixa") << "caixa" << QList<int>{2, 3};
        // Both ends are inclusive: the accounts due on 05/03 and 10/03 match.
        QTest::newRow("vencimento-ambos") << "Vencimento=05/03/2025-10/03/2025" << QList<int>{2, 3};
        QTest::newRow("vencimento-de") << "Vencimento=10/03/2025-" << QList<int>{3, 4};
        QTest::newRow("vencimento-ate") << "Vencimento=-05/03/2025" << QList<int>{1, 2};
        QTest::newRow("emissao") << "Emissão=02/01/2025-02/01/2025" << QList<int>{2};
        QTest::newRow("competencia") << "Competência=01/02/2025-28/02/2025" << QList<int>{1};
        QTest::newRow("agendamento") << "Agendamento=01/04/2025-" << QList<int>{4};
        // The last day counts whole: paid at 14:30 that day.
        QTest::newRow("pagamento-ate-o-dia") << "Pagamento=06/03/2025-06/03/2025" << QList<int>{2};
        // The recording date is set at insert time. A lower bound in 2000 finds all four; one in
        // 2100 finds none.
        QTest::newRow("gravacao") << "Gravação=01/01/2000-" << QList<int>{1, 2, 3, 4};
        QTest::newRow("gravacao-futura") << "Gravação=01/01/2100-" << QList<int>{};
    }
    void pesquisa()
    {
        QFETCH(QString, filtro);
        QFETCH(QList<int>, esperado);
        // 1..4 receivables of this unit, 5 a payable: the kind is part of every search.
        const int outroPaciente = Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (13, 'JOSE')"));
        const int outroCaixa = F->NovoCaixa(QStringLiteral("Cofre"), -1, FUnidade);
        QList<int> contas;
        auto conta = [&](const char* pr, int cliFor, int caixa, const char* emissao, const char* vencimento,
                         const QVariant& competencia, const QVariant& agendamento, const QVariant& pagamento, int prevista) {
            contas << Inserir(QStringLiteral(
                "INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Filial, Ordem_Cli_For, Ordem_Categoria,"
                " Descricao, Ordem_Usuario_Gravou, Ordem_Usuario_Alterou, Data_Emissao, Data_Vencimento,"
                " Data_Competencia, Data_Agendamento, Data_Pagamento, Ordem_Caixa_Pgamento, Valor_Base, Prevista)"
                " VALUES (:pr, :u, :c, 1, 'x', 1, 1, :em, :ve, :co, :ag, :pg, :cx, 10, :pv)"),
                {{QStringLiteral("pr"), QString::fromLatin1(pr)}, {QStringLiteral("u"), FUnidade},
                 {QStringLiteral("c"), cliFor}, {QStringLiteral("em"), QDateTime(D(emissao), QTime(9, 0))},
                 {QStringLiteral("ve"), QDateTime(D(vencimento), QTime(0, 0))}, {QStringLiteral("co"), competencia},
                 {QStringLiteral("ag"), agendamento}, {QStringLiteral("pg"), pagamento}, {QStringLiteral("cx"), caixa},
                 {QStringLiteral("pv"), prevista}});
        };
        // 1 is in the other register with competence on 15/02. 2 was paid on 06/03 at 14:30
        // through FCaixa. 3 belongs to the other patient. 4 is forecast and scheduled for 02/04. 5
        // is the supplier's payable.
        conta("R", FPaciente, outroCaixa, "01/01/2025", "01/03/2025", QDateTime(D("15/02/2025"), QTime()), QVariant(),
              QVariant(), 0);
        conta("R", FPaciente, FCaixa, "02/01/2025", "05/03/2025", QVariant(), QVariant(),
              QDateTime(D("06/03/2025"), QTime(14, 30)), 0);
        conta("R", outroPaciente, FCaixa, "03/01/2025", "10/03/2025", QVariant(), QVariant(), QVariant(), 0);
        conta("R", FPaciente, outroCaixa, "04/01/2025", "20/03/2025", QVariant(), QDateTime(D("02/04/2025"), QTime()),
              QVariant(), 1);
        conta("P", FFornecedor, FCaixa, "02/01/2025", "05/03/2025", QVariant(), QVariant(), QVariant(), 0);

        TFiltroContas f;
        f.Ordem_Filial = FUnidade;
        if (filtro == u"status=abertas") f.Status = TStatusConta::Abertas;
        else if (filtro == u"status=baixadas") f.Status = TStatusConta::Baixadas;
        else if (filtro == u"prevista") f.Prevista = true;
        else if (filtro == u"cliente") f.Ordem_Cli_For = outroPaciente;
        else if (filtro == u"caixa") f.Ordem_Caixa = FCaixa;
        else if (filtro.contains(QLatin1Char('='))) {
            // Maps the label before "=" to a date type. An unknown label gives Nenhuma, and that
            // fails the row.
            f.TipoData = Tipo_Data_De(filtro.section(QLatin1Char('='), 0, 0));
            QVERIFY(f.TipoData != TTipoData::Nenhuma);
            const QString faixa = filtro.section(QLatin1Char('='), 1);
            // "10/03/2025-" sets De and leaves Ate invalid, which means an open end. "-05/03/2025"
            // does the opposite.
            f.De = QDate::fromString(faixa.section(QLatin1Char('-'), 0, 0), QStringLiteral("dd/MM/yyyy"));
            f.Ate = QDate::fromString(faixa.section(QLatin1Char('-'), 1), QStringLiteral("dd/MM/yyyy"));
        }
        QList<int> achadas;
        for (int o : Pesquisar(TTipoConta::Receber, f))
            achadas << int(contas.indexOf(o)) + 1;
        QCOMPARE(achadas, esperado);
        // The payables screen sees only its own.
        QCOMPARE(Pesquisar(TTipoConta::Pagar, TFiltroContas{FUnidade}), QList<int>{contas.last()});
    }

    // --- settlement: receivables -------------------------------------------------------------

    // 60 cash + 40 deferred: a child account of 40 and one "REC" of 60 cash and 40 deferred.
    void receberComDiferido()
    {
        const int conta = NovaConta(TTipoConta::Receber);
        TBaixaConta b = Baixa(TTipoConta::Receber, conta);
        // 60 cash plus 40 deferred covers the 100 due exactly, so no credit is created.
        b.Painel.Definir(TFormaValor::Dinheiro, R("60"));
        b.Painel.Definir(TFormaValor::Parcelado, R("40"));
        const TResultadoFinanceiro r = TBaixaContas(F->C(), F->Sessao, TTipoConta::Receber).Baixar(b);
        QVERIFY2(r, qPrintable(r.Mensagem));
        QCOMPARE(Entradas(QStringLiteral("REC")), 1);
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), QStringLiteral("REC")), R("60"));
        QCOMPARE(Coluna(QStringLiteral("Parcelamento"), QStringLiteral("REC")), R("40"));
        QCOMPARE(Entradas(QStringLiteral("ABR")), 1);   // the register was opened for it
        TContas contas(F->C(), F->Sessao, TTipoConta::Receber);
        const TConta pai = contas.Ler_Conta(conta);
        QVERIFY(pai.Baixada());
        // The parent records the 40 it deferred.
        QCOMPARE(pai.Parcelado, R("40"));
        const int filha = F->Inteiro(QStringLiteral("SELECT Ordem FROM KV_Financeiro_Contas WHERE Ordem_Pai = :p"),
                                     {{QStringLiteral("p"), conta}});
        const TConta c = contas.Ler_Conta(filha);
        QCOMPARE(c.Valor_Base, R("40"));
        QCOMPARE(c.Vencimento, QDate::currentDate().addDays(30));
        QCOMPARE(c.Ordem_Cli_For, FPaciente);
        // The child names the parent instalment and a date, which here is today, the parent's own
        // due date.
        QCOMPARE(c.Descricao, QStringLiteral("Originado da parc. 1 com venc. para %1")
                                  .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(!c.Baixada());
    }

    // 120 cash on 100: a credit of 20 and a "REC" of 120; the reversal takes both back.
    void receberComCreditoEEstorno()
    {
        TDialogosTesteEscopo dialogos;
        const int conta = NovaConta(TTipoConta::Receber);
        TBaixaConta b = Baixa(TTipoConta::Receber, conta);
        b.Painel.Definir(TFormaValor::Dinheiro, R("120"));
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Receber).Baixar(b));
        // The entry records the whole 120 received. Only the 20 over the amount due becomes the
        // patient's credit, kept with Tela_Origem 1.
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), QStringLiteral("REC")), R("120"));
        QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor FROM KV_Credito_Cli_For WHERE Ordem_Cli_For = :c AND Tela_Origem = 1"),
                          {{QStringLiteral("c"), FPaciente}}),
                 R("20"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'REC'")).toString(),
                 QStringLiteral("Tratamento - parc. 1/1"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao_Auto FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'REC'")).toString(),
                 QStringLiteral("Baixada conta do cliente. MARIA DA SILVA"));

        // Queues the Yes to the reversal's confirmation question.
        dialogos->ResponderPergunta(true);
        QVERIFY(TContas(F->C(), F->Sessao, TTipoConta::Receber).Estornar(conta));
        QCOMPARE(F->Contar(QStringLiteral("KV_Credito_Cli_For")), 0);
        // The reversal writes a "DES" entry with the negative of the cash received and deletes the
        // credit.
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), QStringLiteral("DES")), R("-120"));
        QVERIFY(!TContas(F->C(), F->Sessao, TTipoConta::Receber).Ler_Conta(conta).Baixada());
        // A second reversal (another desk's stale screen) writes nothing.
        dialogos->ResponderPergunta(true);
        // The account is already open, so the reversal returns false and no second "DES" is
        // written.
        QVERIFY(!TContas(F->C(), F->Sessao, TTipoConta::Receber).Estornar(conta));
        QCOMPARE(Entradas(QStringLiteral("DES")), 1);
        // Open again: it can be settled again.
        TBaixaConta deNovo = Baixa(TTipoConta::Receber, conta);
        deNovo.Painel.Definir(TFormaValor::Dinheiro, R("100"));
        // A reversal adds "DES" and keeps the first "REC", so a new settlement makes two "REC"
        // entries.
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Receber).Baixar(deNovo));
        QCOMPARE(Entradas(QStringLiteral("REC")), 2);
    }

    // 100 with 10 discount, 5 fine, 2 interest settles with 97; the discount typed in the
    // panel is what is stored.
    void receberComDescontoMultaJuros()
    {
        const int conta = NovaConta(TTipoConta::Receber, QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("5"),
                                    QStringLiteral("2"));
        TBaixaConta b = Baixa(TTipoConta::Receber, conta);
        // Due = 100 - 10 discount + 5 fine + 2 interest = 97.
        QCOMPARE(b.Painel.Receber, R("97"));
        b.Painel.Definir_Desconto(R("20"));
        b.Painel.Preencher(TFormaValor::C_Credito);
        // With a discount of 20, the amount due becomes 100 - 20 + 5 + 2 = 87. Preencher puts all
        // of it on the credit card.
        QCOMPARE(b.Painel.C_Credito, R("87"));
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Receber).Baixar(b));
        const TConta c = TContas(F->C(), F->Sessao, TTipoConta::Receber).Ler_Conta(conta);
        QCOMPARE(c.Desconto, R("20"));
        QCOMPARE(c.Credito, R("87"));
        QCOMPARE(Coluna(QStringLiteral("Cartao_Credito"), QStringLiteral("REC")), R("87"));
        // Paid exactly, so no credit row.
        QCOMPARE(F->Contar(QStringLiteral("KV_Credito_Cli_For")), 0);
    }

    // Refusals of "Confirmar": nothing written.
    void recusasDaBaixa_data()
    {
        QTest::addColumn<bool>("pagar");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        // 99,99 on 100 leaves 0,01 short.
        QTest::newRow("falta-0,01") << false << "falta" << "Pagamento insuficiente!";
        QTest::newRow("diferido-retroativo") << false << "retroativo" << "Data de vencimento não pode ser retroativa!";
        QTest::newRow("pagar-zero-retroativo") << true << "zero-retroativo" << "Data de vencimento não pode ser retroativa!";
        QTest::newRow("sem-direito-receber") << false << "sem-direito" << "Sem permissão de recebimento nesse caixa!";
        QTest::newRow("sem-direito-pagar") << true << "sem-direito" << "Sem permissão de pagamento nesse caixa!";
        QTest::newRow("ja-baixada") << false << "baixada" << "Esta conta já foi baixada!";
        QTest::newRow("cancelada") << true << "cancelada" << "Esta conta está cancelada!";
        QTest::newRow("transferencia-sem-conta") << false << "transferencia" << "Informe a conta e o tipo da transferência!";
        QTest::newRow("desconto-maior-que-devido") << true << "desconto" << MensagemDescontoMaior;
    }
    void recusasDaBaixa()
    {
        QFETCH(bool, pagar);
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        const TTipoConta tipo = pagar ? TTipoConta::Pagar : TTipoConta::Receber;
        const int conta = NovaConta(tipo);
        TBaixaConta b = Baixa(tipo, conta);
        // By default each case pays the exact 100, so every case changes only what it tests.
        b.Painel.Definir(TFormaValor::Dinheiro, R("100"));
        if (caso == u"falta") {
            b.Painel.Definir(TFormaValor::Dinheiro, R("99,99"));
        } else if (caso == u"retroativo") {
            b.Painel.Definir(TFormaValor::Dinheiro, R("60"));
            b.Painel.Definir(TFormaValor::Parcelado, R("40"));
            b.Painel.Vencimento_Parcelado = QDate::currentDate().addDays(-1);
        } else if (caso == u"zero-retroativo") {
            // The deferred field shows "0,00" and its date was moved to yesterday.
            b.Parcelado_Preenchido = true;
            b.Painel.Vencimento_Parcelado = QDate::currentDate().addDays(-1);
        } else if (caso == u"sem-direito") {
            // Removes receive and pay rights on every user register.
            F->Executar(QStringLiteral("UPDATE KV_Usuario_Caixas SET Receber = 0, Pagar = 0"));
        } else if (caso == u"baixada") {
            // A first settlement succeeds, so the one checked below is the second.
            QVERIFY(TBaixaContas(F->C(), F->Sessao, tipo).Baixar(b));
        } else if (caso == u"cancelada") {
            // Cancels through a direct update; the slot has only this one account.
            F->Executar(QStringLiteral("UPDATE KV_Financeiro_Contas SET Cancelada_Motivo = 'Erro', Cancelada_Data = :d"),
                        {{QStringLiteral("d"), QDateTime::currentDateTime()}});
        } else if (caso == u"transferencia") {
            // The combo's empty item (-1) with a type: no account, so no transfer.
            b.Painel.Definir(TFormaValor::Dinheiro, TMoeda());
            b.Painel.Ordem_Conta_Bancaria = -1;
            b.Painel.Tipo_Conta = QStringLiteral("Pix");
            b.Painel.Conta = R("100");
        } else if (caso == u"desconto") {
            // 150 off 100 with 0 received would leave a "credit" of 50 nobody paid.
            b.Painel.Definir(TFormaValor::Dinheiro, TMoeda());
            b.Painel.Definir_Desconto(R("150"));
        }
        const QStringList antes = F->Retrato();
        const TResultadoFinanceiro r = TBaixaContas(F->C(), F->Sessao, tipo).Baixar(b);
        QVERIFY(!r);
        QCOMPARE(r.Mensagem, mensagem);
        // An unchanged snapshot proves the refusal wrote nothing. Depth 0 shows no transaction was
        // left open.
        QCOMPARE(F->Retrato(), antes);
        QCOMPARE(F->C().ProfundidadeTransacao(), 0);
    }

    // A failure at every step of a settlement that writes everything (register opened,
    // account, child account, cash entry, credit) leaves the database as it was.
    void baixaFalhaNoMeio_data()
    {
        QTest::addColumn<bool>("pagar");
        QTest::addColumn<QString>("passo");
        // Twelve rows: each of the six steps, for both kinds of account.
        for (bool pagar : {false, true})
            for (const char* p : {"Abrir_Caixa:abertura", "Baixar:caixa_aberto", "Baixar:conta", "Baixar:filha",
                                  "Baixar:caixa", "Baixar:credito"})
                QTest::addRow("%s-%s", pagar ? "pagar" : "receber", p) << pagar << QString::fromLatin1(p);
    }
    void baixaFalhaNoMeio()
    {
        QFETCH(bool, pagar);
        QFETCH(QString, passo);
        const TTipoConta tipo = pagar ? TTipoConta::Pagar : TTipoConta::Receber;
        const int conta = NovaConta(tipo);
        TBaixaConta b = Baixa(tipo, conta);
        b.Painel.Definir(TFormaValor::Dinheiro, R("80"));
        b.Painel.Definir(TFormaValor::Parcelado, R("40"));   // 20 over: a credit too
        const QStringList antes = F->Retrato();
        TBaixaContas baixas(F->C(), F->Sessao, tipo);
        // Set only when the hook meets the step. A misspelled step name therefore cannot pass by
        // never throwing.
        bool passou = false;
        baixas.DefinirGancho([&](const QString& p) {
            if (p == passo) {
                passou = true;
                throw TFalhaInjetada{};
            }
        });
        QVERIFY_THROWS_EXCEPTION(TFalhaInjetada, baixas.Baixar(b));
        QVERIFY(passou);
        QCOMPARE(F->C().ProfundidadeTransacao(), 0);
        QCOMPARE(F->Retrato(), antes);

        baixas.DefinirGancho({});
        // The same panel settles afterwards, with child account, credit and entry each written
        // once.
        QVERIFY(baixas.Baixar(b));
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas"), QStringLiteral("Ordem_Pai = :p"), {{QStringLiteral("p"), conta}}), 1);
        QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor FROM KV_Credito_Cli_For")), R("20"));
        // Payables record money going out, so the cash column is -80.
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), pagar ? QStringLiteral("PAG") : QStringLiteral("REC")),
                 pagar ? R("-80") : R("80"));
    }

    // The server ends the connection in the middle of a settlement: the user is told,
    // nothing of it stays, and the same settlement afterwards is written once.
    void baixaComServidorCaindo()
    {
        const int conta = NovaConta(TTipoConta::Receber);
        TBaixaConta b = Baixa(TTipoConta::Receber, conta);
        b.Painel.Definir(TFormaValor::Dinheiro, R("80"));
        b.Painel.Definir(TFormaValor::Parcelado, R("40"));
        const QStringList antes = F->Retrato();
        // On PostgreSQL, the server process of the connection is ended by its pid. Otherwise the
        // helper drops the connection and later restores it.
        TQuedaServidor queda(F->Banco->Config(), F->Banco->Raiz());
        // The pid is read before settling starts, while the connection still answers.
        const int pid = queda.PG() ? TQuedaServidor::Pid(F->C()) : 0;
        TBaixaContas baixas(F->C(), F->Sessao, TTipoConta::Receber);
        baixas.DefinirGancho([&](const QString& p) {
            if (p != QLatin1String("Baixar:caixa"))
                return;
            if (queda.PG())
                queda.TerminarPid(pid);
            else
                queda.Derrubar(F->C());
        });
        try {
            baixas.Baixar(b);
            QFAIL("baixou sem servidor");
        } catch (const TErroSemConexao& e) {
            // A dropped connection surfaces as TErroSemConexao with the write message, not as a
            // financial refusal.
            QCOMPARE(e.Mensagem(), TErroSemConexao::Escrita);
        }
        QCOMPARE(F->C().ProfundidadeTransacao(), 0);
        // Only the path that dropped the connection itself brings it back.
        if (!queda.PG())
            queda.Voltar(F->C());
        QCOMPARE(F->Retrato(), antes);
        baixas.DefinirGancho({});
        QVERIFY(baixas.Baixar(b));
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas"), QStringLiteral("Ordem_Pai = :p"), {{QStringLiteral("p"), conta}}), 1);
        // A single "REC": nothing from the failed attempt survived to be doubled.
        QCOMPARE(Entradas(QStringLiteral("REC")), 1);
        QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor FROM KV_Credito_Cli_For")), R("20"));
    }

    // Two desks settle the same account at once: it is settled once, the other is told.
    void duasMesasBaixamUmaVez()
    {
        const int conta = NovaConta(TTipoConta::Receber);
        // The register is opened beforehand, so both threads settle into an already open register.
        TCaixa(F->C(), F->Sessao).Abrir_Caixa(FUnidade, FCaixa);
        // One panel shared read-only by both threads.
        const TBaixaConta b = [&] {
            TBaixaConta x = Baixa(TTipoConta::Receber, conta);
            x.Painel.Definir(TFormaValor::Dinheiro, R("100"));
            return x;
        }();
        // Both threads clone their connection first and then wait here, so their settlements start
        // together.
        std::barrier largada(2);
        QMutex trava;
        QStringList respostas;
        auto mesa = [&]() {
            std::unique_ptr<TConexao> conexao;
            try {
                // A failed clone is reported as "sem conexão", which then fails the final
                // comparison.
                conexao = F->C().Clonar();
            } catch (const TErroBanco&) {
            }
            // Each thread works on its own copy of the session.
            TParametrosSQL sessao = F->Sessao;
            largada.arrive_and_wait();
            QString resposta = QStringLiteral("sem conexão");
            if (conexao) {
                try {
                    const TResultadoFinanceiro r = TBaixaContas(*conexao, sessao, TTipoConta::Receber).Baixar(b);
                    resposta = r ? QStringLiteral("ok") : r.Mensagem;
                } catch (const TErroBanco& e) {
                    resposta = e.Mensagem();
                }
            }
            // Guards the shared list against the two threads appending at once.
            QMutexLocker l(&trava);
            respostas << resposta;
        };
        std::unique_ptr<QThread> a(QThread::create(mesa)), c(QThread::create(mesa));
        a->start();
        c->start();
        QVERIFY(a->wait(60000));
        QVERIFY(c->wait(60000));
        // Thread order varies. Sorting puts "Esta..." before "ok", because upper case sorts first.
        respostas.sort();
        QCOMPARE(respostas, (QStringList{QStringLiteral("Esta conta já foi baixada!"), QStringLiteral("ok")}));
        QCOMPARE(Entradas(QStringLiteral("REC")), 1);
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), QStringLiteral("REC")), R("100"));
    }

    // Desk B acts on the account while desk A is paused inside its settlement, holding
    // the account's lock with its work not yet committed: B must wait and then see A's
    // settlement. Deterministic: A stops at a step of the step hook, B runs until it
    // reaches the lock (its own hook says so), and only then does A go on.
    void outraMesaDecideSobreAContaAtual_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::newRow("baixar") << "baixar";
        QTest::newRow("cancelar") << "cancelar";
        QTest::newRow("alterar") << "alterar";
    }
    void outraMesaDecideSobreAContaAtual()
    {
        QFETCH(QString, acao);
        TDialogosTesteEscopo dialogos;
        dialogos->ResponderPergunta(true);   // B's "Confirmar?" of the cancellation
        const int conta = NovaConta(TTipoConta::Receber);
        TCaixa(F->C(), F->Sessao).Abrir_Caixa(FUnidade, FCaixa);
        TBaixaConta b = Baixa(TTipoConta::Receber, conta);   // both desks read the open account
        b.Painel.Definir(TFormaValor::Dinheiro, R("100"));
        // An edit to 80 on the same account. The final Valor_Base of 100 shows it was refused.
        TLancamentoConta alteracao = Lancamento(TTipoConta::Receber, QStringLiteral("80"));
        alteracao.Ordem = conta;

        // aPausada signals that A holds the account inside its transaction. aSegue lets A
        // continue. bNaTrava signals that B has reached a step ending in ":travando".
        QSemaphore aPausada, aSegue, bNaTrava;
        QString respostaA, respostaB;
        // Connections are cloned on the main thread before either thread starts.
        std::unique_ptr<TConexao> conexaoA = F->C().Clonar(), conexaoB = F->C().Clonar();
        TParametrosSQL sessaoA = F->Sessao, sessaoB = F->Sessao;
        std::unique_ptr<QThread> a(QThread::create([&] {
            TBaixaContas baixas(*conexaoA, sessaoA, TTipoConta::Receber);
            baixas.DefinirGancho([&](const QString& p) {
                if (p == u"Baixar:conta") {   // the account updated, not committed
                    aPausada.release();
                    // A blocks here with its update done and not yet committed.
                    aSegue.acquire();
                }
            });
            const TResultadoFinanceiro r = baixas.Baixar(b);
            respostaA = r ? QStringLiteral("ok") : r.Mensagem;
        }));
        std::unique_ptr<QThread> outra(QThread::create([&] {
            auto naTrava = [&](const QString& p) {
                if (p.endsWith(u":travando"))
                    bNaTrava.release();
            };
            TResultadoFinanceiro r;
            if (acao == u"baixar") {
                TBaixaContas baixas(*conexaoB, sessaoB, TTipoConta::Receber);
                baixas.DefinirGancho(naTrava);
                r = baixas.Baixar(b);
            } else if (acao == u"cancelar") {
                TContas contas(*conexaoB, sessaoB, TTipoConta::Receber);
                contas.DefinirGancho(naTrava);
                // Cancelar fills r only on refusal. On success the thread sets it to Sucesso
                // itself.
                if (contas.Cancelar(conta, QStringLiteral("Desistiu"), &r))
                    r = TResultadoFinanceiro::Sucesso();
            } else {
                TContas contas(*conexaoB, sessaoB, TTipoConta::Receber);
                contas.DefinirGancho(naTrava);
                r = contas.Gravar(alteracao).Resultado;
            }
            respostaB = r ? QStringLiteral("ok") : r.Mensagem;
        }));
        a->start();
        // Timeouts of 60 seconds turn a deadlock into a failure instead of a hang.
        QVERIFY(aPausada.tryAcquire(1, 60000));
        outra->start();
        QVERIFY(bNaTrava.tryAcquire(1, 60000));
        // B is at its lock (or waiting on it): give it the moment to get there, then let A commit.
        QThread::msleep(200);
        aSegue.release();
        QVERIFY(a->wait(60000));
        QVERIFY(outra->wait(60000));
        QCOMPARE(respostaA, QStringLiteral("ok"));
        // Baixar, Cancelar and Gravar all wait for A's commit and give the same refusal.
        QCOMPARE(respostaB, QStringLiteral("Esta conta já foi baixada!"));
        const TConta c = TContas(F->C(), F->Sessao, TTipoConta::Receber).Ler_Conta(conta);
        QVERIFY(c.Baixada());
        QVERIFY(!c.Cancelada());
        QCOMPARE(c.Valor_Base, R("100"));
        QCOMPARE(Entradas(QStringLiteral("REC")), 1);
    }

    // A deferred remainder settled meanwhile is money of its own: reversing its parent is
    // refused naming it, and nothing is written; once it is reversed, the parent can be.
    void estornoComFilhaBaixada()
    {
        TDialogosTesteEscopo dialogos;
        TContas contas(F->C(), F->Sessao, TTipoConta::Receber);
        const int conta = NovaConta(TTipoConta::Receber);
        TBaixaConta b = Baixa(TTipoConta::Receber, conta);
        b.Painel.Definir(TFormaValor::Dinheiro, R("60"));
        b.Painel.Definir(TFormaValor::Parcelado, R("40"));
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Receber).Baixar(b));
        const int filha = F->Inteiro(QStringLiteral("SELECT Ordem FROM KV_Financeiro_Contas WHERE Ordem_Pai = :p"),
                                     {{QStringLiteral("p"), conta}});
        TBaixaConta bf = Baixa(TTipoConta::Receber, filha);
        bf.Painel.Definir(TFormaValor::Dinheiro, R("50"));   // 10 of credit
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Receber).Baixar(bf));

        const QStringList antes = F->Retrato();
        dialogos->ResponderPergunta(true);
        TResultadoFinanceiro r;
        // The refusal quotes the child's description and its due date, today plus 30.
        QVERIFY(!contas.Estornar(conta, &r));
        QVERIFY(r.Mensagem.startsWith(QStringLiteral("Estorne primeiro a parcela \"Originado da parc. 1")));
        QVERIFY(r.Mensagem.contains(QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"))));
        QCOMPARE(F->Retrato(), antes);

        // One Yes for each of the two reversals. The child must be reversed before its parent.
        dialogos->ResponderPergunta(true);
        dialogos->ResponderPergunta(true);
        QVERIFY(contas.Estornar(filha));
        QVERIFY(contas.Estornar(conta));
        // Reversing the parent removes the reopened child, leaving 1 account, and the child's
        // credit goes too. "DES" totals -50 - 60 = -110, because the deferred 40 was never cash.
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 1);
        QCOMPARE(F->Contar(QStringLiteral("KV_Credito_Cli_For")), 0);
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), QStringLiteral("DES")), R("-110"));
    }

    // An account of another unit is settled through the desk's own register, which is
    // opened in its own unit: the desk can close it afterwards.
    void contaDeOutraUnidade()
    {
        const int outraUnidade = Inserir(QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome) VALUES ('Norte')"));
        // The closing register only needs the view right here.
        const int fechamento = F->NovoCaixa(QStringLiteral("Cofre"), -1, FUnidade);
        F->Direitos(fechamento, {QStringLiteral("Visualizar")});
        TLancamentoConta l = Lancamento(TTipoConta::Receber);
        // The account belongs to the other unit and has no register, so the desk's own register is
        // used.
        l.Ordem_Filial = outraUnidade;
        l.Ordem_Caixa = -1;
        const int conta = TContas(F->C(), F->Sessao, TTipoConta::Receber).Gravar(l).Ordem;
        TBaixaConta b = Baixa(TTipoConta::Receber, conta);
        b.Painel.Definir(TFormaValor::Dinheiro, R("100"));
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Receber).Baixar(b));
        const TResultadoFinanceiro r = TCaixa(F->C(), F->Sessao).Fechar_Caixa(FUnidade, FCaixa, fechamento,
                                                                              QStringLiteral("Recepção"), QStringLiteral("Cofre"));
        QVERIFY2(r, qPrintable(r.Mensagem));
        // The closing moved the 100 received into the destination register as "MM" entries.
        QCOMPARE(F->SomaTipo(fechamento, QStringLiteral("MM")), R("100"));
    }

    // --- settlement: payables ---------------------------------------------------------------

    // 100 cash: "PAG" -100; reversal: "DES" +100.
    void pagarEEstornar()
    {
        TDialogosTesteEscopo dialogos;
        const int conta = NovaConta(TTipoConta::Pagar);
        TBaixaConta b = Baixa(TTipoConta::Pagar, conta);
        // Preencher puts the whole 100 due in cash.
        b.Painel.Preencher(TFormaValor::Dinheiro);
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Pagar).Baixar(b));
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), QStringLiteral("PAG")), R("-100"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao_Auto FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'PAG'")).toString(),
                 QStringLiteral("Baixada conta do forn. DENTAL SUL"));
        dialogos->ResponderPergunta(true);
        QVERIFY(TContas(F->C(), F->Sessao, TTipoConta::Pagar).Estornar(conta));
        QCOMPARE(Coluna(QStringLiteral("Dinheiro"), QStringLiteral("DES")), R("100"));
        // -100 paid plus 100 reversed leaves today's cash balance at zero.
        QCOMPARE(TCaixa(F->C(), F->Sessao).Saldo_Dinheiro(FCaixa, QDate::currentDate()), TMoeda());
    }

    // 70 cash + 30 deferred: a child payable of 30 described as its parent; 150 by card
    // on 100 leaves a supplier credit that the reversal removes, like a client's.
    void pagarDiferidoECredito()
    {
        TDialogosTesteEscopo dialogos;
        TContas contas(F->C(), F->Sessao, TTipoConta::Pagar);
        const int conta = NovaConta(TTipoConta::Pagar);
        TBaixaConta b = Baixa(TTipoConta::Pagar, conta);
        b.Painel.Definir(TFormaValor::Dinheiro, R("70"));
        b.Painel.Definir(TFormaValor::Parcelado, R("30"));
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Pagar).Baixar(b));
        const int filha = F->Inteiro(QStringLiteral("SELECT Ordem FROM KV_Financeiro_Contas WHERE Ordem_Pai = :p"),
                                     {{QStringLiteral("p"), conta}});
        const TConta c = contas.Ler_Conta(filha);
        QCOMPARE(c.Pagar_Receber, QStringLiteral("P"));
        QCOMPARE(c.Valor_Base, R("30"));
        // A payable child copies the parent's description, while a receivable child gets the
        // "Originado..." text.
        QCOMPARE(c.Descricao, contas.Ler_Conta(conta).Descricao);
        QCOMPARE(Coluna(QStringLiteral("Parcelamento"), QStringLiteral("PAG")), R("-30"));

        const int outra = NovaConta(TTipoConta::Pagar);
        TBaixaConta b2 = Baixa(TTipoConta::Pagar, outra);
        b2.Painel.Definir(TFormaValor::C_Debito, R("150"));
        QVERIFY(TBaixaContas(F->C(), F->Sessao, TTipoConta::Pagar).Baixar(b2));
        // 150 on 100 leaves 50 of supplier credit, kept with Tela_Origem 2.
        QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor FROM KV_Credito_Cli_For WHERE Tela_Origem = 2 AND Ordem_Cli_For = :f"),
                          {{QStringLiteral("f"), FFornecedor}}),
                 R("50"));
        QCOMPARE(Coluna(QStringLiteral("Cartao_Debito"), QStringLiteral("PAG")), R("-150"));
        dialogos->ResponderPergunta(true);
        dialogos->ResponderPergunta(true);
        // Reverses both accounts, one confirmation each.
        QVERIFY(contas.Estornar(outra));
        QVERIFY(contas.Estornar(conta));
        QCOMPARE(F->Contar(QStringLiteral("KV_Credito_Cli_For")), 0);
        // Reversing the parent removed its open child, leaving the two originals.
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Contas")), 2);
        QCOMPARE(Coluna(QStringLiteral("Cartao_Debito"), QStringLiteral("DES")), R("150"));
        // Reversals on payables are positive, the opposite of the "PAG" amounts.
        QCOMPARE(Coluna(QStringLiteral("Parcelamento"), QStringLiteral("DES")), R("30"));
    }

    // --- cancel and restore --------------------------------------------------------------------

    void cancelar_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("mensagem");   // empty: cancelled
        // Spaces alone count as no reason.
        QTest::newRow("vazio") << "   " << "Informe o motivo!";
        QTest::newRow("31-caracteres") << QString(31, QLatin1Char('a')) << "O motivo deve ter no máximo 30 caracteres!";
        // The limit counts characters, not bytes. Thirty accented characters are accepted though
        // they take more bytes in UTF-8.
        QTest::newRow("30-caracteres-acentuados") << QString(30, QChar(0x00E7)) << "";
        QTest::newRow("curto") << "Lançado em duplicidade" << "";
    }
    void cancelar()
    {
        QFETCH(QString, motivo);
        QFETCH(QString, mensagem);
        TDialogosTesteEscopo dialogos;
        TContas contas(F->C(), F->Sessao, TTipoConta::Receber);
        const int conta = NovaConta(TTipoConta::Receber);
        // Queues the Yes to the cancellation's confirmation.
        dialogos->ResponderPergunta(true);
        TResultadoFinanceiro r;
        const bool feito = contas.Cancelar(conta, motivo, &r);
        QCOMPARE(feito, mensagem.isEmpty());
        QCOMPARE(r.Mensagem, mensagem);
        const TConta c = contas.Ler_Conta(conta);
        QCOMPARE(c.Cancelada(), feito);
        if (feito) {
            // The stored reason is trimmed.
            QCOMPARE(c.Cancelada_Motivo, motivo.trimmed());
            dialogos->ResponderPergunta(true);
            QVERIFY(contas.Restaurar(conta));
            QVERIFY(!contas.Ler_Conta(conta).Cancelada());
        }
        // Cancelling and restoring never touch the register.
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Caixa")), 0);
    }

    // --- defaults ------------------------------------------------------------------------------

    void parametros()
    {
        TContas contas(F->C(), F->Sessao, TTipoConta::Receber);
        // The first load creates the default row, with Unidade_Logada_Padrao false.
        TParametrosContas p = contas.Carregar_Parametros();
        QVERIFY(!p.Unidade_Logada_Padrao);
        QCOMPARE(F->Contar(QStringLiteral("KV_Contas_Bancarias_Parametros")), 1);
        p.Unidade_Logada_Padrao = true;
        p.Ordem_Conta_Padrao = 4;
        p.Tipo_Transf_Conta_Padrao = QStringLiteral("Pix");
        contas.Salvar_Parametros(p);
        // A payables instance reads what the receivables one saved, so both kinds share the
        // defaults. The row count stays 1 because saving updates that row.
        const TParametrosContas lido = TContas(F->C(), F->Sessao, TTipoConta::Pagar).Carregar_Parametros();
        QVERIFY(lido.Unidade_Logada_Padrao);
        QCOMPARE(lido.Ordem_Conta_Padrao, 4);
        QCOMPARE(lido.Tipo_Transf_Conta_Padrao, QStringLiteral("Pix"));
        QCOMPARE(F->Contar(QStringLiteral("KV_Contas_Bancarias_Parametros")), 1);
    }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TstContas)
#include "tst_contas.moc"
