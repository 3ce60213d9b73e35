/*
 * Tests TCep, which looks up a Brazilian postal code over HTTP and hands the outcome to a
 * callback. The tests run against TServidorCepTeste, a loopback server that records each request
 * line. They cover how the JSON body is read, which codes are refused before any request, the
 * request path, and the texts shown for HTTP, network and timeout failures. They also check that a
 * new look-up replaces an old one and that the base address can come from an environment variable.
 * The Buscar helper spins the event loop until the callback fires, so every test runs
 * single-threaded.
 */
#include "platform/http/uCep.h"
#include "platform/http/uErroRede.h"

#include "tests/platform/http/uServidorCepTeste.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

class TstCep : public QObject {
    Q_OBJECT

    // Runs one look-up to its end; fails the test when it never ends.
    static TResultadoCep Buscar(TCep& cep, const QString& codigo)
    {
        // An empty optional lets the wait tell "no answer yet" from any result. If TCep refuses
        // the code, a default result is returned, and a 15 s wait with no callback becomes a Falha
        // whose text names the test.
        std::optional<TResultadoCep> r;
        if (!cep.Buscar(codigo, [&r](const TResultadoCep& x) { r = x; }))
            return {};
        if (!QTest::qWaitFor([&r] { return r.has_value(); }, 15000))
            return {TResultadoCep::TSituacao::Falha, {}, QStringLiteral("teste: sem fim")};
        return *r;
    }

private slots:
    void interpretar_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QStringList>("textos");   // logradouro, bairro, uf, localidade, complemento
        using S = TResultadoCep::TSituacao;
        // Any JSON object counts as Encontrado, and each missing or non-string value becomes an
        // empty field. The expected list follows the order built in interpretar: street, district,
        // state, city, complement.
        QTest::newRow("objeto-completo")
            << QByteArray(R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar",)"
                          R"("bairro":"Sé","localidade":"São Paulo","uf":"SP"})")
            << int(S::Encontrado) << QStringList{"Praça da Sé", "Sé", "SP", "São Paulo", "lado ímpar"};
        QTest::newRow("chaves-faltando") << QByteArray(R"({"localidade":"Recife"})") << int(S::Encontrado)
                                         << QStringList{"", "", "", "Recife", ""};
        // The service's answer for an unknown code: an object without the keys.
        QTest::newRow("cep-inexistente") << QByteArray(R"({"erro": true})") << int(S::Encontrado)
                                         << QStringList{"", "", "", "", ""};
        QTest::newRow("valor-nao-texto") << QByteArray(R"({"logradouro": 12, "uf": null})") << int(S::Encontrado)
                                         << QStringList{"", "", "", "", ""};
        // A body that is not a JSON object (an array, HTML or nothing) gives SemEndereco, not
        // Encontrado.
        QTest::newRow("lista") << QByteArray(R"([{"logradouro":"X"}])") << int(S::SemEndereco) << QStringList{};
        QTest::newRow("texto") << QByteArray("<html>erro</html>") << int(S::SemEndereco) << QStringList{};
        QTest::newRow("vazio") << QByteArray() << int(S::SemEndereco) << QStringList{};
    }
    void interpretar()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(int, situacao);
        QFETCH(QStringList, textos);
        const TResultadoCep r = TCep::Interpretar(corpo);
        QCOMPARE(int(r.Situacao), situacao);
        if (r.Encontrado())
            QCOMPARE((QStringList{r.Endereco.Logradouro, r.Endereco.Bairro, r.Endereco.Estado, r.Endereco.Cidade,
                                  r.Endereco.Complemento}),
                     textos);
    }

    void codigoSemOitoDigitosNaoPergunta_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("vazio") << "";
        QTest::newRow("mascara-vazia") << "-";
        QTest::newRow("sete") << "0100100";
        QTest::newRow("nove") << "010010001";
    }
    void codigoSemOitoDigitosNaoPergunta()
    {
        QFETCH(QString, codigo);
        TServidorCepTeste servidor;
        TCep cep;
        cep.DefinirEndereco(servidor.Base());
        bool chamou = false;
        // A code without eight digits is refused synchronously: Buscar returns false. The 50 ms
        // wait gives a wrongly queued callback or request time to show up before both are checked.
        QVERIFY(!cep.Buscar(codigo, [&chamou](const TResultadoCep&) { chamou = true; }));
        QTest::qWait(50);
        QVERIFY(!chamou);
        QVERIFY(servidor.Pedidos.isEmpty());
    }

    void respostaDoServidor()
    {
        TServidorCepTeste servidor;
        servidor.Corpo = R"({"logradouro":"Rua A","bairro":"Centro","uf":"PE","localidade":"Recife"})";
        TCep cep;
        cep.DefinirEndereco(servidor.Base() + QStringLiteral("/"));   // a trailing slash is tolerated
        QSignalSpy concluido(&cep, &TCep::Concluido);
        const TResultadoCep r = Buscar(cep, QStringLiteral("50.030-230"));
        QVERIFY2(r.Encontrado(), qPrintable(r.Erro));
        QCOMPARE(r.Endereco.Logradouro, QStringLiteral("Rua A"));
        QCOMPARE(r.Endereco.Cidade, QStringLiteral("Recife"));
        // Punctuation is stripped from "50.030-230", and the trailing slash on the base does not
        // double, so the path is /ws/50030230/json.
        QCOMPARE(servidor.Pedidos, (QList<QByteArray>{"GET /ws/50030230/json HTTP/1.1"}));
        QCOMPARE(concluido.size(), 1);
        QVERIFY(!cep.Ocupado());
    }

    void naoObjetoNaoEhFalha()
    {
        TServidorCepTeste servidor;
        servidor.Corpo = "[]";
        TCep cep;
        cep.DefinirEndereco(servidor.Base());
        const TResultadoCep r = Buscar(cep, QStringLiteral("50030230"));
        // SemEndereco carries no error text, which keeps "no address in the answer" apart from a
        // failed request.
        QCOMPARE(int(r.Situacao), int(TResultadoCep::TSituacao::SemEndereco));
        QVERIFY(r.Erro.isEmpty());
    }

    void erroHttpEhFalha()
    {
        TServidorCepTeste servidor;
        // A 4xx status makes a Falha even when the body looks like a valid address, and the status
        // code appears in the text.
        servidor.Status = "400 Bad Request";
        servidor.Corpo = R"({"logradouro":"não deve ser usado"})";
        TCep cep;
        cep.DefinirEndereco(servidor.Base());
        const TResultadoCep r = Buscar(cep, QStringLiteral("50030230"));
        QCOMPARE(int(r.Situacao), int(TResultadoCep::TSituacao::Falha));
        QCOMPARE(r.Erro, QStringLiteral("Não foi possível consultar o CEP: o servidor recusou a consulta (HTTP 400)."));
    }

    // Qt's texts are English; the staff read these.
    void textoErroRede_data()
    {
        QTest::addColumn<int>("erro");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sem-dns") << int(QNetworkReply::HostNotFoundError) << 0 << "servidor não encontrado.";
        QTest::newRow("esgotado") << int(QNetworkReply::OperationCanceledError) << 0 << "tempo de resposta esgotado.";
        QTest::newRow("http-503") << int(QNetworkReply::ServiceUnavailableError) << 503 << "erro no servidor (HTTP 503).";
        QTest::newRow("http-404") << int(QNetworkReply::ContentNotFoundError) << 404 << "o servidor recusou a consulta (HTTP 404).";
        // NoError maps to an empty string, so callers can append the text unconditionally.
        QTest::newRow("sem-erro") << int(QNetworkReply::NoError) << 200 << "";
    }
    void textoErroRede()
    {
        QFETCH(int, erro);
        QFETCH(int, status);
        QFETCH(QString, texto);
        QCOMPARE(TextoErroRede(QNetworkReply::NetworkError(erro), status), texto);
    }

    void servidorAusenteEhFalha()
    {
        quint16 porta;
        {
            // Binding to port 0 picks a free port, and leaving the block closes the server. The
            // connection is then refused instead of timing out.
            QTcpServer livre;
            livre.listen(QHostAddress::LocalHost);
            porta = livre.serverPort();
        }
        TCep cep;
        cep.DefinirEndereco(QStringLiteral("http://127.0.0.1:%1").arg(porta));
        const TResultadoCep r = Buscar(cep, QStringLiteral("50030230"));
        QCOMPARE(int(r.Situacao), int(TResultadoCep::TSituacao::Falha));
        QCOMPARE(r.Erro, QStringLiteral("Não foi possível consultar o CEP: o servidor recusou a conexão."));
    }

    void semRespostaEsgotaOTempo()
    {
        TServidorCepTeste servidor;
        servidor.Mudo = true;
        TCep cep;
        cep.DefinirEndereco(servidor.Base());
        // With a 300 ms limit, a silent server must produce the timeout text well inside the 5 s
        // check, far below the helper's own 15 s wait. Afterwards Ocupado must be false again.
        cep.DefinirTempoLimite(300);
        QElapsedTimer relogio;
        relogio.start();
        const TResultadoCep r = Buscar(cep, QStringLiteral("50030230"));
        QCOMPARE(int(r.Situacao), int(TResultadoCep::TSituacao::Falha));
        QCOMPARE(r.Erro, QStringLiteral("O serviço de CEP não respondeu a tempo. Endereço não alterado."));
        QVERIFY(relogio.elapsed() < 5000);
        QVERIFY(!cep.Ocupado());
    }

    // A second look-up replaces the first: only the second one's answer is delivered.
    void novaBuscaCancelaAAnterior()
    {
        TServidorCepTeste mudo;
        mudo.Mudo = true;
        TServidorCepTeste falante;
        falante.Corpo = R"({"localidade":"Olinda"})";
        TCep cep;
        cep.DefinirEndereco(mudo.Base());
        int primeira = 0;
        QVERIFY(cep.Buscar(QStringLiteral("11111111"), [&primeira](const TResultadoCep&) { ++primeira; }));
        // Waiting until the silent server has received the first request means the second Buscar
        // replaces a look-up that is really in flight.
        QTRY_COMPARE(mudo.Pedidos.size(), 1);
        cep.DefinirEndereco(falante.Base());
        const TResultadoCep r = Buscar(cep, QStringLiteral("22222222"));
        QCOMPARE(r.Endereco.Cidade, QStringLiteral("Olinda"));
        // Extra time for a late answer to the first look-up: its callback must never fire.
        QTest::qWait(100);
        QCOMPARE(primeira, 0);
    }

    void enderecoConfigurado()
    {
        // EnderecoConfigurado and a default-constructed TCep both read QUELVORA_CEP_URL. It is
        // unset afterwards so later tests see the default address.
        qputenv("QUELVORA_CEP_URL", "http://127.0.0.1:9");
        QCOMPARE(TCep::EnderecoConfigurado(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(TCep().Endereco(), QStringLiteral("http://127.0.0.1:9"));
        qunsetenv("QUELVORA_CEP_URL");
    }
};

QTEST_GUILESS_MAIN(TstCep)
#include "tst_cep.moc"
