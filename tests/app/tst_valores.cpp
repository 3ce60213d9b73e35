/*
 * Tests the value helpers used across the application: CPF validation, the legacy password
 * scramble and the argon2id user password, numeric checks, Base64 in 76-character lines, image
 * type detection and loading, the version stamp of an executable, the Config.ini reader and
 * writer, the data root and Qt translations. Most checks are data-driven: a _data slot fills QTest
 * rows, and the slot of the same name fetches one row and compares one result. Every configuration
 * test writes its file into its own QTemporaryDir, so no row sees another row's file.
 */
#include "app/uConfig.h"
#include "app/uGerais.h"
#include "app/uSenha.h"
#include "app/uTraducao.h"
#include "app/uVersao.h"
#include "platform/db/uErroBanco.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Embeds the version stamp in this test binary; versaoDoExecutavel expects GetBuildInfo on the
// running executable to read back exactly VersaoAplicacao.
QUELVORA_CARIMBO_VERSAO();

namespace {
// Saves the image in the given Qt format into memory and encodes it with the code under test, so
// the detection rows see real file headers.
QString Base64De(const QImage& imagem, const char* formato)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, formato);
    return TGerais::streamToBase64(bytes);
}
// A fixed 32x32 solid image, small enough to round-trip quickly and checked afterwards by its
// size.
QImage Quadrado()
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    return img;
}
} // namespace

