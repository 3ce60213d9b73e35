#pragma once

#include "access/uUsuario.h"
#include "app/frm_Padrao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <functional>

class QAction;
class QGridLayout;

// Users and professionals. Tag 0: from the menu. Tag 1: an agenda window registers a
// new professional (record tab only; after saving it may hand the user back). Tag 100:
// an agenda window picks a professional; tag 200: the consultation search does. The
// agenda passes its FormID (DefinirFormID); the consultation search its fields
// (DefinirDestino). Set the tag before showing the screen.
class TF_Usuarios : public TF_Padrao {
    Q_OBJECT
public:
    explicit TF_Usuarios(TContexto contexto, QWidget* parent = nullptr);

    void DefinirFormID(int formId) { FFormID = formId; }
    int FormID() const { return FFormID; }
    // Ordem of the user on the record tab (-1: none yet).
    int OrdemAtual() const { return FOrdem; }

    // --- search tab ---
    QComboBox* CBoxFiltroPerfil;
    QComboBox* CBoxFiltroEspecialidade;
    QPushButton* BtnHorarios;
    QGroupBox* PnlDias;                 // "Atende nos dias"
    QTableView* DBGridDias;
    // --- record tab ---
    QLineEdit* edt_Codigo;
    QLineEdit* edt_Apelido;
    QLineEdit* edt_Nome;
    QLineEdit* edt_Senha;               // never shows a stored password
    QCheckBox* CkBoxAcessoLiberado;
    QTabWidget* PgCtrlCadastro;
    QWidget* Tab_Basicos;
    QWidget* Tab_Caixas;
    QWidget* Tab_Chat;
    QComboBox* CBoxPerfil;
    QToolButton* ImgNovoPerfil;
    QLabel* ImgFoto;
    QToolButton* ImgCarregarFoto;
    QToolButton* ImgApagarFoto;
    QComboBox* CBoxTipo;                // Outro, Atendente, Profissional
    QGroupBox* GpBoxColaborador;
    QComboBox* CBoxUnidade;
    QCheckBox* CkBoxRestringirUnidade;
    QGroupBox* GpBoxProfissional;
    QComboBox* CBoxEspecialidade;
    QToolButton* ImgNovaEspecialidade;
    QComboBox* CBoxPreConsulta;
    QToolButton* ImgNovaPreConsulta;
    QToolButton* ImgCarregarCombos;
    QLineEdit* EdtAvisarNormais;
    QLineEdit* EdtAvisarRetornos;
    QLineEdit* edt_CRM;
    QLineEdit* edt_CPF;
    QLineEdit* edt_Valor;
    QPushButton* BtnHorariosProfissional;
    QPushButton* BtnCertificadoDigital;   // "Certificado Digital"
    QLabel* LblCertificadoDigital;        // holder, issuer and validity of the kept one
    QPushButton* BtnNovo;
    QPushButton* BtnGravar;
    // --- "Permissão Caixas" ---
    QComboBox* CBoxCaixaPadrao;
    QComboBox* CBoxUnidadeCaixas;
    QTableView* DBGridCaixas;
    // --- "Permissões para Chat" ---
    QComboBox* CBoxPerfilChat;
    QPushButton* BtnNovoPerfilChat;
    QToolButton* ImgRemoverPerfilChat;
    QTableView* DBGridChat;
    // --- "Horários de Atendimento" ---
    QWidget* Tab_Horarios;
    QComboBox* CBoxUnidadeHorario;
    QComboBox* CBoxDiaSemana;
    QLineEdit* EdtChegada;
    QLineEdit* EdtSaida;
    QPushButton* BtnLancar;
    QTableView* DBGridHorarios;
    QToolButton* BtnExcluirHorario;
    QAction* MnReceberUnidade;
    QPushButton* BtnRetornarCadastro;
    QPushButton* BtnPesquisarUsuarios;

    TGrade* GradeDias;
    TGrade* GradeCaixas;
    TGrade* GradeChat;
    TGrade* GradeHorarios;

    // The photo file dialog; tests replace it. Empty: cancelled.
    std::function<QString()> EscolherArquivoFoto;
    // The certificate file dialog (.pfx/.p12); tests replace it. Empty: cancelled.
    std::function<QString()> EscolherArquivoCertificado;
    // Asks for the professional's certificate (file and password) and keeps its public part.
    void EscolherCertificado();

    // Toggles one right of the register on a row of the registers grid (as a double click does).
    void AlternarPermissao(int linha, const QString& permissao);

protected:
    void Pesquisar() override;
    void NovoRegistro() override;
    void EditarRegistro(int linha) override;
    void showEvent(QShowEvent* e) override;

private:
    void MontarPesquisa();
    void MontarCadastro();
    QWidget* MontarBasicos();
    QWidget* MontarCaixas();
    QWidget* MontarChat();
    void MontarHorarios();
    void AplicarModo();
    void CarregarCombos();
    void CarregarListasProfissional();
    void MostrarGrupoTipo();
    void Gravar();
    void Devolver(int linha);
    bool DevolverParaAgenda(const QString& codigo, const QString& nome, int ordem);
    void AbrirCadastro(const QString& classe);
    void CarregarFoto();
    void MontarCertificado(QGridLayout* prof, int linha);
    void MostrarCertificado();
    void MostrarFoto(const QImage& foto);
    void AbrirHorarios(int ordemUsuario);
    void VoltarDosHorarios(QWidget* aba);
    void AtualizarHorarios();
    void Lancar();
    void ExcluirHorario();
    void ReceberUnidade();
    void AtualizarDias();
    void AtualizarCaixas();
    void AtualizarChat();
    void AdicionarPerfilChat();
    void RemoverPerfilChat();
    void Falhou(const TUsuarios::TFalha& falha);

    TUsuarios FUsuarios;
    int FOrdem = -1;
    int FOrdemHorarios = -1;
    int FFormID = 0;
    bool FModoAplicado = false;
    QImage FFoto;
    bool FFotoAlterada = false;
    QString FExtensao;
};
