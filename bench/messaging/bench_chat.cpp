// The chat's load on one PostgreSQL server: 200 workstations, each checking for its
// notifications every 10 s and refreshing its tree of signed-in users every 12 s,
// while 20 of them send a message every 3 s, for a bounded time on the loopback
// address, with 1,000,000 messages stored (and 100,000 notifications left pending
// on earlier days, which the check must not read). Prints the server's CPU share,
// the p50/p99 latency of a check beside the bare round trip (SELECT 1), the tree's
// and the send's, and the plan of the check, which must read the index.
//
//   bench_messaging_chat [seconds] [messages]   (defaults 60 and 1000000)
// Environment: QUELVORA_TESTE_BANCO=POSTGRESQL, QUELVORA_TESTE_PGPORTA, and
// QUELVORA_BENCH_PGPID (the postmaster's pid, for the CPU share). See chat.sh.

#include "app/uInicializacao.h"
#include "app/uParametrosSql.h"
#include "messaging/uChat.h"
#include "messaging/uChatNotificacao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <queue>
#include <unistd.h>

namespace {

// Keep this a multiple of Threads: main gives each thread Estacoes / Threads workstations (200 / 8
// = 25) and simulates no remainder.
constexpr int Estacoes = 200;
// Only workstations with a global index below 20 send. Each thread holds 25 consecutive indexes,
// so every sender belongs to the thread that starts at 0.
constexpr int Remetentes = 20;
// Generated profiles have codes 1001..1008. Gerar gives user g the profile with code 1000 + 1 + g
// % 8, so g = 1 gets 1002 and g = 8 gets 1001.
constexpr int Perfis = 8;
constexpr int Threads = 8;
// Gerar leaves one pending notification for every total / Pendentes messages. With 1,000,000
// messages that is every 10th message. main keeps total at or above this value, so the divisor is
// never below 1.
constexpr int Pendentes = 100000;

// A single stdout stream shared by every function. Flush it where output must appear before a long
// step.
QTextStream& Saida()
{
    static QTextStream s(stdout);
    return s;
}

void Executar(TConexao& c, const QString& sql) { TConsulta(c, sql).Executar(); }
// Returns the first column of the first row, or 0 when the query returns no row.
qlonglong Numero(TConexao& c, const QString& sql)
{
    TConsulta q(c, sql);
    return q.Abrir() ? q.Valor(0).toLongLong() : 0;
}

// Users 1..200 (codes 1001..), profiles 1..8, everyone signed in; `total` messages
// over the past year, one notification each (announced), plus pending ones of earlier days.
void Gerar(TConexao& c, int total)
{
    QElapsedTimer t;
    t.start();
    // Only rows with codes from 1000 up are removed, so the seeded rows stay and a rerun starts
    // from the same state.
    Executar(c, QStringLiteral("DELETE FROM KV_Clinica_Usuario WHERE Codigo >= 1000"));
    Executar(c, QStringLiteral("DELETE FROM KV_Clinica_Perfil_Usuario WHERE Codigo >= 1000"));
    Executar(c, QStringLiteral("INSERT INTO KV_Clinica_Perfil_Usuario (Codigo, Nome) "
                               "SELECT 1000 + g, 'PERFIL ' || g FROM generate_series(1, %1) g").arg(Perfis));
    // Each user refers to its profile by Ordem, so the Ordem is looked up from the profile's code.
    Executar(c, QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Nome, Apelido, Senha, Ordem_Perfil_Usuario) "
                               "SELECT 1000 + g, 'USUARIO ' || g, 'U' || g, 'x',"
                               " (SELECT Ordem FROM KV_Clinica_Perfil_Usuario WHERE Codigo = 1000 + 1 + g % %1) "
                               "FROM generate_series(1, %2) g").arg(Perfis).arg(Estacoes));
    Executar(c, QStringLiteral("DELETE FROM KV_Usuarios_Online"));
    // Every generated user is signed in, at a workstation named ESTACAO followed by the user's
    // code.
    Executar(c, QStringLiteral("INSERT INTO KV_Usuarios_Online (Ordem_Usuario, Nome_Micro) "
                               "SELECT Ordem, 'ESTACAO' || Codigo FROM KV_Clinica_Usuario WHERE Codigo > 1000"));
    Executar(c, QStringLiteral("TRUNCATE KV_Chat, KV_Chat_Notificar"));
    const QByteArray rtf = TChat::RtfDe(QStringLiteral("Mensagem de teste com um texto curto"));
    // For message g, the sender is the lowest generated Ordem + g % 200. When g % 3 = 0 it goes to
    // one user; when g % 3 = 1 it goes to profile 0; otherwise it goes to profile 1 + g % 8 (g = 2
    // gives 3). Message g is dated (total - g) * 30 s plus one day ago. The newest is therefore
    // exactly one day old, and 1,000,000 messages span about 347 days.
    TConsulta ins(c, QStringLiteral(
        "INSERT INTO KV_Chat (Ordem_Unidade_Atendimento, Ordem_Usuario_Origem, Ordem_Usuario_Destino,"
        " Ordem_Perfil_Destino, Data_Hora, Msg) "
        "SELECT 1, (SELECT MIN(Ordem) FROM KV_Clinica_Usuario WHERE Codigo > 1000) + g % %1,"
        " CASE WHEN g % 3 = 0 THEN (SELECT MIN(Ordem) FROM KV_Clinica_Usuario WHERE Codigo > 1000) + (g * 7) % %1 ELSE -1 END,"
        " CASE WHEN g % 3 = 0 THEN -1 WHEN g % 3 = 1 THEN 0 ELSE 1 + g % %2 END,"
        " LOCALTIMESTAMP - make_interval(secs => (%3 - g) * 30 + 86400), :m "
        "FROM generate_series(1, %3) g").arg(Estacoes).arg(Perfis).arg(total));
    // The same RTF body is bound once as :m for every generated row.
    ins.Param(QStringLiteral("m"), rtf).Executar();
    // Every message gets one notification that is already announced (Notificado = 1). Its user's
    // Ordem is the sender's Ordem + 1.
    Executar(c, QStringLiteral("INSERT INTO KV_Chat_Notificar (Ordem_Chat, Ordem_Usuario, Notificado) "
                               "SELECT Ordem, Ordem_Usuario_Origem + 1, 1 FROM KV_Chat"));
    // Left pending on earlier days: users who signed off before their pop-up.
    Executar(c, QStringLiteral("INSERT INTO KV_Chat_Notificar (Ordem_Chat, Ordem_Usuario, Notificado) "
                               "SELECT Ordem, (SELECT MIN(Ordem) FROM KV_Clinica_Usuario WHERE Codigo > 1000) + Ordem % %1, 0"
                               " FROM KV_Chat WHERE Ordem % (%2 / %3) = 0").arg(Estacoes).arg(total).arg(Pendentes));
    // Refreshes statistics after the bulk load, so the plan printed later reflects the real table
    // sizes.
    Executar(c, QStringLiteral("ANALYZE"));
    Saida() << QStringLiteral("dados: %1 mensagens, %2 notificações (%3 pendentes de dias anteriores) em %4 s\n")
                   .arg(Numero(c, QStringLiteral("SELECT COUNT(*) FROM KV_Chat")))
                   .arg(Numero(c, QStringLiteral("SELECT COUNT(*) FROM KV_Chat_Notificar")))
                   .arg(Numero(c, QStringLiteral("SELECT COUNT(*) FROM KV_Chat_Notificar WHERE Notificado = 0")))
                   .arg(t.elapsed() / 1000.0, 0, 'f', 1);
    Saida().flush();
}

