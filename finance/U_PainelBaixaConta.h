#pragma once

#include "app/uContexto.h"
#include "finance/uBaixaConta.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Panels that float over a screen and can be dragged by their background.
class TPainelFlutuante : public QFrame {
    Q_OBJECT
public:
    explicit TPainelFlutuante(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPoint FInicio;
};

// The settle panel ("Baixar") shared by the receivables and payables screens. Control
// names follow the screen: EdtReceberDinheiro / EdtPagarDinheiro, CBoxReceberCaixa /
// CBoxPagarCaixa, "À Receber" / "À Pagar", "Recebido" / "Pago".
class TPnlBaixar : public TPainelFlutuante {
    Q_OBJECT
public:
    TPnlBaixar(TContexto contexto, TTipoConta tipo, QWidget* parent);

    // "Baixar" on an account: amounts cleared, register and dates preset, shown.
    void Iniciar(const TConta& conta);
    // "Confirmar": settles; a refusal is shown and the panel stays.
    void Confirmar();
    // The figures as the user sees them after a recalculation.
    void Atualizar();

    const TPainelBaixa& Painel() const { return FPainel; }

    QLabel* LblDescricao;
    QLabel* LblCliFor;
    QDateEdit* DtpData;          // receipt / payment date (shown; the server's time is stored)
    QLineEdit* EdtDinheiro;
    QLineEdit* EdtC_Debito;
    QLineEdit* EdtC_Credito;
    QComboBox* CBoxConta;        // bank account
    QComboBox* CBoxTipoTransf;
    QLineEdit* EdtConta;
    QDateEdit* DataParcelado;
    QLineEdit* EdtParcelado;
    QLineEdit* EdtDesconto;
    QLabel* LblAReceber;
    QLabel* LblRecebido;
    QLabel* LblFalta;
    QLabel* LblGerarCredito;
    QComboBox* CBoxCaixa;
    QPushButton* BtnConfirmar;
    QPushButton* BtnFechar;

signals:
    void Baixada();
    void Fechado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* Campo(TFormaValor forma) const;
    bool SairDoCampo(TFormaValor forma);   // false when the text is not money
    void DescontoAlterado();
    // Reads the discount field; a refusal is said, the field restored and false returned.
    bool DescontoLido();
    void ContaAlterada();
    void HabilitarConta();

    TContexto FContexto;
    TTipoConta FTipo;
    TPainelBaixa FPainel;
    TBaixaContas FBaixas;
};

// The combo's chosen Ordem (the item's data), -1 when none.
int EscolhaCombo(const QComboBox* combo);
// Selects the item carrying that Ordem (or the empty item).
void SelecionarCombo(QComboBox* combo, int ordem);
// Filters the keys of an amount field (digits, signs, one decimal comma).
void FiltrarValor(QLineEdit* campo);
