#pragma once

#include "uModeloRelatorio.h"

// The templates a new database gets in each of the program's folders (only when the
// folder has none).
struct TModeloPadrao {
    QString Nome;
    TModeloRelatorio Modelo;
};

QList<TModeloPadrao> ModelosPadrao(const QString& pasta);
