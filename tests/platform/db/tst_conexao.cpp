// A server that goes away and comes back: what the user is told, what is kept, and
// how soon the next action works. On PostgreSQL the program's backend is ended with
// pg_terminate_backend (and new connections refused while "away"); on SQLite the
// database file is moved away and back, or locked by another connection.
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "tests/support/uBancoTeste.h"
#include "tests/support/uQuedaServidor.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

class TstConexao : public QObject {
    Q_OBJECT

    std::unique_ptr<TBancoTeste> FBanco;
    TConexao& C() { return FBanco->Conexao(); }
    bool PG() const { return TBancoTeste::MotorPedido() == TMotor::PostgreSQL; }

    int Contar(TConexao& c)
    {
        TConsulta q(c, QStringLiteral("SELECT COUNT(*) N FROM T_Queda WHERE x >= :min"));
        q.Param(QStringLiteral("min"), 0).Abrir();
        return q.Inteiro(QStringLiteral("N"));
    }
    void Inserir(TConexao& c, int x)
    {
        TConsulta(c, QStringLiteral("INSERT INTO T_Queda (x) VALUES (:x)")).Param(QStringLiteral("x"), x).Executar();
    }
    std::unique_ptr<TQuedaServidor> FQueda;
    void Derrubar(TConexao& c, bool fora) { FQueda->Derrubar(c, fora); }
    void Voltar(TConexao& c) { FQueda->Voltar(c); }

private slots:
    void initTestCase()
    {
        FBanco = std::make_unique<TBancoTeste>();
        QUELVORA_EXIGIR_BANCO(FBanco);
        C().Executar(QStringLiteral("CREATE TABLE T_Queda (x INTEGER)"));
        FQueda = std::make_unique<TQuedaServidor>(FBanco->Config(), FBanco->Raiz());
    }
    void cleanupTestCase() { FBanco.reset(); }
    void init() { C().Executar(QStringLiteral("DELETE FROM T_Queda")); }

    // While away: reads and writes say so in their words, the state is announced once,
    // and nothing reconnects; back: the next action works with the session restored,
    // and the time from the return to the first success is reported.
    void servidorForaEDeVolta()
    {
        auto relatorio = C().Clonar();
        TConexao& r = *relatorio;
        QList<bool> estados;
        r.AoMudarEstado = [&](bool perdida) { estados << perdida; };
        r.ExecutarSessao(r.Dialeto().ComandosSomenteLeitura().first());
        QVERIFY_THROWS_EXCEPTION(TErroBanco, Inserir(r, 1));   // read-only session

        Derrubar(r, true);
        try {
            Contar(r);
            QFAIL("a leitura passou sem servidor");
        } catch (const TErroSemConexao& e) {
            QCOMPARE(e.Mensagem(), TErroSemConexao::Leitura);
        }
        QVERIFY(r.Perdida());
        QVERIFY(r.Conectado());   // lost, not given up
        for (int i = 0; i < 2; ++i) {   // every time, not only the first
            try {
                TTransacao t(r);
                Inserir(r, 1);
                t.Confirmar();
                QFAIL("a gravação passou sem servidor");
            } catch (const TErroSemConexao& e) {
                QCOMPARE(e.Mensagem(), TErroSemConexao::Escrita);
            }
        }
        QCOMPARE(r.ProfundidadeTransacao(), 0);
        QVERIFY(!r.Reconectar());
        QCOMPARE(estados, QList<bool>{true});

        Voltar(r);
        QElapsedTimer relogio;
        relogio.start();
        int n = -1;
        while (n < 0 && relogio.elapsed() < 10000) {
            try {
                n = Contar(r);
            } catch (const TErroSemConexao&) {
                QThread::msleep(50);
            }
        }
        const qint64 ms = relogio.elapsed();
        qInfo().noquote() << QStringLiteral("volta do servidor -> primeira leitura: %1 ms (meta: 5000 ms)").arg(ms);
        QCOMPARE(n, 0);
        QVERIFY(ms < 5000);
        QCOMPARE(estados, (QList<bool>{true, false}));
        // The session setting came back with the connection; SQLite's image file too.
        QVERIFY_THROWS_EXCEPTION(TErroBanco, Inserir(r, 1));
        if (!PG()) {
            TConsulta imagens(r, QStringLiteral("SELECT COUNT(*) N FROM KV_Imagens.sqlite_master"));
            QVERIFY(imagens.Abrir());
        } else {
            TConsulta q(r, QStringLiteral("SELECT current_setting('client_min_messages') M"));
            q.Abrir();
            QCOMPARE(q.Texto(QStringLiteral("M")), QStringLiteral("warning"));
        }
        r.AoMudarEstado = nullptr;
    }

