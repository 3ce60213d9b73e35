#pragma once

#include "uConexao.h"

// One unit of work: commits when Confirmar() is called, rolls back when the guard
// goes out of scope without it (an exception, an early return). Guards nest: only
// the outermost one commits, and a failed inner one makes the whole unit roll back.
class TTransacao {
public:
    explicit TTransacao(TConexao& conexao) : FConexao(conexao) { FConexao.IniciarTransacao(); }
    ~TTransacao()
    {
        if (!FEncerrada)
            FConexao.DesfazerTransacao();
    }
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;

    void Confirmar()
    {
        FEncerrada = true;
        FConexao.ConfirmarTransacao();
    }
    // Serialises this unit with any other that locks the same resource.
    void Travar(const QString& recurso) { FConexao.Dialeto().Travar(FConexao.Db(), recurso); }

private:
    TConexao& FConexao;
    bool FEncerrada = false;
};
