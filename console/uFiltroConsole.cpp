/*
 * Filters the name lists of the console's table and column boxes, and builds the LIKE pattern used
 * to find the tables that have a given column.
 */
#include "uFiltroConsole.h"

#include "platform/db/uDialeto.h"

namespace FiltroConsole {

QStringList Tabelas(const QStringList& nomes, const QString& texto, TModo modo)
{
    if (texto.isEmpty())
        return nomes;
    QStringList r;
    for (const QString& n : nomes) {
        // Only the name is upper-cased, so a filter typed as "cli" matches nothing unless the
        // caller upper-cases it.
        const QString s = n.toUpper();
        const bool fica = modo == TModo::Contendo ? s.contains(texto)
                        : modo == TModo::Iniciada ? s.startsWith(texto)
                                                  : s == texto;
        if (fica)
            r << n;
    }
    return r;
}

QStringList Colunas(const QStringList& nomes, const QString& texto)
{
    if (texto.isEmpty())
        return nomes;
    QStringList r;
    for (const QString& n : nomes)
        if (n.toUpper().contains(texto))
            r << n;
    return r;
}

QString PadraoColuna(const QString& nome, TBusca modo)
{
    // The trimmed name is escaped first so its own % and _ match literally, then wildcards are
    // added; Inicia with "cod_" gives "cod\_%".
    const QString e = TDialeto::EscaparLike(nome.trimmed());
    switch (modo) {
    case TBusca::Exatamente: return e;
    case TBusca::Inicia: return e + QLatin1Char('%');
    case TBusca::Termina: return QLatin1Char('%') + e;
    case TBusca::Contem: break;
    }
    return QLatin1Char('%') + e + QLatin1Char('%');
}

} // namespace FiltroConsole
