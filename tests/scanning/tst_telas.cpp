/*
 * Drives the scanning screens as a user would, offscreen, against the database fixture and the
 * SANE test backend held by FSane. initTestCase opens the database once, builds TGerais over it,
 * points the session's executable folder at a temporary folder and writes one PNG and one JPEG
 * there. init empties the tables and creates one patient, one type and one professional. Screens
 * come from Abrir, with a context built from these; TDialogosTesteEscopo captures message boxes,
 * and lambdas assigned to the screens' function members replace the file and option dialogs.
 * cleanup deletes every top-level window left over.
 */
#include "scanning/U_AreaImagem.h"
#include "scanning/U_Digitalizacao.h"
#include "scanning/U_Digitalizar.h"
#include "scanning/U_Tipo_Digitalizacao.h"
#include "scanning/U_VisualizarImagem.h"
#include "uFixtureDigitalizacao.h"

#include "app/uLogAcesso.h"

#include "platform/ui/uDialogosTeste.h"
#include "tests/platform/scanner/uSaneTeste.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The scanning screens offscreen, with SANE's test device.
class TstTelas : public QObject {
    Q_OBJECT
    TSaneTeste FSane;
    TFixtureDigitalizacao F;
    // Built in initTestCase after the database exists, and reset before the database is dropped.
    std::unique_ptr<TGerais> FGerais;
    QTemporaryDir FPasta;
    // Keys from init; -1 before it runs.
    int FPaciente = -1;
    int FTipo = -1;
    int FMedico = -1;
    // A 60 by 30 PNG and an 80 by 40 JPEG, written once for all tests.
    QString FPng;
    QString FJpg;

    // A log handed to screens that are built while it is set; null otherwise.
    TLogAcesso* FLog = nullptr;
    // Every screen gets the shared connection, TGerais and session, so all screens of a test see
    // the same data.
    TContexto Ctx() { return {F.C(), *FGerais, F.Sessao, nullptr, FLog}; }
    // Screens are created without a parent and freed by cleanup. Setting the code runs the patient
    // lookup, so a bad code shows its message during Abrir.
    TF_Digitalizacao* Abrir(const QString& codigo = QStringLiteral("12"))
    {
        auto* t = new TF_Digitalizacao(Ctx());
        t->show();
        t->EdtCodPaciente->setText(codigo);
        return t;
    }
    // Type chosen as a user does; the professionals panel then opens.
    static void EscolherTipo(TF_Digitalizacao* t, int indice)
    {
        // Qt emits activated only for user choices, and setCurrentIndex alone does not, so the
        // signal is sent by hand. Index 0 is the blank line.
        t->CBox_Tipo->setCurrentIndex(indice);
        emit t->CBox_Tipo->activated(indice);
    }
    static void Tecla(TF_Digitalizacao* t, Qt::Key tecla)
    {
        // Return picks the highlighted professional; Escape closes the panel without choosing one.
        QTest::keyClick(t->DBGridProfissionais, tecla);
    }
    // Saves a sample picture of the given size in the given format under the temporary folder.
    QString Arquivo(const QString& nome, const char* formato, QSize tamanho = {60, 30})
    {
        QImage i = TFixtureDigitalizacao::Amostra(tamanho.width(), tamanho.height());
        const QString caminho = FPasta.filePath(nome);
        i.save(caminho, formato);
        return caminho;
    }
    // Scans from test:0 without the dialog and waits for the pages.
    static bool Scanear(TF_Digitalizacao* t, bool alimentador)
    {
        TF_Digitalizar* d = t->Digitalizar();
        QSignalSpy pronto(d, &TF_Digitalizar::Digitalizado);
        // With the feeder on, test:0 gives several pages.
        d->CkAlimentador->setChecked(alimentador);
        d->BtnScanearSemDialogo->click();
        // False if no page arrives within 30 seconds.
        return pronto.wait(30000);
    }

