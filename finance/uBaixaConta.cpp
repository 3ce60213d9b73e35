/*
 * Drives the settle panel's arithmetic and writes a settlement. TPainelBaixa holds the account's
 * amounts and the five payment fields; its setters round to cents, and Falta and Gerar_Credito
 * compare Receber with the sum of the fields. TBaixaContas::Baixar takes a filled panel and
 * repeats the panel checks. Then, under the account's lock, it re-reads the account and in one
 * transaction opens the register, marks the account paid, and writes any deferred child account,
 * the cash entry and any over-payment credit. The step hook set by DefinirGancho is shared with
 * the TContas it owns, so both report progress through one callback.
 */
#include "uBaixaConta.h"

#include "uCaixa.h"
#include "uTextoFinanceiro.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

#include <QDateTime>

// --- panel ------------------------------------------------------------------------------

void TPainelBaixa::Iniciar(const TConta& conta)
{
    // Receber starts from the account's own discount, fine and interest. The five payment fields
    // are cleared, so Falta equals Receber until something is typed.
    Ordem_Conta = conta.Ordem;
    Valor_Base = conta.Valor_Base;
    Desconto = conta.Desconto;
    Multa = conta.Multa;
    Juros = conta.Juros;
    Receber = Valor_Final(Valor_Base, Desconto, Multa, Juros);
    Dinheiro = C_Debito = C_Credito = Conta = Parcelado = TMoeda();
}

void TPainelBaixa::Definir(TFormaValor forma, TMoeda valor)
{
    // Figures show two decimals: keep what is shown, so an amount that reads equal
    // to the amount due never leaves a hidden "Falta".
    valor = valor.ArredondarCentavos();
    // Campo returns the field for that form by reference, so this assignment changes the panel;
    // any negative amount is stored as 0.
    Campo(forma) = valor < TMoeda() ? TMoeda() : valor;
}

void TPainelBaixa::Preencher(TFormaValor forma)
{
    // The transfer amount counts only with an account and a type: so does its fill button.
    if (forma == TFormaValor::Conta && !Conta_Habilitada())
        return;
    // Recebido() - Valor(forma) is what the other four fields hold, so this field gets what they
    // leave due. For example, Receber 100 with Dinheiro 30 and this field at 10 gives 100 - (40 -
    // 10) = 70. When the others already exceed Receber the result is negative and Definir stores
    // 0.
    Definir(forma, Receber - (Recebido() - Valor(forma)));
}

void TPainelBaixa::Definir_Conta(int ordemConta, const QString& tipo)
{
    // Both values are kept even when incomplete; only the transfer amount is cleared.
    Ordem_Conta_Bancaria = ordemConta;
    Tipo_Conta = tipo;
    if (!Conta_Habilitada())
        Conta = TMoeda();
}

TResultadoFinanceiro TPainelBaixa::Verificar_Valores() const
{
    // A discount equal to Valor_Base + Multa + Juros is accepted and leaves Receber at 0. The
    // bound uses the panel's copies; Baixar compares again against the stored account.
    if (Desconto < TMoeda() || Desconto > Valor_Base + Multa + Juros)
        return TResultadoFinanceiro::Recusa(QString::fromUtf8(MensagemDescontoMaior), QStringLiteral("Desconto"));
    if (Conta > TMoeda() && !Conta_Habilitada())
        return TResultadoFinanceiro::Recusa(QStringLiteral("Informe a conta e o tipo da transferência!"),
                                             QStringLiteral("Conta"));
    return TResultadoFinanceiro::Sucesso();
}

void TPainelBaixa::Definir_Desconto(TMoeda desconto)
{
    // No clamp here: a negative or excessive discount is stored and Receber follows it, and
    // Verificar_Valores refuses it on Confirmar.
    Desconto = desconto.ArredondarCentavos();
    Receber = Valor_Final(Valor_Base, Desconto, Multa, Juros);
}

