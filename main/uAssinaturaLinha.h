#pragma once

#include <QString>

// quelvora --assinar-pdf ENTRADA --certificado ARQ.p12 --saida SAIDA: the certificate's
// password is read from standard input (one line). 0 signed, 1 refused, 2 wrong usage.
int AssinarPdfSemJanela(const QString& entrada, const QString& certificado, const QString& saida);
