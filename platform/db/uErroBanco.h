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

// The server (or the SQLite file) cannot be reached. Reads and writes say it in
// their own words; what was typed stays on the screen, and the connection is
// reopened on the next action (or by the main window's timer).
class TErroSemConexao : public TErroBanco {
public:
    static inline const QString Leitura = QStringLiteral("Sem conexão com o banco de dados.");
    static inline const QString Escrita = QStringLiteral("Não foi possível gravar: sem conexão com o banco de dados");
    explicit TErroSemConexao(bool escrita) : TErroBanco(escrita ? Escrita : Leitura), FEscrita(escrita) {}
    bool EmEscrita() const { return FEscrita; }

private:
    bool FEscrita;
};

// Ends the current action without any further message: the user was already told
// (a validation message, an "Erro: " box) or chose to stop.
class TAbortoSilencioso : public std::exception {
public:
    const char* what() const noexcept override { return "aborto silencioso"; }
};
