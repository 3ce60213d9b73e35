#include "uHistorico.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uConexao.h"
#include "platform/db/uDialeto.h"

namespace {

std::optional<int> Codigo(const QString& texto)
{
    bool ok = false;
    const int c = texto.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return c;
}

QString SimNao(const QVariant& v)
{
    return TDialeto::LerBool(v) ? QStringLiteral("Sim") : QStringLiteral("Não");
}

} // namespace

std::optional<TPessoaHistorico> THistorico::Paciente(const QString& codigo)
{
    const auto c = Codigo(codigo);
    if (!c)
        return std::nullopt;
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

QString THistorico::Sql_Buscar(const TFiltroBusca& filtro)
{
    QString sql = QStringLiteral(
        "SELECT C.Ordem, C.Posicao, P.Ordem Ordem_Paciente, P.Codigo, P.Nome, C.Prioridade, C.Retorno,"
        " C.Data_Agendado, C.Hora_Inicio, C.Hora_Fim, Profissional.Nome Profissional"
        " FROM KV_Clinica_Consulta C"
        " INNER JOIN KV_Clinica_Paciente P ON P.Ordem = C.Ordem_Paciente"
        " INNER JOIN KV_Clinica_Usuario Profissional ON Profissional.Ordem = C.Ordem_Profissional"
        " WHERE C.Hora_Fim IS NOT NULL");
    if (filtro.Profissional != -1)
        sql += QStringLiteral(" AND C.Ordem_Profissional = :prof");
    if (filtro.Paciente != -1)
        sql += QStringLiteral(" AND C.Ordem_Paciente = :pac");
    if (filtro.PorData)
        sql += QStringLiteral(" AND C.Data_Agendado >= :d1 AND C.Data_Agendado < :d2");
    sql += QStringLiteral(" ORDER BY C.Posicao, C.Ordem");
    return sql;
}

QList<TConsultaHistorico> THistorico::Buscar(const TFiltroBusca& filtro)
{
    TConsulta q(FConexao, Sql_Buscar(filtro));
    if (filtro.Profissional != -1)
        q.Param(QStringLiteral("prof"), filtro.Profissional);
    if (filtro.Paciente != -1)
        q.Param(QStringLiteral("pac"), filtro.Paciente);
    if (filtro.PorData) {
        q.Param(QStringLiteral("d1"), QDateTime(filtro.Data1, QTime(0, 0)));
        q.Param(QStringLiteral("d2"), QDateTime(filtro.Data2.addDays(1), QTime(0, 0)));
    }
    q.Executar();
    const TDialeto& d = q.Dialeto();
    const int cOrdem = q.IndiceColuna(QStringLiteral("Ordem")), cPos = q.IndiceColuna(QStringLiteral("Posicao")),
              cPac = q.IndiceColuna(QStringLiteral("Ordem_Paciente")), cCod = q.IndiceColuna(QStringLiteral("Codigo")),
              cNome = q.IndiceColuna(QStringLiteral("Nome")), cPri = q.IndiceColuna(QStringLiteral("Prioridade")),
              cRet = q.IndiceColuna(QStringLiteral("Retorno")), cData = q.IndiceColuna(QStringLiteral("Data_Agendado")),
              cIni = q.IndiceColuna(QStringLiteral("Hora_Inicio")), cFim = q.IndiceColuna(QStringLiteral("Hora_Fim")),
              cProf = q.IndiceColuna(QStringLiteral("Profissional"));
    auto hora = [&](int i) {
        const QVariant v = q.Valor(i);
        return v.isNull() ? QString() : d.LerHora(v).toString(QStringLiteral("HH:mm:ss"));
    };
    QList<TConsultaHistorico> r;
    while (q.Proximo()) {
        TConsultaHistorico c;
        c.Ordem = q.Valor(cOrdem).toInt();
        c.Posicao = q.Valor(cPos).toInt();
        c.Ordem_Paciente = q.Valor(cPac).toInt();
        c.Paciente = q.Valor(cCod).toString() + QStringLiteral(" - ") + q.Valor(cNome).toString();
        c.Prioridade = SimNao(q.Valor(cPri));
        c.Retorno = SimNao(q.Valor(cRet));
        c.Data = d.LerData(q.Valor(cData));
        c.Hora_Inicio = hora(cIni);
        c.Hora_Fim = hora(cFim);
        c.Profissional = q.Valor(cProf).toString();
        r << c;
    }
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
        c.Ordem_Paciente = paciente;
        c.Data = d.LerData(q.Valor(QStringLiteral("Data_Agendado")));
        c.Prioridade = SimNao(q.Valor(QStringLiteral("Prioridade")));
        c.Retorno = SimNao(q.Valor(QStringLiteral("Retorno")));
        const QVariant pre = q.Valor(QStringLiteral("Ordem_PreConsulta"));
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
    TConsulta q(FConexao, Sql_Especialidades());
    q.Executar();
    QHash<int, QString> r;
    while (q.Proximo())
        r.insert(q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Nome")));
    return r;
}
