#include "uLogAcesso.h"

#include "uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

namespace {
constexpr int MaximoPendentes = 1000;
} // namespace

bool TLogAcesso::Registrar(int ordemPaciente, const QString& acao, const QString& tela, int ordemConsulta)
{
    // A retried row keeps the moment it happened, as this workstation saw it.
    FPendentes.append({QDateTime::currentDateTime(), FSessao.OrdemUsuario(), FSessao.FNome_Micro.left(25),
                       ordemPaciente, acao.left(20), tela.left(40), ordemConsulta});
    while (FPendentes.size() > MaximoPendentes)
        FPendentes.removeFirst();
    try {
        while (!FPendentes.isEmpty()) {
            Gravar(FPendentes.first(), FPendentes.size() == 1);
            FPendentes.removeFirst();
        }
    } catch (const TErroBanco& e) {
        if (Falha)
            Falha(QStringLiteral("Falha ao registrar acesso ao prontuário (%1 pendente(s)): %2")
                      .arg(FPendentes.size()).arg(e.Mensagem()));
        return false;
    }
    if (Falha)
        Falha({});
    return true;
}

bool TLogAcesso::RegistrarConsulta(int ordemConsulta, const QString& acao, const QString& tela)
{
    int paciente = -1;
    try {
        TConsulta q(FConexao, QStringLiteral("SELECT Ordem_Paciente FROM KV_Clinica_Consulta WHERE Ordem = :ordem"));
        q.Param(QStringLiteral("ordem"), ordemConsulta);
        if (q.Abrir())
            paciente = q.Inteiro(QStringLiteral("Ordem_Paciente"));
    } catch (const TErroBanco&) {
        // The row still records the consultation; Registrar reports the failure.
    }
    return Registrar(paciente, acao, tela, ordemConsulta);
}

void TLogAcesso::Gravar(const TPendente& p, bool horaDoServidor)
{
    const QString quando = horaDoServidor ? FConexao.Dialeto().AgoraServidor() : QStringLiteral(":quando");
    TConsulta q(FConexao, QStringLiteral("INSERT INTO KV_Log_Acesso (Data_Hora, Ordem_Usuario, Estacao, Ordem_Paciente, "
                                         "Acao, Tela, Ordem_Consulta) VALUES (%1, :usuario, :estacao, :paciente, :acao, "
                                         ":tela, :consulta)").arg(quando));
    if (!horaDoServidor)
        q.Param(QStringLiteral("quando"), p.DataHora);
    q.Param(QStringLiteral("usuario"), p.OrdemUsuario)
        .Param(QStringLiteral("estacao"), p.Estacao)
        .Param(QStringLiteral("paciente"), p.OrdemPaciente)
        .Param(QStringLiteral("acao"), p.Acao)
        .Param(QStringLiteral("tela"), p.Tela)
        .Param(QStringLiteral("consulta"), p.OrdemConsulta)
        .Executar();
}

QList<TLogAcesso::TAcesso> TLogAcesso::Consultar(TConexao& conexao, int ordemPaciente, const QDate& de, const QDate& ate)
{
    const TDialeto& d = conexao.Dialeto();
    TConsulta q(conexao, QStringLiteral(
        "SELECT L.Data_Hora, COALESCE(U.Nome, '') AS Usuario, L.Estacao, L.Ordem_Paciente, COALESCE(P.Codigo, 0) AS Codigo_Paciente, "
        "COALESCE(P.Nome, '') AS Paciente, "
        "L.Acao, L.Tela, L.Ordem_Consulta FROM KV_Log_Acesso L "
        "LEFT JOIN KV_Clinica_Usuario U ON U.Ordem = L.Ordem_Usuario "
        "LEFT JOIN KV_Clinica_Paciente P ON P.Ordem = L.Ordem_Paciente "
        "WHERE (:paciente1 = -1 OR L.Ordem_Paciente = :paciente2) AND %1 >= :de AND %1 <= :ate "
        "ORDER BY L.Data_Hora, L.Ordem").arg(d.DataDe(QStringLiteral("L.Data_Hora"))));
    q.Param(QStringLiteral("paciente1"), ordemPaciente)
        .Param(QStringLiteral("paciente2"), ordemPaciente)
        .Param(QStringLiteral("de"), de)
        .Param(QStringLiteral("ate"), ate)
        .Executar();
    QList<TAcesso> acessos;
    while (q.Proximo())
        acessos.append({q.DataHora(QStringLiteral("Data_Hora")), q.Texto(QStringLiteral("Usuario")),
                        q.Texto(QStringLiteral("Estacao")), q.Inteiro(QStringLiteral("Ordem_Paciente")),
                        q.Texto(QStringLiteral("Paciente")), q.Texto(QStringLiteral("Acao")), q.Texto(QStringLiteral("Tela")),
                        q.Inteiro(QStringLiteral("Ordem_Consulta")), q.Inteiro(QStringLiteral("Codigo_Paciente"))});
    return acessos;
}
