#pragma once

#include "app/uInicializacao.h"

// quelvora --backup PASTA | --restaurar COPIA [--confirmar]: the work of the "Cópia de
// Segurança" screen for scheduled jobs, without windows. Prints one line; returns 0, or 1
// with the reason.
int CopiaSemJanela(const TInicializacao::TOpcoes& opcoes, const QString& backup, const QString& restaurar,
                   bool confirmar);
