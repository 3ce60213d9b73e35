/*
 * Adds and removes the signed-in user's row in KV_Usuarios_Online. Sign-in does a check then an
 * insert inside one transaction, and sign-out deletes by user.
 */
#include "uUsuariosOnline.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

namespace TUsuariosOnline {

void Logar_Usuario(TConexao& conexao, const TParametrosSQL& sessao)
{
    const int ordem = sessao.OrdemUsuario();
    TTransacao transacao(conexao);
    // The lock is taken before the existence check, so the check and the insert run under it and
    // Confirmar releases both together.
    transacao.Travar(QStringLiteral("online"));
    const bool existe = TConsulta(conexao, QStringLiteral("Select Ordem From KV_Usuarios_Online Where Ordem_Usuario = :u LIMIT 1"))
                            .Param(QStringLiteral("u"), ordem)
                            .Abrir();
    if (!existe)
        TConsulta(conexao, QStringLiteral("Insert Into KV_Usuarios_Online (Ordem_Usuario, Nome_Micro) Values (:u, :micro)"))
            .Param(QStringLiteral("u"), ordem)
            .Param(QStringLiteral("micro"), sessao.FNome_Micro.left(25))   // the column holds 25
            .Executar();
    transacao.Confirmar();
}

void Deslogar_Usuario(TConexao& conexao, int ordemUsuario)
{
    // Runs without a transaction. It deletes every row of that user, whichever workstation wrote
    // it, and matching no row is not an error.
    TConsulta(conexao, QStringLiteral("Delete From KV_Usuarios_Online Where Ordem_Usuario = :u"))
        .Param(QStringLiteral("u"), ordemUsuario)
        .Executar();
}

} // namespace TUsuariosOnline
