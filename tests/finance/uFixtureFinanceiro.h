/*
 * Test fixture for the finance tests, built on TFixtureBanco. The constructor only opens the
 * connection. Preparar must run next: it creates the tables and the cash index, then signs in user
 * Usuario at unit Unidade. The helpers write rows straight to the database: registers, register
 * rights and cash entries. SomaTipo and Retrato read the results back. Limpar empties every table
 * the helpers and finance tests write, so each test can start from empty tables.
 */
#pragma once

#include "tests/support/uFixtureBanco.h"

#include <QStringList>

// A database with every table, the index the cash balance reads through, and a
// signed-in user at unit 1.
struct TFixtureFinanceiro : TFixtureBanco {
    // The session's signed-in unit, the default branch of NovoCaixa, and the fixed Ordem_Filial of
    // every Lancamento row.
    static constexpr int Unidade = 1;
    static constexpr int Usuario = 7;

    // Opening is all the constructor does, so a caller must still run Preparar and check its
    // result before using the tables or the session.
    TFixtureFinanceiro() { Abrir(); }

    bool Preparar()
    {
        // On failure it returns early, so neither the index nor the session is set.
        if (!CriarTabelas())
            return false;
        // The index is on Ordem_Caixa then Data, matching how the cash balance filters by register
        // and date; the result of Executar is not checked here.
        C().Executar(C().Dialeto().CriarIndice(QStringLiteral("KV_Principal"), QStringLiteral("KV_Financeiro_Caixa"),
                                               QStringLiteral("IX_KV_Financeiro_Caixa_Caixa_Data"),
                                               QStringLiteral("Ordem_Caixa, Data"), false));
        // Session fields hold strings, so the numeric constants are converted with
        // QString::number.
        Sessao.FOrdem_Usuario = QString::number(Usuario);
        Sessao.FOrdem_Unidade_Logada = QString::number(Unidade);
        return true;
    }

    // Deletes everything the finance tests write.
    void Limpar()
    {
        Apagar({"KV_Financeiro_Caixa", "KV_Financeiro_Caixa_Aberto_Fechado", "KV_Financeiro_Contas",
                "KV_Credito_Cli_For", "KV_Caixas", "KV_Usuario_Caixas", "KV_Convenios", "KV_Formas_Recebimento",
                "KV_Clinica_Consulta"});
    }

    int NovoCaixa(const QString& nome, int fechamento = -1, int filial = Unidade, bool inativo = false)
    {
        // Codigo is worked out inside the same INSERT as MAX(Codigo)+1, with COALESCE giving 1 on
        // an empty table, then 2, and so on; RETURNING hands back the generated Ordem.
        TConsulta q(C(), QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome, Ordem_Caixa_Fechamento, Inativo)"
                                        " VALUES (:f, (SELECT COALESCE(MAX(Codigo), 0) + 1 FROM KV_Caixas), :n, :d, :i)"
                                        " RETURNING Ordem"));
        q.Param(QStringLiteral("f"), filial).Param(QStringLiteral("n"), nome).Param(QStringLiteral("d"), fechamento)
            .Param(QStringLiteral("i"), inativo);
        q.Abrir();
        // The caller gets Ordem, the key other helpers take as caixa, not the Codigo computed
        // above.
        return q.Inteiro(QStringLiteral("Ordem"));
    }

    // Gives the user the named flags on a register (the others stay 0).
    void Direitos(int caixa, const QStringList& flags, int usuario = Usuario)
    {
        QString colunas = QStringLiteral("Ordem_Usuario, Ordem_Caixa");
        QString valores = QStringLiteral(":u, :c");
        // Each flag name is pasted into the SQL as a column, so it must be a real column of
        // KV_Usuario_Caixas. For {"A","B"} the text becomes (Ordem_Usuario, Ordem_Caixa, A, B)
        // VALUES (:u, :c, 1, 1). An empty list inserts only the two keys.
        for (const QString& f : flags) {
            colunas += QStringLiteral(", ") + f;
            valores += QStringLiteral(", 1");
        }
        Executar(QStringLiteral("INSERT INTO KV_Usuario_Caixas (%1) VALUES (%2)").arg(colunas, valores),
                 {{QStringLiteral("u"), usuario}, {QStringLiteral("c"), caixa}});
    }

    // A cash entry at a chosen moment (other days, backdated data).
    void Lancamento(int caixa, const QString& tipo, TMoeda dinheiro, const QDateTime& data, TMoeda debito = {})
    {
        // The description is always 'teste', and only the cash and debit-card amounts are set;
        // debito defaults to an empty TMoeda.
        Executar(QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Tipo_Movimento, Descricao,"
                                " Dinheiro, Cartao_Debito, Data) VALUES (:f, :c, :t, 'teste', :d, :db, :dt)"),
                 {{QStringLiteral("f"), Unidade}, {QStringLiteral("c"), caixa}, {QStringLiteral("t"), tipo},
                  {QStringLiteral("d"), QVariant::fromValue(dinheiro)}, {QStringLiteral("db"), QVariant::fromValue(debito)},
                  {QStringLiteral("dt"), data}});
    }

    TMoeda SomaTipo(int caixa, const QString& tipo)
    {
        // Only Dinheiro is summed, not Cartao_Debito. COALESCE makes a type with no rows give 0
        // rather than NULL.
        return Moeda(QStringLiteral("SELECT COALESCE(SUM(Dinheiro), 0) S FROM KV_Financeiro_Caixa"
                                    " WHERE Ordem_Caixa = :c AND Tipo_Movimento = :t"),
                     {{QStringLiteral("c"), caixa}, {QStringLiteral("t"), tipo}});
    }
    // Every row of the money tables, to show that a failed operation left nothing.
    QStringList Retrato()
    {
        QStringList linhas;
        // Reads only the four money tables, not the register, rights or other tables that Limpar
        // clears.
        for (const char* t : {"KV_Financeiro_Caixa", "KV_Financeiro_Caixa_Aberto_Fechado", "KV_Financeiro_Contas",
                              "KV_Credito_Cli_For"}) {
            // Sorting by Ordem makes two snapshots of the same data equal as lists, so before and
            // after can be compared with one QCOMPARE.
            TConsulta q(C(), QStringLiteral("SELECT * FROM %1 ORDER BY Ordem").arg(QLatin1String(t)));
            q.Executar();
            while (q.Proximo()) {
                const QSqlRecord r = q.Registro();
                QStringList campos{QLatin1String(t)};
                for (int i = 0; i < r.count(); ++i)
                    campos << r.value(i).toString();
                // Each row becomes "table|value|value…", with the table name first, so rows from
                // different tables never compare equal.
                linhas << campos.join(QLatin1Char('|'));
            }
        }
        return linhas;
    }
};
