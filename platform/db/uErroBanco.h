#pragma once

#include <QString>
#include <stdexcept>

// A database failure carrying the server's message. It ends the current action;
// the screen that started the action shows it (or it was already shown, see
// TAbortoSilencioso).
class TErroBanco : public std::runtime_error {
public:
    explicit TErroBanco(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem) {}
    const QString& Mensagem() const { return FMensagem; }

private:
    QString FMensagem;
};

// Ends the current action without any further message: the user was already told
// (a validation message, an "Erro: " box) or chose to stop.
class TAbortoSilencioso : public std::exception {
public:
    const char* what() const noexcept override { return "aborto silencioso"; }
};