// Falta and Gerar_Credito are never both positive. Receber 100 with 120 received gives Falta 0 and
// a credit of 20; with 90 received it gives Falta 10 and no credit.
TMoeda TPainelBaixa::Falta() const { return Receber > Recebido() ? Receber - Recebido() : TMoeda(); }

TMoeda TPainelBaixa::Gerar_Credito() const { return Recebido() > Receber ? Recebido() - Receber : TMoeda(); }

// --- settlement ---------------------------------------------------------------------------

TBaixaContas::TBaixaContas(TConexao& conexao, TParametrosSQL& sessao, TTipoConta tipo)
    : FConexao(conexao), FSessao(sessao), FTipo(tipo), FContas(std::make_unique<TContas>(conexao, sessao, tipo))
{
}

TBaixaContas::~TBaixaContas() = default;

void TBaixaContas::DefinirGancho(std::function<void(const QString&)> gancho)
{
    // FGancho copies the callback before it is moved into FContas; in the other order this object
    // would keep a moved-from callback.
    FGancho = gancho;
    FContas->DefinirGancho(std::move(gancho));
}

TResultadoFinanceiro TBaixaContas::Baixar(const TBaixaConta& baixa)
{
    const bool receber = FTipo == TTipoConta::Receber;
    const TPainelBaixa& p = baixa.Painel;
    TCaixa& caixa = FContas->Caixa();

    // These checks run before any lock or transaction, on the panel as the user left it, so a
    // refusal here touches nothing.
    if (const TResultadoFinanceiro r = p.Verificar_Valores(); !r)
        return r;
    if (!p.Falta().Zero())
        return TResultadoFinanceiro::Recusa(QStringLiteral("Pagamento insuficiente!"));
    const bool verificarData = receber ? p.Parcelado > TMoeda() : baixa.Parcelado_Preenchido;
    if (verificarData && p.Vencimento_Parcelado < caixa.Hoje())
        return TResultadoFinanceiro::Recusa(QStringLiteral("Data de vencimento não pode ser retroativa!"),
                                             QStringLiteral("DataParcelado"));
    // Ordem_Caixa stays -1 until a register is chosen, so a panel with no register is refused with
    // the permission message.
    if (p.Ordem_Caixa <= 0 || !caixa.Validar_Permissao_Caixa(p.Ordem_Caixa, receber ? QStringLiteral("Receber")
                                                                                     : QStringLiteral("Pagar")))
        return TResultadoFinanceiro::Recusa(receber ? QStringLiteral("Sem permissão de recebimento nesse caixa!")
                                                    : QStringLiteral("Sem permissão de pagamento nesse caixa!"));

    Passo(QStringLiteral("Baixar:travando"));
    TTransacao transacao(FConexao);
    // The same lock as the reversal: two desks settling (or one settling while another
    // reverses) take turns, and the second sees the first one's work.
    transacao.Travar(QStringLiteral("conta:") + QString::number(p.Ordem_Conta));
    const TConta conta = FContas->Ler_Conta(p.Ordem_Conta);
    TResultadoFinanceiro recusa;
    if (conta.Ordem <= 0)
        recusa = TResultadoFinanceiro::Recusa(QStringLiteral("Conta não encontrada!"));
    else if (conta.Baixada())
        recusa = TResultadoFinanceiro::Recusa(QStringLiteral("Esta conta já foi baixada!"));
    else if (conta.Cancelada())
        recusa = TResultadoFinanceiro::Recusa(QStringLiteral("Esta conta está cancelada!"));
    else if (conta.Prevista)
        recusa = TResultadoFinanceiro::Recusa(QStringLiteral("Esta conta é prevista!"));
    else if (Valor_Final(conta.Valor_Base, p.Desconto, conta.Multa, conta.Juros) > p.Recebido())
        // Changed since the panel opened (fine or interest added elsewhere).
        recusa = TResultadoFinanceiro::Recusa(QStringLiteral("Pagamento insuficiente!"));
    // When one of the checks above set a refusal, the transaction is committed with nothing
    // written and the refusal is returned.
    if (!recusa) {
        transacao.Confirmar();
        return recusa;
    }
    // Never negative here, since a smaller Recebido was refused above. For example, base 100,
    // discount 0, fine 2 and interest 1 give 103, and 110 received leaves a credit of 7.
    const TMoeda credito = p.Recebido() - Valor_Final(conta.Valor_Base, p.Desconto, conta.Multa, conta.Juros);

    // The register is opened in its own unit, where its closing looks for the opening
    // (an account of another unit is settled through the desk's register).
    caixa.Abrir_Caixa(caixa.Unidade_Do_Caixa(p.Ordem_Caixa, conta.Ordem_Filial), p.Ordem_Caixa);
    Passo(QStringLiteral("Baixar:caixa_aberto"));

    // The server's current-time expression is spliced into the statements as SQL text. The paid,
    // written and credit dates therefore come from the database clock, not the workstation.
    const QString agora = FConexao.Dialeto().AgoraServidor();
    // Only a transfer amount above 0 lets the bank account and its type (cut to 3 characters)
    // reach the account row; otherwise both are written as null.
    const bool transferencia = p.Conta > TMoeda();
    const bool parcelado = p.Parcelado > TMoeda();
    // The deferred due date is written at midnight, or null when nothing is deferred, both on the
    // account and on its child.
    const QVariant vencimento = parcelado ? QVariant(QDateTime(p.Vencimento_Parcelado, QTime(0, 0))) : QVariant();
    // The register it was settled through is kept: the reversal gives the money back there.
    TConsulta(FConexao, QStringLiteral(
        "UPDATE KV_Financeiro_Contas SET Data_Pagamento = %1, Ordem_Usuario_Pagamento = :usuario,"
        " Ordem_Caixa_Pgamento = :caixa, Valor_Dinheiro = :dinheiro, Ordem_Conta_Bancaria = :conta_bancaria,"
        " Tipo_Transf_Conta_Padrao = :tipo, Valor_Desconto = :desconto, Valor_Conta = :valor_conta,"
        " Valor_Debito = :debito, Valor_Credito = :credito, Valor_Parcelado = :parcelado,"
        " Valor_Parcelado_Vencimento = :vencimento WHERE Ordem = :ordem").arg(agora))
        .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
        .Param(QStringLiteral("caixa"), p.Ordem_Caixa)
        .Param(QStringLiteral("dinheiro"), p.Dinheiro)
        .Param(QStringLiteral("conta_bancaria"), transferencia ? QVariant(p.Ordem_Conta_Bancaria) : QVariant())
        .Param(QStringLiteral("tipo"), transferencia ? QVariant(TextoColuna(p.Tipo_Conta, 3)) : QVariant())
        .Param(QStringLiteral("desconto"), p.Desconto)
        .Param(QStringLiteral("valor_conta"), p.Conta)
        .Param(QStringLiteral("debito"), p.C_Debito)
        .Param(QStringLiteral("credito"), p.C_Credito)
        .Param(QStringLiteral("parcelado"), p.Parcelado)
        .Param(QStringLiteral("vencimento"), vencimento)
        .Param(QStringLiteral("ordem"), conta.Ordem)
        .Executar();
    Passo(QStringLiteral("Baixar:conta"));

    if (parcelado) {
        // Receivables describe the child by the settled installment's number and due date, while
        // payables reuse the account's description; either is cut to 50 characters below.
        const QString descricao = receber
            ? QStringLiteral("Originado da parc. %1 com venc. para %2")
                  .arg(conta.Parcela_Numero).arg(conta.Vencimento.toString(QStringLiteral("dd/MM/yyyy")))
            : conta.Descricao;
        // The child's Valor_Base is the deferred amount and Ordem_Pai is this account's key, which
        // the reversal uses to find it. An empty Nota is stored as null, otherwise as its integer
        // value.
        TConsulta(FConexao, QStringLiteral(
            "INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Pai, Ordem_Filial, Ordem_Caixa_Pgamento,"
            " Ordem_Cli_For, Descricao, Nota, Ordem_Categoria, Valor_Base, Ordem_Usuario_Gravou,"
            " Ordem_Usuario_Alterou, Data_Emissao, Data_Competencia, Data_Vencimento, Data_Gravado, Data_Alterado)"
            " VALUES (:pr, :pai, :filial, :caixa, :cli_for, :descricao, :nota, :categoria, :base, :usuario,"
            " :usuario, %1, :competencia, :vencimento, %1, %1)").arg(agora))
            .Param(QStringLiteral("pr"), FContas->Letra())
            .Param(QStringLiteral("pai"), conta.Ordem)
            .Param(QStringLiteral("filial"), conta.Ordem_Filial)
            .Param(QStringLiteral("caixa"), p.Ordem_Caixa)
            .Param(QStringLiteral("cli_for"), conta.Ordem_Cli_For)
            .Param(QStringLiteral("descricao"), TextoColuna(descricao, 50))
            .Param(QStringLiteral("nota"), conta.Nota.isEmpty() ? QVariant() : QVariant(conta.Nota.toInt()))
            .Param(QStringLiteral("categoria"), conta.Ordem_Categoria)
            .Param(QStringLiteral("base"), p.Parcelado)
            .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
            .Param(QStringLiteral("competencia"),
                   conta.Competencia.isValid() ? QVariant(QDateTime(conta.Competencia, QTime(0, 0))) : QVariant())
            .Param(QStringLiteral("vencimento"), vencimento)
            .Executar();
        Passo(QStringLiteral("Baixar:filha"));
    }

    // Money into the register for a receivable, out of it for a payable.
    auto sinal = [receber](TMoeda v) {
        // Each amount is made positive first, so a stored sign never matters: a payable's Dinheiro
        // 50 becomes -50, while a receivable's 50 stays 50.
        if (v < TMoeda())
            v = -v;
        return receber ? v : -v;
    };
    TValoresCaixa valores;
    valores.Dinheiro = sinal(p.Dinheiro);
    valores.Debito = sinal(p.C_Debito);
    valores.Credito = sinal(p.C_Credito);
    valores.Parcelado = sinal(p.Parcelado);
    valores.Banco = sinal(p.Conta);
    // The entry goes to the chosen register under the logged-in unit and carries this account's
    // key, with all five forms in one row.
    caixa.Registrar_Valor_No_Caixa(FSessao.OrdemUnidadeLogada(), p.Ordem_Caixa,
                                   receber ? QStringLiteral("REC") : QStringLiteral("PAG"), conta.Descricao,
                                   (receber ? QStringLiteral("Baixada conta do cliente. ")
                                            : QStringLiteral("Baixada conta do forn. ")) + conta.Nome_Cli_For,
                                   valores, conta.Ordem);
    Passo(QStringLiteral("Baixar:caixa"));

    // The credit row is written under the user's unit and this account's key; the reversal deletes
    // credits by that key.
    if (credito > TMoeda()) {
        TConsulta(FConexao, QStringLiteral(
            "INSERT INTO KV_Credito_Cli_For (Tela_Origem, Ordem_Financeiro_Contas, Ordem_Filial, Ordem_Cli_For,"
            " Descricao, Valor, Ordem_Usuario, Data) VALUES (:origem, :conta, :filial, :cli_for,"
            " 'Crédito Gerado', :valor, :usuario, %1)").arg(agora))
            .Param(QStringLiteral("origem"), receber ? OrigemCreditoReceber : OrigemCreditoPagar)
            .Param(QStringLiteral("conta"), conta.Ordem)
            .Param(QStringLiteral("filial"), FSessao.FOrdem_Unidade_Usuario.toInt())
            .Param(QStringLiteral("cli_for"), conta.Ordem_Cli_For)
            .Param(QStringLiteral("valor"), credito)
            .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
            .Executar();
        Passo(QStringLiteral("Baixar:credito"));
    }
    transacao.Confirmar();
    return TResultadoFinanceiro::Sucesso();
}
