#pragma once

#include "app/frm_Padrao.h"
#include "uFormularioPreConsulta.h"

class QStandardItemModel;

// "Cadastro de Pré-Consulta": the forms filled in before a consultation and the
// fields of each, in their order. The field panel shows once the form is saved.
class TF_Cadastro_PreConsulta : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Cadastro_PreConsulta(TContexto contexto, QWidget* parent = nullptr);

    // The form on the "Cadastro" tab; -1 while a new one is typed.
    int OrdemFormulario() const { return FOrdem; }
    // The field highlighted in the field grid (its Ordem; -1 when none).
    int CampoAtual() const;

    QLineEdit* edt_nome;             // "Descrição da Pré-Consulta"
    QPushButton* BtnGravar;          // "Gravar Novo" / "Gravar Editar"
    QGroupBox* GpBoxCampos;          // the field panel
    QLineEdit* edt_NovoCampo;        // "Novo Campo"
    QPushButton* BtnAdicionarCampo;
    QPushButton* BtnMoverCima;
    QPushButton* BtnMoverBaixo;
    QPushButton* BtnExcluirTela;     // deletes the highlighted field
    QTableView* DBGridCampos;

protected:
    void Pesquisar() override;
    void NovoRegistro() override;
    void EditarRegistro(int linha) override;
    void showEvent(QShowEvent* e) override;

private:
    void Gravar();
    void AdicionarCampo();
    void MoverCampo(bool paraCima);
    void ExcluirCampo();
    // Re-reads the fields of the form and highlights `ordemCampo` when given.
    void ListarCampos(int ordemCampo = -1);
    void MostrarCampos();

    TFormularioPreConsulta FFormularios;
    QStandardItemModel* FCampos;
    int FOrdem = -1;
    bool FPesquisou = false;
};
