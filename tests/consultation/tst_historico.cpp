// The consultation search, a patient's history and the cancelling of prescriptions.
#include "consultation/uHistorico.h"
#include "consultation/uPrescricoes.h"
#include "tests/scheduling/uFixtureAgenda.h"

#include <QtTest>

class TstHistorico : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    // Filled by initTestCase; -1 is also the value that buscar passes as "no filter".
    int FAna = -1, FBeto = -1, FJose = -1, FMaria = -1;
    // Read once when the object is built; every date in the fixture and in the data rows is an
    // offset from it, so the expected sets hold on any day.
    QDate FHoje = QDate::currentDate();
    // Consultations by name, to read the expected sets in the table.
    QHash<QString, int> FConsultas;

    // Books a consultation and gives it a start and an end time, which is what sets it apart from
    // the unfinished one made in initTestCase. The name goes into FConsultas so the data rows can
    // list expected results by name instead of by generated Ordem.
    int Finalizada(const QString& nome, int prof, int pac, const QDate& dia, int posicao)
    {
        const int c = F.Consulta(prof, pac, dia, false, false, false, posicao);
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = :i, Hora_Fim = :f WHERE Ordem = :o"),
                   {{QStringLiteral("i"), QTime(9, 0)}, {QStringLiteral("f"), QTime(9, 30)}, {QStringLiteral("o"), c}});
        FConsultas.insert(nome, c);
        return c;
    }

