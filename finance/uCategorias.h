#pragma once

#include "finance/uCadastroCodigoNome.h"

// Categories of the financial accounts (chosen on receivables and payables).
class TCategorias : public TCadastroCodigoNome {
public:
    TCategorias(TConexao& conexao, TParametrosSQL& sessao)
        : TCadastroCodigoNome(conexao, sessao, QStringLiteral("KV_Contas_Categorias"), false) {}
};
