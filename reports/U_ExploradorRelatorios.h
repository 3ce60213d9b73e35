#pragma once

#include "app/uContexto.h"
#include "reports/uArmazemRelatorios.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// "Tarvenco - Editor de Relatórios": the folders and templates of the report store.
class TF_ExploradorRelatorios : public QDialog {
    Q_OBJECT
public:
    explicit TF_ExploradorRelatorios(TContexto& contexto, QWidget* parent = nullptr);

    void Recarregar();
    int PastaAtual() const;
    int ItemAtual() const;
    bool SelecionarPasta(const QString& nome);
    bool SelecionarItem(const QString& nome);

    // The actions, each on the current folder or item (tests call them directly).
    void NovaPasta();
    void NovoRelatorio();
    void Renomear();
    void Duplicar();
    void Excluir();
    void Restaurar();
    void Exportar(const QString& arquivo = QString());
    void Importar(const QString& arquivo = QString());
    void AbrirNoGerador();
    void Visualizar();

private:
    void CarregarItens();
    void AtualizarBotoes();

    TContexto& FContexto;
    TArmazemRelatorios FArmazem;
    TDireitosRelatorios FDireitos;
    QTreeWidget* TrvPastas;
    QTableWidget* GrdItens;
    QCheckBox* ChkExcluidos;
    QPushButton *BtnNovaPasta, *BtnNovoRelatorio, *BtnAbrir, *BtnVisualizar, *BtnRenomear, *BtnDuplicar, *BtnExcluir,
        *BtnRestaurar, *BtnExportar, *BtnImportar, *BtnFechar;
};

// The designer entry point (Ctrl+R): report tables, the program's folders (on the main
// window) and the explorer; errors are shown and the caller brought back to the front.
void AbrirExploradorRelatorios(TContexto& contexto, QWidget* chamador, bool principal);
