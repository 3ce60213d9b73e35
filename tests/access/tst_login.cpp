/*
 * Drives sign-in against a prepared database, first through the session object (user lookup,
 * password confirmation, legacy-password upgrade, password change, user list, online-user rows)
 * and then through the login window, with dialogs captured by TDialogosTesteEscopo. initTestCase
 * seeds one profile, two units and users 10 to 15, each built to reach one outcome; later slots
 * look these users up by code. Each check builds its own TParametrosSQL and TSessao over the
 * shared connection A.C(), so session state does not carry between rows. The window tests instead
 * share A.Sessao through A.Contexto() and clear it first.
 */
#include "uAmbienteTela.h"

#include "access/U_Login.h"
#include "access/uSessao.h"
#include "app/uUsuariosOnline.h"
#include "platform/ui/uDialogosTeste.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

class TstLogin : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    // Ids returned by CriarPerfil and CriarUnidade in initTestCase; they are reused to give later
    // users the same profile and to check the session's unit.
    int FPerfil = 0;
    int FUnidade = 0;

    // Reads the stored password column directly, so a test can tell whether the row holds a legacy
    // value or a hash without going through TSessao.
    QString Senha(int codigo)
    {
        TConsulta q(A.C(), QStringLiteral("SELECT Senha FROM KV_Clinica_Usuario WHERE Codigo = :c"));
        q.Param(QStringLiteral("c"), codigo).Abrir();
        return q.Texto(QStringLiteral("Senha"));
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(A.Banco);
        // A failed check in initTestCase stops every later slot, so no test runs against a
        // half-seeded database.
        QVERIFY(A.Preparar());
        FPerfil = A.CriarPerfil(QStringLiteral("RECEPCAO"), {QStringLiteral("Atendimento"), QStringLiteral("CadastraPaciente")});
        FUnidade = A.CriarUnidade(QStringLiteral("Centro"));
        // Created inactive; user 14 belongs to it and confirmacao expects that user to end as
        // UnidadeInativa.
        const int inativa = A.CriarUnidade(QStringLiteral("Fechada"), true);
        // Users 10 to 15 each cover one case. User 10 stores a generated hash and has a nickname
        // and unit. Users 11 and 12 store legacy forms: plain text and the Encript_Senha form.
        // User 13 is inactive, user 14 is in the closed unit and user 15 has Usar_Sistema 0.
        A.CriarUsuario(10, QStringLiteral("Ana Hash"), TSenhaUsuario::Gerar(QStringLiteral("certa")), FPerfil,
                       {{QStringLiteral("Apelido"), QStringLiteral("ANA")}, {QStringLiteral("Ordem_Unidade_Atendimento"), FUnidade}});
        A.CriarUsuario(11, QStringLiteral("Bia Plana"), QStringLiteral("plana"), FPerfil);
        A.CriarUsuario(12, QStringLiteral("Caio Embaralhado"), TGerais::Encript_Senha(QStringLiteral("antiga")), FPerfil);
        A.CriarUsuario(13, QStringLiteral("Dora Inativa"), QStringLiteral("x"), FPerfil, {{QStringLiteral("Inativo"), 1}});
        A.CriarUsuario(14, QStringLiteral("Edu Unidade Fechada"), QStringLiteral("x"), FPerfil,
                       {{QStringLiteral("Ordem_Unidade_Atendimento"), inativa}});
        A.CriarUsuario(15, QStringLiteral("Fabi Fora Da Lista"), QStringLiteral("x"), FPerfil, {{QStringLiteral("Usar_Sistema"), 0}});
    }

    void busca_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("ordemUsuario");
        // An empty ordemUsuario means the order is not compared, because a found user's order is
        // assigned by the database; rows that find nobody expect "-1".
        QTest::newRow("encontrado") << "10" << int(TSessao::TBusca::Encontrado) << "Ana Hash" << "";
        QTest::newRow("nao-encontrado") << "999" << int(TSessao::TBusca::NaoEncontrado) << QStringLiteral("Usuário não encontrado!") << "-1";
        QTest::newRow("inativo") << "13" << int(TSessao::TBusca::Inativo) << QStringLiteral("Usuário Inativo!") << "-1";
        QTest::newRow("vazio") << "" << int(TSessao::TBusca::Vazio) << "" << "-1";
    }
    void busca()
    {
        QFETCH(QString, codigo);
        QFETCH(int, resultado);
        QFETCH(QString, rotulo);
        QFETCH(QString, ordemUsuario);
        TParametrosSQL sessao;
        TSessao s(A.C(), sessao);
        QString texto;
        // The enum is compared as int because the data column is int; texto receives the user's
        // name, an error label, or nothing for an empty code.
        QCOMPARE(int(s.BuscarUsuario(codigo, &texto)), resultado);
        QCOMPARE(texto, rotulo);
        if (!ordemUsuario.isEmpty())
            QCOMPARE(sessao.FOrdem_Usuario, ordemUsuario);
        // Profile RECEPCAO was created with only Atendimento and CadastraPaciente, so those flags
        // must be set and CadastroBasico must not be.
        if (resultado == int(TSessao::TBusca::Encontrado)) {
            QVERIFY(sessao.FAtendimento_Perfil);
            QVERIFY(sessao.FCadastraPaciente_Perfil);
            QVERIFY(!sessao.FCadastroBasico_Perfil);
            QCOMPARE(sessao.FNome_Perfil, QStringLiteral("RECEPCAO"));
            QCOMPARE(sessao.FOrdem_Unidade_Usuario, QString::number(FUnidade));
            QCOMPARE(sessao.FInativo_Unidade, QStringLiteral("False"));
            // The session never holds a password in the clear.
            QVERIFY(!sessao.FSenha_Usuario.contains(QStringLiteral("certa")));
        }
    }

    void confirmacao_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("resultado");
        // "Certa" differs from the stored password only in case, so the row proves the comparison
        // is case-sensitive; code 999 shows that Confirmar after a failed lookup yields Ignorado.
        QTest::newRow("hash-certo") << "10" << "certa" << int(TSessao::TConfirmacao::Ok);
        QTest::newRow("hash-errado") << "10" << "Certa" << int(TSessao::TConfirmacao::FalhaLogin);
        QTest::newRow("unidade-inativa") << "14" << "x" << int(TSessao::TConfirmacao::UnidadeInativa);
        QTest::newRow("ninguem") << "999" << "x" << int(TSessao::TConfirmacao::Ignorado);
    }
    void confirmacao()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, senha);
        QFETCH(int, resultado);
        TParametrosSQL sessao;
        TSessao s(A.C(), sessao);
        // The lookup's result is ignored; Confirmar acts on whatever the lookup left in the
        // session, and -1 means no unit was chosen.
        s.BuscarUsuario(codigo);
        QCOMPARE(int(s.Confirmar(senha, -1)), resultado);
    }

    // Old stored passwords sign in once and are replaced by a hash.
    void senhaLegadaViraHash_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("senha");
        QTest::newRow("plana") << 11 << "plana";
        QTest::newRow("embaralhada") << 12 << "antiga";
    }
    void senhaLegadaViraHash()
    {
        QFETCH(int, codigo);
        QFETCH(QString, senha);
        TParametrosSQL sessao;
        TSessao s(A.C(), sessao);
        s.BuscarUsuario(QString::number(codigo));
        // Each row checks the stored value is legacy before Ok and a hash afterwards, and that the
        // new hash still verifies the same plain password.
        QVERIFY(TSenhaUsuario::Legada(Senha(codigo)));
        QCOMPARE(s.Confirmar(senha, -1), TSessao::TConfirmacao::Ok);
        QVERIFY(!TSenhaUsuario::Legada(Senha(codigo)));
        QVERIFY(TSenhaUsuario::Verificar(Senha(codigo), senha));
        // A user without a unit works in unit 0 unless one is chosen.
        QCOMPARE(sessao.FOrdem_Unidade_Logada, QStringLiteral("0"));
    }

    void unidadeEscolhida()
    {
        TParametrosSQL sessao;
        TSessao s(A.C(), sessao);
        s.BuscarUsuario(QStringLiteral("10"));
        // Passing FUnidade instead of -1 makes the chosen unit the logged unit.
        QCOMPARE(s.Confirmar(QStringLiteral("certa"), FUnidade), TSessao::TConfirmacao::Ok);
        QCOMPARE(sessao.FOrdem_Unidade_Logada, QString::number(FUnidade));
    }

    void trocaDeSenha_data()
    {
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("repetir");
        QTest::addColumn<QString>("mensagem");
        // All rows run against user 10. Only "aceita" changes the password, and it restores
        // "certa" at the end, so the rows after it and later slots still sign in with "certa".
        QTest::newRow("curta") << "certa" << "ab" << "ab" << QStringLiteral("Mínimo de 3 caracteres!");
        QTest::newRow("diferentes") << "certa" << "abc" << "abd" << QStringLiteral("As senhas devem ser iguais!");
        QTest::newRow("atual-errada") << "errada" << "abc" << "abc" << QStringLiteral("Falha no login");
        QTest::newRow("aceita") << "certa" << "nova-senha" << "nova-senha" << QStringLiteral("Senha alterada com sucesso!");
    }
    void trocaDeSenha()
    {
        QFETCH(QString, atual);
        QFETCH(QString, nova);
        QFETCH(QString, repetir);
        QFETCH(QString, mensagem);
        TParametrosSQL sessao;
        TSessao s(A.C(), sessao);
        s.BuscarUsuario(QStringLiteral("10"));
        QCOMPARE(s.AlterarSenha(atual, nova, repetir), mensagem);
        if (mensagem == u"Senha alterada com sucesso!") {
            QVERIFY(TSenhaUsuario::Verificar(Senha(10), nova));
            QVERIFY(!TSenhaUsuario::Verificar(Senha(10), atual));
            // Put it back for the other cases.
            QCOMPARE(s.AlterarSenha(nova, QStringLiteral("certa"), QStringLiteral("certa")), mensagem);
        }
    }

    void listaDeUsuarios()
    {
        TParametrosSQL sessao;
        QStringList nomes;
        // Only Nome is collected. User 15 (Usar_Sistema 0) and user 13 (inactive) must be left out
        // of the list.
        for (const auto& u : TSessao(A.C(), sessao).ListarUsuarios())
            nomes << u.Nome;
        QVERIFY(nomes.contains(QStringLiteral("Ana Hash")));
        QVERIFY(!nomes.contains(QStringLiteral("Fabi Fora Da Lista")));
        QVERIFY(!nomes.contains(QStringLiteral("Dora Inativa")));
        // ... but that user signs in by code.
        TSessao s(A.C(), sessao);
        QCOMPARE(s.BuscarUsuario(QStringLiteral("15")), TSessao::TBusca::Encontrado);
        QCOMPARE(s.Confirmar(QStringLiteral("x"), -1), TSessao::TConfirmacao::Ok);
    }

    void usuariosOnline()
    {
        TParametrosSQL sessao;
        TSessao(A.C(), sessao).BuscarUsuario(QStringLiteral("10"));
        // The count below only passes if Logar_Usuario still writes the row despite the oversized
        // machine name.
        sessao.FNome_Micro = QString(300, u'M');   // longer than the column
        TUsuariosOnline::Logar_Usuario(A.C(), sessao);
        TUsuariosOnline::Logar_Usuario(A.C(), sessao);   // a second workstation
        const QString cond = QStringLiteral("Ordem_Usuario = ") + sessao.FOrdem_Usuario;
        // Two logins by the same user must leave exactly one online row, and Deslogar_Usuario must
        // remove it.
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuarios_Online"), cond), 1);
        TUsuariosOnline::Deslogar_Usuario(A.C(), sessao.OrdemUsuario());
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuarios_Online"), cond), 0);
    }

    // --- the window ---------------------------------------------------------------------

    void telaEntraEPedeApelido()
    {
        // User 20 has no Apelido, so signing in must lead to the nickname prompt exercised below.
        A.CriarUsuario(20, QStringLiteral("Gil Sem Apelido"), TSenhaUsuario::Gerar(QStringLiteral("abc")), FPerfil);
        TDialogosTesteEscopo dialogos;
        // The window reads the shared A.Sessao; clearing it starts the window with nobody signed
        // in, and constructor tag 0 is the plain login mode.
        A.Sessao.LimparUsuario();
        TF_Login login(A.Contexto(), 0);
        login.show();
        login.edt_Codigo->setText(QStringLiteral("20"));
        login.BuscarUsuario();
        QCOMPARE(login.LblNomeUsuario->text(), QStringLiteral("Gil Sem Apelido"));
        login.edt_Senha->setText(QStringLiteral("errada"));
        // A wrong password shows "Falha no login", empties the password field and leaves the
        // window open.
        login.Confirmar();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Falha no login"));
        QVERIFY(login.edt_Senha->text().isEmpty());
        QVERIFY(login.isVisible());

        login.edt_Senha->setText(QStringLiteral("abc"));
        login.Confirmar();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // A cancelled or empty nickname is asked again.
        dialogos->ResponderEntrada(std::nullopt);
        dialogos->ResponderEntrada(QStringLiteral("  "));
        dialogos->ResponderEntrada(QStringLiteral("GIL"));
        login.GarantirApelido();
        QCOMPARE(dialogos->Textos().count(QStringLiteral("Seu apelido")), 3);
        QCOMPARE(A.Sessao.FApelido_Usuario, QStringLiteral("GIL"));
        TConsulta q(A.C(), QStringLiteral("SELECT Apelido FROM KV_Clinica_Usuario WHERE Codigo = 20"));
        q.Abrir();
        QCOMPARE(q.Texto(QStringLiteral("Apelido")), QStringLiteral("GIL"));
    }

    void senhaPadraoExigeTroca()
    {
        TDialogosTesteEscopo dialogos;
        A.Sessao.LimparUsuario();
        // Tag 1 opens the window as a lock screen, which shows the lock image and the "Tela
        // bloqueada!" title.
        TF_Login login(A.Contexto(), 1);
        login.show();
        QVERIFY(login.ImgBloqueio->isVisible());
        QCOMPARE(login.windowTitle(), QStringLiteral("Tela bloqueada!"));
        login.edt_Codigo->setText(QStringLiteral("1"));
        login.edt_Senha->setText(QStringLiteral(QUELVORA_SENHA_ADMIN_PADRAO));
        // Signing in as user 1 with the default admin password is not accepted; it opens the
        // change-password panel instead.
        login.Confirmar();
        QVERIFY(login.PnlAlteraSenha->isVisible());
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(dialogos->Mostrou(QStringLiteral("Defina uma nova senha para continuar.")));

        login.EdtNovaSenha->setText(QStringLiteral("ab"));
        login.EdtRepetirNovaSenha->setText(QStringLiteral("ab"));
        // A new password under three characters is refused and the panel stays open.
        login.ConfirmarTrocaSenha();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Mínimo de 3 caracteres!"));
        QVERIFY(login.PnlAlteraSenha->isVisible());

        login.EdtNovaSenha->setText(QStringLiteral("admin-novo"));
        login.EdtRepetirNovaSenha->setText(QStringLiteral("admin-novo"));
        // An accepted change closes the window as Accepted and stores a hash for user 1, so later
        // slots in this run face the new password.
        login.ConfirmarTrocaSenha();
        QVERIFY(dialogos->Mostrou(QStringLiteral("Senha alterada com sucesso!")));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(TSenhaUsuario::Verificar(Senha(1), QStringLiteral("admin-novo")));
    }

    // A password hash that cannot be made (here: no memory for it) is reported, and
    // the window stays; nothing is thrown through the event loop.
    void falhaDoHashNaoDerrubaOPrograma()
    {
#ifndef Q_OS_LINUX
        QSKIP("limite de memória do Linux");
#else
        // User 31 stores a legacy plain password, so a correct Confirmar must hash it and store
        // the hash.
        A.CriarUsuario(31, QStringLiteral("Hugo Legado"), QStringLiteral("antiga31"), FPerfil);
        TDialogosTesteEscopo dialogos;
        A.Sessao.LimparUsuario();
        TF_Login login(A.Contexto(), 0);
        login.show();
        login.edt_Codigo->setText(QStringLiteral("31"));
        login.BuscarUsuario();
        login.edt_Senha->setText(QStringLiteral("antiga31"));

        // The stored password is accepted; turning it into a hash needs more memory than is left.
        rlimit antes{};
        QCOMPARE(::getrlimit(RLIMIT_AS, &antes), 0);
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        // VmSize in /proc/self/status is in kB. For a line "VmSize:   123456 kB", mid(7) and
        // trimmed give "123456 kB", the first field is 123456, and times 1024 that is 126418944
        // bytes.
        rlim_t usado = 0;
        for (const QByteArray& linha : status.readAll().split('\n'))
            if (linha.startsWith("VmSize:"))
                usado = rlim_t(linha.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
        QVERIFY(usado > 0);
        rlimit apertado = antes;
        // Caps the address space at the current size plus 24 MiB (25165824 bytes), leaving too
        // little room for the hash.
        apertado.rlim_cur = usado + 24 * 1024 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_AS, &apertado), 0);
        bool lancou = false;
        // Any exception escaping Confirmar is caught and recorded instead of ending the test
        // binary.
        try {
            login.Confirmar();
        } catch (...) {
            lancou = true;
        }
        ::setrlimit(RLIMIT_AS, &antes);
        QVERIFY(!lancou);
        QVERIFY2(dialogos->Ultimo().startsWith(QStringLiteral("Não foi possível conferir a senha: ")),
                 qPrintable(dialogos->Ultimo()));
        QVERIFY(login.result() != int(QDialog::Accepted));
        // The failed attempt must leave the legacy value untouched; with memory restored, the same
        // password then succeeds and is upgraded.
        QVERIFY(TSenhaUsuario::Legada(Senha(31)));

        login.Confirmar();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QVERIFY(!TSenhaUsuario::Legada(Senha(31)));
