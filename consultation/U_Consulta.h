#pragma once

#include "app/uContexto.h"
#include "uFilaConsulta.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class TPaginaPrescricao;
#include "U_Consulta_Dentista.h"

// "Consultas": the professional's day. On the left the four lists (normal, priority,
// done, pending pre-consultation); on the right the selected consultation with its
// header, the record pages and prescriptions. One instance, opened maximised; closing
// it with a consultation in progress cancels that consultation.
class TF_Consulta : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_Consulta(TContexto contexto, QWidget* parent = nullptr);
    ~TF_Consulta() override;

    // The four lists in their order.
    enum { LNormal, LPrioridade, LRealizadas, LPreConsulta, NListas };
    // The start/finish button's two captions.
    static inline const QString TextoIniciar = QStringLiteral("Iniciar Consulta");
    static inline const QString TextoFinalizar = QStringLiteral("Finalizar Consulta");

    // --- actions (buttons, keys, double click) ------------------------------------
    void Atualizar();
    void LayoutFila();
    void LayoutRealizadas();
    void LayoutPreConsultas();
    void LayoutRestaurado();
    void Selecionar(int lista, int linha);
    void ChamarPaciente();
    // "Iniciar Consulta" / "Finalizar Consulta".
    void IniciarOuFinalizar();
    bool Iniciar();
    bool Finalizar();
    bool Cancelar();
    // Saves the complaint (false) or the conduct (true) when it has unsaved changes.
    // False when it could not be written (the text stays, its button too).
    bool GravarTexto(bool conduta);
    void VisualizarPreConsulta();
    // The patient's history, modal: mode 1 history, 2 scanned documents.
    void ExibirHistorico(int modo);
    // "Abrir Odontograma" of the "Dentista" page.
    void AbrirOdontograma();
    TF_Consulta_Dentista* Odontograma() const { return FOdontograma; }

    bool EmAndamento() const { return FEmAndamento; }
    int ConsultaSelecionada() const { return FConsulta; }
    int PacienteSelecionado() const { return FPaciente; }
    QString Tipo() const { return FTipo; }
    // Rows of a list as loaded.
    const QList<TLinhaConsulta>& Linhas(int lista) const { return FLinhas[lista]; }
    // Layout weight of a list (0: hidden, not queried).
    int Peso(int lista) const { return FPesos[lista]; }
    QString Painel(int i) const;

    // Opens the filled pre-consultation (action 0); set by the composition root.
    std::function<void(int consulta, int formulario)> AbrirPreConsulta;
    // Opens the predefined-text catalogue; set by the composition root.
    std::function<void()> AbrirTextoPredefinido;
    // Opens the consultation search ("Consultar Histórico"); set by the composition root.
    std::function<void()> AbrirBuscaConsulta;
    // The server's date now; replaced by tests to cross midnight. Read again by every
    // refresh and selection, so a screen left open overnight shows the new day.
    std::function<QDate()> DataServidor;
    QDate Dia() const { return FHoje; }
    // Replaces the history dialog (tests); empty: the history screen, modal.
    std::function<void(int paciente, int modo, const QString& cliente)> AbrirHistorico;

    QTableWidget* DBGrid[NListas];
    QWidget* PnlLista[NListas];
    QLabel* LblAtualizando = nullptr;
    QToolButton* ImgAtualizarTela = nullptr;
    QToolButton* ImgExibirConsultasRealizadas = nullptr;
    QToolButton* ImgOcultarConsultasRealizadas = nullptr;
    QToolButton* ImgExibirPreConsultas = nullptr;
    QWidget* PnlTopConsulta = nullptr;
    QLabel* LblPacienteSelecionados = nullptr;
    QLabel* LblPacienteCodigo = nullptr;
    QLabel* LblConvenio = nullptr;
    QLabel* LblTipo = nullptr;
    QLabel* LblRetorno = nullptr;
    QLabel* LblSexo = nullptr;
    QLabel* LblDataNascimento = nullptr;
    QLabel* LblIdade = nullptr;
    QLabel* LblObservacaoCadastro = nullptr;
    QLabel* LblObservacao = nullptr;
    QLabel* LblVizualizarPreConsulta = nullptr;
    QPlainTextEdit* MmObservacao = nullptr;
    QWidget* PnlDadosPaciente = nullptr;
    QLabel* LblDados = nullptr;
    QToolButton* ImgChamarPaciente = nullptr;
    QToolButton* ImgIniciarConsulta = nullptr;
    QToolButton* ImgCancelar = nullptr;
    QToolButton* ImgExibirHistorico = nullptr;
    QToolButton* ImgExibirDigitalizacoes = nullptr;
    QToolButton* ImgChat = nullptr;
    QTabWidget* PgCtrlPrescricao = nullptr;
    QTextEdit* RichQueixasExame = nullptr;
    QTextEdit* RichConduta = nullptr;
    QToolButton* ImgGravaQueixarConsulta = nullptr;
    QToolButton* ImgGravaConduta = nullptr;
    TPaginaPrescricao* Prescricao = nullptr;
    QWidget* TabDentista = nullptr;   // dentists only
    QAction* AcRecortar = nullptr;
    QAction* AcCopiar = nullptr;
    QAction* AcColar = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontarEsquerda(QWidget* pai, QVBoxLayout* layout);
    QWidget* MontarDireita(QWidget* pai);
    QWidget* MontarFicha();
    void MontarMenu();
    void AplicarPesos(int normal, int prioridade, int realizadas, int pendentes);
    void MostrarLayout(const QList<int>& recarregar, const QList<int>& pesos, bool realizadasExpandidas,
                       bool preConsultasVisivel);
    void Carregar(int lista);
    // FHoje = the server's date at this moment.
    void LerDia();
    void PreencherGrade(int lista);
    void ListasHabilitadas(bool sim);
    // Back to no selection (after a finish or a cancel).
    void LimparSelecao(bool ocultarCabecalho);
    void EditoresEditaveis(bool sim, bool fundoBranco);
    void MostrarDadosPaciente();
    void Status(int painel, const QString& texto);
    void Erro(const QString& mensagem);

    TContexto FContexto;
    TFilaConsulta FFila;
    QList<TLinhaConsulta> FLinhas[NListas];
    int FPesos[NListas] = {120, 120, 120, 120};
    QVBoxLayout* FLayoutListas = nullptr;
    QList<QLabel*> FPaineis;
    QDate FHoje;
    TFilaConsulta::TObrigacoes FObrigacoes;
    int FConsulta = -1;
    int FPaciente = -1;
    int FPreConsulta = -1;
    QString FTipo;
    QString FRetorno;
    int FModoNovaReceita = 0;
    bool FEmAndamento = false;
    QPointer<TF_Consulta_Dentista> FOdontograma;
    QWidget* FFicha = nullptr;
};
