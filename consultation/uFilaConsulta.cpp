/*
 * Builds and runs a professional's consultation lists for one day, and changes a consultation's
 * state: call, start, cancel the start, finish and store its texts. Carregar and TemHistorico go
 * through Executar, which caches one prepared statement per integer key and clears the cache when
 * the connection's generation changes. The other methods use one-off TConsulta statements. Start
 * and finish times come from the database server's clock.
 */
#include "uFilaConsulta.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// SimNao("Retorno") gives " CASE C.Retorno WHEN 1 THEN 'Sim' ELSE 'Não' END Retorno,"; the
// trailing comma is needed because more columns follow.
QString SimNao(const char* coluna)
{
    return QStringLiteral(" CASE C.%1 WHEN 1 THEN 'Sim' ELSE 'Não' END %1,").arg(QLatin1String(coluna));
}

// Half-open day range: from `dia` up to, but not including, the following day.
const QString Dia = QStringLiteral(" C.Data_Agendado >= :dia AND C.Data_Agendado < :seguinte");

QTime HoraServidor(TConexao& c)
{
    TConsulta agora(c, QStringLiteral("SELECT %1 Agora").arg(c.Dialeto().AgoraServidor()));
    agora.Abrir();
    const QTime t = agora.DataHora(QStringLiteral("Agora")).time();
    // Drops the milliseconds, e.g. 14:03:27.512 becomes 14:03:27.
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace

QString TFilaConsulta::Sql_Lista(TListaConsulta lista)
{
    // Ordem_PreConsulta reads -1 when the consultation has no form. The PreConsulta column reads
    // 'Não Aplicar' when the form is not obligatory.
    QString sql = QStringLiteral("SELECT C.Ordem, C.Posicao, P.Ordem Ordem_Paciente,"
                                 " CAST(P.Codigo AS VARCHAR(10)) || ' - ' || P.Nome Paciente,"
                                 " P.Endereco, P.Numero, P.Cep, P.Bairro, P.Cidade, P.Estado,")
        + SimNao("Retorno") + SimNao("Cortesia") + SimNao("Procedimento") + SimNao("Prioridade")
        + QStringLiteral(" COALESCE(C.Ordem_PreConsulta, -1) Ordem_PreConsulta, C.Observacao, C.Responsavel,"
                         " C.Parentesco, C.Queixas_Paciente, C.Conduta_Medica, C.Hora_Inicio, C.Hora_Fim,"
                         " C.Data_Agendado, Conv.Nome Convenio,"
                         " CASE WHEN C.PreConsulta_Obrigatoria = 1 THEN"
                         "   CASE WHEN C.PreConsulta_Realizada = 0 THEN 'Não' ELSE 'Sim' END"
                         " ELSE 'Não Aplicar' END PreConsulta"
                         " FROM KV_Clinica_Consulta C"
                         " INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente"
                         " LEFT JOIN KV_Convenios Conv ON Conv.Ordem = C.Ordem_Convenio"
                         " WHERE C.Ordem_Profissional = :profissional AND")
        + Dia;
    switch (lista) {
    case TListaConsulta::Normal:
    case TListaConsulta::Prioridade:
        // Normal and Prioridade differ only in the Prioridade value (0 or 1). Both take only open,
        // not cancelled consultations that have a queue position.
        sql += QStringLiteral(" AND C.Cancelado = 0 AND C.Prioridade = %1 AND C.Posicao IS NOT NULL AND C.Hora_Fim IS NULL")
                   .arg(lista == TListaConsulta::Prioridade ? 1 : 0);
        break;
    case TListaConsulta::Realizadas:
        // Finished ones are listed whatever happened to them afterwards.
        sql += QStringLiteral(" AND C.Hora_Fim IS NOT NULL");
        break;
    case TListaConsulta::PreConsulta:
        // Every open consultation of the day except those whose obliged form is done,
        // present or not.
        sql += QStringLiteral(" AND C.Cancelado = 0 AND C.Hora_Fim IS NULL"
                              " AND NOT (C.PreConsulta_Obrigatoria = 1 AND C.PreConsulta_Realizada = 1)");
        break;
    }
    // Consultations without a position come last, then by position, then by Ordem.
    sql += QStringLiteral(" ORDER BY CASE WHEN C.Posicao IS NULL THEN 1 ELSE 0 END, C.Posicao, C.Ordem");
    return sql;
}

QString TFilaConsulta::Sql_Historico()
{
    // Checks for any finished consultation of the patient on a day other than `dia`; LIMIT 1
    // because only existence matters. The inner joins count only consultations whose professional
    // and specialty rows exist.
    return QStringLiteral("SELECT C.Ordem FROM KV_Clinica_Consulta C"
                          " INNER JOIN KV_Clinica_Usuario Profissional ON Profissional.Ordem = C.Ordem_Profissional"
                          " INNER JOIN KV_Clinica_Especialidade Especialidade"
                          "   ON Especialidade.Ordem = Profissional.Ordem_Especialidade"
                          " WHERE C.Ordem_Paciente = :paciente AND C.Hora_Fim IS NOT NULL"
                          " AND (C.Data_Agendado < :dia OR C.Data_Agendado >= :seguinte) LIMIT 1");
}

QDate TFilaConsulta::Hoje()
{
    TConsulta q(FConexao, QStringLiteral("SELECT %1 Agora").arg(FConexao.Dialeto().AgoraServidor()));
    q.Abrir();
    const QDate d = q.Data(QStringLiteral("Agora"));
    return d.isValid() ? d : QDate::currentDate();
}

QSqlQuery& TFilaConsulta::Executar(int chave, const QString& sql, const QVariantMap& params)
{
    FConexao.Garantir(false);
    if (FGeracao != FConexao.Geracao()) {   // reopened: the statements went with the old one
        FPreparadas.clear();
        FGeracao = FConexao.Geracao();
    }
    auto it = FPreparadas.find(chave);
    if (it == FPreparadas.end()) {
        QSqlQuery q(FConexao.Db());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            FConexao.Falhou(q.lastError(), false);
        // The returned reference points into FPreparadas; both callers read it and call finish()
        // before the next execution.
        it = FPreparadas.insert(chave, q);
    }
    QSqlQuery& q = it.value();
    // Every map key becomes a ":key" parameter, converted for the current database dialect.
    for (auto p = params.cbegin(); p != params.cend(); ++p)
        q.bindValue(QLatin1Char(':') + p.key(), FConexao.Dialeto().ParaBanco(p.value()));
    if (!q.exec()) {
        const QSqlError erro = q.lastError();
        // A statement that failed (a lost connection) is prepared again next time.
        FPreparadas.erase(it);
        FConexao.Falhou(erro, false);
    }
    FConexao.ContarComando();
    return q;
}

QList<TLinhaConsulta> TFilaConsulta::Carregar(TListaConsulta lista, int profissional, const QDate& dia)
{
    QSqlQuery& q = Executar(static_cast<int>(lista), Sql_Lista(lista),
                            {{QStringLiteral("profissional"), profissional}, {QStringLiteral("dia"), dia},
                             {QStringLiteral("seguinte"), dia.addDays(1)}});
    const TDialeto& d = FConexao.Dialeto();
    QList<TLinhaConsulta> linhas;
    // An empty result returns before the record is read, so no column lookups are needed.
    if (!q.next()) {
        q.finish();
        return linhas;
    }
    // Positions once; reading by name would rebuild the record for every cell.
    const QSqlRecord r = q.record();
    auto coluna = [&](const char* nome) {
        const int i = r.indexOf(QLatin1String(nome));
        // A missing column throws TErroBanco instead of reading an invalid index.
        if (i < 0)
            throw TErroBanco(QStringLiteral("Coluna não encontrada: ") + QLatin1String(nome));
        return i;
    };
    const int cOrdem = coluna("Ordem"), cPosicao = coluna("Posicao"), cPaciente = coluna("Ordem_Paciente"),
              cNome = coluna("Paciente"), cEndereco = coluna("Endereco"), cNumero = coluna("Numero"), cCep = coluna("Cep"),
              cBairro = coluna("Bairro"), cCidade = coluna("Cidade"), cEstado = coluna("Estado"),
              cRetorno = coluna("Retorno"), cCortesia = coluna("Cortesia"), cProcedimento = coluna("Procedimento"),
              cPrioridade = coluna("Prioridade"), cPre = coluna("Ordem_PreConsulta"), cObservacao = coluna("Observacao"),
              cResponsavel = coluna("Responsavel"), cParentesco = coluna("Parentesco"),
              cQueixas = coluna("Queixas_Paciente"), cConduta = coluna("Conduta_Medica"), cInicio = coluna("Hora_Inicio"),
              cFim = coluna("Hora_Fim"), cData = coluna("Data_Agendado"), cConvenio = coluna("Convenio"),
              cPreTexto = coluna("PreConsulta");
    auto texto = [&](int i) {
        const QVariant v = q.value(i);
        return v.isNull() ? QString() : v.toString();
    };
    auto hora = [&](int i) {
        const QVariant v = q.value(i);
        return v.isNull() ? QString() : d.LerHora(v).toString(QStringLiteral("HH:mm:ss"));
    };
    do {
        TLinhaConsulta l;
        l.Ordem = q.value(cOrdem).toInt();
        // Posicao is assigned only when the column is not null; otherwise the field keeps its
        // default.
        if (!q.value(cPosicao).isNull())
            l.Posicao = q.value(cPosicao).toInt();
        l.Ordem_Paciente = q.value(cPaciente).toInt();
        l.Paciente = texto(cNome);
        l.Endereco = texto(cEndereco);
        l.Numero = texto(cNumero);
        l.Cep = texto(cCep);
        l.Bairro = texto(cBairro);
        l.Cidade = texto(cCidade);
        l.Estado = texto(cEstado);
        l.Retorno = texto(cRetorno);
        l.Cortesia = texto(cCortesia);
        l.Procedimento = texto(cProcedimento);
        l.Prioridade = texto(cPrioridade);
        l.Ordem_PreConsulta = q.value(cPre).toInt();
        l.Observacao = texto(cObservacao);
        l.Responsavel = texto(cResponsavel);
        l.Parentesco = texto(cParentesco);
        l.Queixas_Paciente = q.value(cQueixas).toByteArray();
        l.Conduta_Medica = q.value(cConduta).toByteArray();
        l.Hora_Inicio = hora(cInicio);
        l.Hora_Fim = hora(cFim);
        // Only the finished list fills Data_Agendado.
        if (lista == TListaConsulta::Realizadas)
            l.Data_Agendado = d.LerData(q.value(cData));
        l.Convenio = texto(cConvenio);
        l.PreConsulta = texto(cPreTexto);
        linhas << l;
    } while (q.next());
    q.finish();
    return linhas;
}

bool TFilaConsulta::TemHistorico(int paciente, const QDate& dia)
{
    // Key 100 stores this statement in the same cache as the list statements, which use their
    // TListaConsulta value as key.
    QSqlQuery& q = Executar(100, Sql_Historico(),
                            {{QStringLiteral("paciente"), paciente}, {QStringLiteral("dia"), dia},
                             {QStringLiteral("seguinte"), dia.addDays(1)}});
    const bool tem = q.next();
    q.finish();
    return tem;
}

TDadosPaciente TFilaConsulta::DadosPaciente(int paciente)
{
    TDadosPaciente r;
    TConsulta q(FConexao, QStringLiteral("SELECT Data_Nascimento, Sexo, Observacao FROM KV_Clinica_Paciente WHERE Ordem = :p"));
    if (!q.Param(QStringLiteral("p"), paciente).Abrir())
        return r;
    if (!q.Nulo(QStringLiteral("Data_Nascimento")))
        r.Data_Nascimento = q.Data(QStringLiteral("Data_Nascimento"));
    const QString sexo = q.Texto(QStringLiteral("Sexo")).trimmed();
    // Only "M" and "F" (after trimming) are mapped; any other value leaves Sexo empty.
    r.Sexo = sexo == u"M" ? QStringLiteral("Masculino") : sexo == u"F" ? QStringLiteral("Feminino") : QString();
    r.Observacao = q.Texto(QStringLiteral("Observacao"));
    return r;
}

TFilaConsulta::TObrigacoes TFilaConsulta::Obrigacoes()
{
    TObrigacoes r;
    TConsulta q(FConexao, QStringLiteral("SELECT Obrigar_Queixas, Obrigar_Conduta FROM KV_Clinica_Parametros ORDER BY Ordem"));
    // Reads the first parameters row; with no row both obligations keep their defaults.
    if (q.Abrir()) {
        r.Obrigar_Queixas = q.Bool(QStringLiteral("Obrigar_Queixas"));
        r.Obrigar_Conduta = q.Bool(QStringLiteral("Obrigar_Conduta"));
    }
    return r;
}

TResultadoConsulta TFilaConsulta::Chamar(int profissional, int paciente)
{
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Clinica_Chamado (Ordem_Profissional, Ordem_Paciente)"
                                         " VALUES (:pr, :pa) RETURNING Ordem"));
    // RETURNING gives the new call's Ordem; these rows are the ones TChamados reads.
    q.Param(QStringLiteral("pr"), profissional).Param(QStringLiteral("pa"), paciente).Abrir();
    return TResultadoConsulta::Sucesso(q.Inteiro(QStringLiteral("Ordem")));
}

