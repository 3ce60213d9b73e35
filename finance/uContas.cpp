/*
 * Receivable or payable accounts in KV_Financeiro_Contas, the side fixed by the TTipoConta given
 * at construction. Verificar checks a typed form, and Gravar either updates one unsettled account
 * or inserts all the instalments of a new one. Ler_Conta loads one account with the joined names,
 * and Sql_Pesquisa builds the search statement with its parameters. Free helpers work out
 * instalment due dates and the final amount. Cancelling, restoring and reversing a settlement go
 * through a TCaixa built on the same connection and session. The test hook set by DefinirGancho
 * reaches both objects.
 */
#include "uContas.h"

#include "uCaixa.h"
#include "uRecebimentoBalcao.h"
#include "uTextoFinanceiro.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

namespace {

TResultadoFinanceiro Recusa(const char* mensagem, const char* campo = nullptr)
{
    // Without a field name, the refusal carries an empty field.
    return TResultadoFinanceiro::Recusa(QString::fromUtf8(mensagem), campo ? QString::fromLatin1(campo) : QString());
}

// A whole number of at least `minimo`, or nothing.
std::optional<int> Inteiro(const QString& texto, int minimo)
{
    bool ok = false;
    // Surrounding blanks are ignored. Text that toInt cannot read (letters, decimals, overflow)
    // and numbers below minimo give nothing. For example, " 3 " with minimo 1 gives 3, and "0"
    // gives nothing.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok || n < minimo)
        return std::nullopt;
    return n;
}

// An amount field: empty is 0, anything else must be money in whole centavos, not
// negative (the fields' one reader).
std::optional<TMoeda> Opcional(const QString& texto) { return Ler_Valor(texto); }

// An invalid or null date is bound as SQL NULL, and a valid one as that day at midnight.
QVariant DataOuNulo(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

// Same day of the month in the month after `anterior`, or that month's last day.
QDate MesSeguinte(const QDate& anterior, int dia)
{
    // Starting from the first of the month keeps addMonths from clamping. The wanted day is then
    // cut to that month's length, so day 31 in a 30-day month lands on the 30th.
    const QDate primeiro = QDate(anterior.year(), anterior.month(), 1).addMonths(1);
    return QDate(primeiro.year(), primeiro.month(), std::min(dia, primeiro.daysInMonth()));
}

// Nenhuma, or any value not listed, yields nullptr, which Sql_Pesquisa reads as no date filter.
const char* ColunaData(TTipoData t)
{
    switch (t) {
    case TTipoData::Gravacao: return "FC.Data_Gravado";
    case TTipoData::Emissao: return "FC.Data_Emissao";
    case TTipoData::Competencia: return "FC.Data_Competencia";
    case TTipoData::Vencimento: return "FC.Data_Vencimento";
    case TTipoData::Agendamento: return "FC.Data_Agendamento";
    case TTipoData::Pagamento: return "FC.Data_Pagamento";
    case TTipoData::Nenhuma: break;
    }
    return nullptr;
}

} // namespace

TVencimentos Calcular_Vencimentos(const TParcelamento& p)
{
    TVencimentos v;
    // Every schedule needs a first due date, whichever way the instalments are spaced.
    if (!p.Vencimento.isValid()) {
        v.Resultado = Recusa("Data de Vencimento não informada!", "MEdtVencimento");
        return v;
    }
    // A total of zero or below is treated as a single instalment.
    const int n = std::max(1, p.Total);
    int intervalo = 0;
    // The interval is asked for only when there are several instalments spaced by days. Monthly
    // spacing ignores it.
    if (n > 1 && p.CadaIntervalo) {
        if (p.Intervalo.trimmed().isEmpty()) {
            v.Resultado = Recusa("Informe o intervalo!", "EdtIntervalo");
            return v;
        }
        const auto dias = Inteiro(p.Intervalo, 1);
        if (!dias) {
            v.Resultado = Recusa("O intervalo deve ser um número inteiro de dias!", "EdtIntervalo");
            return v;
        }
        intervalo = *dias;
    }
    // The first instalment always falls on the typed due date.
    v.Datas << p.Vencimento;
    // Each fixed-interval date is counted from the first date, not the previous one; qint64 keeps
    // intervalo * i from overflowing. For example, 3 instalments every 30 days fall at +0, +30 and
    // +60. Monthly dates pass the original day each time, so a 31st clamped to the 30th goes back
    // to the 31st the month after.
    for (int i = 1; i < n; ++i)
        v.Datas << (p.CadaIntervalo ? p.Vencimento.addDays(qint64(intervalo) * i)
                                    : MesSeguinte(v.Datas.last(), p.Vencimento.day()));
    return v;
}

TMoeda Valor_Final(TMoeda base, TMoeda desconto, TMoeda multa, TMoeda juros)
{
    // For example, base 100,00 less discount 10,00 plus fine 2,00 plus interest 1,00 gives 93,00.
    return base - desconto + multa + juros;
}

QStringList Textos_Tipo_Data()
{
    // Tipo_Data_De turns a position in this list straight into a TTipoData, so entries 1 to 6 must
    // follow the enum's order. The empty first entry is never converted.
    return {QString(), QStringLiteral("Gravação"), QStringLiteral("Emissão"), QStringLiteral("Competência"),
            QStringLiteral("Vencimento"), QStringLiteral("Agendamento"), QStringLiteral("Pagamento")};
}

TTipoData Tipo_Data_De(const QString& texto)
{
    const int i = int(Textos_Tipo_Data().indexOf(texto));
    // Unknown text (index -1) and the empty entry (index 0) both give Nenhuma.
    return i > 0 ? TTipoData(i) : TTipoData::Nenhuma;
}

// The TCaixa shares this connection and session, so its writes run on the same database session as
// this object's.
TContas::TContas(TConexao& conexao, TParametrosSQL& sessao, TTipoConta tipo)
    : FConexao(conexao), FSessao(sessao), FTipo(tipo), FCaixa(std::make_unique<TCaixa>(conexao, sessao))
{
}

TContas::~TContas() = default;

void TContas::DefinirGancho(std::function<void(const QString&)> gancho)
{
    // The hook is kept here for Gravar's steps and also handed to the TCaixa, so tests see the
    // steps of both.
    FGancho = gancho;
    FCaixa->DefinirGancho(std::move(gancho));
}

QString TContas::TabelaCliFor() const
{
    // Receivables join the patient table and payables the supplier table, in Ler_Conta,
    // Sql_Pesquisa and Buscar_Por_Codigo.
    return FTipo == TTipoConta::Receber ? QStringLiteral("KV_Clinica_Paciente") : QStringLiteral("KV_Clinica_Fornecedor");
}

TResultadoFinanceiro TContas::Verificar(const TLancamentoConta& l) const
{
    const bool receber = FTipo == TTipoConta::Receber;
    // Checks run in form order, and only the first failure is returned, naming the control to
    // focus.
    if (l.Ordem_Filial <= 0)
        return Recusa("Unidade não informada!", "BtnLancamentoUnidade");
    if (l.Ordem_Cli_For <= 0)
        return receber ? Recusa("Cliente não informado!", "EdtLancamentoCliente")
                       : Recusa("Fornecedor não informado!", "EdtLancamentoFornecedor");
    if (l.Descricao.trimmed().isEmpty())
        return Recusa("Descrição não informada!", "EdtLancamentoDescricao");
    if (l.Ordem_Categoria <= 0)
        return Recusa("Categoria não informada!", "CBoxCategoria");
    if (l.Valor.trimmed().isEmpty())
        return Recusa("Valor não informado!", "EdtLancamentoValor");
    if (l.Parcela_Total.trimmed().isEmpty())
        return Recusa("Parcela não informada!", "EdtParcelaTotal");
    // Here the due date is required only for payables. For receivables, Gravar checks it on edits
    // and Calcular_Vencimentos on new accounts.
    if (!receber && !l.Parcelas.Vencimento.isValid())
        return Recusa("Data de Vencimento não informada!", "MEdtVencimento");
    if (!l.Emissao.isValid())
        return Recusa("Date de Emissão não informada!", "MEdtEmissao");
    // Typed amounts are read by the one money reader; what it cannot read is refused.
    const auto valor = Opcional(l.Valor);
    if (!valor)
        return Recusa("Valor inválido!", "EdtLancamentoValor");
    const auto desconto = Opcional(l.Desconto);
    if (!desconto)
        return Recusa("Desconto inválido!", "EdtLancamentoDesconto");
    const auto multa = Opcional(l.Multa);
    if (!multa)
        return Recusa("Multa inválida!", "EdtLancamentoMulta");
    const auto juros = Opcional(l.Juros);
    if (!juros)
        return Recusa("Juros inválido!", "EdtLancamentoJuros");
    // A discount takes off what is due, never more: it would turn into money owed back.
    if (*desconto > *valor + *multa + *juros)
        return Recusa(MensagemDescontoMaior, "EdtLancamentoDesconto");
    // The instalment count is parsed only for new accounts. On an edit it just has to be
    // non-empty.
    if (l.Ordem <= 0 && !Inteiro(l.Parcela_Total, 1))
        return Recusa("Parcela inválida!", "EdtParcelaTotal");
    // Nota is optional, but when typed it must be a whole number of 0 or more.
    if (!l.Nota.trimmed().isEmpty() && !Inteiro(l.Nota, 0))
        return Recusa("Nota inválida!", "EdtNota");
    return TResultadoFinanceiro::Sucesso();
}

TGravacaoConta TContas::Gravar(const TLancamentoConta& l)
{
    TGravacaoConta g;
    // Gravar relies on this passing: the later *Opcional and *Inteiro dereferences can only be
    // non-empty after Verificar succeeded.
    g.Resultado = Verificar(l);
    if (!g.Resultado)
        return g;
    const TMoeda valor = *Opcional(l.Valor);
    // A blank note is stored as NULL.
    const QVariant nota = l.Nota.trimmed().isEmpty() ? QVariant() : QVariant(l.Nota.trimmed().toInt());
    // These parameters are shared by the edit and by every instalment insert. A register of 0 or
    // less is bound as NULL.
    QVariantMap comuns{
        {QStringLiteral("caixa"), l.Ordem_Caixa > 0 ? QVariant(l.Ordem_Caixa) : QVariant()},
        {QStringLiteral("cli_for"), l.Ordem_Cli_For},
        {QStringLiteral("nota"), nota},
        {QStringLiteral("categoria"), l.Ordem_Categoria},
        {QStringLiteral("base"), QVariant::fromValue(valor)},
        {QStringLiteral("usuario"), FSessao.OrdemUsuario()},
        {QStringLiteral("emissao"), DataOuNulo(l.Emissao)},
        {QStringLiteral("competencia"), DataOuNulo(l.Competencia)},
        {QStringLiteral("agendamento"), DataOuNulo(l.Agendamento)},
        {QStringLiteral("desconto"), QVariant::fromValue(*Opcional(l.Desconto))},
        {QStringLiteral("multa"), QVariant::fromValue(*Opcional(l.Multa))},
        {QStringLiteral("juros"), QVariant::fromValue(*Opcional(l.Juros))},
        {QStringLiteral("prevista"), l.Prevista},
    };

    // A positive Ordem edits that single account. Otherwise a new account is split into instalment
    // rows.
    if (l.Ordem > 0) {
        if (!l.Parcelas.Vencimento.isValid()) {
            g.Resultado = Recusa("Data de Vencimento não informada!", "MEdtVencimento");
            return g;
        }
        // TextoColuna limits the description to the column's 50 characters.
        comuns[QStringLiteral("descricao")] = TextoColuna(l.Descricao, 50);
        comuns[QStringLiteral("vencimento")] = DataOuNulo(l.Parcelas.Vencimento);
        comuns[QStringLiteral("ordem")] = l.Ordem;
        // The hook runs before the lock is taken, so a test can settle the account from elsewhere
        // at this point.
        if (FGancho)
            FGancho(QStringLiteral("Gravar:travando"));
        TTransacao transacao(FConexao);
        // Decided on the account as it is now, under the lock settlement takes: a form
        // opened before another desk settled it cannot change a settled account.
        transacao.Travar(QStringLiteral("conta:") + QString::number(l.Ordem));
        const TConta atual = Ler_Conta(l.Ordem);
        // The transaction is confirmed even on refusal: nothing was written, and this ends it and
        // releases the lock.
        if (atual.Ordem <= 0 || atual.Baixada()) {
            transacao.Confirmar();
            g.Resultado = atual.Ordem <= 0 ? Recusa("Conta não encontrada!") : Recusa("Esta conta já foi baixada!");
            return g;
        }
        // Branch, side and instalment number and total are left as they were. The alteration time
        // is the server's, through the dialect's expression.
        TConsulta(FConexao, QStringLiteral(
            "UPDATE KV_Financeiro_Contas SET Ordem_Caixa_Pgamento = :caixa, Ordem_Cli_For = :cli_for,"
            " Descricao = :descricao, Nota = :nota, Ordem_Categoria = :categoria, Valor_Base = :base,"
            " Data_Alterado = %1, Ordem_Usuario_Alterou = :usuario, Data_Emissao = :emissao,"
            " Data_Competencia = :competencia, Data_Vencimento = :vencimento, Data_Agendamento = :agendamento,"
            " Valor_Desconto = :desconto, Valor_Multa = :multa, Valor_Juros = :juros, Prevista = :prevista"
            " WHERE Ordem = :ordem").arg(FConexao.Dialeto().AgoraServidor()))
            .Params(comuns)
            .Executar();
        transacao.Confirmar();
        g.Ordem = l.Ordem;
        // An edit always reports one instalment.
        g.Parcelas = 1;
        return g;
    }

    TParcelamento parcelas = l.Parcelas;
    // Verificar already proved Parcela_Total is a whole number of at least 1 for new accounts.
    parcelas.Total = *Inteiro(l.Parcela_Total, 1);
    const TVencimentos v = Calcular_Vencimentos(parcelas);
    if (!v.Resultado) {
        g.Resultado = v.Resultado;
        return g;
    }
    // n is at least 1, since Calcular_Vencimentos always puts the first due date in the list.
    const int n = int(v.Datas.size());
    // All instalments share one transaction, so a failure on any of them rolls back those already
    // inserted.
    TTransacao transacao(FConexao);
    for (int p = 1; p <= n; ++p) {
        QVariantMap valores = comuns;
        // For example, instalment 2 of 12 gives " - parc. 2/12" (13 characters), so the typed text
        // is cut to 37.
        const QString sufixo = QStringLiteral(" - parc. %1/%2").arg(p).arg(n);
        // The suffix always fits: the typed text gives way to it.
        valores[QStringLiteral("descricao")] = TextoColuna(l.Descricao, 50 - int(sufixo.size())) + sufixo;
        valores[QStringLiteral("pr")] = Letra();
        valores[QStringLiteral("filial")] = l.Ordem_Filial;
        valores[QStringLiteral("vencimento")] = DataOuNulo(v.Datas.at(p - 1));
        valores[QStringLiteral("numero")] = p;
        valores[QStringLiteral("total")] = n;
        TConsulta q(FConexao, QStringLiteral(
            "INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Filial, Ordem_Caixa_Pgamento, Ordem_Cli_For,"
            " Descricao, Nota, Ordem_Categoria, Valor_Base, Ordem_Usuario_Gravou, Ordem_Usuario_Alterou,"
            " Data_Emissao, Data_Competencia, Data_Vencimento, Data_Agendamento, Valor_Desconto, Valor_Multa,"
            " Valor_Juros, Prevista, Parcela_Numero, Parcela_Total, Data_Gravado, Data_Alterado)"
            " VALUES (:pr, :filial, :caixa, :cli_for, :descricao, :nota, :categoria, :base, :usuario, :usuario,"
            " :emissao, :competencia, :vencimento, :agendamento, :desconto, :multa, :juros, :prevista,"
            " :numero, :total, %1, %1) RETURNING Ordem").arg(FConexao.Dialeto().AgoraServidor()));
        q.Params(valores);
        q.Abrir();
        // After the loop g.Ordem holds the last instalment's Ordem.
        g.Ordem = q.Inteiro(QStringLiteral("Ordem"));
        // The hook fires after each insert, so a test can throw mid-series and see the rollback.
        if (FGancho)
            FGancho(QStringLiteral("Gravar:parcela%1").arg(p));
    }
    transacao.Confirmar();
    g.Parcelas = n;
    return g;
}

// The row must match both the Ordem and this side's letter. Otherwise the default-built TConta is
// returned untouched.
TConta TContas::Ler_Conta(int ordem)
{
    TConta c;
    TConsulta q(FConexao, QStringLiteral(
        "SELECT FC.*, UA.Nome Unidade, CF.Codigo Codigo_Cli_For, CF.Nome Nome_Cli_For, Cx.Nome Nome_Caixa,"
        " CB.Nome Conta_Nome"
        " FROM KV_Financeiro_Contas FC"
        " LEFT JOIN KV_Unidades_Atendimento UA ON UA.Ordem = FC.Ordem_Filial"
        " LEFT JOIN %1 CF ON CF.Ordem = FC.Ordem_Cli_For"
        " LEFT JOIN KV_Caixas Cx ON Cx.Ordem = FC.Ordem_Caixa_Pgamento"
        " LEFT JOIN KV_Contas_Bancarias CB ON CB.Ordem = FC.Ordem_Conta_Bancaria"
        " WHERE FC.Ordem = :ordem AND FC.Pagar_Receber = :pr").arg(TabelaCliFor()));
    q.Param(QStringLiteral("ordem"), ordem).Param(QStringLiteral("pr"), Letra());
    if (!q.Abrir())
        return c;
    // NULL columns take the given default: parent 0, foreign keys -1, and instalment number and
    // total 1.
    auto inteiro = [&](const char* col, int nulo) {
        return q.Nulo(QLatin1String(col)) ? nulo : q.Inteiro(QLatin1String(col));
    };
    c.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    c.Pagar_Receber = q.Texto(QStringLiteral("Pagar_Receber")).trimmed();
    c.Ordem_Pai = inteiro("Ordem_Pai", 0);
    c.Ordem_Filial = inteiro("Ordem_Filial", -1);
    c.Unidade = q.Texto(QStringLiteral("Unidade"));
    c.Ordem_Cli_For = inteiro("Ordem_Cli_For", -1);
    c.Codigo_Cli_For = q.Inteiro(QStringLiteral("Codigo_Cli_For"));
    c.Nome_Cli_For = q.Texto(QStringLiteral("Nome_Cli_For"));
    c.Ordem_Categoria = inteiro("Ordem_Categoria", -1);
    c.Ordem_Caixa = inteiro("Ordem_Caixa_Pgamento", -1);
    c.Nome_Caixa = q.Texto(QStringLiteral("Nome_Caixa"));
    c.Descricao = q.Texto(QStringLiteral("Descricao"));
    c.Nota = q.Texto(QStringLiteral("Nota"));
    c.Gravado = q.DataHora(QStringLiteral("Data_Gravado"));
    c.Emissao = q.Data(QStringLiteral("Data_Emissao"));
    c.Vencimento = q.Data(QStringLiteral("Data_Vencimento"));
    c.Agendamento = q.Data(QStringLiteral("Data_Agendamento"));
    c.Competencia = q.Data(QStringLiteral("Data_Competencia"));
    c.Pagamento = q.DataHora(QStringLiteral("Data_Pagamento"));
    c.Valor_Base = q.Moeda(QStringLiteral("Valor_Base"));
    c.Desconto = q.Moeda(QStringLiteral("Valor_Desconto"));
    c.Multa = q.Moeda(QStringLiteral("Valor_Multa"));
    c.Juros = q.Moeda(QStringLiteral("Valor_Juros"));
    c.Parcela_Numero = inteiro("Parcela_Numero", 1);
    c.Parcela_Total = inteiro("Parcela_Total", 1);
    c.Prevista = q.Bool(QStringLiteral("Prevista"));
    c.Dinheiro = q.Moeda(QStringLiteral("Valor_Dinheiro"));
    c.Debito = q.Moeda(QStringLiteral("Valor_Debito"));
    c.Credito = q.Moeda(QStringLiteral("Valor_Credito"));
    c.Conta = q.Moeda(QStringLiteral("Valor_Conta"));
    c.Parcelado = q.Moeda(QStringLiteral("Valor_Parcelado"));
    c.Ordem_Conta_Bancaria = inteiro("Ordem_Conta_Bancaria", -1);
    c.Conta_Nome = q.Texto(QStringLiteral("Conta_Nome"));
    c.Tipo_Transf = q.Texto(QStringLiteral("Tipo_Transf_Conta_Padrao"));
    c.Parcelado_Vencimento = q.Data(QStringLiteral("Valor_Parcelado_Vencimento"));
    c.Cancelada_Data = q.DataHora(QStringLiteral("Cancelada_Data"));
    c.Cancelada_Motivo = q.Texto(QStringLiteral("Cancelada_Motivo"));
    return c;
}

// p is cleared and refilled with exactly the parameters the returned statement uses, so the two
// must be executed together.
QString TContas::Sql_Pesquisa(const TFiltroContas& f, QVariantMap& p) const
{
    QString sql = QStringLiteral(
        "SELECT FC.Ordem, FC.Pagar_Receber, FC.Ordem_Pai, FC.Ordem_Filial, UA.Nome Unidade,"
        " FC.Ordem_Cli_For, C.Codigo Codigo_Forn, C.Nome Nome_Forn, FC.Descricao, FC.Nota, FC.Ordem_Categoria,"
        " FC.Data_Gravado, FC.Ordem_Usuario_Gravou, FC.Data_Alterado, FC.Ordem_Usuario_Alterou,"
        " FC.Data_Emissao, FC.Data_Vencimento, FC.Data_Agendamento, FC.Data_Competencia, FC.Data_Pagamento,"
        " FC.Ordem_Usuario_Pagamento, FC.Ordem_Caixa_Pgamento, Cx.Nome Nome_Caixa,"
        " FC.Valor_Base, FC.Parcela_Numero, FC.Parcela_Total, FC.Valor_Desconto, FC.Valor_Multa, FC.Valor_Juros,"
        " FC.Valor_Base - COALESCE(FC.Valor_Desconto, 0) + COALESCE(FC.Valor_Multa, 0)"
        " + COALESCE(FC.Valor_Juros, 0) Valor_Total,"
        " CASE COALESCE(FC.Prevista, 0) WHEN 0 THEN 'Não' ELSE 'Sim' END Prevista,"
        " FC.Valor_Dinheiro, FC.Valor_Debito, FC.Valor_Credito, FC.Ordem_Conta_Bancaria, CB.Nome Conta_Nome,"
        " FC.Tipo_Transf_Conta_Padrao, FC.Valor_Conta, FC.Valor_Parcelado, FC.Valor_Parcelado_Vencimento,"
        " FC.Cancelada_Data, FC.Cancelada_Ordem_Usuario, FC.Cancelada_Motivo"
        " FROM KV_Financeiro_Contas FC"
        " INNER JOIN KV_Unidades_Atendimento UA ON FC.Ordem_Filial = UA.Ordem"
        // The unary plus keeps the client/supplier join from driving the search: SQLite
        // would otherwise scan every client and read each one's accounts through
        // IX_KV_Financeiro_Contas_Cli_For (seven times slower than a scan of the table on
        // a register's search); the accounts' own filters lead, each client read by its key.
        " INNER JOIN %1 C ON C.Ordem = +FC.Ordem_Cli_For"
        " LEFT JOIN KV_Contas_Bancarias CB ON CB.Ordem = FC.Ordem_Conta_Bancaria"
        " LEFT JOIN KV_Caixas Cx ON Cx.Ordem = FC.Ordem_Caixa_Pgamento"
        " WHERE FC.Pagar_Receber = :pr AND FC.Ordem_Filial = :filial").arg(TabelaCliFor());
    p.clear();
    p[QStringLiteral("pr")] = Letra();
    p[QStringLiteral("filial")] = f.Ordem_Filial;
    // An unset Prevista flag means both forecast and actual accounts are listed.
    if (f.Prevista)
        sql += QStringLiteral(" AND FC.Prevista = 1");
    // Cancelled accounts are not left out: the grid shows them struck out.
    if (f.Status == TStatusConta::Abertas)
        sql += QStringLiteral(" AND FC.Data_Pagamento IS NULL");
    else if (f.Status == TStatusConta::Baixadas)
        sql += QStringLiteral(" AND FC.Data_Pagamento IS NOT NULL");
    // Client or supplier and register filters apply only to positive keys.
    if (f.Ordem_Cli_For > 0) {
        sql += QStringLiteral(" AND FC.Ordem_Cli_For = :cli_for");
        p[QStringLiteral("cli_for")] = f.Ordem_Cli_For;
    }
    if (f.Ordem_Caixa > 0) {
        sql += QStringLiteral(" AND FC.Ordem_Caixa_Pgamento = :caixa");
        p[QStringLiteral("caixa")] = f.Ordem_Caixa;
    }
    // With no date column, the De and Ate dates are ignored.
    if (const char* coluna = ColunaData(f.TipoData)) {
        // Whole days: the upper bound takes in everything up to that day's end.
        if (f.De.isValid()) {
            sql += QStringLiteral(" AND %1 >= :de").arg(QLatin1String(coluna));
            p[QStringLiteral("de")] = QDateTime(f.De, QTime(0, 0));
        }
        if (f.Ate.isValid()) {
            sql += QStringLiteral(" AND %1 < :ate").arg(QLatin1String(coluna));
            // For example, an end date of the 10th becomes below the 11th at midnight, which keeps
            // entries late on the 10th.
            p[QStringLiteral("ate")] = QDateTime(f.Ate.addDays(1), QTime(0, 0));
        }
    }
    return sql;
}

TItemCadastro TContas::Buscar_Por_Codigo(const QString& codigo)
{
    TItemCadastro item;
    // A code that is not a whole number of 0 or more returns the empty item without querying.
    const auto n = Inteiro(codigo, 0);
    if (!n)
        return item;
    TConsulta q(FConexao, QStringLiteral("SELECT Ordem, Codigo, Nome FROM %1 WHERE Codigo = :codigo").arg(TabelaCliFor()));
    q.Param(QStringLiteral("codigo"), *n);
    // Only the first matching row is read.
    if (q.Abrir())
        item = {q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Codigo")), q.Texto(QStringLiteral("Nome"))};
    return item;
}

TParametrosContas TContas::Carregar_Parametros()
{
    TParametrosContas p;
    TConsulta q(FConexao, QStringLiteral("SELECT Unidade_Logada_Padrao, Ordem_Conta_Padrao, Tipo_Transf_Conta_Padrao"
                                         " FROM KV_Contas_Bancarias_Parametros ORDER BY Ordem LIMIT 1"));
    // With no parameter row yet, one is created with Unidade_Logada_Padrao 0 and the defaults are
    // returned. This insert runs outside any transaction here.
    if (!q.Abrir()) {
        TConsulta(FConexao, QStringLiteral("INSERT INTO KV_Contas_Bancarias_Parametros (Unidade_Logada_Padrao) VALUES (0)"))
            .Executar();
        return p;
    }
    p.Unidade_Logada_Padrao = q.Bool(QStringLiteral("Unidade_Logada_Padrao"));
    p.Ordem_Conta_Padrao = q.Nulo(QStringLiteral("Ordem_Conta_Padrao")) ? -1 : q.Inteiro(QStringLiteral("Ordem_Conta_Padrao"));
    p.Tipo_Transf_Conta_Padrao = q.Texto(QStringLiteral("Tipo_Transf_Conta_Padrao"));
    return p;
}

void TContas::Salvar_Parametros(const TParametrosContas& p)
{
    // The row is created when missing and then updated in the same transaction. The UPDATE has no
    // WHERE, so it sets every parameter row.
    TTransacao transacao(FConexao);
    if (!TConsulta(FConexao, QStringLiteral("SELECT Ordem FROM KV_Contas_Bancarias_Parametros LIMIT 1")).Abrir())
        TConsulta(FConexao, QStringLiteral("INSERT INTO KV_Contas_Bancarias_Parametros (Unidade_Logada_Padrao) VALUES (0)"))
            .Executar();
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Contas_Bancarias_Parametros SET Unidade_Logada_Padrao = :unidade,"
                                       " Ordem_Conta_Padrao = :conta, Tipo_Transf_Conta_Padrao = :tipo"))
        .Param(QStringLiteral("unidade"), p.Unidade_Logada_Padrao)
        .Param(QStringLiteral("conta"), p.Ordem_Conta_Padrao)
        .Param(QStringLiteral("tipo"), p.Tipo_Transf_Conta_Padrao.isEmpty() ? QVariant()
                                                                            : QVariant(TextoColuna(p.Tipo_Transf_Conta_Padrao, 3)))
        .Executar();
    transacao.Confirmar();
}

