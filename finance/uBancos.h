#pragma once

#include "finance/uCadastroCodigoNome.h"

// The clinic's banks. The code is the bank's own number, typed by the user; two
// banks may share it.
class TBancos : public TCadastroCodigoNome {
public:
    TBancos(TConexao& conexao, TParametrosSQL& sessao)
        : TCadastroCodigoNome(conexao, sessao, QStringLiteral("KV_Bancos"), true) {}

    // The bank with that code (the first one saved when several share it); not found
    // for an empty or non-numeric code.
    TEscolha BuscarPorCodigo(const QString& codigo);
};
