/*
 * The TDialogos that shows real Qt boxes; its default arguments repeat the base's, so a call
 * through either type gets the same defaults.
 */
#pragma once

#include "uDialogos.h"

#include <QPointer>
#include <QWidget>

// The program's real message boxes and input boxes.
class TDialogosQt final : public TDialogos {
public:
    void Informacao(const QString& texto, const QString& titulo = QString()) override;
    void Aviso(const QString& texto, const QString& titulo = QString()) override;
    void Erro(const QString& texto, const QString& titulo = QString()) override;
    bool Pergunta(const QString& texto, const QString& titulo = QString()) override;
    std::optional<QString> Entrada(const QString& titulo, const QString& rotulo, const QString& inicial = QString(),
                                   bool senha = false) override;
};