bool TContas::Cancelar(int ordem, const QString& motivo, TResultadoFinanceiro* recusa)
{
    TResultadoFinanceiro r;
    // The reason is judged after trimming, so blanks alone count as empty and the 30-character
    // limit applies to the trimmed text.
    if (motivo.trimmed().isEmpty())
        r = Recusa("Informe o motivo!", "MmMotivo");
    else if (motivo.trimmed().size() > 30)
        r = Recusa("O motivo deve ter no máximo 30 caracteres!", "MmMotivo");
    // The result is written before returning, success included, so the caller never keeps a stale
    // refusal from an earlier call.
    if (recusa)
        *recusa = r;
    if (!r)
        return false;
    // The trimmed reason is what gets stored. TCaixa asks for confirmation and can still refuse
    // through recusa.
    return FCaixa->Cancelar_Conta(ordem, FSessao.OrdemUsuario(), motivo.trimmed(), recusa);
}

// Restoring a cancelled account is left entirely to TCaixa.
bool TContas::Restaurar(int ordem) { return FCaixa->Estornar_Conta_Cancelada(ordem); }

// Reversing a settlement is left entirely to TCaixa, which fills recusa when it refuses.
bool TContas::Estornar(int ordem, TResultadoFinanceiro* recusa) { return FCaixa->Estoque_Baixa_Conta(ordem, recusa); }
