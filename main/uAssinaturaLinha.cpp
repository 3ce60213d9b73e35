/*
 * Signs a PDF from the command line. It checks the three paths, reads the certificate password
 * from the first line of standard input, then opens the certificate and writes a signed copy named
 * after its holder.
 */
#include "uAssinaturaLinha.h"

#include "signing/uCertificadoA1.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

int AssinarPdfSemJanela(const QString& entrada, const QString& certificado, const QString& saida)
{
    QTextStream erro(stderr);
    if (entrada.isEmpty() || certificado.isEmpty() || saida.isEmpty()) {
        erro << QStringLiteral("Uso: quelvora --assinar-pdf ENTRADA.pdf --certificado ARQ.p12 --saida SAIDA.pdf "
                               "(senha na entrada padrão)")
             << Qt::endl;
        return 2;
    }
    // Both paths are compared in absolute form, so "a.pdf" and "./a.pdf" count as the same file.
    if (QFileInfo(entrada).absoluteFilePath() == QFileInfo(saida).absoluteFilePath()) {
        erro << QStringLiteral("O arquivo assinado deve ser outro que não o de entrada.") << Qt::endl;
        return 2;
    }
    // The password is the first line; its line end is not part of it.
    QByteArray senha;
    // A password with no final newline ends at EOF, and an empty input gives an empty password.
    for (int c; (c = std::getchar()) != EOF && c != '\n';)
        senha.append(char(c));
    if (senha.endsWith('\r'))
        senha.chop(1);
    try {
        const TCertificadoA1 cert = TCertificadoA1::Abrir(certificado, senha);
        // The password bytes are overwritten as soon as the certificate is open, and again on the
        // refusal path.
        senha.fill('\0');
        AssinarPdf(entrada, saida, cert, QStringLiteral("Assinado por %1").arg(cert.Dados().Titular));
        QTextStream(stdout) << QStringLiteral("Assinado por %1 em ").arg(cert.Dados().Titular)
                            << QFileInfo(saida).absoluteFilePath() << Qt::endl;
        return 0;
    } catch (const TErroAssinatura& e) {
        senha.fill('\0');
        erro << e.Mensagem() << Qt::endl;
        return 1;
    }
}
