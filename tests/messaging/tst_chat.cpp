/*
 * Runs the chat's database rules against the TFixtureChat database. The fixture is built once per
 * class, and the chat tables are emptied before every test. Textos and Enviar wrap TChat. Each
 * opens a session for one user and profile, then either loads a day's messages as plain text or
 * sends one. The tests check the contact tree and its notify lists, who sees each message,
 * incremental loading, notification rows, refused sends, file attachments, and the notification
 * queue that TNotificacaoChat reads and marks.
 */
#include "messaging/uChat.h"
#include "messaging/uChatNotificacao.h"
#include "platform/rtf/uRtf.h"
#include "uFixtureChat.h"

#include <QTemporaryDir>
#include <QtTest>

// The chat's database rules on both engines: the tree, sending, who sees what,
// files, and the notification check.
class TstChat : public QObject {
    Q_OBJECT
    std::unique_ptr<TFixtureChat> F;

    // Loads the day as the given user and profile and turns each RTF message into plain text. A
    // set makes the comparison ignore order.
    QSet<QString> Textos(int usuario, int perfil, const QDate& dia = QDate::currentDate())
    {
        const TParametrosSQL s = F->Sessao(usuario, perfil);
        QSet<QString> textos;
        for (const TMensagemChat& m : TChat(F->C(), s).Carregar(dia))
            textos << TRtf::TextoPlano(m.Msg);
        return textos;
    }
    // The notify list comes from the sender's own tree. Any result other than Enviado is returned
    // as -1, which is why callers check the value is greater than 0.
    int Enviar(int de, int perfilDe, bool perfil, int destino, const QString& texto)
    {
        const TParametrosSQL s = F->Sessao(de, perfilDe);
        TChat chat(F->C(), s);
        const auto r = chat.EnviarTexto(perfil, destino, TChat::RtfDe(texto),
                                        TChat::Notificar(chat.Arvore(), perfil, destino));
        return r.Resultado == TChat::TResultado::Enviado ? r.Ordem : -1;
    }

private slots:
    // The fixture lives for the whole class. The database check runs before Preparar, and a failed
    // Preparar fails initTestCase.
    void initTestCase()
    {
        F = std::make_unique<TFixtureChat>();
        QUELVORA_EXIGIR_BANCO(F->Banco);
        QVERIFY(F->Preparar());
    }
    void cleanupTestCase() { F.reset(); }
    void init()
    {
        // Emptying all three chat tables before each test lets later counts of KV_Chat and
        // KV_Chat_Notificar start from zero.
        for (const char* t : {"KV_Chat", "KV_Chat_Notificar", "KV_Chat_Perfils"})
            F->Executar(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    void arvoreSemLimites()
    {
        const TParametrosSQL s = F->Sessao(F->Ana, F->Recepcao);
        const QList<TNoChat> arvore = TChat(F->C(), s).Arvore();
        QVERIFY(arvore.size() >= 4);
        QVERIFY(arvore[0].Todos);
        QCOMPARE(arvore[0].Texto(), QStringLiteral("TODOS"));
        QHash<QString, TNoChat> nos;
        for (const TNoChat& no : arvore)
            nos.insert(no.Nome, no);
        // The viewer counts but is not listed.
        QCOMPARE(nos[QStringLiteral("RECEPCAO")].Texto(), QStringLiteral("RECEPCAO (2)"));
        QCOMPARE(nos[QStringLiteral("RECEPCAO")].Usuarios.size(), 1);
        QCOMPARE(nos[QStringLiteral("RECEPCAO")].Usuarios[0].Apelido, QStringLiteral("BETO"));
        QCOMPARE(nos[QStringLiteral("MEDICOS")].Texto(), QStringLiteral("MEDICOS (1)"));
        QCOMPARE(nos[QStringLiteral("FINANCEIRO")].Texto(), QStringLiteral("FINANCEIRO (0)"));
        QVERIFY(nos[QStringLiteral("FINANCEIRO")].Usuarios.isEmpty());

        QCOMPARE(TChat::Notificar(arvore, true, 0), (QList<int>{F->Beto, F->Caio}));
        QCOMPARE(TChat::Notificar(arvore, true, F->Medicos), QList<int>{F->Caio});
        QVERIFY(TChat::Notificar(arvore, true, F->Vazio).isEmpty());
        QCOMPARE(TChat::Notificar(arvore, false, F->Caio), QList<int>{F->Caio});
    }

    void arvoreComLimites()
    {
        F->Executar(QStringLiteral("INSERT INTO KV_Chat_Perfils (Ordem_Usuario, Ordem_Perfil) VALUES (:u, :p)"),
                    {{QStringLiteral("u"), F->Ana}, {QStringLiteral("p"), F->Medicos}});
        const TParametrosSQL s = F->Sessao(F->Ana, F->Recepcao);
        const QList<TNoChat> arvore = TChat(F->C(), s).Arvore();
        QCOMPARE(arvore.size(), 1);
        QCOMPARE(arvore[0].Texto(), QStringLiteral("MEDICOS (1)"));
        // Another user's rows limit nobody else.
        const TParametrosSQL b = F->Sessao(F->Beto, F->Recepcao);
        QVERIFY(TChat(F->C(), b).Arvore().at(0).Todos);
    }

    // Who sees a message: everybody for TODOS, the profile's members for a profile,
    // the one user for a user, and always the sender.
    void visibilidade_data()
    {
        // quem is an index into the pessoas list in visibilidade; ve holds the texts that person
        // must see.
        QTest::addColumn<int>("quem");
        QTest::addColumn<QStringList>("ve");
        QTest::newRow("remetente") << 0 << QStringList{"todos", "perfil", "usuario"};
        QTest::newRow("colega-recepcao") << 1 << QStringList{"todos"};
        QTest::newRow("destinatario") << 2 << QStringList{"todos", "perfil", "usuario"};
        QTest::newRow("membro-perfil") << 3 << QStringList{"todos", "perfil"};
        QTest::newRow("sem-perfil") << 4 << QStringList{"todos"};
    }
    void visibilidade()
    {
        QFETCH(int, quem);
        QFETCH(QStringList, ve);
        // Each message's text names its destination, so the set of texts shows directly which ones
        // a person received.
        QVERIFY(Enviar(F->Ana, F->Recepcao, true, 0, QStringLiteral("todos")) > 0);
        QVERIFY(Enviar(F->Ana, F->Recepcao, true, F->Medicos, QStringLiteral("perfil")) > 0);
        QVERIFY(Enviar(F->Ana, F->Recepcao, false, F->Caio, QStringLiteral("usuario")) > 0);
        // The last entry is Beto with profile -1, a session with no profile, who sees only the
        // message to everybody.
        const QList<QPair<int, int>> pessoas{{F->Ana, F->Recepcao}, {F->Beto, F->Recepcao}, {F->Caio, F->Medicos},
                                             {F->Dora, F->Medicos}, {F->Beto, -1}};
        QCOMPARE(Textos(pessoas[quem].first, pessoas[quem].second), QSet<QString>(ve.cbegin(), ve.cend()));
        // Loading is by day, and all three sends happened today, so yesterday returns nothing.
        QVERIFY(Textos(F->Ana, F->Recepcao, QDate::currentDate().addDays(-1)).isEmpty());
    }

    void carregarDescreveEIncrementa()
    {
        // The first is a message from user to user and the second goes to a profile, so both Para
        // labels are checked.
        const int m1 = Enviar(F->Ana, F->Recepcao, false, F->Caio, QStringLiteral("olá"));
        const int m2 = Enviar(F->Caio, F->Medicos, true, F->Recepcao, QStringLiteral("oi"));
        const TParametrosSQL s = F->Sessao(F->Ana, F->Recepcao);
        TChat chat(F->C(), s);
        const QList<TMensagemChat> todas = chat.Carregar(QDate::currentDate());
        QCOMPARE(todas.size(), 2);
        QCOMPARE(todas[0].Ordem, m1);
        QCOMPARE(todas[0].De, QStringLiteral("ANA"));
        QCOMPARE(todas[0].Para, QStringLiteral("Usuário: CAIO"));
        QVERIFY(todas[0].Propria);
        QCOMPARE(todas[1].Para, QStringLiteral("Perfil: RECEPCAO"));
        QVERIFY(!todas[1].Propria);
        // Hora is checked only for a length of 8 characters.
        QCOMPARE(todas[1].Hora.size(), 8);
        // With a last Ordem of m1, only messages after it come back, here just m2.
        const QList<TMensagemChat> novas = chat.Carregar(QDate::currentDate(), m1);
        QCOMPARE(novas.size(), 1);
        QCOMPARE(novas[0].Ordem, m2);
    }

    // Notification rows go to signed-in users only, one per user.
    void notificacoes()
    {
        const int todos = Enviar(F->Ana, F->Recepcao, true, 0, QStringLiteral("a"));
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar"), QStringLiteral("Ordem_Chat = :c"), {{"c", todos}}), 2);
        const int vazio = Enviar(F->Ana, F->Recepcao, true, F->Vazio, QStringLiteral("b"));
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar"), QStringLiteral("Ordem_Chat = :c"), {{"c", vazio}}), 0);
        // Dora is on the list but signed off before the send.
        const TParametrosSQL s = F->Sessao(F->Ana, F->Recepcao);
        // Dora is named directly in the notify list, yet no row is written because she is signed
        // off.
        const auto r = TChat(F->C(), s).EnviarTexto(false, F->Dora, TChat::RtfDe(QStringLiteral("c")), {F->Dora});
        QCOMPARE(r.Resultado, TChat::TResultado::Enviado);
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar"), QStringLiteral("Ordem_Chat = :c"), {{"c", r.Ordem}}), 0);
    }

    void recusas_data()
    {
        QTest::addColumn<int>("destino");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("resultado");
        // A destination of -1 is SemDestino, whitespace only is Vazia, and 2001 characters is
        // Longa. The no-limite row sends 2000 characters, so the limit includes 2000.
        QTest::newRow("sem-destino") << -1 << "oi" << int(TChat::TResultado::SemDestino);
        QTest::newRow("vazia") << 0 << "  \n " << int(TChat::TResultado::Vazia);
        QTest::newRow("longa") << 0 << QString(2001, QLatin1Char('x')) << int(TChat::TResultado::Longa);
        QTest::newRow("no-limite") << 0 << QString(2000, QLatin1Char('x')) << int(TChat::TResultado::Enviado);
    }
    void recusas()
    {
        QFETCH(int, destino);
        QFETCH(QString, texto);
        QFETCH(int, resultado);
        const TParametrosSQL s = F->Sessao(F->Ana, F->Recepcao);
        const auto r = TChat(F->C(), s).EnviarTexto(true, destino, TChat::RtfDe(texto), {F->Beto});
        QCOMPARE(int(r.Resultado), resultado);
        // A refusal writes no message and no notification row. A success writes one message, plus
        // one notification row for the one-person list {Beto}.
        const int esperadas = r.Resultado == TChat::TResultado::Enviado ? 1 : 0;
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat")), esperadas);
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar")), esperadas);
    }

    void arquivo()
    {
        QTemporaryDir pasta;
        QByteArray bytes;
        for (int i = 0; i < 70000; ++i)
            bytes += char(i * 7);   // every byte value, zeros included
        const QString caminho = pasta.filePath(QStringLiteral("Exame.Final.pdf"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        const TParametrosSQL s = F->Sessao(F->Ana, F->Recepcao);
        TChat chat(F->C(), s);
        // The default limit is 20 MiB, or 20971520 bytes.
        QCOMPARE(chat.LimiteArquivo(), qint64(20) * 1024 * 1024);
        const auto r = chat.EnviarArquivo(false, F->Caio, caminho, {F->Caio});
        QCOMPARE(r.Resultado, TChat::TResultado::Enviado);
        const auto lido = chat.LerArquivo(r.Ordem);
        QVERIFY(lido);
        // The stored name is upper-cased and cut at the first dot, so "Exame.Final.pdf" keeps
        // "EXAME" and the extension "pdf".
        QCOMPARE(lido->Nome, QStringLiteral("EXAME"));
        QCOMPARE(lido->Extensao, QStringLiteral("pdf"));
        QCOMPARE(lido->Dados, bytes);
        const QList<TMensagemChat> m = chat.Carregar(QDate::currentDate());
        QVERIFY(m.at(0).ExisteArquivo);
        QCOMPARE(TRtf::TextoPlano(m.at(0).Msg), QStringLiteral("Segue arquivo em anexo: EXAME"));
        // Only Caio was in the notify list, so exactly one notification row exists.
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat_Notificar")), 1);

        // The limit is a general parameter; a larger file is refused before anything is written.
        F->Executar(QStringLiteral("UPDATE KV_Clinica_Parametros SET Tamanho_Max_Arquivo_Chat = 1"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024 * 1024 + 1, 'x'));
        f.close();
        QCOMPARE(chat.EnviarArquivo(false, F->Caio, caminho, {F->Caio}).Resultado, TChat::TResultado::ArquivoGrande);
        F->Executar(QStringLiteral("UPDATE KV_Clinica_Parametros SET Tamanho_Max_Arquivo_Chat = 20"));
        // An extension that is not accepted and a missing file are refused, as ExtensaoInvalida
        // and ArquivoIlegivel. KV_Chat still holds only the first attachment.
        QCOMPARE(chat.EnviarArquivo(false, F->Caio, pasta.filePath(QStringLiteral("a.exemplo")), {}).Resultado,
                 TChat::TResultado::ExtensaoInvalida);
        QCOMPARE(chat.EnviarArquivo(false, F->Caio, pasta.filePath(QStringLiteral("falta.pdf")), {}).Resultado,
                 TChat::TResultado::ArquivoIlegivel);
        QCOMPARE(F->Contar(QStringLiteral("KV_Chat")), 1);
        // An Ordem with no message gives an empty result rather than a file.
        QVERIFY(!chat.LerArquivo(r.Ordem + 100));
    }

    // Oldest first, earlier days never, and a second instance of the same user
    // does not announce what the first one already marked.
    void verificacao()
    {
        // Nothing has been sent yet, so the queue is empty.
        QVERIFY(!TNotificacaoChat::Proxima(F->C(), F->Caio));
        const int antiga = Enviar(F->Ana, F->Recepcao, false, F->Caio, QStringLiteral("ontem"));
        F->Executar(QStringLiteral("UPDATE KV_Chat SET Data_Hora = :d WHERE Ordem = :o"),
                    {{"d", QDateTime::currentDateTime().addDays(-1)}, {"o", antiga}});
        // Backdating the message by a day takes it out of the queue.
        QVERIFY(!TNotificacaoChat::Proxima(F->C(), F->Caio));

        Enviar(F->Ana, F->Recepcao, false, F->Caio, QStringLiteral("primeira"));
        Enviar(F->Beto, F->Recepcao, true, F->Medicos, QStringLiteral("segunda"));
        Enviar(F->Beto, F->Recepcao, true, 0, QStringLiteral("para todos"));

        // The three messages today come back one at a time, in the order they were sent, as each
        // is marked.
        const auto primeira = TNotificacaoChat::Proxima(F->C(), F->Caio);
        QVERIFY(primeira);
        QCOMPARE(primeira->De, QStringLiteral("ANA"));
        QCOMPARE(primeira->Para, QStringLiteral("CAIO"));
        // Marcar succeeds only once per message. A second call returns false, which is how a
        // second instance knows not to announce it again.
        QVERIFY(TNotificacaoChat::Marcar(F->C(), primeira->Ordem));
        QVERIFY(!TNotificacaoChat::Marcar(F->C(), primeira->Ordem));   // the other instance

        const auto segunda = TNotificacaoChat::Proxima(F->C(), F->Caio);
        QVERIFY(segunda);
        QCOMPARE(segunda->De, QStringLiteral("BETO"));
        QCOMPARE(segunda->Para, QStringLiteral("MEDICOS"));
        QVERIFY(TNotificacaoChat::Marcar(F->C(), segunda->Ordem));
        const auto terceira = TNotificacaoChat::Proxima(F->C(), F->Caio);
        QVERIFY(terceira);
        QCOMPARE(terceira->Para, QStringLiteral("Todos"));
        QVERIFY(TNotificacaoChat::Marcar(F->C(), terceira->Ordem));
        QVERIFY(!TNotificacaoChat::Proxima(F->C(), F->Caio));
        // Beto's message to all reached Ana too; Dora was signed off.
        QCOMPARE(TNotificacaoChat::Proxima(F->C(), F->Ana)->Para, QStringLiteral("Todos"));
        // Dora was signed off, so nothing was queued for her.
        QVERIFY(!TNotificacaoChat::Proxima(F->C(), F->Dora));
    }
};

// Runs the class without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstChat)
#include "tst_chat.moc"
