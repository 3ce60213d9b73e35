/*
 * Builds a short chime in memory as 16-bit mono PCM WAV, writes it once to a temporary file named
 * after the process id, and plays it through a QSoundEffect owned by the given object, which
 * deletes the effect when playback stops.
 */
#include "U_AvisoSonoro.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>
#include <cmath>

namespace {

// The chime as a WAV file of our own, written once per run.
QString ArquivoAviso()
{
    static QString caminho;
    // The path is cached only after a complete write, so after a failed write the call returns
    // empty and the next call tries again.
    if (!caminho.isEmpty())
        return caminho;
    const int taxa = 22050;
    QByteArray amostras;
    auto nota = [&](double freq, double segundos) {
        const int n = int(taxa * segundos);
        for (int i = 0; i < n; ++i) {
            // Each note fades exponentially to about 5% of its starting level, so it ends without
            // a click.
            const double envelope = std::exp(-3.0 * i / n);
            const qint16 v = qint16(9000 * envelope * std::sin(2 * M_PI * freq * i / taxa));
            char b[2];
            qToLittleEndian(v, b);
            amostras.append(b, 2);
        }
    };
    nota(880.0, 0.25);
    nota(660.0, 0.35);
    QByteArray wav("RIFF");
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    // The RIFF size covers everything after this field: 36 bytes of "WAVE" and headers, plus the
    // samples.
    u32(36 + quint32(amostras.size()));
    wav.append("WAVEfmt ");
    // The fmt chunk: 16 bytes long, PCM, one channel, 22050 Hz, 44100 bytes per second, 2-byte
    // frames, 16 bits per sample.
    u32(16); u16(1); u16(1); u32(taxa); u32(taxa * 2); u16(2); u16(16);
    wav.append("data");
    u32(quint32(amostras.size()));
    wav.append(amostras);
    const QString c = QDir::temp().filePath(QStringLiteral("quelvora-chamado-%1.wav").arg(QCoreApplication::applicationPid()));
    QFile f(c);
    if (f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size())
        caminho = c;
    return caminho;
}

} // namespace

void TocarAvisoChamado(QObject* dono)
{
    if (QGuiApplication::platformName() == u"offscreen")
        return;
    const QString arquivo = ArquivoAviso();
    if (arquivo.isEmpty())
        return;
    auto* som = new QSoundEffect(dono);
    som->setSource(QUrl::fromLocalFile(arquivo));
    som->setVolume(0.6f);
    // The effect deletes itself once it stops playing, so each call leaves nothing behind.
    QObject::connect(som, &QSoundEffect::playingChanged, som, [som] {
        if (!som->isPlaying())
            som->deleteLater();
    });
    som->play();
}
