#pragma once

#include "app/frm_Padrao.h"
#include "finance/uCaixa.h"
#include "finance/uCaixas.h"

#include <QComboBox>

// "Caixas": the cash registers of the logged unit, each with the register its cash
// goes to when it is closed.
class TF_Caixas : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Caixas(TContexto contexto, QWidget* parent = nullptr);

    QLineEdit* edt_id;
    QLineEdit* edt_nome;
    QComboBox* CBoxFecharCaixa;   // "Caixa para Fechamento"; each item carries the register's Ordem

protected:
    void Pesquisar() override;
    void NovoRegistro() override;
    void EditarRegistro(int linha) override;

private:
    void Gravar() override;
    void CarregarFechamento(int exceto = -1);
    void SelecionarFechamento(int ordem);
    int Fechamento() const;
    int OrdemEditada() const { return BtnGravar->property("Tag").toInt(); }

    TCaixas FCaixas;
    TCaixa FCaixa;
};
