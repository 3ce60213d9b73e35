#pragma once

#include "app/uContexto.h"

#include <QByteArray>

// "Impressão" / "Impressão Sem Data" from any screen that shows a consultation's prescriptions:
// Modelo1 (with the date) or Modelo2 through the report engine, every prescription or only the
// selected one (`atual`). Says "Selecione um atendimento!" when only the selected one is asked
// and none is.
void ImprimirPrescricoes(TContexto& contexto, int consulta, int atual, bool todas, bool comData);

// "Receita Assinada" from any screen that prints a consultation's prescriptions: Modelo1 to
// PDF, signed with the professional's certificate, saved under Doc/Receitas/ and the folder
// offered. The certificate's password is asked through the dialogs; when the user chooses,
// it is kept in `senhaGuardada` (the caller wipes it when its screen closes). Every prescription
// or only the selected one (`atual`), as for printing. Returns the
// file written, or empty when nothing was signed (the reason was shown).
QString AssinarReceita(TContexto& contexto, int consulta, int atual, bool todas, QByteArray& senhaGuardada,
                       const QString& pergunta);
