#pragma once

#include "finance/uResultadoFinanceiro.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class TConexao;
class TParametrosSQL;

// Day state of a register (the latest opening of today).
enum class TEstadoCaixa { Ocioso = -1, Aberto = 1, Fechado = 2 };

// Cash registers and their signed cash entries. Each operation that writes more than
// one row runs in one transaction, which joins the caller's when there is one.
// Database failures throw TErroBanco.
class TCaixa {
public:
    TCaixa(TConexao& conexao, TParametrosSQL& sessao);

    // Cash of the register on that date since its latest opening of the date
    // (from midnight when there is none). Card, instalment and bank amounts never count.
    TMoeda Saldo_Dinheiro(int pOrdem_Caixa, const QDate& pData);
    // Its statement (parameters :caixa, :inicio and :fim, the day's bounds), for the benchmark.
    static QString Sql_Saldo_Dinheiro();
    // True when the signed-in user has that flag of KV_Usuario_Caixas on the register.
    // Only the eight flag names are accepted; anything else is false.
    bool Validar_Permissao_Caixa(int pOrdem_Caixa, const QString& pCampo);
    TEstadoCaixa Caixa_Aberto(int pOrdem_Caixa);
    // Opens the register for today unless it is open; at most one opening even when two
    // workstations open it at once. The "ABR" entry carries the balance since the
    // previous opening of the day. Returns true.
    bool Abrir_Caixa(int pOrdem_Filial, int pOrdem_Caixa);
    // Closes the register and moves its cash balance B to the closing register:
    // "FEC" -B on the register (which ends at 0, whatever the sign of B), "MM" +B on
    // the closing register (opened when needed). Refused with "Caixa não aberto!"
    // when no opening of today is open; then nothing is written.
    TResultadoFinanceiro Fechar_Caixa(int pOrdem_Filial, int pOrdem_Cx_O, int pOrdem_Cx_D, const QString& pNome_Cx_O,
                                      const QString& pNome_Cx_D);
    // The movement screen's checks before Fechar_Caixa: right "Fechar"
    // ("Sem permissão para o caixa!") and not closed already ("Caixa Já Fechado!").
    TResultadoFinanceiro Verificar_Fechamento(int pOrdem_Caixa);
    // One cash entry, signs as given; the register is not opened. Returns its Ordem.
    int Registrar_Valor_No_Caixa(int pOrdem_Fi, int pOrdem_Cx, const QString& pTipo, const QString& pDesc,
                                 const QString& pDescAuto, const TValoresCaixa& pValores, int pOrdem_Conta);
    // Registers of the unit the user may view, by name; an empty first entry when
    // `Vazio`; `pNot_Ordem_Caixa` > 0 leaves that register out. Errors give the list
    // with at most the empty entry.
    QList<TItemCadastro> Carregar_Combos_Caixas(int pOrdem_Filial, bool Vazio, int pNot_Ordem_Caixa = -1);
    // These three ask "Confirmar?" (title "Atenção!") through Dialogos(); false when
    // the answer is no (nothing written). No cash entry for the first two.
    // Cancelling re-reads the account under its lock: one settled or cancelled
    // meanwhile (another desk) is refused ("Esta conta já foi baixada!") with the
    // reason in `recusa`, and nothing is written.
    bool Cancelar_Conta(int pOrdem_Conta, int pOrdem_Usuario, const QString& pMotivo,
                        TResultadoFinanceiro* recusa = nullptr);
    bool Estornar_Conta_Cancelada(int pOrdem_Conta);
    // Reverses a settlement: clears it, deletes the credits and deferred child
    // accounts it created and writes the opposite "DES" entry. False also when the
    // account does not exist or is not settled (nothing written), and when a child
    // account has been settled meanwhile: refused naming it ("Estorne primeiro a
    // parcela ...") in `recusa`.
    bool Estoque_Baixa_Conta(int pOrdem_Conta, TResultadoFinanceiro* recusa = nullptr);

    // The unit that owns the register; `senao` when the register is unknown.
    int Unidade_Do_Caixa(int pOrdem_Caixa, int senao);

    // Today's date on the server.
    QDate Hoje();

    // Tests: called between the steps of the writes; a throw there shows the rollback.
    void DefinirGancho(std::function<void(const QString& passo)> gancho) { FGancho = std::move(gancho); }

private:
    void Passo(const QString& passo) { if (FGancho) FGancho(passo); }
    int AberturaEmAberto(int pOrdem_Filial, int pOrdem_Caixa, const QDate& hoje);

    TConexao& FConexao;
    TParametrosSQL& FSessao;
    std::function<void(const QString&)> FGancho;
};