private slots:
    void initTestCase()
    {
        // A failed QVERIFY in initTestCase skips every other test function, so nothing runs
        // against an unprepared database.
        QVERIFY(F.Preparar());
        F.Limpar();
        // Prescriptions are cleared here so that cancelarPrescricao starts with none: its list
        // holds exactly one entry and the next number is 2.
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Consulta_Prescricao"));
        const int esp = F.NovaEspecialidade();
        FAna = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), esp);
        FBeto = F.NovoProfissional(11, QStringLiteral("Dr. Beto"), esp);
        FJose = F.NovoPaciente(100, QStringLiteral("JOSE"));
        FMaria = F.NovoPaciente(101, QStringLiteral("MARIA"));
        // Queue positions restart every day: an old consultation may hold a high one.
        Finalizada(QStringLiteral("ana-jose-antiga"), FAna, FJose, FHoje.addDays(-10), 9);
        Finalizada(QStringLiteral("beto-jose-ontem"), FBeto, FJose, FHoje.addDays(-1), 2);
        Finalizada(QStringLiteral("ana-maria-ontem"), FAna, FMaria, FHoje.addDays(-1), 3);
        Finalizada(QStringLiteral("ana-maria-hoje"), FAna, FMaria, FHoje, 4);
        // Never finished: in no search and no history.
        F.Consulta(FAna, FJose, FHoje, false, false, false, 5);
    }

    void buscar_data()
    {
        QTest::addColumn<QString>("profissional");
        QTest::addColumn<QString>("paciente");
        QTest::addColumn<int>("de");   // days from today; 1: no date filter
        QTest::addColumn<int>("ate");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList todas{QStringLiteral("ana-jose-antiga"), QStringLiteral("beto-jose-ontem"),
                                QStringLiteral("ana-maria-ontem"), QStringLiteral("ana-maria-hoje")};
        QTest::newRow("sem filtro") << "" << "" << 1 << 1 << todas;
        QTest::newRow("profissional") << "Ana" << "" << 1 << 1
                                      << QStringList{"ana-jose-antiga", "ana-maria-ontem", "ana-maria-hoje"};
        QTest::newRow("paciente") << "" << "Jose" << 1 << 1 << QStringList{"ana-jose-antiga", "beto-jose-ontem"};
        QTest::newRow("os dois") << "Ana" << "Maria" << 1 << 1 << QStringList{"ana-maria-ontem", "ana-maria-hoje"};
        // Both limits are yesterday: the filter covers a single day and returns yesterday's two
        // consultations, position 2 before 3.
        QTest::newRow("um dia") << "" << "" << -1 << -1 << QStringList{"beto-jose-ontem", "ana-maria-ontem"};
        // Data2 is today, and today's consultation is expected, so the upper limit is inclusive.
        QTest::newRow("periodo inclui o ultimo dia") << "" << "" << -1 << 0
                                                     << QStringList{"beto-jose-ontem", "ana-maria-ontem", "ana-maria-hoje"};
        // Beto's only consultation is yesterday, and ana-jose-antiga at -10 lies one day past -11,
        // so the period yields nothing.
        QTest::newRow("nada no periodo") << "Beto" << "" << -30 << -11 << QStringList{};
    }
    void buscar()
    {
        QFETCH(QString, profissional);
        QFETCH(QString, paciente);
        QFETCH(int, de);
        QFETCH(int, ate);
        QFETCH(QStringList, esperadas);
        TFiltroBusca f;
        // Any other text yields -1, the unfiltered value used by rows that name nobody.
        f.Profissional = profissional == u"Ana" ? FAna : profissional == u"Beto" ? FBeto : -1;
        f.Paciente = paciente == u"Jose" ? FJose : paciente == u"Maria" ? FMaria : -1;
        // The dates are set even when PorData is off, so only the flag can switch the date filter
        // off.
        f.PorData = de != 1;
        f.Data1 = FHoje.addDays(de);
        f.Data2 = FHoje.addDays(ate);
        QList<int> obtidas;
        for (const TConsultaHistorico& c : THistorico(F.C()).Buscar(f))
            obtidas << c.Ordem;
        QList<int> ordens;
        for (const QString& e : esperadas)
            ordens << FConsultas.value(e);
        // QList comparison checks order as well as content.
        QCOMPARE(obtidas, ordens);   // by day, then queue position
    }

    void linhaDaBusca()
    {
        TFiltroBusca f;
        f.Paciente = FJose;
        const auto r = THistorico(F.C()).Buscar(f);
        QCOMPARE(r.size(), 2);
        // The patient column is "code - name" and the times come back as hh:mm:ss text.
        QCOMPARE(r.at(0).Paciente, QStringLiteral("100 - JOSE"));
        QCOMPARE(r.at(0).Hora_Inicio, QStringLiteral("09:00:00"));
        QCOMPARE(r.at(0).Hora_Fim, QStringLiteral("09:30:00"));
        QCOMPARE(r.at(0).Prioridade, QStringLiteral("Não"));
        // Row 1 is Beto's consultation of yesterday; row 0 is Ana's of ten days ago.
        QCOMPARE(r.at(1).Profissional, QStringLiteral("Dr. Beto"));
    }

    void historicoDoPaciente()
    {
        THistorico h(F.C());
        const auto jose = h.Consultas(FJose);
        QCOMPARE(jose.size(), 2);   // the unfinished one is left out
        QCOMPARE(jose.at(0).Ordem, FConsultas.value(QStringLiteral("ana-jose-antiga")));
        // Both professionals were given a specialty in initTestCase, so the history line must
        // carry one.
        QCOMPARE(jose.at(0).Especialidade.isEmpty(), false);
        const int semNada = F.NovoPaciente(102, QStringLiteral("SEM CONSULTAS"));
        // Booked but never given times: a patient whose only consultation is unfinished gets an
        // empty history.
        F.Consulta(FAna, semNada, FHoje);
        QVERIFY(h.Consultas(semNada).isEmpty());
    }

    void buscarPorCodigo()
    {
        THistorico h(F.C());
        // Patients and professionals are looked up by their code as text; a code that is unknown,
        // empty or not a number gives an empty result.
        QCOMPARE(h.Paciente(QStringLiteral("101"))->Ordem, FMaria);
        QVERIFY(!h.Paciente(QStringLiteral("999")));
        QVERIFY(!h.Paciente(QString()));
        QCOMPARE(h.Profissional(QStringLiteral("11"))->Nome, QStringLiteral("Dr. Beto"));
        QVERIFY(!h.Profissional(QStringLiteral("1x")));
        // A user without a specialty is no professional.
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Apelido, Nome, Senha) VALUES (12, 'rec', 'Recepcao', 'x')"));
        // User 12 exists but has no specialty, so the professional lookup refuses it.
        QVERIFY(!h.Profissional(QStringLiteral("12")));
    }

    // A blank reason changes nothing; a reason cancels (upper case, cut at 120) and the
    // prescription stays listed; numbering goes on after it.
    void cancelarPrescricao()
    {
        TPrescricoes p(F.C());
        const int c = FConsultas.value(QStringLiteral("ana-jose-antiga"));
        const int a = p.Inserir(c, QByteArray("{\\rtf1 a}"), QString()).Numero;
        // A reason of only spaces is refused: Feito is false and the prescription stays active.
        QVERIFY(!p.Cancelar(a, QStringLiteral("   "), FAna).Feito);
        QVERIFY(!p.Listar(c).at(0).Cancelada());

        // 16 characters plus 200 gives 216; the stored reason is upper-cased and cut to 120.
        QVERIFY(p.Cancelar(a, QStringLiteral("receita trocada ") + QString(200, QLatin1Char('x')), FAna).Feito);
        const auto lista = p.Listar(c);
        QCOMPARE(lista.size(), 1);
        QVERIFY(lista.at(0).Cancelada());
        QVERIFY(lista.at(0).MotivoCancelamento.startsWith(QStringLiteral("RECEITA TROCADA X")));
        QCOMPARE(lista.at(0).MotivoCancelamento.size(), 120);
        // The cancelling user and a timestamp are written to the row.
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Ordem_Usuario_Cancelamento FROM KV_Clinica_Consulta_Prescricao WHERE Ordem = :o"),
                           {{QStringLiteral("o"), a}}),
                 FAna);
        QVERIFY(!F.Valor(QStringLiteral("SELECT Data_Hora_Cancelamento FROM KV_Clinica_Consulta_Prescricao WHERE Ordem = :o"),
                         {{QStringLiteral("o"), a}})
                     .isNull());
        int codigo = 0;
        // The out parameter receives the new prescription's number; the cancelled one still
        // counts, so it is 2.
        p.Inserir(c, QByteArray("{\\rtf1 b}"), QString(), &codigo);
        QCOMPARE(codigo, 2);
    }
};

// Runs under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstHistorico)
#include "tst_historico.moc"