#endif
    }

    void listaNaTela()
    {
        TDialogosTesteEscopo dialogos;
        TF_Login login(A.Contexto(), 0);
        login.show();
        login.edt_Senha->setText(QStringLiteral("abc"));
        // The password field masks each character with "#", so three characters show as "###".
        QCOMPARE(login.edt_Senha->displayText(), QStringLiteral("###"));   // passwords mask with "#"
        login.edt_Senha->clear();
        login.AbrirListaUsuarios();
        QVERIFY(login.LblListandoUsuarios->isVisible());
        // Starts in name order, whatever the codes.
        QAbstractItemModel* m = login.DBGridUsuarios->model();
        QVERIFY(m->rowCount() > 1);
        // Column 1 holds the names; each adjacent pair must be in locale-aware order.
        for (int i = 1; i < m->rowCount(); ++i)
            QVERIFY(QString::localeAwareCompare(m->index(i - 1, 1).data().toString(), m->index(i, 1).data().toString()) <= 0);
        // Typing "bia" must leave one row, Bia Plana, so the filter matches without regard to
        // case.
        QTest::keyClicks(login.EdtFiltrarNome, QStringLiteral("bia"));
        QCOMPARE(login.DBGridUsuarios->model()->rowCount(), 1);
        login.DBGridUsuarios->setCurrentIndex(login.DBGridUsuarios->model()->index(0, 0));
        // Choosing the row puts its code (11) in the code field and hides the list.
        login.EscolherDaLista();
        QCOMPARE(login.edt_Codigo->text(), QStringLiteral("11"));
        QVERIFY(!login.LblListandoUsuarios->isVisible());
    }
};

// QTest runs the private slots in declaration order. Later slots depend on earlier ones, for
// example user 10's restored password and user 1's changed password.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