    // One entry of the fixture's patient and type, saved through the rules; its key.
    int GravarEntrada(const QString& observacao = {}, const QImage& imagem = TFixtureDigitalizacao::Amostra())
    {
        // Saved through the rules object rather than the screen, with no professional and a JPG
        // extension.
        TDadosDigitalizacao d;
        d.Ordem_Paciente = FPaciente;
        d.Ordem_Tipo = FTipo;
        d.Observacao = observacao;
        return TDigitalizacoes(F.C(), F.Sessao).Gravar(d, imagem, QStringLiteral("JPG")).Ordens.first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(F.Preparar(), qPrintable(F.Banco->Falha()));
        FGerais = std::make_unique<TGerais>(F.C());
        F.Sessao.FDiretorio_Executavel = FPasta.path() + QLatin1Char('/');
        FPng = Arquivo(QStringLiteral("exame.png"), "PNG");
        FJpg = Arquivo(QStringLiteral("exame.jpg"), "JPEG", {80, 40});
    }
    void cleanupTestCase()
    {
        // TGerais is dropped before the database it was built on.
        FGerais.reset();
        F.Banco.reset();
    }
    void init()
    {
        F.Limpar();
        FPaciente = F.Paciente(12, QStringLiteral("ANA"));
        FTipo = F.Tipo(1, QStringLiteral("EXAME"));
        // A professional with specialty 1, the only one the panel offers.
        FMedico = F.Usuario(3, QStringLiteral("DR. RUI"), 1);
    }
    void cleanup()
    {
        // Child dialogs are top-level too and go with their parent.
        QList<QPointer<QWidget>> janelas;
        // Copied into QPointers first. Deleting a parent also deletes its child dialogs, whose
        // pointers then read null, and deleting null does nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            janelas << w;
        for (const auto& w : janelas)
            delete w.data();
    }

    // A file, a type, a professional, save; then edit the same entry.
    void arquivoTipoProfissional()
    {
        // Captures message boxes for this test and answers questions as told.
        TDialogosTesteEscopo dialogos;
        auto* t = Abrir(QString());
        // Stands in for the file dialog.
        t->EscolherArquivo = [this] { return FJpg; };
        t->ImgNovaImage->click();
        // Loading a new image is refused without a patient.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o Paciente!"));
        QVERIFY(t->Imagem().isNull());

        t->EdtCodPaciente->setText(QStringLiteral("12"));
        // Setting the code fills the name and the patient key at once.
        QCOMPARE(t->LblNomePaciente->text(), QStringLiteral("ANA"));
        QCOMPARE(t->OrdemPaciente(), FPaciente);
        t->BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o Tipo!"));
        // The refusal moves focus to the field it names.
        QCOMPARE(t->focusWidget(), t->CBox_Tipo);

        t->ImgNovaImage->click();
        // Loading the 80 by 40 JPEG puts the form into editing with the extension JPG.
        QCOMPARE(t->Imagem().size(), QSize(80, 40));
        QVERIFY(t->EmEdicao());
        QCOMPARE(t->Extensao(), QStringLiteral("JPG"));

        // Choosing the type opens the professionals panel, which lists the single professional.
        EscolherTipo(t, 1);
        QVERIFY(t->PnlProfissionais->isVisible());
        QCOMPARE(t->GradeProfissionais()->Linhas(), 1);
        Tecla(t, Qt::Key_Return);
        QVERIFY(t->PnlProfissionais->isHidden());
        QCOMPARE(t->OrdemProfissional(), FMedico);
        QTest::keyClicks(t->MmObservacao, QStringLiteral("hemograma"));
        t->BtnGravar->click();
        // After the first save the entry stays open, so the button now edits it.
        QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QVERIFY(!t->EmEdicao());
        QCOMPARE(t->Grade()->Linhas(), 1);
        QCOMPARE(t->Grade()->Texto(0, QStringLiteral("Profissional")), QStringLiteral("DR. RUI"));
        // Stored as JFIF because the loaded file was a .jpg.
        QCOMPARE(F.Formato(t->OrdemDigitalizacao()), QStringLiteral("JFIF"));

        // "Pular" on a second choice: the next save has no professional.
        EscolherTipo(t, 1);
        // Pular closes the panel with no professional.
        t->BtnPular->click();
        QCOMPARE(t->OrdemProfissional(), -1);
        t->BtnGravar->click();
        // The second save edits the same entry instead of adding one.
        QCOMPARE(F.Contar(), 1);
        QCOMPARE(t->Grade()->Texto(0, QStringLiteral("Profissional")), QString());
        // Only the two refusals above produced messages.
        QCOMPARE(dialogos->Mensagens().size(), 2);
    }

