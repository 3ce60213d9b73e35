/*
 * Reads one booking's fields that the agenda's rules check, directly from KV_Clinica_Consulta, and
 * names the lock for a professional's day. Writers read the state, take that lock in a
 * transaction, then read again before writing.
 */
#include "uEstadoAtendimento.h"

#include "platform/db/uConsulta.h"

TEstadoAtendimento LerEstadoAtendimento(TConexao& conexao, int ordem)
{
    TEstadoAtendimento e;
    TConsulta q(conexao, QStringLiteral(
        "SELECT Ordem, Data_Agendado, Ordem_Profissional, Ordem_Paciente, Cancelado, Hora_Inicio, Posicao,"
        " Prioridade, PreConsulta_Realizada FROM KV_Clinica_Consulta WHERE Ordem = :ordem"));
    // With no row, Existe stays false and every other field keeps its default.
    if (!q.Param(QStringLiteral("ordem"), ordem).Abrir())
        return e;
    e.Existe = true;
    e.Ordem = q.Inteiro(QStringLiteral("Ordem"));
    e.Data = q.Data(QStringLiteral("Data_Agendado"));
    e.Ordem_Profissional = q.Inteiro(QStringLiteral("Ordem_Profissional"));
    e.Ordem_Paciente = q.Inteiro(QStringLiteral("Ordem_Paciente"));
    e.Cancelado = q.Bool(QStringLiteral("Cancelado"));
    e.Iniciado = !q.Texto(QStringLiteral("Hora_Inicio")).isEmpty();
    // A NULL Posicao leaves the optional empty, so "not present" stays distinct from position 0.
    if (!q.Nulo(QStringLiteral("Posicao")))
        e.Posicao = q.Inteiro(QStringLiteral("Posicao"));
    e.Prioridade = q.Bool(QStringLiteral("Prioridade"));
    e.PreConsulta_Realizada = q.Bool(QStringLiteral("PreConsulta_Realizada"));
    return e;
}

QString RecursoAgendaDia(int ordemProfissional, const QDate& dia)
{
    // The same professional and day always give the same key: "agenda:", the professional's
    // number, ":" and the ISO date.
    return QStringLiteral("agenda:%1:%2").arg(ordemProfissional).arg(dia.toString(Qt::ISODate));
}
