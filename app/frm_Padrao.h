#pragma once

#include "uContexto.h"
#include "platform/ui/uGrade.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <QWidget>

// The base of every registry screen: a heading, the tabs "Pesquisar", "Cadastro"
// and "Parâmetros", the search text, grid, navigator and count, the status
// pictures and "Sair". Screens fill in the search, new, edit and save steps.
class TF_Padrao : public QWidget {
    Q_OBJECT
public:
    TF_Padrao(TContexto contexto, const QString& assunto, QWidget* parent = nullptr);

    // How the screen was opened: 0 from the main menu, other values to pick a record.
    int Tag() const { return FTag; }
    void setTag(int tag) { FTag = tag; }

    // A picker hands the chosen record back to its caller: the code into the caller's
    // code field, the name into its name label and the Ordem into that label's "Tag".
    void DefinirDestino(QLineEdit* codigo, QLabel* nome);
    bool TemDestino() const { return !FDestinoNome.isNull(); }
    void DevolverEscolha(const QString& codigo, const QString& nome, int ordem);

    // "Ativar" visible means the record is (to be saved as) inactive.
    bool Inativo() const { return !ImgAtivar->isHidden(); }
    void MostrarStatus(bool inativo);
    void EsconderStatus();

    // Controls with the names the screens and tests look for.
    QLabel* LblTitulo;
    QTabWidget* PgCtrlPrincipal;
    QWidget* Tab_Pesquisa;
    QWidget* Tab_Cadastro;
    QWidget* Tab_Parametros;
    QLineEdit* edt_Pesquisar;
    QToolButton* ImgPesquisa;
    QToolButton* ImgPesquisarNovo;
    QTableView* DBGridPesquisa;
    QPushButton* BtnEditar;
    QLabel* LblTotalRegistros;
    QGroupBox* GpBoxStatus;
    QToolButton* ImgInativar;
    QToolButton* ImgAtivar;
    QPushButton* BtnSair;
    // The record tab's buttons, made by MontarBotoesCadastro() for screens that use them.
    QPushButton* BtnNovo = nullptr;
    QPushButton* BtnGravar = nullptr;
    QTimer* FadeinTime;
    TGrade* Grade;

signals:
    void Fechada();

protected:
    // Search: run the screen's query and fill the grid; returns the row count.
    virtual void Pesquisar() {}
    // "Cadastrar Nova": the base switches to "Cadastro"; the screen starts a record.
    virtual void NovoRegistro() {}
    // "Editar", double click or Enter on a row.
    virtual void EditarRegistro(int /*linha*/) {}
    // "Gravar" on the record tab.
    virtual void Gravar() {}
    // Adds "Novo" and "Gravar" below the record fields; they run NovoRegistro() and Gravar().
    void MontarBotoesCadastro(const QString& textoGravar = QStringLiteral("Gravar"));

    // Runs a handler: a silent abort ends it quietly; a database error shows "Erro: ".
    void Acao(const std::function<void()>& passo);
    void AtualizarTotal();
    // Shows or hides the "Parâmetros" tab.
    void MostrarTabParametros(bool mostrar);
    // A search text that is a whole number searches by code.
    bool PesquisaPorCodigo() const;
    // The per-user layout file of a grid: <screen>_Pesquisa_<user code>.cfg beside the executable.
    QString ArquivoLayout(const QString& prefixo) const;

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    TContexto FContexto;
    QVBoxLayout* LayoutCadastro;   // the screen puts its record fields here

private:
    void MontarPesquisa();
    void FadeIn();
    int FTag = 0;
    QPointer<QLineEdit> FDestinoCodigo;
    QPointer<QLabel> FDestinoNome;
};
