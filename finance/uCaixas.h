#pragma once

#include "platform/db/uConsulta.h"

#include <QString>
#include <optional>

class TParametrosSQL;

// The register catalogue (KV_Caixas) of the logged unit.
class TCaixas {
public:
    struct TCadastroCaixa {
        int Ordem = -1;                   // -1: a new register
        int Codigo = 0;
        QString Nome;
        int Ordem_Caixa_Fechamento = -1;  // closing register, -1 for none
        bool Inativo = false;
    };
    struct TFalha {
        QString Mensagem;
        QString Campo;
    };

    TCaixas(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // Ordem, Codigo, Nome, Ordem_Caixa_Fechamento, Fechar_Caixa and Inativo ('Sim'/'Não').
    // A whole number searches the code, other text the name (literally).
    TConsulta Pesquisar(const QString& texto);
    std::optional<TCadastroCaixa> Ler(int ordem);
    // The code a new register shows; -1 stops "Novo".
    int ProximoCodigo();
    static std::optional<TFalha> Validar(const TCadastroCaixa& c);
    // New registers get their code under a lock inside the insert's transaction (it may
    // differ from the one shown when another workstation took it) and their Ordem.
    void Gravar(TCadastroCaixa& c);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
