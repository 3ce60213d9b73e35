#pragma once

#include "app/frm_Padrao.h"
#include "finance/uBancos.h"
#include "finance/uContasBancarias.h"
#include "finance/uFornecedores.h"

#include <QComboBox>
#include <QPointer>

// "Contas Bancárias": the clinic's bank accounts. The bank and the holder (a supplier)
// are chosen by code, or through their registries opened as pickers.
class TF_Contas_Bancarias : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Contas_Bancarias(TContexto contexto, QWidget* parent = nullptr);

    void Novo();
    void Gravar() override;
    // "Buscar Banco" (tag 1), "Novo Cadastro" of the bank (tag 2), "Buscar Fornecedor"
    // and "Novo Cadastro" of the supplier (tag 3). Return the picker shown.
    TF_Padrao* BuscarBanco();
    TF_Padrao* NovoBanco();
    TF_Padrao* BuscarFornecedor();
    TF_Padrao* NovoFornecedor();
    // The picker opened last, while it is open.
    TF_Padrao* Seletor() const { return FSeletor; }

    QLineEdit* edt_codigo;
    QLineEdit* edt_nome;
    QLineEdit* EdtCodBanco;
    QLabel* LblNomeBanco;
    QPushButton* BtnBuscarBanco;
    QPushButton* BtnNovoBanco;
    QLineEdit* EdtCodFornecedor;
    QLabel* LblNomeFornecedor;
    QPushButton* BtnBuscarFornecedor;
    QPushButton* BtnNovoFornecedor;
    QLineEdit* edt_num_conta;
    QLineEdit* edt_conta_dv;
    QLineEdit* edt_num_agencia;
    QLineEdit* edt_agencia_dv;
    QLineEdit* edt_gerente;
    QLineEdit* edt_telefone;
    QComboBox* CBoxTipoConta;

protected:
    void Pesquisar() override;
    void NovoRegistro() override { Novo(); }
    void EditarRegistro(int linha) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontarCadastro();
    void BuscarCodigoBanco();
    void BuscarCodigoFornecedor();
    TF_Padrao* AbrirSeletor(TF_Padrao* seletor, int tag, QLineEdit* codigo, QLabel* nome);
    static int Chave(const QLabel* nome) { return nome->property("Tag").isValid() ? nome->property("Tag").toInt() : -1; }

    TContasBancarias FContas;
    TBancos FBancos;
    TFornecedores FFornecedores;
    int FOrdem = -1;
    QPointer<TF_Padrao> FSeletor;
};
