#pragma once

#include "app/frm_Padrao.h"
#include "registry/uConvenios.h"

#include <QCheckBox>

// Health plans: the price the plan pays and the desk's payment-form switches.
class TF_Convenios : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Convenios(TContexto contexto, QWidget* parent = nullptr);

    QLineEdit* edt_id;
    QLineEdit* edt_nome;
    QLineEdit* edt_Valor;      // decimal comma: "1.250,50"
    QCheckBox* CkExibir_Forma_Recebimento;
    QCheckBox* CkObrigar_Forma_Recebimento;

protected:
    void Pesquisar() override;
    void NovoRegistro() override;
    void EditarRegistro(int linha) override;

private:
    void Gravar() override;

    TConvenios FConvenios;
    int FOrdem = -1;
};
