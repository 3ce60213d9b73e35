#pragma once

#include "reports/uMotorRelatorio.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QPrinter;

// The screen preview of a report: pages, zoom, print and "Exportar PDF". The first page
// shows as soon as it is laid out; the rest is laid out in steps, with progress and a
// cancel button, while the window keeps answering.
class TF_Visualizador : public QDialog {
    Q_OBJECT
public:
    // `motor` must be prepared (TMotorRelatorio::Preparar).
    TF_Visualizador(std::unique_ptr<TMotorRelatorio> motor, const QString& titulo, QWidget* parent = nullptr);
    ~TF_Visualizador() override;

    int PaginaAtual() const { return FPagina; }
    int Paginas() const;
    bool Paginado() const { return FMotor->Paginado(); }
    double Zoom() const { return FZoom; }
    void IrPara(int pagina);
    void DefinirZoom(double zoom);
    // Lays out everything now (tests, and before printing).
    void PaginarTudo();
    // Writes the whole report to a PDF file; false (with the message shown) on failure.
    bool ExportarPdf(const QString& arquivo);
    bool Imprimir(QPrinter& impressora);
    // The page as shown (for tests and for a look).
    QImage ImagemPagina(int pagina, double escala);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Passo();
    void Mostrar();
    void AtualizarEstado();
    void EscolherZoom(int indice);
    void AcaoImprimir();
    void AcaoExportar();

    std::unique_ptr<TMotorRelatorio> FMotor;
    QTimer FTimer;
    int FPagina = 0;
    double FZoom = 1.0;
    bool FLarguraPagina = false;
    QScrollArea* FArea;
    QLabel* FImagem;
    QPushButton *BtnPrimeira, *BtnAnterior, *BtnProxima, *BtnUltima, *BtnImprimir, *BtnExportarPdf, *BtnFechar, *BtnCancelar;
    QSpinBox* EdtPagina;
    QLabel* LblPaginas;
    QComboBox* CmbZoom;
    QProgressBar* PrgPaginacao;
};
