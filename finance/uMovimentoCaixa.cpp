/*
 * Handles the cash-register movement screen: choosing a register, opening or closing it,
 * previewing a balance and writing a typed movement. Selecionar reads permissions, the closing
 * register and today's balance into a TSelecaoCaixa. The screen passes that TSelecaoCaixa back to
 * Abrir_Fechar, which acts on its button caption. Confirmar checks a TMovimento and writes its
 * cash entries, plus a bank-account row for account transfers, inside one TTransacao. Every rule
 * about register state, permissions and entries goes through the FCaixa member, built on the same
 * connection and session as this class.
 */
#include "uMovimentoCaixa.h"

#include "uRecebimentoBalcao.h"
#include "uTextoFinanceiro.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

namespace {
// Magnitude of an amount, comparing against the default TMoeda as zero: -30,00 gives 30,00 and
// 30,00 stays 30,00.
TMoeda Absoluto(TMoeda v) { return v < TMoeda() ? -v : v; }
} // namespace

TMovimentoCaixa::TMovimentoCaixa(TConexao& conexao, TParametrosSQL& sessao)
    : FConexao(conexao), FSessao(sessao), FCaixa(conexao, sessao)
{
}

TSelecaoCaixa TMovimentoCaixa::Selecionar(int ordemCaixa)
{
    TSelecaoCaixa s;
    // Zero or negative means no register was chosen in the combo, so nothing else is read.
    if (ordemCaixa <= 0) {
        s.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Selecione uma caixa!"));
        return s;
    }
    if (!FCaixa.Validar_Permissao_Caixa(ordemCaixa, QStringLiteral("Movimentar"))) {
        s.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Sem permissão para movimentaro esse caixa!"));
        return s;
    }
    // The balance is shown unless the user holds "Ocultar_Saldo" on this register, so the
    // permission check is inverted here.
    s.Mostrar_Saldo = !FCaixa.Validar_Permissao_Caixa(ordemCaixa, QStringLiteral("Ocultar_Saldo"));
    // The self-join gets the closing register's Ordem and its name in one query; with the LEFT
    // JOIN, a register without one still gives a row, with NULLs.
    TConsulta q(FConexao, QStringLiteral("SELECT CxO.Ordem_Caixa_Fechamento, CxD.Nome Nome_Cx_D FROM KV_Caixas CxO"
                                         " LEFT JOIN KV_Caixas CxD ON CxO.Ordem_Caixa_Fechamento = CxD.Ordem"
                                         " WHERE CxO.Ordem = :caixa"));
    q.Param(QStringLiteral("caixa"), ordemCaixa);
    if (q.Abrir()) {
        // A NULL closing register becomes -1. If no row is found, the default -1 stays, and the
        // button below is hidden either way.
        s.Ordem_Caixa_Fechamento = q.Nulo(QStringLiteral("Ordem_Caixa_Fechamento"))
            ? -1 : q.Inteiro(QStringLiteral("Ordem_Caixa_Fechamento"));
        s.Nome_Caixa_Destino = q.Texto(QStringLiteral("Nome_Cx_D"));
    }
    s.Mostrar_Botao = s.Ordem_Caixa_Fechamento > 0;
    // Only today's cash balance is shown, as returned by TCaixa for FCaixa.Hoje().
    s.Saldo = FCaixa.Saldo_Dinheiro(ordemCaixa, FCaixa.Hoje());
    s.Estado = FCaixa.Caixa_Aberto(ordemCaixa);
    // The caption set here is what Abrir_Fechar compares later, so both "Fechar Caixa" spellings
    // must stay equal. The movement group is enabled only in the Aberto state.
    switch (s.Estado) {
    case TEstadoCaixa::Ocioso:
        s.Status = QStringLiteral("Caixa Ocioso");
        s.Botao = QStringLiteral("Abrir Caixa");
        break;
    case TEstadoCaixa::Aberto:
        s.Status = QStringLiteral("Caixa Aberto");
        s.Botao = QStringLiteral("Fechar Caixa");
        s.Mostrar_Movimento = true;
        break;
    case TEstadoCaixa::Fechado:
        s.Status = QStringLiteral("Caixa Fechado");
        s.Botao = QStringLiteral("Abrir Caixa");
        break;
    }
    return s;
}

