/*
 * Keeps the suppliers table. Pesquisar filters by status and by code or name, and BuscarPorCodigo
 * resolves a typed code to a single row. Gravar inserts or updates a supplier in one TTransacao,
 * writes the document and postal code as digits only, and for a new row takes the code from
 * Reservar_Codigo instead of the screen. DeveBuscarCep decides whether a postal-code lookup is
 * worth making.
 */
#include "uFornecedores.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uTransacao.h"

using namespace CadastroFinanceiro;

TFornecedores::TFornecedores(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

TConsulta TFornecedores::Pesquisar(const QString& texto, TStatusPesquisa status, bool iniciado)
{
    QVariantMap params;
    QString sql = QStringLiteral(
        " Select Ordem, Data_Cadastro,Codigo,Nome,Fantasia,  Fone,Pessoa,CPF_CNPJ,Inscricao_RG,Whatsapp, "
        " Cep,Endereco,Numero,Bairro,  Cidade,Estado,Email,Chave_Pix,Observacao, "
        " CASE Inativo  WHEN 0 THEN  'Não'  ELSE  'Sim'  END Inativo From KV_Clinica_Fornecedor Where 1=1");
    if (status == TStatusPesquisa::Ativos)
        sql += QStringLiteral(" and Inativo = 0 ");
    else if (status == TStatusPesquisa::Inativos)
        sql += QStringLiteral(" and Inativo = 1 ");
    // An empty prefix leaves the columns bare, as only one table is queried; iniciado goes to the
    // filter to choose a starts-with match over a contains match.
    sql += TGerais::FiltroCodigoNome(FConexao.Dialeto(), texto, params, QString(), iniciado);
    sql += QStringLiteral(" Order by Codigo, Ordem");
    TConsulta q(FConexao, sql);
    q.Params(params);
    q.Executar();
    return q;
}

TGravacao TFornecedores::Gravar(const TFornecedor& f)
{
    // The name is the only check, and it runs before any transaction is opened.
    if (f.Nome.trimmed().isEmpty())
        return TGravacao::Recusa(QStringLiteral("Nome obrigatório!"), QStringLiteral("edt_nome"));

    TTransacao transacao(FConexao);
    int ordem = f.Ordem;
    int codigo = f.Codigo.trimmed().toInt();
    QString sql;
    if (f.Novo()) {
        // For a new supplier the typed code is ignored; the reserved code is what gets inserted
        // and returned.
        codigo = TGerais(FConexao).Reservar_Codigo(QStringLiteral("KV_Clinica_Fornecedor"));
        sql = QStringLiteral(
            " Insert Into KV_Clinica_Fornecedor  (Codigo,Nome,Fantasia,Fone,  Whatsapp,Pessoa,CPF_CNPJ,Inscricao_RG,"
            "Cep,Endereco,  Numero,Bairro,Cidade,Estado,Email,Chave_Pix,  Observacao,Ordem_Usuario) "
            " Values (:codigo, :nome, :fantasia, :fone, :whatsapp, :pessoa, :documento, :inscricao, :cep, "
            " :endereco, :numero, :bairro, :cidade, :estado, :email, :pix, :observacao, :usuario) RETURNING Ordem");
    } else {
        // Found by its key, never by the code on screen.
        sql = QStringLiteral(
            " Update KV_Clinica_Fornecedor Set  Nome = :nome, Fantasia = :fantasia, Fone = :fone, "
            " Whatsapp = :whatsapp, Pessoa = :pessoa, CPF_CNPJ = :documento, Inscricao_RG = :inscricao, Cep = :cep, "
            " Endereco = :endereco, Numero = :numero, Bairro = :bairro, Cidade = :cidade, Estado = :estado, "
            " Observacao = :observacao, Email = :email, Chave_Pix = :pix, Ordem_Usuario = :usuario, "
            " Inativo = :inativo Where Ordem = :ordem");
    }
    TConsulta q(FConexao, sql);
    if (f.Novo())
        q.Param(QStringLiteral("codigo"), codigo);
    else
        q.Param(QStringLiteral("inativo"), f.Inativo ? 1 : 0).Param(QStringLiteral("ordem"), f.Ordem);
    q.Param(QStringLiteral("nome"), f.Nome)
        .Param(QStringLiteral("fantasia"), f.Fantasia)
        .Param(QStringLiteral("fone"), f.Fone)
        .Param(QStringLiteral("whatsapp"), f.Whatsapp)
        .Param(QStringLiteral("pessoa"), f.Pessoa)
        .Param(QStringLiteral("documento"), Digitos(f.CPF_CNPJ))
        .Param(QStringLiteral("inscricao"), f.Inscricao_RG)
        .Param(QStringLiteral("cep"), Digitos(f.Cep))
        .Param(QStringLiteral("endereco"), f.Endereco)
        .Param(QStringLiteral("numero"), f.Numero)
        .Param(QStringLiteral("bairro"), f.Bairro)
        .Param(QStringLiteral("cidade"), f.Cidade)
        .Param(QStringLiteral("estado"), f.Estado)
        .Param(QStringLiteral("email"), f.Email)
        .Param(QStringLiteral("pix"), f.Chave_Pix)
        .Param(QStringLiteral("observacao"), f.Observacao)
        .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario());
    if (f.Novo()) {
        q.Abrir();
        ordem = q.Inteiro(QStringLiteral("Ordem"));
    } else {
        // The update does not touch Codigo, so the stored code is read back by key for the result;
        // the typed code remains only when no row matches.
        q.Executar();
        TConsulta atual(FConexao, QStringLiteral("Select Codigo From KV_Clinica_Fornecedor Where Ordem = :ordem"));
        atual.Param(QStringLiteral("ordem"), f.Ordem);
        if (atual.Abrir())
            codigo = atual.Inteiro(QStringLiteral("Codigo"));
    }
    // Confirmar runs after both the write and the read-back.
    transacao.Confirmar();
    return TGravacao::Gravado(ordem, codigo);
}

TEscolha TFornecedores::BuscarPorCodigo(const QString& codigo)
{
    TEscolha e;
    // A blank or non-numeric code returns the default TEscolha without querying.
    if (!NumeroInteiro(codigo.trimmed()))
        return e;
    // If several rows share a code, the one with the lowest Ordem is returned.
    TConsulta q(FConexao, QStringLiteral(" Select Ordem, Codigo, Nome  From KV_Clinica_Fornecedor "
                                         " Where Codigo = :codigo Order by Ordem LIMIT 1"));
    q.Param(QStringLiteral("codigo"), codigo.trimmed().toInt());
    if (q.Abrir())
        e = {q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Codigo")), q.Texto(QStringLiteral("Nome"))};
    return e;
}

bool TFornecedores::DeveBuscarCep(const QString& digitos, const QString& cepAtual, const QString& endereco,
                                  const QString& bairro)
{
    // With no digits there is nothing to look up. For example, digits 12345678 equal to cepAtual
    // with street "Rua A" give false, the same digits with street and district both blank give
    // true, and any other digits give true.
    if (digitos.isEmpty())
        return false;
    return digitos != cepAtual || (endereco.trimmed().isEmpty() && bairro.trimmed().isEmpty());
}
