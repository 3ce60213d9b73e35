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
