#pragma once

#include <QDate>
#include <QString>

// The patient's age as shown beside the birth date: "40 Anos 2 Meses 1 Dia", the
// true calendar difference, a zero part left out. A month or year that ends on a day
// the target month lacks (31st, 29 February) is complete on the following day, as
// civil terms count. Empty when the birth date is invalid or after `hoje`.
QString TextoIdade(const QDate& nascimento, const QDate& hoje);
