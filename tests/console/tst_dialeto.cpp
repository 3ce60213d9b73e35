/*
 * Exercises the console's SQL dialect on the engine TBancoTeste provides. initTestCase opens a
 * console session and selects the program's main database. Each test then builds statements
 * through the dialect D() for the selected base B(), runs them through the session, and checks the
 * results on the maintenance connection Db(). Most tests create scratch tables and drop them
 * before returning; the tabelasComColuna rows create their two tables once and reuse them.
 * basesEArquivos switches the selected base and switches it back, so the later tests still see the
 * main database.
 */
#include "console/uFiltroConsole.h"
#include "console/uSessaoConsole.h"
#include "platform/db/uErroBanco.h"
#include "tests/support/uBancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The console's catalogue and maintenance statements on the engine under test.
class TstDialetoConsole : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    // Declared after FBanco; cleanupTestCase resets it first because it was built from FBanco's
    // configuration.
    std::unique_ptr<TSessaoConsole> FSessao;

    // These accessors all dereference FSessao, so none can be used before initTestCase.
    TSessaoConsole& S() { return *FSessao; }
    const TDialetoConsole& D() { return FSessao->Dialeto(); }
    const TBaseConsole& B() { return *FSessao->Base(); }
    QSqlDatabase& Db() { return FSessao->Manutencao(); }
    // Returns the first column of the first row. A failed statement or an empty result ends the
    // whole run with qFatal, not just one test.
    QVariant Valor(const QString& sql)
    {
        QSqlQuery q(Db());
        if (!q.exec(sql) || !q.next())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.value(0);
    }
    // Case-insensitive, because catalogue names come back in the engine's own case.
    bool Tem(const QStringList& nomes, const QString& nome) { return nomes.contains(nome, Qt::CaseInsensitive); }
    // The name a new table gets on this engine.
    QString Nome(const QString& n) { return D().NomeNovo(n); }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        FSessao = std::make_unique<TSessaoConsole>(FBanco->Config());
        QVERIFY(S().Conectado());
        // The program's main database is listed and can be browsed.
        const auto bases = S().Bases();
        // The main base may be listed under its server-side name or its plain name, so both are
        // accepted.
        const QString principal = FBanco->Conexao().NomeBaseServidor(QStringLiteral("KV_Principal"));
        TBaseConsole escolhida;
        int imagens = 0;
        for (const TBaseConsole& b : bases) {
            if (b.Programa && (b.Nome == principal || b.Nome == u"KV_Principal"))
                escolhida = b;
            if (b.Programa && b.Nome.contains(u"imagens", Qt::CaseInsensitive))
                ++imagens;
        }
        QVERIFY2(!escolhida.Nome.isEmpty(), "base principal não listada");
        // Exactly one program base with images in its name must be listed.
        QCOMPARE(imagens, 1);
        S().Selecionar(escolhida);
    }
    void cleanupTestCase()
    {
        FSessao.reset();
        FBanco.reset();
    }

    // Odd names survive every statement because they are quoted, never pasted.
    void nomesCitados()
    {
        // Quotes, a semicolon and a space in one name; every statement below must survive it.
        const QString estranho = QStringLiteral("Tab \"x\"; drop");
        S().Executar(D().CriarTabela(B(), Nome(estranho)));
        QVERIFY(Tem(D().Tabelas(Db(), B()), Nome(estranho)));
        QVERIFY(Tem(D().Colunas(Db(), B(), Nome(estranho)), QStringLiteral("Ordem")));
        S().Executar(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(D().Tabela(B(), Nome(estranho))));
        QCOMPARE(D().ContarLinhas(Db(), B(), Nome(estranho)), 1);

        S().Executar(D().RenomearTabela(B(), Nome(estranho), QStringLiteral("Tab 'y'")));
        QVERIFY(!Tem(D().Tabelas(Db(), B()), Nome(estranho)));
        QVERIFY(Tem(D().Tabelas(Db(), B()), Nome(QStringLiteral("Tab 'y'"))));
        S().Executar(D().ApagarTabela(B(), Nome(QStringLiteral("Tab 'y'"))));
        QVERIFY(!Tem(D().Tabelas(Db(), B()), Nome(QStringLiteral("Tab 'y'"))));
        // A reserved word is quoted. A plain lower-case name stays bare, and an inner quote is
        // doubled.
        QCOMPARE(D().NomeLegivel(QStringLiteral("order")), QStringLiteral("\"order\""));
        QCOMPARE(D().TabelaLegivel(B(), QStringLiteral("kv_a")), QStringLiteral("kv_a"));
        QCOMPARE(D().TabelaLegivel(B(), QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    }

    // Details of a column from the engine's own catalogue, after adding and before dropping it.
    void colunasAdicionarDetalharApagar()
    {
        const QString t = Nome(QStringLiteral("Rascunho_Col"));
        S().Executar(D().CriarTabela(B(), t));
        // Picks the first offered type containing 50, a sized text type; Detalhe is later expected
        // to report its size as 50.
        const QString texto = D().TiposColuna().filter(QStringLiteral("50")).value(0);
        QVERIFY(!texto.isEmpty());
        // An apostrophe in the default checks quoting inside the column definition.
        S().Executar(D().AdicionarColuna(B(), t, QStringLiteral("Apelido"), texto, false, QStringLiteral("d'Ávila")));
        S().Executar(D().AdicionarColuna(B(), t, QStringLiteral("Peso"), D().TiposColuna().first(), true, QStringLiteral("7")));
        S().Executar(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(D().Tabela(B(), t)));
        // The || operator and CAST are used because both engines accept them.
        QCOMPARE(Valor(QStringLiteral("SELECT apelido || '/' || CAST(peso AS VARCHAR(10)) FROM ") + D().Tabela(B(), t)).toString(),
                 QStringLiteral("d'Ávila/7"));

        const QString apelido = Nome(QStringLiteral("Apelido"));
        const TDetalheColuna d = D().Detalhe(Db(), B(), t, apelido);
        QVERIFY2(d.Tipo.contains(QStringLiteral("char"), Qt::CaseInsensitive), qPrintable(d.Tipo));
        QCOMPARE(d.Tamanho, QStringLiteral("50"));
        QVERIFY(!d.AceitaNulo);
        // The catalogue shows the default as its SQL literal, with the apostrophe doubled.
        QVERIFY2(d.Padrao.contains(QStringLiteral("d''Ávila")), qPrintable(d.Padrao));
        QVERIFY(d.ChavePrimaria.isEmpty());
        // The Ordem column that CriarTabela adds is the table's only primary key column.
        QVERIFY(!D().Detalhe(Db(), B(), t, Nome(QStringLiteral("Ordem"))).ChavePrimaria.isEmpty());
        QCOMPARE(D().ChavePrimaria(Db(), B(), t).join(u',').toLower(), QStringLiteral("ordem"));

        // A foreign key is reported on the referencing column.
        const QString filha = Nome(QStringLiteral("Rascunho_Filha"));
        S().Executar(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, pai INTEGER REFERENCES %2 (ordem))")
                         .arg(D().Tabela(B(), filha), D().Tabela(B(), t)));
        QVERIFY(!D().Detalhe(Db(), B(), filha, QStringLiteral("pai")).ChaveEstrangeira.isEmpty());
        S().Executar(D().ApagarTabela(B(), filha));

        // An indexed column can be dropped too (SQLite needs its index gone first).
        S().Executar(QStringLiteral("CREATE INDEX ix_rascunho_apelido ON %1 (%2)").arg(D().Tabela(B(), t), apelido));
        // Dropping a column may take several statements, run in the order returned.
        for (const QString& sql : D().ApagarColuna(Db(), B(), t, apelido))
            S().Executar(sql);
        QVERIFY(!Tem(D().Colunas(Db(), B(), t), apelido));
        QVERIFY(Tem(D().Colunas(Db(), B(), t), Nome(QStringLiteral("Peso"))));

        // Types outside the engine's list are refused before any SQL is built.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, D().AdicionarColuna(B(), t, QStringLiteral("X"),
                                                                 QStringLiteral("int); DROP TABLE x; --"), true, {}));
        S().Executar(D().ApagarTabela(B(), t));
    }

    // rascunho_b1 holds cod_x and codxy, and rascunho_b2 holds cod_x and cod_extra. Exatamente on
    // cod_y must find nothing: a LIKE wildcard _ would match codxy, so _ has to be literal. Inicia
    // with COD shows matching ignores case.
    void tabelasComColuna_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList ambas{u"rascunho_b1"_qs, u"rascunho_b2"_qs};
        QTest::newRow("exatamente") << int(FiltroConsole::TBusca::Exatamente) << u"cod_x"_qs << ambas;
        QTest::newRow("exatamente com _ literal") << int(FiltroConsole::TBusca::Exatamente) << u"cod_y"_qs << QStringList{};
        QTest::newRow("inicia") << int(FiltroConsole::TBusca::Inicia) << u"COD"_qs << ambas;
        QTest::newRow("termina") << int(FiltroConsole::TBusca::Termina) << u"extra"_qs << QStringList{u"rascunho_b2"_qs};
        QTest::newRow("contém") << int(FiltroConsole::TBusca::Contem) << u"d_e"_qs << QStringList{u"rascunho_b2"_qs};
    }
    void tabelasComColuna()
    {
        QFETCH(int, modo);
        QFETCH(QString, nome);
        QFETCH(QStringList, esperadas);
        // The tables are created on the first row only and stay for the remaining rows.
        if (!Tem(D().Tabelas(Db(), B()), QStringLiteral("rascunho_b1"))) {
            S().Executar(QStringLiteral("CREATE TABLE rascunho_b1 (cod_x INTEGER, codxy INTEGER)"));
            S().Executar(QStringLiteral("CREATE TABLE rascunho_b2 (cod_x INTEGER, cod_extra INTEGER)"));
        }
        QStringList achadas;
        // Only scratch tables are kept, since other tables in the base may match the pattern.
        for (const QString& t : D().TabelasComColuna(Db(), B(), FiltroConsole::PadraoColuna(nome, FiltroConsole::TBusca(modo))))
            if (t.startsWith(u"rascunho_b", Qt::CaseInsensitive))
                achadas << t.toLower();
        QCOMPARE(achadas, esperadas);
    }

    // Rows are copied without the key: the destination numbers them itself.
    void copiarRegistrosSemChave()
    {
        const QString o = Nome(QStringLiteral("Rascunho_Origem")), d = Nome(QStringLiteral("Rascunho_Destino"));
        for (const QString& t : {o, d}) {
            S().Executar(D().CriarTabela(B(), t));
            S().Executar(D().AdicionarColuna(B(), t, QStringLiteral("Nome"), D().TiposColuna().filter(u"50"_qs).first(), true, {}));
        }
        S().Executar(D().AdicionarColuna(B(), o, QStringLiteral("So_Na_Origem"), D().TiposColuna().first(), true, {}));
        // The source keys 40 and 41 are not copied. The destination numbers the rows 1 and 2, so
        // its maximum is 2, and the source-only column is left out.
        S().Executar(QStringLiteral("INSERT INTO %1 (ordem, nome) VALUES (40, 'a'), (41, 'b')").arg(D().Tabela(B(), o)));
        S().Executar(D().CopiarRegistros(Db(), B(), o, d));
        QCOMPARE(Valor(QStringLiteral("SELECT MAX(ordem) FROM ") + D().Tabela(B(), d)).toInt(), 2);
        QCOMPARE(Valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE nome IN ('a', 'b')").arg(D().Tabela(B(), d))).toInt(), 2);
        // A destination that does not exist is refused with TErroBanco.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, D().CopiarRegistros(Db(), B(), o, Nome(QStringLiteral("Nao_Existe"))));
        S().Executar(D().ApagarTabela(B(), o));
        S().Executar(D().ApagarTabela(B(), d));
    }

    // The identity counters: listed with their current value, reseeded, emptied.
    void identidades()
    {
        const QString t = Nome(QStringLiteral("Rascunho_Id"));
        S().Executar(D().CriarTabela(B(), t));
        const QString ins = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(D().Tabela(B(), t));
        // Three inserts bring the counter to 3, with three rows and a step of 1.
        for (int i = 0; i < 3; ++i)
            S().Executar(ins);
        auto achar = [&] {
            for (const TIdentidade& i : D().Identidades(Db(), B()))
                if (i.Tabela.compare(t, Qt::CaseInsensitive) == 0)
                    return i;
            return TIdentidade{};
        };
        TIdentidade id = achar();
        QCOMPARE(id.Tabela.toLower(), t.toLower());
        QCOMPARE(id.Atual.toLongLong(), 3);
        QCOMPARE(id.Registros, 3);
        QCOMPARE(id.Incremento, 1);

        // Reseeded to 10, so the next insert gets 11.
        D().Reiniciar(Db(), B(), id, 10);
        S().Executar(ins);
        QCOMPARE(Valor(QStringLiteral("SELECT MAX(ordem) FROM ") + D().Tabela(B(), t)).toInt(), 11);

        S().Executar(D().ComandoDelete(B(), t));
        // achar() is called again after the delete so the reseed acts on current state; reseeding
        // to 0 makes the next key 1.
        D().Reiniciar(Db(), B(), achar(), 0);
        S().Executar(ins);
        QCOMPARE(Valor(QStringLiteral("SELECT MAX(ordem) FROM ") + D().Tabela(B(), t)).toInt(), 1);
        S().Executar(D().ApagarTabela(B(), t));
    }

    void gatilhos()
    {
        const QString t = Nome(QStringLiteral("Rascunho_Gat"));
        S().Executar(D().CriarTabela(B(), t));
        const QString tab = D().Tabela(B(), t);
        // PostgreSQL triggers call a function, so one is created first; SQLite takes the body
        // inline.
        if (TBancoTeste::MotorPedido() == TMotor::PostgreSQL) {
            S().Executar(QStringLiteral("CREATE FUNCTION rascunho_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$"));
            S().Executar(QStringLiteral("CREATE TRIGGER rascunho_g AFTER INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION rascunho_f()").arg(tab));
        } else {
            S().Executar(QStringLiteral("CREATE TRIGGER rascunho_g AFTER INSERT ON %1 BEGIN SELECT 1; END").arg(tab));
        }
        auto achar = [&] {
            for (const TGatilho& g : D().Gatilhos(Db(), B()))
                if (g.Nome == u"rascunho_g")
                    return g;
            return TGatilho{};
        };
        TGatilho g = achar();
        QCOMPARE(g.Tabela.toLower(), t.toLower());
        // AFTER INSERT sets only the insert and after flags.
        QVERIFY(g.Insercao && g.Depois && !g.Exclusao && !g.Atualizacao && !g.EmVezDe && !g.Desativado);
        // Only on engines that can toggle triggers. Two toggles must restore the enabled state.
        if (D().AlternaGatilhos()) {
            S().Executar(D().AlternarGatilho(B(), g));
            QVERIFY(achar().Desativado);
            // Re-read so the second toggle starts from the disabled state.
            S().Executar(D().AlternarGatilho(B(), achar()));
            QVERIFY(!achar().Desativado);
        }
        S().Executar(D().ApagarTabela(B(), t));
    }

    // Literals written into INSERT scripts read back as the same values.
    void literais_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("texto com aspas") << QVariant(u"O'Brien \"x\" ; --"_qs);
        QTest::newRow("nulo") << QVariant();
        // One past -(2^53) = -9007199254740992, so a double cannot hold it; the literal must keep
        // its exact integer digits.
        QTest::newRow("inteiro") << QVariant(qlonglong(-9007199254740993LL));
        QTest::newRow("real") << QVariant(0.1);
        QTest::newRow("data") << QVariant(QDate(2024, 2, 29));
        // A NUL, a quote and 0xff, which text literals would break.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01'\xff", 4));
    }
    void literais()
    {
        QFETCH(QVariant, valor);
        const QVariant lido = Valor(QStringLiteral("SELECT ") + D().Literal(valor));
        QCOMPARE(lido.isNull(), valor.isNull());
        // Compared by type. Dates are checked on their first ten characters, since the engine may
        // return them as text with more after the date.
        if (valor.metaType().id() == QMetaType::QByteArray)
            QCOMPARE(lido.toByteArray(), valor.toByteArray());
        else if (valor.metaType().id() == QMetaType::QDate)
            QCOMPARE(lido.toString().left(10), QStringLiteral("2024-02-29"));
        else if (valor.metaType().id() == QMetaType::Double)
            QCOMPARE(lido.toDouble(), 0.1);
        else if (!valor.isNull())
            QCOMPARE(lido.toString(), valor.toString());
    }

    // PostgreSQL creates and drops server databases; SQLite browses another file read-only.
    void basesEArquivos()
    {
        // Engines that create server databases take this branch and return before the file case.
        if (D().CriaBases()) {
            const QString nome = QStringLiteral("Console") + FBanco->Config().SufixoBase;
            QSqlQuery q(S().Servidor());
            QVERIFY2(q.exec(D().CriarBase(nome)), qPrintable(q.lastError().text()));
            bool listada = false;
            for (const TBaseConsole& b : S().Bases())
                listada = listada || b.Nome == nome.toLower();
            QVERIFY(listada);
            QVERIFY2(q.exec(D().ApagarBase(nome.toLower())), qPrintable(q.lastError().text()));
            return;
        }
        const QString arquivo = FBanco->Raiz() + QStringLiteral("outro.db");
        {
            // The scope drops the handle before removeDatabase; Qt warns when a connection is
            // removed while still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
            db.setDatabaseName(arquivo);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE fora (a INTEGER)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outro"));
        // The attached file is expected to appear as a read-only base.
        QVERIFY(S().AnexarArquivo(arquivo));
        const TBaseConsole anterior = B();
        TBaseConsole outro;
        for (const TBaseConsole& b : S().Bases())
            if (b.SomenteLeitura)
                outro = b;
        S().Selecionar(outro);
        QCOMPARE(D().Tabelas(Db(), B()), QStringList{u"fora"_qs});
        // Any write to the read-only base throws.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, S().Executar(QStringLiteral("INSERT INTO fora VALUES (1)")));
        // Restores the main base for the tests that follow.
        S().Selecionar(anterior);
    }

    // A script runs statement by statement; the last result stays open; a failure stops it.
    void variosComandos()
    {
        // A separate connection, as a query tab would use.
        QSqlDatabase aba = S().Aba(1);
        // The semicolon inside 'x;y' does not split the text, so exactly four statements run.
        TExecucao e = ExecutarComandos(aba, QStringLiteral(
            "CREATE TABLE rascunho_s (a INTEGER, b VARCHAR(20)); INSERT INTO rascunho_s VALUES (1, 'x;y');\n"
            "INSERT INTO rascunho_s VALUES (2, 'z'); SELECT b FROM rascunho_s ORDER BY a"));
        QVERIFY2(e.Ok, qPrintable(e.Erro));
        QCOMPARE(e.Comandos, 4);
        QVERIFY(e.Consulta && e.Consulta->next());
        QCOMPARE(e.Consulta->value(0).toString(), QStringLiteral("x;y"));
        e.Consulta.reset();

        // The second statement fails and the third never runs. Of rows 1 and 2 only row 1 remains,
        // and Comandos counts the failed statement too.
        e = ExecutarComandos(aba, QStringLiteral("DELETE FROM rascunho_s WHERE a = 2; SELECT * FROM nao_existe; DELETE FROM rascunho_s"));
        QVERIFY(!e.Ok);
        QVERIFY(!e.Erro.isEmpty());
        QCOMPARE(e.Comandos, 2);
        QCOMPARE(D().ContarLinhas(Db(), B(), QStringLiteral("rascunho_s")), 1);
        S().Executar(QStringLiteral("DROP TABLE rascunho_s"));
    }
};

QTEST_GUILESS_MAIN(TstDialetoConsole)
#include "tst_dialeto.moc"
