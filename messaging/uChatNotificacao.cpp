/*
 * Builds and runs the query for a user's next pending notification of today, and marks a
 * notification as announced. Proxima reads one row. Marcar sets its Notificado flag only if the
 * flag is still unset, so when two checks find the same row only one gets true.
 */
#include "uChatNotificacao.h"

#include "platform/db/uConsulta.h"

namespace TNotificacaoChat {

QString SqlProxima(const TDialeto& d)
{
    // The index (Ordem_Usuario, Notificado, Ordem_Chat) is read from the first message
    // of today on, so notifications left pending on earlier days (a user who signed off
    // before the pop-up, a workstation that stopped) cost nothing.
    const QString hoje = QStringLiteral("(SELECT %1)").arg(d.DataDe(d.AgoraServidor()));
    // When no message exists today, COALESCE yields 2147483647, the largest 32-bit int, so no
    // notification passes. ORDER BY Ordem_Chat with LIMIT 1 returns the oldest pending one.
    return QStringLiteral(
               "SELECT Noti.Ordem, Usr_Origem.Apelido De,"
               " CASE WHEN Chat.Ordem_Perfil_Destino = 0 THEN 'Todos'"
               " WHEN Chat.Ordem_Perfil_Destino <> -1 THEN COALESCE(P.Nome, '')"
               " ELSE COALESCE(Usr_Destino.Apelido, '') END Para"
               " FROM KV_Chat_Notificar Noti"
               " INNER JOIN KV_Chat Chat ON Noti.Ordem_Chat = Chat.Ordem"
               " INNER JOIN KV_Clinica_Usuario Usr_Origem ON Chat.Ordem_Usuario_Origem = Usr_Origem.Ordem"
               " LEFT JOIN KV_Clinica_Usuario Usr_Destino ON Chat.Ordem_Usuario_Destino = Usr_Destino.Ordem"
               " LEFT JOIN KV_Clinica_Perfil_Usuario P ON Chat.Ordem_Perfil_Destino = P.Ordem"
               " WHERE Noti.Ordem_Usuario = :u AND Noti.Notificado = 0"
               " AND Noti.Ordem_Chat >= COALESCE((SELECT Primeira.Ordem FROM KV_Chat Primeira"
               " WHERE Primeira.Data_Hora >= %1 ORDER BY Primeira.Data_Hora, Primeira.Ordem LIMIT 1), 2147483647)"
               " AND Chat.Data_Hora >= %1"
               " ORDER BY Noti.Ordem_Chat LIMIT 1")
        .arg(hoje);
}

std::optional<TAvisoChat> Proxima(TConexao& conexao, int usuario)
{
    TConsulta q(conexao, SqlProxima(conexao.Dialeto()));
    q.Param(QStringLiteral("u"), usuario);
    // No row means nothing is pending.
    if (!q.Abrir())
        return std::nullopt;
    return TAvisoChat{q.Inteiro(QStringLiteral("Ordem")), usuario, q.Texto(QStringLiteral("De")),
                      q.Texto(QStringLiteral("Para"))};
}

bool Marcar(TConexao& conexao, int ordem)
{
    TConsulta q(conexao, QStringLiteral("UPDATE KV_Chat_Notificar SET Notificado = 1 WHERE Ordem = :o AND Notificado = 0"));
    q.Param(QStringLiteral("o"), ordem).Executar();
    // The Notificado = 0 condition lets the update change the row only once.
    return q.LinhasAfetadas() == 1;
}

} // namespace TNotificacaoChat
