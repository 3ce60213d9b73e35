// The dental chart window as a dentist uses it: marks saved at one consultation are
// seen at the next with their dates, a tooth's history, and unsaved marks discarded.
#include "app/uGerais.h"
#include "consultation/U_Consulta.h"
#include "consultation/U_Consulta_Dentista.h"
#include "consultation/U_HistoricoDente.h"
#include "platform/ui/uDialogosTeste.h"
#include "tests/scheduling/uFixtureAgenda.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using O = TOdontograma;

// There is no init(). The professional, the patient and the two consultations are created once in
// initTestCase and shared by every slot, and slots that need an empty chart table clear it
// themselves.
class TstTelasOdontograma : public QObject {
    Q_OBJECT
    TFixtureAgenda F;
    std::unique_ptr<TGerais> FGerais;
    // FAnterior is 14 days before today and FHoje is today, both for the same patient and
    // professional.
    int FAna = -1, FJose = -1, FAnterior = -1, FHoje = -1;
    // The earlier date as dd/MM/yyyy, the format the detail texts and tooth history lines use.
    QString FDataAnterior;

    TContexto Contexto() { return TContexto{F.C(), *FGerais, F.Sessao}; }
    // The TTipo value is used directly as the combo index. A face of -1 clicks the centre of the
    // tooth rectangle; otherwise it clicks that face's point, both taken from the area's current
    // layout.
    static void Clicar(TF_Consulta_Dentista& t, O::TTipo tipo, int dente, int face = -1)
    {
        t.CBoxTipoMarcacao->setCurrentIndex(tipo);
        const QPointF p = face < 0 ? t.Area->RetanguloDente(dente).center() : t.Area->PontoFace(dente, O::TFace(face));
        QTest::mouseClick(t.Area, Qt::LeftButton, {}, p.toPoint());
    }
    // A fixed size and waiting until the window is exposed give the drawing area a real layout
    // before click points are computed from it.
    static void Mostrar(QWidget& w)
    {
        w.resize(1100, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // The number of rows currently in the chart table.
    int Linhas() { return F.Contar(QStringLiteral("KV_Clinica_Odontograma")); }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        TGerenciadorTabela(F.C()).CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime::currentDateTime());
        FGerais = std::make_unique<TGerais>(F.C());
        F.Limpar();
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Odontograma"));
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Parametros"));
        F.Executar(QStringLiteral("INSERT INTO KV_Clinica_Parametros (Obrigar_Queixas, Obrigar_Conduta) VALUES (0, 0)"));
        FAna = F.NovoProfissional(10, QStringLiteral("Dra. Ana"), F.NovaEspecialidade());
        FJose = F.NovoPaciente(100, QStringLiteral("JOSE DA SILVA"));
        const QDate anterior = QDate::currentDate().addDays(-14);
        // Kept as text because the detail and history strings are compared with this exact format.
        FDataAnterior = anterior.toString(QStringLiteral("dd/MM/yyyy"));
        FAnterior = F.Consulta(FAna, FJose, anterior, false, false, false, 1);
        FHoje = F.Consulta(FAna, FJose, QDate::currentDate(), false, false, false, 2);
        F.Sessao.FOrdem_Usuario = QString::number(FAna);
        // The session is set up as the dentist user, so marks saved on these consultations are
        // credited to that professional.
        F.Sessao.FTipo_Usuario = QStringLiteral("2");
        F.Sessao.FDentista = true;
    }

