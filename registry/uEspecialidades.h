#pragma once

#include "platform/db/uConsulta.h"

#include <QString>
#include <optional>

class TParametrosSQL;

// Specialties (KV_Clinica_Especialidade) with the dentistry mark.
class TEspecialidades {
public:
    struct TEspecialidade {
        int Ordem = -1;        // -1: a new specialty
        int Codigo = 0;        // shown on screen; a new row gets the next free one
        QString Nome;
        bool Dentista = false;
        bool Inativo = false;
    };
    struct TFalha {
        QString Mensagem;
        QString Campo;
    };

    TEspecialidades(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // Ordem, Codigo, Nome, Ordem_CadatroPreConsulta, Inativo and Dentista ('Sim'/'Não').
    // A whole number searches the code, other text the name (literally).
    TConsulta Pesquisar(const QString& texto);
    std::optional<TEspecialidade> Ler(int ordem);
    // The code a new record shows (highest + 1).
    int ProximoCodigo();
    static std::optional<TFalha> Validar(const TEspecialidade& e);
    // New rows get their code under a lock inside the insert's transaction (it may
    // differ from the one shown when another workstation took it) and their Ordem.
    void Gravar(TEspecialidade& e);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
