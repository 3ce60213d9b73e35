#pragma once

#include <QString>
#include <QVariantMap>

class TConexao;
class TDialeto;

// Answer of a save: refused with the message to show and the field (its objectName)
// that takes the focus, or the saved row's key and code. Nothing is written when
// it is refused.
struct TGravacao {
    bool Ok = true;
    QString Mensagem;
    QString Campo;
    int Ordem = -1;
    int Codigo = 0;

    static TGravacao Recusa(const QString& mensagem, const QString& campo) { return {false, mensagem, campo}; }
    static TGravacao Gravado(int ordem, int codigo) { return {true, {}, {}, ordem, codigo}; }
    explicit operator bool() const { return Ok; }
};

// A record found by its code: the code look-ups and what a picker hands back.
struct TEscolha {
    int Ordem = -1;
    QString Codigo;
    QString Nome;
    bool Achou() const { return Ordem >= 0; }
};

namespace CadastroFinanceiro {

// Digits only and small enough for an Int column.
bool NumeroInteiro(const QString& texto);

// The code a new row gets, inside the insert's transaction: the typed one while no
// other row holds it, otherwise the next free one under the table's code lock.
int CodigoParaInsercao(TConexao& conexao, const QString& tabela, const QString& digitado);

// Only the digits of a masked text (CPF/CNPJ, postal code).
QString Digitos(const QString& texto);

} // namespace CadastroFinanceiro