TResultadoConsulta TFilaConsulta::Iniciar(int consulta)
{
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    TConsulta q(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = :h WHERE Ordem = :o"));
    q.Param(QStringLiteral("h"), HoraServidor(FConexao)).Param(QStringLiteral("o"), consulta).Executar();
    // No matching consultation gives NaoFeito.
    return q.LinhasAfetadas() > 0 ? TResultadoConsulta::Sucesso() : TResultadoConsulta::NaoFeito();
}

TResultadoConsulta TFilaConsulta::Finalizar(const TFinalizacao& f)
{
    // The checks run in order: obligatory complaint, obligatory conduct, connection,
    // prescriptions. Each refusal carries its message and the name of the field concerned.
    if (f.Obrigar_Queixas && f.QueixaVazia)
        return TResultadoConsulta::Recusa(QStringLiteral("Informe a Queixa!"), QStringLiteral("RichQueixasExame"));
    if (f.Obrigar_Conduta && f.CondutaVazia)
        return TResultadoConsulta::Recusa(QStringLiteral("Informe a Conduta!"), QStringLiteral("RichConduta"));
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    // A consultation that is not a return and has an empty complaint is refused with this message
    // unless the lookup below opens a prescription row.
    if (!f.Retorno && f.QueixaVazia) {
        TConsulta q(FConexao, QStringLiteral("SELECT Ordem FROM KV_Clinica_Consulta_Prescricao WHERE Ordem_Consulta = :c LIMIT 1"));
        if (!q.Param(QStringLiteral("c"), f.Ordem).Abrir())
            return TResultadoConsulta::Recusa(QStringLiteral("Necessário ao menos uma prescrição ou informar a Queixa!"));
    }
    TTransacao t(FConexao);
    // Only obligatory texts are written here, inside the same transaction as the end time.
    if (f.Obrigar_Queixas)
        GravarTexto(f.Ordem, false, f.Queixas);
    if (f.Obrigar_Conduta)
        GravarTexto(f.Ordem, true, f.Conduta);
    TConsulta q(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Fim = :h WHERE Ordem = :o"));
    q.Param(QStringLiteral("h"), HoraServidor(FConexao)).Param(QStringLiteral("o"), f.Ordem).Executar();
    // Confirmar runs only after the end time updated a row; returning here skips it.
    if (q.LinhasAfetadas() < 1)
        return TResultadoConsulta::NaoFeito();
    t.Confirmar();
    return TResultadoConsulta::Sucesso();
}

TResultadoConsulta TFilaConsulta::Cancelar(int consulta)
{
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    // Clearing Hora_Inicio makes the consultation not started again; Hora_Fim stays null, so it
    // remains in the open lists.
    TConsulta q(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET Hora_Inicio = NULL WHERE Ordem = :o"));
    q.Param(QStringLiteral("o"), consulta).Executar();
    return q.LinhasAfetadas() > 0 ? TResultadoConsulta::Sucesso() : TResultadoConsulta::NaoFeito();
}

TResultadoConsulta TFilaConsulta::GravarTexto(int consulta, bool conduta, const QByteArray& rtf)
{
    if (!FConexao.Conectado())
        return TResultadoConsulta::NaoFeito();
    // The flag chooses the column: Conduta_Medica when true, Queixas_Paciente otherwise.
    TConsulta q(FConexao, QStringLiteral("UPDATE KV_Clinica_Consulta SET %1 = :t WHERE Ordem = :o")
                              .arg(conduta ? QStringLiteral("Conduta_Medica") : QStringLiteral("Queixas_Paciente")));
    q.Param(QStringLiteral("t"), rtf).Param(QStringLiteral("o"), consulta).Executar();
    // Reports success whether or not a row matched the Ordem.
    return TResultadoConsulta::Sucesso();
}
