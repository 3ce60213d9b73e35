#pragma once

#include "platform/db/uMoeda.h"

#include <QString>

// Answer of an operation that may be refused: the refusal carries the exact message
// the screen shows (through Dialogos()); nothing was written when it is refused.
struct TResultadoFinanceiro {
    bool Ok = true;
    QString Mensagem;
    QString Campo;   // objectName of the control to focus, when the refusal names one

    static TResultadoFinanceiro Sucesso() { return {}; }
    static TResultadoFinanceiro Recusa(const QString& mensagem, const QString& campo = QString())
    {
        return {false, mensagem, campo};
    }
    explicit operator bool() const { return Ok; }
};

// A discount larger than what is due is refused with this, wherever it is typed.
inline const char* const MensagemDescontoMaior = "O desconto não pode ser maior que o valor devido!";

// The five amounts of one cash entry or one settlement, signed by the caller.
struct TValoresCaixa {
    TMoeda Dinheiro;
    TMoeda Debito;
    TMoeda Credito;
    TMoeda Parcelado;
    TMoeda Banco;   // bank transfer
};

// One entry of a choice list: the screen shows Texto() and keeps Ordem as the item's
// object (-1 for the empty first entry).
struct TItemCadastro {
    int Ordem = -1;
    int Codigo = 0;
    QString Nome;

    QString Texto() const
    {
        return Ordem < 0 && Nome.isEmpty() ? QString() : QString::number(Codigo) + QStringLiteral(" - ") + Nome;
    }
};
