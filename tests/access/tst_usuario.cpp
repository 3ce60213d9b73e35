/*
 * Exercises TUsuarios against a real database prepared by TAmbienteTela. Each slot builds users
 * with Novo and saves them with Gravar. It then checks both what TUsuarios hands back and the raw
 * KV_Clinica_Usuario columns read through Coluna. initTestCase must run first: it requires the
 * database, creates the one profile and the two units whose keys later slots reuse, and signs the
 * session in as user order 1. Users are not removed between slots, so each slot saves under its
 * own nickname; the searches in pesquisa and the code count in novoUsuarioEntraNoSistema rely on
 * that.
 */
#include "uAmbienteTela.h"

#include "access/uSessao.h"
#include "access/uUsuario.h"
#include "platform/db/uErroBanco.h"

#include <QtTest>

// The user registry's rules: validation, passwords as hashes that the sign-in
// accepts, literal searches, working hours, register rights and chat profiles.
class TstUsuario : public QObject {
    Q_OBJECT
    TAmbienteTela A;
    // Database keys returned by initTestCase. Every user from Novo gets FPerfil, and the hour and
    // register tests tell the two units apart by FUnidade and FOutraUnidade.
    int FPerfil = 0;
    int FUnidade = 0;
    int FOutraUnidade = 0;

