/*
 * Checks how ImagemDigitalizada reads files, converts pictures to and from base64, and turns them,
 * using files written into a temporary folder. The helpers build PNG data in memory. PngMentiroso
 * rewrites a small PNG's header so it claims any size while staying well-formed, which lets the
 * tests reach the size limits without allocating large pictures. lerArquivo runs one table of
 * cases through LerArquivo and compares three things: the error text, whether a picture came back,
 * and the extension that decides the stored format.
 */
#include "app/uGerais.h"
#include "scanning/uImagemDigitalizada.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Bitwise CRC-32: start from all ones, process one bit at a time, and invert at the end. 0u - (crc
// & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only
// for set bits, without a branch.
quint32 Crc32(const QByteArray& dados)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : dados) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Encodes a picture as PNG into memory.
QByteArray Png(const QImage& i)
{
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "PNG");
    return b;
}

// A valid PNG whose header claims other dimensions (with a correct checksum), as a
// hostile file would: decoding it would ask for gigabytes.
QByteArray PngMentiroso(int largura, int altura)
{
    // A real 4 by 4 PNG, so everything except the rewritten fields stays valid.
    QByteArray b = Png(QImage(4, 4, QImage::Format_RGB32));
    // Signature (8), length (4), "IHDR" at 12, data at 16..28, CRC at 29.
    qToBigEndian<quint32>(largura, b.data() + 16);
    qToBigEndian<quint32>(altura, b.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 4 + 13 = 17 bytes from offset 12.
    // With a stale checksum a decoder could reject the chunk before ever reading the dimensions.
    qToBigEndian<quint32>(Crc32(b.mid(12, 17)), b.data() + 29);
    return b;
}

} // namespace

// Pictures from files: checked before decoding; the stored format rule; the turn.
class TstImagem : public QObject {
    Q_OBJECT
    QTemporaryDir FPasta;

