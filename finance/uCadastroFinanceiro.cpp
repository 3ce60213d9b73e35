/*
 * Helpers for numeric code fields: a digits-only int check, the choice of code for a new row, and
 * stripping a mask down to digits.
 */
#include "uCadastroFinanceiro.h"

#include "app/uGerais.h"
#include "platform/db/uConsulta.h"

#include <limits>

namespace CadastroFinanceiro {

bool NumeroInteiro(const QString& texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    const qlonglong valor = texto.toLongLong(&ok);
    // The digit loop already refuses signs and spaces. This bound refuses "2147483648" and above,
    // and digit strings too long for a 64-bit value fail ok.
    return ok && valor <= std::numeric_limits<int>::max();
}

int CodigoParaInsercao(TConexao& conexao, const QString& tabela, const QString& digitado)
{
    TGerais gerais(conexao);
    // The next code is reserved before the typed one is checked, so it is taken even when the
    // typed code ends up used.
    const int proximo = gerais.Reservar_Codigo(tabela);
    if (!NumeroInteiro(digitado))
        return proximo;
    TConsulta q(conexao, QStringLiteral("Select Ordem From %1 Where Codigo = :codigo LIMIT 1").arg(tabela));
    q.Param(QStringLiteral("codigo"), digitado.toInt());
    return q.Abrir() ? proximo : digitado.toInt();
}

QString Digitos(const QString& texto)
{
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

} // namespace CadastroFinanceiro
