#pragma once

#include "finance/U_CadastroCodigoNome.h"

// "Formas Recebimento": the payment forms offered at the desk. The code is the
// catalogue's own and never typed.
class TF_Formas_Recebimento : public TF_CadastroCodigoNome {
    Q_OBJECT
public:
    explicit TF_Formas_Recebimento(TContexto contexto, QWidget* parent = nullptr);
};
