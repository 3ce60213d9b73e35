#pragma once

#include <QColor>
#include <QString>

// A unit's colour is kept in KV_Unidades_Atendimento.Cor as the text older versions
// wrote: a standard colour name ("clRed") or "$00BBGGRR" (blue first). The agenda
// reads it back with DeTexto.
namespace TCorUnidade {

QString ParaTexto(const QColor& cor);
// Invalid QColor for an empty or unknown text (callers paint it white).
QColor DeTexto(const QString& texto);

} // namespace TCorUnidade
