// The dental chart kept per consultation: what a save stores, what the next
// consultation sees, the history of a tooth and the unit of work of a save.
#include "consultation/uOdontogramas.h"
#include "platform/db/uTransacao.h"
#include "tests/scheduling/uFixtureAgenda.h"

#include <QtTest>

using O = TOdontograma;
using R = TOdontogramas;

namespace {
struct TFalhaInjetada {};

// A tooth as text: X (absent), E (extraction) and the five faces (b white, p black, a blue).
QString Texto(const O::TDente& d)
{
    QString r = QString(d.Ausente ? u'X' : u'-') + (d.Extrair ? u'E' : u'-');
    for (O::TCor f : d.Faces)
        r += f == O::Preta ? u'p' : f == O::Azul ? u'a' : u'b';
    return r;
}
} // namespace

class TstOdontogramas : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    int FAna = -1, FBeto = -1, FJose = -1;
    // Three consultations of the same patient, oldest first, and one of somebody else.
    int FC1 = -1, FC2 = -1, FC3 = -1, FOutra = -1;
    QDate FHoje = QDate::currentDate();

    R Odontogramas() { return R(F.C(), F.Sessao); }
    void Como(int profissional) { F.Sessao.FOrdem_Usuario = QString::number(profissional); }
    int Linhas(int consulta) { return F.Contar(QStringLiteral("KV_Clinica_Odontograma"), QStringLiteral("Ordem_Consulta = :c"), {{QStringLiteral("c"), consulta}}); }
    QStringList Retrato()
    {
        TConsulta q(F.C(), QStringLiteral("SELECT Ordem, Ordem_Consulta, Dente, Face, Marcacao FROM KV_Clinica_Odontograma ORDER BY Ordem"));
        q.Executar();
        QStringList r;
        while (q.Proximo())
            r << QStringLiteral("%1|%2|%3|%4|%5").arg(q.Texto(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Ordem_Consulta")),
                                                     q.Texto(QStringLiteral("Dente")), q.Texto(QStringLiteral("Face")),
                                                     q.Texto(QStringLiteral("Marcacao")));
        return r;
    }
    // An absent tooth as charts made it before absent teeth kept their faces: the "X"
    // and five black faces (rows such charts stored, still read).
    static void AusenteEscuro(O& o, int dente)
    {
        o.ClicarDente(dente, O::DenteAusente);
        for (O::TCor& f : o.Alterar(dente).Faces)
            f = O::Preta;
    }
    // Caries on two faces of 36 and tooth 18 absent.
    static O Primeiro()
    {
        O o;
        o.ClicarFace(36, O::Mesial, O::Carie);
        o.ClicarFace(36, O::OclusalIncisal, O::Carie);
        AusenteEscuro(o, 18);
        return o;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        F.Limpar();
        const int esp = F.NovaEspecialidade();
        FAna = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), esp);
        FBeto = F.NovoProfissional(11, QStringLiteral("Dr. Beto"), esp);
        FJose = F.NovoPaciente(100, QStringLiteral("JOSE"));
        // Booked in another order than they happen: the chart follows the dates.
        FC3 = F.Consulta(FAna, FJose, FHoje);
        FC1 = F.Consulta(FAna, FJose, FHoje.addDays(-20));
        FC2 = F.Consulta(FBeto, FJose, FHoje.addDays(-7));
        FOutra = F.Consulta(FAna, F.NovoPaciente(101, QStringLiteral("MARIA")), FHoje.addDays(-20));
        F.Sessao.FDentista = true;
    }
    void init()
    {
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Odontograma"));
        Como(FAna);
    }

    // A save is seen by the next consultation with each mark's date and professional;
    // the consultation itself sees it too, and before it the chart is clean.
    void gravarEReabrir()
    {
        const O o = Primeiro();
        const TResultadoConsulta r = Odontogramas().Gravar(FC1, o);
        QVERIFY(r.Ok);
        QCOMPARE(r.Numero, 2);
        QCOMPARE(Linhas(FC1), 2 + 1 + 5);   // two caries, the "X" and five black faces

        const TOdontogramaConsulta proxima = Odontogramas().Carregar(FC2);
        QCOMPARE(proxima.Paciente, FJose);
        for (int dente : O::Dentes()) {
            QCOMPARE(Texto(proxima.Atual.Dente(dente)), Texto(o.Dente(dente)));
            QCOMPARE(Texto(proxima.Anterior.Dente(dente)), Texto(o.Dente(dente)));
        }
        const TOrigemMarca carie = proxima.Origens.value(R::Chave(36, O::Mesial, R::Carie));
        QCOMPARE(carie.Consulta, FC1);
        QCOMPARE(carie.Data, FHoje.addDays(-20));
        QCOMPARE(carie.Profissional, QStringLiteral("Dra. Ana"));
        QVERIFY(proxima.Origens.contains(R::Chave(18, -1, R::Ausente)));
        QCOMPARE(proxima.Origens.size(), 8);

        const TOdontogramaConsulta mesma = Odontogramas().Carregar(FC1);
        QCOMPARE(Texto(mesma.Atual.Dente(36)), QStringLiteral("--abbba"));
        QCOMPARE(Texto(mesma.Anterior.Dente(36)), QStringLiteral("--bbbbb"));
        // Other patients see nothing of it.
        QVERIFY(Odontogramas().Carregar(FOutra).Atual.Dente(36).Limpo());
        QCOMPARE(Odontogramas().Carregar(-5).Paciente, -1);
    }

    // Saving again replaces what the consultation stored: nothing doubles, and a mark
    // taken back before the second save is gone.
    void gravarDeNovoSubstitui()
    {
        O o = Primeiro();
        QVERIFY(Odontogramas().Gravar(FC1, o).Ok);
        QVERIFY(Odontogramas().Gravar(FC1, o).Ok);
        QCOMPARE(Linhas(FC1), 8);
        o.Alterar(36) = O::TDente{};
        const TResultadoConsulta r = Odontogramas().Gravar(FC1, o);
        QCOMPARE(r.Numero, 1);
        QCOMPARE(Linhas(FC1), 6);
        QVERIFY(Odontogramas().Carregar(FC2).Atual.Dente(36).Limpo());
        // A chart equal to the one before the consultation leaves no rows.
        QVERIFY(Odontogramas().Gravar(FC1, O()).Ok);
        QCOMPARE(Linhas(FC1), 0);
    }

    // A later consultation clears a face and a whole tooth: the latest state wins, the
    // mark kept keeps its first date, and the earlier consultation still shows its own.
    void consultaPosteriorLimpa()
    {
        QVERIFY(Odontogramas().Gravar(FC1, Primeiro()).Ok);
        Como(FBeto);
        O o = Odontogramas().Carregar(FC2).Atual;
        o.Alterar(36).Faces[O::Mesial] = O::Branca;
        o.Alterar(18) = O::TDente{};
        o.ClicarDente(47, O::Extrair);
        QCOMPARE(Odontogramas().Gravar(FC2, o).Numero, 3);
        QCOMPARE(F.Contar(QStringLiteral("KV_Clinica_Odontograma"), QStringLiteral("Ordem_Consulta = :c AND Marcacao = 'LIMPO'"),
                          {{QStringLiteral("c"), FC2}}),
                 1);

        const TOdontogramaConsulta hoje = Odontogramas().Carregar(FC3);
        QCOMPARE(Texto(hoje.Atual.Dente(36)), QStringLiteral("--bbbba"));
        QCOMPARE(Texto(hoje.Atual.Dente(18)), QStringLiteral("--bbbbb"));
        QCOMPARE(Texto(hoje.Atual.Dente(47)), QStringLiteral("-Ebbbbb"));
        QCOMPARE(hoje.Origens.value(R::Chave(36, O::OclusalIncisal, R::Carie)).Consulta, FC1);
        QCOMPARE(hoje.Origens.value(R::Chave(47, -1, R::Extrair)).Profissional, QStringLiteral("Dr. Beto"));
        QVERIFY(!hoje.Origens.contains(R::Chave(36, O::Mesial, R::Carie)));
        QVERIFY(!hoje.Origens.contains(R::Chave(18, -1, R::Ausente)));
        QCOMPARE(hoje.Origens.size(), 2);

        // Corrected afterwards, the older consultation does not override the newer one.
        Como(FAna);
        O corrigido = Primeiro();
        corrigido.ClicarFace(11, O::Vestibular, O::Carie);
        QVERIFY(Odontogramas().Gravar(FC1, corrigido).Ok);
        QCOMPARE(Texto(Odontogramas().Carregar(FC1).Atual.Dente(18)), QStringLiteral("X-ppppp"));
        const TOdontogramaConsulta depois = Odontogramas().Carregar(FC3);
        QCOMPARE(Texto(depois.Atual.Dente(18)), QStringLiteral("--bbbbb"));
        QCOMPARE(Texto(depois.Atual.Dente(11)), QStringLiteral("--babbb"));
    }

    // A tooth's marks over time, by consultation date whatever the order of the saves;
    // the tooth's own marks before its faces.
    void historico()
    {
        O segunda;
        segunda.ClicarFace(36, O::Mesial, O::Carie);
        segunda.ClicarFace(36, O::OclusalIncisal, O::Carie);
        segunda.Alterar(36).Faces[O::Mesial] = O::Branca;
        segunda.ClicarDente(36, O::Extrair);
        Como(FBeto);
        QVERIFY(Odontogramas().Gravar(FC2, segunda).Ok);   // saved first, happened later
        Como(FAna);
        QVERIFY(Odontogramas().Gravar(FC1, Primeiro()).Ok);
        QStringList linhas;
        for (const TMarcaDente& m : Odontogramas().Historico(FJose, 36))
            linhas << QStringLiteral("%1 %2 %3 %4").arg(m.Data.toString(QStringLiteral("dd/MM/yyyy")), m.Profissional)
                          .arg(m.Face)
                          .arg(m.Marcacao);
        const QString d1 = FHoje.addDays(-20).toString(QStringLiteral("dd/MM/yyyy")),
                      d2 = FHoje.addDays(-7).toString(QStringLiteral("dd/MM/yyyy"));
        // The second consultation stored the whole tooth: the caries it kept and the extraction.
        QCOMPARE(linhas, (QStringList{d1 + " Dra. Ana 0 CARIE", d1 + " Dra. Ana 4 CARIE", d2 + " Dr. Beto -1 EXTRAIR",
                                      d2 + " Dr. Beto 4 CARIE"}));
        QVERIFY(Odontogramas().Historico(FJose, 21).isEmpty());
    }

    // A failure anywhere in a save leaves the rows the consultation had.
    void falhaNoMeio_data()
    {
        QTest::addColumn<QString>("passo");
        QTest::addColumn<int>("vez");
        QTest::newRow("antes de apagar") << "apagar" << 1;
        QTest::newRow("primeira insercao") << "inserir" << 1;
        QTest::newRow("quarta insercao") << "inserir" << 4;
    }
    void falhaNoMeio()
    {
        QFETCH(QString, passo);
        QFETCH(int, vez);
        QVERIFY(Odontogramas().Gravar(FC1, Primeiro()).Ok);
        const QStringList antes = Retrato();
        O outro;
        outro.ClicarFace(21, O::Distal, O::Carie);
        AusenteEscuro(outro, 38);
        R r = Odontogramas();
        int vezes = 0;
        r.DefinirGancho([&](const QString& p) {
            if (p == passo && ++vezes == vez)
                throw TFalhaInjetada{};
        });
        QVERIFY_THROWS_EXCEPTION(TFalhaInjetada, r.Gravar(FC1, outro));
        QCOMPARE(F.C().ProfundidadeTransacao(), 0);
        QCOMPARE(Retrato(), antes);
        r.DefinirGancho({});
        QVERIFY(r.Gravar(FC1, outro).Ok);
        QCOMPARE(Texto(Odontogramas().Carregar(FC2).Atual.Dente(38)), QStringLiteral("X-ppppp"));
        QVERIFY(Odontogramas().Carregar(FC2).Atual.Dente(36).Limpo());
    }

    // Fractures and crowns are stored and read back; an absent tooth keeps its caries
    // under the "X"; deciduous teeth are kept like the others.
    void fraturaCoroaEDeciduos()
    {
        O o;
        o.ClicarFace(46, O::Distal, O::Carie);
        o.ClicarDente(46, O::DenteAusente);
        o.ClicarDente(11, O::Fratura);
        o.ClicarDente(21, O::CoroaTemporaria);
        o.ClicarDente(84, O::CoroaDefinitiva);
        o.ClicarFace(75, O::OclusalIncisal, O::Carie);
        QCOMPARE(Odontogramas().Gravar(FC1, o).Numero, 5);
        const O lido = Odontogramas().Carregar(FC2).Atual;
        QVERIFY(lido.Dente(46).Ausente);
        QCOMPARE(lido.Dente(46).Faces[O::Distal], O::Azul);
        QVERIFY(lido.Dente(11).Fratura);
        QCOMPARE(lido.Dente(21).Coroa, O::Temporaria);
        QCOMPARE(lido.Dente(84).Coroa, O::Definitiva);
        QCOMPARE(lido.Dente(75).Faces[O::OclusalIncisal], O::Azul);
        QCOMPARE(R::NomeMarcacao(R::CoroaTemporaria), QStringLiteral("Coroa Temporária"));
        // Taken back at the next consultation: the tooth gets its faces back.
        O depois = lido;
        QVERIFY(depois.ClicarDente(46, O::DenteAusente));
        QVERIFY(depois.ClicarDente(21, O::CoroaTemporaria));
        QVERIFY(Odontogramas().Gravar(FC2, depois).Ok);
        const O hoje = Odontogramas().Carregar(FC3).Atual;
        QVERIFY(!hoje.Dente(46).Ausente);
        QCOMPARE(hoje.Dente(46).Faces[O::Distal], O::Azul);
        QCOMPARE(hoje.Dente(21).Coroa, O::SemCoroa);
    }

    // Refused without writing: a user who is not a dentist, an unknown consultation.
    void recusas()
    {
        F.Sessao.FDentista = false;
        TResultadoConsulta r = Odontogramas().Gravar(FC1, Primeiro());
        F.Sessao.FDentista = true;
        QCOMPARE(r.Mensagem, QStringLiteral("Somente dentistas gravam o odontograma!"));
        r = Odontogramas().Gravar(-5, Primeiro());
        QCOMPARE(r.Mensagem, QStringLiteral("Consulta não encontrada!"));
        QVERIFY(Retrato().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstOdontogramas)
#include "tst_odontogramas.moc"
