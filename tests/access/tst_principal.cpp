/*
 * Checks the main window's own gates and window handling. It covers each menu action against the
 * permission it needs, the function keys, the professional-only consultation key and reuse of an
 * open screen. It also covers numbered agenda windows, locking, the parameters screen and the
 * profile editor. initTestCase replaces every screen with an empty top-level widget and the
 * sign-in dialog with a lambda that records its tag, so only the main window's decisions are
 * observed. Entrar creates a fresh profile and user with exactly the given rights, confirms them
 * into the shared A.Sessao and calls P->Logar_Usuario. cleanup closes every form P opened after
 * each slot.
 */
#include "uAmbienteTela.h"

#include "access/U_Perfil_Usuario.h"
#include "access/uSessao.h"
#include "app/U_ParametrosGerais.h"
#include "app/u_Principal.h"
#include "platform/ui/uDialogosTeste.h"

#include <QAction>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Text of every refusal; tests compare the whole list of dialog texts with it, so any extra
// message fails them.
const QString SemPermissao = QStringLiteral("Sem permissão para esse recurso!");

// Every screen class the menu names, with the permission that gates it ("" = none).
const QList<QPair<QString, QString>> Guardas{
    {QStringLiteral("TF_UnidadesAtendimento"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Texto_Predefinido"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Perfil_Usuario"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Especilidade"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Cadastro_PreConsulta"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Tipo_Digitalizacao"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Convenios"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Formas_Recebimento"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Parametros"), QStringLiteral("CadastroBasico")},
    {QStringLiteral("TF_Usuarios"), QStringLiteral("CadastraUsuario")},
    {QStringLiteral("TF_Paciente"), QStringLiteral("CadastraPaciente")},
    {QStringLiteral("TF_Digitalizacao"), QStringLiteral("DigitalizaFichaCliente")},
    {QStringLiteral("TF_Fornecedor"), QString()},
    {QStringLiteral("TF_Caixas"), QString()},
    {QStringLiteral("TF_Bancos"), QString()},
    {QStringLiteral("TF_Contas_Bancarias"), QString()},
    {QStringLiteral("TF_Categorias_Conta"), QString()},
    {QStringLiteral("TF_BuscaConsulta"), QString()},
    {QStringLiteral("TF_MovimentoCaixa"), QString()},
    {QStringLiteral("TF_Contas_PagarPagas"), QString()},
    {QStringLiteral("TF_Contas_ReceberRecebidas"), QString()},
    {QStringLiteral("TFrmChat"), QString()},
    {QStringLiteral("TFrmGravaAtualizacoes"), QStringLiteral("Administrador")},
    {QStringLiteral("TF_CopiaSeguranca"), QStringLiteral("Administrador")},
    {QStringLiteral("TF_Acessos_Prontuario"), QStringLiteral("Administrador")},
};
} // namespace

