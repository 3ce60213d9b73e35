#pragma once

#include <QString>

// Answer of an agenda action that may be refused. A refusal carries the exact text
// the screen shows through Dialogos(), and the control that takes the focus after it
// (its objectName; empty when none); nothing was written when it is refused.
struct TResultadoAgenda {
    bool Ok = true;
    QString Mensagem;
    QString Foco;
    // What the action produced when it has a number to give (a new key, a position).
    int Numero = -1;

    static TResultadoAgenda Sucesso(int numero = -1) { return {true, QString(), QString(), numero}; }
    static TResultadoAgenda Recusa(const QString& mensagem, const QString& foco = QString())
    {
        return {false, mensagem, foco, -1};
    }
    explicit operator bool() const { return Ok; }
};
