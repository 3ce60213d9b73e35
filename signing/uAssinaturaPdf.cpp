/*
 * Signs a PDF as an incremental update. The whole input is loaded into memory and an invisible
 * signature field is added. The update is written to a memory buffer through a signing device that
 * leaves a hole for the signature, and the bytes outside the hole are signed with the
 * certificate's CMS. The CMS is written into the hole, and only then is the buffer saved to the
 * output file.
 */
#include "uCertificadoA1.h"

#include <QFile>
#include <QSaveFile>

#include <podofo/podofo.h>

void AssinarPdf(const QString& entrada, const QString& saida, const TCertificadoA1& certificado, const QString& motivo)
{
    using namespace PoDoFo;
    // PoDoFo writes its progress to stdout unless told otherwise.
    PdfError::EnableDebug(false);
    PdfError::EnableLogging(false);
    if (!QFile::exists(entrada))
        throw TErroAssinatura(QStringLiteral("O arquivo \"%1\" não existe.").arg(entrada));
    const QByteArray original = LerArquivoLimitado(entrada, LimitePdf, QStringLiteral("PDF"));
    // The signature's room is taken from a trial signature of the same certificate
    // and chain; the margin covers the longer content digest encodings.
    const size_t reserva = size_t(certificado.AssinarCms(QByteArrayLiteral("x")).size()) + 1024;
    PdfRefCountedBuffer memoria;
    size_t tamanho = 0;
    try {
        PdfMemDocument doc;
        doc.LoadFromBuffer(original.constData(), long(original.size()), true);
        if (doc.GetPageCount() < 1)
            throw TErroAssinatura(QStringLiteral("O arquivo \"%1\" não tem páginas.").arg(entrada));
        PdfOutputDevice dispositivo(&memoria);
        PdfSignOutputDevice assinador(&dispositivo);
        assinador.SetSignatureSize(reserva);

        PdfAcroForm* formulario = doc.GetAcroForm();
        // SigFlags 3 sets the PDF flags saying that a signature exists and that the file must only
        // be appended to.
        formulario->GetObject()->GetDictionary().AddKey(PdfName("SigFlags"), PdfObject(pdf_int64(3)));
        // An invisible signature: a widget without area on the first page.
        PdfAnnotation* widget = doc.GetPage(0)->CreateAnnotation(ePdfAnnotation_Widget, PdfRect(0, 0, 0, 0));
        widget->SetFlags(ePdfAnnotationFlags_Print);
        PdfSignatureField campo(widget, formulario, &doc);
        campo.EnsureSignatureObject();
        // The millisecond clock gives each signing a distinct field name, so a document signed
        // more than once holds differently named fields.
        campo.SetFieldName(PdfString(
            QStringLiteral("Assinatura_%1").arg(QDateTime::currentMSecsSinceEpoch()).toLatin1().constData()));
        if (!motivo.isEmpty())
            campo.SetSignatureReason(PdfString(reinterpret_cast<const pdf_utf8*>(motivo.toUtf8().constData())));
        campo.SetSignatureDate(PdfDate());
        campo.SetSignature(*assinador.GetSignatureBeacon());
        campo.GetSignatureObject()->GetDictionary().AddKey(PdfName("SubFilter"), PdfName("ETSI.CAdES.detached"));

        // True writes an incremental update after the original bytes, and the signing device
        // records where the placeholder contents landed.
        doc.WriteUpdate(&assinador, true);
        if (!assinador.HasSignaturePosition())
            throw TErroAssinatura(QStringLiteral("Não foi possível reservar o lugar da assinatura no PDF."));
        // The byte range must be fixed before reading, since ReadForSignature returns only the
        // bytes it covers and skips the reserved hole.
        assinador.AdjustByteRange();
        assinador.Seek(0);
        QByteArray conteudo;
        char bloco[65536];
        for (size_t n; (n = assinador.ReadForSignature(bloco, sizeof bloco)) > 0;)
            conteudo.append(bloco, qsizetype(n));
        const QByteArray cms = certificado.AssinarCms(conteudo);
        assinador.SetSignature(PdfData(cms.constData(), size_t(cms.size())));
        assinador.Flush();
        // The device's length, not the buffer's capacity, is the number of valid bytes in memoria.
        tamanho = dispositivo.GetLength();
    } catch (const PdfError& e) {
        throw TErroAssinatura(QStringLiteral("Não foi possível assinar o PDF \"%1\": %2")
                                  .arg(entrada, QString::fromUtf8(PdfError::ErrorMessage(e.GetError()))));
    }
    // Written whole or not at all.
    QSaveFile arquivo(saida);
    if (!arquivo.open(QIODevice::WriteOnly)
        || arquivo.write(memoria.GetBuffer(), qint64(tamanho)) != qint64(tamanho)
        || !arquivo.commit())
        throw TErroAssinatura(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(saida, arquivo.errorString()));
}
