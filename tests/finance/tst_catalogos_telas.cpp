/*
 * Drives the finance catalogue screens as real widgets against the test database. The screens
 * covered are banks, bank accounts, account categories, payment forms and suppliers, and the tests
 * check their modes, pickers, validation messages and the postal-code lookup. Every slot opens
 * screens through Abrir, which builds them from Ctx(): the fixture connection, the shared TGerais
 * and the session parameters. init restores both permission flags and empties the five catalogue
 * tables, so every slot starts with full rights and new codes starting at 1. cleanup deletes every
 * top-level widget, so no screen survives into the next slot. Dialog texts are captured by a
 * TDialogosTesteEscopo in each slot.
 */
#include "app/u_Principal.h"
#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "finance/U_Bancos.h"
#include "finance/U_Categorias_Conta.h"
#include "finance/U_Contas_Bancarias.h"
#include "finance/U_Formas_Recebimento.h"
#include "finance/U_Fornecedor.h"
#include "platform/http/uCep.h"
#include "platform/ui/uDialogosTeste.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uFixtureBanco.h"

#include <QAction>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A loopback postal-code service: answers every request with one status and body
// and counts the requests.
class TServidorCep : public QObject {
public:
    // Sent verbatim after "HTTP/1.1 ". A test may change it between requests, as the supplier slot
    // does to make the lookup fail.
    QByteArray Status = "200 OK";
    // Returned unchanged to every request. Content-Length is taken from its byte size when each
    // reply is written, so a change between requests stays consistent.
    QByteArray Corpo;
    // Counts only requests whose headers arrived complete. The supplier slot reads it to prove
    // that a second Enter sent no request at all.
    int Pedidos = 0;

    TServidorCep()
    {
        // The loop drains every pending socket, because one newConnection signal can stand for
        // several connections. Each socket is deleted later, once the client disconnects.
        connect(&FServidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = FServidor.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Ler(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one on localhost. Base() reads that port
        // back, which is why tests never hard-code it.
        FServidor.listen(QHostAddress::LocalHost);
    }
    // Base URL handed to the screen's postal-code client in place of the public service.
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServidor.serverPort()); }

private:
    void Ler(QTcpSocket* s)
    {
        // Bytes are collected per socket until the blank line that ends the headers arrives. A
        // request split over several reads is therefore answered once, and any body after the
        // headers is ignored.
        FBuffer[s] += s->readAll();
        if (!FBuffer[s].contains("\r\n\r\n"))
            return;
        ++Pedidos;
        // The reply always declares JSON in UTF-8 and closes the connection, so every connection
        // serves exactly one request.
        s->write("HTTP/1.1 " + Status + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(Corpo.size()) + "\r\nConnection: close\r\n\r\n" + Corpo);
        s->disconnectFromHost();
    }
    QTcpServer FServidor;
    // Partial request bytes for each socket, keyed by the socket pointer.
    QHash<QTcpSocket*, QByteArray> FBuffer;
};

// Finds a child control by its object name, for screens that the test reaches only through the
// TF_Padrao base. A miss logs the name and returns null, so a wrong name shows in the log before
// the pointer is used.
template <typename T>
T* Filho(QWidget* tela, const char* nome)
{
    T* w = tela->findChild<T*>(QString::fromLatin1(nome));
    if (!w)
        qWarning("controle %s não encontrado", nome);
    return w;
}

} // namespace

// The finance catalogue screens, offscreen: modes, pickers, checks and the postal code.
class TstCatalogosTelas : public QObject {
    Q_OBJECT
    TFixtureBanco F;
    // Built in initTestCase once the tables exist, because it needs the connection. It is reset in
    // cleanupTestCase before the database it depends on.
    std::unique_ptr<TGerais> FGerais;
    // Temporary folder that serves as the session's executable directory. It is removed when the
    // test object is destroyed.
    QTemporaryDir FPasta;
    // A reference to the fixture's own session. Flipping permission flags here changes what open
    // screens see, because Ctx hands them this same object.
    TParametrosSQL& FSessao = F.Sessao;
    TConexao& C() { return F.C(); }
    // The fourth member of the context is left null for every screen these tests open.
    TContexto Ctx() { return {C(), *FGerais, FSessao, nullptr}; }

