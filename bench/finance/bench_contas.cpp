// The searches of the receivables and payables screens with 500,000 accounts over five
// years (both kinds, three units), on SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA
// names the server; without it only SQLite runs). For each search the screens offer
// (status, client, register, each date kind with both bounds):
//  - busca: the program's statement (TContas::Sql_Pesquisa) through TConsulta, made,
//           bound and run as the screens do, every value of every row read;
//  - pura:  the same statement prepared once on a forward-only QSqlQuery, every value
//           of every row read by position;
//  - tela:  the screen's whole path, the statement and TGrade::Preencher into the grid;
// with the catalogue's indexes, then "pura" again without them. Each figure is the
// fastest of three runs. Last, the open receivables of one unit (about 25,000 rows)
// are put in a shown grid: the fill, the first paint and a scroll to the end.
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

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextStream>
#include <limits>

using namespace QuelvoraBench;

namespace {

constexpr int Unidades = 3;
constexpr int Pacientes = 3000;
constexpr int Fornecedores = 300;
constexpr int Caixas = 10;
const QDate Inicio(2021, 1, 1);
constexpr int Dias = 5 * 365;

// A small deterministic generator: the same data on both engines.
quint32 Aleatorio(quint64 i, quint32 sal)
{
    quint64 x = i * 0x9E3779B97F4A7C15ull + sal;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return quint32(x);
}

void Lote(TConexao& c, const QString& cabecalho, int colunas, int total,
          const std::function<void(int, QVariantList&)>& linha)
{
    constexpr int PorComando = 100;
    auto texto = [&](int n) {
        QString marca = QStringLiteral("(") + QStringLiteral("?,").repeated(colunas);
        marca.chop(1);
        marca += QLatin1Char(')');
        QString sql = cabecalho + QStringLiteral(" VALUES ");
        for (int k = 0; k < n; ++k)
            sql += (k ? QStringLiteral(",") : QString()) + marca;
        return sql;
    };
    const TDialeto& d = c.Dialeto();
    TTransacao t(c);
    QSqlQuery q(c.Db());
    int preparado = 0;
    QVariantList valores;
    for (int base = 0; base < total; base += PorComando) {
        const int n = std::min(PorComando, total - base);
        if (n != preparado) {
            if (!q.prepare(texto(n)))
                throw TErroBanco(q.lastError().text());
            preparado = n;
        }
        for (int k = 0; k < n; ++k) {
            valores.clear();
            linha(base + k, valores);
            for (const QVariant& v : valores)
                q.addBindValue(d.ParaBanco(v));
        }
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
    }
    t.Confirmar();
}

void Gerar(TConexao& c, int total)
{
    Lote(c, QStringLiteral("INSERT INTO KV_Unidades_Atendimento (Nome)"), 1, Unidades,
         [](int i, QVariantList& v) { v << QStringLiteral("Unidade %1").arg(i + 1); });
    Lote(c, QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome)"), 2, Pacientes,
         [](int i, QVariantList& v) { v << i + 1 << QStringLiteral("PACIENTE %1").arg(i + 1); });
    Lote(c, QStringLiteral("INSERT INTO KV_Clinica_Fornecedor (Codigo, Nome)"), 2, Fornecedores,
         [](int i, QVariantList& v) { v << i + 1 << QStringLiteral("FORNECEDOR %1").arg(i + 1); });
    Lote(c, QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome)"), 3, Caixas,
         [](int i, QVariantList& v) { v << (i % Unidades) + 1 << i + 1 << QStringLiteral("Caixa %1").arg(i + 1); });
    Lote(c, QStringLiteral(
             "INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Filial, Ordem_Cli_For, Ordem_Categoria, Descricao,"
             " Ordem_Usuario_Gravou, Ordem_Usuario_Alterou, Data_Gravado, Data_Emissao, Data_Vencimento,"
             " Data_Competencia, Data_Agendamento, Data_Pagamento, Ordem_Caixa_Pgamento, Valor_Base, Valor_Dinheiro,"
             " Prevista, Parcela_Numero, Parcela_Total, Cancelada_Data, Cancelada_Motivo)"),
         21, total, [](int i, QVariantList& v) {
             const bool receber = Aleatorio(i, 1) % 3 != 0;   // two receivables to one payable
             const QDate emissao = Inicio.addDays(qint64(i) * Dias / 500000 % Dias);
             const QDate vencimento = emissao.addDays(Aleatorio(i, 2) % 90);
             const bool paga = vencimento < QDate(2025, 10, 1) && Aleatorio(i, 3) % 10 < 8;
             const bool cancelada = !paga && Aleatorio(i, 4) % 50 == 0;
             const TMoeda valor = TMoeda::DeCentavos(1000 + Aleatorio(i, 5) % 200000);
             v << (receber ? QStringLiteral("R") : QStringLiteral("P")) << int(Aleatorio(i, 6) % Unidades) + 1
               << int(receber ? Aleatorio(i, 7) % Pacientes + 1 : Aleatorio(i, 7) % Fornecedores + 1) << 1
               << QStringLiteral("Conta %1 - parc. 1/1").arg(i) << 1 << 1
               << QDateTime(emissao, QTime(8, 0).addSecs(Aleatorio(i, 8) % 36000)) << QDateTime(emissao, QTime())
               << QDateTime(vencimento, QTime()) << QDateTime(emissao.addDays(1 - emissao.day()), QTime())
               << (Aleatorio(i, 9) % 4 == 0 ? QVariant(QDateTime(vencimento.addDays(-2), QTime())) : QVariant())
               << (paga ? QVariant(QDateTime(vencimento.addDays(Aleatorio(i, 10) % 10), QTime(15, 0))) : QVariant())
               << int(Aleatorio(i, 11) % Caixas) + 1 << QVariant::fromValue(valor)
               << QVariant::fromValue(paga ? valor : TMoeda()) << (Aleatorio(i, 12) % 40 == 0) << 1 << 1
               << (cancelada ? QVariant(QDateTime(emissao, QTime(12, 0))) : QVariant())
               << (cancelada ? QVariant(QStringLiteral("Lançada em duplicidade")) : QVariant());
         });
}

