/*
 * Looks up one bank by its typed number: the text is trimmed and must pass NumeroInteiro, then the
 * lowest-Ordem row with that code is returned, or an empty TEscolha.
 */
#include "uBancos.h"

TEscolha TBancos::BuscarPorCodigo(const QString& codigo)
{
    TEscolha e;
    if (!CadastroFinanceiro::NumeroInteiro(codigo.trimmed()))
        return e;
    TConsulta q(FConexao, QStringLiteral(" Select Ordem, Codigo, Nome  From KV_Bancos  Where Codigo = :codigo "
                                         " Order by Ordem LIMIT 1"));
    q.Param(QStringLiteral("codigo"), codigo.trimmed().toInt());
    if (q.Abrir())
        e = {q.Inteiro(QStringLiteral("Ordem")), q.Texto(QStringLiteral("Codigo")), q.Texto(QStringLiteral("Nome"))};
    return e;
}
