/*
 * Handles the agenda's booking operations on the consultation table: finding a patient by code,
 * pricing by convênio or by a typed amount, checking for duplicates, creating a booking together
 * with its counter receipt, toggling its flags and priority, and saving its note. Agendar
 * validates its input, locks the professional's day through TTransacao::Travar, checks for a
 * duplicate again under that lock, posts the receipt through TRecebimentoBalcao, inserts the row
 * and only then calls Confirmar. Any return or throw before Confirmar leaves the transaction
 * unconfirmed. Trocar_Prioridade takes the same day lock. Every query runs on the connection given
 * to the constructor, and the session supplies the user and the permission flags.
 */
#include "uAgendamento.h"

#include "finance/uRecebimentoBalcao.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "uEstadoAtendimento.h"

namespace {

// TrocarTipo and Trocar_Prioridade both refuse with these two messages.
const QString MsgCancelado = QStringLiteral("Operação não permitida com atendimento cancelado");
const QString MsgIniciado = QStringLiteral("Atendimento já iniciado, operação recusada!");

} // namespace

// The receipt helper is built on the same connection and session as this object, so Agendar posts
// the receipt and inserts the booking on one connection.
TAgendamento::TAgendamento(TConexao& conexao, TParametrosSQL& sessao)
    : FConexao(conexao), FSessao(sessao), FRecebimentos(std::make_unique<TRecebimentoBalcao>(conexao, sessao))
{
}

TAgendamento::~TAgendamento() = default;

// Returns a default TPacienteAgenda when the trimmed code is not an integer (such as "" or "abc")
// or when no patient has that code. " 42 " trims and parses to 42. When a row is found, only the
// fields of the row the query lands on are read.
TPacienteAgenda TAgendamento::CarregarPaciente(const QString& codigo)
{
    TPacienteAgenda p;
    bool numero = false;
    const int valor = codigo.trimmed().toInt(&numero);
    if (!numero)
        return p;
    TConsulta q(FConexao, QStringLiteral(
        "SELECT Ordem, Nome, Responsavel, Parentesco FROM KV_Clinica_Paciente WHERE Codigo = :codigo"));
    if (!q.Param(QStringLiteral("codigo"), valor).Abrir())
        return p;
    p.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    p.Nome = q.Texto(QStringLiteral("Nome"));
    p.Responsavel = q.Texto(QStringLiteral("Responsavel"));
    p.Parentesco = q.Texto(QStringLiteral("Parentesco"));
    return p;
}

// A convênio with no matching row gives a default TMoeda and not an empty optional, so Agendar
// goes on without a refusal. Only an unreadable typed amount gives no value.
std::optional<TMoeda> TAgendamento::Preco(int ordemConvenio, const QString& valorDigitado)
{
    if (ordemConvenio == -1)
        return Ler_Valor(valorDigitado);   // the amount fields' one reader: whole centavos, not negative
    TConsulta q(FConexao, QStringLiteral("SELECT Valor_Convenio FROM KV_Convenios WHERE Ordem = :ordem"));
    return q.Param(QStringLiteral("ordem"), ordemConvenio).Abrir() ? q.Moeda(QStringLiteral("Valor_Convenio"))
                                                                    : TMoeda();
}

// The half-open window [dia, dia+1) catches any time of day stored on that date. For dia the 10th,
// it covers the 10th 00:00 up to just before the 11th 00:00. Returns true when a row comes back.
bool TAgendamento::JaAgendado(const QDate& dia, int ordemProfissional, int ordemPaciente)
{
    // Any state counts, cancelled included: undoing the cancellation is the way back.
    TConsulta q(FConexao, QStringLiteral(
        "SELECT Ordem FROM KV_Clinica_Consulta"
        " WHERE Ordem_Profissional = :profissional AND Ordem_Paciente = :paciente"
        " AND Data_Agendado >= :dia AND Data_Agendado < :seguinte LIMIT 1"));
    return q.Param(QStringLiteral("profissional"), ordemProfissional)
        .Param(QStringLiteral("paciente"), ordemPaciente)
        .Param(QStringLiteral("dia"), dia)
        .Param(QStringLiteral("seguinte"), dia.addDays(1))
        .Abrir();
}

