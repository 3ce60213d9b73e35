// What one statement costs through TConsulta (prepared once per connection and reused)
// beside the bare statement prepared once, the old way (prepared, run and dropped on
// every call) and a bare SELECT 1; then the time from a server's return to the first
// successful action, by the user's next action and by the main window's timer.
//   bench_db_conexao [calls]
#include "bench/support/uBench.h"
#include "platform/db/uConsulta.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

using namespace QuelvoraBench;

namespace {

const QString Sql = QStringLiteral("SELECT Ordem FROM B_Chat WHERE Usuario = :u AND Notificado = 0 ORDER BY Ordem LIMIT 1");

// Microseconds per call. Melhor(3, ...) gives the milliseconds for n calls, so 40 ms over n = 5000
// gives 40 × 1000 / 5000 = 8 µs.
double PorChamadaUs(int n, const std::function<void(int)>& f)
{
    // One untimed call with i = 0, so the first preparation or cache fill stays out of the figure.
    f(0);   // warm
    const double ms = Melhor(3, [&] {
        for (int i = 0; i < n; ++i)
            f(i);
    });
    return ms * 1000.0 / n;
}

// Takes the server away and brings it back. On PostgreSQL it refuses new connections and ends this
// connection's backend. On SQLite it renames the database file aside.
struct TQueda {
    TBancoTeste& Banco;
    TConexao& C;
    bool PG() const { return C.Dialeto().Motor() == TMotor::PostgreSQL; }
    QString Arquivo() const
    {
        return Banco.Raiz() + TConexao::ParteInstancia(Banco.Config().Servidor) + QStringLiteral("/KV_Principal.db");
    }
    void Admin(const QString& sql)
    {
        // Each admin statement runs on its own short-lived connection made from the test's config.
        // A failure raises TErroBanco.
        TConexao admin(Banco.Config());
        QSqlQuery q(admin.Db());
        if (!q.exec(sql))
            throw TErroBanco(q.lastError().text());
    }
    void Derrubar()
    {
        if (PG()) {
            // The backend pid is read first, while C still works. New connections are refused
            // before the backend is ended, so C cannot quietly come back during the away period.
            TConsulta p(C, QStringLiteral("SELECT pg_backend_pid() P"));
            p.Abrir();
            Admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(C.NomeBaseServidor(QStringLiteral("KV_Principal"))));
            Admin(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(p.Inteiro(QStringLiteral("P"))));
        } else {
            QFile::rename(Arquivo(), Arquivo() + QStringLiteral(".fora"));
        }
    }
    void Voltar()
    {
        if (PG())
            Admin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(C.NomeBaseServidor(QStringLiteral("KV_Principal"))));
        else
            QFile::rename(Arquivo() + QStringLiteral(".fora"), Arquivo());
    }
    bool Acao()
    {
        try {
            // Only TErroSemConexao counts as a failed action. Any other error propagates and stops
            // the benchmark.
            TConsulta(C, Sql).Param(QStringLiteral("u"), 1).Abrir();
            return true;
        } catch (const TErroSemConexao&) {
            return false;
        }
    }
    // The server is away for `fora` ms while the user keeps acting every 200 ms; then
    // it returns and `proxima` decides when the next try happens. Milliseconds from
    // the return to the first success.
    double Medir(int fora, const std::function<void(QElapsedTimer&)>& esperar)
    {
        Derrubar();
        QElapsedTimer desde;
        desde.start();
        // While the server is away, every action must fail. A success throws, because the loss
        // would not be real.
        while (desde.elapsed() < fora) {
            if (Acao())
                throw TErroBanco(QStringLiteral("a ação passou com o servidor fora"));
            QThread::msleep(200);
        }
        Voltar();
        QElapsedTimer volta;
        volta.start();
        for (;;) {
            // `desde` still counts from the drop, so a waiter can align its tries to the time
            // since the loss.
            esperar(desde);
            if (Acao())
                return Ms(volta);
            // Gives up 30 s after the return rather than looping forever.
            if (volta.elapsed() > 30000)
                throw TErroBanco(QStringLiteral("sem reconexão em 30 s"));
        }
    }
};

