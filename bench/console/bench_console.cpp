// The database console on a SELECT * of 1,000,000 rows, on SQLite and on PostgreSQL
// (QUELVORA_TESTE_PGPORTA names the server; without it only SQLite runs). Per engine:
//  - first rows: running the statement as a tab does and showing its first batch,
//    beside the bare forward-only query reading the same rows;
//  - scrolling: ten more batches;
//  - exports to text and to .xlsx of all rows (read again on a read-only connection,
//    as the console does for a result not read to the end): time and peak memory,
//    beside the bare read of all rows.
//
//   bench_console [rows]        (default 1000000)

#include "console/uExportacao.h"
#include "console/uResultado.h"
#include "console/uSessaoConsole.h"
#include "platform/db/uErroBanco.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <limits>

using namespace QuelvoraBench;

namespace {

const QString Sql = QStringLiteral("SELECT * FROM kv_bench_console");

bool Executar(const char* motor, int total)
{
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TSessaoConsole sessao(banco->Config());
    sessao.Selecionar(sessao.Bases().first());
    const TDialetoConsole& d = sessao.Dialeto();
    QElapsedTimer r;
    r.start();
    // A run stopped halfway leaves the table behind: the next one starts clean.
    sessao.Executar(QStringLiteral("DROP TABLE IF EXISTS kv_bench_console"));
    sessao.Executar(d.CriarTabela(*sessao.Base(), QStringLiteral("kv_bench_console")));
    sessao.Executar(QStringLiteral("ALTER TABLE kv_bench_console ADD COLUMN nome VARCHAR(60) NULL"));
    sessao.Executar(QStringLiteral("ALTER TABLE kv_bench_console ADD COLUMN valor INTEGER NULL"));
    sessao.Executar(QStringLiteral("ALTER TABLE kv_bench_console ADD COLUMN cidade VARCHAR(40) NULL"));
    sessao.Executar(QStringLiteral("ALTER TABLE kv_bench_console ADD COLUMN obs VARCHAR(100) NULL"));
    sessao.Executar(QStringLiteral(
        "INSERT INTO kv_bench_console (nome, valor, cidade, obs) "
        "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
        "SELECT 'Paciente ' || CAST(i AS VARCHAR(10)), i % 1000, 'Cidade ' || CAST(i % 50 AS VARCHAR(4)), "
        "CASE WHEN i % 7 = 0 THEN NULL ELSE 'Observação de ''teste'' ' || CAST(i AS VARCHAR(10)) END FROM s").arg(total));
    const double geracao = r.elapsed() / 1000.0;

    // The tab's connection, opened once per tab, timed apart from the statement.
    r.restart();
    QSqlDatabase aba = sessao.Aba(1);
    const double conexao = r.nsecsElapsed() / 1e6;
    // First rows as the tab shows them.
    TModeloResultado modelo;
    modelo.DefinirInterrupcao([&sessao] { sessao.Interromper(1); });
    // The fastest of three (the machine is shared); the first two dropped unread.
    double primeiras = std::numeric_limits<double>::max();
    for (int vez = 0; vez < 3; ++vez) {
        if (vez > 0)
            modelo.Limpar();
        r.restart();
        TExecucao e = ExecutarComandos(aba, Sql);
        if (!e.Ok)
            throw TErroBanco(e.Erro);
        modelo.Carregar(std::move(e.Consulta));
        primeiras = std::min(primeiras, r.nsecsElapsed() / 1e6);
    }
    r.restart();
    for (int k = 0; k < 10; ++k)
        modelo.fetchMore({});
    const double rolagem = r.nsecsElapsed() / 1e6;
    const int lidas = modelo.rowCount();
    r.restart();
    modelo.Limpar();   // the rest of the result is dropped, not read
    const double fechar = r.nsecsElapsed() / 1e6;

    // Floors: the bare forward-only query for the same first rows, and reading everything.
    double brutaPrimeiras = 0, brutaTudo = 0;
    {
        QSqlDatabase db = sessao.NovaLeitura();
        QVariant sessaoPura;
        if (QSqlQuery pid(db); !d.SqlSessao().isEmpty() && pid.exec(d.SqlSessao()) && pid.next())
            sessaoPura = pid.value(0);
        brutaPrimeiras = std::numeric_limits<double>::max();
        for (int vez = 0; vez < 3; ++vez) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            r.restart();
            q.exec(Sql);
            const int n = q.record().count();
            for (int k = 0; k < TModeloResultado::Lote && q.next(); ++k)
                for (int c = 0; c < n; ++c)
                    q.value(c);
            brutaPrimeiras = std::min(brutaPrimeiras, r.nsecsElapsed() / 1e6);
            // Dropped unread too, cancelled the same way, so the next floor starts clean.
            if (!sessaoPura.isNull()) {
                QSqlQuery cancelar(sessao.Manutencao());
                cancelar.prepare(d.SqlInterromper());
                cancelar.addBindValue(sessaoPura);
                cancelar.exec();
            }
        }
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            r.restart();
            q.exec(Sql);
            const int n = q.record().count();
            while (q.next())
                for (int c = 0; c < n; ++c)
                    q.value(c);
            brutaTudo = r.elapsed() / 1000.0;
        }
        sessao.FecharLeitura(db);
    }

    struct TMedida { double Segundos = 0, PicoMb = 0, ArquivoMb = 0; qlonglong Linhas = 0; bool Ok = false; };
    auto exportar = [&](const std::function<TResultadoExportacao(TFonteLinhas&)>& f) {
        TMedida m;
        QSqlDatabase db = sessao.NovaLeitura();
        {
            ZerarPico();
            const double base = AtualMb();
            r.restart();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(Sql))
                throw TErroBanco(q.lastError().text());
            TFonteConsulta fonte(q);
            const TResultadoExportacao x = f(fonte);
            m.Segundos = r.elapsed() / 1000.0;
            m.PicoMb = PicoMb() - base;
            m.Linhas = x.Linhas;
            m.Ok = x.Ok;
            m.ArquivoMb = QFileInfo(x.Arquivo).size() / 1048576.0;
        }
        sessao.FecharLeitura(db);
        return m;
    };
    qlonglong avisos = 0;
    const auto progresso = [&](qlonglong) { ++avisos; return true; };
    const TMedida texto = exportar([&](TFonteLinhas& f) {
        return Exportacao::Texto(f, Exportacao::ArquivoTexto(banco->Raiz(), 1), QStringLiteral(";"), 0, progresso);
    });
    const TMedida planilha = exportar([&](TFonteLinhas& f) {
        return Exportacao::Planilha(f, Exportacao::ArquivoPlanilha(banco->Raiz(), 1), progresso);
    });

    sessao.Executar(QStringLiteral("DROP TABLE kv_bench_console"));

    const bool certo = lidas == 11 * TModeloResultado::Lote && texto.Ok && planilha.Ok && texto.Linhas == total
                       && planilha.Linhas == total;
    Saida() << QString::asprintf("%-10s  %8d linhas  geração %6.1f s\n", motor, total, geracao)
            << QString::asprintf("            conexão da aba (uma vez)  %8.1f ms\n", conexao)
            << QString::asprintf("            primeiras %d linhas na grade  %8.1f ms   consulta pura %8.1f ms   razão %5.2f  %s\n",
                                 TModeloResultado::Lote, primeiras, brutaPrimeiras, primeiras / brutaPrimeiras,
                                 primeiras <= 1.5 * brutaPrimeiras ? "dentro de 1,5x" : "ACIMA DE 1,5x")
            << QString::asprintf("            rolagem: mais %d linhas       %8.1f ms   fechar sem ler o resto %6.1f ms\n",
                                 10 * TModeloResultado::Lote, rolagem, fechar)
            << QString::asprintf("            exportar texto  %7.1f s  pico %6.1f MB  arquivo %6.1f MB   leitura pura de tudo %6.1f s\n",
                                 texto.Segundos, texto.PicoMb, texto.ArquivoMb, brutaTudo)
            << QString::asprintf("            exportar .xlsx  %7.1f s  pico %6.1f MB  arquivo %6.1f MB   leitura pura de tudo %6.1f s\n",
                                 planilha.Segundos, planilha.PicoMb, planilha.ArquivoMb, brutaTudo)
            << (certo ? "            linhas conferidas\n" : "            CONTAGEM ERRADA\n");
    Saida().flush();
    return certo;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return MedirNosDoisMotores(argc, argv, 1000000, Executar);
}
