#pragma once

#include <QDate>

// The chat window's shown date and whether the conversation loads by itself every
// 10 s. Clicks in the input or in the conversation, choosing a destination and
// opening the calendar pause it; sending a text or choosing today resumes it.
class TConversaChat {
public:
    explicit TConversaChat(const QDate& hoje) : FMostrada(hoje) {}

    const QDate& DataMostrada() const { return FMostrada; }
    bool Automatico() const { return FAutomatico; }
    int Ultima() const { return FUltima; }

    // The start timer fired: loading goes on by itself.
    void Iniciar() { FAutomatico = true; }
    void Pausar() { FAutomatico = false; }
    // A text was sent: back to today, loading resumes. (Emoticons and files leave
    // both as they are.)
    void EnviouTexto(const QDate& hoje)
    {
        FMostrada = hoje;
        FAutomatico = true;
    }
    // A day chosen in the calendar: loading resumes only when it is today.
    void EscolherData(const QDate& dia, const QDate& hoje)
    {
        FMostrada = dia;
        FAutomatico = dia == hoje;
    }
    // Before a load: true when the date differs from the last loaded one, so the
    // panels go and the numbering starts again.
    bool IniciarCarga()
    {
        if (FCarregada == FMostrada)
            return false;
        FCarregada = FMostrada;
        FUltima = -1;
        return true;
    }
    void Mostrada(int ordem) { FUltima = ordem; }

private:
    QDate FMostrada;
    QDate FCarregada;
    int FUltima = -1;
    bool FAutomatico = false;
};
