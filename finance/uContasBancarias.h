#pragma once

#include "finance/uCadastroFinanceiro.h"
#include "platform/db/uConsulta.h"

class TParametrosSQL;

// One bank account as the screen holds it: numbers as typed, keys of bank and holder.
struct TContaBancaria {
    int Ordem = -1;   // -1: a new account
    QString Codigo;
    QString Nome;
    int OrdemBanco = -1;
    int OrdemFornecedor = -1;
    QString NumConta;
    QString ContaDV;
    QString NumAgencia;
    QString AgenciaDV;
    QString Gerente;
    QString Telefone;
    QString TipoConta = QStringLiteral("CC");   // "CC" current, "CP" savings
    bool Inativo = false;
    bool Novo() const { return Ordem < 0; }
};

// The clinic's bank accounts, each of one bank and one holder (a supplier).
class TContasBancarias {
public:
    TContasBancarias(TConexao& conexao, TParametrosSQL& sessao);

    // Accounts with their bank and holder; a numeric text matches the account's own
    // code, any other text its name. Accounts whose bank or holder is gone are left out.
    TConsulta Pesquisar(const QString& texto);
    // Greatest code + 1: what "Novo" shows.
    QString ProximoCodigo();
    // The checks of a save, in the screen's order, each naming the field to focus.
    // Numbers and check digits must be whole numbers that fit the integer columns.
    static TGravacao Verificar(const TContaBancaria& conta);
    // Verificar, then insert or update in one transaction. A new account keeps its
    // typed code unless another account already holds it (then the next free one).
    TGravacao Gravar(const TContaBancaria& conta);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
