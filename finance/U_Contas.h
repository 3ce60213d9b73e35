#pragma once

#include "app/uContexto.h"
#include "finance/U_PainelBaixaConta.h"
#include "finance/uContas.h"
#include "platform/ui/uGrade.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

// What the receivables and payables screens share: the search with its filters and
// row buttons, the entry with instalments, the settle, detail and reason panels and
// the defaults tab. The two screens differ in names, captions and pickers.
class TF_Contas : public QWidget {
    Q_OBJECT
public:
    TF_Contas(TContexto contexto, TTipoConta tipo, QWidget* parent = nullptr);

    // Handlers, as the user reaches them.
    void Pesquisar();
    void LinhaSelecionada();
    void Novo();
    void Gravar();              // PnlGravar: "Gravar" (new) or "Alterar"
    void Abrir();
    void Baixar();
    void Detalhar();
    void Estornar();            // "Estornar" of the detail panel
    void Cancelar();            // PnlBtnCancelar: "Cancelar" or "Estornar Cancelar"
    void ConfirmarMotivo();
    bool MostrarVencimentos();  // "Vencimentos"
    void Calcular();            // "Calular"
    void SalvarParametros();
    // The settlement receipt of an account (asked after "Baixar", and "Recibo" of the
    // detail panel), printed through ImprimirRecibo.
    void Recibo(int ordemConta);
    // Prints the report store's "Recibo de Baixa" through the main window; tests replace it.
    std::function<void(int ordemConta)> ImprimirRecibo;
    void CodigoCliForSaiu(bool pesquisa);

    // Pickers (the two screens open their own registries with their own Tag modes).
    virtual QWidget* BuscarCliFor(bool pesquisa) = 0;
    virtual QWidget* NovoCliFor() = 0;
    virtual QWidget* BuscarUnidade(bool pesquisa) = 0;
    virtual QWidget* NovaCategoria() = 0;

    TTipoConta Tipo() const { return FTipo; }
    TContas& Contas() { return FContas; }
    TGrade* Grade;

    QTabWidget* PgCtrlPrincipal;
    QWidget* TabPesquisa;
    QWidget* TabLancamento;
    QWidget* TabParametros;

    // Search.
    QLabel* LblBuscarUnidade;        // "Tag": the unit's Ordem
    QPushButton* BtnBuscarUnidade;
    QLineEdit* EdtBuscarCliFor;      // EdtBuscarCliente / EdtBuscarFornecedor
    QLabel* LblBuscarCliFor;         // LblBuscarCliente / LblBuscarFornecedor, "Tag": its Ordem
    QPushButton* BtnBuscarCliFor;
    QComboBox* CBoxBuscarCaixa;
    QComboBox* CBoxStatus;
    QCheckBox* CkBoxPrevista;
    QComboBox* CBoxTipoData;
    QCheckBox* CkBoxDataInicial;
    QDateEdit* DtpDataInicial;
    QCheckBox* CkBoxDataFinal;
    QDateEdit* DtpDataFinal;
    QToolButton* ImgPesquisar;
    QTableView* DBGridContas;
    QLabel* LblTotalRegistros;
    QLabel* LblSomas;                // sums of the listed amounts
    QPushButton* BtnNovoPesquisa;
    QPushButton* BtnAbrir;
    QPushButton* BtnBaixar;
    QPushButton* BtnDetalhar;
    QPushButton* PnlBtnCancelar;     // "Tag": the account to cancel or restore

    // Entry.
    QLabel* LblLancamentoUnidade;
    QPushButton* BtnLancamentoUnidade;
    QComboBox* CBoxLancamentoCaixa;
    QLineEdit* EdtLancamentoCliFor;  // EdtLancamentoCliente / EdtLancamentoFornecedor
    QLabel* LblLancamentoCliFor;
    QPushButton* BtnLancamentoBuscarCliFor;
    QPushButton* BtnLancamentoNovoCliFor;
    QLineEdit* EdtLancamentoDescricao;
    QLineEdit* EdtNota;
    QComboBox* CBoxCategoria;
    QPushButton* BtnNovaCategoria;
    QLineEdit* EdtLancamentoValor;
    QGroupBox* GrBoxParcelas;
    QLineEdit* EdtParcelaTotal;
    QLineEdit* EdtParcelaNumero;
    QGroupBox* GrBoxPolitica;        // "Acima de uma parcela"
    QRadioButton* RbIntervalo;       // "Venc. a cada "
    QLineEdit* EdtIntervalo;
    QRadioButton* RbTodoDia;         // "Para todo dia do vencimento"
    QToolButton* ImgVencimentos;
    QGroupBox* GrBoxValores;
    QLineEdit* EdtLancamentoDesconto;
    QLineEdit* EdtLancamentoMulta;
    QLineEdit* EdtLancamentoJuros;
    QPushButton* BtnCalcular;
    QLabel* LblTotal;
    QLineEdit* MEdtEmissao;
    QLineEdit* MEdtVencimento;
    QLineEdit* MEdtCompetencia;
    QLineEdit* MEdtAgendamento;
    QCheckBox* CkBoxLancamentoPrevista;
    QLabel* LblDataGravado;
    QLabel* LblDataPagamento;
    QPushButton* BtnNovo;
    QPushButton* PnlGravar;          // "Gravar" / "Alterar"; "Tag": the account (0 new)

    // Defaults ("Parâmetros").
    QCheckBox* CkBoxUnidadeLogada;
    QComboBox* CBoxContaPadrao;
    QComboBox* CBoxTipoPadrao;
    QToolButton* ImgSalvar;

    // Panels.
    TPnlBaixar* PnlBaixar;
    TPainelFlutuante* PnlDetalhar;   // PnlDetalharRec / PnlDetalharPag; "Tag": the account
    QLabel* LblDetalhe;
    QPushButton* BtnEstornar;
    QPushButton* BtnRecibo;
    QPushButton* BtnFecharDetalhe;
    TPainelFlutuante* PnlMotivo;
    QPlainTextEdit* MmMotivo;
    QPushButton* BtnConfirmarMotivo;
    QPushButton* BtnFecharMotivo;
    TPainelFlutuante* PnlVencimentos;
    QListWidget* ListBoxVencimentos;
    QCalendarWidget* Calendario;

signals:
    void Fechada();

protected:
    // The subclass names its controls and captions, then calls this.
    void Iniciar();
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Opens a picker window modally over this screen and remembers it (tests close it).
    QWidget* AbrirSeletor(QWidget* seletor);

    QString FVerbo;      // "Receber" / "Pagar"
    QString FCliFor;     // "Cliente" / "Fornecedor"
    TContexto FContexto;

private:
    void MontarPesquisa();
    void MontarLancamento();
    void MontarParametros();
    void MontarPaineis();
    void CarregarCombos();
    void CarregarParametros();
    void Acao(const std::function<void()>& passo);
    void Recusar(const TResultadoFinanceiro& r);
    void Abas(bool habilitar);
    void ValorAlterado();
    TLancamentoConta Coletar() const;
    void Somar();
    // The entry tab filled from a stored account ("Abrir", and after "Gravar").
    void MostrarConta(const TConta& c);
    int LinhaAtual() const;
    void AbrirCalendario(QLineEdit* campo);

    TTipoConta FTipo;
    TContas FContas;
    QPointer<QWidget> FSeletor;
    QPointer<QLineEdit> FCampoCalendario;
};

// "dd/MM/yyyy" of a masked date field; invalid when empty ("  /  /    ") or wrong.
QDate DataDoCampo(const QLineEdit* campo);
