#pragma once

#include "uParametrosSql.h"
#include "platform/db/uConexao.h"

// The online-users table: one row per signed-in user, whatever the workstation.
namespace TUsuariosOnline {

// Registers the session's user as online; a second sign-in of the same user adds nothing.
void Logar_Usuario(TConexao& conexao, const TParametrosSQL& sessao);
// Removes the user's row (sign-off, lock, closing the program).
void Deslogar_Usuario(TConexao& conexao, int ordemUsuario);

} // namespace TUsuariosOnline
