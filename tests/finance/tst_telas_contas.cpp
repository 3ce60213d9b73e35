/*
 * Drives the receivables and payables account screens through their widgets against a test
 * database, checking what each click writes to the tables and what the screen shows afterwards.
 * One fixture is built in initTestCase. Before every test and data row, init wipes it and inserts
 * one unit, one patient and one supplier (both coded 12), one category, and one cash desk with
 * rights, then points the session values at them. The helpers build a screen, search by status,
 * select a grid row by its Ordem, and read sums and counts back through the fixture. A
 * TDialogosTesteEscopo in each test queues answers to questions ahead of time and keeps the
 * messages shown for later checks. Accounts are created either by typing into the entry tab or
 * directly through TContas when only the later steps matter.
 */
#include "app/frm_Padrao.h"
#include "finance/U_Contas_PagarPagas.h"
#include "finance/U_Contas_ReceberRecebidas.h"
#include "platform/ui/uDialogosTeste.h"
#include "uFixtureTelasFinanceiro.h"

#include <QApplication>
#include <QSqlRecord>
#include <QtTest>

namespace {
// Turns a decimal-comma amount such as "1234,56" into a TMoeda, for comparing with amounts read
// from the database. The parsed result is dereferenced at once, so callers pass only text that
// parses.
TMoeda R(const char* texto) { return *TMoeda::DeTexto(QString::fromUtf8(texto)); }
} // namespace

