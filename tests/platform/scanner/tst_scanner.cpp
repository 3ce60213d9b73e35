/*
 * Runs the scanner layer against SANE's "test" backend, through the private configuration FSane
 * writes when the test object is built, before any slot creates a TScanner. The synchronous slots
 * go through Adquirir, which collects pages from the TControleAquisicao callback and returns the
 * error text. The worker slot drives TAquisicao and watches its Progresso, Pagina and Terminou
 * signals with QSignalSpy. An empty error string is read as success everywhere.
 */
#include "platform/scanner/uAquisicao.h"
#include "platform/scanner/uScanner.h"
#include "uSaneTeste.h"

#include <QSignalSpy>
#include <QtTest>

// SANE through its "test" backend: listing, options, colour and grey pages, the
// feeder, cancelling, and a missing library.
class TstScanner : public QObject {
    Q_OBJECT
    TSaneTeste FSane;

    // Calls TScanner::Adquirir once, appending each page handed to the Pagina callback to the
    // list. The returned text goes to *erro, so erro must point to a string.
    static QList<QImage> Adquirir(TScanner& s, const TPedidoAquisicao& p, QString* erro)
    {
        QList<QImage> paginas;
        TControleAquisicao c;
        // The lambda captures paginas by reference, which is only sound because the callback is
        // used within the single Adquirir call below.
        c.Pagina = [&](const QImage& i) { paginas << i; };
        *erro = s.Adquirir(p, c);
        return paginas;
    }

private slots:
    void listaEOpcoes()
    {
        TScanner s;
        QVERIFY(s.Iniciado());
        const auto lista = s.Dispositivos();
        // There are two devices because the test.conf written by TSaneTeste sets number_of_devices
        // 2.
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista[0].Nome, QStringLiteral("test:0"));
        QVERIFY(lista[0].Produto.contains(QStringLiteral("frontend-tester")));

        QString erro;
        const auto opcoes = s.Opcoes(QStringLiteral("test:0"), &erro);
        QVERIFY(erro.isEmpty());
        QStringList nomes;
        for (const auto& o : opcoes)
            nomes << o.Nome;
        // Comparing the whole list also pins positions: the checks below index opcoes[0], [1] and
        // [2] as source, mode and resolution.
        QCOMPARE(nomes, (QStringList{"source", "mode", "resolution", "br-x", "br-y"}));
        QVERIFY(opcoes[0].Valores.contains(QStringLiteral("Automatic Document Feeder")));
        QVERIFY(opcoes[1].Valores.contains(QStringLiteral("Color")));
        QVERIFY(opcoes[2].Numero());
        QCOMPARE(opcoes[2].Maximo, 1200.0);

