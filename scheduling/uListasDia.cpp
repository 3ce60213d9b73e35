/*
 * Serves the day lists of an agenda window: the normal and priority lists of one professional's
 * day, their footer totals and a row's details. It also registers presence, swaps positions,
 * cancels and undoes cancelling, and looks up print templates. RegistrarPresenca and Mover read
 * the booking, take RecursoAgendaDia's lock in a TTransacao, read again under the lock and only
 * then write and call Confirmar. Outcomes come back as TResultadoAgenda: Recusa carries the
 * message to show, and Sucesso may carry a number.
 */
#include "uListasDia.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "uEstadoAtendimento.h"

#include <QSqlRecord>

namespace {

const QString MsgIniciado = QStringLiteral("Atendimento já iniciado, operação recusada!");

} // namespace

QString TTotaisLista::Rodape() const
{
    return QStringLiteral("Agendados: %1 / Presentes: %2").arg(Agendados).arg(Presentes);
}

TListasDia::TListasDia(TConexao& conexao, const TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

// The day is a half-open range, from dia up to but not including the next day. Rows with a
// position come first in position order, then rows without one by Ordem: positions 2, 1 and two
// unpositioned rows with Ordem 9 and 5 list as 1, 2, 5, 9.
QString TListasDia::Sql_Lista(bool ocultarCancelados)
{
    QString sql = QStringLiteral(
        "SELECT C.Posicao, C.Ordem Atendimento, C.Ordem_Paciente,"
        " CAST(P.Codigo AS VARCHAR(10)) || ' - ' || P.Nome Paciente,"
        " P.Fone, P.Whatsapp, C.Data_Cadastro Registrado_Em, C.Cancelado, C.Hora_Inicio, C.Hora_Fim,"
        " C.PreConsulta_Obrigatoria, C.PreConsulta_Realizada, C.Retorno, C.Prioridade, C.Cortesia,"
        " C.Procedimento, C.Observacao, C.Motivo_Cancelamento,"
        " COALESCE(C.Ordem_Convenio, -1) Ordem_Convenio, C.Valor,"
        " COALESCE(C.Ordem_Forma_Recebimento, -1) Ordem_Forma_Recebimento, Conv.Nome Nome_Convenio"
        " FROM KV_Clinica_Consulta C"
        " INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente"
        " LEFT JOIN KV_Convenios Conv ON Conv.Ordem = C.Ordem_Convenio"
        " WHERE C.Prioridade = :prioridade AND C.Ordem_Profissional = :profissional"
        " AND C.Data_Agendado >= :dia AND C.Data_Agendado < :seguinte");
    if (ocultarCancelados)
        sql += QStringLiteral(" AND C.Cancelado = 0");
    sql += QStringLiteral(" ORDER BY CASE WHEN C.Posicao IS NULL THEN 1 ELSE 0 END, C.Posicao, C.Ordem");
    return sql;
}

QList<TLinhaAtendimento> TListasDia::Carregar(TLista lista, int ordemProfissional, const QDate& dia,
                                              bool ocultarCancelados)
{
    TConsulta q(FConexao, Sql_Lista(ocultarCancelados));
    // The list choice becomes the Prioridade flag, 1 for the priority list and 0 for the normal
    // one.
    q.Param(QStringLiteral("prioridade"), lista == TLista::Prioridade ? 1 : 0)
        .Param(QStringLiteral("profissional"), ordemProfissional)
        .Param(QStringLiteral("dia"), dia)
        .Param(QStringLiteral("seguinte"), dia.addDays(1))
        .Executar();
    // Columns are found once by name; reading each value by name would rebuild the
    // row's record for every cell.
    const QSqlRecord registro = q.Registro();
    // A column missing from the result throws TErroBanco with its name. A SELECT edited to drop an
    // alias therefore fails on the first load instead of reading wrong cells.
    auto coluna = [&](const char* nome) {
        const int i = registro.indexOf(QLatin1String(nome));
        if (i < 0)
            throw TErroBanco(QStringLiteral("Coluna não encontrada: ") + QLatin1String(nome));
        return i;
    };
    const int cPosicao = coluna("Posicao"), cAtendimento = coluna("Atendimento"), cPaciente = coluna("Ordem_Paciente"),
              cNome = coluna("Paciente"), cFone = coluna("Fone"), cWhatsapp = coluna("Whatsapp"),
              cRegistrado = coluna("Registrado_Em"), cCancelado = coluna("Cancelado"), cInicio = coluna("Hora_Inicio"),
              cFim = coluna("Hora_Fim"), cObrigatoria = coluna("PreConsulta_Obrigatoria"),
              cRealizada = coluna("PreConsulta_Realizada"), cRetorno = coluna("Retorno"),
              cPrioridade = coluna("Prioridade"), cCortesia = coluna("Cortesia"), cProcedimento = coluna("Procedimento"),
              cObservacao = coluna("Observacao"), cMotivo = coluna("Motivo_Cancelamento"),
              cConvenio = coluna("Ordem_Convenio"), cValor = coluna("Valor"), cForma = coluna("Ordem_Forma_Recebimento"),
              cNomeConvenio = coluna("Nome_Convenio");
    const TDialeto& d = FConexao.Dialeto();
    // NULL becomes an empty string rather than the text of a null variant.
    auto texto = [&](int i) {
        const QVariant v = q.Valor(i);
        return v.isNull() ? QString() : v.toString();
    };
    auto hora = [&](int i) {
        const QVariant v = q.Valor(i);
        // The dialect parses the time, and it is shown as "HH:mm:ss". NULL, meaning not started or
        // not finished, stays empty.
        return v.isNull() ? QString() : d.LerHora(v).toString(QStringLiteral("HH:mm:ss"));
    };
    auto bit = [&](int i) { return TDialeto::LerBool(q.Valor(i)); };

    QList<TLinhaAtendimento> linhas;
    while (q.Proximo()) {
        TLinhaAtendimento l;
        const QVariant posicao = q.Valor(cPosicao);
        // A NULL position leaves l.Posicao unset, which marks a patient who is not yet present.
        if (!posicao.isNull())
            l.Posicao = posicao.toInt();
        l.Atendimento = q.Valor(cAtendimento).toInt();
        l.Ordem_Paciente = q.Valor(cPaciente).toInt();
        l.Paciente = texto(cNome);
        l.Fone = texto(cFone);
        l.Whatsapp = texto(cWhatsapp);
        l.Registrado_Em = d.LerDataHora(q.Valor(cRegistrado));
        l.Cancelado = bit(cCancelado);
        l.Hora_Inicio = hora(cInicio);
        l.Hora_Fim = hora(cFim);
        l.PreConsulta_Obrigatoria = bit(cObrigatoria);
        l.PreConsulta_Realizada = bit(cRealizada);
        l.Retorno = bit(cRetorno);
        l.Prioridade = bit(cPrioridade);
        l.Cortesia = bit(cCortesia);
        l.Procedimento = bit(cProcedimento);
        l.Observacao = texto(cObservacao);
        l.Motivo_Cancelamento = texto(cMotivo);
        // COALESCE turned a missing plan or payment form into -1, which Detalhes tests for.
        l.Ordem_Convenio = q.Valor(cConvenio).toInt();
        l.Valor = d.LerMoeda(q.Valor(cValor));
        l.Ordem_Forma_Recebimento = q.Valor(cForma).toInt();
        l.Nome_Convenio = texto(cNomeConvenio);
        linhas.append(l);
    }
    return linhas;
}

QString TListasDia::Sql_Totais()
{
    // Cancelled bookings count toward neither total. Presentes counts the rows that have a
    // position.
    return QStringLiteral(
        "SELECT Prioridade, COUNT(*) Agendados, SUM(CASE WHEN Posicao IS NOT NULL THEN 1 ELSE 0 END) Presentes"
        " FROM KV_Clinica_Consulta"
        " WHERE Cancelado = 0 AND Ordem_Profissional = :profissional"
        " AND Data_Agendado >= :dia AND Data_Agendado < :seguinte"
        " GROUP BY Prioridade");
}

TTotaisDiaListas TListasDia::Totais(int ordemProfissional, const QDate& dia)
{
    TConsulta q(FConexao, Sql_Totais());
    q.Param(QStringLiteral("profissional"), ordemProfissional)
        .Param(QStringLiteral("dia"), dia)
        .Param(QStringLiteral("seguinte"), dia.addDays(1))
        .Executar();
    TTotaisDiaListas t;
    while (q.Proximo()) {
        // The query is grouped by Prioridade, so at most one row feeds each list. A list with no
        // row keeps 0/0, so Rodape shows "Agendados: 0 / Presentes: 0".
        TTotaisLista& l = q.Bool(QStringLiteral("Prioridade")) ? t.Prioridade : t.Normal;
        l.Agendados += q.Inteiro(QStringLiteral("Agendados"));
        l.Presentes += q.Inteiro(QStringLiteral("Presentes"));
    }
    return t;
}

TResultadoAgenda TListasDia::RegistrarPresenca(int atendimento)
{
    TEstadoAtendimento e = LerEstadoAtendimento(FConexao, atendimento);
    // A booking that no longer exists returns Sucesso with no position.
    if (!e.Existe)
        return TResultadoAgenda::Sucesso();
    // The day check uses the read taken before the lock, because the booking's day is not changed
    // by any write in this file.
    if (e.Data != QDate::currentDate())
        return TResultadoAgenda::Recusa(QStringLiteral("Registrar presença apenas no dia do agendamento!"));

    // Under the day's lock, so two desks never hand out the same position.
    TTransacao transacao(FConexao);
    transacao.Travar(RecursoAgendaDia(e.Ordem_Profissional, e.Data));
    // The state is read again under the lock, because another desk may have cancelled the booking
    // or registered presence after the first read.
    e = LerEstadoAtendimento(FConexao, atendimento);
    if (e.Cancelado)
        return TResultadoAgenda::Recusa(QStringLiteral("Atendimento Cancelado, não é possível registrar presença!"));
    if (e.Posicao)
        return TResultadoAgenda::Recusa(QStringLiteral("Presença já registrada!"));

    // Cancelled bookings keep their positions, so their numbers are not reused.
    TConsulta proxima(FConexao, QStringLiteral(
        "SELECT COALESCE(MAX(Posicao), 0) + 1 P FROM KV_Clinica_Consulta"
        " WHERE Prioridade = :prioridade AND Ordem_Profissional = :profissional"
        " AND Data_Agendado >= :dia AND Data_Agendado < :seguinte"));
    // Positions are numbered separately for each list. With positions 1, 2 and 4 already taken,
    // the next one is 5.
    proxima.Param(QStringLiteral("prioridade"), e.Prioridade ? 1 : 0)
        .Param(QStringLiteral("profissional"), e.Ordem_Profissional)
        .Param(QStringLiteral("dia"), e.Data)
        .Param(QStringLiteral("seguinte"), e.Data.addDays(1))
        .Abrir();
    const int posicao = proxima.Inteiro(QStringLiteral("P"));

    // The arrival time comes from the server clock, so all desks stamp the same clock.
    TConsulta agora(FConexao, QStringLiteral("SELECT %1 Agora").arg(FConexao.Dialeto().AgoraServidor()));
    agora.Abrir();
    const QTime chegada = agora.DataHora(QStringLiteral("Agora")).time();

    // Rebuilding the QTime from hour, minute and second drops the milliseconds before the time is
    // stored.
    TConsulta(FConexao, QStringLiteral(
        "UPDATE KV_Clinica_Consulta SET Hora_Chagada = :chegada, Posicao = :posicao WHERE Ordem = :ordem"))
        .Param(QStringLiteral("chegada"), QTime(chegada.hour(), chegada.minute(), chegada.second()))
        .Param(QStringLiteral("posicao"), posicao)
        .Param(QStringLiteral("ordem"), atendimento)
        .Executar();
    transacao.Confirmar();
    return TResultadoAgenda::Sucesso(posicao);
}

// atendimentos is the list's displayed order and linha is the selected index. A result of
// Sucesso(0) means nothing moved, and Sucesso(1) means two positions were swapped.
TResultadoAgenda TListasDia::Mover(const QList<int>& atendimentos, int linha, bool paraCima)
{
    if (linha < 0 || linha >= atendimentos.size())
        return TResultadoAgenda::Sucesso(0);
    const TEstadoAtendimento selecionado = LerEstadoAtendimento(FConexao, atendimentos.at(linha));
    if (!selecionado.Existe)
        return TResultadoAgenda::Sucesso(0);
    // Only administrators may move a booking that has already started. This check uses the read
    // taken before the lock.
    if (selecionado.Iniciado && !FSessao.FAdministrador)
        return TResultadoAgenda::Recusa(MsgIniciado);
    const int outra = paraCima ? linha - 1 : linha + 1;
    if (outra < 0 || outra >= atendimentos.size())
        return TResultadoAgenda::Sucesso(0);

    TTransacao transacao(FConexao);
    transacao.Travar(RecursoAgendaDia(selecionado.Ordem_Profissional, selecionado.Data));
    const TEstadoAtendimento a = LerEstadoAtendimento(FConexao, atendimentos.at(linha));
    // Both rows are read again under the lock, so the swap uses positions current at write time.
    const TEstadoAtendimento b = LerEstadoAtendimento(FConexao, atendimentos.at(outra));
    // Only present patients are reordered.
    if (!a.Posicao || !b.Posicao || *a.Posicao == 0 || *b.Posicao == 0)
        return TResultadoAgenda::Sucesso(0);
    auto gravar = [&](int ordem, int posicao) {
        TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET Posicao = :posicao WHERE Ordem = :ordem"))
            .Param(QStringLiteral("posicao"), posicao)
            .Param(QStringLiteral("ordem"), ordem)
            .Executar();
    };
    // If a is at 3 and b is at 2, a gets 2 and b gets 3. Both writes happen inside the one
    // transaction.
    gravar(a.Ordem, *b.Posicao);
    gravar(b.Ordem, *a.Posicao);
    transacao.Confirmar();
    return TResultadoAgenda::Sucesso(1);
}

TResultadoAgenda TListasDia::Cancelar(int atendimento, const QString& motivo)
{
    // A reason made only of blanks is refused before any write.
    if (motivo.trimmed().isEmpty())
        return TResultadoAgenda::Recusa(QStringLiteral("Digite um motivo!"));
    // A booking cancelled meanwhile by another desk keeps its first reason.
    TConsulta(FConexao, QStringLiteral(
        "UPDATE KV_Clinica_Consulta SET Data_Hora_Cancelado = %1, Cancelado = 1,"
        " Ordem_Usuario_Cancelou = :usuario, Motivo_Cancelamento = :motivo"
        " WHERE Ordem = :ordem AND Cancelado = 0").arg(FConexao.Dialeto().AgoraServidor()))
        .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
        .Param(QStringLiteral("motivo"), motivo)
        .Param(QStringLiteral("ordem"), atendimento)
        .Executar();
    // Sucesso is returned even when no row changed, for example when the booking was already
    // cancelled or does not exist.
    return TResultadoAgenda::Sucesso();
}

TResultadoAgenda TListasDia::DesfazerCancelamento(int atendimento)
{
    // All four cancellation fields are cleared without any check. Posicao is left as it is, so a
    // restored booking keeps any position it had.
    TConsulta(FConexao, QStringLiteral(
        "UPDATE KV_Clinica_Consulta SET Data_Hora_Cancelado = NULL, Cancelado = 0,"
        " Ordem_Usuario_Cancelou = NULL, Motivo_Cancelamento = NULL WHERE Ordem = :ordem"))
        .Param(QStringLiteral("ordem"), atendimento)
        .Executar();
    return TResultadoAgenda::Sucesso();
}

TResultadoAgenda TListasDia::VerificarRealizarPreConsulta(const TLinhaAtendimento* selecionada, TLista lista,
                                                          const QDate& diaEscolhido) const
{
    // The checks run in this order: permission, then the day, then the selection, then the row's
    // flags. No selection gives a refusal with an empty message.
    if (!FSessao.FPreConsulta_Perfil)
        return TResultadoAgenda::Recusa(QStringLiteral("Sem permissão para esse recurso!"));
    if (diaEscolhido != QDate::currentDate())
        return TResultadoAgenda::Recusa(QStringLiteral("Realizar pré-consulta apenas no dia do agendamento!"));
    if (!selecionada)
        return TResultadoAgenda::Recusa(QString());
    const TLinhaAtendimento& linha = *selecionada;
    // The two lists have always worded these refusals differently.
    const bool normal = lista == TLista::Normal;
    // The flags come from the row as it was loaded, not from a fresh read.
    if (linha.Cancelado)
        return TResultadoAgenda::Recusa(normal
            ? QStringLiteral("Atendimento Cancelado, não é possível realizar pré-consulta!")
            : QStringLiteral("Atendimento cancelado, não é possível realizar pré-consulta!"));
    if (linha.Iniciado())
        return TResultadoAgenda::Recusa(QStringLiteral("Atendimendo já iniciado!"));
    if (linha.PreConsulta_Realizada)
        return TResultadoAgenda::Recusa(normal ? QStringLiteral("Pré Atendimendo já realizado!")
                                               : QStringLiteral("Pré-consulta já realizada!"));
    return TResultadoAgenda::Sucesso();
}

TDetalhesAtendimento TListasDia::Detalhes(const TLinhaAtendimento& l)
{
    TDetalhesAtendimento d;
    d.Registrado_Em = l.Registrado_Em.isValid() ? l.Registrado_Em.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                                : QString();
    d.Iniciado_Em = l.Hora_Inicio;
    d.Finalizado_Em = l.Hora_Fim;
    d.PreConsulta_Obrigatoria = TLinhaAtendimento::SimNao(l.PreConsulta_Obrigatoria);
    d.PreConsulta_Realizada = TLinhaAtendimento::SimNao(l.PreConsulta_Realizada);
    d.Observacao = l.Observacao;
    d.MostrarEditarPreConsulta = l.PreConsulta_Realizada;
    d.MostrarMotivo = !l.Motivo_Cancelamento.isEmpty();
    d.Motivo_Cancelamento = l.Motivo_Cancelamento;
    // A booking without a plan shows its formatted value. A booking with a plan shows the plan
    // instead, never both.
    if (l.Ordem_Convenio == -1) {
        d.MostrarValor = true;
        d.Valor = l.Valor.Formatar();
    } else {
        d.MostrarConvenio = true;
        d.Ordem_Convenio = l.Ordem_Convenio;
    }
    // The payment form is shown only when the booking has one.
    if (l.Ordem_Forma_Recebimento != -1) {
        d.MostrarFormaRecebimento = true;
        d.Ordem_Forma_Recebimento = l.Ordem_Forma_Recebimento;
    }
    return d;
}

QList<TModeloImpressao> TListasDia::ModelosImpressao()
{
    // Templates are listed from the folder named "Atendimento" with a positive folder_id, sorted
    // by name.
    TConsulta q(FConexao, QStringLiteral(
        "SELECT I.item_id, I.item_name FROM rb_folder F INNER JOIN rb_item I ON I.folder_id = F.folder_id"
        " WHERE F.folder_id > 0 AND F.folder_name = :pasta ORDER BY I.item_name"));
    q.Param(QStringLiteral("pasta"), QStringLiteral("Atendimento")).Executar();
    QList<TModeloImpressao> modelos;
    while (q.Proximo())
        modelos.append({q.Inteiro(QStringLiteral("item_id")), q.Texto(QStringLiteral("item_name"))});
    return modelos;
}

QByteArray TListasDia::CarregarModelo(const QString& nome)
{
    // When several templates share a name, the one with the lowest item_id that is not deleted
    // wins. No match gives an empty byte array.
    TConsulta q(FConexao, QStringLiteral(
        "SELECT template FROM rb_item WHERE deleted IS NULL AND item_name = :nome ORDER BY item_id LIMIT 1"));
    if (!q.Param(QStringLiteral("nome"), nome).Abrir())
        return {};
    return q.Valor(QStringLiteral("template")).toByteArray();
}

QVariantMap TListasDia::ParametrosImpressao(int atendimento) const
{
    // The session's user fields are passed as they are and the booking's number as text.
    // Ordem_Profissional and Ordem_Paciente are passed empty.
    return {
        {QStringLiteral("Ordem_Usuario"), FSessao.FOrdem_Usuario},
        {QStringLiteral("Codigo_Usuario"), FSessao.FCodigo_Usuario},
        {QStringLiteral("Nome_Usuario"), FSessao.FNome_Usuario},
        {QStringLiteral("Nome_Micro"), FSessao.FNome_Micro},
        {QStringLiteral("Ordem_Atendimento"), QString::number(atendimento)},
        {QStringLiteral("Ordem_Profissional"), QString()},
        {QStringLiteral("Ordem_Paciente"), QString()},
    };
}