class TstValores : public QObject {
    Q_OBJECT
private slots:
    // Only eleven plain digits can pass: the rows reject ten digits, a separator in eleven
    // characters, a letter, empty text and all-equal digits. Two accepted rows target the
    // check-digit remainder cases named in them.
    void cpf_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("valido");
        QTest::newRow("valido") << "52998224725" << true;
        QTest::newRow("ultimo-digito-trocado") << "52998224726" << false;
        QTest::newRow("dez-digitos") << "5299822472" << false;
        QTest::newRow("com-ponto") << "529.9822472" << false;
        QTest::newRow("repetidos") << "11111111111" << false;
        QTest::newRow("zeros") << "00000000000" << false;
        QTest::newRow("outro-valido") << "11144477735" << true;
        QTest::newRow("primeiro-digito-de-resto-10") << "12345678909" << true;
        QTest::newRow("segundo-digito-de-resto-11") << "10000000280" << true;
        QTest::newRow("letra") << "5299822472a" << false;
        QTest::newRow("vazio") << "" << false;
    }
    void cpf()
    {
        QFETCH(QString, cpf);
        QFETCH(bool, valido);
        QCOMPARE(TGerais::isCPF(cpf), valido);
    }

    // Covers empty, ASCII, non-ASCII and a 24-character password, since the scramble must keep the
    // length and reverse in every case.
    void senhaEmbaralhada_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::newRow("vazia") << "";
        QTest::newRow("simples") << "abc123";
        QTest::newRow("acentos") << QStringLiteral("ação!");
        QTest::newRow("24-caracteres") << QString(24, u'z');
    }
    void senhaEmbaralhada()
    {
        QFETCH(QString, senha);
        const QString embaralhada = TGerais::Encript_Senha(senha);
        // The scramble adds one leading marker, so "abc123" (6) becomes 7 characters and an empty
        // password becomes just the marker.
        QCOMPARE(embaralhada.size(), senha.size() + 1);
        // The marker is U+00E7 whatever the input.
        QCOMPARE(embaralhada.at(0), QChar(0x00E7));
        if (!senha.isEmpty())
            QVERIFY(embaralhada.mid(1) != senha);
        QCOMPARE(TGerais::Decript_Senha(embaralhada), senha);
        // The first character is dropped unexamined.
        QCOMPARE(TGerais::Decript_Senha(QLatin1Char('X') + embaralhada.mid(1)), senha);
    }

    void senhaDoUsuario()
    {
        // Gerar is expected to produce an argon2id encoded string of at most 128 characters, and
        // Verificar compares case-sensitively.
        const QString hash = TSenhaUsuario::Gerar(QStringLiteral("segredo"));
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(hash.size() <= 128);
        QVERIFY(TSenhaUsuario::Verificar(hash, QStringLiteral("segredo")));
        QVERIFY(!TSenhaUsuario::Verificar(hash, QStringLiteral("Segredo")));
        // Two hashes of one password differ, so Verificar is the only way to test a password;
        // comparing two Gerar results never works.
        QVERIFY(TSenhaUsuario::Gerar(QStringLiteral("segredo")) != hash);   // salted
        QVERIFY(!TSenhaUsuario::Legada(hash));

        // Anything not in the argon2id form counts as legacy. A scrambled value matches its
        // unscrambled text, any other text matches as typed, and an empty attempt is refused.
        const QString embaralhada = TGerais::Encript_Senha(QStringLiteral("antiga"));
        QVERIFY(TSenhaUsuario::Legada(embaralhada));
        QVERIFY(TSenhaUsuario::Verificar(embaralhada, QStringLiteral("antiga")));
        QVERIFY(!TSenhaUsuario::Verificar(embaralhada, QStringLiteral("outra")));
        QVERIFY(TSenhaUsuario::Legada(QStringLiteral("plana")));
        QVERIFY(TSenhaUsuario::Verificar(QStringLiteral("plana"), QStringLiteral("plana")));
        QVERIFY(!TSenhaUsuario::Verificar(QStringLiteral("plana"), QString()));
    }

    // Only an integer with an optional sign passes. A leading space, a decimal comma and a
    // 20-digit value all fail.
    void numerico_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("numero");
        QTest::newRow("inteiro") << "123" << true;
        QTest::newRow("sinal") << "-42" << true;
        QTest::newRow("letra") << "12a" << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("espaco") << " 12" << false;
        QTest::newRow("fora-do-alcance") << "99999999999999999999" << false;
        QTest::newRow("decimal") << "1,5" << false;
    }
    void numerico()
    {
        QFETCH(QString, texto);
        QFETCH(bool, numero);
        QCOMPARE(TGerais::IsNumeric(texto), numero);
    }

    // 200 bytes encode to ceil(200/3)*4 = 268 characters, which gives three full 76-character
    // lines joined by CRLF and a last line of 40. Fifty-seven bytes encode to exactly 76
    // characters and so need no break.
    void base64EmLinhasDe76()
    {
        const QByteArray bytes(200, 'x');
        const QString texto = TGerais::streamToBase64(bytes);
        const QStringList linhas = texto.split(QStringLiteral("\r\n"));
        QVERIFY(linhas.size() > 1);
        for (int i = 0; i + 1 < linhas.size(); ++i)
            QCOMPARE(linhas.at(i).size(), 76);
        // The decoder must accept the CRLF breaks and return the original 200 bytes.
        QCOMPARE(TGerais::Base64ParaBytes(texto), bytes);
        QVERIFY(!TGerais::streamToBase64(QByteArray(57, 'x')).contains(u'\n'));
    }

    // Expected names come from the data's header, with JPEG reported by its JFIF marker. Text that
    // is too short, is not an image or is not Base64 gives the string -1.
    void tipoDaImagem_data()
    {
        QTest::addColumn<QString>("base64");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("png") << Base64De(Quadrado(), "PNG") << "PNG";
        QTest::newRow("jpeg") << Base64De(Quadrado(), "JPEG") << "JFIF";
        QTest::newRow("bmp") << Base64De(Quadrado(), "BMP") << "BMP";
        QTest::newRow("curto") << TGerais::streamToBase64("abc") << "-1";
        QTest::newRow("texto") << TGerais::streamToBase64("0123456789abcdef") << "-1";
        QTest::newRow("lixo") << "!!!!" << "-1";
    }
    void tipoDaImagem()
    {
        QFETCH(QString, base64);
        QFETCH(QString, tipo);
        QCOMPARE(TGerais::Retorna_Extensao_Base64(base64), tipo);
    }

    void carregarImagens()
    {
        // Each supported format round-trips to an image of the original 32x32 size.
        QCOMPARE(TGerais::PNGFromBase64(TGerais::ImagemParaBase64(Quadrado(), QStringLiteral("PNG"))).size(), QSize(32, 32));
        QCOMPARE(TGerais::JPGFromBase64(TGerais::ImagemParaBase64(Quadrado(), QStringLiteral("JPEG"))).size(), QSize(32, 32));
        // Valid Base64 that does not hold an image throws TErroBanco rather than returning an
        // empty image.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, TGerais::PNGFromBase64(QStringLiteral("bm90IGFuIGltYWdl")));
        // Any format other than PNG and JPEG gives empty text, not an error.
        QVERIFY(TGerais::ImagemParaBase64(Quadrado(), QStringLiteral("GIF")).isEmpty());
        QVERIFY(TGerais::ImagemParaBase64(Quadrado(), QStringLiteral("png")).isEmpty());   // compared exactly
    }

    void versaoDoExecutavel()
    {
        QCOMPARE(GetBuildInfo(QCoreApplication::applicationFilePath()), QString::fromLatin1(VersaoAplicacao()));
        QTemporaryDir pasta;
        const QString semCarimbo = pasta.filePath(QStringLiteral("x.bin"));
        QFile f(semCarimbo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file holds the stamp key but not a full stamp; like a file that does not exist, it
        // reads as 0.
        f.write("QUELVORA_VERSAO=abc and nothing else");
        f.close();
        QCOMPARE(GetBuildInfo(semCarimbo), QStringLiteral("0"));
        QCOMPARE(GetBuildInfo(pasta.filePath(QStringLiteral("nao-existe"))), QStringLiteral("0"));
    }

    void arquivoDeConfiguracao()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Config.ini"));
        QVERIFY(!TConfigIni::Existe(arquivo));
        // EscreverPadrao is expected to create a file that only its owner can read or write,
        // holding defaults.
        QVERIFY(TConfigIni::EscreverPadrao(arquivo));
        QCOMPARE(QFileInfo(arquivo).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        TConfigIni lido;
        QVERIFY(TConfigIni::Ler(arquivo, lido));
        QCOMPARE(lido.Servidor, QStringLiteral("localhost,1433"));
        QCOMPARE(lido.Usuario, QStringLiteral("sa"));
        QCOMPARE(lido.Banco, QStringLiteral("SQLITE"));
        // The default password is stored in the {ç} form and read back through SenhaBanco as the
        // built-in default.
        QVERIFY(lido.Senha.startsWith(QStringLiteral("{\u00E7}")));
        QCOMPARE(lido.SenhaBanco(), QStringLiteral(QUELVORA_SENHA_BANCO_PADRAO));

        // A plain password is used as typed; a file in the Windows code page reads too.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written as Latin-1 with CRLF endings. A value without the marker is taken as typed, and
        // keys absent from the file read back empty.
        f.write(QStringLiteral("[PARAMETROS]\r\nSERVIDOR=srv\\CLINICA\r\nSENHA=minha\r\n").toLatin1());
        f.close();
        TConfigIni plano;
        QVERIFY(TConfigIni::Ler(arquivo, plano));
        QCOMPARE(plano.SenhaBanco(), QStringLiteral("minha"));
        QCOMPARE(plano.Servidor, QStringLiteral("srv\\CLINICA"));
        QCOMPARE(plano.Usuario, QString());
        // With no BANCO key the engine is SQLite.
        QCOMPARE(plano.ParaBanco(pasta.path()).Motor(), TMotor::SQLite);

        QVERIFY(f.open(QIODevice::WriteOnly));
        // An old scrambled password written in Latin-1, so the marker is one byte; it must still
        // read as abc.
        f.write(QByteArray("[PARAMETROS]\r\nSENHA=") + TGerais::Encript_Senha(QStringLiteral("abc")).toLatin1() + "\r\nBANCO=POSTGRESQL\r\n");
        f.close();
        TConfigIni ansi;
        QVERIFY(TConfigIni::Ler(arquivo, ansi));
        QCOMPARE(ansi.SenhaBanco(), QStringLiteral("abc"));
        QCOMPARE(ansi.ParaBanco(pasta.path()).Motor(), TMotor::PostgreSQL);
    }

    // Only a missing file is a first start; anything else that cannot be used says why.
    void configuracaoInvalida_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("motivo");
        // A reason is matched as a substring of the error, so each row pins only the part after
        // the common prefix checked in configuracaoInvalida.
        QTest::newRow("banco POSTGRES") << QByteArray("[PARAMETROS]\nSERVIDOR=srv\nBANCO=POSTGRES\n")
                                        << QStringLiteral("BANCO \"POSTGRES\" desconhecido");
        QTest::newRow("banco ORACLE") << QByteArray("[PARAMETROS]\nBANCO = oracle\n") << QStringLiteral("BANCO \"ORACLE\"");
        QTest::newRow("vazio") << QByteArray() << QStringLiteral("arquivo vazio");
        QTest::newRow("so espacos") << QByteArray(" \r\n\r\n") << QStringLiteral("arquivo vazio");
        // The length is passed explicitly because the content holds \0 bytes, which would
        // otherwise end the literal early.
        QTest::newRow("binario") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << QStringLiteral("não é texto");
        QTest::newRow("sem secao") << QByteArray("SERVIDOR=srv\nBANCO=POSTGRESQL\n") << QStringLiteral("[PARAMETROS] ausente");
        QTest::newRow("lixo") << QByteArray("\xff\xfe garbled \xc3\x28 text\n") << QStringLiteral("linha 1 ilegível");
        QTest::newRow("chave errada") << QByteArray("[PARAMETROS]\nSERVDOR=srv\n") << QStringLiteral("chave desconhecida \"SERVDOR\"");
        QTest::newRow("linha sem igual") << QByteArray("[PARAMETROS]\nSERVIDOR srv\n") << QStringLiteral("linha 2 ilegível");
        // The {ç} form with a body that cannot be read is an error, not a plain password.
        QTest::newRow("senha truncada") << QByteArray("[PARAMETROS]\nSENHA={\xc3\xa7}@@@\n") << QStringLiteral("SENHA ilegível");
        // The instance is one folder under the data root: never a path out of it.
        QTest::newRow("instancia fora da raiz") << QByteArray("[PARAMETROS]\nSERVIDOR=../../x\n") << QStringLiteral("SERVIDOR \"../../x\" inválido");
        QTest::newRow("instancia com barra invertida") << QByteArray("[PARAMETROS]\nSERVIDOR=host\\..\n") << QStringLiteral("SERVIDOR \"host\\..\" inválido");
        QTest::newRow("instancia absoluta") << QByteArray("[PARAMETROS]\nSERVIDOR=host\\/etc\n") << QStringLiteral("inválido");
        QTest::newRow("restauracao parcial") << QByteArray("[PARAMETROS]\nSERVIDOR=\\Restaurada_1.parcial\n") << QStringLiteral("inválido");
        // A suffix carrying a statement separator is refused by key name.
        QTest::newRow("sufixo com comando") << QByteArray("[PARAMETROS]\nBANCO=POSTGRESQL\nSUFIXO_BASE=_x; DROP DATABASE y\n")
                                            << QStringLiteral("SUFIXO_BASE");
    }

    void configuracaoInvalida()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, motivo);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Config.ini"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        f.close();
        // The file exists in every row, so none of them counts as a first start and Ler must fail
        // with a reason.
        QVERIFY(TConfigIni::Existe(arquivo));
        TConfigIni c;
        QString erro;
        QVERIFY(!TConfigIni::Ler(arquivo, c, &erro));
        QVERIFY2(erro.startsWith(QStringLiteral("Config.ini inválido: ")), qPrintable(erro));
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    }

    void configuracaoQueNaoEArquivo()
    {
        QTemporaryDir pasta;
        TConfigIni c;
        QString erro;
        const QString dir = pasta.filePath(QStringLiteral("Config.ini"));
        // A folder with the config's name counts as existing, but Ler refuses it and mentions the
        // folder.
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(TConfigIni::Existe(dir));
        QVERIFY(!TConfigIni::Ler(dir, c, &erro));
        QVERIFY2(erro.startsWith(QStringLiteral("Config.ini inválido: ")) && erro.contains(QStringLiteral("pasta")), qPrintable(erro));
#ifdef Q_OS_UNIX
        // A FIFO would block the start for ever.
        const QString fifo = pasta.filePath(QStringLiteral("fifo.ini"));
        // mkfifo returns 0 on success; owner-only mode.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!TConfigIni::Ler(fifo, c, &erro));
        QVERIFY2(erro.contains(QStringLiteral("não é um arquivo comum")), qPrintable(erro));
        const QString link = pasta.filePath(QStringLiteral("link.ini"));
        // A dangling symbolic link still counts as existing, so it is not taken as a first start.
        QVERIFY(QFile::link(pasta.filePath(QStringLiteral("nao-existe")), link));
        QVERIFY(TConfigIni::Existe(link));
#endif
    }

    // Spaces around keys and values go; quotes keep what they hold.
    void configuracaoAparada()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Config.ini"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Indentation, spaces around "=", a lower-case key and a lower-case value all parse, and
        // the quoted user keeps its inner spaces.
        f.write("  [PARAMETROS]  \r\n  SERVIDOR =  inst  \r\nusuario= \"  ana \" \r\n BANCO = postgresql\r\n");
        f.close();
        TConfigIni c;
        QString erro;
        QVERIFY2(TConfigIni::Ler(arquivo, c, &erro), qPrintable(erro));
        QCOMPARE(c.Servidor, QStringLiteral("inst"));
        QCOMPARE(c.Usuario, QStringLiteral("  ana "));
        QCOMPARE(c.ParaBanco(pasta.path()).Motor(), TMotor::PostgreSQL);
    }

    // The password to use and, for a value of an earlier version that reads two ways,
    // the one tried next.
    void senhaDoConfig_data()
    {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("alternativa");
        // The old scramble of "abc", reused by two rows below.
        const QString antiga = TGerais::Encript_Senha(QStringLiteral("abc"));
        QTest::newRow("plana") << QByteArray("SENHA=minha") << QStringLiteral("minha") << QString();
        QTest::newRow("plana aparada") << QByteArray("SENHA =  minha  ") << QStringLiteral("minha") << QString();
        QTest::newRow("entre aspas com espacos") << QByteArray("SENHA=\"abc  \"") << QStringLiteral("abc  ") << QString();
        QTest::newRow("entre aspas com ç") << QByteArray("SENHA=\"\xc3\xa7" "abc123\"") << QStringLiteral("\u00E7abc123") << QString();
        // An unquoted value starting with ç reads two ways. It is used unscrambled first, and its
        // raw text is kept as the alternative.
        QTest::newRow("ç plana ou antiga") << QByteArray("SENHA=\xc3\xa7" "abc123")
                                           << TGerais::Decript_Senha(QStringLiteral("\u00E7abc123"))
                                           << QStringLiteral("\u00E7abc123");
        QTest::newRow("versao anterior") << QByteArray("SENHA=") + antiga.toUtf8() << QStringLiteral("abc") << antiga;
        // The same old value written in Latin-1, with the marker as a single byte.
        QTest::newRow("versao anterior em ANSI") << QByteArray("SENHA=") + antiga.toLatin1() << QStringLiteral("abc") << antiga;
        // Each value passed through CodificarSenha, including spaces, quotes and empty text, must
        // read back unchanged with no alternative.
        for (const QString& s : {QStringLiteral("abc  "), QStringLiteral("\u00E7abc123"), QStringLiteral(" x~"),
                                 QStringLiteral("\"q\""), QString()})
            QTest::newRow(qPrintable(QStringLiteral("codificada [%1]").arg(s)))
                << QByteArray("SENHA=") + TConfigIni::CodificarSenha(s).toUtf8() << s << QString();
    }

    void senhaDoConfig()
    {
        QFETCH(QByteArray, linha);
        QFETCH(QString, senha);
        QFETCH(QString, alternativa);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("Config.ini"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[PARAMETROS]\r\n" + linha + "\r\n");
        f.close();
        TConfigIni c;
        QString erro;
        QVERIFY2(TConfigIni::Ler(arquivo, c, &erro), qPrintable(erro));
        QCOMPARE(c.SenhaBanco(), senha);
        QCOMPARE(c.SenhaAlternativa(), alternativa);
        // ParaBanco hands the chosen password, not the alternative, to the connection settings.
        QCOMPARE(c.ParaBanco(pasta.path()).Senha, senha);

        // Written back and read again, it means the same.
        QVERIFY(c.Escrever(arquivo));
        TConfigIni relido;
        QVERIFY(TConfigIni::Ler(arquivo, relido));
        QCOMPARE(relido.SenhaBanco(), senha);
        QCOMPARE(relido.SenhaAlternativa(), alternativa);
    }

    void raizDosDados()
    {
        // Affects this process only. The root is expected back with a trailing slash added.
        qputenv("QUELVORA_DADOS", "/tmp/quelvora-raiz");
        QCOMPARE(RaizDados(), QStringLiteral("/tmp/quelvora-raiz/"));
        qunsetenv("QUELVORA_DADOS");
        // Without the variable the default root is used, checked only by its last folder.
        QVERIFY(RaizDados().endsWith(QStringLiteral("Tarvenco/")));
    }

    // Qt's standard buttons and dialogs speak Portuguese (the installer brings the files).
    void traducoesDoQt()
    {
        // At least one translation must load; the Cancel lookup then shows Qt's own catalogue is
        // installed on the application.
        QVERIFY(!CarregarTraducoesQt(*QCoreApplication::instance()).isEmpty());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    }
};

QTEST_GUILESS_MAIN(TstValores)
#include "tst_valores.moc"
