#pragma once

#include "finance/uCadastroCodigoNome.h"

// The payment forms offered at the desk.
class TFormasRecebimento : public TCadastroCodigoNome {
public:
    TFormasRecebimento(TConexao& conexao, TParametrosSQL& sessao)
        : TCadastroCodigoNome(conexao, sessao, QStringLiteral("KV_Formas_Recebimento"), false) {}
};
