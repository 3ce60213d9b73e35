/*
 * Exercises the pre-consultation form registry and the answers recorded for a consultation against
 * a test database. initTestCase builds the database and its tables once and logs the session in as
 * user "7". init then empties the form, field, answer and consultation tables, so each test starts
 * from no rows. The helpers read results back with plain SQL instead of the classes under test.
 * The tests cover saving and searching forms, gap-free field positions with their move and delete
 * rules, loading and confirming answers for each action, an empty form, and a failure that leaves
 * nothing written.
 */
#include "consultation/uFormularioPreConsulta.h"
#include "consultation/uRespostasPreConsulta.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QtTest>

class TstPreConsulta : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    // Passed to each TRespostasPreConsulta; its FOrdem_Usuario is what the answer rows carry as
    // Ordem_Usuario. realizarEditarEVisualizar changes it after the object is built and expects
    // the new user in the rows, so it must be put back to "7" afterwards.
    TParametrosSQL FSessao;
    TConexao& C() { return FBanco->Conexao(); }

    void Executar(const QString& sql) { TConsulta(C(), sql).Executar(); }
    // Returns -1 when the query yields no row, which keeps a missing consultation apart from a
    // stored 0.
    int Inteiro(const QString& sql, int ordem)
    {
        TConsulta q(C(), sql);
        q.Param(QStringLiteral("o"), ordem);
        return q.Abrir() ? q.Valor(0).toInt() : -1;
    }
    // Formats each field as "position:name" in the order Campos returns them, so one comparison
    // checks order, numbering and gaps together.
    QStringList Campos(TFormularioPreConsulta& f, int formulario)
    {
        QStringList r;
        for (const TCampoPreConsulta& c : f.Campos(formulario))
            r << QStringLiteral("%1:%2").arg(c.Posicao).arg(c.Nome);
        return r;
    }
    // One string per stored answer, "Campo=Valor@Ordem_Usuario", in the order the rows were
    // inserted (ORDER BY Ordem).
    QStringList Respostas(int consulta)
    {
        TConsulta q(C(), QStringLiteral("SELECT Campo, Valor, Ordem_Usuario FROM KV_Clinica_PreConsulta"
                                        " WHERE Ordem_Consulta = :o ORDER BY Ordem"));
        q.Param(QStringLiteral("o"), consulta).Executar();
        QStringList r;
        while (q.Proximo())
            r << q.Texto(QStringLiteral("Campo")) + QLatin1Char('=') + q.Texto(QStringLiteral("Valor"))
                    + QLatin1Char('@') + q.Texto(QStringLiteral("Ordem_Usuario"));
        return r;
    }
    // Inserts a consultation for patient 1 and professional 1 that requires the given form, and
    // returns the key produced by RETURNING.
    int NovaConsulta(int formulario)
    {
        TConsulta q(C(), QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional,"
                                        " Ordem_PreConsulta, PreConsulta_Obrigatoria) VALUES (:d, 1, 1, :f, 1) RETURNING Ordem"));
        q.Param(QStringLiteral("d"), QDateTime::currentDateTime()).Param(QStringLiteral("f"), formulario).Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    int Realizada(int consulta)
    {
        return Inteiro(QStringLiteral("SELECT PreConsulta_Realizada FROM KV_Clinica_Consulta WHERE Ordem = :o"), consulta);
    }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        // The value the answer rows are expected to carry, as in "PESO=72,5@7".
        FSessao.FOrdem_Usuario = QStringLiteral("7");
    }
    void cleanupTestCase() { FBanco.reset(); }
    void init()
    {
        // Only rows are deleted, so generated keys keep growing across tests; the tests use the
        // keys that are returned and never fixed numbers.
        for (const char* t : {"KV_Clinica_Cadastro_PreConsulta", "KV_Clinica_Cadastro_PreConsulta_Campos",
                              "KV_Clinica_PreConsulta", "KV_Clinica_Consulta"})
            Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    void gravarEPesquisarFormularios()
    {
        TFormularioPreConsulta f(C());
        // An empty description is refused before anything is written.
        QCOMPARE(f.Gravar(-1, QString(), false).Mensagem, QStringLiteral("Informe a descrição!"));
        const TResultadoPreConsulta triagem = f.Gravar(-1, QStringLiteral("TRIAGEM 100%"), false);
        QVERIFY(triagem);
        QVERIFY(triagem.Numero > 0);
        const int adulto = f.Gravar(-1, QStringLiteral("ADULTO"), false).Numero;
        // A second new form with an existing description is refused; the edit below reuses a
        // description and is accepted.
        QCOMPARE(f.Gravar(-1, QStringLiteral("ADULTO"), false).Mensagem, QStringLiteral("Descrição já existente!"));

        // Editing renames and changes the status without the duplicate check.
        QVERIFY(f.Gravar(adulto, QStringLiteral("TRIAGEM 100%"), true));
        const QList<TLinhaFormularioPreConsulta> todos = f.Pesquisar(QString());
        QCOMPARE(todos.size(), 2);
        // After the edit both rows read "TRIAGEM 100%", and the test expects the inactivated one
        // second.
        QCOMPARE(todos.at(1).Inativo, QStringLiteral("Sim"));
        QVERIFY(todos.at(0).Ativo());

        // Lower-case text still finds both forms, so the search ignores case.
        QCOMPARE(f.Pesquisar(QStringLiteral("triagem")).size(), 2);
        QCOMPARE(f.Pesquisar(QStringLiteral("0%")).size(), 2);
        QCOMPARE(f.Pesquisar(QStringLiteral("1_0")).size(), 0);   // '_' is a letter, not a wildcard
        // The quote characters are searched as plain text, so no row matches.
        QCOMPARE(f.Pesquisar(QStringLiteral("' OR '1'='1")).size(), 0);
    }

    void camposEmPosicoesSemBuracos()
    {
        TFormularioPreConsulta f(C());
        const int form = f.Gravar(-1, QStringLiteral("TRIAGEM"), false).Numero;
        const int outro = f.Gravar(-1, QStringLiteral("OUTRO"), false).Numero;
        QCOMPARE(f.AdicionarCampo(form, QString()).Mensagem, QStringLiteral("Informe o campo!"));
        for (const char* n : {"PESO", "ALTURA", "PRESSAO"})
            QVERIFY(f.AdicionarCampo(form, QLatin1String(n)));
        QCOMPARE(f.AdicionarCampo(form, QStringLiteral("PESO")).Mensagem, QStringLiteral("Campo já existente!"));
        // Positions are counted per form: the same name in another form is allowed and starts at
        // 1.
        QCOMPARE(f.AdicionarCampo(outro, QStringLiteral("PESO")).Numero, 1);
        QCOMPARE(Campos(f, form), (QStringList{"1:PESO", "2:ALTURA", "3:PRESSAO"}));

        const QList<TCampoPreConsulta> c = f.Campos(form);
        // c keeps the keys from before any move, so c.at(2) is still PRESSAO. A move that happens
        // returns 1; here PRESSAO goes up from 3 to 2.
        QCOMPARE(f.MoverCampo(c.at(2).Ordem, true).Numero, 1);
        QCOMPARE(Campos(f, form), (QStringList{"1:PESO", "2:PRESSAO", "3:ALTURA"}));
        // PESO is already at position 1, so moving it up returns 0 and changes nothing.
        QCOMPARE(f.MoverCampo(c.at(0).Ordem, true).Numero, 0);
        QCOMPARE(f.MoverCampo(c.at(1).Ordem, false).Numero, 0);   // ALTURA is last now
        QCOMPARE(Campos(f, form), (QStringList{"1:PESO", "2:PRESSAO", "3:ALTURA"}));

        const QString msg = QStringLiteral("Antes de excluir você deve mover o registro para o final!");
        // Only the field in the last position may be removed. Both the check and the delete refuse
        // PESO with the same message.
        QCOMPARE(f.VerificarExclusao(c.at(0).Ordem).Mensagem, msg);
        QCOMPARE(f.ExcluirCampo(c.at(0).Ordem).Mensagem, msg);
        QVERIFY(f.VerificarExclusao(c.at(1).Ordem));
        QVERIFY(f.ExcluirCampo(c.at(1).Ordem));
        QCOMPARE(Campos(f, form), (QStringList{"1:PESO", "2:PRESSAO"}));
        // After ALTURA is deleted from position 3, a new field takes 3 again, so no gap is left.
        QCOMPARE(f.AdicionarCampo(form, QStringLiteral("ALTURA")).Numero, 3);
        QCOMPARE(Campos(f, outro), QStringList{"1:PESO"});
    }

    void realizarEditarEVisualizar()
    {
        TFormularioPreConsulta f(C());
        const int form = f.Gravar(-1, QStringLiteral("TRIAGEM"), false).Numero;
        f.AdicionarCampo(form, QStringLiteral("PESO"));
        f.AdicionarCampo(form, QStringLiteral("PRESSAO"));
        const int consulta = NovaConsulta(form);
        TRespostasPreConsulta r(C(), FSessao);

        // Realizar lists the form's current fields with empty values. The position comes back as
        // text.
        QList<TLinhaPreConsulta> linhas = r.Carregar(TAcaoPreConsulta::Realizar, consulta, form);
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas.at(1).Posicao, QStringLiteral("2"));
        QCOMPARE(linhas.at(1).Campo, QStringLiteral("PRESSAO"));
        QVERIFY(linhas.at(1).Valor.isEmpty());

        linhas[0].Valor = QStringLiteral("72,5");
        TResultadoPreConsulta res = r.Confirmar(TAcaoPreConsulta::Realizar, consulta, linhas);
        // One empty value blocks the whole confirmation: the consultation is not marked done and
        // no answer row is written.
        QCOMPARE(res.Mensagem, QStringLiteral("Campo : <PRESSAO>, não preenchido!"));
        QCOMPARE(Realizada(consulta), 0);
        QVERIFY(Respostas(consulta).isEmpty());

        // The stored value is expected cut to its first 20 characters, "12x8 muito longo dem".
        linhas[1].Valor = QStringLiteral("12x8 muito longo demais!");
        QVERIFY(r.Confirmar(TAcaoPreConsulta::Realizar, consulta, linhas));
        QCOMPARE(Realizada(consulta), 1);
        QCOMPARE(Respostas(consulta), (QStringList{"PESO=72,5@7", "PRESSAO=12x8 muito longo dem@7"}));

        // A field added afterwards is not among the recorded answers.
        f.AdicionarCampo(form, QStringLiteral("ALTURA"));
        // Editar loads the answers already recorded, not the form's fields, so ALTURA is absent
        // and the position reads "0".
        QList<TLinhaPreConsulta> gravadas = r.Carregar(TAcaoPreConsulta::Editar, consulta, form);
        QCOMPARE(gravadas.size(), 2);
        QCOMPARE(gravadas.at(0).Posicao, QStringLiteral("0"));
        QCOMPARE(gravadas.at(0).Valor, QStringLiteral("72,5"));

        // Edited answers are rewritten with the current session user, 9 here, on every row.
        FSessao.FOrdem_Usuario = QStringLiteral("9");
        gravadas[0].Valor = QStringLiteral("70");
        QVERIFY(r.Confirmar(TAcaoPreConsulta::Editar, consulta, gravadas));
        QCOMPARE(Respostas(consulta), (QStringList{"PESO=70@9", "PRESSAO=12x8 muito longo dem@9"}));
        FSessao.FOrdem_Usuario = QStringLiteral("7");

        // Viewing never writes.
        QList<TLinhaPreConsulta> vistas = r.Carregar(TAcaoPreConsulta::Visualizar, consulta, form);
        // Visualizar offers no confirm button. Confirm returns false with no message and leaves
        // the stored answers untouched.
        QVERIFY(!TRespostasPreConsulta::MostrarConfirmar(TAcaoPreConsulta::Visualizar));
        vistas[0].Valor = QStringLiteral("1");
        const TResultadoPreConsulta vista = r.Confirmar(TAcaoPreConsulta::Visualizar, consulta, vistas);
        QVERIFY(!vista);
        QVERIFY(vista.Mensagem.isEmpty());
        QCOMPARE(Respostas(consulta).first(), QStringLiteral("PESO=70@9"));
    }

    void formularioSemCamposNaoConfirma()
    {
        TFormularioPreConsulta f(C());
        const int form = f.Gravar(-1, QStringLiteral("VAZIO"), false).Numero;
        const int consulta = NovaConsulta(form);
        TRespostasPreConsulta r(C(), FSessao);
        const QList<TLinhaPreConsulta> linhas = r.Carregar(TAcaoPreConsulta::Realizar, consulta, form);
        QVERIFY(linhas.isEmpty());
        // With no lines at all, confirmation fails with the missing-field message and an empty
        // field name.
        QCOMPARE(r.Confirmar(TAcaoPreConsulta::Realizar, consulta, linhas).Mensagem,
                 QStringLiteral("Campo : <>, não preenchido!"));
        QCOMPARE(Realizada(consulta), 0);
    }

    // A failing answer leaves neither the done mark nor the answers before it.
    void falhaDesfazTudo()
    {
        // Form 1 is never loaded here; the lines are built by hand, so its rows do not matter.
        const int consulta = NovaConsulta(1);
        TRespostasPreConsulta r(C(), FSessao);
        const QList<TLinhaPreConsulta> linhas{{QStringLiteral("1"), QStringLiteral("PESO"), QStringLiteral("70")},
                                              {QStringLiteral("2"), QString(), QStringLiteral("x")}};
        // The second line has no field name and the test expects a database error. It then checks
        // that the first answer and the done mark were not kept either.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, r.Confirmar(TAcaoPreConsulta::Realizar, consulta, linhas));
        QCOMPARE(Realizada(consulta), 0);
        QVERIFY(Respostas(consulta).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPreConsulta)
#include "tst_preconsulta.moc"
