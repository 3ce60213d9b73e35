#pragma once

#include "uSessao.h"
#include "app/uContexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

// "Login": the start-up sign-in (tag 0) and the lock screen (tag 1).
class TF_Login : public QDialog {
    Q_OBJECT
public:
    TF_Login(TContexto contexto, int tag, QWidget* parent = nullptr);

    int Tag() const { return FTag; }
    // After the window closed with a sign-in: asks for a nickname until one is given.
    void GarantirApelido();

    QLineEdit* edt_Codigo;
    QLineEdit* edt_Senha;
    QLabel* LblNomeUsuario;
    QComboBox* CBoxUnidadeAtendimento;
    QLabel* ImgBloqueio;
    QLabel* Label1;
    QLabel* Img_Login;
    QCheckBox* CkBoxExibirSenha;
    QPushButton* PnlOK;
    QToolButton* LblAlterarSenha;
    QToolButton* ImgListarUsuarios;
    QToolButton* Image2;
    QFrame* PnlAlteraSenha;
    QLineEdit* EdtNovaSenha;
    QLineEdit* EdtRepetirNovaSenha;
    QPushButton* BtnConfirmarSenha;
    QPushButton* BtnCancelarSenha;
    QFrame* LblListandoUsuarios;
    QTableView* DBGridUsuarios;
    QLineEdit* EdtFiltrarNome;

    // Exposed for keys and tests.
    void BuscarUsuario();
    void Confirmar();
    void AbrirListaUsuarios();
    void FecharListaUsuarios();
    void EscolherDaLista();
    void IniciarTrocaSenha();
    void ConfirmarTrocaSenha();
    void CancelarTrocaSenha();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override {}   // only "Fechar Aplicação" or a sign-in closes it

private:
    void MontarTela();
    void MontarTrocaSenha();
    void MontarLista();
    void CarregarImagem();
    void HabilitarEntrada(bool sim);

    TContexto FContexto;
    TSessao FSessao;
    int FTag;
    bool FTrocaObrigatoria = false;
    QString FUltimoCodigo;
    QStandardItemModel* FModeloUsuarios;
    QSortFilterProxyModel* FFiltroUsuarios;
};
