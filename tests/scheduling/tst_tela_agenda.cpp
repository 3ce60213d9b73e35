/*
 * Qt Test suite that drives the agenda window, TF_Atendimento, through the main window
 * TF_Principal against a fixture database. initTestCase builds the fixture, the shared TGerais and
 * the main window once, and registers a factory for agenda windows. Before each test, init empties
 * the data and seeds one unit, two professionals scheduled on every weekday and one patient. Each
 * test opens windows through AbrirAgenda, calls the window's slots and widgets directly, and then
 * checks both the widgets and the rows written to KV_Clinica_Consulta and related tables.
 * TDialogosTesteEscopo holds the message texts that the tests inspect.
 */
#include "app/uGerais.h"
#include "app/u_Principal.h"
#include "platform/ui/uDialogosTeste.h"
#include "scheduling/U_Atendimento.h"
#include "schema/uGerenciadorTabela.h"
#include "uFixtureAgenda.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// What the agenda window itself decides: its identity among the open windows, turning
// the panel into a booking, the list actions it forwards, and the amount edits' filter.
class TstTelaAgenda : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    // Built once in initTestCase, and only after F.Preparar() has succeeded, because it is
    // constructed from the fixture's connection.
    std::unique_ptr<TGerais> FGerais;
    // Main window for the whole run; every agenda window is opened through it, and its instance
    // list and form lookup are what the tests inspect.
    std::unique_ptr<TF_Principal> P;
    // Database ids of the seeded professionals and patient; -1 until init runs, and reassigned
    // before every test because init recreates the rows.
    int FProfA = -1;
    int FProfB = -1;
    int FPaciente = -1;

    // Builds a fresh context on each call; when it is called while P is being constructed in
    // initTestCase, P.get() is still null at that moment.
    TContexto Contexto() { return TContexto{F.C(), *FGerais, F.Sessao, P.get()}; }

    // An agenda window with professional `codigo` loaded and today chosen.
    TF_Atendimento* AbrirAgenda(const QString& codigo)
    {
        // qobject_cast yields null if the registered factory produced something other than
        // TF_Atendimento, so callers' QVERIFY(a) catches that case.
        auto* a = qobject_cast<TF_Atendimento*>(P->OpenForm());
        if (!a)
            return nullptr;
        a->EdtCodProfissional->setText(codigo);
        // setText does not fire the exit handler, so it is called explicitly to load the
        // professional named by the code.
        a->EdtCodProfissionalExit();
        // EscolherDia takes a grid cell number, not a day of the month; NumeroCelula converts one
        // to the other for the current month.
        const int celula = a->Mes().NumeroCelula(QDate::currentDate().day());
        a->EscolherDia(celula);
        return a;
    }

