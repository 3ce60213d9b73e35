// The searches of the receivables and payables screens with 500,000 accounts over five
// years (both kinds, every state, three units, 3,000 patients, 300 suppliers), made by
// the demonstration generator, on SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA
// names the server; without it only SQLite runs). For each search the screens offer
// (status, client, register, each date kind with both bounds):
//  - busca: the program's statement (TContas::Sql_Pesquisa) through TConsulta, made,
//           bound and run as the screens do, every value of every row read;
//  - pura:  the same statement prepared once on a forward-only QSqlQuery, every value
//           of every row read by position;
//  - tela:  the screen's path as the user waits for it: the statement and
//           TGrade::PreencherEmLotes until the first rows are in the grid (every row up
//           to TGrade::PrimeiroLote), and "total" until the last background batch;
// with the catalogue's indexes, then "pura" again without them. Each figure is the
// fastest of three runs. The verdict is the screen's figure: within 1.5x "pura" up to
// TGrade::PrimeiroLote rows, first rows within 100 ms beyond. The plans of the register
// searches are printed. Last, the open receivables of one unit (some tens of thousands
// of rows) are put in a shown grid: the fill, the first paint and a scroll to the end.
//
//   bench_finance_contas [accounts]        (default 500000)

#include "app/uParametrosSql.h"
#include "finance/uContas.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uGrade.h"
#include "schema/uCatalogo.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"
#include "bench/support/uBenchClinica.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextStream>
#include <algorithm>
#include <limits>

using namespace QuelvoraBench;

