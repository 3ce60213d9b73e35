// Saldo_Dinheiro on a register with 1,000,000 cash entries over two years, on SQLite
// and on PostgreSQL (QUELVORA_TESTE_PGPORTA names the server; without it only SQLite
// runs). The entries are the demonstration generator's: one unit whose reception
// register opens every weekday, takes single receipts and payments all day, the day's
// consultations at noon, and closes into the safe. Prints, per engine: the time to make
// the clinic, then the average time of Saldo_Dinheiro and of its bare statement
// (prepared once, re-executed), with and without the index
// IX_KV_Financeiro_Caixa_Caixa_Data (Ordem_Caixa, Data). Every balance is checked
// against the register's entries summed here from each day's latest opening, on days the
// register worked, half of them left open (not closed into the safe) so their balance
// is not zero.
//
//   bench_finance_saldo [entries]        (default 1000000)

#include "app/uParametrosSql.h"
#include "finance/uCaixa.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "bench/support/uBench.h"
#include "bench/support/uBenchClinica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

using namespace QuelvoraBench;

namespace {

constexpr int Dias = 730;
const QDate Hoje(2026, 12, 14);
const QDate Primeiro = Hoje.addDays(-Dias);

// Each day's balance from the entries themselves: from the day's latest opening on.
QMap<QDate, TMoeda> Esperados(TConexao& c, int caixa)
{
    QMap<QDate, TMoeda> r;
    TConsulta q(c, QStringLiteral("SELECT Data, Tipo_Movimento, Dinheiro FROM KV_Financeiro_Caixa WHERE Ordem_Caixa = :c"
                                  " ORDER BY Data, Ordem"));
    q.Param(QStringLiteral("c"), caixa);
    for (bool ok = q.Abrir(); ok; ok = q.Proximo()) {
        const QDate dia = q.DataHora(QStringLiteral("Data")).date();
        const TMoeda v = q.Moeda(QStringLiteral("Dinheiro"));
        if (q.Texto(QStringLiteral("Tipo_Movimento")) == u"ABR")
            r[dia] = v;
        else
            r[dia] += v;
    }
    return r;
}

struct TMedida {
    double Funcao = 0;   // ms per call of Saldo_Dinheiro
    double Bruta = 0;    // ms per execution of the bare statement
};

TMedida Medir(TConexao& c, TCaixa& caixa, int Caixa, const QList<QDate>& dias, const QMap<QDate, TMoeda>& esperados, bool& certo)
{
    TMedida m;
    QElapsedTimer r;
    r.start();
    for (const QDate& d : dias) {
        const TMoeda s = caixa.Saldo_Dinheiro(Caixa, d);
        if (s != esperados.value(d)) {
            certo = false;
            Saida() << "  saldo errado em " << d.toString(Qt::ISODate) << ": " << s.Formatar() << " (esperado "
                    << esperados.value(d).Formatar() << ")\n";
        }
    }
    m.Funcao = double(r.nsecsElapsed()) / 1e6 / dias.size();

    // The same statement without the class: prepared once, values bound as the dialect does.
    const TDialeto& dialeto = c.Dialeto();
    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    if (!q.prepare(TCaixa::Sql_Saldo_Dinheiro()))
        throw TErroBanco(q.lastError().text());
    r.restart();
    for (const QDate& d : dias) {
        q.bindValue(QStringLiteral(":caixa"), Caixa);
        q.bindValue(QStringLiteral(":inicio"), dialeto.ParaBanco(QDateTime(d, QTime(0, 0))));
        q.bindValue(QStringLiteral(":fim"), dialeto.ParaBanco(QDateTime(d.addDays(1), QTime(0, 0))));
        if (!q.exec() || !q.next())
            throw TErroBanco(q.lastError().text());
    }
    m.Bruta = double(r.nsecsElapsed()) / 1e6 / dias.size();
    return m;
}

bool Executar(const char* motor, int total)
{
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TConexao& c = banco->Conexao();
    TParametrosSQL sessao;
    TCaixa caixa(c, sessao);

    QElapsedTimer r;
    r.start();
    const int ordemCaixa = CriarClinicaCaixa(c, motor, total, Primeiro, Hoje);
    const double geracao = r.elapsed() / 1000.0;
    // The days asked are days the register worked (and today's, still open); every second
    // one left without its closing into the safe, as a register forgotten open, so most
    // balances checked are not zero (a closed day ends at zero).
    QList<QDate> trabalhados;
    for (const QDate& d : Esperados(c, ordemCaixa).keys())
        trabalhados << d;
    QList<QDate> dias{Hoje};
    QRandomGenerator gerador(42);
    for (int k = 1; k < 200 && !trabalhados.isEmpty(); ++k)
        dias << trabalhados.at(gerador.bounded(int(trabalhados.size())));
    for (int k = 1; k < dias.size(); k += 2) {
        TConsulta apagar(c, QStringLiteral("DELETE FROM KV_Financeiro_Caixa WHERE Ordem_Caixa = :c AND Tipo_Movimento = 'FEC'"
                                           " AND Data >= :inicio AND Data < :fim"));
        apagar.Param(QStringLiteral("c"), ordemCaixa)
            .Param(QStringLiteral("inicio"), QDateTime(dias[k], QTime(0, 0)))
            .Param(QStringLiteral("fim"), QDateTime(dias[k].addDays(1), QTime(0, 0)))
            .Executar();
    }
    const int entradas = Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Financeiro_Caixa WHERE Ordem_Caixa = %1").arg(ordemCaixa));
    const QMap<QDate, TMoeda> esperados = Esperados(c, ordemCaixa);
    int naoZero = 0;
    for (const QDate& d : dias)
        naoZero += esperados.value(d) != TMoeda() ? 1 : 0;

    bool certo = true;
    Medir(c, caixa, ordemCaixa, dias.mid(0, 20), esperados, certo);   // warm-up
    const TMedida com = Medir(c, caixa, ordemCaixa, dias, esperados, certo);
    c.Executar(QStringLiteral("DROP INDEX IX_KV_Financeiro_Caixa_Caixa_Data"));
    c.Executar(QStringLiteral("ANALYZE"));
    const TMedida sem = Medir(c, caixa, ordemCaixa, dias.mid(0, 20), esperados, certo);

    Saida() << QString::asprintf("%-10s  %8d entradas no caixa  geração (com os índices do catálogo) %6.1f s\n", motor, entradas, geracao)
            << QString::asprintf("            com índice: Saldo_Dinheiro %8.3f ms   consulta pura %8.3f ms   razão %5.2f  %s\n",
                                 com.Funcao, com.Bruta, com.Funcao / com.Bruta,
                                 com.Funcao <= 1.5 * com.Bruta ? "dentro de 1,5x" : "ACIMA DE 1,5x")
            << QString::asprintf("            sem índice: Saldo_Dinheiro %8.3f ms   consulta pura %8.3f ms\n",
                                 sem.Funcao, sem.Bruta)
            << (certo ? QString::asprintf("            saldos conferidos (%d dias, %d com saldo)\n", int(dias.size()), naoZero)
                      : QStringLiteral("            SALDOS ERRADOS\n"));
    Saida().flush();
    return certo;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 1000000, Executar);
}
