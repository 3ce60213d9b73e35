#pragma once

#include "finance/uResultadoFinanceiro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <memory>

class TConexao;
class TParametrosSQL;
class TCaixa;

// --- amount edits ---------------------------------------------------------------------
// What a key typed into an amount edit becomes: digits, '+', '-', '.', one decimal
// comma (a second comma is dropped with a beep) and backspace ('\b'). Keys are only
// ever refused, never replaced by others.
struct TTeclaValor {
    bool Aceita = false;
    QChar Caractere;     // what to insert when accepted (the key itself)
    bool Bipe = false;
};
// `textoAtual` is the edit's text without the selection the key replaces.
TTeclaValor Filtrar_Tecla_Valor(const QString& textoAtual, QChar tecla);
// Pasted text: without "R$" and spaces when every other character passes the key
// filter; otherwise as pasted, for the reader to refuse.
QString Filtrar_Texto_Valor(const QString& texto);
// The reader of every amount field: TMoeda::DeTexto, and then only whole centavos and
// no negative amount. Empty is 0; anything else is nullopt (the screen says
// TMoeda::MensagemInvalido() and keeps what it had).
std::optional<TMoeda> Ler_Valor(const QString& texto);
// "0,00": two decimals, decimal comma, no thousands separator.
QString Formatar_Valor(TMoeda valor);

// --- payment panel --------------------------------------------------------------------
enum class TFormaValor { Dinheiro, C_Debito, C_Credito, Conta, Parcelado };

// The amounts of one payment, one per way: what the desk's payment panel and the
// accounts' settle panel both hold.
struct TValoresForma {
    TMoeda Dinheiro;
    TMoeda C_Debito;
    TMoeda C_Credito;
    TMoeda Conta;       // bank transfer
    TMoeda Parcelado;   // deferred part

    TMoeda& Campo(TFormaValor forma);
    TMoeda Valor(TFormaValor forma) const { return const_cast<TValoresForma*>(this)->Campo(forma); }
    TMoeda Soma() const { return Dinheiro + C_Debito + C_Credito + Conta + Parcelado; }
};

// What the "Receber" button checks before the panel opens.
struct TInicioRecebimento {
    bool Retorno = false;           // "RETORNO" ticked
    bool Paciente = false;          // a patient chosen
    bool Data_Selecionada = false;  // "AGENDAR" visible
    bool Convenio = false;          // a plan chosen
    bool Cortesia = false;
    QString Valor;                  // the value edit's text
};

struct TResultadoInicio {
    QString Aviso;                  // "Esse é um retorno!" (a notice; the payment goes on)
    TResultadoFinanceiro Resultado; // refusal with its message
};

// Payment state of one agenda window. Plain arithmetic: every change recalculates.
struct TRecebimento : TValoresForma {
    TMoeda Valor_Base;
    TMoeda Desconto;
    TMoeda Receber;     // Valor_Base - Desconto
    TMoeda Recebido;    // sum of the five amounts
    int Ordem_Conta = 0;          // bank account of the transfer
    QString Tipo_Conta;           // "Pix", "Ted", "Doc", "Depósito"
    QDate Vencimento_Parcelado;   // due date of the deferred part
    bool Confirmado = false;      // the "Receber" button is blue

    // "Receber": checks, then (when nothing is confirmed yet) starts from the value.
    TResultadoInicio Iniciar(const TInicioRecebimento& inicio, const QDate& hoje);

    void Definir(TFormaValor forma, TMoeda valor);   // leaving an amount edit
    void Preencher(TFormaValor forma);               // fill button: what the other four leave due
    void Limpar(TFormaValor forma);                  // "Limpar"
    // Without both an account and a type the transfer amount is 0.
    void Definir_Conta(int ordemConta);
    void Definir_Tipo_Conta(const QString& tipo);
    // The transfer amount is enabled only with an account and a type.
    bool Conta_Habilitada() const { return Ordem_Conta > 0 && !Tipo_Conta.isEmpty(); }

    // Discount panel: "Valor Final" while typing, then "Confirmar".
    TMoeda Valor_Final_Desconto(const QString& textoDesconto) const;
    void Confirmar_Desconto(TMoeda desconto);

    void Calcular_Valores();
    TMoeda Falta() const;
    TMoeda Gerar_Credito() const;

    // The checks of "Confirmar" that need no database, in order.
    TResultadoFinanceiro Verificar_Confirmacao(int ordemCaixa, const QDate& hoje) const;
    // After every booking and on every courtesy click.
    void Limpar_Recebimento();
};

struct TConvenioForma {
    bool Exibir_Forma_Recebimento = false;
    bool Obrigar_Forma_Recebimento = false;   // only paints the payment-form combo
};

// What booking gets back from the financial writes.
struct TLancamentoRecebimento {
    TResultadoFinanceiro Resultado;
    int Ordem_Conta = -1;   // the account's Ordem, for the booking's Ordem_Financeiro_Contas
    int Ordem_Caixa = 0;    // register written into the account and the cash entry
};

// Database side of the desk payment.
class TRecebimentoBalcao {
public:
    TRecebimentoBalcao(TConexao& conexao, TParametrosSQL& sessao);
    ~TRecebimentoBalcao();

    TCaixa& Caixa() { return *FCaixa; }

    // The clinic parameter; false when it cannot be read.
    bool Habilitar_Caixa_Atendimento();
    // Active plans; with "Receber" shown, only those that show no payment form.
    // Errors leave the list empty.
    QList<TItemCadastro> Carregar_Convenios(bool receberVisivel);
    QList<TItemCadastro> Carregar_Formas_Recebimento();
    TConvenioForma Ler_Convenio(int ordemConvenio);

    // "Confirmar" of the payment panel: the checks (exact messages), the right
    // "Receber" on the register, then the register opened for today.
    TResultadoFinanceiro Confirmar(TRecebimento& recebimento, int ordemCaixa);

    // Booking's financial writes: the receivable account, already paid, and its "ADT"
    // cash entry. `ordemCaixa` is the register combo's choice (-1 for none: the user's
    // register, else 0). Runs in its own transaction, which joins the caller's when the
    // caller has one (booking = account + cash entry + booking row in one unit).
    // Amounts above zero need the right "Receber" on that register; a refusal writes
    // nothing. Database failures throw TErroBanco.
    TLancamentoRecebimento Lancar_Recebimento(const TRecebimento& recebimento, int ordemPaciente,
                                              const QString& nomePaciente, int ordemCaixa);

    // "Editar" of the payment view: the profile permission.
    TResultadoFinanceiro Editar_Pagamento() const;
    // "Gravar": the plan's price when a plan is chosen, else the typed value.
    TResultadoFinanceiro Gravar_Pagamento(int ordemConsulta, int ordemConvenio, int ordemFormaRecebimento,
                                          const QString& textoValor);

    // Tests: called between the steps of the writes; a throw there shows the rollback.
    void DefinirGancho(std::function<void(const QString& passo)> gancho);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
    std::unique_ptr<TCaixa> FCaixa;
    std::function<void(const QString&)> FGancho;
};
