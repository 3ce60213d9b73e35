/*
 * Declares the profile screen. Permissao returns a permission's checkbox by column name, or null
 * for an unknown name. FOrdem holds the order of the profile being edited, with -1 for a new one;
 * FPesquisouAoAbrir limits the automatic search to the first show.
 */
#pragma once

#include "uPerfil.h"
#include "app/frm_Padrao.h"

#include <QCheckBox>
#include <QHash>

// "Perfil de Usuário": profiles and their permissions.
class TF_Perfil_Usuario : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Perfil_Usuario(TContexto contexto, QWidget* parent = nullptr);

    QLineEdit* edt_Codigo;
    QLineEdit* edt_Nome;
    QCheckBox* Permissao(const QString& coluna) const { return FCaixas.value(coluna); }

    void Novo();
    void Gravar() override;

protected:
    void Pesquisar() override;
    void NovoRegistro() override { Novo(); }
    void EditarRegistro(int linha) override;
    void showEvent(QShowEvent* e) override;

private:
    void Limpar();
    TPerfis FPerfis;
    QHash<QString, QCheckBox*> FCaixas;
    bool FPesquisouAoAbrir = false;
    int FOrdem = -1;   // the profile being edited
};
