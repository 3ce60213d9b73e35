/*
 * Runs the cash registers and the account operations that move money through them. Opening writes
 * an "ABR" row carrying the day's cash balance, and Sql_Saldo_Dinheiro sums cash only from the
 * latest opening on, so each opening starts a new window. Closing moves that balance to another
 * register with a "FEC" and an "MM" row. Settled amounts enter KV_Financeiro_Caixa through
 * Registrar_Valor_No_Caixa, and the reversal writes a "DES" row with the opposite signs. Opening
 * and closing take a "caixa:" lock per register, and cancelling and reversing take the same
 * "conta:" lock as settlement, each inside a transaction.
 */
#include "uCaixa.h"

#include "uTextoFinanceiro.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uDialogos.h"

#include <QDateTime>
#include <algorithm>

namespace {

// A day is the half-open range from its midnight to the next: day D gives [D 00:00, D+1 00:00), so
// an entry at 23:59 counts and one at the next midnight does not.
QDateTime Inicio(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
QDateTime Fim(const QDate& d) { return QDateTime(d.addDays(1), QTime(0, 0)); }

// Opening and closing share this one lock name per register, so they take turns on the same
// register.
QString Recurso(int ordemCaixa) { return QStringLiteral("caixa:") + QString::number(ordemCaixa); }

// The flags of KV_Usuario_Caixas: the only names that may reach the statement.
QString FlagPermissao(const QString& campo)
{
    static const QStringList flags = {QStringLiteral("Visualizar"), QStringLiteral("Movimentar"),
                                      QStringLiteral("Ocultar_Saldo"), QStringLiteral("Apenas_retira"),
                                      QStringLiteral("Transferir"), QStringLiteral("Fechar"),
                                      QStringLiteral("Receber"), QStringLiteral("Pagar")};
    // Names are matched case-insensitively after trimming, and the list's own spelling is
    // returned, so " receber " yields "Receber".
    for (const QString& f : flags)
        if (f.compare(campo.trimmed(), Qt::CaseInsensitive) == 0)
            return f;
    // An unknown name gives an empty string, which Validar_Permissao_Caixa turns into a refusal
    // before any query.
    return {};
}

// Each account operation asks first and returns false, writing nothing, when the user declines.
bool Confirmou() { return Dialogos().Pergunta(QStringLiteral("Confirmar?"), QStringLiteral("Atenção!")); }

} // namespace

TCaixa::TCaixa(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

QDate TCaixa::Hoje()
{
    // The day comes from the server clock, so every workstation agrees on which openings are
    // today's; the local date is used only when no valid date is read.
    TConsulta q(FConexao, QStringLiteral("SELECT %1 Agora").arg(FConexao.Dialeto().AgoraServidor()));
    q.Abrir();
    const QDate d = q.Data(QStringLiteral("Agora"));
    return d.isValid() ? d : QDate::currentDate();
}

int TCaixa::Unidade_Do_Caixa(int pOrdem_Caixa, int senao)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Ordem_Filial FROM KV_Caixas WHERE Ordem = :caixa"));
    q.Param(QStringLiteral("caixa"), pOrdem_Caixa);
    // senao is returned both when the register does not exist and when its branch is null.
    return q.Abrir() && !q.Nulo(QStringLiteral("Ordem_Filial")) ? q.Inteiro(QStringLiteral("Ordem_Filial")) : senao;
}

// For example, with openings today at 08:00 and 14:00, only the 14:00 one bounds the window. A 100
// entry at 10:00 is then left out, and a 30 entry at 15:00 counts along with the opening's own
// amount. With no opening today the joined row is all null and the whole day is summed.
QString TCaixa::Sql_Saldo_Dinheiro()
{
    // The window starts at the latest "ABR" of the date, inclusive. Entries of the same
    // instant as that opening are told apart by their Ordem: only those written with or
    // after it count, so a carried balance is never added twice.
    return QStringLiteral(
        "SELECT COALESCE(SUM(C.Dinheiro), 0) Saldo_Dinheiro"
        "  FROM KV_Financeiro_Caixa C"
        "  LEFT JOIN (SELECT A.Data, A.Ordem FROM KV_Financeiro_Caixa A"
        "              WHERE A.Ordem_Caixa = :caixa AND A.Tipo_Movimento = 'ABR'"
        "                AND A.Data >= :inicio AND A.Data < :fim"
        "              ORDER BY A.Data DESC, A.Ordem DESC LIMIT 1) U ON 1 = 1"
        " WHERE C.Ordem_Caixa = :caixa AND C.Data >= :inicio AND C.Data < :fim"
        "   AND C.Data >= COALESCE(U.Data, :inicio)"
        "   AND (U.Ordem IS NULL OR C.Data > U.Data OR C.Ordem >= U.Ordem)");
}

TMoeda TCaixa::Saldo_Dinheiro(int pOrdem_Caixa, const QDate& pData)
{
    TConsulta q(FConexao, Sql_Saldo_Dinheiro());
    q.Param(QStringLiteral("caixa"), pOrdem_Caixa)
        .Param(QStringLiteral("inicio"), Inicio(pData))
        .Param(QStringLiteral("fim"), Fim(pData));
    // Only the Dinheiro column is summed; card, deferred and bank amounts never enter the balance
    // that is carried or moved.
    return q.Abrir() ? q.Moeda(QStringLiteral("Saldo_Dinheiro")) : TMoeda();
}

bool TCaixa::Validar_Permissao_Caixa(int pOrdem_Caixa, const QString& pCampo)
{
    const QString flag = FlagPermissao(pCampo);
    if (flag.isEmpty())
        return false;
    // The flag is spliced in as a column name, which FlagPermissao limits to its list. A missing
    // user row or a null flag reads as 0 and gives false.
    TConsulta q(FConexao, QStringLiteral("SELECT COALESCE(%1, 0) Valor FROM KV_Usuario_Caixas"
                                         " WHERE Ordem_Caixa = :caixa AND Ordem_Usuario = :usuario LIMIT 1")
                              .arg(flag));
    q.Param(QStringLiteral("caixa"), pOrdem_Caixa).Param(QStringLiteral("usuario"), FSessao.OrdemUsuario());
    return q.Abrir() && q.Bool(QStringLiteral("Valor"));
}

// Unlike AberturaEmAberto this ignores the branch. With no opening today the register is Ocioso;
// when today's latest opening is still unclosed it is Aberto.
TEstadoCaixa TCaixa::Caixa_Aberto(int pOrdem_Caixa)
{
    const QDate hoje = Hoje();
    TConsulta q(FConexao, QStringLiteral("SELECT Fechado FROM KV_Financeiro_Caixa_Aberto_Fechado"
                                         " WHERE Ordem_Caixa = :caixa AND Aberto >= :inicio AND Aberto < :fim"
                                         " ORDER BY Aberto DESC, Ordem DESC LIMIT 1"));
    q.Param(QStringLiteral("caixa"), pOrdem_Caixa)
        .Param(QStringLiteral("inicio"), Inicio(hoje))
        .Param(QStringLiteral("fim"), Fim(hoje));
    if (!q.Abrir())
        return TEstadoCaixa::Ocioso;
    return q.Nulo(QStringLiteral("Fechado")) ? TEstadoCaixa::Aberto : TEstadoCaixa::Fechado;
}

int TCaixa::AberturaEmAberto(int pOrdem_Filial, int pOrdem_Caixa, const QDate& hoje)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Ordem FROM KV_Financeiro_Caixa_Aberto_Fechado"
                                         " WHERE Ordem_Filial = :filial AND Ordem_Caixa = :caixa"
                                         "   AND Aberto >= :inicio AND Aberto < :fim AND Fechado IS NULL"
                                         " ORDER BY Aberto DESC, Ordem DESC LIMIT 1"));
    q.Param(QStringLiteral("filial"), pOrdem_Filial)
        .Param(QStringLiteral("caixa"), pOrdem_Caixa)
        .Param(QStringLiteral("inicio"), Inicio(hoje))
        .Param(QStringLiteral("fim"), Fim(hoje));
    // 0 means there is no unclosed opening today for that branch and register; openings left
    // unclosed on earlier days do not count.
    return q.Abrir() ? q.Inteiro(QStringLiteral("Ordem")) : 0;
}

