/*
 * Exercises the pre-consultation form designer and the dialog that records answers, against a
 * database created once and emptied of forms, fields, answers and consultations before each slot.
 * The helpers read single values, flatten a model into colon-joined rows, list a consultation's
 * answers as Campo=Valor in Ordem order, and create a form together with a consultation bound to
 * it. Message boxes are captured by TDialogosTesteEscopo, so their texts and yes/no replies can be
 * checked. TF_PreConsulta is built with action codes 0, 1 and 3, which the data rows name for
 * viewing, filling in and editing.
 */
#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "consultation/U_Cadastro_PreConsulta.h"
#include "consultation/U_PreConsulta.h"
#include "platform/db/uConsulta.h"
#include "platform/ui/uDialogosTeste.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QtTest>

// What the form designer and the pre-consultation dialog decide themselves: the
// steps and messages of the designer, and which rows, columns and buttons the
// dialog shows per action and what its "Confirmar" writes.
class TstTelasPreConsulta : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    // Built from C() in initTestCase and reset before FBanco in cleanupTestCase.
    std::unique_ptr<TGerais> FGerais;
    TParametrosSQL FSessao;
    TConexao& C() { return FBanco->Conexao(); }
    // No main window is passed, so the screens are tested on their own.
    TContexto Contexto() { return TContexto{C(), *FGerais, FSessao, nullptr}; }

    void Executar(const QString& sql) { TConsulta(C(), sql).Executar(); }
    // Binds :o only when the SQL uses it, so parameterless counts can share the helper. A query
    // that fails to open yields an invalid QVariant, and toInt() turns that into 0.
    QVariant Ler(const QString& sql, int ordem = 0)
    {
        TConsulta q(C(), sql);
        if (sql.contains(QLatin1String(":o")))
            q.Param(QStringLiteral("o"), ordem);
        return q.Abrir() ? q.Valor(0) : QVariant();
    }
    // Each row becomes the display text of its cells joined by ':'. For example, field number 1
    // named PESO in the designer grid gives "1:PESO".
    static QStringList Linhas(const QAbstractItemModel* m)
    {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList celulas;
            for (int c = 0; c < m->columnCount(); ++c)
                celulas << m->index(i, c).data().toString();
            r << celulas.join(QLatin1Char(':'));
        }
        return r;
    }
    // The recorded answers, as "Campo=Valor" in Ordem order, for comparison as a list.
    QStringList Respostas(int consulta)
    {
        TConsulta q(C(), QStringLiteral("SELECT Campo, Valor FROM KV_Clinica_PreConsulta WHERE Ordem_Consulta = :o ORDER BY Ordem"));
        q.Param(QStringLiteral("o"), consulta).Executar();
        QStringList r;
        while (q.Proximo())
            r << q.Texto(QStringLiteral("Campo")) + QLatin1Char('=') + q.Texto(QStringLiteral("Valor"));
        return r;
    }
    int Realizada(int consulta)
    {
        return Ler(QStringLiteral("SELECT PreConsulta_Realizada FROM KV_Clinica_Consulta WHERE Ordem = :o"), consulta).toInt();
    }
    // A form with fields and a consultation booked with it.
    std::pair<int, int> FormularioEConsulta(const QStringList& campos)
    {
        TFormularioPreConsulta f(C());
        // -1 asks for a new form, and Numero is the key it received. The fields are added in the
        // order given.
        const int form = f.Gravar(-1, QStringLiteral("TRIAGEM"), false).Numero;
        for (const QString& c : campos)
            f.AdicionarCampo(form, c);
        TConsulta q(C(), QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional,"
                                        " Ordem_PreConsulta, PreConsulta_Obrigatoria) VALUES (:d, 1, 1, :f, 1) RETURNING Ordem"));
        q.Param(QStringLiteral("d"), QDateTime::currentDateTime()).Param(QStringLiteral("f"), form).Abrir();
        return {form, q.Inteiro(QStringLiteral("Ordem"))};
    }
    // Types into the value cell of a row through its editor, as the user does.
    static void Digitar(TF_PreConsulta& d, int linha, const QString& texto)
    {
        const QModelIndex i = d.DBGrid1->model()->index(linha, 2);
        d.DBGrid1->setCurrentIndex(i);   // the value column opens its editor on arrival
        // If no editor opened when the cell was reached, one is opened explicitly. Either way the
        // value cell must end up with a QLineEdit, or the calling test fails here.
        if (!d.DBGrid1->indexWidget(i))
            d.DBGrid1->edit(i);
        auto* editor = qobject_cast<QLineEdit*>(d.DBGrid1->indexWidget(i));
        QVERIFY(editor);
        // Everything is selected first, so the typed text replaces any value already there instead
        // of being appended.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
    }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        FGerais = std::make_unique<TGerais>(C());
        // Ordem_Usuario 5 is what the answers are stamped with; preencherEConfirmar reads it back
        // from KV_Clinica_PreConsulta.
        FSessao.FDiretorio_Executavel = FBanco->Raiz();
        FSessao.FCodigo_Usuario = QStringLiteral("1");
        FSessao.FOrdem_Usuario = QStringLiteral("5");
    }
    // TGerais was built from the database's connection, so it is released before the database
    // object.
    void cleanupTestCase()
    {
        FGerais.reset();
        FBanco.reset();
    }
    void init()
    {
        for (const char* t : {"KV_Clinica_Cadastro_PreConsulta", "KV_Clinica_Cadastro_PreConsulta_Campos",
                              "KV_Clinica_PreConsulta", "KV_Clinica_Consulta"})
            Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    void desenharFormulario()
    {
        TDialogosTesteEscopo dialogos;
        TF_Cadastro_PreConsulta tela(Contexto());
        // The window is a stack object, so deletion on close is turned off to keep a close from
        // deleting it a second time.
        tela.setAttribute(Qt::WA_DeleteOnClose, false);
        tela.show();
        QCOMPARE(tela.windowTitle(), QStringLiteral("Cadastro de Pré-Consulta"));
        tela.ImgPesquisarNovo->click();
        QCOMPARE(tela.PgCtrlPrincipal->currentWidget(), tela.Tab_Cadastro);
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Novo"));
        QVERIFY(tela.GpBoxStatus->isHidden());
        QVERIFY(tela.GpBoxCampos->isHidden());

        // Saving without a name shows a message, puts focus back on the name and writes no row.
        tela.BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe a descrição!"));
        QCOMPARE(tela.focusWidget(), tela.edt_nome);
        QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Cadastro_PreConsulta")).toInt(), 0);

        // Enter in the name saves; typed in lower case, kept in upper case.
        QTest::keyClicks(tela.edt_nome, QStringLiteral("triagem"));
        QTest::keyClick(tela.edt_nome, Qt::Key_Return);
        QCOMPARE(Ler(QStringLiteral("SELECT Nome FROM KV_Clinica_Cadastro_PreConsulta")).toString(), QStringLiteral("TRIAGEM"));
        QVERIFY(tela.OrdemFormulario() > 0);
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Editar"));
        QVERIFY(tela.GpBoxCampos->isVisible());
        QCOMPARE(tela.focusWidget(), tela.edt_NovoCampo);

        tela.BtnAdicionarCampo->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o campo!"));
        // Each Enter adds the field and empties the box. Fields are stored in upper case, so
        // "PESO" typed later counts as a duplicate of "peso".
        for (const char* c : {"peso", "altura", "pressao"}) {
            QTest::keyClicks(tela.edt_NovoCampo, QLatin1String(c));
            QTest::keyClick(tela.edt_NovoCampo, Qt::Key_Return);
            QVERIFY(tela.edt_NovoCampo->text().isEmpty());
        }
        tela.edt_NovoCampo->setText(QStringLiteral("PESO"));
        tela.BtnAdicionarCampo->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Campo já existente!"));
        const QAbstractItemModel* campos = tela.DBGridCampos->model();
        QCOMPARE(Linhas(campos), (QStringList{"1:PESO", "2:ALTURA", "3:PRESSAO"}));

        // The moved field stays highlighted, so it can be moved again.
        tela.DBGridCampos->selectRow(2);
        tela.BtnMoverCima->click();
        QCOMPARE(Linhas(campos), (QStringList{"1:PESO", "2:PRESSAO", "3:ALTURA"}));
        QCOMPARE(tela.DBGridCampos->currentIndex().row(), 1);
        tela.BtnMoverCima->click();
        tela.BtnMoverCima->click();   // already first: nothing happens
        QCOMPARE(Linhas(campos), (QStringList{"1:PRESSAO", "2:PESO", "3:ALTURA"}));
        tela.DBGridCampos->selectRow(2);
        // The last row moved down stays where it is.
        tela.BtnMoverBaixo->click();
        QCOMPARE(Linhas(campos), (QStringList{"1:PRESSAO", "2:PESO", "3:ALTURA"}));

        // Only the last field may go, and only after a yes.
        dialogos->Limpar();
        tela.DBGridCampos->selectRow(0);
        tela.BtnExcluirTela->click();
        QCOMPARE(dialogos->Textos(), QStringList{"Antes de excluir você deve mover o registro para o final!"});
        tela.DBGridCampos->selectRow(2);
        // Sets the reply to the next yes/no question. A "no" leaves all three fields in place.
        dialogos->ResponderPergunta(false);
        tela.BtnExcluirTela->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Confirma a exclusão do registro?"));
        QCOMPARE(campos->rowCount(), 3);
        dialogos->ResponderPergunta(true);
        tela.BtnExcluirTela->click();
        QCOMPARE(Linhas(campos), (QStringList{"1:PRESSAO", "2:PESO"}));
        QCOMPARE(Ler(QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Cadastro_PreConsulta_Campos")).toInt(), 2);

        // Inactivated from the record tab; the search shows it and editing shows "Ativar".
        tela.PgCtrlPrincipal->setCurrentWidget(tela.Tab_Pesquisa);
        QCOMPARE(tela.LblTotalRegistros->text(), QStringLiteral("1"));
        tela.BtnEditar->click();
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Editar"));
        QCOMPARE(tela.edt_nome->text(), QStringLiteral("TRIAGEM"));
        QVERIFY(tela.ImgInativar->isVisible());
        QCOMPARE(Linhas(campos), (QStringList{"1:PRESSAO", "2:PESO"}));
        // The inactivation is written only by the save that follows. The search grid then shows it
        // as "Sim".
        tela.ImgInativar->click();
        tela.BtnGravar->click();
        QCOMPARE(Ler(QStringLiteral("SELECT Inativo FROM KV_Clinica_Cadastro_PreConsulta")).toInt(), 1);
        tela.PgCtrlPrincipal->setCurrentWidget(tela.Tab_Pesquisa);
        QCOMPARE(tela.Grade->Texto(0, QStringLiteral("Inativo")), QStringLiteral("Sim"));
        QCOMPARE(tela.DBGridPesquisa->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
        QCOMPARE(tela.DBGridPesquisa->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Status"));
        tela.BtnEditar->click();
        QVERIFY(tela.ImgAtivar->isVisible());

        // A second form with the same name is refused; its own fields start at 1.
        tela.ImgPesquisarNovo->click();
        QVERIFY(tela.GpBoxCampos->isHidden());
        tela.edt_nome->setText(QStringLiteral("TRIAGEM"));
        tela.BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Descrição já existente!"));
        QCOMPARE(tela.BtnGravar->text(), QStringLiteral("Gravar Novo"));
        tela.edt_nome->setText(QStringLiteral("ADULTO"));
        tela.BtnGravar->click();
        tela.edt_NovoCampo->setText(QStringLiteral("PESO"));
        tela.BtnAdicionarCampo->click();
        QCOMPARE(Linhas(campos), QStringList{"1:PESO"});
    }

    // Columns: action code, whether Confirmar is visible, whether values are editable, and the
    // expected rows. Recorded answers come back with 0 in the first column, while filling in lists
    // every current field numbered 1 to 3 with empty values.
    void dialogoPorAcao_data()
    {
        QTest::addColumn<int>("acao");
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<bool>("editavel");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("visualizar") << 0 << false << false << QStringList{"0:PESO:70", "0:PRESSAO:12x8"};
        QTest::newRow("realizar") << 1 << true << true << QStringList{"1:PESO:", "2:PRESSAO:", "3:ALTURA:"};
        QTest::newRow("editar") << 3 << true << true << QStringList{"0:PESO:70", "0:PRESSAO:12x8"};
    }
    // Recorded answers are what edit and view show: the field added afterwards is not there.
    void dialogoPorAcao()
    {
        QFETCH(int, acao);
        QFETCH(bool, confirmar);
        QFETCH(bool, editavel);
        QFETCH(QStringList, linhas);
        // Answers for PESO and PRESSAO are recorded before ALTURA is added, so only filling in
        // shows ALTURA.
        const auto [form, consulta] = FormularioEConsulta({QStringLiteral("PESO"), QStringLiteral("PRESSAO")});
        QVERIFY(TRespostasPreConsulta(C(), FSessao)
                    .Confirmar(TAcaoPreConsulta::Realizar, consulta,
                               {{"1", "PESO", "70"}, {"2", "PRESSAO", "12x8"}}));
        TFormularioPreConsulta(C()).AdicionarCampo(form, QStringLiteral("ALTURA"));

        TDialogosTesteEscopo dialogos;
        TF_PreConsulta d(Contexto(), acao, consulta, form);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Pré-Consulta"));
        QCOMPARE(Linhas(d.DBGrid1->model()), linhas);
        QCOMPARE(d.BtnConfirmar->isVisible(), confirmar);
        // The number column is shown only when values can be edited, and the name column is never
        // editable.
        QCOMPARE(d.DBGrid1->isColumnHidden(0), !editavel);
        const QModelIndex valor = d.DBGrid1->model()->index(0, 2);
        QCOMPARE(bool(valor.flags() & Qt::ItemIsEditable), editavel);
        QVERIFY(!(d.DBGrid1->model()->index(0, 1).flags() & Qt::ItemIsEditable));
        // QAbstractItemView warns "edit: editing failed" when edit() is refused, so the warning is
        // declared expected for the read-only case.
        if (!editavel)
            QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        if (!d.DBGrid1->indexWidget(valor))
            d.DBGrid1->edit(valor);
        QCOMPARE(d.DBGrid1->indexWidget(valor) != nullptr, editavel);
        if (!editavel) {
            // Viewing cannot write, even when asked to.
            QVERIFY(!d.Confirmar());
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(Respostas(consulta), (QStringList{"PESO=70", "PRESSAO=12x8"}));
        }
        // No action shows a message box on opening.
        QVERIFY(dialogos->Textos().isEmpty());
    }

    void preencherEConfirmar()
    {
        const auto [form, consulta] = FormularioEConsulta({QStringLiteral("PESO"), QStringLiteral("PRESSAO")});
        TDialogosTesteEscopo dialogos;
        TF_PreConsulta d(Contexto(), 1, consulta, form);
        d.show();
        // The comma decimal is typed as text and is stored exactly as typed.
        Digitar(d, 0, QStringLiteral("72,5"));
        d.BtnConfirmar->click();
        // With PRESSAO empty, one message names it, the current row moves to that field (row 1),
        // the dialog stays open and nothing is written.
        QCOMPARE(dialogos->Textos(), QStringList{"Campo : <PRESSAO>, não preenchido!"});
        QCOMPARE(d.DBGrid1->currentIndex().row(), 1);
        QVERIFY(d.isVisible());
        QCOMPARE(Realizada(consulta), 0);
        QVERIFY(Respostas(consulta).isEmpty());

        // The value still in its editor counts, cut to what the column holds.
        Digitar(d, 1, QStringLiteral("12x8 e mais texto que cabe"));
        d.BtnConfirmar->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QCOMPARE(Realizada(consulta), 1);
        // The 26-character value is cut to its first 20 characters, "12x8 e mais texto qu", and
        // PreConsulta_Realizada becomes 1.
        QCOMPARE(Respostas(consulta), (QStringList{"PESO=72,5", "PRESSAO=12x8 e mais texto qu"}));
        QCOMPARE(Ler(QStringLiteral("SELECT MIN(Ordem_Usuario) FROM KV_Clinica_PreConsulta")).toInt(), 5);

        // Editing rewrites the recorded answers and keeps the mark.
        TF_PreConsulta editar(Contexto(), 3, consulta, form);
        editar.show();
        Digitar(editar, 0, QStringLiteral("70"));
        editar.BtnConfirmar->click();
        QCOMPARE(editar.result(), int(QDialog::Accepted));
        QCOMPARE(Respostas(consulta), (QStringList{"PESO=70", "PRESSAO=12x8 e mais texto qu"}));
        QCOMPARE(Realizada(consulta), 1);
        QCOMPARE(dialogos->Textos().size(), 1);
    }
};

QTEST_MAIN(TstTelasPreConsulta)
#include "tst_telas_preconsulta.moc"
