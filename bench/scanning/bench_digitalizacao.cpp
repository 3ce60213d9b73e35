// The image archive on SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA names the
// server; without it only SQLite runs). Per engine:
//  - a patient with N entries (default 10,000; 3 N more for other patients, each entry
//    with a small stored picture) listed into the screen's grid, beside the bare list
//    query, the same query reading Imagem too, and the list without the patient index;
//  - a 300 dpi A4 colour page (2480 x 3508) saved as a new entry and reopened, with the
//    process's peak memory during each step, beside encoding/decoding alone;
//  - a quarter turn of that page, beside a plain copy of its pixels.
//
//   bench_digitalizacao [entries]

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uGrade.h"
#include "scanning/uDigitalizacao.h"
#include "scanning/uImagemDigitalizada.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>

using namespace QuelvoraBench;

namespace {

// A page that compresses like a real one: white paper, text-like strokes, a photo area.
QImage Pagina()
{
    // The page is 2480 by 3508 pixels in RGB32, four bytes each, so about 8.7 million pixels and
    // roughly 33 MB of raw image before any encoding.
    QImage p(2480, 3508, QImage::Format_RGB32);
    p.fill(Qt::white);
    QPainter g(&p);
    // A fixed seed draws the same strokes on every run, so encoding times compare across runs and
    // engines.
    QRandomGenerator r(7);
    g.setPen(QPen(QColor(30, 30, 60), 3));
    // Text rows fall every 45 px. Each stroke starts 30 to 69 px after the last one and is 10 to
    // 34 px long with a drop of 0 to 19 px, which gives the page uneven detail that a JPEG encoder
    // cannot squeeze to nothing.
    for (int y = 300; y < 2600; y += 45)
        for (int x = 200; x < 2280; x += 30 + int(r.bounded(40)))
            g.drawLine(x, y, x + 10 + int(r.bounded(25)), y + int(r.bounded(20)));
    // The 2080 by 600 gradient band at the foot of the page stands in for the photo area and
    // compresses worse than the white paper.
    QLinearGradient grad(200, 2700, 2280, 3300);
    grad.setColorAt(0, QColor(200, 60, 40));
    grad.setColorAt(1, QColor(40, 90, 200));
    g.fillRect(200, 2700, 2080, 600, grad);
    return p;
}

void Gerar(TConexao& c, int paciente, int tipo, int n, int outros)
{
    // The same 1500-byte picture is bound to every row, about 2000 characters once in Base64, so
    // the table carries real picture data without making generation slow.
    const QString imagem = TGerais::streamToBase64(QByteArray(1500, 'x'));
    // All n + outros inserts share one transaction, which is confirmed only after the last insert
    // succeeds.
    TTransacao t(c);
    QSqlQuery q(c.Db());
    if (!q.prepare(QStringLiteral("INSERT INTO KV_Imagens.KV_Clinica_Digitalizacao (Ordem_Usuario, Ordem_Paciente, "
                                  "Ordem_Medico, Ordem_Tipo, Observacao, Imagem) VALUES (1, ?, -1, ?, ?, ?)")))
        throw TErroBanco(q.lastError().text());
    // With outros = 3n there are 4n rows, and every fourth one (i = 0, 4, …, 4n−4) goes to the
    // patient, exactly n in all. The other rows go to patients 1001 to 1097; for example, i = 5
    // gives 1000 + 1 + 5 = 1006. The lista check relies on that count of n.
    for (int i = 0; i < n + outros; ++i) {
        // The patient's entries are spread among the others'.
        q.addBindValue(i % 4 == 0 && i / 4 < n ? paciente : paciente + 1 + i % 97);
        q.addBindValue(tipo);
        q.addBindValue(QStringLiteral("OBS %1").arg(i));
        q.addBindValue(imagem);
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
    }
    t.Confirmar();
}

bool Executar(const char* motor, int n)
{
    // An unreachable engine has already been reported by AbrirBanco and does not count as a
    // failure.
    const auto banco = AbrirBanco(motor);
    if (!banco)
        return true;
    TConexao& c = banco->Conexao();
    TGerenciadorTabela g(c);
    g.CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime::currentDateTime());
    g.CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
    TParametrosSQL sessao;
    sessao.FOrdem_Usuario = QStringLiteral("1");
    TDigitalizacoes regras(c, sessao);
    // RETURNING gives the generated Ordem of the new type on both engines, and it becomes
    // Ordem_Tipo of every generated entry.
    TConsulta tq(c, QStringLiteral("INSERT INTO KV_Imagens.KV_Clinica_Tipo_Digitalizacao (Codigo, Nome) "
                                   "VALUES (1, 'EXAME') RETURNING Ordem"));
    tq.Abrir();
    const int tipo = tq.Inteiro(QStringLiteral("Ordem"));
    const int paciente = 1000;

