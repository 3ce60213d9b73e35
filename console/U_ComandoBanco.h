#pragma once

#include "app/uContexto.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QDialog;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TAbaComando;
class TSessaoConsole;

// "Comandos no Banco": the administrator's SQL console. It works on connections of
// its own (TSessaoConsole); only users with the Administrador permission open it.
class TFrmComandoBanco : public QWidget {
    Q_OBJECT
public:
    // Refuses ("Sem permissão para esse recurso!") and returns null for anyone else.
    static TFrmComandoBanco* Criar(TContexto& contexto, QWidget* pai = nullptr);
    ~TFrmComandoBanco() override;

    TSessaoConsole& Sessao() { return *FSessao; }
    TAbaComando* Aba(int numero) const;       // 1..4
    TAbaComando* AbaAtiva() const;
    QTabWidget* Abas() const { return PgComandos; }

    // --- actions (menus and buttons call these; tests too) -------------------------
    void AtualizarBases();
    void SelecionarBase(int indice);
    void FiltrarTabelas();
    void SelecionarTabela(QString tabela);
    void FiltrarCampos();
    void SelecionarCampo(QString campo);
    void Adicionar();
    void ExecutarAtiva();
    void NovaAnotacao();

    void RenomearTabela();
    void BuscarTabelasComCampo();
    void CriarTabela();
    void CopiarRegistros();
    void ComandoDelete();
    void ApagarTabela();
    void NovaColuna();
    void ApagarColuna();
    void CopiarCampo(int forma);
    void CriarBase();
    void ApagarBase();
    void AnexarArquivo(const QString& arquivo = QString());
    void Gatilhos();
    void Identidades();

    // Panels are shown modally; a test replaces this to drive the open panel instead.
    std::function<void(QDialog&)> AbrirJanela;

    QString TabelaAtual() const { return FTabela; }
    QString CampoAtual() const { return FCampo; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TFrmComandoBanco(TContexto& contexto, QWidget* pai);
    static QString SemBase();
    void Mostrar(QDialog& janela);
    void Montar();
    QWidget* MontarEsquerda();
    void MontarBases();
    void Status(const QString& texto);
    void LimparTabela();
    void RecarregarTabelas();
    bool ExigirBase();
    bool ExigirTabela(const QString& mensagem = QStringLiteral("Uma tabela deve ser selecionada!"));
    // Runs maintenance; shows "Erro: " + message and returns false on failure.
    bool Manter(const QStringList& comandos);

    TContexto& FContexto;
    std::unique_ptr<TSessaoConsole> FSessao;
    QStringList Tabelas;   // all tables of the selected database
    QStringList Campos;    // all columns of the selected table
    QString FTabela, FCampo, FTipoCampo;
    QTimer FTimerAuto;

    QLabel* LblServidor = nullptr;
    QPushButton* PnlBaseSelecionada = nullptr;
    QFrame* PnlBases = nullptr;
    QListWidget* LbBases = nullptr;
    QWidget* PnlEsquerdo = nullptr;
    QComboBox* CBoxFiltro = nullptr;
    QLineEdit* EdtFiltroTabela = nullptr;
    QListWidget* LbTabelas = nullptr;
    QLabel* LblRegistros = nullptr;
    QLineEdit* EdtFiltroCampo = nullptr;
    QListWidget* LbCampos = nullptr;
    QLabel* LblTipo = nullptr;
    QLabel* LblTamanho = nullptr;
    QLabel* LblNulo = nullptr;
    QLabel* LblPadrao = nullptr;
    QLabel* LblChavePrimaria = nullptr;
    QLabel* LblChaveEstrangeira = nullptr;
    QPushButton* BtnAdicionar = nullptr;
    QCheckBox* CkApenasNome = nullptr;
    QTabWidget* PgComandos = nullptr;
    QPlainTextEdit* MmStatus = nullptr;
    QToolButton* BtnStatus = nullptr;
    QCheckBox* CkAutoExecuta = nullptr;
    QSlider* TrackIntervalo = nullptr;
    QLabel* LblIntervalo = nullptr;
    QSlider* TrackFonte = nullptr;
    QLabel* LblFonte = nullptr;
    QPushButton* BtnPainelEsquerdo = nullptr;
};