    // Letters in the code, an unknown code, and saving without a patient.
    void codigoPaciente()
    {
        TDialogosTesteEscopo dialogos;
        // Letters show a message as soon as the code is set.
        auto* t = Abrir(QStringLiteral("1A"));
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Código inválido!"));
        QCOMPARE(t->OrdemPaciente(), -1);
        // An unknown code clears the key and the name without a message.
        t->EdtCodPaciente->setText(QStringLiteral("77"));
        QCOMPARE(t->OrdemPaciente(), -1);
        QCOMPARE(t->LblNomePaciente->text(), QString());
        t->BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o Paciente!"));
        // Saving without a patient focuses the code field.
        QCOMPARE(t->focusWidget(), t->EdtCodPaciente);
    }

    // The stored format follows the last file loaded, whatever the picture is now.
    void regraDoFormato()
    {
        TDialogosTesteEscopo dialogos;
        auto* t = Abrir();
        t->EscolherArquivo = [this] { return FPng; };
        t->ImgNovaImage->click();
        // ImgGerarImagem turns the 60 by 30 picture into 30 by 60.
        t->ImgGerarImagem->click();
        QCOMPARE(t->Imagem().size(), QSize(30, 60));
        EscolherTipo(t, 1);
        t->BtnPular->click();
        t->BtnGravar->click();
        const int png = t->OrdemDigitalizacao();
        // Stored as PNG because of the loaded file's extension, even though the picture was
        // turned.
        QCOMPARE(F.Formato(png), QStringLiteral("PNG"));

        // ImgNovaDig clears the form for a new entry.
        t->ImgNovaDig->click();
        QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Novo"));
        QVERIFY(t->Imagem().isNull());
        t->EscolherArquivo = [this] { return FJpg; };
        t->ImgNovaImage->click();
        EscolherTipo(t, 1);
        t->BtnPular->click();
        t->BtnGravar->click();
        QCOMPARE(F.Contar(), 2);

        // Opening the PNG entry after a JPEG file was loaded: saving stores JPEG.
        t->AbrirEntrada(0);
        QCOMPARE(t->OrdemDigitalizacao(), png);
        QCOMPARE(t->Imagem().size(), QSize(30, 60));
        QCOMPARE(t->OrdemTipo(), FTipo);
        t->BtnGravar->click();
        // The same key, now stored as JFIF, and no new row.
        QCOMPARE(F.Formato(png), QStringLiteral("JFIF"));
        QCOMPARE(F.Contar(), 2);
    }

    // Deleting removes the entry opened, named in the question, not the highlighted row.
    void excluir()
    {
        TDialogosTesteEscopo dialogos;
        const int primeiro = GravarEntrada(QStringLiteral("PRIMEIRO"));
        const int segundo = GravarEntrada(QStringLiteral("SEGUNDO"));
        auto* t = Abrir();
        QCOMPARE(t->Grade()->Linhas(), 2);

        t->ImgExcluirRegistro->click();   // nothing opened yet
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Abra um registro da lista para excluir."));
        QCOMPARE(F.Contar(), 2);

        t->AbrirEntrada(0);
        // Highlights the other row, so the delete must ignore the highlight.
        t->DBGridDigitalizacoes->selectRow(1);
        // Answering no: the question names PRIMEIRO, and nothing is deleted.
        dialogos->ResponderPergunta(false);
        t->ImgExcluirRegistro->click();
        QVERIFY(dialogos->Ultimo().endsWith(QStringLiteral("\nPRIMEIRO")));
        QCOMPARE(F.Contar(), 2);
        dialogos->ResponderPergunta(true);
        t->ImgExcluirRegistro->click();
        QCOMPARE(F.Contar(QStringLiteral("Ordem = %1").arg(primeiro)), 0);
        QCOMPARE(F.Contar(QStringLiteral("Ordem = %1").arg(segundo)), 1);
        QCOMPARE(t->Grade()->Linhas(), 1);
        // After the delete, the form returns to a new entry.
        QCOMPARE(t->OrdemDigitalizacao(), -1);
        QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Novo"));
    }

    // "Trocar Profissional" re-assigns the highlighted entry at once.
    void trocarProfissional()
    {
        TDialogosTesteEscopo dialogos;
        GravarEntrada();
        auto* t = Abrir();
        // The highlighted row is the one re-assigned; no entry is opened.
        t->DBGridDigitalizacoes->selectRow(0);
        t->MenuTrocarProfissional->trigger();
        QVERIFY(t->PnlProfissionais->isVisible());
        Tecla(t, Qt::Key_Return);
        QCOMPARE(t->Grade()->Texto(0, QStringLiteral("Profissional")), QStringLiteral("DR. RUI"));
        QCOMPARE(t->OrdemProfissional(), -1);   // the next save is not affected
    }

