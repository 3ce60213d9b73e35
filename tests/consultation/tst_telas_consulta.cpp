// What the consultation screen, its prescription page, the predefined-text screen
// and the reception's calls panel decide themselves.
#include "app/uGerais.h"
#include "app/uLogAcesso.h"
#include "app/u_Principal.h"
#include "consultation/U_Consulta.h"
#include "consultation/U_ConsultaPrescricao.h"
#include "consultation/U_PainelChamadas.h"
#include "consultation/U_PainelChamados.h"
#include "consultation/U_PainelTextoPredefinido.h"
#include "consultation/U_Texto_Predefinido.h"
#include "consultation/uLeitorChamados.h"
#include "consultation/uPrescricoes.h"
#include "consultation/uTextosPredefinidos.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogosTeste.h"
#include "tests/scheduling/uFixtureAgenda.h"
#include "tests/support/uQuedaServidor.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Drives the consultation screens through their public widgets against the scheduling fixture F. F
// provides the connection, the session and the row helpers; FGerais is built once from F's
// connection, and FProf is recreated by init before every test.
class TstTelasConsulta : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    std::unique_ptr<TGerais> FGerais;
    int FProf = -1;
    // Bundles connection, general settings, session and an optional main window and access log.
    // Every screen under test is built from it.
    TContexto Contexto(TF_Principal* principal = nullptr, TLogAcesso* log = nullptr)
    {
        return TContexto{F.C(), *FGerais, F.Sessao, principal, log};
    }
    // A consultation of today already finished, for the done list.
    void Finalizar(int consulta)
    {
        // Start and end times are what make a consultation count as finished for the done list.
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = :i, Hora_Fim = :f WHERE Ordem = :o"),
                   {{QStringLiteral("i"), QTime(9, 0)}, {QStringLiteral("f"), QTime(9, 30)}, {QStringLiteral("o"), consulta}});
    }
    // Plain, trimmed texts of the prescriptions listed for a consultation, so the RTF can be
    // compared with typed strings.
    QStringList TextosPrescricoes(int consulta)
    {
        QStringList r;
        for (const TPrescricao& p : TPrescricoes(F.C()).Listar(consulta))
            r << TRtf::TextoPlano(p.Prescricao).trimmed();
        return r;
    }

    // Turns plain text into the RTF bytes that the prescription and text tables store.
    static QByteArray Rtf(const QString& texto)
    {
        QTextDocument d;
        d.setPlainText(texto);
        return TRtf::Escrever(&d);
    }
    // The column name is pasted into the SQL; only the key is bound as a parameter.
    QVariant Coluna(int consulta, const QString& coluna)
    {
        return F.Valor(QStringLiteral("SELECT %1 FROM KV_Clinica_Consulta WHERE Ordem = :o").arg(coluna),
                       {{QStringLiteral("o"), consulta}});
    }
    int NaFila(const QString& nome, bool retorno = false)
    {
        // Static so that each call, across all tests, makes a patient with a new code (1, 2,
        // 3...). The same code is also given as the consultation's last argument.
        static int codigo = 0;
        return F.Consulta(FProf, F.NovoPaciente(++codigo, nome), QDate::currentDate(), retorno, false, false, codigo);
    }
    // Row of the consultation in the given list, or -1 when it is not listed.
    static int Linha(TF_Consulta& t, int lista, int consulta)
    {
        for (int i = 0; i < t.Linhas(lista).size(); ++i)
            if (t.Linhas(lista).at(i).Ordem == consulta)
                return i;
        return -1;
    }
    static void Digitar(QWidget* w, const QString& texto)
    {
        w->setFocus();
        QTest::keyClicks(w, texto);
        // Processing events lets the handlers tied to text changes, such as showing a save button
        // or starting the auto-save timer, run before the checks.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // FGerais needs the connection that Preparar sets up, so it is built after it.
        QVERIFY(F.Preparar());
        FGerais = std::make_unique<TGerais>(F.C());
    }
    void init()
    {
        F.Limpar();
        for (const char* t : {"KV_Clinica_Consulta_Prescricao", "KV_Clinica_Chamado", "KV_Clinica_Texto_Pre_Definido",
                              "KV_Clinica_Texto_Pre_Definido_Tipo", "KV_Clinica_Parametros"})
            F.Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Complaint and conduct are set as not required, so finishing needs only one of them or a
        // prescription.
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Parametros (Obrigar_Queixas, Obrigar_Conduta) VALUES (0, 0)"));
        FProf = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), F.NovaEspecialidade());
        // The session becomes the new professional, with user type "2", so the screens list that
        // professional's consultations.
        F.Sessao.FOrdem_Usuario = QString::number(FProf);
        F.Sessao.FTipo_Usuario = QStringLiteral("2");
    }
    // The session is shared with the fixture, so the professional login must not leak into the
    // next test.
    void cleanup() { F.Sessao.FOrdem_Usuario = QString::number(TFixtureAgenda::Usuario); }

    // The visit from the queue to the done list, with a predefined text replacing
    // what was typed, and a late prescription asking for its reason.
    void consultaDoInicioAoFim()
    {
        // Collects the messages the screens would show. Tests read them through Mensagens and
        // Ultimo and answer questions through ResponderPergunta.
        TDialogosTesteEscopo dialogos;
        TTextosPredefinidos textos(F.C());
        const int tipo = textos.IncluirTipo(QStringLiteral("RECEITAS")).Numero;
        const int dipirona = textos.IncluirTitulo(tipo, QStringLiteral("DIPIRONA")).Numero;
        textos.GravarTexto(dipirona, Rtf(QStringLiteral("Dipirona 500 mg de 6 em 6 horas")));
        const int c = NaFila(QStringLiteral("JOSE DA SILVA"));
        // There is no WHERE, so every patient is born exactly 40 years before today; that gives
        // "40 Anos".
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Paciente SET Data_Nascimento = :d, Sexo = 'M'"),
                   {{QStringLiteral("d"), QDateTime(QDate::currentDate().addYears(-40), QTime(0, 0))}});

        TF_Consulta t(Contexto());
        QCOMPARE(t.Peso(TF_Consulta::LPreConsulta), 0);
        const int linha = Linha(t, TF_Consulta::LNormal, c);
        QVERIFY(linha >= 0);
        t.Selecionar(TF_Consulta::LNormal, linha);
        QCOMPARE(t.LblTipo->text(), QStringLiteral("Normal"));
        QCOMPARE(t.LblSexo->text(), QStringLiteral("Masculino"));
        QCOMPARE(t.LblIdade->text(), QStringLiteral("40 Anos"));
        // Before Iniciar the complaint editor is read-only.
        QVERIFY(t.RichQueixasExame->isReadOnly());

        // Calling the patient writes one row to KV_Clinica_Chamado and reports on status panel 0.
        t.ChamarPaciente();
        QCOMPARE(t.Painel(0), QStringLiteral("Chamado enviado para os atendentes!"));
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Chamado")), 1);

        // Iniciar stamps Hora_Inicio, locks the queue grid and turns the start button into the
        // finish button.
        QVERIFY(t.Iniciar());
        // With a consultation under way the screen still fits a 1366-pixel desk.
        QVERIFY2(t.minimumSizeHint().width() <= 1366, qPrintable(QString::number(t.minimumSizeHint().width())));
        QVERIFY(!Coluna(c, QStringLiteral("Hora_Inicio")).isNull());
        QVERIFY(!t.DBGrid[TF_Consulta::LNormal]->isEnabled());
        QCOMPARE(t.ImgIniciarConsulta->toolTip(), QStringLiteral("Finalizar Consulta"));
        Digitar(t.RichQueixasExame, QStringLiteral("Dor de cabeca"));
        QVERIFY(!t.ImgGravaQueixarConsulta->isHidden());

        TPaginaPrescricao* p = t.Prescricao;
        t.PgCtrlPrescricao->setCurrentWidget(p);
        p->NovaPrescricao();
        // A new prescription has key 0 until it is first saved.
        QCOMPARE(p->PrescricaoAtual(), 0);
        Digitar(p->RichAreaPrescricao, QStringLiteral("rascunho"));
        QVERIFY(p->AutoGravacaoAtiva());
        // The first unsaved keystroke sets the moment of the save.
        const int restante = p->TimerAutoGravar->remainingTime();
        QTest::qWait(30);
        Digitar(p->RichAreaPrescricao, QStringLiteral("x"));
        QVERIFY(p->TimerAutoGravar->remainingTime() < restante);

        p->AbrirTextoPredefinido();
        QVERIFY(!p->PnlTextoPreDefinido->isHidden());
        // The only type holds one title; confirming closes the panel and replaces the draft with
        // that title's text.
        p->PnlTextoPreDefinido->SelecionarTipo(0);
        QCOMPARE(p->PnlTextoPreDefinido->DBGridTitulos->rowCount(), 1);
        p->PnlTextoPreDefinido->Confirmar();
        QVERIFY(p->PnlTextoPreDefinido->isHidden());
        QCOMPARE(p->RichAreaPrescricao->toPlainText(), QStringLiteral("Dipirona 500 mg de 6 em 6 horas"));
        QVERIFY(p->GravarPrescricao());
        QVERIFY(!p->AutoGravacaoAtiva());
        // The first saved prescription of the consultation gets Codigo 1, and the next one 2.
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta_Prescricao"), QStringLiteral("Codigo = 1")), 1);

        // Finalizar stamps Hora_Fim, stores the complaint as RTF, drops the row from the queue and
        // unlocks the grid.
        QVERIFY(t.Finalizar());
        QVERIFY(!Coluna(c, QStringLiteral("Hora_Fim")).isNull());
        QCOMPARE(TRtf::TextoPlano(Coluna(c, QStringLiteral("Queixas_Paciente")).toByteArray()), QStringLiteral("Dor de cabeca"));
        QCOMPARE(Linha(t, TF_Consulta::LNormal, c), -1);
        QVERIFY(t.DBGrid[TF_Consulta::LNormal]->isEnabled());

        // From the done list a new prescription asks for its reason first.
        t.Selecionar(TF_Consulta::LRealizadas, Linha(t, TF_Consulta::LRealizadas, c));
        QCOMPARE(t.LblTipo->text(), QStringLiteral("Finalizado"));
        QVERIFY(t.ImgIniciarConsulta->isHidden());
        p->NovaPrescricao();
        // On a finished consultation the reason panel comes first. ConfirmarMotivo then opens the
        // blank prescription, and the reason is stored with it.
        QVERIFY(!p->PnlMotivoReceita->isHidden());
        p->MmMotivoReceita->setPlainText(QStringLiteral("Faltou o antibiótico"));
        p->ConfirmarMotivo();
        QCOMPARE(p->PrescricaoAtual(), 0);
        Digitar(p->RichAreaPrescricao, QStringLiteral("Amoxicilina"));
        QVERIFY(p->GravarPrescricao());
        QCOMPARE(F.Valor(QStringLiteral("SELECT Motivo FROM KV_Clinica_Consulta_Prescricao WHERE Codigo = 2")).toString(),
                 QStringLiteral("Faltou o antibiótico"));
        QVERIFY(dialogos->Mensagens().isEmpty());
    }

    // The server goes away mid-consultation: every save says so, nothing typed leaves
    // the screen, the auto-save tries again, and finishing is refused until the text
    // is written; once the server is back the same screen carries on.
    void servidorCaiDuranteAConsulta()
    {
        TDialogosTesteEscopo dialogos;
        const int c = NaFila(QStringLiteral("QUEDA"));
        TF_Consulta t(Contexto());
        t.Selecionar(TF_Consulta::LNormal, Linha(t, TF_Consulta::LNormal, c));
        QVERIFY(t.Iniciar());
        Digitar(t.RichQueixasExame, QStringLiteral("Febre"));
        TPaginaPrescricao* p = t.Prescricao;
        t.PgCtrlPrescricao->setCurrentWidget(p);
        p->NovaPrescricao();
        Digitar(p->RichAreaPrescricao, QStringLiteral("Dipirona"));
        const int mensagens = int(dialogos->Mensagens().size());

        // Built from the database's configuration and root. Derrubar cuts F's connection and
        // Voltar restores it.
        TQuedaServidor queda(F.Banco->Config(), F.Banco->Raiz());
        queda.Derrubar(F.C());
        // The timer's save: said on the status bar, tried again sooner, text kept.
        p->AutoGravar();
        QCOMPARE(t.Painel(1), TErroSemConexao::Escrita);
        QVERIFY(p->AutoGravacaoAtiva());
        QCOMPARE(p->TimerAutoGravar->interval(), TPaginaPrescricao::IntervaloNovaTentativa);
        QCOMPARE(p->RichAreaPrescricao->toPlainText(), QStringLiteral("Dipirona"));
        QCOMPARE(int(dialogos->Mensagens().size()), mensagens);
        // "Gravar" says it every time.
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(!t.GravarTexto(false));
            QCOMPARE(dialogos->Ultimo(), QStringLiteral("Erro: ") + TErroSemConexao::Escrita);
            QCOMPARE(int(dialogos->Mensagens().size()), mensagens + i);
        }
        QVERIFY(!t.ImgGravaQueixarConsulta->isHidden());
        // Finishing needs the text written, so it is refused and the consultation stays under way.
        QVERIFY(!t.Finalizar());
        QVERIFY(t.EmAndamento());
        QCOMPARE(t.RichQueixasExame->toPlainText(), QStringLiteral("Febre"));

        queda.Voltar(F.C());
        // The connection is not restored by itself; the test reconnects explicitly.
        QVERIFY(F.C().Reconectar());   // the main window's timer
        // Once reconnected, one auto-save writes the draft and clears the pending state, and only
        // then is finishing accepted.
        p->AutoGravar();
        QVERIFY(!p->AutoGravacaoAtiva());
        QVERIFY(t.Finalizar());
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta_Prescricao"), QStringLiteral("Ordem_Consulta = :c"),
                          {{QStringLiteral("c"), c}}), 1);
        QCOMPARE(TRtf::TextoPlano(Coluna(c, QStringLiteral("Queixas_Paciente")).toByteArray()), QStringLiteral("Febre"));
        QVERIFY(!Coluna(c, QStringLiteral("Hora_Fim")).isNull());
    }

    void finalizarRecusadoFicaEmAndamento()
    {
        TDialogosTesteEscopo dialogos;
        const int c = NaFila(QStringLiteral("SEM NADA"));
        TF_Consulta t(Contexto());
        t.Selecionar(TF_Consulta::LNormal, Linha(t, TF_Consulta::LNormal, c));
        QVERIFY(t.Iniciar());
        // With no complaint and no prescription, finishing is refused and Hora_Fim stays empty.
        QVERIFY(!t.Finalizar());
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Necessário ao menos uma prescrição ou informar a Queixa!"));
        QVERIFY(t.EmAndamento());
        QVERIFY(Coluna(c, QStringLiteral("Hora_Fim")).isNull());
        // Empty prescription is refused.
        t.Prescricao->NovaPrescricao();
        QVERIFY(!t.Prescricao->GravarPrescricao());
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Prescrição vazia !"));
        // Closing with the consultation in progress cancels it.
        t.close();
        QVERIFY(Coluna(c, QStringLiteral("Hora_Inicio")).isNull());
    }

    // A prescription being written is kept when the professional moves to another page:
    // shown again on return, its auto-save still running, and saved by the finish.
    void prescricaoSobreviveATrocaDePagina()
    {
        TDialogosTesteEscopo dialogos;
        const int c = NaFila(QStringLiteral("TROCA DE PAGINA"));
        TF_Consulta t(Contexto());
        t.Selecionar(TF_Consulta::LNormal, Linha(t, TF_Consulta::LNormal, c));
        QVERIFY(t.Iniciar());
        TPaginaPrescricao* p = t.Prescricao;
        // Page 0 of the tab widget is the record page used as "another page".
        QWidget* ficha = t.PgCtrlPrescricao->widget(0);
        t.PgCtrlPrescricao->setCurrentWidget(p);
        p->NovaPrescricao();
        Digitar(p->RichAreaPrescricao, QStringLiteral("Amoxicilina 500 mg"));
        QVERIFY(p->AutoGravacaoAtiva());

        // Leaving the page keeps the draft and its auto-save; on return the save button is still
        // shown.
        t.PgCtrlPrescricao->setCurrentWidget(ficha);
        QCOMPARE(p->RichAreaPrescricao->toPlainText(), QStringLiteral("Amoxicilina 500 mg"));
        QVERIFY(p->AutoGravacaoAtiva());
        t.PgCtrlPrescricao->setCurrentWidget(p);
        QCOMPARE(p->RichAreaPrescricao->toPlainText(), QStringLiteral("Amoxicilina 500 mg"));
        QVERIFY(!p->ImgGravaPrescricao->isHidden());
        Digitar(p->RichAreaPrescricao, QStringLiteral(" 8/8h"));

        t.PgCtrlPrescricao->setCurrentWidget(ficha);
        // Finishing from the other page saves the pending draft, including text typed after the
        // return.
        QVERIFY(t.Finalizar());
        QCOMPARE(TextosPrescricoes(c), QStringList{QStringLiteral("Amoxicilina 500 mg 8/8h")});
        QVERIFY(dialogos->Mensagens().isEmpty());

        // The auto-save fires while another page is shown.
        const int d = NaFila(QStringLiteral("AUTO GRAVACAO"));
        // The new consultation appears in the list only after Atualizar.
        t.Atualizar();
        t.Selecionar(TF_Consulta::LNormal, Linha(t, TF_Consulta::LNormal, d));
        QVERIFY(t.Iniciar());
        t.PgCtrlPrescricao->setCurrentWidget(p);
        p->NovaPrescricao();
        Digitar(p->RichAreaPrescricao, QStringLiteral("Dipirona"));
        t.PgCtrlPrescricao->setCurrentWidget(ficha);
        // A 1 ms interval makes the save happen while QTRY_COMPARE polls, with the record page
        // still shown.
        p->TimerAutoGravar->setInterval(1);
        QTRY_COMPARE(TextosPrescricoes(d), QStringList{QStringLiteral("Dipirona")});
        QVERIFY(!p->AutoGravacaoAtiva());
        // Cancelling keeps what was typed too.
        t.PgCtrlPrescricao->setCurrentWidget(p);
        p->NovaPrescricao();
        Digitar(p->RichAreaPrescricao, QStringLiteral("Soro"));
        t.PgCtrlPrescricao->setCurrentWidget(ficha);
        // Cancelling the consultation also writes the pending draft, giving a second prescription.
        QVERIFY(t.Cancelar());
        QCOMPARE(TextosPrescricoes(d), (QStringList{QStringLiteral("Dipirona"), QStringLiteral("Soro")}));
    }

    // Complaint, conduct and prescription answer the same formatting keys; a formatted
    // complaint or conduct has something to save.
    void teclasDeFormatacao()
    {
        TDialogosTesteEscopo dialogos;
        const int c = NaFila(QStringLiteral("FORMATACAO"));
        TF_Consulta t(Contexto());
        t.show();
        t.Selecionar(TF_Consulta::LNormal, Linha(t, TF_Consulta::LNormal, c));
        QVERIFY(t.Iniciar());
        TPaginaPrescricao* p = t.Prescricao;
        // Types text and hides the save button, then bolds, italicises and underlines the whole
        // selection. Ctrl+Shift+L toggles a disc list on and off. The button must be shown again
        // afterwards, so formatting alone counts as a change to save.
        auto formatar = [&](QTextEdit* ed, QToolButton* gravar) {
            Digitar(ed, QStringLiteral("texto"));
            if (gravar)
                gravar->hide();
            ed->selectAll();
            QTest::keyClick(ed, Qt::Key_B, Qt::ControlModifier);
            QTest::keyClick(ed, Qt::Key_I, Qt::ControlModifier);
            QTest::keyClick(ed, Qt::Key_U, Qt::ControlModifier);
            const QTextCharFormat f = ed->textCursor().charFormat();
            QVERIFY(f.fontWeight() >= QFont::Bold);
            QVERIFY(f.fontItalic());
            QVERIFY(f.fontUnderline());
            QTest::keyClick(ed, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(ed->textCursor().currentList());
            QCOMPARE(ed->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
            QTest::keyClick(ed, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(!ed->textCursor().currentList());
            if (gravar)
                QVERIFY(!gravar->isHidden());
        };
        formatar(t.RichQueixasExame, t.ImgGravaQueixarConsulta);
        formatar(t.RichConduta, t.ImgGravaConduta);
        t.PgCtrlPrescricao->setCurrentWidget(p);
        p->NovaPrescricao();
        // The prescription page has no separate save button here, so the button check is skipped.
        formatar(p->RichAreaPrescricao, nullptr);
        // Ctrl+U went to the focused editor, not to the prescription through the menu.
        QVERIFY(dialogos->Mensagens().isEmpty());
    }

    // A screen left open overnight: every refresh, the age and the history check use the
    // server's date of that moment.
    void filaDepoisDaMeiaNoite()
    {
        TDialogosTesteEscopo dialogos;
        const QDate hoje = QDate::currentDate();
        // An ordinary consultation for today; it must leave the queue once the screen's day
        // becomes tomorrow.
        const int deOntem = NaFila(QStringLiteral("ATENDIDO ANTES"));
        const int paciente = F.NovoPaciente(950, QStringLiteral("DEPOIS DA MEIA NOITE"));
        // Born tomorrow's date minus 30 years: 29 today, 30 from tomorrow, so "30 Anos" shows that
        // the age uses the new day.
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Paciente SET Data_Nascimento = :d WHERE Ordem = :o"),
                   {{QStringLiteral("d"), QDateTime(hoje.addDays(1).addYears(-30), QTime(0, 0))}, {QStringLiteral("o"), paciente}});
        // Finished today: history only once today is another day.
        Finalizar(F.Consulta(FProf, paciente, hoje, false, false, false, 40));
        // The consultation finished today is the patient's history once the day changes; this one
        // is tomorrow's appointment.
        const int deAmanha = F.Consulta(FProf, paciente, hoje.addDays(1), false, false, false, 1);

        TF_Consulta t(Contexto());
        QVERIFY(Linha(t, TF_Consulta::LNormal, deOntem) >= 0);
        QCOMPARE(Linha(t, TF_Consulta::LNormal, deAmanha), -1);
        // Replacing DataServidor stands for the server's clock passing midnight; Atualizar reads
        // it again.
        t.DataServidor = [hoje] { return hoje.addDays(1); };
        t.Atualizar();
        QCOMPARE(t.Dia(), hoje.addDays(1));
        QCOMPARE(Linha(t, TF_Consulta::LNormal, deOntem), -1);
        const int linha = Linha(t, TF_Consulta::LNormal, deAmanha);
        QVERIFY(linha >= 0);
        // Today's finished consultation is not in tomorrow's done list.
        QCOMPARE(t.Linhas(TF_Consulta::LRealizadas).size(), 0);
        t.Selecionar(TF_Consulta::LNormal, linha);
        QCOMPARE(t.LblIdade->text(), QStringLiteral("30 Anos"));
        // The history button is shown because the consultation finished "yesterday" now counts as
        // history.
        QVERIFY(!t.ImgExibirHistorico->isHidden());
    }

    // A prescription cancelled on the history screen is marked here and neither printed
    // nor signed; "Imprimir Todos" still prints the valid ones.
    void prescricaoCanceladaNaoImprime()
    {
        TDialogosTesteEscopo dialogos;
        const int c = NaFila(QStringLiteral("RECEITA CANCELADA"));
        TPrescricoes regras(F.C());
        regras.Inserir(c, Rtf(QStringLiteral("Dipirona")), QString());
        const int cancelada = regras.Inserir(c, Rtf(QStringLiteral("Amoxicilina")), QString()).Numero;
        // The second prescription is cancelled with a reason; the tooltip below shows the reason
        // in upper case.
        QVERIFY(regras.Cancelar(cancelada, QStringLiteral("dose errada"), FProf).Feito);
        Finalizar(c);
        TF_Principal principal(Contexto());
        QStringList impressoes;
        // Printing is redirected into a list of report name and Ordem_Prescricao, so nothing is
        // actually printed.
        principal.ImprimirRelatorio = [&](const QString&, const QString& nome, const QVariantMap& p) {
            impressoes << nome + QLatin1Char(':') + p.value(QStringLiteral("Ordem_Prescricao")).toString();
        };
        TF_Consulta t(Contexto(&principal));
        t.Selecionar(TF_Consulta::LRealizadas, Linha(t, TF_Consulta::LRealizadas, c));
        TPaginaPrescricao* p = t.Prescricao;
        t.PgCtrlPrescricao->setCurrentWidget(p);
        QCOMPARE(p->ListPrescricoes->count(), 2);
        p->SelecionarPrescricao(1);
        QVERIFY(!p->LblCancelada->isHidden());
        QCOMPARE(p->LblCancelada->toolTip(), QStringLiteral("Motivo: DOSE ERRADA"));
        QVERIFY(p->PnlBtnImpressao1->isHidden());
        QVERIFY(p->PnlBtnReceitaAssinada->isHidden());
        p->RbImprimirSelecionado->setChecked(true);
        // Both print variants of a cancelled prescription only show a message mentioning
        // CANCELADA.
        for (bool comData : {true, false}) {
            p->Imprimir(comData);
            QVERIFY2(dialogos->Ultimo().contains(QStringLiteral("CANCELADA")), qPrintable(dialogos->Ultimo()));
        }
        dialogos->Limpar();
        // Signing is refused too, and the status bar does not report a signed prescription.
        p->ReceitaAssinada();
        QVERIFY2(dialogos->Ultimo().contains(QStringLiteral("CANCELADA")), qPrintable(dialogos->Ultimo()));
        QVERIFY(t.Painel(1) != QStringLiteral("Receita assinada gravada"));
        QVERIFY(impressoes.isEmpty());

        p->SelecionarPrescricao(0);
        QVERIFY(p->LblCancelada->isHidden());
        QVERIFY(!p->PnlBtnImpressao1->isHidden());
        p->RbImprimirTodos->setChecked(true);
        p->Imprimir(true);
        // Printing all sends a single report request, and only the valid prescription is left to
        // print.
        QCOMPARE(impressoes, QStringList{QStringLiteral("Modelo1:0")});
        // With every one cancelled there is nothing to print at all.
        QVERIFY(regras.Cancelar(p->PrescricaoAtual(), QStringLiteral("troca"), FProf).Feito);
        p->Imprimir(true);
        QCOMPARE(impressoes.size(), 1);
        QVERIFY(dialogos->Ultimo().startsWith(QStringLiteral("Nenhuma receita")));
    }

    // Selecting a consultation opens its record: one "Abrir" row naming the patient,
    // the screen and the consultation.
    void aberturaRegistradaNoLog()
    {
        TDialogosTesteEscopo dialogos;
        const int c = NaFila(QStringLiteral("PACIENTE DO LOG"));
        const int paciente = Coluna(c, QStringLiteral("Ordem_Paciente")).toInt();
        TLogAcesso log(F.C(), F.Sessao);
        // Taking the row count first keeps the check to exactly the one row that selecting adds.
        const auto antes = TLogAcesso::Consultar(F.C(), paciente, QDate::currentDate(), QDate::currentDate()).size();
        TF_Consulta t(Contexto(nullptr, &log));
        t.Selecionar(TF_Consulta::LNormal, Linha(t, TF_Consulta::LNormal, c));
        const auto acessos = TLogAcesso::Consultar(F.C(), paciente, QDate::currentDate(), QDate::currentDate());
        QCOMPARE(acessos.size(), antes + 1);
        QCOMPARE(acessos.last().Acao, TLogAcesso::Abrir);
        QCOMPARE(acessos.last().Tela, QStringLiteral("Consulta"));
        QCOMPARE(acessos.last().Paciente, QStringLiteral("PACIENTE DO LOG"));
        QCOMPARE(acessos.last().OrdemConsulta, c);
    }

    void excluirPrescricaoPerguntaEImprimirSemMotor()
    {
        TDialogosTesteEscopo dialogos;
        const int c = NaFila(QStringLiteral("IMPRESSAO"));
        TF_Consulta t(Contexto());
        t.Selecionar(TF_Consulta::LNormal, Linha(t, TF_Consulta::LNormal, c));
        QVERIFY(t.Iniciar());
        TPaginaPrescricao* p = t.Prescricao;
        // Printing with no prescription selected asks for one first.
        p->Imprimir(true);
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Selecione um atendimento!"));
        p->NovaPrescricao();
        Digitar(p->RichAreaPrescricao, QStringLiteral("Receita"));
        QVERIFY(p->GravarPrescricao());
        // With no main window in the context, printing only shows a message.
        p->Imprimir(false);
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Impressão não disponível nesta versão."));
        // Declining the question leaves the row; accepting sets Excluido = 1 instead of deleting
        // it and empties the list.
        dialogos->ResponderPergunta(false);
        p->ExcluirPrescricao();
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta_Prescricao"), QStringLiteral("Excluido = 1")), 0);
        dialogos->ResponderPergunta(true);
        p->ExcluirPrescricao();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Continuar?"));
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta_Prescricao"), QStringLiteral("Excluido = 1")), 1);
        QCOMPARE(p->ListPrescricoes->count(), 0);
    }

    void cadastroDeTextos()
    {
        TDialogosTesteEscopo dialogos;
        TF_Texto_Predefinido t(Contexto());
        t.EdtTipo->setText(QStringLiteral("atestados"));
        // The type is stored and shown in upper case.
        t.LancarTipo();
        QCOMPARE(t.DBGridTipo->rowCount(), 1);
        QCOMPARE(t.DBGridTipo->item(0, 0)->text(), QStringLiteral("ATESTADOS"));
        t.SelecionarTipo(0);
        t.EdtTitulo->setText(QStringLiteral("Repouso"));
        t.LancarTitulo();
        QCOMPARE(t.DBGridTitulo->rowCount(), 1);
        QVERIFY(t.RichTexto->toPlainText().isEmpty());
        QVERIFY(!t.RichTexto->isReadOnly());
        Digitar(t.RichTexto, QStringLiteral("Tres dias de repouso"));
        QVERIFY(!t.ImgGrava->isHidden());
        // Saving hides the button, and the stored RTF reads back as the typed text.
        t.GravarTexto();
        QVERIFY(t.ImgGrava->isHidden());
        QCOMPARE(TRtf::TextoPlano(TTextosPredefinidos(F.C()).Textos(t.TipoAtual()).first().Texto),
                 QStringLiteral("Tres dias de repouso"));
        // A type that still has titles is refused; after its only text is deleted, the type can be
        // removed.
        t.ExcluirTipo();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Tipo em uso!"));
        t.ExcluirTexto();
        QCOMPARE(t.DBGridTitulo->rowCount(), 0);
        t.ExcluirTipo();
        QCOMPARE(t.DBGridTipo->rowCount(), 0);
    }

    // The reception panel reads off the interface thread; two desks, one call: one takes it.
    void painelDeChamados()
    {
        TDialogosTesteEscopo dialogos;
        const int paciente = F.NovoPaciente(500, QStringLiteral("MARIA SOUZA"));
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Chamado (Ordem_Profissional, Ordem_Paciente) VALUES (:pr, :pa)"),
                   {{QStringLiteral("pr"), FProf}, {QStringLiteral("pa"), paciente}});
        // Two independent panels, standing for two reception desks, read the same call.
        TPainelChamados mesa1(Contexto()), mesa2(Contexto());
        mesa1.Iniciar();
        mesa2.Iniciar();
        // QTRY_COMPARE waits for each panel's background read to deliver the call.
        QTRY_COMPARE(mesa1.Chamados().size(), 1);
        QTRY_COMPARE(mesa2.Chamados().size(), 1);
        QCOMPARE(mesa1.DBGridChamados->item(0, 1)->text(), QStringLiteral("Dra. Ana"));
        QCOMPARE(mesa1.DBGridChamados->item(0, 2)->text(), QStringLiteral("MARIA SOUZA"));
        QVERIFY(mesa1.Atender(0));
        // The first desk takes the call and the second is told it is already taken.
        QVERIFY(!mesa2.Atender(0));
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Chamado já atendido por outro atendente!"));
        // Perguntar forces a new poll so that the call just answered disappears from the first
        // panel.
        mesa1.Sonda()->Perguntar();
        QTest::qWait(200);
        QTRY_COMPARE(mesa1.Chamados().size(), 0);
        // Both readers are stopped before the panels are destroyed.
        mesa1.Parar();
        mesa2.Parar();
    }

    // The waiting room: what was called before it opened is the starting point, each
    // new call shows once, the patient as the parameter says.
    void painelDaSalaDeEspera()
    {
        TDialogosTesteEscopo dialogos;
        auto chamar = [&](const QString& nome) {
            // Codes from 801 upward keep these patients apart from those made by NaFila and by the
            // other tests.
            static int codigo = 800;
            const int paciente = F.NovoPaciente(++codigo, nome);
            F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Chamado (Ordem_Profissional, Ordem_Paciente) VALUES (:pr, :pa)"),
                       {{QStringLiteral("pr"), FProf}, {QStringLiteral("pa"), paciente}});
        };
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Parametros SET Painel_Chamada_Nome = 1"));
        chamar(QStringLiteral("ANA MARIA DA COSTA"));
        TF_PainelChamadas painel(Contexto());
        // With this parameter, "ANA MARIA DA COSTA" is expected as "ANA M. C.". The call made
        // before the panel opened is shown as its starting point.
        QTRY_COMPARE(painel.LblPaciente->text(), QStringLiteral("ANA M. C."));
        QCOMPARE(painel.LblProfissional->text(), QStringLiteral("Dra. Ana"));
        const int primeiro = painel.Ultimo();
        chamar(QStringLiteral("BRUNO ALVES"));
        painel.Sonda()->Perguntar();
        QTRY_COMPARE(painel.LblPaciente->text(), QStringLiteral("BRUNO A."));
        // Ultimo grows with each new call, and the previous call moves into LblAnteriores[0].
        QVERIFY(painel.Ultimo() > primeiro);
        QVERIFY(painel.LblAnteriores[0]->text().contains(QStringLiteral("ANA M. C.")));
        // Asking again brings nothing new: the same call is not shown twice.
        painel.Sonda()->Perguntar();
        QTest::qWait(300);
        // After a poll with nothing new, the second history label stays empty, so no call is shown
        // twice.
        QVERIFY(painel.LblAnteriores[1]->text().isEmpty());
        // Changing how patients show needs the parameters permission.
        painel.DefinirModo(TModoNomePainel::Iniciais);
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sem permissão para esse recurso!"));
        // The permission flag is set only around the second call and then cleared, because the
        // session is shared with the rest of the test.
        F.Sessao.FParametrosTela_Perfil = true;
        painel.DefinirModo(TModoNomePainel::Iniciais);
        F.Sessao.FParametrosTela_Perfil = false;
        // The new mode is applied at once ("BRUNO ALVES" becomes "B. A.") and stored through
        // TChamados.
        QCOMPARE(painel.LblPaciente->text(), QStringLiteral("B. A."));
        QCOMPARE(TChamados(F.C()).ModoNome(), TModoNomePainel::Iniciais);
        // Its message boxes are readable: the panel's white text stays on the panel.
        QDialog caixa(&painel);
        auto* texto = new QLabel(QStringLiteral("Sem permissão para esse recurso!"), &caixa);
        texto->ensurePolished();
        painel.LblProfissional->ensurePolished();
        QCOMPARE(painel.LblProfissional->palette().color(QPalette::WindowText), QColor(Qt::white));
        // A label inside a dialog owned by the panel must not inherit the panel's white text
        // colour.
        QVERIFY(texto->palette().color(QPalette::WindowText) != QColor(Qt::white));
    }

    // A long name in the done list is shown whole at 1366 pixels: it wraps.
    void nomeLongoNaListaDeRealizadas()
    {
        const QString nome = QStringLiteral("MARIA APARECIDA DOS SANTOS FIGUEIREDO DE ALBUQUERQUE LIMA");
        const int c = NaFila(nome);
        Finalizar(c);
        TF_Consulta t(Contexto());
        t.resize(1366, 768);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QTableWidget* g = t.DBGrid[TF_Consulta::LRealizadas];
        const int linha = Linha(t, TF_Consulta::LRealizadas, c);
        QVERIFY(linha >= 0);
        const QFontMetrics fm(g->font());
        // Height that the name needs when wrapped to the column width minus 8 pixels, measured
        // with the grid's font.
        const QRect precisa = fm.boundingRect(QRect(0, 0, g->columnWidth(1) - 8, 10000), Qt::TextWordWrap,
                                              g->item(linha, 1)->text());
        // The row must be at least that tall, so the full name shows at 1366 by 768.
        QVERIFY2(g->rowHeight(linha) >= precisa.height(),
                 qPrintable(QStringLiteral("%1 < %2").arg(g->rowHeight(linha)).arg(precisa.height())));
    }
};

QTEST_MAIN(TstTelasConsulta)
#include "tst_telas_consulta.moc"
