/*
 * Reads and acknowledges the calls that professionals send to the reception and to the waiting
 * room, and formats patient names for the panel. The unread poll keeps one prepared statement and
 * prepares it again when the connection's generation changes or an execution fails. Other reads
 * build a TConsulta per call. Day filters use a half-open range from `dia` up to the following
 * day.
 */
#include "uChamados.h"

#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

#include <QSqlError>

#include <algorithm>

namespace {

// Column positions here (0 Ordem, 1 Data_Hora, 2 Lida, 3 Profissional, 4 Paciente) are the indexes
// LerLinhas reads. The professional's nickname is used unless it is null or empty.
const QString Colunas = QStringLiteral(
    "SELECT K.Ordem, K.Data_Hora, K.Lida, COALESCE(NULLIF(U.Apelido, ''), U.Nome) Profissional, P.Nome Paciente"
    " FROM KV_Clinica_Chamado K"
    " LEFT JOIN KV_Clinica_Usuario U ON U.Ordem = K.Ordem_Profissional"
    " LEFT JOIN KV_Clinica_Paciente P ON P.Ordem = K.Ordem_Paciente");

} // namespace

QString TChamados::Sql_NaoLidos()
{
    return Colunas + QStringLiteral(" WHERE K.Lida = 0 AND K.Data_Hora >= :dia AND K.Data_Hora < :seguinte"
                                    " ORDER BY K.Data_Hora, K.Ordem");
}

QDate TChamados::Hoje()
{
    // Uses the database server's clock; if that value does not read as a valid date, the local
    // date is used.
    TConsulta q(FConexao, QStringLiteral("SELECT %1 Agora").arg(FConexao.Dialeto().AgoraServidor()));
    q.Abrir();
    const QDate d = q.Data(QStringLiteral("Agora"));
    return d.isValid() ? d : QDate::currentDate();
}

QList<TChamado> TChamados::Ler(const QString& sql, const QDate& dia, int depoisDe, int limite)
{
    TConsulta q(FConexao, sql);
    q.Param(QStringLiteral("dia"), dia).Param(QStringLiteral("seguinte"), dia.addDays(1));
    // :depois is bound only when a positive limit is given.
    if (limite > 0)
        q.Param(QStringLiteral("depois"), depoisDe);
    q.Executar();
    QList<TChamado> r;
    while (q.Proximo())
        r << TChamado{q.Inteiro(QStringLiteral("Ordem")), q.DataHora(QStringLiteral("Data_Hora")),
                      q.Texto(QStringLiteral("Profissional")), q.Texto(QStringLiteral("Paciente")),
                      q.Bool(QStringLiteral("Lida"))};
    return r;
}

QList<TChamado> TChamados::NaoLidos(const QDate& dia)
{
    FConexao.Garantir(false);
    // The statement is prepared again on first use and after the connection was reopened (its
    // generation changed).
    if (!FPreparada || FGeracao != FConexao.Geracao()) {
        FNaoLidos = QSqlQuery(FConexao.Db());
        FNaoLidos.setForwardOnly(true);
        if (!FNaoLidos.prepare(Sql_NaoLidos()))
            FConexao.Falhou(FNaoLidos.lastError(), false);
        FPreparada = true;
        FGeracao = FConexao.Geracao();
    }
    const TDialeto& d = FConexao.Dialeto();
    FNaoLidos.bindValue(QStringLiteral(":dia"), d.ParaBanco(dia));
    FNaoLidos.bindValue(QStringLiteral(":seguinte"), d.ParaBanco(dia.addDays(1)));
    if (!FNaoLidos.exec()) {
        // Forces the statement to be prepared again on the next poll.
        FPreparada = false;
        FConexao.Falhou(FNaoLidos.lastError(), false);
    }
    return LerLinhas(FNaoLidos);
}