// CPU ticks of the postmaster and its children.
qlonglong TicksServidor(qlonglong pid)
{
    // When QUELVORA_BENCH_PGPID is unset it parses to 0, so this returns -1 and main reports no
    // CPU share.
    if (pid <= 0)
        return -1;
    qlonglong soma = 0;
    for (const QString& entrada : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numero = false;
        const qlonglong p = entrada.toLongLong(&numero);
        if (!numero)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(p));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linha = f.readAll();
        // The command name in parentheses may contain spaces, so splitting starts after the last
        // ')'. From there, index 0 is the state, 1 the parent pid, and 11 and 12 the user and
        // system ticks.
        const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
        if (campos.size() < 13)
            continue;
        // Counts the postmaster and its direct children only.
        if (p == pid || campos[1].toLongLong() == pid)
            soma += campos[11].toLongLong() + campos[12].toLongLong();
    }
    return soma;
}

// Latencies are in ms, one list per kind of event. Base holds the SELECT 1 round trips. Avisos
// counts notifications found and marked, and Erros counts database errors caught.
struct TMedidas {
    QList<double> Verificacao, Arvore, Envio, Base;
    int Avisos = 0, Erros = 0;
};

// Takes the list by value and sorts the copy. The index p * n is clamped to the last element: with
// 200 samples, p = 0.5 reads index 100 and p = 0.99 reads index 198. An empty list gives 0.
double Percentil(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * v.size()))];
}

