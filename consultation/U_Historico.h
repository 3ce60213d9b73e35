#pragma once

#include "app/uContexto.h"
#include "uHistorico.h"
#include "uPrescricoes.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class TBarraTextoRico;

// "Historico de Paciente": one patient's finished consultations with their record
// (read-only texts, pre-consultation, observation) and prescriptions, which can be
// added, edited, cancelled with a reason and printed; and the patient's scanned
// documents, opened in the image viewer.
class TF_Historico : public QDialog {
    Q_OBJECT
public:
    // Opening modes.
    enum { ModoNenhum = 0, ModoHistorico = 1, ModoDigitalizacoes = 2 };

    // `cliente`: the code and name shown under "CLIENTE".
    TF_Historico(TContexto contexto, int paciente, int modo, const QString& cliente, QWidget* parent = nullptr);
    ~TF_Historico() override;

    // Loads both lists and applies the opening mode (done when first shown).
    void Carregar();
    void SelecionarConsulta(int linha);
    void AbrirDigitalizacao(int linha);
    void MostrarPrescricoes();
    void SelecionarPrescricao(int linha);
    void EditarPrescricao();
    void NovaPrescricao();
    void CancelarEdicao();
    bool GravarPrescricao();
    void AbrirCancelamento();
    void ConfirmarCancelamento();
    void FecharCancelamento();
    void Imprimir(bool comData);
    void ReceitaAssinada();
    void VisualizarPreConsulta();

    int Consulta() const { return FConsulta; }
    int PrescricaoAtual() const { return FPrescricao; }
    const QList<TConsultaHistorico>& Consultas() const { return FConsultas; }
    const QList<TPrescricao>& Prescricoes() const { return FPrescricoes; }
    QString Status() const;

    // Opens a scanned document; the image viewer unless replaced (tests).
    std::function<void(int ordem, const QString& observacao)> AbrirImagem;
    // Opens the filled pre-consultation for viewing; set by the composition root.
    std::function<void(int consulta, int formulario)> AbrirPreConsulta;

    QLabel* LblCliente;
    QTableWidget* DBGridConsultas;
    QTableWidget* DBGridDigitalizacoes;
    QWidget* PnlFicha;
    QToolButton* ImgPreConsulta;
    QPlainTextEdit* MmObservacao;
    QTabWidget* PgCtrlFicha;
    QTextEdit* RichQueixasExame;
    QTextEdit* RichConduta;
    QWidget* TabPrescricao;
    QListWidget* ListPrescricoes;
    QTextEdit* RichAreaPrescricao;
    TBarraTextoRico* BarraFormatacao;
    QLabel* LblRegistroSelecionado1;
    QLabel* LblRegistroSelecionado2;
    QToolButton* ImgNovaPrescricao;
    QToolButton* ImgGravaPrescricao;
    QToolButton* ImgCancelarPrescricao;
    QToolButton* ImgCancelarReceita;
    QLabel* LblCancelada;
    QWidget* PnlImpressao;
    QRadioButton* RbImprimirTodos;
    QRadioButton* RbImprimirSelecionado;
    QPushButton* PnlBtnImpressao1;
    QPushButton* PnlBtnImpressao2;
    QPushButton* PnlBtnReceitaAssinada;
    QWidget* PnlMotivoCancelamento;
    QPlainTextEdit* MmMotivoCancelamento;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* MontarFicha();
    QWidget* MontarPrescricao();
    void Editavel(bool sim);
    void DefinirStatus(const QString& texto);
    void Erro(const QString& mensagem);

    TContexto FContexto;
    THistorico FHistorico;
    TPrescricoes FRegrasPrescricao;
    int FPaciente;
    int FModo;
    bool FCarregado = false;
    QList<TConsultaHistorico> FConsultas;
    QList<QPair<int, QString>> FDigitalizacoes;   // Ordem, Observacao
    QList<TPrescricao> FPrescricoes;
    int FConsulta = -1;
    int FPrescricao = -1;
    QByteArray FSenhaCertificado;   // only when the user chose to keep it
    QLabel* FStatus;
};
