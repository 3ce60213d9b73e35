#pragma once

#include "uModeloRelatorio.h"

// The templates the program keeps in each of its folders: added when the folder has
// none of that name.
struct TModeloPadrao {
    QString Nome;
    TModeloRelatorio Modelo;
};

QList<TModeloPadrao> ModelosPadrao(const QString& pasta);

// True when `modelo` is, byte for byte, a default an earlier version of the program
// wrote under that name (so no user changed it and it may be replaced by today's).
bool ModeloPadraoAnterior(const QString& nome, const QByteArray& modelo);
