#pragma once

#include "uDialogos.h"

#include <QStringList>

// Commands without windows: every message is collected for the one line they print;
// questions are answered no and inputs cancelled.
class TDialogosColetor final : public TDialogos {
public:
    QStringList Mensagens;
    void Informacao(const QString& t, const QString& = QString()) override { Mensagens << t; }
    void Aviso(const QString& t, const QString& = QString()) override { Mensagens << t; }
    void Erro(const QString& t, const QString& = QString()) override { Mensagens << t; }
    bool Pergunta(const QString& t, const QString& = QString()) override
    {
        Mensagens << t;
        return false;
    }
    std::optional<QString> Entrada(const QString&, const QString&, const QString& = QString(), bool = false) override
    {
        return std::nullopt;
    }
};
