#pragma once

#include "finance/uContas.h"
#include "finance/uRecebimentoBalcao.h"

// The settle panel ("Baixar") of the receivables and payables screens: plain
// arithmetic over the account's amount due; every change recalculates.
struct TPainelBaixa : TValoresForma {
    int Ordem_Conta = 0;
    TMoeda Valor_Base;
    TMoeda Desconto;
    TMoeda Multa;
    TMoeda Juros;
    TMoeda Receber;       // Valor_Base - Desconto + Multa + Juros ("À Receber" / "À Pagar")
    int Ordem_Conta_Bancaria = 0;
    QString Tipo_Conta;   // "Pix", "Ted", "Doc", "Depósito"
    QDate Vencimento_Parcelado;
    int Ordem_Caixa = -1;

    // "Baixar" on a row: the amounts cleared, the discount and the amount due from the account.
    void Iniciar(const TConta& conta);
    void Definir(TFormaValor forma, TMoeda valor);   // leaving an amount field (negative -> 0)
    void Preencher(TFormaValor forma);               // fill button: what the other four leave due
    void Definir_Desconto(TMoeda desconto);          // typing a discount
    // Choosing the bank account or the transfer type; without both the transfer
    // amount is 0 and cannot be filled.
    void Definir_Conta(int ordemConta, const QString& tipo);
    bool Conta_Habilitada() const { return Ordem_Conta_Bancaria > 0 && !Tipo_Conta.isEmpty(); }
    // What "Confirmar" refuses before anything else: a discount below 0 or above what
    // is due (MensagemDescontoMaior), a transfer amount without its account and type.
    // `Campo` names the amount: "Desconto" or "Conta".
    TResultadoFinanceiro Verificar_Valores() const;

    TMoeda Recebido() const { return Soma(); }
    TMoeda Falta() const;
    TMoeda Gerar_Credito() const;
};

// What "Confirmar" hands over.
struct TBaixaConta {
    TPainelBaixa Painel;
    // Payables check the deferred date whenever its field is not empty (it shows
    // "0,00" after any recalculation); receivables only when an amount is deferred.
    bool Parcelado_Preenchido = false;
};

// Settles an account: the checks of "Confirmar", then in one transaction the register
// opened, the account updated, the deferred remainder written as a child account,
// the signed cash entry ("REC" positive, "PAG" negative) and the over-payment credit.
// The account is re-read under its lock inside the transaction: an account settled,
// cancelled or removed meanwhile (another desk) is refused and nothing is written.
class TBaixaContas {
public:
    TBaixaContas(TConexao& conexao, TParametrosSQL& sessao, TTipoConta tipo);
    ~TBaixaContas();

    TResultadoFinanceiro Baixar(const TBaixaConta& baixa);

    void DefinirGancho(std::function<void(const QString& passo)> gancho);

private:
    void Passo(const QString& p) { if (FGancho) FGancho(p); }

    TConexao& FConexao;
    TParametrosSQL& FSessao;
    TTipoConta FTipo;
    std::unique_ptr<TContas> FContas;
    std::function<void(const QString&)> FGancho;
};
