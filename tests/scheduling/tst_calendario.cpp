/*
 * Tests TCalendarioAgenda against a database that TFixtureAgenda prepares once in initTestCase and
 * empties before each test in init. init also creates one specialty and the units Centro and
 * Norte, and sets the session's user unit to Centro. The tests cover loading a professional by
 * code, the weekdays served at the user's unit, the 42-cell month grid, the limit markers of a
 * cell, and month totals checked against direct counts. Each test gets a calendar from
 * Calendario(). A test that changes F.Sessao part way through keeps using the same calendar object
 * and expects the change to show in its results.
 */
#include "scheduling/uCalendarioAgenda.h"
#include "uFixtureAgenda.h"

#include <QtTest>

class TstCalendario : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    // Set by init before every test; -1 only until then.
    int FEspecialidade = -1;
    int FCentro = -1;
    int FNorte = -1;

    // Builds a new calendar on each call from the fixture's connection and session.
    TCalendarioAgenda Calendario() { return TCalendarioAgenda(F.C(), F.Sessao); }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
    }
    void init()
    {
        F.Limpar();
        FEspecialidade = F.NovaEspecialidade();
        FCentro = F.NovaUnidade(QStringLiteral("Centro"), QStringLiteral("$00FF8000"));
        FNorte = F.NovaUnidade(QStringLiteral("Norte"), QStringLiteral("$000000FF"));
        // Centro becomes the user's unit, so only weekdays scheduled at Centro count as bookable
        // days in the tests below.
        F.Sessao.FOrdem_Unidade_Usuario = QString::number(FCentro);
    }

    void carregarProfissional_data()
    {
        // Each row sets both limits of the professional to `limite`. A null limit and a negative
        // one both load as 0 with an empty label. An explicit 0 loads as 0 with the label "0", so
        // only the label tells "no limit" from "limit zero".
        QTest::addColumn<QVariant>("limite");
        QTest::addColumn<int>("valor");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("nulo") << QVariant() << 0 << QString();
        QTest::newRow("menos-um") << QVariant(-1) << 0 << QString();
        QTest::newRow("zero") << QVariant(0) << 0 << QStringLiteral("0");
        QTest::newRow("dez") << QVariant(10) << 10 << QStringLiteral("10");
    }
    void carregarProfissional()
    {
        QFETCH(QVariant, limite);
        QFETCH(int, valor);
        QFETCH(QString, rotulo);
        const int ordem = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), FEspecialidade, limite, limite, 0);
        // The code is passed with spaces around it and still finds professional 10, so the lookup
        // has to ignore surrounding blanks.
        const TProfissionalAgenda p = Calendario().CarregarProfissional(QStringLiteral(" 10 "));
        QCOMPARE(p.Ordem, ordem);
        QCOMPARE(p.Nome, QStringLiteral("Dra. Ana"));
        QCOMPARE(p.Titulo(), QStringLiteral("Agenda - Dra. Ana"));
        QCOMPARE(p.Valor_Consulta, TMoeda::DeInteiro(150));
        QCOMPARE(p.Limite_Normal, valor);
        QCOMPARE(p.Limite_Retorno, valor);
        QCOMPARE(p.RotuloLimiteNormal, rotulo);
        QCOMPARE(p.RotuloLimiteRetorno, rotulo);
        // A form of 0 is "none".
        QCOMPARE(p.Ordem_PreConsulta, -1);
        QCOMPARE(p.TemPreConsultaTexto(), QStringLiteral("NÃO"));
    }

    void profissionalNaoEncontrado_data()
    {
        // The rows cover a code with no row, and professional 20, whose specialty 999 was never
        // created, so a professional without an existing specialty counts as not found. They also
        // cover a code carrying SQL text that must not match professional 10, and an empty code.
        QTest::addColumn<QString>("codigo");
        QTest::newRow("inexistente") << QStringLiteral("99");
        QTest::newRow("sem-especialidade") << QStringLiteral("20");
        QTest::newRow("texto-com-sql") << QStringLiteral("10 or 1=1");
        QTest::newRow("vazio") << QString();
    }
    void profissionalNaoEncontrado()
    {
        QFETCH(QString, codigo);
        F.NovoProfissional(10, QStringLiteral("Dra. Ana"), FEspecialidade);
        F.NovoProfissional(20, QStringLiteral("Sem Esp"), 999);
        const TProfissionalAgenda p = Calendario().CarregarProfissional(codigo);
        QVERIFY(!p.Encontrado());
        // When nothing is found, the title falls back to the placeholder instead of a name.
        QCOMPARE(p.Titulo(), QStringLiteral("Agenda - Selecione um profissional"));
    }

    // Monday and Wednesday at the user's unit, Friday at another one.
    void diasAtendimentoECabecalhos()
    {
        const int prof = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), FEspecialidade);
        const int semCor = F.NovaUnidade(QStringLiteral("Sul"), QString());
        // No times are given here, so the fixture's default hours apply; Wednesday and Friday pass
        // explicit ones.
        F.Horario(prof, QStringLiteral("2-Segunda"), FCentro);
        F.Horario(prof, QStringLiteral("4-Quarta"), FCentro, QStringLiteral("13:00:00"), QStringLiteral("18:00:00"));
        F.Horario(prof, QStringLiteral("6-Sexta"), FNorte, QStringLiteral("07:00:00"), QStringLiteral("11:00:00"));
        TCalendarioAgenda c = Calendario();
        const TDiasAtendimento dias = c.DiasAtendimento(prof);
        // The string holds a comma before each served weekday number, with Sunday as 1. Monday and
        // Wednesday at Centro give ",2,4". Friday is served only at Norte, so it is left out.
        QCOMPARE(dias.Dias_Atendimento, QStringLiteral(",2,4"));
        // Headers are indexed by weekday minus one: index 1 is Monday and index 5 is Friday.
        // Friday belongs to another unit, so its header has unit 0 and no hint.
        QCOMPARE(dias.Cabecalhos[1].Ordem_Unidade, FCentro);
        QCOMPARE(dias.Cabecalhos[1].Cor, QStringLiteral("$00FF8000"));
        QCOMPARE(dias.Cabecalhos[1].Dica, QStringLiteral("Unidade: Centro"));
        QCOMPARE(dias.Cabecalhos[5].Ordem_Unidade, 0);
        QVERIFY(dias.Cabecalhos[5].Dica.isEmpty());

        // In 2025, 3 March is a Monday, 5 March a Wednesday and 7 March a Friday.
        const QDate segunda(2025, 3, 3), quarta(2025, 3, 5), sexta(2025, 3, 7);
        QVERIFY(c.PodeAgendar(dias, segunda));
        QVERIFY(c.PodeAgendar(dias, quarta));
        // Friday has hours, but they are at Norte, so a user at Centro cannot book it.
        QVERIFY(!c.PodeAgendar(dias, sexta));
        // Hours come back as "start - end", exactly as stored.
        QCOMPARE(c.Horario(prof, quarta), QStringLiteral("13:00:00 - 18:00:00"));
        // The hours of a weekday are read at any unit.
        QCOMPARE(c.Horario(prof, sexta), QStringLiteral("07:00:00 - 11:00:00"));
        // 4 March is a Tuesday, which has no schedule yet, so no hours are returned.
        QVERIFY(c.Horario(prof, QDate(2025, 3, 4)).isEmpty());

        // A unit without a colour still owns its weekday: booking stays possible there.
        F.Sessao.FOrdem_Unidade_Usuario = QString::number(semCor);
        // The user's unit is now Sul, which has no colour, and Tuesday is scheduled there.
        F.Horario(prof, QStringLiteral("3-Terça"), semCor);
        const TDiasAtendimento sul = c.DiasAtendimento(prof);
        // Only Tuesday remains; the Centro days drop out once the user's unit changes.
        QCOMPARE(sul.Dias_Atendimento, QStringLiteral(",3"));
        // Index 2 is Tuesday. Its colour is empty, yet 4 March is still bookable, so a missing
        // colour does not disable the day.
        QVERIFY(sul.Cabecalhos[2].Cor.isEmpty());
        QVERIFY(c.PodeAgendar(sul, QDate(2025, 3, 4)));

        // A user without a unit sees no day at all.
        F.Sessao.FOrdem_Unidade_Usuario = QStringLiteral("0");
        QVERIFY(c.DiasAtendimento(prof).Vazio());
    }

    // March 2025 starts on a Saturday: cells 7 to 37.
    void mesComecandoNoSabado()
    {
        const int prof = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), FEspecialidade);
        F.Horario(prof, QStringLiteral("2-Segunda"), FCentro);
        F.Horario(prof, QStringLiteral("4-Quarta"), FCentro);
        TCalendarioAgenda c = Calendario();
        const TProfissionalAgenda p = c.CarregarProfissional(QStringLiteral("10"));
        // The grid always has 42 cells. Celulas is 0-based, while cell numbers i, PrimeiraColuna,
        // NumeroCelula and Data are 1-based, hence the i - 1.
        const TMesCalendario m = c.MontarMes(p, c.DiasAtendimento(prof), 2025, 3);
        // Day 1 falls in column 7 because the week starts on Sunday at column 1 and 1 March 2025
        // is a Saturday.
        QCOMPARE(m.PrimeiraColuna, 7);
        for (int i = 1; i <= 42; ++i) {
            const TCelulaCalendario& cel = m.Celulas[i - 1];
            // 31 days starting at cell 7 end at cell 7 + 31 - 1 = 37. Cells outside 7..37 are
            // blanks with day 0, disabled and without a legend.
            if (i < 7 || i > 37) {
                QCOMPARE(cel.Dia, 0);
                QVERIFY(!cel.Habilitada);
                QVERIFY(cel.Legenda().isEmpty());
                continue;
            }
            // Cell i holds day i - 6; for example, cell 9 is 3 March.
            QCOMPARE(cel.Dia, i - 6);
            const int diaSemana = TCalendarioAgenda::DiaSemana(m.Data(i));
            // Only Mondays (2) and Wednesdays (4) are enabled, the days scheduled at the user's
            // unit.
            QCOMPARE(cel.Habilitada, diaSemana == 2 || diaSemana == 4);
            // Enabled cells take the colour of the user's unit, and disabled ones get none.
            QCOMPARE(cel.Cor, cel.Habilitada ? QStringLiteral("$00FF8000") : QString());
        }
        // The legend right-aligns the day in three characters, so day 1 reads "  1".
        QCOMPARE(m.Celulas[6].Legenda(), QStringLiteral("  1"));
        // The cell number is the day plus 6 in this month: 31 + 6 = 37.
        QCOMPARE(m.NumeroCelula(31), 37);
        QCOMPARE(m.Data(9), QDate(2025, 3, 3));
    }

    void marcadoresDeLimite_data()
    {
        // Each row has limits of 10 normal and 5 return bookings, except "sem-limites". A count
        // that reaches its limit gets a dot of 18, and a count below it gets 12: 10 normals give
        // 18, 9 give 12. Red appears in the rows with 5 or more returns (10+5, 9+6) and not in
        // 10+2 or 10+3, so a full normal limit alone does not turn the total red. With both limits
        // at 0, every dot is 18 and nothing is red. A count of 0 hides its dot.
        QTest::addColumn<int>("limiteNormal");
        QTest::addColumn<int>("limiteRetorno");
        QTest::addColumn<int>("normais");
        QTest::addColumn<int>("retornos");
        QTest::addColumn<bool>("vermelho");
        QTest::addColumn<int>("pontoNormal");    // 0 hidden
        QTest::addColumn<int>("pontoRetorno");
        QTest::newRow("10+2") << 10 << 5 << 10 << 2 << false << 18 << 12;
        QTest::newRow("10+3") << 10 << 5 << 10 << 3 << false << 18 << 12;
        QTest::newRow("10+5") << 10 << 5 << 10 << 5 << true << 18 << 18;
        QTest::newRow("9+6") << 10 << 5 << 9 << 6 << true << 12 << 18;
        QTest::newRow("sem-limites") << 0 << 0 << 30 << 1 << false << 18 << 18;
        QTest::newRow("so-retornos") << 10 << 5 << 0 << 2 << false << 0 << 12;
        QTest::newRow("vazio") << 10 << 5 << 0 << 0 << false << 0 << 0;
    }
    void marcadoresDeLimite()
    {
        QFETCH(int, limiteNormal);
        QFETCH(int, limiteRetorno);
        QFETCH(int, normais);
        QFETCH(int, retornos);
        QFETCH(bool, vermelho);
        QFETCH(int, pontoNormal);
        QFETCH(int, pontoRetorno);
        TCelulaCalendario c;
        // Totais is brace-initialised as {Normais, Retornos}.
        c.Totais = {normais, retornos};
        // AplicarLimites is static: it reads only the cell's totals and the two limits, and writes
        // the display flags back into the cell.
        TCalendarioAgenda::AplicarLimites(c, limiteNormal, limiteRetorno);
        // The total is shown whenever the day has any booking, normal or return.
        QCOMPARE(c.MostrarTotal, normais + retornos > 0);
        QCOMPARE(c.TotalVermelho, vermelho);
        QCOMPARE(c.MostrarPontoNormal, pontoNormal > 0);
        QCOMPARE(c.MostrarPontoRetorno, pontoRetorno > 0);
        // Size and hint are checked only in rows where the dot is expected to show.
        if (pontoNormal) {
            QCOMPARE(c.TamanhoPontoNormal, pontoNormal);
            QCOMPARE(c.DicaNormal, QStringLiteral("Normais: %1").arg(normais));
        }
        if (pontoRetorno) {
            QCOMPARE(c.TamanhoPontoRetorno, pontoRetorno);
            QCOMPARE(c.DicaRetorno, QStringLiteral("Retornos: %1").arg(retornos));
        }
    }

    // The grouped month gives, day by day, the counts a per-day read gives.
    void totaisDoMesIguaisAosDoDia()
    {
        // The limits here are 2 and 1. Day 3 gets two normal bookings and one return, which
        // reaches both limits and turns its total red.
        const int prof = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), FEspecialidade, 2, 1);
        const int outro = F.NovoProfissional(11, QStringLiteral("Dr. Bruno"), FEspecialidade);
        // Every weekday is scheduled at Centro, so every day of March is enabled and each one gets
        // counted.
        for (const char* d : {"1-Domingo", "2-Segunda", "3-Terça", "4-Quarta", "5-Quinta", "6-Sexta", "7-Sábado"})
            F.Horario(prof, QString::fromUtf8(d), FCentro);
        const int pac = F.NovoPaciente(1, QStringLiteral("Paciente"));
        const QDate d3(2025, 3, 3), d31(2025, 3, 31);
        F.Consulta(prof, pac, d3);
        F.Consulta(prof, pac, d3, false, true);          // priority counts as normal
        F.Consulta(prof, pac, d3, true);
        F.Consulta(prof, pac, d3, false, false, true);   // cancelled: never counted
        // A booking for another professional must not reach Dra. Ana's cells.
        F.Consulta(outro, pac, d3);
        // 28 February and 1 April sit just outside March and must not spill into its first or last
        // cell.
        F.Consulta(prof, pac, QDate(2025, 2, 28));
        F.Consulta(prof, pac, QDate(2025, 4, 1));
        // A booking with a time of day still belongs to its day.
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional)"
                                  " VALUES (:d, :pa, :pr)"),
                   {{QStringLiteral("d"), QDateTime(d31, QTime(18, 30))}, {QStringLiteral("pa"), pac},
                    {QStringLiteral("pr"), prof}});

        TCalendarioAgenda c = Calendario();
        const TProfissionalAgenda p = c.CarregarProfissional(QStringLiteral("10"));
        const TMesCalendario m = c.MontarMes(p, c.DiasAtendimento(prof), 2025, 3);
        // DataDe comes from the connection's SQL dialect. It compares Data_Agendado by date, so
        // the reference count also matches the 31 March 18:30 booking.
        const QString dia = F.C().Dialeto().DataDe(QStringLiteral("Data_Agendado"));
        for (int d = 1; d <= 31; ++d) {
            const QDate data(2025, 3, d);
            // Counts straight from the table, skipping cancelled rows and filtering by the return
            // flag. It is the per-day reference the grouped month must agree with.
            auto contar = [&](int retorno) {
                return F.Contar(QStringLiteral("KV_Clinica_Consulta"),
                                QStringLiteral("Cancelado = 0 AND Retorno = :r AND Ordem_Profissional = :p AND %1 = :d").arg(dia),
                                {{QStringLiteral("r"), retorno}, {QStringLiteral("p"), prof}, {QStringLiteral("d"), data}});
            };
            // NumeroCelula maps a day to its 1-based cell, and Celulas is 0-based.
            const TCelulaCalendario& cel = m.Celulas[m.NumeroCelula(d) - 1];
            QCOMPARE(cel.Totais.Normais, contar(0));
            QCOMPARE(cel.Totais.Retornos, contar(1));
        }
        const TCelulaCalendario& tres = m.Celulas[m.NumeroCelula(3) - 1];
        // Day 3 holds one normal, one priority (counted as normal) and one return: 3 in total. The
        // cancelled booking and the other professional's booking are excluded.
        QCOMPARE(tres.Total(), 3);
        QVERIFY(tres.TotalVermelho);
        // The booking made at 18:30 on 31 March counts on that day.
        QCOMPARE(m.Celulas[m.NumeroCelula(31) - 1].Totais.Normais, 1);
        QCOMPARE(m.Celulas[m.NumeroCelula(1) - 1].Total(), 0);
    }

    void nomesDosMeses()
    {
        // MesSelecionado turns a Portuguese month name into a two-digit month string.
        QCOMPARE(TCalendarioAgenda::MesSelecionado(QStringLiteral("Março")), QStringLiteral("03"));
        QCOMPARE(TCalendarioAgenda::MesSelecionado(QStringLiteral("Dezembro")), QStringLiteral("12"));
        // A name must match exactly: "Marco", without the cedilla, is not recognised and gives 0.
        QCOMPARE(TCalendarioAgenda::MesDoNome(QStringLiteral("Marco")), 0);
        // DiaSemana numbers Sunday 1 through Saturday 7, the same numbers as the schedule's
        // weekday prefixes and Dias_Atendimento.
        QCOMPARE(TCalendarioAgenda::DiaSemana(QDate(2025, 3, 2)), 1);   // a Sunday
        QCOMPARE(TCalendarioAgenda::DiaSemana(QDate(2025, 3, 1)), 7);   // a Saturday
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstCalendario)
#include "tst_calendario.moc"
