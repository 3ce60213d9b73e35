/*
 * Data access for specialties in KV_Clinica_Especialidade, with the same flow as the other
 * registries. The screen shows ProximoCodigo, checks the record with Validar and then calls
 * Gravar, which inserts when Ordem is negative and updates otherwise.
 */
#include "uEspecialidades.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uTransacao.h"

TConsulta TEspecialidades::Pesquisar(const QString& texto)
{
    // Dentista goes through COALESCE, so a NULL mark is listed as 'Não'.
    QString sql = QStringLiteral(
        "Select Ordem, Codigo, Nome, Ordem_CadatroPreConsulta,"
        " CASE Inativo WHEN 0 THEN 'Não' ELSE 'Sim' END Inativo,"
        " CASE COALESCE(Dentista, 0) WHEN 0 THEN 'Não' ELSE 'Sim' END Dentista"
        " From KV_Clinica_Especialidade Where 1=1");
    QVariantMap params;
    sql += TGerais::FiltroCodigoNome(FConexao.Dialeto(), texto, params) + QStringLiteral(" Order by Codigo");
    TConsulta q(FConexao, sql);
    q.Params(params).Executar();
    return q;
}

std::optional<TEspecialidades::TEspecialidade> TEspecialidades::Ler(int ordem)
{
    TConsulta q(FConexao, QStringLiteral("Select Ordem, Codigo, Nome, Dentista, Inativo From KV_Clinica_Especialidade"
                                         " Where Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordem);
    if (!q.Abrir())
        return std::nullopt;
    // The brace order must match TEspecialidade's fields: Ordem, Codigo, Nome, Dentista, Inativo.
    return TEspecialidade{q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Codigo")),
                          q.Texto(QStringLiteral("Nome")), q.Bool(QStringLiteral("Dentista")),
                          q.Bool(QStringLiteral("Inativo"))};
}

int TEspecialidades::ProximoCodigo()
{
    return TGerais(FConexao).Proximo_Codigo(QStringLiteral("KV_Clinica_Especialidade"), QStringLiteral("1")).toInt();
}

std::optional<TEspecialidades::TFalha> TEspecialidades::Validar(const TEspecialidade& e)
{
    // Only code and name are checked, so a new record still needs a positive Codigo here even
    // though Gravar replaces it.
    if (e.Codigo <= 0)
        return TFalha{QStringLiteral("Informe o código!"), QStringLiteral("edt_id")};
    if (e.Nome.trimmed().isEmpty())
        return TFalha{QStringLiteral("Informe o nome!"), QStringLiteral("edt_nome")};
    return std::nullopt;
}

void TEspecialidades::Gravar(TEspecialidade& e)
{
    // Both the insert and the update record the session's user.
    const int usuario = FSessao.OrdemUsuario();
    if (e.Ordem < 0) {
        TTransacao transacao(FConexao);
        TGerais gerais(FConexao);
        const int codigo = gerais.Reservar_Codigo(QStringLiteral("KV_Clinica_Especialidade"));
        // The insert sends neither Inativo nor Ordem; Ordem comes back through RETURNING and is
        // read before Confirmar.
        TConsulta q(FConexao, QStringLiteral("Insert Into KV_Clinica_Especialidade (Codigo, Nome, Ordem_Usuario, Dentista)"
                                             " Values (:codigo, :nome, :usuario, :dentista) RETURNING Ordem"));
        q.Param(QStringLiteral("codigo"), codigo)
            .Param(QStringLiteral("nome"), e.Nome.trimmed())
            .Param(QStringLiteral("usuario"), usuario)
            .Param(QStringLiteral("dentista"), e.Dentista);
        q.Abrir();
        const int ordem = q.Inteiro(QStringLiteral("Ordem"));
        transacao.Confirmar();
        // The struct is updated only after the commit, so an earlier throw leaves e with Ordem -1.
        e.Ordem = ordem;
        e.Codigo = codigo;
        e.Inativo = false;
        return;
    }
    // An update keeps the stored Codigo and overwrites the name, user, status and mark.
    TConsulta(FConexao, QStringLiteral("Update KV_Clinica_Especialidade Set Nome = :nome, Ordem_Usuario = :usuario,"
                                       " Inativo = :inativo, Dentista = :dentista Where Ordem = :ordem"))
        .Param(QStringLiteral("nome"), e.Nome.trimmed())
        .Param(QStringLiteral("usuario"), usuario)
        .Param(QStringLiteral("inativo"), e.Inativo)
        .Param(QStringLiteral("dentista"), e.Dentista)
        .Param(QStringLiteral("ordem"), e.Ordem)
        .Executar();
}