namespace {

constexpr int Unidades = 3;
constexpr int Pacientes = 3000;
constexpr int Fornecedores = 300;
const QDate Hoje(2025, 12, 31);
constexpr int Dias = 5 * 365;

// The generator's accounts over five years (every state, paid ones through their unit's
// register), with the patients and suppliers they belong to and no bookings.
void Gerar(TConexao& c, const char* motor, int total)
{
    TDemonstracao::TTamanho t;
    t.Unidades = Unidades;
    t.Profissionais = 0;
    t.Pacientes = Pacientes;
    t.Fornecedores = Fornecedores;
    t.Contas = total;
    t.Dias = Dias;
    CriarClinica(c, motor, t, Hoje);
}

// Rows the searches name, taken from the generated clinic.
struct TAlvos {
    QList<int> Unidades;
    int Paciente = -1, Fornecedor = -1, Caixa = -1;
};

TAlvos Alvos(TConexao& c)
{
    TAlvos a;
    a.Unidades = Inteiros(c, QStringLiteral("SELECT Ordem FROM KV_Unidades_Atendimento ORDER BY Ordem"));
    a.Paciente = Inteiros(c, QStringLiteral("SELECT Ordem FROM KV_Clinica_Paciente ORDER BY Ordem")).value(76);
    a.Fornecedor = Inteiros(c, QStringLiteral("SELECT Ordem FROM KV_Clinica_Fornecedor ORDER BY Ordem")).value(16);
    a.Caixa = Inteiro(c, QStringLiteral("SELECT MIN(Ordem) FROM KV_Caixas WHERE Ordem_Filial = %1").arg(a.Unidades.value(1)));
    return a;
}

struct TBusca {
    QString Nome;
    TTipoConta Tipo;
    TFiltroContas Filtro;
};

QList<TBusca> Buscas(const TAlvos& a)
{
    QList<TBusca> b;
    auto filtro = [&a] {
        TFiltroContas f;
        f.Ordem_Filial = a.Unidades.value(1);
        return f;
    };
    TFiltroContas f = filtro();
    f.Status = TStatusConta::Abertas;
    b << TBusca{QStringLiteral("status A Receber"), TTipoConta::Receber, f};
    f = filtro();
    f.Status = TStatusConta::Baixadas;
    f.Ordem_Cli_For = a.Paciente;
    b << TBusca{QStringLiteral("cliente (todas)"), TTipoConta::Receber, f};
    f = filtro();
    f.Ordem_Cli_For = a.Fornecedor;
    b << TBusca{QStringLiteral("fornecedor (todas)"), TTipoConta::Pagar, f};
    f = filtro();
    f.Ordem_Caixa = a.Caixa;
    f.TipoData = TTipoData::Vencimento;
    f.De = QDate(2024, 3, 1);
    f.Ate = QDate(2024, 3, 31);
    b << TBusca{QStringLiteral("caixa + vencimento"), TTipoConta::Receber, f};
    f = filtro();
    f.Ordem_Caixa = a.Caixa;
    b << TBusca{QStringLiteral("caixa (todas)"), TTipoConta::Pagar, f};
    const QList<QPair<QString, TTipoData>> tipos{{QStringLiteral("gravação"), TTipoData::Gravacao},
                                                 {QStringLiteral("emissão"), TTipoData::Emissao},
                                                 {QStringLiteral("competência"), TTipoData::Competencia},
                                                 {QStringLiteral("vencimento"), TTipoData::Vencimento},
                                                 {QStringLiteral("agendamento"), TTipoData::Agendamento},
                                                 {QStringLiteral("pagamento"), TTipoData::Pagamento}};
    for (const auto& [nome, tipo] : tipos) {
        f = filtro();
        f.TipoData = tipo;
        f.De = QDate(2024, 6, 1);
        f.Ate = QDate(2024, 6, 30);
        b << TBusca{nome + QStringLiteral(" (um mês)"), TTipoConta::Receber, f};
    }
    return b;
}

// Fastest of three runs, in ms; `linhas` gets the row count. The program's statement
// through TConsulta (made and bound as the screens do), every value read by position.
double Busca(TConexao& c, TParametrosSQL& sessao, const TBusca& b, int& linhas)
{
    TContas contas(c, sessao, b.Tipo);
    return Melhor(3, [&] {
        QVariantMap p;
        TConsulta q(c, contas.Sql_Pesquisa(b.Filtro, p));
        q.Params(p);
        q.Executar();
        const int colunas = q.Registro().count();
        int n = 0;
        QVariant v;
        while (q.Proximo()) {
            for (int k = 0; k < colunas; ++k)
                v = q.Valor(k);
            ++n;
        }
        linhas = n;
    });
}

// The screen's path as the user waits for it: the statement and TGrade::PreencherEmLotes,
// which shows the first rows (all of them up to TGrade::PrimeiroLote) and leaves the rest
// to background batches. `total` gets the fastest time to have every row in the grid.
double Tela(TConexao& c, TParametrosSQL& sessao, TGrade& grade, const TBusca& b, int& linhas, double& total)
{
    TContas contas(c, sessao, b.Tipo);
    double primeiras = std::numeric_limits<double>::max();
    total = primeiras;
    for (int k = 0; k < 3; ++k) {
        QElapsedTimer r;
        r.start();
        QVariantMap p;
        const QString sql = contas.Sql_Pesquisa(b.Filtro, p);
        grade.PreencherEmLotes(c, sql, p);
        primeiras = std::min(primeiras, Ms(r));
        grade.LerTudo();
        total = std::min(total, Ms(r));
        linhas = grade.Linhas();
    }
    return primeiras;
}

// The bare statement, prepared once outside the timing.
double Pura(TConexao& c, TParametrosSQL& sessao, const TBusca& b, int& linhas)
{
    QVariantMap p;
    const QString sql = TContas(c, sessao, b.Tipo).Sql_Pesquisa(b.Filtro, p);
    const TDialeto& d = c.Dialeto();
    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TErroBanco(q.lastError().text());
    return Melhor(3, [&] {
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), d.ParaBanco(it.value()));
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
        const int colunas = q.record().count();
        int n = 0;
        QVariant v;
        while (q.next()) {
            for (int k = 0; k < colunas; ++k)
                v = q.value(k);
            ++n;
        }
        linhas = n;
    });
}

// The engine's plan of a search, one line per step.
QStringList Plano(TConexao& c, TParametrosSQL& sessao, const TBusca& b)
{
    QVariantMap p;
    const QString sql = TContas(c, sessao, b.Tipo).Sql_Pesquisa(b.Filtro, p);
    const bool sqlite = c.Dialeto().Motor() == TMotor::SQLite;
    if (sqlite) {
        TConsulta q(c, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        q.Params(p);
        q.Executar();
        QStringList linhas;
        while (q.Proximo())
            linhas << q.Valor(q.Registro().count() - 1).toString();
        return linhas;
    }
    // PostgreSQL cannot prepare an EXPLAIN: the benchmark's own values are written in.
    QString texto = sql;
    QStringList nomes = p.keys();
    std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& nome : nomes) {
        const QVariant v = c.Dialeto().ParaBanco(p.value(nome));
        const QString literal = v.metaType().id() == QMetaType::QDateTime
                                    ? QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'')
                                : v.metaType().id() == QMetaType::QString ? QLatin1Char('\'') + v.toString() + QLatin1Char('\'')
                                                                           : v.toString();
        texto.replace(QLatin1Char(':') + nome, literal);
    }
    TConsulta q(c, QStringLiteral("EXPLAIN ") + texto);
    q.Executar();
    QStringList linhas;
    while (q.Proximo())
        linhas << q.Valor(sqlite ? q.Registro().count() - 1 : 0).toString();
    return linhas;
}