    // Re-assigning another entry while one is being edited: the save writes the entry the
    // form shows, never the re-assigned one.
    void trocarProfissionalDuranteEdicao()
    {
        TDialogosTesteEscopo dialogos;
        const int primeiro = GravarEntrada(QStringLiteral("PRIMEIRO"), TFixtureDigitalizacao::Amostra(40, 20));
        const int segundo = GravarEntrada(QStringLiteral("SEGUNDO"), TFixtureDigitalizacao::Amostra(10, 50));
        auto* t = Abrir();
        int linhaPrimeiro = -1, linhaSegundo = -1;
        for (int i = 0; i < t->Grade()->Linhas(); ++i)
            (t->Grade()->OrdemDaLinha(i) == primeiro ? linhaPrimeiro : linhaSegundo) = i;
        t->AbrirEntrada(linhaPrimeiro);
        t->MmObservacao->moveCursor(QTextCursor::End);
        QTest::keyClicks(t->MmObservacao, QStringLiteral(" REVISTO"));
        // The second entry is highlighted while the first stays open with unsaved text.
        t->DBGridDigitalizacoes->selectRow(linhaSegundo);
        t->MenuTrocarProfissional->trigger();
        Tecla(t, Qt::Key_Return);
        // Re-assigning does not change which entry the form holds.
        QCOMPARE(t->OrdemDigitalizacao(), primeiro);
        t->BtnGravar->click();
        auto observacao = [&](int ordem) {
            return F.Valor(QStringLiteral("Select Observacao From KV_Imagens.KV_Clinica_Digitalizacao Where Ordem = :o"),
                           {{"o", ordem}}).toString();
        };
        QCOMPARE(observacao(primeiro), QStringLiteral("PRIMEIRO REVISTO"));
        QCOMPARE(observacao(segundo), QStringLiteral("SEGUNDO"));
        // The second entry keeps its own 10 by 50 picture, not the open entry's.
        QCOMPARE(TDigitalizacoes(F.C(), F.Sessao).Abrir(segundo)->Imagem.size(), QSize(10, 50));
        // The re-assignment itself did reach the second entry.
        QCOMPARE(F.Valor(QStringLiteral("Select Ordem_Medico From KV_Imagens.KV_Clinica_Digitalizacao Where Ordem = :o"),
                         {{"o", segundo}}).toInt(), FMedico);
    }

    // Opening an entry of the list writes its "Abrir" row naming the patient and the screen.
    void aberturaRegistradaNoLog()
    {
        TDialogosTesteEscopo dialogos;
        GravarEntrada();
        // The log lives on the stack, and FLog is cleared right after Abrir so no later context
        // carries its address.
        TLogAcesso log(F.C(), F.Sessao);
        FLog = &log;
        auto* t = Abrir();
        FLog = nullptr;
        // Counts the rows already there for this patient and day, so only the row added by opening
        // is measured.
        const auto antes = TLogAcesso::Consultar(F.C(), FPaciente, QDate::currentDate(), QDate::currentDate()).size();
        t->AbrirEntrada(0);
        const auto acessos = TLogAcesso::Consultar(F.C(), FPaciente, QDate::currentDate(), QDate::currentDate());
        QCOMPARE(acessos.size(), antes + 1);
        QCOMPARE(acessos.last().Acao, TLogAcesso::Abrir);
        QCOMPARE(acessos.last().Tela, QStringLiteral("Digitalização"));
        QCOMPARE(acessos.last().Paciente, QStringLiteral("ANA"));
    }

    // Unsaved changes: closing asks; "Não" keeps the screen.
    void fecharEmEdicao()
    {
        TDialogosTesteEscopo dialogos;
        QPointer<TF_Digitalizacao> t = Abrir();
        // 305 characters typed; the editor keeps 300.
        QTest::keyClicks(t->MmObservacao, QString(305, QLatin1Char('a')));
        QCOMPARE(t->MmObservacao->toPlainText().size(), 300);
        QVERIFY(t->EmEdicao());
        // Answering no refuses the close, and the screen stays.
        dialogos->ResponderPergunta(false);
        QVERIFY(!t->close());
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sair assim mesmo?"));
        dialogos->ResponderPergunta(true);
        QVERIFY(t->close());
    }

