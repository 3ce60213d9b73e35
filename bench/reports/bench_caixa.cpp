// The default "Movimento de Caixa" template over N cash entries of one register in one
// month (default 50,000, about 1,000 pages; the demonstration generator's entries), rendered to PDF through the program's path
// (RenderizarRelatorioPdf), beside the bare query of its data source. Prints the times,
// the pages, the file size and the process's peak memory (VmHWM).
//
//   bench_reports_caixa SQLITE|POSTGRESQL [entries]

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "reports/uArmazemRelatorios.h"
#include "reports/uDadosRelatorio.h"
#include "reports/uModelosPadrao.h"
#include "reports/uMotorRelatorio.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"
#include "bench/support/uBenchClinica.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace QuelvoraBench;

namespace {

// The month of entries is March 2026. Hoje becomes 31 March: one month after 1 March is 1 April,
// minus one day.
const QDate Inicio(2026, 3, 1);
const QDate Hoje = Inicio.addMonths(1).addDays(-1);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Engine name in upper case; defaults to SQLITE when no argument is given.
    const QByteArray motor = argc > 1 ? QByteArray(argv[1]).toUpper() : QByteArray("SQLITE");
    const int total = argc > 2 ? QByteArray(argv[2]).toInt() : 50000;
    const auto banco = AbrirBanco(motor.constData());
    // When no database is opened, the run ends with status 0, not as a failure.
    if (!banco)
        return 0;
    TConexao& c = banco->Conexao();
    try {
        QElapsedTimer r;
        r.start();
        CriarClinicaCaixa(c, motor.constData(), total, Inicio, Hoje);
        TArmazemRelatorios(c).Preparar(QDateTime::currentDateTime());
        const int caixa = Inteiro(c, QStringLiteral("SELECT MAX(Ordem) FROM KV_Caixas"));   // the reception's, made after the safe
        const int codigo = Inteiro(c, QStringLiteral("SELECT Codigo FROM KV_Caixas WHERE Ordem = %1").arg(caixa));
        Saida() << motor << ": " << Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Financeiro_Caixa WHERE Ordem_Caixa = %1").arg(caixa))
                << " lançamentos no caixa " << codigo << ", gerados em " << r.elapsed() << " ms\n";
        Saida().flush();

        // Parameters are given as text, as a user would type them. Data_Final is 1 April, one day
        // past Hoje.
        const QVariantMap parametros{{QStringLiteral("Caixa"), QString::number(codigo)},
                                     {QStringLiteral("Data_Inicial"), Inicio.toString(QStringLiteral("dd/MM/yyyy"))},
                                     {QStringLiteral("Data_Final"), Inicio.addMonths(1).toString(QStringLiteral("dd/MM/yyyy"))},
                                     {QStringLiteral("Nome_Unidade"), QStringLiteral("Unidade Centro")}};
        // Uses the first of the default templates.
        const TModeloRelatorio modelo = ModelosPadrao(TArmazemRelatorios::PastaRelatorios).value(0).Modelo;

        // Floor: the same statement, prepared and bound, every value of every row read.
        const TSqlPreparado sql = PrepararSqlFonte(QStringLiteral("Movimento"), modelo.Fontes.value(0).Sql, c.Dialeto());
        // Keys are lower-cased so the source's references match them in any case. A parameter not
        // given falls back to its default, and each value is converted to its declared type.
        QHash<QString, QVariant> tipados;
        for (const TParametroRelatorio& p : modelo.Parametros)
            tipados.insert(p.Nome.toLower(), TMotorRelatorio::ValorParametro(p, parametros.value(p.Nome, p.Padrao)));
        r.restart();
        QSqlQuery q(c.Db());
        q.setForwardOnly(true);
        q.prepare(sql.Sql);
        // One positional bind per reference, in the order the prepared source lists them.
        for (const QString& ref : sql.Referencias)
            q.addBindValue(c.Dialeto().ParaBanco(tipados.value(ref.toLower())));
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
        int linhas = 0;
        const int colunas = q.record().count();
        while (q.next()) {
            // Each value is read and discarded, so fetching every column counts toward the floor.
            for (int i = 0; i < colunas; ++i)
                q.value(i);
            ++linhas;
        }
        // Releases the result before the report runs its own query.
        q.finish();
        const qint64 bruta = r.elapsed();

        // VmRSS is sampled just before the report, while VmHWM is the whole process's peak,
        // generation included.
        const long antes = MemoriaKb("VmRSS");
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("movimento.pdf"));
        r.restart();
        TMotorRelatorio m(c, modelo, parametros);
        m.Preparar();
        const qint64 dados = r.elapsed();
        // Paginar is called with 5000 until it returns true. The time spent here is what remains
        // after the data step.
        while (!m.Paginar(5000)) {}
        const qint64 paginacao = r.elapsed() - dados;
        QPdfWriter pdf(arquivo);
        // Resolution and page layout come from the engine before anything is drawn.
        pdf.setResolution(int(TMotorRelatorio::Dpi));
        pdf.setPageLayout(m.LayoutPagina());
        m.Imprimir(pdf);
        // tudo covers data, pagination and drawing; drawing is tudo - dados - paginacao.
        const qint64 tudo = r.elapsed();

        Saida() << motor << ": consulta pura (" << linhas << " linhas lidas): " << bruta << " ms\n"
                << motor << ": relatório em PDF: " << tudo << " ms (dados " << dados << " ms, paginação " << paginacao
                << " ms, desenho " << (tudo - dados - paginacao) << " ms), " << m.Paginas() << " páginas, "
                << QFileInfo(arquivo).size() / 1024 << " kB\n"
                << motor << ": memória: " << antes / 1024 << " MB antes do relatório, pico do processo " << MemoriaKb("VmHWM") / 1024
                << " MB\n";
    } catch (const TErroBanco& e) {
        Saida() << motor << ": erro: " << e.Mensagem() << "\n";
        return 1;
    } catch (const TErroRelatorio& e) {
        Saida() << motor << ": erro: " << e.Mensagem() << "\n";
        return 1;
    }
    return 0;
}
