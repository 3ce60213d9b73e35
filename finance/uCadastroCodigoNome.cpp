/*
 * Implements the code-and-name catalogue: searching through a text filter, suggesting the next
 * code, and saving one row. Gravar validates the code and name, then inserts or updates inside one
 * transaction and reports the row's key and the code actually stored.
 */
#include "uCadastroCodigoNome.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uTransacao.h"

using namespace CadastroFinanceiro;

TCadastroCodigoNome::TCadastroCodigoNome(TConexao& conexao, TParametrosSQL& sessao, const QString& tabela,
                                         bool codigoDoUsuario)
    : FConexao(conexao), FSessao(sessao), FTabela(tabela), FCodigoDoUsuario(codigoDoUsuario)
{
}

TConsulta TCadastroCodigoNome::Pesquisar(const QString& texto)
{
    QVariantMap params;
    // Where 1=1 lets the filter text from FiltroCodigoNome be appended as it comes, and the query
    // still runs when that filter adds nothing; its parameters land in params and are bound below.
    QString sql = QStringLiteral("Select Ordem, Codigo, Nome,  CASE Inativo  WHEN 0 THEN  'Não'  ELSE  'Sim'  END Inativo "
                                 " From %1 Where 1=1 ")
                      .arg(FTabela);
    sql += TGerais::FiltroCodigoNome(FConexao.Dialeto(), texto, params);
    sql += QStringLiteral(" Order by Codigo, Ordem");
    TConsulta q(FConexao, sql);
    q.Params(params);
    q.Executar();
    return q;
}

QString TCadastroCodigoNome::ProximoCodigo()
{
    return TGerais(FConexao).Proximo_Codigo(FTabela, QStringLiteral("1"));
}

TGravacao TCadastroCodigoNome::Gravar(const TRegistroCodigoNome& r)
{
    const QString codigo = r.Codigo.trimmed();
    // The trimmed code must be digits only and fit an int, so " 12 " passes as 12 while "12a" or
    // "-1" is refused.
    if (!NumeroInteiro(codigo))
        return TGravacao::Recusa(QStringLiteral("Informe o código!"), QStringLiteral("edt_codigo"));
    if (r.Nome.trimmed().isEmpty())
        return TGravacao::Recusa(QStringLiteral("Informe o nome!"), QStringLiteral("edt_nome"));

    TTransacao transacao(FConexao);
    int ordem = r.Ordem;
    int gravado = codigo.toInt();
    if (r.Novo()) {
        // A catalogue code may be swapped for the next free one, while a bank's typed number is
        // inserted as typed, duplicates included.
        if (!FCodigoDoUsuario)
            gravado = CodigoParaInsercao(FConexao, FTabela, codigo);
        TConsulta q(FConexao, QStringLiteral("Insert Into %1 (Codigo, Nome, Ordem_Usuario) "
                                             " Values (:codigo, :nome, :usuario) RETURNING Ordem")
                                  .arg(FTabela));
        q.Param(QStringLiteral("codigo"), gravado)
            .Param(QStringLiteral("nome"), r.Nome)
            .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario());
        q.Abrir();
        // RETURNING hands back the new key, which the result reports in place of -1.
        ordem = q.Inteiro(QStringLiteral("Ordem"));
    } else {
        // A bank's number may change on edit; the catalogue's own codes never do.
        const QString setCodigo = FCodigoDoUsuario ? QStringLiteral(" Codigo = :codigo, ") : QString();
        TConsulta q(FConexao, QStringLiteral("Update %1 Set %2 Nome = :nome, Ordem_Usuario = :usuario, "
                                             " Inativo = :inativo Where Ordem = :ordem")
                                  .arg(FTabela, setCodigo));
        if (FCodigoDoUsuario)
            q.Param(QStringLiteral("codigo"), gravado);
        q.Param(QStringLiteral("nome"), r.Nome)
            .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
            .Param(QStringLiteral("inativo"), r.Inativo ? 1 : 0)
            .Param(QStringLiteral("ordem"), r.Ordem);
        q.Executar();
        // The update left the code alone, so the stored one is read back: a catalogue row with
        // code 7 whose field was changed to 9 reports 7.
        if (!FCodigoDoUsuario) {
            TConsulta atual(FConexao, QStringLiteral("Select Codigo From %1 Where Ordem = :ordem").arg(FTabela));
            atual.Param(QStringLiteral("ordem"), r.Ordem);
            if (atual.Abrir())
                gravado = atual.Inteiro(QStringLiteral("Codigo"));
        }
    }
    transacao.Confirmar();
    return TGravacao::Gravado(ordem, gravado);
}
