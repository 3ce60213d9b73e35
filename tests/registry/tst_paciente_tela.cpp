/*
 * Drives the patient window against a real test database and a main window. It checks which tabs
 * and buttons each call mode shows, where a chosen patient is handed back, and what the register,
 * search, delete, CPF, CEP, photo and required-field paths store and report. initTestCase opens
 * the database once and builds the shared session and main window, and init empties the patient,
 * consultation and parameter tables and closes leftover agenda forms so no test sees another's
 * rows or windows. Each test opens a window with Abrir, seeds rows with Inserir and reads results
 * back with Valor, while a dialog scope records messages and supplies scripted answers to
 * questions.
 */
#include "app/uGerais.h"
#include "app/uLogAcesso.h"
#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "platform/db/uConsulta.h"
#include "platform/http/uCep.h"
#include "platform/ui/uDialogosTeste.h"
#include "registry/U_Paciente.h"
#include "registry/uDestinoPaciente.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/platform/http/uServidorCepTeste.h"
#include "tests/support/uFixtureBanco.h"

#include <QApplication>
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An agenda window as the scheduling screens will make it: it takes patients.
class TAgendaFalsa : public QWidget, public TDestinoPaciente {
public:
    // Values from the last hand-over; an empty Codigo and Ordem of -1 mean this agenda never
    // received a patient, which is how devolveParaAgendaCerta tells the two agendas apart.
    QString Codigo, Nome;
    int Ordem = -1;
    // Only stores its arguments, so tests can compare code, name and row order after a pick.
    void ReceberPaciente(const QString& codigo, const QString& nome, int ordem) override
    {
        Codigo = codigo;
        Nome = nome;
        Ordem = ordem;
    }
};

// Builds an 8x8 red JPEG in memory and returns it as base64, giving a real image value to store in
// the Foto column.
QString Base64Jpeg()
{
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    // The buffer must be open for writing before QImage::save can stream the JPEG bytes into it.
    b.open(QIODevice::WriteOnly);
    imagem.save(&b, "JPEG");
    return TGerais::streamToBase64(bytes);
}

} // namespace

// What the patient window itself decides: call modes, hand-back, messages, keys.
class TstPacienteTela : public QObject {
    Q_OBJECT
    TFixtureBanco FBase;
    // Held by unique_ptr so cleanupTestCase can destroy the main window and helpers before the
    // database is released.
    std::unique_ptr<TGerais> FGerais;
    // Session shared with every window through Contexto; tests flip its permission flags and
    // windows opened afterwards see the new values.
    TParametrosSQL FSessao;
    std::unique_ptr<TF_Principal> FPrincipal;
    // Serves as the executable directory and as the place for photo files the photo test writes;
    // it is removed with the test object.
    QTemporaryDir FPasta;
    TConexao& C() { return FBase.C(); }
    // Access log passed to windows; it stays null except while aberturaRegistradaNoLog opens its
    // window.
    TLogAcesso* FLog = nullptr;
    // A new context is built on each call, so each window gets the log pointer as it is at the
    // moment the window is opened.
    TContexto Contexto() { return {C(), *FGerais, FSessao, FPrincipal.get(), FLog}; }

