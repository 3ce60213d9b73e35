#pragma once

#include "finance/uCadastroFinanceiro.h"
#include "platform/db/uConsulta.h"

class TParametrosSQL;

// One row of a code-and-name catalogue (banks, account categories, payment forms).
struct TRegistroCodigoNome {
    int Ordem = -1;   // -1: a new row
    QString Codigo;
    QString Nome;
    bool Inativo = false;
    bool Novo() const { return Ordem < 0; }
};

// A catalogue of code, name and status. Rows are found by their key (Ordem): a code
// typed over an edited row never reaches another row.
class TCadastroCodigoNome {
public:
    // `codigoDoUsuario`: the code is what the user typed (a bank's number; duplicates
    // allowed, changed on edit); otherwise it is the catalogue's own, assigned at insert.
    TCadastroCodigoNome(TConexao& conexao, TParametrosSQL& sessao, const QString& tabela, bool codigoDoUsuario);
    virtual ~TCadastroCodigoNome() = default;

    const QString& Tabela() const { return FTabela; }

    // Ordem, Codigo, Nome and Inativo ('Sim'/'Não') of the rows matching the search text.
    TConsulta Pesquisar(const QString& texto);
    // Greatest code + 1: what "Novo" shows.
    QString ProximoCodigo();
    // "Informe o código!" (edt_codigo), "Informe o nome!" (edt_nome); otherwise the row
    // is inserted or updated in one transaction. A database failure throws TErroBanco.
    TGravacao Gravar(const TRegistroCodigoNome& registro);

protected:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
    QString FTabela;
    bool FCodigoDoUsuario;
};