    // A page from the test scanner, in colour through our options dialog, saved.
    void scanearComDialogo()
    {
        TDialogosTesteEscopo dialogos;
        auto* t = Abrir();
        TF_Digitalizar* d = t->Digitalizar();
        // The SANE test backend offers two devices here, and the first is test:0.
        QCOMPARE(d->ListDispositivos->count(), 2);
        QVERIFY(d->ListDispositivos->item(0)->text().contains(QStringLiteral("test:0")));
        QList<TOpcaoScanner> oferecidas;
        // Stands in for the options dialog: it records the options offered and returns the chosen
        // values.
        d->PerguntarOpcoes = [&](const QList<TOpcaoScanner>& o) -> std::optional<QVariantMap> {
            oferecidas = o;
            return QVariantMap{{"mode", "Color"}, {"resolution", 72}, {"test-picture", "Color pattern"},
                               {"br-x", 100.0}, {"br-y", 50.0}};
        };
        QSignalSpy pronto(d, &TF_Digitalizar::Digitalizado);
        d->BtnScanearComDialogo->click();
        // The dialog reports itself busy while the scan runs, until Digitalizado.
        QVERIFY(d->Digitalizando());
        QVERIFY(pronto.wait(30000));
        QVERIFY(!oferecidas.isEmpty());
        QVERIFY(!t->Imagem().allGray());
        // br-x of 100 mm at 72 dpi is 100 / 25.4 * 72 ≈ 283.46, which rounds to 283, with one
        // pixel of slack either side.
        QVERIFY(qAbs(t->Imagem().width() - qRound(100 / 25.4 * 72)) <= 1);
        QVERIFY(t->EmEdicao());
        QCOMPARE(t->Extensao(), QStringLiteral("JPG"));
        EscolherTipo(t, 1);
        // Escape leaves no professional, yet the save still succeeds with no message.
        Tecla(t, Qt::Key_Escape);
        t->BtnGravar->click();
        QCOMPARE(F.Contar(), 1);
        QVERIFY(dialogos->Mensagens().isEmpty());
    }

    // The feeder choice stores every page as its own entry.
    void alimentador()
    {
        TDialogosTesteEscopo dialogos;
        auto* t = Abrir();
        QVERIFY(Scanear(t, true));
        // The test device's feeder gives 10 pages here.
        QCOMPARE(t->LblPaginas->text(), QStringLiteral("10 páginas"));
        // The pages use the device's default picture, which is grey.
        QVERIFY(t->Imagem().allGray());
        EscolherTipo(t, 1);
        Tecla(t, Qt::Key_Return);
        t->BtnGravar->click();
        // Each page becomes its own entry with the chosen professional.
        QCOMPARE(F.Contar(QStringLiteral("Ordem_Medico = %1").arg(FMedico)), 10);
        QCOMPARE(t->Grade()->Linhas(), 10);
        // The page count label clears after the save.
        QCOMPARE(t->LblPaginas->text(), QString());
    }

    // Without SANE: the message users know, an empty list, buttons that do nothing.
    void semSane()
    {
        TDialogosTesteEscopo dialogos;
        auto* t = Abrir();
        // A library that cannot be loaded stands for SANE being absent.
        t->BibliotecaScanner = QStringLiteral("biblioteca-que-nao-existe");
        t->ImgDigitalizar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Twain is not installed."));
        TF_Digitalizar* d = t->Digitalizar();
        QCOMPARE(d->ListDispositivos->count(), 0);
        d->BtnScanearSemDialogo->click();
        // With no device, the button starts no scan.
        QVERIFY(!d->Digitalizando());
    }

