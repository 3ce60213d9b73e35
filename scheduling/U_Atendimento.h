/*
 * Declares the agenda window for one professional. It is a QWidget and also a TDestinoPaciente, so
 * the patient window can hand a chosen patient back to it. Its controls are public pointers that
 * the Montar* methods fill in. Each user event reaches a handler named after its control, and many
 * of these handlers run inside Acao. The handlers share the window's state: the professional, the
 * month and selected day, the two day-list models, the selected booking and the pending desk
 * payment in FRecebimento. A booking is made from the AGENDAR panel and FRecebimento together, and
 * both are cleared once it succeeds.
 */
#pragma once

#include "app/uContexto.h"
#include "finance/uRecebimentoBalcao.h"
#include "registry/uDestinoPaciente.h"
#include "scheduling/uAgendamento.h"
#include "scheduling/uCalendarioAgenda.h"
#include "scheduling/uListasDia.h"
#include "scheduling/uModeloListaDia.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TF_Paciente;

// The reception desk's agenda of one professional. Several can be open at once; each
// is known to the main window by its FormID and keeps all of its state to itself.
class TF_Atendimento : public QWidget, public TDestinoPaciente {
    Q_OBJECT
public:
    // formId is kept as FFormID. AbrirPaciente passes it to the patient window, so the patient
    // comes back to this window and not to another open agenda.
    TF_Atendimento(TContexto contexto, int formId, QWidget* parent = nullptr);
    ~TF_Atendimento() override;

    int FormID() const { return FFormID; }
    const TProfissionalAgenda& Profissional() const { return FProfissional; }
    const TMesCalendario& Mes() const { return FMes; }
    QDate DataSelecionada() const { return FData; }
    // Non-const reference, so callers change the pending desk payment in place. BtnAbrirClick
    // sends its current state with the next booking.
    TRecebimento& Recebimento() { return FRecebimento; }
    // These are the models behind the normal and priority grids. BtnAbrirClick adds their row
    // counts together for the Agendados total.
    TModeloListaDia* ModeloNormal() const { return FModeloNormal; }
    TModeloListaDia* ModeloPrioridade() const { return FModeloPrioridade; }

    // TDestinoPaciente: the patient window hands a patient back (modes 1 and 101).
    void ReceberPaciente(const QString& codigo, const QString& nome, int ordem) override;

    // The pre-consultation window (perform mode 1, edit mode 3) for a booking, modal;
    // true when answers were written. Set by the composition root (the consultation
    // screens live in another library) or by a test; empty: nothing opens.
    std::function<bool(int modo, int atendimento, int ordemPreConsulta)> AbrirPreConsulta;

    // --- handlers, named as the controls' events ------------------------------------------
    void EdtCodProfissionalExit();
    void Carregar_Calendario();
    // The 42 cells match the 42-entry PnlBtn, LblBtn and warning-label arrays, which form six rows
    // under the seven PnlDiaSemana labels.
    void EscolherDia(int numeroCelula);       // 1..42
    void Atualizar();                         // F5
    void Atualizar_Tela();                    // both lists and the totals
    // Answers written by the pre-consultation window: lists again, "Retorno" unticked,
    // patient cleared.
    void PreConsultaConfirmada();
    void EdtCodPacienteExit();
    void BtnAbrirClick();
    void BuscarProfissional();
    void NovoProfissional();
    void BuscarPaciente();
    void NovoPaciente();
    void SelecionarLinha(TLista lista, int linha);
    void RegistrarPresenca(TLista lista);
    void Mover(TLista lista, bool paraCima);
    void CancelarDesfazer(TLista lista);
    void ConfirmarCancelamento();
    void TrocarTipo(TLista lista, const QString& tipo);   // "Retorno", "Cortesia", "Procedimento", "Prioridade"
    void OcultarExibirCancelados();
    void Impressao();
    // "Recebimento" tab and payment panel.
    void CBoxConvenioChange();
    void CkBoxCortesiaClick();
    void PnlBotaoReceberClick();
    void PnlConfirmarClick();
    void Limpar_Recebimento();
    void Calcular_Valores();
    void ImgEditarPagamentoClick();
    void ImgGravarPagamentoClick();

