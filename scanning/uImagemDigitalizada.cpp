/*
 * Loads and writes scanned pictures for the image archive. Files and stored Base64 text both pass
 * through one reader, which checks format, header dimensions and JPEG completeness before decoding
 * any pixels. Writing maps a stored extension to PNG or JPEG and returns Base64 text. Errors
 * travel as user messages, in TLeitura::Erro or the erro out-parameter, never as exceptions.
 */
#include "uImagemDigitalizada.h"

#include "app/uGerais.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

namespace ImagemDigitalizada {

namespace {

// Qt refuses to decode a picture larger than its allocation limit (far below an A4
// page at 600 dpi); the limit is raised to what this picture needs, which our own
// dimension checks keep bounded.
void PermitirAlocacao(const QSize& tamanho)
{
    // The allocation limit counts whole megabytes for 4 bytes per pixel, rounded up. For example
    // 10000 x 8000 pixels gives 320,000,000 bytes, which is 305 MiB, so the limit becomes 306.
    const qint64 megas = (qint64(tamanho.width()) * tamanho.height() * 4) / (1024 * 1024) + 1;
    const int atual = QImageReader::allocationLimit();
    // A limit of 0 means Qt applies no limit, so it is left as it is, and a limit that is already
    // large enough is never lowered.
    if (atual != 0 && atual < megas)
        QImageReader::setAllocationLimit(int(megas));
}

// libjpeg fills a file cut short with grey and reports success: a whole JPEG ends with
// its EOI marker after the last scan (entropy-coded data never holds FF D9).
bool JpegCompleto(const QByteArray& bytes)
{
    // The last start-of-scan marker is found first, so an FF D9 pair that appears earlier in the
    // file cannot pass a file cut short.
    const qsizetype inicioScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return inicioScan >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), inicioScan + 2) > inicioScan;
}

TLeitura Ler(const QByteArray& bytes)
{
    TLeitura r;
    // QBuffer needs a modifiable array, so the reader works on a copy.
    QByteArray copia = bytes;
    QBuffer dispositivo(&copia);
    dispositivo.open(QIODevice::ReadOnly);
    QImageReader leitor(&dispositivo);
    // Orientation tags are not applied, so the pixels are kept as stored and rotation is left to
    // the user.
    leitor.setAutoTransform(false);
    // The format comes from the content, not from a file name, so a renamed file of another kind
    // is refused here too.
    const QByteArray formato = leitor.format().toLower();
    if (formato != "png" && formato != "jpeg" && formato != "jpg") {
        r.Erro = QStringLiteral("O arquivo não é uma imagem PNG ou JPEG.");
        return r;
    }
    // The header's dimensions, before any pixel is decoded.
    const QSize tamanho = leitor.size();
    if (!tamanho.isValid() || tamanho.isEmpty()) {
        r.Erro = QStringLiteral("A imagem está danificada e não pôde ser lida.");
        return r;
    }
    // Each side and the area are checked: 30000 x 3000 passes the side limit but has 90,000,000
    // pixels, which is over the 80,000,000 limit.
    if (tamanho.width() > MaxLado || tamanho.height() > MaxLado
        || qint64(tamanho.width()) * tamanho.height() > MaxPixels) {
        r.Erro = QStringLiteral("A imagem é grande demais (%1 x %2 pixels).").arg(tamanho.width()).arg(tamanho.height());
        return r;
    }
    // The allocation limit is raised only after the size checks, so it never grows beyond what
    // MaxLado and MaxPixels allow.
    PermitirAlocacao(tamanho);
    if (formato != "png" && !JpegCompleto(bytes)) {
        r.Erro = QStringLiteral("A imagem está danificada e não pôde ser lida.");
        return r;
    }
    // A failed read clears any partly decoded picture, so the caller never receives half an image.
    if (!leitor.read(&r.Imagem) || r.Imagem.isNull()) {
        r.Imagem = QImage();
        r.Erro = QStringLiteral("A imagem está danificada e não pôde ser lida.");
    }
    return r;
}

} // namespace

TLeitura LerArquivo(const QString& caminho)
{
    TLeitura r;
    const QFileInfo info(caminho);
    if (caminho.isEmpty() || !info.exists() || !info.isFile()) {
        r.Erro = QStringLiteral("Arquivo não existe.");
        return r;
    }
    const QString extensao = info.suffix().toUpper();
    // The suffix is checked in capitals, so "scan.Jpg" passes. The content is checked again later,
    // so a PNG saved with a .jpg name is still read.
    if (extensao != u"PNG" && extensao != u"JPG" && extensao != u"JPEG") {
        r.Erro = QStringLiteral("O arquivo não é uma imagem PNG ou JPEG.");
        return r;
    }
    // The message shows the limit in megabytes, which is 64 for MaxBytesArquivo.
    if (info.size() > MaxBytesArquivo) {
        r.Erro = QStringLiteral("O arquivo é grande demais (mais de %1 MB).").arg(MaxBytesArquivo / (1024 * 1024));
        return r;
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        r.Erro = QStringLiteral("Não foi possível abrir o arquivo: ") + arquivo.errorString();
        return r;
    }
    const QByteArray bytes = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError) {
        r.Erro = QStringLiteral("Não foi possível ler o arquivo: ") + arquivo.errorString();
        return r;
    }
    // Extensao is set even when Ler failed, so it always reports the file's suffix.
    r = Ler(bytes);
    r.Extensao = extensao;
    return r;
}

TLeitura LerBytes(const QByteArray& bytes)
{
    return Ler(bytes);
}

QImage DeBase64(const QString& base64)
{
    const QString tipo = TGerais::Retorna_Extensao_Base64(base64);
    if (tipo != u"PNG" && tipo != u"JFIF")
        return {};
    // Stored pictures go through the same size and damage checks as files.
    const TLeitura r = LerBytes(TGerais::Base64ParaBytes(base64));
    return r ? r.Imagem : QImage();
}

QString ParaBase64(const QImage& imagem, const QString& extensao, QString* erro)
{
    QByteArray formato;
    if (extensao == u"PNG")
        formato = "png";
    else if (extensao == u"JPG" || extensao == u"JPEG")
        formato = "jpeg";
    // The message is written only when the caller passed a pointer. The empty return is the
    // failure signal callers test.
    auto falha = [erro](const QString& texto) {
        if (erro)
            *erro = texto;
        return QString();
    };
    if (formato.isEmpty())
        return falha(QStringLiteral("Formato de gravação desconhecido: ") + extensao);
    if (imagem.isNull())
        return falha(QStringLiteral("Escolha uma imagem!"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, formato);
    // A fast deflate level: scans are large and mostly flat.
    if (formato == "png")
        escritor.setCompression(1);
    // JPEG holds no alpha channel; flatten onto white first.
    QImage origem = imagem;
    if (formato == "jpeg" && origem.hasAlphaChannel()) {
        QImage fundo(origem.size(), QImage::Format_RGB32);
        fundo.fill(Qt::white);
        // The temporary painter ends at the semicolon, so painting is finished before fundo
        // replaces origem.
        QPainter(&fundo).drawImage(0, 0, origem);
        origem = fundo;
    }
    if (!escritor.write(origem))
        return falha(QStringLiteral("Não foi possível converter a imagem: ") + escritor.errorString());
    return TGerais::streamToBase64(bytes);
}

QImage Girar(const QImage& imagem)
{
    if (imagem.isNull())
        return imagem;
    // In Qt's downward y axis a rotation of -90 degrees turns the picture counter-clockwise.
    return imagem.transformed(QTransform().rotate(-90));
}

} // namespace ImagemDigitalizada