bool TCaixa::Abrir_Caixa(int pOrdem_Filial, int pOrdem_Caixa)
{
    TTransacao transacao(FConexao);
    // Check and insert under the register's lock: two workstations never both open it.
    transacao.Travar(Recurso(pOrdem_Caixa));
    const QDate hoje = Hoje();
    // If the register is already open today, the transaction ends with nothing written and the
    // call still reports true, as it does on every path.
    if (AberturaEmAberto(pOrdem_Filial, pOrdem_Caixa, hoje) > 0) {
        transacao.Confirmar();
        return true;
    }
    // The balance is read before the opening row is written. For example, 40 in cash written
    // earlier today makes the opening carry 40; those earlier rows fall before the new window, so
    // the balance stays 40 rather than 80.
    const TMoeda saldo = Saldo_Dinheiro(pOrdem_Caixa, hoje);
    const QString agora = FConexao.Dialeto().AgoraServidor();
    TConsulta(FConexao, QStringLiteral("INSERT INTO KV_Financeiro_Caixa_Aberto_Fechado (Ordem_Filial, Ordem_Caixa, Aberto)"
                                       " VALUES (:filial, :caixa, %1)").arg(agora))
        .Param(QStringLiteral("filial"), pOrdem_Filial)
        .Param(QStringLiteral("caixa"), pOrdem_Caixa)
        .Executar();
    Passo(QStringLiteral("Abrir_Caixa:abertura"));
    // Tipo_Movimento takes its default "ABR": a new balance window starts here.
    TConsulta(FConexao, QStringLiteral("INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Descricao, Dinheiro, Data)"
                                       " VALUES (:filial, :caixa, 'Abertura do Caixa', :dinheiro, %1)").arg(agora))
        .Param(QStringLiteral("filial"), pOrdem_Filial)
        .Param(QStringLiteral("caixa"), pOrdem_Caixa)
        .Param(QStringLiteral("dinheiro"), saldo)
        .Executar();
    transacao.Confirmar();
    return true;
}

