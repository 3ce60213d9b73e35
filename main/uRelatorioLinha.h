#pragma once

#include "app/uInicializacao.h"

#include <QStringList>

// quelvora --relatorio "Pasta/Nome" [--parametro Nome=Valor ...] --pdf ARQUIVO: start-up
// without windows, then the stored template to a PDF file. Prints one line and returns
// 0, or the error and 1.
int GerarRelatorioSemJanela(const TInicializacao::TOpcoes& opcoes, const QString& relatorio,
                            const QStringList& parametros, const QString& pdf);
