/*
 * Drives the TF_Usuarios screen through its widgets against a prepared database, then reads the
 * stored rows to see what a click really saved. initTestCase builds one TF_Principal whose agenda
 * factory returns a bare widget with the two fields the screen fills, and which can open the
 * specialty screen by name. Each slot opens its own TDialogosTesteEscopo, which records messages
 * and answers questions so no dialog blocks. Screens kept on the stack have delete-on-close turned
 * off. The agenda hand-back slots create the screen on the heap and watch it disappear through a
 * QPointer.
 */
#include "uAmbienteTela.h"

#include "access/U_Usuario.h"
#include "app/u_Principal.h"
#include "platform/ui/uDialogosTeste.h"
#include "registry/U_Especialidade.h"

#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// What the users screen decides itself: the password field, the opening modes and
// the hand-back to the agenda, the photo, and the registry pictures it opens.
class TstUsuarioTela : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    // Main window shared by every slot; it opens agendas and named screens and gives each
    // TF_Usuarios its context. It is released in cleanupTestCase.
    std::unique_ptr<TF_Principal> P;
    int FPerfil = 0;
    int FUnidade = 0;
    int FEspecialidade = 0;

    // Reads the stored hash directly, giving an empty text when the row is missing.
    QString Senha(int ordem)
    {
        TConsulta q(A.C(), QStringLiteral("SELECT Senha FROM KV_Clinica_Usuario WHERE Ordem = :o"));
        q.Param(QStringLiteral("o"), ordem);
        return q.Abrir() ? q.Texto(QStringLiteral("Senha")) : QString();
    }
    // Reads the stored photo text directly, giving an empty text when the row is missing.
    QString Foto(int ordem)
    {
        TConsulta q(A.C(), QStringLiteral("SELECT Foto FROM KV_Clinica_Usuario WHERE Ordem = :o"));
        q.Param(QStringLiteral("o"), ordem);
        return q.Abrir() ? q.Texto(QStringLiteral("Foto")) : QString();
    }
    // Fills the required fields of a new user.
    void Preencher(TF_Usuarios& t, const QString& apelido, const QString& senha)
    {
        // Typed in lower case. Later checks find "DRA ANA" in the table and "DR NOVO DA SILVA" on
        // the agenda, so the screen's upper-casing is exercised as well.
        QTest::keyClicks(t.edt_Apelido, apelido.toLower());
        QTest::keyClicks(t.edt_Nome, apelido.toLower() + QStringLiteral(" da silva"));
        QTest::keyClicks(t.edt_Senha, senha);
        // The profile is chosen by its key stored as item data, not by its position.
        t.CBoxPerfil->setCurrentIndex(t.CBoxPerfil->findData(FPerfil));
    }
    // Finds a user on the search tab and loads it into the record tab.
    void Editar(TF_Usuarios& t, const QString& apelido)
    {
        t.PgCtrlPrincipal->setCurrentWidget(t.Tab_Pesquisa);
        t.edt_Pesquisar->setText(apelido);
        t.ImgPesquisa->click();
        QCOMPARE(t.LblTotalRegistros->text(), QStringLiteral("1"));
        t.BtnEditar->click();
        QCOMPARE(t.edt_Apelido->text(), apelido);
    }
    // An agenda window as the scheduling screens name their professional fields.
    static QWidget* Agenda()
    {
        auto* w = new QWidget;
        (new QLineEdit(w))->setObjectName(QStringLiteral("EdtCodProfissional"));
        (new QLabel(w))->setObjectName(QStringLiteral("LblNomeProfissional"));
        return w;
    }
    static QString CodigoNa(QWidget* agenda) { return agenda->findChild<QLineEdit*>(QStringLiteral("EdtCodProfissional"))->text(); }
    static QLabel* RotuloNa(QWidget* agenda) { return agenda->findChild<QLabel*>(QStringLiteral("LblNomeProfissional")); }

