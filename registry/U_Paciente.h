#pragma once

#include "app/frm_Padrao.h"
#include "registry/uPaciente.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <functional>

class TCep;
struct TResultadoCep;

// The patient window: registry from the main menu, and a picker or new-patient form
// for other screens, chosen by the call mode in Tag() before it is shown.
class TF_Paciente : public TF_Padrao {
    Q_OBJECT
public:
    // Call modes (Tag()).
    enum TModo {
        ModoCadastro = 0,               // main menu
        ModoNovoAgenda = 1,             // new patient, handed to the agenda window FormID()
        ModoNovoDigitalizacao = 2,      // new patient, handed to the scanning screen
        ModoClientePesquisaReceber = 3, // picks the receivables search client
        ModoEditarAgenda = 4,           // edits one patient (DefinirPaciente)
        ModoClienteLancamento = 5,      // new patient handed to a receivable's client fields
        ModoBuscarDigitalizacao = 100,  // picker for the scanning screen
        ModoBuscarAgenda = 101,         // picker for the agenda window FormID()
        ModoBuscarConsulta = 102,       // picker for the consultation search
    };

    explicit TF_Paciente(TContexto contexto, QWidget* parent = nullptr);
    ~TF_Paciente() override;

    // The agenda window that opened this one (modes 1 and 101).
    void DefinirFormID(int formId) { FFormID = formId; }
    int FormID() const { return FFormID; }
    // The patient shown in mode 4.
    void DefinirPaciente(int ordem) { FOrdemPedida = ordem; }
    // Base address of the postal-code service (tests point it at a local server).
    TCep& Cep() { return *FCep; }
    // Chooses the photo file; a file dialog unless replaced (tests).
    std::function<QString()> EscolherArquivoFoto;

    // Handlers, named as the controls' events.
    void Listar_Pacientes();
    void Novo(bool daPesquisa);
    void Editar(int linha);
    void Medt_CPFExit();
    void Valida_Cadastro();
    void MEdt_CepEnter();
    void BtnGravarClick();
    void ImgExcluirClick();
    void ImgEditaFotoClick();
    void ImgApagarFotoClick();
    int OrdemNaTela() const { return FOrdem; }
    bool TemFoto() const { return !FImagem.isNull(); }

    // Controls of the search tab.
    QComboBox* CBoxTipoFiltro;
    QComboBox* CBoxStatus;
    // Controls of the record tab.
    QLineEdit* edt_id;
    QLabel* Lbl_Data_Cadastro;
    QLineEdit* Medt_CPF;
    QLineEdit* edt_nome;
    QLineEdit* Medt_data_nascimento;
    QGroupBox* RGroupSexo;
    QRadioButton* RbMasculino;
    QRadioButton* RbFeminino;
    QLineEdit* edt_telefone;
    QLineEdit* edt_whatsapp;
    QLineEdit* edt_inscricao;
    QLineEdit* MEdt_Cep;
    QLineEdit* edt_endereco;
    QLineEdit* edt_numero;
    QLineEdit* edt_bairro;
    QLineEdit* edt_cidade;
    QComboBox* cbox_estado;
    QLineEdit* Edt_Responsavel;
    QLineEdit* Edt_Parentesco;
    QLineEdit* edt_email;
    QLineEdit* edt_indicacao;
    QLineEdit* edt_instagram;
    QPlainTextEdit* mm_Observacao;
    QLabel* ImgFoto;
    QToolButton* ImgEditaFoto;
    QToolButton* ImgApagarFoto;
    QToolButton* ImgExcluir;
    QPushButton* BtnNovo;
    QPushButton* BtnGravar;
    QPushButton* BtnDigitalizar;
    // The "Parâmetros" tab.
    QCheckBox* CkBoxObrigaDataNascimento;
    QCheckBox* CkBoxObrigaCPF;
    QCheckBox* CkBoxObrigaTelefone;
    QCheckBox* CkBoxObrigaWhatsapp;

signals:
    // Every hand-back of a patient to the caller, whatever the mode.
    void PacienteEscolhido(const QString& codigo, const QString& nome, int ordem);

protected:
    void Pesquisar() override { Listar_Pacientes(); }
    void NovoRegistro() override { Novo(true); }
    void EditarRegistro(int linha) override { Editar(linha); }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontarPesquisa();
    void MontarCadastro();
    void MontarParametros();
    void AplicarModo();
    void LerObrigatorios();
    void GravarObrigatorios();
    void LimparCampos();
    void Carregar(const TPaciente& p);
    TPaciente Coletar() const;
    void MostrarFoto(const QImage& imagem);
    void CepRespondido(const TResultadoCep& r, const QString& anterior);
    // Hands a patient to the caller of this mode; false when the agenda window is gone.
    bool Entregar(const QString& codigo, const QString& nome, int ordem);
    void Focar(const QString& campo);
    bool ModoEscolha() const { return Tag() >= ModoBuscarDigitalizacao; }

    TPacientes FPacientes;
    TCep* FCep;
    int FOrdem = -1;              // the record on screen
    int FOrdemPedida = -1;        // mode 4
    int FFormID = -1;
    QString FCEPAtual;
    QString FExtensao;            // of the last photo file chosen
    QImage FImagem;
    TFotoPaciente::TAcao FAcaoFoto = TFotoPaciente::TAcao::Manter;
    QButtonGroup* FSexo;
    bool FVerificando = false;
};
