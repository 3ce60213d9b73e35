#pragma once

#include "finance/U_CadastroCodigoNome.h"

// "Tipo Digitalização": the kinds of scanned documents. After a save the record is
// emptied and the next one starts with "Novo".
class TF_Tipo_Digitalizacao : public TF_CadastroCodigoNome {
    Q_OBJECT
public:
    explicit TF_Tipo_Digitalizacao(TContexto contexto, QWidget* parent = nullptr);

protected:
    void AposGravar(const TGravacao& gravacao) override;
};
