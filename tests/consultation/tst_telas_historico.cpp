// The consultation search and the patient history as a professional uses them.
#include "app/uGerais.h"
#include "app/uLogAcesso.h"
#include "app/u_Principal.h"
#include "consultation/U_BuscaConsulta.h"
#include "consultation/U_Consulta.h"
#include "consultation/U_Consulta_Dentista.h"
#include "consultation/U_Historico.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogosTeste.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/scheduling/uFixtureAgenda.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

class TstTelasHistorico : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    std::unique_ptr<TGerais> FGerais;
    int FProf = -1, FPaciente = -1, FTipo = -1;
    TContexto Contexto(TF_Principal* principal = nullptr, TLogAcesso* log = nullptr)
    {
        return TContexto{F.C(), *FGerais, F.Sessao, principal, log};
    }
    // Builds RTF bytes from plain text through a QTextDocument. Finalizada stores complaints in
    // this form, and the history screen's toPlainText() can then be compared with the original
    // words.
    static QByteArray Rtf(const QString& texto)
    {
        QTextDocument d;
        d.setPlainText(texto);
        return TRtf::Escrever(&d);
    }
    // Creates a consultation, then fills in start and end times, a complaint and an observation.
    // Rows made here are the ones the history lists, while a bare F.Consulta row is left out (see
    // abreOPrimeiroRegistro). An empty complaint is stored as a null QByteArray rather than as
    // empty RTF. A formulario of -1 is written unchanged into Ordem_PreConsulta.
    int Finalizada(int paciente, const QDate& dia, const QString& queixa = QString(), int formulario = -1)
    {
        // Function-static, so it keeps counting across every call and every slot of the run, even
        // though init() clears the tables. Each consultation therefore gets a different value in
        // the last argument.
        static int posicao = 0;
        const int c = F.Consulta(FProf, paciente, dia, false, false, false, ++posicao);
        // The observation text is the same for every consultation, so abreOPrimeiroRegistro can
        // compare it as a fixed string.
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = :i, Hora_Fim = :f, Queixas_Paciente = :q,"
                                  " Observacao = 'Alergia a dipirona', Ordem_PreConsulta = :pre WHERE Ordem = :o"),
                   {{QStringLiteral("i"), QTime(9, 0)}, {QStringLiteral("f"), QTime(9, 30)},
                    {QStringLiteral("q"), queixa.isEmpty() ? QByteArray() : Rtf(queixa)},
                    {QStringLiteral("pre"), formulario}, {QStringLiteral("o"), c}});
        return c;
    }
    // Inserts a scanned-document row for the patient, credited to FProf and to the type created in
    // init(). The image is an empty string; only the list columns and the callback arguments are
    // checked. The returned key is matched against what AbrirImagem receives.
    int Documento(int paciente, const QString& observacao)
    {
        return F.Inserir(QStringLiteral("INSERT INTO KV_Imagens.KV_Clinica_Digitalizacao (Ordem_Usuario, Ordem_Paciente,"
                                        " Ordem_Medico, Ordem_Tipo, Imagem, Observacao) VALUES (1, :p, :m, :t, '', :o)"),
                         {{QStringLiteral("p"), paciente}, {QStringLiteral("m"), FProf}, {QStringLiteral("t"), FTipo},
                          {QStringLiteral("o"), observacao}});
    }