    // The viewer: zoom, turn, and the turned picture stored as JPEG.
    void visualizar()
    {
        TDialogosTesteEscopo dialogos;
        auto* t = Abrir();
        t->EscolherArquivo = [this] { return FPng; };
        t->ImgNovaImage->click();
        EscolherTipo(t, 1);
        t->BtnPular->click();
        t->BtnGravar->click();
        const int ordem = t->OrdemDigitalizacao();

        // Opened on the saved entry; the observation is passed in lower case and shown in upper
        // case.
        TF_VisualizarImagem v(Ctx(), ordem, QStringLiteral("obs"));
        v.show();
        QCOMPARE(v.EdtObservacao->text(), QStringLiteral("OBS"));
        QCOMPARE(v.AreaImagem()->Imagem().size(), QSize(60, 30));
        v.BtnOriginal->click();
        // BtnOriginal shows the picture at its own 60 by 30.
        QCOMPARE(v.AreaImagem()->TamanhoExibido(), QSize(60, 30));
        v.BtnMais->click();
        // BtnMais adds 50 pixels to each side.
        QCOMPARE(v.AreaImagem()->TamanhoExibido(), QSize(110, 80));
        v.BtnMenos->click();
        v.BtnMenos->click();
        // Two BtnMenos clicks give 60 by 30, then 10 by 10: the test expects the shown height to
        // stop at 10 rather than reach -20.
        QCOMPARE(v.AreaImagem()->TamanhoExibido(), QSize(10, 10));
        // PosicaoSalva is emitted once, when the turned picture is saved.
        QSignalSpy salva(&v, &TF_VisualizarImagem::PosicaoSalva);
        v.ImgGirarImagem->click();
        v.BtnSalvarPosicao->click();
        QCOMPARE(salva.size(), 1);
        QCOMPARE(F.Formato(ordem), QStringLiteral("JFIF"));
        TDigitalizacoes regras(F.C(), F.Sessao);
        const QImage gravada = regras.Abrir(ordem)->Imagem;
        // The stored picture is the turned one, 30 by 60.
        QCOMPARE(gravada.size(), QSize(30, 60));
    }

    // Document types: codes, the cleared record after a save, inactive types not offered.
    void tiposDigitalizacao()
    {
        TDialogosTesteEscopo dialogos;
        // Emptied first, so the next code is 1.
        F.C().Executar(QStringLiteral("Delete From KV_Imagens.KV_Clinica_Tipo_Digitalizacao"));
        auto* tipos = new TF_Tipo_Digitalizacao(Ctx());
        tipos->show();
        QCOMPARE(tipos->LblTitulo->text(), QStringLiteral("Cadastro - Tipo Digitalização"));
        tipos->ImgPesquisarNovo->click();
        // Pressing New fills in the next code, and the field is read-only.
        QCOMPARE(tipos->edt_codigo->text(), QStringLiteral("1"));
        QVERIFY(tipos->edt_codigo->isReadOnly());
        // Typed in lower case; the combo at the end shows it stored as LAUDO.
        QTest::keyClicks(tipos->edt_nome, QStringLiteral("laudo"));
        tipos->BtnGravar->click();
        // After a save the form is cleared for a new record, and the status group is hidden.
        QCOMPARE(tipos->BtnGravar->text(), QStringLiteral("Gravar"));
        QCOMPARE(tipos->edt_codigo->text(), QString());
        QVERIFY(tipos->GpBoxStatus->isHidden());
        tipos->BtnGravar->click();
        // Saving the cleared form is refused and adds nothing.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o código!"));
        QCOMPARE(F.Valor(QStringLiteral("Select Count(*) From KV_Imagens.KV_Clinica_Tipo_Digitalizacao")).toInt(), 1);

        tipos->BtnNovo->click();
        QCOMPARE(tipos->edt_codigo->text(), QStringLiteral("2"));
        QTest::keyClicks(tipos->edt_nome, QStringLiteral("exame"));
        tipos->BtnGravar->click();
        tipos->edt_Pesquisar->setText(QStringLiteral("EXA"));
        tipos->ImgPesquisa->click();
        // A search by part of the name finds one record.
        QCOMPARE(tipos->LblTotalRegistros->text(), QStringLiteral("1"));
        tipos->BtnEditar->click();
        tipos->ImgInativar->click();
        tipos->BtnGravar->click();
        // A search by code finds the inactivated type.
        tipos->edt_Pesquisar->setText(QStringLiteral("2"));
        tipos->ImgPesquisa->click();
        QCOMPARE(tipos->Grade->Texto(0, QStringLiteral("Inativo")), QStringLiteral("Sim"));

        auto* t = Abrir();
        // Only the blank line and LAUDO remain, because EXAME is now inactive.
        QCOMPARE(t->CBox_Tipo->count(), 2);   // the blank line and LAUDO
        QCOMPARE(t->CBox_Tipo->itemText(1), QStringLiteral("1 - LAUDO"));
    }
};

// QTEST_MAIN builds a full QApplication, which the widgets need.
QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
