#pragma once

#include <QString>
#include <optional>

class QWidget;

// Every message, question and text input of the program goes through here, so
// screens can be driven by tests. The program uses TDialogosQt; tests TDialogosTeste.
class TDialogos {
public:
    enum class TTipo { Informacao, Aviso, Erro, Pergunta, Entrada };

    virtual ~TDialogos() = default;
    virtual void Informacao(const QString& texto, const QString& titulo = QString()) = 0;
    virtual void Aviso(const QString& texto, const QString& titulo = QString()) = 0;
    virtual void Erro(const QString& texto, const QString& titulo = QString()) = 0;
    // Yes/no question; true for yes.
    virtual bool Pergunta(const QString& texto, const QString& titulo = QString()) = 0;
    // Text input; nullopt when cancelled.
    virtual std::optional<QString> Entrada(const QString& titulo, const QString& rotulo,
                                           const QString& inicial = QString(), bool senha = false) = 0;
};

// Screens reach the dialogs through this pointer, set once by the composition root
// (or by a test). Kept here so plain classes need no widget headers.
TDialogos& Dialogos();
void DefinirDialogos(TDialogos* dialogos);