struct TBusca {
    QString Nome;
    TTipoConta Tipo;
    TFiltroContas Filtro;
};

QList<TBusca> Buscas()
{
    QList<TBusca> b;
    auto filtro = [] {
        TFiltroContas f;
        f.Ordem_Filial = 2;
        return f;
    };
    TFiltroContas f = filtro();
    f.Status = TStatusConta::Abertas;
    b << TBusca{QStringLiteral("status A Receber"), TTipoConta::Receber, f};
    f = filtro();
    f.Status = TStatusConta::Baixadas;
    f.Ordem_Cli_For = 77;
    b << TBusca{QStringLiteral("cliente (todas)"), TTipoConta::Receber, f};
    f = filtro();
    f.Ordem_Cli_For = 17;
    b << TBusca{QStringLiteral("fornecedor (todas)"), TTipoConta::Pagar, f};
    f = filtro();
    f.Ordem_Caixa = 5;
    f.TipoData = TTipoData::Vencimento;
    f.De = QDate(2024, 3, 1);
    f.Ate = QDate(2024, 3, 31);
    b << TBusca{QStringLiteral("caixa + vencimento"), TTipoConta::Receber, f};
    f = filtro();
    f.Ordem_Caixa = 5;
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
    double melhor = std::numeric_limits<double>::max();
    TContas contas(c, sessao, b.Tipo);
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer t;
        t.start();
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
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}

// The screen's whole path: the statement and TGrade::Preencher into the grid's model.
double Tela(TConexao& c, TParametrosSQL& sessao, TGrade& grade, const TBusca& b, int& linhas)
{
    double melhor = std::numeric_limits<double>::max();
    TContas contas(c, sessao, b.Tipo);
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer t;
        t.start();
        QVariantMap p;
        TConsulta q(c, contas.Sql_Pesquisa(b.Filtro, p));
        q.Params(p);
        q.Executar();
        linhas = grade.Preencher(q);
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}

double Pura(TConexao& c, TParametrosSQL& sessao, const TBusca& b, int& linhas)
{
    double melhor = std::numeric_limits<double>::max();
    QVariantMap p;
    const QString sql = TContas(c, sessao, b.Tipo).Sql_Pesquisa(b.Filtro, p);
    const TDialeto& d = c.Dialeto();
    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TErroBanco(q.lastError().text());
    for (int r = 0; r < 3; ++r) {
        QElapsedTimer t;
        t.start();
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
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}

bool Executar(const char* motor, int total)
{
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TConexao& c = banco->Conexao();
    TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
    TParametrosSQL sessao;
    QElapsedTimer r;
    r.start();
    Gerar(c, total);
    c.Executar(QStringLiteral("ANALYZE"));
    Saida() << QString::asprintf("%-10s  %d contas  geração (com os índices do catálogo) %.1f s\n", motor, total,
                                 r.elapsed() / 1000.0);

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

    const QList<TBusca> buscas = Buscas();
    QList<double> puras;
    bool dentro = true;
    Saida() << QString::asprintf("  %-24s %8s %10s %10s %7s %10s\n", "busca", "linhas", "busca ms", "pura ms", "razão",
                                 "tela ms");
    for (const TBusca& b : buscas) {
        int lb = 0, lp = 0, lt = 0;
        const double p = Pura(c, sessao, b, lp);
        const double q = Busca(c, sessao, b, lb);
        const double t = Tela(c, sessao, grade, b, lt);
        puras << p;
        const double razao = p > 0 ? q / p : 0;
        dentro = dentro && razao <= 1.5;
        Saida() << QString::asprintf("  %-24s %8d %10.2f %10.2f %7.2f %10.2f%s\n", qPrintable(b.Nome), lb, q, p, razao, t,
                                     lb == lp && lt == lp ? "" : "  LINHAS DIFEREM");
    }

    // A shown grid with the largest result: fill, first paint, scroll to the end.
    visao.resize(1340, 600);
    visao.show();
    QApplication::processEvents();
    {
        TContas contas(c, sessao, TTipoConta::Receber);
        TFiltroContas f;
        f.Ordem_Filial = 1;
        f.Status = TStatusConta::Abertas;
        QElapsedTimer t;
        t.start();
        QVariantMap p;
        TConsulta q(c, contas.Sql_Pesquisa(f, p));
        q.Params(p);
        q.Executar();
        const int n = grade.Preencher(q);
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
        Saida() << QString::asprintf("  grade com %d linhas: busca+preencher %.0f ms, pintar %.0f ms, rolar ao fim %.0f ms,"
                                     " ordenar por vencimento %.0f ms\n", n, preencher, pintar, rolar, ordenar);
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
    Saida() << (dentro ? "  todas as buscas dentro de 1,5x a consulta pura\n" : "  ALGUMA BUSCA ACIMA DE 1,5x\n");
    Saida().flush();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 500000, Executar);
}
