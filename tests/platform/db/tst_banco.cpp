/*
 * Checks the database layer against the engine TBancoTeste opens, with branches for PostgreSQL and
 * SQLite. It covers table creation from catalogue definitions, adding columns, lookups across two
 * bases, LIKE escaping, dates and times, money sums, nested transactions, refused connections,
 * parameter binding and instance names. initTestCase creates T_Texto and T_HoraTexto; the tests
 * that use them empty them first, so no test depends on another's rows. Every other table is
 * created by the test that uses it.
 */
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uDialogosTeste.h"
#include "tests/support/uBancoTeste.h"

#include <QtTest>

namespace {
// Name of the base passed to the column, table and index lookups.
const QString Principal = QStringLiteral("KV_Principal");
}

class TstBanco : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    TConexao& C() { return FBanco->Conexao(); }
    // Passes the table name as both name arguments of CriarTabela.
    void Criar(const QString& tabela, const QList<QPair<QString, QString>>& colunas)
    {
        C().Executar(C().Dialeto().CriarTabela(tabela, tabela, colunas));
    }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        // Proves the connection uses the engine the test run asked for.
        QCOMPARE(C().Dialeto().Motor(), TBancoTeste::MotorPedido());
        Criar(QStringLiteral("T_Texto"), {{QStringLiteral("Nome"), QStringLiteral("Varchar(60) not null")}});
        Criar(QStringLiteral("T_HoraTexto"), {{QStringLiteral("Hora"), QStringLiteral("Varchar(12)")}});
    }
    void cleanupTestCase() { FBanco.reset(); }

    // Definitions as the catalogue writes them become working columns with their defaults.
    void definicoesDoCatalogo()
    {
        // Definitions written in the catalogue's own style, such as GetDate(), Bit, Money and
        // Varbinary(max), which the dialect must translate.
        Criar(QStringLiteral("T_Def"), {
            {QStringLiteral("Data_Cadastro"), QStringLiteral("DateTime Default GetDate()")},
            {QStringLiteral("Inativo"), QStringLiteral("Bit Default 0")},
            {QStringLiteral("Ordem_Usuario"), QStringLiteral("Int Default -1 Not Null")},
            {QStringLiteral("Tipo"), QStringLiteral("Varchar(3) Default 'ABR'")},
            {QStringLiteral("Flag"), QStringLiteral("Varchar(1) Default 0")},
            {QStringLiteral("Valor"), QStringLiteral("Money Default 0")},
            {QStringLiteral("Hora"), QStringLiteral("Varchar(8) Default '00:00:00'")},
            {QStringLiteral("Texto"), QStringLiteral("Varbinary(max) null")},
            {QStringLiteral("Codigo"), QStringLiteral("Int Not Null")},
        });
        // Ordem is added first by CriarTabela. The names are lowered because engines differ in the
        // case they report.
        QCOMPARE(C().Dialeto().Colunas(C().Db(), Principal, QStringLiteral("T_Def")).join(u',').toLower(),
                 QStringLiteral("ordem,data_cadastro,inativo,ordem_usuario,tipo,flag,valor,hora,texto,codigo"));

        // A two-second margin on each side allows for clock steps between the insert and the
        // checks.
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
        TConsulta ins(C(), QStringLiteral("INSERT INTO T_Def (Codigo) VALUES (:c) RETURNING Ordem"));
        QVERIFY(ins.Param(QStringLiteral("c"), 7).Abrir());
        const int ordem = ins.Inteiro(QStringLiteral("Ordem"));
        QVERIFY(ordem >= 1);

        TConsulta q(C(), QStringLiteral("SELECT * FROM T_Def WHERE Ordem = :o"));
        QVERIFY(q.Param(QStringLiteral("o"), ordem).Abrir());
        QVERIFY(q.DataHora(QStringLiteral("Data_Cadastro")) >= antes);
        QVERIFY(q.DataHora(QStringLiteral("Data_Cadastro")) <= QDateTime::currentDateTime().addSecs(2));
        QCOMPARE(q.Inteiro(QStringLiteral("Inativo")), 0);
        QCOMPARE(q.Inteiro(QStringLiteral("Ordem_Usuario")), -1);
        QCOMPARE(q.Texto(QStringLiteral("Tipo")), QStringLiteral("ABR"));
        // A numeric default on a text column reads back as the text "0".
        QCOMPARE(q.Texto(QStringLiteral("Flag")), QStringLiteral("0"));
        QCOMPARE(q.Moeda(QStringLiteral("Valor")), TMoeda());
        QCOMPARE(q.Texto(QStringLiteral("Hora")), QStringLiteral("00:00:00"));
        QVERIFY(q.Nulo(QStringLiteral("Texto")));

        // Not Null without a default refuses a row that leaves it out.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, TConsulta(C(), QStringLiteral("INSERT INTO T_Def (Tipo) VALUES ('X')")).Executar());
    }

    // Adding columns to a table that has rows: nullable ones stay NULL on old rows;
    // a Not Null column without a default fails there, as it would on any server.
    void adicionarColunas()
    {
        Criar(QStringLiteral("T_Add"), {{QStringLiteral("Nome"), QStringLiteral("Varchar(30)")}});
        C().Executar(QStringLiteral("CREATE INDEX IX_T_Add_Nome ON T_Add (Nome)"));
        TConsulta(C(), QStringLiteral("INSERT INTO T_Add (Nome) VALUES ('a')")).Executar();
        auto adicionar = [&](const QString& coluna, const QString& def) {
            // AdicionarColuna can return several statements, and they run in order.
            for (const QString& sql : C().Dialeto().AdicionarColuna(C().Db(), Principal, QStringLiteral("T_Add"), coluna, def))
                C().Executar(sql);
        };
        adicionar(QStringLiteral("Quando"), QStringLiteral("DateTime Default GetDate()"));
        adicionar(QStringLiteral("Ativo"), QStringLiteral("Bit Default 1"));
        // The failed addition must leave no column behind, and the existing index must survive.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, adicionar(QStringLiteral("Obrigatorio"), QStringLiteral("Int Not Null")));
        QVERIFY(!C().Dialeto().ExisteColuna(C().Db(), Principal, QStringLiteral("T_Add"), QStringLiteral("Obrigatorio")));
        QVERIFY(C().Dialeto().ExisteIndice(C().Db(), Principal, QStringLiteral("IX_T_Add_Nome")));

        TConsulta(C(), QStringLiteral("INSERT INTO T_Add (Nome) VALUES ('b')")).Executar();
        TConsulta q(C(), QStringLiteral("SELECT Nome, Quando FROM T_Add ORDER BY Ordem"));
        q.Executar();
        QVERIFY(q.Proximo());
        // The row that existed before the change keeps Quando NULL despite the default; only the
        // new row gets a value.
        QVERIFY(q.Nulo(QStringLiteral("Quando")));
        QVERIFY(q.Proximo());
        QVERIFY(q.DataHora(QStringLiteral("Quando")).isValid());
        QCOMPARE(C().Dialeto().Colunas(C().Db(), Principal, QStringLiteral("T_Add")).last().toLower(), QStringLiteral("ativo"));
    }

    void introspeccaoNasDuasBases()
    {
        const QString tabela = QStringLiteral("T_Img");
        QVERIFY(!C().Dialeto().ExisteTabela(C().Db(), QStringLiteral("KV_Imagens"), tabela));
        // Qualificar places the table in the KV_Imagens base. The lookups below find it there and
        // not under Principal.
        C().Executar(C().Dialeto().CriarTabela(TDialeto::Qualificar(QStringLiteral("KV_Imagens"), tabela), tabela,
                                               {{QStringLiteral("Imagem"), QStringLiteral("Varchar(max)")}}));
        QVERIFY(C().Dialeto().ExisteTabela(C().Db(), QStringLiteral("KV_Imagens"), tabela));
        QVERIFY(!C().Dialeto().ExisteTabela(C().Db(), Principal, tabela));
        // The column is looked up in lower case and still matches Imagem.
        QVERIFY(C().Dialeto().ExisteColuna(C().Db(), QStringLiteral("KV_Imagens"), tabela, QStringLiteral("imagem")));
        TConsulta(C(), QStringLiteral("INSERT INTO KV_Imagens.T_Img (Imagem) VALUES (:i)"))
            .Param(QStringLiteral("i"), QStringLiteral("abc")).Executar();
        QCOMPARE(TConsulta(C(), QStringLiteral("SELECT COUNT(*) N FROM KV_Imagens.T_Img")).Abrir(), true);
    }

    // Whatever the user types is stored and found as typed.
    void textosLiterais_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::newRow("apostrofo") << QStringLiteral("D'Ávila");
        QTest::newRow("porcento") << QStringLiteral("100% certo");
        QTest::newRow("sublinhado") << QStringLiteral("a_b");
        QTest::newRow("comentario") << QStringLiteral("x -- y");
        // A value shaped like SQL is stored and found as plain text, and the table survives.
        QTest::newRow("comando") << QStringLiteral("'); DROP TABLE T_Texto; --");
        QTest::newRow("barra") << QStringLiteral("c:\\pasta");
    }
    void textosLiterais()
    {
        QFETCH(QString, texto);
        TConsulta(C(), QStringLiteral("DELETE FROM T_Texto")).Executar();
        // Decoys catch unescaped wildcards. For example, with _ left unescaped, "%a_b%" would also
        // match "a b", and "100% certo" would also match "100 certo".
        for (const QString& t : {texto, QStringLiteral("ab"), QStringLiteral("a b"), QStringLiteral("100 certo")})
            TConsulta(C(), QStringLiteral("INSERT INTO T_Texto (Nome) VALUES (:n)")).Param(QStringLiteral("n"), t).Executar();

        const QString cond = C().Dialeto().Contem(QStringLiteral("Nome"), QStringLiteral(":p"));
        TConsulta q(C(), QStringLiteral("SELECT Nome FROM T_Texto WHERE ") + cond);
        q.Param(QStringLiteral("p"), QLatin1Char('%') + TDialeto::EscaparLike(texto) + QLatin1Char('%')).Executar();
        QStringList achados;
        while (q.Proximo())
            achados << q.Texto(QStringLiteral("Nome"));
        // Only the row typed by the user may come back.
        QCOMPARE(achados, QStringList{texto});
    }

    void buscaIgnoraCaixa()
    {
        TConsulta(C(), QStringLiteral("DELETE FROM T_Texto")).Executar();
        TConsulta(C(), QStringLiteral("INSERT INTO T_Texto (Nome) VALUES ('Maria Souza')")).Executar();
        TConsulta q(C(), QStringLiteral("SELECT Nome FROM T_Texto WHERE ") + C().Dialeto().Contem(QStringLiteral("Nome"), QStringLiteral(":p")));
        // The lower-case pattern "maria%" must find "Maria Souza"; a true return from Abrir is
        // taken as a row found.
        QVERIFY(q.Param(QStringLiteral("p"), QStringLiteral("maria%")).Abrir());
    }

    void datasEHoras()
    {
        Criar(QStringLiteral("T_Data"), {{QStringLiteral("Quando"), QStringLiteral("DateTime")},
                                         {QStringLiteral("Hora"), QStringLiteral("Time")}});
        const QDateTime quando(QDate(2026, 3, 9), QTime(14, 5, 7));
        TConsulta(C(), QStringLiteral("INSERT INTO T_Data (Quando, Hora) VALUES (:q, :h)"))
            .Param(QStringLiteral("q"), quando).Param(QStringLiteral("h"), QTime(8, 30)).Executar();
        const TDialeto& d = C().Dialeto();
        // HoraDe yields the time of day as text in column H, and DataDe keeps only the date for
        // the comparison with :dia.
        TConsulta q(C(), QStringLiteral("SELECT Quando, Hora, %1 H FROM T_Data WHERE %2 = :dia AND Quando > :antes")
                              .arg(d.HoraDe(QStringLiteral("Quando")), d.DataDe(QStringLiteral("Quando"))));
        // 14:05:07 on that day is after 09:00, so the row passes both conditions.
        q.Param(QStringLiteral("dia"), QDate(2026, 3, 9)).Param(QStringLiteral("antes"), QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
        QVERIFY(q.Abrir());
        QCOMPARE(q.DataHora(QStringLiteral("Quando")), quando);
        QCOMPARE(q.Hora(QStringLiteral("Hora")), QTime(8, 30));
        QCOMPARE(q.Texto(QStringLiteral("H")), QStringLiteral("14:05:07"));
    }

    // Times kept as text read back whole; what is not a time reads as none.
    void horasDeTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QTime>("hora");
        QTest::newRow("meia-noite") << QStringLiteral("00:00:00") << QTime(0, 0);
        QTest::newRow("manhã") << QStringLiteral("08:30:05") << QTime(8, 30, 5);
        QTest::newRow("fim do dia") << QStringLiteral("23:59:59") << QTime(23, 59, 59);
        // Out-of-range parts and letters give a null QTime instead of being wrapped or guessed.
        QTest::newRow("hora 24") << QStringLiteral("24:00:00") << QTime();
        QTest::newRow("minuto 60") << QStringLiteral("12:60:00") << QTime();
        QTest::newRow("letras") << QStringLiteral("ab:cd:ef") << QTime();
    }
    void horasDeTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QTime, hora);
        TConsulta(C(), QStringLiteral("DELETE FROM T_HoraTexto")).Executar();
        TConsulta(C(), QStringLiteral("INSERT INTO T_HoraTexto (Hora) VALUES (:h)")).Param(QStringLiteral("h"), texto).Executar();
        TConsulta q(C(), QStringLiteral("SELECT Hora FROM T_HoraTexto"));
        QVERIFY(q.Abrir());
        QCOMPARE(C().Dialeto().LerHora(q.Valor(QStringLiteral("Hora"))), hora);
    }

    void datasDeTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("data");
        QTest::newRow("dia") << QStringLiteral("2026-03-09") << QDate(2026, 3, 9);
        QTest::newRow("bissexto") << QStringLiteral("2024-02-29") << QDate(2024, 2, 29);
        // A date that does not exist in the calendar reads as a null QDate, while the leap day
        // 2024-02-29 is kept.
        QTest::newRow("30 de fevereiro") << QStringLiteral("2026-02-30") << QDate();
        QTest::newRow("mês 13") << QStringLiteral("2026-13-01") << QDate();
        QTest::newRow("letras") << QStringLiteral("2026-0a-01") << QDate();
    }
    void datasDeTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QDate, data);
        TConsulta(C(), QStringLiteral("DELETE FROM T_HoraTexto")).Executar();
        // The text column of T_HoraTexto is reused to hold date texts.
        TConsulta(C(), QStringLiteral("INSERT INTO T_HoraTexto (Hora) VALUES (:h)")).Param(QStringLiteral("h"), texto).Executar();
        TConsulta q(C(), QStringLiteral("SELECT Hora FROM T_HoraTexto"));
        QVERIFY(q.Abrir());
        QCOMPARE(C().Dialeto().LerData(q.Valor(QStringLiteral("Hora"))), data);
    }

    // A million entries of 0,01 add up to exactly 10000,00 in the database too.
    void somaDeMoedaExata()
    {
        Criar(QStringLiteral("T_Moeda"), {{QStringLiteral("Valor"), QStringLiteral("Money")}});
        // The million rows are inserted inside one transaction.
        TTransacao t(C());
        // The recursive query yields i from 1 to 1000000, giving one row each with the bound value
        // of one cent.
        TConsulta(C(), QStringLiteral(
                           "INSERT INTO T_Moeda (Valor) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                           "SELECT :v FROM n"))
            .Param(QStringLiteral("v"), TMoeda::DeCentavos(1)).Executar();
        t.Confirmar();
        TConsulta q(C(), QStringLiteral("SELECT SUM(Valor) Total, COUNT(*) N FROM T_Moeda"));
        QVERIFY(q.Abrir());
        QCOMPARE(q.Inteiro(QStringLiteral("N")), 1000000);
        // 1000000 × 0,01 = 10.000,00, with a dot for thousands and a comma for decimals.
        QCOMPARE(q.Moeda(QStringLiteral("Total")).Formatar(), QStringLiteral("10.000,00"));
    }

    void transacao()
    {
        TConsulta(C(), QStringLiteral("DELETE FROM T_Texto")).Executar();
        auto inserir = [&](const QString& n) {
            TConsulta(C(), QStringLiteral("INSERT INTO T_Texto (Nome) VALUES (:n)")).Param(QStringLiteral("n"), n).Executar();
        };
        auto total = [&] {
            TConsulta q(C(), QStringLiteral("SELECT COUNT(*) N FROM T_Texto"));
            q.Abrir();
            return q.Inteiro(QStringLiteral("N"));
        };
        {
            TTransacao t(C());
            inserir(QStringLiteral("confirmado"));
            t.Confirmar();
        }
        QCOMPARE(total(), 1);
        try {
            TTransacao t(C());
            inserir(QStringLiteral("desfeito"));
            // The failing insert throws before Confirmar, so the unit is undone and "desfeito" is
            // gone.
            TConsulta(C(), QStringLiteral("INSERT INTO Tabela_Que_Nao_Existe VALUES (1)")).Executar();
            t.Confirmar();
            QFAIL("deveria ter falhado");
        } catch (const TErroBanco&) {
        }
        QCOMPARE(total(), 1);
        // An inner unit that fails takes the outer one with it, even if the outer one
        // catches the error and tries to commit.
        {
            TTransacao externa(C());
            inserir(QStringLiteral("externo"));
            try {
                TTransacao interna(C());
                inserir(QStringLiteral("interno"));
                throw TErroBanco(QStringLiteral("falha simulada"));
            } catch (const TErroBanco&) {
            }
            QVERIFY_THROWS_EXCEPTION(TErroBanco, externa.Confirmar());
        }
        QCOMPARE(total(), 1);
        // After all units have ended, the depth is back to zero.
        QCOMPARE(C().ProfundidadeTransacao(), 0);
    }

    void servidorRecusado()
    {
        TDialogosTeste dialogos;
        TConfigBanco config = FBanco->Config();
        QTemporaryFile arquivo;
        if (config.Motor() == TMotor::PostgreSQL) {
            config.Servidor = QStringLiteral("127.0.0.1,1");   // nothing listens there
        } else {
            QVERIFY(arquivo.open());
            config.RaizDados = arquivo.fileName();   // a file where a folder should be
        }
        TConexao conexao(config, &dialogos);
        QVERIFY(!conexao.Conectado());
        // A refused connection shows exactly one message and leaves Conectado false.
        QCOMPARE(dialogos.Mensagens().size(), 1);
        QVERIFY(dialogos.Ultimo().startsWith(QStringLiteral("Erro ao conectar-se: ")));
        if (config.Motor() == TMotor::SQLite)
            QVERIFY(dialogos.Ultimo().contains(QDir::toNativeSeparators(config.RaizDados)));
        // The message must carry detail beyond the fixed prefix.
        QVERIFY(dialogos.Ultimo().size() > QStringLiteral("Erro ao conectar-se: ").size());
    }

    void loginRecusadoNoPostgreSQL()
    {
        // The login check runs only on PostgreSQL; other engines return at once.
        if (C().Dialeto().Motor() != TMotor::PostgreSQL)
            return;
        TDialogosTeste dialogos;
        TConfigBanco config = FBanco->Config();
        config.Usuario = QStringLiteral("usuario_que_nao_existe");
        TConexao conexao(config, &dialogos);
        QVERIFY(!conexao.Conectado());
        QCOMPARE(dialogos.Mensagens().size(), 1);
        QVERIFY(dialogos.Ultimo().contains(QStringLiteral("usuario_que_nao_existe")));
    }

    // A placeholder without a value is an error, not a silent NULL; quoted texts hold none.
    void parametroSemValor()
    {
        // A placeholder left without a value throws when executed.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, TConsulta(C(), QStringLiteral("SELECT Nome FROM T_Texto WHERE Nome = :n")).Executar());
        // The colons inside the quoted '00:00:00' are not taken as placeholders, so binding only
        // :n is enough.
        TConsulta q(C(), QStringLiteral("SELECT '00:00:00' H, :n N FROM T_Texto"));
        q.Param(QStringLiteral("n"), 1).Executar();
    }

    void instancia_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("instancia");
        // Without a backslash the whole server text comes back; with one, only the part after it.
        QTest::newRow("padrao") << "localhost,1433" << "localhost,1433";
        QTest::newRow("com-instancia") << "servidor\\CLINICA" << "CLINICA";
        // A 40-character name is expected back cut to 30 characters.
        QTest::newRow("longo") << QString(40, u'x') << QString(30, u'x');
    }
    void instancia()
    {
        QFETCH(QString, servidor);
        QFETCH(QString, instancia);
        QCOMPARE(TConexao::ParteInstancia(servidor), instancia);
    }
};

// No widgets are created, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TstBanco)
#include "tst_banco.moc"