        // The returned list is ignored here; only the error prefix for an unknown device name is
        // checked.
        s.Opcoes(QStringLiteral("naoexiste:0"), &erro);
        QVERIFY(erro.startsWith(QStringLiteral("Não foi possível abrir o scanner: ")));
    }

    void pagina_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("profundidade");
        QTest::addColumn<bool>("cinza");
        QTest::newRow("cor") << "Color" << 8 << false;
        QTest::newRow("cinza") << "Gray" << 8 << true;
        QTest::newRow("cinza16") << "Gray" << 16 << true;
        // The 1-bit row uses a solid black picture, so one pixel is enough to check its colour.
        QTest::newRow("linhas") << "Gray" << 1 << true;
    }
    // One page, its size from resolution and area, its colours from the test picture.
    void pagina()
    {
        QFETCH(QString, modo);
        QFETCH(int, profundidade);
        QFETCH(bool, cinza);
        TScanner s;
        TPedidoAquisicao p;
        p.Dispositivo = QStringLiteral("test:0");
        // Worked size: at 100 dpi, 50.8 mm is 2 inches, giving 200 pixels across, and 25.4 mm is 1
        // inch, giving about 100 lines.
        p.Opcoes = {{"mode", modo}, {"depth", profundidade}, {"resolution", 100}, {"br-x", 50.8}, {"br-y", 25.4},
                    {"test-picture", profundidade == 1 ? "Solid black" : "Color pattern"}};
        QString erro;
        const auto paginas = Adquirir(s, p, &erro);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(paginas.size(), 1);
        const QImage& i = paginas[0];
        QCOMPARE(i.width(), 200);
        QVERIFY2(qAbs(i.height() - 100) <= 2, qPrintable(QString::number(i.height())));   // the backend rounds the area
        // All three grey rows, including the 1-bit one, must give an all-grey image; colour mode
        // must not.
        QCOMPARE(i.allGray(), cinza);
        if (profundidade == 1)
            QCOMPARE(i.pixelColor(10, 10), QColor(Qt::black));
    }

    // The feeder choice gives every page (the test feeder holds 10); without it, one.
    void alimentador()
    {
        TScanner s;
        TPedidoAquisicao p;
        p.Dispositivo = QStringLiteral("test:1");
        // The low resolution of 25 keeps each of the ten feeder pages small.
        p.Opcoes = {{"source", "Automatic Document Feeder"}, {"resolution", 25}};
        p.Alimentador = true;
        QString erro;
        QCOMPARE(Adquirir(s, p, &erro).size(), 10);
        QVERIFY(erro.isEmpty());
        p.Alimentador = false;
        // The source is still the feeder, but with Alimentador false acquisition stops after the
        // first page.
        QCOMPARE(Adquirir(s, p, &erro).size(), 1);
        QVERIFY(erro.isEmpty());
    }

    void opcaoRecusada()
    {
        TScanner s;
        TPedidoAquisicao p;
        p.Dispositivo = QStringLiteral("test:0");
        // A value the backend does not offer for "mode" is refused before any page arrives, and
        // the message names the option in quotes.
        p.Opcoes = {{"mode", "Infravermelho"}};
        QString erro;
        QVERIFY(Adquirir(s, p, &erro).isEmpty());
        QVERIFY2(erro.startsWith(QStringLiteral("Opção \"mode\" recusada")), qPrintable(erro));
    }

    // On the worker: progress arrives, and cancel stops a slow scan without a page.
    void trabalhoECancelamento()
    {
        TScanner s;
        TAquisicao a(s);
        QSignalSpy progresso(&a, &TAquisicao::Progresso);
        QSignalSpy paginas(&a, &TAquisicao::Pagina);
        QSignalSpy fim(&a, &TAquisicao::Terminou);
        TPedidoAquisicao p;
        p.Dispositivo = QStringLiteral("test:0");
        p.Opcoes = {{"resolution", 100}};
        QVERIFY(a.Iniciar(p));
        // While the first job is still running, a second Iniciar is refused.
        QVERIFY(!a.Iniciar(p));
        QVERIFY(fim.wait(20000));
        QCOMPARE(paginas.size(), 1);
        QVERIFY(!progresso.isEmpty());
        // Progresso's second argument ends at 100, and Terminou's first argument is the error
        // text, which is empty on success.
        QCOMPARE(progresso.last().at(1).toInt(), 100);
        QCOMPARE(fim.last().at(0).toString(), QString());

        // A 64-byte read limit plus a read delay make this scan slow enough for Cancelar to land
        // before a page is complete.
        p.Opcoes = {{"resolution", 300}, {"read-limit", true}, {"read-limit-size", 64}, {"read-delay", true},
                    {"read-delay-duration", 5000}};
        // Only the page spy is cleared. The progress spy keeps old entries, but wait() still
        // blocks until a new emission arrives.
        paginas.clear();
        QVERIFY(a.Iniciar(p));
        QVERIFY(progresso.wait(10000));
        a.Cancelar();
        QVERIFY(fim.wait(20000));
        // Terminou's second argument is true for a cancelled run.
        QCOMPARE(fim.last().at(1).toBool(), true);
        QCOMPARE(paginas.size(), 0);
    }

    void semSane()
    {
        // The constructor is given a library that cannot be loaded, so Iniciado is false and the
        // device list is empty.
        TScanner s(QStringLiteral("biblioteca-que-nao-existe"));
        QVERIFY(!s.Iniciado());
        QVERIFY(s.Dispositivos().isEmpty());
        TControleAquisicao c;
        // The braces fill TPedidoAquisicao's Dispositivo, Opcoes and Alimentador in that order.
        // Without SANE, Adquirir returns this fixed text instead of a page.
        QCOMPARE(s.Adquirir({QStringLiteral("test:0"), {}, false}, c), QStringLiteral("Twain is not installed."));
    }
};

QTEST_GUILESS_MAIN(TstScanner)
#include "tst_scanner.moc"
