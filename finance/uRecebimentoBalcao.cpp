/*
 * Holds what the desk payment needs, from the keyboard up to the database. Free functions filter
 * and read the amount edits, and Ler_Valor is the single reader every amount passes through.
 * TRecebimento keeps one payment panel as plain arithmetic: Iniciar sets the base value, each
 * amount or discount change re-clamps the amounts and re-adds Recebido, and Verificar_Confirmacao
 * holds the checks that need no database. TRecebimentoBalcao adds the database side. Confirmar
 * adds the permission and opens the register. Lancar_Recebimento writes the paid receivable
 * account and its "ADT" cash entry in one transaction. The remaining methods load combos and save
 * the payment view.
 */
#include "uRecebimentoBalcao.h"

#include "uCaixa.h"
#include "uTextoFinanceiro.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"

#include <QDateTime>

// --- amount edits ---------------------------------------------------------------------

TTeclaValor Filtrar_Tecla_Valor(const QString& textoAtual, QChar tecla)
{
    // Keys are refused, never turned into others: a "." stays a thousands mark and the
    // reader decides what the whole text holds.
    TTeclaValor r;
    // A comma passes only if the text has none yet. Example: textoAtual "12,5" with key ',' is
    // refused with a beep, while "12" with ',' is accepted.
    if (tecla == QLatin1Char(',')) {
        if (textoAtual.contains(QLatin1Char(','))) {
            r.Bipe = true;
            return r;
        }
    } else if (!(tecla == QLatin1Char('\b') || tecla == QLatin1Char('+') || tecla == QLatin1Char('-')
                 || tecla == QLatin1Char('.') || (tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')))) {
        // Letters and other symbols are refused silently. Only a second comma beeps.
        return r;
    }
    r.Aceita = true;
    r.Caractere = tecla;
    return r;
}

// Strips the currency mark, ordinary spaces and no-break spaces (U+00A0). Example: "R$ 1.234,56"
// becomes "1.234,56".
QString Filtrar_Texto_Valor(const QString& texto)
{
    QString saida = texto;
    saida.remove(QStringLiteral("R$"));
    saida.remove(QLatin1Char(' '));
    saida.remove(QChar(0x00A0));
    QString aceito;
    for (QChar c : saida) {
        // The growing accepted text is passed in as textoAtual, so the comma rule sees commas
        // pasted earlier. "1,2,3" fails at its second comma.
        if (!Filtrar_Tecla_Valor(aceito, c).Aceita)
            return texto;   // kept as pasted: the reader refuses it when the field is left
        aceito += c;
    }
    return saida;
}

std::optional<TMoeda> Ler_Valor(const QString& texto)
{
    // Blank or whitespace-only text reads as zero, not as invalid. Callers that require a value
    // check for emptiness first, as Iniciar does.
    if (texto.trimmed().isEmpty())
        return TMoeda();
    const std::optional<TMoeda> v = TMoeda::DeTexto(texto);
    // A field holds whole centavos and no negative amount: "33,3333" and "-50" are
    // refused, never rounded or stored (an account of 33,3333 could never be settled).
    if (!v || *v < TMoeda() || v->ArredondarCentavos() != *v)
        return std::nullopt;
    // Example: "33,33" is returned, while "33,333" fails the rounding comparison and "-5" fails
    // the sign test.
    return v;
}

QString Formatar_Valor(TMoeda valor) { return valor.Formatar(false); }

// --- payment panel --------------------------------------------------------------------

TResultadoInicio TRecebimento::Iniciar(const TInicioRecebimento& inicio, const QDate& hoje)
{
    // The return notice is set even when a check below refuses, so the screen can show both.
    TResultadoInicio r;
    if (inicio.Retorno)
        r.Aviso = QStringLiteral("Esse é um retorno!");
    if (!inicio.Paciente)
        r.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Paciente não informado!"));
    else if (!inicio.Data_Selecionada)
        r.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Data não selecionada!"));
    else if (inicio.Convenio)
        r.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Convenio não deve ser ao cobrado ao cliente!"));
    else if (inicio.Cortesia)
        r.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Cortesia não deve ser recebida!"));
    else if (inicio.Valor.trimmed().isEmpty())
        r.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("O valor dever ser informado!"));
    else if (!Ler_Valor(inicio.Valor))
        r.Resultado = TResultadoFinanceiro::Recusa(TMoeda::MensagemInvalido());
    // On a refusal, the panel state is left exactly as it was.
    if (!r.Resultado)
        return r;
    // A confirmed payment is shown again as it is, for correction.
    if (!Confirmado) {
        // Only the ways, the discount, Recebido and the account number are reset. Ordem_Conta 0
        // disables the transfer amount until an account is chosen again.
        Vencimento_Parcelado = hoje;
        Dinheiro = C_Debito = C_Credito = Conta = Parcelado = Desconto = Recebido = TMoeda();
        Ordem_Conta = 0;
        // Reached only when every check above passed, including the Ler_Valor one, so the
        // dereference has a value.
        Valor_Base = *Ler_Valor(inicio.Valor);
        Receber = Valor_Base;
    }
    return r;
}

TMoeda& TValoresForma::Campo(TFormaValor forma)
{
    // Returns a reference to the member itself, so Definir writes straight into the chosen way.
    switch (forma) {
    case TFormaValor::Dinheiro: return Dinheiro;
    case TFormaValor::C_Debito: return C_Debito;
    case TFormaValor::C_Credito: return C_Credito;
    case TFormaValor::Conta: return Conta;
    case TFormaValor::Parcelado: break;
    }
    // Parcelado is returned both for its own case and for any value outside the enum.
    return Parcelado;
}

void TRecebimento::Definir(TFormaValor forma, TMoeda valor)
{
    // Figures are shown with two decimals: keep what is shown, so a payment that
    // reads equal to the amount due is never "insufficient".
    Campo(forma) = valor.ArredondarCentavos();
    // After the rounded value is stored, negatives are clamped to zero and Recebido is re-added.
    Calcular_Valores();
}

void TRecebimento::Preencher(TFormaValor forma)
{
    // The transfer amount counts only with an account and a type: so does its fill button.
    if (forma == TFormaValor::Conta && !Conta_Habilitada())
        return;
    // Sets this way to what the others leave due. Example: Receber 100, Dinheiro 30, C_Debito 20,
    // C_Credito 10; filling C_Credito gives 100 - (60 - 10) = 50. If the others already exceed
    // Receber, the negative result is clamped to 0.
    Definir(forma, Receber - (Soma() - Valor(forma)));
}

void TRecebimento::Definir_Conta(int ordemConta)
{
    Ordem_Conta = ordemConta;
    // Losing the account or the type zeroes the transfer amount, as Definir_Tipo_Conta does.
    if (!Conta_Habilitada())
        Conta = TMoeda();
}

void TRecebimento::Definir_Tipo_Conta(const QString& tipo)
{
    Tipo_Conta = tipo;
    if (!Conta_Habilitada())
        Conta = TMoeda();
}

void TRecebimento::Limpar(TFormaValor forma) { Definir(forma, TMoeda()); }

TMoeda TRecebimento::Valor_Final_Desconto(const QString& textoDesconto) const
{
    // Shown while typing: what cannot be read yet counts as no discount.
    return Valor_Base - Ler_Valor(textoDesconto).value_or(TMoeda());
}

void TRecebimento::Confirmar_Desconto(TMoeda desconto)
{
    // No range check happens here. A discount above Valor_Base is refused later by
    // Verificar_Confirmacao and Lancar_Recebimento. Example: base 100, discount 10 gives Receber
    // 90.
    Desconto = desconto.ArredondarCentavos();
    Receber = Valor_Base - Desconto;
    Calcular_Valores();
}

void TRecebimento::Calcular_Valores()
{
    // Negative amounts become zero before the sum, so no way can offset another.
    for (TMoeda* v : {&Dinheiro, &C_Debito, &C_Credito, &Conta, &Parcelado})
        if (*v < TMoeda())
            *v = TMoeda();
    Recebido = Soma();
}

// Example: Receber 90, Recebido 50 gives 40 due. Gerar_Credito mirrors it: Recebido 120 gives 30
// of credit.
TMoeda TRecebimento::Falta() const { return Receber > Recebido ? Receber - Recebido : TMoeda(); }

TMoeda TRecebimento::Gerar_Credito() const { return Recebido > Receber ? Recebido - Receber : TMoeda(); }

TResultadoFinanceiro TRecebimento::Verificar_Confirmacao(int ordemCaixa, const QDate& hoje) const
{
    if (ordemCaixa <= 0)
        return TResultadoFinanceiro::Recusa(QStringLiteral("Informe o caixa!"));
    // The discount must lie between zero and Valor_Base, both included.
    if (Desconto < TMoeda() || Desconto > Valor_Base)
        return TResultadoFinanceiro::Recusa(QString::fromUtf8(MensagemDescontoMaior));
    if (Conta > TMoeda() && !Conta_Habilitada())
        return TResultadoFinanceiro::Recusa(QStringLiteral("Informe a conta e o tipo da transferência!"),
                                             QStringLiteral("CBoxReceberConta"));
    // Nothing received at all is accepted.
    if (Recebido > TMoeda() && Recebido < Receber)
        return TResultadoFinanceiro::Recusa(QStringLiteral("Recebimento insuficiente!"));
    // Checked only when a deferred part exists. A due date equal to hoje passes.
    if (Parcelado > TMoeda() && Vencimento_Parcelado < hoje)
        return TResultadoFinanceiro::Recusa(QStringLiteral("Data de vencimento não pode ser retroativa!"),
                                             QStringLiteral("DataParcelado"));
    return TResultadoFinanceiro::Sucesso();
}

void TRecebimento::Limpar_Recebimento()
{
    // The account, its type and the due date are kept. Iniciar resets the account and date the
    // next time the panel starts unconfirmed.
    Confirmado = false;
    Valor_Base = Desconto = Receber = Recebido = TMoeda();
    Dinheiro = C_Debito = C_Credito = Conta = Parcelado = TMoeda();
}

// --- database side --------------------------------------------------------------------

TRecebimentoBalcao::TRecebimentoBalcao(TConexao& conexao, TParametrosSQL& sessao)
    : FConexao(conexao), FSessao(sessao), FCaixa(std::make_unique<TCaixa>(conexao, sessao))
{
}

// Defined here, where TCaixa is complete, because the header only forward-declares it and the
// unique_ptr needs the full type to delete it.
TRecebimentoBalcao::~TRecebimentoBalcao() = default;

void TRecebimentoBalcao::DefinirGancho(std::function<void(const QString&)> gancho)
{
    // The hook is copied here before being moved into FCaixa, so the cash writes fire it too.
    // Reversing these two lines would leave FGancho empty.
    FGancho = gancho;
    FCaixa->DefinirGancho(std::move(gancho));
}

bool TRecebimentoBalcao::Habilitar_Caixa_Atendimento()
{
    try {
        TConsulta q(FConexao, QStringLiteral("SELECT Habilitar_Caixa_Atendimento FROM KV_Clinica_Parametros LIMIT 1"));
        // No parameter row reads as false, and so does a database error.
        return q.Abrir() && q.Bool(QStringLiteral("Habilitar_Caixa_Atendimento"));
    } catch (const TErroBanco&) {
        return false;
    }
}

namespace {

QList<TItemCadastro> Lista(TConexao& conexao, const QString& sql)
{
    // The list always starts with an empty item for the combo.
    QList<TItemCadastro> itens{TItemCadastro{}};
    try {
        TConsulta q(conexao, sql);
        q.Executar();
        while (q.Proximo())
            itens.append({q.Inteiro(QStringLiteral("Ordem")), q.Inteiro(QStringLiteral("Codigo")),
                          q.Texto(QStringLiteral("Nome"))});
    } catch (const TErroBanco&) {
        // On an error, rows already read are dropped, leaving only the empty item.
        itens = {TItemCadastro{}};   // the combo keeps its empty item
    }
    return itens;
}

} // namespace

QList<TItemCadastro> TRecebimentoBalcao::Carregar_Convenios(bool receberVisivel)
{
    QString sql = QStringLiteral("SELECT Ordem, Codigo, Nome FROM KV_Convenios WHERE Inativo = 0");
    // With "Receber" shown, plans flagged to show a payment form are left out. The COALESCE treats
    // NULL as 0.
    if (receberVisivel)
        sql += QStringLiteral(" AND COALESCE(Exibir_Forma_Recebimento, 0) = 0");
    return Lista(FConexao, sql + QStringLiteral(" ORDER BY Ordem"));
}

QList<TItemCadastro> TRecebimentoBalcao::Carregar_Formas_Recebimento()
{
    return Lista(FConexao, QStringLiteral("SELECT Ordem, Codigo, Nome FROM KV_Formas_Recebimento WHERE Inativo = 0 ORDER BY Ordem"));
}

TConvenioForma TRecebimentoBalcao::Ler_Convenio(int ordemConvenio)
{
    TConsulta q(FConexao, QStringLiteral("SELECT COALESCE(Exibir_Forma_Recebimento, 0) Exibir_Forma_Recebimento,"
                                         " COALESCE(Obrigar_Forma_Recebimento, 0) Obrigar_Forma_Recebimento"
                                         " FROM KV_Convenios WHERE Ordem = :ordem"));
    q.Param(QStringLiteral("ordem"), ordemConvenio);
    TConvenioForma f;
    // Without a row for the plan, both flags stay false.
    if (q.Abrir()) {
        f.Exibir_Forma_Recebimento = q.Bool(QStringLiteral("Exibir_Forma_Recebimento"));
        f.Obrigar_Forma_Recebimento = q.Bool(QStringLiteral("Obrigar_Forma_Recebimento"));
    }
    return f;
}

TResultadoFinanceiro TRecebimentoBalcao::Confirmar(TRecebimento& recebimento, int ordemCaixa)
{
    // The checks that need no database come first, with today's date for the due-date rule.
    TResultadoFinanceiro r = recebimento.Verificar_Confirmacao(ordemCaixa, QDate::currentDate());
    if (!r)
        return r;
    if (!FCaixa->Validar_Permissao_Caixa(ordemCaixa, QStringLiteral("Receber")))
        return TResultadoFinanceiro::Recusa(QStringLiteral("Sem permissão de recebimento nesse caixa!"));
    // The register is opened for the logged unit even when nothing was received.
    FCaixa->Abrir_Caixa(FSessao.OrdemUnidadeLogada(), ordemCaixa);
    // A zero payment stays unconfirmed, so the next Iniciar starts over from the value.
    recebimento.Confirmado = recebimento.Recebido > TMoeda();
    return r;
}

TLancamentoRecebimento TRecebimentoBalcao::Lancar_Recebimento(const TRecebimento& recebimento, int ordemPaciente,
                                                              const QString& nomePaciente, int ordemCaixa)
{
    TLancamentoRecebimento r;
    int caixa = ordemCaixa;
    // Example: ordemCaixa -1 with session register "7" gives 7, while an empty or non-numeric
    // session value gives 0.
    if (caixa <= 0)
        caixa = FSessao.FOrdem_Caixa.toInt() > 0 ? FSessao.FOrdem_Caixa.toInt() : 0;
    r.Ordem_Caixa = caixa;

    // The amount is re-added from the five ways instead of read from Recebido, so a stale Recebido
    // cannot skip the permission check.
    const TMoeda recebido = recebimento.Dinheiro + recebimento.C_Debito + recebimento.C_Credito
        + recebimento.Conta + recebimento.Parcelado;
    // Money only goes into a register the user may receive in, even when the panel
    // was closed without "Confirmar".
    if (recebido > TMoeda() && !FCaixa->Validar_Permissao_Caixa(caixa, QStringLiteral("Receber"))) {
        r.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Sem permissão de recebimento nesse caixa!"));
        return r;
    }

    // The panel may have been closed without "Confirmar": its rules still hold here.
    if (recebimento.Conta > TMoeda() && !recebimento.Conta_Habilitada()) {
        r.Resultado = TResultadoFinanceiro::Recusa(QStringLiteral("Informe a conta e o tipo da transferência!"));
        return r;
    }
    // Only the upper bound is checked here, with the same message as the panel.
    if (recebimento.Desconto > recebimento.Valor_Base) {
        r.Resultado = TResultadoFinanceiro::Recusa(QString::fromUtf8(MensagemDescontoMaior));
        return r;
    }
    const QString descricao = QStringLiteral("Atendimento do cliente ") + nomePaciente;
    const bool transferencia = recebimento.Conta > TMoeda();
    const bool parcelado = recebimento.Parcelado > TMoeda();
    // The server's current-time expression fills all four dates of the account through %1.
    const QString agora = FConexao.Dialeto().AgoraServidor();

    TTransacao transacao(FConexao);
    TConsulta conta(FConexao, QStringLiteral(
        "INSERT INTO KV_Financeiro_Contas (Pagar_Receber, Ordem_Filial, Ordem_Caixa_Pgamento, Ordem_Cli_For,"
        " Descricao, Descricao_Auto, Ordem_Categoria, Ordem_Usuario_Gravou, Ordem_Usuario_Alterou,"
        " Ordem_Usuario_Pagamento, Data_Emissao, Data_Competencia, Data_Vencimento, Data_Pagamento,"
        " Valor_Base, Valor_Desconto, Valor_Dinheiro, Valor_Debito, Valor_Credito, Valor_Parcelado,"
        " Valor_Conta, Ordem_Conta_Bancaria, Tipo_Transf_Conta_Padrao, Valor_Parcelado_Vencimento,"
        " Parcela_Numero, Parcela_Total)"
        " VALUES ('R', :filial, :caixa, :cliente, :descricao, :descricao, 1, :usuario, :usuario, :usuario,"
        " %1, %1, %1, %1, :base, :desconto, :dinheiro, :debito, :credito, :parcelado, :valor_conta,"
        " :conta_bancaria, :tipo_transf, :vencimento, 1, 1) RETURNING Ordem").arg(agora));
    // The bank account and transfer type go as NULL without a transfer, and the due date goes as
    // NULL without a deferred part. A due date is sent as midnight of that day.
    conta.Param(QStringLiteral("filial"), FSessao.OrdemUnidadeLogada())
        .Param(QStringLiteral("caixa"), caixa)
        .Param(QStringLiteral("cliente"), ordemPaciente)
        .Param(QStringLiteral("descricao"), TextoColuna(descricao, 50))
        .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
        .Param(QStringLiteral("base"), recebimento.Valor_Base)
        .Param(QStringLiteral("desconto"), recebimento.Desconto)
        .Param(QStringLiteral("dinheiro"), recebimento.Dinheiro)
        .Param(QStringLiteral("debito"), recebimento.C_Debito)
        .Param(QStringLiteral("credito"), recebimento.C_Credito)
        .Param(QStringLiteral("parcelado"), recebimento.Parcelado)
        .Param(QStringLiteral("valor_conta"), recebimento.Conta)
        .Param(QStringLiteral("conta_bancaria"), transferencia ? QVariant(recebimento.Ordem_Conta) : QVariant())
        // The column holds three letters ("Pix", "Ted", "Doc", "Dep").
        .Param(QStringLiteral("tipo_transf"), transferencia ? QVariant(TextoColuna(recebimento.Tipo_Conta, 3)) : QVariant())
        .Param(QStringLiteral("vencimento"),
               parcelado ? QVariant(QDateTime(recebimento.Vencimento_Parcelado, QTime(0, 0))) : QVariant());
    // A missing RETURNING row throws before any cash entry is written, so the transaction is never
    // confirmed.
    if (!conta.Abrir())
        throw TErroBanco(QStringLiteral("A conta não foi gravada."));
    r.Ordem_Conta = conta.Inteiro(QStringLiteral("Ordem"));
    // The hook fires between the account and the cash entry, letting a test throw with only the
    // account written.
    if (FGancho)
        FGancho(QStringLiteral("Lancar_Recebimento:conta"));

    TValoresCaixa valores;
    valores.Dinheiro = recebimento.Dinheiro;
    valores.Debito = recebimento.C_Debito;
    valores.Credito = recebimento.C_Credito;
    valores.Parcelado = recebimento.Parcelado;
    valores.Banco = recebimento.Conta;
    // The "ADT" entry carries the new account's Ordem, which links the cash movement to the
    // receivable.
    FCaixa->Registrar_Valor_No_Caixa(FSessao.OrdemUnidadeLogada(), caixa, QStringLiteral("ADT"), descricao,
                                     QStringLiteral("Baixada conta do cliente. ") + nomePaciente, valores,
                                     r.Ordem_Conta);
    // The commit comes only after both the account and the cash entry are written.
    transacao.Confirmar();
    return r;
}

TResultadoFinanceiro TRecebimentoBalcao::Editar_Pagamento() const
{
    // The permission is the session's payment-editing flag.
    if (!FSessao.FEdita_Pagamento)
        return TResultadoFinanceiro::Recusa(QStringLiteral("Sem permissão para esse recurso!"));
    return TResultadoFinanceiro::Sucesso();
}

TResultadoFinanceiro TRecebimentoBalcao::Gravar_Pagamento(int ordemConsulta, int ordemConvenio,
                                                          int ordemFormaRecebimento, const QString& textoValor)
{
    TResultadoFinanceiro r = Editar_Pagamento();
    if (!r)
        return r;
    const std::optional<TMoeda> digitado = Ler_Valor(textoValor);
    // A typed value is required only when no plan is chosen.
    if (ordemConvenio <= 0 && !digitado)
        return TResultadoFinanceiro::Recusa(TMoeda::MensagemInvalido(), QStringLiteral("EdtViewValor"));
    TMoeda preco = digitado.value_or(TMoeda());
    // With a plan, its price replaces whatever was typed. A missing plan row saves zero. Example:
    // plan price 80 with "abc" typed saves 80.
    if (ordemConvenio > 0) {
        TConsulta q(FConexao, QStringLiteral("SELECT Valor_Convenio FROM KV_Convenios WHERE Ordem = :ordem"));
        q.Param(QStringLiteral("ordem"), ordemConvenio);
        preco = q.Abrir() ? q.Moeda(QStringLiteral("Valor_Convenio")) : TMoeda();
    }
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET Ordem_Convenio = :convenio,"
                                       " Ordem_Forma_Recebimento = :forma, Valor = :valor WHERE Ordem = :ordem"))
        .Param(QStringLiteral("convenio"), ordemConvenio)
        .Param(QStringLiteral("forma"), ordemFormaRecebimento)
        .Param(QStringLiteral("valor"), preco)
        .Param(QStringLiteral("ordem"), ordemConsulta)
        .Executar();
    return r;
}
