/*
 * Drives the console form as a user would: through widgets found by object name, keyboard
 * shortcuts and the form's public actions, against the test database. Dialog boxes go to
 * TDialogosTeste. Answers are queued beforehand with ResponderEntrada and ResponderPergunta, and
 * the last message shown is read back with Ultimo. The slots run in declaration order and share
 * state: the form made in somenteAdministrador, the base chosen in semBaseNemComando, the table
 * picked in navegarEExecutar and the text left in each tab's memo are all used by later tests.
 * Reordering or skipping one breaks the rest.
 */
#include "console/U_AbaComando.h"
#include "console/U_ComandoBanco.h"
#include "console/uSessaoConsole.h"
#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/ui/uDialogosTeste.h"
#include "tests/support/uBancoTeste.h"
#include "platform/db/uConsulta.h"
#include "schema/uGerenciadorTabela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The console window as an administrator drives it.
class TstTelaConsole : public QObject {
    Q_OBJECT
    std::unique_ptr<TBancoTeste> FBanco;
    std::unique_ptr<TGerais> FGerais;
    // Session parameters. Its FAdministrador flag decides whether the form may be created, and
    // somenteAdministrador changes it after FContexto is built.
    TParametrosSQL FSessao;
    std::unique_ptr<TContexto> FContexto;
    std::unique_ptr<TDialogosTesteEscopo> FDialogos;
    // Guarded pointer to the form under test. It reads as null if the form is deleted elsewhere.
    QPointer<TFrmComandoBanco> F;