private slots:
    // Runs once for the whole suite; per-test data comes from init.
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        FGerais = std::make_unique<TGerais>(F.C());
        F.Sessao.FAtendimento_Perfil = true;
        P = std::make_unique<TF_Principal>(Contexto());
        // The main window constructs every agenda window through this factory, passing the form id
        // it chose.
        P->RegistrarAgenda([](TContexto& c, int formId) -> QWidget* { return new TF_Atendimento(c, formId); });
    }
    void init()
    {
        // Empties the fixture data so every test starts from the same seed.
        F.Limpar();
        F.Sessao.FAdministrador = false;
        F.Sessao.FPreConsulta_Perfil = false;
        const int unidade = F.NovaUnidade(QStringLiteral("Centro"), QStringLiteral("clGreen"));
        // The user's unit and the logged unit are both set to the new unit's id, stored as text.
        F.Sessao.FOrdem_Unidade_Usuario = QString::number(unidade);
        F.Sessao.FOrdem_Unidade_Logada = QString::number(unidade);
        const int esp = F.NovaEspecialidade();
        // Codes 10 and 11 are what the tests type into EdtCodProfissional to load these two.
        FProfA = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), esp);
        FProfB = F.NovoProfissional(11, QStringLiteral("Dr. Bruno"), esp);
        // Both work every weekday at the desk's unit, so today can always be chosen.
        const QStringList dias{QStringLiteral("1-Domingo"), QStringLiteral("2-Segunda"), QStringLiteral("3-Terça"),
                               QStringLiteral("4-Quarta"), QStringLiteral("5-Quinta"), QStringLiteral("6-Sexta"),
                               QStringLiteral("7-Sábado")};
        for (const QString& d : dias) {
            F.Horario(FProfA, d, unidade);
            // Only FProfB gets explicit hours; FProfA keeps Horario's defaults, which
            // duasJanelasDistintas reads back as 08:00:00 - 12:00:00.
            F.Horario(FProfB, d, unidade, QStringLiteral("13:00:00"), QStringLiteral("18:00:00"));
        }
        FPaciente = F.NovoPaciente(5, QStringLiteral("Maria Souza"));
    }
    void cleanup()
    {
        // A test may already have closed and destroyed a window, such as b in
        // duasJanelasDistintas, so only entries whose QPointer is still live are deleted.
        for (const QPointer<QWidget>& a : P->AtendimentoForms())
            if (a)
                delete a.data();
    }

    void duasJanelasDistintas()
    {
        TDialogosTesteEscopo dialogos;
        QPointer<TF_Atendimento> a = AbrirAgenda(QStringLiteral("10"));
        QPointer<TF_Atendimento> b = AbrirAgenda(QStringLiteral("11"));
        QVERIFY(a && b);
        // Each window receives its own form id, even when both are opened the same way.
        QVERIFY(a->FormID() != b->FormID());
        QCOMPARE(a->windowTitle(), QStringLiteral("Agenda - Dra. Ana"));
        QCOMPARE(b->windowTitle(), QStringLiteral("Agenda - Dr. Bruno"));
        QCOMPARE(P->FindFormByID(a->FormID()), a.data());
        QStringList itens;
        for (int i = 0; i < P->ListBoxInstancias->count(); ++i)
            itens << P->ListBoxInstancias->item(i)->text();
        // The main window lists its instances by title, in the order they were opened.
        QCOMPARE(itens, (QStringList{QStringLiteral("Agenda - Dra. Ana"), QStringLiteral("Agenda - Dr. Bruno")}));
        QCOMPARE(a->LblHorario->text(), QStringLiteral("08:00:00 - 12:00:00"));
        QCOMPARE(b->LblHorario->text(), QStringLiteral("13:00:00 - 18:00:00"));
        QVERIFY(a->BtnAbrir->isVisibleTo(a));

        // An unknown code returns the window to its empty state, without a message.
        a->EdtCodProfissional->setText(QStringLiteral("999"));
        // Code 999 matches no seeded professional.
        a->EdtCodProfissionalExit();
        QCOMPARE(a->windowTitle(), QStringLiteral("Agenda - Selecione um profissional"));
        QVERIFY(a->PnlEscolherDias->isHidden());
        // The instance list is retitled along with the window itself.
        QCOMPARE(P->ListBoxInstancias->item(0)->text(), QStringLiteral("Agenda - Selecione um profissional"));
        QVERIFY(dialogos->Textos().isEmpty());

        // Closing one frees it and forgets it; its number is not given out again.
        const int idB = b->FormID();
        // Destruction happens later in the event loop, so QTRY_VERIFY keeps processing events
        // until the QPointer turns null.
        b->close();
        QTRY_VERIFY(b.isNull());
        QVERIFY(!P->FindFormByID(idB));
        QCOMPARE(P->ListBoxInstancias->count(), 1);
        QPointer<TF_Atendimento> c = AbrirAgenda(QStringLiteral("11"));
        QVERIFY(c);
        // The new window's id differs from both the closed one and the one still open.
        QVERIFY(c->FormID() != idB && c->FormID() != a->FormID());
    }

    // Another month in the combo: the day lists still belong to the chosen day and keep
    // refreshing after edits made on them.
    void trocarMesMantemODia()
    {
        TDialogosTesteEscopo dialogos;
        const int c1 = F.Consulta(FProfA, FPaciente, QDate::currentDate());
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);
        // Combo indices 0–11 stand for January–December (presencaForaDoDia uses month()-1), so
        // month()%12 selects the following month, and December (12) wraps to index 0.
        a->CBoxMes->setCurrentIndex(QDate::currentDate().month() % 12);
        QCOMPARE(a->DataSelecionada(), QDate::currentDate());
        // While another month is displayed, the booking button is hidden even though the chosen
        // day remains today.
        QVERIFY(a->BtnAbrir->isHidden());
        a->SelecionarLinha(TLista::Normal, a->ModeloNormal()->LinhaDe(c1));
        a->RegistrarPresenca(TLista::Normal);
        QVERIFY2(dialogos->Textos().isEmpty(), qPrintable(dialogos->Textos().join(u'|')));
        // The first presence registered that day takes position 1.
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Posicao FROM KV_Clinica_Consulta WHERE Ordem = :o"), {{QStringLiteral("o"), c1}}), 1);
        QCOMPARE(a->LblTotalNormal->text(), QStringLiteral("Agendados: 1 / Presentes: 1"));
        QCOMPARE(a->LblPresentes->text(), QStringLiteral("1"));
    }

    // The courtesy box is unticked after its booking; the next patient pays again.
    void cortesiaDepoisPaga()
    {
        TDialogosTesteEscopo dialogos;
        const int p2 = F.NovoPaciente(6, QStringLiteral("João Lima"));
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);
        a->ReceberPaciente(QStringLiteral("5"), QStringLiteral("Maria Souza"), FPaciente);
        // click() emits clicked and so runs the courtesy handler; setChecked alone would not.
        a->CkBoxCortesia->click();
        QVERIFY(!a->EdtReceberValor->isEnabled());
        a->BtnAbrirClick();
        QVERIFY2(dialogos->Textos().isEmpty(), qPrintable(dialogos->Textos().join(u'|')));
        QVERIFY(!a->CkBoxCortesia->isChecked());
        QVERIFY(a->EdtReceberValor->isEnabled());

        a->ReceberPaciente(QStringLiteral("6"), QStringLiteral("João Lima"), p2);
        a->EdtReceberValor->setText(QStringLiteral("180,00"));
        a->BtnAbrirClick();
        QVERIFY2(dialogos->Textos().isEmpty(), qPrintable(dialogos->Textos().join(u'|')));
        // The second booking is stored without courtesy, showing that the box did not carry over.
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Cortesia FROM KV_Clinica_Consulta WHERE Ordem_Paciente = :p"), {{QStringLiteral("p"), p2}}), 0);
        TConsulta valor(F.C(), QStringLiteral("SELECT Valor FROM KV_Clinica_Consulta WHERE Ordem_Paciente = :p"));
        valor.Param(QStringLiteral("p"), p2);
        QVERIFY(valor.Abrir());
        // "180,00" is stored as 180 whole units.
        QCOMPARE(valor.Moeda(QStringLiteral("Valor")), TMoeda::DeInteiro(180));
    }

    // Answers written in the pre-consultation window: the agenda re-lists, unticks
    // "Retorno" and forgets the patient it was holding.
    void preConsultaConfirmadaLimpaPaciente()
    {
        TDialogosTesteEscopo dialogos;
        const int c1 = F.Consulta(FProfA, FPaciente, QDate::currentDate());
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);
        int abertas = 0;
        // Replaces the real pre-consultation opener with a stub that counts its calls and reports
        // confirmation.
        a->AbrirPreConsulta = [&](int, int, int) { ++abertas; return true; };
        a->SelecionarLinha(TLista::Normal, a->ModeloNormal()->LinhaDe(c1));
        a->ReceberPaciente(QStringLiteral("5"), QStringLiteral("Maria Souza"), FPaciente);
        a->CkBoxRetorno->setChecked(true);
        a->ImgEditarPreConsulta->click();
        QCOMPARE(abertas, 1);
        QVERIFY(!a->CkBoxRetorno->isChecked());
        QVERIFY(a->EdtCodPaciente->text().isEmpty());
        QVERIFY(a->LblNomePaciente->text().isEmpty());
        // A Tag of -1 on the name label marks that no patient is held.
        QCOMPARE(a->LblNomePaciente->property("Tag").toInt(), -1);
    }

    void agendarPelaTela()
    {
        TDialogosTesteEscopo dialogos;
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);

        // The first check's message, and the focus it names.
        a->show();
        // The window must be shown and exposed before QApplication::focusWidget can report the
        // field the check moved focus to.
        QVERIFY(QTest::qWaitForWindowExposed(a));
        a->BtnAbrirClick();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe um paciente!"));
        QCOMPARE(QApplication::focusWidget(), a->EdtCodPaciente);
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta")), 0);

        // The patient window hands a patient back through TDestinoPaciente.
        static_cast<TDestinoPaciente*>(a)->ReceberPaciente(QStringLiteral("5"), QStringLiteral("Maria Souza"), FPaciente);
        QCOMPARE(a->LblNomePaciente->property("Tag").toInt(), FPaciente);
        a->CkBoxPrioridade->setChecked(true);
        a->EdtResponsavel->setText(QStringLiteral("José"));
        // "1.250,50", with '.' grouping thousands and ',' separating cents, is read as 125050
        // centavos, as checked below.
        a->EdtReceberValor->setText(QStringLiteral("1.250,50"));
        // Drops the earlier "Informe um paciente!" so the next emptiness check covers only this
        // booking.
        dialogos->Limpar();
        a->BtnAbrirClick();
        QVERIFY2(dialogos->Textos().isEmpty(), qPrintable(dialogos->Textos().join(u'|')));
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta"), QStringLiteral("Ordem_Paciente = :p AND Prioridade = 1"
                                                                                 " AND Ordem_Profissional = :pr AND Responsavel = 'José'"),
                          {{QStringLiteral("p"), FPaciente}, {QStringLiteral("pr"), FProfA}}),
                 1);
        TConsulta valor(F.C(), QStringLiteral("SELECT Valor FROM KV_Clinica_Consulta"));
        QVERIFY(valor.Abrir());
        QCOMPARE(valor.Moeda(QStringLiteral("Valor")), TMoeda::DeCentavos(125050));
        // A booking with a value also writes one row to KV_Financeiro_Contas.
        QCOMPARE(F.Contar(QStringLiteral("KV_Financeiro_Contas")), 1);
        // The panel is ready for the next patient and the priority list shows the booking.
        QCOMPARE(a->LblNomePaciente->property("Tag").toInt(), -1);
        QVERIFY(!a->CkBoxPrioridade->isChecked());
        QCOMPARE(a->ModeloPrioridade()->rowCount(), 1);
        QCOMPARE(a->LblTotalPrioridade->text(), QStringLiteral("Total: 1"));
        const int celula = a->Mes().NumeroCelula(QDate::currentDate().day());
        // Cell numbers start at 1 while LblBtn is indexed from 0, hence celula - 1.
        QCOMPARE(a->LblBtn[celula - 1]->text(), QStringLiteral("1"));

        // The same patient again that day: refused with the rule's text.
        a->EdtCodPaciente->setText(QStringLiteral("5"));
        // The exit handler resolves code 5 and fills the name label with the patient's name.
        a->EdtCodPacienteExit();
        QCOMPARE(a->LblNomePaciente->text(), QStringLiteral("Maria Souza"));
        a->BtnAbrirClick();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Atendimento já aberto para o paciente!"));
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta")), 1);
    }

    void presencaOrdemCancelamentoETipos()
    {
        TDialogosTesteEscopo dialogos;
        const QDate hoje = QDate::currentDate();
        const int p2 = F.NovoPaciente(6, QStringLiteral("João Lima"));
        const int c1 = F.Consulta(FProfA, FPaciente, hoje);
        const int c2 = F.Consulta(FProfA, p2, hoje);
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);
        TModeloListaDia* m = a->ModeloNormal();
        QCOMPARE(m->rowCount(), 2);
        // Returns the raw QVariant so the last check can tell a missing or null position apart
        // from a number.
        auto posicao = [&](int c) {
            return F.Valor(QStringLiteral("SELECT Posicao FROM KV_Clinica_Consulta WHERE Ordem = :o"), {{QStringLiteral("o"), c}});
        };

        // Presence for both, in the order the desk registers them.
        a->SelecionarLinha(TLista::Normal, m->LinhaDe(c2));
        // c2 is registered first and so receives position 1; c1 then receives 2.
        a->RegistrarPresenca(TLista::Normal);
        a->SelecionarLinha(TLista::Normal, m->LinhaDe(c1));
        a->RegistrarPresenca(TLista::Normal);
        QCOMPARE(posicao(c2).toInt(), 1);
        QCOMPARE(posicao(c1).toInt(), 2);
        QCOMPARE(a->LblTotalNormal->text(), QStringLiteral("Agendados: 2 / Presentes: 2"));
        QCOMPARE(a->LblPresentes->text(), QStringLiteral("2"));
        // The selection is still on c1, whose presence is already registered.
        a->RegistrarPresenca(TLista::Normal);
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Presença já registrada!"));

        // Move the second one up: positions swap, the selection follows the booking.
        a->Mover(TLista::Normal, true);
        QCOMPARE(posicao(c1).toInt(), 1);
        QCOMPARE(posicao(c2).toInt(), 2);
        // After the move, row 0 of the model holds c1, and the selection is still on it.
        QCOMPARE(m->Linha(0).Atendimento, c1);

        // Cancel with a reason (an empty one is refused and keeps the panel), then undo.
        a->CancelarDesfazer(TLista::Normal);
        QVERIFY(a->PnlCancelarAtendimento->isVisibleTo(a));
        a->ConfirmarCancelamento();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Digite um motivo!"));
        QVERIFY(a->PnlCancelarAtendimento->isVisibleTo(a));
        a->MmMotivoCancelamento->setPlainText(QStringLiteral("desistiu"));
        // The reason memo upper-cases whatever is written to it.
        QCOMPARE(a->MmMotivoCancelamento->toPlainText(), QStringLiteral("DESISTIU"));
        a->ConfirmarCancelamento();
        QVERIFY(!a->PnlCancelarAtendimento->isVisibleTo(a));
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Cancelado FROM KV_Clinica_Consulta WHERE Ordem = :o"), {{QStringLiteral("o"), c1}}), 1);
        QCOMPARE(a->LblTotalNormal->text(), QStringLiteral("Agendados: 1 / Presentes: 1"));
        a->TrocarTipo(TLista::Normal, QStringLiteral("Retorno"));
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Operação não permitida com atendimento cancelado"));
        // Pre-sets a yes to the confirmation question that the next call asks.
        dialogos->ResponderPergunta(true);
        a->CancelarDesfazer(TLista::Normal);
        QVERIFY(dialogos->Mostrou(QStringLiteral("Desfazer cancelamento?")));
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Cancelado FROM KV_Clinica_Consulta WHERE Ordem = :o"), {{QStringLiteral("o"), c1}}), 0);
        // Undoing the cancellation restores c1 to position 1.
        QCOMPARE(posicao(c1).toInt(), 1);

        // Types: return toggles; moving a present patient who is not last is refused.
        a->TrocarTipo(TLista::Normal, QStringLiteral("Retorno"));
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Retorno FROM KV_Clinica_Consulta WHERE Ordem = :o"), {{QStringLiteral("o"), c1}}), 1);
        // c1 sits at position 1 of two present patients, so it is not last and the move is
        // refused; c2, at position 2, is then allowed.
        a->TrocarTipo(TLista::Normal, QStringLiteral("Prioridade"));
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Movar primeiro o registro para o final da lista!"));
        a->SelecionarLinha(TLista::Normal, m->LinhaDe(c2));
        a->TrocarTipo(TLista::Normal, QStringLiteral("Prioridade"));
        QCOMPARE(a->ModeloPrioridade()->rowCount(), 1);
        // Once moved to the priority list, c2's Posicao is either missing or null.
        QVERIFY(!posicao(c2).isValid() || posicao(c2).isNull());
    }

    void presencaForaDoDia()
    {
        TDialogosTesteEscopo dialogos;
        const QDate amanha = QDate::currentDate().addDays(1);
        F.Consulta(FProfA, FPaciente, amanha);
        // Opened without AbrirAgenda because the day to choose is tomorrow, not today.
        auto* a = qobject_cast<TF_Atendimento*>(P->OpenForm());
        a->EdtCodProfissional->setText(QStringLiteral("10"));
        a->EdtCodProfissionalExit();
        // When tomorrow falls in another month or year, for example from 31 December to 1 January,
        // the combos are moved first: index 0 and the next year.
        if (amanha.month() != QDate::currentDate().month())
            a->CBoxMes->setCurrentIndex(amanha.month() - 1);
        if (amanha.year() != QDate::currentDate().year())
            a->CBoxAno->setCurrentText(QString::number(amanha.year()));
        a->EscolherDia(a->Mes().NumeroCelula(amanha.day()));
        QCOMPARE(a->ModeloNormal()->rowCount(), 1);
        a->SelecionarLinha(TLista::Normal, 0);
        a->RegistrarPresenca(TLista::Normal);
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Registrar presença apenas no dia do agendamento!"));
    }

    // The day list prints through the main window's report hook; without an engine the
    // desk is told printing is not available.
    void imprimirPeloGancho()
    {
        TDialogosTesteEscopo dialogos;
        // Creates the report tables, then the next two statements empty them so the print list
        // holds exactly the one item inserted here.
        TGerenciadorTabela(F.C()).CriarTabelaReportBuild(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        F.Executar(QStringLiteral("DELETE FROM rb_item"));
        F.Executar(QStringLiteral("DELETE FROM rb_folder"));
        // RETURNING yields the new folder's id for the item insert.
        TConsulta pasta(F.C(), QStringLiteral("INSERT INTO rb_folder (folder_name, parent_id) VALUES ('Atendimento', 0) RETURNING folder_id"));
        QVERIFY(pasta.Abrir());
        F.Executar(QStringLiteral("INSERT INTO rb_item (folder_id, item_name, item_type, modified, template)"
                                  " VALUES (:p, 'Lista do Dia', 1, :m, 'x')"),
                   {{QStringLiteral("p"), pasta.Inteiro(QStringLiteral("folder_id"))}, {QStringLiteral("m"), QDateTime::currentDateTime()}});
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);
        // Opens the print panel, expects exactly the one report, and emits itemClicked as a click
        // on it would.
        auto escolher = [&] {
            a->Impressao();
            QCOMPARE(a->ListBoxImpressao->count(), 1);
            emit a->ListBoxImpressao->itemClicked(a->ListBoxImpressao->item(0));
        };
        // With no report hook installed, choosing a report only produces the "not available"
        // message.
        P->ImprimirRelatorio = nullptr;
        escolher();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Impressão não disponível nesta versão."));

        QString pastaUsada, nome;
        QVariantMap parametros;
        P->ImprimirRelatorio = [&](const QString& p, const QString& n, const QVariantMap& m) {
            pastaUsada = p;
            nome = n;
            parametros = m;
        };
        dialogos->Limpar();
        escolher();
        // The hook captures local variables by reference and P outlives this test, so it is
        // cleared immediately after use.
        P->ImprimirRelatorio = nullptr;
        QVERIFY(dialogos->Textos().isEmpty());
        QVERIFY(a->PnlImpressao->isHidden());
        QCOMPARE(pastaUsada, QStringLiteral("Atendimento"));
        QCOMPARE(nome, QStringLiteral("Lista do Dia"));
        QCOMPARE(parametros.value(QStringLiteral("Ordem_Profissional")).toInt(), FProfA);
        QCOMPARE(parametros.value(QStringLiteral("Data")).toDate(), QDate::currentDate());
        // Only the presence of the user parameter is checked, not its value.
        QVERIFY(parametros.contains(QStringLiteral("Ordem_Usuario")));
    }

    // Typed key by key into the desk's value field (key filter and reader together): a
    // key is dropped or kept, never turned into another, and the booking stores what
    // the reader reads, or is refused with "Valor inválido!".
    void filtroDosValores_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<qint64>("centavos");   // -1: refused, nothing booked
        QTest::newRow("milhar") << "1.000,00" << "1.000,00" << qint64(100000);
        QTest::newRow("milhar-centavos") << "1.234,56" << "1.234,56" << qint64(123456);
        // The second comma is dropped, leaving "1,23", which reads as 123 centavos.
        QTest::newRow("segunda virgula") << "1,2,3" << "1,23" << qint64(123);
        // Letters are dropped, leaving "12", which reads as 1200 centavos.
        QTest::newRow("letras") << "a1b2" << "12" << qint64(1200);
        // The minus sign passes the filter, but the booking is refused.
        QTest::newRow("negativo") << "-50" << "-50" << qint64(-1);
        QTest::newRow("quatro-decimais") << "33,3333" << "33,3333" << qint64(-1);
        // A dot passes the filter, but "12.5" is refused by the reader.
        QTest::newRow("ponto-decimal") << "12.5" << "12.5" << qint64(-1);
    }
    void filtroDosValores()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, resultado);
        QFETCH(qint64, centavos);
        TDialogosTesteEscopo dialogos;
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);
        a->show();
        // keyClicks sends real key events through the field's filter, so the window must be
        // exposed and the field focused.
        QVERIFY(QTest::qWaitForWindowExposed(a));
        a->ReceberPaciente(QStringLiteral("5"), QStringLiteral("Maria Souza"), FPaciente);
        a->PgCtrlAgendar->setCurrentIndex(2);
        a->EdtReceberValor->clear();
        a->EdtReceberValor->setFocus();
        QTest::keyClicks(a->EdtReceberValor, digitado);
        QCOMPARE(a->EdtReceberValor->text(), resultado);
        dialogos->Limpar();
        a->BtnAbrirClick();
        // A negative expected amount marks a row where the booking must be refused and nothing
        // stored.
        if (centavos < 0) {
            QCOMPARE(dialogos->Ultimo(), QStringLiteral("Valor inválido!"));
            QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta")), 0);
            return;
        }
        TConsulta valor(F.C(), QStringLiteral("SELECT Valor FROM KV_Clinica_Consulta"));
        QVERIFY2(valor.Abrir(), qPrintable(dialogos->Textos().join(u'|')));
        QCOMPARE(valor.Moeda(QStringLiteral("Valor")), TMoeda::DeCentavos(centavos));
    }

    void receberFormata()
    {
        TDialogosTesteEscopo dialogos;
        TF_Atendimento* a = AbrirAgenda(QStringLiteral("10"));
        QVERIFY(a);
        // Without a patient the payment does not start.
        a->PnlBotaoReceberClick();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Paciente não informado!"));
        QVERIFY(!a->PnlReceber->isVisibleTo(a));
        a->ReceberPaciente(QStringLiteral("5"), QStringLiteral("Maria Souza"), FPaciente);
        a->EdtReceberValor->setText(QStringLiteral("200"));
        a->PnlBotaoReceberClick();
        QVERIFY(a->PnlReceber->isVisibleTo(a));
        // The plain value "200" is shown formatted with two decimals.
        QCOMPARE(a->LblAReceber->text(), QStringLiteral("200,00"));
        a->EdtReceberDebito->setText(QStringLiteral("50"));
        // setText does not emit editingFinished, so it is emitted explicitly for the debit entry
        // to be taken into account.
        emit a->EdtReceberDebito->editingFinished();
        // The fill-cash button is found by object name; it puts the remainder in cash: 200 − 50
        // gives 150,00, so the received total is 200,00 and the shortfall is 0,00.
        a->findChild<QToolButton*>(QStringLiteral("BtnPreencherDinheiro"))->click();
        QCOMPARE(a->EdtReceberDinheiro->text(), QStringLiteral("150,00"));
        QCOMPARE(a->LblRecebido->text(), QStringLiteral("200,00"));
        QCOMPARE(a->LblFalta->text(), QStringLiteral("0,00"));
        // Courtesy resets the payment and locks the value.
        a->CkBoxCortesia->click();
        // The receive button's Cor property becomes #ADADAD once courtesy is ticked.
        QCOMPARE(a->PnlBotaoReceber->property("Cor").toString(), QStringLiteral("#ADADAD"));
        QVERIFY(!a->EdtReceberValor->isEnabled());
        // Courtesy also clears the amount already received.
        QVERIFY(a->Recebimento().Recebido.Zero());
    }
};

QTEST_MAIN(TstTelaAgenda)
#include "tst_tela_agenda.moc"
