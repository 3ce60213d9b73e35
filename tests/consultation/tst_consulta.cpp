// The professional's day: lists, calls, start, finish and cancel, prescriptions,
// predefined texts and the calls read by the reception and the waiting room.
#include "consultation/uChamados.h"
#include "consultation/uFilaConsulta.h"
#include "consultation/uPrescricoes.h"
#include "consultation/uTextosPredefinidos.h"
#include "tests/scheduling/uFixtureAgenda.h"

#include <QtTest>

// Every test starts from a cleared schedule with two professionals of one specialty. Most
// consultations belong to FProf on FHoje.
class TstConsulta : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    int FProf = -1, FOutroProf = -1;
    QDate FHoje;

    // section(" - ", 1) drops everything up to the first " - " in Paciente, and the
    // pre-consultation column is appended after a colon.
    QStringList Pacientes(TListaConsulta lista)
    {
        QStringList r;
        for (const TLinhaConsulta& l : TFilaConsulta(F.C()).Carregar(lista, FProf, FHoje))
            r << l.Paciente.section(QStringLiteral(" - "), 1) + QLatin1Char(':') + l.PreConsulta;
        return r;
    }
    // The static counter keeps patient codes increasing across every test in the run, because init
    // clears the data but not the counter. A null posicao makes a consultation with no position,
    // and an invalid dia means FHoje.
    int Consulta(const QString& nome, bool prioridade, const QVariant& posicao, const QDate& dia = {})
    {
        static int codigo = 0;
        const int p = F.NovoPaciente(++codigo, nome);
        return F.Consulta(FProf, p, dia.isValid() ? dia : FHoje, false, prioridade, false, posicao);
    }
    // Raw SQL sets states such as finished, cancelled or form flags directly, without going
    // through TFilaConsulta. atribuicao is pasted into the statement text.
    void Definir(int consulta, const QString& atribuicao)
    {
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Consulta SET %1 WHERE Ordem = :o").arg(atribuicao),
                   {{QStringLiteral("o"), consulta}});
    }
    bool Nulo(int consulta, const QString& coluna)
    {
        return F.Valor(QStringLiteral("SELECT %1 FROM KV_Clinica_Consulta WHERE Ordem = :o").arg(coluna),
                       {{QStringLiteral("o"), consulta}})
            .isNull();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        // Taking today from TFilaConsulta makes the test dates match the date the queue code
        // itself uses.
        FHoje = TFilaConsulta(F.C()).Hoje();
    }
    void init()
    {
        // The extra deletes empty the prescription, call, text and parameter tables.
        // chamadosNaRecepcao relies on the empty parameters table when it reads the default name
        // mode.
        F.Limpar();
        for (const char* t : {"KV_Clinica_Consulta_Prescricao", "KV_Clinica_Chamado", "KV_Clinica_Texto_Pre_Definido",
                              "KV_Clinica_Texto_Pre_Definido_Tipo", "KV_Clinica_Parametros"})
            F.Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const int e = F.NovaEspecialidade();
        FProf = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), e);
        FOutroProf = F.NovoProfissional(11, QStringLiteral("Dr. Beto"), e);
    }

    void quatroListas()
    {
        Consulta(QStringLiteral("SEGUNDO"), false, 2);
        Consulta(QStringLiteral("PRIMEIRO"), false, 1);
        const int pre = Consulta(QStringLiteral("COM FORMULARIO"), false, 3);
        Definir(pre, QStringLiteral("PreConsulta_Obrigatoria = 1, PreConsulta_Realizada = 1"));
        const int pendente = Consulta(QStringLiteral("FORMULARIO PENDENTE"), true, 1);
        Definir(pendente, QStringLiteral("PreConsulta_Obrigatoria = 1"));
        Consulta(QStringLiteral("AUSENTE"), false, QVariant());
        const int cancelado = Consulta(QStringLiteral("CANCELADO"), false, 4);
        Definir(cancelado, QStringLiteral("Cancelado = 1"));
        const int feito = Consulta(QStringLiteral("ATENDIDO"), true, 2);
        Definir(feito, QStringLiteral("Hora_Inicio = '08:00:00', Hora_Fim = '08:20:00'"));
        const int feitoCancelado = Consulta(QStringLiteral("ATENDIDO E CANCELADO"), false, 5);
        Definir(feitoCancelado, QStringLiteral("Hora_Fim = '09:00:00', Cancelado = 1"));
        // Yesterday's consultation and the other professional's must appear in no list, since
        // lists are filtered by FProf and FHoje.
        Consulta(QStringLiteral("ONTEM"), false, 1, FHoje.addDays(-1));
        F.Consulta(FOutroProf, F.NovoPaciente(900, QStringLiteral("DE OUTRO")), FHoje, false, false, false, 1);

        // Normal holds present, non-priority, not cancelled, unfinished rows in position order.
        // The pre-consultation text reads 'Não Aplicar' when no form is required, 'Sim' when the
        // form is done, and 'Não' when it is pending.
        QCOMPARE(Pacientes(TListaConsulta::Normal),
                 QStringList({"PRIMEIRO:Não Aplicar", "SEGUNDO:Não Aplicar", "COM FORMULARIO:Sim"}));
        QCOMPARE(Pacientes(TListaConsulta::Prioridade), QStringList({"FORMULARIO PENDENTE:Não"}));
        // Finished rows stay in Realizadas even when cancelled. CANCELADO, which has no Hora_Fim,
        // shows up in no list.
        QCOMPARE(Pacientes(TListaConsulta::Realizadas), QStringList({"ATENDIDO:Não Aplicar", "ATENDIDO E CANCELADO:Não Aplicar"}));
        // Not present yet is pending too; a done obliged form is not.
        QCOMPARE(Pacientes(TListaConsulta::PreConsulta),
                 QStringList({"PRIMEIRO:Não Aplicar", "FORMULARIO PENDENTE:Não", "SEGUNDO:Não Aplicar",
                              "AUSENTE:Não Aplicar"}));
        // The first finished row is ATENDIDO, created with priority, so Prioridade reads 'Sim',
        // and Hora_Fim comes back as text.
        const TLinhaConsulta r = TFilaConsulta(F.C()).Carregar(TListaConsulta::Realizadas, FProf, FHoje).first();
        QCOMPARE(r.Prioridade, QStringLiteral("Sim"));
        QCOMPARE(r.Data_Agendado, FHoje);
        QCOMPARE(r.Hora_Fim, QStringLiteral("08:20:00"));
    }

    // History needs a finished consultation on a day other than the given one. A finished
    // consultation today and an unfinished one three days back both leave TemHistorico false.
    void historicoSoDeOutroDia()
    {
        const int paciente = F.NovoPaciente(50, QStringLiteral("HISTORICO"));
        TFilaConsulta fila(F.C());
        const int hoje = F.Consulta(FProf, paciente, FHoje, false, false, false, 1);
        Definir(hoje, QStringLiteral("Hora_Fim = '10:00:00'"));
        QVERIFY(!fila.TemHistorico(paciente, FHoje));
        const int semFim = F.Consulta(FProf, paciente, FHoje.addDays(-3));
        QVERIFY(!fila.TemHistorico(paciente, FHoje));
        Definir(semFim, QStringLiteral("Hora_Fim = '10:00:00'"));
        QVERIFY(fila.TemHistorico(paciente, FHoje));
    }

    void iniciarCancelarEChamar()
    {
        const int c = Consulta(QStringLiteral("FULANO"), false, 1);
        TFilaConsulta fila(F.C());
        // Iniciar sets Hora_Inicio. Cancelar clears it again but keeps the complaint text and the
        // prescription already written.
        QVERIFY(fila.Iniciar(c));
        QVERIFY(!Nulo(c, QStringLiteral("Hora_Inicio")));
        QVERIFY(fila.GravarTexto(c, false, QByteArray("{\\rtf1 dor}")));
        QVERIFY(TPrescricoes(F.C()).Inserir(c, QByteArray("{\\rtf1 x}"), QString()));
        QVERIFY(fila.Cancelar(c));
        QVERIFY(Nulo(c, QStringLiteral("Hora_Inicio")));
        QCOMPARE(F.Valor(QStringLiteral("SELECT Queixas_Paciente FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                         {{QStringLiteral("o"), c}}).toByteArray(), QByteArray("{\\rtf1 dor}"));
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta_Prescricao")), 1);
        // A row that is not there is not "done".
        QVERIFY(!fila.Iniciar(c + 1000).Feito);

        const int paciente = F.Inteiro(QStringLiteral("SELECT Ordem_Paciente FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                                       {{QStringLiteral("o"), c}});
        // Calling the same patient twice stores two separate unread, unattended calls, and calling
        // does not finish the consultation.
        QVERIFY(fila.Chamar(FProf, paciente));
        QVERIFY(fila.Chamar(FProf, paciente));
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Chamado"), QStringLiteral("Lida = 0 AND Ordem_Atendente IS NULL")), 2);
        QVERIFY(Nulo(c, QStringLiteral("Hora_Fim")));
    }

    // The first row has both fields required and both empty, and expects the complaint message, so
    // the complaint is checked before the conduct. The 'prescription or complaint' rule comes
    // last. A deleted prescription still counts, and a return visit needs nothing. Foco names the
    // editor to focus and is empty when no single field is at fault.
    void finalizarVerificaEmOrdem_data()
    {
        QTest::addColumn<bool>("obrigarQueixas");
        QTest::addColumn<bool>("obrigarConduta");
        QTest::addColumn<bool>("retorno");
        QTest::addColumn<bool>("queixa");
        QTest::addColumn<bool>("conduta");
        QTest::addColumn<int>("prescricao");   // 0 none, 1 one, 2 one deleted
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        const QString semNada = QStringLiteral("Necessário ao menos uma prescrição ou informar a Queixa!");
        QTest::newRow("queixa obrigatória") << true << true << false << false << false << 1 << "Informe a Queixa!" << "RichQueixasExame";
        QTest::newRow("conduta obrigatória") << false << true << false << true << false << 1 << "Informe a Conduta!" << "RichConduta";
        QTest::newRow("nem prescrição nem queixa") << false << false << false << false << true << 0 << semNada << "";
        QTest::newRow("prescrição excluída conta") << false << false << false << false << false << 2 << "" << "";
        QTest::newRow("retorno sem nada") << false << false << true << false << false << 0 << "" << "";
        QTest::newRow("só a queixa") << true << false << false << true << false << 0 << "" << "";
        QTest::newRow("tudo") << true << true << false << true << true << 1 << "" << "";
    }
    void finalizarVerificaEmOrdem()
    {
        QFETCH(bool, obrigarQueixas);
        QFETCH(bool, obrigarConduta);
        QFETCH(bool, retorno);
        QFETCH(bool, queixa);
        QFETCH(bool, conduta);
        QFETCH(int, prescricao);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        const int c = Consulta(QStringLiteral("FINALIZAR"), false, 1);
        TFilaConsulta fila(F.C());
        QVERIFY(fila.Iniciar(c));
        if (prescricao > 0) {
            TPrescricoes p(F.C());
            const int o = p.Inserir(c, QByteArray("{\\rtf1 r}"), QString()).Numero;
            if (prescricao == 2)
                QVERIFY(p.Excluir(o));
        }
        TFinalizacao f;
        f.Ordem = c;
        f.Obrigar_Queixas = obrigarQueixas;
        f.Obrigar_Conduta = obrigarConduta;
        f.Retorno = retorno;
        f.QueixaVazia = !queixa;
        f.CondutaVazia = !conduta;
        f.Queixas = queixa ? QByteArray("{\\rtf1 q}") : QByteArray();
        f.Conduta = conduta ? QByteArray("{\\rtf1 c}") : QByteArray();
        const TResultadoConsulta r = fila.Finalizar(f);
        QCOMPARE(r.Mensagem, mensagem);
        QCOMPARE(r.Foco, foco);
        QCOMPARE(r.Ok, mensagem.isEmpty());
        // Hora_Fim is written only on success; a failed check leaves the consultation open.
        QCOMPARE(Nulo(c, QStringLiteral("Hora_Fim")), !mensagem.isEmpty());
        if (r.Ok) {
            QCOMPARE(Pacientes(TListaConsulta::Normal), QStringList());
            QCOMPARE(Pacientes(TListaConsulta::Realizadas).size(), 1);
            // In the successful rows a complaint is given exactly when it is required, so this
            // checks that a given complaint is stored and a missing one leaves the column null.
            QCOMPARE(Nulo(c, QStringLiteral("Queixas_Paciente")), !obrigarQueixas);
        }
    }

    // Numbers are per consultation and never reuse a deleted one: after 1 and 2, deleting 2 makes
    // the next insert 3. The other consultation starts at 1. The last argument receives the
    // number, while Numero holds the row's Ordem.
    void numerosDePrescricao()
    {
        const int c = Consulta(QStringLiteral("RECEITAS"), false, 1);
        const int outra = Consulta(QStringLiteral("OUTRA"), false, 2);
        TPrescricoes p(F.C());
        int n = 0;
        QVERIFY(p.Inserir(c, QByteArray("{\\rtf1 a}"), QStringLiteral("  "), &n));
        QCOMPARE(n, 1);
        const int segunda = p.Inserir(c, QByteArray("{\\rtf1 b}"), QStringLiteral("Esqueci o colírio"), &n).Numero;
        QCOMPARE(n, 2);
        QVERIFY(p.Inserir(outra, QByteArray("{\\rtf1 z}"), QString(), &n));
        QCOMPARE(n, 1);
        QVERIFY(p.Excluir(segunda));
        QVERIFY(p.Inserir(c, QByteArray("{\\rtf1 c}"), QString(), &n));
        QCOMPARE(n, 3);
        const QList<TPrescricao> lista = p.Listar(c);
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista.at(0).Codigo, 1);
        QCOMPARE(lista.at(1).Codigo, 3);
        QCOMPARE(lista.at(0).Prescricao, QByteArray("{\\rtf1 a}"));
        // A blank reason stores nothing; a typed one is kept.
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Consulta_Prescricao"), QStringLiteral("Motivo IS NULL")), 3);
        QCOMPARE(F.Valor(QStringLiteral("SELECT Motivo FROM KV_Clinica_Consulta_Prescricao WHERE Ordem = :o"),
                         {{QStringLiteral("o"), segunda}}).toString(), QStringLiteral("Esqueci o colírio"));
        QVERIFY(p.Atualizar(lista.at(1).Ordem, QByteArray("{\\rtf1 novo}")));
        QCOMPARE(p.Listar(c).at(1).Prescricao, QByteArray("{\\rtf1 novo}"));
        // With -1 as the prescription, the print parameters carry Ordem_Prescricao as the string
        // "0".
        QCOMPARE(TPrescricoes::ParametrosImpressao(c, -1).value(QStringLiteral("Ordem_Prescricao")).toString(), QStringLiteral("0"));
    }

    // A blank name or a missing type gives Numero -1. Names are stored upper-cased and listed in
    // name order, so ATESTADOS comes before RECEITAS and AMOXICILINA before DIPIRONA. A new title
    // starts with empty text and is public.
    void textosPredefinidos()
    {
        TTextosPredefinidos t(F.C());
        QCOMPARE(t.IncluirTipo(QStringLiteral("  ")).Numero, -1);
        const int receitas = t.IncluirTipo(QStringLiteral("receitas")).Numero;
        const int atestados = t.IncluirTipo(QStringLiteral("Atestados")).Numero;
        QCOMPARE(t.Tipos().size(), 2);
        QCOMPARE(t.Tipos().first().Nome, QStringLiteral("ATESTADOS"));
        const int dipirona = t.IncluirTitulo(receitas, QStringLiteral("dipirona 500mg")).Numero;
        t.IncluirTitulo(receitas, QStringLiteral("Amoxicilina"));
        QCOMPARE(t.IncluirTitulo(-1, QStringLiteral("sem tipo")).Numero, -1);
        QList<TTextoPredefinido> textos = t.Textos(receitas);
        QCOMPARE(textos.size(), 2);
        QCOMPARE(textos.at(0).Titulo, QStringLiteral("AMOXICILINA"));
        QVERIFY(textos.at(0).Texto.isEmpty());
        QVERIFY(textos.at(0).Publica);
        t.GravarTexto(dipirona, QByteArray("{\\rtf1\\ansi Dipirona \\'e0 noite}"));
        t.DefinirPublica(dipirona, false);
        textos = t.Textos(receitas);
        QCOMPARE(textos.at(1).Texto, QByteArray("{\\rtf1\\ansi Dipirona \\'e0 noite}"));
        QVERIFY(!textos.at(1).Publica);
        // The lower-case 'piro' still finds the one dipirona entry, and an empty filter keeps
        // both.
        QCOMPARE(TTextosPredefinidos::Filtrar(textos, QStringLiteral("piro")).size(), 1);
        QCOMPARE(TTextosPredefinidos::Filtrar(textos, QString()).size(), 2);

        // A type that still has texts cannot be deleted; once its texts are gone, it can.
        QCOMPARE(t.ExcluirTipo(receitas).Mensagem, QStringLiteral("Tipo em uso!"));
        for (const TTextoPredefinido& x : textos)
            t.ExcluirTexto(x.Ordem);
        QVERIFY(t.ExcluirTipo(receitas));
        QVERIFY(t.ExcluirTipo(atestados));
        QCOMPARE(t.Tipos().size(), 0);
    }

    void chamadosNaRecepcao()
    {
        const int paciente = F.NovoPaciente(70, QStringLiteral("MARIA DA SILVA"));
        TChamados k(F.C());
        TFilaConsulta fila(F.C());
        const int c1 = fila.Chamar(FProf, paciente).Numero;
        const int c2 = fila.Chamar(FOutroProf, paciente).Numero;
        // A call dated yesterday is inserted directly so the checks below show that NaoLidos and
        // Recentes skip other days.
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Chamado (Data_Hora, Ordem_Profissional, Ordem_Paciente) VALUES (:d, :pr, :pa)"),
                   {{QStringLiteral("d"), QDateTime(FHoje.addDays(-1), QTime(10, 0))}, {QStringLiteral("pr"), FProf},
                    {QStringLiteral("pa"), paciente}});
        // NaoLidos lists c1 before c2, while Recentes with a limit of 1 returns c2, the newest
        // call.
        QList<TChamado> lidos = k.NaoLidos(FHoje);
        QCOMPARE(lidos.size(), 2);
        QCOMPARE(lidos.at(0).Ordem, c1);
        QCOMPARE(lidos.at(0).Profissional, QStringLiteral("Dra. Ana"));
        QCOMPARE(lidos.at(0).Paciente, QStringLiteral("MARIA DA SILVA"));
        // Two desks acknowledging the same call: only the first takes it.
        QVERIFY(k.Atender(c1, 7));
        QVERIFY(!k.Atender(c1, 8));
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Ordem_Atendente FROM KV_Clinica_Chamado WHERE Ordem = :o"),
                           {{QStringLiteral("o"), c1}}), 7);
        QCOMPARE(k.NaoLidos(FHoje).size(), 1);
        // The waiting room sees every call of the day, read or not, once.
        QCOMPARE(k.Recentes(FHoje, -1, 5).size(), 2);
        // The second argument is the last call already shown, and only later calls come back:
        // after c1 only c2 remains, and after c2 nothing does.
        QCOMPARE(k.Recentes(FHoje, c1, 5).size(), 1);
        QCOMPARE(k.Recentes(FHoje, c2, 5).size(), 0);
        QCOMPARE(k.Recentes(FHoje, -1, 1).first().Ordem, c2);

        QCOMPARE(k.ModoNome(), TModoNomePainel::Completo);
        // ModoNome reads Completo while the parameters table is empty; a parameters row is
        // inserted before the mode is changed and read back.
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Parametros (Obrigar_Queixas) VALUES (0)"));
        k.DefinirModoNome(TModoNomePainel::Iniciais);
        QCOMPARE(k.ModoNome(), TModoNomePainel::Iniciais);
    }

    // Modes 0, 1 and 2 are cast to TModoNomePainel. Mode 0 only collapses repeated and trailing
    // spaces, mode 1 keeps the first name and abbreviates the rest, and mode 2 abbreviates every
    // word. Particles such as DA, E and DOS are dropped and initials are upper-cased.
    void nomeNoPainel_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("completo") << "MARIA  DA SILVA SOUZA " << 0 << "MARIA DA SILVA SOUZA";
        QTest::newRow("primeiro nome") << "MARIA DA SILVA SOUZA" << 1 << "MARIA S. S.";
        QTest::newRow("iniciais") << "MARIA DA SILVA SOUZA" << 2 << "M. S. S.";
        QTest::newRow("partícula e") << "joão e dos santos" << 2 << "J. S.";
        QTest::newRow("um só nome") << "PEDRO" << 1 << "PEDRO";
        QTest::newRow("vazio") << "" << 2 << "";
    }
    void nomeNoPainel()
    {
        QFETCH(QString, nome);
        QFETCH(int, modo);
        QFETCH(QString, texto);
        QCOMPARE(TChamados::NomePainel(nome, static_cast<TModoNomePainel>(modo)), texto);
    }
};

QTEST_GUILESS_MAIN(TstConsulta)
#include "tst_consulta.moc"
