/*
 * Drives the chat window and the chat notifier the way users would, against a real test database
 * prepared by TFixtureChat. initTestCase builds two sessions that share one temporary data root:
 * ANA in the desk profile and CAIO among the doctors. init empties the three chat tables and the
 * recorded dialogs before each test, so every test starts with no messages or notifications. Abrir
 * keeps each window's context in FContextos so the context outlives the window. Tests swap the
 * window's file, folder and sound hooks for lambdas so that no real dialog or sound is used.
 */
#include "app/U_ParametrosGerais.h"
#include "messaging/u_Chat.h"
#include "messaging/u_ChatMensagem.h"
#include "messaging/u_Emoticons.h"
#include "messaging/u_NotificadorChat.h"
#include "messaging/u_NovoChat.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogosTeste.h"
#include "uFixtureChat.h"

#include <QLabel>
#include <QTextBrowser>
#include <QTextBlock>
#include <QCalendarWidget>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The chat window and the notifier, driven as the users would.
class TstChatTela : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureChat> F;
    // Receives every dialog the code under test shows, so texts can be checked with Mostrou
    // without blocking the run.
    TDialogosTeste FDialogos;
    // Sessions built once in initTestCase and reused by every test.
    TParametrosSQL FAna, FCaio;
    // Data root shared by both sessions; QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir FRaiz;

    // Opens a chat window for a session, with the same show-then-Iniciar order every test relies
    // on.
    std::unique_ptr<TFrmChat> Abrir(TParametrosSQL& sessao)
    {
        TContexto c{F->C(), *F->Gerais, sessao, nullptr};
        // The context is stored before the window is built, and the window receives the stored
        // copy rather than the local c, which dies when Abrir returns.
        FContextos.push_back(std::make_unique<TContexto>(c));
        auto chat = std::make_unique<TFrmChat>(*FContextos.back());
        // Closing must not delete the window, because the returned unique_ptr owns it.
        chat->setAttribute(Qt::WA_DeleteOnClose, false);
        chat->show();
        chat->Iniciar();
        return chat;
    }
    std::vector<std::unique_ptr<TContexto>> FContextos;

    // MatchRecursive also searches profile children. Returns nullptr when no item matches, which
    // tests use to prove a user is not listed.
    QTreeWidgetItem* No(TFrmChat& chat, const QString& texto)
    {
        const auto itens = chat.TreeOnline->findItems(texto, Qt::MatchExactly | Qt::MatchRecursive);
        return itens.isEmpty() ? nullptr : itens.first();
    }
    // Sending goes through the Return key handler of the input, not through a direct call.
    void Digitar(TFrmChat& chat, const QString& texto)
    {
        chat.REdtEnviar->setPlainText(texto);
        QTest::keyClick(chat.REdtEnviar, Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        DefinirDialogos(&FDialogos);
        F = std::make_unique<TFixtureChat>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
        // Sessao fills only the order fields, so the nickname and data root are set here.
        FAna = F->Sessao(F->Ana, F->Recepcao);
        FAna.FApelido_Usuario = QStringLiteral("ANA");
        FAna.FRaiz_Dados = FRaiz.path();
        FCaio = F->Sessao(F->Caio, F->Medicos);
        FCaio.FApelido_Usuario = QStringLiteral("CAIO");
        FCaio.FRaiz_Dados = FRaiz.path();
    }
    void cleanupTestCase()
    {
        // The dialog sink is detached before the fixture is destroyed.
        DefinirDialogos(nullptr);
        F.reset();
    }
    void init()
    {
        // Only the chat tables are emptied; users, profiles and the online list stay as Preparar
        // left them.
        for (const char* t : {"KV_Chat", "KV_Chat_Notificar", "KV_Chat_Perfils"})
            F->Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        FDialogos.Limpar();
    }

    void arvoreEDestino()
    {
        auto chat = Abrir(FAna);
        QCOMPARE(chat->windowTitle(), QStringLiteral("BatePapo"));
        QCOMPARE(chat->TreeOnline->headerItem()->text(0), QStringLiteral("ONLINE"));
        QTreeWidgetItem* todos = No(*chat, QStringLiteral("TODOS"));
        QVERIFY(todos);
        QVERIFY(todos->font(0).italic());
        QCOMPARE(todos->foreground(0).color(), QColor(Qt::blue));
        QTreeWidgetItem* caio = No(*chat, QStringLiteral("CAIO"));
        QVERIFY(caio && caio->font(0).bold());
        QVERIFY(caio->parent()->isExpanded());
        // The signed-in user does not appear in her own tree.
        QVERIFY(!No(*chat, QStringLiteral("ANA")));

        // Nothing chosen yet.
        Digitar(*chat, QStringLiteral("oi"));
        // With no destination chosen, both a send and the emoticon button report the same status,
        // and the emoticon panel stays hidden.
        QCOMPARE(chat->Painel(3), QStringLiteral("Selecione um destino"));
        chat->EmotionClick();
        QCOMPARE(chat->Painel(2), QStringLiteral("Selecione um destino"));
        QVERIFY(!chat->PnlEmoticons->isVisible());

        // The profile node shows its online count. Of the two doctors only Caio is online, so the
        // node is "MEDICOS (1)" and the notify list holds only Caio.
        chat->EscolherDestino(No(*chat, QStringLiteral("MEDICOS (1)")));
        QCOMPARE(chat->Painel(1), QStringLiteral("PERFIL"));
        QCOMPARE(chat->Painel(2), QStringLiteral("MEDICOS"));
        QCOMPARE(chat->ListaNotificar(), QList<int>{F->Caio});
        QVERIFY(!chat->TimerMensagens->isActive());   // until the next send
        QVERIFY(chat->TimerArvore->isActive());
        chat->EscolherDestino(todos);
        QCOMPARE(chat->ListaNotificar(), (QList<int>{F->Beto, F->Caio}));
        chat->EscolherDestino(caio);
        QCOMPARE(chat->Painel(1), QStringLiteral("USUÁRIO"));
        QCOMPARE(chat->Painel(2), QStringLiteral("CAIO"));

        // An empty input is refused with a status text, and nothing is written to KV_Chat.
        chat->REdtEnviar->clear();
        QTest::keyClick(chat->REdtEnviar, Qt::Key_Return);
        QCOMPARE(chat->Painel(3), QStringLiteral("Digite uma mensagem"));
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat")), 0);
    }

    // Text with Enter, an emoticon typed in lower case, the panels and the pause rules.
    void enviarEMostrar()
    {
        auto chat = Abrir(FAna);
        chat->EscolherDestino(No(*chat, QStringLiteral("CAIO")));
        // The whole text is selected before the bold action fires, so the bold format covers the
        // entire message.
        chat->REdtEnviar->setPlainText(QStringLiteral("Bom dia"));
        chat->REdtEnviar->selectAll();
        chat->findChild<QAction*>(QStringLiteral("BtnNegrito"))->trigger();
        QTest::keyClick(chat->REdtEnviar, Qt::Key_Return);
        QCOMPARE(chat->Painel(3), QStringLiteral("Mensagem enviada"));
        QVERIFY(chat->REdtEnviar->toPlainText().isEmpty());
        QVERIFY(chat->TimerMensagens->isActive());
        // A direct message creates exactly one notification row, for its recipient.
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar"), QStringLiteral("Ordem_Usuario = :u"), {{"u", F->Caio}}), 1);

        Digitar(*chat, QStringLiteral("#feliz"));
        chat->EmotionClick();
        QVERIFY(chat->PnlEmoticons->isVisible());
        chat->PnlEmoticons->findChild<QToolButton*>(QStringLiteral("Emoticon_OK"))->click();
        QCOMPARE(chat->Painel(2), QStringLiteral("Texto enviado"));
        QVERIFY(!chat->PnlEmoticons->isVisible());

        // Panels come oldest first: the bold text, the emoticon typed as text, and the one picked
        // with the OK button.
        const QList<TPainelMensagem*> paineis = chat->Paineis();
        QCOMPARE(paineis.size(), 3);
        QVERIFY(paineis[0]->Texto);
        QCOMPARE(paineis[0]->Texto->toPlainText(), QStringLiteral("Bom dia"));
        // The first character's format is checked to prove that the rich text survived storage.
        QVERIFY(paineis[0]->Texto->document()->begin().begin().fragment().charFormat().fontWeight() > QFont::Normal);
        QCOMPARE(paineis[0]->LblDePara->text(), QStringLiteral("ANA fala para Usuário: CAIO"));
        QCOMPARE(paineis[0]->Fundo(), QColor(QStringLiteral("#E3F0E3")));
        QCOMPARE(paineis[1]->Emoticon(), 12);
        QCOMPARE(paineis[1]->height(), 80);
        QCOMPARE(paineis[2]->Emoticon(), 0);
        // Panel width follows the conversation viewport, 80 pixels narrower.
        QCOMPARE(paineis[0]->width(), chat->ScrollConversa->viewport()->width() - 80);

        // Caio's side: one message to all is orange and not his own.
        F->Executar(QStringLiteral("UPDATE KV_Chat SET Ordem_Perfil_Destino = 0, Ordem_Usuario_Destino = -1"
                                   " WHERE Ordem = (SELECT MAX(Ordem) FROM KV_Chat)"));
        auto outro = Abrir(FCaio);
        const QList<TPainelMensagem*> dele = outro->Paineis();
        QCOMPARE(dele.size(), 3);
        // Ana's message arrives white on Caio's side, unlike the green her own window uses.
        QCOMPARE(dele[0]->Fundo(), QColor(Qt::white));
        QCOMPARE(dele[2]->Fundo(), QColor(QStringLiteral("#FFCEB7")));

        // A click in the input pauses loading; a past date empties the view; today resumes.
        QTest::mouseClick(chat->REdtEnviar->viewport(), Qt::LeftButton);
        QVERIFY(!chat->TimerMensagens->isActive());
        chat->LblDataClick();
        QVERIFY(chat->Calendario->isVisible());
        QTest::keyClick(chat->Calendario, Qt::Key_Escape);
        QVERIFY(!chat->Calendario->isVisible());
        // A past date shows no panels and keeps loading paused. Choosing today reloads the three
        // panels and restarts the timer.
        chat->EscolherData(QDate::currentDate().addDays(-1));
        QCOMPARE(chat->LblData->text(), QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(chat->Paineis().isEmpty());
        QVERIFY(!chat->TimerMensagens->isActive());
        chat->EscolherData(QDate::currentDate());
        QCOMPARE(chat->Paineis().size(), 3);
        QVERIFY(chat->TimerMensagens->isActive());
    }

    void arquivoIdaEVolta()
    {
        QTemporaryDir origem;
        const QString caminho = origem.filePath(QStringLiteral("receita.pdf"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The explicit length of 10 keeps the embedded zero byte, which the plain C-string
        // constructor would stop at.
        f.write(QByteArray("%PDF-1.4\0\xff", 10));
        f.close();
        auto ana = Abrir(FAna);
        ana->EscolherDestino(No(*ana, QStringLiteral("CAIO")));
        // Replaces the file picker, so the click sends this path directly.
        ana->EscolherArquivo = [caminho] { return caminho; };
        ana->ImgArquivo->click();
        QCOMPARE(ana->Painel(3), QStringLiteral("Arquivo enviado"));

        auto caio = Abrir(FCaio);
        QCOMPARE(caio->Paineis().size(), 1);
        QToolButton* baixar = caio->Paineis()[0]->ImgBaixar;
        QVERIFY(baixar);
        QCOMPARE(baixar->toolTip(), QStringLiteral("Baixar"));
        QString inicial, aberta;
        QTemporaryDir destino;
        // The hooks record the folder offered first and the folder opened after saving.
        caio->EscolherPasta = [&](const QString& i) { inicial = i; return destino.path(); };
        caio->AbrirPasta = [&](const QString& p) { aberta = p; };
        baixar->click();
        // A second download of the same file is expected to land as "RECEITA (2).pdf". The base
        // name comes back upper case while the extension keeps its case.
        baixar->click();
        // The folder offered first is named Doc and must already exist when the picker opens.
        QCOMPARE(QDir(inicial).dirName(), QStringLiteral("Doc"));
        QVERIFY(QDir(inicial).exists());
        QCOMPARE(aberta, destino.path());
        QFile baixado(destino.filePath(QStringLiteral("RECEITA.pdf")));
        QVERIFY(baixado.open(QIODevice::ReadOnly));
        QCOMPARE(baixado.readAll(), QByteArray("%PDF-1.4\0\xff", 10));
        QVERIFY(QFileInfo::exists(destino.filePath(QStringLiteral("RECEITA (2).pdf"))));
        // Cancelling the folder choice writes nothing.
        caio->EscolherPasta = [](const QString&) { return QString(); };
        baixar->click();
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files).size(), 2);
    }

    // Two messages waiting: two pop-ups, oldest first, the second only after the
    // first has closed; the sound with each; a second instance of the same user
    // announces nothing already announced.
    void notificador()
    {
        // Each notifier gets its own timer, so each one's start and stop state can be checked
        // separately.
        QTimer timer, timerOutro;
        timer.setInterval(10000);
        TContexto c{F->C(), *F->Gerais, FCaio, nullptr};
        TNotificadorChat n(c, &timer);
        // A short stay lets the first pop-up close on its own within the 5000 ms wait below.
        n.Permanencia = 100;
        int sons = 0;
        n.TocarSom = [&sons] { ++sons; };
        // The second instance reads through its own cloned connection, as a second copy of the
        // program would.
        auto conexao2 = F->C().Clonar();
        TContexto c2{*conexao2, *F->Gerais, FCaio, nullptr};
        TNotificadorChat outro(c2, &timerOutro);
        outro.TocarSom = [] {};
        QSignalSpy tratado(&n, &TNotificadorChat::Tratado);
        QSignalSpy tratadoOutro(&outro, &TNotificadorChat::Tratado);

        n.Verificar();
        // With nothing waiting, Tratado is still emitted, but no pop-up appears.
        QVERIFY(tratado.wait(5000));
        QVERIFY(!n.Aviso());

        TChat chat(F->C(), FAna);
        // One message goes straight to Caio and one to the MEDICOS profile; both list Caio to
        // notify.
        chat.EnviarTexto(false, F->Caio, TChat::RtfDe(QStringLiteral("1")), {F->Caio});
        chat.EnviarTexto(true, F->Medicos, TChat::RtfDe(QStringLiteral("2")), {F->Caio});
        timer.start();
        n.Verificar();
        QVERIFY(tratado.wait(5000));
        QVERIFY(n.Aviso());
        QCOMPARE(n.Aviso()->windowTitle(), QStringLiteral("Novo Chat"));
        QCOMPARE(n.Aviso()->LblDe->text(), QStringLiteral("De: ANA"));
        QCOMPARE(n.Aviso()->LblPara->text(), QStringLiteral("Para: CAIO"));
        QVERIFY(n.Aviso()->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(n.Aviso()->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(sons, 1);
        // The poll timer stays stopped while a pop-up is on screen.
        QVERIFY(!timer.isActive());
        n.Verificar();   // ignored while the pop-up is up
        QVERIFY(!n.Ocupado());

        // The other instance finds the second one, the first is marked already.
        outro.Verificar();
        QVERIFY(tratadoOutro.wait(5000));
        QVERIFY(outro.Aviso());
        QCOMPARE(outro.Aviso()->LblPara->text(), QStringLiteral("Para: MEDICOS"));
        outro.Aviso()->close();

        // QPointer turns null once the pop-up has been deleted; that is what the QTRY waits for.
        QPointer<TFrmNovoChat> primeiro = n.Aviso();
        QTRY_VERIFY_WITH_TIMEOUT(!primeiro, 5000);
        QVERIFY(timer.isActive());
        n.Verificar();
        QVERIFY(tratado.wait(5000));
        // Both rows are now marked, so this pass shows nothing and plays no second sound.
        QVERIFY(!n.Aviso());   // nothing left for this user
        QCOMPARE(sons, 1);
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar"), QStringLiteral("Notificado = 0")), 0);
    }

    // The size limit is kept on the parameters screen and refuses larger files.
    void limiteNosParametros()
    {
        TContexto c{F->C(), *F->Gerais, FAna, nullptr};
        TF_Parametros tela(c);
        tela.show();
        // 20 is the stored limit, read in MB.
        QCOMPARE(tela.EdtTamanho_Max_Arquivo_Chat->value(), 20);
        tela.EdtTamanho_Max_Arquivo_Chat->setValue(1);
        // The value is saved on editingFinished, so the signal is emitted by hand after setValue.
        emit tela.EdtTamanho_Max_Arquivo_Chat->editingFinished();
        // 1 MB works out as 1 * 1024 * 1024 = 1048576 bytes.
        QCOMPARE(TChat(F->C(), FAna).LimiteArquivo(), qint64(1024 * 1024));

        QTemporaryDir pasta;
        const QString grande = pasta.filePath(QStringLiteral("grande.pdf"));
        QFile f(grande);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit is enough for the file to be refused.
        f.write(QByteArray(1024 * 1024 + 1, 'x'));
        f.close();
        auto chat = Abrir(FAna);
        chat->EscolherDestino(No(*chat, QStringLiteral("CAIO")));
        chat->EscolherArquivo = [grande] { return grande; };
        chat->ImgArquivo->click();
        QVERIFY(FDialogos.Mostrou(QStringLiteral("O arquivo passa do limite de 1 MB.")));
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat")), 0);
        // init does not reset the parameters table, so the limit is put back for later tests.
        F->Executar(QStringLiteral("UPDATE KV_Clinica_Parametros SET Tamanho_Max_Arquivo_Chat = 20"));
    }

    // An answer arriving after sign-off announces nothing.
    void respostaDepoisDeSair()
    {
        // A copy, so that signing off below leaves FCaio intact for other tests.
        TParametrosSQL sessao = FCaio;
        QTimer timer;
        TContexto c{F->C(), *F->Gerais, sessao, nullptr};
        TNotificadorChat n(c, &timer);
        n.TocarSom = [] {};
        TChat(F->C(), FAna).EnviarTexto(false, F->Caio, TChat::RtfDe(QStringLiteral("x")), {F->Caio});
        QSignalSpy tratado(&n, &TNotificadorChat::Tratado);
        n.Verificar();
        // Sign-off happens after the check has started but before its result is handled. The row
        // stays unmarked (Notificado = 0).
        sessao.LimparUsuario();
        QVERIFY(tratado.wait(5000));
        QVERIFY(!n.Aviso());
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar"), QStringLiteral("Notificado = 0")), 1);
    }
};

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(TstChatTela)
#include "tst_chat_tela.moc"
