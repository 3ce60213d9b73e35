#pragma once
// A benchmark's data made by the demonstration generator (one seed, the benchmark's own
// sizes), on a database as the first start leaves it. A benchmark adds on top only the
// rows of a shape the generator does not make.

#include "app/uInicializacao.h"
#include "bench/support/uBench.h"
#include "demonstration/uDemonstracao.h"
#include "platform/db/uConsulta.h"
#include "schema/uGerenciadorTabela.h"

#include <QElapsedTimer>

namespace QuelvoraBench {

constexpr quint32 SementeClinica = 2026;

// Tables, first-run rows, then the clinic; prints what it made and how long it took.
inline void CriarClinica(TConexao& c, const char* motor, const TDemonstracao::TTamanho& t, const QDate& hoje)
{
    const QDateTime compilada(hoje.addDays(-t.Dias - 30), QTime(8, 0));
    TGerenciadorTabela(c).CriarTabelas(QStringLiteral("KV_Principal"), compilada);
    TGerenciadorTabela(c).CriarTabelasImagens(QStringLiteral("KV_Imagens"), compilada);
    TInicializacao::Semear(c);
    QElapsedTimer r;
    r.start();
    TDemonstracao(c, SementeClinica, hoje).Criar(t);
    Saida() << QString::asprintf("%-10s  clínica de demonstração (semente %u, %d dias até %s): %.1f s\n", motor, SementeClinica,
                                 t.Dias, qPrintable(hoje.toString(Qt::ISODate)), r.elapsed() / 1000.0);
    Saida().flush();
}

// One unit whose reception register holds about `total` entries from `inicio` to `hoje`:
// opened every weekday (and today) with single receipts and payments beside the opening,
// the noon takings and the closing into the safe. Returns the reception register's Ordem.
inline int CriarClinicaCaixa(TConexao& c, const char* motor, int total, const QDate& inicio, const QDate& hoje)
{
    int abertos = 0;
    for (QDate d = inicio; d <= hoje; d = d.addDays(1))
        abertos += d.dayOfWeek() <= 5 || d == hoje ? 1 : 0;
    TDemonstracao::TTamanho t;
    t.Unidades = 1;
    t.Profissionais = 2;
    t.Pacientes = 500;
    t.Contas = 0;
    t.Dias = int(inicio.daysTo(hoje));
    t.LancamentosCaixaDia = std::max(1, total / abertos - 3);
    CriarClinica(c, motor, t, hoje);
    TConsulta q(c, QStringLiteral("SELECT MAX(Ordem) N FROM KV_Caixas"));   // the reception's, made after the safe
    return q.Abrir() ? q.Inteiro(QStringLiteral("N")) : -1;
}

// The first column of every row, as integers (Ordem of the rows a benchmark works on).
inline QList<int> Inteiros(TConexao& c, const QString& sql)
{
    TConsulta q(c, sql);
    QList<int> r;
    for (bool ok = q.Abrir(); ok; ok = q.Proximo())
        r << q.Valor(0).toInt();
    return r;
}
inline int Inteiro(TConexao& c, const QString& sql) { return Inteiros(c, sql).value(0, -1); }

} // namespace QuelvoraBench
