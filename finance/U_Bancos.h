#pragma once

#include "finance/U_CadastroCodigoNome.h"
#include "finance/uBancos.h"

// "Bancos": the clinic's banks. Tag 1: "Editar" hands the bank to the bank account
// screen and closes; tag 2: after a save, "Retornar a tela anterior ?" does the same.
class TF_Bancos : public TF_CadastroCodigoNome {
    Q_OBJECT
public:
    explicit TF_Bancos(TContexto contexto, QWidget* parent = nullptr);

protected:
    bool DevolverLinha(int linha) override;
    void AposGravar(const TGravacao& gravacao) override;
};