// The receivables and payables screens, offscreen, driven as a user would.
class TstTelasContas : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureTelasFinanceiro> F;
    // Ordem of the unit inserted by init; -1 only before the first init runs.
    int FUnidade = -1;
    // Ordem of the cash desk created in init. Entries built by Lancamento use it, and the settle
    // panel's desk combo is matched against it.
    int FCaixa = -1;
    // Ordem of the single category inserted by init, looked up in CBoxCategoria by item data.
    int FCategoria = -1;

    // Hands the fixture's context to each new screen, so screens see the session values that init
    // sets.
    TContexto Ctx() { return F->Ctx(); }
    // Runs a single INSERT with RETURNING Ordem appended and returns the generated key, so the
    // statement passed must not already end in a RETURNING clause.
    int Inserir(const QString& sql)
    {
        // The query is opened rather than executed because the RETURNING clause yields a row to
        // read.
        TConsulta q(F->C(), sql + QStringLiteral(" RETURNING Ordem"));
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    // Builds the payables screen when pagar is true, otherwise the receivables screen, and hands
    // it back as the shared TF_Contas base so every test drives both through the same widgets.
    TF_Contas* Tela(bool pagar)
    {
        TF_Contas* t = pagar ? static_cast<TF_Contas*>(new TF_Contas_PagarPagas(Ctx()))
                             : static_cast<TF_Contas*>(new TF_Contas_ReceberRecebidas(Ctx()));
        // The screen is shown because several checks use isVisible, which is only true for widgets
        // whose window is shown.
        t->show();
        return t;
    }
    // Walks the grid rows until one carries the given Ordem, makes it the view's current row
    // through the proxy index, and calls LinhaSelecionada directly so the action buttons reflect
    // that account. When no row matches, QFAIL marks the test failed and returns from this helper.
    static void Selecionar(TF_Contas* t, int ordem)
    {
        for (int i = 0; i < t->Grade->Linhas(); ++i)
            if (t->Grade->OrdemDaLinha(i) == ordem) {
                t->DBGridContas->setCurrentIndex(t->Grade->Proxy()->index(i, 0));
                // Setting the current index alone is not relied on to refresh the buttons, so the
                // selection handler is called explicitly.
                t->LinhaSelecionada();
                return;
            }
        QFAIL("conta não listada");
    }
    // Runs a search from the search tab with the status combo at the given index. The tests use 1
    // for open accounts, 2 for settled ones, and 0 where every account must be listed.
    static void Status(TF_Contas* t, int indice)
    {
        t->PgCtrlPrincipal->setCurrentWidget(t->TabPesquisa);
        t->CBoxStatus->setCurrentIndex(indice);
        t->ImgPesquisar->click();
    }
    // Number of account rows stored; each instalment is its own row, so three instalments count as
    // 3.
    int Contas() { return F->Contar(QStringLiteral("KV_Financeiro_Contas")); }
    // Builds an entry for the given amount text, owned by the current unit and cash desk. The
    // counterpart is the only patient for receivables or the only supplier for payables, which
    // holds because init inserts exactly one of each. Issue and due dates are today.
    TLancamentoConta Lancamento(const QString& valor, TTipoConta tipo = TTipoConta::Receber)
    {
        TLancamentoConta l;
        l.Ordem_Filial = FUnidade;
        l.Ordem_Caixa = FCaixa;
        l.Ordem_Cli_For = F->Inteiro(tipo == TTipoConta::Receber ? QStringLiteral("SELECT Ordem FROM KV_Clinica_Paciente")
                                                                 : QStringLiteral("SELECT Ordem FROM KV_Clinica_Fornecedor"));
        l.Ordem_Categoria = FCategoria;
        l.Descricao = QStringLiteral("Tratamento");
        l.Valor = valor;
        l.Emissao = QDate::currentDate();
        l.Parcelas.Vencimento = QDate::currentDate();
        return l;
    }
    // Writes an account straight through TContas, without the screen, and returns the new
    // account's Ordem. Tests use it when only settling, listing or printing is under test.
    int NovaConta(const QString& valor, TTipoConta tipo = TTipoConta::Receber)
    {
        return TContas(F->C(), F->Sessao, tipo).Gravar(Lancamento(valor, tipo)).Ordem;
    }
    // The entry tab filled but for the value.
    void Preencher(TF_Contas* t)
    {
        t->BtnNovoPesquisa->click();
        t->EdtLancamentoCliFor->setText(QStringLiteral("12"));
        // editingFinished is emitted by hand because setText does not emit it, and the screen
        // looks up the name on that signal.
        emit t->EdtLancamentoCliFor->editingFinished();
        t->EdtLancamentoDescricao->setText(QStringLiteral("Prótese"));
        t->CBoxCategoria->setCurrentIndex(t->CBoxCategoria->findData(FCategoria));
        t->EdtLancamentoValor->setText(QStringLiteral("100"));
        t->MEdtVencimento->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
    // Sum of the Dinheiro column for one movement type in the cash table. COALESCE makes it 0 when
    // no movement of that type exists yet.
    TMoeda Soma(const QString& tipo)
    {
        return F->Moeda(QStringLiteral("SELECT COALESCE(SUM(Dinheiro), 0) FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = :t"),
                        {{QStringLiteral("t"), tipo}});
    }

private slots:
    // Creates the fixture once for the whole run; every later step depends on Preparar succeeding.
    void initTestCase()
    {
        F = std::make_unique<TFixtureTelasFinanceiro>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
    }
    void cleanupTestCase() { F.reset(); }
    // Runs before every test function and every data row, so each one starts with an empty account
    // table and fresh keys.
    void init()
    {
        F->Limpar();
        // Reference tables are cleared too, so the Ordem values held in FUnidade, FCaixa and
        // FCategoria always belong to rows this run inserted.
        F->Apagar({"KV_Unidades_Atendimento", "KV_Clinica_Paciente", "KV_Clinica_Fornecedor", "KV_Contas_Categorias",
                   "KV_Contas_Bancarias_Parametros", "KV_Contas_Bancarias"});
        FUnidade = Inserir(QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome) VALUES ('Centro')"));
        // The logged-in unit and the user's unit both point at the new unit; the screens then open
        // with it preselected, as fluxoCompleto checks.
        F->Sessao.FOrdem_Unidade_Logada = QString::number(FUnidade);
        F->Sessao.FOrdem_Unidade_Usuario = QString::number(FUnidade);
        F->Sessao.FNome_Unidade = QStringLiteral("Centro");
        Inserir(QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome) VALUES (12, 'MARIA DA SILVA')"));
        Inserir(QStringLiteral("INSERT INTO KV_Clinica_Fornecedor (Codigo, Nome) VALUES (12, 'DENTAL SUL')"));
        FCategoria = Inserir(QStringLiteral("INSERT INTO KV_Contas_Categorias (Codigo, Nome) VALUES (1, 'Serviços')"));
        FCaixa = F->NovoCaixa(QStringLiteral("Recepção"), -1, FUnidade);
        // The desk gets view, receive and pay rights, so both screen types can settle through it.
        F->Direitos(FCaixa, {QStringLiteral("Visualizar"), QStringLiteral("Receber"), QStringLiteral("Pagar")});
        F->Sessao.FOrdem_Caixa = QString::number(FCaixa);
        // The signed-in unit is everybody's default.
        F->Executar(QStringLiteral("INSERT INTO KV_Contas_Bancarias_Parametros (Unidade_Logada_Padrao) VALUES (1)"));
    }

    // Enter three instalments, settle one with a credit, look at it, reverse it, cancel
    // another with a reason (too long first), restore it.
    void fluxoCompleto_data()
    {
        // Each flow below runs once for receivables and once for payables.
        QTest::addColumn<bool>("pagar");
        QTest::newRow("receber") << false;
        QTest::newRow("pagar") << true;
    }
    void fluxoCompleto()
    {
        QFETCH(bool, pagar);
        // Answers queued on this scope are given to the next question the screen asks; messages
        // shown are kept for Mostrou and Ultimo.
        TDialogosTesteEscopo dialogos;
        TF_Contas* t = Tela(pagar);
        QCOMPARE(t->LblBuscarUnidade->property("Tag").toInt(), FUnidade);
        QCOMPARE(t->LblLancamentoUnidade->text(), QStringLiteral("Centro"));

        t->BtnNovoPesquisa->click();
        QCOMPARE(t->PgCtrlPrincipal->currentWidget(), t->TabLancamento);
        t->EdtLancamentoCliFor->setText(QStringLiteral("12"));
        emit t->EdtLancamentoCliFor->editingFinished();
        QCOMPARE(t->LblLancamentoCliFor->text(), pagar ? QStringLiteral("DENTAL SUL") : QStringLiteral("MARIA DA SILVA"));
        t->EdtLancamentoDescricao->setText(QStringLiteral("Prótese"));
        t->CBoxCategoria->setCurrentIndex(t->CBoxCategoria->findData(FCategoria));
        t->EdtLancamentoValor->setText(QStringLiteral("100"));
        // Three instalments of the typed value: each row stores 100, as LblAReceber shows later.
        t->EdtParcelaTotal->setText(QStringLiteral("3"));
        t->MEdtVencimento->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        // MostrarVencimentos lists one due date per instalment, so three lines are expected before
        // anything is written.
        QVERIFY(t->MostrarVencimentos());
        QCOMPARE(t->ListBoxVencimentos->count(), 3);
        // The answer is queued before the click because the question is asked inside the click
        // handler.
        dialogos->ResponderPergunta(false);   // "Limpar Tela?"
        t->PnlGravar->click();
        QVERIFY2(dialogos->Mostrou(QStringLiteral("Limpar Tela?")), qPrintable(dialogos->Textos().join(QLatin1Char('|'))));
        QCOMPARE(Contas(), 3);
        // Answering no keeps the form on the last written instalment, so the button switches to
        // "Alterar" and the instalment fields lock.
        QCOMPARE(t->PnlGravar->text(), QStringLiteral("Alterar"));
        QCOMPARE(t->EdtParcelaNumero->text(), QStringLiteral("3"));
        QVERIFY(!t->GrBoxParcelas->isEnabled());

        // Search the open ones and settle the first instalment with 20 over.
        t->PgCtrlPrincipal->setCurrentWidget(t->TabPesquisa);
        Status(t, 1);
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("Total Registros: 3"));
        // The smallest Ordem is the first instalment written.
        const int conta = F->Inteiro(QStringLiteral("SELECT MIN(Ordem) FROM KV_Financeiro_Contas"));
        Selecionar(t, conta);
        QVERIFY(t->BtnBaixar->isVisible());
        QVERIFY(t->PnlBtnCancelar->isVisible());
        t->BtnBaixar->click();
        QVERIFY(t->PnlBaixar->isVisible());
        // While the settle panel is open the main tabs are disabled, and they must be enabled
        // again after confirming.
        QVERIFY(!t->PgCtrlPrincipal->isEnabled());
        QCOMPARE(t->PnlBaixar->LblAReceber->text(), QStringLiteral("100,00"));
        // The fill button puts the whole 100,00 into its field; the 20 in cash then makes 120,00
        // against 100,00, leaving 20 over.
        t->PnlBaixar->findChild<QPushButton*>(QStringLiteral("BtnPreencherC_Debito"))->click();
        t->PnlBaixar->EdtDinheiro->setText(QStringLiteral("20"));
        t->PnlBaixar->EdtDinheiro->setFocus();
        t->PnlBaixar->BtnConfirmar->click();
        QVERIFY2(!t->PnlBaixar->isVisible(), qPrintable(dialogos->Ultimo()));
        QVERIFY(t->PgCtrlPrincipal->isEnabled());
        // Cash movements carry the sign of the account type: +20 on receiving, -20 on paying.
        QCOMPARE(Soma(pagar ? QStringLiteral("PAG") : QStringLiteral("REC")), pagar ? R("-20") : R("20"));
        // The 20 over is kept as a credit for the client or supplier.
        QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor FROM KV_Credito_Cli_For")), R("20"));

        // The settled one: detail and reversal.
        Status(t, 2);
        // Only the instalment just settled is listed; the other two are still open.
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("Total Registros: 1"));
        Selecionar(t, conta);
        // A settled account offers detail instead of opening it for editing.
        QVERIFY(!t->BtnAbrir->isVisible());
        QVERIFY(t->BtnDetalhar->isVisible());
        t->BtnDetalhar->click();
        QVERIFY(t->PnlDetalhar->isVisible());
        QVERIFY(t->LblDetalhe->text().contains(QStringLiteral("Recepção")));
        dialogos->ResponderPergunta(true);
        t->BtnEstornar->click();
        QVERIFY(!t->PnlDetalhar->isVisible());
        // The reversal writes a movement of the opposite sign: -20 for receivables, +20 for
        // payables. It also removes the credit and drops the account from the settled list.
        QCOMPARE(Soma(QStringLiteral("DES")), pagar ? R("20") : R("-20"));
        QCOMPARE(F->Contar(QStringLiteral("KV_Credito_Cli_For")), 0);
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("Total Registros: 0"));

        // Cancel with a reason: 31 characters are refused with a message, then a short one.
        Status(t, 0);
        Selecionar(t, conta);
        t->PnlBtnCancelar->click();
        QVERIFY(t->PnlMotivo->isVisible());
        // Thirty-one characters, one over the limit, so the message is expected and the panel
        // stays open.
        t->MmMotivo->setPlainText(QString(31, QLatin1Char('x')));
        t->BtnConfirmarMotivo->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("O motivo deve ter no máximo 30 caracteres!"));
        QVERIFY(t->PnlMotivo->isVisible());
        // Twenty-two characters, within the limit; the queued yes answers the confirmation
        // question.
        t->MmMotivo->setPlainText(QStringLiteral("Lançada em duplicidade"));
        dialogos->ResponderPergunta(true);
        t->BtnConfirmarMotivo->click();
        QVERIFY(!t->PnlMotivo->isVisible());
        Selecionar(t, conta);
        // A cancelled account turns the cancel button into its undo, shows the reason as its
        // tooltip, and can no longer be settled.
        QCOMPARE(t->PnlBtnCancelar->text(), QStringLiteral("Estornar Cancelar"));
        QCOMPARE(t->PnlBtnCancelar->toolTip(), QStringLiteral("Lançada em duplicidade"));
        QVERIFY(!t->BtnBaixar->isVisible());
        dialogos->ResponderPergunta(true);
        t->PnlBtnCancelar->click();
        // After the undo the account is open again: the button reads "Cancelar" and settling is
        // offered.
        Selecionar(t, conta);
        QCOMPARE(t->PnlBtnCancelar->text(), QStringLiteral("Cancelar"));
        QVERIFY(t->BtnBaixar->isVisible());
        t->close();
    }

    // "Abrir" fills the entry; "Alterar" changes the account and keeps its instalment.
    void abrirEAlterar()
    {
        // Types an entry without clicking "Novo" first, relying on the form the screen opens with.
        TDialogosTesteEscopo dialogos;
        TF_Contas* t = Tela(false);
        t->EdtLancamentoCliFor->setText(QStringLiteral("12"));
        emit t->EdtLancamentoCliFor->editingFinished();
        t->EdtLancamentoDescricao->setText(QStringLiteral("Consulta"));
        t->CBoxCategoria->setCurrentIndex(t->CBoxCategoria->findData(FCategoria));
        // Typed with a thousands dot; it is shown back as "1250,00" after "Abrir", without the
        // dot.
        t->EdtLancamentoValor->setText(QStringLiteral("1.250,00"));
        t->MEdtVencimento->setText(QStringLiteral("10/01/2025"));
        // Answering yes clears the form after writing, so the button returns to "Gravar" and the
        // description is empty.
        dialogos->ResponderPergunta(true);   // "Limpar Tela?": yes, a new form
        t->PnlGravar->click();
        QCOMPARE(t->PnlGravar->text(), QStringLiteral("Gravar"));
        QVERIFY(t->EdtLancamentoDescricao->text().isEmpty());

        Status(t, 0);
        const int conta = F->Inteiro(QStringLiteral("SELECT MIN(Ordem) FROM KV_Financeiro_Contas"));
        Selecionar(t, conta);
        t->BtnAbrir->click();
        QCOMPARE(t->PnlGravar->text(), QStringLiteral("Alterar"));
        QCOMPARE(t->EdtLancamentoValor->text(), QStringLiteral("1250,00"));
        // The stored description carries the instalment suffix, here 1 of 1.
        QCOMPARE(t->EdtLancamentoDescricao->text(), QStringLiteral("Consulta - parc. 1/1"));
        t->EdtLancamentoMulta->setText(QStringLiteral("10"));
        t->BtnCalcular->click();
        // 1250,00 plus a fine of 10 gives 1260,00.
        QCOMPARE(t->LblTotal->text(), QStringLiteral("1260,00"));
        // A doubled comma is refused when writing, with its own message, before anything is
        // stored.
        t->EdtLancamentoMulta->setText(QStringLiteral("1,,0"));
        t->PnlGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Multa inválida!"));
        t->EdtLancamentoMulta->setText(QStringLiteral("10"));
        dialogos->ResponderPergunta(false);
        // Answering no keeps the form; the write updates the opened account, so the fine is stored
        // and the count stays 1.
        t->PnlGravar->click();
        QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor_Multa FROM KV_Financeiro_Contas")), R("10"));
        QCOMPARE(Contas(), 1);
        t->close();
    }

    // Amounts typed key by key into the entry's value field and the settle panel's cash
    // field (key filter and reader together) reach the database as read, or are refused
    // with "Valor inválido!" and nothing is written.
    void valorDigitado_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        // An empty expected value marks rows that must be refused.
        QTest::addColumn<QString>("gravado");   // empty: refused
        for (const char* campo : {"lancamento", "baixa"}) {
            // "1.000,00" reads as one thousand; "1234,5" is padded to two decimals. Negative
            // amounts, more than two decimals and a dot used as the decimal mark are refused.
            QTest::addRow("%s-milhar", campo) << campo << "1.000,00" << "1000";
            QTest::addRow("%s-milhar-centavos", campo) << campo << "1.234,56" << "1234,56";
            QTest::addRow("%s-simples", campo) << campo << "1234,5" << "1234,50";
            QTest::addRow("%s-negativo", campo) << campo << "-50" << "";
            QTest::addRow("%s-quatro-decimais", campo) << campo << "33,3333" << "";
            QTest::addRow("%s-ponto-decimal", campo) << campo << "1250.50" << "";
        }
    }
    void valorDigitado()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        TDialogosTesteEscopo dialogos;
        TF_Contas* t = Tela(false);
        if (campo == u"lancamento") {
            Preencher(t);
            t->EdtLancamentoValor->clear();
            // keyClicks sends each key through the field's key filter, which setText would skip.
            QTest::keyClicks(t->EdtLancamentoValor, digitado);
            // Every key gets through the filter, so any refusal comes from reading the text when
            // writing.
            QCOMPARE(t->EdtLancamentoValor->text(), digitado);
            t->PnlGravar->click();
            if (gravado.isEmpty()) {
                QCOMPARE(dialogos->Ultimo(), QStringLiteral("Valor inválido!"));
                QCOMPARE(Contas(), 0);
            } else {
                // Valor_Base stores the amount as read, compared through R with the expected text.
                QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor_Base FROM KV_Financeiro_Contas")), R(gravado.toUtf8().constData()));
            }
        } else {
            // An account of 1,00: whatever reads is enough, the rest a credit.
            const int conta = NovaConta(QStringLiteral("1"));
            Status(t, 1);
            Selecionar(t, conta);
            t->BtnBaixar->click();
            // Focus is set first so the keys reach the cash field.
            t->PnlBaixar->EdtDinheiro->setFocus();
            QTest::keyClicks(t->PnlBaixar->EdtDinheiro, digitado);
            t->PnlBaixar->BtnConfirmar->click();
            if (gravado.isEmpty()) {
                QVERIFY(dialogos->Mostrou(QStringLiteral("Valor inválido!")));
                QVERIFY(t->PnlBaixar->isVisible());
                // A refused amount leaves the panel open and writes no receiving movement.
                QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Caixa"), QStringLiteral("Tipo_Movimento = 'REC'")), 0);
            } else {
                QVERIFY2(!t->PnlBaixar->isVisible(), qPrintable(dialogos->Ultimo()));
                // The account's cash column and the REC movement sum both equal the amount typed,
                // credit included.
                QCOMPARE(F->Moeda(QStringLiteral("SELECT Valor_Dinheiro FROM KV_Financeiro_Contas")), R(gravado.toUtf8().constData()));
                QCOMPARE(Soma(QStringLiteral("REC")), R(gravado.toUtf8().constData()));
            }
        }
        t->close();
    }

    // A discount of 150 on 100 typed in the panel is refused: no settlement, no credit.
    // The transfer amount and its fill button follow the bank account and the type.
    void descontoETransferenciaNoPainel()
    {
        TDialogosTesteEscopo dialogos;
        // A bank account the transfer combo can offer. Until it is chosen, the transfer amount and
        // its fill button stay disabled.
        const int banco = Inserir(QStringLiteral("INSERT INTO KV_Contas_Bancarias (Codigo, Nome, NumConta, Conta_DV, NumAgencia,"
                                                 " Agencia_DV, Tipo_Conta) VALUES (7, 'CONTA MOVIMENTO', 1, 0, 1, 0, 'CC')"));
        TF_Contas* t = Tela(false);
        const int conta = NovaConta(QStringLiteral("100"));
        Status(t, 1);
        Selecionar(t, conta);
        t->BtnBaixar->click();
        auto* preencherConta = t->PnlBaixar->findChild<QPushButton*>(QStringLiteral("BtnPreencherConta"));
        QVERIFY(!t->PnlBaixar->EdtConta->isEnabled());
        QVERIFY(!preencherConta->isEnabled());
        // Choosing a transfer type alone does not enable the fill button; a bank account is also
        // needed.
        t->PnlBaixar->CBoxTipoTransf->setCurrentText(QStringLiteral("Pix"));
        QVERIFY(!preencherConta->isEnabled());
        t->PnlBaixar->CBoxConta->setCurrentIndex(t->PnlBaixar->CBoxConta->findData(banco));
        QVERIFY(t->PnlBaixar->EdtConta->isEnabled());
        QVERIFY(preencherConta->isEnabled());
        preencherConta->click();
        // The fill button puts the whole outstanding amount into the transfer field.
        QCOMPARE(t->PnlBaixar->EdtConta->text(), QStringLiteral("100,00"));
        t->PnlBaixar->CBoxConta->setCurrentIndex(0);   // the account taken away: the amount goes too
        // Clearing the bank choice zeroes the transfer amount, so the outstanding label returns to
        // the full 100,00.
        QCOMPARE(t->PnlBaixar->EdtConta->text(), QStringLiteral("0,00"));
        QCOMPARE(t->PnlBaixar->LblFalta->text(), QStringLiteral("100,00"));

        t->PnlBaixar->EdtDesconto->clear();
        // A discount larger than the 100,00 owed.
        QTest::keyClicks(t->PnlBaixar->EdtDesconto, QStringLiteral("150"));
        t->PnlBaixar->BtnConfirmar->click();
        QVERIFY(dialogos->Mostrou(QString::fromUtf8(MensagemDescontoMaior)));
        QVERIFY(t->PnlBaixar->isVisible());
        // The account is read back through TContas to confirm it is still not settled.
        QVERIFY(!TContas(F->C(), F->Sessao, TTipoConta::Receber).Ler_Conta(conta).Baixada());
        QCOMPARE(F->Contar(QStringLiteral("KV_Credito_Cli_For")), 0);
        t->close();
    }

    // "Alterar" right after "Gravar" changes the account the form shows: the last
    // instalment, shown as stored; the others keep their values and due dates.
    void alterarDepoisDeGravar()
    {
        TDialogosTesteEscopo dialogos;
        TF_Contas* t = Tela(false);
        Preencher(t);
        t->EdtParcelaTotal->setText(QStringLiteral("3"));
        t->MEdtVencimento->setText(QStringLiteral("10/01/2025"));
        // With no answer queued, the question is taken as no, so the form stays on the last
        // instalment written.
        t->PnlGravar->click();   // "Limpar Tela?" unanswered: no
        QCOMPARE(Contas(), 3);
        QCOMPARE(t->EdtLancamentoDescricao->text(), QStringLiteral("Prótese - parc. 3/3"));
        // Due dates step 30 days from 10/01/2025: 09/02/2025, then 11/03/2025, which is the one
        // the form shows.
        QCOMPARE(t->MEdtVencimento->text(), QStringLiteral("11/03/2025"));
        t->EdtLancamentoValor->setText(QStringLiteral("90"));
        // Only the shown instalment, the third, takes the new value of 90.
        t->PnlGravar->click();
        TConsulta q(F->C(), QStringLiteral("SELECT Parcela_Numero, Descricao, Valor_Base, Data_Vencimento FROM KV_Financeiro_Contas"
                                           " ORDER BY Parcela_Numero"));
        q.Executar();
        QStringList linhas;
        // One line per instalment as number|description|base value|due date, in instalment order.
        while (q.Proximo())
            linhas << QStringLiteral("%1|%2|%3|%4").arg(q.Inteiro(QStringLiteral("Parcela_Numero")))
                          .arg(q.Texto(QStringLiteral("Descricao")), q.Moeda(QStringLiteral("Valor_Base")).Formatar(),
                               q.Data(QStringLiteral("Data_Vencimento")).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(linhas, (QStringList{QStringLiteral("1|Prótese - parc. 1/3|100,00|10/01/2025"),
                                      QStringLiteral("2|Prótese - parc. 2/3|100,00|09/02/2025"),
                                      QStringLiteral("3|Prótese - parc. 3/3|90,00|11/03/2025")}));
        t->close();
    }

    // The grid: Portuguese titles, the hidden columns hidden, what a finance user reads
    // first within 1366 pixels, the sums of what is listed, and a search without a unit
    // says what to choose.
    void grade()
    {
        TDialogosTesteEscopo dialogos;
        NovaConta(QStringLiteral("100"));
        TLancamentoConta l = Lancamento(QStringLiteral("50"));
        l.Desconto = QStringLiteral("10");
        // A second account of 50 with a discount of 10. The listed sums become base 150,00 (100 +
        // 50), discount 10,00, and final 140,00.
        QVERIFY(TContas(F->C(), F->Sessao, TTipoConta::Receber).Gravar(l).Resultado);
        TF_Contas* t = Tela(false);
        // The width the column layout must fit.
        t->resize(1366, 740);
        Status(t, 0);
        // Pending layout events are processed so section sizes and positions are final before they
        // are measured.
        QApplication::processEvents();
        QStringList titulos;
        auto* modelo = t->DBGridContas->model();
        for (int c = 0; c < modelo->columnCount(); ++c)
            titulos << modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // No header may show a raw column name with an underscore.
        for (const QString& titulo : titulos)
            QVERIFY2(!titulo.contains(u'_'), qPrintable(titulo));
        for (const char* oculta : {"Ordem", "Ordem_Filial", "Unidade", "Valor_Dinheiro", "Conta_Nome", "Tipo_Transf_Conta_Padrao"})
            QVERIFY2(!titulos.contains(QLatin1String(oculta)), oculta);
        // "Prevista" is taken as the last column a user reads first, and it must end within the
        // viewport.
        const int ultima = int(titulos.indexOf(QStringLiteral("Prevista")));
        QVERIFY(ultima > 0);
        auto* cabecalho = t->DBGridContas->horizontalHeader();
        QVERIFY2(cabecalho->sectionViewportPosition(ultima) + cabecalho->sectionSize(ultima) <= t->DBGridContas->viewport()->width(),
                 qPrintable([&] {
                     QStringList larguras;
                     for (int c = 0; c <= ultima; ++c)
                         larguras << titulos.at(c).simplified() + u'=' + QString::number(cabecalho->sectionSize(c));
                     return QString::number(t->DBGridContas->viewport()->width()) + u' ' + larguras.join(u',');
                 }()));
        QVERIFY2(t->LblSomas->text().contains(QStringLiteral("Valor Base: 150,00")), qPrintable(t->LblSomas->text()));
        QVERIFY(t->LblSomas->text().contains(QStringLiteral("Desconto: 10,00")));
        QVERIFY(t->LblSomas->text().contains(QStringLiteral("Valor Final: 140,00")));

        // A Tag of -1 on the unit label means no unit chosen; the search is refused with a
        // message, and the grid and sums are emptied.
        t->LblBuscarUnidade->setProperty("Tag", -1);
        t->ImgPesquisar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe a unidade para pesquisar!"));
        QCOMPARE(t->Grade->Linhas(), 0);
        QVERIFY(t->LblSomas->text().contains(QStringLiteral("Valor Final: 0,00")));
        t->close();
    }

    // A search of more rows than the first batch shows that batch at once, then the rest,
    // the count and the sums once every row is in; a new search drops what was left.
    void gradeEmLotes()
    {
        // One account of 1,50 kept as the seed; its Ordem is used later as the only row left.
        const int primeira = NovaConta(QStringLiteral("1,50"));
        QStringList colunas;
        // An empty query just to read the table's column names, so the copy below works whatever
        // columns the table has.
        TConsulta vazia(F->C(), QStringLiteral("SELECT * FROM KV_Financeiro_Contas WHERE 1 = 0"));
        vazia.Executar();
        const QSqlRecord r = vazia.Registro();
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i).compare(QStringLiteral("Ordem"), Qt::CaseInsensitive) != 0)
                colunas << r.fieldName(i);
        const QString lista = colunas.join(u',');
        // Each pass copies every row, doubling the table: 1, 2, 4 … up to 2,048 rows after eleven
        // passes.
        for (int k = 0; k < 11; ++k)   // doubled eleven times: 2,048 accounts
            F->Executar(QStringLiteral("INSERT INTO KV_Financeiro_Contas (%1) SELECT %1 FROM KV_Financeiro_Contas").arg(lista));
        const int total = 1 << 11;
        // The test only means something when the total exceeds the first batch.
        QVERIFY(total > TGrade::PrimeiroLote);
        TF_Contas* t = Tela(false);
        Status(t, 0);
        // Right after the search only the first batch is listed, and the count ends in "+" because
        // more rows are coming.
        QCOMPARE(t->Grade->Linhas(), TGrade::PrimeiroLote);
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("Total Registros: %1+").arg(TGrade::PrimeiroLote));
        // QTRY_COMPARE keeps processing events until the remaining batches arrive.
        QTRY_COMPARE(t->Grade->Linhas(), total);
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("Total Registros: %1").arg(total));
        // 2,048 × 1,50 = 3,072,00, shown with a thousands dot as "3.072,00".
        QVERIFY2(t->LblSomas->text().contains(QStringLiteral("Valor Final: 3.072,00")), qPrintable(t->LblSomas->text()));
        QCOMPARE(t->Grade->OrdemDaLinha(0) > 0, true);

        // Searched again and at once narrowed: the first search's rows never come in.
        Status(t, 0);
        QCOMPARE(t->Grade->Linhas(), TGrade::PrimeiroLote);
        // All rows but the seed are deleted, so a third search can list just one.
        F->Executar(QStringLiteral("DELETE FROM KV_Financeiro_Contas WHERE Ordem <> %1").arg(primeira));
        Status(t, 0);
        QCOMPARE(t->Grade->Linhas(), 1);
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("Total Registros: 1"));
        // The short wait lets any batch still pending from the earlier searches arrive, to show
        // that none is added.
        QTest::qWait(50);
        QCOMPARE(t->Grade->Linhas(), 1);
        QVERIFY(t->LblSomas->text().contains(QStringLiteral("Valor Final: 1,50")));
        t->close();
    }

    // After a settlement the desk is offered the receipt, printed for that account.
    void reciboDepoisDaBaixa()
    {
        TDialogosTesteEscopo dialogos;
        TF_Contas* t = Tela(true);
        QList<int> impressos;
        // Printing is replaced by recording each account number asked for, so no report is built.
        t->ImprimirRecibo = [&](int conta) { impressos << conta; };
        const int conta = NovaConta(QStringLiteral("80"), TTipoConta::Pagar);
        Status(t, 1);
        Selecionar(t, conta);
        t->BtnBaixar->click();
        // The cash desk created in init, which has the paying right.
        t->PnlBaixar->CBoxCaixa->setCurrentIndex(t->PnlBaixar->CBoxCaixa->findData(FCaixa));
        // Fills the cash field with the full 80,00, settling exactly.
        t->PnlBaixar->findChild<QPushButton*>(QStringLiteral("BtnPreencherDinheiro"))->click();
        dialogos->ResponderPergunta(true);   // "Imprimir recibo?"
        t->PnlBaixar->BtnConfirmar->click();
        QVERIFY(dialogos->Mostrou(QStringLiteral("Imprimir recibo?")));
        // Confirming asks about the receipt, and the yes answer prints it once for this account.
        QCOMPARE(impressos, QList<int>{conta});
        Status(t, 2);
        Selecionar(t, conta);
        t->BtnDetalhar->click();
        // The detail panel of a settled account prints the receipt again for the same account.
        t->BtnRecibo->click();
        QCOMPARE(impressos, (QList<int>{conta, conta}));
        t->close();
    }

    // Every picker opens in its mode and hands the choice to the right fields.
    void seletores_data()
    {
        QTest::addColumn<bool>("pagar");
        // Which picker to open, the picker class expected, and the Tag that picker must carry.
        QTest::addColumn<QString>("qual");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<int>("tag");
        QTest::newRow("receber-cliente-pesquisa") << false << "clifor-pesquisa" << "TF_Paciente" << 3;
        QTest::newRow("receber-cliente-lancamento") << false << "clifor-lancamento" << "TF_Paciente" << 3;
        QTest::newRow("receber-cliente-novo") << false << "clifor-novo" << "TF_Paciente" << 5;
        QTest::newRow("receber-unidade-pesquisa") << false << "unidade-pesquisa" << "TF_UnidadesAtendimento" << 4;
        QTest::newRow("receber-unidade-lancamento") << false << "unidade-lancamento" << "TF_UnidadesAtendimento" << 3;
        QTest::newRow("receber-categoria") << false << "categoria" << "TF_Categorias_Conta" << 2;
        QTest::newRow("pagar-fornecedor-pesquisa") << true << "clifor-pesquisa" << "TF_Fornecedor" << 1;
        QTest::newRow("pagar-fornecedor-lancamento") << true << "clifor-lancamento" << "TF_Fornecedor" << 2;
        QTest::newRow("pagar-fornecedor-novo") << true << "clifor-novo" << "TF_Fornecedor" << 2;
        QTest::newRow("pagar-unidade-pesquisa") << true << "unidade-pesquisa" << "TF_UnidadesAtendimento" << 1;
        QTest::newRow("pagar-unidade-lancamento") << true << "unidade-lancamento" << "TF_UnidadesAtendimento" << 2;
        QTest::newRow("pagar-categoria") << true << "categoria" << "TF_Categorias_Conta" << 1;
    }
    void seletores()
    {
        QFETCH(bool, pagar);
        QFETCH(QString, qual);
        QFETCH(QString, classe);
        QFETCH(int, tag);
        TDialogosTesteEscopo dialogos;
        TF_Contas* t = Tela(pagar);
        QWidget* w = nullptr;
        QLabel* destino = nullptr;
        // Each kind opens its picker through the screen's own method and names the label that
        // should receive the choice; the category picker has none.
        if (qual == u"clifor-pesquisa") {
            w = t->BuscarCliFor(true);
            destino = t->LblBuscarCliFor;
        } else if (qual == u"clifor-lancamento") {
            w = t->BuscarCliFor(false);
            destino = t->LblLancamentoCliFor;
        } else if (qual == u"clifor-novo") {
            w = t->NovoCliFor();
            destino = t->LblLancamentoCliFor;
        } else if (qual == u"unidade-pesquisa") {
            w = t->BuscarUnidade(true);
            destino = t->LblBuscarUnidade;
        } else if (qual == u"unidade-lancamento") {
            w = t->BuscarUnidade(false);
            destino = t->LblLancamentoUnidade;
        } else {
            w = t->NovaCategoria();
        }
        QVERIFY(w);
        // Class names are compared so each screen type opens the right kind of picker.
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), classe);
        auto* picker = qobject_cast<TF_Padrao*>(w);
        QVERIFY(picker);
        QCOMPARE(picker->Tag(), tag);
        // Pickers block the whole application until closed.
        QCOMPARE(w->windowModality(), Qt::ApplicationModal);
        if (destino) {
            // Simulates a choice with code, name and Ordem. The name goes to the label's text and
            // the Ordem to its Tag property.
            picker->DevolverEscolha(QStringLiteral("77"), QStringLiteral("ESCOLHIDO"), 4242);
            QCOMPARE(destino->text(), QStringLiteral("ESCOLHIDO"));
            QCOMPARE(destino->property("Tag").toInt(), 4242);
        }
        t->close();
    }
};

// Creates the application object and runs every private slot. The moc include below is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstTelasContas)
#include "tst_telas_contas.moc"