TResultadoFinanceiro TCaixa::Fechar_Caixa(int pOrdem_Filial, int pOrdem_Cx_O, int pOrdem_Cx_D,
                                          const QString& pNome_Cx_O, const QString& pNome_Cx_D)
{
    TTransacao transacao(FConexao);
    // Both registers locked, always in the same order, so two crossed closings wait
    // for each other instead of deadlocking.
    transacao.Travar(Recurso(std::min(pOrdem_Cx_O, pOrdem_Cx_D)));
    // When both are the same register it is locked once.
    if (pOrdem_Cx_O != pOrdem_Cx_D)
        transacao.Travar(Recurso(std::max(pOrdem_Cx_O, pOrdem_Cx_D)));
    const QDate hoje = Hoje();
    // Checked first: a refused closing leaves nothing behind, not even the closing
    // register's opening.
    if (AberturaEmAberto(pOrdem_Filial, pOrdem_Cx_O, hoje) <= 0) {
        transacao.Confirmar();
        return TResultadoFinanceiro::Recusa(QStringLiteral("Caixa não aberto!"));
    }
    // The destination is opened first, so the moved balance lands at or after its opening and
    // counts in its window.
    Abrir_Caixa(pOrdem_Filial, pOrdem_Cx_D);
    Passo(QStringLiteral("Fechar_Caixa:destino_aberto"));
    // The balance is read before the closing rows are written, so it is the amount being emptied.
    // A balance of 250 gives -250 here and +250 on the destination; a balance of -30 gives +30 and
    // -30.
    const TMoeda saldo = Saldo_Dinheiro(pOrdem_Cx_O, hoje);
    const QString agora = FConexao.Dialeto().AgoraServidor();
    // This closes every unclosed opening of the register in that branch, not only today's.
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Financeiro_Caixa_Aberto_Fechado SET Fechado = %1"
                                       " WHERE Ordem_Filial = :filial AND Ordem_Caixa = :caixa AND Fechado IS NULL")
                            .arg(agora))
        .Param(QStringLiteral("filial"), pOrdem_Filial)
        .Param(QStringLiteral("caixa"), pOrdem_Cx_O)
        .Executar();
    Passo(QStringLiteral("Fechar_Caixa:fechado"));
    // The register ends at 0 whatever the sign of its balance; the closing register
    // receives the balance as it was.
    const QString sql = QStringLiteral(
        "INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Tipo_Movimento, Descricao, Dinheiro, Data)"
        " VALUES (:filial, :caixa, :tipo, :descricao, :dinheiro, %1)").arg(agora);
    TConsulta(FConexao, sql)
        .Param(QStringLiteral("filial"), pOrdem_Filial)
        .Param(QStringLiteral("caixa"), pOrdem_Cx_O)
        .Param(QStringLiteral("tipo"), QStringLiteral("FEC"))
        .Param(QStringLiteral("descricao"), TextoColuna(QStringLiteral("Fec. para o Caixa ") + pNome_Cx_D, 50))
        .Param(QStringLiteral("dinheiro"), -saldo)
        .Executar();
    Passo(QStringLiteral("Fechar_Caixa:origem"));
    TConsulta(FConexao, sql)
        .Param(QStringLiteral("filial"), pOrdem_Filial)
        .Param(QStringLiteral("caixa"), pOrdem_Cx_D)
        .Param(QStringLiteral("tipo"), QStringLiteral("MM"))
        .Param(QStringLiteral("descricao"), TextoColuna(QStringLiteral("Fec. do Caixa ") + pNome_Cx_O, 50))
        .Param(QStringLiteral("dinheiro"), saldo)
        .Executar();
    transacao.Confirmar();
    return TResultadoFinanceiro::Sucesso();
}

