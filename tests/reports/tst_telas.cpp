/*
 * Qt Test suite that drives the report screens against a fixture database: the main window's
 * report list, previews opened by id, by folder and name or from template bytes, the chooser shown
 * when a name repeats, the explorer and the designer. initTestCase prepares the database once,
 * builds the context over the shared session and inserts one patient and one consultation, whose
 * key later tests pass as Ordem_Consulta. init clears the test dialogs, so each test queues the
 * answers its prompts will read before the call that asks. The tests share one database, so most
 * of them put back what they move, delete or add before they end.
 */
#include "app/uGerais.h"
#include "app/uLogAcesso.h"
#include "app/uParametrosSql.h"
#include "platform/ui/uDialogosTeste.h"
#include "reports/U_DesignerRelatorio.h"
#include "reports/U_EscolhaModelo.h"
#include "reports/U_ExploradorRelatorios.h"
#include "reports/U_PainelRelatorios.h"
#include "reports/U_Visualizador.h"
#include "reports/uDireitosRelatorios.h"
#include "reports/u_Relatorios.h"
#include "uFixtureRelatorios.h"

#include <QDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QtTest>

// The report screens: the main window's list, the preview, the explorer and the designer.
class TstTelas : public QObject {
    Q_OBJECT
    TFixtureRelatorios F;
    // Built in initTestCase only after the fixture is prepared, since it takes the fixture's
    // connection.
    std::unique_ptr<TGerais> FGerais;
    // Session the tests edit in place; the receptionist test turns its rights off and a scope
    // guard turns FAdministrador back on.
    TParametrosSQL FSessao;
    std::unique_ptr<TContexto> FContexto;
    // Scripted dialogs: ResponderEntrada and ResponderPergunta queue answers, and Mostrou, Ultimo
    // and Textos read back what was shown.
    TDialogosTesteEscopo D;
    // Key of the consultation inserted in initTestCase; 0 until then.
    int FConsulta = 0;

    // Dereferences without a check, so it is valid only after initTestCase has run.
    TContexto& C() { return *FContexto; }
    // A new store on each call, built without the session, so it reads and changes templates with
    // no rights check (compare the store built with FSessao in recepcionistaNaoAlteraModelos).
    TArmazemRelatorios Armazem() { return TArmazemRelatorios(F.C()); }
    // Dereferences the optional folder id, so the report folder must exist in the fixture.
    int PastaRelatorios() { return *Armazem().Pasta(TArmazemRelatorios::PastaRelatorios); }
    // Closes the window, then delivers pending deleteLater events at once, because no event loop
    // runs between test steps to do it.
    static void Fechar(QWidget* w)
    {
        // Accepts null so a screen call that returned nullptr can be passed straight in.
        if (w)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // Runs once before all tests; everything below needs a prepared database, hence the QVERIFY
    // first.
    void initTestCase()
    {
        QVERIFY(F.Preparar());
        FGerais = std::make_unique<TGerais>(F.C());
        FContexto = std::make_unique<TContexto>(TContexto{F.C(), *FGerais, FSessao, nullptr});
        FSessao.FOrdem_Unidade_Usuario = QStringLiteral("1");
        FSessao.FNome_Unidade = QStringLiteral("Clínica Vida Plena");
        FSessao.FOrdem_Usuario = QStringLiteral("1");
        FSessao.FCodigo_Usuario = QStringLiteral("1");
        FSessao.FAdministrador = true;   // the designer's own tests; the receptionist's below
        // The patient's name is what imprimirPeloGancho later looks for in the exported PDF.
        const int paciente = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (1, 'PACIENTE DE TESTE')"));
        // Scheduled at the current time; its key is kept in FConsulta as the consultation every
        // print test asks for.
        FConsulta = F.Inserir(QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional) VALUES (:d, :p, 1)"),
                              {{QStringLiteral("d"), QDateTime::currentDateTime()}, {QStringLiteral("p"), paciente}});
    }
    // Drops leftover queued answers and shown messages from the previous test.
    void init() { D->Limpar(); }