    QElapsedTimer r;
    r.start();
    Gerar(c, paciente, tipo, n, 3 * n);
    // Refreshes the planner's statistics after the bulk load, so that the timed plans see all 4n
    // rows.
    c.Executar(QStringLiteral("ANALYZE"));
    Saida() << QString::asprintf("%-10s  %d entradas do paciente, %d de outros  (geração %.1f s)\n", motor, n, 3 * n,
                                 r.elapsed() / 1000.0);

    QTableView visao;
    TGrade grade(&visao);
    grade.DefinirColunas({{QStringLiteral("Ordem"), QStringLiteral("Ordem"), TColunaGrade::TTipo::Inteiro},
                          {QStringLiteral("Tipo"), QStringLiteral("Tipo"), TColunaGrade::TTipo::Texto},
                          {QStringLiteral("Data_Cadastro"), QStringLiteral("Data Cadastro"), TColunaGrade::TTipo::DataHora},
                          {QStringLiteral("Profissional"), QStringLiteral("Profissional"), TColunaGrade::TTipo::Texto},
                          {QStringLiteral("Ordem_Tipo"), QStringLiteral("Ordem_Tipo"), TColunaGrade::TTipo::Inteiro},
                          {QStringLiteral("Observacao"), QStringLiteral("Observacao"), TColunaGrade::TTipo::Texto},
                          {QStringLiteral("Ordem_Medico"), QStringLiteral("Ordem_Medico"), TColunaGrade::TTipo::Inteiro}});
    bool certo = true;
    // Times the screen's path, from the rules' list query into the grid, and marks the run wrong
    // when the grid does not receive exactly n rows.
    auto lista = [&] {
        TConsulta q = regras.Listar(paciente);
        if (grade.Preencher(q) != n)
            certo = false;
    };
    const QString sqlBase = QStringLiteral(
        "Select D.Ordem, T.Nome Tipo, D.Data_Cadastro, D.Ordem_Paciente, D.Ordem_Tipo, D.Observacao, D.Ordem_Medico, "
        "U.Nome Profissional %1 From KV_Imagens.KV_Clinica_Digitalizacao D "
        "Inner Join KV_Imagens.KV_Clinica_Tipo_Digitalizacao T On T.Ordem = D.Ordem_Tipo "
        "Left Join KV_Clinica_Usuario U On D.Ordem_Medico = U.Ordem Where D.Ordem_Paciente = ?");
    // Builds a timed closure for the bare statement with `extra` added to the select list: empty
    // for the plain list, ", D.Imagem" to also pull each row's Base64 picture. The closure holds
    // its own copy of the SQL.
    auto pura = [&](const QString& extra) {
        return [&c, sql = sqlBase.arg(extra), paciente] {
            QSqlQuery q(c.Db());
            q.setForwardOnly(true);
            q.prepare(sql);
            q.addBindValue(paciente);
            if (!q.exec())
                throw TErroBanco(q.lastError().text());
            const int colunas = q.record().count();
            // Reading every column of every row makes the driver fetch and convert each value, as
            // the grid would.
            while (q.next())
                for (int k = 0; k < colunas; ++k)
                    (void)q.value(k);
        };
    };
    // One untimed run first, so the timed runs do not pay for cold caches.
    lista();   // warm-up
    const double tela = Melhor(5, lista);
    const double bruta = Melhor(5, pura(QString()));
    const double comImagem = Melhor(3, pura(QStringLiteral(", D.Imagem")));
    const double contar = Melhor(5, [&] { (void)regras.Contar(paciente); });
    // The index is dropped only after all indexed timings and is not recreated, so every later
    // step in this run works without it.
    c.Executar(QStringLiteral("DROP INDEX KV_Imagens.IX_KV_Clinica_Digitalizacao_Paciente"));
    c.Executar(QStringLiteral("ANALYZE"));
    const double semIndice = Melhor(3, lista);
    const double contarSem = Melhor(3, [&] { (void)regras.Contar(paciente); });
    Saida() << QString::asprintf("  lista na grade %7.1f ms   consulta pura %7.1f ms   lendo também Imagem %7.1f ms   "
                                 "sem o índice %7.1f ms   meta < 200 ms\n",
                                 tela, bruta, comImagem, semIndice)
            << QString::asprintf("  contagem do paciente %6.2f ms   sem o índice %6.2f ms\n", contar, contarSem);