TResultadoFinanceiro TCaixa::Verificar_Fechamento(int pOrdem_Caixa)
{
    // Permission is checked before state. An idle register (no opening today) passes, so only one
    // already closed today is refused.
    if (!Validar_Permissao_Caixa(pOrdem_Caixa, QStringLiteral("Fechar")))
        return TResultadoFinanceiro::Recusa(QStringLiteral("Sem permissão para o caixa!"));
    if (Caixa_Aberto(pOrdem_Caixa) == TEstadoCaixa::Fechado)
        return TResultadoFinanceiro::Recusa(QStringLiteral("Caixa Já Fechado!"));
    return TResultadoFinanceiro::Sucesso();
}

int TCaixa::Registrar_Valor_No_Caixa(int pOrdem_Fi, int pOrdem_Cx, const QString& pTipo, const QString& pDesc,
                                     const QString& pDescAuto, const TValoresCaixa& pValores, int pOrdem_Conta)
{
    // The caller supplies the signs. The type is cut to 3 characters and both descriptions to 50,
    // and the new row's key is returned, or -1 when none comes back.
    TConsulta q(FConexao, QStringLiteral(
        "INSERT INTO KV_Financeiro_Caixa (Ordem_Filial, Ordem_Caixa, Tipo_Movimento, Descricao, Descricao_Auto,"
        " Dinheiro, Cartao_Debito, Cartao_Credito, Parcelamento, Conta_Bancaria, Ordem_Financeiro_Contas, Data)"
        " VALUES (:filial, :caixa, :tipo, :descricao, :descricao_auto, :dinheiro, :debito, :credito,"
        " :parcelamento, :banco, :conta, %1) RETURNING Ordem").arg(FConexao.Dialeto().AgoraServidor()));
    q.Param(QStringLiteral("filial"), pOrdem_Fi)
        .Param(QStringLiteral("caixa"), pOrdem_Cx)
        .Param(QStringLiteral("tipo"), TextoColuna(pTipo, 3))
        .Param(QStringLiteral("descricao"), TextoColuna(pDesc, 50))
        .Param(QStringLiteral("descricao_auto"), TextoColuna(pDescAuto, 50))
        .Param(QStringLiteral("dinheiro"), pValores.Dinheiro)
        .Param(QStringLiteral("debito"), pValores.Debito)
        .Param(QStringLiteral("credito"), pValores.Credito)
        .Param(QStringLiteral("parcelamento"), pValores.Parcelado)
        .Param(QStringLiteral("banco"), pValores.Banco)
        .Param(QStringLiteral("conta"), pOrdem_Conta);
    return q.Abrir() ? q.Inteiro(QStringLiteral("Ordem")) : -1;
}