    // The main menu's list: the folder's templates, deleted ones included; choosing a
    // deleted one shows nothing; an empty folder gives the message and no panel.
    void painelPrincipal()
    {
        // Window width 1200 fixes the panel's expected spot: x = 1200 - panel width - 100, y = 15,
        // so a 300-wide panel sits at (800, 15).
        QMainWindow principal;
        principal.resize(1200, 700);
        TPainelRelatorios painel(C(), &principal);
        QVERIFY(painel.Mostrar());
        QVERIFY(painel.isVisibleTo(&principal));
        // Six templates in the fixture's report folder.
        QCOMPARE(painel.Lista()->count(), 6);
        QCOMPARE(painel.pos(), QPoint(1200 - painel.width() - 100, 15));
        QCOMPARE(painel.Lista()->item(0)->text(), QStringLiteral("Movimento de Caixa"));

        // Listed before any deletion, so itens[0] keeps its id for the later Excluir and
        // Restaurar.
        const auto itens = Armazem().Itens(PastaRelatorios());
        // A template that asks two dates.
        const auto periodo = std::find_if(itens.begin(), itens.end(),
                                          [](const auto& i) { return i.Nome == u"Consultas por Profissional"; });
        // Not the first item, so deleting itens[0] leaves this template live.
        QVERIFY(periodo != itens.end() && periodo != itens.begin());
        Armazem().Excluir(itens[0].Id);
        QVERIFY(painel.Mostrar());
        // Still six after the delete, because the list keeps deleted templates.
        QCOMPARE(painel.Lista()->count(), 6);
        // A deleted template returns no preview and shows no message at all.
        QCOMPARE(ExibeRelatorio(C(), QString::number(itens[0].Id)), nullptr);
        QVERIFY(D->Mensagens().isEmpty());

        // A live one previews (its asked parameters answered by the dialogs).
        for (int i = 0; i < 3; ++i)
            D->ResponderEntrada(std::nullopt);
        QCOMPARE(ExibeRelatorio(C(), QString::number(periodo->Id)), nullptr);   // cancelled at the first question
        D->Limpar();
        // The two dates the template asks, in day/month/year form.
        D->ResponderEntrada(QStringLiteral("01/01/2020"));
        D->ResponderEntrada(QStringLiteral("31/12/2030"));
        auto* previa = ExibeRelatorio(C(), QString::number(periodo->Id));
        // On failure the dialog texts are printed to show why no preview came back.
        QVERIFY2(previa, qPrintable(D->Textos().join(u'\n')));
        QVERIFY(previa->Paginas() >= 1);
        Fechar(previa);

        // Moves every item to folder -5 so the report folder looks empty; they are moved back
        // after the check.
        for (const auto& i : Armazem().Itens(PastaRelatorios()))
            F.Executar(QStringLiteral("UPDATE rb_item SET folder_id = -5 WHERE item_id = :id"), {{QStringLiteral("id"), i.Id}});
        // Hidden first, so the visibility check below shows that Mostrar did not show it again.
        painel.hide();
        D->Limpar();
        QVERIFY(!painel.Mostrar());
        QVERIFY(D->Mostrou(QStringLiteral("Relatório(s) não encontrados!")));
        QVERIFY(!painel.isVisibleTo(&principal));
        // Returns the items and restores the deleted one, leaving six live templates for later
        // tests.
        F.Executar(QStringLiteral("UPDATE rb_item SET folder_id = :p WHERE folder_id = -5"), {{QStringLiteral("p"), PastaRelatorios()}});
        Armazem().Restaurar(itens[0].Id);
    }

