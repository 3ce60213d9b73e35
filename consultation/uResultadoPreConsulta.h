#pragma once

#include <QString>

// Answer of a pre-consultation action that may be refused: the exact text the screen
// shows through Dialogos() (empty when there is nothing to say); nothing was written
// when it is refused.
struct TResultadoPreConsulta {
    bool Ok = true;
    QString Mensagem;
    int Numero = -1;   // what the action produced (a new form's Ordem; 1/0 for "moved")

    static TResultadoPreConsulta Sucesso(int numero = -1) { return {true, QString(), numero}; }
    static TResultadoPreConsulta Recusa(const QString& mensagem) { return {false, mensagem, -1}; }
    explicit operator bool() const { return Ok; }
};
