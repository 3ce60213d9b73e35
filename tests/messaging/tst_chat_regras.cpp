/*
 * Tests chat rules that need no database. Emoticon codes are looked up by TChatEmoticons, received
 * file names are sanitised and written by TChatArquivo, and TConversaChat keeps the state that
 * pauses and resumes automatic loading. Each test calls static helpers or one state object
 * directly, so no fixture or setup is needed.
 */
#include "messaging/uChatArquivo.h"
#include "messaging/uChatEmoticons.h"
#include "messaging/uConversaChat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Rules of the chat that need no database: emoticon codes, names of received
// files, and the pause/resume of automatic loading.
class TstChatRegras : public QObject {
    Q_OBJECT
private slots:
    void emoticon_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("indice");
        // Rows show a code matches without regard to case, after leading spaces and with text
        // following it. The "ultimo-nao-confunde" row shows "#NAOENTENDI" gives index 9 rather
        // than a shorter code. A code in the middle, no '#', or empty text gives -1.
        QTest::newRow("maiusculas") << "#OK" << 0;
        QTest::newRow("minusculas") << "#ok" << 0;
        QTest::newRow("misturado-com-texto") << "#Feliz aniversário" << 12;
        QTest::newRow("espacos-antes") << "  #naogostei" << 2;
        QTest::newRow("ultimo-nao-confunde") << "#NAOENTENDI" << 9;
        QTest::newRow("no-meio") << "tudo #OK" << -1;
        QTest::newRow("sem-cerquilha") << "ok" << -1;
        QTest::newRow("vazio") << "" << -1;
    }
    void emoticon()
    {
        QFETCH(QString, texto);
        QFETCH(int, indice);
        QCOMPARE(TChatEmoticons::Indice(texto), indice);
        // The list always holds 13 codes, so index 12 in the data is the last one.
        QCOMPARE(TChatEmoticons::Codigos().size(), 13);
    }

    void nomeSeguro_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<QString>("esperado");
        // Folder parts and leading dots are dropped, and runs of dots shrink to one. Control and
        // reserved characters become '_'. Device names of any case get a leading '_', even with
        // something after a dot. Slashes are stripped from the extension, and an empty or
        // dots-only name becomes ARQUIVO.
        QTest::newRow("comum") << "RELATORIO" << "pdf" << "RELATORIO.pdf";
        QTest::newRow("pastas-unix") << "../../etc/passwd" << "" << "passwd";
        QTest::newRow("pastas-windows") << "..\\..\\Windows\\win" << "ini" << "win.ini";
        QTest::newRow("so-pontos") << ".." << "txt" << "ARQUIVO.txt";
        QTest::newRow("pontos-no-meio") << "A..B" << "txt" << "A.B.txt";
        QTest::newRow("oculto") << ".bashrc" << "" << "bashrc";
        QTest::newRow("controle") << QStringLiteral("A\u0001B\nC") << "txt" << "A_B_C.txt";
        QTest::newRow("reservados") << "A:B*C?" << "doc" << "A_B_C_.doc";
        QTest::newRow("dispositivo") << "CON" << "txt" << "_CON.txt";
        QTest::newRow("dispositivo-minusculo") << "com1" << "" << "_com1";
        QTest::newRow("dispositivo-com-ponto") << "NUL.X" << "pdf" << "_NUL.X.pdf";
        QTest::newRow("nao-dispositivo") << "CONSULTA" << "pdf" << "CONSULTA.pdf";
        QTest::newRow("extensao-com-barra") << "A" << "/../x" << "A.x";
        QTest::newRow("vazio") << "" << "" << "ARQUIVO";
    }
    void nomeSeguro()
    {
        QFETCH(QString, nome);
        QFETCH(QString, extensao);
        QFETCH(QString, esperado);
        QCOMPARE(TChatArquivo::NomeSeguro(nome, extensao), esperado);
    }

    void nomeParaEnvio()
    {
        // Only the file name counts, so the dot in "pasta.x" is ignored. The name is upper-cased
        // and cut at its first dot, giving "LAUDO FINAL", while the extension is the last suffix,
        // "pdf".
        const auto n = TChatArquivo::NomeParaEnvio(QStringLiteral("/tmp/pasta.x/Laudo final.v2.pdf"));
        QCOMPARE(n.Nome, QStringLiteral("LAUDO FINAL"));
        QCOMPARE(n.Extensao, QStringLiteral("pdf"));
        // A name with no dot gives an empty extension.
        QCOMPARE(TChatArquivo::NomeParaEnvio(QStringLiteral("LEIAME")).Extensao, QString());
    }

    // Received files never replace one already there, and stay inside the folder.
    void gravarNuncaSobrescreve()
    {
        QTemporaryDir raiz;
        const QString pasta = raiz.filePath(QStringLiteral("Doc"));
        QVERIFY(QDir().mkpath(pasta));
        QFile existente(pasta + QStringLiteral("/LAUDO.pdf"));
        QVERIFY(existente.open(QIODevice::WriteOnly));
        existente.write("antigo");
        existente.close();

        // LAUDO.pdf already exists, so the first write becomes "LAUDO (2).pdf". The "../" is
        // stripped from the second, which lands as "(3)" in the same folder, not above it.
        const QString c2 = TChatArquivo::Gravar(pasta, QStringLiteral("LAUDO"), QStringLiteral("pdf"), "novo");
        const QString c3 = TChatArquivo::Gravar(pasta, QStringLiteral("../LAUDO"), QStringLiteral("pdf"), "outro");
        QCOMPARE(QFileInfo(c2).fileName(), QStringLiteral("LAUDO (2).pdf"));
        QCOMPARE(QFileInfo(c3).fileName(), QStringLiteral("LAUDO (3).pdf"));
        QCOMPARE(QFileInfo(c3).absolutePath(), QFileInfo(pasta).absoluteFilePath());
        QVERIFY(existente.open(QIODevice::ReadOnly));
        QCOMPARE(existente.readAll(), QByteArray("antigo"));
        QFile f3(c3);
        QVERIFY(f3.open(QIODevice::ReadOnly));
        QCOMPARE(f3.readAll(), QByteArray("outro"));
        QVERIFY(!QFileInfo::exists(raiz.filePath(QStringLiteral("LAUDO.pdf"))));

        QString erro;
        // Writing into a missing folder returns an empty path and fills the error text.
        QVERIFY(TChatArquivo::Gravar(raiz.filePath(QStringLiteral("nao-existe")), QStringLiteral("A"),
                                     QStringLiteral("txt"), "x", &erro).isEmpty());
        QVERIFY(!erro.isEmpty());
    }

    void pausaERetomada()
    {
        const QDate hoje(2026, 12, 14);
        // Automatico starts false until Iniciar. IniciarCarga is true when a load must rebuild the
        // panels and false when only newer messages are fetched. Mostrada records the last Ordem
        // shown, which Ultima returns.
        TConversaChat c(hoje);
        QVERIFY(!c.Automatico());   // until the start timer
        QVERIFY(c.IniciarCarga());
        c.Iniciar();
        c.Mostrada(10);
        QVERIFY(!c.IniciarCarga());  // same date: only newer messages
        QCOMPARE(c.Ultima(), 10);

        c.Pausar();                  // a click in the input
        QVERIFY(!c.Automatico());
        // Picking another day keeps the pause and resets Ultima to -1, so the next load rebuilds
        // from scratch.
        c.EscolherData(hoje.addDays(-3), hoje);
        QVERIFY(!c.Automatico());
        QVERIFY(c.IniciarCarga());   // another date: panels go
        QCOMPARE(c.Ultima(), -1);
        c.Mostrada(4);

        // Sending a text brings the date back to today and resumes. The date changed, so the next
        // load rebuilds the panels again.
        c.EnviouTexto(hoje);         // a send brings today back and resumes
        QVERIFY(c.Automatico());
        QCOMPARE(c.DataMostrada(), hoje);
        QVERIFY(c.IniciarCarga());
        c.Pausar();
        c.EscolherData(hoje, hoje);  // choosing today resumes
        QVERIFY(c.Automatico());
    }
};

// Runs without a GUI application; the moc include serves the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TstChatRegras)
#include "tst_chat_regras.moc"