// The negative width left-aligns the name in 34 columns.
QString Linha(const QString& nome, const QList<double>& v)
{
    return QStringLiteral("  %1 %2 vezes   p50 %3 ms   p99 %4 ms\n")
        .arg(nome, -34).arg(v.size(), 6).arg(Percentil(v, 0.5), 7, 'f', 3).arg(Percentil(v, 0.99), 7, 'f', 3);
}

// One thread plays Estacoes / Threads workstations, each on its own connection.
class TSimulacao : public QThread {
public:
    // primeiro is the global index of the thread's first workstation, and primeiraOrdem is the
    // Ordem of user 1001. fimMs is measured on the thread's own clock. m and mx are shared by all
    // threads.
    TSimulacao(const TBancoTeste& banco, int primeiro, int quantos, int primeiraOrdem, qint64 fimMs, TMedidas& m, QMutex& mx)
        : FBanco(banco), FPrimeiro(primeiro), FQuantos(quantos), FOrdem0(primeiraOrdem), FFim(fimMs), FM(m), FMx(mx) {}

protected:
    // A discrete-event loop. Each event runs when due, then schedules its own successor, and the
    // priority queue always yields the earliest event.
    void run() override
    {
        struct TEstacao {
            std::unique_ptr<TConexao> C;
            TParametrosSQL S;
            QList<TNoChat> Arvore;
        };
        std::vector<TEstacao> estacoes(FQuantos);
        // Seeding with the first index gives each thread the same schedule on every run.
        QRandomGenerator rnd(FPrimeiro + 1);
        TMedidas local;
        // Event: when, workstation, kind (0 check, 1 tree, 2 send).
        using TEvento = std::tuple<qint64, int, int>;
        // std::greater<> makes a min-heap on the tuple: earliest time first, then workstation,
        // then kind.
        std::priority_queue<TEvento, std::vector<TEvento>, std::greater<>> fila;
        for (int i = 0; i < FQuantos; ++i) {
            // Each workstation gets its own cloned connection, so the queries of one thread's 25
            // workstations do not share a session.
            estacoes[i].C = const_cast<TBancoTeste&>(FBanco).Conexao().Clonar();
            // The user's Ordem is ordem0 + global index, the same offsets Gerar uses from the
            // lowest generated Ordem.
            estacoes[i].S.FOrdem_Usuario = QString::number(FOrdem0 + FPrimeiro + i);
            estacoes[i].S.FOrdem_Perfil = QStringLiteral("1");
            estacoes[i].S.FOrdem_Unidade_Usuario = QStringLiteral("1");
        }
        QElapsedTimer relogio;
        relogio.start();
        // First events are spread at random within one period: checks within 10 s, trees within 12
        // s, and sends between 1 and 4 s.
        for (int i = 0; i < FQuantos; ++i) {
            fila.emplace(rnd.bounded(10000), i, 0);
            fila.emplace(rnd.bounded(12000), i, 1);
            if (FPrimeiro + i < Remetentes)
                fila.emplace(1000 + rnd.bounded(3000), i, 2);
        }
        // Events at or past the end are dropped without a successor, so the queue empties once
        // every workstation's next event falls past FFim.
        while (!fila.empty()) {
            auto [quando, i, tipo] = fila.top();
            fila.pop();
            if (quando >= FFim)
                continue;
            // The next event is scheduled from quando, not from the finish time, so a late event
            // runs at once without shifting the schedule.
            const qint64 espera = quando - relogio.elapsed();
            if (espera > 0)
                QThread::msleep(espera);
            TEstacao& e = estacoes[i];
            QElapsedTimer t;
            t.start();
            try {
                if (tipo == 0) {
                    // The floor under the same load: a bare round trip just before the check.
                    TConsulta(*e.C, QStringLiteral("SELECT 1")).Abrir();
                    local.Base << t.nsecsElapsed() / 1e6;
                    t.restart();
                    const auto aviso = TNotificacaoChat::Proxima(*e.C, e.S.OrdemUsuario());
                    local.Verificacao << t.nsecsElapsed() / 1e6;
                    // The workstation marks it; the next check comes after the pop-up (6 s).
                    if (aviso && TNotificacaoChat::Marcar(*e.C, aviso->Ordem)) {
                        ++local.Avisos;
                        fila.emplace(quando + 6450 + 10000, i, 0);
                        continue;
                    }
                    fila.emplace(quando + 10000, i, 0);
                } else if (tipo == 1) {
                    // The tree is kept per workstation, because sends pick profile targets from it
                    // and pass it to TChat::Notificar.
                    e.Arvore = TChat(*e.C, e.S).Arvore();
                    local.Arvore << t.nsecsElapsed() / 1e6;
                    fila.emplace(quando + 12000, i, 1);
                } else {
                    TChat chat(*e.C, e.S);
                    // Most to one user, some to a profile, a few to everybody.
                    const int sorte = rnd.bounded(10);
                    const bool perfil = sorte >= 7;
                    int destino = FOrdem0 + rnd.bounded(Estacoes);
                    if (sorte == 9)
                        destino = 0;
                    else if (perfil && e.Arvore.size() > 1)
                        destino = e.Arvore[1 + rnd.bounded(e.Arvore.size() - 1)].Valor;
                    chat.EnviarTexto(perfil, destino, TChat::RtfDe(QStringLiteral("Olá, tudo bem?")),
                                     TChat::Notificar(e.Arvore, perfil, destino));
                    local.Envio << t.nsecsElapsed() / 1e6;
                    // The next send comes 2 to 4 s later, 3 s on average, matching the period in
                    // the header.
                    fila.emplace(quando + 2000 + rnd.bounded(2000), i, 2);
                }
            } catch (const TErroBanco& erro) {
                ++local.Erros;
                if (local.Erros < 5)
                    qWarning("%s", qPrintable(erro.Mensagem()));
                // A failed event of any kind is retried 10 s later. Only the first 4 errors are
                // printed.
                fila.emplace(quando + 10000, i, tipo);
            }
        }
        // Each thread measures into its own TMedidas and merges once under the shared mutex, so
        // the hot loop takes no lock.
        QMutexLocker trava(&FMx);
        FM.Verificacao += local.Verificacao;
        FM.Arvore += local.Arvore;
        FM.Envio += local.Envio;
        FM.Base += local.Base;
        FM.Avisos += local.Avisos;
        FM.Erros += local.Erros;
    }

private:
    const TBancoTeste& FBanco;
    int FPrimeiro, FQuantos, FOrdem0;
    qint64 FFim;
    TMedidas& FM;
    QMutex& FMx;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which becomes the 5-second minimum.
    const int segundos = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    // The floor of Pendentes keeps total / Pendentes at 1 or more in Gerar.
    const int mensagens = argc > 2 ? std::max(Pendentes, atoi(argv[2])) : 1000000;
    if (TBancoTeste::MotorPedido() != TMotor::PostgreSQL) {
        Saida() << "Use QUELVORA_TESTE_BANCO=POSTGRESQL (bench/messaging/chat.sh).\n";
        return 2;
    }
    TBancoTeste banco;
    if (!banco.Pronto()) {
        Saida() << "Banco indisponível: " << banco.Falha() << "\n";
        return 1;
    }
    TConexao& c = banco.Conexao();
    try {
        TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        TInicializacao::Semear(c);
        Gerar(c, mensagens);
        // This is the Ordem of user 1001, the base for every workstation's Ordem.
        const int ordem0 = int(Numero(c, QStringLiteral("SELECT MIN(Ordem) FROM KV_Clinica_Usuario WHERE Codigo > 1000")));

        // The plan of the check, for a user with pending notifications of earlier days.
        Saida() << "plano da verificação (usuário com notificações antigas pendentes):\n";
        QString sql = TNotificacaoChat::SqlProxima(c.Dialeto());
        // The parameter is written into the text as a literal so the statement can run under
        // EXPLAIN on its own.
        sql.replace(QStringLiteral(":u"), QString::number(ordem0 + 1));
        // ANALYZE runs the query for real. COSTS OFF and TIMING OFF leave only the plan shape and
        // actual row counts.
        TConsulta plano(c, QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) ") + sql);
        plano.Executar();
        bool usaIndice = false;
        while (plano.Proximo()) {
            const QString linha = plano.Valor(0).toString();
            // Matched in any case, because PostgreSQL folds unquoted index names to lower case.
            usaIndice = usaIndice || linha.contains(QStringLiteral("ix_kv_chat_notificar_usuario_notificado"), Qt::CaseInsensitive);
            Saida() << "  " << linha << "\n";
        }
        Saida() << "  índice IX_KV_Chat_Notificar_Usuario_Notificado usado: " << (usaIndice ? "sim" : "NÃO") << "\n";
        Saida().flush();

        const qlonglong pid = qEnvironmentVariable("QUELVORA_BENCH_PGPID").toLongLong();
        // Clock ticks per second, to turn the /proc ticks into CPU seconds.
        const long hz = sysconf(_SC_CLK_TCK);
        const long nucleos = sysconf(_SC_NPROCESSORS_ONLN);
        TMedidas m;
        QMutex mx;
        std::vector<std::unique_ptr<TSimulacao>> threads;
        const int porThread = Estacoes / Threads;
        for (int k = 0; k < Threads; ++k)
            threads.push_back(std::make_unique<TSimulacao>(banco, k * porThread, porThread, ordem0, qint64(segundos) * 1000, m, mx));
        // Ticks are sampled around the simulation only, so data generation and the plan are left
        // out.
        const qlonglong antes = TicksServidor(pid);
        QElapsedTimer relogio;
        relogio.start();
        for (auto& t : threads)
            t->start();
        for (auto& t : threads)
            t->wait();
        const double decorrido = relogio.elapsed() / 1000.0;
        const qlonglong depois = TicksServidor(pid);

        Saida() << QStringLiteral("simulação: %1 estações (%2 remetentes), %3 s, %4 avisos, %5 erros\n")
                       .arg(Estacoes).arg(Remetentes).arg(decorrido, 0, 'f', 1).arg(m.Avisos).arg(m.Erros);
        Saida() << Linha(QStringLiteral("verificação de notificações"), m.Verificacao);
        Saida() << Linha(QStringLiteral("piso: SELECT 1 antes de cada uma"), m.Base);
        Saida() << Linha(QStringLiteral("árvore de usuários"), m.Arvore);
        Saida() << Linha(QStringLiteral("envio (mensagem + notificações)"), m.Envio);
        if (antes >= 0 && depois >= 0) {
            // For example, 120 s of server CPU in 60 s is 200% of a core, or 25% of an 8-core
            // machine.
            const double cpu = double(depois - antes) / hz;
            Saida() << QStringLiteral("CPU do servidor: %1 s em %2 s = %3% de um núcleo, %4% da máquina (%5 núcleos)\n")
                           .arg(cpu, 0, 'f', 2).arg(decorrido, 0, 'f', 1).arg(100.0 * cpu / decorrido, 0, 'f', 2)
                           .arg(100.0 * cpu / decorrido / nucleos, 0, 'f', 2).arg(nucleos);
        } else {
            Saida() << "CPU do servidor: QUELVORA_BENCH_PGPID não informado\n";
        }
    } catch (const TErroBanco& e) {
        Saida() << "Erro: " << e.Mensagem() << "\n";
        return 1;
    }
    return 0;
}