// Checks run in this order: date, patient, professional, not in the past, no duplicate, readable
// price. Each refusal returns r with only Resultado set, naming the widget to focus when one
// applies. Ordem, Ordem_Conta and Valor are filled only after the commit.
TResultadoAgendamento TAgendamento::Agendar(const TNovoAgendamento& a)
{
    TResultadoAgendamento r;
    // Captures r by reference, so every early return hands back the same result object holding the
    // refusal.
    auto recusar = [&](const QString& mensagem, const QString& foco = QString()) {
        r.Resultado = TResultadoAgenda::Recusa(mensagem, foco);
        return r;
    };
    if (!a.Data.isValid())
        return recusar(QStringLiteral("Escolha uma data!"));
    if (a.Ordem_Paciente == -1)
        return recusar(QStringLiteral("Informe um paciente!"), QStringLiteral("EdtCodPaciente"));
    if (a.Ordem_Profissional == -1)
        return recusar(QStringLiteral("Informe um profissional!"), QStringLiteral("EdtCodProfissional"));
    const QDate hoje = QDate::currentDate();
    // Only days before today are refused, so a booking for today passes.
    if (a.Data < hoje)
        return recusar(QStringLiteral("Não é possível agendamento retroativo!"));
    const QString msgDuplicado = QStringLiteral("Atendimento já aberto para o paciente!");
    // This first check runs without a lock, so an obvious duplicate is refused before any
    // transaction is opened.
    if (JaAgendado(a.Data, a.Ordem_Profissional, a.Ordem_Paciente))
        return recusar(msgDuplicado, QStringLiteral("EdtCodPaciente"));

    const std::optional<TMoeda> lido = Preco(a.Ordem_Convenio, a.Valor);
    if (!lido)
        return recusar(TMoeda::MensagemInvalido(), QStringLiteral("EdtReceberValor"));
    const TMoeda preco = *lido;

    // The lock resource is the professional's day, the same one Trocar_Prioridade locks, so both
    // operations work on that day under one lock.
    TTransacao transacao(FConexao);
    transacao.Travar(RecursoAgendaDia(a.Ordem_Profissional, a.Data));
    // Again under the lock: another desk may have booked the patient meanwhile.
    if (JaAgendado(a.Data, a.Ordem_Profissional, a.Ordem_Paciente))
        return recusar(msgDuplicado, QStringLiteral("EdtCodPaciente"));

    // The receipt is posted before the insert because its account Ordem is stored in the booking.
    // If the receipt is refused, the return comes before Confirmar.
    const TLancamentoRecebimento lancamento =
        FRecebimentos->Lancar_Recebimento(a.Recebimento, a.Ordem_Paciente, a.Nome_Paciente, a.Ordem_Caixa);
    if (!lancamento.Resultado)
        return recusar(lancamento.Resultado.Mensagem);
    // When set, FGancho is called with a label naming the step reached, between the receipt and
    // the insert.
    if (FGancho)
        FGancho(QStringLiteral("Agendar:recebimento"));

    TDadosConsulta d;
    d.Data_Agendado = a.Data;
    d.Ordem_Paciente = a.Ordem_Paciente;
    d.Ordem_Profissional = a.Ordem_Profissional;
    d.Retorno = a.Retorno;
    d.Prioridade = a.Prioridade;
    d.Cortesia = a.Cortesia;
    d.Procedimento = a.Procedimento;
    // A pre-consultation Ordem of 1 or more makes it mandatory. 0 or -1 leaves it optional, and
    // Inserir_Consulta normalizes this again.
    d.PreConsulta_Obrigatoria = a.Ordem_PreConsulta >= 1;
    d.Ordem_PreConsulta = a.Ordem_PreConsulta;
    d.Observacao = a.Observacao;
    d.Responsavel = a.Responsavel;
    d.Parentesco = a.Parentesco;
    d.Ordem_Convenio = a.Ordem_Convenio;
    d.Valor = preco;
    d.Ordem_Forma_Recebimento = a.Ordem_Forma_Recebimento;
    d.Ordem_Financeiro_Contas = lancamento.Ordem_Conta;
    const int ordem = Inserir_Consulta(d);
    // A failed insert becomes an exception here, so Confirmar is never reached.
    if (ordem == -1)
        throw TErroBanco(QStringLiteral("Sem conexão com o banco de dados."));
    transacao.Confirmar();

    r.Ordem = ordem;
    r.Ordem_Conta = lancamento.Ordem_Conta;
    r.Valor = preco;
    // True only for a booking made for today that has a pre-consultation, when the session's
    // profile allows pre-consultations. A booking for tomorrow always gives false.
    r.PerguntarPreConsulta = a.Data == hoje && a.Ordem_PreConsulta >= 1 && FSessao.FPreConsulta_Perfil;
    return r;
}

