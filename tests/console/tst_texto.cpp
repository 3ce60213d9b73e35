/*
 * Data-driven Qt tests that pin down the SQL console's text helpers. SqlTexto handles caret word
 * deletion, script splitting, read detection and tokens; FiltroConsole filters table and column
 * names; TEdicaoResultado finds the one table of a plain select; TSqlFormatter does layout. Each
 * *_data slot fills rows that QtTest feeds one at a time to the slot of the same name, which reads
 * the columns back with QFETCH. The formatter checks compare results with white space stripped, so
 * they hold whatever layout is chosen, and they also require a second pass to change nothing.
 */
#include "console/uEdicaoResultado.h"
#include "console/uFiltroConsole.h"
#include "console/uSqlFormatter.h"
#include "console/uSqlTexto.h"

#include <QtTest>

// The console's text rules: what runs, how scripts split, word deletion, formatting.
class TstTextoConsole : public QObject {
    Q_OBJECT

    static QString SemEspacos(QString s)
    {
        // In QRegularExpression, \s also matches newlines and tabs, so two texts that differ only
        // in layout reduce to the same string here.
        s.remove(QRegularExpression(QStringLiteral("\\s")));
        return s;
    }

private slots:
    // Each row marks the caret with '|' in both columns. For example, 'Where a.b = 12)|' loses
    // '12)' as one chunk and keeps the space after '='. In '*** |x' the symbols and their space go
    // and the text after the caret is untouched.
    void apagarPalavra_data()
    {
        QTest::addColumn<QString>("texto");   // '|' marks the caret
        QTest::addColumn<QString>("esperado");
        QTest::newRow("nome de tabela após palavra") << u"Select * From KV_Clinica_Paciente|"_qs << u"Select * From |"_qs;
        QTest::newRow("espaços antes do cursor") << u"Select * From Tabela   |"_qs << u"Select * From |"_qs;
        QTest::newRow("texto depois do cursor fica") << u"Select Nome| From T"_qs << u"Select | From T"_qs;
        QTest::newRow("pontuação e palavra") << u"Where a.b = 12)|"_qs << u"Where a.b = |"_qs;
        QTest::newRow("início do texto") << u"|abc"_qs << u"|abc"_qs;
        QTest::newRow("só símbolos") << u"*** |x"_qs << u"|x"_qs;
    }
    void apagarPalavra()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        // The marker is cut out before the call so the function sees plain text plus a caret
        // index; in the first row the index is 33, the length of 'Select * From
        // KV_Clinica_Paciente'.
        const qsizetype cursor = texto.indexOf(u'|');
        texto.remove(cursor, 1);
        // The call must shorten texto in place and return the new caret index; putting the marker
        // back at that index lets one comparison check both.
        const qsizetype novo = SqlTexto::ApagarPalavraAnterior(texto, cursor);
        texto.insert(novo, u'|');
        QCOMPARE(texto, esperado);
    }

    // Semicolons inside single-quoted texts, double-quoted names, line comments, begin...end
    // trigger bodies and $$ blocks must not split. The empty command from ';;' is dropped and
    // trailing semicolons are stripped. A comment before a command stays attached to the command
    // that follows it.
    void dividir_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("comandos");
        QTest::newRow("um") << u"select 1"_qs << QStringList{u"select 1"_qs};
        QTest::newRow("ponto e vírgula em texto e comentário")
            << u"insert into t values ('a;b'); -- x;y\nselect \"c;d\" from t;;"_qs
            << QStringList{u"insert into t values ('a;b')"_qs, u"-- x;y\nselect \"c;d\" from t"_qs};
        QTest::newRow("corpo de gatilho")
            << u"create trigger g after insert on t begin update u set a = 1; delete from v; end; select 2"_qs
            << QStringList{u"create trigger g after insert on t begin update u set a = 1; delete from v; end"_qs, u"select 2"_qs};
        QTest::newRow("dólar do PostgreSQL")
            << u"create function f() returns int as $$ select 1; $$ language sql; select f()"_qs
            << QStringList{u"create function f() returns int as $$ select 1; $$ language sql"_qs, u"select f()"_qs};
    }
    void dividir()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, comandos);
        QCOMPARE(SqlTexto::Dividir(sql), comandos);
    }

    // EhLeitura must skip leading blanks, a comment and an opening parenthesis, accept WITH, and
    // not count a quoted 'select'. ComandoAExecutar runs the whole text when the selection is
    // empty and only the selection otherwise. It also turns U+2029, the paragraph separator found
    // in Qt selected text, into '\n'.
    void leituraEComando()
    {
        QVERIFY(SqlTexto::EhLeitura(u"  -- c\n (select 1)"_qs));
        QVERIFY(SqlTexto::EhLeitura(u"with x as (select 1) select * from x"_qs));
        QVERIFY(!SqlTexto::EhLeitura(u"update t set a = 1"_qs));
        QVERIFY(!SqlTexto::EhLeitura(u"'select'"_qs));
        QCOMPARE(SqlTexto::ComandoAExecutar(u"select 1\nselect 2"_qs, QString()), u"select 1\nselect 2"_qs);
        QCOMPARE(SqlTexto::ComandoAExecutar(u"select 1\nselect 2"_qs, u"select 2"_qs), u"select 2"_qs);
        QCOMPARE(SqlTexto::ComandoAExecutar(u"x"_qs, u"a\u2029b"_qs), u"a\nb"_qs);
    }

    // Matching a pattern such as 'PACIENTE' against 'KV_Clinica_Paciente' shows that names are
    // upper-cased while the pattern is used as typed. Contendo matches anywhere, Iniciada only at
    // the start, Exatamente the whole name, and an empty pattern keeps every name. Colunas also
    // matches anywhere after upper-casing: 'OM' is in NOME but not in ORDEM.
    void filtros()
    {
        const QStringList t{u"KV_Clinica_Paciente"_qs, u"KV_Agenda"_qs, u"Paciente"_qs};
        using M = FiltroConsole::TModo;
        QCOMPARE(FiltroConsole::Tabelas(t, u"PACIENTE"_qs, M::Contendo), (QStringList{t[0], t[2]}));
        QCOMPARE(FiltroConsole::Tabelas(t, u"PACIENTE"_qs, M::Iniciada), QStringList{t[2]});
        QCOMPARE(FiltroConsole::Tabelas(t, u"KV_AGENDA"_qs, M::Exatamente), QStringList{t[1]});
        QCOMPARE(FiltroConsole::Tabelas(t, u"paciente"_qs, M::Contendo), QStringList{});   // compared as typed
        QCOMPARE(FiltroConsole::Tabelas(t, QString(), M::Exatamente), t);
        QCOMPARE(FiltroConsole::Colunas({u"Nome"_qs, u"Ordem"_qs}, u"OM"_qs), QStringList{u"Nome"_qs});
    }

    // A table is returned only for a single select over one table with no join, comma list or
    // GROUP BY. The schema prefix and double quotes are removed, and a subquery in the column list
    // does not count. Every other case gives an empty string.
    void tabelaDoSelect_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("simples") << u"select * from KV_Clinica_Paciente where Ordem > 3 order by 1"_qs << u"KV_Clinica_Paciente"_qs;
        QTest::newRow("com esquema e aspas") << u"SELECT a, b FROM kv_imagens.\"Tab x\""_qs << u"Tab x"_qs;
        QTest::newRow("subconsulta nas colunas") << u"select (select max(a) from u), b from t"_qs << u"t"_qs;
        QTest::newRow("junção") << u"select * from t join u on u.a = t.a"_qs << QString();
        QTest::newRow("duas tabelas") << u"select * from t, u"_qs << QString();
        QTest::newRow("agrupado") << u"select a from t group by a"_qs << QString();
        QTest::newRow("não é select") << u"update t set a = 1"_qs << QString();
        QTest::newRow("dois comandos") << u"select * from t; select * from u"_qs << QString();
    }
    void tabelaDoSelect()
    {
        QFETCH(QString, sql);
        QFETCH(QString, tabela);
        QCOMPARE(TEdicaoResultado::TabelaDoSelect(sql), tabela);
    }

    // Formatting changes only white space and keyword case.
    void formatar_data()
    {
        // The rows include '--' inside a quoted text, a doubled quote, block and line comments,
        // CASE and two commands, all of which the formatter must keep intact.
        QTest::addColumn<QString>("sql");
        QTest::newRow("select com junção") << u"select a.nome, count(*) total from kv_a a left join kv_b b on b.x = a.x and b.y = 'o''k' where a.z in (select z from kv_c where w > 1) group by a.nome order by 2 desc"_qs;
        QTest::newRow("update") << u"update t set a = 1, b = 'x -- y' where c = 2 or d is null"_qs;
        QTest::newRow("dois comandos e comentário") << u"/* c */ insert into t (a,b) values (1,'2'); delete from t where a=1 -- fim"_qs;
        QTest::newRow("case") << u"select case when a > 1 then 'x' else 'y' end as c, b from t"_qs;
    }
    void formatar()
    {
        QFETCH(QString, sql);
        // Falhou tells a failure result apart from formatted SQL. qPrintable puts the result into
        // the failure message, and every row must gain at least one line break.
        const QString r = TSqlFormatter().FormatQuery(sql);
        QVERIFY2(!TSqlFormatter::Falhou(r), qPrintable(r));
        QVERIFY2(r.contains(u'\n'), qPrintable(r));
        // Same tokens: only case of keywords may change, and quoted texts stay exact.
        QCOMPARE(SemEspacos(r).toUpper(), SemEspacos(sql).toUpper());
        // The upper-cased comparison above cannot see a case change inside a quoted text, so the
        // Texto tokens from both sides are compared exactly.
        const auto antes = SqlTexto::Tokens(sql), depois = SqlTexto::Tokens(r);
        QStringList textosAntes, textosDepois;
        for (const auto& t : *antes)
            if (t.Tipo == SqlTexto::TTipoToken::Texto)
                textosAntes << t.Texto;
        for (const auto& t : *depois)
            if (t.Tipo == SqlTexto::TTipoToken::Texto)
                textosDepois << t.Texto;
        QCOMPARE(textosDepois, textosAntes);
        QCOMPARE(TSqlFormatter().FormatQuery(r), r);   // formatting twice changes nothing
    }

    void formatarInsertPadrao()
    {
        // A command with no clause to break onto its own line stays on one line, with keywords
        // upper-cased and the table name kept as typed.
        QCOMPARE(TSqlFormatter().FormatQuery(u"insert into t default values"_qs), u"INSERT INTO t DEFAULT VALUES"_qs);
    }

    // Unclosed quotes, an unclosed block comment, and parentheses unbalanced in either direction
    // must each give a result that Falhou recognizes.
    void formatarFalha_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("aspas abertas") << u"select 'abc from t"_qs;
        QTest::newRow("comentário aberto") << u"select /* x from t"_qs;
        QTest::newRow("parênteses") << u"select (a from t"_qs;
        QTest::newRow("parêntese a mais") << u"select a) from t"_qs;
    }
    void formatarFalha()
    {
        QFETCH(QString, sql);
        QVERIFY(TSqlFormatter::Falhou(TSqlFormatter().FormatQuery(sql)));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TstTextoConsole)
#include "tst_texto.moc"
