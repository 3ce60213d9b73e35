// The agenda of a professional with 100,000 bookings (plus 50,000 of five colleagues)
// over four and a half years, on SQLite and on PostgreSQL (QUELVORA_TESTE_PGPORTA names
// the server; without it only SQLite runs). Prints, per engine, with and without the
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

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

using namespace QuelvoraBench;

namespace {

constexpr int Profissional = 1;
constexpr int PorDia = 60;          // the professional's bookings per day
constexpr int Pacientes = 5000;
const QDate Primeiro(2022, 1, 3);

// Booking i of a professional: day i / porDia; every 10th a return, every 7th a
// priority, every 25th cancelled, the first half of each day present.
void Gerar(TConexao& c, int total)
{
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome, Fone) VALUES "), QStringLiteral("(?, ?, ?)"),
            Pacientes, [](int i) { return QVariantList{i + 1, QStringLiteral("Paciente %1").arg(i + 1), QStringLiteral("3333-0000")}; });
    auto consultas = [&](int profissional, int quantos, int porDia) {
        Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional,"
                                  " Retorno, Prioridade, Cancelado, Posicao, Valor) VALUES "),
                QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)"), quantos, [=](int i) {
                    const int noDia = i % porDia;
                    return QVariantList{QDateTime(Primeiro.addDays(i / porDia), QTime(0, 0)), i % Pacientes + 1,
                                        profissional, i % 10 == 0 ? 1 : 0, i % 7 == 0 ? 1 : 0, i % 25 == 0 ? 1 : 0,
                                        noDia < porDia / 2 ? QVariant(noDia + 1) : QVariant(),
                                        QVariant::fromValue(TMoeda::DeInteiro(150))};
                });
    };
    consultas(Profissional, total, PorDia);
    for (int p = 2; p <= 6; ++p)
        consultas(p, total / 10, PorDia / 10 + 1);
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
    if (linhas != linhasPuras || linhas != dias.size() * PorDia)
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
    TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
    QElapsedTimer r;
    r.start();
    Gerar(c, total);
    c.Executar(QStringLiteral("ANALYZE"));
    const double geracao = r.elapsed() / 1000.0;

    const int numDias = total / PorDia;
    QList<QDate> meses, dias;
    QRandomGenerator gerador(7);
    for (int k = 0; k < 24; ++k) {
        const QDate d = Primeiro.addDays(gerador.bounded(numDias));
        meses << QDate(d.year(), d.month(), 1);
    }
    for (int k = 0; k < 50; ++k)
        dias << Primeiro.addDays(gerador.bounded(numDias));

    bool certo = true;
    Saida() << QString::asprintf("%-10s  %d consultas do profissional, %d no total; geração %.1f s\n", motor, total,
                                 total + 5 * (total / 10), geracao);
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
