/*
 * Reads and writes the clinic's service units in KV_Unidades_Atendimento through TConsulta.
 * Pesquisar builds the grid query with an optional name filter, Ler loads one unit by Ordem,
 * Validar checks the form before a save, and Gravar either inserts a unit and hands back its
 * generated Ordem or updates the existing row.
 */
#include "uUnidades.h"

#include "app/uParametrosSql.h"
#include "platform/db/uTransacao.h"

TConsulta TUnidades::Pesquisar(const QString& texto)
{
    // "Where 1=1" lets the optional name filter be appended with " and " without checking whether
    // a condition already precedes it; the CASE turns the 0/non-zero flag into 'Não'/'Sim' for the
    // grid.
    QString sql = QStringLiteral(
        "Select Ordem, Nome, Fone, Cor, CASE Inativo WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo"
        " From KV_Unidades_Atendimento Where 1=1");
    // The same trimmed text decides both whether the filter clause is added and whether :nome is
    // bound, so the two tests must stay in step; a text of only spaces lists every unit.
    const QString t = texto.trimmed();
    if (!t.isEmpty())
        sql += QStringLiteral(" and ") + FConexao.Dialeto().Contem(QStringLiteral("Nome"), QStringLiteral(":nome"));
    sql += QStringLiteral(" Order by Nome");
    TConsulta q(FConexao, sql);
    if (!t.isEmpty())
        q.Param(QStringLiteral("nome"), QLatin1Char('%') + TDialeto::EscaparLike(t) + QLatin1Char('%'));
    q.Executar();
    return q;
}

std::optional<TUnidades::TUnidade> TUnidades::Ler(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Nome, Fone, Cor, Inativo From KV_Unidades_Atendimento"
                                         " Where Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordem);
    // A false result means no row has that Ordem, and the caller gets nullopt.
    if (!q.Abrir())
        return std::nullopt;
    return TUnidade{q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome")), q.Texto(QStringLiteral("Fone")),
                    q.Texto(QStringLiteral("Cor")), q.Bool(QStringLiteral("Inativo"))};
}

std::optional<TUnidades::TFalha> TUnidades::Validar(const TUnidade& unidade)
{
    // A name of only spaces counts as empty; Campo names edt_nome so the screen can put the focus
    // there.
    if (unidade.Nome.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o nome!"), QStringLiteral("edt_nome")};
    return std::nullopt;
}

void TUnidades::Gravar(TUnidade& unidade)
{
    // A negative Ordem means a new unit: the insert returns the generated Ordem, which is written
    // back so a later save of the same object updates instead of inserting again.
    if (unidade.Ordem < 0) {
        TConsulta q(FConexao, QStringLiteral("Insert Into KV_Unidades_Atendimento (Nome, Fone, Cor, Inativo)"
                                             " Values (:nome, :fone, :cor, :inativo) RETURNING Ordem"));
        q.Param(QStringLiteral("nome"), unidade.Nome.trimmed())
            .Param(QStringLiteral("fone"), unidade.Fone)
            .Param(QStringLiteral("cor"), unidade.Cor)
            .Param(QStringLiteral("inativo"), unidade.Inativo);
        q.Abrir();
        unidade.Ordem = q.Inteiro(QStringLiteral("Ordem"));
        return;
    }
    TConsulta(FConexao, QStringLiteral("Update KV_Unidades_Atendimento Set Nome = :nome, Fone = :fone,"
                                       " Inativo = :inativo, Cor = :cor Where Ordem = :ordem"))
        .Param(QStringLiteral("nome"), unidade.Nome.trimmed())
        .Param(QStringLiteral("fone"), unidade.Fone)
        .Param(QStringLiteral("inativo"), unidade.Inativo)
        .Param(QStringLiteral("cor"), unidade.Cor)
        .Param(QStringLiteral("ordem"), unidade.Ordem)
        .Executar();
}
