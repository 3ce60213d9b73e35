/*
 * Drives the unit, specialty and health-plan screens with clicks and typed keys against a real
 * database, then checks both the widgets and the stored columns. Each screen gets a fresh
 * TContexto over the shared connection, the TGerais and the session. A TDialogosTesteEscopo in
 * each slot records the messages the screen shows, which are read back through Ultimo and
 * Mensagens. Ler reads one value straight from SQL. Each slot empties its table first.
 */
#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/ui/uDialogosTeste.h"
#include "registry/U_Especialidade.h"
#include "registry/U_UnidadesAtendimento.h"
#include "registry/u_Convenios.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uFixtureBanco.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QtTest>

// What the units, specialty and health-plan screens decide themselves: captions,
// status pictures, the dentistry mark, picker hand-back and the values they save.
class TstClinicaTelas : public QObject {
    Q_OBJECT
    TFixtureBanco FBase;
    // TGerais is built from the connection, so it is created only after the database opens and
    // released before it.
    std::unique_ptr<TGerais> FGerais;
    TParametrosSQL FSessao;
    TConexao& C() { return FBase.C(); }
    // Every screen receives references to the same connection, TGerais and session.
    TContexto Contexto() { return TContexto{C(), *FGerais, FSessao, nullptr}; }

    // Returns the first column of the first row, or an invalid QVariant if the query cannot be
    // opened.
    QVariant Ler(const QString& sql)
    {
        TConsulta q(C(), sql);
        return q.Abrir() ? q.Valor(0) : QVariant();
    }
    void Limpar(const QString& tabela) { TConsulta(C(), QStringLiteral("DELETE FROM %1").arg(tabela)).Executar(); }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(FBase.Abrir());
        QVERIFY(FBase.CriarTabelas());
        FGerais = std::make_unique<TGerais>(C());
        FSessao.FDiretorio_Executavel = FBase.Banco->Raiz();
        FSessao.FCodigo_Usuario = QStringLiteral("1");
        FSessao.FOrdem_Usuario = QStringLiteral("1");
    }
    void cleanupTestCase()
    {
        FGerais.reset();
        // The order matters: FGerais was built from C(), so it is released before the database.
        FBase.Banco.reset();
    }

    void unidadeNovaEditadaInativada()
    {
        Limpar(QStringLiteral("KV_Unidades_Atendimento"));
        TDialogosTesteEscopo dialogos;
        TF_UnidadesAtendimento tela(Contexto());
        // The screen lives on the stack, so it must not delete itself when it closes.
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        // "Novo" switches to the record tab, labels the button "Gravar Novo" and hides the status
        // box for a record that does not exist yet.
        tela.ImgPesquisarNovo->click();
        QCOMPARE(tela.PgCtrlPrincipal->currentWidget(), tela.Tab_Cadastro);
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Novo"));
        QVERIFY(tela.GpBoxStatus->isHidden());

        tela.BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o nome!"));
        // A failed validation moves focus to the field it names.
        QCOMPARE(tela.focusWidget(), tela.edt_nome);

        // Typed in lower case, kept in upper case; no colour chosen stores white.
        QTest::keyClicks(tela.edt_nome, QStringLiteral("centro"));
        tela.EdtFone->setText(QStringLiteral("(11) 5555-0000"));
        tela.BtnGravar->click();
        QCOMPARE(Ler(QStringLiteral("SELECT Nome FROM KV_Unidades_Atendimento")).toString(), QStringLiteral("CENTRO"));
        QCOMPARE(Ler(QStringLiteral("SELECT Cor FROM KV_Unidades_Atendimento")).toString(), QStringLiteral("clWhite"));
        // After saving a new record, the button reads "Gravar", the search tab is shown again and
        // it counts the one row.
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar"));
        QCOMPARE(tela.PgCtrlPrincipal->currentWidget(), tela.Tab_Pesquisa);
        QCOMPARE(tela.LblTotalRegistros->text(), QStringLiteral("1"));

        tela.BtnEditar->click();
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QCOMPARE(tela.edt_nome->text(), QStringLiteral("CENTRO"));
        QVERIFY(tela.ImgInativar->isVisible());
        // The colour chooser is replaced, so the double click on PnlCor picks red without opening
        // a dialog.
        tela.EscolherCor = [](const QColor&) { return QColor(255, 0, 0); };
        QTest::mouseDClick(tela.PnlCor, Qt::LeftButton);
        QCOMPARE(tela.Cor(), QColor(255, 0, 0));
        tela.ImgInativar->click();
        tela.BtnGravar->click();
        QCOMPARE(Ler(QStringLiteral("SELECT Cor FROM KV_Unidades_Atendimento")).toString(), QStringLiteral("clRed"));
        // The stored flag is read through TDialeto::LerBool rather than QVariant::toBool.
        QVERIFY(TDialeto::LerBool(Ler(QStringLiteral("SELECT Inativo FROM KV_Unidades_Atendimento"))));

        tela.BtnEditar->click();
        // After inactivation, only the activate icon is offered.
        QVERIFY(tela.ImgAtivar->isVisible());
        QVERIFY(tela.ImgInativar->isHidden());
        QCOMPARE(tela.Cor(), QColor(255, 0, 0));
        // After a save and before "Novo" or "Editar" the button has nothing to save.
        tela.BtnGravar->click();
        // The messages are cleared so the second click can be checked for producing none at all.
        dialogos->Limpar();
        tela.BtnGravar->click();
        QVERIFY(dialogos->Mensagens().isEmpty());
    }

    void unidadePicker()
    {
        Limpar(QStringLiteral("KV_Unidades_Atendimento"));
        // The row is inserted directly with only its name set.
        TConsulta(C(), QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome) VALUES ('NORTE')")).Executar();
        const int ordem = Ler(QStringLiteral("SELECT Ordem FROM KV_Unidades_Atendimento")).toInt();
        TDialogosTesteEscopo dialogos;
        QLabel destino;
        // The picker closes and deletes itself after a choice, so it is created on the heap and
        // watched with a QPointer that becomes null.
        QPointer<TF_UnidadesAtendimento> tela = new TF_UnidadesAtendimento(Contexto());
        tela->setTag(3);
        // The destination label receives the unit's name as its text and its Ordem in the "Tag"
        // property.
        tela->DefinirDestino(nullptr, &destino);
        tela->show();
        tela->ImgPesquisa->click();
        // The double-click signal is emitted directly on the first row's index.
        emit tela->DBGridPesquisa->doubleClicked(tela->DBGridPesquisa->model()->index(0, 0));
        QCOMPARE(destino.text(), QStringLiteral("NORTE"));
        QCOMPARE(destino.property("Tag").toInt(), ordem);
        // QTRY_VERIFY keeps processing events until the screen has been deleted.
        QTRY_VERIFY(tela.isNull());
    }

    void especialidade()
    {
        Limpar(QStringLiteral("KV_Clinica_Especialidade"));
        TConsulta(C(), QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES (1, 'CLINICA')")).Executar();
        TDialogosTesteEscopo dialogos;
        TF_Especilidade tela(Contexto());
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        // The search tab searches whenever it is shown.
        QCOMPARE(tela.LblTotalRegistros->text(), QStringLiteral("1"));
        tela.BtnGravar->click();
        // Clicking Gravar before "Novo" still validates, and the code is checked first.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o código!"));

        tela.ImgPesquisarNovo->click();
        // "Novo" fills in the next free code, 2, because CLINICA holds 1.
        QCOMPARE(tela.edt_id->text(), QStringLiteral("2"));
        QVERIFY(!tela.Dentista());
        tela.ImgAtivarDentista->click();
        QVERIFY(tela.Dentista());
        QVERIFY(tela.ImgDesativarDentista->isVisible());
        QTest::keyClicks(tela.edt_nome, QStringLiteral("odontologia"));
        tela.BtnGravar->click();
        // After saving a new record, the screen stays on it in edit mode, with "Gravar Edição" and
        // the inactivate icon.
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QVERIFY(tela.ImgInativar->isVisible());
        QVERIFY(TDialeto::LerBool(Ler(QStringLiteral("SELECT Dentista FROM KV_Clinica_Especialidade WHERE Codigo = 2"))));

        // The same record saved again is an update, not a second row.
        tela.ImgDesativarDentista->click();
        tela.BtnGravar->click();
        // Two rows, CLINICA and ODONTOLOGIA, and not three.
        QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Especialidade")).toInt(), 2);
        QVERIFY(!TDialeto::LerBool(Ler(QStringLiteral("SELECT Dentista FROM KV_Clinica_Especialidade WHERE Codigo = 2"))));

        tela.PgCtrlPrincipal->setCurrentWidget(tela.Tab_Pesquisa);
        QCOMPARE(tela.LblTotalRegistros->text(), QStringLiteral("2"));
        // A numeric text searches the code, so only code 2 is listed.
        tela.edt_Pesquisar->setText(QStringLiteral("2"));
        tela.ImgPesquisa->click();
        QCOMPARE(tela.LblTotalRegistros->text(), QStringLiteral("1"));
        tela.BtnEditar->click();
        QCOMPARE(tela.edt_nome->text(), QStringLiteral("ODONTOLOGIA"));
        // Dentista was cleared, so the icon to turn it on is shown.
        QVERIFY(tela.ImgAtivarDentista->isVisible());
    }

    void convenioValor()
    {
        Limpar(QStringLiteral("KV_Convenios"));
        TDialogosTesteEscopo dialogos;
        TF_Convenios tela(Contexto());
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        tela.ImgPesquisarNovo->click();
        // On an empty table the first code offered is 1.
        QCOMPARE(tela.edt_id->text(), QStringLiteral("1"));
        QTest::keyClicks(tela.edt_nome, QStringLiteral("plano"));
        tela.BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o valor!"));
        // The missing value moves focus to the value field.
        QCOMPARE(tela.focusWidget(), tela.edt_Valor);

        // The value is typed with a thousands separator and stored as 125050 cents.
        QTest::keyClicks(tela.edt_Valor, QStringLiteral("1.250,50"));
        tela.CkObrigar_Forma_Recebimento->setChecked(true);
        tela.BtnGravar->click();
        auto valor = [&] {
            TConsulta q(C(), QStringLiteral("SELECT Valor_Convenio FROM KV_Convenios"));
            q.Abrir();
            return q.Moeda(QStringLiteral("Valor_Convenio"));
        };
        QCOMPARE(valor(), TMoeda::DeCentavos(125050));
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Edição"));

        tela.PgCtrlPrincipal->setCurrentWidget(tela.Tab_Pesquisa);
        tela.ImgPesquisa->click();
        tela.BtnEditar->click();
        QCOMPARE(tela.edt_Valor->text(), QStringLiteral("1.250,50"));
        QVERIFY(tela.CkObrigar_Forma_Recebimento->isChecked());
        // Only the "Obrigar" box was checked, so "Exibir" comes back unchecked.
        QVERIFY(!tela.CkExibir_Forma_Recebimento->isChecked());
        tela.BtnGravar->click();
        QCOMPARE(valor(), TMoeda::DeCentavos(125050));
        // Saving the edited record again updates it: one row, same amount.
        QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM KV_Convenios")).toInt(), 1);
    }
};

QTEST_MAIN(TstClinicaTelas)
#include "tst_clinica_telas.moc"