// d is taken by value, so the normalizing below never changes the caller's data. Returns -1 when
// the connection is down or the insert returns no row.
int TAgendamento::Inserir_Consulta(TDadosConsulta d)
{
    if (!FConexao.Conectado())
        return -1;
    // For example, Ordem_PreConsulta 0 is stored as -1 with PreConsulta_Obrigatoria 0.
    if (d.Ordem_PreConsulta < 1) {
        d.Ordem_PreConsulta = -1;
        d.PreConsulta_Obrigatoria = false;
    }
    // The key comes back from the insert itself: another desk's row can never be taken for ours.
    TConsulta q(FConexao, QStringLiteral(
        "INSERT INTO KV_Clinica_Consulta (Data_Agendado, Ordem_Atendente, Ordem_Paciente, Ordem_Profissional,"
        " Retorno, Prioridade, Cortesia, Procedimento, PreConsulta_Obrigatoria, Ordem_PreConsulta, Observacao,"
        " Responsavel, Parentesco, Ordem_Convenio, Valor, Ordem_Forma_Recebimento, Ordem_Financeiro_Contas)"
        " VALUES (:data, :atendente, :paciente, :profissional, :retorno, :prioridade, :cortesia, :procedimento,"
        " :obrigatoria, :preconsulta, :observacao, :responsavel, :parentesco, :convenio, :valor, :forma, :conta)"
        " RETURNING Ordem"));
    // The date is stored at midnight and the flags as 0/1. A null QString is swapped for an empty
    // one so these text columns receive '' and not a null.
    q.Param(QStringLiteral("data"), QDateTime(d.Data_Agendado, QTime(0, 0)))
        .Param(QStringLiteral("atendente"), FSessao.OrdemUsuario())
        .Param(QStringLiteral("paciente"), d.Ordem_Paciente)
        .Param(QStringLiteral("profissional"), d.Ordem_Profissional)
        .Param(QStringLiteral("retorno"), d.Retorno ? 1 : 0)
        .Param(QStringLiteral("prioridade"), d.Prioridade ? 1 : 0)
        .Param(QStringLiteral("cortesia"), d.Cortesia ? 1 : 0)
        .Param(QStringLiteral("procedimento"), d.Procedimento ? 1 : 0)
        .Param(QStringLiteral("obrigatoria"), d.PreConsulta_Obrigatoria ? 1 : 0)
        .Param(QStringLiteral("preconsulta"), d.Ordem_PreConsulta)
        .Param(QStringLiteral("observacao"), d.Observacao.isNull() ? QStringLiteral("") : d.Observacao)
        .Param(QStringLiteral("responsavel"), d.Responsavel.isNull() ? QStringLiteral("") : d.Responsavel)
        .Param(QStringLiteral("parentesco"), d.Parentesco.isNull() ? QStringLiteral("") : d.Parentesco)
        .Param(QStringLiteral("convenio"), d.Ordem_Convenio)
        .Param(QStringLiteral("valor"), d.Valor)
        .Param(QStringLiteral("forma"), d.Ordem_Forma_Recebimento)
        .Param(QStringLiteral("conta"), d.Ordem_Financeiro_Contas);
    if (!q.Abrir())
        return -1;
    return q.Inteiro(QStringLiteral("Ordem"));
}

