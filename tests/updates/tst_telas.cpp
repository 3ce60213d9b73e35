/*
 * Tests for the update screens and the workstation start-up check, run against a prepared test
 * database in `A` with a key pair made once per run. `Publicada` and `Parametros` write the
 * publication row and the version policy straight into the database. `Estacao` builds a station
 * whose mover is a tiny executable script. Each test swaps the station's `Terminar` and
 * `MostrarAviso` callbacks, and the screen's file choosers, for lambdas that only record what
 * happened. This lets a decision that would normally exit the process or open a modal dialog be
 * checked in place.
 */
#include "tests/access/uAmbienteTela.h"
#include "tests/updates/uServidorAtualizacao.h"
#include "updates/UAtualizacao_Estacao.h"
#include "updates/UGravaAtualizacoes.h"
#include "updates/uAssinatura.h"
#include "updates/uAtualizacoes.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogosTeste.h"

#include <QTemporaryDir>
#include <QtTest>

class TstTelasAtualizacao : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    // Holds the secret key file and the stamped executable under `pub/`, and is the base for the
    // executable and `Config.ini` paths handed to each station.
    QTemporaryDir Pasta;
    Assinatura::TParChaves Chaves;
    QString ArquivoChave;

    // A file that carries a version stamp like our executables do.
    QString Executavel(const QString& versao)
    {
        // Always the same path, truncated on each call, so a new call replaces the earlier file
        // and the lambdas that return `executavel` pick up its current content.
        const QString caminho = Pasta.filePath(QStringLiteral("pub/quelvora"));
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The version text is ended by a NUL byte, so the reader can tell where the stamp stops;
        // the trailing bytes follow it.
        f.write("\x7f" "ELF...QUELVORA_VERSAO=" + versao.toLatin1() + QByteArray(1, '\0') + "resto");
        return caminho;
    }
    void Parametros(bool forcar, bool obrigar)
    {
        // Has no WHERE clause, so every parameter row gets the policy; `Checar_Versao` is always
        // switched on so the start-up check runs.
        TConsulta(A.C(), QStringLiteral("UPDATE KV_Clinica_Parametros SET Checar_Versao = 1, Forcar_Versao = :f, Obrigar_Versao = :o"))
            .Param(QStringLiteral("f"), forcar).Param(QStringLiteral("o"), obrigar).Executar();
    }
    void Publicada(const QString& versao, bool retorno = false)
    {
        // Clears every publication first, so each test sees at most one row; with an empty
        // `versao` nothing is inserted and the table stays empty.
        A.C().Executar(QStringLiteral("DELETE FROM KV_Atualizacoes"));
        // The seal covers the bytes `"x"`, the same bytes stored in `Arquivo`, together with the
        // version, the published name and the return flag.
        const QByteArray selo = Assinatura::Selar(
            Assinatura::TManifesto::De("x", versao, NomeExecutavelPublicado(), retorno), Chaves.Secreta);
        if (!versao.isEmpty())
            TConsulta(A.C(), QStringLiteral("INSERT INTO KV_Atualizacoes (Nome, Versao, Arquivo, Assinatura) VALUES (:n, :v, :a, :s)"))
                .Param(QStringLiteral("n"), NomeExecutavelPublicado()).Param(QStringLiteral("v"), versao)
                .Param(QStringLiteral("a"), QByteArray("x")).Param(QStringLiteral("s"), QString::fromLatin1(selo)).Executar();
    }
    TAtualizacaoEstacao* Estacao(TF_Principal& principal, const QString& raiz, bool comMover)
    {
        // The constructor parents the station to `principal`, so the returned raw pointer is
        // destroyed together with that window.
        auto* estacao = new TAtualizacaoEstacao(principal, {raiz, Pasta.filePath(QStringLiteral("quelvora")), {},
                                                            Pasta.filePath(QStringLiteral("Config.ini")),
                                                            QStringLiteral("1.0.9.5"), Chaves.Publica});
        // `MoverExiste` needs a regular file with the execute bit, so a script that exits 0 is
        // written and marked owner-executable.
        if (comMover) {
            QDir().mkpath(QDir(raiz).filePath(QStringLiteral("tmp")));
            QFile m(estacao->CaminhoMover());
            m.open(QIODevice::WriteOnly);
            m.write("#!/bin/sh\nexit 0\n");
            m.close();
            m.setPermissions(m.permissions() | QFileDevice::ExeOwner);
        }
        return estacao;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(A.Preparar());
        Chaves = Assinatura::GerarChaves();
        ArquivoChave = Pasta.filePath(QStringLiteral("publicar.chave"));
        // Stores the secret key in a file so the screen's key chooser can hand over its path.
        QVERIFY(Assinatura::GravarChaveSecreta(ArquivoChave, Chaves.Secreta));
    }

    void soAdministradorAbre()
    {
        TDialogosTesteEscopo dialogos;
        TContexto contexto = A.Contexto();
        A.Sessao.FAdministrador = false;
        // A non-administrator makes the screen constructor throw a silent abort after showing
        // exactly one refusal message.
        QVERIFY_THROWS_EXCEPTION(TAbortoSilencioso, TFrmGravaAtualizacoes tela(contexto));
        QCOMPARE(dialogos->Textos(), QStringList{QStringLiteral("Sem permissão para esse recurso!")});
    }

    void publicarEExtrair()
    {
        TDialogosTesteEscopo dialogos;
        // An empty table, so the first file published has no earlier version to be compared with.
        Publicada({});
        A.Sessao.FAdministrador = true;
        TContexto contexto = A.Contexto();
        TFrmGravaAtualizacoes tela(contexto);
        QString executavel = Executavel(QStringLiteral("1.0.9.6"));
        // The choosers capture by reference, so reassigning `executavel` or the key path later
        // changes what the next `BuscaArquivo` reads.
        tela.EscolherExecutavel = [&] { return executavel; };
        tela.EscolherChave = [&] { return ArquivoChave; };
        tela.BuscaArquivo();
        QCOMPARE(tela.DBGrid1->rowCount(), 1);
        QCOMPARE(tela.DBGrid1->item(0, 1)->text(), QStringLiteral("1.0.9.6"));
        QCOMPARE(tela.DBGrid1->item(0, 5)->text(), QStringLiteral("Sim"));
        // Publishing the same version again is refused and leaves the grid as it was.
        tela.BuscaArquivo();
        QCOMPARE(dialogos->Textos(), QStringList{QStringLiteral("Versão já existente na base!")});

        // An older file is refused aloud; ticked as a return, and confirmed, it replaces the row.
        dialogos->Limpar();
        executavel = Executavel(QStringLiteral("1.0.9.5"));
        tela.BuscaArquivo();
        QCOMPARE(dialogos->Textos(), QStringList{QStringLiteral("Versão mais antiga que a publicada")});
        QCOMPARE(tela.DBGrid1->item(0, 1)->text(), QStringLiteral("1.0.9.6"));
        dialogos->Limpar();
        dialogos->ResponderPergunta(true);
        tela.CkRetorno->setChecked(true);
        tela.BuscaArquivo();
        // Only the confirmation question is shown; no refusal follows it.
        QCOMPARE(dialogos->Mensagens().size(), 1);   // the question only
        QCOMPARE(tela.DBGrid1->item(0, 1)->text(), QStringLiteral("1.0.9.5"));
        QVERIFY(!tela.CkRetorno->isChecked());
        // The seal now stored for the published name carries the return flag in its manifest.
        QVERIFY(Assinatura::ManifestoDoSelo(TAtualizacoes(A.C()).SeloPublicado(NomeExecutavelPublicado()))->Retorno);
        executavel = Executavel(QStringLiteral("1.0.9.6"));
        tela.BuscaArquivo();

        // A key file that is not one publishes nothing.
        dialogos->Limpar();
        executavel = Executavel(QStringLiteral("1.0.9.7"));
        // The key chooser now returns the stamped executable, which is not a key file.
        tela.EscolherChave = [&] { return executavel; };
        tela.BuscaArquivo();
        QCOMPARE(dialogos->Mensagens().size(), 1);
        QCOMPARE(tela.DBGrid1->item(0, 1)->text(), QStringLiteral("1.0.9.6"));

        const QString destino = Pasta.filePath(QStringLiteral("extraido"));
        QDir().mkpath(destino);
        QString aberta;
        tela.EscolherPasta = [&](const QString&) { return destino; };
        tela.AbrirPasta = [&](const QString& p) { aberta = p; };
        tela.DBGrid1->selectRow(0);
        // Writes the selected row's file into the chosen folder under the published name, then
        // opens that folder through `AbrirPasta`.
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
        QTest::newRow("forcar-mais-antiga") << "1.0.9.4" << true << false << true
                                            << "mensagem:A versão publicada (1.0.9.4) é mais antiga";
        QTest::newRow("forcar-retorno-assinado") << "retorno:1.0.9.4" << true << false << true << "mover";
        QTest::newRow("obrigar-dois-digitos") << "1.0.10.0" << false << true << true << "mover";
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
        const bool retorno = publicada.startsWith(u"retorno:");
        // `mid(8)` drops the eight characters of `retorno:` before the version is published.
        Publicada(retorno ? publicada.mid(8) : publicada, retorno);
        TF_Principal principal(A.Contexto());
        TAtualizacaoEstacao& estacao = *Estacao(principal, raiz.path(), mover);
        QString resultado = QStringLiteral("nada");
        // Recording callbacks replace the modal notice and the process exit, so the decision can
        // be read back afterwards.
        estacao.MostrarAviso = [&](const QString& v) { resultado = QStringLiteral("aviso:") + v; };
        estacao.Terminar = [&] { resultado = QStringLiteral("mover"); };
        // The timer is started and then fired by hand; the check must stop it so that it runs only
        // once.
        principal.TimerAbertura->start();
        estacao.TimerAberturaTimer();
        QVERIFY(!principal.TimerAbertura->isActive());
        // Any dialog takes precedence over a recorded callback, and the last text is matched by
        // its prefix.
        if (!dialogos->Mensagens().isEmpty())
            resultado = QStringLiteral("mensagem:") + dialogos->Ultimo();
        QVERIFY2(resultado.startsWith(esperado), qPrintable(resultado));
        if (esperado == u"mover") {
            // A move leaves an instruction file in the data root that names this process and the
            // database as its source.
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
        // An empty file with the execute bit is enough for `MoverExiste`.
        QFile mover(estacao.CaminhoMover());
        QVERIFY(mover.open(QIODevice::WriteOnly));
        mover.close();
        mover.setPermissions(mover.permissions() | QFileDevice::ExeOwner);
        QCOMPARE(estacao.FalhaAnterior(), QStringLiteral("A assinatura da versão publicada não confere."));
        // Reading the failure removes its file, so it is reported only once.
        QVERIFY(!QFile::exists(Mover::FalhaArquivo(raiz.path())));
        bool terminou = false;
        estacao.Terminar = [&] { terminou = true; };
        estacao.TimerAberturaTimer();
        QVERIFY(!terminou);
    }

    // The program did not start as the version the mover installed: said once, and the
    // mover is not started again for that version, or every start would update again.
    void versaoInstaladaDiferenteNaoRepete()
    {
        TDialogosTesteEscopo dialogos;
        QTemporaryDir raiz;
        Parametros(true, false);
        Publicada(QStringLiteral("1.0.9.6"));
        QDir().mkpath(raiz.filePath(QStringLiteral("tmp")));
        QFile instalada(Mover::InstaladaArquivo(raiz.path()));
        QVERIFY(instalada.open(QIODevice::WriteOnly));
        // A key with no section is read by `QSettings` as `Versao` under the general group.
        instalada.write("Versao=1.0.9.6\n");
        instalada.close();
        // Two simulated starts: the first returns the mismatch message and marks it as said, and
        // the second returns nothing; both skip the launch.
        for (int inicio = 0; inicio < 2; ++inicio) {
            TF_Principal principal(A.Contexto());
            TAtualizacaoEstacao& estacao = *Estacao(principal, raiz.path(), true);
            const QString aviso = estacao.ConferirVersaoInstalada();
            QCOMPARE(aviso.isEmpty(), inicio > 0);
            QVERIFY2(inicio > 0 || aviso.contains(QStringLiteral("instalou a versão 1.0.9.6, mas o Quelvora iniciou na versão 1.0.9.5")),
                     qPrintable(aviso));
            int lancamentos = 0;
            estacao.Terminar = [&] { ++lancamentos; };
            estacao.TimerAberturaTimer();
            QCOMPARE(lancamentos, 0);
            QVERIFY(dialogos->Mensagens().isEmpty());
        }
        // A newer publication is installed as usual.
        Publicada(QStringLiteral("1.0.9.7"));
        TF_Principal principal(A.Contexto());
        TAtualizacaoEstacao& estacao = *Estacao(principal, raiz.path(), true);
        QVERIFY(estacao.ConferirVersaoInstalada().isEmpty());
        int lancamentos = 0;
        estacao.Terminar = [&] { ++lancamentos; };
        estacao.TimerAberturaTimer();
        QCOMPARE(lancamentos, 1);
        QVERIFY(!QFile::exists(Mover::InstaladaArquivo(raiz.path())));
    }

    void indicadorOnline()
    {
        TDialogosTesteEscopo dialogos;
        QTemporaryDir raiz;
        TServidorAtualizacao servidor;
        const QByteArray pacote("pacote novo");
        const QByteArray selo = Assinatura::Selar(
            Assinatura::TManifesto::De(pacote, QStringLiteral("9.9.9.9"), NomeExecutavelPublicado()), Chaves.Secreta);
        // The control file is signed with the test key, and its `Assinatura` line carries the
        // package seal for 9.9.9.9.
        servidor.Arquivos["/quelvora.inf"] = TControleAtualizacao::Assinar(
            QStringLiteral("Versao=9.9.9.9\nData=2099-01-01T00:00:00\nTamanho=%1\nPacote=q.kvu\nAssinatura=%2\n")
                .arg(pacote.size()).arg(QString::fromLatin1(selo)).toUtf8(),
            Chaves.Secreta);
        servidor.Arquivos["/q.kvu"] = pacote;
        // The constructor reads the base URL when it builds its verifier, so the variable is set
        // only around construction and removed right after.
        qputenv("QUELVORA_ATUALIZACAO_URL", servidor.Base().toUtf8());
        TF_Principal principal(A.Contexto());
        // The test binary itself stands as the executable, so its modification time is what gets
        // compared with the published date.
        TAtualizacaoEstacao estacao(principal, {raiz.path(), QCoreApplication::applicationFilePath(), {}, {},
                                                QStringLiteral("1.0.9.5"), Chaves.Publica});
        qunsetenv("QUELVORA_ATUALIZACAO_URL");
        QVERIFY(!estacao.ImgAzul->isHidden());
        QCOMPARE(estacao.ImgAzul->toolTip(), QStringLiteral("Checar Atualização!"));
        estacao.ImgAzul->click();
        // Clicking starts the online check; the green badge appears once the download asks for a
        // restart, up to 15 seconds later.
        QVERIFY(QTest::qWaitFor([&] { return !estacao.ImgVerde->isHidden(); }, 15000));
        QCOMPARE(estacao.ImgVerde->toolTip(), QStringLiteral("Reinicie o Quelvora!"));
        QVERIFY(estacao.ImgAzul->isHidden());
        QVERIFY(estacao.ImgVermelha->isHidden());
        QVERIFY(dialogos->Mensagens().isEmpty());
        // The package is saved under the data root's `tmp` folder with the name given in the
        // control file.
        QVERIFY(QFile::exists(raiz.filePath(QStringLiteral("tmp/q.kvu"))));
    }
};

QTEST_MAIN(TstTelasAtualizacao)
#include "tst_telas.moc"
