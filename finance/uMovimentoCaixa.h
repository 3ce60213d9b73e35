#pragma once

#include "finance/uCaixa.h"
#include "finance/uResultadoFinanceiro.h"

#include <QString>

class TConexao;
class TParametrosSQL;

enum class TTipoMovimento { Nenhum, Credito, Debito };
enum class TInfoDebito { Apenas_Retira, Transfere_Conta, Transfere_Caixa };

// What the movement screen shows once a register is chosen ("Movimentar").
struct TSelecaoCaixa {
    TResultadoFinanceiro Resultado;
    int Ordem_Caixa_Fechamento = -1;
    QString Nome_Caixa_Destino;     // name of the closing register
    bool Mostrar_Botao = false;     // open/close button: only with a closing register
    bool Mostrar_Saldo = false;     // both balance labels (hidden by "Ocultar_Saldo")
    TMoeda Saldo;                   // today's cash
    TEstadoCaixa Estado = TEstadoCaixa::Ocioso;
    QString Status;                 // "Caixa Ocioso", "Caixa Aberto", "Caixa Fechado"
    QString Botao;                  // "Abrir Caixa" or "Fechar Caixa"
    bool Mostrar_Movimento = false; // the movement group: only while open
};

// One movement typed on the screen.
struct TMovimento {
    int Ordem_Caixa = -1;
    QString Texto_Caixa;            // the chosen register as the combo shows it
    TTipoMovimento Tipo = TTipoMovimento::Nenhum;
    QString Valor;                  // the amount edit's text
    QString Descricao;
    TInfoDebito Debito = TInfoDebito::Apenas_Retira;
    int Ordem_Conta = -1;           // "Transfere para conta bancária"
    QString Texto_Conta;
    int Ordem_Unidade = -1;         // "Transfere para outro caixa"
    int Ordem_Caixa_Destino = -1;
    QString Texto_Caixa_Destino;
};

// Rules and writes of the cash movement screen.
class TMovimentoCaixa {
public:
    TMovimentoCaixa(TConexao& conexao, TParametrosSQL& sessao);

    TCaixa& Caixa() { return FCaixa; }

    // "Movimentar": "Selecione uma caixa!", "Sem permissão para movimentaro esse caixa!",
    // then what to show.
    TSelecaoCaixa Selecionar(int ordemCaixa);
    // The open/close button, by its caption: the closing checks and Fechar_Caixa, or
    // Abrir_Caixa. `textoCaixa` is the chosen register as the combo shows it.
    TResultadoFinanceiro Abrir_Fechar(const TSelecaoCaixa& selecao, int ordemCaixa, const QString& textoCaixa);
    // "Valor após Movientação": a debit takes the amount out whatever its typed sign,
    // as it will be written.
    static TMoeda Saldo_Apos(TMoeda atual, TTipoMovimento tipo, const QString& valor);
    // "Confirmar": the checks (exact messages, field to focus), then every entry of the
    // movement in one transaction. A transfer without its destination is refused
    // ("Informe o caixa!", "Informe o banco!").
    TResultadoFinanceiro Confirmar(const TMovimento& movimento);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
    TCaixa FCaixa;
};