    // Every parameter the screen sets must be in the template: otherwise the error names
    // it and nothing is previewed.
    void parametroAusenteNaoVisualiza()
    {
        // A template with no parameters, while the screen always sets Codigo_Usuario, so the error
        // must name that parameter in quotes.
        TModeloRelatorio m;
        m.Nome = QStringLiteral("Sem parâmetros");
        m.CabecalhoRelatorio.Html = QStringLiteral("<p>Olá</p>");
        const int id = Armazem().Inserir(PastaRelatorios(), m.Nome, m.ParaBytes());
        QCOMPARE(ExibeRelatorio(C(), QString::number(id)), nullptr);
        QVERIFY2(D->Ultimo().contains(QStringLiteral("\"Codigo_Usuario\"")), qPrintable(D->Ultimo()));
        // Removed from the table directly; Excluir would keep the row, marked as deleted.
        F.Executar(QStringLiteral("DELETE FROM rb_item WHERE item_id = :id"), {{QStringLiteral("id"), id}});
    }

    // The screens' hook: a stored template by folder and name, with their parameters;
    // the preview exports what it shows.
    void imprimirPeloGancho()
    {
        // Parameters go by name; both must exist in Modelo1 or nothing is previewed.
        auto* previa = ImprimirRelatorio(C(), TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"),
                                         {{QStringLiteral("Ordem_Consulta"), QString::number(FConsulta)}, {QStringLiteral("Ordem_Prescricao"), QStringLiteral("0")}});
        QVERIFY2(previa, qPrintable(D->Textos().join(u'\n')));
        QCOMPARE(previa->Paginas(), 1);
        QCOMPARE(previa->windowTitle(), QStringLiteral("Visualizar Relatório - Modelo1"));
        const QString arquivo = F.Arquivo(QStringLiteral("gancho.pdf"));
        QVERIFY(previa->ExportarPdf(arquivo));
        QVERIFY(F.TextoPdf(arquivo).contains(QStringLiteral("PACIENTE DE TESTE")));
        Fechar(previa);

        // A name absent from the folder gives the not-found message and no preview.
        QCOMPARE(ImprimirRelatorio(C(), TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo9"), {}), nullptr);
        QVERIFY(D->Mostrou(QStringLiteral("Não foram encontrados relatórios no diretório especificado")));
        D->Limpar();
        // Misspelled key Ordem_Consultas: an unknown parameter is refused, and the message quotes
        // it.
        QCOMPARE(ImprimirRelatorio(C(), TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"),
                                   {{QStringLiteral("Ordem_Consultas"), QStringLiteral("1")}}), nullptr);
        QVERIFY(D->Ultimo().contains(QStringLiteral("\"Ordem_Consultas\"")));
    }

    // A consultation's document is logged as printed once it is shown, never when it
    // failed; several templates with the name are listed, and only the chosen one prints.
    void imprimirRegistraEEscolhe()
    {
        TLogAcesso log(F.C(), FSessao);
        // Same context as FContexto but with a log, so successful prints are recorded.
        TContexto c{F.C(), *FGerais, FSessao, nullptr, &log};
        // Counts today's log entries that are prints of FConsulta; each matching entry adds 1
        // because the bool converts to 0 or 1.
        auto impressoes = [&] {
            int n = 0;
            for (const auto& a : TLogAcesso::Consultar(F.C(), -1, QDate::currentDate(), QDate::currentDate()))
                n += a.Acao == TLogAcesso::Imprimir && a.OrdemConsulta == FConsulta;
            return n;
        };
        // Returns the first visible top-level window of type T; the pointer argument only carries
        // the type.
        auto janela = []<typename T>(T*) -> T* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
                    return t;
            return nullptr;
        };
        const QVariantMap p{{QStringLiteral("Ordem_Consulta"), QString::number(FConsulta)},
                            {QStringLiteral("Ordem_Prescricao"), QStringLiteral("0")}};
        // Baseline taken before the failed calls, to show that neither of them logs.
        const int antes = impressoes();
        QCOMPARE(ImprimirRelatorio(c, TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo9"), p), nullptr);
        QVariantMap sobra = p;
        // An extra parameter the template lacks makes the call fail.
        sobra.insert(QStringLiteral("Ordem_Inexistente"), QStringLiteral("1"));
        QCOMPARE(ImprimirRelatorio(c, TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"), sobra), nullptr);
        QCOMPARE(impressoes(), antes);
        auto* previa = ImprimirRelatorio(c, TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"), p);
        QVERIFY(previa);
        QCOMPARE(impressoes(), antes + 1);
        Fechar(previa);

        const auto original = Armazem().ItemPorNome(TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"));
        QVERIFY(original);
        // A second "Modelo1" of the folder, made at another second than the default one (the
        // store keeps one item per folder, name, type and time of change).
        QTest::qWait(1100);
        // The copy takes the original's template bytes in the same folder.
        const int copia = Armazem().Inserir(original->Pasta, QStringLiteral("Modelo1"), Armazem().Template(original->Id));
        // With two templates of that name, no preview comes back; the chooser opens instead.
        QCOMPARE(ImprimirRelatorio(c, TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"), p), nullptr);
        TF_EscolhaModelo* lista = janela(static_cast<TF_EscolhaModelo*>(nullptr));
        QVERIFY(lista);
        QCOMPARE(lista->LBoxListaRelatorios->count(), 2);
        // The second row is the newer copy, and its label carries the item id.
        QVERIFY(lista->LBoxListaRelatorios->item(1)->text().contains(QString::number(copia)));
        QCOMPARE(impressoes(), antes + 1);
        // Escape closes the chooser with no preview and adds no log entry.
        QTest::keyClick(lista->LBoxListaRelatorios, Qt::Key_Escape);
        QVERIFY(!janela(static_cast<TF_EscolhaModelo*>(nullptr)));
        QVERIFY(!janela(static_cast<TF_Visualizador*>(nullptr)));
        QCOMPARE(impressoes(), antes + 1);

        // Return value ignored, since with two matches the chooser opens and the call gives
        // nothing.
        ImprimirRelatorio(c, TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"), p);
        lista = janela(static_cast<TF_EscolhaModelo*>(nullptr));
        QVERIFY(lista);
        // Down moves to the second row (the copy), and Return opens it.
        QTest::keyClick(lista->LBoxListaRelatorios, Qt::Key_Down);
        QTest::keyClick(lista->LBoxListaRelatorios, Qt::Key_Return);
        previa = janela(static_cast<TF_Visualizador*>(nullptr));
        QVERIFY2(previa, qPrintable(D->Textos().join(u'\n')));
        // Only the chosen print is logged, so the count goes up by one.
        QCOMPARE(impressoes(), antes + 2);
        Fechar(previa);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deletes the copy outright so Modelo1 is unique again for later tests.
        F.Executar(QStringLiteral("DELETE FROM rb_item WHERE item_id = :id"), {{QStringLiteral("id"), copia}});
    }

    // A preview asked for while a modal window is up (the patient's history) belongs to that
    // window, or the window would block every click on it; otherwise it keeps its parent.
    void previaDeJanelaModal()
    {
        const QVariantMap parametros{{QStringLiteral("Ordem_Consulta"), QString::number(FConsulta)},
                                     {QStringLiteral("Ordem_Prescricao"), QStringLiteral("0")}};
        QMainWindow principal;
        principal.show();
        // With no modal window up, the preview keeps the parent it was given.
        auto* livre = ImprimirRelatorio(C(), TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"), parametros, &principal);
        QVERIFY(livre);
        QCOMPARE(livre->parentWidget(), &principal);
        Fechar(livre);

        QDialog historico(&principal);
        // Application-modal, so activeModalWidget returns it and the preview must be reparented to
        // it.
        historico.setWindowModality(Qt::ApplicationModal);
        historico.show();
        QCOMPARE(QApplication::activeModalWidget(), &historico);
        auto* previa = ImprimirRelatorio(C(), TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"), parametros, &principal);
        QVERIFY(previa);
        QCOMPARE(previa->parentWidget(), &historico);
        Fechar(previa);
    }

    // A long report shows its first page before the whole layout is done, pages on, and
    // prints the same pages it shows.
    void previaProgressiva()
    {
        // 3000 rows, enough for well over 20 pages.
        for (int i = 0; i < 3000; ++i)
            F.Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Descricao, Dinheiro, Data) VALUES (1, 1, :d, 10000, :data)"),
                       {{QStringLiteral("d"), QStringLiteral("LANÇAMENTO %1").arg(i)}, {QStringLiteral("data"), QDateTime::currentDateTime()}});
        TModeloRelatorio m;
        m.Nome = QStringLiteral("Longo");
        // Ordered by Ordem, so the last inserted row, LANÇAMENTO 2999, is on the last page.
        m.Fontes = {{QStringLiteral("M"), QStringLiteral("SELECT Descricao FROM KV_Financeiro_Caixa ORDER BY Ordem")}};
        m.FonteDetalhe = QStringLiteral("M");
        m.Detalhe.Html = QStringLiteral("<p>[M.Descricao]</p>");
        // [Paginas] needs the total, which is known only once layout has finished.
        m.RodapePagina.Html = QStringLiteral("<p>Página [Pagina] de [Paginas]</p>");
        auto* previa = VisualizarRelatorio(C(), m.ParaBytes(), {});
        QVERIFY(previa);
        // Right after it returns, the layout is still running, yet at least one page exists.
        QVERIFY(!previa->Paginado());
        QVERIFY(previa->Paginas() >= 1);
        // Draws the first page at 0.3 scale while layout goes on.
        const QImage primeira = previa->ImagemPagina(0, 0.3);
        QVERIFY(!primeira.isNull());
        // Waits up to 60 seconds for layout to finish.
        QTRY_VERIFY_WITH_TIMEOUT(previa->Paginado(), 60000);
        const int paginas = previa->Paginas();
        QVERIFY(paginas > 20);
        // Page numbers out of range are clamped: with 30 pages, IrPara(35) leaves PaginaAtual at
        // 29, the last index from zero.
        previa->IrPara(paginas + 5);
        QCOMPARE(previa->PaginaAtual(), paginas - 1);
        const QString arquivo = F.Arquivo(QStringLiteral("longo.pdf"));
        QVERIFY(previa->ExportarPdf(arquivo));
        // The PDF has as many pages as the preview shows.
        QCOMPARE(F.PaginasPdf(arquivo), paginas);
        QVERIFY(F.TextoPdf(arquivo).contains(QStringLiteral("LANÇAMENTO 2999")));
        Fechar(previa);
        // Removes every cash row, the fixture's included, so no other test may count on them.
        F.Executar(QStringLiteral("DELETE FROM KV_Financeiro_Caixa"));
    }

    // The explorer: opening it twice creates nothing twice; new folder and report, rename,
    // duplicate, delete (kept, marked), restore, export and import.
    void explorador()
    {
        QWidget chamador;
        // A second open must not create the root folders again: still three afterwards.
        AbrirExploradorRelatorios(C(), &chamador, true);
        AbrirExploradorRelatorios(C(), &chamador, true);
        QCOMPARE(F.Valor(QStringLiteral("SELECT COUNT(*) FROM rb_folder WHERE parent_id = 0")).toInt(), 3);
        // The explorer is created as a child of the caller, so it is found through it.
        auto* e = chamador.findChild<TF_ExploradorRelatorios*>();
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("Tarvenco - Editor de Relatórios"));

        // Answer queued before NovaPasta, which asks for the name.
        D->ResponderEntrada(QStringLiteral("Financeiro"));
        e->NovaPasta();
        QVERIFY(Armazem().Pasta(QStringLiteral("Financeiro")));
        QVERIFY(e->SelecionarPasta(QStringLiteral("Financeiro")));
        D->ResponderEntrada(QStringLiteral("Despesas"));
        e->NovoRelatorio();
        QVERIFY(e->SelecionarItem(QStringLiteral("Despesas")));
        D->ResponderEntrada(QStringLiteral("Despesas do Mês"));
        e->Renomear();
        QVERIFY(e->SelecionarItem(QStringLiteral("Despesas do Mês")));
        e->Duplicar();
        // Duplicate names the copy by adding a prefix to the original's name.
        QVERIFY(e->SelecionarItem(QStringLiteral("Cópia de Despesas do Mês")));
        // Confirms the delete question that Excluir asks.
        D->ResponderPergunta(true);
        e->Excluir();
        const int pasta = *Armazem().Pasta(QStringLiteral("Financeiro"));
        // Without deleted items one remains; with them, both, since delete only marks the item.
        QCOMPARE(Armazem().Itens(pasta, false).size(), 1);
        QCOMPARE(Armazem().Itens(pasta, true).size(), 2);

        QVERIFY(e->SelecionarItem(QStringLiteral("Despesas do Mês")));
        const QString arquivo = F.Arquivo(QStringLiteral("despesas.qrel"));
        e->Exportar(arquivo);
        QVERIFY(QFileInfo(arquivo).size() > 0);
        // Import adds a new live item next to the exported one.
        e->Importar(arquivo);
        QCOMPARE(Armazem().Itens(pasta, false).size(), 2);
        // Something that is not a template is refused.
        QFile lixo(F.Arquivo(QStringLiteral("lixo.qrel")));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        // Bytes that are not a template; import must refuse them, show a format message and add
        // nothing.
        lixo.write("TPF0\x01\x02");
        lixo.close();
        e->Importar(lixo.fileName());
        QVERIFY(D->Ultimo().contains(QStringLiteral("formato")));
        QCOMPARE(Armazem().Itens(pasta, false).size(), 2);
        Fechar(e);
    }

    // A receptionist (no "Gerador de Relatórios", not Administrador): the explorer shows only
    // the clinic's report lists, without the access log's report, and every change, the
    // designer and "Testar" are refused by the rules, whatever the screen offers.
    void recepcionistaNaoAlteraModelos()
    {
        // Ids read with the unrestricted store before the rights are turned off.
        const auto acessos = Armazem().ItemPorNome(TArmazemRelatorios::PastaRelatorios, TDireitosRelatorios::RelatorioAcessos);
        const auto modelo1 = Armazem().ItemPorNome(TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"));
        QVERIFY(acessos && modelo1);
        FSessao.FAdministrador = false;
        FSessao.FGeradorRelatorios = false;
        // Runs on any exit from the test, a failed QVERIFY included.
        auto restaurar = qScopeGuard([this] { FSessao.FAdministrador = true; });

        // Store built with the session, so every call checks the user's rights and throws
        // TErroRelatorio when refused.
        TArmazemRelatorios dela(F.C(), FSessao);
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, dela.Inserir(PastaRelatorios(), QStringLiteral("X"), QByteArray("{}")));
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, dela.Gravar(modelo1->Id, QByteArray("{}")));
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, dela.Excluir(modelo1->Id));
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, dela.Mover(modelo1->Id, PastaRelatorios()));
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, dela.Criar_Pasta_RB(0, QStringLiteral("Minha")));
        // Even reading a template's bytes is refused for both items.
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, dela.Template(modelo1->Id));
        QVERIFY_THROWS_EXCEPTION(TErroRelatorio, dela.Template(acessos->Id));
        // Checked with the unrestricted store: the refused Excluir marked nothing.
        QVERIFY(!Armazem().Item(modelo1->Id)->EstaExcluido());

        auto* e = new TF_ExploradorRelatorios(C());
        // The main folder is hidden from this user; only the report folder is listed.
        QVERIFY(!e->SelecionarPasta(TArmazemRelatorios::PastaPrincipal));
        QVERIFY(e->SelecionarPasta(TArmazemRelatorios::PastaRelatorios));
        QVERIFY(e->SelecionarItem(QStringLiteral("Movimento de Caixa")));
        QVERIFY(!e->SelecionarItem(TDireitosRelatorios::RelatorioAcessos));
        QVERIFY(!e->findChild<QPushButton*>(QStringLiteral("BtnNovoRelatorio"))->isEnabled());
        QVERIFY(!e->findChild<QPushButton*>(QStringLiteral("BtnAbrir"))->isEnabled());
        // Even with a name queued, NovoRelatorio adds no item.
        const int antes = int(Armazem().Itens(PastaRelatorios()).size());
        D->ResponderEntrada(QStringLiteral("Meu relatório"));
        e->NovoRelatorio();
        QCOMPARE(int(Armazem().Itens(PastaRelatorios()).size()), antes);
        D->Limpar();
        e->AbrirNoGerador();
        // The refusal names the right that is missing.
        QVERIFY2(D->Ultimo().contains(QStringLiteral("Gerador de Relatórios")), qPrintable(D->Ultimo()));
        QVERIFY(!e->findChild<TF_DesignerRelatorio*>());
        Fechar(e);

        // The designer reached some other way shows nothing and tests nothing.
        D->Limpar();
        // Opened directly, bypassing the explorer; it must refuse by itself.
        auto* d = new TF_DesignerRelatorio(C(), modelo1->Id);
        QVERIFY(D->Ultimo().contains(QStringLiteral("Gerador de Relatórios")));
        QVERIFY(!d->Testar());
        Fechar(d);

        // The access log's report, from the main window's list and by name.
        QMainWindow principal;
        TPainelRelatorios painel(C(), &principal);
        QVERIFY(painel.Mostrar());
        // The access log's report is left out of the list, and below it is refused by id and by
        // name.
        QVERIFY(painel.Lista()->findItems(TDireitosRelatorios::RelatorioAcessos, Qt::MatchExactly).isEmpty());
        D->Limpar();
        QCOMPARE(ExibeRelatorio(C(), QString::number(acessos->Id)), nullptr);
        QVERIFY(D->Ultimo().contains(TDireitosRelatorios::RelatorioAcessos));
        D->Limpar();
        QCOMPARE(ImprimirRelatorio(C(), TArmazemRelatorios::PastaRelatorios, TDireitosRelatorios::RelatorioAcessos, {}), nullptr);
        QVERIFY(D->Ultimo().contains(TDireitosRelatorios::RelatorioAcessos));
    }

    // A preview that shows a patient's consultations writes the access log for that patient;
    // one that shows no clinical record writes nothing.
    void relatorioClinicoRegistraAcesso()
    {
        TLogAcesso log(F.C(), FSessao);
        // A copy of the context with a log added; the shared context stays without one.
        TContexto comLog = C();
        comLog.Log = &log;
        // Prints from template previews are logged under a screen name that starts with Relatório.
        auto contar = [this] {
            return F.Inteiro(QStringLiteral("SELECT COUNT(*) FROM KV_Log_Acesso WHERE Acao = 'Imprimir' AND Tela LIKE 'Relatório%'"));
        };
        const int antes = contar();
        const int paciente = F.Inteiro(QStringLiteral("SELECT Ordem_Paciente FROM KV_Clinica_Consulta WHERE Ordem = :o"),
                                       {{QStringLiteral("o"), FConsulta}});
        TModeloRelatorio clinico;
        clinico.Nome = QStringLiteral("Consultas do dia");
        clinico.Fontes = {{QStringLiteral("C"), QStringLiteral("SELECT Ordem_Paciente, Data_Agendado FROM KV_Clinica_Consulta")}};
        clinico.FonteDetalhe = QStringLiteral("C");
        clinico.Detalhe.Html = QStringLiteral("<p>[C.Data_Agendado]</p>");
        // The preview is closed at once; the log entry is written when it is shown.
        Fechar(VisualizarRelatorio(comLog, clinico.ParaBytes(), {}));
        QCOMPARE(contar(), antes + 1);
        // Screen name is Relatório plus the template name, and the entry carries the
        // consultation's patient.
        QCOMPARE(F.Inteiro(QStringLiteral("SELECT Ordem_Paciente FROM KV_Log_Acesso WHERE Tela = 'Relatório Consultas do dia'")), paciente);

        TModeloRelatorio cadastro = clinico;
        // Same field name, but the rows come from the patient table, not consultations, so nothing
        // is logged.
        cadastro.Fontes = {{QStringLiteral("C"), QStringLiteral("SELECT Nome AS Data_Agendado FROM KV_Clinica_Paciente")}};
        Fechar(VisualizarRelatorio(comLog, cadastro.ParaBytes(), {}));
        QCOMPARE(contar(), antes + 1);
    }

    // What an administrator does to the prescription: open Modelo1, put the clinic's
    // logo in, type the address, save, and print it with the logo.
    void designerLogotipo()
    {
        const auto modelo1 = Armazem().ItemPorNome(TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"));
        QVERIFY(modelo1);
        auto* d = new TF_DesignerRelatorio(C(), modelo1->Id);
        QCOMPARE(d->windowTitle(), QStringLiteral("Tarvenco - Gerador de Relatórios - Modelo1"));
        // Band 0 is selected, so the edits below go to it.
        d->EscolherBanda(0);
        // Solid 200x80 image; the file name has a space and an accent.
        QImage logo(200, 80, QImage::Format_RGB32);
        logo.fill(QColor(0x1f, 0x4e, 0x79));
        const QString arquivo = F.Arquivo(QStringLiteral("logo clínica.png"));
        QVERIFY(logo.save(arquivo));
        // Caret moved to the start so the logo goes in before the existing content.
        QTextCursor c = d->Editor()->textCursor();
        c.movePosition(QTextCursor::Start);
        d->Editor()->setTextCursor(c);
        QVERIFY(d->InserirImagem(arquivo));
        d->Inserir(QStringLiteral("Avenida Paulista, 1000 - São Paulo/SP"));
        // Testar must succeed before saving.
        QVERIFY(d->Testar());
        QVERIFY(d->Gravar());
        // Saving clears the changed flag.
        QVERIFY(!d->Alterado());
        Fechar(d);

        const TModeloRelatorio lido = TModeloRelatorio::DeBytes(Armazem().Template(modelo1->Id));
        // The saved template holds the one inserted image.
        QCOMPARE(lido.Imagens.size(), 1);
        const QString pdf = F.Arquivo(QStringLiteral("logo.pdf"));
        // Renders straight to a PDF with no preview window.
        RenderizarRelatorioPdf(F.C(), TArmazemRelatorios::PastaPrincipal, QStringLiteral("Modelo1"),
                               {{QStringLiteral("Ordem_Consulta"), FConsulta}}, pdf);
        QVERIFY(F.TextoPdf(pdf).contains(QStringLiteral("Avenida Paulista, 1000")));
        QProcess imagens;
        // pdfimages -list prints two header lines and one line per image, so three or more lines
        // means the PDF holds an image.
        imagens.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(imagens.waitForFinished(30000));
        QVERIFY2(QString::fromUtf8(imagens.readAllStandardOutput()).count(u'\n') >= 3, "sem imagem no PDF");
    }
};

// Builds the application object the widgets need and runs the private slots in order.
QTEST_MAIN(TstTelas)
#include "tst_telas.moc"