class TstPrincipal : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    // Lives across all slots, so screens and agenda windows left by one slot are seen by the next
    // unless cleanup closes them.
    std::unique_ptr<TF_Principal> P;
    // Last tag passed to MostrarLogin; bloquear expects 1.
    int FTagLogin = -1;

    // Signs in as a user whose profile has exactly these permissions.
    void Entrar(const QStringList& permissoes, const QString& tipo = QStringLiteral("1"))
    {
        // Each call takes a new code starting at 101, giving profile "P101" and user 101, then
        // "P102" and user 102, so rows never collide across slots.
        static int codigo = 100;
        ++codigo;
        const int perfil = A.CriarPerfil(QStringLiteral("P%1").arg(codigo), permissoes);
        // Tipo comes from the string; consultaSoParaProfissional uses "1" for a user refused F7
        // and "2" for one allowed it.
        A.CriarUsuario(codigo, QStringLiteral("U%1").arg(codigo), TSenhaUsuario::Gerar(QStringLiteral("abc")), perfil,
                       {{QStringLiteral("Tipo"), tipo.toInt()}, {QStringLiteral("Apelido"), QStringLiteral("U")}});
        TSessao s(A.C(), A.Sessao);
        s.BuscarUsuario(QString::number(codigo));
        QCOMPARE(s.Confirmar(QStringLiteral("abc"), -1), TSessao::TConfirmacao::Ok);
        // Confirm writes the new user into A.Sessao, replacing whoever was signed in, and
        // Logar_Usuario makes the main window pick up that user.
        P->Logar_Usuario();
    }
    void Ativar()
    {
        P->show();
        P->activateWindow();
        // Key clicks reach shortcuts only while the window is active, so the slot fails here
        // rather than later with a missing screen.
        QVERIFY(QTest::qWaitForWindowActive(P.get()));
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(A.Banco);
        QVERIFY(A.Preparar());
        P = std::make_unique<TF_Principal>(A.Contexto());
        // Stand-ins for every screen, so the guards can be seen on their own.
        for (const auto& [classe, permissao] : Guardas)
            P->RegistrarTela(classe, [](TContexto&) -> QWidget* { return new QWidget(nullptr, Qt::Window); });
        P->RegistrarTela(QStringLiteral("TF_Consulta"), [](TContexto&) -> QWidget* { return new QWidget(nullptr, Qt::Window); });
        P->RegistrarAgenda([](TContexto&, int id) -> QWidget* {
            auto* w = new QWidget(nullptr, Qt::Window);
            // Each agenda window is titled with its id, which makes the window for a given FormID
            // visible in failures.
            w->setWindowTitle(QStringLiteral("Agenda %1").arg(id));
            return w;
        });
        // Replaces the real sign-in dialog. Returning true lets Bloquear go on without user input.
        P->MostrarLogin = [this](int tag) {
            FTagLogin = tag;
            return true;
        };
    }
    void cleanupTestCase() { P.reset(); }
    // Runs after every slot and closes what it opened, so TelaAberta in the next slot reflects
    // only that slot.
    void cleanup() { P->FechaForms(); }

    void guardasDoMenu_data()
    {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("permissao");
        for (const auto& [classe, permissao] : Guardas)
            QTest::newRow(qPrintable(classe)) << classe << permissao;
    }
    void guardasDoMenu()
    {
        QFETCH(QString, classe);
        QFETCH(QString, permissao);
        TDialogosTesteEscopo dialogos;
        // Signing in with no rights must make a guarded action show exactly SemPermissao and open
        // nothing. Signing in again with only the listed right must make the same action open
        // silently; unguarded rows must open at once.
        Entrar({});
        QAction* acao = P->Acao(classe);
        QVERIFY(acao);
        acao->trigger();
        if (permissao.isEmpty()) {
            QVERIFY(dialogos->Mensagens().isEmpty());
            QVERIFY(P->TelaAberta(classe));
            return;
        }
        QCOMPARE(dialogos->Textos(), QStringList{SemPermissao});
        QVERIFY(!P->TelaAberta(classe));
        Entrar({permissao});
        // Clears the refusal captured above so that the second trigger is checked on its own.
        dialogos->Limpar();
        acao->trigger();
        QVERIFY(dialogos->Mensagens().isEmpty());
        QVERIFY(P->TelaAberta(classe));
    }

    // A registry window opens centred on the main window, inside the screen.
    void telaCentradaNaPrincipal()
    {
        TDialogosTesteEscopo dialogos;
        Entrar({});
        const QRect area = P->screen()->availableGeometry();
        // Moves the main window's left and top edges in by an eighth. A 1920x1080 area at 0,0
        // gives 240,135 with size 1680x945, so the main window is off-centre on the screen.
        P->setGeometry(area.adjusted(area.width() / 8, area.height() / 8, 0, 0));
        // Deleting a null pointer does nothing when no such screen is open.
        delete P->TelaAberta(QStringLiteral("TF_Caixas"));   // left open by another test
        P->Acao(QStringLiteral("TF_Caixas"))->trigger();
        QWidget* t = P->TelaAberta(QStringLiteral("TF_Caixas"));
        QVERIFY(t);
        QVERIFY(t->x() >= area.x() && t->y() >= area.y());
        // Centring is only required when the screen fits inside the main window; it must then lie
        // within 2 pixels of the main window's centre.
        if (t->width() <= P->width() && t->height() <= P->height())
            QVERIFY2((t->geometry().center() - P->geometry().center()).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("tela %1,%2 %3x%4; principal %5,%6 %7x%8")
                                    .arg(t->x()).arg(t->y()).arg(t->width()).arg(t->height())
                                    .arg(P->x()).arg(P->y()).arg(P->width()).arg(P->height())));
        t->close();
    }

    // Three commands sit on the menu bar itself, not in submenus.
    void comandosDaBarra()
    {
        QMenuBar* barra = P->menuBar();
        for (const char* nome : {"Menu_TF_Digitalizacao", "Menu_TFrmChat", "Menu_Relatorios"}) {
            // Each name must be a direct action of the menu bar that opens no submenu.
            QAction* a = P->findChild<QAction*>(QLatin1String(nome));
            QVERIFY2(a, nome);
            QVERIFY2(barra->actions().contains(a), nome);
            QVERIFY2(!a->menu(), nome);
        }
    }

    void teclas_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("permissao");
        QTest::newRow("F2") << int(Qt::Key_F2) << "TF_Usuarios" << "CadastraUsuario";
        QTest::newRow("F3") << int(Qt::Key_F3) << "TF_Paciente" << "CadastraPaciente";
    }
    void teclas()
    {
        QFETCH(int, tecla);
        QFETCH(QString, classe);
        QFETCH(QString, permissao);
        TDialogosTesteEscopo dialogos;
        Entrar({});
        Ativar();
        // F2 and F3 follow the same gates as the menu actions: a refusal without the right and the
        // screen with it.
        QTest::keyClick(P.get(), Qt::Key(tecla));
        QCOMPARE(dialogos->Textos(), QStringList{SemPermissao});
        Entrar({permissao});
        Ativar();
        QTest::keyClick(P.get(), Qt::Key(tecla));
        QVERIFY(P->TelaAberta(classe));
    }

    void consultaSoParaProfissional()
    {
        TDialogosTesteEscopo dialogos;
        // Both users have no rights, so F7 is gated by user type alone: Tipo 1 is refused with the
        // professional-only message and Tipo 2 opens TF_Consulta.
        Entrar({}, QStringLiteral("1"));
        Ativar();
        QTest::keyClick(P.get(), Qt::Key_F7);
        QCOMPARE(dialogos->Textos(), QStringList{QStringLiteral("Apenas para uso do profissional!")});
        Entrar({}, QStringLiteral("2"));
        Ativar();
        QTest::keyClick(P.get(), Qt::Key_F7);
        QVERIFY(P->TelaAberta(QStringLiteral("TF_Consulta")));
    }

    void mesmaTelaDuasVezes()
    {
        Entrar({QStringLiteral("CadastraPaciente")});
        QWidget* primeira = P->AbrirTela(QStringLiteral("TF_Paciente"));
        // A class already open returns the same widget instead of a second one.
        QCOMPARE(P->AbrirTela(QStringLiteral("TF_Paciente")), primeira);
        // Brought forward unchanged: still maximised; a minimised one comes back.
        primeira->setWindowState(Qt::WindowMaximized);
        QCOMPARE(P->AbrirTela(QStringLiteral("TF_Paciente")), primeira);
        QVERIFY(primeira->windowState() & Qt::WindowMaximized);
        primeira->setWindowState(Qt::WindowMinimized);
        P->AbrirTela(QStringLiteral("TF_Paciente"));
        QVERIFY(!(primeira->windowState() & Qt::WindowMinimized));
    }

    void janelasDeAgenda()
    {
        TDialogosTesteEscopo dialogos;
        Entrar({});
        Ativar();
        QTest::keyClick(P.get(), Qt::Key_F6);
        QCOMPARE(dialogos->Textos(), QStringList{SemPermissao});
        Entrar({QStringLiteral("Atendimento")});
        Ativar();
        // With Atendimento, each F6 opens another agenda window, and the instance list appears
        // with one entry per window.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(P.get(), Qt::Key_F6);
        QCOMPARE(P->AtendimentoForms().size(), 3);
        QCOMPARE(P->ListBoxInstancias->count(), 3);
        QVERIFY(!P->ListBoxInstancias->isHidden());
        // FormID 2 is the second window opened, shown as item 1 of the list; renaming it changes
        // both the window title and the list entry.
        P->EditarInstancia(2, QStringLiteral("Dra. Ana"));
        QCOMPARE(P->FindFormByID(2)->windowTitle(), QStringLiteral("Dra. Ana"));
        QCOMPARE(P->ListBoxInstancias->item(1)->text(), QStringLiteral("Dra. Ana"));
        // A closed window's FormID is never given out again while the program runs.
        P->FindFormByID(2)->close();
        // Closing takes effect later, so the count is polled. The next window gets 4, after 1, 2
        // and 3.
        QTRY_COMPARE(P->ListBoxInstancias->count(), 2);
        QCOMPARE(P->OpenForm()->property("FormID").toInt(), 4);
        QVERIFY(!P->FindFormByID(2));
        // "Fechar Telas" closes them all, and the list goes away.
        P->FechaForms();
        // Polled as well, since the windows close later; with none left the list is hidden again.
        QTRY_COMPARE(P->AtendimentoForms().size(), 0);
        QVERIFY(P->ListBoxInstancias->isHidden());
    }

    void bloquear()
    {
        Entrar({QStringLiteral("CadastraPaciente")});
        QWidget* tela = P->AbrirTela(QStringLiteral("TF_Paciente"));
        QVERIFY(tela->isVisible());
        // Kept before Bloquear, which clears the session, so the online row can still be counted
        // afterwards.
        const QString ordem = A.Sessao.FOrdem_Usuario;
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuarios_Online"), QStringLiteral("Ordem_Usuario = ") + ordem), 1);
        // The stand-in sign-in leaves nobody signed in: the status bar must read "Deslogado".
        QString painel3, painel4 = QStringLiteral("?");
        P->MostrarLogin = [&](int tag) -> bool {
            FTagLogin = tag;
            painel3 = P->Painel(3);
            painel4 = P->Painel(4);
            return true;
        };
        // Locking must hide open screens, open sign-in with tag 1, sign the user out and delete
        // the online row. By the time sign-in shows, the status bar must already read "Deslogado".
        P->Bloquear();
        QCOMPARE(painel3, QStringLiteral("Deslogado"));
        QVERIFY(painel4.isEmpty());
        QVERIFY(!tela->isVisible());
        QCOMPARE(FTagLogin, 1);
        QVERIFY(!A.Sessao.Logado());
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuarios_Online"), QStringLiteral("Ordem_Usuario = ") + ordem), 0);
    }

    void parametros()
    {
        TDialogosTesteEscopo dialogos;
        A.Sessao.FArquivo_Config = A.Banco->Raiz() + QStringLiteral("nao-existe/Config.ini");
        TF_Parametros tela(A.Contexto());
        tela.show();
        QVERIFY(!tela.BtnComandoBanco->isEnabled());
        // Ticking the box writes Checar_Versao to the table at once, without any save.
        tela.CkChecar_Versao->setChecked(true);
        TConsulta q(A.C(), QStringLiteral("SELECT Checar_Versao FROM KV_Clinica_Parametros"));
        QVERIFY(q.Abrir());
        QCOMPARE(q.Inteiro(QStringLiteral("Checar_Versao")), 1);
        tela.AbrirArquivoParametros();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Arquivo Config.ini não encontrado."));
        // The file exists but nothing opens it: the path is shown instead.
        QTemporaryDir pasta;
        A.Sessao.FArquivo_Config = pasta.filePath(QStringLiteral("Config.ini"));
        QFile ini(A.Sessao.FArquivo_Config);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.close();
        QString aberto;
        tela.AbrirNoEditor = [&](const QString& a) { aberto = a; return false; };
        tela.AbrirArquivoParametros();
        QCOMPARE(aberto, A.Sessao.FArquivo_Config);
        QVERIFY(dialogos->Ultimo().endsWith(QDir::toNativeSeparators(A.Sessao.FArquivo_Config)));
        QVERIFY(dialogos->Ultimo().startsWith(QStringLiteral("Nenhum editor de texto disponível")));

        // A picture saved, then "Salvar" right after reopening keeps it.
        QImage img(30, 20, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QString arquivo = A.Banco->Raiz() + QStringLiteral("fundo.png");
        QVERIFY(img.save(arquivo));
        // Returns the saved picture instead of opening a file dialog.
        tela.EscolherArquivo = [arquivo] { return arquivo; };
        tela.CarregarArquivo(QStringLiteral("Imagem_Fundo"));
        tela.Salvar(QStringLiteral("Imagem_Fundo"));
        QCOMPARE(tela.StatusBar1->currentMessage(), QStringLiteral("Imagem gravada com sucesso!"));
        tela.hide();
        tela.show();
        // Saving again after hide and show must keep the picture; the stored base64 still decodes
        // to 30x20.
        tela.Salvar(QStringLiteral("Imagem_Fundo"));
        const QString guardada = TGerais(A.C()).Busca_Base64_2(QStringLiteral("KV_Clinica_Parametros"), QStringLiteral("Imagem_Fundo"));
        QCOMPARE(TGerais::PNGFromBase64(guardada).size(), QSize(30, 20));
        // Apagar empties the column, so the lookup returns an empty string.
        tela.Apagar(QStringLiteral("Imagem_Fundo"));
        QCOMPARE(tela.StatusBar1->currentMessage(), QStringLiteral("Imagem removida com sucesso!"));
        QCOMPARE(TGerais(A.C()).Busca_Base64_2(QStringLiteral("KV_Clinica_Parametros"), QStringLiteral("Imagem_Fundo")), QString());

        // The console is for administrators only: the button is disabled for anyone
        // else, and the click checks again.
        bool abriu = false;
        A.Sessao.FAdministrador = false;
        tela.DefinirConsole([&] { abriu = true; });
        QVERIFY(!tela.BtnComandoBanco->isEnabled());
        // The button is forced on so that the click handler's own administrator check is tested.
        // Hide and show re-evaluate the button once FAdministrador is set.
        tela.BtnComandoBanco->setEnabled(true);
        tela.BtnComandoBanco->click();
        QVERIFY(!abriu);
        QCOMPARE(dialogos->Ultimo(), SemPermissao);
        A.Sessao.FAdministrador = true;
        tela.hide();
        tela.show();
        QVERIFY(tela.BtnComandoBanco->isEnabled());
        tela.BtnComandoBanco->click();
        QVERIFY(abriu);
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Não usar essa parte do sistema sem conhecimento de SQL!"));
    }

    // A profile saved with no ticks gates everything it should at the next sign-in.
    void perfilSemPermissoes()
    {
        TDialogosTesteEscopo dialogos;
        auto* tela = new TF_Perfil_Usuario(A.Contexto());
        tela->show();
        tela->Novo();
        tela->edt_Nome->setText(QStringLiteral("VAZIO"));
        // A profile saved with only a name must raise no dialog, and a search for "VAZ" must find
        // exactly it.
        tela->Gravar();
        QVERIFY(dialogos->Mensagens().isEmpty());
        tela->edt_Pesquisar->setText(QStringLiteral("VAZ"));
        QTest::keyClick(tela->edt_Pesquisar, Qt::Key_Return);
        QCOMPARE(tela->LblTotalRegistros->text(), QStringLiteral("1"));
        tela->close();

        TConsulta q(A.C(), QStringLiteral("SELECT * FROM KV_Clinica_Perfil_Usuario WHERE Nome = 'VAZIO'"));
        QVERIFY(q.Abrir());
        for (const auto& p : TPerfis::Permissoes())
            QVERIFY2(!q.Bool(p.Coluna), qPrintable(p.Coluna));
        A.CriarUsuario(300, QStringLiteral("Sem Nada"), TSenhaUsuario::Gerar(QStringLiteral("abc")), q.Inteiro(QStringLiteral("Ordem")),
                       {{QStringLiteral("Apelido"), QStringLiteral("X")}});
        TSessao s(A.C(), A.Sessao);
        s.BuscarUsuario(QStringLiteral("300"));
        s.Confirmar(QStringLiteral("abc"), -1);
        // The new user carries the empty profile, so opening the profile screen must be refused.
        P->Acao(QStringLiteral("TF_Perfil_Usuario"))->trigger();
        QCOMPARE(dialogos->Ultimo(), SemPermissao);
    }

    void perfilEditadoENomeObrigatorio()
    {
        TDialogosTesteEscopo dialogos;
        auto* tela = new TF_Perfil_Usuario(A.Contexto());
        tela->show();
        // Saving with nothing selected asks for the code; after Novo with no name it asks for the
        // name.
        tela->Gravar();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o código!"));
        tela->Novo();
        tela->Gravar();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o nome!"));

        // The GERAL row is edited with Administrador and ExibirTelaChamado ticked. Inactivating it
        // and unticking Consulta must persist as read back through TPerfis::Ler(1), with
        // Administrador kept.
        tela->edt_Pesquisar->setText(QStringLiteral("GERAL"));
        QTest::keyClick(tela->edt_Pesquisar, Qt::Key_Return);
        tela->DBGridPesquisa->selectRow(0);
        tela->BtnEditar->click();
        QCOMPARE(tela->BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QVERIFY(tela->Permissao(QStringLiteral("Administrador"))->isChecked());
        QVERIFY(tela->Permissao(QStringLiteral("ExibirTelaChamado"))->isChecked());
        QVERIFY(!tela->ImgInativar->isHidden());
        tela->ImgInativar->click();
        tela->Permissao(QStringLiteral("Consulta"))->setChecked(false);
        tela->Gravar();
        TPerfis::TPerfil geral = TPerfis(A.C()).Ler(1);
        QVERIFY(geral.Inativo);
        QVERIFY(!geral.Permissoes.value(QStringLiteral("Consulta")));
        QVERIFY(geral.Permissoes.value(QStringLiteral("Administrador")));
        tela->close();
    }

    // Two profiles that share a code (older databases allow it): an edit rewrites only
    // the row chosen, rights included.
    void perfilEditadoPelaChave()
    {
        TDialogosTesteEscopo dialogos;
        for (const char* nome : {"DUPLO A", "DUPLO B"})
            TConsulta(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Perfil_Usuario (Codigo, Nome, Consulta) VALUES (77, :n, 1)"))
                .Param(QStringLiteral("n"), QString::fromLatin1(nome))
                .Executar();
        auto* tela = new TF_Perfil_Usuario(A.Contexto());
        tela->show();
        tela->edt_Pesquisar->setText(QStringLiteral("DUPLO B"));
        QTest::keyClick(tela->edt_Pesquisar, Qt::Key_Return);
        QCOMPARE(tela->LblTotalRegistros->text(), QStringLiteral("1"));
        tela->DBGridPesquisa->selectRow(0);
        tela->BtnEditar->click();
        tela->edt_Nome->setText(QStringLiteral("DUPLO B2"));
        tela->Permissao(QStringLiteral("Consulta"))->setChecked(false);
        tela->Gravar();
        tela->close();
        // Ordered by name, so "DUPLO A" comes before "DUPLO B2" when the two rows are checked.
        TConsulta q(A.C(), QStringLiteral("SELECT Nome, Consulta FROM KV_Clinica_Perfil_Usuario WHERE Codigo = 77 ORDER BY Nome"));
        q.Executar();
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Nome")), QStringLiteral("DUPLO A"));
        QVERIFY(q.Bool(QStringLiteral("Consulta")));
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Nome")), QStringLiteral("DUPLO B2"));
        QVERIFY(!q.Bool(QStringLiteral("Consulta")));
    }
};

QTEST_MAIN(TstPrincipal)
#include "tst_principal.moc"
