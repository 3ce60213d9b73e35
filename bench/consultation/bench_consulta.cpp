// The consultation screen with 100,000 consultations of 200 professionals over two
// years (and one call per consultation), on SQLite and on PostgreSQL
// (QUELVORA_TESTE_PGPORTA names the server; without it only SQLite runs). Prints, per
// engine, each of the four lists and the history check through TFilaConsulta beside
// its statement bare (prepared once, every value of every row fetched), the reception's poll of 50 desks beside its statement bare, and
// the history check without its index.
//
//   bench_consulta [consultations]        (default 100000)

#include "consultation/uChamados.h"
#include "consultation/uFilaConsulta.h"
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
#include <QSqlRecord>
#include <QTextStream>

using namespace QuelvoraBench;

namespace {

constexpr int Profissionais = 200;
constexpr int Pacientes = 20000;
constexpr int Dias = 730;
constexpr int Repeticoes = 50;
const QDate Primeiro(2024, 1, 1);
const QDate Hoje = Primeiro.addDays(Dias - 1);

constexpr int HojePorProfissional = 20;

// Day of consultation (and call) i: the last 20 per professional are today's queue,
// the rest spread over the earlier days.
QDate DiaDe(int i, int total)
{
    const int hoje = HojePorProfissional * Profissionais;
    if (i >= total - hoje)
        return Hoje;
    return Primeiro.addDays(qint64(i) * (Dias - 1) / (total - hoje));
}

// Consultation i: professional i % 200 + 1; the past finished, today a queue
// (present, some started, some done, some with a pending form).
void Gerar(TConexao& c, int total)
{
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Especialidade (Codigo, Nome) VALUES "), QStringLiteral("(?, ?)"), 1,
            [](int) { return QVariantList{1, QStringLiteral("Clínica")}; });
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Usuario (Codigo, Nome, Apelido, Senha, Ordem_Especialidade) VALUES "),
            QStringLiteral("(?, ?, ?, 'x', 1)"), Profissionais,
            [](int i) { return QVariantList{i + 1, QStringLiteral("Profissional %1").arg(i + 1), QStringLiteral("Dr. %1").arg(i + 1)}; });
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Paciente (Codigo, Nome, Fone) VALUES "), QStringLiteral("(?, ?, ?)"),
            Pacientes, [](int i) { return QVariantList{i + 1, QStringLiteral("PACIENTE %1").arg(i + 1), QStringLiteral("3333-0000")}; });
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Paciente, Ordem_Profissional, Prioridade,"
                              " Posicao, Hora_Inicio, Hora_Fim, PreConsulta_Obrigatoria, Retorno, Valor) VALUES "),
            QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), total, [total](int i) {
                const QDate dia = DiaDe(i, total);
                const bool hoje = dia == Hoje;
                const bool feita = !hoje || i % 4 == 0;
                return QVariantList{QDateTime(dia, QTime(0, 0)), (i * 7919) % Pacientes + 1, i % Profissionais + 1,
                                    i % 6 == 0 ? 1 : 0, hoje && i % 5 == 4 ? QVariant() : QVariant(i / Profissionais % 1000 + 1),
                                    feita || i % 3 == 0 ? QVariant(QTime(9, 0)) : QVariant(),
                                    feita ? QVariant(QTime(9, 20)) : QVariant(), i % 8 == 0 ? 1 : 0, i % 10 == 0 ? 1 : 0,
                                    QVariant::fromValue(TMoeda::DeInteiro(150))};
            });
    Inserir(c, QStringLiteral("INSERT INTO KV_Clinica_Chamado (Data_Hora, Ordem_Profissional, Ordem_Paciente, Lida) VALUES "),
            QStringLiteral("(?, ?, ?, ?)"), total, [total](int i) {
                const QDate dia = DiaDe(i, total);
                return QVariantList{QDateTime(dia, QTime(8, 0).addSecs(i % 36000)), i % Profissionais + 1,
                                    (i * 7919) % Pacientes + 1, dia == Hoje && i % 40 == 0 ? 0 : 1};
            });
}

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

bool Medir(TConexao& c, const char* titulo, bool soHistorico)
{
    TFilaConsulta fila(c);
    TChamados chamados(c);
    QRandomGenerator g(11);
    QList<int> profs, pacientes;
    for (int k = 0; k < Repeticoes; ++k) {
        profs << int(g.bounded(Profissionais)) + 1;
        pacientes << int(g.bounded(Pacientes)) + 1;
    }
    bool certo = true;
    Saida() << "  " << titulo << "\n";
    const char* nomes[] = {"normal", "prioridade", "realizadas", "pré-consulta pendente"};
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
    TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
    QElapsedTimer r;
    r.start();
    Gerar(c, total);
    c.Executar(QStringLiteral("ANALYZE"));
    Saida() << QString::asprintf("%-10s  %d consultas, %d profissionais, %d chamados; geração %.1f s\n", motor, total,
                                 Profissionais, total, r.elapsed() / 1000.0);
    bool certo = true;
    Medir(c, "aquecimento", false);
    certo = Medir(c, "com os índices do catálogo", false) && certo;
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
