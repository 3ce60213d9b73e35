#pragma once
// What every benchmark does the same way: its output, timing, memory figures, batched
// inserts, a private database per engine and the run on both engines.

#include "platform/db/uConexao.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "tests/support/uBancoTeste.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <functional>
#include <limits>
#include <memory>

namespace QuelvoraBench {

inline QTextStream& Saida()
{
    static QTextStream s(stdout);
    return s;
}

// Milliseconds per run.
inline double Ms(qint64 ns, int vezes = 1) { return double(ns) / 1e6 / vezes; }
inline double Ms(const QElapsedTimer& r, int vezes = 1) { return Ms(r.nsecsElapsed(), vezes); }

// kB of a line of /proc/self/status ("VmHWM", "VmRSS"); -1 when it cannot be read.
inline long MemoriaKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo) && l.size() > qstrlen(campo) && l.at(qstrlen(campo)) == ':')
            return l.mid(qstrlen(campo) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Peak resident memory since the last reset, in MB (Linux: VmHWM, reset through clear_refs).
inline void ZerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
inline double PicoMb()
{
    const long kb = MemoriaKb("VmHWM");
    return kb < 0 ? -1 : kb / 1024.0;
}
inline double AtualMb()
{
    const long kb = MemoriaKb("VmRSS");
    return kb < 0 ? -1 : kb / 1024.0;
}

// The fastest of `vezes` runs, in milliseconds (the machine is shared: the best run is
// the one least disturbed).
inline double Melhor(int vezes, const std::function<void()>& f)
{
    double melhor = std::numeric_limits<double>::max();
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer r;
        r.start();
        f();
        melhor = std::min(melhor, Ms(r));
    }
    return melhor;
}

// A statement bare, the floor a program's figure stands beside: prepared, bound, run
// forward-only, every value of every row read by position. Returns the row count.
inline int ConsultaPura(TConexao& c, const QString& sql, const QVariantMap& params)
{
    QSqlQuery q(c.Db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw TErroBanco(q.lastError().text());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), c.Dialeto().ParaBanco(it.value()));
    if (!q.exec())
        throw TErroBanco(q.lastError().text());
    int linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < colunas; ++i)
            (void)q.value(i);
        ++linhas;
    }
    return linhas;
}

// Inserts total rows, 200 per statement (prepared once per size, values bound through
// the dialect), in one transaction: the same text on both engines.
inline void Inserir(TConexao& c, const QString& cabeca, const QString& linha, int total,
                    const std::function<QVariantList(int)>& valores)
{
    constexpr int Lote = 200;
    TTransacao t(c);
    QSqlQuery q(c.Db());
    int preparado = 0;
    for (int base = 0; base < total; base += Lote) {
        const int n = std::min(Lote, total - base);
        if (n != preparado) {
            QString sql = cabeca;
            for (int k = 0; k < n; ++k)
                sql += (k ? QStringLiteral(",") : QString()) + linha;
            if (!q.prepare(sql))
                throw TErroBanco(q.lastError().text());
            preparado = n;
        }
        for (int k = 0; k < n; ++k)
            for (const QVariant& v : valores(base + k))
                q.addBindValue(c.Dialeto().ParaBanco(v));
        if (!q.exec())
            throw TErroBanco(q.lastError().text());
    }
    t.Confirmar();
}

// A private, empty database on the engine ("SQLITE", "POSTGRESQL"); null, after saying
// so, when the engine cannot be reached.
inline std::unique_ptr<TBancoTeste> AbrirBanco(const char* motor)
{
    qputenv("QUELVORA_TESTE_BANCO", motor);
    auto banco = std::make_unique<TBancoTeste>();
    if (!banco->Pronto()) {
        Saida() << motor << ": indisponível (" << banco->Falha() << ")\n";
        return nullptr;
    }
    return banco;
}

// The run on SQLite, then on PostgreSQL when QUELVORA_TESTE_PGPORTA names a server.
inline bool NosDoisMotores(const std::function<bool(const char*)>& executar)
{
    bool ok = executar("SQLITE");
    if (!qEnvironmentVariable("QUELVORA_TESTE_PGPORTA").isEmpty())
        ok = executar("POSTGRESQL") && ok;
    else
        Saida() << "POSTGRESQL: defina QUELVORA_TESTE_PGPORTA para medir\n";
    return ok;
}

// A benchmark's whole run: its size from the first argument (else `padrao`), both engines,
// a database error ended with its message. Returns the exit status.
inline int MedirNosDoisMotores(int argc, char** argv, int padrao, const std::function<bool(const char*, int)>& executar)
{
    const int total = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : padrao;
    try {
        return NosDoisMotores([&](const char* motor) { return executar(motor, total); }) ? 0 : 1;
    } catch (const TErroBanco& e) {
        Saida() << "erro: " << e.Mensagem() << "\n";
        return 1;
    }
}

} // namespace QuelvoraBench
