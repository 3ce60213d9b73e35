#pragma once

#include "app/uInicializacao.h"

class TConexao;

// quelvora --demonstracao [--semente N]: start-up without windows, then the
// demonstration clinic on an empty database, with progress and the sign-in users
// (passwords shown this once) on the terminal. Returns 0, or 1 with the reason.
int DemonstracaoSemJanela(const TInicializacao::TOpcoes& opcoes, quint32 semente);

// First start on an empty embedded database: offers the demonstration clinic and makes
// it with a progress window. Nothing happens on a server database or one in use.
void OferecerDemonstracao(TConexao& conexao);