    // A window in a mode, shown and active.
    std::unique_ptr<TF_Paciente> Abrir(int modo, int formId = -1, int ordem = -1)
    {
        auto tela = std::make_unique<TF_Paciente>(Contexto());
        // The unique_ptr owns the window; if closing deleted it, tests that check isVisible after
        // a hand-back would touch a freed widget.
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        // The mode goes in first, then the calling agenda's form id and the patient row order,
        // with -1 meaning none for both.
        tela->setTag(modo);
        tela->DefinirFormID(formId);
        tela->DefinirPaciente(ordem);
        tela->show();
        tela->activateWindow();
        // Waits so focus checks see an active window; the result is ignored, so a window that
        // never activates fails only at later focus comparisons.
        [[maybe_unused]] const bool ativa = QTest::qWaitForWindowActive(tela.get());
        return tela;
    }
    // Inserts a female patient with the given code and name and returns the Ordem the database
    // generates through RETURNING.
    int Inserir(int codigo, const QString& nome, const QString& cpf = QString(), const QString& foto = QString())
    {
        TConsulta q(C(), QStringLiteral("Insert Into KV_Clinica_Paciente (Codigo, Nome, CPF, Sexo, Foto)"
                                        " Values (:c, :n, :cpf, 'F', :f) RETURNING Ordem"));
        // Null cpf or foto arguments are stored as empty strings, not as NULL.
        q.Param(QStringLiteral("c"), codigo).Param(QStringLiteral("n"), nome)
            .Param(QStringLiteral("cpf"), cpf.isNull() ? QStringLiteral("") : cpf)
            .Param(QStringLiteral("f"), foto.isNull() ? QStringLiteral("") : foto);
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    // Returns column 0 of the query's row as text, or a null QString when the query does not open.
    QString Valor(const QString& sql)
    {
        TConsulta q(C(), sql);
        return q.Abrir() ? q.Valor(0).toString() : QString();
    }
    // Types the text and presses Enter, which is what runs the search in these tests.
    static void Pesquisar(TF_Paciente& t, const QString& texto)
    {
        t.edt_Pesquisar->setText(texto);
        QTest::keyClick(t.edt_Pesquisar, Qt::Key_Return);
    }
    // Name and female sex are the fields the tests treat as enough for a save to go through.
    static void Preencher(TF_Paciente& t, const QString& nome)
    {
        t.edt_nome->setText(nome);
        t.RbFeminino->setChecked(true);
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(FBase.Abrir());
        QVERIFY(FBase.CriarTabelas());
        FGerais = std::make_unique<TGerais>(C());
        // User 1 with all three permission flags on; individual tests turn single flags off.
        FSessao.FOrdem_Usuario = QStringLiteral("1");
        FSessao.FCodigo_Usuario = QStringLiteral("1");
        // Ends with a slash so file names can be appended directly.
        FSessao.FDiretorio_Executavel = FPasta.path() + QLatin1Char('/');
        FSessao.FCadastraPaciente_Perfil = true;
        FSessao.FParametrosTela_Perfil = true;
        FSessao.FAtendimento_Perfil = true;
        FPrincipal = std::make_unique<TF_Principal>(TContexto{C(), *FGerais, FSessao});
        // Default factory: every OpenForm returns a TAgendaFalsa, which the static_casts in later
        // tests depend on.
        FPrincipal->RegistrarAgenda([](TContexto&, int) -> QWidget* { return new TAgendaFalsa; });
    }
    void cleanupTestCase()
    {
        // Reverse of creation, since the main window and helpers hold the connection the database
        // owns.
        FPrincipal.reset();
        FGerais.reset();
        FBase.Banco.reset();
    }
    void init()
    {
        C().Executar(QStringLiteral("Delete From KV_Clinica_Paciente"));
        C().Executar(QStringLiteral("Delete From KV_Clinica_Consulta"));
        // Emptied so camposObrigatorios can check that opening a window creates exactly one
        // parameter row.
        C().Executar(QStringLiteral("Delete From KV_Clinica_Paciente_Parametros"));
        // Restores the flag that modos turns off in one row.
        FSessao.FParametrosTela_Perfil = true;
        // Closes agenda windows left by earlier tests; devolveParaAgendaCerta expects its second
        // agenda to get FormID 2, which depends on starting with none open.
        for (const auto& a : FPrincipal->AtendimentoForms())
            delete a.data();
    }

    void modos_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("permissaoParametros");
        // Visible: Pesquisar, Cadastro, Parâmetros tabs, "Cadastrar Nova", "Editar", "Digitalizações".
        QTest::addColumn<QString>("visiveis");
        // Mode 0 with parameter permission shows everything; the next row differs only in the
        // Parameters tab, "PC-NED".
        QTest::newRow("0-menu") << 0 << true << "PCTNED";
        QTest::newRow("0-sem-permissao-parametros") << 0 << false << "PC-NED";
        QTest::newRow("1-novo-agenda") << 1 << true << "-C-NED";
        QTest::newRow("2-novo-digitalizacao") << 2 << true << "-C-NED";
        QTest::newRow("3-receber-pesquisa") << 3 << true << "PCTNED";
        QTest::newRow("4-editar-agenda") << 4 << true << "-C-NED";
        QTest::newRow("5-receber-lancamento") << 5 << true << "PCTNED";
        // Search modes hide the Cadastro tab and the Editar and Digitalizações buttons; mode 102
        // also hides "Cadastrar Nova", giving "P-T---".
        QTest::newRow("100-busca-digitalizacao") << 100 << true << "P-TN--";
        QTest::newRow("101-busca-agenda") << 101 << true << "P-TN--";
        QTest::newRow("102-busca-consulta") << 102 << true << "P-T---";
    }
    void modos()
    {
        QFETCH(int, modo);
        QFETCH(bool, permissaoParametros);
        QFETCH(QString, visiveis);
        FSessao.FParametrosTela_Perfil = permissaoParametros;
        // Code 5 is later expected in edt_id for mode 4; marking the row inactive proves an agenda
        // edit loads inactive patients and offers "Ativar".
        const int ordem = Inserir(5, QStringLiteral("EDITADA PELA AGENDA"));
        // An agenda may name an inactive patient: it is shown all the same.
        C().Executar(QStringLiteral("Update KV_Clinica_Paciente Set Inativo = 1"));
        auto t = Abrir(modo, -1, ordem);
        // Checks tab visibility by index, since a hidden tab stays in the tab widget.
        auto aba = [&t](QWidget* w) { return t->PgCtrlPrincipal->isTabVisible(t->PgCtrlPrincipal->indexOf(w)); };
        // One letter or '-' per position in the order of the column comment, so mode 101 builds
        // 'P','-','T','N','-','-' into "P-TN--".
        const QString vistos = QString(aba(t->Tab_Pesquisa) ? u'P' : u'-') + (aba(t->Tab_Cadastro) ? u'C' : u'-')
                             + (aba(t->Tab_Parametros) ? u'T' : u'-') + (t->ImgPesquisarNovo->isHidden() ? u'-' : u'N')
                             + (t->BtnEditar->isHidden() ? u'-' : u'E') + (t->BtnDigitalizar->isHidden() ? u'-' : u'D');
        QCOMPARE(vistos, visiveis);
        // Digitalizações is disabled in every listed mode, even where it is visible.
        QVERIFY(!t->BtnDigitalizar->isEnabled());
        // Search modes put the cursor in the search box so the user can type at once.
        if (modo >= 100)
            QCOMPARE(QApplication::focusWidget(), t->edt_Pesquisar);
        if (modo == 1 || modo == 2)
            QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Novo"));
        if (modo == 4) {
            QCOMPARE(t->edt_nome->text(), QStringLiteral("EDITADA PELA AGENDA"));
            QCOMPARE(t->edt_id->text(), QStringLiteral("5"));
            QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Edição"));
            QCOMPARE(t->PgCtrlPrincipal->currentWidget(), t->Tab_Cadastro);
            QVERIFY(!t->ImgAtivar->isHidden());
        }
    }

