// The consultation screen with 100,000 consultations of 200 professionals and 20,000
// patients, made by the demonstration generator (about ten a day per professional, so
// today's queue is a real one), and one call per started consultation on top, on
// SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA names the server; without it only
// SQLite runs). Prints, per engine, each of the four lists and the history check
// through TFilaConsulta beside its statement bare (prepared once, every value of every
// row fetched), the reception's poll of 50 desks beside its statement bare, and the
// history check without its index.
//
//   bench_consulta [consultations]        (default 100000)

#include "consultation/uChamados.h"
#include "consultation/uFilaConsulta.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "bench/support/uBench.h"
#include "bench/support/uBenchClinica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

using namespace QuelvoraBench;

namespace {

// Sizes handed to the demonstration generator. Repeticoes is how many random professionals and
// patients Medir draws, and it is also passed to Ms with every timer over those runs.
constexpr int Profissionais = 200;
constexpr int Pacientes = 20000;
constexpr int Repeticoes = 50;
const QDate Hoje(2026, 12, 14);   // a Monday

// The generator's clinic at this size; the calls are ours: one per consultation that
// started, at its start, every fourth of today's still unread.
void Gerar(TConexao& c, const char* motor, int total)
{
    TDemonstracao::TTamanho t;
    t.Profissionais = Profissionais;
    t.Pacientes = Pacientes;
    t.Consultas = total;
    // Working days needed at t.ConsultasDia per professional, rounded up. With ConsultasDia at 10
    // and total 100000: (100000 + 1999) / 2000 = 50 days, so t.Dias = 50 * 7 / 5 = 70. The max
    // keeps at least one day when total is 0.
    const int diasUteis = std::max(1, (total + Profissionais * t.ConsultasDia - 1) / (Profissionais * t.ConsultasDia));
    // Stretches the working days to calendar days at five working days in seven, so weekends are
    // covered too.
    t.Dias = diasUteis * 7 / 5;
    CriarClinica(c, motor, t, Hoje);

    struct TChamado {
        QDateTime Quando;
        int Profissional, Paciente, Consulta;
    };
    QList<TChamado> chamados;
    // Only consultations that started (Hora_Inicio set) get a call. Rows are read in Ordem order,
    // so chamados is indexed in that order.
    TConsulta q(c, QStringLiteral("SELECT Ordem, Data_Agendado, Hora_Inicio, Ordem_Profissional, Ordem_Paciente"
                                  " FROM KV_Clinica_Consulta WHERE Hora_Inicio IS NOT NULL ORDER BY Ordem"));
    // Abrir is true when a first row exists and Proximo is true while more follow. Each call's
    // moment joins the scheduled date with the start time, which is read through the connection's
    // dialect.
    for (bool ok = q.Abrir(); ok; ok = q.Proximo())
        chamados << TChamado{QDateTime(q.DataHora(QStringLiteral("Data_Agendado")).date(),
                                       c.Dialeto().LerHora(q.Valor(QStringLiteral("Hora_Inicio")))),
                             q.Inteiro(QStringLiteral("Ordem_Profissional")), q.Inteiro(QStringLiteral("Ordem_Paciente")),
                             q.Inteiro(QStringLiteral("Ordem"))};
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Chamado (Data_Hora, Ordem_Profissional, Ordem_Paciente, Lida) VALUES "),
            QStringLiteral("(?, ?, ?, ?)"), int(chamados.size()), [&](int i) {
                const TChamado& k = chamados.at(i);
                // Lida is 0 (unread) only for today's consultations whose Ordem is a multiple of
                // 4. Today's Ordem 8 is unread, today's Ordem 9 is read, and Ordem 8 on an earlier
                // day is read.
                return QVariantList{k.Quando, k.Profissional, k.Paciente, k.Quando.date() == Hoje && k.Consulta % 4 == 0 ? 0 : 1};
            });
    // Refreshes the planner statistics after the bulk inserts, so the timed statements are planned
    // on the full data.
    c.Executar(QStringLiteral("ANALYZE"));
}