    void Executar(const QString& sql, const QVariantMap& p = {}) { F.Executar(sql, p); }
    QVariant Valor(const QString& sql, const QVariantMap& p = {}) { return F.Valor(sql, p); }
    // Writes a catalogue row directly, without any screen, and returns its generated Ordem through
    // RETURNING. Tests compare that key with the Tag property that pickers set on the caller's
    // labels.
    int Inserir(const QString& tabela, int codigo, const QString& nome)
    {
        TConsulta q(C(), QStringLiteral("Insert Into %1 (Codigo, Nome) Values (:c, :n) RETURNING Ordem").arg(tabela));
        q.Param(QStringLiteral("c"), codigo).Param(QStringLiteral("n"), nome);
        q.Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    // Follows the user's path: type into the search box, then click the search image. An empty
    // text is also sent this way.
    static void Pesquisar(TF_Padrao* tela, const QString& texto)
    {
        tela->edt_Pesquisar->setText(texto);
        tela->ImgPesquisa->click();
    }
    // Screens are created without a parent, so they are top-level widgets and cleanup deletes them
    // even if a test leaves them open.
    template <typename T>
    T* Abrir()
    {
        auto* t = new T(Ctx());
        t->show();
        return t;
    }

private slots:
    void initTestCase()
    {
        QUELVORA_EXIGIR_BANCO(F.Abrir());
        QVERIFY(F.CriarTabelas());
        FGerais = std::make_unique<TGerais>(C());
        FSessao.FOrdem_Usuario = QStringLiteral("3");
        FSessao.FCodigo_Usuario = QStringLiteral("1");
        // The session keeps the directory with a trailing separator.
        FSessao.FDiretorio_Executavel = FPasta.path() + QLatin1Char('/');
    }
    void cleanupTestCase()
    {
        // TGerais is dropped before the database, because it was built on the connection the
        // fixture owns.
        FGerais.reset();
        F.Banco.reset();
    }
    void init()
    {
        // Both rights are restored before each slot, because menu and fornecedor switch them off
        // partway through.
        FSessao.FCadastraPaciente_Perfil = true;
        FSessao.FCadastroBasico_Perfil = true;
        // Emptying these tables makes the next code 1. For example, contasBancarias expects "1" as
        // the new account's code, and fornecedorModoConta expects supplier code "1".
        F.Apagar({"KV_Bancos", "KV_Contas_Bancarias", "KV_Contas_Categorias", "KV_Formas_Recebimento",
                  "KV_Clinica_Fornecedor"});
    }
    void cleanup()
    {
        // Widgets created on the stack, such as the principal window or the target combo, are
        // already destroyed when their slot returns. Only heap screens remain here.
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }

    // Registered screens enable their menu items; payment forms need the basic-registry right.
    void menu()
    {
        TDialogosTesteEscopo dialogos;
        TF_Principal principal(Ctx());
        const QStringList classes{QStringLiteral("TF_Bancos"), QStringLiteral("TF_Contas_Bancarias"),
                                  QStringLiteral("TF_Categorias_Conta"), QStringLiteral("TF_Formas_Recebimento"),
                                  QStringLiteral("TF_Fornecedor")};
        // Before any screen is registered, each of the five menu actions is disabled.
        for (const QString& c : classes)
            QVERIFY(!principal.Acao(c)->isEnabled());
        // Each registration pairs a class name with a factory that builds the screen from the
        // context. Registering is what enables the action.
        principal.RegistrarTela(classes[0], [](TContexto& c) -> QWidget* { return new TF_Bancos(c); });
        principal.RegistrarTela(classes[1], [](TContexto& c) -> QWidget* { return new TF_Contas_Bancarias(c); });
        principal.RegistrarTela(classes[2], [](TContexto& c) -> QWidget* { return new TF_Categorias_Conta(c); });
        principal.RegistrarTela(classes[3], [](TContexto& c) -> QWidget* { return new TF_Formas_Recebimento(c); });
        principal.RegistrarTela(classes[4], [](TContexto& c) -> QWidget* { return new TF_Fornecedor(c); });

        FSessao.FCadastroBasico_Perfil = false;
        FSessao.FCadastraPaciente_Perfil = false;
        // With both rights off, the payment-forms action opens nothing and shows the permission
        // message.
        principal.Acao(classes[3])->trigger();
        QVERIFY(!principal.TelaAberta(classes[3]));
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sem permissão para esse recurso!"));
        const QStringList titulos{QStringLiteral("Bancos"), QStringLiteral("Contas Bancárias"),
                                  QStringLiteral("Categorias Conta"), QStringLiteral("Formas Recebimento"),
                                  QStringLiteral("Fornecedor")};
        // Only the basic-registry right comes back. The loop still opens all five screens, the
        // supplier screen included, while FCadastraPaciente_Perfil stays false.
        FSessao.FCadastroBasico_Perfil = true;
        for (int i = 0; i < classes.size(); ++i) {
            principal.Acao(classes[i])->trigger();
            // TelaAberta returns the open widget for the class name. The cast to TF_Padrao fails
            // for anything that is not one of the catalogue screens.
            auto* tela = qobject_cast<TF_Padrao*>(principal.TelaAberta(classes[i]));
            QVERIFY2(tela, qPrintable(classes[i]));
            QCOMPARE(tela->objectName(), classes[i]);
            QCOMPARE(tela->windowTitle(), titulos[i]);
            // The header label is the window title prefixed with "Cadastro - ".
            QCOMPARE(tela->LblTitulo->text(), QStringLiteral("Cadastro - ") + titulos[i]);
        }
    }

    // Search, create, check, inactivate and edit again, through the bank screen.
    void bancos()
    {
        TDialogosTesteEscopo dialogos;
        auto* tela = Abrir<TF_Bancos>();
        // New mode shows the register tab with the "Gravar Novo" caption, and the status group is
        // hidden because there is nothing to activate or inactivate yet.
        tela->ImgPesquisarNovo->click();
        QCOMPARE(tela->PgCtrlPrincipal->currentWidget(), tela->Tab_Cadastro);
        QCOMPARE(tela->BtnGravar->text(), QStringLiteral("Gravar Novo"));
        QVERIFY(tela->GpBoxStatus->isHidden());

        tela->edt_codigo->setText(QStringLiteral("341"));
        // A code alone is refused: the name warning appears, focus moves to the name field and no
        // row is written.
        tela->BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Informe o nome!"));
        QCOMPARE(tela->focusWidget(), tela->edt_nome);
        QCOMPARE(Valor(QStringLiteral("Select Count(*) From KV_Bancos")).toInt(), 0);

        // keyClicks is used instead of setText so the screen's handling of typed text runs.
        // Lower-case input comes out upper case.
        QTest::keyClicks(tela->edt_nome, QStringLiteral("itau"));
        QCOMPARE(tela->edt_nome->text(), QStringLiteral("ITAU"));
        // After a successful save the screen stays on the record in edit mode. The caption
        // changes, Inativar appears and focus goes to BtnNovo.
        tela->BtnGravar->click();
        QCOMPARE(tela->BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QVERIFY(!tela->ImgInativar->isHidden());
        QCOMPARE(tela->focusWidget(), tela->BtnNovo);

        // Inativar only marks the record. The database changes when it is saved: Inativo becomes
        // 1, and the count stays 1 because the save edits the row rather than adding one.
        tela->ImgInativar->click();
        tela->BtnGravar->click();
        QCOMPARE(Valor(QStringLiteral("Select Inativo From KV_Bancos Where Codigo = 341")).toInt(), 1);
        QCOMPARE(Valor(QStringLiteral("Select Count(*) From KV_Bancos")).toInt(), 1);

        // The prefix search still finds the inactivated bank. Opening it shows Ativar in place of
        // Inativar.
        Pesquisar(tela, QStringLiteral("ITA"));
        QCOMPARE(tela->LblTotalRegistros->text(), QStringLiteral("1"));
        tela->BtnEditar->click();
        QCOMPARE(tela->edt_codigo->text(), QStringLiteral("341"));
        QVERIFY(!tela->ImgAtivar->isHidden());
        QVERIFY(tela->ImgInativar->isHidden());
        // The whole flow produced exactly one dialog text, the missing-name warning. Successful
        // saves show none.
        QVERIFY(dialogos->Textos().size() == 1);
    }

    // The bank account screen fills its bank and holder through pickers and code look-ups.
    void contasBancarias()
    {
        TDialogosTesteEscopo dialogos;
        // The supplier is inserted before the screen opens. Its Ordem is kept to compare with the
        // Tag of the holder label.
        const int fornecedor = Inserir(QStringLiteral("KV_Clinica_Fornecedor"), 5, QStringLiteral("TITULAR LTDA"));
        auto* tela = Abrir<TF_Contas_Bancarias>();
        tela->ImgPesquisarNovo->click();
        // The code is 1 because init emptied the table, and the account type defaults to
        // "Corrente".
        QCOMPARE(tela->edt_codigo->text(), QStringLiteral("1"));
        QCOMPARE(tela->CBoxTipoConta->currentText(), QStringLiteral("Corrente"));

        // "Novo Cadastro" of the bank: a new bank, Yes to the question, back into the account.
        QPointer<TF_Padrao> banco = tela->NovoBanco();
        // The bank screen opened from the account runs with Tag 2 and starts on its register tab.
        // The QPointer becomes null once that screen deletes itself.
        QCOMPARE(banco->Tag(), 2);
        auto* edtCodigo = Filho<QLineEdit>(banco, "edt_codigo");
        QCOMPARE(banco->PgCtrlPrincipal->currentWidget(), banco->Tab_Cadastro);
        edtCodigo->setText(QStringLiteral("237"));
        Filho<QLineEdit>(banco, "edt_nome")->setText(QStringLiteral("BRADESCO"));
        // A Yes is queued for the question asked after saving. Answering Yes closes the bank
        // screen, and QTRY_VERIFY waits for the deferred deletion.
        dialogos->ResponderPergunta(true);
        Filho<QPushButton>(banco, "BtnGravar")->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Retornar a tela anterior ?"));
        QTRY_VERIFY(banco.isNull());
        const int ordemBanco = Valor(QStringLiteral("Select Ordem From KV_Bancos Where Codigo = 237")).toInt();
        // The account receives the new bank's code and name. The bank's Ordem is stored as the
        // label's Tag property, which is the key the account saves.
        QCOMPARE(tela->EdtCodBanco->text(), QStringLiteral("237"));
        QCOMPARE(tela->LblNomeBanco->text(), QStringLiteral("BRADESCO"));
        QCOMPARE(tela->LblNomeBanco->property("Tag").toInt(), ordemBanco);

        // "Buscar Fornecedor": the supplier registry in mode 3 hands the row back.
        QPointer<TF_Padrao> seletor = tela->BuscarFornecedor();
        QCOMPARE(seletor->objectName(), QStringLiteral("TF_Fornecedor"));
        // Searching and then clicking Editar on the found row hands the supplier back and closes
        // the registry.
        Pesquisar(seletor, QStringLiteral("TITULAR"));
        seletor->BtnEditar->click();
        QTRY_VERIFY(seletor.isNull());
        // Code 5 and the Ordem returned by Inserir arrive in the holder fields.
        QCOMPARE(tela->EdtCodFornecedor->text(), QStringLiteral("5"));
        QCOMPARE(tela->LblNomeFornecedor->property("Tag").toInt(), fornecedor);

        // Numbers that are not whole numbers never reach the database.
        tela->edt_nome->setText(QStringLiteral("POUPANCA CLINICA"));
        // "12a" is refused before any write. The message names the account number, focus goes to
        // it and the table stays empty.
        tela->edt_num_conta->setText(QStringLiteral("12a"));
        tela->edt_conta_dv->setText(QStringLiteral("1"));
        tela->edt_num_agencia->setText(QStringLiteral("0501"));
        tela->edt_agencia_dv->setText(QStringLiteral("2"));
        tela->CBoxTipoConta->setCurrentText(QStringLiteral("Poupança"));
        tela->BtnGravar->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Número da conta inválido! Informe somente números."));
        QCOMPARE(tela->focusWidget(), tela->edt_num_conta);
        QCOMPARE(Valor(QStringLiteral("Select Count(*) From KV_Contas_Bancarias")).toInt(), 0);
        // With digits only the account saves. The combo text "Poupança" is stored as the code
        // "CP".
        tela->edt_num_conta->setText(QStringLiteral("4567"));
        tela->BtnGravar->click();
        QCOMPARE(tela->BtnGravar->text(), QStringLiteral("Gravar Edição"));
        QCOMPARE(Valor(QStringLiteral("Select Tipo_Conta From KV_Contas_Bancarias")).toString(), QStringLiteral("CP"));

        // Edited again: savings shown as "Poupança", keys kept.
        tela->BtnNovo->click();
        // BtnNovo clears the chosen bank, shown by Tag -1, and puts the type back to "Corrente".
        QCOMPARE(tela->LblNomeBanco->property("Tag").toInt(), -1);
        QCOMPARE(tela->CBoxTipoConta->currentText(), QStringLiteral("Corrente"));
        Pesquisar(tela, QStringLiteral("POUP"));
        tela->BtnEditar->click();
        // Reading the record maps "CP" back to "Poupança" and restores the bank's Ordem into the
        // Tag.
        QCOMPARE(tela->CBoxTipoConta->currentText(), QStringLiteral("Poupança"));
        QCOMPARE(tela->LblNomeBanco->property("Tag").toInt(), ordemBanco);
        QCOMPARE(tela->edt_num_conta->text(), QStringLiteral("4567"));
        QCOMPARE(tela->edt_num_agencia->text(), QStringLiteral("0501"));   // branch numbers have four digits

        // Code look-ups: no hit clears the choice; an empty code keeps it.
        tela->EdtCodBanco->setText(QStringLiteral("999"));
        // setText does not emit editingFinished, so the test emits it to run the code look-up.
        emit tela->EdtCodBanco->editingFinished();
        // Code 999 matches no bank, so both the name and the Tag (-1) are cleared.
        QCOMPARE(tela->LblNomeBanco->text(), QString());
        QCOMPARE(tela->LblNomeBanco->property("Tag").toInt(), -1);
        tela->EdtCodBanco->setText(QStringLiteral("237"));
        emit tela->EdtCodBanco->editingFinished();
        QCOMPARE(tela->LblNomeBanco->property("Tag").toInt(), ordemBanco);
        // The emptied field leaves the Tag at the bank chosen before, even though the field now
        // shows nothing.
        tela->EdtCodBanco->clear();
        emit tela->EdtCodBanco->editingFinished();
        QCOMPARE(tela->LblNomeBanco->property("Tag").toInt(), ordemBanco);

        // "Buscar Banco": mode 1 returns the row chosen.
        Inserir(QStringLiteral("KV_Bancos"), 1, QStringLiteral("BANCO DO BRASIL"));
        // BuscarBanco opens the bank registry with Tag 1. Editar on the found row sends that row
        // back.
        seletor = tela->BuscarBanco();
        QCOMPARE(seletor->Tag(), 1);
        Pesquisar(seletor, QStringLiteral("1"));
        seletor->BtnEditar->click();
        QTRY_VERIFY(seletor.isNull());
        QCOMPARE(tela->LblNomeBanco->text(), QStringLiteral("BANCO DO BRASIL"));
        // Saving again stores the newly chosen bank. The join through Ordem_Banco yields code 1.
        tela->BtnGravar->click();
        QCOMPARE(Valor(QStringLiteral("Select B.Codigo From KV_Contas_Bancarias CB Inner Join KV_Bancos B"
                                      " On B.Ordem = CB.Ordem_Banco")).toInt(), 1);
    }

    // Categories opened by the receivables screen (tag 2): Editar does nothing, and a
    // new category comes back selected in the caller's list.
    void categoriasModoRetorno()
    {
        TDialogosTesteEscopo dialogos;
        // The seeded category takes code 1, so the one created next gets code 2.
        Inserir(QStringLiteral("KV_Contas_Categorias"), 1, QStringLiteral("ALUGUEL"));
        // The caller's combo. DefinirComboDestino makes the category screen refill it and select
        // the new entry on return.
        QComboBox destino;
        QPointer<TF_Categorias_Conta> tela = Abrir<TF_Categorias_Conta>();
        tela->setTag(2);
        tela->DefinirComboDestino(&destino);
        Pesquisar(tela, QString());
        tela->BtnEditar->click();
        // Editar leaves the screen on the search tab.
        QCOMPARE(tela->PgCtrlPrincipal->currentWidget(), tela->Tab_Pesquisa);

        tela->ImgPesquisarNovo->click();
        // The next code is one past the seeded category.
        QCOMPARE(tela->edt_codigo->text(), QStringLiteral("2"));
        tela->edt_nome->setText(QStringLiteral("ENERGIA"));
        tela->BtnGravar->click();   // No: stays on the record
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Retornar a tela anterior ?"));
        QVERIFY(tela->isVisible());
        QCOMPARE(destino.count(), 0);
        dialogos->ResponderPergunta(true);
        // The first click already wrote the record, and the final count is 2, not 3. So this
        // second click saves the same record again and, with Yes queued, closes the screen.
        tela->BtnGravar->click();
        QTRY_VERIFY(tela.isNull());
        // Three items: an empty first item, then both categories in "code - name" form, with the
        // new one selected. The combo's Tag property holds the new category's Ordem.
        QCOMPARE(destino.count(), 3);
        QCOMPARE(destino.itemText(0), QString());
        QCOMPARE(destino.currentText(), QStringLiteral("2 - ENERGIA"));
        QCOMPARE(destino.property("Tag").toInt(),
                 Valor(QStringLiteral("Select Ordem From KV_Contas_Categorias Where Codigo = 2")).toInt());
        QCOMPARE(Valor(QStringLiteral("Select Count(*) From KV_Contas_Categorias")).toInt(), 2);
    }

    // Payment forms: the code field is read-only and proposes 5, one past the seeded code 4 rather
    // than the row count plus one. Inactivating PIX is saved, and the whole flow raises no
    // message.
    void formasRecebimento()
    {
        TDialogosTesteEscopo dialogos;
        Inserir(QStringLiteral("KV_Formas_Recebimento"), 4, QStringLiteral("PIX"));
        auto* tela = Abrir<TF_Formas_Recebimento>();
        tela->ImgPesquisarNovo->click();
        QVERIFY(tela->edt_codigo->isReadOnly());
        QCOMPARE(tela->edt_codigo->text(), QStringLiteral("5"));
        tela->edt_nome->setText(QStringLiteral("CARTAO"));
        tela->BtnGravar->click();
        QCOMPARE(Valor(QStringLiteral("Select Nome From KV_Formas_Recebimento Where Codigo = 5")).toString(),
                 QStringLiteral("CARTAO"));
        Pesquisar(tela, QStringLiteral("PIX"));
        tela->BtnEditar->click();
        tela->ImgInativar->click();
        tela->BtnGravar->click();
        QCOMPARE(Valor(QStringLiteral("Select Inativo From KV_Formas_Recebimento Where Codigo = 4")).toInt(), 1);
        // No message was shown at any step, neither on saving nor on inactivating.
        QVERIFY(dialogos->Mensagens().isEmpty());
    }

    // Suppliers: the right to register, the document mask and the postal code.
    void fornecedor()
    {
        TDialogosTesteEscopo dialogos;
        // Loopback service answering every lookup with one fixed address in JSON.
        TServidorCep servidor;
        servidor.Corpo = R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar",)"
                         R"("bairro":"Sé","localidade":"São Paulo","uf":"SP"})";
        auto* tela = Abrir<TF_Fornecedor>();
        // Points the screen's postal-code client at the loopback server instead of the public
        // service.
        tela->Cep()->DefinirEndereco(servidor.Base());
        // The search opens filtered to active suppliers and to names containing the text.
        QCOMPARE(tela->CBoxStatus->currentText(), QStringLiteral("Ativos"));
        QCOMPARE(tela->CBoxTipoFiltro->currentText(), QStringLiteral("Contendo"));

        // Without the patient-registration right, New is refused with the permission message and
        // the screen stays on the search tab.
        FSessao.FCadastraPaciente_Perfil = false;
        tela->edt_Pesquisar->setText(QStringLiteral("ACME"));
        tela->ImgPesquisarNovo->click();
        QCOMPARE(dialogos->Ultimo(), QStringLiteral("Sem permissão para esse recurso!"));
        QCOMPARE(tela->PgCtrlPrincipal->currentWidget(), tela->Tab_Pesquisa);
        FSessao.FCadastraPaciente_Perfil = true;
        // With the right back, New carries the search text "ACME" into the name field and starts
        // with person type "J".
        tela->ImgPesquisarNovo->click();
        QCOMPARE(tela->edt_nome->text(), QStringLiteral("ACME"));
        QCOMPARE(tela->CBoxPessoa->currentText(), QStringLiteral("J"));

        // The document mask follows the person type: eleven digits are formatted for "F" and
        // fourteen for "J".
        tela->CBoxPessoa->setCurrentText(QStringLiteral("F"));
        tela->Medt_CPF_CNPJ->setText(QStringLiteral("52998224725"));
        QCOMPARE(tela->Medt_CPF_CNPJ->text(), QStringLiteral("529.982.247-25"));
        tela->CBoxPessoa->setCurrentText(QStringLiteral("J"));
        tela->Medt_CPF_CNPJ->setText(QStringLiteral("12345678000195"));
        QCOMPARE(tela->Medt_CPF_CNPJ->text(), QStringLiteral("12.345.678.0001-95"));

        // Enter on the postal code fills the address once; again only when street and district are empty.
        tela->MEdt_Cep->setText(QStringLiteral("01001000"));
        // Enter starts the lookup. The reply arrives asynchronously, hence QTRY_COMPARE. Street,
        // district, city and state are filled and focus moves to the number field.
        QTest::keyClick(tela->MEdt_Cep, Qt::Key_Return);
        QTRY_COMPARE(tela->edt_endereco->text(), QStringLiteral("Praça da Sé"));
        QCOMPARE(tela->edt_bairro->text(), QStringLiteral("Sé"));
        QCOMPARE(tela->edt_cidade->text(), QStringLiteral("São Paulo"));
        QCOMPARE(tela->cbox_estado->currentText(), QStringLiteral("SP"));
        QCOMPARE(tela->focusWidget(), tela->edt_numero);
        QCOMPARE(servidor.Pedidos, 1);
        // With street and district filled, Enter sends nothing. qWait gives any request time to
        // reach the server before the count is checked.
        QTest::keyClick(tela->MEdt_Cep, Qt::Key_Return);
        QTest::qWait(100);
        QCOMPARE(servidor.Pedidos, 1);
        // Clearing street and district makes the same postal code query the service again: request
        // 2.
        tela->edt_endereco->clear();
        tela->edt_bairro->clear();
        QTest::keyClick(tela->MEdt_Cep, Qt::Key_Return);
        QTRY_COMPARE(servidor.Pedidos, 2);
        QTRY_COMPARE(tela->edt_bairro->text(), QStringLiteral("Sé"));

        // A failing service says so and leaves the address as it was.
        servidor.Status = "500 Internal Server Error";
        // The body is still valid JSON, but the error status alone makes the screen report a
        // failure and keep the street it had.
        tela->MEdt_Cep->setText(QStringLiteral("20040002"));
        QTest::keyClick(tela->MEdt_Cep, Qt::Key_Return);
        QTRY_VERIFY(dialogos->Ultimo().startsWith(QStringLiteral("Não foi possível consultar o CEP")));
        QCOMPARE(tela->edt_endereco->text(), QStringLiteral("Praça da Sé"));
        // The field goes back to the postal code looked up earlier before the record is saved.
        tela->MEdt_Cep->setText(QStringLiteral("01001000"));

        tela->BtnGravar->click();
        QCOMPARE(tela->BtnGravar->text(), QStringLiteral("Gravar Edição"));
        // The first supplier gets id 1. Postal code and document are stored as digits only.
        QCOMPARE(tela->edt_id->text(), QStringLiteral("1"));
        QCOMPARE(Valor(QStringLiteral("Select Cep From KV_Clinica_Fornecedor")).toString(), QStringLiteral("01001000"));
        QCOMPARE(Valor(QStringLiteral("Select CPF_CNPJ From KV_Clinica_Fornecedor")).toString(),
                 QStringLiteral("12345678000195"));

        // Edited again: the postal code under its mask, the document without punctuation under its mask.
        tela->BtnNovo->click();
        // The cleared masked field shows only the mask's literal "-".
        QCOMPARE(tela->MEdt_Cep->text(), QStringLiteral("-"));
        // With "Iniciado", the search matches names that start with the text, so "AC" finds the
        // one supplier.
        tela->CBoxTipoFiltro->setCurrentText(QStringLiteral("Iniciado"));
        Pesquisar(tela, QStringLiteral("AC"));
        QCOMPARE(tela->LblTotalRegistros->text(), QStringLiteral("1"));
        tela->BtnEditar->click();
        QCOMPARE(tela->MEdt_Cep->text(), QStringLiteral("01001-000"));
        // CepAtual gives the digits of the masked field.
        QCOMPARE(tela->CepAtual(), QStringLiteral("01001000"));
        QCOMPARE(tela->Medt_CPF_CNPJ->text(), QStringLiteral("12.345.678.0001-95"));
        QCOMPARE(tela->edt_cidade->text(), QStringLiteral("São Paulo"));
        // Editing a found record puts focus on BtnNovo, as after a save.
        QCOMPARE(tela->focusWidget(), tela->BtnNovo);

        // Backspace empties the whole postal code.
        tela->MEdt_Cep->setFocus();
        QTest::keyClick(tela->MEdt_Cep, Qt::Key_Backspace);
        // Digitos keeps only the digits, so an empty result means no digit survived the single
        // Backspace.
        QCOMPARE(CadastroFinanceiro::Digitos(tela->MEdt_Cep->text()), QString());
    }

    // Mode 3: a new supplier goes back to the bank account after Yes.
    void fornecedorModoConta()
    {
        TDialogosTesteEscopo dialogos;
        // The account screen opens the supplier registry straight on its register tab through
        // NovoFornecedor.
        auto* conta = Abrir<TF_Contas_Bancarias>();
        QPointer<TF_Padrao> seletor = conta->NovoFornecedor();
        QCOMPARE(seletor->PgCtrlPrincipal->currentWidget(), seletor->Tab_Cadastro);
        Filho<QLineEdit>(seletor, "edt_nome")->setText(QStringLiteral("BANCO COMO FORNECEDOR"));
        dialogos->ResponderPergunta(true);
        Filho<QPushButton>(seletor, "BtnGravar")->click();
        QTRY_VERIFY(seletor.isNull());
        // The new supplier gets code 1 because init emptied the table. Its Ordem is placed in the
        // holder label's Tag.
        QCOMPARE(conta->EdtCodFornecedor->text(), QStringLiteral("1"));
        QCOMPARE(conta->LblNomeFornecedor->text(), QStringLiteral("BANCO COMO FORNECEDOR"));
        QCOMPARE(conta->LblNomeFornecedor->property("Tag").toInt(),
                 Valor(QStringLiteral("Select Ordem From KV_Clinica_Fornecedor")).toInt());
    }
};

// QTEST_MAIN gives the test a full widget application, which the screens need even offscreen.
QTEST_MAIN(TstCatalogosTelas)
#include "tst_catalogos_telas.moc"