TResultadoFinanceiro TMovimentoCaixa::Abrir_Fechar(const TSelecaoCaixa& selecao, int ordemCaixa,
                                                   const QString& textoCaixa)
{
    const int unidade = FSessao.OrdemUnidadeLogada();
    // The decision rests on the caption alone. Any caption other than "Fechar Caixa" opens the
    // register.
    if (selecao.Botao == QStringLiteral("Fechar Caixa")) {
        // Closing runs only after Verificar_Fechamento passes, and its refusal is returned
        // unchanged. The closing register and its name come from the earlier Selecionar.
        const TResultadoFinanceiro r = FCaixa.Verificar_Fechamento(ordemCaixa);
        if (!r)
            return r;
        return FCaixa.Fechar_Caixa(unidade, ordemCaixa, selecao.Ordem_Caixa_Fechamento, textoCaixa,
                                   selecao.Nome_Caixa_Destino);
    }
    FCaixa.Abrir_Caixa(unidade, ordemCaixa);
    return TResultadoFinanceiro::Sucesso();
}

TMoeda TMovimentoCaixa::Saldo_Apos(TMoeda atual, TTipoMovimento tipo, const QString& valor)
{
    // Text that cannot be read leaves the balance unchanged, so the preview never jumps while the
    // user types. Example: atual 100,00, Debito, "abc" gives 100,00.
    const std::optional<TMoeda> lido = Ler_Valor(valor);
    if (!lido)
        return atual;
    const TMoeda a = *lido;
    if (tipo == TTipoMovimento::Credito)
        return atual + a;
    // A debit subtracts the magnitude. Example: atual 100,00, Debito, "30,00" gives 70,00. Any
    // other type, including Nenhum, leaves atual as it is.
    if (tipo == TTipoMovimento::Debito)
        return atual - Absoluto(a);
    return atual;
}