QList<TItemCadastro> TCaixa::Carregar_Combos_Caixas(int pOrdem_Filial, bool Vazio, int pNot_Ordem_Caixa)
{
    QList<TItemCadastro> itens;
    // An optional blank item comes first. The rest are the branch's active registers that this
    // user may view, sorted by name, with one register optionally left out.
    if (Vazio)
        itens.append(TItemCadastro{});
    QString sql = QStringLiteral("SELECT C.Ordem, C.Codigo, C.Nome FROM KV_Caixas C"
                                 " INNER JOIN KV_Usuario_Caixas UC ON C.Ordem = UC.Ordem_Caixa"
                                 "   AND UC.Visualizar = 1 AND UC.Ordem_Usuario = :usuario"
                                 " WHERE C.Ordem_Filial = :filial AND COALESCE(C.Inativo, 0) = 0");
    if (pNot_Ordem_Caixa > 0)
        sql += QStringLiteral(" AND C.Ordem <> :exceto");
    sql += QStringLiteral(" ORDER BY C.Nome");
    try {
        TConsulta q(FConexao, sql);
        q.Param(QStringLiteral("usuario"), FSessao.OrdemUsuario()).Param(QStringLiteral("filial"), pOrdem_Filial);
        if (pNot_Ordem_Caixa > 0)
            q.Param(QStringLiteral("exceto"), pNot_Ordem_Caixa);
        q.Executar();
        while (q.Proximo())
            itens.append({q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Codigo")),
                          q.Texto(QStringLiteral("Nome"))});
    } catch (const TErroBanco&) {
        // A list that cannot be read leaves the combo empty.
        itens.clear();
        if (Vazio)
            itens.append(TItemCadastro{});
    }
    return itens;
}

namespace {

// This is the lock name settlement uses, so cancelling, reversing and settling one account take
// turns.
QString Trava(int ordemConta) { return QStringLiteral("conta:") + QString::number(ordemConta); }

void Recusar(TResultadoFinanceiro* recusa, const QString& mensagem)
{
    // A null pointer is allowed; the refusal is then seen only as the false return.
    if (recusa)
        *recusa = TResultadoFinanceiro::Recusa(mensagem);
}

} // namespace

