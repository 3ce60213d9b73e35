/*
 * Checks the registry rules for service units, specialties and health plans against a real
 * database opened by TFixtureBanco. initTestCase opens the database, creates the tables and sets
 * the session's user order. Each registry is built over that connection and session, and each slot
 * first empties the table it uses, so slots do not depend on one another. The colour rows check
 * TCorUnidade's text form in both directions. Nomes drains a search query into its list of names.
 */
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "registry/uConvenios.h"
#include "registry/uCorUnidade.h"
#include "registry/uEspecialidades.h"
#include "registry/uUnidades.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uFixtureBanco.h"

#include <QDateTime>
#include <QtTest>

// Rules of the service units, specialties and health plans on a real database.
class TstClinica : public QObject {
    Q_OBJECT
    TFixtureBanco FBase;
    // The FOrdem_Usuario set in initTestCase is what Gravar stores in Ordem_Usuario; the specialty
    // slot reads it back as 7.
    TParametrosSQL FSessao;
    TConexao& C() { return FBase.C(); }

    // Reads the Nome column of every row in the query's order, consuming the query.
    QStringList Nomes(TConsulta q)
    {
        QStringList nomes;
        while (q.Proximo())
            nomes << q.Texto(QStringLiteral("Nome"));
        return nomes;
    }
    // The table name is pasted into the SQL text, and it is only ever passed as a fixed literal.
    void Limpar(const QString& tabela) { TConsulta(C(), QStringLiteral("DELETE FROM %1").arg(tabela)).Executar(); }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(FBase.Abrir());
        // Tables are created only after the database has been opened.
        QVERIFY(FBase.CriarTabelas());
        FSessao.FOrdem_Usuario = QStringLiteral("7");
    }
    // Releases the database object once every slot has run.
    void cleanupTestCase() { FBase.Banco.reset(); }

    void corParaTexto_data()
    {
        QTest::addColumn<QColor>("cor");
        QTest::addColumn<QString>("texto");
        QTest::newRow("branco") << QColor(Qt::white) << "clWhite";
        // An invalid QColor is written as clWhite, so reading it back yields white rather than an
        // invalid colour.
        QTest::newRow("sem-cor-e-branco") << QColor() << "clWhite";
        QTest::newRow("vermelho") << QColor(255, 0, 0) << "clRed";
        QTest::newRow("azul") << QColor(0, 0, 255) << "clBlue";
        QTest::newRow("verde-escuro") << QColor(0, 128, 0) << "clGreen";
        // Any other colour: blue first, as the older versions wrote it.
        QTest::newRow("hexadecimal") << QColor(0x12, 0x34, 0xAB) << "$00AB3412";
    }
    void corParaTexto()
    {
        QFETCH(QColor, cor);
        QFETCH(QString, texto);
        QCOMPARE(TCorUnidade::ParaTexto(cor), texto);
        // Round trip: reading back the written text gives the same colour. The only exception is
        // the invalid colour, which comes back white because it was written as clWhite.
        QCOMPARE(TCorUnidade::DeTexto(texto), cor.isValid() ? cor : QColor(Qt::white));
    }

    void corDeTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QColor>("cor");
        // Colour names match regardless of case. A decimal number follows the same blue-first
        // order, so 255 sets only red.
        QTest::newRow("nome-sem-caixa") << "clred" << QColor(255, 0, 0);
        QTest::newRow("decimal") << "255" << QColor(255, 0, 0);
        // An empty text, an unknown name and this negative number each give an invalid QColor.
        QTest::newRow("vazio") << "" << QColor();
        QTest::newRow("desconhecido") << "clNaoExiste" << QColor();
        QTest::newRow("cor-do-sistema") << "-16777201" << QColor();
    }
    void corDeTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QColor, cor);
        QCOMPARE(TCorUnidade::DeTexto(texto), cor);
    }

    void unidades()
    {
        Limpar(QStringLiteral("KV_Unidades_Atendimento"));
        TUnidades unidades(C(), FSessao);
        // Validar returns an optional failure; an empty unit fails on the name.
        QVERIFY(TUnidades::Validar({}).has_value());
        QCOMPARE(TUnidades::Validar({})->Mensagem, QStringLiteral("Informe o nome!"));

        // An Ordem of -1 marks a new record, and Gravar writes the generated Ordem back into
        // centro.
        TUnidades::TUnidade centro{-1, QStringLiteral("CENTRO"), QStringLiteral("(11) 1234"), QStringLiteral("clWhite"), false};
        unidades.Gravar(centro);
        QVERIFY(centro.Ordem > 0);
        // These names hold LIKE wildcards and an apostrophe. For example, if "_" were a wildcard,
        // "A_" would also match A%B and AXB.
        for (const QString& nome : {QStringLiteral("A%B"), QStringLiteral("A_B"), QStringLiteral("AXB"), QStringLiteral("D'ORO")}) {
            TUnidades::TUnidade u{-1, nome, {}, {}, false};
            unidades.Gravar(u);
        }
        // What the user types is matched literally.
        QCOMPARE(Nomes(unidades.Pesquisar(QStringLiteral("%"))), QStringList{QStringLiteral("A%B")});
        QCOMPARE(Nomes(unidades.Pesquisar(QStringLiteral("A_"))), QStringList{QStringLiteral("A_B")});
        QCOMPARE(Nomes(unidades.Pesquisar(QStringLiteral("D'O"))), QStringList{QStringLiteral("D'ORO")});
        // A null search text lists all five rows: CENTRO plus the four names above.
        QCOMPARE(Nomes(unidades.Pesquisar(QString())).size(), 5);

        centro.Nome = QStringLiteral("CENTRO NOVO");
        centro.Cor = QStringLiteral("clRed");
        centro.Inativo = true;
        // centro now carries its Ordem, so this Gravar updates the same row instead of adding one.
        unidades.Gravar(centro);
        const auto lida = unidades.Ler(centro.Ordem);
        QVERIFY(lida);
        QCOMPARE(lida->Nome, QStringLiteral("CENTRO NOVO"));
        QCOMPARE(lida->Cor, QStringLiteral("clRed"));
        QVERIFY(lida->Inativo);
        TConsulta q = unidades.Pesquisar(QStringLiteral("NOVO"));
        QVERIFY(q.Proximo());
        // The search result shows Inativo as the text "Sim", not as a boolean.
        QCOMPARE(q.Texto(QStringLiteral("Inativo")), QStringLiteral("Sim"));
    }

    void especialidades()
    {
        Limpar(QStringLiteral("KV_Clinica_Especialidade"));
        TEspecialidades esp(C(), FSessao);
        // On an empty table the first free code is 1.
        QCOMPARE(esp.ProximoCodigo(), 1);
        TEspecialidades::TEspecialidade vazia;
        // The code is validated before the name.
        QCOMPARE(TEspecialidades::Validar(vazia)->Mensagem, QStringLiteral("Informe o código!"));
        vazia.Codigo = 1;
        QCOMPARE(TEspecialidades::Validar(vazia)->Mensagem, QStringLiteral("Informe o nome!"));

        // The true in the ODONTOLOGIA initializer is what is read back as Dentista further down.
        TEspecialidades::TEspecialidade clinica{-1, 1, QStringLiteral("CLINICA 12"), false, false};
        esp.Gravar(clinica);
        TEspecialidades::TEspecialidade odonto{-1, 1, QStringLiteral("ODONTOLOGIA"), true, false};
        esp.Gravar(odonto);   // the code shown was taken meanwhile: it gets the next one
        QCOMPARE(clinica.Codigo, 1);
        // Worked case: CLINICA took 1, ODONTOLOGIA asked for 1 and got 2, so the next free code is
        // 3.
        QCOMPARE(odonto.Codigo, 2);
        QCOMPARE(esp.ProximoCodigo(), 3);

        TConsulta q(C(), QStringLiteral("SELECT Dentista, Ordem_Usuario FROM KV_Clinica_Especialidade WHERE Ordem = :o"));
        q.Param(QStringLiteral("o"), odonto.Ordem);
        QVERIFY(q.Abrir());
        QVERIFY(q.Bool(QStringLiteral("Dentista")));
        QCOMPARE(q.Inteiro(QStringLiteral("Ordem_Usuario")), 7);

        // A number searches the code only, never names containing it.
        QCOMPARE(Nomes(esp.Pesquisar(QStringLiteral("2"))), QStringList{QStringLiteral("ODONTOLOGIA")});
        // A text that is not just a number is matched against names.
        QCOMPARE(Nomes(esp.Pesquisar(QStringLiteral("CLINICA 1"))), QStringList{QStringLiteral("CLINICA 12")});
        // "_" is literal, and no name contains it.
        QCOMPARE(Nomes(esp.Pesquisar(QStringLiteral("_"))), QStringList{});

        odonto.Dentista = false;
        odonto.Inativo = true;
        esp.Gravar(odonto);
        const auto lida = esp.Ler(odonto.Ordem);
        QVERIFY(lida);
        QVERIFY(!lida->Dentista);
        QVERIFY(lida->Inativo);
        // Editing a record keeps its code at 2.
        QCOMPARE(lida->Codigo, 2);
    }

    void convenioValidacao_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem-codigo") << 0 << "X" << "1" << QStringLiteral("Informe o código!");
        // A name of a single space counts as missing.
        QTest::newRow("sem-nome") << 1 << " " << "1" << QStringLiteral("Informe o nome!");
        QTest::newRow("sem-valor") << 1 << "X" << "" << QStringLiteral("Informe o valor!");
        QTest::newRow("valor-ilegivel") << 1 << "X" << "1,2,3" << TMoeda::MensagemInvalido();
        QTest::newRow("valor-so-sinal") << 1 << "X" << "-" << TMoeda::MensagemInvalido();
        // "1.250" is read with a thousands separator and accepted, and the zero in the "ok" row is
        // a valid value, not an empty one.
        QTest::newRow("milhar") << 1 << "X" << "1.250" << QString();
        QTest::newRow("ok") << 1 << "X" << "0" << QString();
    }
    void convenioValidacao()
    {
        QFETCH(int, codigo);
        QFETCH(QString, nome);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        TConvenios::TConvenio c;
        c.Codigo = codigo;
        c.Nome = nome;
        c.Valor = valor;
        const auto falha = TConvenios::Validar(c);
        // No failure is compared as an empty message.
        QCOMPARE(falha ? falha->Mensagem : QString(), mensagem);
    }

    void convenios()
    {
        Limpar(QStringLiteral("KV_Convenios"));
        TConvenios conv(C(), FSessao);
        TConvenios::TConvenio c;
        c.Codigo = conv.ProximoCodigo();
        // The "%" in this name is used by the literal search below.
        c.Nome = QStringLiteral("SAUDE 10%");
        // The value is written with a dot for thousands and a comma for decimals; it is stored as
        // 125050 cents.
        c.Valor = QStringLiteral("1.250,50");
        c.ExibirFormaRecebimento = true;
        conv.Gravar(c);
        QCOMPARE(c.Codigo, 1);

        // Reads the stored value of the row with c.Ordem. The two extra columns are selected but
        // not returned.
        auto valor = [&] {
            TConsulta q(C(), QStringLiteral("SELECT Valor_Convenio, Exibir_Forma_Recebimento, Obrigar_Forma_Recebimento"
                                            " FROM KV_Convenios WHERE Ordem = :o"));
            q.Param(QStringLiteral("o"), c.Ordem);
            q.Abrir();
            return q.Moeda(QStringLiteral("Valor_Convenio"));
        };
        QCOMPARE(valor(), TMoeda::DeCentavos(125050));
        // Editing shows the stored value, and saving it again keeps it.
        auto lida = conv.Ler(c.Ordem);
        QVERIFY(lida);
        // Ler formats the stored cents back into the same text the user typed.
        QCOMPARE(lida->Valor, QStringLiteral("1.250,50"));
        QVERIFY(lida->ExibirFormaRecebimento);
        QVERIFY(!lida->ObrigarFormaRecebimento);
        lida->ObrigarFormaRecebimento = true;
        conv.Gravar(*lida);
        // Saving the formatted text again must not change the stored amount.
        QCOMPARE(valor(), TMoeda::DeCentavos(125050));
        QVERIFY(conv.Ler(c.Ordem)->ObrigarFormaRecebimento);

        TConsulta q = conv.Pesquisar(QStringLiteral("10%"));
        QVERIFY(q.Proximo());
        QCOMPARE(q.Moeda(QStringLiteral("Valor_Convenio")), TMoeda::DeCentavos(125050));
        QVERIFY(!q.Proximo());
        // No row has code 2 and no name contains "2", so the search is empty.
        QVERIFY(!conv.Pesquisar(QStringLiteral("2")).Proximo());
    }
};

QTEST_GUILESS_MAIN(TstClinica)
#include "tst_clinica.moc"
