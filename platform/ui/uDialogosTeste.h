#pragma once

#include "uDialogos.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <variant>

// Scripted dialogs for tests: records every message shown and answers questions
// and inputs from queues. An unanswered question says no; an unanswered input
// is cancelled; both are recorded so a test can see it asked.
class TDialogosTeste final : public TDialogos {
public:
    struct TMensagem {
        TTipo Tipo;
        QString Texto;
    };

    void Informacao(const QString& texto, const QString& = QString()) override { Registrar(TTipo::Informacao, texto); }
    void Aviso(const QString& texto, const QString& = QString()) override { Registrar(TTipo::Aviso, texto); }
    void Erro(const QString& texto, const QString& = QString()) override { Registrar(TTipo::Erro, texto); }
    bool Pergunta(const QString& texto, const QString& = QString()) override;
    std::optional<QString> Entrada(const QString& titulo, const QString& rotulo, const QString& inicial = QString(),
                                   bool senha = false) override;

    void ResponderPergunta(bool sim) { FRespostas.push_back(sim); }
    void ResponderEntrada(std::optional<QString> texto) { FEntradas.push_back(std::move(texto)); }

    const QList<TMensagem>& Mensagens() const { return FMensagens; }
    QStringList Textos() const;
    QString Ultimo() const { return FMensagens.isEmpty() ? QString() : FMensagens.last().Texto; }
    bool Mostrou(const QString& texto) const { return Textos().contains(texto); }
    // True when a message starting with this text was shown.
    bool MostrouInicio(const QString& inicio) const;
    void Limpar();

private:
    void Registrar(TTipo tipo, const QString& texto) { FMensagens.append({tipo, texto}); }

    QList<TMensagem> FMensagens;
    std::deque<bool> FRespostas;
    std::deque<std::optional<QString>> FEntradas;
};

// Installs a scripted dialogs object for one scope.
class TDialogosTesteEscopo {
public:
    TDialogosTesteEscopo() { DefinirDialogos(&FDialogos); }
    ~TDialogosTesteEscopo() { DefinirDialogos(nullptr); }
    TDialogosTeste* operator->() { return &FDialogos; }
    TDialogosTeste& operator*() { return FDialogos; }

private:
    TDialogosTeste FDialogos;
};
