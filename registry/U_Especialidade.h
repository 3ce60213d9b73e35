#pragma once

#include "app/frm_Padrao.h"
#include "registry/uEspecialidades.h"

// Specialties with the dentistry mark. Opened from the menu and from the users
// screen's "Cadastrar Nova".
class TF_Especilidade : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Especilidade(TContexto contexto, QWidget* parent = nullptr);

    QLineEdit* edt_id;
    QLineEdit* edt_nome;
    QGroupBox* GpBoxDentista;
    QToolButton* ImgAtivarDentista;      // visible: the mark is off
    QToolButton* ImgDesativarDentista;   // visible: the mark is on

    bool Dentista() const { return !ImgDesativarDentista->isHidden(); }

protected:
    void Pesquisar() override;
    void NovoRegistro() override;
    void EditarRegistro(int linha) override;
    void showEvent(QShowEvent* e) override;

private:
    void Gravar() override;
    void MarcarDentista(bool dentista);

    TEspecialidades FEspecialidades;
    int FOrdem = -1;
    bool FPesquisou = false;
};