private slots:
    // Runs once per process. The images schema is created here because init() deletes from its
    // tables before every slot.
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        TGerenciadorTabela(F.C()).CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime::currentDateTime());
        FGerais = std::make_unique<TGerais>(F.C());
    }
    // Runs before every slot, so FProf, FPaciente and FTipo are new keys in each test. A single
    // parameters row is inserted with both Obrigar flags set to 0.
    void init()
    {
        F.Limpar();
        for (const char* t : {"KV_Clinica_Consulta_Prescricao", "KV_Imagens.KV_Clinica_Digitalizacao",
                              "KV_Imagens.KV_Clinica_Tipo_Digitalizacao", "KV_Clinica_Parametros"})
            F.Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Parametros (Obrigar_Queixas, Obrigar_Conduta) VALUES (0, 0)"));
        FProf = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), F.NovaEspecialidade());
        FPaciente = F.NovoPaciente(100, QStringLiteral("JOSE DA SILVA"));
        FTipo = F.Inserir(QStringLiteral("INSERT INTO KV_Imagens.KV_Clinica_Tipo_Digitalizacao (Codigo, Nome, Inativo)"
                                         " VALUES (1, 'EXAME', 0)"));
        // The session user is the professional made above, so that key matches the Ordem_Medico of
        // every row the slots create.
        F.Sessao.FOrdem_Usuario = QString::number(FProf);
    }

    // Opened for the history: the first finished consultation is shown read-only and the
    // opening of the record is logged; the copy reports in the status line.
    void abreOPrimeiroRegistro()
    {
        // Created in this order, the 30-day-old consultation (complaint and form 3) is expected at
        // row 0 and is selected on load. The 2-day-old one, with neither, is at row 1 and is
        // selected at the end of the slot.
        const int antiga = Finalizada(FPaciente, QDate::currentDate().addDays(-30), QStringLiteral("Dor lombar"), 3);
        Finalizada(FPaciente, QDate::currentDate().addDays(-2));
        // Has no times or complaint, so the grid count of 2 shows that it is excluded.
        F.Consulta(FProf, FPaciente, QDate::currentDate());   // not finished
        TLogAcesso log(F.C(), F.Sessao);
        // The log only ever grows: count what this opening adds.
        const auto antes = TLogAcesso::Consultar(F.C(), FPaciente, QDate::currentDate(), QDate::currentDate()).size();
        TF_Historico h(Contexto(nullptr, &log), FPaciente, TF_Historico::ModoHistorico, QStringLiteral("100 - JOSE DA SILVA"));
        QList<QPair<int, int>> preConsultas;
        // Stands in for opening the pre-consultation window and records the (consultation, form)
        // pair that the button hands over.
        h.AbrirPreConsulta = [&](int consulta, int formulario) { preConsultas << qMakePair(consulta, formulario); };
        h.Carregar();
        QCOMPARE(h.DBGridConsultas->rowCount(), 2);
        QCOMPARE(h.Consulta(), antiga);
        QVERIFY(!h.PnlFicha->isHidden());
        QCOMPARE(h.RichQueixasExame->toPlainText().trimmed(), QStringLiteral("Dor lombar"));
        QVERIFY(h.RichQueixasExame->isReadOnly());
        QCOMPARE(h.MmObservacao->toPlainText(), QStringLiteral("Alergia a dipirona"));
        QVERIFY(!h.ImgPreConsulta->isHidden());
        // A single click must produce exactly one call, with the selected consultation and its
        // form number 3.
        h.ImgPreConsulta->click();
        QCOMPARE(preConsultas, (QList<QPair<int, int>>{{antiga, 3}}));
        const auto acessos = TLogAcesso::Consultar(F.C(), FPaciente, QDate::currentDate(), QDate::currentDate());
        // Carregar must add exactly one entry, naming the history screen, the open action and the
        // selected consultation.
        QCOMPARE(acessos.size(), antes + 1);
        QCOMPARE(acessos.last().Tela, QStringLiteral("Histórico"));
        QCOMPARE(acessos.last().Acao, TLogAcesso::Abrir);
        QCOMPARE(acessos.last().OrdemConsulta, antiga);

        // The whole complaint is selected first, so the clipboard is compared with all of it,
        // trimmed of the trailing newline the RTF conversion may leave.
        h.RichQueixasExame->selectAll();
        h.findChild<QToolButton*>(QStringLiteral("ImgCopiaQueixas"))->click();
        QCOMPARE(h.Status(), QStringLiteral("Texto copiado"));
        QCOMPARE(QApplication::clipboard()->text().trimmed(), QStringLiteral("Dor lombar"));

        // The second consultation has no form: no pre-consultation button.
        h.DBGridConsultas->setCurrentCell(1, 0);
        QVERIFY(h.ImgPreConsulta->isHidden());
        QVERIFY(h.RichQueixasExame->toPlainText().isEmpty());
    }

    // With only a consultation that Finalizada never filled in, the grid stays empty and the
    // record panel stays hidden.
    void semConsultasFinalizadas()
    {
        F.Consulta(FProf, FPaciente, QDate::currentDate());
        TF_Historico h(Contexto(), FPaciente, TF_Historico::ModoHistorico, QString());
        h.Carregar();
        QCOMPARE(h.DBGridConsultas->rowCount(), 0);
        QVERIFY(h.PnlFicha->isHidden());
    }

    // A prescription added to a past consultation, printed, then cancelled with a reason.
    void prescricaoNovaImpressaCancelada()
    {
        // Captures the message boxes shown while it is in scope, so their texts can be read back
        // through dialogos.
        TDialogosTesteEscopo dialogos;
        const int c = Finalizada(FPaciente, QDate::currentDate().addDays(-5));
        TF_Principal principal(Contexto());
        QStringList impressoes;
        QVariantMap parametros;
        // Replaces report printing with a recorder. It keeps every folder/name and only the last
        // parameters, so after two prints the parameters belong to the second call.
        principal.ImprimirRelatorio = [&](const QString& pasta, const QString& nome, const QVariantMap& p) {
            impressoes << pasta + QLatin1Char('/') + nome;
            parametros = p;
        };
        TF_Historico h(Contexto(&principal), FPaciente, TF_Historico::ModoHistorico, QString());
        h.Carregar();
        h.PgCtrlFicha->setCurrentWidget(h.TabPrescricao);
        QCOMPARE(h.ListPrescricoes->count(), 0);

        // An unsaved prescription reports key 0, and its text area is editable.
        h.NovaPrescricao();
        QCOMPARE(h.PrescricaoAtual(), 0);
        QVERIFY(!h.RichAreaPrescricao->isReadOnly());
        // Empty text is refused with a message and GravarPrescricao returns false.
        QVERIFY(!h.GravarPrescricao());
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Prescrição vazia !"));
        h.RichAreaPrescricao->setPlainText(QStringLiteral("Amoxicilina 500 mg"));
        QVERIFY(h.GravarPrescricao());
        QCOMPARE(h.ListPrescricoes->count(), 1);
        // The list shows a running number starting at 1, not the database key held in ordem.
        QCOMPARE(h.ListPrescricoes->item(0)->text(), QStringLiteral("1"));
        const int ordem = h.PrescricaoAtual();
        QVERIFY(ordem > 0);
        QVERIFY(h.RichAreaPrescricao->isReadOnly());
        QVERIFY(!h.PnlImpressao->isHidden());
        // A newly saved prescription has an empty Motivo, and cancellation later fills this
        // column.
        QCOMPARE(F.Valor(QStringLiteral("SELECT Motivo FROM KV_Clinica_Consulta_Prescricao WHERE Ordem = :o"),
                         {{QStringLiteral("o"), ordem}})
                     .toString(),
                 QString());

        // The print with the selected option uses Modelo2 and the print-all call uses Modelo1.
        // Because parametros holds only the last call, the Ordem_Prescricao of "0" belongs to the
        // print-all call.
        h.RbImprimirSelecionado->setChecked(true);
        h.Imprimir(false);
        h.RbImprimirTodos->setChecked(true);
        h.Imprimir(true);
        QCOMPARE(impressoes, (QStringList{QStringLiteral("App_Quelvora/Modelo2"), QStringLiteral("App_Quelvora/Modelo1")}));
        QCOMPARE(parametros.value(QStringLiteral("Ordem_Consulta")).toString(), QString::number(c));
        QCOMPARE(parametros.value(QStringLiteral("Ordem_Prescricao")).toString(), QStringLiteral("0"));

        // Editing by double click keeps the number.
        h.EditarPrescricao();
        h.RichAreaPrescricao->setPlainText(QStringLiteral("Amoxicilina 875 mg"));
        QVERIFY(h.GravarPrescricao());
        QCOMPARE(h.PrescricaoAtual(), ordem);
        QCOMPARE(h.ListPrescricoes->count(), 1);

        // An empty reason does nothing.
        h.AbrirCancelamento();
        QVERIFY(!h.PnlMotivoCancelamento->isHidden());
        h.ConfirmarCancelamento();
        QVERIFY(!h.PnlMotivoCancelamento->isHidden());
        QVERIFY(!h.Prescricoes().at(0).Cancelada());
        // F2 in the reason box confirms. The tooltip shows the typed reason in upper case.
        QTest::keyClicks(h.MmMotivoCancelamento, QStringLiteral("dose errada"));
        QTest::keyClick(h.MmMotivoCancelamento, Qt::Key_F2);
        QVERIFY(h.PnlMotivoCancelamento->isHidden());
        QCOMPARE(h.ListPrescricoes->count(), 1);   // cancelled ones stay listed
        QVERIFY(!h.LblCancelada->isHidden());
        QCOMPARE(h.LblCancelada->toolTip(), QStringLiteral("Motivo: DOSE ERRADA"));
        // Once cancelled, the prescription loses its print panel and its cancel button, though it
        // stays in the list.
        QVERIFY(h.PnlImpressao->isHidden());
        QVERIFY(h.ImgCancelarReceita->isHidden());
    }

    // No prescription exists and no main window is given. With the selected option checked,
    // Imprimir stops at the message asking for a consultation to be chosen.
    void imprimirSemSelecao()
    {
        TDialogosTesteEscopo dialogos;
        Finalizada(FPaciente, QDate::currentDate());
        TF_Historico h(Contexto(), FPaciente, TF_Historico::ModoHistorico, QString());
        h.Carregar();
        h.RbImprimirSelecionado->setChecked(true);
        h.Imprimir(true);
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Selecione um atendimento!"));
    }

    // Opened for the scanned documents: the first goes to the viewer; the consultation
    // screen offers both buttons only for a patient who has something to show.
    void digitalizacoes()
    {
        // d1 is inserted first and is the document that Carregar hands to AbrirImagem.
        const int d1 = Documento(FPaciente, QStringLiteral("Raio X"));
        const int d2 = Documento(FPaciente, QStringLiteral("Hemograma"));
        TLogAcesso log(F.C(), F.Sessao);
        // Counts today's log entries that record an opening of the scans screen for this patient;
        // each match adds 1 from the bool. Only differences from antes are compared, because
        // entries from earlier slots remain.
        auto aberturas = [&] {
            int n = 0;
            for (const auto& a : TLogAcesso::Consultar(F.C(), FPaciente, QDate::currentDate(), QDate::currentDate()))
                n += a.Acao == TLogAcesso::Abrir && a.Tela == u"Digitalizações" && a.OrdemPaciente == FPaciente;
            return n;
        };
        const int antes = aberturas();
        // The consultation screen's "Digitalizações" opens the history in this mode.
        TF_Historico h(Contexto(nullptr, &log), FPaciente, TF_Historico::ModoDigitalizacoes, QString());
        QList<QPair<int, QString>> abertos;
        h.AbrirImagem = [&](int ordem, const QString& obs) { abertos << qMakePair(ordem, obs); };
        h.Carregar();
        // In this mode Carregar opens the first document and logs one opening.
        QCOMPARE(aberturas(), antes + 1);
        // A document chosen in the list is logged as well.
        h.AbrirDigitalizacao(1);
        QCOMPARE(abertos.last().first, d2);
        QCOMPARE(aberturas(), antes + 2);
        abertos.removeLast();
        // Column 1 holds the type name, column 2 the professional and column 3 a non-empty value.
        QCOMPARE(h.DBGridDigitalizacoes->rowCount(), 2);
        QCOMPARE(h.DBGridDigitalizacoes->item(0, 1)->text(), QStringLiteral("EXAME"));
        QCOMPARE(h.DBGridDigitalizacoes->item(0, 2)->text(), QStringLiteral("Dra. Ana"));
        QVERIFY(!h.DBGridDigitalizacoes->item(0, 3)->text().isEmpty());
        QCOMPARE(abertos, (QList<QPair<int, QString>>{{d1, QStringLiteral("Raio X")}}));
        QVERIFY(h.PnlFicha->isHidden());   // no consultation chosen

        // A filled-in consultation gives the patient a history. Today's two consultations, one per
        // patient, fill the normal queue of the consultation screen. The user type is set before
        // TF_Consulta is built.
        Finalizada(FPaciente, QDate::currentDate().addDays(-3));
        const int outro = F.NovoPaciente(101, QStringLiteral("MARIA"));
        F.Consulta(FProf, FPaciente, QDate::currentDate(), false, false, false, 1);
        F.Consulta(FProf, outro, QDate::currentDate(), false, false, false, 2);
        F.Sessao.FTipo_Usuario = QStringLiteral("2");
        TF_Consulta t(Contexto());
        QList<int> modos;
        t.AbrirHistorico = [&](int paciente, int modo, const QString&) {
            QCOMPARE(paciente, FPaciente);
            modos << modo;
        };
        const auto& fila = t.Linhas(TF_Consulta::LNormal);
        QCOMPARE(fila.size(), 2);
        // Each queue row is selected in turn. Only the row of the patient with history and scans
        // shows both buttons, and clicking them passes this patient.
        for (int i = 0; i < fila.size(); ++i) {
            t.Selecionar(TF_Consulta::LNormal, i);
            const bool jose = fila.at(i).Ordem_Paciente == FPaciente;
            QCOMPARE(!t.ImgExibirHistorico->isHidden(), jose);
            QCOMPARE(!t.ImgExibirDigitalizacoes->isHidden(), jose);
            if (jose) {
                t.ImgExibirHistorico->click();
                t.ImgExibirDigitalizacoes->click();
            }
        }
        // The modes arrive in click order: history first, then scans.
        QCOMPARE(modos, (QList<int>{TF_Historico::ModoHistorico, TF_Historico::ModoDigitalizacoes}));
    }

    // Only dentists see the chart's page, first; its window is shown without blocking
    // and closing it discards the marks.
    void paginaDentista()
    {
        // The dentist flag is set before each TF_Consulta is built, and each pass builds a new
        // screen. The dentist page, when present, is tab 0.
        F.Sessao.FTipo_Usuario = QStringLiteral("2");
        for (bool dentista : {false, true}) {
            F.Sessao.FDentista = dentista;
            TF_Consulta t(Contexto());
            QCOMPARE(t.TabDentista != nullptr, dentista);
            QCOMPARE(t.PgCtrlPrescricao->tabText(0), dentista ? QStringLiteral("Dentista") : QStringLiteral("Ficha Ambulatorial"));
            if (!dentista)
                continue;
            t.AbrirOdontograma();
            // The QPointer turns null when the window is deleted, which is how the test sees that
            // closing destroys it.
            QPointer<TF_Consulta_Dentista> janela = t.Odontograma();
            QVERIFY(janela && janela->isVisible() && !janela->isModal());
            janela->Odontograma().ClicarDente(18, TOdontograma::DenteAusente);
            janela->close();
            // Deletion on close is queued as a DeferredDelete event, so queued deletes are flushed
            // before the pointer is checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!janela);
            // Reopening builds a new window, and tooth 18 is no longer marked absent because the
            // earlier mark was never saved.
            t.AbrirOdontograma();
            QVERIFY(!t.Odontograma()->Odontograma().Dente(18).Ausente);
            t.Odontograma()->close();
        }
        // Restored so that later slots run with the flag off.
        F.Sessao.FDentista = false;
    }

    // Look-ups of the search: an unknown professional code keeps the one chosen before;
    // emptying a box clears its choice; a double click opens that row's history.
    void busca()
    {
        const int outro = F.NovoProfissional(11, QStringLiteral("Dr. Beto"), F.NovaEspecialidade());
        const int c = Finalizada(FPaciente, QDate::currentDate());
        TF_BuscaConsulta b(Contexto());
        // Each change of text is looked up. "10" finds the first professional. "1" matches no
        // code, so the previous choice and its label stay. "11" switches to the other
        // professional. An empty box gives -1.
        b.EdtCodProfissional->setText(QStringLiteral("10"));
        QCOMPARE(b.Profissional(), FProf);
        b.EdtCodProfissional->setText(QStringLiteral("1"));   // while typing "11"
        QCOMPARE(b.Profissional(), FProf);
        QCOMPARE(b.LblNomeProfissional->text(), QStringLiteral("Dra. Ana"));
        b.EdtCodProfissional->setText(QStringLiteral("11"));
        QCOMPARE(b.Profissional(), outro);
        b.EdtCodProfissional->clear();
        QCOMPARE(b.Profissional(), -1);

        // Patient lookups are triggered here by calling PacienteAlterado. An unknown code, 999,
        // clears the choice to -1 instead of keeping the previous one.
        b.EdtCodPaciente->setText(QStringLiteral("100"));
        b.PacienteAlterado();
        QCOMPARE(b.Paciente(), FPaciente);
        QCOMPARE(b.LblNomePaciente->text(), QStringLiteral("JOSE DA SILVA"));
        b.EdtCodPaciente->setText(QStringLiteral("999"));
        b.PacienteAlterado();
        QCOMPARE(b.Paciente(), -1);
        b.EdtCodPaciente->setText(QStringLiteral("100"));
        b.PacienteAlterado();

        // The professional box was emptied above, and the search returns the single consultation
        // of the chosen patient.
        b.Buscar();
        QCOMPARE(b.DBGridConsultas->model()->rowCount(), 1);
        // Column 3 shows the patient as code, " - ", then name.
        QCOMPARE(b.DBGridConsultas->model()->index(0, 3).data().toString(), QStringLiteral("100 - JOSE DA SILVA"));
        QCOMPARE(b.Resultado().at(0).Ordem, c);
        QList<int> abertos;
        b.AbrirHistoricoPaciente = [&](int paciente, const QString&) { abertos << paciente; };
        // Emitting doubleClicked on row 0 stands in for the user's double click and must open that
        // row's patient once.
        emit b.DBGridConsultas->doubleClicked(b.DBGridConsultas->model()->index(0, 0));
        QCOMPARE(abertos, QList<int>{FPaciente});
    }
};

QTEST_MAIN(TstTelasHistorico)
#include "tst_telas_historico.moc"