// Runs one already prepared statement. Each map entry is bound as ":key" after conversion by the
// dialect's ParaBanco, and rebinding replaces the previous run's values. Returns the row count, or
// throws TErroBanco when execution fails.
int Bare(TConexao& c, QSqlQuery& q, const QVariantMap& p)
{
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), c.Dialeto().ParaBanco(it.value()));
    if (!q.exec())
        throw TErroBanco(q.lastError().text());
    // Every value is fetched, as any reader of the rows must.
    int n = 0;
    while (q.next()) {
        for (int i = 0, k = q.record().count(); i < k; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

// Times each path of the program beside its bare statement and returns false as soon as any count
// differs. With soHistorico, only the history check runs.
bool Medir(TConexao& c, const char* titulo, bool soHistorico)
{
    TFilaConsulta fila(c);
    TChamados chamados(c);
    // A fixed seed draws the same sample on every run. Draws are with replacement, so a
    // professional or patient can repeat.
    QRandomGenerator g(11);
    const QList<int> todosProfs = Inteiros(c, QStringLiteral("SELECT Ordem FROM KV_Clinica_Usuario WHERE Tipo = '2' ORDER BY Ordem"));
    const QList<int> todosPacientes = Inteiros(c, QStringLiteral("SELECT Ordem FROM KV_Clinica_Paciente ORDER BY Ordem"));
    QList<int> profs, pacientes;
    for (int k = 0; k < Repeticoes; ++k) {
        profs << todosProfs.at(int(g.bounded(int(todosProfs.size()))));
        pacientes << todosPacientes.at(int(g.bounded(int(todosPacientes.size()))));
    }
    bool certo = true;
    Saida() << "  " << titulo << "\n";
    const char* nomes[] = {"normal", "prioridade", "realizadas", "pré-consulta pendente"};
    // The cast relies on TListaConsulta values 0 to 3 being in the same order as nomes.
    for (int l = 0; l < 4 && !soHistorico; ++l) {
        const auto lista = static_cast<TListaConsulta>(l);
        QElapsedTimer r;
        r.start();
        int linhas = 0;
        for (int p : profs)
            linhas += fila.Carregar(lista, p, Hoje).size();
        const double programa = Ms(r, Repeticoes);
        QSqlQuery q(c.Db());
        q.setForwardOnly(true);
        // Prepared once, outside the timer, so the bare figure leaves preparation out.
        if (!q.prepare(TFilaConsulta::Sql_Lista(lista)))
            throw TErroBanco(q.lastError().text());
        r.restart();
        int puras = 0;
        for (int p : profs)
            puras += Bare(c, q, {{QStringLiteral("profissional"), p}, {QStringLiteral("dia"), Hoje},
                                 {QStringLiteral("seguinte"), Hoje.addDays(1)}});
        const double puro = Ms(r, Repeticoes);
        certo = certo && linhas == puras;
        Saida() << QString::asprintf("    lista %-22s %8.3f ms   pura %8.3f ms   (%.2fx, %d linhas)\n", nomes[l], programa, puro,
                                     programa / puro, linhas / Repeticoes);
    }
    {
        QElapsedTimer r;
        r.start();
        int sim = 0;
        for (int p : pacientes)
            sim += fila.TemHistorico(p, Hoje) ? 1 : 0;
        const double programa = Ms(r, Repeticoes);
        QSqlQuery q(c.Db());
        q.setForwardOnly(true);
        if (!q.prepare(TFilaConsulta::Sql_Historico()))
            throw TErroBanco(q.lastError().text());
        r.restart();
        int puras = 0;
        for (int p : pacientes)
            puras += Bare(c, q, {{QStringLiteral("paciente"), p}, {QStringLiteral("dia"), Hoje},
                                 {QStringLiteral("seguinte"), Hoje.addDays(1)}});
        const double puro = Ms(r, Repeticoes);
        certo = certo && sim == puras;
        Saida() << QString::asprintf("    histórico                    %8.3f ms   pura %8.3f ms   (%.2fx)\n", programa, puro,
                                     programa / puro);
    }
    if (!soHistorico) {
        QElapsedTimer r;
        r.start();
        int lidos = 0;
        for (int k = 0; k < Repeticoes; ++k)
            lidos += chamados.NaoLidos(Hoje).size();
        const double programa = Ms(r, Repeticoes);
        QSqlQuery q(c.Db());
        q.setForwardOnly(true);
        if (!q.prepare(TChamados::Sql_NaoLidos()))
            throw TErroBanco(q.lastError().text());
        r.restart();
        int puras = 0;
        for (int k = 0; k < Repeticoes; ++k)
            puras += Bare(c, q, {{QStringLiteral("dia"), Hoje}, {QStringLiteral("seguinte"), Hoje.addDays(1)}});
        const double puro = Ms(r, Repeticoes);
        certo = certo && lidos == puras;
        // The last figure spreads one poll's cost over 50 desks every 10 seconds. At 2 ms a poll,
        // that is 2 * 50 / 10 = 10 ms of work per second.
        Saida() << QString::asprintf("    chamados não lidos (1 mesa)  %8.3f ms   pura %8.3f ms   (%.2fx, %d chamados; 50 mesas a cada 10 s: %.1f ms/s)\n",
                                     programa, puro, programa / puro, lidos / Repeticoes, programa * 50 / 10);
    }
    return certo;
}

bool Executar(const char* motor, int total)
{
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TConexao& c = banco->Conexao();
    QElapsedTimer r;
    r.start();
    Gerar(c, motor, total);
    Saida() << QString::asprintf("%-10s  %d consultas, %d profissionais, %d pacientes, %d chamados; geração %.1f s\n", motor,
                                 Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Consulta")), Profissionais, Pacientes,
                                 Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Chamado")), r.elapsed() / 1000.0);
    bool certo = true;
    // Warm-up whose result is ignored, so the first measured run doesn't pay for cold caches.
    Medir(c, "aquecimento", false);
    // Medir is written before certo so that it always runs, even after an earlier failure.
    certo = Medir(c, "com os índices do catálogo", false) && certo;
    // Without this index, only the history check is measured again; the ANALYZE lets the planner
    // see that the index is gone.
    c.Executar(QStringLiteral("DROP INDEX IX_KV_Clinica_Consulta_Paciente_Data"));
    c.Executar(QStringLiteral("ANALYZE"));
    certo = Medir(c, "sem IX_KV_Clinica_Consulta_Paciente_Data", true) && certo;
    Saida() << (certo ? "  números conferidos\n" : "  NÚMEROS DIVERGENTES\n");
    Saida().flush();
    return certo;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 100000, Executar);
}
