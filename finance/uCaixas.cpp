/*
 * Reads and writes the register catalogue KV_Caixas for the logged unit. Pesquisar builds a
 * code-ordered, filtered list, Ler loads one row into a TCadastroCaixa, Validar checks code and
 * name before saving, and Gravar inserts or updates the row. A new register gets a reserved code
 * inside the insert's transaction, and the typed code is kept only when the branch does not
 * already use it. An update writes the fields exactly as given, in a single statement.
 */
#include "uCaixas.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uTransacao.h"

TConsulta TCaixas::Pesquisar(const QString& texto)
{
    // Fechar_Caixa reads 'Sim' only when a closing register is set (Ordem_Caixa_Fechamento > 0). A
    // NULL Inativo counts as active.
    QString sql = QStringLiteral(
        "SELECT Ordem, Codigo, Nome, Ordem_Caixa_Fechamento,"
        " CASE WHEN Ordem_Caixa_Fechamento > 0 THEN 'Sim' ELSE 'Não' END Fechar_Caixa,"
        " CASE COALESCE(Inativo, 0) WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo"
        " FROM KV_Caixas WHERE Ordem_Filial = :filial");
    QVariantMap params{{QStringLiteral("filial"), FSessao.OrdemUnidadeLogada()}};
    // FiltroCodigoNome gets params so it can add its own values, so the parameters are bound only
    // after the filter is appended.
    sql += TGerais::FiltroCodigoNome(FConexao.Dialeto(), texto, params) + QStringLiteral(" ORDER BY Codigo");
    TConsulta q(FConexao, sql);
    q.Params(params).Executar();
    return q;
}

std::optional<TCaixas::TCadastroCaixa> TCaixas::Ler(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Ordem, Codigo, Nome, Ordem_Caixa_Fechamento, Inativo FROM KV_Caixas"
                                         " WHERE Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordem);
    // No row for that Ordem gives an empty optional, not a default register.
    if (!q.Abrir())
        return std::nullopt;
    // A NULL closing register becomes -1, the struct's value for none.
    return TCadastroCaixa{q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Codigo")),
                          q.Texto(QStringLiteral("Nome")),
                          q.Nulo(QStringLiteral("Ordem_Caixa_Fechamento")) ? -1 : q.Inteiro(QStringLiteral("Ordem_Caixa_Fechamento")),
                          q.Bool(QStringLiteral("Inativo"))};
}

int TCaixas::ProximoCodigo()
{
    // This code is only the preview shown on the form. Gravar reserves the real one when it
    // inserts.
    return TGerais(FConexao).Proximo_Codigo_Caixa(FSessao.FOrdem_Unidade_Logada).toInt();
}

std::optional<TCaixas::TFalha> TCaixas::Validar(const TCadastroCaixa& c)
{
    // Only code and name are checked. The message comes with the control to focus, and a name of
    // blanks counts as empty.
    if (c.Codigo <= 0)
        return TFalha{QStringLiteral("Informe o código!"), QStringLiteral("edt_id")};
    if (c.Nome.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o nome!"), QStringLiteral("edt_nome")};
    return std::nullopt;
}

void TCaixas::Gravar(TCadastroCaixa& c)
{
    const int usuario = FSessao.OrdemUsuario();
    const int filial = FSessao.OrdemUnidadeLogada();
    // An Ordem below zero marks a new register (the struct's default -1).
    if (c.Ordem < 0) {
        TTransacao transacao(FConexao);
        // The reserved code is the fallback whenever the typed one cannot be used.
        int codigo = TGerais(FConexao).Reservar_Codigo(QStringLiteral("KV_Caixas"), QStringLiteral("Ordem_Filial = :filial"),
                                                       {{QStringLiteral("filial"), filial}});
        // The typed code is kept unless the branch already has it (under the code lock).
        if (c.Codigo > 0) {
            TConsulta usado(FConexao, QStringLiteral("SELECT Ordem FROM KV_Caixas WHERE Ordem_Filial = :filial"
                                                     " AND Codigo = :codigo LIMIT 1"));
            usado.Param(QStringLiteral("filial"), filial).Param(QStringLiteral("codigo"), c.Codigo);
            // No row found means the code is free. For example, typed code 7 with no register 7 in
            // the branch keeps 7; otherwise the reserved code is stored.
            if (!usado.Abrir())
                codigo = c.Codigo;
        }
        TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Caixas (Ordem_Filial, Codigo, Nome, Ordem_Usuario,"
                                             " Ordem_Caixa_Fechamento) VALUES (:filial, :codigo, :nome, :usuario,"
                                             " :fechamento) RETURNING Ordem"));
        q.Param(QStringLiteral("filial"), filial)
            .Param(QStringLiteral("codigo"), codigo)
            .Param(QStringLiteral("nome"), c.Nome.trimmed())
            .Param(QStringLiteral("usuario"), usuario)
            .Param(QStringLiteral("fechamento"), c.Ordem_Caixa_Fechamento);
        // The new Ordem comes back through RETURNING on this same query.
        q.Abrir();
        const int ordem = q.Inteiro(QStringLiteral("Ordem"));
        // The caller's struct is updated only after the commit, so a throw before this leaves it
        // unchanged.
        transacao.Confirmar();
        c.Ordem = ordem;
        c.Codigo = codigo;
        c.Inativo = false;
        return;
    }
    // An existing register is matched by Ordem, and its code, name, closing register and Inativo
    // are written as they stand in c.
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Caixas SET Codigo = :codigo, Nome = :nome, Ordem_Usuario = :usuario,"
                                       " Ordem_Caixa_Fechamento = :fechamento, Inativo = :inativo WHERE Ordem = :ordem"))
        .Param(QStringLiteral("codigo"), c.Codigo)
        .Param(QStringLiteral("nome"), c.Nome.trimmed())
        .Param(QStringLiteral("usuario"), usuario)
        .Param(QStringLiteral("fechamento"), c.Ordem_Caixa_Fechamento)
        .Param(QStringLiteral("inativo"), c.Inativo)
        .Param(QStringLiteral("ordem"), c.Ordem)
        .Executar();
}