    // Writes the bytes under the given name in the temporary folder and returns the path.
    QString Arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = FPasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

private slots:
    void lerArquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QString>("extensao");
        // Every readable case decodes to 30 by 20, which lerArquivo checks.
        QImage amostra(30, 20, QImage::Format_RGB32);
        amostra.fill(Qt::green);
        QByteArray jpeg;
        {
            QBuffer b(&jpeg);
            b.open(QIODevice::WriteOnly);
            amostra.save(&b, "JPEG");
        }
        const QByteArray png = Png(amostra);
        QTest::newRow("png") << "a.png" << png << "" << "PNG";
        QTest::newRow("jpeg") << "b.JPEG" << jpeg << "" << "JPEG";
        // The extension names the stored format; the content is read for what it is.
        QTest::newRow("jpeg-chamado-png") << "c.png" << jpeg << "" << "PNG";
        // An empty name stands for a path that is never written.
        QTest::newRow("inexistente") << "" << QByteArray() << "Arquivo não existe." << "";
        // Valid PNG content under a .bmp name is refused by its extension.
        QTest::newRow("outra-extensao") << "d.bmp" << png << "O arquivo não é uma imagem PNG ou JPEG." << "";
        // A .jpg name with text content is refused with the same message.
        QTest::newRow("texto") << "e.jpg" << QByteArray("não sou imagem") << "O arquivo não é uma imagem PNG ou JPEG." << "";
        // The first 60 bytes of the PNG: recognised as PNG, but it cannot be decoded.
        QTest::newRow("truncado") << "f.png" << png.left(60) << "A imagem está danificada e não pôde ser lida." << "";
        // A JPEG cut in the middle of its picture data is decoded by libjpeg as grey.
        QImage ruido(300, 200, QImage::Format_RGB32);
        // Patterned noise compresses poorly at quality 95, so the JPEG is large and a cut at three
        // quarters falls well past the header.
        for (int y = 0; y < ruido.height(); ++y)
            for (int x = 0; x < ruido.width(); ++x)
                ruido.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
        QByteArray jpegRuido;
        {
            QBuffer b(&jpegRuido);
            b.open(QIODevice::WriteOnly);
            ruido.save(&b, "JPEG", 95);
        }
        // Even though libjpeg returns a grey picture for this input, LerArquivo is expected to
        // report damage.
        QTest::newRow("jpeg-truncado") << "i.jpg" << jpegRuido.left(jpegRuido.size() * 3 / 4)
                                       << "A imagem está danificada e não pôde ser lida." << "";
        // 29000 x 29000 is 841 million pixels, and the error text repeats the size the header
        // claims.
        QTest::newRow("gigante") << "g.png" << PngMentiroso(29000, 29000)
                                 << "A imagem é grande demais (29000 x 29000 pixels)." << "";
        // 40000 x 10 is only 400 thousand pixels yet is refused, so one side alone can exceed the
        // limit.
        QTest::newRow("lado") << "h.png" << PngMentiroso(40000, 10) << "A imagem é grande demais (40000 x 10 pixels)." << "";
    }
    void lerArquivo()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, erro);
        QFETCH(QString, extensao);
        // The empty-name row points at nada.png, which is never created.
        const QString caminho = nome.isEmpty() ? FPasta.filePath(QStringLiteral("nada.png")) : Arquivo(nome, conteudo);
        const auto r = ImagemDigitalizada::LerArquivo(caminho);
        QCOMPARE(r.Erro, erro);
        // A picture comes back exactly when there is no error.
        QCOMPARE(r.Imagem.isNull(), !erro.isEmpty());
        if (erro.isEmpty()) {
            QCOMPARE(r.Imagem.size(), QSize(30, 20));
            // Taken from the file name in upper case: c.png holding JPEG data reports PNG.
            QCOMPARE(r.Extensao, extensao);
        }
    }

    // Pictures up to the limit are read whole, an A4 page at 600 dpi among them.
    void fotosGrandesDentroDoLimite_data()
    {
        QTest::addColumn<QSize>("tamanho");
        // 210 by 297 mm at 600 dpi: 210 / 25.4 * 600 ≈ 4960 and 297 / 25.4 * 600 ≈ 7016.
        QTest::newRow("A4 600 dpi") << QSize(4960, 7016);
        QTest::newRow("7000 x 7000") << QSize(7000, 7000);
    }
    void fotosGrandesDentroDoLimite()
    {
        QFETCH(QSize, tamanho);
        QByteArray png;
        {
            QImage grande(tamanho, QImage::Format_RGB32);
            grande.fill(qRgb(250, 250, 240));
            // A red last pixel shows that the picture was decoded to its end.
            grande.setPixel(tamanho.width() - 1, tamanho.height() - 1, qRgb(255, 0, 0));
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            // Written through QImageWriter so that a failed write fails the test here.
            QImageWriter escritor(&b, "png");
            QVERIFY(escritor.write(grande));
        }
        const auto r = ImagemDigitalizada::LerArquivo(Arquivo(QStringLiteral("grande.png"), png));
        QVERIFY2(r, qPrintable(r.Erro));
        QCOMPARE(r.Imagem.size(), tamanho);
        QCOMPARE(r.Imagem.pixel(tamanho.width() - 1, tamanho.height() - 1), qRgb(255, 0, 0));
    }

    void arquivoGrandeDemais()
    {
        const QString caminho = FPasta.filePath(QStringLiteral("grande.png"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        // Zero-filled content one byte over MaxBytesArquivo, so the message must come from the
        // size check and not from decoding.
        f.resize(ImagemDigitalizada::MaxBytesArquivo + 1);
        f.close();
        QVERIFY(ImagemDigitalizada::LerArquivo(caminho).Erro.startsWith(QStringLiteral("O arquivo é grande demais")));
    }

    // A quarter turn counter-clockwise: (x, y) -> (y, width - 1 - x).
    void girar()
    {
        QImage i(3, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                i.setPixel(x, y, qRgb(x * 50, y * 50, 7));
        // For the 3 by 2 picture, (0, 0) moves to (0, 2) and (2, 1) moves to (1, 0).
        const QImage g = ImagemDigitalizada::Girar(i);
        QCOMPARE(g.size(), QSize(2, 3));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(g.pixel(y, 3 - 1 - x), i.pixel(x, y));
    }

    // The stored text by the extension rule, whatever the picture came from.
    void paraBase64_data()
    {
        QTest::addColumn<QString>("extensao");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("PNG") << "PNG" << "PNG";
        QTest::newRow("JPG") << "JPG" << "JFIF";
        QTest::newRow("JPEG") << "JPEG" << "JFIF";
        // Lower-case png is not recognised: nothing is returned and erro is set.
        QTest::newRow("png-minusculo") << "png" << "";
    }
    void paraBase64()
    {
        QFETCH(QString, extensao);
        QFETCH(QString, tipo);
        // A fully transparent picture, so the JPEG rows show how alpha is handled.
        QImage transparente(20, 20, QImage::Format_ARGB32);
        transparente.fill(Qt::transparent);
        QString erro;
        const QString texto = ImagemDigitalizada::ParaBase64(transparente, extensao, &erro);
        if (tipo.isEmpty()) {
            QVERIFY(texto.isEmpty());
            QVERIFY(!erro.isEmpty());
            return;
        }
        // The format is read back from the base64 text itself.
        QCOMPARE(TGerais::Retorna_Extensao_Base64(texto), tipo);
        const QImage volta = ImagemDigitalizada::DeBase64(texto);
        QCOMPARE(volta.size(), QSize(20, 20));
        if (tipo == u"JFIF")   // no alpha in JPEG: flattened onto white
            QVERIFY(qGray(volta.pixel(5, 5)) > 240);
    }
};

// No GUI is needed for these picture routines.
QTEST_GUILESS_MAIN(TstImagem)
#include "tst_imagem.moc"
