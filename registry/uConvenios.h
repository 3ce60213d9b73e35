#pragma once

#include "platform/db/uConsulta.h"
#include "platform/db/uMoeda.h"

#include <QString>
#include <optional>

class TParametrosSQL;

// Health plans (KV_Convenios): the price the plan pays and the two payment-form
// switches of the desk.
class TConvenios {
public:
    struct TConvenio {
        int Ordem = -1;        // -1: a new plan
        int Codigo = 0;
        QString Nome;
        QString Valor;         // as typed: "1.250,50", "150", "150,5"
        bool ExibirFormaRecebimento = false;
        bool ObrigarFormaRecebimento = false;
        bool Inativo = false;
    };
    struct TFalha {
        QString Mensagem;
        QString Campo;
    };

    TConvenios(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // Ordem, Codigo, Nome, Valor_Convenio, Inativo ('Sim'/'Não'), and the two switches
    // (0/1). A whole number searches the code, other text the name (literally).
    TConsulta Pesquisar(const QString& texto);
    std::optional<TConvenio> Ler(int ordem);
    int ProximoCodigo();
    // Code, name and a readable value, in that order.
    static std::optional<TFalha> Validar(const TConvenio& c);
    void Gravar(TConvenio& c);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
