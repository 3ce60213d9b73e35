#pragma once

#include "platform/db/uConexao.h"

#include <QDate>
#include <QString>
#include <optional>

// What the agenda's rules look at in one booking, read fresh from the database.
struct TEstadoAtendimento {
    bool Existe = false;
    int Ordem = -1;
    QDate Data;                    // Data_Agendado's day
    int Ordem_Profissional = -1;
    int Ordem_Paciente = -1;
    bool Cancelado = false;
    bool Iniciado = false;         // Hora_Inicio set
    std::optional<int> Posicao;    // set once presence was registered
    bool Prioridade = false;
    bool PreConsulta_Realizada = false;
};

TEstadoAtendimento LerEstadoAtendimento(TConexao& conexao, int ordem);

// The lock that serialises every writer of one professional's day: bookings,
// presence positions and reordering.
QString RecursoAgendaDia(int ordemProfissional, const QDate& dia);
