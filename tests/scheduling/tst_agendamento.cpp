/*
 * Qt Test cases for the booking service. Each test builds a TNovoAgendamento, calls Agendar or a
 * Trocar_* method, and then checks the consultation, account and cash-entry tables through
 * TFixtureAgenda. initTestCase prepares the database once. init then empties it before every test
 * and recreates a professional, a patient, a cash register and the user's rights on that register,
 * and it resets the session flags some tests change. Failures are driven through DefinirGancho,
 * which either throws at a named step or cuts the server connection; the tests then check that
 * nothing stays and that a later booking still succeeds.
 */
#include "platform/db/uErroBanco.h"
#include "scheduling/uAgendamento.h"
#include "scheduling/uCalendarioAgenda.h"
#include "scheduling/uListasDia.h"
#include "uFixtureAgenda.h"
#include "platform/db/uErroBanco.h"
#include "tests/support/uQuedaServidor.h"

#include <QtTest>

class TstAgendamento : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    // These keys stay -1 until init fills them with the rows it inserts.
    int FProf = -1;
    int FPaciente = -1;
    int FCaixa = -1;
    QDate FHoje;

    // An invalid or omitted date means today. The typed value is "150,00" and Recebimento keeps
    // its defaults unless the caller fills it.
    TNovoAgendamento Novo(const QDate& dia = QDate())
    {
        TNovoAgendamento a;
        a.Data = dia.isValid() ? dia : FHoje;
        a.Ordem_Paciente = FPaciente;
        a.Nome_Paciente = QStringLiteral("Maria d'Ajuda");
        a.Ordem_Profissional = FProf;
        a.Valor = QStringLiteral("150,00");
        a.Ordem_Caixa = FCaixa;
        return a;
    }
    // With a single argument, Contar takes a table name here and counts all its rows.
    int Contas() { return F.Contar(QStringLiteral("KV_Financeiro_Contas")); }
    int Entradas() { return F.Contar(QStringLiteral("KV_Financeiro_Caixa")); }
    int Consultas() { return F.Contar(QStringLiteral("KV_Clinica_Consulta")); }
    int Flag(int atendimento, const QString& coluna)
    {
        // The column name goes into the SQL text through arg, so only the fixed column names below
        // are passed.
        return F.Inteiro(QStringLiteral("SELECT %1 FROM KV_Clinica_Consulta WHERE Ordem = :o").arg(coluna),
                         {{QStringLiteral("o"), atendimento}});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
    }
    void init()
    {
        // Runs before every data row of every test. The two session flags are restored because
        // some tests change them.
        F.Limpar();
        F.Sessao.FAdministrador = false;
        F.Sessao.FPreConsulta_Perfil = true;
        FHoje = QDate::currentDate();
        FProf = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), F.NovaEspecialidade());
        FPaciente = F.NovoPaciente(1, QStringLiteral("Maria d'Ajuda"));
        // The user needs this register plus a KV_Usuario_Caixas row allowing Visualizar and
        // Receber. Without them the money is refused, as falhaNaoDeixaContaNemEntrada shows with a
        // second register.
        FCaixa = F.Inserir(QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome) VALUES (1, 1, 'Recepção')"));
        F.Executar(QStringLiteral("INSERT INTO KV_Usuario_Caixas (Ordem_Usuario, Ordem_Caixa, Visualizar, Receber)"
                                  " VALUES (:u, :c, 1, 1)"),
                   {{QStringLiteral("u"), TFixtureAgenda::Usuario}, {QStringLiteral("c"), FCaixa}});
    }

    void verificacoesEmOrdem_data()
    {
        // Each row breaks more than one rule, so the expected message shows which check Agendar
        // makes first: date, then patient, then professional, then past date, then duplicate. Foco
        // names the field to focus and is empty for the date checks.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem-data-nem-paciente") << "sem-data" << "Escolha uma data!" << "";
        QTest::newRow("sem-paciente-nem-profissional") << "sem-paciente" << "Informe um paciente!" << "EdtCodPaciente";
        // This row also has yesterday's date, yet it must report the missing professional, which
        // shows the professional check comes before the past-date check.
        QTest::newRow("sem-profissional-e-retroativo") << "sem-profissional" << "Informe um profissional!"
                                                       << "EdtCodProfissional";
        QTest::newRow("retroativo") << "retroativo" << "Não é possível agendamento retroativo!" << "";
        QTest::newRow("duplicado") << "duplicado" << "Atendimento já aberto para o paciente!" << "EdtCodPaciente";
        // A cancelled consultation on the same day still counts as an open one.
        QTest::newRow("duplicado-cancelado") << "cancelado" << "Atendimento já aberto para o paciente!"
                                             << "EdtCodPaciente";
    }
    void verificacoesEmOrdem()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // The date is two days ahead, so only cases that change the date trip the date checks.
        TNovoAgendamento a = Novo(FHoje.addDays(2));
        // A payment is filled in so the test can show that refused bookings write no account and
        // no cash entry.
        a.Recebimento.Valor_Base = a.Recebimento.Receber = a.Recebimento.Dinheiro = TMoeda::DeInteiro(150);
        if (caso == u"sem-data") {
            a.Data = QDate();
            a.Ordem_Paciente = -1;
        } else if (caso == u"sem-paciente") {
            a.Ordem_Paciente = -1;
            a.Ordem_Profissional = -1;
        } else if (caso == u"sem-profissional") {
            a.Ordem_Profissional = -1;
            a.Data = FHoje.addDays(-1);
        } else if (caso == u"retroativo") {
            a.Data = FHoje.addDays(-1);
        } else {
            // The last argument asks the fixture for a cancelled consultation in the "cancelado"
            // row.
            F.Consulta(FProf, FPaciente, a.Data, false, false, caso == u"cancelado");
        }
        // The count is taken after the fixture's own consultation is inserted, so the comparison
        // means no new row was added.
        const int antes = Consultas();
        TAgendamento ag(F.C(), F.Sessao);
        const TResultadoAgendamento r = ag.Agendar(a);
        QVERIFY(!r);
        QCOMPARE(r.Resultado.Mensagem, mensagem);
        QCOMPARE(r.Resultado.Foco, foco);
        QCOMPARE(Consultas(), antes);
        QCOMPARE(Contas(), 0);
        QCOMPARE(Entradas(), 0);
    }

    // The server ends the connection between the payment and the booking: the desk is
    // told, neither stays, and booking again writes each once.
    void servidorCaiNoMeioDoAgendamento()
    {
        TNovoAgendamento a = Novo(FHoje.addDays(1));
        TRecebimento& p = a.Recebimento;
        p.Valor_Base = p.Receber = p.Dinheiro = p.Recebido = TMoeda::DeInteiro(150);
        TQuedaServidor queda(F.Banco->Config(), F.Banco->Raiz());
        // When queda.PG() holds, the pid is read before booking, because once the hook fires the
        // connection can no longer be queried.
        const int pid = queda.PG() ? TQuedaServidor::Pid(F.C()) : 0;
        TAgendamento ag(F.C(), F.Sessao);
        // The hook ignores the step name, so the cut happens at the first step that calls it.
        ag.DefinirGancho([&](const QString&) {
            if (queda.PG())
                queda.TerminarPid(pid);
            else
                queda.Derrubar(F.C());
        });
        try {
            ag.Agendar(a);
            QFAIL("agendou sem servidor");
        } catch (const TErroSemConexao& e) {
            // The error must carry TErroSemConexao::Escrita, the message shown to the desk.
            QCOMPARE(e.Mensagem(), TErroSemConexao::Escrita);
        }
        // No transaction may be left open on the connection after the failure.
        QCOMPARE(F.C().ProfundidadeTransacao(), 0);
        if (!queda.PG())
            queda.Voltar(F.C());
        QCOMPARE(Consultas(), 0);
        QCOMPARE(Contas(), 0);
        QCOMPARE(Entradas(), 0);
        // An empty hook removes the cut, so the same TAgendamento books normally and each table
        // gets exactly one row.
        ag.DefinirGancho({});
        const TResultadoAgendamento r = ag.Agendar(a);
        QVERIFY2(r, qPrintable(r.Resultado.Mensagem));
        QCOMPARE(Consultas(), 1);
        QCOMPARE(Contas(), 1);
        QCOMPARE(Entradas(), 1);
    }

    // Value 200, discount 20, paid 100 cash + 100 debit.
    void agendarGravaContaEntradaEConsultaLigadas()
    {
        TNovoAgendamento a = Novo(FHoje.addDays(1));
        a.Retorno = a.Procedimento = true;
        a.Observacao = QStringLiteral("Trazer exames");
        a.Responsavel = QStringLiteral("João");
        a.Parentesco = QStringLiteral("Pai");
        a.Ordem_Forma_Recebimento = 3;
        TRecebimento& p = a.Recebimento;
        p.Valor_Base = TMoeda::DeInteiro(200);
        p.Desconto = TMoeda::DeInteiro(20);
        // The amount to receive is 200 minus the 20 discount, which gives 180; the amount received
        // is 100 cash plus 100 debit, which gives 200.
        p.Receber = TMoeda::DeInteiro(180);
        p.Dinheiro = TMoeda::DeInteiro(100);
        p.C_Debito = TMoeda::DeInteiro(100);
        p.Recebido = TMoeda::DeInteiro(200);
        TAgendamento ag(F.C(), F.Sessao);
        const TResultadoAgendamento r = ag.Agendar(a);
        QVERIFY2(r, qPrintable(r.Resultado.Mensagem));
        // A booking for tomorrow never asks, as the perguntaPreConsulta rows show.
        QVERIFY(!r.PerguntarPreConsulta);

        TConsulta c(F.C(), QStringLiteral("SELECT * FROM KV_Clinica_Consulta WHERE Ordem = :o"));
        QVERIFY(c.Param(QStringLiteral("o"), r.Ordem).Abrir());
        QCOMPARE(c.Data(QStringLiteral("Data_Agendado")), a.Data);
        QCOMPARE(c.Inteiro(QStringLiteral("Ordem_Atendente")), TFixtureAgenda::Usuario);
        QCOMPARE(c.Inteiro(QStringLiteral("Ordem_Financeiro_Contas")), r.Ordem_Conta);
        // The consultation keeps the typed "150,00" from Novo, not the payment's base of 200.
        QCOMPARE(c.Moeda(QStringLiteral("Valor")), TMoeda::DeInteiro(150));
        QVERIFY(c.Bool(QStringLiteral("Retorno")) && c.Bool(QStringLiteral("Procedimento")));
        QVERIFY(!c.Bool(QStringLiteral("Prioridade")) && !c.Bool(QStringLiteral("Cortesia")));
        QCOMPARE(c.Texto(QStringLiteral("Responsavel")), QStringLiteral("João"));
        // When no plan is chosen, Ordem_Convenio is stored as -1.
        QCOMPARE(c.Inteiro(QStringLiteral("Ordem_Convenio")), -1);
        QCOMPARE(c.Inteiro(QStringLiteral("Ordem_Forma_Recebimento")), 3);
        // Posicao stays null until presence is registered.
        QVERIFY(c.Nulo(QStringLiteral("Posicao")));

        TConsulta conta(F.C(), QStringLiteral("SELECT * FROM KV_Financeiro_Contas WHERE Ordem = :o"));
        QVERIFY(conta.Param(QStringLiteral("o"), r.Ordem_Conta).Abrir());
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Base")), TMoeda::DeInteiro(200));
        QCOMPARE(conta.Moeda(QStringLiteral("Valor_Desconto")), TMoeda::DeInteiro(20));
        QCOMPARE(conta.Inteiro(QStringLiteral("Ordem_Cli_For")), FPaciente);
        QVERIFY(!conta.Nulo(QStringLiteral("Data_Pagamento")));

        TConsulta e(F.C(), QStringLiteral("SELECT * FROM KV_Financeiro_Caixa WHERE Ordem_Financeiro_Contas = :o"));
        QVERIFY(e.Param(QStringLiteral("o"), r.Ordem_Conta).Abrir());
        QCOMPARE(e.Texto(QStringLiteral("Tipo_Movimento")), QStringLiteral("ADT"));
        QCOMPARE(e.Moeda(QStringLiteral("Dinheiro")), TMoeda::DeInteiro(100));
        QCOMPARE(e.Moeda(QStringLiteral("Cartao_Debito")), TMoeda::DeInteiro(100));
        QCOMPARE(Entradas(), 1);

        // The next booking without a payment writes zero amounts, not the previous ones.
        TNovoAgendamento b = Novo(FHoje.addDays(1));
        // A second patient is needed, otherwise the duplicate check would refuse the same patient
        // on the same day.
        b.Ordem_Paciente = F.NovoPaciente(2, QStringLiteral("Outro"));
        const TResultadoAgendamento r2 = ag.Agendar(b);
        QVERIFY(r2);
        QVERIFY(r2.Ordem != r.Ordem);
        // Exactly one cash entry belongs to the new account, and both of its amounts are zero.
        QCOMPARE(F.Contar(QStringLiteral("KV_Financeiro_Caixa"),
                          QStringLiteral("Ordem_Financeiro_Contas = :o AND Dinheiro = 0 AND Cartao_Debito = 0"),
                          {{QStringLiteral("o"), r2.Ordem_Conta}}), 1);
    }

    void preco_data()
    {
        // Dots group thousands and a comma marks decimals, so "1.250,50" gives 125050 cents.
        // "1250.50" is refused because a dot is not a decimal mark, more than two decimals are
        // refused, and empty text gives 0.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("convenio");
        QTest::addColumn<qint64>("centavos");   // -1: refused, nothing written
        QTest::newRow("virgula") << "150,00" << false << qint64(15000);
        QTest::newRow("milhar") << "1.250,50" << false << qint64(125050);
        QTest::newRow("milhar-sem-decimais") << "1.250" << false << qint64(125000);
        QTest::newRow("milhoes") << "12.345.678" << false << qint64(1234567800);
        QTest::newRow("vazio") << "" << false << qint64(0);
        QTest::newRow("so-menos") << "-" << false << qint64(-1);
        QTest::newRow("so-virgula") << "," << false << qint64(-1);
        QTest::newRow("duas-virgulas") << "1,2,3" << false << qint64(-1);
        QTest::newRow("negativo") << "-50" << false << qint64(-1);
        QTest::newRow("quatro-decimais") << "33,3333" << false << qint64(-1);
        QTest::newRow("ponto-decimal") << "1250.50" << false << qint64(-1);
        // With a plan chosen, its 8990 cents replaces whatever was typed.
        QTest::newRow("convenio-ignora-digitado") << "150,00" << true << qint64(8990);
    }
    void preco()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, convenio);
        QFETCH(qint64, centavos);
        int plano = -1;
        // The plan's Valor_Convenio is stored as 8990 cents.
        if (convenio)
            plano = F.Inserir(QStringLiteral("INSERT INTO KV_Convenios (Codigo, Nome, Valor_Convenio) VALUES (1, 'Plano', :v)"),
                              {{QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(8990))}});
        TNovoAgendamento a = Novo();
        a.Valor = digitado;
        a.Ordem_Convenio = plano;
        TAgendamento ag(F.C(), F.Sessao);
        const TResultadoAgendamento r = ag.Agendar(a);
        // Refused values return TMoeda::MensagemInvalido and write no consultation and no account.
        if (centavos < 0) {
            QCOMPARE(r.Resultado.Mensagem, TMoeda::MensagemInvalido());
            QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta")), 0);
            QCOMPARE(F.Contar(QStringLiteral("KV_Financeiro_Contas")), 0);
            return;
        }
        QVERIFY(r);
        QCOMPARE(r.Valor, TMoeda::DeCentavos(centavos));
        // The stored plan is -1 when none was chosen.
        QCOMPARE(F.Valor(QStringLiteral("SELECT Ordem_Convenio FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                         {{QStringLiteral("o"), r.Ordem}}).toInt(), plano);
        TConsulta q(F.C(), QStringLiteral("SELECT Valor FROM KV_Clinica_Consulta WHERE Ordem = :o"));
        q.Param(QStringLiteral("o"), r.Ordem).Abrir();
        QCOMPARE(q.Moeda(QStringLiteral("Valor")), TMoeda::DeCentavos(centavos));
    }

    // The duplicate check looks at the chosen day only: both of its ends, not a second past.
    void duplicadoNaJanelaDoDia_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<bool>("duplicado");
        QTest::newRow("ultimo-segundo-da-vespera") << -1 << QTime(23, 59, 59) << false;
        QTest::newRow("primeiro-instante") << 0 << QTime(0, 0) << true;
        QTest::newRow("ultimo-segundo") << 0 << QTime(23, 59, 59) << true;
        QTest::newRow("primeiro-instante-do-seguinte") << 1 << QTime(0, 0) << false;
    }
    void duplicadoNaJanelaDoDia()
    {
        QFETCH(int, dias);
        QFETCH(QTime, hora);
        QFETCH(bool, duplicado);
        // The booking is for tomorrow, so the day window runs from tomorrow 00:00 to 23:59:59.
        // Today at 23:59:59 and the day after at 00:00 fall outside it and leave two
        // consultations.
        const QDate dia = FHoje.addDays(1);
        F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional)"
                                 " VALUES (:d, :pa, :pr)"),
                  {{QStringLiteral("d"), QDateTime(dia.addDays(dias), hora)}, {QStringLiteral("pa"), FPaciente},
                   {QStringLiteral("pr"), FProf}});
        TAgendamento ag(F.C(), F.Sessao);
        const TResultadoAgendamento r = ag.Agendar(Novo(dia));
        // A successful booking leaves the message empty.
        QCOMPARE(r.Resultado.Mensagem, duplicado ? QStringLiteral("Atendimento já aberto para o paciente!") : QString());
        QCOMPARE(Consultas(), duplicado ? 1 : 2);
    }

    void perguntaPreConsulta_data()
    {
        // Only a booking for today, with a form of 1 or more and the profile permission, asks the
        // question. Forms 0 and -1 both count as no form.
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("formulario");
        QTest::addColumn<bool>("permissao");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("hoje-com-formulario") << 0 << 5 << true << true;
        QTest::newRow("amanha") << 1 << 5 << true << false;
        QTest::newRow("sem-formulario") << 0 << -1 << true << false;
        QTest::newRow("formulario-zero") << 0 << 0 << true << false;
        QTest::newRow("sem-permissao") << 0 << 5 << false << false;
    }
    void perguntaPreConsulta()
    {
        QFETCH(int, dias);
        QFETCH(int, formulario);
        QFETCH(bool, permissao);
        QFETCH(bool, pergunta);
        F.Sessao.FPreConsulta_Perfil = permissao;
        TNovoAgendamento a = Novo(FHoje.addDays(dias));
        a.Ordem_PreConsulta = formulario;
        TAgendamento ag(F.C(), F.Sessao);
        const TResultadoAgendamento r = ag.Agendar(a);
        QVERIFY(r);
        QCOMPARE(r.PerguntarPreConsulta, pergunta);
        // Both stored values are normalised: the flag is 1 and the form is kept only when the form
        // is 1 or more; otherwise they are 0 and -1.
        QCOMPARE(Flag(r.Ordem, QStringLiteral("PreConsulta_Obrigatoria")), formulario >= 1 ? 1 : 0);
        QCOMPARE(Flag(r.Ordem, QStringLiteral("Ordem_PreConsulta")), formulario >= 1 ? formulario : -1);
        QCOMPARE(TAgendamento::PerguntaPreConsulta(), QStringLiteral("Realizar pré consulta agora ?"));
    }

    // Whatever fails after the first write takes the account and the cash entry with it.
    void falhaNaoDeixaContaNemEntrada()
    {
        TNovoAgendamento a = Novo();
        a.Recebimento.Valor_Base = a.Recebimento.Receber = a.Recebimento.Dinheiro = TMoeda::DeInteiro(150);
        TAgendamento ag(F.C(), F.Sessao);
        // The throw comes at the "Agendar:recebimento" step, and all three tables staying empty
        // shows that the earlier writes were undone.
        ag.DefinirGancho([](const QString& passo) {
            if (passo == u"Agendar:recebimento")
                throw TErroBanco(QStringLiteral("falha simulada"));
        });
        QVERIFY_THROWS_EXCEPTION(TErroBanco, ag.Agendar(a));
        QCOMPARE(Contas(), 0);
        QCOMPARE(Entradas(), 0);
        QCOMPARE(Consultas(), 0);

        // A register the user may not receive in refuses the money and writes nothing.
        TAgendamento semGancho(F.C(), F.Sessao);
        // This register, with code 2, has no KV_Usuario_Caixas row for the user.
        a.Ordem_Caixa = F.Inserir(QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome) VALUES (1, 2, 'Outro')"));
        const TResultadoAgendamento r = semGancho.Agendar(a);
        QCOMPARE(r.Resultado.Mensagem, QStringLiteral("Sem permissão de recebimento nesse caixa!"));
        QCOMPARE(Contas() + Entradas() + Consultas(), 0);

        // The connection is still usable afterwards.
        a.Ordem_Caixa = FCaixa;
        // The same object on the same connection succeeds once it is back on the allowed register.
        QVERIFY(semGancho.Agendar(a));
        QCOMPARE(Contas(), 1);
        QCOMPARE(Entradas(), 1);
    }

    void trocaDeTipoRecusadaSeCancelado_data()
    {
        // The index picks which Trocar_* method is called below.
        QTest::addColumn<int>("troca");
        QTest::newRow("retorno") << 0;
        QTest::newRow("cortesia") << 1;
        QTest::newRow("procedimento") << 2;
        QTest::newRow("prioridade") << 3;
    }
    void trocaDeTipoRecusadaSeCancelado()
    {
        QFETCH(int, troca);
        // The user is an administrator, and the cancelled consultation is still refused, so
        // cancellation outranks that right.
        F.Sessao.FAdministrador = true;
        // The last argument makes the consultation cancelled. All four flags must stay 0
        // afterwards.
        const int a = F.Consulta(FProf, FPaciente, FHoje, false, false, true);
        TAgendamento ag(F.C(), F.Sessao);
        const TResultadoAgenda r = troca == 0 ? ag.Trocar_Retorno(a)
            : troca == 1                      ? ag.Trocar_Cortesia(a)
            : troca == 2                      ? ag.Trocar_Procedimento(a)
                                              : ag.Trocar_Prioridade(a);
        QCOMPARE(r.Mensagem, QStringLiteral("Operação não permitida com atendimento cancelado"));
        for (const char* c : {"Retorno", "Cortesia", "Procedimento", "Prioridade"})
            QCOMPARE(Flag(a, QLatin1String(c)), 0);
    }

    void trocarRetornoMoveContagemDoCalendario()
    {
        const int a = F.Consulta(FProf, FPaciente, FHoje);
        TAgendamento ag(F.C(), F.Sessao);
        TCalendarioAgenda cal(F.C(), F.Sessao);
        // Reads the calendar's totals for today's date only, in the professional's current month.
        auto totais = [&] { return cal.TotaisMes(FProf, FHoje.year(), FHoje.month()).value(FHoje); };
        QCOMPARE(totais().Normais, 1);
        // Toggling Retorno moves the consultation from the normal count to the return count.
        QVERIFY(ag.Trocar_Retorno(a));
        QCOMPARE(totais().Normais, 0);
        QCOMPARE(totais().Retornos, 1);
        QVERIFY(ag.Trocar_Cortesia(a));
        // A second toggle puts Cortesia back to 0.
        QVERIFY(ag.Trocar_Cortesia(a));
        QCOMPARE(Flag(a, QStringLiteral("Cortesia")), 0);

        // Started: refused for the desk, allowed for an administrator.
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = :h WHERE Ordem = :o"),
                   {{QStringLiteral("h"), QTime(10, 0)}, {QStringLiteral("o"), a}});
        QCOMPARE(ag.Trocar_Retorno(a).Mensagem, QStringLiteral("Atendimento já iniciado, operação recusada!"));
        QCOMPARE(Flag(a, QStringLiteral("Retorno")), 1);
        F.Sessao.FAdministrador = true;
        // An administrator may toggle a started consultation: Procedimento goes on and Retorno
        // goes back off.
        QVERIFY(ag.Trocar_Procedimento(a));
        QVERIFY(ag.Trocar_Retorno(a));
        QCOMPARE(Flag(a, QStringLiteral("Retorno")), 0);
        QCOMPARE(Flag(a, QStringLiteral("Procedimento")), 1);
    }

    void trocarPrioridadeSoDoFimDaLista()
    {
        const int a = F.Consulta(FProf, FPaciente, FHoje);
        const int b = F.Consulta(FProf, F.NovoPaciente(2, QStringLiteral("B")), FHoje);
        const int semPosicao = F.Consulta(FProf, F.NovoPaciente(3, QStringLiteral("C")), FHoje);
        TListasDia listas(F.C(), F.Sessao);
        // Presence puts a and b in the list, with a ahead of b.
        listas.RegistrarPresenca(a);
        listas.RegistrarPresenca(b);
        TAgendamento ag(F.C(), F.Sessao);
        QCOMPARE(ag.Trocar_Prioridade(a).Mensagem, QStringLiteral("Movar primeiro o registro para o final da lista!"));
        QCOMPARE(Flag(a, QStringLiteral("Prioridade")), 0);

        // Mover on the pair returns Numero 1. After it, a passes the end-of-list rule.
        QVERIFY(listas.Mover({a, b}, 0, false).Numero == 1);
        QVERIFY(ag.Trocar_Prioridade(a));
        QCOMPARE(Flag(a, QStringLiteral("Prioridade")), 1);
        // Switching to priority clears Posicao, which is why presence has to be registered again
        // below.
        QVERIFY(F.Valor(QStringLiteral("SELECT Posicao FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                        {{QStringLiteral("o"), a}}).isNull());
        QCOMPARE(listas.Carregar(TLista::Prioridade, FProf, FHoje, true).size(), 1);
        // In its new list it needs its presence again, and gets position 1 there.
        QCOMPARE(listas.RegistrarPresenca(a).Numero, 1);

        // A consultation with no position is not blocked by the end-of-list rule and toggles both
        // ways.
        QVERIFY(ag.Trocar_Prioridade(semPosicao));
        QCOMPARE(Flag(semPosicao, QStringLiteral("Prioridade")), 1);
        QVERIFY(ag.Trocar_Prioridade(semPosicao));
        QCOMPARE(Flag(semPosicao, QStringLiteral("Prioridade")), 0);
    }

    void carregarPaciente()
    {
        // The update has no WHERE clause and sets values on every patient row, including the
        // inactive flag. The patient still loads.
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Paciente SET Responsavel = 'José', Parentesco = 'Avô', Inativo = 1"));
        TAgendamento ag(F.C(), F.Sessao);
        const TPacienteAgenda p = ag.CarregarPaciente(QStringLiteral("1"));
        QCOMPARE(p.Ordem, FPaciente);
        QCOMPARE(p.Nome, QStringLiteral("Maria d'Ajuda"));
        QCOMPARE(p.Responsavel, QStringLiteral("José"));
        QCOMPARE(p.Parentesco, QStringLiteral("Avô"));
        // An unknown code, an empty code and a code carrying SQL text all find nothing.
        for (const QString& codigo : {QStringLiteral("2"), QString(), QStringLiteral("1 or 1=1")})
            QVERIFY(!ag.CarregarPaciente(codigo).Encontrado());
    }

    void observacaoEInsercaoDireta()
    {
        TAgendamento ag(F.C(), F.Sessao);
        TDadosConsulta d;
        d.Data_Agendado = FHoje;
        d.Ordem_Paciente = FPaciente;
        d.Ordem_Profissional = FProf;
        d.PreConsulta_Obrigatoria = true;
        d.Ordem_PreConsulta = 0;
        // Called directly, without Agendar, and must still return a new key.
        const int a = ag.Inserir_Consulta(d);
        QVERIFY(a > 0);
        // A form of 0 is stored as -1, and the required flag as 0, even though the flag was asked
        // for.
        QCOMPARE(Flag(a, QStringLiteral("Ordem_PreConsulta")), -1);
        QCOMPARE(Flag(a, QStringLiteral("PreConsulta_Obrigatoria")), 0);
        // The quote and semicolon must come back unchanged in the stored observation.
        ag.Gravar_Observacao(a, QStringLiteral("Paciente d'Ávila; DROP TABLE x"));
        QCOMPARE(F.Valor(QStringLiteral("SELECT Observacao FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                         {{QStringLiteral("o"), a}}).toString(), QStringLiteral("Paciente d'Ávila; DROP TABLE x"));
    }
};

// Runs the tests without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstAgendamento)
#include "tst_agendamento.moc"
