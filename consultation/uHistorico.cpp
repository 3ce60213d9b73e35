/*
 * Searches finished consultations and lists one patient's history. It also resolves patients and
 * professionals by their typed codes, and maps each professional to a specialty. A consultation
 * counts as finished when Hora_Fim is not null. Buscar keeps one prepared statement per
 * combination of filters in FBuscas. It drops them all when the connection's generation changes,
 * and drops one when it fails to run, so it is prepared again. The local helpers turn typed codes,
 * times and flags into the texts the grids show.
 */
#include "uHistorico.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uConexao.h"
#include "platform/db/uDialeto.h"
#include "platform/db/uErroBanco.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// Surrounding spaces are ignored. " 12 " gives 12, while "12a" or an empty text gives no code, so
// no query is run.
std::optional<int> Codigo(const QString& texto)
{
    bool ok = false;
    const int c = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return c;
}

// "HH:mm:ss" written by hand: QTime::toString goes through the locale's formatter, a
// cost a search of thousands of rows notices.
QString HoraTexto(const QTime& t)
{
    if (!t.isValid())
        return {};
    // Each part takes two digits, which is enough for 0..23 and 0..59. 9:05:07 fills b as
    // "09:05:07", with colons after the first two parts.
    const int v[3] = {t.hour(), t.minute(), t.second()};
    QChar b[8];
    for (int i = 0; i < 3; ++i) {
        b[i * 3] = QChar(u'0' + v[i] / 10);
        b[i * 3 + 1] = QChar(u'0' + v[i] % 10);
        if (i < 2)
            b[i * 3 + 2] = u':';
    }
    return QString(b, 8);
}

QString SimNao(const QVariant& v)
{
    // A value the dialect reads as true shows "Sim"; anything else, null included, shows "Não".
    return TDialeto::LerBool(v) ? QStringLiteral("Sim") : QStringLiteral("Não");
}

} // namespace

