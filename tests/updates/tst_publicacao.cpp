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

Q_DECLARE_METATYPE(TNovaVersao)

class TstPublicacao : public QObject {
    Q_OBJECT
    TBancoTeste Banco;
    Assinatura::TParChaves Chaves;

    TConexao& C() { return Banco.Conexao(); }
    TAtualizacoes::TResultado Publicar(const QString& versao, const QByteArray& bytes,
                                       const QString& caminho = QStringLiteral("/opt/quelvora/quelvora"))
    {
        return TAtualizacoes(C()).Publicar(caminho, bytes, versao, Assinatura::Assinar(bytes, Chaves.Secreta));
    }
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
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // A stand-in for the program: a script that leaves a mark when it starts.
    static QByteArray Programa(const QString& marca, const QString& texto)
    {
        return QStringLiteral("#!/bin/sh\necho %1 > '%2'\n").arg(texto, marca).toUtf8();
    }
    static void GravarExecutavel(const QString& arquivo, const QByteArray& dados)
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dados);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(Banco);
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        Chaves = Assinatura::GerarChaves();
    }
    void init() { C().Executar(QStringLiteral("DELETE FROM KV_Atualizacoes")); }

    // The first publication stores the number without dots; later ones the dotted text;
    // the same version is refused and an older file never replaces a newer one.
    void regrasDePublicacao()
    {
        using P = TAtualizacoes::TPublicado;
        QCOMPARE(Publicar(QStringLiteral("1.0.9.5"), "v5").Publicado, P::Inserido);
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1095|v5")});
        QCOMPARE(Publicar(QStringLiteral("1.0.9.6"), "v6").Publicado, P::Atualizado);
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1.0.9.6|v6")});
        QCOMPARE(Publicar(QStringLiteral("1.0.9.6"), "v6b").Publicado, P::Existente);
        QCOMPARE(Publicar(QStringLiteral("1.0.9.4"), "v4").Publicado, P::MaisAntigo);
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1.0.9.6|v6")});
        QCOMPARE(TAtualizacoes(C()).VersaoPublicada(QStringLiteral("quelvora")), QStringLiteral("1.0.9.6"));
        const auto lido = TAtualizacoes(C()).Ler(QStringLiteral("quelvora"));
        QVERIFY(lido);
        QVERIFY(Assinatura::Verificar(lido->Bytes, lido->Assinatura, Chaves.Publica));
        // Bytes of every value survive the round trip on both engines.
        QByteArray binario;
        for (int i = 0; i < 256; ++i)
            binario.append(char(i));
        QCOMPARE(Publicar(QStringLiteral("1.0.9.7"), binario).Publicado, P::Atualizado);
        QCOMPARE(TAtualizacoes(C()).Ler(QStringLiteral("quelvora"))->Bytes, binario);
    }

    void recusasSemEscrever_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("versao");
        QTest::newRow("caminho-longo") << QStringLiteral("/") + QString(100, QLatin1Char('p')) + QStringLiteral("/quelvora")
                                       << QStringLiteral("1.0");
        QTest::newRow("nome-longo") << QStringLiteral("/opt/") + QString(31, QLatin1Char('n')) << QStringLiteral("1.0");
        QTest::newRow("versao-invalida") << QStringLiteral("/opt/quelvora") << QStringLiteral("1.x");
    }
    void recusasSemEscrever()
    {
        QFETCH(QString, caminho);
        QFETCH(QString, versao);
        const auto r = Publicar(versao, "bytes", caminho);
        QVERIFY(!r.Publicado);
        QVERIFY(!r.Erro.isEmpty());
        QVERIFY(Linhas().isEmpty());
    }

    void falhaNoMeioNaoGrava()
    {
        QCOMPARE(Publicar(QStringLiteral("1.0.9.5"), "v5").Publicado, TAtualizacoes::TPublicado::Inserido);
        TAtualizacoes atualizacoes(C());
        atualizacoes.Passo = [](const QString&) { throw std::runtime_error("falha simulada"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 atualizacoes.Publicar(QStringLiteral("/opt/quelvora/quelvora"), "v6",
                                                       QStringLiteral("1.0.9.6"), Assinatura::Assinar("v6", Chaves.Secreta)));
        QCOMPARE(Linhas(), QStringList{QStringLiteral("quelvora|1095|v5")});
    }

    // The mover installs a verified file, keeps the old one and starts the program again;
    // a tampered file or another key leave the old program in place and say why.
    void moverInstalaSoOQueConfere_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("assinado") << QStringLiteral("assinado");
        QTest::newRow("byte-alterado") << QStringLiteral("alterado");
        QTest::newRow("outra-chave") << QStringLiteral("outra-chave");
    }
    void moverInstalaSoOQueConfere()
    {
        QFETCH(QString, caso);
        QTemporaryDir pasta;
        const QString exe = pasta.filePath(QStringLiteral("quelvora"));
        const QString marca = pasta.filePath(QStringLiteral("iniciado"));
        GravarExecutavel(exe, Programa(marca, QStringLiteral("velho")));
        QByteArray novo = Programa(marca, QStringLiteral("novo"));
        Publicar(QStringLiteral("1.0.9.6"), novo);
        auto publicado = TAtualizacoes(C()).Ler(QStringLiteral("quelvora"));
        QVERIFY(publicado);
        if (caso == u"alterado")
            publicado->Bytes[publicado->Bytes.size() - 2] = 'X';
        const QByteArray chave = caso == u"outra-chave" ? Assinatura::GerarChaves().Publica : Chaves.Publica;

        TInstrucoesMover instrucoes;
        instrucoes.Executavel = exe;
        instrucoes.RaizDados = pasta.path();
        QDir().mkpath(pasta.filePath(QStringLiteral("tmp")));
        const QString erro = Mover::Instalar(instrucoes, Mover::TArquivoNovo{publicado->Bytes, publicado->Assinatura}, {},
                                             chave, 2000);
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(marca) && !Ler(marca).isEmpty(); }, 10000));
        if (caso == u"assinado") {
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            QCOMPARE(Ler(exe), novo);
            QCOMPARE(Ler(marca).trimmed(), QByteArray("novo"));
            QVERIFY(QFile::exists(exe + QStringLiteral(".anterior")));
            return;
        }
        QVERIFY(!erro.isEmpty());
        QCOMPARE(Ler(marca).trimmed(), QByteArray("velho"));
        QCOMPARE(Ler(exe), Programa(marca, QStringLiteral("velho")));
        QCOMPARE(QString::fromUtf8(Ler(Mover::FalhaArquivo(pasta.path()))), erro);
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
        i.AssinaturaPacote = QByteArray(64, '\x07');
        const QString arquivo = TInstrucoesMover::Arquivo(pasta.path());
        QVERIFY(i.Gravar(arquivo));
        const auto lidas = TInstrucoesMover::Ler(arquivo);
        QVERIFY(lidas);
        QCOMPARE(lidas->Argumentos, i.Argumentos);
        QCOMPARE(lidas->Pid, 4242);
        QCOMPARE(lidas->Origem, TInstrucoesMover::TOrigem::Pacote);
        QCOMPARE(lidas->AssinaturaPacote, i.AssinaturaPacote);
        QString erro;
        QVERIFY(!TInstrucoesMover::Ler(pasta.filePath(QStringLiteral("nada.ini")), &erro));
        QVERIFY(!erro.isEmpty());
    }

    // The online check offers a newer version, downloads it and keeps it only when its
    // signature verifies.
    void verificacaoOnline_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("assinado") << QStringLiteral("assinado");
        QTest::newRow("pacote-alterado") << QStringLiteral("alterado");
        QTest::newRow("mesma-versao") << QStringLiteral("mesma");
    }
    void verificacaoOnline()
    {
        QFETCH(QString, caso);
        qRegisterMetaType<TNovaVersao>();
        QTemporaryDir pasta;
        TServidorAtualizacao servidor;
        const QByteArray pacote = Programa(pasta.filePath(QStringLiteral("m")), QStringLiteral("online"));
        QByteArray servido = pacote;
        if (caso == u"alterado")
            servido[3] = 'Z';
        const QString versao = caso == u"mesma" ? QStringLiteral("1.0.9.5") : QStringLiteral("1.0.9.7");
        servidor.Arquivos["/quelvora.inf"] = QStringLiteral("Versao=%1\nData=2030-01-01T00:00:00\nTamanho=%2\n"
                                                            "Informacao=Teste\nPacote=quelvora-teste.kvu\nAssinatura=%3\n")
                                                 .arg(versao).arg(pacote.size())
                                                 .arg(QString::fromLatin1(Assinatura::Assinar(pacote, Chaves.Secreta).toBase64()))
                                                 .toUtf8();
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
        connect(&verificacao, &TVerificacaoOnline::NovaVersao, this, [&](const TNovaVersao& v, bool& continuar) {
            oferecida = v;
            continuar = true;
        });
        verificacao.Verificar();
        QVERIFY(QTest::qWaitFor([&] { return reinicio.size() + erro.size() + sem.size() > 0; }, 15000));
        if (caso == u"mesma") {
            QCOMPARE(sem.size(), 1);
            QCOMPARE(servidor.Pedidos, QList<QByteArray>{"/quelvora.inf"});
            return;
        }
        QCOMPARE(oferecida.Versao, QStringLiteral("1.0.9.7"));
        QCOMPARE(oferecida.Informacao, QStringLiteral("Teste"));
        if (caso == u"assinado") {
            QCOMPARE(reinicio.size(), 1);
            QCOMPARE(Ler(verificacao.PacoteBaixado()), pacote);
            QCOMPARE(QFileInfo(verificacao.PacoteBaixado()).absolutePath(), QDir(config.PastaDestino).absolutePath());
        } else {
            QCOMPARE(reinicio.size(), 0);
            QCOMPARE(erro.size(), 1);
            QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("tmp/quelvora-teste.kvu"))));
        }
    }
};

QTEST_GUILESS_MAIN(TstPublicacao)
#include "tst_publicacao.moc"
