#pragma once

#include "app/frm_Padrao.h"
#include "finance/uCadastroCodigoNome.h"

#include <memory>

// The record tab shared by the code-and-name catalogues (banks, account categories,
// payment forms): "Código", "Nome", "Novo" and the save button whose caption tells
// the state ("Gravar Novo" / "Gravar Edição").
class TF_CadastroCodigoNome : public TF_Padrao {
    Q_OBJECT
public:
    struct TOpcoes {
        QString Assunto;           // "Bancos": caption, and heading "Cadastro - " + it
        QString PrefixoLayout;     // grid layout file: prefix + user's code + ".cfg", beside the executable
        bool CodigoDigitado = false;       // the user types the code (banks)
        bool CodigoSomenteLeitura = false; // the code is never typed (payment forms)
    };

    TF_CadastroCodigoNome(TContexto contexto, std::unique_ptr<TCadastroCodigoNome> regras, const TOpcoes& opcoes,
                          QWidget* parent = nullptr);

    // Starts a new record on the "Cadastro" tab (as "Cadastrar Nova").
    void Novo();
    void Gravar() override;
    int OrdemAtual() const { return FOrdem; }

    QLineEdit* edt_codigo;
    QLineEdit* edt_nome;

protected:
    void Pesquisar() override;
    void NovoRegistro() override { Novo(); }
    void EditarRegistro(int linha) override;

    // Picker modes: hand the row back instead of editing it; true when handled.
    virtual bool DevolverLinha(int /*linha*/) { return false; }
    // After a successful save (the button already reads "Gravar Edição").
    virtual void AposGravar(const TGravacao& /*gravacao*/) { BtnNovo->setFocus(); }
    // "Retornar a tela anterior ?" (title "Atenção!").
    static bool PerguntarRetorno();
    void Focar(const QString& campo);

    std::unique_ptr<TCadastroCodigoNome> FRegras;
    TOpcoes FOpcoes;
    int FOrdem = -1;
};