bool Executar(const char* motor, int total)
{
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TConexao& c = banco->Conexao();
    TParametrosSQL sessao;
    QElapsedTimer r;
    r.start();
    Gerar(c, motor, total);
    Saida() << QString::asprintf("%-10s  %d contas  geração (com os índices do catálogo) %.1f s\n", motor,
                                 Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Financeiro_Contas")), r.elapsed() / 1000.0);
    const TAlvos alvos = Alvos(c);

    QTableView visao;
    TGrade grade(&visao);
    grade.DefinirColunas({{QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                          {QStringLiteral("Codigo_Forn"), QStringLiteral("Código Cliente"), TColunaGrade::TTipo::Inteiro},
                          {QStringLiteral("Nome_Forn"), QStringLiteral("Nome Cliente")},
                          {QStringLiteral("Data_Emissao"), QStringLiteral("Emissão"), TColunaGrade::TTipo::Data},
                          {QStringLiteral("Data_Vencimento"), QStringLiteral("Vencimento"), TColunaGrade::TTipo::Data},
                          {QStringLiteral("Data_Pagamento"), QStringLiteral("Pagamento"), TColunaGrade::TTipo::Data},
                          {QStringLiteral("Parcela_Numero"), QStringLiteral("Nº Parc."), TColunaGrade::TTipo::Inteiro},
                          {QStringLiteral("Valor_Base"), QStringLiteral("Valor Base"), TColunaGrade::TTipo::Moeda},
                          {QStringLiteral("Valor_Desconto"), QStringLiteral("Desconto"), TColunaGrade::TTipo::Moeda},
                          {QStringLiteral("Valor_Multa"), QStringLiteral("Multa"), TColunaGrade::TTipo::Moeda},
                          {QStringLiteral("Valor_Juros"), QStringLiteral("Juros"), TColunaGrade::TTipo::Moeda},
                          {QStringLiteral("Valor_Total"), QStringLiteral("Valor Final"), TColunaGrade::TTipo::Moeda},
                          {QStringLiteral("Prevista"), QStringLiteral("Prevista"), TColunaGrade::TTipo::SimNao},
                          {QStringLiteral("Nota"), QStringLiteral("Nota"), TColunaGrade::TTipo::Inteiro},
                          {QStringLiteral("Data_Agendamento"), QStringLiteral("Agendamento"), TColunaGrade::TTipo::Data},
                          {QStringLiteral("Data_Competencia"), QStringLiteral("Competência"), TColunaGrade::TTipo::Data},
                          {QStringLiteral("Parcela_Total"), QStringLiteral("Parcela_Total"), TColunaGrade::TTipo::Inteiro},
                          {QStringLiteral("Data_Gravado"), QStringLiteral("Data_Gravado"), TColunaGrade::TTipo::DataHora},
                          {QStringLiteral("Nome_Caixa"), QStringLiteral("Nome_Caixa")},
                          {QStringLiteral("Conta_Nome"), QStringLiteral("Conta_Nome")},
                          {QStringLiteral("Tipo_Transf_Conta_Padrao"), QStringLiteral("Tipo")},
                          {QStringLiteral("Cancelada_Data"), QStringLiteral("Cancelada_Data"), TColunaGrade::TTipo::DataHora},
                          {QStringLiteral("Cancelada_Motivo"), QStringLiteral("Cancelada_Motivo")}});

    const QList<TBusca> buscas = Buscas(alvos);
    QList<double> puras;
    bool dentro = true;
    // What the user waits for is the screen's figure: up to TGrade::PrimeiroLote rows the
    // whole search and fill within 1.5x the bare statement; beyond that the first rows
    // shown within 100 ms (the rest arrives in the background, "tela total").
    Saida() << QString::asprintf("  %-24s %8s %9s %9s %9s %9s %7s  %s\n", "busca", "linhas", "pura ms", "busca ms",
                                 "tela ms", "total ms", "razão", "veredito (tela)");
    for (const TBusca& b : buscas) {
        int lb = 0, lp = 0, lt = 0;
        double total = 0;
        const double p = Pura(c, sessao, b, lp);
        const double q = Busca(c, sessao, b, lb);
        const double t = Tela(c, sessao, grade, b, lt, total);
        puras << p;
        const double razao = p > 0 ? t / p : 0;
        const bool paginada = lt > TGrade::PrimeiroLote;
        const bool ok = paginada ? t <= 100 : razao <= 1.5;
        dentro = dentro && ok;
        Saida() << QString::asprintf("  %-24s %8d %9.2f %9.2f %9.2f %9.2f %7.2f  %s%s\n", qPrintable(b.Nome), lb, p, q, t,
                                     total, razao,
                                     paginada ? (ok ? "primeiras linhas <= 100 ms" : "PRIMEIRAS LINHAS > 100 ms")
                                              : (ok ? "tela <= 1,5x a pura" : "TELA > 1,5x A PURA"),
                                     lb == lp && lt == lp ? "" : "  LINHAS DIFEREM");
    }

    for (const TBusca& b : buscas)
        if (b.Nome.startsWith(QStringLiteral("caixa")) || b.Nome.startsWith(QStringLiteral("status"))) {
            Saida() << "  plano de \"" << b.Nome << "\":\n";
            for (const QString& l : Plano(c, sessao, b))
                Saida() << "      " << l << "\n";
        }

    // A shown grid with the largest result: fill, first paint, scroll to the end.
    visao.resize(1340, 600);
    visao.show();
    QApplication::processEvents();
    {
        TContas contas(c, sessao, TTipoConta::Receber);
        TFiltroContas f;
        f.Ordem_Filial = alvos.Unidades.value(0);
        f.Status = TStatusConta::Abertas;
        QElapsedTimer t;
        t.start();
        QVariantMap p;
        const QString sql = contas.Sql_Pesquisa(f, p);
        grade.PreencherEmLotes(c, sql, p);
        visao.repaint();
        const double primeiras = t.nsecsElapsed() / 1e6;
        grade.LerTudo();
        const int n = grade.Linhas();
        const double preencher = t.nsecsElapsed() / 1e6;
        t.restart();
        visao.repaint();
        QApplication::processEvents();
        const double pintar = t.nsecsElapsed() / 1e6;
        t.restart();
        visao.verticalScrollBar()->setValue(visao.verticalScrollBar()->maximum());
        visao.repaint();
        QApplication::processEvents();
        const double rolar = t.nsecsElapsed() / 1e6;
        t.restart();
        visao.sortByColumn(4, Qt::DescendingOrder);
        QApplication::processEvents();
        const double ordenar = t.nsecsElapsed() / 1e6;
        Saida() << QString::asprintf("  grade com %d linhas: primeiras linhas na tela %.0f ms (%s), todas %.0f ms, pintar %.0f ms,"
                                     " rolar ao fim %.0f ms, ordenar por vencimento %.0f ms\n", n, primeiras,
                                     primeiras <= 100 ? "<= 100 ms" : "ACIMA DE 100 ms", preencher, pintar, rolar, ordenar);
        dentro = dentro && primeiras <= 100;
    }
    visao.hide();

    // The bare statements again without the catalogue's indexes of the table.
    for (const TTabelaCatalogo& tabela : CatalogoPrincipal())
        if (tabela.Nome == u"KV_Financeiro_Contas")
            for (const TIndiceCatalogo& i : tabela.Indices)
                c.Executar(QStringLiteral("DROP INDEX ") + i.Nome);
    c.Executar(QStringLiteral("ANALYZE"));
    Saida() << "  sem os índices (pura ms):\n";
    for (int k = 0; k < buscas.size(); ++k) {
        int lp = 0;
        const double p = Pura(c, sessao, buscas[k], lp);
        Saida() << QString::asprintf("  %-24s %8d %10s %10.2f  (com índices %.2f)\n", qPrintable(buscas[k].Nome), lp, "",
                                     p, puras[k]);
    }
    Saida() << (dentro ? "  veredito: toda tela dentro de 1,5x a consulta pura (ou primeiras linhas em 100 ms)\n"
                       : "  veredito: ALGUMA TELA FORA DA META\n");
    Saida().flush();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 500000, Executar);
}