    // --- controls ------------------------------------------------------------------------
    QLabel* LblAviso_Atualizando_Tela;
    QToolButton* ImgAtualizar;
    QLineEdit* EdtCodProfissional;
    QToolButton* ImgBuscarProfissional;
    QToolButton* ImgNovoProfissional;
    QLabel* LblNomeProfissional;
    QLabel* LblTotalPreVistoNormal;
    QLabel* LblTotalPreVistoRetorno;
    QGroupBox* PnlEscolherDias;
    // The arrays are value-initialised, so every entry is a null pointer until the calendar is
    // built.
    std::array<QLabel*, 7> PnlDiaSemana{};
    std::array<QPushButton*, 42> PnlBtn{};
    std::array<QLabel*, 42> LblBtn{};
    std::array<QLabel*, 42> LblAvisoNormalAtingido{};
    std::array<QLabel*, 42> LblAvisoRetornoAtingido{};
    QComboBox* CBoxMes;
    QComboBox* CBoxAno;
    QLabel* Lbl_Data_Agendado;
    QLabel* LblHorario;

    QGroupBox* GpBoxAgendar;
    QLineEdit* EdtCodPaciente;
    QToolButton* ImgBuscarPaciente;
    QToolButton* ImgNovoPaciente;
    QLabel* LblNomePaciente;
    // BtnAbrirClick reads these flags into the booking and unticks all four after a successful
    // booking.
    QCheckBox* CkBoxRetorno;
    QCheckBox* CkBoxPrioridade;
    QCheckBox* CkBoxProcedimento;
    QCheckBox* CkBoxCortesia;
    QTabWidget* PgCtrlAgendar;
    QLineEdit* EdtResponsavel;
    QLineEdit* EdtParentesco;
    QPlainTextEdit* MmObservacao;
    QComboBox* CBoxConvenio;
    QGroupBox* GpBoxValor;
    // This is the booking value. It is reset to the professional's Valor_Consulta after a booking,
    // when the agreement is cleared and by Limpar_Recebimento. It is disabled while CkBoxCortesia
    // is ticked.
    QLineEdit* EdtReceberValor;
    QGroupBox* GpBoxFormaRecebimento;
    QComboBox* CBoxFormaRecebimento;
    // Its colour, held both in the stylesheet and in the Cor property, shows whether FRecebimento
    // was confirmed. Limpar_Recebimento sets it back to the empty colour.
    QPushButton* PnlBotaoReceber;
    // Besides making the booking, this button's visibility tells PnlBotaoReceberClick whether a
    // day is selected.
    QPushButton* BtnAbrir;

    // Floating payment panel. It stays hidden until PnlBotaoReceberClick moves it into place and
    // raises it above the window.
    QFrame* PnlReceber;
    QLineEdit* EdtReceberDinheiro;
    QLineEdit* EdtReceberDebito;
    QLineEdit* EdtReceberCredito;
    QComboBox* CBoxReceberConta;
    QComboBox* CBoxReceberTipoTransf;
    QLineEdit* EdtReceberConta;
    QDateEdit* DataParcelado;
    QLineEdit* EdtReceberParcelado;
    QLabel* LblRecebido;
    QLabel* LblFalta;
    QLabel* LblGerarCredito;
    QLabel* LblAReceber;
    // Its Tag property follows the data of the selected till, or -1 for an entry without data.
    // BtnAbrirClick and PnlConfirmarClick read this Tag.
    QComboBox* CBoxReceberCaixa;
    QPushButton* PnlConfirmar;
    QPushButton* PnlFecharReceber;
    QToolButton* ImgDesconto;
    // Discount popup, opened from PnlReceber by ImgDesconto and placed relative to that panel.
    QFrame* PnlDesconto;
    QLineEdit* EdtDesconto;
    QLabel* LblDescontoAReceber;
    QLabel* LblValorFinal;
    QPushButton* PnlConfirmarDesconto;
    QPushButton* PnlFecharDesconto;

