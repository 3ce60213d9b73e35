#pragma once

#include "uContexto.h"

#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QAction;

// The main window: the menu from which every screen opens, the function keys,
// the status bar with the session, and the list of open agenda windows.
// Screens are registered by the composition root; a menu item whose screen is
// not registered stays visible but disabled.
class TF_Principal : public QMainWindow {
    Q_OBJECT
public:
    using TFabricaTela = std::function<QWidget*(TContexto&)>;
    // An agenda window: made with its FormID.
    using TFabricaAgenda = std::function<QWidget*(TContexto&, int formId)>;

    explicit TF_Principal(TContexto contexto);
    ~TF_Principal() override;

    TContexto& Contexto() { return FContexto; }

    // --- screens ---------------------------------------------------------------------
    void RegistrarTela(const QString& classe, TFabricaTela fabrica);
    void RegistrarAgenda(TFabricaAgenda fabrica);
    // Opens (or brings forward) the single instance of a screen, tag 0. Returns it.
    QWidget* AbrirTela(const QString& classe);
    QWidget* TelaAberta(const QString& classe) const;
    QAction* Acao(const QString& classe) const { return FAcoes.value(classe); }

    // The sign-in window, modal; tag 0 at start-up, 1 as the lock screen. Returns
    // false when the user ended the program from it.
    std::function<bool(int tag)> MostrarLogin;
    // The report explorer (Ctrl+R); empty until the report store exists.
    std::function<void()> AbrirRelatorios;
    // Prints the stored template `nome` of folder `pasta` with its named parameters
    // through the preview; empty until the report engine is registered. Screens that
    // print call it when set and otherwise say printing is not available.
    std::function<void(const QString& pasta, const QString& nome, const QVariantMap& parametros)> ImprimirRelatorio;
    // The scanning screen for one patient (its code; empty for none), modal over `pai`;
    // empty until the scanning screens are registered.
    std::function<void(QWidget* pai, const QString& codigoPaciente)> AbrirDigitalizacao;

    // --- agenda windows ----------------------------------------------------------------
    QWidget* OpenForm();
    QWidget* FindFormByID(int formId) const;
    void EditarInstancia(int formId, const QString& novoTitulo);
    void ListarInstanciasNoListBox();
    void RemoverInstancia(int formId);
    const QList<QPointer<QWidget>>& AtendimentoForms() const { return FAgendas; }

    // --- shared operations -------------------------------------------------------------
    // Fills a list with the active rows of a catalogue: "Codigo - Nome" (units: "Nome"),
    // each entry carrying its Ordem; an empty first entry when `Vazio`.
    static void Carregar_Combos(TConexao& conexao, const QString& Tabela, QComboBox* CBox, bool Vazio);
    // Closes every shown window but this one.
    void FechaForms();
    // Waits while the interface keeps working.
    static void Delay(int MSec);

    // --- session -----------------------------------------------------------------------
    // After a sign-in: online row, chat timer, status bar.
    void Logar_Usuario();
    void Deslogar_Usuario();
    // F12 and "Trocar Usuário / Bloquear ( F12 )".
    void Bloquear();
    void AtualizarStatusSessao();
    // A lasting warning at the right of the status bar (the database login, say).
    void AvisoPermanente(const QString& texto);
    QString Painel(int i) const { return FPaineis.value(i) ? FPaineis[i]->text() : QString(); }
    void DefinirImagemFundo(const QString& base64);

signals:
    // After Logar_Usuario and before Deslogar_Usuario signs the user off (panels
    // that follow the session start and stop on these).
    void SessaoIniciada();
    void SessaoEncerrada();

public:
    QTimer* TimerAbertura;
    QTimer* TimeNovoChat_Etapa1;
    // While the server is away: tries to reconnect, then writes what waited.
    QTimer* TimerReconexao;
    QListWidget* ListBoxInstancias;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void MontarMenu();
    void MontarAtalhos();
    void MontarStatus();
    void MontarReconexao();
    void VerificarConexao();
    void Centralizar(QWidget* tela) const;
    QAction* ItemTela(QWidget* menu, const QString& texto, const QString& classe, std::function<bool()> guarda);
    bool Exigir(bool permissao, const QString& mensagem = QString());
    void Sair();
    void Sobre();
    void ChamarAgenda(QListWidgetItem* item);

    TContexto FContexto;
    QHash<QString, TFabricaTela> FFabricas;
    QHash<QString, QPointer<QWidget>> FTelas;
    QHash<QString, QAction*> FAcoes;
    TFabricaAgenda FFabricaAgenda;
    QAction* FAcaoAgenda = nullptr;
    QList<QPointer<QWidget>> FAgendas;
    int FUltimoFormID = 0;
    QList<QLabel*> FPaineis;
    QElapsedTimer FEsperaReconexao;
    qint64 FPausaReconexao = 0;
    QLabel* Img_Fundo = nullptr;
    bool FSaindo = false;
};
