/*
 * Checks TPacientes against a real database: searching, CPF and similarity checks, validation,
 * saving and photos, deletion, required-field settings and date parsing. init empties the patient,
 * consultation and parameter tables before every slot and data row, so each case builds its own
 * rows. Inserir writes rows directly in SQL, bypassing TPacientes, and returns the Ordem from
 * RETURNING. Nomes runs a search and sorts the names, and Coluna reads one raw column so stored
 * NULLs and empty texts can be told apart.
 */
#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "registry/uPaciente.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uFixtureBanco.h"

#include <QtTest>

// Rules of the patient registry, on both engines.
class TstPaciente : public QObject {
    Q_OBJECT
    TFixtureBanco FBase;
    // The user order 7 set in initTestCase is what Gravar stores in Ordem_Usuario.
    TParametrosSQL FSessao;
    TConexao& C() { return FBase.C(); }
    // Each call builds a new TPacientes over the same connection and session.
    TPacientes P() { return TPacientes(C(), FSessao); }

    // A null cpf is stored as an empty text, an invalid date as a NULL date, and inativo as 1 or
    // 0. The generated Ordem comes back through RETURNING.
    int Inserir(int codigo, const QString& nome, bool inativo = false, const QString& cpf = QString(),
                const QDate& nascimento = QDate())
    {
        TConsulta q(C(), QStringLiteral("Insert Into KV_Clinica_Paciente (Codigo, Nome, Inativo, CPF, Data_Nascimento)"
                                        " Values (:c, :n, :i, :cpf, :d) RETURNING Ordem"));
        q.Param(QStringLiteral("c"), codigo).Param(QStringLiteral("n"), nome).Param(QStringLiteral("i"), inativo ? 1 : 0)
            .Param(QStringLiteral("cpf"), cpf.isNull() ? QStringLiteral("") : cpf)
            .Param(QStringLiteral("d"), nascimento.isValid() ? QVariant(nascimento) : QVariant(QMetaType::fromType<QDate>()));
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    QStringList Nomes(const TPesquisaPaciente& p)
    {
        QStringList nomes;
        auto q = P().Pesquisar(p);
        // A search that returns nothing is reported as "<nada>", so a search that never ran
        // differs from one with no hits.
        if (!q)
            return {QStringLiteral("<nada>")};
        while (q->Proximo())
            nomes << q->Texto(QStringLiteral("Nome"));
        // Sorting removes any dependence on the order the database returns rows in.
        nomes.sort();
        return nomes;
    }
    QVariant Coluna(int ordem, const QString& coluna)
    {
        // The column name is pasted into the SQL, and it is always a literal here. The alias V
        // lets Valor read it under one name.
        TConsulta q(C(), QStringLiteral("Select %1 V From KV_Clinica_Paciente Where Ordem = :o").arg(coluna));
        q.Param(QStringLiteral("o"), ordem).Abrir();
        return q.Valor(QStringLiteral("V"));
    }
    static TPaciente Valido(const QString& nome)
    {
        TPaciente p;
        p.Nome = nome;
        p.Sexo = QStringLiteral("F");
        return p;
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(FBase.Abrir());
        QVERIFY(FBase.CriarTabelas());
        FSessao.FOrdem_Usuario = QStringLiteral("7");
    }
    void cleanupTestCase() { FBase.Banco.reset(); }
    // Runs before every slot and before each data row, so each case starts from empty tables.
    void init()
    {
        C().Executar(QStringLiteral("Delete From KV_Clinica_Paciente"));
        C().Executar(QStringLiteral("Delete From KV_Clinica_Consulta"));
        C().Executar(QStringLiteral("Delete From KV_Clinica_Paciente_Parametros"));
    }

    void pesquisa_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("esperados");
        using T = TPesquisaPaciente::TTipo;
        using S = TPesquisaPaciente::TStatus;
        // A number is looked up as a code: 12 finds ANA SILVA, and 99 finds no one.
        QTest::newRow("codigo") << "12" << int(T::Contendo) << int(S::Todos) << QStringList{"ANA SILVA"};
        QTest::newRow("codigo-sem-paciente") << "99" << int(T::Contendo) << int(S::Todos) << QStringList{};
        QTest::newRow("contendo") << "SILVA" << int(T::Contendo) << int(S::Ativos)
                                  << QStringList{"ANA SILVA", "SILVA NETO"};
        // "Iniciado" keeps only names that start with the text.
        QTest::newRow("iniciado") << "SILVA" << int(T::Iniciado) << int(S::Ativos) << QStringList{"SILVA NETO"};
        // Lower-case input still matches the upper-case names.
        QTest::newRow("maiusculas-e-minusculas") << "silva" << int(T::Iniciado) << int(S::Ativos)
                                                 << QStringList{"SILVA NETO"};
        // JOSE INATIVO was inserted inactive, so "Ativos" hides it.
        QTest::newRow("ativos-esconde-inativos") << "JOSE" << int(T::Contendo) << int(S::Ativos) << QStringList{};
        QTest::newRow("inativos") << "A" << int(T::Contendo) << int(S::Inativos) << QStringList{"JOSE INATIVO"};
        QTest::newRow("todos") << "JOSE" << int(T::Contendo) << int(S::Todos) << QStringList{"JOSE INATIVO"};
        // Typed characters are matched as they are: no SQL, no wildcards.
        QTest::newRow("apostrofo") << "D'AVILA" << int(T::Contendo) << int(S::Ativos) << QStringList{"MARIA D'AVILA"};
        // An unpaired apostrophe followed by SQL-like text is searched as plain text and matches
        // no name.
        QTest::newRow("apostrofo-sem-par") << "' OR 1=1 --" << int(T::Contendo) << int(S::Todos) << QStringList{};
        // Worked case: "50%" matches DESCONTO 50% but not DESCONTO 500, because "%" is not a
        // wildcard.
        QTest::newRow("porcento-literal") << "50%" << int(T::Contendo) << int(S::Ativos) << QStringList{"DESCONTO 50%"};
        QTest::newRow("porcento-nao-curinga") << "%" << int(T::Iniciado) << int(S::Ativos) << QStringList{};
        QTest::newRow("sublinhado-literal") << "A_B" << int(T::Contendo) << int(S::Ativos) << QStringList{"A_B"};
        // The C++ literal is the three characters C, backslash, D.
        QTest::newRow("barra-invertida") << "C\\D" << int(T::Contendo) << int(S::Ativos) << QStringList{"C\\D"};
        // Blank text runs no search, and Nomes turns that into "<nada>".
        QTest::newRow("vazio-nao-pesquisa") << "  " << int(T::Contendo) << int(S::Todos) << QStringList{"<nada>"};
    }
    void pesquisa()
    {
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        QFETCH(int, status);
        QFETCH(QStringList, esperados);
        // The same nine rows, with codes 12 to 20, are inserted for every data row.
        Inserir(12, QStringLiteral("ANA SILVA"));
        Inserir(13, QStringLiteral("SILVA NETO"));
        Inserir(14, QStringLiteral("JOSE INATIVO"), true);
        Inserir(15, QStringLiteral("MARIA D'AVILA"));
        Inserir(16, QStringLiteral("DESCONTO 50%"));
        Inserir(17, QStringLiteral("DESCONTO 500"));
        Inserir(18, QStringLiteral("A_B"));
        Inserir(19, QStringLiteral("AXB"));
        Inserir(20, QStringLiteral("C\\D"));
        TPesquisaPaciente p;
        p.Texto = texto;
        p.Tipo = TPesquisaPaciente::TTipo(tipo);
        p.Status = TPesquisaPaciente::TStatus(status);
        QCOMPARE(Nomes(p), esperados);
    }

