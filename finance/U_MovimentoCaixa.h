#pragma once

#include "app/uContexto.h"
#include "finance/uMovimentoCaixa.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

// "Movimento de Caixa": a user chooses one of the registers he may move, opens or
// closes it, and records supplies, withdrawals and transfers while it is open.
class TF_MovimentoCaixa : public QWidget {
    Q_OBJECT
public:
    explicit TF_MovimentoCaixa(TContexto contexto, QWidget* parent = nullptr);

    // The handlers of the buttons, as the user reaches them.
    void Movimentar();
    void AbrirFecharCaixa();
    void Confirmar();
    void Cancelar();

    // The Ordem a combo's current item carries; -1 when nothing is chosen.
    static int Escolha(const QComboBox* combo);

    // The chooser "Movimentar o Caixa".
    QGroupBox* GridPnlLogin;
    QComboBox* CBoxEscolherCaixa;
    QPushButton* BtnMovimentar;
    QPushButton* BtnSair;

    // The chosen register ("Tag": its Ordem) and its state.
    QWidget* PnlCaixa;
    QLabel* LblStatus;
    QLabel* LblCaixaSelecionado;
    QPushButton* PnlFecharCaixa;   // "Abrir Caixa" / "Fechar Caixa"; "Tag": the closing register

    // "Valor Movimentado".
    QGroupBox* GroupBox1;
    QComboBox* CBoxTipoMov;
    QLineEdit* EdtMovValor;
    QLineEdit* EdtDescricaoCaixa;
    QWidget* PnlValorAtual;
    QWidget* PnlValorApos;
    QLabel* LblDinheiroValorAtual;
    QLabel* LblDinheiroValorAtualApos;
    QPushButton* BtnConfirmar;
    QPushButton* BtnCancelar;

    // "Informação de Débito".
    QGroupBox* GrBoxIInfoDebito;
    QComboBox* CBoxInfoDebito;
    QGroupBox* GrBoxContaBancaria;
    QComboBox* CBoxContaDestino;
    QGroupBox* GrBoxCaixaDestino;
    QComboBox* CBoxUnidadeDestino;
    QComboBox* CBoxCaixaDestino;

signals:
    void Fechada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Montar();
    void CarregarCaixas(QComboBox* combo, int ordemFilial, int exceto);
    void MostrarEscolha();
    void EsconderDebito();
    void LimparMovimento();
    void TipoMovChange();
    void InfoDebitoChange();
    void UnidadeDestinoChange();
    void AtualizarSaldoApos();
    TTipoMovimento Tipo() const;
    // Runs a handler: a database error shows "Erro: " and ends it.
    void Acao(const std::function<void()>& passo);
    // A refusal's message, with its field focused.
    void Recusar(const TResultadoFinanceiro& r);

    TContexto FContexto;
    TMovimentoCaixa FMovimento;
    TSelecaoCaixa FSelecao;
};
