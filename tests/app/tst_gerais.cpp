/*
 * Exercises TGerais against a test database. initTestCase creates a scratch table T_Cad and a
 * KV_Caixas table once, and init empties T_Cad before each slot. Each slot then calls one group of
 * TGerais helpers and checks the strings, counts or exceptions they return. TDialogosTesteEscopo
 * captures the message boxes a call would show, so slots can assert how many appeared and what
 * they said. Failures the helpers report to the user surface as TAbortoSilencioso, while raw
 * database errors on an unknown table surface as TErroBanco.
 */
#include "app/uGerais.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uDialogosTeste.h"
#include "tests/support/uBancoTeste.h"

#include <QImage>
#include <QtTest>

class TstGerais : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    // cleanupTestCase resets this before FBanco, the reverse of the order in which they are
    // created.
    std::unique_ptr<TGerais> FGerais;
    TConexao& C() { return FBanco->Conexao(); }
    TGerais& G() { return *FGerais; }

    void Executar(const QString& sql, const QVariantMap& p = {}) { TConsulta(C(), sql).Params(p).Executar(); }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        FGerais = std::make_unique<TGerais>(C());
        const TDialeto& d = C().Dialeto();
        // Declares Codigo, Nome, Posicao (default 0) and Foto. The slots' RETURNING Ordem clauses
        // rely on CriarTabela providing the Ordem column as well.
        C().Executar(d.CriarTabela(QStringLiteral("T_Cad"), QStringLiteral("T_Cad"),
                                   {{QStringLiteral("Codigo"), QStringLiteral("Int Not Null")},
                                    {QStringLiteral("Nome"), QStringLiteral("Varchar(30)")},
                                    {QStringLiteral("Posicao"), QStringLiteral("Int Default 0")},
                                    {QStringLiteral("Foto"), QStringLiteral("Varchar(max)")}}));
        C().Executar(d.CriarTabela(QStringLiteral("KV_Caixas"), QStringLiteral("KV_Caixas"),
                                   {{QStringLiteral("Codigo"), QStringLiteral("Int Not Null")},
                                    {QStringLiteral("Ordem_Filial"), QStringLiteral("Int")}}));
    }
    void cleanupTestCase()
    {
        FGerais.reset();
        FBanco.reset();
    }
    // Only T_Cad is emptied. KV_Caixas keeps its row between slots, and only proximoCodigo uses
    // it.
    void init() { Executar(QStringLiteral("DELETE FROM T_Cad")); }

    void executeQry()
    {
        TDialogosTesteEscopo dialogos;
        // The quote in O'Neil checks that values are bound as parameters: the name comes back
        // intact and no message box appears.
        QVERIFY(G().ExecuteQry(QStringLiteral("INSERT INTO T_Cad (Codigo, Nome) VALUES (:c, :n)"),
                               {{QStringLiteral("c"), 1}, {QStringLiteral("n"), QStringLiteral("O'Neil")}}));
        QCOMPARE(G().Retorna_O_C_N(QStringLiteral("T_Cad"), QStringLiteral("Codigo = 1"), QStringLiteral("Nome")),
                 QStringLiteral("O'Neil"));
        QVERIFY(dialogos->Mensagens().isEmpty());

        // A failure shows one "Erro: " box and ends the caller's action without a second message.
        QVERIFY_THROWS_EXCEPTION(TAbortoSilencioso, G().ExecuteQry(QStringLiteral("INSRT INTO T_Cad VALUES (1)")));
        QCOMPARE(dialogos->Mensagens().size(), 1);
        QVERIFY(dialogos->Ultimo().startsWith(QStringLiteral("Erro: ")));
        QVERIFY(dialogos->Ultimo().size() > 6);
    }

    void executeQrySemConexao()
    {
        TDialogosTesteEscopo dialogos;
        TConfigBanco config = FBanco->Config();
        // On PostgreSQL the server is set to an address where nothing answers. On the embedded
        // engine the data root is put under /dev/null, which cannot hold a folder. Either way the
        // connection fails.
        config.Servidor = config.Motor() == TMotor::PostgreSQL ? QStringLiteral("127.0.0.1,1") : config.Servidor;
        config.RaizDados = config.Motor() == TMotor::PostgreSQL ? config.RaizDados : QStringLiteral("/dev/null/x");
        TConexao desligada(config);
        QVERIFY(!desligada.Conectado());
        TGerais gerais(desligada);
        // Without a connection, ExecuteQry returns false and shows no box, unlike the failing
        // statement above, which shows a box and throws.
        QVERIFY(!gerais.ExecuteQry(QStringLiteral("DELETE FROM T_Cad")));
        QVERIFY(dialogos->Mensagens().isEmpty());
    }

    void retornaValor_data()
    {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QString>("resultado");
        // With rows 1, 2 and 3: "max" gives 3 (so the function name is accepted in any case), SUM
        // gives 6, Count with Codigo > 2 gives 1, and MAX over no rows gives "-1".
        QTest::newRow("max-minusculo") << "max" << "" << "3";
        QTest::newRow("sum") << "SUM" << "" << "6";
        QTest::newRow("count-com-condicao") << "Count" << "Codigo > :c" << "1";
        QTest::newRow("max-sem-linhas") << "MAX" << "Codigo > 100" << "-1";
    }
    void retornaValor()
    {
        QFETCH(QString, funcao);
        QFETCH(QString, condicao);
        QFETCH(QString, resultado);
        // The same three rows are used for every data row, and c = 2 is passed even when the
        // condition does not use it.
        for (int c : {1, 2, 3})
            Executar(QStringLiteral("INSERT INTO T_Cad (Codigo) VALUES (:c)"), {{QStringLiteral("c"), c}});
        QCOMPARE(G().Retorna_Valor(QStringLiteral("T_Cad"), QStringLiteral("Codigo"), funcao, condicao,
                                   {{QStringLiteral("c"), 2}}),
                 resultado);
    }

    void retornaValorRecusa_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("mensagem");
        // An unknown aggregate name, or an empty table or function name, produces exactly one box
        // with the given text and then TAbortoSilencioso.
        QTest::newRow("funcao-invalida") << "T_Cad" << "LAST" << QStringLiteral("Função Inválida!");
        QTest::newRow("sem-tabela") << "" << "MAX" << QStringLiteral("Parâmetro(s) não informado!");
        QTest::newRow("sem-funcao") << "T_Cad" << "" << QStringLiteral("Parâmetro(s) não informado!");
    }
    void retornaValorRecusa()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, funcao);
        QFETCH(QString, mensagem);
        TDialogosTesteEscopo dialogos;
        QVERIFY_THROWS_EXCEPTION(TAbortoSilencioso, G().Retorna_Valor(tabela, QStringLiteral("Codigo"), funcao));
        QCOMPARE(dialogos->Textos(), QStringList{mensagem});
    }

    void retornaOCN()
    {
        // "-1" means no row matched. With no condition and the two rows below, the result is 5.
        QCOMPARE(G().Retorna_O_C_N(QStringLiteral("T_Cad"), QString(), QStringLiteral("Nome")), QStringLiteral("-1"));
        Executar(QStringLiteral("INSERT INTO T_Cad (Codigo, Nome) VALUES (5, 'Ana')"));
        Executar(QStringLiteral("INSERT INTO T_Cad (Codigo, Nome) VALUES (6, 'Bia')"));
        QCOMPARE(G().Retorna_O_C_N(QStringLiteral("T_Cad"), QString(), QStringLiteral("Codigo")), QStringLiteral("5"));
        QCOMPARE(G().Retorna_O_C_N(QStringLiteral("T_Cad"), QStringLiteral("Nome = :n"), QStringLiteral("Codigo"),
                                   {{QStringLiteral("n"), QStringLiteral("Bia")}}),
                 QStringLiteral("6"));
        // A value typed by the user never becomes SQL.
        QCOMPARE(G().Retorna_O_C_N(QStringLiteral("T_Cad"), QStringLiteral("Nome = :n"), QStringLiteral("Codigo"),
                                   {{QStringLiteral("n"), QStringLiteral("x' OR '1'='1")}}),
                 QStringLiteral("-1"));
        // An unknown table is not shown as a box; the database error propagates as TErroBanco.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, G().Retorna_O_C_N(QStringLiteral("Nao_Existe"), QString(), QStringLiteral("1")));
    }

    void proximoCodigo()
    {
        // On an empty table the next code is the given start value as text ("1" or "0"). Once the
        // maximum is 41, the next code is "42".
        QCOMPARE(G().Proximo_Codigo(QStringLiteral("T_Cad"), QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(G().Proximo_Codigo(QStringLiteral("T_Cad"), QStringLiteral("0")), QStringLiteral("0"));
        Executar(QStringLiteral("INSERT INTO T_Cad (Codigo) VALUES (41)"));
        QCOMPARE(G().Proximo_Codigo(QStringLiteral("T_Cad"), QStringLiteral("1")), QStringLiteral("42"));

        // Codes are counted per Ordem_Filial: branch 1 holds code 7 and gets "8", while branch 2
        // holds none and starts at "1".
        Executar(QStringLiteral("INSERT INTO KV_Caixas (Codigo, Ordem_Filial) VALUES (7, 1)"));
        QCOMPARE(G().Proximo_Codigo_Caixa(QStringLiteral("1")), QStringLiteral("8"));
        QCOMPARE(G().Proximo_Codigo_Caixa(QStringLiteral("2")), QStringLiteral("1"));
    }

    void reservarCodigoDentroDaTransacao()
    {
        Executar(QStringLiteral("INSERT INTO T_Cad (Codigo) VALUES (9)"));
        // The code is reserved, used and committed inside one transaction. With 9 already present,
        // the reserved code is 10.
        TTransacao t(C());
        const int codigo = G().Reservar_Codigo(QStringLiteral("T_Cad"));
        Executar(QStringLiteral("INSERT INTO T_Cad (Codigo) VALUES (:c)"), {{QStringLiteral("c"), codigo}});
        t.Confirmar();
        QCOMPARE(codigo, 10);
    }

    void totalRegistros()
    {
        for (int c : {1, 2, 3})
            Executar(QStringLiteral("INSERT INTO T_Cad (Codigo) VALUES (:c)"), {{QStringLiteral("c"), c}});
        QCOMPARE(G().Total_Registros(QStringLiteral("T_Cad")), 3);
        QCOMPARE(G().Total_Registros(QStringLiteral("T_Cad"), QStringLiteral("Codigo >= :c"), {{QStringLiteral("c"), 2}}), 2);
    }

    void trocarOrdenacao()
    {
        QList<int> ordens;
        // Inserts three rows with Posicao 1, 2 and 0. ordens keeps their Ordem values in that
        // order, and TrocarOrdenacao takes 1-based indexes into it.
        for (int pos : {1, 2, 0}) {
            TConsulta q(C(), QStringLiteral("INSERT INTO T_Cad (Codigo, Posicao) VALUES (1, :p) RETURNING Ordem"));
            q.Param(QStringLiteral("p"), pos).Abrir();
            ordens << q.Inteiro(QStringLiteral("Ordem"));
        }
        auto posicao = [&](int ordem) {
            return G().Retorna_O_C_N(QStringLiteral("T_Cad"), QStringLiteral("Ordem = :o"), QStringLiteral("Posicao"),
                                     {{QStringLiteral("o"), ordem}}).toInt();
        };
        // Indexes 1 and 2 exchange the Posicao values of the first two rows, so 1 and 2 become 2
        // and 1.
        QVERIFY(G().TrocarOrdenacao(QStringLiteral("T_Cad"), ordens, 1, 2, QStringLiteral("Posicao")));
        QCOMPARE(posicao(ordens[0]), 2);
        QCOMPARE(posicao(ordens[1]), 1);
        // Swapping an index with itself returns true and changes nothing.
        QVERIFY(G().TrocarOrdenacao(QStringLiteral("T_Cad"), ordens, 2, 2, QStringLiteral("Posicao")));
        QCOMPARE(posicao(ordens[1]), 1);
        // Swapping with the third row, whose Posicao is 0, returns false and leaves both rows as
        // they were.
        QVERIFY(!G().TrocarOrdenacao(QStringLiteral("T_Cad"), ordens, 1, 3, QStringLiteral("Posicao")));
        QCOMPARE(posicao(ordens[0]), 2);
        QCOMPARE(posicao(ordens[2]), 0);
        // Indexes 0 and 4 lie outside 1..3 and throw TAbortoSilencioso.
        QVERIFY_THROWS_EXCEPTION(TAbortoSilencioso, G().TrocarOrdenacao(QStringLiteral("T_Cad"), ordens, 0, 1, QStringLiteral("Posicao")));
        QVERIFY_THROWS_EXCEPTION(TAbortoSilencioso, G().TrocarOrdenacao(QStringLiteral("T_Cad"), ordens, 1, 4, QStringLiteral("Posicao")));
    }

    void fotos()
    {
        // With no row at all the result is "-1"; once a row exists with a null Foto, it is an
        // empty string.
        QCOMPARE(G().Busca_Base64_2(QStringLiteral("T_Cad"), QStringLiteral("Foto")), QStringLiteral("-1"));
        TConsulta q(C(), QStringLiteral("INSERT INTO T_Cad (Codigo) VALUES (1) RETURNING Ordem"));
        q.Abrir();
        const int ordem = q.Inteiro(QStringLiteral("Ordem"));
        QCOMPARE(G().Busca_Base64_2(QStringLiteral("T_Cad"), QStringLiteral("Foto")), QString());

        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        // A PNG saved through Gravar_Foto reads back as base64 whose detected extension is PNG and
        // which decodes to the same 40x20 size.
        G().Gravar_Foto(img, QStringLiteral("PNG"), ordem, QStringLiteral("T_Cad"), QStringLiteral("Foto"));
        const QString texto = G().Busca_Base64(QStringLiteral("T_Cad"), QStringLiteral("Foto"), QStringLiteral("Ordem = :o"),
                                               {{QStringLiteral("o"), ordem}});
        QCOMPARE(TGerais::Retorna_Extensao_Base64(texto), QStringLiteral("PNG"));
        QCOMPARE(TGerais::PNGFromBase64(texto).size(), QSize(40, 20));

        // A JPG is detected as "JFIF".
        G().Gravar_Foto(img, QStringLiteral("JPG"), ordem, QStringLiteral("T_Cad"), QStringLiteral("Foto"));
        QCOMPARE(TGerais::Retorna_Extensao_Base64(G().Busca_Base64_2(QStringLiteral("T_Cad"), QStringLiteral("Foto"))),
                 QStringLiteral("JFIF"));
        // After saving as GIF, Foto reads back empty, and a condition that matches no row gives
        // "-1".
        G().Gravar_Foto(img, QStringLiteral("GIF"), ordem, QStringLiteral("T_Cad"), QStringLiteral("Foto"));
        QCOMPARE(G().Busca_Base64_2(QStringLiteral("T_Cad"), QStringLiteral("Foto")), QString());
        QCOMPARE(G().Busca_Base64(QStringLiteral("T_Cad"), QStringLiteral("Foto"), QStringLiteral("Ordem = -5")),
                 QStringLiteral("-1"));
    }
};

QTEST_MAIN(TstGerais)
#include "tst_gerais.moc"