    // Built anew in each slot on the shared connection and A.Sessao, so no slot depends on another
    // slot's TUsuarios object.
    TUsuarios Usuarios() { return TUsuarios(A.C(), A.Sessao); }
    // Reads one raw column of one user, bypassing TUsuarios, so a test sees what is really stored,
    // such as the hash or a -1 threshold. It gives a null QVariant when no row has that Ordem.
    QVariant Coluna(int ordem, const QString& coluna)
    {
        // The column name is pasted into the SQL text, so only literal column names from this file
        // are passed in.
        TConsulta q(A.C(), QStringLiteral("SELECT %1 FROM KV_Clinica_Usuario WHERE Ordem = :o").arg(coluna));
        q.Param(QStringLiteral("o"), ordem);
        return q.Abrir() ? q.Valor(0) : QVariant();
    }
    // Gives the minimum a new user needs to pass Validar: for example "ANA" gets the name "ANA
    // COMPLETO", the default password "segredo" and the shared profile.
    TUsuarios::TUsuario Novo(const QString& apelido, const QString& senha = QStringLiteral("segredo"))
    {
        TUsuarios::TUsuario u;
        u.Apelido = apelido;
        u.Nome = apelido + QStringLiteral(" COMPLETO");
        u.Senha = senha;
        u.Perfil = FPerfil;
        return u;
    }
    // Collects one text column from every remaining row, in the query's own order, and gives an
    // empty list when there are none. pesquisa compares these lists as wholes, so an extra match
    // fails the test.
    QStringList Coluna(TConsulta q, const QString& coluna)
    {
        QStringList r;
        while (q.Proximo())
            r << q.Texto(coluna);
        return r;
    }

private slots:
    // Everything else reads FPerfil, FUnidade and FOutraUnidade, so these inserts come before any
    // slot runs.
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(A.Banco);
        QVERIFY(A.Preparar());
        FPerfil = A.CriarPerfil(QStringLiteral("RECEPCAO"), {QStringLiteral("Atendimento")});
        FUnidade = A.CriarUnidade(QStringLiteral("CENTRO"));
        FOutraUnidade = A.CriarUnidade(QStringLiteral("NORTE"));
        // Signed in as user order 1. permissoesCaixa relies on this when it checks that toggles
        // for the edited user never land on order 1, and when CaixasVisiveis follows the rights
        // given to order 1.
        A.Sessao.FOrdem_Usuario = QStringLiteral("1");
    }

    // Each row is built so that exactly the named check fails first. The order is nickname, then
    // name, then password, then profile. A name of one space counts as empty. A missing password
    // fails only when ordem is -1, a new user, while ordem 5 without one passes. The CPF is
    // checked only when given. An empty mensagem means Validar must report nothing.
    void validacao_data()
    {
        QTest::addColumn<QString>("apelido");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("ordem");
        QTest::addColumn<int>("perfil");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("cpf");
        QTest::newRow("sem-apelido") << "" << "" << "" << -1 << -1 << QStringLiteral("Informe o apelido!") << "edt_Apelido" << "";
        QTest::newRow("sem-nome") << "ANA" << " " << "" << -1 << -1 << QStringLiteral("Informe o nome!") << "edt_Nome" << "";
        QTest::newRow("novo-sem-senha") << "ANA" << "ANA" << "" << -1 << 1 << QStringLiteral("Informe a senha!") << "edt_Senha" << "";
        QTest::newRow("sem-perfil") << "ANA" << "ANA" << "x" << -1 << -1 << QStringLiteral("Informe o Perfil!") << "CBoxPerfil" << "";
        QTest::newRow("existente-sem-senha") << "ANA" << "ANA" << "" << 5 << 1 << QString() << QString() << "";
        QTest::newRow("cpf-valido") << "ANA" << "ANA" << "" << 5 << 1 << QString() << QString() << "12345678909";
        QTest::newRow("cpf-invalido") << "ANA" << "ANA" << "" << 5 << 1 << QStringLiteral("CPF inválido!") << "edt_CPF"
                                      << "12345678900";
    }
    // Validar is static and needs no database. Comparing against an empty QString when it returns
    // nothing lets one slot cover both passing and failing rows.
    void validacao()
    {
        QFETCH(QString, apelido);
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(int, ordem);
        QFETCH(int, perfil);
        QFETCH(QString, mensagem);
        QFETCH(QString, campo);
        QFETCH(QString, cpf);
        TUsuarios::TUsuario u;
        u.CPF = cpf;
        u.Ordem = ordem;
        u.Apelido = apelido;
        u.Nome = nome;
        u.Senha = senha;
        u.Perfil = perfil;
        const auto falha = TUsuarios::Validar(u);
        QCOMPARE(falha ? falha->Mensagem : QString(), mensagem);
        QCOMPARE(falha ? falha->Campo : QString(), campo);
    }

    // Gravar updates the struct in place. It sets Ordem and the next Codigo and clears the plain
    // Senha, so the typed password does not stay in memory after the save.
    void novoUsuarioEntraNoSistema()
    {
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QStringLiteral("MEDICA"), QStringLiteral("Senha-Nova"));
        u.Tipo = 2;
        u.Valor = QStringLiteral("150,00");
        u.Unidade = FUnidade;
        usuarios.Gravar(u);
        QVERIFY(u.Ordem > 0);
        QCOMPARE(u.Codigo, 2);   // the administrator holds code 1
        QVERIFY(u.Senha.isEmpty());

        // The stored value must be in the current format, not the legacy one that
        // TSenhaUsuario::Legada recognises, and must not contain the typed text.
        const QString armazenada = Coluna(u.Ordem, QStringLiteral("Senha")).toString();
        QVERIFY(!TSenhaUsuario::Legada(armazenada));
        QVERIFY(!armazenada.contains(QStringLiteral("Senha-Nova")));
        // Empty thresholds are stored as -1 and read back empty.
        QCOMPARE(Coluna(u.Ordem, QStringLiteral("Avisar_T_Normais_Dia")).toInt(), -1);
        QCOMPARE(Coluna(u.Ordem, QStringLiteral("Tipo")).toString(), QStringLiteral("2"));
        // Ler never returns the hash. Senha comes back empty, which is what lets a read and
        // re-saved user keep the password; see senhaVaziaMantemASenha.
        const auto lido = usuarios.Ler(u.Ordem);
        QVERIFY(lido);
        QVERIFY(lido->AvisarNormais.isEmpty());
        QVERIFY(lido->Senha.isEmpty());
        QCOMPARE(lido->Valor, QStringLiteral("150,00"));
        QCOMPARE(lido->Unidade, FUnidade);
        // A second Gravar with Ordem already set updates the same row. Here it adds a CPF that
        // Validar accepts.
        u.CPF = QStringLiteral("12345678909");
        usuarios.Gravar(u);
        QCOMPARE(usuarios.Ler(u.Ordem)->CPF, QStringLiteral("12345678909"));

        // The sign-in finds the user and accepts the password typed at registration.
        TParametrosSQL sessao;
        // This TSessao gets its own TParametrosSQL, so the sign-in writes the found user's order
        // there and leaves A.Sessao untouched.
        TSessao login(A.C(), sessao);
        QCOMPARE(login.BuscarUsuario(QString::number(u.Codigo)), TSessao::TBusca::Encontrado);
        // A wrong password is refused even before a unit is chosen (-1). The right one with a unit
        // gives Ok and puts the new user's Ordem in the session.
        QCOMPARE(login.Confirmar(QStringLiteral("errada"), -1), TSessao::TConfirmacao::FalhaLogin);
        QCOMPARE(login.Confirmar(QStringLiteral("Senha-Nova"), FUnidade), TSessao::TConfirmacao::Ok);
        QCOMPARE(sessao.FOrdem_Usuario, QString::number(u.Ordem));
    }

    // The professional's price typed the Brazilian way; unreadable is refused, never 0.
    void valorDigitado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<qlonglong>("centavos");   // -1: refused
        // Dots are thousands separators: "1.250" is 1250 reais, which is 125000 centavos, and
        // "12.345.678" gives 1234567800. An empty field is 0 and accepted, while a lone comma or
        // letters are refused.
        QTest::newRow("milhar") << "1.250" << 125000LL;
        QTest::newRow("milhoes") << "12.345.678" << 1234567800LL;
        QTest::newRow("vazio") << "" << 0LL;
        QTest::newRow("so-virgula") << "," << -1LL;
        QTest::newRow("letras") << "12a" << -1LL;
    }
    // The nickname is the data tag in upper case, for example "MILHAR", so each row saves a
    // distinct user.
    void valorDigitado()
    {
        QFETCH(QString, digitado);
        QFETCH(qlonglong, centavos);
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QString::fromLatin1(QTest::currentDataTag()).toUpper(), QStringLiteral("Senha-Preco"));
        u.Valor = digitado;
        const auto falha = TUsuarios::Validar(u);
        // A refused value must fail Validar and also make Gravar throw TErroBanco when called
        // directly. Gravar does not depend on the screen having called Validar, and Ordem stays
        // negative, so no row was written.
        if (centavos < 0) {
            QVERIFY(falha);
            QCOMPARE(falha->Mensagem, TMoeda::MensagemInvalido());
            QCOMPARE(falha->Campo, QStringLiteral("edt_Valor"));
            QVERIFY_THROWS_EXCEPTION(TErroBanco, usuarios.Gravar(u));
            QVERIFY(u.Ordem < 0);
            return;
        }
        QVERIFY(!falha);
        usuarios.Gravar(u);
        // The expected text comes from TMoeda formatting the same centavos, so the test fixes the
        // amount, not the display form.
        QCOMPARE(usuarios.Ler(u.Ordem)->Valor, TMoeda::DeCentavos(centavos).Formatar());
    }

    // Read, change the name and the inactive flag, then save. Because Ler leaves Senha empty, the
    // hash must come out unchanged.
    void senhaVaziaMantemASenha()
    {
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QStringLiteral("EDITADO"));
        usuarios.Gravar(u);
        const QString antes = Coluna(u.Ordem, QStringLiteral("Senha")).toString();

        auto lido = *usuarios.Ler(u.Ordem);
        lido.Nome = QStringLiteral("OUTRO NOME");
        lido.Inativo = true;
        usuarios.Gravar(lido);
        QCOMPARE(Coluna(u.Ordem, QStringLiteral("Senha")).toString(), antes);
        QCOMPARE(Coluna(u.Ordem, QStringLiteral("Nome")).toString(), QStringLiteral("OUTRO NOME"));
        // Inativo is read through TDialeto::LerBool rather than compared as raw text.
        QVERIFY(TDialeto::LerBool(Coluna(u.Ordem, QStringLiteral("Inativo"))));

        // A non-empty Senha replaces the hash. The new one verifies "trocada" and no longer
        // verifies "segredo", Novo's default.
        lido.Senha = QStringLiteral("trocada");
        usuarios.Gravar(lido);
        const QString depois = Coluna(u.Ordem, QStringLiteral("Senha")).toString();
        QVERIFY(TSenhaUsuario::Verificar(depois, QStringLiteral("trocada")));
        QVERIFY(!TSenhaUsuario::Verificar(depois, QStringLiteral("segredo")));

        // A new user never gets a row without a password.
        TUsuarios::TUsuario semSenha = Novo(QStringLiteral("SEMSENHA"), QString());
        QVERIFY_THROWS_EXCEPTION(TErroBanco, usuarios.Gravar(semSenha));
        // Counting rows proves the throw happened before any insert, not after a partial one.
        QCOMPARE(A.Contar(QStringLiteral("KV_Clinica_Usuario"), QStringLiteral("Apelido = 'SEMSENHA'")), 0);
    }

    // Photos are fetched on their own through usuarios.Foto. The slot pins two cases: saving a
    // copy from Ler keeps the stored photo, while an explicit null QString clears it.
    void foto()
    {
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QStringLiteral("FOTOGENICO"));
        u.Foto = QStringLiteral("iVBORw0KGgo=");
        usuarios.Gravar(u);
        QCOMPARE(usuarios.Foto(u.Ordem), QStringLiteral("iVBORw0KGgo="));
        auto lido = *usuarios.Ler(u.Ordem);
        usuarios.Gravar(lido);   // photo not touched: kept
        QCOMPARE(usuarios.Foto(u.Ordem), QStringLiteral("iVBORw0KGgo="));
        lido.Foto = QString();   // removed
        usuarios.Gravar(lido);
        QCOMPARE(usuarios.Foto(u.Ordem), QString());
    }

    // Filter text is matched literally. "PCT%" finds only itself, and "T_" finds PCT_A but not
    // PCTXA, which an underscore wildcard would also match. A quote inside the text is searched as
    // a plain character.
    void pesquisa()
    {
        TUsuarios usuarios = Usuarios();
        // RETURNING gives the new specialty's key. Only PCTXA is given it below.
        TConsulta esp(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES (50, 'PEDIATRIA') RETURNING Ordem"));
        esp.Abrir();
        const int pediatria = esp.Inteiro(QStringLiteral("Ordem"));
        for (const QString& apelido : {QStringLiteral("PCT%"), QStringLiteral("PCT_A"), QStringLiteral("PCTXA"), QStringLiteral("D'AVILA")}) {
            TUsuarios::TUsuario u = Novo(apelido);
            if (apelido == u"PCTXA")
                u.Especialidade = pediatria;
            usuarios.Gravar(u);
        }
        auto apelidos = [&](const TUsuarios::TFiltro& f) { return Coluna(usuarios.Pesquisar(f), QStringLiteral("Apelido")); };
        QCOMPARE(apelidos({QStringLiteral("PCT%")}), QStringList{QStringLiteral("PCT%")});
        QCOMPARE(apelidos({QStringLiteral("T_")}), QStringList{QStringLiteral("PCT_A")});
        QCOMPARE(apelidos({QStringLiteral("D'A")}), QStringList{QStringLiteral("D'AVILA")});
        // A code, not a part of a name.
        QCOMPARE(apelidos({QStringLiteral("1")}), QStringList{QString()});
        // SoComEspecialidade narrows the "PCT" matches to the one user with a specialty.
        TUsuarios::TFiltro profissionais{QStringLiteral("PCT")};
        profissionais.SoComEspecialidade = true;
        QCOMPARE(apelidos(profissionais), QStringList{QStringLiteral("PCTXA")});
        // A specialty filter without any text still finds PCTXA, so text is not required.
        TUsuarios::TFiltro porEspecialidade;
        porEspecialidade.Especialidade = pediatria;
        QCOMPARE(apelidos(porEspecialidade), QStringList{QStringLiteral("PCTXA")});
        TUsuarios::TFiltro porPerfil{QStringLiteral("PCT")};
        // A profile key that no user holds must empty the result, so the profile filter is applied
        // together with the text.
        porPerfil.Perfil = FPerfil + 1000;
        QVERIFY(apelidos(porPerfil).isEmpty());
        // Result columns are display text: the specialty's name instead of its key, and flags as
        // "Sim"/"Não". Usar_Sistema reads "Sim" for a user from Novo, which never sets it.
        TConsulta q = usuarios.Pesquisar({QStringLiteral("PCTXA")});
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Especialidade")), QStringLiteral("PEDIATRIA"));
        QCOMPARE(q.Texto(QStringLiteral("Inativo")), QStringLiteral("Não"));
        QCOMPARE(q.Texto(QStringLiteral("Usar_Sistema")), QStringLiteral("Sim"));
    }

    // The unidade column is a code mapped in horarios: -1 is no unit, 0 is FUnidade and 1 is
    // FOutraUnidade. A time of "00:00" counts as not given.
    void horarios_data()
    {
        QTest::addColumn<int>("unidade");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("chegada");
        QTest::addColumn<QString>("saida");
        QTest::addColumn<QString>("mensagem");
        const QString seg = QStringLiteral("2-Segunda");
        QTest::newRow("sem-unidade") << -1 << seg << "13:00" << "17:00" << QStringLiteral("Informe a Unidade!");
        QTest::newRow("sem-dia") << 0 << "" << "13:00" << "17:00" << QStringLiteral("Informe o dia da semana!");
        QTest::newRow("sem-chegada") << 0 << seg << "00:00" << "17:00" << QStringLiteral("Informe a hora de chegada!");
        QTest::newRow("sem-saida") << 0 << seg << "13:00" << "00:00" << QStringLiteral("Informe a hora de saída!");
        QTest::newRow("chegada-depois") << 0 << seg << "17:00" << "13:00"
                                        << QStringLiteral("Hora de chegada deve ser menor que hora de saída!");
        QTest::newRow("iguais") << 0 << seg << "13:00" << "13:00"
                                << QStringLiteral("Hora de chegada deve ser menor que hora de saída!");
        // With 08:00-12:00 stored, only the new arrival is compared with the stored leaving.
        QTest::newRow("dentro") << 0 << seg << "10:00" << "11:00" << QStringLiteral("Escolha outro horário!");
        QTest::newRow("antes") << 0 << seg << "06:00" << "07:00" << QStringLiteral("Escolha outro horário!");
        // Arriving exactly at the stored leaving time (12:00) is also refused, so an accepted
        // arrival on that day must be later, as "depois" at 13:00 is.
        QTest::newRow("na-saida") << 0 << seg << "12:00" << "13:00" << QStringLiteral("Escolha outro horário!");
        // The unit plays no part in the clash: the same hours at another unit on the same day are
        // still refused.
        QTest::newRow("outra-unidade") << 1 << seg << "10:00" << "11:00" << QStringLiteral("Escolha outro horário!");
        QTest::newRow("depois") << 0 << seg << "13:00" << "17:00" << QString();
        // Only entries on the same day are compared, so 06:00 on Tuesday passes.
        QTest::newRow("outro-dia") << 0 << QStringLiteral("3-Terça") << "06:00" << "07:00" << QString();
    }
    // Each row saves a fresh user, named after its data tag, with Monday 08:00-12:00 at FUnidade.
    // No row sees another row's hours.
    void horarios()
    {
        QFETCH(int, unidade);
        QFETCH(QString, dia);
        QFETCH(QString, chegada);
        QFETCH(QString, saida);
        QFETCH(QString, mensagem);
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QStringLiteral("HORAS ") + QTest::currentDataTag());
        usuarios.Gravar(u);
        QVERIFY(!usuarios.LancarHorario(u.Ordem, {FUnidade, QStringLiteral("2-Segunda"), QStringLiteral("08:00"), QStringLiteral("12:00")}));

        const int ordemUnidade = unidade < 0 ? -1 : unidade == 0 ? FUnidade : FOutraUnidade;
        const auto falha = usuarios.LancarHorario(u.Ordem, {ordemUnidade, dia, chegada, saida});
        QCOMPARE(falha ? falha->Mensagem : QString(), mensagem);
        TConsulta q = usuarios.Horarios(u.Ordem);
        int linhas = 0;
        while (q.Proximo())
            ++linhas;
        // One stored row after a refusal shows that a refused entry is never written. Two rows
        // show the accepted one was.
        QCOMPARE(linhas, mensagem.isEmpty() ? 2 : 1);
    }

    // Friday is entered first, but Horarios is expected to list Monday first, with the unit shown
    // by name ("CENTRO"), not by key.
    void horariosListaEUnidade()
    {
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QStringLiteral("AGENDA"));
        usuarios.Gravar(u);
        QVERIFY(!usuarios.LancarHorario(u.Ordem, {FUnidade, QStringLiteral("6-Sexta"), QStringLiteral("08:00"), QStringLiteral("12:00")}));
        QVERIFY(!usuarios.LancarHorario(u.Ordem, {FUnidade, QStringLiteral("2-Segunda"), QStringLiteral("14:00"), QStringLiteral("18:00")}));
        TConsulta q = usuarios.Horarios(u.Ordem);
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Dia_Semana")), QStringLiteral("2-Segunda"));
        QCOMPARE(q.Texto(QStringLiteral("HoraChegada")), QStringLiteral("14:00"));
        QCOMPARE(q.Texto(QStringLiteral("Unidade")), QStringLiteral("CENTRO"));
        // Each entry has its own Ordem, which is what MoverHorarioParaUnidade and ExcluirHorario
        // take, not the user's.
        const int segunda = q.Inteiro(QStringLiteral("Ordem"));
        usuarios.MoverHorarioParaUnidade(segunda, FOutraUnidade);
        // After the move, DiasAtendidos lists the CENTRO day (Friday) before the NORTE day
        // (Monday).
        TConsulta dias = usuarios.DiasAtendidos(u.Ordem);
        QVERIFY(dias.Proximo());
        QCOMPARE(dias.Texto(QStringLiteral("Unidade")), QStringLiteral("CENTRO"));
        QVERIFY(dias.Proximo());
        QCOMPARE(dias.Texto(QStringLiteral("Unidade")), QStringLiteral("NORTE"));
        QCOMPARE(dias.Texto(QStringLiteral("Dia")), QStringLiteral("2-Segunda"));
        // Only Monday is deleted, leaving Friday, so exactly one row remains for this user.
        usuarios.ExcluirHorario(segunda);
        QCOMPARE(A.Contar(QStringLiteral("KV_Clinica_Usuario_Horarios"), QStringLiteral("Ordem_Usuario = %1").arg(u.Ordem)), 1);
    }

    // Three registers: an active one in FUnidade, an inactive one in FUnidade, and an active one
    // in the other unit. Only the first should reach the edited user's list.
    void permissoesCaixa()
    {
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QStringLiteral("CAIXA"));
        usuarios.Gravar(u);
        auto caixa = [&](const QString& nome, int unidade, bool inativo) {
            TConsulta q(A.C(), QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome, Inativo) VALUES (:f, 1, :n, :i) RETURNING Ordem"));
            q.Param(QStringLiteral("f"), unidade).Param(QStringLiteral("n"), nome).Param(QStringLiteral("i"), inativo).Abrir();
            return q.Inteiro(QStringLiteral("Ordem"));
        };
        const int principal = caixa(QStringLiteral("PRINCIPAL"), FUnidade, false);
        caixa(QStringLiteral("ANTIGO"), FUnidade, true);
        caixa(QStringLiteral("DO NORTE"), FOutraUnidade, false);

        // For the edited user, not the signed-in one.
        QVERIFY(usuarios.AlternarPermissaoCaixa(u.Ordem, principal, QStringLiteral("Receber")));
        QVERIFY(usuarios.AlternarPermissaoCaixa(u.Ordem, principal, QStringLiteral("Fechar")));
        QVERIFY(!usuarios.AlternarPermissaoCaixa(u.Ordem, principal, QStringLiteral("Receber")));
        // All three toggles share one row per user and register, and none of them touch user order
        // 1.
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuario_Caixas"), QStringLiteral("Ordem_Usuario = %1").arg(u.Ordem)), 1);
        QCOMPARE(A.Contar(QStringLiteral("KV_Usuario_Caixas"), QStringLiteral("Ordem_Usuario = 1")), 0);
        // A name that is not one of the permission columns is rejected with TErroBanco.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, usuarios.AlternarPermissaoCaixa(u.Ordem, principal, QStringLiteral("Nome = 1 --")));

        TConsulta q = usuarios.PermissoesCaixas(u.Ordem, FUnidade);
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Nome")), QStringLiteral("PRINCIPAL"));
        // After the toggles only Fechar stays on, and permissions never set read "Não".
        QCOMPARE(q.Texto(QStringLiteral("Fechar")), QStringLiteral("Sim"));
        QCOMPARE(q.Texto(QStringLiteral("Receber")), QStringLiteral("Não"));
        QCOMPARE(q.Texto(QStringLiteral("Apenas_Retira")), QStringLiteral("Não"));
        QVERIFY(!q.Proximo());   // inactive and other units' registers are not listed

        // The default-register list offers what the signed-in user may view.
        QVERIFY(usuarios.CaixasVisiveis(FUnidade).isEmpty());
        usuarios.AlternarPermissaoCaixa(1, principal, QStringLiteral("Visualizar"));
        const auto visiveis = usuarios.CaixasVisiveis(FUnidade);
        QCOMPARE(visiveis.size(), 1);
        QCOMPARE(visiveis.first().Texto, QStringLiteral("1 - PRINCIPAL"));
    }

    // Adding a profile checks in order: none chosen (-1) is refused, the first add succeeds (empty
    // result), and adding the same profile again is refused as a duplicate.
    void perfisChat()
    {
        TUsuarios usuarios = Usuarios();
        TUsuarios::TUsuario u = Novo(QStringLiteral("CONVERSA"));
        usuarios.Gravar(u);
        QCOMPARE(usuarios.AdicionarPerfilChat(u.Ordem, -1)->Mensagem, QStringLiteral("Informe o Perfil!"));
        QVERIFY(!usuarios.AdicionarPerfilChat(u.Ordem, FPerfil));
        QCOMPARE(usuarios.AdicionarPerfilChat(u.Ordem, FPerfil)->Mensagem, QStringLiteral("Lançamento já existente!"));
        TConsulta q = usuarios.PerfisChat(u.Ordem);
        QVERIFY(q.Proximo());
        QCOMPARE(q.Texto(QStringLiteral("Nome")), QStringLiteral("RECEPCAO"));
        // Removal takes the link row's own Ordem from the list, not the profile's key.
        usuarios.RemoverPerfilChat(q.Inteiro(QStringLiteral("Ordem")));
        QVERIFY(!usuarios.PerfisChat(u.Ordem).Proximo());
    }

    // Inactive specialties are left out of the list, and each entry reads "NAME - (code)".
    // ANESTESIA is expected first, ahead of PEDIATRIA, which pesquisa inserted earlier since slots
    // run in declaration order.
    void listas()
    {
        TUsuarios usuarios = Usuarios();
        TConsulta(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES (7, 'ANESTESIA')")).Executar();
        TConsulta(A.C(), QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome, Inativo) VALUES (8, 'ANTIGA', 1)")).Executar();
        const auto esp = usuarios.Especialidades();
        QVERIFY(!esp.isEmpty());
        QCOMPARE(esp.first().Texto, QStringLiteral("ANESTESIA - (7)"));
        for (const auto& e : esp)
            QVERIFY(!e.Texto.startsWith(QStringLiteral("ANTIGA")));
    }
};

// No QApplication is needed, since no widget is created in this file.
QTEST_GUILESS_MAIN(TstUsuario)
#include "tst_usuario.moc"
