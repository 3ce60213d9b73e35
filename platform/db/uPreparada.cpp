/*
 * Prepares the statement, binds each value in order, executes it, and turns either failure into
 * TErroBanco.
 */
#include "uPreparada.h"

#include "uErroBanco.h"

#include <QSqlError>

void ExecutarPreparada(QSqlQuery& q, const QString& sql, const QVariantList& valores)
{
    if (!q.prepare(sql))
        throw TErroBanco(q.lastError().text());
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw TErroBanco(q.lastError().text());
}