private slots:
    void initTestCase()
    {
        // The session is signed in as user 1, code 1, at FUnidade with the attendance right. The
        // basic-register right is set and cleared inside cadastrarNovaEspecialidade.
        QUELVORA_EXIGIR_BANCO(A.Banco);
        QVERIFY(A.Preparar());
        FPerfil = A.CriarPerfil(QStringLiteral("MEDICOS"), {QStringLiteral("Consulta")});
        FUnidade = A.CriarUnidade(QStringLiteral("CENTRO"));
        TConsulta esp(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES (1, 'CARDIOLOGIA') RETURNING Ordem"));
        esp.Abrir();
        FEspecialidade = esp.Inteiro(QStringLiteral("Ordem"));
        A.Sessao.FOrdem_Usuario = QStringLiteral("1");
        A.Sessao.FCodigo_Usuario = QStringLiteral("1");
        A.Sessao.FOrdem_Unidade_Logada = QString::number(FUnidade);
        A.Sessao.FAtendimento_Perfil = true;
        P = std::make_unique<TF_Principal>(A.Contexto());
        P->RegistrarAgenda([](TContexto&, int) { return Agenda(); });
        // Registered under the key that TelaAberta looks up later.
        P->RegistrarTela(QStringLiteral("TF_Especilidade"), [](TContexto& c) -> QWidget* { return new TF_Especilidade(c); });
    }
    void cleanupTestCase() { P.reset(); }

    void senhaNuncaMostradaEVaziaMantem()
    {
        TDialogosTesteEscopo dialogos;
        TF_Usuarios t(P->Contexto());
        t.setAttribute(Qt::WA_DeleteOnClose, false);
        t.show();
        // New-record mode starts with access ticked, type "Outro", the collaborator group shown,
        // and the chat tab hidden until the user has a row.
        t.ImgPesquisarNovo->click();
        QCOMPARE(t.BtnGravar->text(), QStringLiteral("Gravar Novo"));
        QVERIFY(t.CkBoxAcessoLiberado->isChecked());
        QCOMPARE(t.CBoxTipo->currentText(), QStringLiteral("Outro"));
        QVERIFY(t.GpBoxColaborador->isVisible());
        QVERIFY(!t.PgCtrlCadastro->isTabVisible(t.PgCtrlCadastro->indexOf(t.Tab_Chat)));

        // Index 2 switches to the professional group. Its hours button needs a saved user, so
        // before the first save it only asks to save.
        t.CBoxTipo->setCurrentIndex(2);
        QVERIFY(t.GpBoxProfissional->isVisible());
        QVERIFY(t.GpBoxColaborador->isHidden());
        t.BtnHorariosProfissional->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Grave antes!"));

        // A new user must get a password.
        Preencher(t, QStringLiteral("DRA ANA"), QString());
        t.BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe a senha!"));
        // The failed save puts focus on the password field.
        QCOMPARE(t.focusWidget(), t.edt_Senha);
        QTest::keyClicks(t.edt_Senha, QStringLiteral("abc123"));
        t.BtnGravar->click();
        // After the first save the screen is in edit mode with the new code filled in and the
        // typed password cleared from the field.
        QCOMPARE(t.BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QVERIFY(t.OrdemAtual() > 0);
        QVERIFY(!t.edt_Codigo->text().isEmpty());
        QVERIFY(t.edt_Senha->text().isEmpty());
        QVERIFY(t.PgCtrlCadastro->isTabVisible(t.PgCtrlCadastro->indexOf(t.Tab_Chat)));
        const int ordem = t.OrdemAtual();
        const QString hash = Senha(ordem);
        QVERIFY(TSenhaUsuario::Verificar(hash, QStringLiteral("abc123")));

        // Editing shows no password; saving with the field empty keeps the stored one.
        Editar(t, QStringLiteral("DRA ANA"));
        QVERIFY(t.edt_Senha->text().isEmpty());
        QCOMPARE(t.CBoxTipo->currentIndex(), 2);
        QCOMPARE(t.BtnGravar->text(), QStringLiteral("Gravar Edição"));
        t.edt_Nome->setText(QStringLiteral("ANA MARIA"));
        t.BtnGravar->click();
        // The hash is unchanged, byte for byte, after a save with the field empty.
        QCOMPARE(Senha(ordem), hash);
        QCOMPARE(A.Contar(QStringLiteral("KV_Clinica_Usuario"), QStringLiteral("Nome = 'ANA MARIA'")), 1);

        QTest::keyClicks(t.edt_Senha, QStringLiteral("nova-senha"));
        t.BtnGravar->click();
        QVERIFY(TSenhaUsuario::Verificar(Senha(ordem), QStringLiteral("nova-senha")));
        QVERIFY(t.edt_Senha->text().isEmpty());
        // One row under the nickname shows that both saves updated the same user and never
        // inserted a second one.
        QCOMPARE(A.Contar(QStringLiteral("KV_Clinica_Usuario"), QStringLiteral("Apelido = 'DRA ANA'")), 1);
    }

    // At a 1366 x 768 desk the search grid shows every column of a professional with long
    // values without a sideways scroll.
    void gradeSemRolagemLateral()
    {
        // Every column listed in the search grid gets a long value, so the widest text in each
        // column decides the grid's width.
        A.CriarUsuario(900, QStringLiteral("Raimundo Nascimento Rodrigues"), QStringLiteral("x"), FPerfil,
                       {{QStringLiteral("Apelido"), QStringLiteral("Dra. Fernanda")},
                        {QStringLiteral("Usar_Sistema"), true},
                        {QStringLiteral("Ordem_Especialidade"), FEspecialidade},
                        {QStringLiteral("Avisar_T_Normais_Dia"), 14},
                        {QStringLiteral("Avisar_T_Retornos_Dia"), 4},
                        {QStringLiteral("CRM"), QStringLiteral("64088-GO")},
                        {QStringLiteral("Ordem_Unidade_Atendimento"), FUnidade},
                        {QStringLiteral("Tipo"), QStringLiteral("2")},
                        {QStringLiteral("Valor_Consulta"), QStringLiteral("1380.00")}});
        TF_Usuarios t(P->Contexto());
        t.setAttribute(Qt::WA_DeleteOnClose, false);
        t.resize(1350, 680);   // what it takes on a 1366-pixel screen
        t.show();
        // Waits until the window is exposed so columns are sized against the real width.
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.ImgPesquisa->click();
        QVERIFY(t.DBGridPesquisa->model()->rowCount() > 0);
        // Lets pending layout run before the scrollbar is read. A maximum of 0 means nothing lies
        // outside the view sideways.
        QCoreApplication::processEvents();
        QCOMPARE(t.DBGridPesquisa->horizontalScrollBar()->maximum(), 0);
    }

    // The photo is an 8 x 8 PNG in a temporary folder, so nothing outside it is written.
    void foto()
    {
        TDialogosTesteEscopo dialogos;
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("foto.png"));
        QImage imagem(8, 8, QImage::Format_RGB32);
        imagem.fill(Qt::blue);
        QVERIFY(imagem.save(arquivo));

        TF_Usuarios t(P->Contexto());
        t.setAttribute(Qt::WA_DeleteOnClose, false);
        t.show();
        t.ImgPesquisarNovo->click();
        // EscolherArquivoFoto replaces the file dialog. A path that does not exist only shows a
        // message.
        t.EscolherArquivoFoto = [&] { return pasta.filePath(QStringLiteral("nao-existe.png")); };
        t.ImgCarregarFoto->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Arquivo não existe."));
        t.EscolherArquivoFoto = [&] { return arquivo; };
        t.ImgCarregarFoto->click();
        Preencher(t, QStringLiteral("FOTOGRAFO"), QStringLiteral("x1"));
        t.BtnGravar->click();
        const int ordem = t.OrdemAtual();
        const QString gravada = Foto(ordem);
        // The stored text is identified as PNG by TGerais::Retorna_Extensao_Base64, so the saved
        // value is the picture's content.
        QCOMPARE(TGerais::Retorna_Extensao_Base64(gravada), QStringLiteral("PNG"));

        // Saved again without touching the photo: kept as it was.
        Editar(t, QStringLiteral("FOTOGRAFO"));
        // Loading the user shows the photo, yet saving again leaves the stored text identical.
        QVERIFY(t.ImgFoto->pixmap().toImage().width() > 0);
        t.BtnGravar->click();
        QCOMPARE(Foto(ordem), gravada);
        t.ImgApagarFoto->click();
        t.BtnGravar->click();
        QVERIFY(Foto(ordem).isEmpty());
    }

    void escolherProfissionalParaAgenda()
    {
        TDialogosTesteEscopo dialogos;
        // Two users match "JOAO", but only the first has a specialty, so only it may be listed in
        // this mode.
        const int medico = A.CriarUsuario(500, QStringLiteral("JOAO MEDICO"), TSenhaUsuario::Gerar(QStringLiteral("x")), FPerfil,
                                          {{QStringLiteral("Apelido"), QStringLiteral("DR JOAO")},
                                           {QStringLiteral("Ordem_Especialidade"), FEspecialidade}});
        A.CriarUsuario(501, QStringLiteral("JOAO RECEPCAO"), QStringLiteral("x"), FPerfil, {{QStringLiteral("Apelido"), QStringLiteral("JOAO")}});
        QPointer<QWidget> agenda1 = P->OpenForm();
        QPointer<QWidget> agenda2 = P->OpenForm();
        QVERIFY(agenda1 && agenda2);

        QPointer<TF_Usuarios> t = new TF_Usuarios(P->Contexto());
        t->setTag(100);
        // The FormID taken from agenda2 ties the pick to that one agenda, which is why agenda1
        // must stay empty.
        t->DefinirFormID(agenda2->property("FormID").toInt());
        t->show();
        // Given tag 100, the screen is expected to open for searching only: no record tab, no edit
        // or hours buttons, and the days panel shown.
        QCOMPARE(t->LblTitulo->text(), QStringLiteral("Buscando - Profissional"));
        QVERIFY(!t->PgCtrlPrincipal->isTabVisible(t->PgCtrlPrincipal->indexOf(t->Tab_Cadastro)));
        QVERIFY(t->BtnEditar->isHidden());
        QVERIFY(t->BtnHorarios->isHidden());
        QVERIFY(t->PnlDias->isVisible());
        // Listed at once, only users with a specialty.
        t->edt_Pesquisar->setText(QStringLiteral("JOAO"));
        t->ImgPesquisa->click();
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("1"));
        // Emitting the grid's doubleClicked for row 0 stands in for the user picking the first
        // listed professional.
        emit t->DBGridPesquisa->doubleClicked(t->DBGridPesquisa->model()->index(0, 0));
        // The agenda receives the Codigo (500), the nickname on the label, and the user's Ordem in
        // the label's Tag property. The screen then closes and deletes itself.
        QCOMPARE(CodigoNa(agenda2), QStringLiteral("500"));
        QCOMPARE(RotuloNa(agenda2)->text(), QStringLiteral("DR JOAO"));
        QCOMPARE(RotuloNa(agenda2)->property("Tag").toInt(), medico);
        QVERIFY(CodigoNa(agenda1).isEmpty());
        QTRY_VERIFY(t.isNull());

        // The calling window is gone: the screen says so and stays.
        QPointer<TF_Usuarios> orfa = new TF_Usuarios(P->Contexto());
        orfa->setTag(100);
        // No window has FormID 99. The pick shows a message and the screen stays open, so it is
        // deleted here along with both agendas.
        orfa->DefinirFormID(99);
        orfa->show();
        emit orfa->DBGridPesquisa->doubleClicked(orfa->DBGridPesquisa->model()->index(0, 0));
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Formulário não encontrado."));
        QVERIFY(orfa && orfa->isVisible());
        delete orfa.data();
        delete agenda1.data();
        delete agenda2.data();
    }

    void cadastrarProfissionalDaAgenda()
    {
        TDialogosTesteEscopo dialogos;
        // Given tag 1, the screen opens straight on the record tab in new-record mode, with the
        // search tab hidden.
        QPointer<QWidget> agenda = P->OpenForm();
        QPointer<TF_Usuarios> t = new TF_Usuarios(P->Contexto());
        t->setTag(1);
        t->DefinirFormID(agenda->property("FormID").toInt());
        t->show();
        QVERIFY(!t->PgCtrlPrincipal->isTabVisible(t->PgCtrlPrincipal->indexOf(t->Tab_Pesquisa)));
        QCOMPARE(t->PgCtrlPrincipal->currentWidget(), t->Tab_Cadastro);
        QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Novo"));
        Preencher(*t, QStringLiteral("DR NOVO"), QStringLiteral("pw1"));
        // The question about returning is answered yes in advance, so the save closes the screen
        // and fills the agenda.
        dialogos->ResponderPergunta(true);
        t->BtnGravar->click();
        QVERIFY(dialogos->Mostrou(QStringLiteral("Retornar a tela anterior ?")));
        QTRY_VERIFY(t.isNull());
        TConsulta q(A.C(), QStringLiteral("SELECT Ordem, Codigo FROM KV_Clinica_Usuario WHERE Apelido = 'DR NOVO'"));
        QVERIFY(q.Abrir());
        QCOMPARE(CodigoNa(agenda), q.Texto(QStringLiteral("Codigo")));
        // Unlike a search pick, this hand-back labels the agenda with the full Nome, not the
        // nickname.
        QCOMPARE(RotuloNa(agenda)->text(), QStringLiteral("DR NOVO DA SILVA"));
        QCOMPARE(RotuloNa(agenda)->property("Tag").toInt(), q.Inteiro(QStringLiteral("Ordem")));
        delete agenda.data();
    }

    void cadastrarNovaEspecialidade()
    {
        TDialogosTesteEscopo dialogos;
        TF_Usuarios t(P->Contexto());
        t.setAttribute(Qt::WA_DeleteOnClose, false);
        t.show();
        QVERIFY(t.ImgNovaPreConsulta->isEnabled());   // the forms screen exists
        // Without the basic-register right, the specialty button only warns and opens nothing.
        A.Sessao.FCadastroBasico_Perfil = false;
        t.ImgNovaEspecialidade->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sem permissão para esse recurso!"));
        QVERIFY(!P->TelaAberta(QStringLiteral("TF_Especilidade")));

        A.Sessao.FCadastroBasico_Perfil = true;
        t.ImgNovaEspecialidade->click();
        QPointer<QWidget> especialidade = P->TelaAberta(QStringLiteral("TF_Especilidade"));
        QVERIFY(especialidade);
        // With the right, the specialty screen opens application-modal on top of this one.
        QCOMPARE(especialidade->windowModality(), Qt::ApplicationModal);
        // What is registered there is offered when it closes.
        TConsulta(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES (90, 'GERIATRIA')")).Executar();
        // A specialty added while that screen is open is not in the combo yet. It appears once the
        // screen closes, which shows the combo is reloaded on close.
        QCOMPARE(t.CBoxEspecialidade->findText(QStringLiteral("GERIATRIA - (90)")), -1);
        especialidade->close();
        QTRY_VERIFY(especialidade.isNull());
        QVERIFY(t.CBoxEspecialidade->findText(QStringLiteral("GERIATRIA - (90)")) > 0);
        // Cleared again so later slots start without the right.
        A.Sessao.FCadastroBasico_Perfil = false;
    }

    void permissaoCaixaDoUsuarioEditado()
    {
        TDialogosTesteEscopo dialogos;
        TConsulta cx(A.C(), QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome) VALUES (:f, 1, 'GERAL') RETURNING Ordem"));
        cx.Param(QStringLiteral("f"), FUnidade).Abrir();
        const int caixa = cx.Inteiro(QStringLiteral("Ordem"));
        const int outro = A.CriarUsuario(600, QStringLiteral("CAIXA"), QStringLiteral("x"), FPerfil, {{QStringLiteral("Apelido"), QStringLiteral("CAIXINHA")}});
        TF_Usuarios t(P->Contexto());
        t.setAttribute(Qt::WA_DeleteOnClose, false);
        t.show();
        Editar(t, QStringLiteral("CAIXINHA"));
        t.PgCtrlCadastro->setCurrentWidget(t.Tab_Caixas);
        // The register tab starts on the signed-in unit, where the single register "GERAL" is
        // listed.
        QCOMPARE(t.CBoxUnidadeCaixas->currentData().toInt(), FUnidade);
        QCOMPARE(t.GradeCaixas->Linhas(), 1);
        // A narrow grid scrolled to the right: toggling keeps the position and the current
        // cell, so the next double click lands on the right under the pointer.
        t.DBGridCaixas->setFixedWidth(160);
        QApplication::processEvents();
        // Column 2 plus the position of "Receber" in TUsuarios::PermissoesCaixa, so the grid's
        // permission columns follow that list after two leading columns.
        const int receber = 2 + int(TUsuarios::PermissoesCaixa().indexOf(QStringLiteral("Receber")));
        t.DBGridCaixas->setCurrentIndex(t.DBGridCaixas->model()->index(0, receber));
        t.DBGridCaixas->scrollTo(t.DBGridCaixas->currentIndex());
        const int rolagem = t.DBGridCaixas->horizontalScrollBar()->value();
        // A positive value confirms the 160-pixel grid really scrolled to reach the column.
        QVERIFY(rolagem > 0);
        t.AlternarPermissao(0, QStringLiteral("Receber"));
        QCOMPARE(t.DBGridCaixas->horizontalScrollBar()->value(), rolagem);
        QCOMPARE(t.DBGridCaixas->currentIndex().column(), receber);
        // The toggle shows in the grid and is stored for the edited user (outro). Nothing is
        // stored for user order 1, who is signed in.
        QCOMPARE(t.GradeCaixas->Texto(0, QStringLiteral("Receber")), QStringLiteral("Sim"));
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuario_Caixas"),
                          QStringLiteral("Ordem_Usuario = %1 AND Ordem_Caixa = %2 AND Receber = 1").arg(outro).arg(caixa)), 1);
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuario_Caixas"), QStringLiteral("Ordem_Usuario = 1")), 0);
    }
};

// QTEST_MAIN creates a QApplication, which the widgets in this file need.
QTEST_MAIN(TstUsuarioTela)
#include "tst_usuario_tela.moc"