bool Executar(const char* motor, int n)
{
    auto banco = AbrirBanco(motor);
    if (!banco)
        return false;
    TConexao& c = banco->Conexao();
    c.Executar(QStringLiteral("CREATE TABLE B_Chat (Ordem INTEGER, Usuario INTEGER, Notificado INTEGER)"));
    // With 20,000 rows, each Usuario gets 100 rows. Notificado is 0 only when i is a multiple of
    // 50, and those rows have Usuario 0, 50, 100 or 150. So most users looked up find no row.
    Inserir(c, QStringLiteral("INSERT INTO B_Chat (Ordem, Usuario, Notificado) VALUES "), QStringLiteral("(?, ?, ?)"), 20000,
            [](int i) { return QVariantList{i, i % 200, i % 50 == 0 ? 0 : 1}; });
    // The index is built after the bulk insert. It covers the WHERE columns and the ORDER BY of
    // Sql.
    c.Executar(QStringLiteral("CREATE INDEX IX_B_Chat ON B_Chat (Usuario, Notificado, Ordem)"));

    Saida() << motor << ": " << n << " chamadas da verificação do chat (um usuário por chamada)\n";
    const double puro = PorChamadaUs(n, [&](int) {
        QSqlQuery q(c.Db());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT 1"));
        q.next();
    });
    QSqlQuery uma(c.Db());
    uma.setForwardOnly(true);
    // Prepared once, outside any timing, so "piso" holds only bind, execute and read.
    uma.prepare(Sql);
    const double piso = PorChamadaUs(n, [&](int i) {
        uma.bindValue(QStringLiteral(":u"), i % 200);
        uma.exec();
        if (uma.next())
            (void)uma.value(0);
        // Ends the active result before the next bind and exec on the same query.
        uma.finish();
    });
    const double antigo = PorChamadaUs(n, [&](int i) { ConsultaPura(c, Sql, {{QStringLiteral("u"), i % 200}}); });
    const double programa = PorChamadaUs(n, [&](int i) {
        TConsulta q(c, Sql);
        if (q.Param(QStringLiteral("u"), i % 200).Abrir())
            (void)q.Inteiro(QStringLiteral("Ordem"));
    });
    Saida() << QStringLiteral("  SELECT 1 puro ............................ %1 µs\n").arg(puro, 0, 'f', 1);
    Saida() << QStringLiteral("  consulta preparada uma vez (piso) ........ %1 µs\n").arg(piso, 0, 'f', 1);
    Saida() << QStringLiteral("  preparar + executar + descartar a cada vez %1 µs (%2× o piso)\n")
                   .arg(antigo, 0, 'f', 1).arg(antigo / piso, 0, 'f', 2);
    // The goal is TConsulta within 1.5× the floor: for example, with a floor of 10 µs, 14 µs
    // prints ok and 16 µs prints ACIMA.
    Saida() << QStringLiteral("  TConsulta (tela) ......................... %1 µs (%2× o piso, %3× SELECT 1) -> %4 (meta: até 1,5× o piso)\n")
                   .arg(programa, 0, 'f', 1).arg(programa / piso, 0, 'f', 2).arg(programa / puro, 0, 'f', 2)
                   .arg(programa <= 1.5 * piso ? QStringLiteral("ok") : QStringLiteral("ACIMA"));

    TQueda queda{*banco, c};
    // The user acts (a click, a keystroke that saves) every 100 ms after the return.
    const double porAcao = queda.Medir(3000, [](QElapsedTimer&) { QThread::msleep(100); });
    // Nobody acts: the main window's timer (every 2 s since the loss) reconnects.
    const double porTimer = queda.Medir(3000, [&](QElapsedTimer& desde) {
        // The next 2 s tick since the loss. For example, at 3150 ms elapsed: 3150 / 2000 = 1, plus
        // 1 gives 2, times 2000 gives 4000, so it sleeps about 850 ms and then reconnects.
        const qint64 proximo = (desde.elapsed() / 2000 + 1) * 2000;
        QThread::msleep(quint64(proximo - desde.elapsed()));
        c.Reconectar();
    });
    queda.Derrubar();
    // This failing call lets the connection register the loss before the server returns. The
    // reopening is timed only after that.
    queda.Acao();   // notices the loss
    queda.Voltar();
    QElapsedTimer r;
    r.start();
    c.Reconectar();
    const bool ok = queda.Acao();
    const double reabrir = Ms(r);
    Saida() << QStringLiteral("  volta do servidor -> primeira ação do usuário: %1 ms (meta: 5000 ms) -> %2\n")
                   .arg(porAcao, 0, 'f', 0).arg(porAcao <= 5000 ? QStringLiteral("ok") : QStringLiteral("ACIMA"));
    Saida() << QStringLiteral("  volta do servidor -> reconexão pelo timer da janela (2 s): %1 ms (meta: 5000 ms) -> %2\n")
                   .arg(porTimer, 0, 'f', 0).arg(porTimer <= 5000 ? QStringLiteral("ok") : QStringLiteral("ACIMA"));
    Saida() << QStringLiteral("  reabertura com a sessão + primeira leitura: %1 ms%2\n")
                   .arg(reabrir, 0, 'f', 1).arg(ok ? QString() : QStringLiteral(" (FALHOU)"));
    Saida().flush();
    // Only whether the reopened session could read decides the exit. The timing goals are printed,
    // not enforced.
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // 5000 calls per variant unless the command line gives another count.
    return MedirNosDoisMotores(argc, argv, 5000, Executar);
}