TResultadoFinanceiro TMovimentoCaixa::Confirmar(const TMovimento& m)
{
    // Checks run in this order, and only the first refusal is returned, with the name of the field
    // to focus.
    if (m.Tipo == TTipoMovimento::Nenhum)
        return TResultadoFinanceiro::Recusa(QStringLiteral("Tipo de movimentação não deinido!"), QStringLiteral("CBoxTipoMov"));
    if (m.Valor.trimmed().isEmpty())
        return TResultadoFinanceiro::Recusa(QStringLiteral("Valor não deinido!"), QStringLiteral("EdtMovValor"));
    if (m.Descricao.trimmed().isEmpty())
        return TResultadoFinanceiro::Recusa(QStringLiteral("Descrição não deinido!"), QStringLiteral("EdtDescricaoCaixa"));
    // "-", "+" or "," alone is no amount: refused rather than written as a zero entry.
    const std::optional<TMoeda> lido = Ler_Valor(m.Valor);
    if (!lido)
        return TResultadoFinanceiro::Recusa(TMoeda::MensagemInvalido(), QStringLiteral("EdtMovValor"));
    // Permission depends on the kind of debit: "Apenas_retira" for a plain withdrawal,
    // "Transferir" for both kinds of transfer.
    const bool debito = m.Tipo == TTipoMovimento::Debito;
    if (debito) {
        if (m.Debito == TInfoDebito::Apenas_Retira) {
            if (!FCaixa.Validar_Permissao_Caixa(m.Ordem_Caixa, QStringLiteral("Apenas_retira")))
                return TResultadoFinanceiro::Recusa(QStringLiteral("Sem permissão para Apenas retira!"));
        } else if (!FCaixa.Validar_Permissao_Caixa(m.Ordem_Caixa, QStringLiteral("Transferir"))) {
            return TResultadoFinanceiro::Recusa(QStringLiteral("Sem permissão para transferir do caixa: ") + m.Texto_Caixa
                                                + QLatin1Char('!'));
        }
        // Money never leaves for nowhere.
        if (m.Debito == TInfoDebito::Transfere_Caixa && (m.Ordem_Unidade <= 0 || m.Ordem_Caixa_Destino <= 0))
            return TResultadoFinanceiro::Recusa(QStringLiteral("Informe o caixa!"), QStringLiteral("CBoxCaixaDestino"));
        if (m.Debito == TInfoDebito::Transfere_Conta && m.Ordem_Conta <= 0)
            return TResultadoFinanceiro::Recusa(QStringLiteral("Informe o banco!"), QStringLiteral("CBoxContaDestino"));
    }

    // No write happens before this point, so every refusal above leaves the database untouched.
    const int unidade = FSessao.OrdemUnidadeLogada();
    const TMoeda a = *lido;
    // The entries below are committed only by transacao.Confirmar(). Neither exit path reaches it
    // until every write of the movement is done.
    TTransacao transacao(FConexao);
    // A register in the Fechado state is reopened before an entry is written into it. An Ocioso
    // register is not opened here.
    if (FCaixa.Caixa_Aberto(m.Ordem_Caixa) == TEstadoCaixa::Fechado)
        FCaixa.Abrir_Caixa(unidade, m.Ordem_Caixa);
    TValoresCaixa valores;
    if (!debito) {
        valores.Dinheiro = a;   // a credit goes as typed, sign included
        // A credit is a single "SUP" entry, linked to no account (0).
        FCaixa.Registrar_Valor_No_Caixa(unidade, m.Ordem_Caixa, QStringLiteral("SUP"), m.Descricao, QString(), valores, 0);
        transacao.Confirmar();
        return TResultadoFinanceiro::Sucesso();
    }
    // A debit leaves the source register as a negative amount. Example: 50,00 is written as
    // -50,00.
    valores.Dinheiro = -Absoluto(a);
    switch (m.Debito) {
    case TInfoDebito::Apenas_Retira:
        FCaixa.Registrar_Valor_No_Caixa(unidade, m.Ordem_Caixa, QStringLiteral("MM"), m.Descricao, QString(), valores, 0);
        break;
    case TInfoDebito::Transfere_Caixa: {
        FCaixa.Registrar_Valor_No_Caixa(unidade, m.Ordem_Caixa, QStringLiteral("TPX"), m.Descricao,
                                        QStringLiteral("Transferido para o caixa ") + m.Texto_Caixa_Destino, valores, 0);
        // The destination register is opened in the destination's own unit before it receives its
        // "TDX" entry of the positive amount. The two entries therefore mirror each other: -50,00
        // out, +50,00 in.
        FCaixa.Abrir_Caixa(m.Ordem_Unidade, m.Ordem_Caixa_Destino);
        TValoresCaixa entrada;
        entrada.Dinheiro = Absoluto(a);
        FCaixa.Registrar_Valor_No_Caixa(m.Ordem_Unidade, m.Ordem_Caixa_Destino, QStringLiteral("TDX"), m.Descricao,
                                        QStringLiteral("Recebido do caixa ") + m.Texto_Caixa, entrada, 0);
        break;
    }
    case TInfoDebito::Transfere_Conta:
        FCaixa.Registrar_Valor_No_Caixa(unidade, m.Ordem_Caixa, QStringLiteral("TPB"), m.Descricao,
                                        QStringLiteral("Transferido para a conta ") + m.Texto_Conta, valores, 0);
        // The account side of the transfer is a credit ('C') row of type 'TDX' in the bank
        // movement table. It carries the source register and the positive amount.
        TConsulta(FConexao, QStringLiteral(
            "INSERT INTO KV_Movimento_Conta_Bancaria (Ordem_Filial, Ordem_Caixa, Ordem_Conta, Tipo, Credito_Debido,"
            " Descricao, Descricao_Auto, Valor_Lancamento)"
            " VALUES (:filial, :caixa, :conta, 'TDX', 'C', :descricao, :descricao_auto, :valor)"))
            .Param(QStringLiteral("filial"), unidade)
            .Param(QStringLiteral("caixa"), m.Ordem_Caixa)
            .Param(QStringLiteral("conta"), m.Ordem_Conta)
            .Param(QStringLiteral("descricao"), TextoColuna(m.Descricao, 60))
            .Param(QStringLiteral("descricao_auto"), TextoColuna(QStringLiteral("Recebido do caixa ") + m.Texto_Caixa, 60))
            .Param(QStringLiteral("valor"), Absoluto(a))
            .Executar();
        break;
    }
    transacao.Confirmar();
    return TResultadoFinanceiro::Sucesso();
}
