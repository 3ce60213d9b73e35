#pragma once

#include <QSqlQuery>
#include <QVariantList>

// Prepares sql on q, binds the values in order (as they are: no dialect conversion) and
// runs it. Throws TErroBanco with the server's text when either step fails.
void ExecutarPreparada(QSqlQuery& q, const QString& sql, const QVariantList& valores);
