#pragma once

#include <QString>
#include <QStringList>

// The emoticon codes. A message whose text begins with one of them (in any case)
// is shown as its picture.
namespace TChatEmoticons {

const QStringList& Codigos();
// Position of the code the text begins with (leading blanks ignored); -1 when none.
int Indice(const QString& texto);

} // namespace TChatEmoticons
