#pragma once

#include "app/uInicializacao.h"

#include <QStringList>

// quelvora --relatorio "Pasta/Nome" --usuario CODIGO [--parametro Nome=Valor ...] --pdf ARQUIVO:
// start-up without windows, sign-in (password on the standard input), then the stored
// template to a PDF file. Prints one line and returns 0, or the error and 1 (2: usage).
int GerarRelatorioSemJanela(const TInicializacao::TOpcoes& opcoes, const QString& relatorio,
                            const QStringList& parametros, const QString& pdf, const QString& usuario);
