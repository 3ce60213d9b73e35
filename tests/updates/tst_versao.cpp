/*
 * Tests for the parts of the update system that need no window or database. They cover version
 * ordering, the start-up decision, the seal that binds bytes, version and name, and the secret key
 * file. They also cover the signed control file read by the online check, and the mover's
 * replace-and-restore of the executable. Each test is table-driven and starts from fresh keys or a
 * fresh temporary folder.
 */
#include "updates/uAssinatura.h"
#include "updates/uMover.h"
#include "updates/uVerificacaoOnline.h"
#include "updates/uVersaoPrograma.h"

#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

// Lets the enum be stored in a test data column and fetched with `QFETCH`.
Q_DECLARE_METATYPE(TDecisaoVersao)

class TstVersao : public QObject {
    Q_OBJECT

    static QByteArray Ler(const QString& arquivo)
    {
        QFile f(arquivo);
        // A missing file yields a marker that no expected content equals, so the comparison fails
        // visibly instead of matching an empty result.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    static void Gravar(const QString& arquivo, const QByteArray& dados)
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }

private slots:
    // Numeric per component; the dotless form of earlier rows is read one digit per component.
    void ordemDasVersoes_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("ordem");   // -1, 0, 1; 9: not a version
        // Components compare as numbers: 1 > 0 in the second place decides it, even though 10 > 0
        // in the third.
        QTest::newRow("componente-de-dois-digitos") << "1.1.0.0" << "1.0.10.0" << 1;
        QTest::newRow("dez-depois-de-nove") << "1.0.10.0" << "1.0.9.9" << 1;
        QTest::newRow("build") << "1.0.9.5" << "1.0.9.6" << -1;
        QTest::newRow("iguais") << "1.0.9.5" << "1.0.9.5" << 0;
        QTest::newRow("zeros-a-direita") << "1.0" << "1.0.0.0" << 0;
        QTest::newRow("zeros-a-esquerda") << "1.02.0.0" << "1.2.0.0" << 0;
        QTest::newRow("sem-pontos-legado") << "1095" << "1.0.9.5" << 0;
        QTest::newRow("sem-pontos-legado-menor") << "1095" << "1.1.0.0" << -1;
        QTest::newRow("com-v") << "v1.0.9.6" << "1.0.9.5" << 1;
        // An empty string compares equal to `"0"`, and surrounding spaces are ignored.
        QTest::newRow("vazio-e-zero") << "" << "0" << 0;
        QTest::newRow("espacos") << "  1.2 " << "1.2" << 0;
        // A letter inside a component, a minus sign or an empty component gives no value at all.
        QTest::newRow("letras") << "1.0.9b" << "1.0" << 9;
        QTest::newRow("negativo") << "-1" << "1" << 9;
        QTest::newRow("ponto-vazio") << "1..2" << "1" << 9;
    }
    void ordemDasVersoes()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, ordem);
        // `value_or(9)` turns "not a version" into the column's 9, so all outcomes share one
        // comparison.
        QCOMPARE(CompararVersoes(a, b).value_or(9), ordem);
        if (ordem != 9)
            QCOMPARE(*CompararVersoes(b, a), -ordem);
    }

    void decisao_data()
    {
        QTest::addColumn<QString>("publicada");
        QTest::addColumn<QString>("propria");
        QTest::addColumn<bool>("forcar");
        QTest::addColumn<bool>("obrigar");
        QTest::addColumn<bool>("mover");
        QTest::addColumn<TDecisaoVersao>("decisao");
        using D = TDecisaoVersao;
        // A newer published version with no policy only warns; `obrigar` turns the warning into a
        // move.
        QTest::newRow("mais-nova-aviso") << "1.0.9.6" << "1.0.9.5" << false << false << true << D::Aviso;
        QTest::newRow("mais-nova-obrigar") << "1.0.9.6" << "1.0.9.5" << false << true << true << D::Mover;
        // A move without an executable mover becomes `MoverAusente`.
        QTest::newRow("mais-nova-obrigar-sem-mover") << "1.0.9.6" << "1.0.9.5" << false << true << false << D::MoverAusente;
        QTest::newRow("igual") << "1095" << "1.0.9.5" << false << true << true << D::Nada;
        QTest::newRow("mais-antiga") << "1.0.9.4" << "1.0.9.5" << false << false << true << D::Nada;
        QTest::newRow("nada-publicado") << "" << "1.0.9.5" << false << false << true << D::Nada;
        // Forcing moves even to an older publication; the age refusal lives in the start-up timer,
        // not in this decision.
        QTest::newRow("forcar-mais-antiga") << "1.0.9.4" << "1.0.9.5" << true << false << true << D::Mover;
        QTest::newRow("forcar-igual") << "1.0.9.5" << "1.0.9.5" << true << false << true << D::Nada;
        // Forced and equal gives nothing with a mover present, but `MoverAusente` without one.
        QTest::newRow("forcar-igual-sem-mover") << "1.0.9.5" << "1.0.9.5" << true << false << false << D::MoverAusente;
        QTest::newRow("dois-digitos") << "1.1.0.0" << "1.0.10.0" << false << false << true << D::Aviso;
        QTest::newRow("dois-digitos-mais-antiga") << "1.0.10.0" << "1.1.0.0" << false << false << true << D::Nada;
        QTest::newRow("publicada-invalida") << "1.0.x" << "1.0.9.5" << false << false << true << D::VersaoInvalida;
    }
    void decisao()
    {
        QFETCH(QString, publicada);
        QFETCH(QString, propria);
        QFETCH(bool, forcar);
        QFETCH(bool, obrigar);
        QFETCH(bool, mover);
        QFETCH(TDecisaoVersao, decisao);
        // The policy is built as `{forcar, obrigar}` in that order.
        QCOMPARE(DecidirVersao(publicada, propria, {forcar, obrigar}, mover), decisao);
    }

    // The seal binds the version, the name and the bytes: a file signed as one version
    // never installs as another, nor over a newer program unless signed as a return.
    void selo_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("recusa");   // the start of the refusal; empty: accepted
        QTest::newRow("confere") << "confere" << "";
        QTest::newRow("byte-alterado") << "alterado" << "A assinatura da versão publicada não confere";
        QTest::newRow("outra-chave") << "outra-chave" << "A assinatura da versão publicada não confere";
        QTest::newRow("sem-assinatura") << "sem" << "A versão publicada não está assinada";
        QTest::newRow("assinatura-so-dos-bytes") << "antiga" << "A versão publicada tem uma assinatura que não cobre";
        QTest::newRow("mais-antiga-sob-numero-novo") << "numero-novo" << "A versão assinada (1.0.9.4) difere da versão publicada (1.0.9.7)";
        QTest::newRow("outro-arquivo") << "outro-nome" << "A assinatura é do arquivo";
        QTest::newRow("nao-mais-nova") << "igual" << "A versão 1.0.9.5 não é mais nova que a versão em uso (1.0.9.5)";
        QTest::newRow("mais-antiga") << "antiga-publicada" << "A versão 1.0.9.4 não é mais nova que a versão em uso (1.0.9.5)";
        QTest::newRow("retorno-assinado") << "retorno" << "";
        QTest::newRow("linha-legada-sem-pontos") << "legado" << "";
        QTest::newRow("sem-chave-confiada") << "sem-chave" << "Esta instalação não tem chave pública";
    }
    void selo()
    {
        QFETCH(QString, caso);
        QFETCH(QString, recusa);
        const auto par = Assinatura::GerarChaves();
        // The explicit length 22 keeps the three trailing bytes, one of them NUL, which the
        // literal would otherwise cut short.
        QByteArray dados("executavel de teste\x00\x01\x02", 22);
        QString assinada = QStringLiteral("1.0.9.7");
        QString publicada = assinada;
        QString nome = QStringLiteral("quelvora");
        bool retorno = false;
        if (caso == u"numero-novo" || caso == u"antiga-publicada" || caso == u"retorno")
            assinada = QStringLiteral("1.0.9.4");
        if (caso == u"antiga-publicada" || caso == u"retorno")
            publicada = assinada;
        if (caso == u"igual")
            assinada = publicada = QStringLiteral("1.0.9.5");
        if (caso == u"legado")
            publicada = QStringLiteral("1097");
        if (caso == u"outro-nome")
            nome = QStringLiteral("outro");
        retorno = caso == u"retorno";
        QByteArray selo = Assinatura::Selar(Assinatura::TManifesto::De(dados, assinada, nome, retorno), par.Secreta);
        QByteArray chave = par.Publica;
        // Flipping the lowest bit of byte 5 after sealing must break the signature.
        if (caso == u"alterado")
            dados[5] = char(dados[5] ^ 1);
        if (caso == u"outra-chave")
            chave = Assinatura::GerarChaves().Publica;
        if (caso == u"sem")
            selo.clear();
        // A bare base64 signature of the bytes, with no manifest, is refused as not covering the
        // version and name.
        if (caso == u"antiga")
            selo = Assinatura::Assinar(dados, par.Secreta).toBase64();
        if (caso == u"sem-chave")
            chave.clear();
        Assinatura::TManifesto manifesto;
        const QString erro = Assinatura::ConferirArquivo(dados, selo, chave,
                                                         {QStringLiteral("quelvora"), publicada, QStringLiteral("1.0.9.5")},
                                                         &manifesto);
        QVERIFY2(recusa.isEmpty() ? erro.isEmpty() : erro.startsWith(recusa), qPrintable(erro));
        if (recusa.isEmpty()) {
            // On acceptance the manifest reports the signed version and return flag, not the
            // version from the row.
            QCOMPARE(manifesto.Versao, assinada);
            QCOMPARE(manifesto.Retorno, retorno);
        }
    }

    // A second --gerar-chaves must not replace the key every workstation trusts.
    void arquivoDeChave()
    {
        QTemporaryDir pasta;
        const auto par = Assinatura::GerarChaves();
        const QString arquivo = pasta.filePath(QStringLiteral("publicar.chave"));
        QVERIFY(Assinatura::GravarChaveSecreta(arquivo, par.Secreta));
        // Neither group nor others may read the secret key file.
        QCOMPARE(QFile::permissions(arquivo) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QCOMPARE(Assinatura::LerChaveSecreta(arquivo).value_or(QByteArray()), par.Secreta);
        // The public key can be derived back from the secret one.
        QCOMPARE(Assinatura::ChavePublicaDe(par.Secreta), par.Publica);
        QString erro;
        // A second write to an existing key file fails and leaves the first key in place.
        QVERIFY(!Assinatura::GravarChaveSecreta(arquivo, Assinatura::GerarChaves().Secreta, &erro));
        QVERIFY2(erro.contains(QStringLiteral("já existe")), qPrintable(erro));
        QCOMPARE(Assinatura::LerChaveSecreta(arquivo).value_or(QByteArray()), par.Secreta);
        Gravar(pasta.filePath(QStringLiteral("outro")), "nao e chave\n");
        // A file that is not a key is refused with an error text.
        QVERIFY(!Assinatura::LerChaveSecreta(pasta.filePath(QStringLiteral("outro")), &erro));
        QVERIFY(!erro.isEmpty());
    }

    void controle_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("alteracao");   // applied after signing
        QTest::addColumn<bool>("valido");
        // Unsigned control text; `Assinar` adds the control signature line that `Ler` checks.
        const QByteArray base("Versao=1.0.9.6\nData=2026-12-14T10:00:00\nTamanho=10\nInformacao=Correções\n");
        const QByteArray pacote("Pacote=quelvora-1.0.9.6.kvu\nAssinatura=AAAA.BBBB\n");
        QTest::newRow("completo") << base + pacote << "" << true;
        QTest::newRow("versao-trocada") << base + pacote << "versao" << false;
        QTest::newRow("linha-acrescentada") << base + pacote << "acrescentar" << false;
        QTest::newRow("linha-depois-da-assinatura") << base + pacote << "depois" << false;
        QTest::newRow("sem-assinatura") << base + pacote << "sem-assinatura" << false;
        QTest::newRow("outra-chave") << base + pacote << "outra-chave" << false;
        // These rows are signed correctly but still refused: a package name with folders, an
        // absolute path or another extension, a non-version, or no `Tamanho`.
        QTest::newRow("pasta-no-nome") << base + "Pacote=../../bin/quelvora.kvu\n" << "" << false;
        QTest::newRow("absoluto") << base + "Pacote=/tmp/x.kvu\n" << "" << false;
        QTest::newRow("outra-extensao") << base + "Pacote=quelvora.sh\n" << "" << false;
        QTest::newRow("versao-invalida") << QByteArray("Versao=abc\nTamanho=10\nPacote=q.kvu\n") << "" << false;
        QTest::newRow("sem-tamanho") << QByteArray("Versao=1.0\nPacote=q.kvu\n") << "" << false;
    }
    void controle()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QString, alteracao);
        QFETCH(bool, valido);
        const auto par = Assinatura::GerarChaves();
        QByteArray assinado = TControleAtualizacao::Assinar(texto, alteracao == u"outra-chave"
                                                                       ? Assinatura::GerarChaves().Secreta
                                                                       : par.Secreta);
        // Signing again replaces the line rather than adding one.
        QCOMPARE(TControleAtualizacao::Assinar(assinado, par.Secreta).count("AssinaturaControle="), 1);
        // Each change is made after signing, so the signature must no longer match the text.
        if (alteracao == u"versao")
            assinado.replace("Versao=1.0.9.6", "Versao=1.0.9.9");
        if (alteracao == u"acrescentar")
            assinado.prepend("Pacote=outro.kvu\n");
        if (alteracao == u"depois")
            assinado.append("Pacote=outro.kvu\n");
        if (alteracao == u"sem-assinatura")
            assinado = texto;
        QString erro;
        const auto c = TControleAtualizacao::Ler(assinado, par.Publica, &erro);
        QCOMPARE(c.has_value(), valido);
        if (valido) {
            QCOMPARE(c->Versao, QStringLiteral("1.0.9.6"));
            QCOMPARE(c->Informacao, QStringLiteral("Correções"));
            QCOMPARE(c->Tamanho, 10);
            QCOMPARE(c->Assinatura, QByteArray("AAAA.BBBB"));
        } else {
            QVERIFY(!erro.isEmpty());
        }
    }

    // The old file stays until the rename, is kept as .anterior, and comes back on demand.
    void substituirERestaurar()
    {
        QTemporaryDir pasta;
        const QString exe = pasta.filePath(QStringLiteral("quelvora"));
        Gravar(exe, "velho");
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        // An empty string means success; any text is the error.
        QVERIFY(Mover::Substituir(exe, "novo").isEmpty());
        QCOMPARE(Ler(exe), QByteArray("novo"));
        QCOMPARE(Ler(exe + QStringLiteral(".anterior")), QByteArray("velho"));
        // The new file keeps the execute permission and leaves no `.novo` behind.
        QVERIFY(QFileInfo(exe).isExecutable());
        QVERIFY(!QFile::exists(exe + QStringLiteral(".novo")));
        QVERIFY(Mover::Restaurar(exe));
        QCOMPARE(Ler(exe), QByteArray("velho"));
    }
    void substituirEmPastaSemEscrita()
    {
        // Root writes anywhere, so the folder permission would not stop the write.
        if (geteuid() == 0)
            QSKIP("root escreve em qualquer pasta");
        QTemporaryDir pasta;
        const QString exe = pasta.filePath(QStringLiteral("quelvora"));
        Gravar(exe, "velho");
        // Read and execute only on the folder, so no file in it can be created or renamed.
        QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!Mover::Substituir(exe, "novo").isEmpty());
        // Write permission is given back so the temporary folder can be deleted.
        QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(Ler(exe), QByteArray("velho"));
    }
};

QTEST_GUILESS_MAIN(TstVersao)
#include "tst_versao.moc"