    QGroupBox* GpBoxPacientesAgendados;
    QTableView* DBGridPacientesNormal;
    QTableView* DBGridPacientesPrioridade;
    QLabel* LblTotalNormal;
    QLabel* LblTotalPrioridade;
    QToolButton* ImgOcultarCancelados;
    QToolButton* ImgOcultarDetalhes;
    QPushButton* BtnImpressao;
    QFrame* PnlDetalhes;
    QTabWidget* PgCtrlDetalhes;
    QLabel* LblPreConsulta;
    QPushButton* BtnRealizarPreConsulta;
    QToolButton* ImgEditarPreConsulta;
    QToolButton* ImgMotivoCancelamento;
    QPlainTextEdit* MmObservacaoDetalhe;
    QToolButton* ImgEditarObservacao;
    QToolButton* ImgGravarObservacao;
    // These show the selected booking's payment. They are enabled only between
    // ImgEditarPagamentoClick and a successful ImgGravarPagamentoClick.
    QGroupBox* GpBoxViewConvenio;
    QComboBox* CBoxViewConvenio;
    QGroupBox* GpBoxViewValor;
    QLineEdit* EdtViewValor;
    QGroupBox* GpBoxViewFormaRecebimento;
    QComboBox* CBoxViewFormaRecebimento;
    QToolButton* ImgEditarPagamento;
    QToolButton* ImgGravarPagamento;
    QLabel* LblRegistradoEm;
    QLabel* LblIniciadoEm;
    QLabel* LblFinalizadoEm;
    QLabel* LblPreConsultaObrigatoria;
    QLabel* LblPreConsultaRealizada;
    QLabel* LblAgendados;
    QLabel* LblPresentes;
    // Used both for cancelling and for showing a cancellation reason. When it shows a reason, the
    // memo is read-only and ImgConfirmarCancelamento is hidden.
    QFrame* PnlCancelarAtendimento;
    QPlainTextEdit* MmMotivoCancelamento;
    QToolButton* ImgConfirmarCancelamento;
    QToolButton* ImgFecharCancelamento;
    QFrame* PnlImpressao;
    QListWidget* ListBoxImpressao;
    QPushButton* BtnCancelarImpressao;

protected:
    // Installed on EdtCodPaciente, on every edit set up by AmountEdit and on PnlReceber.
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    // Groups one list's widgets so that code can handle the normal and priority lists alike
    // through Controles(lista).
    struct TControlesLista {
        QTableView* Grade = nullptr;
        TModeloListaDia* Modelo = nullptr;
        QLabel* Total = nullptr;
        QToolButton* Expandir = nullptr;
        QToolButton* Restaurar = nullptr;
        QWidget* Area = nullptr;
    };

    void Acao(const std::function<void()>& f);
    // The default of -1 opens the patient window with no preset patient.
    TF_Paciente* AbrirPaciente(int modo, int ordemPaciente = -1);
    void Status(bool atualizando);
    void MontarTela();
    QWidget* MontarProfissional();
    QWidget* MontarCalendario();
    QWidget* MontarAgendar();
    QWidget* MontarListas();
    QWidget* MontarLista(TLista lista);
    QWidget* MontarDetalhes();
    void MontarReceber();
    void MontarCancelamento();
    void MontarImpressao();
    void CarregarCombosPagamento();
    void LimparProfissional(const QString& titulo);
    void Carregar_Lista_Atendimentos();
    void Carregar_Totais();
    void LimparSelecao();
    void EsconderDetalhesSelecao();
    void Focar(const QString& nomeControle);
    // Any value other than TLista::Normal gives the priority list's controls.
    TControlesLista& Controles(TLista lista) { return lista == TLista::Normal ? FNormal : FPrioridade; }
    int LinhaAtual(TLista lista) const;
    // Can return null. The cancellation-reason and pre-consultation edit handlers check for that
    // before use.
    const TLinhaAtendimento* Selecionada() const;
    void Expandir(TLista lista, bool expandir);
    void AmountEdit(QLineEdit* edit);
    void DefinirValor(TFormaValor forma, QLineEdit* edit);
    QLineEdit* EditDe(TFormaValor forma) const;
    void AbrirDesconto();
    void ConfirmarDesconto();
    void ViewConvenioChange();
    void PintarFormaRecebimento(QComboBox* combo, bool obrigar);
    void ImprimirModelo(const QString& nome);

    TContexto FContexto;
    int FFormID;
    TCalendarioAgenda FCalendario;
    TAgendamento FAgendamento;
    TListasDia FListas;
    // This is a reference, so it is bound in the constructor, and the object it names must outlive
    // this window.
    TRecebimentoBalcao& FBalcao;

    TProfissionalAgenda FProfissional;
    TDiasAtendimento FDias;
    TMesCalendario FMes;
    QDate FData;
    bool FOcultarCancelados = false;
    // The pending desk payment. Limpar_Recebimento resets it, and its Confirmado flag drives the
    // colour of PnlBotaoReceber.
    TRecebimento FRecebimento;
    // While this is true, CBoxConvenioChange leaves the payment-form combo untouched.
    bool FReceberVisivel = false;

    TModeloListaDia* FModeloNormal;
    TModeloListaDia* FModeloPrioridade;
    TControlesLista FNormal;
    TControlesLista FPrioridade;
    // -1 means no booking is selected. The observation and payment writes return early in that
    // case.
    int FAtendimento = -1;                 // the selected booking
    // Passed with the selected row to FListas.VerificarRealizarPreConsulta.
    TLista FListaAtiva = TLista::Normal;
    TLista FListaCancelamento = TLista::Normal;
    QPoint FArrasto;
};
