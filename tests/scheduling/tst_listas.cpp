/*
 * Tests TListasDia, which covers a professional's normal and priority lists for one day: loading
 * rows, totals, presence numbering, cancel and undo, moving rows, pre-consultation checks and
 * print templates. It also tests TModeloListaDia over loaded rows, and the day and month windows
 * of the calendar totals. Before each test, init empties the fixture, turns off the administrator
 * flag and grants the pre-consultation profile. It then creates professional 10 and five patients
 * whose Ordem values fill FPacientes. Helpers book through the fixture, and they read or write
 * Posicao and Hora_Inicio directly, so each test can set state without going through the class
 * under test.
 */
#include "scheduling/uCalendarioAgenda.h"
#include "scheduling/uListasDia.h"
#include "scheduling/uModeloListaDia.h"
#include "uFixtureAgenda.h"

#include <QAbstractItemModelTester>
#include <QtTest>

class TstListas : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    int FProf = -1;
    QList<int> FPacientes;
    QDate FHoje;

    TListasDia Listas() { return TListasDia(F.C(), F.Sessao); }
    // `paciente` is an index into FPacientes (0 to 4). The booking is made today unless a valid
    // day is given, and its Ordem is returned.
    int Agendar(int paciente, bool prioridade = false, const QDate& dia = QDate())
    {
        // The fourth argument is the return flag, always false here; the fifth marks priority.
        return F.Consulta(FProf, FPacientes.at(paciente), dia.isValid() ? dia : FHoje, false, prioridade);
    }
    // Returns the raw QVariant, so a null position stays distinct from a number.
    QVariant Posicao(int atendimento)
    {
        return F.Valor(QStringLiteral("SELECT Posicao FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                       {{QStringLiteral("o"), atendimento}});
    }
    // Writes a start time directly, which is what marks a consultation as started.
    void Iniciar(int atendimento)
    {
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = :h WHERE Ordem = :o"),
                   {{QStringLiteral("h"), QTime(9, 15, 0)}, {QStringLiteral("o"), atendimento}});
    }
    // With ocultar true, cancelled rows are left out. The result keeps the loaded order, which
    // follows position.
    QList<int> Ordens(TLista lista, bool ocultar = false)
    {
        QList<int> r;
        for (const TLinhaAtendimento& l : Listas().Carregar(lista, FProf, FHoje, ocultar))
            r << l.Atendimento;
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
    }
    void init()
    {
        F.Limpar();
        F.Sessao.FAdministrador = false;
        F.Sessao.FPreConsulta_Perfil = true;
        FHoje = QDate::currentDate();
        FProf = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), F.NovaEspecialidade());
        FPacientes.clear();
        for (int i = 1; i <= 5; ++i)
            FPacientes << F.NovoPaciente(i, QStringLiteral("Paciente %1").arg(i));
    }

    // Every day window of the lists, the totals, the next position and the calendar:
    // a booking counts from the day's first instant to its last second, and not a
    // second either side.
    void janelaDoDia_data()
    {
        // Days are relative to today. The last second before today and the first instant after it
        // must both fall outside today's window.
        QTest::addColumn<int>("dias");
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<bool>("conta");
        QTest::newRow("ultimo-segundo-da-vespera") << -1 << QTime(23, 59, 59) << false;
        QTest::newRow("primeiro-instante") << 0 << QTime(0, 0) << true;
        QTest::newRow("ultimo-segundo") << 0 << QTime(23, 59, 59) << true;
        QTest::newRow("primeiro-instante-do-seguinte") << 1 << QTime(0, 0) << false;
    }
    void janelaDoDia()
    {
        QFETCH(int, dias);
        QFETCH(QTime, hora);
        QFETCH(bool, conta);
        // Inserted directly with position 5, so the booking already counts as present when it
        // falls on today.
        F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional, Posicao)"
                                 " VALUES (:d, :pa, :pr, 5)"),
                  {{QStringLiteral("d"), QDateTime(FHoje.addDays(dias), hora)}, {QStringLiteral("pa"), FPacientes.at(0)},
                   {QStringLiteral("pr"), FProf}});
        TListasDia l = Listas();
        QCOMPARE(l.Carregar(TLista::Normal, FProf, FHoje, false).size(), conta ? 1 : 0);
        QCOMPARE(l.Totais(FProf, FHoje).Normal.Agendados, conta ? 1 : 0);
        QCOMPARE(l.Totais(FProf, FHoje).Normal.Presentes, conta ? 1 : 0);
        TCalendarioAgenda calendario(F.C(), F.Sessao);
        // TotaisMes is keyed by date; value() yields zero counts for a day with no entry.
        QCOMPARE(calendario.TotaisMes(FProf, FHoje.year(), FHoje.month()).value(FHoje).Normais, conta ? 1 : 0);
        // Today's next arrival follows position 5 only when that booking is today's.
        QCOMPARE(l.RegistrarPresenca(Agendar(1)).Numero, conta ? 6 : 1);
    }

    // The month's totals: its first instant in, the next month's first instant out.
    void janelaDoMes()
    {
        const QDate inicio(FHoje.year(), FHoje.month(), 1);
        auto agendar = [&](const QDateTime& quando) {
            F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional)"
                                     " VALUES (:d, :pa, :pr)"),
                      {{QStringLiteral("d"), quando}, {QStringLiteral("pa"), FPacientes.at(0)}, {QStringLiteral("pr"), FProf}});
        };
        // Four bookings sit on the month's edges: the last second before it, its first instant,
        // its last second and the next month's first instant.
        agendar(QDateTime(inicio.addDays(-1), QTime(23, 59, 59)));
        agendar(QDateTime(inicio, QTime(0, 0)));
        agendar(QDateTime(inicio.addMonths(1).addDays(-1), QTime(23, 59, 59)));
        agendar(QDateTime(inicio.addMonths(1), QTime(0, 0)));
        const auto totais = TCalendarioAgenda(F.C(), F.Sessao).TotaisMes(FProf, inicio.year(), inicio.month());
        // Only the two bookings inside the month appear, each under its own date.
        QCOMPARE(totais.keys(), (QList<QDate>{inicio, inicio.addMonths(1).addDays(-1)}));
    }

    void presencaNumeraCadaListaEmOrdemDeChegada()
    {
        // Three normal bookings and one priority booking, none present yet.
        const int a = Agendar(0), b = Agendar(1), c = Agendar(2), p = Agendar(3, true);
        TListasDia l = Listas();
        // Numbers follow arrival order within each list. c arrives first and gets 1, a gets 2, b
        // gets 3, and the priority list starts its own count at 1.
        QCOMPARE(l.RegistrarPresenca(c).Numero, 1);
        QCOMPARE(l.RegistrarPresenca(a).Numero, 2);
        QCOMPARE(l.RegistrarPresenca(p).Numero, 1);
        QCOMPARE(l.RegistrarPresenca(b).Numero, 3);
        // Loaded rows follow position, so the list reads in arrival order: c, a, b.
        QCOMPARE(Ordens(TLista::Normal), (QList<int>{c, a, b}));
        QCOMPARE(Ordens(TLista::Prioridade), QList<int>{p});
        // Registering presence also stamps the Hora_Chagada column.
        QVERIFY(!F.Valor(QStringLiteral("SELECT Hora_Chagada FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                         {{QStringLiteral("o"), a}}).isNull());
    }

    // A cancelled booking keeps its number; undoing gives it back its state.
    void cancelarEDesfazer()
    {
        const int a = Agendar(0), b = Agendar(1), c = Agendar(2), d = Agendar(3);
        TListasDia l = Listas();
        for (int x : {a, b, c})
            l.RegistrarPresenca(x);
        // A reason of only spaces is refused with a message and nothing is cancelled.
        TResultadoAgenda r = l.Cancelar(b, QStringLiteral("   "));
        QCOMPARE(r.Mensagem, QStringLiteral("Digite um motivo!"));
        QVERIFY(l.Cancelar(b, QStringLiteral("DESISTIU")));
        // Cancelling b does not free its number 2; the next arrival still gets 4.
        QCOMPARE(l.RegistrarPresenca(d).Numero, 4);

        // With cancelled rows shown, b stays at index 1 in position order.
        const TLinhaAtendimento cancelada = l.Carregar(TLista::Normal, FProf, FHoje, false).at(1);
        QVERIFY(cancelada.Cancelado);
        QCOMPARE(cancelada.Motivo_Cancelamento, QStringLiteral("DESISTIU"));
        // The cancelling user is recorded from the session.
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Ordem_Usuario_Cancelou FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                           {{QStringLiteral("o"), b}}), TFixtureAgenda::Usuario);
        QCOMPARE(Ordens(TLista::Normal, true), (QList<int>{a, c, d}));

        QVERIFY(l.DesfazerCancelamento(b));
        const TLinhaAtendimento desfeita = l.Carregar(TLista::Normal, FProf, FHoje, true).at(1);
        QCOMPARE(desfeita.Atendimento, b);
        QVERIFY(!desfeita.Cancelado);
        // Undoing restores b's original position 2 and clears the reason and the cancellation
        // time.
        QCOMPARE(desfeita.Posicao.value_or(0), 2);
        QVERIFY(desfeita.Motivo_Cancelamento.isEmpty());
        QVERIFY(F.Valor(QStringLiteral("SELECT Data_Hora_Cancelado FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                        {{QStringLiteral("o"), b}}).isNull());
    }

    void recusasDaPresenca_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("administrador");
        QTest::addColumn<QString>("mensagem");
        // Rows: a booking for tomorrow, one for yesterday even for an administrator, a cancelled
        // booking, and one that already has position 1.
        QTest::newRow("amanha") << "amanha" << false << "Registrar presença apenas no dia do agendamento!";
        QTest::newRow("ontem-administrador") << "ontem" << true << "Registrar presença apenas no dia do agendamento!";
        QTest::newRow("cancelado") << "cancelado" << false << "Atendimento Cancelado, não é possível registrar presença!";
        QTest::newRow("ja-presente") << "presente" << false << "Presença já registrada!";
    }
    void recusasDaPresenca()
    {
        QFETCH(QString, caso);
        QFETCH(bool, administrador);
        QFETCH(QString, mensagem);
        F.Sessao.FAdministrador = administrador;
        int a = -1;
        if (caso == u"amanha")
            a = Agendar(0, false, FHoje.addDays(1));
        else if (caso == u"ontem")
            a = Agendar(0, false, FHoje.addDays(-1));
        else if (caso == u"cancelado")
            a = F.Consulta(FProf, FPacientes.at(0), FHoje, false, false, true);
        else
            a = F.Consulta(FProf, FPacientes.at(0), FHoje, false, false, false, 1);
        const QVariant antes = Posicao(a);
        const TResultadoAgenda r = Listas().RegistrarPresenca(a);
        QVERIFY(!r);
        QCOMPARE(r.Mensagem, mensagem);
        // A refused registration leaves the position exactly as it was, null included.
        QCOMPARE(Posicao(a), antes);
    }

    void moverTrocaSoPacientesPresentes()
    {
        // semPosicao is never registered, so it stays last with no position.
        const int a = Agendar(0), b = Agendar(1), c = Agendar(2), semPosicao = Agendar(3);
        TListasDia l = Listas();
        for (int x : {a, b, c})
            l.RegistrarPresenca(x);
        // Mover takes the displayed Ordem list, a row index and a direction, with true meaning up.
        // Moving row 1 (a) up swaps it with b, and Numero 1 reports that a swap happened.
        QCOMPARE(l.Mover(Ordens(TLista::Normal), 1, true).Numero, 1);
        QCOMPARE(Ordens(TLista::Normal), (QList<int>{b, a, c, semPosicao}));
        QCOMPARE(Posicao(b).toInt(), 1);
        QCOMPARE(Posicao(a).toInt(), 2);

        // Top, bottom and a neighbour without position: nothing moves, nothing is said.
        QCOMPARE(l.Mover(Ordens(TLista::Normal), 0, true).Numero, 0);
        QCOMPARE(l.Mover(Ordens(TLista::Normal), 3, false).Numero, 0);
        // Row 2 (c) moving down meets a row without position: the result is Ok, but nothing moves
        // and Numero is 0.
        const TResultadoAgenda vizinho = l.Mover(Ordens(TLista::Normal), 2, false);
        QVERIFY(vizinho);
        QCOMPARE(vizinho.Numero, 0);
        QCOMPARE(Ordens(TLista::Normal), (QList<int>{b, a, c, semPosicao}));
        // An empty list moves nothing.
        QCOMPARE(l.Mover({}, 0, true).Numero, 0);

        // A started consultation moves only for an administrator.
        Iniciar(c);
        // c has started, so a non-administrator's move is refused and its position stays 3.
        const TResultadoAgenda r = l.Mover(Ordens(TLista::Normal), 2, true);
        QCOMPARE(r.Mensagem, QStringLiteral("Atendimento já iniciado, operação recusada!"));
        QCOMPARE(Posicao(c).toInt(), 3);
        F.Sessao.FAdministrador = true;
        // A new list object is built after the flag changes. The administrator's move swaps c with
        // a, putting c at position 2.
        QCOMPARE(Listas().Mover(Ordens(TLista::Normal), 2, true).Numero, 1);
        QCOMPARE(Posicao(c).toInt(), 2);
    }

    void linhasTotaisEModelo()
    {
        const int a = Agendar(0), b = Agendar(1), p = Agendar(2, true);
        F.Consulta(FProf, FPacientes.at(3), FHoje, false, false, true);   // cancelled
        F.Consulta(FProf, FPacientes.at(4), FHoje.addDays(1));            // another day
        TListasDia l = Listas();
        l.RegistrarPresenca(b);
        // Marks b as a return and a courtesy, with an observation and start and end times, to
        // drive the model's text and colours.
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET Retorno = 1, Cortesia = 1, Observacao = 'obs',"
                                  " Hora_Inicio = :i, Hora_Fim = :f WHERE Ordem = :o"),
                   {{QStringLiteral("i"), QTime(8, 5, 9)}, {QStringLiteral("f"), QTime(8, 40, 0)}, {QStringLiteral("o"), b}});

        const TTotaisDiaListas t = l.Totais(FProf, FHoje);
        // The cancelled booking and tomorrow's booking are left out: the normal list has a and b
        // scheduled, and only b present.
        QCOMPARE(t.Normal.Rodape(), QStringLiteral("Agendados: 2 / Presentes: 1"));
        QCOMPARE(t.Prioridade.Rodape(), QStringLiteral("Agendados: 1 / Presentes: 0"));
        QCOMPARE(t.Agendados(), 3);
        QCOMPARE(t.Presentes(), 1);

        TModeloListaDia modelo(TLista::Normal);
        // The tester checks the model's consistency while rows are set, and reports failures
        // through QtTest.
        QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        modelo.DefinirLinhas(l.Carregar(TLista::Normal, FProf, FHoje, false));
        // Three rows: b with a position, a without one, and the cancelled normal booking, which is
        // still loaded because ocultar is false.
        QCOMPARE(modelo.rowCount(), 3);
        QCOMPARE(modelo.Atendimentos().first(), b);
        QCOMPARE(modelo.TotalLinhas(), QStringLiteral("Total: 3"));
        QCOMPARE(modelo.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Posição"));
        QCOMPARE(modelo.headerData(9, Qt::Horizontal).toString(), QStringLiteral("Convênio"));
        // The patient cell shows "code - name".
        QCOMPARE(modelo.data(modelo.index(0, modelo.ColunaDe(QStringLiteral("Paciente")))).toString(),
                 QStringLiteral("2 - Paciente 2"));
        QCOMPARE(modelo.data(modelo.index(0, modelo.ColunaDe(QStringLiteral("Retorno")))).toString(), QStringLiteral("Sim"));
        // Row 1 is a, which has no position, so its position column is empty.
        QCOMPARE(modelo.data(modelo.index(1, 1)).toString(), QString());
        // The cancelled row is the one drawn struck through.
        QVERIFY(TModeloListaDia::Riscada(modelo.Linha(2)));

        const TLinhaAtendimento& linha = modelo.Linha(0);
        // Start times are kept as "hh:mm:ss" text.
        QCOMPARE(linha.Hora_Inicio, QStringLiteral("08:05:09"));
        QCOMPARE(TModeloListaDia::CorCelula(linha, QStringLiteral("Status")), QStringLiteral("#008000"));
        QCOMPARE(TModeloListaDia::CorCelula(linha, QStringLiteral("Cortesia")), QStringLiteral("#5B5BFF"));
        QCOMPARE(TModeloListaDia::CorCelula(linha, QStringLiteral("Procedimento")), QStringLiteral("#808080"));
        // A row without presence gets no status colour.
        QCOMPARE(TModeloListaDia::CorCelula(modelo.Linha(1), QStringLiteral("Status")), QString());

        const TDetalhesAtendimento d = TListasDia::Detalhes(linha);
        QCOMPARE(d.Iniciado_Em, QStringLiteral("08:05:09"));
        QCOMPARE(d.Finalizado_Em, QStringLiteral("08:40:00"));
        QCOMPARE(d.Observacao, QStringLiteral("obs"));
        QCOMPARE(d.PreConsulta_Realizada, QStringLiteral("Não"));
        QVERIFY(d.MostrarValor);
        QVERIFY(!d.MostrarConvenio);
        QVERIFY(!d.MostrarFormaRecebimento);
        QVERIFY(!d.MostrarMotivo);
        // Registrado_Em is 19 characters, the length of a date with a time to the second.
        QCOMPARE(d.Registrado_Em.size(), 19);

        TModeloListaDia prioridade(TLista::Prioridade);
        prioridade.DefinirLinhas(l.Carregar(TLista::Prioridade, FProf, FHoje, true));
        QCOMPARE(prioridade.Atendimentos(), QList<int>{p});
        // Column indexes differ between lists: in the priority list, column 5 is the insurer
        // field, while in the normal list the insurer header is at column 9.
        QCOMPARE(prioridade.Campo(5), QStringLiteral("Nome_Convenio"));
        Q_UNUSED(a);
    }

    void verificarRealizarPreConsulta_data()
    {
        // For the same case, the cancelled and already-done messages differ between the two lists,
        // so `lista` picks the list. The "pode" row expects Ok with an empty message.
        QTest::addColumn<int>("lista");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem-permissao") << 0 << "permissao" << "Sem permissão para esse recurso!";
        QTest::newRow("outro-dia") << 0 << "dia" << "Realizar pré-consulta apenas no dia do agendamento!";
        QTest::newRow("cancelado-normal") << 0 << "cancelado" << "Atendimento Cancelado, não é possível realizar pré-consulta!";
        QTest::newRow("cancelado-prioridade") << 1 << "cancelado" << "Atendimento cancelado, não é possível realizar pré-consulta!";
        QTest::newRow("iniciado") << 1 << "iniciado" << "Atendimendo já iniciado!";
        QTest::newRow("feita-normal") << 0 << "feita" << "Pré Atendimendo já realizado!";
        QTest::newRow("feita-prioridade") << 1 << "feita" << "Pré-consulta já realizada!";
        QTest::newRow("pode") << 0 << "ok" << "";
    }
    void verificarRealizarPreConsulta()
    {
        QFETCH(int, lista);
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        // The row is built in memory; the checks use only its flags, the session and the day.
        TLinhaAtendimento l;
        l.Cancelado = caso == u"cancelado";
        l.Hora_Inicio = caso == u"iniciado" ? QStringLiteral("09:00:00") : QString();
        l.PreConsulta_Realizada = caso == u"feita";
        F.Sessao.FPreConsulta_Perfil = caso != u"permissao";
        // The "dia" case checks against tomorrow, so the day no longer matches today.
        const QDate dia = caso == u"dia" ? FHoje.addDays(1) : FHoje;
        const TResultadoAgenda r =
            Listas().VerificarRealizarPreConsulta(l, lista ? TLista::Prioridade : TLista::Normal, dia);
        QCOMPARE(r.Ok, mensagem.isEmpty());
        QCOMPARE(r.Mensagem, mensagem);
    }

    void modelosDaPastaAtendimento()
    {
        // Creates the report tables (rb_folder, rb_item) that hold print templates.
        TGerenciadorTabela(F.C()).CriarTabelaReportBuild(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        auto pasta = [&](const QString& nome) {
            // RETURNING hands back the new folder_id in the same statement.
            TConsulta q(F.C(), QStringLiteral("INSERT INTO rb_folder (folder_name, parent_id) VALUES (:n, 0) RETURNING folder_id"));
            q.Param(QStringLiteral("n"), nome).Abrir();
            return q.Inteiro(QStringLiteral("folder_id"));
        };
        auto item = [&](int pastaId, const QString& nome, const QByteArray& modelo, bool apagado) {
            F.Executar(QStringLiteral("INSERT INTO rb_item (folder_id, item_name, item_type, modified, template, deleted)"
                                      " VALUES (:p, :n, 1, :m, :t, :d)"),
                       {{QStringLiteral("p"), pastaId}, {QStringLiteral("n"), nome},
                        {QStringLiteral("m"), QDateTime::currentDateTime()}, {QStringLiteral("t"), modelo},
                        {QStringLiteral("d"), apagado ? QVariant(QDateTime::currentDateTime()) : QVariant()}});
        };
        const int atendimento = pasta(QStringLiteral("Atendimento"));
        // The template holds an embedded NUL and is 9 bytes long, so it has to come back byte for
        // byte.
        item(atendimento, QStringLiteral("Ficha d'Ana"), QByteArray("ficha\0bin", 9), false);
        item(atendimento, QStringLiteral("Atestado"), "atestado", false);
        // Antigo is marked deleted: it is still listed, but its template loads empty.
        item(atendimento, QStringLiteral("Antigo"), "antigo", true);
        // An item in another folder must not be listed.
        item(pasta(QStringLiteral("Financeiro")), QStringLiteral("Caixa"), "caixa", false);

        TListasDia l = Listas();
        QStringList nomes;
        for (const TModeloImpressao& m : l.ModelosImpressao())
            nomes << m.Nome;
        // Only the Atendimento folder's items are listed, sorted by name, including the deleted
        // one and the name with an apostrophe.
        QCOMPARE(nomes, (QStringList{QStringLiteral("Antigo"), QStringLiteral("Atestado"), QStringLiteral("Ficha d'Ana")}));
        QCOMPARE(l.CarregarModelo(QStringLiteral("Ficha d'Ana")), QByteArray("ficha\0bin", 9));
        QVERIFY(l.CarregarModelo(QStringLiteral("Antigo")).isEmpty());
        // A name shaped like SQL matches no template and returns empty.
        QVERIFY(l.CarregarModelo(QStringLiteral("x' OR '1'='1")).isEmpty());

        F.Sessao.FNome_Micro = QStringLiteral("RECEPCAO1");
        // Booking 42 does not exist, yet the map still holds its Ordem as text, the session's
        // machine name and an Ordem_Paciente key.
        const QVariantMap p = l.ParametrosImpressao(42);
        QCOMPARE(p.value(QStringLiteral("Ordem_Atendimento")).toString(), QStringLiteral("42"));
        QCOMPARE(p.value(QStringLiteral("Nome_Micro")).toString(), QStringLiteral("RECEPCAO1"));
        QVERIFY(p.contains(QStringLiteral("Ordem_Paciente")));
    }
};

QTEST_GUILESS_MAIN(TstListas)
#include "tst_listas.moc"
