#pragma once

#include "finance/uCadastroFinanceiro.h"
#include "platform/db/uConsulta.h"

class TParametrosSQL;

// One supplier as the screen holds it. Document and postal code may carry their
// masks' punctuation: only the digits are stored.
struct TFornecedor {
    int Ordem = -1;   // -1: a new supplier
    QString Codigo;
    QString Nome;
    QString Fantasia;
    QString Pessoa = QStringLiteral("J");   // "F" natural person, "J" legal person
    QString CPF_CNPJ;
    QString Inscricao_RG;
    QString Fone;
    QString Whatsapp;
    QString Cep;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString Estado;
    QString Email;
    QString Chave_Pix;
    QString Observacao;
    bool Inativo = false;
    bool Novo() const { return Ordem < 0; }
};

// Status filter of the supplier search: "Todos", "Ativos", "Inativo".
enum class TStatusPesquisa { Todos, Ativos, Inativos };

// Suppliers: the counterparties of payables and the holders of bank accounts.
class TFornecedores {
public:
    TFornecedores(TConexao& conexao, TParametrosSQL& sessao);

    // A numeric text matches the code, any other the name, containing it or
    // (`iniciado`) starting with it.
    TConsulta Pesquisar(const QString& texto, TStatusPesquisa status, bool iniciado);
    // "Nome obrigatório!" (edt_nome); otherwise insert or update in one transaction.
    // A new supplier's code is the next free one, taken under the table's code lock.
    TGravacao Gravar(const TFornecedor& fornecedor);
    // The supplier with that code; not found for an empty or non-numeric code.
    TEscolha BuscarPorCodigo(const QString& codigo);

    // Whether Enter on the postal code asks the service: a code other than the one
    // last looked up (or loaded), or the same one with street and district both empty.
    static bool DeveBuscarCep(const QString& digitos, const QString& cepAtual, const QString& endereco,
                              const QString& bairro);

private:
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