    // FDialogos is created in initTestCase, before the form can show any message, and released
    // only after the form is deleted.
    TDialogosTeste& Dlg() { return **FDialogos; }
    // Looks up a form widget by object name and type; returns null when none matches.
    template <typename T> T* Achar(const char* nome) { return F->findChild<T*>(QString::fromLatin1(nome)); }
    // Gives the dialect's name for a new object named n, for comparing with what the form shows.
    QString Nome(const QString& n) { return F->Sessao().Dialeto().NomeNovo(n); }
    // MatchFixedString compares whole text ignoring case, so 'apelido' also finds 'Apelido' or
    // 'APELIDO'. A miss fails the test before any item is set.
    void Escolher(QListWidget* lista, const QString& texto)
    {
        const auto achados = lista->findItems(texto, Qt::MatchFixedString);
        QVERIFY2(!achados.isEmpty(), qPrintable(texto));
        lista->setCurrentItem(achados.first());
    }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(*FBanco);
        // Points the program's data folder at the test root, where the export tests look for their
        // files.
        qputenv("QUELVORA_DADOS", FBanco->Raiz().toUtf8());
        FGerais = std::make_unique<TGerais>(FBanco->Conexao());
        // The context bundles the connection, the general settings and the session parameters; its
        // last member is left null here.
        FContexto = std::make_unique<TContexto>(TContexto{FBanco->Conexao(), *FGerais, FSessao, nullptr});
        FDialogos = std::make_unique<TDialogosTesteEscopo>();
        // The table most tests browse, read and edit: three rows keyed by ordem.
        FBanco->Conexao().Executar(QStringLiteral("CREATE TABLE kv_rascunho (ordem INTEGER PRIMARY KEY, nome VARCHAR(30))"));
        FBanco->Conexao().Executar(QStringLiteral("INSERT INTO kv_rascunho VALUES (1, 'Ana'), (2, 'Bia'), (3, 'Caio')"));
    }
    void cleanupTestCase()
    {
        // The form goes before the dialog scope and the connection it uses; deleting a null
        // QPointer does nothing.
        delete F;
        FDialogos.reset();
        FContexto.reset();
        FBanco.reset();
    }

    void somenteAdministrador()
    {
        FSessao.FAdministrador = false;
        // Without the administrator flag, Criar returns null and shows the refusal message.
        QVERIFY(!TFrmComandoBanco::Criar(*FContexto));
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Sem permissão para esse recurso!"));
        FSessao.FAdministrador = true;
        F = TFrmComandoBanco::Criar(*FContexto);
        QVERIFY(F);
        F->show();
        // Before a base is chosen, the base button shows a placeholder; at least two bases are
        // listed.
        QCOMPARE(Achar<QPushButton>("PnlBaseSelecionada")->text(), QStringLiteral("SELECIONAR BASE"));
        QVERIFY(Achar<QListWidget>("LbBases")->count() >= 2);
    }

    void semBaseNemComando()
    {
        Dlg().Limpar();
        F->Aba(1)->Memo()->setPlainText(QStringLiteral("select 1"));
        // With no base chosen, running is refused with a message and Executar returns false.
        // Adicionar with no table picked is refused too.
        QVERIFY(!F->Aba(1)->Executar());
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Selecione uma base!"));
        F->Adicionar();
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Uma tabela deve ser selecionada!"));
        auto* bases = Achar<QListWidget>("LbBases");
        // The list may show the base as KV_Principal or under its name on the server, so both
        // spellings are accepted; the last match wins.
        const QString principal = FBanco->Conexao().NomeBaseServidor(QStringLiteral("KV_Principal"));
        int indice = -1;
        for (int i = 0; i < bases->count(); ++i)
            if (bases->item(i)->text() == u"KV_Principal" || bases->item(i)->text() == principal)
                indice = i;
        QVERIFY(indice >= 0);
        F->SelecionarBase(indice);
        // Once selected, the base button shows that list entry.
        QCOMPARE(Achar<QPushButton>("PnlBaseSelecionada")->text(), bases->item(indice)->text());
        F->Aba(1)->Memo()->clear();
        // A base is now set, so the empty memo is the remaining reason to refuse.
        QVERIFY(!F->Aba(1)->Executar());
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Sem comando para ser executado!"));
    }

    void navegarEExecutar()
    {
        // Filter, pick the table, its row count and the column's details.
        Achar<QLineEdit>("EdtFiltroTabela")->setText(QStringLiteral("RASCUNHO"));
        // The filter ignores case: 'RASCUNHO' leaves only kv_rascunho.
        F->FiltrarTabelas();
        auto* tabelas = Achar<QListWidget>("LbTabelas");
        QCOMPARE(tabelas->count(), 1);
        Escolher(tabelas, QStringLiteral("kv_rascunho"));
        QCOMPARE(F->TabelaAtual(), QStringLiteral("kv_rascunho"));
        // Picking the table shows its row count.
        QCOMPARE(Achar<QLabel>("LblRegistros")->text(), QStringLiteral("Registros: 3"));
        Escolher(Achar<QListWidget>("LbCampos"), QStringLiteral("ordem"));
        // Picking the key column fills the primary-key label.
        QVERIFY(!Achar<QLabel>("LblChavePrimaria")->text().isEmpty());

        // "Adicionar" writes the SELECT into the active tab; F5 runs it there.
        F->Abas()->setCurrentIndex(1);
        F->Adicionar();
        // Tab widget index 1 is Aba(2): the widget counts from 0, Aba from 1.
        TAbaComando* aba2 = F->Aba(2);
        // Only the column picked in LbCampos, ordem, is listed in the SELECT.
        QVERIFY2(aba2->Memo()->toPlainText().startsWith(u"Select ordem From "_qs), qPrintable(aba2->Memo()->toPlainText()));
        QTest::keyClick(aba2->Memo(), Qt::Key_F5);
        QCOMPARE(aba2->Modelo().rowCount(), 3);
        QCOMPARE(Achar<QLabel>("LblTotal2")->text(), QStringLiteral("Registros: 3"));   // all read: no "+"
        QCOMPARE(Achar<QPlainTextEdit>("MmStatus")->toPlainText(), QStringLiteral("Comando executar com exito!"));

        // A click on a title sorts by that column on the server, a second click descending.
        auto* cabecalho = aba2->Grade()->horizontalHeader();
        // Emitting sectionClicked has the same effect as clicking the title. The rows are read
        // again in the new order, still three.
        emit cabecalho->sectionClicked(0);
        QCOMPARE(aba2->Modelo().data(aba2->Modelo().index(0, 0)).toString(), QStringLiteral("1"));
        emit cabecalho->sectionClicked(0);
        QCOMPARE(aba2->Modelo().data(aba2->Modelo().index(0, 0)).toString(), QStringLiteral("3"));
        QCOMPARE(aba2->Modelo().rowCount(), 3);

        // The selection runs alone; a failure is reported in the status memo.
        TAbaComando* aba1 = F->Aba(1);
        aba1->Memo()->setPlainText(QStringLiteral("select nome from kv_rascunho where ordem = 2\nselect * from nao_existe"));
        // Anchored at 0 and extended to the end of the first line, the cursor selects exactly the
        // first statement.
        QTextCursor c = aba1->Memo()->textCursor();
        c.setPosition(0);
        c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        aba1->Memo()->setTextCursor(c);
        // Alt+Return runs the selected text alone, so the broken second statement is not run and
        // the grid shows Bia, ordem 2.
        QTest::keyClick(aba1->Memo(), Qt::Key_Return, Qt::AltModifier);
        QCOMPARE(aba1->Modelo().rowCount(), 1);
        QCOMPARE(aba1->Modelo().data(aba1->Modelo().index(0, 0)).toString(), QStringLiteral("Bia"));
        // With the caret at the end and nothing selected, F5 runs into the missing table, and the
        // failure is reported with the 'Falha: ' prefix.
        aba1->Memo()->moveCursor(QTextCursor::End);
        QTest::keyClick(aba1->Memo(), Qt::Key_F5);
        QVERIFY(Achar<QPlainTextEdit>("MmStatus")->toPlainText().startsWith(u"Falha: "_qs));
        QCOMPARE(aba2->Modelo().rowCount(), 3);   // the other tab keeps its result

        // Esc closes the result; Ctrl+Backspace deletes the word before the caret; Alt+S clears.
        aba2->Memo()->setPlainText(QStringLiteral("Select * From kv_rascunho"));
        aba2->Memo()->moveCursor(QTextCursor::End);
        // Esc empties the grid but keeps the memo text, which the next keys edit.
        QTest::keyClick(aba2->Memo(), Qt::Key_Escape);
        QCOMPARE(aba2->Modelo().rowCount(), 0);
        // Ctrl+Backspace removes 'kv_rascunho', the word before the caret.
        QTest::keyClick(aba2->Memo(), Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(aba2->Memo()->toPlainText(), QStringLiteral("Select * From "));
        QTest::keyClick(aba2->Memo(), Qt::Key_S, Qt::AltModifier);
        QVERIFY(aba2->Memo()->toPlainText().isEmpty());
    }

    // "Comando Delete" writes into the active tab only; "Apagar Tabela" refuses a table with rows.
    void comandoDeleteEApagarTabela()
    {
        // Index 2 is Aba(3), so the DELETE lands there. Tab 1 keeps its earlier text with
        // nao_existe, and tab 4 gets nothing.
        F->Abas()->setCurrentIndex(2);
        F->ComandoDelete();
        QVERIFY(F->Aba(3)->Memo()->toPlainText().startsWith(u"Delete From "_qs));
        QVERIFY(F->Aba(1)->Memo()->toPlainText().contains(u"nao_existe"_qs));
        QVERIFY(!F->Aba(4)->Memo()->toPlainText().contains(u"Delete"_qs));

        Dlg().Limpar();
        // The current table is still kv_rascunho with its 3 rows, so the refusal comes before any
        // confirmation question.
        F->ApagarTabela();
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Registros existente (3)  não será possível apagar a tabela!"));
        QVERIFY(!Dlg().MostrouInicio(QStringLiteral("Confirmar")));
    }

    // A formatting failure leaves the memo as it was; a success formats it.
    void formatar()
    {
        TAbaComando* aba = F->Aba(1);
        // The unterminated quote makes formatting fail, and the memo must keep the text as typed.
        aba->Memo()->setPlainText(QStringLiteral("select 'aberto from t"));
        aba->FormatarSql();
        QCOMPARE(aba->Memo()->toPlainText(), QStringLiteral("select 'aberto from t"));
        aba->Memo()->setPlainText(QStringLiteral("select a, b from t where a = 1"));
        aba->FormatarSql();
        // On success, keywords are upper-cased and each selected column goes on its own indented
        // line.
        QCOMPARE(aba->Memo()->toPlainText(), QStringLiteral("SELECT\n    a,\n    b\nFROM t\nWHERE a = 1"));
    }

    // Scratch table: created with its key, a column added through the panel, then dropped.
    void criarTabelaEColunas()
    {
        // The queued answer is the name typed at CriarTabela's prompt. The new table then becomes
        // the current one, under the dialect's name for it.
        Dlg().ResponderEntrada(QStringLiteral("Rascunho_Tela"));
        F->CriarTabela();
        const QString t = Nome(QStringLiteral("Rascunho_Tela"));
        QCOMPARE(F->TabelaAtual(), t);
        // The form hands the column panel to AbrirJanela. This hook fills in the name, picks the
        // type entry containing '50', sets the default to 'x' and confirms.
        F->AbrirJanela = [](QDialog& painel) {
            painel.findChild<QLineEdit*>(QStringLiteral("EdtNomeColuna"))->setText(QStringLiteral("Apelido"));
            auto* tipo = painel.findChild<QComboBox*>(QStringLiteral("CBoxTipoDados"));
            tipo->setCurrentIndex(tipo->findText(QStringLiteral("50"), Qt::MatchContains));
            painel.findChild<QComboBox*>(QStringLiteral("CBoxValorPadrao"))->setCurrentText(QStringLiteral("x"));
            painel.findChild<QPushButton*>(QStringLiteral("BtnConfirmarColuna"))->click();
        };
        F->NovaColuna();
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Coluna criada com sucesso!"));
        auto* campos = Achar<QListWidget>("LbCampos");
        QStringList vistos;
        for (int i = 0; i < campos->count(); ++i)
            vistos << campos->item(i)->text();
        // The engine may store the name in another case, so the check ignores case, and the
        // failure message lists what was found.
        QVERIFY2(vistos.contains(QStringLiteral("apelido"), Qt::CaseInsensitive), qPrintable(vistos.join(u',') + u' ' + F->TabelaAtual()));
        Escolher(campos, QStringLiteral("apelido"));
        // The size label shows the 50 from the type chosen in the panel.
        QCOMPARE(Achar<QLabel>("LblTamanho")->text(), QStringLiteral("50"));
        // ResponderPergunta queues a yes for the question ApagarColuna asks before dropping.
        Dlg().ResponderPergunta(true);
        F->ApagarColuna();
        QVERIFY(campos->findItems(QStringLiteral("apelido"), Qt::MatchFixedString).isEmpty());
        // Empty: it may go, after the question.
        Dlg().ResponderPergunta(true);
        // The table has no rows, so this time ApagarTabela asks and then drops it.
        F->ApagarTabela();
        QVERIFY(Achar<QListWidget>("LbTabelas")->findItems(t, Qt::MatchFixedString).isEmpty());
        // Cleared so no later call reaches this hook.
        F->AbrirJanela = nullptr;
    }

    // Tab 4 writes an edited cell back.
    void edicaoRapida()
    {
        TAbaComando* aba = F->Aba(4);
        aba->Memo()->setPlainText(QStringLiteral("select ordem, nome from kv_rascunho order by ordem"));
        QVERIFY(aba->Executar());
        // Model row 2 is ordem 3. The new text is then read back straight from the database
        // connection.
        QVERIFY(aba->Modelo().setData(aba->Modelo().index(2, 1), QStringLiteral("Céu")));
        QSqlQuery q(FBanco->Conexao().Db());
        QVERIFY(q.exec(QStringLiteral("SELECT nome FROM kv_rascunho WHERE ordem = 3")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Céu"));
        F->Aba(1)->Memo()->setPlainText(QStringLiteral("select ordem, nome from kv_rascunho order by ordem"));
        QVERIFY(F->Aba(1)->Executar());
        // The same query on tab 1 gives read-only cells; editing belongs to tab 4.
        QVERIFY(!(F->Aba(1)->Modelo().flags(F->Aba(1)->Modelo().index(0, 1)) & Qt::ItemIsEditable));
    }

    // PostgreSQL: a database is created, then dropped only after the warning and the three
    // questions (the last one, "Quer desistir?", answered no).
    void criarEApagarBase()
    {
        if (!F->Sessao().Dialeto().CriaBases())
            return;   // SQLite has files, not server databases
        // The prompt's answer is this name with the config suffix appended, lower-cased; the list
        // is matched against it exactly.
        const QString nome = (u"console_tela"_qs + FBanco->Config().SufixoBase).toLower();
        Dlg().ResponderEntrada(nome);
        // One yes is queued for the question CriarBase asks.
        Dlg().ResponderPergunta(true);
        F->CriarBase();
        auto* bases = Achar<QListWidget>("LbBases");
        QCOMPARE(bases->findItems(nome, Qt::MatchExactly).size(), 1);
        bases->setCurrentItem(bases->findItems(nome, Qt::MatchExactly).first());
        // Backing out at any question keeps it.
        Dlg().ResponderPergunta(true);
        Dlg().ResponderPergunta(true);
        Dlg().ResponderPergunta(true);   // "Quer desistir?" yes
        // Answering yes to the third question backs out, so the base stays listed.
        F->ApagarBase();
        QCOMPARE(bases->findItems(nome, Qt::MatchExactly).size(), 1);
        // Only two yeses are queued. The third question finds no answer, which counts as no, so
        // the drop goes ahead after the warning.
        Dlg().Limpar();
        Dlg().ResponderPergunta(true);
        Dlg().ResponderPergunta(true);
        F->ApagarBase();   // the third question goes unanswered: no
        QVERIFY(Dlg().MostrouInicio(u"É altamente recomendado que antes de apagar a base "_qs + nome));
        QCOMPARE(Dlg().Ultimo(), u"Base '"_qs + nome + u"' Excluida!"_qs);
        QVERIFY(bases->findItems(nome, Qt::MatchExactly).isEmpty());
    }

    // Exports land in the data root and are handed to the desktop.
    void exportar()
    {
        TAbaComando* aba = F->Aba(2);
        aba->Memo()->setPlainText(QStringLiteral("select ordem, nome from kv_rascunho order by ordem"));
        QVERIFY(aba->Executar());
        QStringList abertos;
        // These hooks stand in for handing files to the desktop. Each path is recorded in order,
        // and AbrirPlanilha reports the sheet as opened.
        aba->AbrirArquivo = [&](const QString& a) { abertos << a; };
        aba->AbrirPlanilha = [&](const QString& a) {
            abertos << a;
            return true;
        };
        // The queued answer '|' is the delimiter ExportarTexto asks for.
        Dlg().ResponderEntrada(QStringLiteral("|"));
        aba->ExportarTexto();
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Arquivos Gerado em => ") + QDir::toNativeSeparators(FBanco->Raiz() + u"Arquivo2.txt"_qs));
        aba->ExportarPlanilha();
        aba->GerarInserts(QStringLiteral("kv_rascunho"));
        // Each export is handed over once, in the order made, under the data root.
        QCOMPARE(abertos, (QStringList{FBanco->Raiz() + u"Arquivo2.txt"_qs, FBanco->Raiz() + u"Planilha2.xlsx"_qs,
                                       FBanco->Raiz() + u"Insert2.txt"_qs}));
        QFile f(abertos.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first line is already row ordem 1, with the '|' delimiter; no header line comes
        // before it.
        QCOMPARE(f.readLine(), QByteArray("1|Ana\n"));
    }

    // Money and date-times show, are edited and are exported as the program has them,
    // on both engines (not 10000000 for R$ 1.000,00, not ISO text).
    void dinheiroEDatas()
    {
        // Creates the program's own tables for KV_Principal, which supply the money and date-time
        // columns.
        TGerenciadorTabela(FBanco->Conexao()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        // Values are bound as TMoeda and QDateTime, so each engine stores them in the program's
        // own form.
        TConsulta(FBanco->Conexao(), QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Descricao, Dinheiro, Data)"
                                                    " VALUES (1, 1, 'Teste', :d, :data)"))
            .Param(QStringLiteral("d"), QVariant::fromValue(TMoeda::DeInteiro(1000)))
            .Param(QStringLiteral("data"), QDateTime(QDate(2025, 1, 10), QTime(14, 30)))
            .Executar();
        TAbaComando* aba = F->Aba(4);
        aba->Memo()->setPlainText(QStringLiteral("SELECT Ordem, Dinheiro, Data, Descricao FROM KV_Financeiro_Caixa"));
        QVERIFY(aba->Executar());
        QAbstractItemModel* m = aba->Grade()->model();
        // The grid shows money with '.' for thousands and ',' for decimals, and date-times day
        // first with seconds.
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("1.000,00"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("10/01/2025 14:30:00"));
        auto gravado = [&](const char* coluna) {
            TConsulta q(FBanco->Conexao(), QStringLiteral("SELECT %1 FROM KV_Financeiro_Caixa").arg(QLatin1String(coluna)));
            q.Abrir();
            return q;
        };
        // Money typed in that same form is parsed and written; reading the column back as TMoeda
        // gives 1500.
        QVERIFY(m->setData(m->index(0, 1), QStringLiteral("1.500,00")));
        QCOMPARE(gravado("Dinheiro").Moeda(QStringLiteral("Dinheiro")), TMoeda::DeInteiro(1500));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("1.500,00"));
        QVERIFY(!m->setData(m->index(0, 1), QStringLiteral("1500.00")));   // not money as typed here: refused
        // The refused edit left the stored value at 1500.
        QCOMPARE(gravado("Dinheiro").Moeda(QStringLiteral("Dinheiro")), TMoeda::DeInteiro(1500));
        // A date typed without a time is read day first and stored at midnight, as the grid then
        // shows.
        QVERIFY(m->setData(m->index(0, 2), QStringLiteral("11/02/2025")));
        QCOMPARE(gravado("Data").Data(QStringLiteral("Data")), QDate(2025, 2, 11));
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("11/02/2025 00:00:00"));

        // With no spreadsheet program the user is told where the file is.
        aba->AbrirPlanilha = [](const QString&) { return false; };
        aba->ExportarPlanilha();
        const QString arquivo = FBanco->Raiz() + u"Planilha2.xlsx"_qs;
        QCOMPARE(Dlg().Ultimo(), QStringLiteral("Nenhum programa abriu a planilha. Arquivo gerado em => ")
                                     + QDir::toNativeSeparators(arquivo));
        // The sheet's XML is read with the unzip tool when it is on the path; otherwise the test
        // is skipped after the message check.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            QSKIP("unzip not installed: the sheet's cells are not read back");
        QProcess p;
        // -p writes that one archive member to standard output.
        p.start(unzip, {QStringLiteral("-p"), arquivo, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(p.waitForFinished(30000));
        const QString folha = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(folha.contains(QStringLiteral("<v>1500</v>")), qPrintable(folha));   // a number, not text
        QVERIFY(!folha.contains(QStringLiteral("1.500")));
        QVERIFY(!folha.contains(QStringLiteral("2025-02-11")));   // a date, not text
    }
};

QTEST_MAIN(TstTelaConsole)
#include "tst_tela.moc"