QList<TChamado> TChamados::LerLinhas(QSqlQuery& q)
{
    const TDialeto& d = FConexao.Dialeto();
    QList<TChamado> r;
    while (q.next())
        r << TChamado{q.value(0).toInt(), d.LerDataHora(q.value(1)), q.value(3).toString(), q.value(4).toString(),
                      TDialeto::LerBool(q.value(2))};
    // finish() releases the result so the same prepared statement can be executed on the next
    // poll.
    q.finish();
    return r;
}

QList<TChamado> TChamados::Recentes(const QDate& dia, int depoisDe, int limite)
{
    // DESC with LIMIT keeps the latest calls; the reverse below puts them oldest first. A limit
    // below 1 becomes LIMIT 1.
    QList<TChamado> r = Ler(Colunas + QStringLiteral(" WHERE K.Data_Hora >= :dia AND K.Data_Hora < :seguinte"
                                                     " AND K.Ordem > :depois ORDER BY K.Ordem DESC LIMIT %1").arg(qMax(1, limite)),
                            dia, depoisDe, limite);
    std::reverse(r.begin(), r.end());
    return r;
}

bool TChamados::Atender(int chamado, int atendente)
{
    // The condition on Lida makes the first desk win: the second one changes no row.
    TConsulta q(FConexao, QStringLiteral("UPDATE KV_Clinica_Chamado SET Lida = 1, Ordem_Atendente = :a"
                                         " WHERE Ordem = :o AND Lida = 0"));
    q.Param(QStringLiteral("a"), atendente).Param(QStringLiteral("o"), chamado).Executar();
    return q.LinhasAfetadas() == 1;
}

TModoNomePainel TChamados::ModoNome()
{
    // Reads the first parameters row; no row, or a stored value outside 0..2, gives Completo.
    TConsulta q(FConexao, QStringLiteral("SELECT Painel_Chamada_Nome FROM KV_Clinica_Parametros ORDER BY Ordem"));
    if (!q.Abrir())
        return TModoNomePainel::Completo;
    const int v = q.Inteiro(QStringLiteral("Painel_Chamada_Nome"));
    return v >= 0 && v <= 2 ? static_cast<TModoNomePainel>(v) : TModoNomePainel::Completo;
}

void TChamados::DefinirModoNome(TModoNomePainel modo)
{
    // Has no WHERE clause, so every parameters row gets the mode.
    TConsulta(FConexao, QStringLiteral("UPDATE KV_Clinica_Parametros SET Painel_Chamada_Nome = :m"))
        .Param(QStringLiteral("m"), static_cast<int>(modo))
        .Executar();
}

QString TChamados::NomePainel(const QString& nome, TModoNomePainel modo)
{
    // Example: "MARIA  DA SILVA SOUZA" becomes the words MARIA, DA, SILVA, SOUZA.
    // PrimeiroNomeIniciais keeps MARIA, skips DA as a particle and gives "MARIA S. S.". Iniciais
    // gives "M. S. S.".
    const QStringList partes = nome.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (modo == TModoNomePainel::Completo || partes.isEmpty())
        return partes.join(QLatin1Char(' '));
    static const QStringList particulas{QStringLiteral("da"), QStringLiteral("das"), QStringLiteral("de"),
                                        QStringLiteral("do"), QStringLiteral("dos"), QStringLiteral("e"),
                                        QStringLiteral("di"), QStringLiteral("du")};
    QStringList r;
    for (int i = 0; i < partes.size(); ++i) {
        const QString& p = partes.at(i);
        if (i == 0 && modo == TModoNomePainel::PrimeiroNomeIniciais) {
            r << p;
            continue;
        }
        // Particles are skipped only after the first word, so a name starting with "E" still gives
        // "E.".
        if (i > 0 && particulas.contains(p, Qt::CaseInsensitive))
            continue;
        r << p.left(1).toUpper() + QLatin1Char('.');
    }
    return r.join(QLatin1Char(' '));
}
