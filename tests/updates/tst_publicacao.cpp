/*
 * Tests the update path end to end. Signed program files are published into KV_Atualizacoes, the
 * mover installs a published file over a script that stands for the program, mover instructions
 * are written and read back, and the online check downloads from a loopback server. One
 * TBancoTeste serves the whole test case. initTestCase fails when the database is missing, then
 * creates the tables and one key pair. init empties KV_Atualizacoes before every test and data
 * row, so each starts with no published file. Seals are made with Chaves.Secreta and checked with
 * Chaves.Publica unless a case swaps the key.
 */
#include "tests/updates/uServidorAtualizacao.h"
#include "updates/uAssinatura.h"
#include "updates/uAtualizacoes.h"
#include "updates/uMover.h"
#include "updates/uVerificacaoOnline.h"
#include "platform/db/uConsulta.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

// Lets TNovaVersao be registered with qRegisterMetaType and recorded by signal spies.
Q_DECLARE_METATYPE(TNovaVersao)

class TstPublicacao : public QObject {
    Q_OBJECT
    TBancoTeste Banco;
    // Generated once in initTestCase; every seal in these tests is made with its secret half.
    Assinatura::TParChaves Chaves;

    TConexao& C() { return Banco.Conexao(); }
    // The manifest binds the bytes, the version, the program name and the return flag; retorno
    // marks a signed step back to an older version.
    QByteArray Selo(const QByteArray& bytes, const QString& versao, bool retorno = false,
                    const QString& nome = QStringLiteral("quelvora"))
    {
        return Assinatura::Selar(Assinatura::TManifesto::De(bytes, versao, nome, retorno), Chaves.Secreta);
    }
    // The name sealed is the file name of caminho, so the default path publishes under "quelvora",
    // the Nome the rows are checked against.
    TAtualizacoes::TResultado Publicar(const QString& versao, const QByteArray& bytes,
                                       const QString& caminho = QStringLiteral("/opt/quelvora/quelvora"),
                                       bool retorno = false)
    {
        return TAtualizacoes(C()).Publicar(caminho, bytes, versao,
                                           Selo(bytes, versao, retorno, QFileInfo(caminho).fileName()));
    }
    // One "Nome|Versao|Arquivo" string per row, ordered by name; the stored bytes are read as
    // Latin-1 so the short test payloads compare as text.
    QStringList Linhas()
    {
        QStringList linhas;
        TConsulta q(C(), QStringLiteral("SELECT Nome, Versao, Arquivo FROM KV_Atualizacoes ORDER BY Nome"));
        q.Executar();
        while (q.Proximo())
            linhas << q.Texto(QStringLiteral("Nome")) + QLatin1Char('|') + q.Texto(QStringLiteral("Versao")) + QLatin1Char('|')
                    + QString::fromLatin1(q.Valor(QStringLiteral("Arquivo")).toByteArray());
        return linhas;
    }
    static QByteArray Ler(const QString& arquivo)
    {
        QFile f(arquivo);
        // A missing file reads as "<ausente>", which keeps it apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // A stand-in for the program: a script that leaves a mark when it starts.
    static QByteArray Programa(const QString& marca, const QString& texto, const QString& versao = QStringLiteral("1.0.9.5"))
    {
        return QStringLiteral("#!/bin/sh\n# QUELVORA_VERSAO=%3\necho %1 > '%2'\n").arg(texto, marca, versao).toUtf8();
    }
    static void GravarExecutavel(const QString& arquivo, const QByteArray& dados)
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dados);
        f.close();
        // The owner-execute bit is added so the script can be started as the program.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(Banco);
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        Chaves = Assinatura::GerarChaves();
    }
    // Runs before every test function and every data row.
    void init() { C().Executar(QStringLiteral("DELETE FROM KV_Atualizacoes")); }

    // Versions are stored dotted and ordered per component; the same version is refused,
    // an older file never replaces a newer one unless signed as a return.
    void regrasDePublicacao()
    {
        using P = TAtualizacoes::TPublicado;
        QCOMPARE(Publicar(QStringLiteral("1.0.9.5"), "v5").Publicado, P::Inserido);
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1.0.9.5|v5")});
        QCOMPARE(Publicar(QStringLiteral("1.0.10.0"), "v10").Publicado, P::Atualizado);
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1.0.10.0|v10")});
        // Same version with different bytes: refused, and the row keeps v10.
        QCOMPARE(Publicar(QStringLiteral("1.0.10.0"), "v10b").Publicado, P::Existente);
        QCOMPARE(Publicar(QStringLiteral("1.0.9.6"), "v6").Publicado, P::MaisAntigo);
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1.0.10.0|v10")});
        QCOMPARE(Publicar(QStringLiteral("1.0.9.6"), "v6", QStringLiteral("/opt/quelvora/quelvora"), true).Publicado,
                 P::Retorno);
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1.0.9.6|v6")});
        QCOMPARE(TAtualizacoes(C()).VersaoPublicada(QStringLiteral("quelvora")), QStringLiteral("1.0.9.6"));
        const auto lido = TAtualizacoes(C()).Ler(QStringLiteral("quelvora"));
        QVERIFY(lido);
        // The stored signature still verifies against the public key for the row's name and
        // version.
        QVERIFY(Assinatura::ConferirArquivo(lido->Bytes, lido->Assinatura, Chaves.Publica,
                                            {QStringLiteral("quelvora"), lido->Versao, QStringLiteral("1.0.10.0")})
                    .isEmpty());
        // A row written by earlier versions without dots is still ordered as its version.
        C().Executar(QStringLiteral("UPDATE KV_Atualizacoes SET Versao = '1096'"));
        QCOMPARE(Publicar(QStringLiteral("1.0.9.6"), "v6").Publicado, P::Existente);
        QCOMPARE(Publicar(QStringLiteral("1.1.0.0"), "v11").Publicado, P::Atualizado);
        // Bytes of every value survive the round trip on both engines.
        QByteArray binario;
        // All 256 byte values, including NUL and bytes above 127.
        for (int i = 0; i < 256; ++i)
            binario.append(char(i));
        QCOMPARE(Publicar(QStringLiteral("1.1.0.1"), binario).Publicado, P::Atualizado);
        QCOMPARE(TAtualizacoes(C()).Ler(QStringLiteral("quelvora"))->Bytes, binario);
    }

    void recusasSemEscrever_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("versao");
        // A folder name of 100 characters.
        QTest::newRow("caminho-longo") << QStringLiteral("/") + QString(100, QLatin1Char('p')) + QStringLiteral("/quelvora")
                                       << QStringLiteral("1.0");
        // A file name of 31 characters.
        QTest::newRow("nome-longo") << QStringLiteral("/opt/") + QString(31, QLatin1Char('n')) << QStringLiteral("1.0");
        // A non-numeric version component.
        QTest::newRow("versao-invalida") << QStringLiteral("/opt/quelvora") << QStringLiteral("1.x");
        QTest::newRow("selo-de-outra-versao") << QStringLiteral("/opt/quelvora") << QStringLiteral("selo:1.0.9.4");
    }
    void recusasSemEscrever()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, versao);
        // Rows prefixed "selo:" seal a different version from the one published; the others go
        // through Publicar with a matching seal.
        const auto r = versao.startsWith(u"selo:")
            ? TAtualizacoes(C()).Publicar(caminho, "bytes", QStringLiteral("1.0.9.7"), Selo("bytes", versao.mid(5)))
            : Publicar(versao, "bytes", caminho);
        QVERIFY(!r.Publicado);
        QVERIFY(!r.Erro.isEmpty());
        // A refusal writes no row at all.
        QVERIFY(Linhas().isEmpty());
    }

    void falhaNoMeioNaoGrava()
    {
        QCOMPARE(Publicar(QStringLiteral("1.0.9.5"), "v5").Publicado, TAtualizacoes::TPublicado::Inserido);
        TAtualizacoes atualizacoes(C());
        // The Passo hook throws as soon as publishing reaches a step, stopping it midway.
        atualizacoes.Passo = [](const QString&) { throw std::runtime_error("falha simulada"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 atualizacoes.Publicar(QStringLiteral("/opt/quelvora/quelvora"), "v6",
                                                       QStringLiteral("1.0.9.6"), Selo("v6", QStringLiteral("1.0.9.6"))));
        // The earlier row survives whole: a failed publication leaves no partial write.
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1.0.9.5|v5")});
    }

    // The mover installs a verified file newer than the program it replaces, keeps the old
    // one, records the version and starts the program again; anything else leaves the old
    // program in place and says why. The program replaced is stamped 1.0.9.5.
    void moverInstalaSoOQueConfere_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("assinado") << "assinado" << "";
        QTest::newRow("byte-alterado") << "alterado" << "A assinatura da versão publicada não confere";
        QTest::newRow("outra-chave") << "outra-chave" << "A assinatura da versão publicada não confere";
        QTest::newRow("mais-antiga-sob-numero-novo") << "numero-novo" << "A versão assinada (1.0.9.4) difere da versão publicada (1.0.9.6)";
        QTest::newRow("mais-antiga") << "mais-antiga" << "A versão 1.0.9.4 não é mais nova que a versão em uso (1.0.9.5)";
        QTest::newRow("retorno-assinado") << "retorno" << "";
    }
    void moverInstalaSoOQueConfere()
    {
        QFETCH(QString, caso);
        QFETCH(QString, recusa);
        QTemporaryDir pasta;
        const QString exe = pasta.filePath(QStringLiteral("quelvora"));
        const QString marca = pasta.filePath(QStringLiteral("iniciado"));
        GravarExecutavel(exe, Programa(marca, QStringLiteral("velho")));
        const bool antiga = caso == u"numero-novo" || caso == u"mais-antiga" || caso == u"retorno";
        const QString versao = antiga ? QStringLiteral("1.0.9.4") : QStringLiteral("1.0.9.6");
        QByteArray novo = Programa(marca, QStringLiteral("novo"), versao);
        // Only the "retorno" case seals the file as a signed return.
        Publicar(versao, novo, QStringLiteral("/opt/quelvora/quelvora"), caso == u"retorno");
        // An older file, validly signed, put under a newer number.
        if (caso == u"numero-novo")
            C().Executar(QStringLiteral("UPDATE KV_Atualizacoes SET Versao = '1.0.9.6'"));
        auto publicado = TAtualizacoes(C()).Ler(QStringLiteral("quelvora"));
        QVERIFY(publicado);
        if (caso == u"alterado")
            publicado->Bytes[publicado->Bytes.size() - 2] = 'X';
        // A fresh key pair's public key, which cannot verify a seal made with Chaves.Secreta.
        const QByteArray chave = caso == u"outra-chave" ? Assinatura::GerarChaves().Publica : Chaves.Publica;

        TInstrucoesMover instrucoes;
        instrucoes.Executavel = exe;
        instrucoes.RaizDados = pasta.path();
        QDir().mkpath(pasta.filePath(QStringLiteral("tmp")));
        const QString erro = Mover::Instalar(
            instrucoes, Mover::TArquivoNovo{publicado->Bytes, publicado->Assinatura, publicado->Versao}, {}, chave, 2000);
        // Whether it accepts or refuses, the program is started again, so the test waits up to 10
        // s for the mark to be written.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(marca) && !Ler(marca).isEmpty(); }, 10000));
        if (recusa.isEmpty()) {
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            // Accepted: the new bytes are in place, the new program ran, the old file was kept
            // beside it and the installed version is recorded.
            QCOMPARE(Ler(exe), novo);
            QCOMPARE(Ler(marca).trimmed(), QByteArray("novo"));
            QVERIFY(QFile::exists(exe + QStringLiteral(".anterior")));
            QCOMPARE(Ler(Mover::InstaladaArquivo(pasta.path())), "Versao=" + versao.toLatin1() + '\n');
            if (caso == u"retorno")
                QVERIFY(Ler(Mover::LogArquivo(pasta.path())).contains("Retorno assinado da versão 1.0.9.5 para a versão 1.0.9.4"));
            return;
        }
        // Refused: the message starts with the expected reason, the old program ran and is
        // unchanged, the failure file holds the same message, and no installed version is
        // recorded.
        QVERIFY2(erro.startsWith(recusa), qPrintable(erro));
        QCOMPARE(Ler(marca).trimmed(), QByteArray("velho"));
        QCOMPARE(Ler(exe), Programa(marca, QStringLiteral("velho")));
        QCOMPARE(QString::fromUtf8(Ler(Mover::FalhaArquivo(pasta.path()))), erro);
        QVERIFY(!QFile::exists(Mover::InstaladaArquivo(pasta.path())));
    }

    void instrucoesIdaEVolta()
    {
        QTemporaryDir pasta;
        TInstrucoesMover i;
        i.Executavel = QStringLiteral("/opt/quelvora/quelvora");
        i.Argumentos = {QStringLiteral("--config"), QStringLiteral("/etc/quelvora/Config.ini")};
        i.Pid = 4242;
        i.Config = QStringLiteral("/etc/quelvora/Config.ini");
        i.RaizDados = pasta.path();
        i.Origem = TInstrucoesMover::TOrigem::Pacote;
        i.Pacote = pasta.filePath(QStringLiteral("tmp/q.kvu"));
        i.AssinaturaPacote = "AAAA.BBBB";
        i.VersaoPacote = QStringLiteral("1.0.10.0");
        const QString arquivo = TInstrucoesMover::Arquivo(pasta.path());
        QVERIFY(i.Gravar(arquivo));
        const auto lidas = TInstrucoesMover::Ler(arquivo);
        QVERIFY(lidas);
        QCOMPARE(lidas->Argumentos, i.Argumentos);
        QCOMPARE(lidas->Pid, 4242);
        QCOMPARE(lidas->Origem, TInstrucoesMover::TOrigem::Pacote);
        QCOMPARE(lidas->AssinaturaPacote, i.AssinaturaPacote);
        QCOMPARE(lidas->VersaoPacote, i.VersaoPacote);
        QString erro;
        QVERIFY(!TInstrucoesMover::Ler(pasta.filePath(QStringLiteral("nada.ini")), &erro));
        QVERIFY(!erro.isEmpty());
    }

    // The online check offers a newer version, downloads it and keeps it only when the
    // control file and the package's seal verify and name the offered version.
    void verificacaoOnline_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("assinado") << QStringLiteral("assinado");
        QTest::newRow("pacote-alterado") << QStringLiteral("alterado");
        QTest::newRow("mesma-versao") << QStringLiteral("mesma");
        QTest::newRow("controle-alterado") << QStringLiteral("controle-alterado");
        QTest::newRow("mais-antigo-sob-numero-novo") << QStringLiteral("numero-novo");
    }
    void verificacaoOnline()
    {
        QFETCH(QString, caso);
        qRegisterMetaType<TNovaVersao>();
        QTemporaryDir pasta;
        TServidorAtualizacao servidor;
        const QByteArray pacote = Programa(pasta.filePath(QStringLiteral("m")), QStringLiteral("online"));
        QByteArray servido = pacote;
        // The served package differs in one byte, while the control file still gives the size and
        // seal of the original.
        if (caso == u"alterado")
            servido[3] = 'Z';
        // "mesma" offers the version already in use, 1.0.9.5.
        const QString versao = caso == u"mesma" ? QStringLiteral("1.0.9.5") : QStringLiteral("1.0.9.7");
        const QString assinada = caso == u"numero-novo" ? QStringLiteral("1.0.9.4") : versao;
        // The control file gives the version, the original package's size, the package's file name
        // and its seal, and the whole text is signed with the secret key.
        QByteArray controle = TControleAtualizacao::Assinar(
            QStringLiteral("Versao=%1\nData=2030-01-01T00:00:00\nTamanho=%2\n"
                           "Informacao=Teste\nPacote=quelvora-teste.kvu\nAssinatura=%3\n")
                .arg(versao).arg(pacote.size()).arg(QString::fromLatin1(Selo(pacote, assinada)))
                .toUtf8(),
            Chaves.Secreta);
        if (caso == u"controle-alterado")
            controle.replace("Informacao=Teste", "Informacao=Tesfe");
        servidor.Arquivos["/quelvora.inf"] = controle;
        servidor.Arquivos["/quelvora-teste.kvu"] = servido;
        TVerificacaoOnline::TConfiguracao config;
        config.Base = QUrl(servidor.Base());
        config.VersaoPropria = QStringLiteral("1.0.9.5");
        config.Executavel = QCoreApplication::applicationFilePath();
        config.PastaDestino = pasta.filePath(QStringLiteral("tmp"));
        config.ChavePublica = Chaves.Publica;
        TVerificacaoOnline verificacao(config);
        QSignalSpy reinicio(&verificacao, &TVerificacaoOnline::ReinicioSolicitado);
        QSignalSpy erro(&verificacao, &TVerificacaoOnline::Erro);
        QSignalSpy sem(&verificacao, &TVerificacaoOnline::SemNovaVersao);
        TNovaVersao oferecida;
        // Records the offer and accepts it by setting continuar.
        connect(&verificacao, &TVerificacaoOnline::NovaVersao, this, [&](const TNovaVersao& v, bool& continuar) {
            oferecida = v;
            continuar = true;
        });
        verificacao.Verificar();
        // Waits up to 15 s for one of the three outcomes.
        QVERIFY(QTest::qWaitFor([&] { return reinicio.size() + erro.size() + sem.size() > 0; }, 15000));
        // The same version ends with SemNovaVersao and an altered control file with Erro; either
        // way only the control file is requested and the package is never downloaded.
        if (caso == u"mesma" || caso == u"controle-alterado") {
            QCOMPARE(sem.size(), caso == u"mesma" ? 1 : 0);
            QCOMPARE(erro.size(), caso == u"mesma" ? 0 : 1);
            QCOMPARE(servidor.Pedidos, QList<QByteArray>{"/quelvora.inf"});
            return;
        }
        QCOMPARE(oferecida.Versao, QStringLiteral("1.0.9.7"));
        QCOMPARE(oferecida.Informacao, QStringLiteral("Teste"));
        if (caso == u"assinado") {
            QCOMPARE(reinicio.size(), 1);
            // The accepted package is kept in PastaDestino with the served bytes.
            QCOMPARE(Ler(verificacao.PacoteBaixado()), pacote);
            QCOMPARE(QFileInfo(verificacao.PacoteBaixado()).absolutePath(), QDir(config.PastaDestino).absolutePath());
        } else {
            QCOMPARE(reinicio.size(), 0);
            QCOMPARE(erro.size(), 1);
            // A rejected package is not left behind in tmp.
            QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("tmp/quelvora-teste.kvu"))));
        }
    }
};

QTEST_GUILESS_MAIN(TstPublicacao)
#include "tst_publicacao.moc"