bool TCaixa::Cancelar_Conta(int pOrdem_Conta, int pOrdem_Usuario, const QString& pMotivo, TResultadoFinanceiro* recusa)
{
    if (!Confirmou())
        return false;
    Passo(QStringLiteral("Cancelar_Conta:travando"));
    TTransacao transacao(FConexao);
    // Decided on the account as it is now, under the lock settlement takes: a grid read
    // before another desk settled it cannot cancel a settled account.
    transacao.Travar(Trava(pOrdem_Conta));
    TConsulta conta(FConexao, QStringLiteral("SELECT Data_Pagamento, Cancelada_Data, Cancelada_Motivo"
                                             " FROM KV_Financeiro_Contas WHERE Ordem = :conta"));
    conta.Param(QStringLiteral("conta"), pOrdem_Conta);
    QString mensagem;
    // The checks run in this order, so a settled account that was also cancelled reports the
    // settlement. "Cancelled" means either a cancel date or a non-empty reason.
    if (!conta.Abrir())
        mensagem = QStringLiteral("Conta não encontrada!");
    else if (!conta.Nulo(QStringLiteral("Data_Pagamento")))
        mensagem = QStringLiteral("Esta conta já foi baixada!");
    else if (!conta.Nulo(QStringLiteral("Cancelada_Data")) || !conta.Texto(QStringLiteral("Cancelada_Motivo")).isEmpty())
        mensagem = QStringLiteral("Esta conta já está cancelada!");
    if (!mensagem.isEmpty()) {
        // A refusal commits the empty transaction before reporting, ending it with nothing
        // written.
        transacao.Confirmar();
        Recusar(recusa, mensagem);
        return false;
    }
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Financeiro_Contas SET Cancelada_Data = %1,"
                                       " Cancelada_Ordem_Usuario = :usuario, Cancelada_Motivo = :motivo"
                                       " WHERE Ordem = :conta").arg(FConexao.Dialeto().AgoraServidor()))
        .Param(QStringLiteral("usuario"), pOrdem_Usuario)
        .Param(QStringLiteral("motivo"), TextoColuna(pMotivo, -1))
        .Param(QStringLiteral("conta"), pOrdem_Conta)
        .Executar();
    Passo(QStringLiteral("Cancelar_Conta:cancelada"));
    transacao.Confirmar();
    return true;
}

bool TCaixa::Estornar_Conta_Cancelada(int pOrdem_Conta)
{
    if (!Confirmou())
        return false;
    // There is no transaction, lock or state check here: the three cancellation fields are cleared
    // whatever the account holds, and the call returns true once confirmed.
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Financeiro_Contas SET Cancelada_Data = NULL,"
                                       " Cancelada_Ordem_Usuario = NULL, Cancelada_Motivo = NULL"
                                       " WHERE Ordem = :conta"))
        .Param(QStringLiteral("conta"), pOrdem_Conta)
        .Executar();
    return true;
}

