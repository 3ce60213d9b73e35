/*
 * Wipes the signed-in user from the session by rebuilding it from defaults, keeping only
 * connection, machine and file-location fields.
 */
#include "uParametrosSql.h"

void TParametrosSQL::LimparUsuario()
{
    TParametrosSQL limpo;
    limpo.FDiretorio_Executavel = FDiretorio_Executavel;
    limpo.FServidor = FServidor;
    limpo.FUsuario_Banco = FUsuario_Banco;
    limpo.FSenha_Banco = FSenha_Banco;
    limpo.FNome_Micro = FNome_Micro;
    limpo.FRaiz_Dados = FRaiz_Dados;
    limpo.FArquivo_Config = FArquivo_Config;
    *this = limpo;
}
