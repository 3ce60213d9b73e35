#pragma once

#include "app/frm_Padrao.h"
#include "finance/uFornecedores.h"

#include <QComboBox>
#include <QPlainTextEdit>

class TCep;
struct TResultadoCep;

// "Fornecedor": suppliers. Tag 1 hands the row chosen to the payables search, tag 2
// to the payables entry and tag 3 to the bank account (code field, name label and
// its "Tag"), then closes; tags 2 and 3 also after a save, on "Retornar a tela
// anterior ?". The postal code fills the address from the postal-code service.
class TF_Fornecedor : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Fornecedor(TContexto contexto, QWidget* parent = nullptr);

    void Novo();
    void Gravar();
    // Enter in the postal code.
    void BuscarCep();
    // The postal-code client (tests point it at a local server).
    TCep* Cep() const { return FCep; }
    QString CepAtual() const { return FCEPAtual; }

    QComboBox* CBoxTipoFiltro;
    QComboBox* CBoxStatus;
    QLineEdit* edt_id;
    QLabel* Lbl_Data_Cadastro;
    QLineEdit* edt_nome;
    QLineEdit* edt_fantasia;
    QComboBox* CBoxPessoa;
    QLineEdit* Medt_CPF_CNPJ;
    QLineEdit* edt_inscricao_rg;
    QLineEdit* edt_telefone;
    QLineEdit* edt_whatsapp;
    QLineEdit* MEdt_Cep;
    QLineEdit* edt_endereco;
    QLineEdit* edt_numero;
    QLineEdit* edt_bairro;
    QLineEdit* edt_cidade;
    QComboBox* cbox_estado;
    QLineEdit* edt_email;
    QLineEdit* edt_chave_pix;
    QPlainTextEdit* mm_Observacao;
    QPushButton* BtnNovo;
    QPushButton* BtnGravar;

    // Masks of the document: CPF for a natural person, CNPJ otherwise.
    static QString MascaraDocumento(const QString& pessoa);

protected:
    void Pesquisar() override;
    void NovoRegistro() override;
    void EditarRegistro(int linha) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontarPesquisa();
    void MontarCadastro();
    void PreencherEndereco(const TResultadoCep& resultado);
    void Devolver(const QString& codigo, const QString& nome, int ordem);

    TFornecedores FFornecedores;
    TCep* FCep;
    QString FCEPAtual;
    int FOrdem = -1;
};
