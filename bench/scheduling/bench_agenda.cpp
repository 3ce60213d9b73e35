// The agenda of a professional with 100,000 bookings at 60 a working day (plus 50,000 of
// five colleagues at 6 a day) over six and a half years, made by the demonstration
// generator, on SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA names the server;
// without it only SQLite runs). Prints, per engine, with and without the
// index IX_KV_Clinica_Consulta_Profissional_Data (Ordem_Profissional, Data_Agendado):
//  - building a month: TCalendarioAgenda::MontarMes, its grouped statement bare, and
//    the two counts per day the old way (62 statements);
//  - loading a day: both lists and their totals through TListasDia, and the three
//    statements bare.
//
//   bench_agenda [bookings]        (default 100000)

#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "scheduling/uCalendarioAgenda.h"
#include "scheduling/uListasDia.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"
#include "bench/support/uBench.h"
#include "bench/support/uBenchClinica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

using namespace QuelvoraBench;

namespace {

constexpr int PorDia = 60;          // the professional's bookings per working day
constexpr int Colegas = 5;
constexpr int PorDiaColega = 6;
const QDate Hoje(2026, 12, 14);     // a Monday
int Profissional = -1;              // Ordem of the busy professional, once generated
QDate Primeiro;

// The generator's clinic: the professional with `total` bookings at 60 a working day,
// five colleagues at 6 a day over the same years, 5,000 patients; the past finished or
// cancelled, today's queue under way.
void Gerar(TConexao& c, const char* motor, int total)
{
    TDemonstracao::TTamanho t;
    t.Profissionais = 1 + Colegas;
    t.ConsultasDiaProfissional = {PorDia};
    t.ConsultasDia = PorDiaColega;
    t.Consultas = total + qint64(total) * Colegas * PorDiaColega / PorDia;
    t.Dias = (total + PorDia - 1) / PorDia * 7 / 5;
    CriarClinica(c, motor, t, Hoje);
    Primeiro = Hoje.addDays(-t.Dias);
    Profissional = Inteiro(c, QStringLiteral("SELECT MIN(Ordem) FROM KV_Clinica_Usuario WHERE Tipo = '2'"));
}

struct TMedidas {
    double Mes = 0, MesPuro = 0, MesPorDia = 0, Dia = 0, DiaPuro = 0;
};

TMedidas Medir(TConexao& c, const QList<QDate>& meses, const QList<QDate>& dias, bool& certo)
{
    TMedidas m;
    TParametrosSQL sessao;
    TCalendarioAgenda calendario(c, sessao);
    TListasDia listas(c, sessao);
    TProfissionalAgenda profissional;
    profissional.Ordem = Profissional;
    profissional.Limite_Normal = 40;
    profissional.Limite_Retorno = 5;
    TDiasAtendimento todos;
    todos.Dias_Atendimento = QStringLiteral(",1,2,3,4,5,6,7");
    const TDialeto& d = c.Dialeto();

    QList<TMesCalendario> montados;
    QElapsedTimer r;
    r.start();
    for (const QDate& mes : meses)
        montados << calendario.MontarMes(profissional, todos, mes.year(), mes.month());
    m.Mes = Ms(r, meses.size());

    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    if (!q.prepare(TCalendarioAgenda::Sql_Totais_Mes(d)))
        throw TErroBanco(q.lastError().text());
    r.restart();
    for (const QDate& mes : meses) {
        q.bindValue(QStringLiteral(":profissional"), Profissional);
        q.bindValue(QStringLiteral(":inicio"), d.ParaBanco(mes));
        q.bindValue(QStringLiteral(":fim"), d.ParaBanco(mes.addMonths(1)));
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
        while (q.next()) {
        }
    }
    m.MesPuro = Ms(r, meses.size());

    // Two counts per working day, as the calendar once did; also the check of the figures.
    QSqlQuery contar(c.Db());
    contar.setForwardOnly(true);
    if (!contar.prepare(QStringLiteral("SELECT COUNT(Ordem) FROM KV_Clinica_Consulta WHERE Cancelado = 0 AND Retorno = ?"
                                       " AND %1 = ? AND Ordem_Profissional = ?").arg(d.DataDe(QStringLiteral("Data_Agendado")))))
        throw TErroBanco(contar.lastError().text());
    // Slow without an index the engine can use for a date part: three months are enough.
    const int mesesPorDia = std::min<int>(3, meses.size());
    r.restart();
    for (int k = 0; k < mesesPorDia; ++k) {
        const QDate mes = meses.at(k);
        for (int dia = 1; dia <= mes.daysInMonth(); ++dia) {
            const QDate data(mes.year(), mes.month(), dia);
            int totais[2] = {0, 0};
            for (int retorno : {0, 1}) {
                contar.addBindValue(retorno);
                contar.addBindValue(d.ParaBanco(data));
                contar.addBindValue(Profissional);
                if (!contar.exec() || !contar.next())
                    throw TErroBanco(contar.lastError().text());
                totais[retorno] = contar.value(0).toInt();
            }
            const TCelulaCalendario& cel = montados.at(k).Celulas[montados.at(k).NumeroCelula(dia) - 1];
            if (cel.Totais.Normais != totais[0] || cel.Totais.Retornos != totais[1])
                certo = false;
        }
    }
    m.MesPorDia = Ms(r, mesesPorDia);

    r.restart();
    int linhas = 0;
    for (const QDate& dia : dias) {
        linhas += listas.Carregar(TLista::Normal, Profissional, dia, false).size();
        linhas += listas.Carregar(TLista::Prioridade, Profissional, dia, false).size();
        const TTotaisDiaListas t = listas.Totais(Profissional, dia);
        if (t.Agendados() == 0)
            certo = false;
    }
    m.Dia = Ms(r, dias.size());

    QSqlQuery lista(c.Db()), totais(c.Db());
    lista.setForwardOnly(true);
    totais.setForwardOnly(true);
    if (!lista.prepare(TListasDia::Sql_Lista(false)) || !totais.prepare(TListasDia::Sql_Totais()))
        throw TErroBanco(lista.lastError().text() + totais.lastError().text());
    r.restart();
    int linhasPuras = 0;
    for (const QDate& dia : dias) {
        for (int prioridade : {0, 1}) {
            lista.bindValue(QStringLiteral(":prioridade"), prioridade);
            lista.bindValue(QStringLiteral(":profissional"), Profissional);
            lista.bindValue(QStringLiteral(":dia"), d.ParaBanco(dia));
            lista.bindValue(QStringLiteral(":seguinte"), d.ParaBanco(dia.addDays(1)));
            if (!lista.exec())
                throw TErroBanco(lista.lastError().text());
            while (lista.next())
                ++linhasPuras;
        }
        totais.bindValue(QStringLiteral(":profissional"), Profissional);
        totais.bindValue(QStringLiteral(":dia"), d.ParaBanco(dia));
        totais.bindValue(QStringLiteral(":seguinte"), d.ParaBanco(dia.addDays(1)));
        if (!totais.exec())
            throw TErroBanco(totais.lastError().text());
        while (totais.next()) {
        }
    }
    m.DiaPuro = Ms(r, dias.size());
    if (linhas != linhasPuras || linhas < dias.size() * (PorDia - 1))
        certo = false;
    return m;
}

void Imprimir(const char* titulo, const TMedidas& m)
{
    Saida() << QString::asprintf("  %s\n", titulo)
            << QString::asprintf("    mês:  MontarMes %8.3f ms   consulta agrupada pura %8.3f ms   2 contagens por dia %9.3f ms\n",
                                 m.Mes, m.MesPuro, m.MesPorDia)
            << QString::asprintf("    dia:  duas listas + totais %8.3f ms   três consultas puras %8.3f ms\n", m.Dia, m.DiaPuro);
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
    const double geracao = r.elapsed() / 1000.0;

    // Working days only: the clinic books nobody at weekends.
    const int numDias = int(Primeiro.daysTo(Hoje));
    QList<QDate> meses, dias;
    QRandomGenerator gerador(7);
    for (int k = 0; k < 24; ++k) {
        const QDate d = Primeiro.addDays(gerador.bounded(numDias));
        meses << QDate(d.year(), d.month(), 1);
    }
    while (dias.size() < 50) {
        const QDate d = Primeiro.addDays(1 + gerador.bounded(numDias - 1));
        if (d.dayOfWeek() <= 5)
            dias << d;
    }

    bool certo = true;
    Saida() << QString::asprintf("%-10s  %d consultas do profissional, %d no total; geração %.1f s\n", motor,
                                 Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Consulta WHERE Ordem_Profissional = %1").arg(Profissional)),
                                 Inteiro(c, QStringLiteral("SELECT COUNT(*) FROM KV_Clinica_Consulta")), geracao);
    // The catalogue made the index with the tables: first without it, then with it again.
    c.Executar(QStringLiteral("DROP INDEX IX_KV_Clinica_Consulta_Profissional_Data"));
    c.Executar(QStringLiteral("ANALYZE"));
    Medir(c, meses.mid(0, 1), dias.mid(0, 5), certo);   // warm-up
    Imprimir("sem índice", Medir(c, meses, dias, certo));
    r.restart();
    c.Executar(c.Dialeto().CriarIndice(QStringLiteral("KV_Principal"), QStringLiteral("KV_Clinica_Consulta"),
                                       QStringLiteral("IX_KV_Clinica_Consulta_Profissional_Data"),
                                       QStringLiteral("Ordem_Profissional, Data_Agendado"), false));
    c.Executar(QStringLiteral("ANALYZE"));
    Saida() << QString::asprintf("  índice criado em %.2f s\n", r.elapsed() / 1000.0);
    Medir(c, meses.mid(0, 1), dias.mid(0, 5), certo);
    Imprimir("com índice", Medir(c, meses, dias, certo));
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
