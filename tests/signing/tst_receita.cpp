// The professional's kept certificate and the signed prescription of a consultation.
#include "signing/uReceitaAssinada.h"
#include "tests/reports/uFixtureRelatorios.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

// Slots share one database and run in order. initTestCase inserts the professional, patient and
// consultation. The refusal rows run with nothing kept yet, and later slots replace the kept
// certificate until the last one removes it.
class TstReceita : public QObject {
    Q_OBJECT
    TFixtureRelatorios F;
    // Holds the certificates made by certificados.sh plus a FIFO and an oversized file, and is
    // removed with the object.
    QTemporaryDir FCertificados;
    int FProfissional = -1;
    int FConsulta = -1;

    QString Cert(const QString& nome) const { return FCertificados.filePath(nome); }
    // Runs pdfsig on the file and returns stdout and stderr together, so a failed check prints
    // everything the tool said. It waits up to 60 seconds.
    static QString Pdfsig(const QString& arquivo)
    {
        QProcess p;
        p.start(QStringLiteral("pdfsig"), {arquivo});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }
    // Reads the two stored columns as raw text, so checks see what is actually kept rather than
    // what Ler decodes.
    QVariantMap Guardado()
    {
        TConsulta q(F.C(), QStringLiteral("SELECT Certificado_Digital, Certificado_Arquivo FROM KV_Clinica_Usuario WHERE Ordem = :o"));
        q.Param(QStringLiteral("o"), FProfissional).Abrir();
        return {{QStringLiteral("cert"), q.Texto(QStringLiteral("Certificado_Digital"))},
                {QStringLiteral("arquivo"), q.Texto(QStringLiteral("Certificado_Arquivo"))}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        QProcess p;
        // Sources certificados.sh in bash and calls fazer_certificados with the temporary folder
        // as $1. $0 is the script path given after the -c string.
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral(". \"$0\" && fazer_certificados \"$1\""),
                                         QFINDTESTDATA("certificados.sh"), FCertificados.path()});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // Opening a FIFO for reading blocks until a writer appears, which is what the fifo row
        // relies on.
        QCOMPARE(::mkfifo(QFile::encodeName(Cert(QStringLiteral("fifo.p12"))).constData(), 0600), 0);
        QFile grande(Cert(QStringLiteral("grande.p12")));
        // resize makes the file one byte over LimiteCertificado without writing any content.
        QVERIFY(grande.open(QIODevice::WriteOnly) && grande.resize(LimiteCertificado + 1));
        grande.close();
        // The CPF here is the one the profissional.p12 holder carries, as guardaSoAPartePublica
        // checks.
        FProfissional = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Nome, Senha, CRM, Tipo, CPF)"
                                                 " VALUES (5, 'Dra. Ana Teste', 'x', '123456-SP', '2', '12345678909')"));
        // A name that would climb out of the folder if used as it is.
        const int paciente = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (10, '../../JOSÉ/ARAÚJO')"));
        // Booked for today at midnight.
        FConsulta = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional)"
                                             " VALUES (:d, :p, :m)"),
                              {{QStringLiteral("d"), QDateTime(QDate::currentDate(), QTime(0, 0))},
                               {QStringLiteral("p"), paciente}, {QStringLiteral("m"), FProfissional}});
    }

    // Each refusal leaves the kept certificate as it was (none) and never keeps the password.
    void recusaCertificado_data()
    {
        // Each row pairs a file and password with a fragment of the expected message. The check
        // uses contains, so only the fragment must match.
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("senha errada") << "profissional.p12" << "errada" << "Senha do certificado incorreta.";
        QTest::newRow("vencido") << "vencido.p12" << "segredo" << "venceu em 01/01/2021";
        QTest::newRow("sem chave") << "sem-chave.p12" << "segredo" << "não contém a chave privada";
        QTest::newRow("não é PKCS#12") << "ac.pem" << "segredo" << "não é um certificado digital A1";
        QTest::newRow("inexistente") << "nada.p12" << "segredo" << "Não foi possível ler";
        // Read with a limit and only when a regular file: a device never ends, a FIFO never starts.
        QTest::newRow("dispositivo") << "/dev/zero" << "segredo" << "não é um arquivo comum";
        QTest::newRow("fifo") << "fifo.p12" << "segredo" << "não é um arquivo comum";
        QTest::newRow("grande demais") << "grande.p12" << "segredo" << "é grande demais";
    }
    void recusaCertificado()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        try {
            // A path starting with '/' is used as given; other names are resolved in the
            // certificates folder.
            TCertificadosProfissionais(F.C()).Definir(FProfissional, arquivo.startsWith(u'/') ? arquivo : Cert(arquivo),
                                                      senha.toUtf8());
            // Reached only when Definir accepted the file, which fails the row.
            QFAIL("aceito");
        } catch (const TErroAssinatura& e) {
            QVERIFY2(e.Mensagem().contains(mensagem), qPrintable(e.Mensagem()));
        }
        // An empty Ler shows the refusal left nothing kept for the professional.
        QVERIFY(!TCertificadosProfissionais(F.C()).Ler(FProfissional));
    }

    void guardaSoAPartePublica()
    {
        TCertificadosProfissionais certificados(F.C());
        const TDadosCertificado d = certificados.Definir(FProfissional, Cert(QStringLiteral("profissional.p12")), "segredo");
        QCOMPARE(d.Titular, QStringLiteral("DRA ANA TESTE:12345678909"));
        QCOMPARE(d.Emissor, QStringLiteral("AC Teste Quelvora"));
        // The validity must already have started and must run more than 8 days beyond now.
        QVERIFY(d.ValidoDe <= QDateTime::currentDateTimeUtc() && d.ValidoAte > QDateTime::currentDateTimeUtc().addDays(8));
        // Ler gives back the path passed to Definir, with the same DER and expiry.
        const auto lido = certificados.Ler(FProfissional);
        QVERIFY(lido);
        QCOMPARE(lido->Arquivo, Cert(QStringLiteral("profissional.p12")));
        QCOMPARE(lido->Dados.Der, d.Der);
        QCOMPARE(lido->Dados.ValidoAte, d.ValidoAte);
        const QVariantMap linha = Guardado();
        // The public certificate only: no private key, no password.
        const QByteArray der = QByteArray::fromBase64(linha.value(QStringLiteral("cert")).toString().toLatin1());
        QCOMPARE(der, d.Der);
        // Neither stored value may contain the password or the word PRIVATE of a private key
        // block.
        for (const QVariant& v : linha)
            QVERIFY(!v.toString().contains(QStringLiteral("segredo")) && !v.toString().contains(QStringLiteral("PRIVATE")));
    }

    void assinaReceitaDaConsulta()
    {
        // Defined again so this slot does not depend on what the previous slot left kept.
        TCertificadosProfissionais(F.C()).Definir(FProfissional, Cert(QStringLiteral("profissional.p12")), "segredo");
        TReceitaAssinada receita(F.C());
        // The professional is read back from the consultation row.
        QCOMPARE(receita.Profissional(FConsulta), FProfissional);
        // The certificate is opened once and reused for both documents.
        const TCertificadoA1 cert = receita.AbrirCertificado(FProfissional, "segredo");
        const QString raiz = F.Arquivo(QStringLiteral("dados"));
        // Generates report Modelo1 from the main folder for this consultation and prescription 0,
        // saving under raiz.
        const QString arquivo = receita.Gerar(FConsulta, TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"),
                                              {{QStringLiteral("Ordem_Consulta"), QString::number(FConsulta)},
                                               {QStringLiteral("Ordem_Prescricao"), QStringLiteral("0")}},
                                              cert, raiz);
        // The patient name's slashes and leading dots end up in one folder name under
        // Doc/Receitas, prefixed by code 10, so the file stays inside raiz.
        const QString pasta = QDir(raiz).filePath(QStringLiteral("Doc/Receitas/10 - _.._JOSÉ_ARAÚJO"));
        QCOMPARE(QFileInfo(arquivo).absolutePath(), pasta);
        QVERIFY(QFileInfo(arquivo).fileName().startsWith(QDate::currentDate().toString(Qt::ISODate)));
        // pdfsig must report a valid signature made with the certificate's common name.
        const QString sig = Pdfsig(arquivo);
        QVERIFY2(sig.contains(QStringLiteral("Signature Validation: Signature is Valid.")), qPrintable(sig));
        QVERIFY2(sig.contains(QStringLiteral("Common Name: DRA ANA TESTE:12345678909")), qPrintable(sig));
        // The PDF's text shows the professional's registered name and CRM.
        const QString texto = TFixtureRelatorios::TextoPdf(arquivo);
        QVERIFY2(texto.contains(QStringLiteral("Dra. Ana Teste")) && texto.contains(QStringLiteral("CRM 123456-SP")),
                 qPrintable(texto));
        // A second one the same second does not overwrite the first.
        const QString segundo = receita.Gerar(FConsulta, TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"),
                                              {{QStringLiteral("Ordem_Consulta"), QString::number(FConsulta)},
                                               {QStringLiteral("Ordem_Prescricao"), QStringLiteral("0")}},
                                              cert, raiz);
        // Both files exist under different names.
        QVERIFY(segundo != arquivo && QFileInfo::exists(arquivo));
    }

    // The file at the kept location now holds someone else's certificate.
    void recusaArquivoTrocado()
    {
        // Works on a copy at a fixed path, so the file can be swapped after Definir has kept that
        // path.
        const QString local = F.Arquivo(QStringLiteral("meu.p12"));
        QFile::remove(local);
        QVERIFY(QFile::copy(Cert(QStringLiteral("profissional.p12")), local));
        TCertificadosProfissionais(F.C()).Definir(FProfissional, local, "segredo");
        QFile::remove(local);
        // The same path now holds outro.p12. AbrirCertificado reads the file again and must refuse
        // it with the message below.
        QVERIFY(QFile::copy(Cert(QStringLiteral("outro.p12")), local));
        try {
            TReceitaAssinada(F.C()).AbrirCertificado(FProfissional, "segredo");
            QFAIL("aceito");
        } catch (const TErroAssinatura& e) {
            QVERIFY2(e.Mensagem().contains(QStringLiteral("não contém mais o certificado cadastrado")), qPrintable(e.Mensagem()));
        }
    }

    // Only the professional's own certificate signs: the CPF it carries (in the holder's
    // name or in the ICP-Brasil other name) must be the one on record, and the message
    // says whose certificate it is.
    void titularDoCertificado()
    {
        TCertificadosProfissionais certificados(F.C());
        // Sets the professional's CPF. A null variant writes NULL.
        auto cpf = [&](const QVariant& valor) {
            F.Executar(QStringLiteral("UPDATE KV_Clinica_Usuario SET CPF = :c WHERE Ordem = :o"),
                       {{QStringLiteral("c"), valor}, {QStringLiteral("o"), FProfissional}});
        };
        // Runs a step and returns its refusal message, or an empty string when nothing was thrown.
        // The following contains check then fails and prints that empty text.
        auto recusa = [](const std::function<void()>& passo) {
            try {
                passo();
            } catch (const TErroAssinatura& e) {
                return e.Mensagem();
            }
            return QString();
        };
        // Someone else's certificate is not taken for a user with a CPF on record.
        QString m = recusa([&] { certificados.Definir(FProfissional, Cert(QStringLiteral("outro.p12")), "segredo"); });
        QVERIFY2(m.contains(QStringLiteral("O certificado é de DR OUTRO TESTE (CPF 987.654.321-00), não de Dra. Ana Teste")),
                 qPrintable(m));
        // One kept before the CPF was on record does not sign once it is, nor while it is missing.
        cpf(QVariant(QMetaType(QMetaType::QString)));
        // With the CPF NULL, Definir accepts outro.p12, which the next two checks rely on.
        certificados.Definir(FProfissional, Cert(QStringLiteral("outro.p12")), "segredo");
        m = recusa([&] { TReceitaAssinada(F.C()).AbrirCertificado(FProfissional, "segredo"); });
        QVERIFY2(m.contains(QStringLiteral("O CPF de Dra. Ana Teste não está informado")), qPrintable(m));
        // With the CPF back, the kept outro.p12 is refused when opened, not only when defined.
        cpf(QStringLiteral("12345678909"));
        m = recusa([&] { TReceitaAssinada(F.C()).AbrirCertificado(FProfissional, "segredo"); });
        QVERIFY2(m.contains(QStringLiteral("O certificado é de DR OUTRO TESTE")), qPrintable(m));
        // The CPF in the subject alternative name counts as in the holder's name.
        const TDadosCertificado san = certificados.Definir(FProfissional, Cert(QStringLiteral("san.p12")), "segredo");
        // Cpf is filled from the alternative name, and NomeTitular gives the bare holder name.
        QCOMPARE(san.Cpf, QStringLiteral("12345678909"));
        QCOMPARE(san.NomeTitular(), QStringLiteral("DRA ANA COM SAN"));
        QCOMPARE(TReceitaAssinada(F.C()).AbrirCertificado(FProfissional, "segredo").Dados().Cpf, QStringLiteral("12345678909"));
        // Restores profissional.p12 as the kept certificate.
        certificados.Definir(FProfissional, Cert(QStringLiteral("profissional.p12")), "segredo");
    }

    void semCertificadoCadastrado()
    {
        // After Remover nothing is kept, so opening must throw whatever the password.
        TCertificadosProfissionais(F.C()).Remover(FProfissional);
        QVERIFY_THROWS_EXCEPTION(TErroAssinatura, TReceitaAssinada(F.C()).AbrirCertificado(FProfissional, "segredo"));
    }
};

QTEST_MAIN(TstReceita)
#include "tst_receita.moc"
