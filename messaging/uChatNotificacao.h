#pragma once

#include "platform/db/uConexao.h"

#include <QString>
#include <optional>

// A notification waiting to be announced: the pop-up shows who sent it and to whom.
struct TAvisoChat {
    int Ordem = -1;           // the KV_Chat_Notificar row
    int Usuario = -1;         // whose notification it is
    QString De;
    QString Para;             // "Todos", a profile name or a nickname
};

// The notification check every signed-in workstation runs every 10 s.
namespace TNotificacaoChat {

// The statement of the check (also printed by the benchmark with its plan).
QString SqlProxima(const TDialeto& dialeto);
// The user's oldest notification of a message sent today and not yet announced.
// Safe on a connection of its own in a worker thread.
std::optional<TAvisoChat> Proxima(TConexao& conexao, int usuario);
// Marks it announced. True only when this call changed the row, so two instances of
// the same user never announce one message twice.
bool Marcar(TConexao& conexao, int ordem);

} // namespace TNotificacaoChat
