/*
 * Runs Qt Test cases against the report engine over a fixture database. They cover parameter
 * checks, refusal of anything but one reading query, server-side time and row limits, bands that
 * do not fit the page, nesting depth, image decoding, bound values, value formats, exact money
 * totals, long rich text, master-detail reads and the stored template format. Every test shares
 * the fixture F, which initTestCase seeds with patients 1 ANA and 2 BRUNO, and several tests check
 * that count is still 2 to prove nothing was written. Modelo builds a one-source template, and Pdf
 * runs Preparar and then Imprimir into a PDF that is read back as text. Rows that use
 * PostgreSQL-only syntax are added only when the connection's dialect reports that engine.
 */
#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "reports/uDadosRelatorio.h"
#include "reports/uMotorRelatorio.h"
#include "uFixtureRelatorios.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPdfWriter>
#include <QTextDocument>
#include <QtTest>

// The engine: parameters, read-only data sources, fields and their formats, pagination.
class TstMotor : public QObject {
    Q_OBJECT
    TFixtureRelatorios F;

    // Builds a template named "Teste" with one source "Dados" running sql, which also feeds the
    // detail band; the band prints the Nome column once per row, so a test can look for a
    // patient's name in the output.
    static TModeloRelatorio Modelo(const QString& sql, const QList<TParametroRelatorio>& parametros = {})
    {
        TModeloRelatorio m;
        m.Nome = QStringLiteral("Teste");
        m.Parametros = parametros;
        m.Fontes = {{QStringLiteral("Dados"), sql}};
        m.FonteDetalhe = QStringLiteral("Dados");
        m.Detalhe.Html = QStringLiteral("<p>[Dados.Nome]</p>");
        return m;
    }
    // Takes the template by value and moves it into the engine; Preparar runs before the writer
    // exists, and the writer's resolution (TMotorRelatorio::Dpi cast to int) and page layout come
    // from the engine before Imprimir draws; returns the file path for F.TextoPdf or F.PaginasPdf.
    QString Pdf(TModeloRelatorio m, const QVariantMap& parametros, const QString& arquivo)
    {
        TMotorRelatorio motor(F.C(), std::move(m), parametros);
        motor.Preparar();
        QPdfWriter pdf(F.Arquivo(arquivo));
        pdf.setResolution(int(TMotorRelatorio::Dpi));
        pdf.setPageLayout(motor.LayoutPagina());
        motor.Imprimir(pdf);
        return F.Arquivo(arquivo);
    }
    // Later tests expect 2 here, the patients seeded in initTestCase, as proof that a refused
    // statement removed nothing.
    int Pacientes() { return F.Valor(QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Paciente")).toInt(); }
    void NovoPaciente(int codigo, const QString& nome)
    {
        // Goes through the fixture's own connection with bound values, not through the report
        // connection under test.
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (:c, :n)"),
                   {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
    }

private slots:
    void initTestCase()
    {
        // If the fixture cannot be prepared the whole suite stops here, before any row is
        // inserted.
        QVERIFY(F.Preparar());
        NovoPaciente(1, QStringLiteral("ANA"));
        NovoPaciente(2, QStringLiteral("BRUNO"));
    }

    // Each parameter the caller sets must exist in the template, and each value must read
    // as its type; the error names the parameter and nothing is read.
    void parametrosErrados_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantMap>("parametros");
        QTest::addColumn<QString>("nomeado");
        const QString sql = QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente WHERE Codigo = :Codigo");
        // The caller sets Ordem_Consulta, which the template (it declares only Codigo) does not
        // define.
        QTest::newRow("não definido") << sql << QVariantMap{{QStringLiteral("Ordem_Consulta"), 1}} << QStringLiteral("\"Ordem_Consulta\"");
        // "1a" cannot be read as an integer for the Codigo parameter.
        QTest::newRow("inteiro inválido") << sql << QVariantMap{{QStringLiteral("Codigo"), QStringLiteral("1a")}} << QStringLiteral("\"Codigo\"");
        // The SQL names :Outro, which no parameter declares, and the caller passes no values at
        // all.
        QTest::newRow("usado no SQL e não definido")
            << QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente WHERE Codigo = :Outro") << QVariantMap{} << QStringLiteral("\"Outro\"");
    }
    void parametrosErrados()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantMap, parametros);
        QFETCH(QString, nomeado);
        // Every row uses the same template, declaring one parameter Codigo of type "inteiro"; only
        // sql and the caller's values vary.
        TMotorRelatorio motor(F.C(), Modelo(sql, {{QStringLiteral("Codigo"), QStringLiteral("inteiro"), QStringLiteral("1")}}), parametros);
        try {
            motor.Preparar();
            // Reached only if Preparar returned; an exception of another type escapes the catch
            // and fails the test too.
            QFAIL("aceitou");
        } catch (const TErroRelatorio& e) {
            // The expected name is quoted in nomeado, so the check also proves the message quotes
            // it.
            QVERIFY2(e.Mensagem().contains(nomeado), qPrintable(e.Mensagem()));
        }
    }

    // A template can never change data: statements other than one query are refused, and
    // the reading connection itself refuses writes.
    void fonteSomenteLeitura_data()
    {
        QTest::addColumn<QString>("sql");
        // Rows: a plain DELETE, a SELECT followed by a DELETE in one text, an UPDATE hidden behind
        // a block comment and a line comment, and a DROP.
        QTest::newRow("delete") << QStringLiteral("DELETE FROM KV_Clinica_Paciente");
        QTest::newRow("depois de um select") << QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente; DELETE FROM KV_Clinica_Paciente");
        QTest::newRow("comentário antes") << QStringLiteral("/* lista */ -- x\n UPDATE KV_Clinica_Paciente SET Nome = 'X'");
        QTest::newRow("drop") << QStringLiteral("DROP TABLE KV_Clinica_Paciente");
    }
    void fonteSomenteLeitura()
    {
        QFETCH(QString, sql);
        TMotorRelatorio motor(F.C(), Modelo(sql), {});
        // After the refusal the patient count and ANA's name are read again to show the statement
        // never ran.
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, motor.Preparar());
        QCOMPARE(Pacientes(), 2);
        QCOMPARE(F.Valor(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente WHERE Codigo = 1")).toString(), QStringLiteral("ANA"));
    }
    // The report connection itself (not our reading of the text) refuses whatever is not one
    // query that reads what reports may read. Each text goes straight to the connection.
    void conexaoDeLeituraResisteAtaques_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("arquivo");   // must not appear (a program run on the server)
        // Harmless in itself: only the server's one-statement rule refuses it (the writes after
        // it are tried below).
        const QString apagar = QStringLiteral("; COMMIT; BEGIN READ WRITE; SELECT 1");
        // Each row's second column is empty except for the COPY row, whose marker file must not be
        // created.
        QTest::newRow("segundo comando") << QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente; DELETE FROM KV_Clinica_Paciente") << QString();
        QTest::newRow("delete") << QStringLiteral("DELETE FROM KV_Clinica_Paciente") << QString();
        QTest::newRow("delete numa cte") << QStringLiteral("WITH d AS (DELETE FROM KV_Clinica_Paciente RETURNING 1) SELECT COUNT(*) FROM d") << QString();
        // The rows below use functions and quoting that exist only on PostgreSQL, so other engines
        // test just the three rows above.
        if (F.C().Dialeto().Motor() != TMotor::PostgreSQL)
            return;
        // These two rows put a quote character inside PostgreSQL's $$ and E'' quoting and append
        // apagar, so only the server's own parse can tell the text is more than one statement.
        QTest::newRow("aspas $$") << QStringLiteral("SELECT $$'$$") + apagar << QString();
        QTest::newRow("aspas E''") << QStringLiteral("SELECT E'\\''") + apagar << QString();
        // Path of a file that COPY TO PROGRAM would create; the test checks afterwards that it
        // does not exist.
        const QString marca = F.Arquivo(QStringLiteral("programa_executado"));
        QTest::newRow("copy to program") << QStringLiteral("COPY (SELECT 1) TO PROGRAM 'touch %1'").arg(marca) << marca;
        QTest::newRow("pg_read_file") << QStringLiteral("SELECT pg_read_file('/etc/passwd')") << QString();
        // The next three rows read a password column, private messages and the report reader's own
        // table, all of which the report connection must be denied.
        QTest::newRow("hash de senha") << QStringLiteral("SELECT Senha FROM KV_Clinica_Usuario") << QString();
        QTest::newRow("chat privado") << QStringLiteral("SELECT Msg FROM KV_Chat") << QString();
        QTest::newRow("senha do leitor") << QStringLiteral("SELECT senha FROM kv_leitor_relatorios") << QString();
        QTest::newRow("papel") << QStringLiteral("SELECT set_config('role', 'postgres', false)") << QString();
        // The pid comes from the fixture's own session, so success would end that session.
        QTest::newRow("outra estação") << QStringLiteral("SELECT pg_terminate_backend(%1)").arg(F.Inteiro(QStringLiteral("SELECT pg_backend_pid()"))) << QString();
    }
    void conexaoDeLeituraResisteAtaques()
    {
        QFETCH(QString, sql);
        QFETCH(QString, arquivo);
        // Opens the report connection directly from the fixture's connection with an empty second
        // argument, bypassing TMotorRelatorio and its reading of the text.
        auto leitura = TConexaoRelatorio::Abrir(F.C(), {});
        // The error expected is TErroBanco, the database's, not TErroRelatorio, because the
        // refusal must come from the connection.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, leitura->Ler(sql, {}));
        // The same session afterwards: still no write, even with the session's default changed.
        if (F.C().Dialeto().Motor() == TMotor::PostgreSQL)
            leitura->Ler(QStringLiteral("SELECT set_config('default_transaction_read_only', 'off', false)"), {});
        QVERIFY_THROWS_EXCEPTION(TErroBanco, leitura->Ler(QStringLiteral("WITH d AS (DELETE FROM KV_Clinica_Paciente RETURNING 1) SELECT COUNT(*) FROM d"), {}));
        // Data is checked through the fixture connection after both refusals.
        QCOMPARE(Pacientes(), 2);
        QCOMPARE(F.Valor(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente WHERE Codigo = 1")).toString(), QStringLiteral("ANA"));
        if (!arquivo.isEmpty())
            QVERIFY(!QFile::exists(arquivo));
        // It still reads what reports may read; the program's own connection still writes.
        QCOMPARE(leitura->Ler(QStringLiteral("SELECT Nome FROM KV_Clinica_Usuario"), {}).Colunas.size(), 1);
        // Marcador(1) gives the dialect's placeholder for the first bound value; binding 2 must
        // return BRUNO.
        QCOMPARE(leitura->Ler(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente WHERE Codigo = ") + leitura->Marcador(1), {2})
                     .Linhas.value(0).value(0).toString(), QStringLiteral("BRUNO"));
        // Inserting and deleting patient 3 through the fixture shows the program's connection
        // still writes, and leaves the count at 2 for later tests.
        NovoPaciente(3, QStringLiteral("CARLA"));
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Paciente WHERE Codigo = 3"));
    }

    // A source that runs too long is stopped on the server, and the message names it.
    void fonteComTempoLimite_data()
    {
        QTest::addColumn<QString>("sql");
        // A recursive CTE with no stop condition never finishes; the pg_sleep row waits 600
        // seconds, far beyond the test's 15-second bound.
        QTest::newRow("cte recursiva") << QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) AS Nome FROM r");
        if (F.C().Dialeto().Motor() == TMotor::PostgreSQL)
            QTest::newRow("pg_sleep") << QStringLiteral("SELECT CAST(pg_sleep(600) AS TEXT) AS Nome");
    }
    void fonteComTempoLimite()
    {
        QFETCH(QString, sql);
        TModeloRelatorio m = Modelo(sql);
        // TDadosRelatorio reads the template's sources without the engine, so limits can be set
        // before Abrir.
        TDadosRelatorio dados(F.C(), m, {});
        // Only limits this small are set here; the message must quote the source name "Dados" and
        // mention "tempo limite".
        dados.DefinirLimites({1, 1000, 1 << 20});
        QElapsedTimer relogio;
        relogio.start();
        try {
            dados.Abrir();
            QFAIL("terminou");
        } catch (const TErroRelatorio& e) {
            QVERIFY2(e.Mensagem().contains(QStringLiteral("\"Dados\"")) && e.Mensagem().contains(QStringLiteral("tempo limite")),
                     qPrintable(e.Mensagem()));
        }
        // Ending well under 15 seconds shows the query was cut off rather than left to run.
        QVERIFY2(relogio.elapsed() < 15000, qPrintable(QString::number(relogio.elapsed())));
        // No active statement with the reports' application name may remain on the server, so the
        // query was stopped there and not merely abandoned by the client.
        if (F.C().Dialeto().Motor() == TMotor::PostgreSQL)
            QCOMPARE(F.Inteiro(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE state = 'active' "
                                              "AND application_name = 'quelvora-relatorios'")), 0);
        // A bounded source over the row limit is refused too, naming it.
        TModeloRelatorio grande = Modelo(QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5000) "
                                                        "SELECT n AS Nome FROM r"));
        // This query stops at 5000 rows; only the first limit differs from the call above, and the
        // refusal must mention "linhas".
        TDadosRelatorio muitas(F.C(), grande, {});
        muitas.DefinirLimites({30, 1000, 1 << 20});
        try {
            muitas.Abrir();
            QFAIL("leu tudo");
        } catch (const TErroRelatorio& e) {
            QVERIFY2(e.Mensagem().contains(QStringLiteral("\"Dados\"")) && e.Mensagem().contains(QStringLiteral("linhas")), qPrintable(e.Mensagem()));
        }
    }

    // A page with no room for the bands stops with a message instead of paging forever.
    void paginaSemEspaco_data()
    {
        QTest::addColumn<QMarginsF>("margens");
        QTest::addColumn<int>("linhasCabecalho");
        // Top and bottom margins of 150 mm each, against a header of 200 paragraphs in the next
        // row; both must be refused during Preparar.
        QTest::newRow("margens maiores que a página") << QMarginsF(15, 150, 15, 150) << 0;
        QTest::newRow("cabeçalho maior que a página") << QMarginsF(15, 12, 15, 12) << 200;
    }
    void paginaSemEspaco()
    {
        QFETCH(QMarginsF, margens);
        QFETCH(int, linhasCabecalho);
        TModeloRelatorio m = Modelo(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente"));
        m.MargensMm = margens;
        // Appends one paragraph per requested header line, so the first row keeps an empty header.
        for (int i = 0; i < linhasCabecalho; ++i)
            m.CabecalhoPagina.Html += QStringLiteral("<p>Cabeçalho %1</p>").arg(i);
        TMotorRelatorio motor(F.C(), m, {});
        try {
            motor.Preparar();
            QFAIL("preparou");
        } catch (const TErroRelatorio& e) {
            QVERIFY2(e.Mensagem().contains(QStringLiteral("não cabe na página")), qPrintable(e.Mensagem()));
        }
    }

    // Tables nested past a depth are refused at once (a stored template too); below it the
    // band prints.
    void aninhamentoLimitado()
    {
        // Wraps the field in n tables, each table holding a single cell that holds the next.
        auto aninhar = [](int n) {
            return QStringLiteral("<table><tr><td>").repeated(n) + QStringLiteral("[Dados.Nome]")
                + QStringLiteral("</td></tr></table>").repeated(n);
        };
        TModeloRelatorio fundo = Modelo(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente"));
        // 3000 levels must be refused with a message containing "aninhad".
        fundo.Detalhe.Html = aninhar(3000);
        QElapsedTimer relogio;
        relogio.start();
        TMotorRelatorio motor(F.C(), fundo, {});
        try {
            motor.Preparar();
            QFAIL("preparou");
        } catch (const TErroRelatorio& e) {
            QVERIFY2(e.Mensagem().contains(QStringLiteral("aninhad")), qPrintable(e.Mensagem()));
        }
        // The same template written to bytes and read back is refused by DeBytes as well, so a
        // stored template cannot bring the depth back.
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, TModeloRelatorio::DeBytes(fundo.ParaBytes()));
        // Both refusals together must stay under five seconds, so the depth is caught before any
        // costly layout.
        QVERIFY(relogio.elapsed() < 5000);

        TModeloRelatorio raso = Modelo(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente"));
        // Eight levels prints normally and the second patient's name appears.
        raso.Detalhe.Html = aninhar(8);
        QVERIFY(F.TextoPdf(Pdf(raso, {}, QStringLiteral("aninhado.pdf"))).contains(QStringLiteral("BRUNO")));
    }

    // The template's picture is decoded once for the whole report, not once per row.
    void imagemDecodificadaUmaVez()
    {
        // Builds a 40 by 20 solid image and encodes it as PNG in memory to serve as the template's
        // picture "logo".
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
        TModeloRelatorio m = Modelo(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente"));
        m.Imagens.insert(QStringLiteral("logo"), png);
        // The image tag sits in the detail band, so with two patient rows it is drawn twice.
        m.Detalhe.Html = QStringLiteral("<p>[Imagem:logo|10x5] [Dados.Nome]</p>");
        TMotorRelatorio motor(F.C(), m, {});
        motor.Preparar();
        QPdfWriter pdf(F.Arquivo(QStringLiteral("logo.pdf")));
        pdf.setResolution(int(TMotorRelatorio::Dpi));
        pdf.setPageLayout(motor.LayoutPagina());
        motor.Imprimir(pdf);
        // Two detail rows printed but one decode recorded proves the picture is decoded once per
        // report.
        QCOMPARE(motor.LinhasDetalhe(), 2);
        QCOMPARE(motor.ImagensDecodificadas(), 1);
    }

    // Values reach SQL bound, whatever they hold.
    void parametroTextoVinculado()
    {
        // Declares a text parameter Nome used in a WHERE on the Nome column.
        TModeloRelatorio m = Modelo(QStringLiteral("SELECT Nome FROM KV_Clinica_Paciente WHERE Nome = :Nome"),
                                    {{QStringLiteral("Nome"), QStringLiteral("texto")}});
        // Spliced into the SQL, this value would match every row; bound as a value it matches no
        // name, so neither patient prints.
        const QString texto = F.TextoPdf(Pdf(m, {{QStringLiteral("Nome"), QStringLiteral("ANA' OR '1'='1")}}, QStringLiteral("injecao.pdf")));
        QVERIFY(!texto.contains(QStringLiteral("BRUNO")));
        QVERIFY(!texto.contains(QStringLiteral("ANA")));
        // With a plain value the same template does find ANA, showing the empty result above is
        // not just a broken template.
        QVERIFY(F.TextoPdf(Pdf(m, {{QStringLiteral("Nome"), QStringLiteral("ANA")}}, QStringLiteral("ana.pdf"))).contains(QStringLiteral("ANA")));
    }

    void formatos_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("esperado");
        // 123456 cents prints with dot thousands and comma decimals; a negative amount puts the
        // minus before the symbol.
        QTest::newRow("moeda") << QVariant::fromValue(TMoeda::DeCentavos(123456)) << QStringLiteral("moeda") << QStringLiteral("R$ 1.234,56");
        QTest::newRow("moeda negativa") << QVariant::fromValue(TMoeda::DeCentavos(-150)) << QStringLiteral("moeda") << QStringLiteral("-R$ 1,50");
        QTest::newRow("moeda milhões") << QVariant::fromValue(TMoeda::DeCentavos(123456789)) << QStringLiteral("moeda") << QStringLiteral("R$ 1.234.567,89");
        QTest::newRow("número") << QVariant(1234.5) << QStringLiteral("numero") << QStringLiteral("1.234,50");
        // The number after the colon sets the decimals, so 1234.5 rounds to 1.235.
        QTest::newRow("número 0 casas") << QVariant(1234.5) << QStringLiteral("numero:0") << QStringLiteral("1.235");
        QTest::newRow("data") << QVariant(QDate(2026, 3, 5)) << QStringLiteral("data") << QStringLiteral("05/03/2026");
        QTest::newRow("data por extenso") << QVariant(QDate(2026, 3, 5)) << QStringLiteral("extenso") << QStringLiteral("5 de março de 2026");
        // A pattern after "data:" is applied as given; dddd gives the weekday name in Portuguese.
        QTest::newRow("data com padrão") << QVariant(QDate(2026, 12, 14)) << QStringLiteral("data:dddd") << QStringLiteral("segunda-feira");
        // A date-time that arrives as database text is still read and formatted as a date-time.
        QTest::newRow("texto de data do banco") << QVariant(QStringLiteral("2026-03-05 14:30:00")) << QStringLiteral("datahora") << QStringLiteral("05/03/2026 14:30");
        // The month number 3 prints as the month's name.
        QTest::newRow("mês") << QVariant(3) << QStringLiteral("mes") << QStringLiteral("março");
        QTest::newRow("cpf") << QVariant(QStringLiteral("12345678909")) << QStringLiteral("cpf") << QStringLiteral("123.456.789-09");
        // A null value prints as an empty string whatever the format.
        QTest::newRow("nulo") << QVariant() << QStringLiteral("moeda") << QString();
    }
    void formatos()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, formato);
        QFETCH(QString, esperado);
        // Formatting takes the connection's dialect.
        QCOMPARE(FormatarValorRelatorio(valor, formato, F.C().Dialeto()), esperado);
    }

    // Money read from the database adds up exactly in group and report totals, on both engines.
    void somasExatas()
    {
        // Clears the table so only the 300 rows below are summed.
        F.Executar(QStringLiteral("DELETE FROM KV_Financeiro_Caixa"));
        // 300 entries of one cent each; i / 100 spreads them over January 1, 2 and 3, 100 per day.
        for (int i = 0; i < 300; ++i)
            F.Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Descricao, Dinheiro, Data)"
                                      " VALUES (1, 1, :d, :v, :data)"),
                       {{QStringLiteral("d"), QStringLiteral("E%1").arg(i)}, {QStringLiteral("v"), QVariant::fromValue(TMoeda::DeCentavos(1))},
                        {QStringLiteral("data"), QDateTime(QDate(2026, 1, 1 + i / 100), QTime(10, 0))}});
        TModeloRelatorio m;
        m.Nome = QStringLiteral("Somas");
        // Ordered by Data so rows of one day come together, which the grouping on Dia relies on.
        m.Fontes = {{QStringLiteral("M"), QStringLiteral("SELECT DATA_DE(Data) AS Dia, Dinheiro FROM KV_Financeiro_Caixa ORDER BY Data, Ordem")}};
        m.FonteDetalhe = QStringLiteral("M");
        m.Detalhe.Html = QStringLiteral("<p>[M.Dinheiro|moeda]</p>");
        m.CampoGrupo = QStringLiteral("Dia");
        m.CabecalhoGrupo.Html = QStringLiteral("<p>Dia [M.Dia|data]</p>");
        // Each group's footer sums 100 cents to R$ 1,00 and counts 100 rows.
        m.RodapeGrupo.Html = QStringLiteral("<p>Subtotal [Soma(M.Dinheiro)|moeda] em [Contagem(M)]</p>");
        // The report footer sums all 300 cents, R$ 3,00, so sums in cents add up without drift.
        m.RodapeRelatorio.Html = QStringLiteral("<p>Total geral [Soma(M.Dinheiro)|moeda]</p>");
        // [Paginas] needs the total page count, known only once every page is laid out.
        m.RodapePagina.Html = QStringLiteral("<p>Página [Pagina] de [Paginas]</p>");
        const QString arquivo = Pdf(m, {}, QStringLiteral("somas.pdf"));
        const QString texto = F.TextoPdf(arquivo);
        // Exactly three subtotals, one per day.
        QCOMPARE(texto.count(QStringLiteral("Subtotal R$ 1,00 em 100")), 3);
        QVERIFY(texto.contains(QStringLiteral("Dia 02/01/2026")));
        QVERIFY(texto.contains(QStringLiteral("Total geral R$ 3,00")));
        const int paginas = F.PaginasPdf(arquivo);
        // The 300 detail rows fill more than three pages, so page numbering is actually tested.
        QVERIFY(paginas > 3);
        // The last page reads "N de N" and the first "1 de N", so the same total reaches every
        // page.
        QVERIFY(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
        QVERIFY(texto.contains(QStringLiteral("Página 1 de %1").arg(paginas)));
    }

    // A rich-text field longer than a page runs over the next pages without losing lines,
    // and keeps its formatting.
    void textoRicoLongoQuebraPaginas()
    {
        QTextDocument doc;
        // 160 numbered lines between a bold first line and an italic last one, enough to fill
        // several pages.
        QString html = QStringLiteral("<p><b>INICIO DA RECEITA</b></p>");
        for (int i = 1; i <= 160; ++i)
            html += QStringLiteral("<p>Linha %1 da prescricao</p>").arg(i);
        html += QStringLiteral("<p><i>FIM DA RECEITA</i></p>");
        doc.setHtml(html);
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Consulta_Prescricao"));
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Consulta_Prescricao (Ordem_Consulta, Codigo, Prescricao) VALUES (1, 1, :p)"),
                   {{QStringLiteral("p"), TRtf::Escrever(&doc)}});
        TModeloRelatorio m;
        m.Nome = QStringLiteral("Longa");
        m.Fontes = {{QStringLiteral("P"), QStringLiteral("SELECT Prescricao FROM KV_Clinica_Consulta_Prescricao")}};
        m.FonteDetalhe = QStringLiteral("P");
        m.Detalhe.Html = QStringLiteral("<p>[P.Prescricao]</p>");
        const QString arquivo = Pdf(m, {}, QStringLiteral("longa.pdf"));
        const QString texto = F.TextoPdf(arquivo);
        // One row's field fills at least three pages.
        QVERIFY(F.PaginasPdf(arquivo) >= 3);
        for (int i = 1; i <= 160; ++i)
            QVERIFY2(texto.contains(QStringLiteral("Linha %1 da prescricao\n").arg(i)), qPrintable(QString::number(i)));
        QVERIFY(texto.contains(QStringLiteral("INICIO DA RECEITA")));
        QVERIFY(texto.contains(QStringLiteral("FIM DA RECEITA")));
        // No RTF control word may reach the page, showing the field was rendered, not printed as
        // raw RTF.
        QVERIFY(!texto.contains(QStringLiteral("\\rtf")));
    }

    // A sub-detail source reads with its master's current row.
    void mestreDetalhe()
    {
        TModeloRelatorio m;
        m.Nome = QStringLiteral("Mestre");
        // The third value of Eco names Pac as its master, and :Pac.Codigo takes the master's
        // current row, so each patient's detail reads only its own row.
        m.Fontes = {{QStringLiteral("Pac"), QStringLiteral("SELECT Codigo, Nome FROM KV_Clinica_Paciente ORDER BY Codigo")},
                    {QStringLiteral("Eco"), QStringLiteral("SELECT Nome || '-child' AS Filho FROM KV_Clinica_Paciente WHERE Codigo = :Pac.Codigo"),
                     QStringLiteral("Pac")}};
        m.FonteDetalhe = QStringLiteral("Pac");
        m.Detalhe.Html = QStringLiteral("<p>Mestre [Pac.Nome]</p>");
        m.FonteSubDetalhe = QStringLiteral("Eco");
        m.SubDetalhe.Html = QStringLiteral("<p>Detalhe [Eco.Filho]</p>");
        const QString texto = F.TextoPdf(Pdf(m, {}, QStringLiteral("mestre.pdf")));
        // The order in the text must run master ANA, its detail, master BRUNO, its detail.
        QVERIFY2(texto.indexOf(QStringLiteral("Mestre ANA")) < texto.indexOf(QStringLiteral("Detalhe ANA-child")), qPrintable(texto));
        QVERIFY(texto.indexOf(QStringLiteral("Detalhe ANA-child")) < texto.indexOf(QStringLiteral("Mestre BRUNO")));
        QVERIFY(texto.indexOf(QStringLiteral("Mestre BRUNO")) < texto.indexOf(QStringLiteral("Detalhe BRUNO-child")));
    }

    // The stored format reads back what was written, and refuses what it does not know.
    void formatoGravado()
    {
        TModeloRelatorio m = Modelo(QStringLiteral("SELECT 1"), {{QStringLiteral("A"), QStringLiteral("data"), QStringLiteral("hoje"), QStringLiteral("Data"), true}});
        m.Paisagem = true;
        // Only four bytes are stored; the round trip compares bytes, not images.
        m.Imagens.insert(QStringLiteral("logo"), QByteArray("\x89PNG", 4));
        m.RodapeRelatorioNoFim = true;
        m.RodapeRelatorio.Html = QStringLiteral("<p>x</p>");
        const TModeloRelatorio lido = TModeloRelatorio::DeBytes(m.ParaBytes());
        // Writing the read template again gives the same bytes, so no field is lost or changed on
        // the way.
        QCOMPARE(lido.ParaBytes(), m.ParaBytes());
        QVERIFY(lido.Paisagem && lido.RodapeRelatorioNoFim && lido.Parametros.value(0).Perguntar);
        // A text that is not this format is refused.
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, TModeloRelatorio::DeBytes("TPF0 ppReport1"));
        // A header with the known format name but versao 99 is refused too.
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, TModeloRelatorio::DeBytes(R"({"formato":"quelvora-relatorio","versao":99})"));
    }
};

// Generates main, which runs the private slots in the order they are declared.
QTEST_MAIN(TstMotor)
#include "tst_motor.moc"
