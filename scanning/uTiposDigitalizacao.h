#pragma once

#include "finance/uCadastroCodigoNome.h"

// Kinds of scanned documents (exam, referral, ...). Codes are the catalogue's own.
class TTiposDigitalizacao : public TCadastroCodigoNome {
public:
    TTiposDigitalizacao(TConexao& conexao, TParametrosSQL& sessao)
        : TCadastroCodigoNome(conexao, sessao, QStringLiteral("KV_Imagens.KV_Clinica_Tipo_Digitalizacao"), false) {}
};
