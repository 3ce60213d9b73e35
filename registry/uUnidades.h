#pragma once

#include "platform/db/uConsulta.h"

#include <QString>
#include <optional>

class TParametrosSQL;

// The clinic's service units (KV_Unidades_Atendimento): search, save and the
// checks before a save. Units have no visible code; they are kept by Ordem.
class TUnidades {
public:
    struct TUnidade {
        int Ordem = -1;        // -1: a new unit
        QString Nome;
        QString Fone;
        QString Cor;           // colour text (see TCorUnidade)
        bool Inativo = false;
    };
    struct TFalha {
        QString Mensagem;
        QString Campo;         // objectName of the field to focus
    };

    TUnidades(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // Ordem, Nome, Fone, Cor, Inativo ('Sim'/'Não'); an empty text lists every unit.
    // The text is matched literally inside the name.
    TConsulta Pesquisar(const QString& texto);
    std::optional<TUnidade> Ler(int ordem);
    static std::optional<TFalha> Validar(const TUnidade& unidade);
    // Inserts (Ordem -1, which it then receives) or updates the unit.
    // Throws TErroBanco on a database failure.
    void Gravar(TUnidade& unidade);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
