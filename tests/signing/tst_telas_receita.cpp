// "Certificado Digital" of the users screen and "Receita Assinada" of the consultation's
// prescription page, driven as a user would.
#include "tests/access/uAmbienteTela.h"

#include "access/U_Usuario.h"
#include "app/u_Principal.h"
#include "consultation/U_ConsultaPrescricao.h"
#include "consultation/U_Historico.h"
#include "platform/ui/uDialogosTeste.h"
#include "reports/uArmazemRelatorios.h"
#include "schema/uGerenciadorTabela.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Slots share one environment and one main window. The first keeps profissional.p12 through the
// users screen and the next two sign with it, so they depend on running in order.
class TstTelasReceita : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    std::unique_ptr<TF_Principal> P;
    QTemporaryDir FCertificados;
    // The data root is handed to the application through QUELVORA_DADOS, and signed prescriptions
    // land under it.
    QTemporaryDir FDados;
    int FProfissional = -1;
    int FConsulta = -1;

    QString Cert(const QString& nome) const { return FCertificados.filePath(nome); }
    // Lists the PDFs in the patient's prescription folder, named from code 10 and the name. A
    // folder that does not exist yet gives an empty list.
    QStringList Receitas() const
    {
        QStringList r;
        QDir pasta(FDados.filePath(QStringLiteral("Doc/Receitas/10 - MARIA SOUZA")));
        for (const QString& f : pasta.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            r << pasta.filePath(f);
        return r;
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(A.Banco);
        QVERIFY(A.Preparar());
        TArmazemRelatorios(A.C()).Preparar(QDateTime::currentDateTime());
        // Set before the main window or any screen is built.
        qputenv("QUELVORA_DADOS", FDados.path().toUtf8());
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral(". \"$0\" && fazer_certificados \"$1\""),
                                         QFINDTESTDATA("certificados.sh"), FCertificados.path()});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const int perfil = A.CriarPerfil(QStringLiteral("MEDICOS"), {QStringLiteral("Consulta")});
        // The doctor gets the fields the signing reads: CRM, CPF and Tipo 2, with nickname ANA for
        // the users search.
        FProfissional = A.CriarUsuario(7, QStringLiteral("Dra. Ana Teste"), QStringLiteral("x"), perfil,
                                       {{QStringLiteral("Apelido"), QStringLiteral("ANA")},
                                        {QStringLiteral("Tipo"), QStringLiteral("2")},
                                        {QStringLiteral("CRM"), QStringLiteral("123456-SP")},
                                        {QStringLiteral("CPF"), QStringLiteral("12345678909")}});
        // The session points at the doctor.
        A.Sessao.FOrdem_Usuario = QString::number(FProfissional);
        A.Sessao.FCodigo_Usuario = QStringLiteral("7");
        P = std::make_unique<TF_Principal>(A.Contexto());
        TConsulta pac(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (10, 'MARIA SOUZA') RETURNING Ordem"));
        pac.Abrir();
        TConsulta con(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional)"
                                            " VALUES (:d, :p, :m) RETURNING Ordem"));
        con.Param(QStringLiteral("d"), QDateTime(QDate::currentDate(), QTime(0, 0)))
            .Param(QStringLiteral("p"), pac.Inteiro(QStringLiteral("Ordem")))
            .Param(QStringLiteral("m"), FProfissional)
            .Abrir();
        FConsulta = con.Inteiro(QStringLiteral("Ordem"));
        // Inserts one RTF prescription with Codigo 1, so the page has something to select at index
        // 0.
        TConsulta(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Consulta_Prescricao (Ordem_Consulta, Codigo, Prescricao)"
                                        " VALUES (:c, 1, :p)"))
            .Param(QStringLiteral("c"), FConsulta)
            .Param(QStringLiteral("p"), QByteArray("{\\rtf1\\ansi Dipirona 500 mg\\par}"))
            .Executar();
    }
    void cleanupTestCase() { P.reset(); }

    void certificadoDoProfissional()
    {
        // Scripted answers and recorded messages last for this slot only.
        TDialogosTesteEscopo dialogos;
        TF_Usuarios t(P->Contexto());
        // The screen lives on the stack, so closing it must not delete it.
        t.setAttribute(Qt::WA_DeleteOnClose, false);
        t.show();
        t.PgCtrlPrincipal->setCurrentWidget(t.Tab_Pesquisa);
        // Searches by nickname ANA and edits the user found.
        t.edt_Pesquisar->setText(QStringLiteral("ANA"));
        t.ImgPesquisa->click();
        t.BtnEditar->click();
        QCOMPARE(t.LblCertificadoDigital->text(), QStringLiteral("Nenhum certificado."));

        QString arquivo;
        // Replaces the file dialog with a lambda reading arquivo, so each click uses whatever
        // arquivo holds at that moment.
        t.EscolherArquivoCertificado = [&] { return arquivo; };
        arquivo = Cert(QStringLiteral("vencido.p12"));
        // The password is right, so the refusal comes from the expiry date.
        dialogos->ResponderEntrada(QStringLiteral("segredo"));
        t.BtnCertificadoDigital->click();
        QVERIFY2(dialogos->Ultimo().contains(QStringLiteral("venceu em 01/01/2021")), qPrintable(dialogos->Ultimo()));
        QCOMPARE(t.LblCertificadoDigital->text(), QStringLiteral("Nenhum certificado."));

        arquivo = Cert(QStringLiteral("profissional.p12"));
        dialogos->ResponderEntrada(QStringLiteral("segredo"));
        t.BtnCertificadoDigital->click();
        // The confirmation names the holder exactly as the certificate gives it.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Certificado de DRA ANA TESTE:12345678909 cadastrado."));
        const QString rotulo = t.LblCertificadoDigital->text();
        QVERIFY2(rotulo.contains(QStringLiteral("DRA ANA TESTE")) && rotulo.contains(QStringLiteral("AC Teste Quelvora"))
                     && rotulo.contains(QStringLiteral("válido até ")),
                 qPrintable(rotulo));
        // Saves a screenshot only when QUELVORA_TELA_PNG names a file.
        if (!qEnvironmentVariableIsEmpty("QUELVORA_TELA_PNG"))
            t.grab().save(qEnvironmentVariable("QUELVORA_TELA_PNG"));
    }

    void receitaAssinadaNaConsulta()
    {
        TDialogosTesteEscopo dialogos;
        auto pagina = std::make_unique<TPaginaPrescricao>(P->Contexto());
        pagina->Configurar(FConsulta, true, false);
        pagina->Carregar();
        pagina->SelecionarPrescricao(0);
        // Selecting index 0 must yield a prescription order, or the button would have nothing to
        // sign.
        QVERIFY(pagina->PrescricaoAtual() > 0);
        if (!qEnvironmentVariableIsEmpty("QUELVORA_TELA_PNG")) {
            pagina->resize(1000, 560);
            pagina->show();
            // -receita is inserted before .png so this picture does not overwrite the users
            // screen's one.
            pagina->grab().save(qEnvironmentVariable("QUELVORA_TELA_PNG").replace(QStringLiteral(".png"), QStringLiteral("-receita.png")));
        }

        // Wrong password: told so, nothing saved, nothing kept.
        dialogos->ResponderEntrada(QStringLiteral("errada"));
        pagina->PnlBtnReceitaAssinada->click();
        // Only the password was asked. The failure message is shown and no PDF is written.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Senha do certificado incorreta."));
        QVERIFY(Receitas().isEmpty());

        // Right password, kept for the screen; the folder is not opened.
        dialogos->Limpar();
        dialogos->ResponderEntrada(QStringLiteral("segredo"));
        // Answers are consumed in the order the screen asks: yes to keeping the password, then no
        // to opening the folder.
        dialogos->ResponderPergunta(true);
        dialogos->ResponderPergunta(false);
        pagina->PnlBtnReceitaAssinada->click();
        QCOMPARE(Receitas().size(), 1);
        QVERIFY2(dialogos->MostrouInicio(QStringLiteral("Receita assinada gravada em")), qPrintable(dialogos->Textos().join('|')));

        // The kept password: no question asked this time.
        dialogos->Limpar();
        // No answer is queued, so a password prompt here would show up as an Entrada message.
        pagina->PnlBtnReceitaAssinada->click();
        QCOMPARE(Receitas().size(), 2);
        for (const auto& m : dialogos->Mensagens())
            QVERIFY(m.Tipo != TDialogos::TTipo::Entrada);

        // A new screen asks again.
        pagina = std::make_unique<TPaginaPrescricao>(P->Contexto());
        pagina->Configurar(FConsulta, true, false);
        pagina->Carregar();
        pagina->SelecionarPrescricao(0);
        dialogos->Limpar();
        pagina->PnlBtnReceitaAssinada->click();   // cancelled
        // With nothing queued the prompt counts as cancelled: exactly one Entrada message and no
        // new PDF.
        QCOMPARE(dialogos->Mensagens().size(), 1);
        QCOMPARE(dialogos->Mensagens().first().Tipo, TDialogos::TTipo::Entrada);
        QCOMPARE(Receitas().size(), 2);
    }

    // The history's "Receita Assinada" signs a past consultation's prescriptions the same way.
    void receitaAssinadaNoHistorico()
    {
        TDialogosTesteEscopo dialogos;
        // Gives the consultation start and end times before the history loads it.
        TConsulta(A.C(), QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = :i, Hora_Fim = :f WHERE Ordem = :o"))
            .Param(QStringLiteral("i"), QTime(8, 0)).Param(QStringLiteral("f"), QTime(8, 20)).Param(QStringLiteral("o"), FConsulta)
            .Executar();
        TGerenciadorTabela(A.C()).CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime::currentDateTime());
        // The history lists a professional's consultations with the specialty.
        const int especialidade = A.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES (1, 'CLÍNICA GERAL')"));
        TConsulta(A.C(), QStringLiteral("UPDATE KV_Clinica_Usuario SET Ordem_Especialidade = :e WHERE Ordem = :o"))
            .Param(QStringLiteral("e"), especialidade).Param(QStringLiteral("o"), FProfissional).Executar();
        // Counts the existing PDFs first, since the previous slot left two.
        const int antes = int(Receitas().size());
        TF_Historico historico(P->Contexto(), A.Inteiro(QStringLiteral("SELECT Ordem FROM KV_Clinica_Paciente WHERE Codigo = 10")),
                               TF_Historico::ModoHistorico, QStringLiteral("10 - MARIA SOUZA"));
        historico.Carregar();
        // The history must have this consultation selected. On failure the dialog texts are
        // printed.
        QVERIFY2(historico.Consulta() == FConsulta, qPrintable(dialogos->Textos().join('|')));
        dialogos->ResponderEntrada(QStringLiteral("segredo"));
        dialogos->ResponderPergunta(false);   // do not keep the password
        dialogos->ResponderPergunta(false);   // do not open the folder
        historico.PnlBtnReceitaAssinada->click();
        // Exactly one more PDF appears in the same patient folder.
        QCOMPARE(int(Receitas().size()), antes + 1);
        QVERIFY2(dialogos->MostrouInicio(QStringLiteral("Receita assinada gravada em")), qPrintable(dialogos->Textos().join('|')));
    }
};

QTEST_MAIN(TstTelasReceita)
#include "tst_telas_receita.moc"
