/*
 * Drives the register catalogue (TF_Caixas) and the cash movement screen (TF_MovimentoCaixa)
 * offscreen through their widgets, then checks the database through TFixtureTelasFinanceiro. init
 * gives every test two registers: "Cofre", created first, and "Recepção", which closes into it.
 * The user gets view and move rights on "Recepção" only. Movimento opens the movement screen on a
 * chosen register; Aberto also opens the register first and can record a "SUP" supply, so
 * movements start from a known balance. TDialogosTesteEscopo records the messages shown, so tests
 * compare against them, and cleanup deletes every top-level window so that screens never carry
 * over between tests.
 */
#include "finance/U_Caixas.h"
#include "finance/U_MovimentoCaixa.h"
#include "platform/ui/uDialogosTeste.h"
#include "uFixtureTelasFinanceiro.h"

#include <QApplication>
#include "finance/uRecebimentoBalcao.h"

#include <QtTest>

namespace {
TMoeda R(const char* texto) { return TMoeda::DeTexto(QString::fromUtf8(texto)).value(); }
} // namespace

// The register catalogue and the cash movement screen, offscreen, driven as a user would.
class TstTelasCaixa : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureTelasFinanceiro> F;
    int FCaixa = -1;     // "Recepção", closing into "Cofre"
    // Created first in init, so it gets code 1 and "Recepção" gets code 2, as the "1 - Cofre" and
    // "2 - Recepção" texts show.
    int FCofre = -1;

    TContexto Ctx() { return F->Ctx(); }
    // Returns the new unit's Ordem; debitos uses it to place a destination register in another
    // unit.
    int NovaUnidade(const QString& nome)
    {
        TConsulta q(F->C(), QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome) VALUES (:n) RETURNING Ordem"));
        q.Param(QStringLiteral("n"), nome);
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    // Selects by item data, the register's or account's Ordem, not by position in the list.
    static void Escolher(QComboBox* combo, int ordem)
    {
        const int i = combo->findData(ordem);
        QVERIFY2(i >= 0, "item não listado");
        combo->setCurrentIndex(i);
    }
    // The movement screen with the register chosen and "Movimentar" pressed.
    TF_MovimentoCaixa* Movimento(int caixa)
    {
        // Created without a parent and deleted in cleanup. When the register is not listed, the
        // screen is returned without pressing "Movimentar".
        auto* t = new TF_MovimentoCaixa(Ctx());
        t->show();
        const int i = t->CBoxEscolherCaixa->findData(caixa);
        if (i >= 0) {
            t->CBoxEscolherCaixa->setCurrentIndex(i);
            t->BtnMovimentar->click();
        }
        return t;
    }
    // An open register holding `dinheiro`, its screen ready for a movement of this type.
    TF_MovimentoCaixa* Aberto(const QString& tipo, TMoeda dinheiro = {})
    {
        TCaixa caixa(F->C(), F->Sessao);
        // Opening through TCaixa for the fixture's unit puts the screen straight into the open
        // state.
        caixa.Abrir_Caixa(TFixtureFinanceiro::Unidade, FCaixa);
        // A zero amount records no supply; the cash amount is the first field of TValoresCaixa.
        if (!dinheiro.Zero())
            caixa.Registrar_Valor_No_Caixa(TFixtureFinanceiro::Unidade, FCaixa, QStringLiteral("SUP"), QStringLiteral("Fundo"),
                                           QString(), TValoresCaixa{dinheiro, {}, {}, {}, {}}, 0);
        TF_MovimentoCaixa* t = Movimento(FCaixa);
        // The movement type is chosen by its visible text.
        t->CBoxTipoMov->setCurrentText(tipo);
        return t;
    }

private slots:
    void initTestCase()
    {
        F = std::make_unique<TFixtureTelasFinanceiro>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
    }
    void cleanupTestCase() { F.reset(); }
    void init()
    {
        F->Limpar();
        // These tables are cleared on top of Limpar, because the debit and unit tests write to
        // them.
        F->Apagar({"KV_Movimento_Conta_Bancaria", "KV_Contas_Bancarias", "KV_Unidades_Atendimento"});
        FCofre = F->NovoCaixa(QStringLiteral("Cofre"));
        FCaixa = F->NovoCaixa(QStringLiteral("Recepção"), FCofre);
        // "Cofre" gets no rights here, so it stays out of the user's lists unless a test grants
        // them.
        F->Direitos(FCaixa, {QStringLiteral("Visualizar"), QStringLiteral("Movimentar")});
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }

    // New, save with its closing register, inactivate, find and edit again.
    void catalogo()
    {
        TDialogosTesteEscopo dialogos;
        // "Cofre" is made viewable so that it can be picked as the closing register.
        F->Direitos(FCofre, {QStringLiteral("Visualizar")});
        auto* t = new TF_Caixas(Ctx());
        t->show();
        t->ImgPesquisarNovo->click();
        QCOMPARE(t->PgCtrlPrincipal->currentWidget(), t->Tab_Cadastro);
        // Two registers already exist, so the new one is offered code 3.
        QCOMPARE(t->edt_id->text(), QStringLiteral("3"));
        QVERIFY(t->GpBoxStatus->isHidden());
        t->BtnGravar->click();
        // Saving without a name is refused, and the table still holds only the two registers.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o nome!"));
        QCOMPARE(F->Contar(QStringLiteral("KV_Caixas")), 2);

        t->edt_nome->setText(QStringLiteral("Farmácia"));
        Escolher(t->CBoxFecharCaixa, FCofre);
        t->BtnGravar->click();
        // The saved row's Ordem is kept in BtnGravar's "Tag" property, which also switches the
        // button into edit mode.
        const int nova = t->BtnGravar->property("Tag").toInt();
        QVERIFY(nova > 0);
        QCOMPARE(t->BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QVERIFY(t->ImgInativar->isVisible());
        const QVariantMap p{{QStringLiteral("o"), nova}};
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Caixa_Fechamento FROM KV_Caixas WHERE Ordem = :o"), p), FCofre);
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Filial FROM KV_Caixas WHERE Ordem = :o"), p), TFixtureFinanceiro::Unidade);
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Usuario FROM KV_Caixas WHERE Ordem = :o"), p), TFixtureFinanceiro::Usuario);

        // Inactivating and then saving writes Inativo = 1.
        t->ImgInativar->click();
        t->BtnGravar->click();
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Inativo FROM KV_Caixas WHERE Ordem = :o"), p), 1);

        t->PgCtrlPrincipal->setCurrentWidget(t->Tab_Pesquisa);
        // The upper-case text "FARM" still finds "Farmácia".
        t->edt_Pesquisar->setText(QStringLiteral("FARM"));
        t->ImgPesquisa->click();
        QCOMPARE(t->LblTotalRegistros->text(), QStringLiteral("1"));
        QCOMPARE(t->Grade->Texto(0, QStringLiteral("Inativo")), QStringLiteral("Sim"));
        QCOMPARE(t->Grade->Texto(0, QStringLiteral("Fechar_Caixa")), QStringLiteral("Sim"));
        t->DBGridPesquisa->selectRow(0);
        t->BtnEditar->click();
        QCOMPARE(t->edt_nome->text(), QStringLiteral("Farmácia"));
        // Escolha returns the Ordem selected in a register combo.
        QCOMPARE(TF_MovimentoCaixa::Escolha(t->CBoxFecharCaixa), FCofre);
        QVERIFY(t->ImgAtivar->isVisible());
        QVERIFY(!dialogos->Mostrou(QStringLiteral("Erro: ")));
    }

    // A typed code is kept unless the branch has it; a register is not its own closing one.
    void codigoDigitadoEFechamento()
    {
        TDialogosTesteEscopo dialogos;
        auto* t = new TF_Caixas(Ctx());
        t->show();
        auto novo = [&](const QString& codigo, const QString& nome) {
            t->ImgPesquisarNovo->click();
            t->edt_id->setText(codigo);
            t->edt_nome->setText(nome);
            t->BtnGravar->click();
            return F->Inteiro(QStringLiteral("SELECT Codigo FROM KV_Caixas WHERE Ordem = :o"),
                              {{QStringLiteral("o"), t->BtnGravar->property("Tag").toInt()}});
        };
        QCOMPARE(novo(QStringLiteral("7"), QStringLiteral("Farmácia")), 7);
        QCOMPARE(t->edt_id->text(), QStringLiteral("7"));
        // A second 7 is taken, so 8 is given. Then 2 belongs to "Recepção" while codes 1, 2, 7 and
        // 8 exist, so the next free code after the highest, 9, is used.
        QCOMPARE(novo(QStringLiteral("7"), QStringLiteral("Loja")), 8);
        QCOMPARE(novo(QStringLiteral("2"), QStringLiteral("Bar")), 9);

        t->ImgPesquisarNovo->click();
        // A new register may close into "Recepção", but once "Recepção" itself is edited it is
        // removed from its own closing list.
        QVERIFY(t->CBoxFecharCaixa->findData(FCaixa) >= 0);
        t->edt_Pesquisar->setText(QStringLiteral("2"));
        t->PgCtrlPrincipal->setCurrentWidget(t->Tab_Pesquisa);
        t->ImgPesquisa->click();
        t->DBGridPesquisa->selectRow(0);
        t->BtnEditar->click();
        QCOMPARE(t->BtnGravar->property("Tag").toInt(), FCaixa);
        QCOMPARE(t->CBoxFecharCaixa->findData(FCaixa), -1);
        QVERIFY(!dialogos->Mostrou(QStringLiteral("Erro: ")));
    }

    // A closing register the user may not view stays when the register is saved again.
    void fechamentoNaoVisivel()
    {
        TDialogosTesteEscopo dialogos;
        auto* t = new TF_Caixas(Ctx());
        t->show();
        // "Cofre" is not viewable, so it is missing from the list, yet editing "Recepção" still
        // shows it as the closing register, and saving keeps it.
        QCOMPARE(t->CBoxFecharCaixa->findData(FCofre), -1);
        t->edt_Pesquisar->setText(QString::number(2));
        t->ImgPesquisa->click();
        QCOMPARE(t->Grade->Linhas(), 1);
        t->DBGridPesquisa->selectRow(0);
        t->BtnEditar->click();
        QCOMPARE(TF_MovimentoCaixa::Escolha(t->CBoxFecharCaixa), FCofre);
        QCOMPARE(t->CBoxFecharCaixa->currentText(), QStringLiteral("1 - Cofre"));
        t->edt_nome->setText(QStringLiteral("Recepção 2"));
        t->BtnGravar->click();
        QCOMPARE(F->Inteiro(QStringLiteral("SELECT Ordem_Caixa_Fechamento FROM KV_Caixas WHERE Ordem = :o"),
                            {{QStringLiteral("o"), FCaixa}}), FCofre);
    }

    // Choosing, the rights, and the day's open/close cycle through the button.
    void abrirEFechar()
    {
        TDialogosTesteEscopo dialogos;
        const int semDireito = F->NovoCaixa(QStringLiteral("Outro"));
        F->Direitos(semDireito, {QStringLiteral("Visualizar")});
        auto* t = new TF_MovimentoCaixa(Ctx());
        t->show();
        // Only viewable registers, and none taken for granted.
        QCOMPARE(t->CBoxEscolherCaixa->count(), 2);
        QCOMPARE(t->CBoxEscolherCaixa->findData(FCofre), -1);
        t->BtnMovimentar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Selecione uma caixa!"));
        Escolher(t->CBoxEscolherCaixa, semDireito);
        t->BtnMovimentar->click();
        // "Outro" has only the view right, so the choice panel stays up.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sem permissão para movimentaro esse caixa!"));
        QVERIFY(t->GridPnlLogin->isVisible());

        Escolher(t->CBoxEscolherCaixa, FCaixa);
        t->BtnMovimentar->click();
        QVERIFY(t->GridPnlLogin->isHidden());
        // A register never opened reads "Ocioso" with 0,00 in cash, its movement group hidden, and
        // the button offering to open it.
        QCOMPARE(t->LblStatus->text(), QStringLiteral("Caixa Ocioso"));
        QCOMPARE(t->LblCaixaSelecionado->text(), QStringLiteral("2 - Recepção"));
        QVERIFY(!t->PnlValorAtual->isHidden());   // inside the movement group, shown once open
        QCOMPARE(t->LblDinheiroValorAtual->text(), QStringLiteral("0,00"));
        QVERIFY(t->GroupBox1->isHidden());
        QCOMPARE(t->PnlFecharCaixa->text(), QStringLiteral("Abrir Caixa"));
        // Opening returns to the choice panel; pressing "Movimentar" again shows the register as
        // open.
        t->PnlFecharCaixa->click();
        QVERIFY(t->GridPnlLogin->isVisible());

        t->BtnMovimentar->click();
        QCOMPARE(t->LblStatus->text(), QStringLiteral("Caixa Aberto"));
        QVERIFY(t->GroupBox1->isVisible());
        QCOMPARE(t->PnlFecharCaixa->text(), QStringLiteral("Fechar Caixa"));
        t->PnlFecharCaixa->click();
        // Closing needs the Fechar right; without it, no 'FEC' row is written.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sem permissão para o caixa!"));
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Caixa"), QStringLiteral("Tipo_Movimento = 'FEC'")), 0);

        // Once Fechar is granted the close goes through, and one 'MM' row is written on "Cofre",
        // the register that "Recepção" closes into.
        F->Executar(QStringLiteral("UPDATE KV_Usuario_Caixas SET Fechar = 1, Ocultar_Saldo = 1"));
        t->PnlFecharCaixa->click();
        QVERIFY(t->GridPnlLogin->isVisible());
        t->BtnMovimentar->click();
        QCOMPARE(t->LblStatus->text(), QStringLiteral("Caixa Fechado"));
        QCOMPARE(t->PnlFecharCaixa->text(), QStringLiteral("Abrir Caixa"));
        QVERIFY(t->PnlValorAtual->isHidden());
        QVERIFY(t->PnlValorApos->isHidden());
        QCOMPARE(F->Contar(QStringLiteral("KV_Financeiro_Caixa"), QStringLiteral("Tipo_Movimento = 'MM' AND Ordem_Caixa = :c"),
                           {{QStringLiteral("c"), FCofre}}), 1);

        // Without a closing register the register is neither opened nor closed here.
        t->BtnCancelar->click();
        F->Executar(QStringLiteral("UPDATE KV_Usuario_Caixas SET Movimentar = 1"));
        Escolher(t->CBoxEscolherCaixa, semDireito);
        t->BtnMovimentar->click();
        QVERIFY(t->PnlFecharCaixa->isHidden());
    }

    // Typed key by key into the amount field (its key filter and the reader together):
    // "." is a thousands mark and stays one, a second comma and letters are dropped,
    // and what does not read as whole, non-negative centavos is refused on "Confirmar".
    void valorDigitado_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("campo");     // what the field holds
        QTest::addColumn<QString>("gravado");   // the supply written; empty: refused
        // The typed amount is added to a fund of 100. "1a2,5," loses its letter and second comma
        // and becomes 12,5, written as 12,50. Negative values, four decimals and "." used as a
        // decimal mark all stay in the field but are refused on "Confirmar".
        QTest::newRow("milhar") << "1.000,00" << "1.000,00" << "1000";
        QTest::newRow("milhar-centavos") << "1.234,56" << "1.234,56" << "1234,56";
        QTest::newRow("letras-e-segunda-virgula") << "1a2,5," << "12,5" << "12,50";
        QTest::newRow("negativo") << "-50" << "-50" << "";
        QTest::newRow("quatro-decimais") << "33,3333" << "33,3333" << "";
        QTest::newRow("ponto-decimal") << "1250.50" << "1250.50" << "";
    }
    void valorDigitado()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, campo);
        QFETCH(QString, gravado);
        TDialogosTesteEscopo dialogos;
        // The 100 supply makes the "SUP" sum start at 100, so a refusal shows as no change.
        TF_MovimentoCaixa* t = Aberto(QStringLiteral("Crédito"), R("100"));
        t->EdtMovValor->setFocus();
        QTest::keyClicks(t->EdtMovValor, digitado);
        QCOMPARE(t->EdtMovValor->text(), campo);
        if (!gravado.isEmpty())
            QCOMPARE(t->LblDinheiroValorAtualApos->text(), Formatar_Valor(R("100") + R(gravado.toUtf8().constData())));
        QTest::keyClicks(t->EdtDescricaoCaixa, QStringLiteral("Troco"));
        t->BtnConfirmar->click();
        if (gravado.isEmpty()) {
            QCOMPARE(dialogos->Ultimo(), QStringLiteral("Valor inválido!"));
            // Refused: the "SUP" sum is still just the 100 fund.
            QCOMPARE(F->SomaTipo(FCaixa, QStringLiteral("SUP")), R("100"));
        } else {
            QCOMPARE(F->SomaTipo(FCaixa, QStringLiteral("SUP")), R("100") + R(gravado.toUtf8().constData()));
        }
    }

    // The after-balance follows the type: a debit takes the amount out.
    void saldoApos()
    {
        TDialogosTesteEscopo dialogos;
        TF_MovimentoCaixa* t = Aberto(QStringLiteral("Crédito"), R("100"));
        QCOMPARE(t->LblDinheiroValorAtual->text(), QStringLiteral("100,00"));
        QTest::keyClicks(t->EdtMovValor, QStringLiteral("12,5"));
        // 100 plus 12,50 gives 112,50; switching to "Débito" gives 100 minus 12,50, which is
        // 87,50. Clearing the amount brings back 100,00.
        QCOMPARE(t->LblDinheiroValorAtualApos->text(), QStringLiteral("112,50"));
        t->CBoxTipoMov->setCurrentText(QStringLiteral("Débito"));
        QCOMPARE(t->LblDinheiroValorAtualApos->text(), QStringLiteral("87,50"));
        QVERIFY(t->GrBoxIInfoDebito->isVisible());
        // The debit kind starts at index 0, "Apenas retira".
        QCOMPARE(t->CBoxInfoDebito->currentText(), QStringLiteral("Apenas retira"));
        t->EdtMovValor->clear();
        QCOMPARE(t->LblDinheiroValorAtualApos->text(), QStringLiteral("100,00"));
    }

    // A credit, confirmed with Enter in the description.
    void credito()
    {
        TDialogosTesteEscopo dialogos;
        TF_MovimentoCaixa* t = Aberto(QStringLiteral("Crédito"));
        QTest::keyClicks(t->EdtMovValor, QStringLiteral("40,5"));
        t->BtnConfirmar->click();
        // A missing description is refused. Enter in the description field then confirms, just as
        // the button does.
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Descrição não deinido!"));
        QTest::keyClicks(t->EdtDescricaoCaixa, QStringLiteral("Troco"));
        QTest::keyClick(t->EdtDescricaoCaixa, Qt::Key_Return);
        QCOMPARE(F->SomaTipo(FCaixa, QStringLiteral("SUP")), R("40,50"));
        // After the credit the screen goes back to the choice panel with no type selected and both
        // fields empty.
        QVERIFY(t->GridPnlLogin->isVisible());
        QCOMPARE(t->CBoxTipoMov->currentIndex(), -1);
        QVERIFY(t->EdtMovValor->text().isEmpty());
        QVERIFY(t->EdtDescricaoCaixa->text().isEmpty());
    }

    // Each debit kind's right and the refusal of a transfer with nowhere to go.
    void debitoRecusado_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("transferir");
        QTest::addColumn<QString>("mensagem");
        // Debit kinds by index: 0 withdraws only, 1 goes to a bank account, 2 goes to another
        // register. Without Transferir, kinds 1 and 2 are refused with the source register named;
        // with it, a missing account or destination is refused.
        QTest::newRow("retira-sem-direito") << 0 << false << "Sem permissão para Apenas retira!";
        QTest::newRow("banco-sem-direito") << 1 << false << "Sem permissão para transferir do caixa: 2 - Recepção!";
        QTest::newRow("caixa-sem-direito") << 2 << false << "Sem permissão para transferir do caixa: 2 - Recepção!";
        QTest::newRow("banco-sem-conta") << 1 << true << "Informe o banco!";
        QTest::newRow("caixa-sem-destino") << 2 << true << "Informe o caixa!";
    }
    void debitoRecusado()
    {
        QFETCH(int, tipo);
        QFETCH(bool, transferir);
        QFETCH(QString, mensagem);
        TDialogosTesteEscopo dialogos;
        if (transferir)
            F->Executar(QStringLiteral("UPDATE KV_Usuario_Caixas SET Transferir = 1"));
        TF_MovimentoCaixa* t = Aberto(QStringLiteral("Débito"));
        t->CBoxInfoDebito->setCurrentIndex(tipo);
        t->EdtMovValor->setText(QStringLiteral("30"));
        t->EdtDescricaoCaixa->setText(QStringLiteral("Sangria"));
        const QStringList antes = F->Retrato();
        t->BtnConfirmar->click();
        QCOMPARE(dialogos->Ultimo(), mensagem);
        // A refused debit writes no row and no bank movement, and the form stays up.
        QCOMPARE(F->Retrato(), antes);
        QCOMPARE(F->Contar(QStringLiteral("KV_Movimento_Conta_Bancaria")), 0);
        QVERIFY(t->GridPnlLogin->isHidden());
    }

    // Withdrawal, transfer to another unit's register, transfer to a bank account.
    void debitos()
    {
        TDialogosTesteEscopo dialogos;
        // Grants both transfer and withdrawal so that every debit kind goes through.
        F->Executar(QStringLiteral("UPDATE KV_Usuario_Caixas SET Transferir = 1, Apenas_retira = 1"));
        const int centro = NovaUnidade(QStringLiteral("Centro"));
        // A register in another unit with no closing register; view rights are enough for it to be
        // offered as a destination.
        const int filial = F->NovoCaixa(QStringLiteral("Filial"), -1, centro);
        F->Direitos(filial, {QStringLiteral("Visualizar")});

        TF_MovimentoCaixa* t = Aberto(QStringLiteral("Débito"), R("100"));
        // The type says the direction: a typed sign is refused, not taken for one.
        t->EdtMovValor->setText(QStringLiteral("-10"));
        t->EdtDescricaoCaixa->setText(QStringLiteral("Sangria"));
        t->BtnConfirmar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Valor inválido!"));
        t->EdtMovValor->setText(QStringLiteral("10"));
        t->BtnConfirmar->click();
        // The withdrawal is written as an 'MM' row of -10, while the 100 supply is untouched, so
        // the balance shown next is 90,00.
        QCOMPARE(F->SomaTipo(FCaixa, QStringLiteral("MM")), R("-10"));
        QCOMPARE(F->SomaTipo(FCaixa, QStringLiteral("SUP")), R("100"));

        t->BtnMovimentar->click();
        QCOMPARE(t->LblDinheiroValorAtual->text(), QStringLiteral("90,00"));
        t->CBoxTipoMov->setCurrentText(QStringLiteral("Débito"));
        t->CBoxInfoDebito->setCurrentIndex(2);
        QVERIFY(t->GrBoxCaixaDestino->isVisible());
        // The destination list stays empty until a unit is chosen; then its single register is
        // listed but not preselected.
        QCOMPARE(t->CBoxCaixaDestino->count(), 0);
        Escolher(t->CBoxUnidadeDestino, centro);
        QCOMPARE(t->CBoxCaixaDestino->count(), 1);
        QCOMPARE(t->CBoxCaixaDestino->currentIndex(), -1);
        t->CBoxCaixaDestino->setCurrentIndex(0);
        t->EdtMovValor->setText(QStringLiteral("30"));
        t->EdtDescricaoCaixa->setText(QStringLiteral("Reforço"));
        t->BtnConfirmar->click();
        // A transfer writes 'TPX' of -30 on the source and 'TDX' of +30 on the destination, whose
        // code and name appear in the description.
        QCOMPARE(F->SomaTipo(FCaixa, QStringLiteral("TPX")), R("-30"));
        QCOMPARE(F->SomaTipo(filial, QStringLiteral("TDX")), R("30"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao_Auto FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'TPX'")).toString(),
                 QStringLiteral("Transferido para o caixa 3 - Filial"));

        // A bank account with code 7, the code that appears in the transfer description.
        TConsulta q(F->C(), QStringLiteral("INSERT INTO KV_Contas_Bancarias (Codigo, Nome, NumConta, Conta_DV, NumAgencia,"
                                           " Agencia_DV, Tipo_Conta) VALUES (7, 'CONTA MOVIMENTO', 1, 0, 1, 0, 'CC')"
                                           " RETURNING Ordem"));
        q.Abrir();
        const int conta = q.Inteiro(QStringLiteral("Ordem"));
        t->BtnMovimentar->click();
        t->CBoxTipoMov->setCurrentText(QStringLiteral("Débito"));
        t->CBoxInfoDebito->setCurrentIndex(1);
        QVERIFY(t->GrBoxContaBancaria->isVisible());
        QCOMPARE(t->CBoxContaDestino->currentIndex(), -1);
        Escolher(t->CBoxContaDestino, conta);
        t->EdtMovValor->setText(QStringLiteral("20"));
        t->EdtDescricaoCaixa->setText(QStringLiteral("Depósito"));
        t->BtnConfirmar->click();
        // The bank transfer writes 'TPB' of -20 on the register and a +20 entry on the chosen
        // account.
        QCOMPARE(F->SomaTipo(FCaixa, QStringLiteral("TPB")), R("-20"));
        TConsulta b(F->C(), QStringLiteral("SELECT Ordem_Conta, Valor_Lancamento FROM KV_Movimento_Conta_Bancaria"));
        QVERIFY(b.Abrir());
        QCOMPARE(b.Inteiro(QStringLiteral("Ordem_Conta")), conta);
        QCOMPARE(b.Moeda(QStringLiteral("Valor_Lancamento")), R("20"));
        QCOMPARE(F->Valor(QStringLiteral("SELECT Descricao_Auto FROM KV_Financeiro_Caixa WHERE Tipo_Movimento = 'TPB'")).toString(),
                 QStringLiteral("Transferido para a conta 7 - CONTA MOVIMENTO"));

        t->BtnMovimentar->click();
        // 100 - 10 - 30 - 20 = 40,00 left in cash.
        QCOMPARE(t->LblDinheiroValorAtual->text(), QStringLiteral("40,00"));
        QVERIFY(!dialogos->MostrouInicio(QStringLiteral("Erro")));
    }
};

// Needs a full QApplication, since the screens are real widgets.
QTEST_MAIN(TstTelasCaixa)
#include "tst_telas_caixa.moc"
