/*
 * Keeps the clinic's bank accounts. Pesquisar lists them joined to their bank and holding
 * supplier, and ProximoCodigo proposes a code. Gravar first runs the static Verificar, which
 * follows the screen's checks in a fixed order and stops at the first refusal, naming the widget
 * to focus. It then inserts a new row (Ordem below 0) or updates an existing one by its key inside
 * one TTransacao, and returns the row's key with the code actually stored.
 */
#include "uContasBancarias.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uTransacao.h"

using namespace CadastroFinanceiro;

TContasBancarias::TContasBancarias(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

TConsulta TContasBancarias::Pesquisar(const QString& texto)
{
    QVariantMap params;
    QString sql = QStringLiteral(
        " Select CB.Ordem,CB.Codigo,CB.Nome,  CB.Ordem_Banco, CB.Ordem_Fornecedor, "
        " B.Codigo Codigo_Banco, F.Codigo Codigo_Fornecedor,  B.Nome Nome_Banco, F.Nome Nome_Fornecedor, "
        " CB.NumConta,CB.Conta_DV,CB.NumAgencia,CB.Agencia_DV,CB.Gerente, "
        " CB.Telefone,CB.Tipo_Conta,CB.Data_Cadastro,CB.Ordem_Usuario, "
        " CASE CB.Inativo  WHEN 0 THEN  'Não'  ELSE  'Sim'  END Inativo "
        " From KV_Contas_Bancarias CB "
        " Inner Join KV_Bancos B    On B.Ordem = CB.Ordem_Banco "
        " Inner Join KV_Clinica_Fornecedor F    On F.Ordem = CB.Ordem_Fornecedor "
        " Where 1=1 ");
    // The CB. prefix qualifies the filtered columns, since the joined bank and supplier tables
    // carry their own Codigo and Nome.
    sql += TGerais::FiltroCodigoNome(FConexao.Dialeto(), texto, params, QStringLiteral("CB."));
    sql += QStringLiteral(" Order by CB.Codigo, CB.Ordem");
    TConsulta q(FConexao, sql);
    q.Params(params);
    q.Executar();
    return q;
}

QString TContasBancarias::ProximoCodigo()
{
    return TGerais(FConexao).Proximo_Codigo(QStringLiteral("KV_Contas_Bancarias"), QStringLiteral("1"));
}

TGravacao TContasBancarias::Verificar(const TContaBancaria& c)
{
    // Texto refers to the field inside c rather than copying it; the two messages cover an empty
    // field and a non-integer one.
    struct TNumero {
        const QString& Texto;
        const char* Campo;
        const char* Vazio;
        const char* Invalido;
    };
    // A code is required and must pass NumeroInteiro; a blank and a non-numeric code get the same
    // message, focused on edt_codigo.
    if (c.Codigo.trimmed().isEmpty() || !NumeroInteiro(c.Codigo.trimmed()))
        return TGravacao::Recusa(QStringLiteral("Informe o código!"), QStringLiteral("edt_codigo"));
    if (c.Nome.trimmed().isEmpty())
        return TGravacao::Recusa(QStringLiteral("Informe o nome!"), QStringLiteral("edt_nome"));
    if (c.OrdemBanco < 0)
        return TGravacao::Recusa(QStringLiteral("Informe o banco!"), QStringLiteral("EdtCodBanco"));
    // The messages for empty fields are the ones the desk knows; the second ones say
    // why a typed value cannot go into the integer columns.
    const TNumero numeros[] = {
        {c.NumConta, "edt_num_conta", "Informe o Banco!", "Número da conta inválido! Informe somente números."},
        {c.ContaDV, "edt_conta_dv", "Informe o DV do Banco!", "DV da conta inválido! Informe somente números."},
        {c.NumAgencia, "edt_num_agencia", "Informe a Agencia!", "Número da agência inválido! Informe somente números."},
        {c.AgenciaDV, "edt_agencia_dv", "Informe o DV da Agencia!", "DV da agência inválido! Informe somente números."},
    };
    // The table's order is the screen's order: account number, its digit, agency, its digit. The
    // first field that is empty or not an integer ends the check, so the supplier is only checked
    // after all four pass.
    for (const TNumero& n : numeros) {
        const QString t = n.Texto.trimmed();
        if (t.isEmpty())
            return TGravacao::Recusa(QString::fromUtf8(n.Vazio), QString::fromLatin1(n.Campo));
        if (!NumeroInteiro(t))
            return TGravacao::Recusa(QString::fromUtf8(n.Invalido), QString::fromLatin1(n.Campo));
    }
    if (c.OrdemFornecedor < 0)
        return TGravacao::Recusa(QStringLiteral("Informe o fornecedor!"), QStringLiteral("EdtCodFornecedor"));
    // A success carries the current key (-1 for a new account) and the typed code; Gravar replaces
    // both with the stored ones.
    return TGravacao::Gravado(c.Ordem, c.Codigo.trimmed().toInt());
}

TGravacao TContasBancarias::Gravar(const TContaBancaria& c)
{
    // When a check fails, nothing is opened or written and the refusal goes back unchanged.
    const TGravacao verificacao = Verificar(c);
    if (!verificacao)
        return verificacao;

    TTransacao transacao(FConexao);
    int ordem = c.Ordem;
    int codigo = c.Codigo.trimmed().toInt();
    QString sql;
    if (c.Novo()) {
        // The typed code goes through CodigoParaInsercao, and its result, not the typed text, is
        // inserted and returned.
        codigo = CodigoParaInsercao(FConexao, QStringLiteral("KV_Contas_Bancarias"), c.Codigo.trimmed());
        sql = QStringLiteral(
            " Insert Into KV_Contas_Bancarias  (Codigo,Nome,Ordem_Usuario,Ordem_Banco,Ordem_Fornecedor, "
            " NumConta,Conta_DV,NumAgencia,Agencia_DV,Gerente,Telefone,  Tipo_Conta ) "
            " Values (:codigo, :nome, :usuario, :banco, :fornecedor, :conta, :conta_dv, :agencia, :agencia_dv, "
            " :gerente, :telefone, :tipo) RETURNING Ordem");
    } else {
        // Found by its key: the code on screen is not trusted to name the row.
        sql = QStringLiteral(
            "Update KV_Contas_Bancarias  Set Nome = :nome, Ordem_Usuario = :usuario, Ordem_Banco = :banco, "
            " Ordem_Fornecedor = :fornecedor, NumConta = :conta, Conta_DV = :conta_dv, NumAgencia = :agencia, "
            " Agencia_DV = :agencia_dv, Gerente = :gerente, Telefone = :telefone, Tipo_Conta = :tipo, "
            " Inativo = :inativo Where Ordem = :ordem");
    }
    TConsulta q(FConexao, sql);
    // Only the insert has :codigo and only the update has :inativo and :ordem, so each branch
    // binds just the names its statement holds.
    if (c.Novo())
        q.Param(QStringLiteral("codigo"), codigo);
    else
        q.Param(QStringLiteral("inativo"), c.Inativo ? 1 : 0).Param(QStringLiteral("ordem"), c.Ordem);
    q.Param(QStringLiteral("nome"), c.Nome)
        .Param(QStringLiteral("usuario"), FSessao.OrdemUsuario())
        .Param(QStringLiteral("banco"), c.OrdemBanco)
        .Param(QStringLiteral("fornecedor"), c.OrdemFornecedor)
        .Param(QStringLiteral("conta"), c.NumConta.trimmed().toInt())
        .Param(QStringLiteral("conta_dv"), c.ContaDV.trimmed().toInt())
        .Param(QStringLiteral("agencia"), c.NumAgencia.trimmed().toInt())
        .Param(QStringLiteral("agencia_dv"), c.AgenciaDV.trimmed().toInt())
        .Param(QStringLiteral("gerente"), c.Gerente)
        .Param(QStringLiteral("telefone"), c.Telefone)
        .Param(QStringLiteral("tipo"), c.TipoConta);
    if (c.Novo()) {
        // The insert is opened rather than executed because RETURNING Ordem hands back the new key
        // as a row.
        q.Abrir();
        ordem = q.Inteiro(QStringLiteral("Ordem"));
    } else {
        q.Executar();
        // The update leaves Codigo untouched, so the stored code is read back. If the screen
        // showed 12 but the row holds 7, the result carries 7; if no row matches, the typed code
        // stays.
        TConsulta atual(FConexao, QStringLiteral("Select Codigo From KV_Contas_Bancarias Where Ordem = :ordem"));
        atual.Param(QStringLiteral("ordem"), c.Ordem);
        if (atual.Abrir())
            codigo = atual.Inteiro(QStringLiteral("Codigo"));
    }
    // Confirmar comes only after the write and the read-back, so a throw from either leaves the
    // transaction unconfirmed.
    transacao.Confirmar();
    return TGravacao::Gravado(ordem, codigo);
}
