#include "updates/uAssinatura.h"
#include "updates/uMover.h"
#include "updates/uVerificacaoOnline.h"
#include "updates/uVersaoPrograma.h"

#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

Q_DECLARE_METATYPE(TDecisaoVersao)

class TstVersao : public QObject {
    Q_OBJECT

    static QByteArray Ler(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    static void Gravar(const QString& arquivo, const QByteArray& dados)
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }

private slots:
    void numeroVersao_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("numero");   // -1: not a number
        QTest::newRow("pontos") << "1.0.9.5" << qint64(1095);
        QTest::newRow("sem-pontos") << "1095" << qint64(1095);
        QTest::newRow("dois-digitos") << "1.0.10.0" << qint64(10100);
        QTest::newRow("maior-que-dois-digitos") << "1.1.0.0" << qint64(1100);
        QTest::newRow("com-v") << "v1.0.9.6" << qint64(1096);
        QTest::newRow("vazio") << "" << qint64(0);
        QTest::newRow("espacos") << "  1.2 " << qint64(12);
        QTest::newRow("letras") << "1.0.9b" << qint64(-1);
        QTest::newRow("negativo") << "-1" << qint64(-1);
    }
    void numeroVersao()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, numero);
        const auto n = NumeroVersao(texto);
        QCOMPARE(n.value_or(-1), numero);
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
        QTest::newRow("mais-nova-aviso") << "1.0.9.6" << "1.0.9.5" << false << false << true << D::Aviso;
        QTest::newRow("mais-nova-obrigar") << "1.0.9.6" << "1.0.9.5" << false << true << true << D::Mover;
        QTest::newRow("mais-nova-obrigar-sem-mover") << "1.0.9.6" << "1.0.9.5" << false << true << false << D::MoverAusente;
        QTest::newRow("igual") << "1095" << "1.0.9.5" << false << true << true << D::Nada;
        QTest::newRow("mais-antiga") << "1.0.9.4" << "1.0.9.5" << false << false << true << D::Nada;
        QTest::newRow("nada-publicado") << "" << "1.0.9.5" << false << false << true << D::Nada;
        QTest::newRow("forcar-mais-antiga") << "1.0.9.4" << "1.0.9.5" << true << false << true << D::Mover;
        QTest::newRow("forcar-igual") << "1.0.9.5" << "1.0.9.5" << true << false << true << D::Nada;
        QTest::newRow("forcar-igual-sem-mover") << "1.0.9.5" << "1.0.9.5" << true << false << false << D::MoverAusente;
        QTest::newRow("dois-digitos") << "1.0.10.0" << "1.1.0.0" << false << false << true << D::Aviso;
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
        QCOMPARE(DecidirVersao(publicada, propria, {forcar, obrigar}, mover), decisao);
    }

    void assinatura()
    {
        const auto par = Assinatura::GerarChaves();
        const auto outro = Assinatura::GerarChaves();
        const QByteArray dados("executavel de teste\x00\x01\x02", 22);
        const QByteArray assinatura = Assinatura::Assinar(dados, par.Secreta);
        QVERIFY(Assinatura::ConferirArquivo(dados, assinatura, par.Publica).isEmpty());
        QByteArray alterado = dados;
        alterado[5] = char(alterado[5] ^ 1);
        QVERIFY(!Assinatura::ConferirArquivo(alterado, assinatura, par.Publica).isEmpty());
        QVERIFY(!Assinatura::ConferirArquivo(dados, assinatura, outro.Publica).isEmpty());
        QVERIFY(!Assinatura::ConferirArquivo(dados, {}, par.Publica).isEmpty());
        // A build without a trusted key installs nothing.
        QVERIFY(!Assinatura::ConferirArquivo(dados, assinatura, {}).isEmpty());
    }

    void arquivoDeChave()
    {
        QTemporaryDir pasta;
        const auto par = Assinatura::GerarChaves();
        const QString arquivo = pasta.filePath(QStringLiteral("publicar.chave"));
        QVERIFY(Assinatura::GravarChaveSecreta(arquivo, par.Secreta));
        QCOMPARE(QFile::permissions(arquivo) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QCOMPARE(Assinatura::LerChaveSecreta(arquivo).value_or(QByteArray()), par.Secreta);
        QCOMPARE(Assinatura::ChavePublicaDe(par.Secreta), par.Publica);
        Gravar(pasta.filePath(QStringLiteral("outro")), "nao e chave\n");
        QString erro;
        QVERIFY(!Assinatura::LerChaveSecreta(pasta.filePath(QStringLiteral("outro")), &erro));
        QVERIFY(!erro.isEmpty());
    }

    void controle_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("valido");
        const QByteArray base("Versao=1.0.9.6\nData=2026-12-14T10:00:00\nTamanho=10\nInformacao=Correções\n");
        QTest::newRow("completo") << base + "Pacote=quelvora-1.0.9.6.kvu\nAssinatura=AAAA\n" << true;
        QTest::newRow("pasta-no-nome") << base + "Pacote=../../bin/quelvora.kvu\n" << false;
        QTest::newRow("absoluto") << base + "Pacote=/tmp/x.kvu\n" << false;
        QTest::newRow("outra-extensao") << base + "Pacote=quelvora.sh\n" << false;
        QTest::newRow("versao-invalida") << QByteArray("Versao=abc\nTamanho=10\nPacote=q.kvu\n") << false;
        QTest::newRow("sem-tamanho") << QByteArray("Versao=1.0\nPacote=q.kvu\n") << false;
    }
    void controle()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, valido);
        const auto c = TControleAtualizacao::Ler(texto);
        QCOMPARE(c.has_value(), valido);
        if (valido) {
            QCOMPARE(c->Versao, QStringLiteral("1.0.9.6"));
            QCOMPARE(c->Informacao, QStringLiteral("Correções"));
            QCOMPARE(c->Tamanho, 10);
        }
    }

    // The old file stays until the rename, is kept as .anterior, and comes back on demand.
    void substituirERestaurar()
    {
        QTemporaryDir pasta;
        const QString exe = pasta.filePath(QStringLiteral("quelvora"));
        Gravar(exe, "velho");
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        QVERIFY(Mover::Substituir(exe, "novo").isEmpty());
        QCOMPARE(Ler(exe), QByteArray("novo"));
        QCOMPARE(Ler(exe + QStringLiteral(".anterior")), QByteArray("velho"));
        QVERIFY(QFileInfo(exe).isExecutable());
        QVERIFY(!QFile::exists(exe + QStringLiteral(".novo")));
        QVERIFY(Mover::Restaurar(exe));
        QCOMPARE(Ler(exe), QByteArray("velho"));
    }
    void substituirEmPastaSemEscrita()
    {
        if (geteuid() == 0)
            QSKIP("root escreve em qualquer pasta");
        QTemporaryDir pasta;
        const QString exe = pasta.filePath(QStringLiteral("quelvora"));
        Gravar(exe, "velho");
        QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QVERIFY(!Mover::Substituir(exe, "novo").isEmpty());
        QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(Ler(exe), QByteArray("velho"));
    }
};

QTEST_GUILESS_MAIN(TstVersao)
#include "tst_versao.moc"
