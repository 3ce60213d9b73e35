/*
 * Exercises the console's result handling against a real test database. A scratch table of 2,600
 * rows is built once. It is then opened through the session's tabs into the paged result model,
 * written back cell by cell through an edit object prepared from the SELECT text, and exported to
 * text, INSERT-script and spreadsheet files. All tests share the session and the table made in
 * initTestCase, so rows edited by one test stay edited for the rest. Queries come from Abrir,
 * which hands the open result over to the model or export source.
 */
#include "console/uEdicaoResultado.h"
#include "console/uExportacao.h"
#include "console/uResultado.h"
#include "console/uSessaoConsole.h"
#include "platform/db/uErroBanco.h"
#include "tests/support/uBancoTeste.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Results read as the grid scrolls, written back from the quick-edit tab, and exported.
class TstResultadoConsole : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    // Owns the console session. It is built from the test database's configuration and must be
    // released before FBanco, as cleanupTestCase does.
    std::unique_ptr<TSessaoConsole> FSessao;
    // Dialect-qualified name of the scratch table, used by every test.
    QString FTabela;

    TSessaoConsole& S() { return *FSessao; }
    // Runs the text on the given tab (tab 1 by default) and hands over the open result. An error,
    // or text that yields no result set, ends the whole run through qFatal instead of failing one
    // test.
    std::unique_ptr<QSqlQuery> Abrir(const QString& sql, int aba = 1)
    {
        TExecucao e = ExecutarComandos(S().Aba(aba), sql);
        if (!e.Ok || !e.Consulta)
            qFatal("%s", qPrintable(e.Erro));
        return std::move(e.Consulta);
    }
    // Returns the whole file decoded as UTF-8, so exported text can be compared exactly.
    QString Ler(const QString& arquivo)
    {
        QFile f(arquivo);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        FSessao = std::make_unique<TSessaoConsole>(FBanco->Config());
        // Works in the first base the session lists; the scratch table is created there.
        S().Selecionar(S().Bases().first());
        const TDialetoConsole& d = S().Dialeto();
        // FTabela keeps the base-qualified name; CriarTabela below is given the same scratch name.
        FTabela = d.Tabela(*S().Base(), d.NomeNovo(QStringLiteral("Rascunho_R")));
        S().Executar(d.CriarTabela(*S().Base(), d.NomeNovo(QStringLiteral("Rascunho_R"))));
        // Later queries treat ordem as the key; nome and valor are added here, both nullable.
        S().Executar(QStringLiteral("ALTER TABLE %1 ADD COLUMN nome VARCHAR(40) NULL").arg(FTabela));
        S().Executar(QStringLiteral("ALTER TABLE %1 ADD COLUMN valor INTEGER NULL").arg(FTabela));
        // 2,600 rows: several batches of the model.
        S().Executar(QStringLiteral("INSERT INTO %1 (nome, valor) VALUES ('O''Brien; \"x\"', NULL), ('Ana', 7)").arg(FTabela));
        // Each pass copies every row, so the 2 starting rows become 2 × 2^10 = 2048. The tests
        // rely on ordem counting up from 1, so ordem 1 is the O'Brien row with NULL and ordem 4 is
        // Ana with 7.
        for (int i = 0; i < 10; ++i)   // 2 * 2^10 rows
            S().Executar(QStringLiteral("INSERT INTO %1 (nome, valor) SELECT nome, valor FROM %1").arg(FTabela));
        // Copying the rows with ordem up to 552 adds 552 more: 2048 + 552 = 2600, five full
        // batches of 500 plus 100.
        S().Executar(QStringLiteral("INSERT INTO %1 (nome, valor) SELECT nome, valor FROM %1 WHERE ordem <= 552").arg(FTabela));
    }
    void cleanupTestCase()
    {
        // The session goes first, since it was built on the database's configuration.
        FSessao.reset();
        FBanco.reset();
    }

    // Rows come in batches as the view asks; nothing is read ahead.
    void leituraIncremental()
    {
        TModeloResultado m;
        m.Carregar(Abrir(QStringLiteral("SELECT ordem, nome, valor FROM %1 ORDER BY ordem").arg(FTabela)));
        // Loading reads exactly one batch: Lote rows, 500 as TextoTotal shows. More rows are
        // pending and the total carries a '+'.
        QCOMPARE(m.rowCount(), TModeloResultado::Lote);
        QVERIFY(m.canFetchMore({}));
        QCOMPARE(m.TextoTotal(), QStringLiteral("500+"));
        QCOMPARE(m.Colunas().join(u',').toLower(), QStringLiteral("ordem,nome,valor"));
        // Row 0 is ordem 1. The quote, semicolon and double quotes come back unchanged, and its
        // NULL valor reads as empty text.
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("O'Brien; \"x\""));
        QVERIFY(m.data(m.index(0, 2)).toString().isEmpty());
        // Each fetchMore adds one more batch.
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 2 * TModeloResultado::Lote);
        // LerTudo drains the rest: 2600 rows, nothing left to fetch, and the total loses its '+'.
        QVERIFY(m.LerTudo());
        QCOMPARE(m.rowCount(), 2600);
        QVERIFY(!m.canFetchMore({}));
        QCOMPARE(m.TextoTotal(), QStringLiteral("2600"));
        {
            TModeloResultado outro;
            // The tester checks the model's signals and indexes against Qt's model rules while
            // this second model loads and drains on tab 3.
            QAbstractItemModelTester tester(&outro, QAbstractItemModelTester::FailureReportingMode::QtTest);
            outro.Carregar(Abrir(QStringLiteral("SELECT ordem, nome FROM %1").arg(FTabela), 3));
            QVERIFY(outro.LerTudo());
            QCOMPARE(outro.rowCount(), 2600);
        }
        // The connection is free again once the rows are all read.
        TExecucao e = ExecutarComandos(S().Aba(1), QStringLiteral("SELECT COUNT(*) FROM ") + FTabela);
        QVERIFY2(e.Ok, qPrintable(e.Erro));
    }

    // Tab 4 writes an edited cell back to its row, by the key, with bound values.
    void edicaoGravada()
    {
        // Three rows, ordem 1 to 3; model row 1 is ordem 2.
        const QString sql = QStringLiteral("SELECT ordem, nome, valor FROM %1 WHERE ordem <= 3 ORDER BY ordem").arg(FTabela);
        TModeloResultado m;
        m.Carregar(Abrir(sql, 4));
        QString motivo;
        // Preparar inspects the SELECT text and the result columns. An empty result means the
        // query cannot be edited, and motivo says why.
        auto edicao = TEdicaoResultado::Preparar(S(), sql, m.Colunas(), &motivo);
        QVERIFY2(edicao, qPrintable(motivo));
        // The model calls this hook on each setData. Returning false with erro set rejects the
        // edit, and a database error from Gravar becomes that message instead of leaving the
        // model.
        m.DefinirEdicao([&](int linha, int coluna, QVariant& v, QString& erro) {
            try {
                edicao->Gravar(m.Linha(linha), coluna, v);
                return true;
            } catch (const TErroBanco& e) {
                erro = e.Mensagem();
                return false;
            }
        });
        QVERIFY(m.flags(m.index(1, 1)) & Qt::ItemIsEditable);
        // This text looks like SQL injection. It must land in nome verbatim, as bound values do.
        QVERIFY(m.setData(m.index(1, 1), QStringLiteral("D'Ávila')--")));
        QVERIFY(m.setData(m.index(1, 2), QString()));            // emptied number: NULL
        // Text in an integer column is refused, except on SQLite, whose columns accept the text as
        // given.
        QVERIFY(!m.setData(m.index(1, 2), QStringLiteral("abc")) || TBancoTeste::MotorPedido() == TMotor::SQLite);
        QSqlQuery q(S().Manutencao());
        QVERIFY(q.exec(QStringLiteral("SELECT nome, valor FROM %1 WHERE ordem = 2").arg(FTabela)) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("D'Ávila')--"));
        if (TBancoTeste::MotorPedido() == TMotor::PostgreSQL)
            QVERIFY(q.value(1).isNull());
        // Counting by the literal value, its quotes doubled, shows exactly one row holds it.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE nome = 'D''Ávila'')--'").arg(FTabela)) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);

        // Without the key column ordem in the result there is no row to address, so Preparar
        // refuses.
        QVERIFY(!TEdicaoResultado::Preparar(S(), QStringLiteral("SELECT nome FROM %1").arg(FTabela), {u"nome"_qs}));
    }

    void exportarTexto_data()
    {
        QTest::addColumn<QString>("delimitador");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("primeiras");
        // Fields are joined without quoting, even when a value holds the delimiter. NULL becomes
        // an empty field, hence the trailing ';'.
        QTest::newRow("delimitador") << u";"_qs << 0 << u"1;O'Brien; \"x\";\n4;Ana;7\n"_qs;
        // Width 4: short values are padded with spaces to 4, longer ones are written whole, and
        // the NULL valor becomes four spaces.
        QTest::newRow("largura fixa") << QString() << 4 << u"1   O'Brien; \"x\"    \n4   Ana 7   \n"_qs;
    }
    void exportarTexto()
    {
        QFETCH(QString, delimitador);
        QFETCH(int, largura);
        QFETCH(QString, primeiras);
        // Keys 1 and 4 are the O'Brien row with a NULL valor and the Ana row with 7.
        auto q = Abrir(QStringLiteral("SELECT ordem, nome, valor FROM %1 WHERE ordem IN (1, 4) ORDER BY ordem").arg(FTabela));
        TFonteConsulta fonte(*q);
        const QString arquivo = Exportacao::ArquivoTexto(FBanco->Raiz(), 3);
        // Only the file's name is checked; its folder is the test database's root.
        QVERIFY(arquivo.endsWith(u"Arquivo1.txt"));
        const auto r = Exportacao::Texto(fonte, arquivo, delimitador, largura);
        QVERIFY2(r.Ok, qPrintable(r.Erro));
        QCOMPARE(r.Linhas, 2);
        QCOMPARE(Ler(arquivo), primeiras);
    }

    // The INSERT script puts the same rows back, quotes and NULLs included.
    void exportarInsertsDeVolta()
    {
        const TDialetoConsole& d = S().Dialeto();
        // An empty copy with the same three columns, and no key, receives the script's rows.
        const QString copia = d.NomeNovo(QStringLiteral("Rascunho_Copia"));
        S().Executar(QStringLiteral("CREATE TABLE %1 (ordem INTEGER, nome VARCHAR(40), valor INTEGER)").arg(d.Tabela(*S().Base(), copia)));
        TModeloResultado m;
        m.Carregar(Abrir(QStringLiteral("SELECT ordem, nome, valor FROM %1 ORDER BY ordem").arg(FTabela)));
        QVERIFY(m.LerTudo());
        // This export reads the fully loaded model, where the other export tests read the query
        // itself.
        TFonteModelo fonte(m);
        const QString arquivo = Exportacao::ArquivoInsert(FBanco->Raiz(), 2);
        QVERIFY(arquivo.endsWith(u"Insert2.txt"));
        const auto r = Exportacao::Inserts(fonte, arquivo, d.Tabela(*S().Base(), copia), d);
        QVERIFY2(r.Ok, qPrintable(r.Erro));
        QCOMPARE(r.Linhas, 2600);
        const QString script = Ler(arquivo);
        // Quotes inside the string are doubled, double quotes stay as they are, and the NULL is
        // written as the keyword.
        QVERIFY(script.contains(u"VALUES (1,'O''Brien; \"x\"',NULL);"_qs));
        // The script runs as one transaction on tab 2.
        TExecucao e = ExecutarComandos(S().Aba(2), u"BEGIN;\n"_qs + script + u"COMMIT;"_qs);
        QVERIFY2(e.Ok, qPrintable(e.Erro));
        QSqlQuery q(S().Manutencao());
        // The join compares every column. COALESCE to -1 lets the NULL valors match each other,
        // since NULL = NULL is never true, so 2600 matches means each row came back whole.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 a JOIN %2 b ON b.ordem = a.ordem "
                                      "AND b.nome = a.nome AND COALESCE(b.valor, -1) = COALESCE(a.valor, -1)")
                           .arg(FTabela, d.Tabela(*S().Base(), copia))) && q.next());
        QCOMPARE(q.value(0).toInt(), 2600);
    }

    // A spreadsheet is written from a stream; cancelling leaves no file behind.
    void exportarPlanilhaECancelar()
    {
        const QString arquivo = Exportacao::ArquivoPlanilha(FBanco->Raiz(), 1);
        {
            auto q = Abrir(QStringLiteral("SELECT ordem, nome, valor FROM %1 ORDER BY ordem").arg(FTabela));
            TFonteConsulta fonte(*q);
            qlonglong ultimo = 0;
            // The callback receives the count of rows written so far. Returning true lets the
            // export continue, and the last count seen equals the total.
            const auto r = Exportacao::Planilha(fonte, arquivo, [&](qlonglong n) { ultimo = n; return true; });
            QVERIFY2(r.Ok, qPrintable(r.Erro));
            QCOMPARE(r.Linhas, 2600);
            QCOMPARE(ultimo, 2600);
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // An xlsx file is a ZIP archive, whose first two bytes are 'PK'.
            QCOMPARE(f.read(2), QByteArray("PK"));
        }
        // Removed so the first cancelled run below starts with no file at that path.
        QFile::remove(arquivo);
        // Pass 0 exports a spreadsheet and pass 1 delimited text; both are cancelled the same way.
        for (int tipo = 0; tipo < 2; ++tipo) {
            auto q = Abrir(QStringLiteral("SELECT ordem, nome, valor FROM %1 ORDER BY ordem").arg(FTabela));
            TFonteConsulta fonte(*q);
            const QString destino = tipo == 0 ? arquivo : Exportacao::ArquivoTexto(FBanco->Raiz(), 4);
            QFile::remove(destino);
            // The callback answers false once 2000 rows are written, so each export stops partway
            // through the 2600 rows.
            const auto para = [](qlonglong n) { return n < 2000; };
            const auto r = tipo == 0 ? Exportacao::Planilha(fonte, destino, para)
                                     : Exportacao::Texto(fonte, destino, u";"_qs, 0, para);
            QVERIFY(r.Cancelado);
            QVERIFY(!r.Ok);
            // Neither the target nor a '.parcial' file beside it may remain after the cancel.
            QVERIFY(!QFile::exists(destino));
            QVERIFY(!QFile::exists(destino + u".parcial"_qs));
        }
    }

    // The write-back finds its row by the table's key as stored: a result column that
    // merely carries the key's name is no key, and the edit is refused.
    void edicaoPelaChaveReal_data()
    {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<bool>("preparada");
        // An expression, a constant or another column merely named ordem is not the stored key.
        QTest::newRow("chave-somada") << "ordem + 1 AS ordem, nome" << false;
        QTest::newRow("chave-constante") << "1 AS ordem, nome" << false;
        QTest::newRow("chave-de-outra-coluna") << "valor AS ordem, nome" << false;
        // A DISTINCT list is refused even though it names the real key.
        QTest::newRow("distinct") << "DISTINCT ordem, nome" << false;
        QTest::newRow("chave-real") << "ordem, nome" << true;
        // The real key is accepted under an alias, qualified by the table alias r, or through '*'.
        QTest::newRow("chave-com-outro-nome") << "ordem AS id, nome" << true;
        QTest::newRow("chave-qualificada") << "r.ordem, r.nome" << true;
        QTest::newRow("estrela") << "*" << true;
    }
    void edicaoPelaChaveReal()
    {
        QFETCH(QString, lista);
        QFETCH(bool, preparada);
        // The table takes the alias r so the qualified list resolves; ordem 10 gives one row.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 r WHERE ordem = 10").arg(lista, FTabela);
        TModeloResultado m;
        m.Carregar(Abrir(sql, 4));
        QString motivo;
        QCOMPARE(TEdicaoResultado::Preparar(S(), sql, m.Colunas(), &motivo).has_value(), preparada);
        // Every refusal comes with a reason.
        if (!preparada)
            QVERIFY(!motivo.isEmpty());
    }

    // A cell is written only into the column it was read from; a computed one is refused.
    void celulaNaSuaColuna()
    {
        // The aliases swap the names. The column shown as nome holds valor, and the one shown as
        // valor is upper(nome), a computed value.
        const QString sql = QStringLiteral("SELECT ordem, valor AS nome, upper(nome) AS valor FROM %1 WHERE ordem = 10").arg(FTabela);
        TModeloResultado m;
        m.Carregar(Abrir(sql, 4));
        QString motivo;
        auto edicao = TEdicaoResultado::Preparar(S(), sql, m.Colunas(), &motivo);
        QVERIFY2(edicao, qPrintable(motivo));
        QVariant v = QStringLiteral("99");
        // Result column 1 is written to valor, the column it was read from, whatever its alias
        // says.
        edicao->Gravar(m.Linha(0), 1, v);
        QVariant calculada = QStringLiteral("XX");
        // Result column 2 has no stored column behind it, so Gravar throws.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, edicao->Gravar(m.Linha(0), 2, calculada));
        QSqlQuery q(S().Manutencao());
        QVERIFY(q.exec(QStringLiteral("SELECT nome, valor FROM %1 WHERE ordem = 10").arg(FTabela)) && q.next());
        // Neither call wrote nome; valor took the 99.
        QVERIFY(q.value(0).toString() != u"99" && q.value(0).toString() != u"XX");
        QCOMPARE(q.value(1).toInt(), 99);
    }

    // An export of a result not read to the end reads the statement again on a
    // read-only connection: a statement that writes cannot be repeated there.
    void leituraSomenteLeitura()
    {
        // NovaLeitura opens a separate read-only connection, which FecharLeitura closes.
        QSqlDatabase db = S().NovaLeitura();
        {
            // The query lives in its own scope so it is destroyed before its connection is closed.
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + FTabela) && q.next());
            // On this connection a DELETE fails, so a repeated statement cannot write here.
            QVERIFY(!q.exec(QStringLiteral("DELETE FROM ") + FTabela));
        }
        S().FecharLeitura(db);
        QSqlQuery q(S().Manutencao());
        // The maintenance connection still sees all 2600 rows.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + FTabela) && q.next());
        QCOMPARE(q.value(0).toInt(), 2600);
    }
};

QTEST_GUILESS_MAIN(TstResultadoConsole)
#include "tst_resultado.moc"
