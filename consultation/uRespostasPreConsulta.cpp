/*
 * Loads the rows the pre-consultation dialog starts with and writes its confirmed answers.
 * Carregar reads either the fields of a form or the answers already stored for a consultation.
 * Confirmar checks the edited rows, then, under a per-consultation lock, marks the consultation
 * done and upserts one answer row per field, committing all of it at once at the end.
 */
#include "uRespostasPreConsulta.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

TRespostasPreConsulta::TRespostasPreConsulta(TConexao& conexao, const TParametrosSQL& sessao)
    : FConexao(conexao), FSessao(sessao)
{
}

QList<TLinhaPreConsulta> TRespostasPreConsulta::Carregar(TAcaoPreConsulta acao, int ordemConsulta,
                                                         int ordemFormulario)
{
    QList<TLinhaPreConsulta> linhas;
    // Only Realizar starts from the form definition; Visualizar and Editar both start from the
    // stored answers, so editing rewrites existing rows rather than adding the form's new fields.
    if (acao == TAcaoPreConsulta::Realizar) {
        TConsulta q(FConexao, QStringLiteral(
            "SELECT Posicao, Nome FROM KV_Clinica_Cadastro_PreConsulta_Campos"
            " WHERE Ordem_Cadastro_PreConsulta = :formulario ORDER BY Posicao"));
        q.Param(QStringLiteral("formulario"), ordemFormulario).Executar();
        while (q.Proximo())
            linhas.append({q.Texto(QStringLiteral("Posicao")), q.Texto(QStringLiteral("Nome")), QString()});
        return linhas;
    }
    // Answers are what was recorded: a field added to the form later is not shown.
    TConsulta q(FConexao, QStringLiteral(
        "SELECT Campo, Valor FROM KV_Clinica_PreConsulta WHERE Ordem_Consulta = :consulta ORDER BY Ordem"));
    q.Param(QStringLiteral("consulta"), ordemConsulta).Executar();
    while (q.Proximo())
        linhas.append({QStringLiteral("0"), q.Texto(QStringLiteral("Campo")), q.Texto(QStringLiteral("Valor"))});
    return linhas;
}

TResultadoPreConsulta TRespostasPreConsulta::Confirmar(TAcaoPreConsulta acao, int ordemConsulta,
                                                       const QList<TLinhaPreConsulta>& linhas)
{
    // Checked before anything else, so a read-only dialog gets a refusal with an empty message and
    // never reaches the database.
    if (!MostrarConfirmar(acao))
        return TResultadoPreConsulta::Recusa(QString());
    // A form without fields cannot be confirmed: it would mark done what recorded nothing.
    if (linhas.isEmpty())
        return TResultadoPreConsulta::Recusa(QStringLiteral("Campo : <>, não preenchido!"));
    // Validation stops at the first blank value, before the transaction opens, so a refusal writes
    // nothing; the message names that row's Campo.
    for (const TLinhaPreConsulta& l : linhas)
        if (l.Valor.isEmpty())
            return TResultadoPreConsulta::Recusa(QStringLiteral("Campo : <%1>, não preenchido!").arg(l.Campo));

    TTransacao transacao(FConexao);
    // Two desks confirming the same consultation must not both insert its answers.
    transacao.Travar(QStringLiteral("preconsulta:consulta:%1").arg(ordemConsulta));
    // The done mark and the answers are committed together by Confirmar at the end of the method.
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET PreConsulta_Realizada = 1 WHERE Ordem = :ordem"))
        .Param(QStringLiteral("ordem"), ordemConsulta)
        .Executar();
    const int usuario = FSessao.OrdemUsuario();
    for (const TLinhaPreConsulta& l : linhas) {
        // Values longer than TamanhoValor are cut; e.g. a 25-character answer keeps its first 20
        // characters.
        const QString valor = l.Valor.left(TamanhoValor);
        TConsulta existe(FConexao, QStringLiteral(
            "SELECT Ordem FROM KV_Clinica_PreConsulta WHERE Ordem_Consulta = :consulta AND Campo = :campo LIMIT 1"));
        existe.Param(QStringLiteral("consulta"), ordemConsulta).Param(QStringLiteral("campo"), l.Campo);
        // Answers are keyed by consultation and field name: an existing row for the field is
        // overwritten with the new value and user, so confirming twice or editing does not add a
        // second answer for a field.
        const QString sql = existe.Abrir()
            ? QStringLiteral("UPDATE KV_Clinica_PreConsulta SET Ordem_Usuario = :usuario, Valor = :valor"
                             " WHERE Ordem_Consulta = :consulta AND Campo = :campo")
            : QStringLiteral("INSERT INTO KV_Clinica_PreConsulta (Ordem_Usuario, Ordem_Consulta, Campo, Valor)"
                             " VALUES (:usuario, :consulta, :campo, :valor)");
        TConsulta(FConexao, sql)
            .Param(QStringLiteral("usuario"), usuario)
            .Param(QStringLiteral("valor"), valor)
            .Param(QStringLiteral("consulta"), ordemConsulta)
            .Param(QStringLiteral("campo"), l.Campo)
            .Executar();
    }
    transacao.Confirmar();
    return TResultadoPreConsulta::Sucesso();
}