    const QImage pagina = Pagina();
    QString erro;
    // One encoding run is timed here. Encoding again on the next line keeps the text for the
    // decode timing.
    const double codificar = Melhor(1, [&] { (void)ImagemDigitalizada::ParaBase64(pagina, QStringLiteral("JPG"), &erro); });
    const QString texto = ImagemDigitalizada::ParaBase64(pagina, QStringLiteral("JPG"), &erro);
    const double decodificar = Melhor(1, [&] { (void)ImagemDigitalizada::DeBase64(texto); });
    TDadosDigitalizacao d;
    d.Ordem_Paciente = paciente;
    d.Ordem_Tipo = tipo;
    int ordem = -1;
    // Resets the peak-memory mark just before saving, so picoGravar covers only Gravar; antes is
    // the baseline taken right after the reset.
    ZerarPico();
    const double antes = PicoMb();
    QElapsedTimer rg;
    rg.start();
    const auto gravacao = regras.Gravar(d, pagina, QStringLiteral("JPG"));
    const double gravar = Ms(rg);
    const double picoGravar = PicoMb();
    // If the page cannot be saved, there is nothing to reopen, so the engine's run ends as failed.
    if (!gravacao)
        return false;
    ordem = gravacao.Ordens.first();
    ZerarPico();
    rg.restart();
    const auto aberta = regras.Abrir(ordem);
    const double abrir = Ms(rg);
    const double picoAbrir = PicoMb();
    // The reopened entry must decode to an image of the page's exact size.
    if (!aberta || aberta->Imagem.size() != pagina.size())
        certo = false;
    Saida() << QString::asprintf("  página 2480x3508 JPEG (%.1f MB em Base64): gravar %6.0f ms (codificar só %6.0f ms)   "
                                 "abrir %6.0f ms (decodificar só %6.0f ms)   meta < 1000 ms\n",
                                 texto.size() / 1048576.0, gravar, codificar, abrir, decodificar)
            << QString::asprintf("  memória: base %.0f MB, pico ao gravar %.0f MB, pico ao abrir %.0f MB\n", antes,
                                 picoGravar, picoAbrir);

    const double girar = Melhor(3, [&] { (void)ImagemDigitalizada::Girar(pagina); });
    // A plain pixel copy is the floor that the quarter turn is compared against.
    const double copiar = Melhor(3, [&] { (void)pagina.copy(); });
    Saida() << QString::asprintf("  girar %6.1f ms   cópia simples dos pixels %6.1f ms   meta < 200 ms\n", girar, copiar)
            << (certo ? "  resultados conferidos\n" : "  RESULTADOS ERRADOS\n");
    Saida().flush();
    return certo;
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so the run needs no display;
    // QApplication is still required for QTableView.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Measures 10,000 patient entries unless the first argument gives another count.
    return MedirNosDoisMotores(argc, argv, 10000, Executar);
}
