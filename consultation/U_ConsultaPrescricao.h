#pragma once

#include "app/uContexto.h"
#include "uPrescricoes.h"

#include <QWidget>

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QToolButton;
class TPainelTextoPredefinido;

// The "Receita / Prescrição" page of the consultation screen: the consultation's
// prescriptions, the rich-text editor with its toolbar, the 60 s auto-save, the reason
// panel of a prescription added after the finish, predefined texts and printing.
class TPaginaPrescricao : public QWidget {
    Q_OBJECT
public:
    TPaginaPrescricao(TContexto contexto, QWidget* parent = nullptr);
    ~TPaginaPrescricao() override;

    // The consultation shown; `emAndamento` enables the editor on a selected
    // prescription; `finalizada` makes a new prescription ask for its reason.
    void Configurar(int consulta, bool emAndamento, bool finalizada);
    // Empties the editor and re-reads the list.
    void Carregar();
    // The page shown / left: a prescription being written stays in the editor with its
    // auto-save running, whatever page the professional moves to.
    void PaginaMostrada();
    void PaginaDeixada();
    // Typed text not saved yet (the save and cancel buttons are shown).
    bool EdicaoPendente() const;
    // Saves a prescription being written before the page is emptied (finish, cancel,
    // another consultation); true when there was none or it was saved.
    bool GuardarPendente();
    // Hides everything pending: timer, panels, buttons.
    void Limpar();
    void PararAutoGravacao();
    bool AutoGravacaoAtiva() const;

    // Actions (buttons, menu, timer).
    void NovaPrescricao();
    void ConfirmarMotivo();
    bool GravarPrescricao();
    // The auto-save timer's turn (after IntervaloAutoGravar; again after
    // IntervaloNovaTentativa while it cannot write).
    void AutoGravar();
    static constexpr int IntervaloAutoGravar = 60000;
    static constexpr int IntervaloNovaTentativa = 15000;
    void CancelarEdicao();
    void ExcluirPrescricao();
    void SelecionarPrescricao(int linha);
    void AbrirTextoPredefinido();
    void InserirTexto(const QByteArray& rtf);
    void Imprimir(bool comData);
    // "Receita Assinada": Modelo1 to PDF, signed with the professional's certificate,
    // kept under the data root; the password is asked and, if the user wants, kept
    // while this screen is open.
    void ReceitaAssinada();
    // An edit of the editor: starts the auto-save (a running one keeps its count),
    // shows the save and cancel buttons.
    void Alterado(bool iniciarTimer = true);
    void FecharMotivo();
    // The Edit menu and the toolbar.
    void Copiar();
    void Recortar();
    void Colar();
    void Desfazer();
    void Negrito();
    void Italico();
    void Sublinhado();
    void Cor();
    void Fonte();

    int PrescricaoAtual() const { return FAtual; }
    QString Motivo() const { return FMotivo; }
    QTextEdit* Editor() const { return RichAreaPrescricao; }

    QTextEdit* RichAreaPrescricao;
    QListWidget* ListPrescricoes;
    QToolButton* ImgNovaPrescricao;
    QToolButton* ImgGravaPrescricao;
    QToolButton* ImgCancelarPrescricao;
    QToolButton* ImgApagarPrescricao;
    QToolButton* ImgTextoPreDefinido;
    QToolButton* ImgCopiaPrescricao;
    QLabel* LblRegistroSelecionado1;
    QLabel* LblRegistroSelecionado2;
    QLabel* LblCancelada;
    QPushButton* PnlBtnImpressao1;
    QPushButton* PnlBtnImpressao2;
    QPushButton* PnlBtnReceitaAssinada;
    QRadioButton* RbImprimirSelecionado;
    QRadioButton* RbImprimirTodos;
    QWidget* PnlMotivoReceita;
    QPlainTextEdit* MmMotivoReceita;
    QTimer* TimerAutoGravar;
    TPainelTextoPredefinido* PnlTextoPreDefinido;

signals:
    void Mensagem(int painel, const QString& texto);
    // "Recortar"/"Copiar" and "Colar" of the Edit menu may change.
    void EdicaoPossivel(bool copiar);
    void ColarPossivel();
    // The reason panel disables/enables the record pages.
    void PaginasHabilitadas(bool sim);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* Botao(const QString& nome, const QString& texto, const QString& dica);
    void IniciarNova();
    void MostrarImpressao(bool sim);
    void Erro(const QString& mensagem);

    TContexto FContexto;
    TPrescricoes FPrescricoes;
    QList<TPrescricao> FLista;
    int FConsulta = -1;
    int FAtual = -1;
    bool FEmAndamento = false;
    bool FFinalizada = false;
    QString FMotivo;
    bool FAutomatica = false;   // the save running is the timer's
    QByteArray FSenhaCertificado;   // only when the user chose to keep it
};
