// Saldo_Dinheiro on a register with 1,000,000 cash entries over two years, on SQLite
// and on PostgreSQL (QUELVORA_TESTE_PGPORTA names the server; without it only SQLite
// runs). Prints, per engine: the time to fill the table, then the average time of
// Saldo_Dinheiro and of its bare statement (prepared once, re-executed), with and
// without the index IX_KV_Financeiro_Caixa_Caixa_Data (Ordem_Caixa, Data).
//
//   bench_finance_saldo [entries]        (default 1000000)

#include "app/uParametrosSql.h"
#include "finance/uCaixa.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

using namespace QuelvoraBench;

namespace {

constexpr int Caixa = 1;
constexpr int PorDia = 1370;      // about 1,000,000 entries over 730 days
const QDate Primeiro(2023, 1, 2);

// Entry i: day i / PorDia, every 30 s from 07:00; an "ABR" first thing and again at
// midday (a reopening), a cash entry of i mod 100 centavos otherwise.
QDateTime DataDe(int i) { return QDateTime(Primeiro.addDays(i / PorDia), QTime(7, 0).addSecs((i % PorDia) * 30)); }
bool Abertura(int i) { return i % PorDia == 0 || i % PorDia == PorDia / 2; }
TMoeda ValorDe(int i) { return TMoeda::DeCentavos(i % 100 + (Abertura(i) ? 0 : 1)); }

// The balance the statement must give, from the generator's own rule.
TMoeda Esperado(const QDate& dia, int total)
{
    const int primeiro = int(Primeiro.daysTo(dia)) * PorDia;
    TMoeda soma;
    for (int i = primeiro + PorDia / 2; i < std::min(primeiro + PorDia, total); ++i)
        soma += ValorDe(i);
    return soma;
}

void Gerar(TConexao& c, int total)
{
    // Several rows per statement, prepared once, bound values only: the same text on both engines.
    constexpr int Lote = 200;
    auto texto = [](int n) {
        QString sql = QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Tipo_Movimento,"
                                     " Descricao, Dinheiro, Data) VALUES ");
        for (int k = 0; k < n; ++k)
            sql += QStringLiteral("%1(1, %2, ?, 'bench', ?, ?)").arg(k ? QStringLiteral(",") : QString()).arg(Caixa);
        return sql;
    };
    const TDialeto& dialeto = c.Dialeto();
    TTransacao t(c);
    QSqlQuery q(c.Db());
    int preparado = 0;
    for (int base = 0; base < total; base += Lote) {
        const int n = std::min(Lote, total - base);
        if (n != preparado) {
            if (!q.prepare(texto(n)))
                throw TErroBanco(q.lastError().text());
            preparado = n;
        }
        for (int k = 0; k < n; ++k) {
            const int i = base + k;
            q.addBindValue(Abertura(i) ? QStringLiteral("ABR") : QStringLiteral("REC"));
            q.addBindValue(dialeto.ParaBanco(QVariant::fromValue(ValorDe(i))));
            q.addBindValue(dialeto.ParaBanco(DataDe(i)));
        }
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
    }
    t.Confirmar();
}

struct TMedida {
    double Funcao = 0;   // ms per call of Saldo_Dinheiro
    double Bruta = 0;    // ms per execution of the bare statement
};

TMedida Medir(TConexao& c, TCaixa& caixa, const QList<QDate>& dias, int total, bool& certo)
{
    TMedida m;
    QElapsedTimer r;
    r.start();
    for (const QDate& d : dias) {
        const TMoeda s = caixa.Saldo_Dinheiro(Caixa, d);
        if (s != Esperado(d, total)) {
            certo = false;
            Saida() << "  saldo errado em " << d.toString(Qt::ISODate) << ": " << s.Formatar() << " (esperado "
                    << Esperado(d, total).Formatar() << ")\n";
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
    TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
    TParametrosSQL sessao;
    TCaixa caixa(c, sessao);

    QElapsedTimer r;
    r.start();
    Gerar(c, total);
    const double geracao = r.elapsed() / 1000.0;
    c.Executar(c.Dialeto().CriarIndice(QStringLiteral("KV_Principal"), QStringLiteral("KV_Financeiro_Caixa"),
                                       QStringLiteral("IX_KV_Financeiro_Caixa_Caixa_Data"),
                                       QStringLiteral("Ordem_Caixa, Data"), false));
    c.Executar(QStringLiteral("ANALYZE"));
    const double indice = r.elapsed() / 1000.0 - geracao;

    QList<QDate> dias;
    const int numDias = (total + PorDia - 1) / PorDia;
    QRandomGenerator gerador(42);
    for (int k = 0; k < 200; ++k)
        dias << Primeiro.addDays(gerador.bounded(numDias + 2));   // some days past the data: balance 0

    bool certo = true;
    Medir(c, caixa, dias.mid(0, 20), total, certo);   // warm-up
    const TMedida com = Medir(c, caixa, dias, total, certo);
    c.Executar(QStringLiteral("DROP INDEX IX_KV_Financeiro_Caixa_Caixa_Data"));
    c.Executar(QStringLiteral("ANALYZE"));
    const TMedida sem = Medir(c, caixa, dias.mid(0, 20), total, certo);

    Saida() << QString::asprintf("%-10s  %8d entradas  geração %6.1f s  índice %5.1f s\n", motor, total, geracao, indice)
            << QString::asprintf("            com índice: Saldo_Dinheiro %8.3f ms   consulta pura %8.3f ms\n",
                                 com.Funcao, com.Bruta)
            << QString::asprintf("            sem índice: Saldo_Dinheiro %8.3f ms   consulta pura %8.3f ms\n",
                                 sem.Funcao, sem.Bruta)
            << (certo ? "            saldos conferidos\n" : "            SALDOS ERRADOS\n");
    Saida().flush();
    return certo;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 1000000, Executar);
}
