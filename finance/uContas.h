#pragma once

#include "finance/uResultadoFinanceiro.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class TConexao;
class TParametrosSQL;
class TCaixa;

// Receivables ("R", a patient owes the clinic) and payables ("P", the clinic owes a
// supplier) share one table and one set of rules; the kind picks the few differences.
enum class TTipoConta { Receber, Pagar };

// Origin of a credit in KV_Credito_Cli_For: an over-paid receivable gives the patient
// a credit (1); an over-paid payable gives the clinic a credit with the supplier (2).
constexpr int OrigemCreditoReceber = 1;
constexpr int OrigemCreditoPagar = 2;

// --- due dates -------------------------------------------------------------------------
struct TParcelamento {
    QDate Vencimento;          // the first due date (invalid: the field is empty)
    int Total = 1;             // number of instalments
    bool CadaIntervalo = true; // "Venc. a cada " (else "Para todo dia do vencimento")
    QString Intervalo = QStringLiteral("30");   // days, as typed
};

struct TVencimentos {
    TResultadoFinanceiro Resultado;
    QList<QDate> Datas;
};

// The due date of every instalment. "Para todo dia do vencimento" keeps the first
// date's day; a month without it takes its last day (31 January, 28 February, 31 March).
// The interval must be a whole number of days, at least 1.
TVencimentos Calcular_Vencimentos(const TParcelamento& p);

// --- entry -------------------------------------------------------------------------------
// The entry tab as typed: keys of the choices (-1 none), amounts as text.
struct TLancamentoConta {
    int Ordem = 0;                 // 0: a new account ("Gravar"); else the one to change ("Alterar")
    int Ordem_Filial = -1;
    int Ordem_Caixa = -1;
    int Ordem_Cli_For = -1;
    int Ordem_Categoria = -1;
    QString Descricao;
    QString Nota;
    QString Valor;
    QString Desconto;
    QString Multa;
    QString Juros;
    QString Parcela_Total = QStringLiteral("1");
    QDate Emissao;
    QDate Competencia;
    QDate Agendamento;
    bool Prevista = false;
    TParcelamento Parcelas;        // Parcelas.Vencimento is the due date field
};

struct TGravacaoConta {
    TResultadoFinanceiro Resultado;
    int Ordem = 0;        // the last account written (the save button's key)
    int Parcelas = 0;     // how many were written
};

// value - discount + fine + interest; the "Calular" figure and the amount due.
TMoeda Valor_Final(TMoeda base, TMoeda desconto, TMoeda multa, TMoeda juros);

// --- one account, as the screens show it -------------------------------------------------
struct TConta {
    int Ordem = 0;
    QString Pagar_Receber;
    int Ordem_Pai = 0;
    int Ordem_Filial = -1;
    QString Unidade;
    int Ordem_Cli_For = -1;
    int Codigo_Cli_For = 0;
    QString Nome_Cli_For;
    int Ordem_Categoria = -1;
    int Ordem_Caixa = -1;          // Ordem_Caixa_Pgamento
    QString Nome_Caixa;
    QString Descricao;
    QString Nota;
    QDateTime Gravado;
    QDate Emissao, Vencimento, Agendamento, Competencia;
    QDateTime Pagamento;
    TMoeda Valor_Base, Desconto, Multa, Juros;
    int Parcela_Numero = 1, Parcela_Total = 1;
    bool Prevista = false;
    // Settlement.
    TMoeda Dinheiro, Debito, Credito, Conta, Parcelado;
    int Ordem_Conta_Bancaria = -1;
    QString Conta_Nome;
    QString Tipo_Transf;
    QDate Parcelado_Vencimento;
    // Cancellation.
    QDateTime Cancelada_Data;
    QString Cancelada_Motivo;

    bool Baixada() const { return Pagamento.isValid(); }
    bool Cancelada() const { return !Cancelada_Motivo.isEmpty() || Cancelada_Data.isValid(); }
    TMoeda Devido() const { return Valor_Final(Valor_Base, Desconto, Multa, Juros); }
};

// --- search ------------------------------------------------------------------------------
enum class TStatusConta { Todas, Abertas, Baixadas };
enum class TTipoData { Nenhuma, Gravacao, Emissao, Competencia, Vencimento, Agendamento, Pagamento };

struct TFiltroContas {
    int Ordem_Filial = -1;
    bool Prevista = false;             // only forecasts
    TStatusConta Status = TStatusConta::Todas;
    int Ordem_Cli_For = -1;
    int Ordem_Caixa = -1;
    TTipoData TipoData = TTipoData::Nenhuma;
    QDate De;                          // invalid: its check box is not ticked
    QDate Ate;
};

// The date kinds as the screens list them ("Gravação", "Emissão", ...), and back.
QStringList Textos_Tipo_Data();
TTipoData Tipo_Data_De(const QString& texto);

// --- defaults of the bank part of a settlement (KV_Contas_Bancarias_Parametros) -----------
struct TParametrosContas {
    bool Unidade_Logada_Padrao = false;
    int Ordem_Conta_Padrao = -1;
    QString Tipo_Transf_Conta_Padrao;
};

// Entry, search, look-ups, cancellation, restore and reversal of financial accounts.
// Writes of more than one row run in one transaction; database failures throw TErroBanco.
class TContas {
public:
    TContas(TConexao& conexao, TParametrosSQL& sessao, TTipoConta tipo);
    ~TContas();

    TTipoConta Tipo() const { return FTipo; }
    QString Letra() const { return FTipo == TTipoConta::Receber ? QStringLiteral("R") : QStringLiteral("P"); }
    TCaixa& Caixa() { return *FCaixa; }

    // The checks of "Gravar"/"Alterar" in the screens' order, each with its message and
    // the field to focus; amounts that cannot be read are refused, never taken as 0.
    TResultadoFinanceiro Verificar(const TLancamentoConta& l) const;
    // New account: one row per instalment, "descrição - parc. P/N", all or none.
    // Existing account (Ordem > 0): its fields, re-read under its lock first: one
    // settled meanwhile is refused ("Esta conta já foi baixada!").
    TGravacaoConta Gravar(const TLancamentoConta& l);

    TConta Ler_Conta(int ordem);

    // The search statement and its bound values; the same text the bench runs bare.
    QString Sql_Pesquisa(const TFiltroContas& filtro, QVariantMap& parametros) const;

    // The patient (receivables) or supplier (payables) with that code; Ordem -1 when none.
    TItemCadastro Buscar_Por_Codigo(const QString& codigo);

    // Defaults: the single row, inserted when missing.
    TParametrosContas Carregar_Parametros();
    void Salvar_Parametros(const TParametrosContas& p);

    // Cancel with a reason: empty "Informe o motivo!", longer than the column's 30
    // characters refused with a message; then "Confirmar?" (TCaixa). False when refused
    // or not confirmed; the refusal's message in `recusa`.
    bool Cancelar(int ordem, const QString& motivo, TResultadoFinanceiro* recusa = nullptr);
    bool Restaurar(int ordem);
    // Reverses a settlement (TCaixa::Estoque_Baixa_Conta): credits and child accounts go;
    // refused (reason in `recusa`) while a child account is settled.
    bool Estornar(int ordem, TResultadoFinanceiro* recusa = nullptr);

    void DefinirGancho(std::function<void(const QString& passo)> gancho);

private:
    QString TabelaCliFor() const;

    TConexao& FConexao;
    TParametrosSQL& FSessao;
    TTipoConta FTipo;
    std::unique_ptr<TCaixa> FCaixa;
    std::function<void(const QString&)> FGancho;
};
