#pragma once

#include "app/uContexto.h"

#include <QByteArray>

// "Receita Assinada" from any screen that prints a consultation's prescriptions: Modelo1 to
// PDF, signed with the professional's certificate, saved under Doc/Receitas/ and the folder
// offered. The certificate's password is asked through the dialogs; when the user chooses,
// it is kept in `senhaGuardada` (the caller wipes it when its screen closes). Returns the
// file written, or empty when nothing was signed (the reason was shown).
QString AssinarReceita(TContexto& contexto, int consulta, int prescricao, QByteArray& senhaGuardada,
                       const QString& pergunta);
