#include "tests/access/uAmbienteTela.h"
#include "tests/updates/uServidorAtualizacao.h"
#include "updates/UAtualizacao_Estacao.h"
#include "updates/UGravaAtualizacoes.h"
#include "updates/uAssinatura.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosTeste.h"

#include <QTemporaryDir>
#include <QtTest>

class TstTelasAtualizacao : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    QTemporaryDir Pasta;
    Assinatura::TParChaves Chaves;
    QString ArquivoChave;

    // A file that carries a version stamp like our executables do.
    QString Executavel(const QString& versao)
    {
        const QString caminho = Pasta.filePath(QStringLiteral("pub/quelvora"));
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("\x7f" "ELF...QUELVORA_VERSAO=" + versao.toLatin1() + QByteArray(1, '\0') + "resto");
        return caminho;
    }
    void Parametros(bool forcar, bool obrigar)
    {
        TConsulta(A.C(), QStringLiteral("UPDATE KV_Clinica_Parametros SET Checar_Versao = 1, Forcar_Versao = :f, Obrigar_Versao = :o"))
            .Param(QStringLiteral("f"), forcar).Param(QStringLiteral("o"), obrigar).Executar();
    }
    void Publicada(const QString& versao)
    {
        A.C().Executar(QStringLiteral("DELETE FROM KV_Atualizacoes"));
        if (!versao.isEmpty())
            TConsulta(A.C(), QStringLiteral("INSERT INTO KV_Atualizacoes (Nome, Versao, Arquivo) VALUES (:n, :v, :a)"))
                .Param(QStringLiteral("n"), NomeExecutavelPublicado()).Param(QStringLiteral("v"), versao)
                .Param(QStringLiteral("a"), QByteArray("x")).Executar();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(A.Preparar());
        Chaves = Assinatura::GerarChaves();
        ArquivoChave = Pasta.filePath(QStringLiteral("publicar.chave"));
        QVERIFY(Assinatura::GravarChaveSecreta(ArquivoChave, Chaves.Secreta));
    }

    void soAdministradorAbre()
    {
        TDialogosTesteEscopo dialogos;
        TContexto contexto = A.Contexto();
        A.Sessao.FAdministrador = false;
        QVERIFY_THROWS_EXCEPTION(TAbortoSilencioso, TFrmGravaAtualizacoes tela(contexto));
        QCOMPARE(dialogos->Textos(), QStringList{QStringLiteral("Sem permissão para esse recurso!")});
    }

    void publicarEExtrair()
    {
        TDialogosTesteEscopo dialogos;
        Publicada({});
        A.Sessao.FAdministrador = true;
        TContexto contexto = A.Contexto();
        TFrmGravaAtualizacoes tela(contexto);
        QString executavel = Executavel(QStringLiteral("1.0.9.6"));
        tela.EscolherExecutavel = [&] { return executavel; };
        tela.EscolherChave = [&] { return ArquivoChave; };
        tela.BuscaArquivo();
        QCOMPARE(tela.DBGrid1->rowCount(), 1);
        QCOMPARE(tela.DBGrid1->item(0, 1)->text(), QStringLiteral("1096"));
        QCOMPARE(tela.DBGrid1->item(0, 5)->text(), QStringLiteral("Sim"));
        tela.BuscaArquivo();
        QCOMPARE(dialogos->Textos(), QStringList{QStringLiteral("Versão já existente na base!")});

        // A key file that is not one publishes nothing.
        dialogos->Limpar();
        executavel = Executavel(QStringLiteral("1.0.9.7"));
        tela.EscolherChave = [&] { return executavel; };
        tela.BuscaArquivo();
        QCOMPARE(dialogos->Mensagens().size(), 1);
        QCOMPARE(tela.DBGrid1->item(0, 1)->text(), QStringLiteral("1096"));

        const QString destino = Pasta.filePath(QStringLiteral("extraido"));
        QDir().mkpath(destino);
        QString aberta;
        tela.EscolherPasta = [&](const QString&) { return destino; };
        tela.AbrirPasta = [&](const QString& p) { aberta = p; };
        tela.DBGrid1->selectRow(0);
        tela.Extrair();
        QFile extraido(QDir(destino).filePath(NomeExecutavelPublicado()));
        QVERIFY(extraido.open(QIODevice::ReadOnly));
        QVERIFY(extraido.readAll().contains("QUELVORA_VERSAO=1.0.9.6"));
        QCOMPARE(aberta, destino);
    }

    void verificacaoDeInicio_data()
    {
        QTest::addColumn<QString>("publicada");
        QTest::addColumn<bool>("forcar");
        QTest::addColumn<bool>("obrigar");
        QTest::addColumn<bool>("mover");
        QTest::addColumn<QString>("esperado");   // aviso:<versão>, mover, mensagem:<início>, nada
        QTest::newRow("checar-aviso") << "1.0.9.6" << false << false << true << "aviso:1.0.9.6";
        QTest::newRow("obrigar-mover") << "1.0.9.6" << false << true << true << "mover";
        QTest::newRow("obrigar-sem-mover") << "1.0.9.6" << false << true << false << "mensagem:Arquivo \"";
        QTest::newRow("forcar-mais-antiga") << "1.0.9.4" << true << false << true << "mover";
        QTest::newRow("forcar-igual-sem-mover") << "1095" << true << false << false << "mensagem:Arquivo \"";
        QTest::newRow("igual") << "1095" << false << false << true << "nada";
        QTest::newRow("invalida") << "1.0.abc" << false << false << true << "mensagem:Versão publicada inválida";
    }
    void verificacaoDeInicio()
    {
        QFETCH(QString, publicada);
        QFETCH(bool, forcar);
        QFETCH(bool, obrigar);
        QFETCH(bool, mover);
        QFETCH(QString, esperado);
        TDialogosTesteEscopo dialogos;
        QTemporaryDir raiz;
        Parametros(forcar, obrigar);
        Publicada(publicada);
        TF_Principal principal(A.Contexto());
        TAtualizacaoEstacao estacao(principal, {raiz.path(), Pasta.filePath(QStringLiteral("quelvora")), {},
                                                Pasta.filePath(QStringLiteral("Config.ini")), QStringLiteral("1.0.9.5"),
                                                Chaves.Publica});
        if (mover) {
            QDir().mkpath(raiz.filePath(QStringLiteral("tmp")));
            QFile m(estacao.CaminhoMover());
            QVERIFY(m.open(QIODevice::WriteOnly));
            m.write("#!/bin/sh\nexit 0\n");
            m.close();
            m.setPermissions(m.permissions() | QFileDevice::ExeOwner);
        }
        QString resultado = QStringLiteral("nada");
        estacao.MostrarAviso = [&](const QString& v) { resultado = QStringLiteral("aviso:") + v; };
        estacao.Terminar = [&] { resultado = QStringLiteral("mover"); };
        principal.TimerAbertura->start();
        estacao.TimerAberturaTimer();
        QVERIFY(!principal.TimerAbertura->isActive());
        if (!dialogos->Mensagens().isEmpty())
            resultado = QStringLiteral("mensagem:") + dialogos->Ultimo();
        QVERIFY2(resultado.startsWith(esperado), qPrintable(resultado));
        if (esperado == u"mover") {
            const auto instrucoes = TInstrucoesMover::Ler(TInstrucoesMover::Arquivo(raiz.path()));
            QVERIFY(instrucoes);
            QCOMPARE(instrucoes->Pid, QCoreApplication::applicationPid());
            QCOMPARE(instrucoes->Origem, TInstrucoesMover::TOrigem::Banco);
        }
    }

    // A failed installation is reported once and not retried in the same run: a forced
    // update of a file that never verifies would otherwise restart the program forever.
    void falhaAnteriorNaoRepete()
    {
        TDialogosTesteEscopo dialogos;
        QTemporaryDir raiz;
        Parametros(true, false);
        Publicada(QStringLiteral("1.0.9.4"));
        QDir().mkpath(raiz.filePath(QStringLiteral("tmp")));
        QFile falha(Mover::FalhaArquivo(raiz.path()));
        QVERIFY(falha.open(QIODevice::WriteOnly));
        falha.write("A assinatura da versão publicada não confere.");
        falha.close();
        TF_Principal principal(A.Contexto());
        TAtualizacaoEstacao estacao(principal, {raiz.path(), Pasta.filePath(QStringLiteral("quelvora")), {}, {},
                                                QStringLiteral("1.0.9.5"), Chaves.Publica});
        QFile mover(estacao.CaminhoMover());
        QVERIFY(mover.open(QIODevice::WriteOnly));
        mover.close();
        mover.setPermissions(mover.permissions() | QFileDevice::ExeOwner);
        QCOMPARE(estacao.FalhaAnterior(), QStringLiteral("A assinatura da versão publicada não confere."));
        QVERIFY(!QFile::exists(Mover::FalhaArquivo(raiz.path())));
        bool terminou = false;
        estacao.Terminar = [&] { terminou = true; };
        estacao.TimerAberturaTimer();
        QVERIFY(!terminou);
    }

    void indicadorOnline()
    {
        TDialogosTesteEscopo dialogos;
        QTemporaryDir raiz;
        TServidorAtualizacao servidor;
        const QByteArray pacote("pacote novo");
        servidor.Arquivos["/quelvora.inf"] = QStringLiteral("Versao=9.9.9.9\nData=2099-01-01T00:00:00\nTamanho=%1\n"
                                                            "Pacote=q.kvu\nAssinatura=%2\n")
                                                 .arg(pacote.size())
                                                 .arg(QString::fromLatin1(Assinatura::Assinar(pacote, Chaves.Secreta).toBase64()))
                                                 .toUtf8();
        servidor.Arquivos["/q.kvu"] = pacote;
        qputenv("QUELVORA_ATUALIZACAO_URL", servidor.Base().toUtf8());
        TF_Principal principal(A.Contexto());
        TAtualizacaoEstacao estacao(principal, {raiz.path(), QCoreApplication::applicationFilePath(), {}, {},
                                                QStringLiteral("1.0.9.5"), Chaves.Publica});
        qunsetenv("QUELVORA_ATUALIZACAO_URL");
        QVERIFY(!estacao.ImgAzul->isHidden());
        QCOMPARE(estacao.ImgAzul->toolTip(), QStringLiteral("Checar Atualização!"));
        estacao.ImgAzul->click();
        QVERIFY(QTest::qWaitFor([&] { return !estacao.ImgVerde->isHidden(); }, 15000));
        QCOMPARE(estacao.ImgVerde->toolTip(), QStringLiteral("Reinicie o Quelvora!"));
        QVERIFY(estacao.ImgAzul->isHidden());
        QVERIFY(estacao.ImgVermelha->isHidden());
        QVERIFY(dialogos->Mensagens().isEmpty());
        QVERIFY(QFile::exists(raiz.filePath(QStringLiteral("tmp/q.kvu"))));
    }
};

QTEST_MAIN(TstTelasAtualizacao)
#include "tst_telas.moc"