    // The agenda's "Editar Cadastro" asks for one patient by Ordem, whatever the text says.
    void pesquisaPorOrdem()
    {
        Inserir(1, QStringLiteral("PRIMEIRO"));
        const int ordem = Inserir(2, QStringLiteral("SEGUNDO"));
        TPesquisaPaciente p;
        p.Texto = QStringLiteral("PRIMEIRO");
        // A set Ordem decides the result, and the text is ignored.
        p.Ordem = ordem;
        QCOMPARE(Nomes(p), QStringList{"SEGUNDO"});
        auto q = P().Pesquisar(p);
        QVERIFY(q && q->Proximo());
        // Inativo is shown as the text "Não" for an active patient.
        QCOMPARE(q->Texto(QStringLiteral("Inativo")), QStringLiteral("Não"));
    }

    void verificarCPF_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<int>("codigoNaTela");
        QTest::addColumn<QString>("mensagem");
        // An empty CPF passes; only a filled one is checked.
        QTest::newRow("vazio") << "" << 0 << "";
        QTest::newRow("invalido") << "52998224726" << 0 << "CPF Inválido!";
        QTest::newRow("incompleto") << "529982" << 0 << "CPF Inválido!";
        QTest::newRow("repetido") << "11111111111" << 0 << "CPF Inválido!";
        QTest::newRow("livre") << "11144477735" << 0 << "";
        // The CPF belongs to code 31, inserted below. A new patient (code 0) or another one being
        // edited (code 5) is refused, but code 31 itself passes.
        QTest::newRow("de-outro") << "52998224725" << 0 << "CPF em uso pelo código: 31";
        QTest::newRow("do-proprio") << "52998224725" << 31 << "";
        QTest::newRow("de-outro-ao-editar") << "52998224725" << 5 << "CPF em uso pelo código: 31";
    }
    void verificarCPF()
    {
        QFETCH(QString, cpf);
        QFETCH(int, codigoNaTela);
        QFETCH(QString, mensagem);
        Inserir(31, QStringLiteral("DONO DO CPF"), false, QStringLiteral("52998224725"));
        const auto falha = P().VerificarCPF(cpf, codigoNaTela);
        QCOMPARE(falha ? falha->Mensagem : QString(), mensagem);
        if (falha)
            QCOMPARE(falha->Campo, QStringLiteral("Medt_CPF"));
    }

    void similar()
    {
        const QDate nascimento(1980, 3, 15);
        Inserir(40, QStringLiteral("JOAO PEREIRA"), false, QString(), nascimento);
        // Returns the code of a patient with the same name and birth date, skipping the code
        // passed last; -1 means none. A different date or an invalid date finds nothing.
        QCOMPARE(P().CodigoSimilar(QStringLiteral("JOAO PEREIRA"), nascimento, 0), 40);
        QCOMPARE(P().CodigoSimilar(QStringLiteral("JOAO PEREIRA"), nascimento, 40), -1);
        QCOMPARE(P().CodigoSimilar(QStringLiteral("JOAO PEREIRA"), nascimento.addDays(1), 0), -1);
        QCOMPARE(P().CodigoSimilar(QStringLiteral("JOAO PEREIRA"), QDate(), 0), -1);
        QCOMPARE(TPacientes::MensagemSimilar(40),
                 QStringLiteral("Cadastro similar ( Nome e Data de Nascimento ) \n Existente no Código: 40"));
    }

    void validar_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("fone");
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<bool>("obrigarTudo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("campo");
        // The empty mask text counts as no date and is accepted when nothing is required.
        QTest::newRow("ok-sem-obrigatorios") << "ANA" << "" << "  /  /    " << "" << "" << "F" << false << "" << "";
        QTest::newRow("ok-com-obrigatorios") << "ANA" << "11144477735" << "15/03/1980" << "1" << "2" << "M" << true << "" << "";
        // A blank name fails before any other check.
        QTest::newRow("nome-antes-de-tudo") << " " << "" << "" << "" << "" << "" << true << "Nome obrigatório!" << "edt_nome";
        // With everything required, the order is CPF, birth date, phone, then whatsapp; sex is
        // checked after all of them.
        QTest::newRow("cpf") << "ANA" << "" << "" << "" << "" << "" << true << "Informe o CPF!" << "Medt_CPF";
        QTest::newRow("data") << "ANA" << "11144477735" << "  /  /    " << "" << "" << "" << true
                              << "Data de nascimento obrigatória!" << "Medt_data_nascimento";
        QTest::newRow("telefone") << "ANA" << "11144477735" << "15/03/1980" << "" << "" << "" << true
                                  << "Informe o telefone!" << "edt_telefone";
        QTest::newRow("whatsapp") << "ANA" << "11144477735" << "15/03/1980" << "1" << "" << "" << true
                                  << "Informe o whatsapp!" << "edt_whatsapp";
        // Sex is required even when the other fields are optional.
        QTest::newRow("sexo") << "ANA" << "" << "" << "" << "" << "" << false << "Informe o sexo!" << "RGroupSexo";
        QTest::newRow("data-pela-metade") << "ANA" << "" << "15/03/" << "" << "" << "F" << false
                                          << "Data de nascimento inválida!" << "Medt_data_nascimento";
        // A date that cannot exist fails the same way as a half-typed one.
        QTest::newRow("data-impossivel") << "ANA" << "" << "31/02/1980" << "" << "" << "F" << false
                                         << "Data de nascimento inválida!" << "Medt_data_nascimento";
        // Validar also checks the CPF digits and whether the CPF is in use.
        QTest::newRow("cpf-invalido") << "ANA" << "12345678900" << "" << "" << "" << "F" << false << "CPF Inválido!" << "Medt_CPF";
        QTest::newRow("cpf-em-uso") << "ANA" << "52998224725" << "" << "" << "" << "F" << false
                                    << "CPF em uso pelo código: 31" << "Medt_CPF";
    }
    void validar()
    {
        QFETCH(QString, nome);
        QFETCH(QString, cpf);
        QFETCH(QString, data);
        QFETCH(QString, fone);
        QFETCH(QString, whatsapp);
        QFETCH(QString, sexo);
        QFETCH(bool, obrigarTudo);
        QFETCH(QString, mensagem);
        QFETCH(QString, campo);
        Inserir(31, QStringLiteral("DONO DO CPF"), false, QStringLiteral("52998224725"));
        TPaciente p;
        p.Nome = nome;
        p.CPF = cpf;
        p.Fone = fone;
        p.Whatsapp = whatsapp;
        p.Sexo = sexo;
        // All four required-field flags take the same value.
        const TCamposObrigatorios tudo{obrigarTudo, obrigarTudo, obrigarTudo, obrigarTudo};
        const auto falha = P().Validar(p, data, tudo);
        QCOMPARE(falha ? falha->Mensagem : QString(), mensagem);
        QCOMPARE(falha ? falha->Campo : QString(), campo);
        if (!falha)
            QCOMPARE(p.Data_Nascimento, TDataDigitada::De(data).Data);
    }

    void gravarNovoEEditar()
    {
        // With 41 as the only code, the new patient gets 42.
        Inserir(41, QStringLiteral("JA EXISTE"));
        TPaciente p = Valido(QStringLiteral("NOVA"));
        p.Data_Nascimento = QDate(1990, 1, 2);
        p.Cep = QStringLiteral("50030230");
        // Accents and double quotes must come back unchanged.
        p.Observacao = QStringLiteral("alérgica a dipirona; diz \"não\"");
        P().Gravar(p, {});
        QVERIFY(p.Ordem > 0);
        QCOMPARE(p.Codigo, 42);
        // Empty fields are stored as empty texts, not NULL.
        QCOMPARE(Coluna(p.Ordem, QStringLiteral("CPF")).isNull(), false);
        QCOMPARE(Coluna(p.Ordem, QStringLiteral("CPF")).toString(), QString());
        QCOMPARE(Coluna(p.Ordem, QStringLiteral("Ordem_Usuario")).toInt(), 7);
        const auto lido = P().Ler(p.Ordem);
        QVERIFY(lido);
        QCOMPARE(lido->Nome, QStringLiteral("NOVA"));
        QCOMPARE(lido->Data_Nascimento, QDate(1990, 1, 2));
        QCOMPARE(lido->Observacao, p.Observacao);
        QCOMPARE(lido->Inativo, false);
        QVERIFY(lido->Data_Cadastro.isValid());

        TPaciente editado = *lido;
        editado.Nome = QStringLiteral("NOVA EDITADA");
        // A cleared birth date is stored as NULL, unlike the empty texts.
        editado.Data_Nascimento = QDate();
        editado.Inativo = true;
        P().Gravar(editado, {});
        // Editing keeps the code the patient already has.
        QCOMPARE(editado.Codigo, 42);
        const auto relido = P().Ler(p.Ordem);
        QCOMPARE(relido->Nome, QStringLiteral("NOVA EDITADA"));
        QVERIFY(Coluna(p.Ordem, QStringLiteral("Data_Nascimento")).isNull());
        QCOMPARE(relido->Inativo, true);
    }

    void gravarFoto()
    {
        TPaciente p = Valido(QStringLiteral("COM FOTO"));
        // The photo text is stored as given and returned by Foto.
        P().Gravar(p, {TFotoPaciente::TAcao::Gravar, QStringLiteral("QUJD")});
        QCOMPARE(P().Foto(p.Ordem), QStringLiteral("QUJD"));
        // An edit that did not touch the photo leaves the stored text as it is.
        P().Gravar(p, {TFotoPaciente::TAcao::Manter, {}});
        QCOMPARE(P().Foto(p.Ordem), QStringLiteral("QUJD"));
        P().Gravar(p, {TFotoPaciente::TAcao::Apagar, {}});
        // Deleting the photo stores an empty text, not NULL.
        QCOMPARE(Coluna(p.Ordem, QStringLiteral("Foto")).toString(), QString());
        QVERIFY(!Coluna(p.Ordem, QStringLiteral("Foto")).isNull());
    }

    void gravarPacienteExcluidoFalha()
    {
        TPaciente p = Valido(QStringLiteral("SUMIU"));
        P().Gravar(p, {});
        // The row is deleted behind TPacientes' back while p still holds its Ordem.
        C().Executar(QStringLiteral("Delete From KV_Clinica_Paciente"));
        // Saving a patient whose row is gone throws TErroBanco.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, P().Gravar(p, {}));
    }

    void excluir()
    {
        const int livre = Inserir(50, QStringLiteral("SEM CONSULTA"));
        const int atendido = Inserir(51, QStringLiteral("COM CONSULTA CANCELADA"));
        // Even a cancelled consultation keeps the patient from being deleted.
        TConsulta(C(), QStringLiteral("Insert Into KV_Clinica_Consulta (Ordem_Paciente, Ordem_Profissional, Cancelado) Values (:p, 1, 1)"))
            .Param(QStringLiteral("p"), atendido).Executar();
        QCOMPARE(P().Excluir(atendido), TPacientes::TExclusao::TemConsultas);
        QVERIFY(P().Ler(atendido));
        QCOMPARE(P().Excluir(livre), TPacientes::TExclusao::Excluido);
        QVERIFY(!P().Ler(livre));
        // Deleting the same Ordem again reports NaoEncontrado.
        QCOMPARE(P().Excluir(livre), TPacientes::TExclusao::NaoEncontrado);
    }

    void obrigatorios()
    {
        // No row yet: one is made, everything optional.
        QCOMPARE(P().LerObrigatorios(), TCamposObrigatorios{});
        // Reading a second time reuses the row it made, so the count stays at 1.
        QCOMPARE(P().LerObrigatorios(), TCamposObrigatorios{});
        TConsulta conta(C(), QStringLiteral("Select COUNT(*) N From KV_Clinica_Paciente_Parametros"));
        conta.Abrir();
        QCOMPARE(conta.Inteiro(QStringLiteral("N")), 1);
        // A mixed pattern of flags, so a swapped field would not round-trip.
        const TCamposObrigatorios c{true, false, true, false};
        P().GravarObrigatorios(c);
        QCOMPARE(P().LerObrigatorios(), c);
    }

    void dataDigitada_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("vazia");
        QTest::addColumn<QDate>("data");
        QTest::newRow("mascara-vazia") << "  /  /    " << true << QDate();
        // Both the empty mask and the bare separators count as no date.
        QTest::newRow("texto-do-qt") << "//" << true << QDate();
        QTest::newRow("completa") << "05/11/2001" << false << QDate(2001, 11, 5);
        // A partly typed date is not empty, yet gives an invalid date, and so does day 32.
        QTest::newRow("sem-ano") << "05/11/" << false << QDate();
        QTest::newRow("dia-32") << "32/01/2001" << false << QDate();
    }
    void dataDigitada()
    {
        QFETCH(QString, texto);
        QFETCH(bool, vazia);
        QFETCH(QDate, data);
        const TDataDigitada d = TDataDigitada::De(texto);
        QCOMPARE(d.Vazia, vazia);
        QCOMPARE(d.Data, data);
    }
};

QTEST_GUILESS_MAIN(TstPaciente)
#include "tst_paciente.moc"