bool TCaixa::Estoque_Baixa_Conta(int pOrdem_Conta, TResultadoFinanceiro* recusa)
{
    if (!Confirmou())
        return false;
    TTransacao transacao(FConexao);
    // Two workstations reversing the same account would otherwise both read the
    // settlement and write two reversing entries.
    transacao.Travar(Trava(pOrdem_Conta));
    TConsulta conta(FConexao, QStringLiteral(
        "SELECT Pagar_Receber, Ordem_Caixa_Pgamento, Valor_Dinheiro, Valor_Credito, Valor_Debito,"
        " Valor_Parcelado, Valor_Conta, Descricao, Descricao_Auto, Data_Pagamento FROM KV_Financeiro_Contas"
        " WHERE Ordem = :conta"));
    conta.Param(QStringLiteral("conta"), pOrdem_Conta);
    // Read under the lock: an account already reversed (by another desk) is left alone.
    if (!conta.Abrir() || conta.Nulo(QStringLiteral("Data_Pagamento"))) {
        transacao.Confirmar();
        return false;
    }
    // A paid payable gives the money back to the register; a received receivable takes it out.
    const bool pagar = conta.Texto(QStringLiteral("Pagar_Receber")).trimmed().compare(QStringLiteral("P"), Qt::CaseInsensitive) == 0;
    // These signs are the inverse of Baixar's: a receivable settled with 100 in cash gets -100
    // here, and a payable gets +100. Stored signs are dropped first.
    auto estorno = [&](const char* coluna) {
        TMoeda v = conta.Moeda(QLatin1String(coluna));
        if (v < TMoeda())
            v = -v;
        return pagar ? v : -v;
    };
    TValoresCaixa valores;
    valores.Dinheiro = estorno("Valor_Dinheiro");
    valores.Credito = estorno("Valor_Credito");
    valores.Debito = estorno("Valor_Debito");
    valores.Parcelado = estorno("Valor_Parcelado");
    valores.Banco = estorno("Valor_Conta");
    // A deferred remainder settled meanwhile is money received on its own: deleting it
    // would orphan its cash entry and credit. It is reversed first.
    TConsulta filha(FConexao, QStringLiteral("SELECT Descricao, Data_Vencimento FROM KV_Financeiro_Contas"
                                             " WHERE Ordem_Pai = :conta AND Data_Pagamento IS NOT NULL ORDER BY Ordem"));
    filha.Param(QStringLiteral("conta"), pOrdem_Conta);
    // Any settled child blocks the whole reversal; the first one by Ordem is named in the message.
    if (filha.Abrir()) {
        transacao.Confirmar();
        Recusar(recusa, QStringLiteral("Estorne primeiro a parcela \"%1\" (venc. %2), que já foi baixada!")
                            .arg(filha.Texto(QStringLiteral("Descricao")),
                                 filha.Data(QStringLiteral("Data_Vencimento")).toString(QStringLiteral("dd/MM/yyyy"))));
        return false;
    }
    // The register, descriptions and amounts are read before the update clears the settlement. The
    // reversing entry goes to the register the account was settled through.
    const int caixa = conta.Inteiro(QStringLiteral("Ordem_Caixa_Pgamento"));
    const QString descricao = conta.Texto(QStringLiteral("Descricao"));
    const QString descricaoAuto = conta.Texto(QStringLiteral("Descricao_Auto"));

    const QVariantMap p{{QStringLiteral("conta"), pOrdem_Conta}};
    TConsulta(FConexao, QStringLiteral(
        "UPDATE KV_Financeiro_Contas SET Data_Pagamento = NULL, Ordem_Usuario_Pagamento = NULL,"
        " Valor_Dinheiro = NULL, Ordem_Conta_Bancaria = NULL, Tipo_Transf_Conta_Padrao = NULL,"
        " Valor_Conta = NULL, Valor_Debito = NULL, Valor_Credito = NULL, Valor_Parcelado = NULL,"
        " Valor_Parcelado_Vencimento = NULL WHERE Ordem = :conta")).Params(p).Executar();
    Passo(QStringLiteral("Estoque_Baixa_Conta:baixa_limpa"));
    // Credits are removed by the account key they were written with.
    TConsulta(FConexao, QStringLiteral("DELETE FROM KV_Credito_Cli_For WHERE Ordem_Financeiro_Contas = :conta"))
        .Params(p).Executar();
    Passo(QStringLiteral("Estoque_Baixa_Conta:creditos"));
    // Only unsettled children remain at this point, since a settled one refused the reversal
    // above.
    TConsulta(FConexao, QStringLiteral("DELETE FROM KV_Financeiro_Contas WHERE Ordem_Pai = :conta")).Params(p).Executar();
    Passo(QStringLiteral("Estoque_Baixa_Conta:filhas"));
    // The entry is written under the logged-in unit with type "DES" and the account's key.
    Registrar_Valor_No_Caixa(FSessao.OrdemUnidadeLogada(), caixa, QStringLiteral("DES"),
                             QStringLiteral("Estorno de ") + descricao, QStringLiteral("Estorno de ") + descricaoAuto,
                             valores, pOrdem_Conta);
    transacao.Confirmar();
    return true;
}