// Flips one 0/1 column of a booking. A missing booking counts as success with nothing changed. A
// cancelled booking is refused. A started booking is refused unless the session is an
// administrator. The CASE turns 1 into 0 and any other value, NULL included, into 1. No
// transaction or lock is taken.
TResultadoAgenda TAgendamento::TrocarTipo(int atendimento, const QString& coluna)
{
    const TEstadoAtendimento e = LerEstadoAtendimento(FConexao, atendimento);
    if (!e.Existe)
        return TResultadoAgenda::Sucesso();
    if (e.Cancelado)
        return TResultadoAgenda::Recusa(MsgCancelado);
    if (e.Iniciado && !FSessao.FAdministrador)
        return TResultadoAgenda::Recusa(MsgIniciado);
    // `coluna` is one of our three flag names, never outside text.
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET %1 = CASE WHEN %1 = 1 THEN 0 ELSE 1 END"
                                       " WHERE Ordem = :ordem").arg(coluna))
        .Param(QStringLiteral("ordem"), atendimento)
        .Executar();
    return TResultadoAgenda::Sucesso();
}

TResultadoAgenda TAgendamento::Trocar_Retorno(int atendimento)
{
    return TrocarTipo(atendimento, QStringLiteral("Retorno"));
}

TResultadoAgenda TAgendamento::Trocar_Cortesia(int atendimento)
{
    return TrocarTipo(atendimento, QStringLiteral("Cortesia"));
}

TResultadoAgenda TAgendamento::Trocar_Procedimento(int atendimento)
{
    return TrocarTipo(atendimento, QStringLiteral("Procedimento"));
}

// Moves a booking between the normal list and the priority list. The state is read once without
// the lock only to learn the professional and day for the lock key. It is then read again under
// the lock so the checks see current data. The booking's Posicao is cleared and its Prioridade
// inverted.
TResultadoAgenda TAgendamento::Trocar_Prioridade(int atendimento)
{
    TEstadoAtendimento e = LerEstadoAtendimento(FConexao, atendimento);
    if (!e.Existe)
        return TResultadoAgenda::Sucesso();
    if (e.Cancelado)
        return TResultadoAgenda::Recusa(MsgCancelado);

    TTransacao transacao(FConexao);
    transacao.Travar(RecursoAgendaDia(e.Ordem_Profissional, e.Data));
    e = LerEstadoAtendimento(FConexao, atendimento);
    // An empty Posicao means the booking has no place in a list, so the last-position rule does
    // not apply. With positions 1, 2 and 3, the booking at 2 is refused and the one at 3 may
    // switch.
    if (e.Posicao) {
        // Only the last of its list may leave it, or the positions would get a gap.
        TConsulta q(FConexao, QStringLiteral(
            "SELECT MAX(COALESCE(Posicao, 0)) P FROM KV_Clinica_Consulta"
            " WHERE Prioridade = :prioridade AND Ordem_Profissional = :profissional"
            " AND Data_Agendado >= :dia AND Data_Agendado < :seguinte"));
        q.Param(QStringLiteral("prioridade"), e.Prioridade ? 1 : 0)
            .Param(QStringLiteral("profissional"), e.Ordem_Profissional)
            .Param(QStringLiteral("dia"), e.Data)
            .Param(QStringLiteral("seguinte"), e.Data.addDays(1))
            .Abrir();
        if (*e.Posicao != q.Inteiro(QStringLiteral("P")))
            return TResultadoAgenda::Recusa(QStringLiteral("Movar primeiro o registro para o final da lista!"));
    }
    // The started check comes after the re-read, so it uses the state seen under the lock.
    if (e.Iniciado && !FSessao.FAdministrador)
        return TResultadoAgenda::Recusa(MsgIniciado);
    TConsulta(FConexao, QStringLiteral(
        "UPDATE KV_Clinica_Consulta SET Posicao = NULL, Prioridade = :prioridade WHERE Ordem = :ordem"))
        .Param(QStringLiteral("prioridade"), e.Prioridade ? 0 : 1)
        .Param(QStringLiteral("ordem"), atendimento)
        .Executar();
    transacao.Confirmar();
    return TResultadoAgenda::Sucesso();
}

// Overwrites the note with no check of cancellation or start. A null text is stored as an empty
// string.
void TAgendamento::Gravar_Observacao(int atendimento, const QString& observacao)
{
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET Observacao = :observacao WHERE Ordem = :ordem"))
        .Param(QStringLiteral("observacao"), observacao.isNull() ? QStringLiteral("") : observacao)
        .Param(QStringLiteral("ordem"), atendimento)
        .Executar();
}
