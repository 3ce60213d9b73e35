#pragma once

#include <QImage>
#include <QString>

// Pictures of the image archive: read from files and from stored Base64 text with
// their size checked before anything is decoded, written by the stored format rule,
// and turned by a quarter.
namespace ImagemDigitalizada {

constexpr qint64 MaxBytesArquivo = 64LL * 1024 * 1024;
constexpr qint64 MaxPixels = 80'000'000;
constexpr int MaxLado = 30000;

struct TLeitura {
    QImage Imagem;
    QString Erro;       // what to tell the user; empty when the picture was read
    QString Extensao;   // the file's extension in capitals, without the dot
    explicit operator bool() const { return Erro.isEmpty(); }
};

// A PNG or JPEG file: "Arquivo não existe." when it is not there; a file too large,
// of another format, with too many pixels or damaged is refused with a message.
TLeitura LerArquivo(const QString& caminho);
// The same checks on bytes already in memory ("PNG" or "JPEG" content only).
TLeitura LerBytes(const QByteArray& bytes);

// A stored picture: its kind by Retorna_Extensao_Base64 ("PNG" or "JFIF"); a null
// image for any other text or a failure (opening shows nothing then).
QImage DeBase64(const QString& base64);
// The picture as Base64 by the stored format rule: PNG for "PNG", JPEG for "JPG" and
// "JPEG"; empty with `erro` set for another extension or a failure.
QString ParaBase64(const QImage& imagem, const QString& extensao, QString* erro = nullptr);

// A quarter turn counter-clockwise: the pixel at (x, y) goes to (y, width - 1 - x).
QImage Girar(const QImage& imagem);

} // namespace ImagemDigitalizada