    // The agenda that opened the picker receives the patient; another open agenda does not.
    void devolveParaAgendaCerta()
    {
        TDialogosTesteEscopo dialogos;
        // Both casts hold only while the TAgendaFalsa factory is registered.
        auto* agenda1 = static_cast<TAgendaFalsa*>(FPrincipal->OpenForm());
        auto* agenda2 = static_cast<TAgendaFalsa*>(FPrincipal->OpenForm());
        QCOMPARE(agenda2->property("FormID").toInt(), 2);
        const int ordem = Inserir(8, QStringLiteral("ANA PICKER"));
        // Form id 2 names agenda2, so the pick must go there and not to agenda1.
        auto t = Abrir(TF_Paciente::ModoBuscarAgenda, 2);
        QSignalSpy escolhido(t.get(), &TF_Paciente::PacienteEscolhido);
        Pesquisar(*t, QStringLiteral("PICKER"));
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("1"));
        // A search with results moves focus to the grid, so the following Enter picks the
        // highlighted row.
        QCOMPARE(QApplication::focusWidget(), t->DBGridPesquisa);
        QTest::keyClick(t->DBGridPesquisa, Qt::Key_Return);
        QCOMPARE(agenda2->Codigo, QStringLiteral("8"));
        QCOMPARE(agenda2->Nome, QStringLiteral("ANA PICKER"));
        QCOMPARE(agenda2->Ordem, ordem);
        QCOMPARE(agenda1->Codigo, QString());
        QCOMPARE(escolhido.size(), 1);
        // The picker hides itself after handing the patient back.
        QVERIFY(!t->isVisible());
        QVERIFY(dialogos->Mensagens().isEmpty());
    }

    // An agenda window without the interface still gets its named fields filled.
    void devolveParaCamposDaAgenda()
    {
        // A plain widget with no TDestinoPaciente base, only children named EdtCodPaciente and
        // LblNomePaciente, which the window fills by name.
        FPrincipal->RegistrarAgenda([](TContexto&, int) -> QWidget* {
            auto* w = new QWidget;
            (new QLineEdit(w))->setObjectName(QStringLiteral("EdtCodPaciente"));
            (new QLabel(w))->setObjectName(QStringLiteral("LblNomePaciente"));
            return w;
        });
        QWidget* agenda = FPrincipal->OpenForm();
        // Puts the default factory back so later tests that cast OpenForm's result still get
        // TAgendaFalsa.
        FPrincipal->RegistrarAgenda([](TContexto&, int) -> QWidget* { return new TAgendaFalsa; });
        const int ordem = Inserir(9, QStringLiteral("BIA"));
        auto t = Abrir(TF_Paciente::ModoBuscarAgenda, agenda->property("FormID").toInt());
        // Searching by the code "9" finds the patient as well as searching by name does.
        Pesquisar(*t, QStringLiteral("9"));
        t->BtnEditar->click();   // hidden in this mode, but Enter and double click act the same
        QCOMPARE(agenda->findChild<QLineEdit*>(QStringLiteral("EdtCodPaciente"))->text(), QStringLiteral("9"));
        auto* nome = agenda->findChild<QLabel*>(QStringLiteral("LblNomePaciente"));
        QCOMPARE(nome->text(), QStringLiteral("BIA"));
        // The row order travels in the label's "Tag" property, here the value Inserir returned.
        QCOMPARE(nome->property("Tag").toInt(), ordem);
    }

    void agendaFechadaFormularioNaoEncontrado()
    {
        TDialogosTesteEscopo dialogos;
        Inserir(3, QStringLiteral("CARLA"));
        // No agenda with form id 7 is open, since init closed them all, so the hand-back has no
        // target.
        auto t = Abrir(TF_Paciente::ModoBuscarAgenda, 7);
        QSignalSpy escolhido(t.get(), &TF_Paciente::PacienteEscolhido);
        Pesquisar(*t, QStringLiteral("CARLA"));
        QTest::keyClick(t->DBGridPesquisa, Qt::Key_Return);
        QCOMPARE(dialogos->Textos(), QStringList{"Formulário não encontrado."});
        // No target means no PacienteEscolhido signal, only the message.
        QCOMPARE(escolhido.size(), 0);
    }

    // Modes that pick for a non-agenda screen fill the fields that screen gave.
    void devolveParaDestinoDoChamador()
    {
        const int ordem = Inserir(4, QStringLiteral("DORA"));
        // Stack widgets act as the calling screen's fields; DefinirDestino is set after the window
        // is open, before the pick.
        QLineEdit codigo;
        QLabel nome;
        auto t = Abrir(TF_Paciente::ModoClientePesquisaReceber);
        t->DefinirDestino(&codigo, &nome);
        Pesquisar(*t, QStringLiteral("DORA"));
        t->BtnEditar->click();
        QCOMPARE(codigo.text(), QStringLiteral("4"));
        QCOMPARE(nome.text(), QStringLiteral("DORA"));
        QCOMPARE(nome.property("Tag").toInt(), ordem);
        QVERIFY(!t->isVisible());
    }

    // "Cadastrar Nova" from the agenda picker registers and hands the new patient back.
    void novoPeloPickerDaAgenda_data()
    {
        QTest::addColumn<bool>("retornar");
        QTest::newRow("sim") << true;
        QTest::newRow("nao") << false;
    }
    void novoPeloPickerDaAgenda()
    {
        QFETCH(bool, retornar);
        TDialogosTesteEscopo dialogos;
        auto* agenda = static_cast<TAgendaFalsa*>(FPrincipal->OpenForm());
        auto t = Abrir(TF_Paciente::ModoBuscarAgenda, agenda->property("FormID").toInt());
        t->edt_Pesquisar->setText(QStringLiteral("ELISA NOVA"));
        // "Cadastrar Nova" switches the picker to ModoNovoAgenda and carries the search text over
        // as the new name.
        t->ImgPesquisarNovo->click();
        QCOMPARE(t->Tag(), int(TF_Paciente::ModoNovoAgenda));
        QCOMPARE(t->edt_nome->text(), QStringLiteral("ELISA NOVA"));
        t->RbFeminino->setChecked(true);
        // The answer must be queued before the click that asks "Retornar a tela anterior ?".
        dialogos->ResponderPergunta(retornar);
        t->BtnGravar->click();
        QCOMPARE(dialogos->Textos(), QStringList{"Retornar a tela anterior ?"});
        // init emptied the table, so this single row is the patient just saved.
        const QString codigo = Valor(QStringLiteral("Select Codigo From KV_Clinica_Paciente"));
        QCOMPARE(t->edt_id->text(), codigo);
        QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Edição"));
        // With "nao" the agenda gets nothing and the window stays open on the saved record in edit
        // mode.
        QCOMPARE(agenda->Codigo, retornar ? codigo : QString());
        QCOMPARE(t->isVisible(), !retornar);
    }

    void cadastrarNovaSemPermissao()
    {
        TDialogosTesteEscopo dialogos;
        // init does not reset this flag, so it is restored right after the click, before any
        // QCOMPARE can return early and leave it off.
        FSessao.FCadastraPaciente_Perfil = false;
        auto t = Abrir(TF_Paciente::ModoCadastro);
        t->ImgPesquisarNovo->click();
        FSessao.FCadastraPaciente_Perfil = true;
        QCOMPARE(dialogos->Textos(), QStringList{"Sem permissão para esse recurso!"});
        // Refused, the window stays on the search tab.
        QCOMPARE(t->PgCtrlPrincipal->currentWidget(), t->Tab_Pesquisa);
    }

    void criarEditarInativarExcluir()
    {
        TDialogosTesteEscopo dialogos;
        auto t = Abrir(TF_Paciente::ModoCadastro);
        t->BtnNovo->click();
        Preencher(*t, QStringLiteral("FABIO"));
        t->BtnGravar->click();
        QVERIFY(dialogos->Mensagens().isEmpty());
        // In an empty table the first saved patient gets code 1, and the save fills the
        // registration date.
        QCOMPARE(t->edt_id->text(), QStringLiteral("1"));
        QVERIFY(!t->Lbl_Data_Cadastro->text().isEmpty());

        t->edt_nome->setText(QStringLiteral("FABIO EDITADO"));
        // Inactivating only takes effect on the following save, which writes Inativo = 1 in the
        // same row.
        t->ImgInativar->click();
        t->BtnGravar->click();
        QCOMPARE(Valor(QStringLiteral("Select Nome From KV_Clinica_Paciente")), QStringLiteral("FABIO EDITADO"));
        QCOMPARE(Valor(QStringLiteral("Select Inativo From KV_Clinica_Paciente")).toInt(), 1);
        QCOMPARE(Valor(QStringLiteral("Select COUNT(*) From KV_Clinica_Paciente")), QStringLiteral("1"));

        // The default status filter hides it; "Todos" finds it and editing shows "Ativar".
        t->PgCtrlPrincipal->setCurrentWidget(t->Tab_Pesquisa);
        Pesquisar(*t, QStringLiteral("FABIO"));
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("0"));
        t->CBoxStatus->setCurrentText(QStringLiteral("Todos"));
        Pesquisar(*t, QStringLiteral("FABIO"));
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("1"));
        t->BtnEditar->click();
        QVERIFY(t->ImgAtivar->isVisibleTo(t.get()));

        // A consultation pointing at this patient blocks deletion; the window only offers
        // inactivation.
        const int ordem = t->OrdemNaTela();
        TConsulta(C(), QStringLiteral("Insert Into KV_Clinica_Consulta (Ordem_Paciente, Ordem_Profissional) Values (:p, 1)"))
            .Param(QStringLiteral("p"), ordem).Executar();
        dialogos->ResponderPergunta(true);
        t->ImgExcluir->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Existem consultas relacionadas a esse cadastro, não será possível "
                                                    "sua exclusão, podendo apenas ser inativado!"));
        // With the consultation removed, deletion asks for confirmation and, answered yes, removes
        // the row and resets the form to a new record.
        C().Executar(QStringLiteral("Delete From KV_Clinica_Consulta"));
        dialogos->Limpar();
        dialogos->ResponderPergunta(true);
        t->ImgExcluir->click();
        QCOMPARE(dialogos->Textos(), QStringList{"Confirmar Exclusão?"});
        QCOMPARE(Valor(QStringLiteral("Select COUNT(*) From KV_Clinica_Paciente")), QStringLiteral("0"));
        QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Novo"));
        QCOMPARE(t->edt_nome->text(), QString());

        dialogos->Limpar();
        // No answer is queued; with no record on screen the window reports "Cliente não
        // encontrado!" instead of asking.
        t->ImgExcluir->click();
        QCOMPARE(dialogos->Textos(), QStringList{"Cliente não encontrado!"});
    }

    // Opening a record from the list writes its "Abrir" row naming the patient and the screen.
    void aberturaRegistradaNoLog()
    {
        TDialogosTesteEscopo dialogos;
        const int ordem = Inserir(301, QStringLiteral("MARIA DO LOG"));
        // t is declared after log, so the window is destroyed first and never outlives the log it
        // was given.
        TLogAcesso log(C(), FSessao);
        FLog = &log;
        auto t = Abrir(TF_Paciente::ModoCadastro);
        // Cleared at once so windows opened later do not get a pointer to this stack object.
        FLog = nullptr;
        // Compared relatively because opening the window may itself write log rows.
        const auto antes = TLogAcesso::Consultar(C(), ordem, QDate::currentDate(), QDate::currentDate()).size();
        t->PgCtrlPrincipal->setCurrentWidget(t->Tab_Pesquisa);
        Pesquisar(*t, QStringLiteral("MARIA DO LOG"));
        t->BtnEditar->click();
        QCOMPARE(t->OrdemNaTela(), ordem);
        const auto acessos = TLogAcesso::Consultar(C(), ordem, QDate::currentDate(), QDate::currentDate());
        QCOMPARE(acessos.size(), antes + 1);
        QCOMPARE(acessos.last().Acao, TLogAcesso::Abrir);
        QCOMPARE(acessos.last().Tela, QStringLiteral("Cadastro de Paciente"));
        QCOMPARE(acessos.last().Paciente, QStringLiteral("MARIA DO LOG"));
    }

    void cpfEmUsoPrendeOFoco()
    {
        TDialogosTesteEscopo dialogos;
        // The existing owner, code 21, whose code must appear in the message.
        Inserir(21, QStringLiteral("DONO"), QStringLiteral("52998224725"));
        auto t = Abrir(TF_Paciente::ModoCadastro);
        t->BtnNovo->click();
        QCOMPARE(QApplication::focusWidget(), t->Medt_CPF);
        QTest::keyClicks(t->Medt_CPF, QStringLiteral("52998224725"));
        // The mask formats the 11 typed digits as 529.982.247-25.
        QCOMPARE(t->Medt_CPF->text(), QStringLiteral("529.982.247-25"));
        QTest::keyClick(t->Medt_CPF, Qt::Key_Tab);
        // QTRY because the check runs on leaving the field, and both the message and the return of
        // focus may arrive through the event loop.
        QTRY_COMPARE(dialogos->Textos(), QStringList{"CPF em uso pelo código: 21"});
        QTRY_COMPARE(QApplication::focusWidget(), t->Medt_CPF);

        // A click on "Gravar" without leaving the field is refused the same way.
        Preencher(*t, QStringLiteral("OUTRO"));
        dialogos->Limpar();
        t->BtnGravar->click();
        // Saving while focus is still in the CPF field runs the same check, so the table stays at
        // one row.
        QCOMPARE(dialogos->Textos(), QStringList{"CPF em uso pelo código: 21"});
        QCOMPARE(Valor(QStringLiteral("Select COUNT(*) From KV_Clinica_Paciente")), QStringLiteral("1"));
    }

    void similarAvisaENaoBloqueia()
    {
        TDialogosTesteEscopo dialogos;
        auto t = Abrir(TF_Paciente::ModoCadastro);
        t->BtnNovo->click();
        Preencher(*t, QStringLiteral("GEMEA"));
        t->Medt_data_nascimento->setText(QStringLiteral("01/02/2003"));
        t->BtnGravar->click();
        t->BtnNovo->click();
        Preencher(*t, QStringLiteral("GEMEA"));
        t->Medt_data_nascimento->setText(QStringLiteral("01/02/2003"));
        // Called directly so the similarity warning can be seen apart from the save that follows.
        t->Valida_Cadastro();
        QCOMPARE(dialogos->Textos(), QStringList{"Cadastro similar ( Nome e Data de Nascimento ) \n Existente no Código: 1"});
        t->BtnGravar->click();
        // The warning does not block: both rows with equal name and birth date are stored.
        QCOMPARE(Valor(QStringLiteral("Select COUNT(*) From KV_Clinica_Paciente")), QStringLiteral("2"));
    }

    void camposObrigatorios()
    {
        TDialogosTesteEscopo dialogos;
        auto t = Abrir(TF_Paciente::ModoCadastro);
        // Opening the window created the parameters row with the switches off.
        QCOMPARE(Valor(QStringLiteral("Select COUNT(*) From KV_Clinica_Paciente_Parametros")), QStringLiteral("1"));
        // A click on the check box writes the switch straight away, without a save.
        t->CkBoxObrigaTelefone->click();
        QCOMPARE(Valor(QStringLiteral("Select Obrigar_Telefone From KV_Clinica_Paciente_Parametros")).toInt(), 1);
        QCOMPARE(Valor(QStringLiteral("Select Obrigar_CPF From KV_Clinica_Paciente_Parametros")).toInt(), 0);

        // The next window reads the switch and enforces it.
        t.reset();
        auto outra = Abrir(TF_Paciente::ModoCadastro);
        QVERIFY(outra->CkBoxObrigaTelefone->isChecked());
        outra->BtnNovo->click();
        Preencher(*outra, QStringLiteral("SEM FONE"));
        outra->BtnGravar->click();
        QCOMPARE(dialogos->Textos(), QStringList{"Informe o telefone!"});
        // Focus goes to the missing field and nothing is inserted.
        QCOMPARE(QApplication::focusWidget(), outra->edt_telefone);
        QCOMPARE(Valor(QStringLiteral("Select COUNT(*) From KV_Clinica_Paciente")), QStringLiteral("0"));
    }

    void teclasDosCampos()
    {
        auto t = Abrir(TF_Paciente::ModoCadastro);
        t->BtnNovo->click();
        // Backspace or Delete in a masked field empties the whole field.
        for (QLineEdit* e : {t->Medt_CPF, t->Medt_data_nascimento, t->MEdt_Cep}) {
            for (const auto tecla : {Qt::Key_Backspace, Qt::Key_Delete}) {
                e->setFocus();
                QTest::keyClicks(e, QStringLiteral("12345"));
                // Digitos keeps only the digits, so the mask's placeholder characters don't count
                // as content.
                QVERIFY(!TPacientes::Digitos(e->text()).isEmpty());
                QTest::keyClick(e, tecla);
                QCOMPARE(TPacientes::Digitos(e->text()), QString());
            }
        }
        t->Medt_CPF->setFocus();
        QTest::keyClick(t->Medt_CPF, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t->edt_nome);
        QTest::keyClick(t->edt_nome, Qt::Key_Return);
        // Enter in an empty name keeps focus there.
        QCOMPARE(QApplication::focusWidget(), t->edt_nome);   // empty name stays
        QTest::keyClicks(t->edt_nome, QStringLiteral("maria"));
        QCOMPARE(t->edt_nome->text(), QStringLiteral("MARIA"));
        QTest::keyClick(t->edt_nome, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t->Medt_data_nascimento);
        QTest::keyClicks(t->edt_telefone, QStringLiteral("81a9-9"));
        // The phone field drops letters and dashes, so typing "81a9-9" leaves "8199".
        QCOMPARE(t->edt_telefone->text(), QStringLiteral("8199"));
        QTest::mouseDClick(t->edt_telefone, Qt::LeftButton);
        // A double click on the phone field copies it into the WhatsApp field.
        QCOMPARE(t->edt_whatsapp->text(), QStringLiteral("8199"));
    }

    void cep()
    {
        TDialogosTesteEscopo dialogos;
        TServidorCepTeste servidor;
        // JSON the local server returns for any lookup.
        servidor.Corpo = R"({"logradouro":"Rua da Aurora","bairro":"Boa Vista","uf":"PE","localidade":"Recife"})";
        auto t = Abrir(TF_Paciente::ModoCadastro);
        // Points the window's CEP lookup at the local server instead of the public service.
        t->Cep().DefinirEndereco(servidor.Base());
        t->BtnNovo->click();
        t->MEdt_Cep->setFocus();
        QTest::keyClicks(t->MEdt_Cep, QStringLiteral("50050000"));
        QTest::keyClick(t->MEdt_Cep, Qt::Key_Return);
        QTRY_COMPARE(t->edt_cidade->text(), QStringLiteral("Recife"));
        // The street is stored in upper case, while the district and city stay as the service sent
        // them.
        QCOMPARE(t->edt_endereco->text(), QStringLiteral("RUA DA AURORA"));
        QCOMPARE(t->edt_bairro->text(), QStringLiteral("Boa Vista"));
        QCOMPARE(t->cbox_estado->currentText(), QStringLiteral("PE"));
        QCOMPARE(QApplication::focusWidget(), t->edt_numero);
        // Exactly one request, with only the CEP digits in the path.
        QCOMPARE(servidor.Pedidos, (QList<QByteArray>{"GET /ws/50050000/json HTTP/1.1"}));

        // The same code again with an address on screen asks nothing.
        t->edt_cidade->setText(QStringLiteral("OLINDA"));
        t->MEdt_Cep->setFocus();
        QTest::keyClick(t->MEdt_Cep, Qt::Key_Return);
        // No request is expected, so there is nothing to poll; a fixed wait gives a wrong request
        // time to arrive.
        QTest::qWait(100);
        QCOMPARE(servidor.Pedidos.size(), 1);
        QCOMPARE(t->edt_cidade->text(), QStringLiteral("OLINDA"));

        // A silent service: a message after the time limit, nothing changed.
        TServidorCepTeste mudo;
        mudo.Mudo = true;
        t->Cep().DefinirEndereco(mudo.Base());
        // A 200 ms limit keeps the silent-service case short.
        t->Cep().DefinirTempoLimite(200);
        t->MEdt_Cep->clear();
        QTest::keyClicks(t->MEdt_Cep, QStringLiteral("01001000"));
        QTest::keyClick(t->MEdt_Cep, Qt::Key_Return);
        QTRY_COMPARE(dialogos->Textos(), QStringList{"O serviço de CEP não respondeu a tempo. Endereço não alterado."});
        // After the timeout the fields keep the earlier values.
        QCOMPARE(t->edt_cidade->text(), QStringLiteral("OLINDA"));
        QCOMPARE(t->edt_endereco->text(), QStringLiteral("RUA DA AURORA"));
        // Enter again tries again.
        QTest::keyClick(t->MEdt_Cep, Qt::Key_Return);
        // The second Enter sends a new request to the same silent server.
        QTRY_COMPARE(mudo.Pedidos.size(), 2);
    }

    void fotoMantidaQuandoNaoMuda()
    {
        TDialogosTesteEscopo dialogos;
        const QString jpeg = Base64Jpeg();
        Inserir(60, QStringLiteral("COM FOTO"), QString(), jpeg);
        auto t = Abrir(TF_Paciente::ModoCadastro);
        Pesquisar(*t, QStringLiteral("60"));
        t->BtnEditar->click();
        // Editing an unrelated field and saving keeps the stored base64 byte for byte.
        QVERIFY(t->TemFoto());
        t->edt_numero->setText(QStringLiteral("10"));
        t->BtnGravar->click();
        QCOMPARE(Valor(QStringLiteral("Select Foto From KV_Clinica_Paciente")), jpeg);

        // A chosen file is stored in its format; removing the photo clears the column.
        const QString arquivo = FPasta.filePath(QStringLiteral("foto.png"));
        QImage(4, 4, QImage::Format_RGB32).save(arquivo);
        // Replaces the file dialog so the test chooses the file without user input.
        t->EscolherArquivoFoto = [arquivo] { return arquivo; };
        t->ImgEditaFoto->click();
        t->BtnGravar->click();
        // Retorna_Extensao_Base64 reads the image format from the stored value, showing the PNG
        // was stored as PNG.
        QCOMPARE(TGerais::Retorna_Extensao_Base64(Valor(QStringLiteral("Select Foto From KV_Clinica_Paciente"))),
                 QStringLiteral("PNG"));
        t->ImgApagarFoto->click();
        t->BtnGravar->click();
        // Removing the photo and saving leaves the column empty.
        QCOMPARE(Valor(QStringLiteral("Select Foto From KV_Clinica_Paciente")), QString());

        // A path to a file that does not exist is rejected with a message.
        t->EscolherArquivoFoto = [this] { return FPasta.filePath(QStringLiteral("nao-existe.png")); };
        t->ImgEditaFoto->click();
        QCOMPARE(dialogos->Textos(), QStringList{"Arquivo não existe."});
    }
};

// Creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TstPacienteTela)
#include "tst_paciente_tela.moc"
