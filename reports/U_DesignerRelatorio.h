#pragma once

#include "app/uContexto.h"
#include "reports/uModeloRelatorio.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class TBarraTextoRico;

// "Tarvenco - Gerador de Relatórios": page set-up, the bands as rich-text editors with
// fields to insert, the data sources with "Testar", the parameters with test values,
// and a preview.
class TF_DesignerRelatorio : public QDialog {
    Q_OBJECT
public:
    TF_DesignerRelatorio(TContexto& contexto, int itemId, QWidget* parent = nullptr);

    // Builds the template from the screen.
    TModeloRelatorio Modelo();
    bool Gravar();
    void Visualizar();
    // Runs the chosen data source with the test values and fills the result grid.
    bool Testar();
    // Puts `texto` (a field such as "[Fonte.Campo]") at the cursor of the band being edited.
    void Inserir(const QString& texto);
    // Adds a picture file to the template and puts it at the cursor.
    bool InserirImagem(const QString& arquivo = QString());
    void EscolherBanda(int indice);
    QTextEdit* Editor() const { return EdtBanda; }
    bool Alterado() const { return FAlterado; }

signals:
    void Gravado();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* MontarPagina();
    QWidget* MontarBandas();
    QWidget* MontarDados();
    QWidget* MontarParametros();
    void Carregar();
    void GuardarBanda();
    void GuardarFonte();
    void MostrarFonte(int indice);
    void AtualizarCampos();
    TBandaRelatorio* Banda(int indice);
    QVariantMap ValoresTeste() const;

    TContexto& FContexto;
    int FItem;
    TModeloRelatorio FModelo;
    int FBanda = -1;
    int FFonte = -1;
    bool FAlterado = false;
    bool FCarregando = false;
    QHash<QString, QStringList> FColunas;   // source -> columns seen by "Testar"

    QTabWidget* PgcDesigner;
    // page
    QComboBox *CmbPapel, *CmbOrientacao;
    QDoubleSpinBox *SpnMargemEsquerda, *SpnMargemSuperior, *SpnMargemDireita, *SpnMargemInferior, *SpnTamanhoFonte;
    QFontComboBox* CmbFontePadrao;
    // bands
    QListWidget* LstBandas;
    TBarraTextoRico* BarraTexto;
    QTextEdit* EdtBanda;
    QComboBox* CmbFonteBanda;
    QLineEdit* EdtCampoGrupo;
    QCheckBox *ChkQuebraPagina, *ChkNoFimDaPagina;
    QLabel* LblOpcoesBanda;
    QTreeWidget* TrvCampos;
    QComboBox* CmbFormato;
    // data
    QListWidget* LstFontes;
    QLineEdit* EdtNomeFonte;
    QComboBox* CmbMestre;
    QPlainTextEdit* EdtSql;
    QTableWidget* GrdTeste;
    QLabel* LblTeste;
    // parameters
    QTableWidget* GrdParametros;
};