std::optional<TPessoaHistorico> THistorico::Paciente(const QString& codigo)
{
    const auto c = Codigo(codigo);
    if (!c)
        return std::nullopt;
    // Looked up by the numeric code; the row's Ordem is what the filters use.
    TConsulta q(FConexao, QStringLiteral("SELECT Ordem, Nome FROM KV_Clinica_Paciente WHERE Codigo = :c"));
    if (!q.Param(QStringLiteral("c"), *c).Abrir())
        return std::nullopt;
    return TPessoaHistorico{q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome"))};
}

std::optional<TPessoaHistorico> THistorico::Profissional(const QString& codigo)
{
    const auto c = Codigo(codigo);
    if (!c)
        return std::nullopt;
    // Only users with a specialty are professionals.
    TConsulta q(FConexao, QStringLiteral("SELECT U.Ordem, U.Nome FROM KV_Clinica_Usuario U"
                                         " INNER JOIN KV_Clinica_Especialidade E ON E.Ordem = U.Ordem_Especialidade"
                                         " WHERE U.Codigo = :c"));
    if (!q.Param(QStringLiteral("c"), *c).Abrir())
        return std::nullopt;
    return TPessoaHistorico{q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome"))};
}

QString THistorico::Sql_Buscar(const TDialeto& dialeto, const TFiltroBusca& filtro)
{
    QString sql = QStringLiteral(
        "SELECT C.Ordem, C.Posicao, P.Ordem Ordem_Paciente, P.Codigo, P.Nome, C.Prioridade, C.Retorno,"
        " C.Data_Agendado, C.Hora_Inicio, C.Hora_Fim, Profissional.Nome Profissional"
        " FROM KV_Clinica_Consulta C"
        " INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente"
        " INNER JOIN KV_Clinica_Usuario Profissional ON Profissional.Ordem = C.Ordem_Profissional"
        " WHERE C.Hora_Fim IS NOT NULL");
    // Each optional condition is added only when its filter is set, so the statement binds only
    // the parameters it contains.
    if (filtro.Profissional != -1)
        sql += QStringLiteral(" AND C.Ordem_Profissional = :prof");
    if (filtro.Paciente != -1)
        sql += QStringLiteral(" AND C.Ordem_Paciente = :pac");
    if (filtro.PorData)
        sql += QStringLiteral(" AND C.Data_Agendado >= :d1 AND C.Data_Agendado < :d2");
    // Positions restart every day, so the day comes first; one day keeps its queue order.
    sql += QStringLiteral(" ORDER BY %1, C.Posicao, C.Ordem").arg(dialeto.DataDe(QStringLiteral("C.Data_Agendado")));
    return sql;
}

QList<TConsultaHistorico> THistorico::Buscar(const TFiltroBusca& filtro)
{
    FConexao.Garantir(false);
    // Prepared statements belong to the connection they were made on. A new generation means they
    // can no longer be reused.
    if (FGeracao != FConexao.Geracao()) {
        FBuscas.clear();
        FGeracao = FConexao.Geracao();
    }
    // One screen searches again and again: each shape of the filter is prepared once.
    const int forma = (filtro.Profissional != -1 ? 1 : 0) | (filtro.Paciente != -1 ? 2 : 0) | (filtro.PorData ? 4 : 0);
    auto it = FBuscas.find(forma);
    if (it == FBuscas.end()) {
        QSqlQuery nova(FConexao.Db());
        nova.setForwardOnly(true);
        if (!nova.prepare(Sql_Buscar(FConexao.Dialeto(), filtro)))
            FConexao.Falhou(nova.lastError(), false);
        it = FBuscas.insert(forma, nova);
    }
    QSqlQuery& q = it.value();
    const TDialeto& d = FConexao.Dialeto();
    if (filtro.Profissional != -1)
        q.bindValue(QStringLiteral(":prof"), filtro.Profissional);
    if (filtro.Paciente != -1)
        q.bindValue(QStringLiteral(":pac"), filtro.Paciente);
    if (filtro.PorData) {
        q.bindValue(QStringLiteral(":d1"), d.ParaBanco(QDateTime(filtro.Data1, QTime(0, 0))));
        // The end is exclusive at midnight after Data2. From day 10 to day 12 binds [day 10 00:00,
        // day 13 00:00), so all of day 12 is kept.
        q.bindValue(QStringLiteral(":d2"), d.ParaBanco(QDateTime(filtro.Data2.addDays(1), QTime(0, 0))));
    }
    if (!q.exec()) {
        const QSqlError erro = q.lastError();
        FBuscas.erase(it);   // prepared again next time (a lost connection)
        FConexao.Falhou(erro, false);
    }
    FConexao.ContarComando();
    const QSqlRecord registro = q.record();
    // Columns are located once per run, so each row is read by index rather than by name.
    const int cOrdem = registro.indexOf(QStringLiteral("Ordem")), cPos = registro.indexOf(QStringLiteral("Posicao")),
              cPac = registro.indexOf(QStringLiteral("Ordem_Paciente")), cCod = registro.indexOf(QStringLiteral("Codigo")),
              cNome = registro.indexOf(QStringLiteral("Nome")), cPri = registro.indexOf(QStringLiteral("Prioridade")),
              cRet = registro.indexOf(QStringLiteral("Retorno")), cData = registro.indexOf(QStringLiteral("Data_Agendado")),
              cIni = registro.indexOf(QStringLiteral("Hora_Inicio")), cFim = registro.indexOf(QStringLiteral("Hora_Fim")),
              cProf = registro.indexOf(QStringLiteral("Profissional"));
    // A null time, such as a start never set, shows as empty text.
    auto hora = [&](int i) {
        const QVariant v = q.value(i);
        return v.isNull() ? QString() : HoraTexto(d.LerHora(v));
    };
    QList<TConsultaHistorico> r;
    while (q.next()) {
        TConsultaHistorico c;
        c.Ordem = q.value(cOrdem).toInt();
        c.Posicao = q.value(cPos).toInt();
        c.Ordem_Paciente = q.value(cPac).toInt();
        c.Paciente = q.value(cCod).toString() + QStringLiteral(" - ") + q.value(cNome).toString();
        c.Prioridade = SimNao(q.value(cPri));
        c.Retorno = SimNao(q.value(cRet));
        c.Data = d.LerData(q.value(cData));
        c.Hora_Inicio = hora(cIni);
        c.Hora_Fim = hora(cFim);
        c.Profissional = q.value(cProf).toString();
        r << std::move(c);
    }
    // Releases the result set so the cached statement can be bound and run again on the next
    // search.
    q.finish();
    return r;
}

QString THistorico::Sql_Consultas()
{
    return QStringLiteral(
        "SELECT C.Ordem, C.Data_Agendado, C.Prioridade, C.Retorno, C.Ordem_PreConsulta, C.Queixas_Paciente,"
        " C.Conduta_Medica, C.Observacao, Profissional.Nome Profissional, Especialidade.Nome Especialidade"
        " FROM KV_Clinica_Consulta C"
        " INNER JOIN KV_Clinica_Usuario Profissional ON C.Ordem_Profissional = Profissional.Ordem"
        " INNER JOIN KV_Clinica_Especialidade Especialidade ON Profissional.Ordem_Especialidade = Especialidade.Ordem"
        " WHERE C.Ordem_Paciente = :p AND C.Hora_Fim IS NOT NULL ORDER BY C.Data_Agendado, C.Ordem");
}

QList<TConsultaHistorico> THistorico::Consultas(int paciente)
{
    TConsulta q(FConexao, Sql_Consultas());
    q.Param(QStringLiteral("p"), paciente).Executar();
    const TDialeto& d = q.Dialeto();
    QList<TConsultaHistorico> r;
    while (q.Proximo()) {
        TConsultaHistorico c;
        c.Ordem = q.Inteiro(QStringLiteral("Ordem"));
        // Taken from the argument, since the query already filters on it; Posicao and the hours
        // stay at their defaults here.
        c.Ordem_Paciente = paciente;
        c.Data = d.LerData(q.Valor(QStringLiteral("Data_Agendado")));
        c.Prioridade = SimNao(q.Valor(QStringLiteral("Prioridade")));
        c.Retorno = SimNao(q.Valor(QStringLiteral("Retorno")));
        const QVariant pre = q.Valor(QStringLiteral("Ordem_PreConsulta"));
        // Both a null value and blank text mean the consultation has no pre-consultation, stored
        // as -1.
        c.Ordem_PreConsulta = pre.isNull() || pre.toString().trimmed().isEmpty() ? -1 : pre.toInt();
        c.Queixas_Paciente = q.Valor(QStringLiteral("Queixas_Paciente")).toByteArray();
        c.Conduta_Medica = q.Valor(QStringLiteral("Conduta_Medica")).toByteArray();
        c.Observacao = q.Texto(QStringLiteral("Observacao"));
        c.Profissional = q.Texto(QStringLiteral("Profissional"));
        c.Especialidade = q.Texto(QStringLiteral("Especialidade"));
        r << c;
    }
    return r;
}

QString THistorico::Sql_Especialidades()
{
    return QStringLiteral("SELECT U.Ordem, E.Nome FROM KV_Clinica_Usuario U"
                          " INNER JOIN KV_Clinica_Especialidade E ON E.Ordem = U.Ordem_Especialidade");
}

QHash<int, QString> THistorico::Especialidades()
{
    // The inner join leaves out users without a specialty, so they have no entry in the map.
    TConsulta q(FConexao, Sql_Especialidades());
    q.Executar();
    QHash<int, QString> r;
    while (q.Proximo())
        r.insert(q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome")));
    return r;
}
