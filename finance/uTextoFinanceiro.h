#pragma once

#include <QString>

// Texts the program composes for a column of limited width ("Estorno de " + a
// description of 50): cut to the width so the insert never fails on a long name.
// Never null, so a text column that refuses NULL gets ''. A width below 1 only
// guarantees the non-null text.
inline QString TextoColuna(const QString& texto, int largura)
{
    QString t = largura > 0 ? texto.left(largura) : texto;
    return t.isNull() ? QStringLiteral("") : t;
}
