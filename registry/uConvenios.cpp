/*
 * Data access for health plans in KV_Convenios: Pesquisar builds the grid query, Ler loads one
 * plan into a TConvenio, Validar checks it without touching the database, and Gravar inserts or
 * updates it. Amounts travel as typed text in TConvenio::Valor and become TMoeda only inside Ler
 * and Gravar. A screen therefore calls Validar before Gravar, and Gravar still refuses an
 * unreadable amount by throwing.
 */
#include "uConvenios.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"

TConsulta TConvenios::Pesquisar(const QString& texto)
{
    QString sql = QStringLiteral(
        "Select Ordem, Codigo, Nome, Valor_Convenio,"
        " CASE Inativo WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo,"
        " COALESCE(Exibir_Forma_Recebimento, 0) Exibir_Forma_Recebimento,"
        " COALESCE(Obrigar_Forma_Recebimento, 0) Obrigar_Forma_Recebimento"
        " From KV_Convenios Where 1=1");
    QVariantMap params;
    // FiltroCodigoNome returns the extra Where clause for the typed text and fills params with its
    // values; the Order by has to come after it.
    sql += TGerais::FiltroCodigoNome(FConexao.Dialeto(), texto, params) + QStringLiteral(" Order by Codigo");
    TConsulta q(FConexao, sql);
    q.Params(params).Executar();
    return q;
}

std::optional<TConvenios::TConvenio> TConvenios::Ler(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Codigo, Nome, Valor_Convenio, Exibir_Forma_Recebimento,"
                                         " Obrigar_Forma_Recebimento, Inativo From KV_Convenios Where Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordem);
    if (!q.Abrir())
        return std::nullopt;
    TConvenio c;
    c.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    c.Codigo = q.Inteiro(QStringLiteral("Codigo"));
    c.Nome = q.Texto(QStringLiteral("Nome"));
    // A NULL price reads back as an empty text, which Validar rejects, so such a plan cannot be
    // saved until a value is typed.
    c.Valor = q.Nulo(QStringLiteral("Valor_Convenio")) ? QString() : q.Moeda(QStringLiteral("Valor_Convenio")).Formatar();
    c.ExibirFormaRecebimento = q.Bool(QStringLiteral("Exibir_Forma_Recebimento"));
    c.ObrigarFormaRecebimento = q.Bool(QStringLiteral("Obrigar_Forma_Recebimento"));
    c.Inativo = q.Bool(QStringLiteral("Inativo"));
    return c;
}

int TConvenios::ProximoCodigo()
{
    // Only a suggestion for the screen; Gravar reserves its own code for a new plan.
    return TGerais(FConexao).Proximo_Codigo(QStringLiteral("KV_Convenios"), QStringLiteral("1")).toInt();
}

std::optional<TConvenios::TFalha> TConvenios::Validar(const TConvenio& c)
{
    // Checks run in the order code, name, blank value, unreadable value, and the first failure
    // wins; Campo names the widget to focus.
    if (c.Codigo <= 0)
        return TFalha{QStringLiteral("Informe o código!"), QStringLiteral("edt_id")};
    if (c.Nome.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o nome!"), QStringLiteral("edt_nome")};
    // A text that is not an amount would only fail at the server.
    if (c.Valor.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o valor!"), QStringLiteral("edt_Valor")};
    if (!TMoeda::DeTexto(c.Valor))
        return TFalha{TMoeda::MensagemInvalido(), QStringLiteral("edt_Valor")};
    return std::nullopt;
}

void TConvenios::Gravar(TConvenio& c)
{
    const int usuario = FSessao.OrdemUsuario();
    // The amount is parsed again so that Gravar never depends on Validar having run.
    const std::optional<TMoeda> lido = TMoeda::DeTexto(c.Valor);
    if (!lido)
        throw TErroBanco(TMoeda::MensagemInvalido());   // never stored as 0
    const TMoeda valor = *lido;
    // Insert path: the reserved code, the new row and the returned Ordem share one transaction,
    // which is committed only after Ordem is read.
    if (c.Ordem < 0) {
        TTransacao transacao(FConexao);
        const int codigo = TGerais(FConexao).Reservar_Codigo(QStringLiteral("KV_Convenios"));
        TConsulta q(FConexao, QStringLiteral("Insert Into KV_Convenios (Codigo, Nome, Ordem_Usuario, Valor_Convenio,"
                                             " Exibir_Forma_Recebimento, Obrigar_Forma_Recebimento)"
                                             " Values (:codigo, :nome, :usuario, :valor, :exibir, :obrigar) RETURNING Ordem"));
        q.Param(QStringLiteral("codigo"), codigo)
            .Param(QStringLiteral("nome"), c.Nome.trimmed())
            .Param(QStringLiteral("usuario"), usuario)
            .Param(QStringLiteral("valor"), valor)
            .Param(QStringLiteral("exibir"), c.ExibirFormaRecebimento)
            .Param(QStringLiteral("obrigar"), c.ObrigarFormaRecebimento);
        q.Abrir();
        // The values are written back into c only after Confirmar, so an earlier throw leaves the
        // caller's struct unchanged.
        const int ordem = q.Inteiro(QStringLiteral("Ordem"));
        transacao.Confirmar();
        c.Ordem = ordem;
        c.Codigo = codigo;
        // The insert does not send Inativo, and c reports the new plan as active.
        c.Inativo = false;
        return;
    }
    // The update path has no transaction of its own and never changes Codigo; Inativo comes from
    // c.
    TConsulta(FConexao, QStringLiteral("Update KV_Convenios Set Nome = :nome, Ordem_Usuario = :usuario,"
                                       " Valor_Convenio = :valor, Inativo = :inativo,"
                                       " Exibir_Forma_Recebimento = :exibir, Obrigar_Forma_Recebimento = :obrigar"
                                       " Where Ordem = :ordem"))
        .Param(QStringLiteral("nome"), c.Nome.trimmed())
        .Param(QStringLiteral("usuario"), usuario)
        .Param(QStringLiteral("valor"), valor)
        .Param(QStringLiteral("inativo"), c.Inativo)
        .Param(QStringLiteral("exibir"), c.ExibirFormaRecebimento)
        .Param(QStringLiteral("obrigar"), c.ObrigarFormaRecebimento)
        .Param(QStringLiteral("ordem"), c.Ordem)
        .Executar();
}