    // Caries on two faces and a missing tooth, saved; the next consultation opens with
    // them and each mark tells its date and dentist; marks not saved go on closing.
    void gravarEVerNaProxima()
    {
        TDialogosTesteEscopo dialogos;
        // Cleared so the row count checked after saving reflects only this slot.
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Odontograma"));
        {
            // Lives only inside this block, so the window is destroyed before the consultation
            // screen reads the chart back.
            TF_Consulta_Dentista t;
            t.Vincular(Contexto(), FAnterior, QStringLiteral("100 - JOSE DA SILVA"));
            Mostrar(t);
            QVERIFY(t.BtnGravarOdontograma->isVisible());
            Clicar(t, O::Carie, 36, O::Mesial);
            Clicar(t, O::Carie, 36, O::OclusalIncisal);
            Clicar(t, O::DenteAusente, 18);
            // Before saving, the status line and each mark's detail report that nothing is saved
            // yet.
            QCOMPARE(t.LblSituacao->text(), QStringLiteral("Alterações não gravadas"));
            QCOMPARE(t.Detalhe(36, O::Mesial), QStringLiteral("Cárie: não gravada"));
            t.BtnGravarOdontograma->click();
            QVERIFY2(t.LblSituacao->text().startsWith(QStringLiteral("Odontograma gravado às ")), qPrintable(t.LblSituacao->text()));
            QVERIFY(dialogos->Textos().isEmpty());
            QCOMPARE(Linhas(), 3);   // two caries and the "X"; the absent tooth's faces stay as they were
        }

        // Only today's consultation is in the normal queue. The window opened from it must be
        // bound to the selected consultation.
        TF_Consulta c(Contexto());
        QCOMPARE(c.Linhas(TF_Consulta::LNormal).size(), 1);
        c.Selecionar(TF_Consulta::LNormal, 0);
        c.AbrirOdontograma();
        QPointer<TF_Consulta_Dentista> t = c.Odontograma();
        QVERIFY(t && t->Consulta() == c.ConsultaSelecionada());
        QVERIFY(t->LblPaciente->text().contains(QStringLiteral("JOSE DA SILVA")));
        // A caries is read back as the blue face colour, while the absent tooth is a flag rather
        // than a colour.
        QCOMPARE(t->Odontograma().Dente(36).Faces[O::Mesial], O::Azul);
        QCOMPARE(t->Odontograma().Dente(36).Faces[O::OclusalIncisal], O::Azul);
        QVERIFY(t->Odontograma().Dente(18).Ausente);
        // A saved mark reports the date of the consultation where it was made (FAnterior), not
        // today's date. The absent tooth's detail uses face -1.
        QCOMPARE(t->Detalhe(36, O::Mesial), QStringLiteral("Cárie: desde %1 - Dra. Ana").arg(FDataAnterior));
        QCOMPARE(t->Detalhe(18, -1), QStringLiteral("Dente Ausente: desde %1 - Dra. Ana").arg(FDataAnterior));
        QVERIFY(t->Detalhe(36, O::Distal).isEmpty());

        // Marked and closed without saving: gone, nothing written.
        Clicar(*t, O::Carie, 21, O::Vestibular);
        QVERIFY(t->Alterado());
        t->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!t);
        c.AbrirOdontograma();
        // After reopening, the unsaved face is white again, the saved absent tooth is still
        // absent, and the row count is unchanged.
        QCOMPARE(c.Odontograma()->Odontograma().Dente(21).Faces[O::Vestibular], O::Branca);
        QVERIFY(c.Odontograma()->Odontograma().Dente(18).Ausente);
        QCOMPARE(Linhas(), 3);
        c.Odontograma()->close();
    }

    // The tooth last clicked is the one whose history the button opens: what each
    // consultation added and took away, an absent tooth's black faces as one line.
    void historicoDoDente()
    {
        F.Executar(QStringLiteral("DELETE FROM KV_Clinica_Odontograma"));
        // Builds a chart in memory. Tooth 18 is absent with all faces set to black and is saved on
        // the earlier consultation. Then the X is removed and a distal caries is added on tooth
        // 36, and the chart is saved on today's consultation.
        O o;
        o.ClicarDente(18, O::DenteAusente);
        for (O::TCor& f : o.Alterar(18).Faces)   // as older charts stored an absent tooth
            f = O::Preta;
        QVERIFY(TOdontogramas(F.C(), F.Sessao).Gravar(FAnterior, o).Ok);
        o.ClicarX(18, false, O::Extrair);
        o.ClicarFace(36, O::Distal, O::Carie);
        QVERIFY(TOdontogramas(F.C(), F.Sessao).Gravar(FHoje, o).Ok);
        const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        TF_Consulta_Dentista t;
        t.Vincular(Contexto(), FHoje, QStringLiteral("100 - JOSE DA SILVA"));
        Mostrar(t);
        // The history button stays disabled until a tooth has been clicked.
        QVERIFY(!t.BtnHistoricoDente->isEnabled());
        Clicar(t, O::Carie, 18);   // changes nothing, selects the tooth
        QCOMPARE(t.Area->DenteSelecionado(), 18);
        QCOMPARE(t.BtnHistoricoDente->text(), QStringLiteral("Histórico do dente 18"));
        t.BtnHistoricoDente->click();
        QPointer<TF_HistoricoDente> h = t.HistoricoDente();
        QVERIFY(h && h->isVisible());
        QCOMPARE(h->windowTitle(), QStringLiteral("Histórico do dente 18"));
        // Three lines for tooth 18: the earlier absence as a tooth, its black faces collapsed into
        // one "all faces" line, and today's removal of the absence.
        QCOMPARE(h->Linhas(), (QStringList{FDataAnterior + " | Dente | Dente Ausente | Dra. Ana",
                                           FDataAnterior + " | Todas as faces | Face ausente | Dra. Ana",
                                           hoje + " | Dente | Retirada: Dente Ausente | Dra. Ana"}));
        h->BtnFechar->click();
        Clicar(t, O::Carie, 36);
        t.BtnHistoricoDente->click();
        // Tooth 36 has only today's distal caries.
        QCOMPARE(t.HistoricoDente()->Linhas(), (QStringList{hoje + " | Face Distal | Cárie | Dra. Ana"}));
        Clicar(t, O::Carie, 21);
        t.BtnHistoricoDente->click();
        // Tooth 21 has no history, so the empty label shows and the grid has no rows.
        QVERIFY(t.HistoricoDente()->LblVazio->isVisibleTo(t.HistoricoDente()));
        QCOMPARE(t.HistoricoDente()->GridHistoricoDente->rowCount(), 0);
    }

    // A child's chart opens on the deciduous teeth; the other set is a choice away.
    void criancaVeDeciduos()
    {
        const int crianca = F.NovoPaciente(101, QStringLiteral("ANINHA"));
        // A birth date seven years ago makes the chart open on the deciduous set, where 74 is one
        // of the teeth.
        F.Executar(QStringLiteral("UPDATE KV_Clinica_Paciente SET Data_Nascimento = :d WHERE Ordem = :o"),
                   {{QStringLiteral("d"), QDateTime(QDate::currentDate().addYears(-7), QTime(0, 0))}, {QStringLiteral("o"), crianca}});
        const int consulta = F.Consulta(FAna, crianca, QDate::currentDate(), false, false, false, 3);
        TF_Consulta_Dentista t;
        t.Vincular(Contexto(), consulta, QStringLiteral("101 - ANINHA"));
        Mostrar(t);
        QVERIFY(t.Area->Deciduos());
        QCOMPARE(t.CBoxDenticao->currentText(), QStringLiteral("Decídua"));
        Clicar(t, O::Carie, 74, O::OclusalIncisal);
        QCOMPARE(t.Odontograma().Dente(74).Faces[O::OclusalIncisal], O::Azul);
        // Index 0 switches to the other set, which shows 32 teeth.
        t.CBoxDenticao->setCurrentIndex(0);
        QCOMPARE(t.Area->DentesMostrados().size(), 32);
        TF_Consulta_Dentista adulto;
        // Today's patient has no birth date set here, and the chart does not open on the deciduous
        // set.
        adulto.Vincular(Contexto(), FHoje, QStringLiteral("100 - JOSE DA SILVA"));
        QVERIFY(!adulto.Area->Deciduos());
    }

    // Opened with no consultation, the window is the visual aid it always was.
    void semConsulta()
    {
        // Never bound to a consultation. Save and tooth history are hidden, clicks leave nothing
        // unsaved or detailed, and Gravar returns false.
        TF_Consulta_Dentista t;
        Mostrar(t);
        QVERIFY(t.BtnGravarOdontograma->isHidden());
        QVERIFY(t.BtnHistoricoDente->isHidden());
        Clicar(t, O::Carie, 36, O::Mesial);
        QVERIFY(!t.Alterado());
        QVERIFY(t.Detalhe(36, O::Mesial).isEmpty());
        QVERIFY(!t.Gravar());
    }
};

QTEST_MAIN(TstTelasOdontograma)
#include "tst_telas_odontograma.moc"
