/*
 * Answers scripted questions and inputs from the front of their queues, in the order the test
 * queued them, recording each prompt before answering.
 */
#include "uDialogosTeste.h"

bool TDialogosTeste::Pergunta(const QString& texto, const QString&)
{
    Registrar(TTipo::Pergunta, texto);
    if (FRespostas.empty())
        return false;
    const bool sim = FRespostas.front();
    FRespostas.pop_front();
    return sim;
}

std::optional<QString> TDialogosTeste::Entrada(const QString& titulo, const QString& rotulo, const QString&, bool)
{
    // An input is recorded by its label, or by its title when the label is empty.
    Registrar(TTipo::Entrada, rotulo.isEmpty() ? titulo : rotulo);
    if (FEntradas.empty())
        return std::nullopt;
    auto texto = FEntradas.front();
    FEntradas.pop_front();
    return texto;
}

QStringList TDialogosTeste::Textos() const
{
    QStringList textos;
    for (const TMensagem& m : FMensagens)
        textos << m.Texto;
    return textos;
}

bool TDialogosTeste::MostrouInicio(const QString& inicio) const
{
    for (const TMensagem& m : FMensagens)
        if (m.Texto.startsWith(inicio))
            return true;
    return false;
}

void TDialogosTeste::Limpar()
{
    // Clears the queued answers along with the record, so no answer carries over into the next
    // step.
    FMensagens.clear();
    FRespostas.clear();
    FEntradas.clear();
}
