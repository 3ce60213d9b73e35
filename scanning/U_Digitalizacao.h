#pragma once

#include "app/uContexto.h"
#include "scanning/uDigitalizacao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <functional>

class TAreaImagem;
class TF_Digitalizar;
class TGrade;

// "Digitalização": a patient's archive of document images. Pick the patient, scan or
// load a picture, classify it, name the requesting professional, save; open, change,
// re-assign or delete entries of the list.
class TF_Digitalizacao : public QWidget {
    Q_OBJECT
public:
    explicit TF_Digitalizacao(TContexto contexto, QWidget* parent = nullptr);
    ~TF_Digitalizacao() override;

    // Handlers, named as the controls' events.
    void EdtCodPacienteChange();
    void ImgNovaImageClick();
    void ImgDigitalizarClick();
    void ImgGerarImagemClick();
    void ImgNovaDigClick();
    void CBox_TipoSelect();
    void BtnGravarClick();
    void ImgExcluirRegistroClick();
    void AbrirEntrada(int linha);
    void TrocarProfissional();
    void EscolherProfissional();
    void Pular();
    void ImgVisualizarClick();
    // Pages from the scanner: the first replaces the picture, the rest wait for the save.
    void ReceberPaginas(const QList<QImage>& paginas);

    // State the save uses.
    int OrdemPaciente() const { return FOrdemPaciente; }
    int OrdemDigitalizacao() const { return FOrdemDigitalizacao; }
    int OrdemProfissional() const { return FOrdemProfissional; }
    int OrdemTipo() const;
    const QString& Extensao() const { return FExtensao; }
    const QImage& Imagem() const;
    bool EmEdicao() const { return !PnlEmEdicao->isHidden(); }
    TGrade* Grade() const { return FGrade; }
    TGrade* GradeProfissionais() const { return FGradeProfissionais; }
    TAreaImagem* AreaImagem() const { return FArea; }
    // Made on first use and kept.
    TF_Digitalizar* Digitalizar();

    // The picture file to load; a file dialog unless replaced (tests).
    std::function<QString()> EscolherArquivo;
    // The SANE library the chooser loads (tests name a missing one).
    QString BibliotecaScanner = QStringLiteral("sane");

    QLineEdit* EdtCodPaciente;
    QLabel* LblNomePaciente;
    QToolButton* ImgCodPaciente;
    QToolButton* ImgNovoPaciente;
    QToolButton* ImgDigitalizar;
    QToolButton* ImgNovaImage;
    QToolButton* ImgGerarImagem;
    QToolButton* ImgNovaDig;
    QToolButton* ImgExcluirRegistro;
    QToolButton* ImgVisualizar;
    QComboBox* CBox_Tipo;
    QPlainTextEdit* MmObservacao;
    QPushButton* BtnGravar;
    QLabel* PnlEmEdicao;
    QLabel* LblPaginas;
    QTableView* DBGridDigitalizacoes;
    QGroupBox* PnlProfissionais;
    QTableView* DBGridProfissionais;
    QPushButton* BtnPular;
    QAction* MenuTrocarProfissional;
    QAction* MenuLimparColunas;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Montar();
    void Acao(const std::function<void()>& passo);
    void CarregarTipos();
    void Listar();
    void LimparEntrada();
    void MostrarEmEdicao(bool mostrar);
    void SelecionarTipo(int ordemTipo);
    void AbrirProfissionais(bool trocar);
    void MostrarPaginasExtras();
    QString ArquivoColunas() const;

    TContexto FContexto;
    TDigitalizacoes FRegras;
    TGrade* FGrade;
    TGrade* FGradeProfissionais;
    TAreaImagem* FArea;
    QPointer<TF_Digitalizar> FDigitalizar;
    int FOrdemPaciente = -1;
    int FOrdemDigitalizacao = -1;
    int FOrdemProfissional = -1;
    QString FExtensao = QStringLiteral("JPG");
    QList<QImage> FPaginasExtras;
    bool FTrocando = false;     // the professionals panel re-assigns a listed entry
    int FOrdemTroca = -1;       // that entry; the one in the form stays FOrdemDigitalizacao
    bool FPreenchendo = false;  // fields set by the program, not typed
};
