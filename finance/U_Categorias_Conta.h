#pragma once

#include "finance/U_CadastroCodigoNome.h"

#include <QComboBox>
#include <QPointer>

// "Categorias Conta": categories of the financial accounts. Tags 1 (payables) and 2
// (receivables): "Editar" does nothing, and after a save "Retornar a tela anterior ?"
// refills the caller's category list, selects the saved category and closes.
class TF_Categorias_Conta : public TF_CadastroCodigoNome {
    Q_OBJECT
public:
    explicit TF_Categorias_Conta(TContexto contexto, QWidget* parent = nullptr);

    // The caller's category list (tags 1 and 2).
    void DefinirComboDestino(QComboBox* combo) { FComboDestino = combo; }

protected:
    bool DevolverLinha(int linha) override;
    void AposGravar(const TGravacao& gravacao) override;

private:
    QPointer<QComboBox> FComboDestino;
};