    // The server ends the backend in the middle of a unit of work: nothing of it stays,
    // the caller is told, and the same unit run again writes it once.
    void quedaNoMeioDaTransacao()
    {
        Inserir(C(), 1);
        try {
            TTransacao t(C());
            Inserir(C(), 2);
            Derrubar(C(), false);
            Inserir(C(), 3);
            t.Confirmar();
            QFAIL("a transação passou sem servidor");
        } catch (const TErroSemConexao& e) {
            QCOMPARE(e.Mensagem(), TErroSemConexao::Escrita);
        }
        QCOMPARE(C().ProfundidadeTransacao(), 0);
        if (!PG())
            Voltar(C());
        QCOMPARE(Contar(C()), 1);
        TTransacao t(C());
        Inserir(C(), 2);
        Inserir(C(), 3);
        t.Confirmar();
        QCOMPARE(Contar(C()), 3);
    }

    // A connection idle while the server restarted: the next read and the next write
    // simply work (the closed socket is noticed before the statement is sent).
    void servidorReiniciadoComConexaoParada()
    {
        if (!PG())
            QSKIP("PostgreSQL: SQLite has no server to restart");
        Derrubar(C(), false);
        QCOMPARE(Contar(C()), 0);
        Derrubar(C(), false);
        Inserir(C(), 1);
        QCOMPARE(Contar(C()), 1);
    }

    // Another workstation holds the file's write lock longer than we wait: the same
    // words as a missing server, and the write goes through once it lets go.
    void arquivoBloqueado()
    {
        if (PG())
            QSKIP("SQLite: file locks");
        TConfigBanco config = FBanco->Config();
        config.EsperaBloqueioMs = 100;
        TConexao nossa(config);
        nossa.UsarBase(QStringLiteral("KV_Principal"));
        auto outra = C().Clonar();
        outra->Executar(QStringLiteral("BEGIN EXCLUSIVE"));
        try {
            Inserir(nossa, 1);
            QFAIL("gravou com o arquivo bloqueado");
        } catch (const TErroSemConexao& e) {
            QCOMPARE(e.Mensagem(), TErroSemConexao::Escrita);
        }
        outra->Executar(QStringLiteral("ROLLBACK"));
        Inserir(nossa, 1);
        QCOMPARE(Contar(nossa), 1);
    }

    // A statement with parameters is prepared once per connection: run again it
    // reuses it; two at once with the same text each get their own; a reopened
    // connection prepares again.
    void preparadasPorConexao()
    {
        for (int i = 0; i < 3; ++i)
            Inserir(C(), i);
        const int guardadas = C().PreparadasGuardadas();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Contar(C()), 3);
        QCOMPARE(C().PreparadasGuardadas(), guardadas);
        if (PG()) {
            TConsulta q(C(), QStringLiteral("SELECT COUNT(*) N FROM pg_prepared_statements WHERE statement LIKE :t"));
            q.Param(QStringLiteral("t"), QStringLiteral("%T_Queda WHERE x >=%")).Abrir();
            QCOMPARE(q.Inteiro(QStringLiteral("N")), 1);
        }
        // Nested: the outer result is not disturbed by the inner run of the same text
        // (SQLite: the PostgreSQL driver keeps one result open per connection anyway).
        if (!PG()) {
            TConsulta fora(C(), QStringLiteral("SELECT x FROM T_Queda WHERE x >= :min ORDER BY x"));
            fora.Param(QStringLiteral("min"), 0).Executar();
            QList<int> vistos;
            while (fora.Proximo()) {
                vistos << fora.Inteiro(QStringLiteral("x"));
                TConsulta dentro(C(), QStringLiteral("SELECT x FROM T_Queda WHERE x >= :min ORDER BY x"));
                QVERIFY(dentro.Param(QStringLiteral("min"), 2).Abrir());
                QCOMPARE(dentro.Inteiro(QStringLiteral("x")), 2);
            }
            QCOMPARE(vistos, (QList<int>{0, 1, 2}));
        }

        const quint64 geracao = C().Geracao();
        Derrubar(C(), true);
        QVERIFY_THROWS_EXCEPTION(TErroSemConexao, Contar(C()));
        Voltar(C());
        QVERIFY(C().Reconectar());
        QCOMPARE(Contar(C()), 3);
        QVERIFY(C().Geracao() != geracao);
    }
};

QTEST_GUILESS_MAIN(TstConexao)
#include "tst_conexao.moc"
