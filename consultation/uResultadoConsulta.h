#pragma once

#include <QString>

// Answer of a consultation action. Refused: the exact text the screen shows through
// Dialogos() and the control that takes the focus after it (its objectName, empty
// when none); nothing was written. Feito is false when the statement was skipped for
// lack of a connection: the screen must then stay as it is.
struct TResultadoConsulta {
    bool Ok = true;
    QString Mensagem;
    QString Foco;
    bool Feito = true;
    int Numero = -1;

    static TResultadoConsulta Sucesso(int numero = -1) { return {true, QString(), QString(), true, numero}; }
    static TResultadoConsulta Recusa(const QString& mensagem, const QString& foco = QString())
    {
        return {false, mensagem, foco, false, -1};
    }
    static TResultadoConsulta NaoFeito() { return {false, QString(), QString(), false, -1}; }
    explicit operator bool() const { return Ok; }
};
