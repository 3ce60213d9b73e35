// quelvora-rtf: converts between RTF, plain text and HTML from the command line.
//   quelvora-rtf --texto ARQUIVO.rtf   plain text (UTF-8), one paragraph per line
//   quelvora-rtf --html ARQUIVO.rtf    HTML, pictures embedded
//   quelvora-rtf --rtf ARQUIVO.html    RTF made from the HTML

#include "uRtf.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringDecoder>

#include <cstdio>

namespace {

// Only the converter's own one-line messages reach standard error.
void silenciarAvisos(QtMsgType tipo, const QMessageLogContext &, const QString &msg) {
  if (tipo == QtCriticalMsg || tipo == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(msg));
}

int falha(const QString &mensagem, int codigo = 1) {
  std::fputs(mensagem.toUtf8().constData(), stderr);
  std::fputc('\n', stderr);
  return codigo;
}

// Larger than any stored document; what passes it is not read at all.
constexpr qint64 kMaxEntrada = 256 * 1024 * 1024;

// Pictures left out, one line each, on standard error; the conversion still succeeds.
void avisar(const QStringList &avisos) {
  for (const QString &aviso : avisos) {
    std::fputs(aviso.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
  }
}

void escrever(const QByteArray &bytes) {
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  // A converter never opens windows; fonts still need a GUI application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(silenciarAvisos);
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString uso = QStringLiteral("Uso: quelvora-rtf --texto|--html ARQUIVO.rtf | --rtf ARQUIVO.html");
  if (args.size() != 3) return falha(uso, 2);
  const QString modo = args.at(1);
  const QString caminho = args.at(2);
  if (modo != QLatin1String("--texto") && modo != QLatin1String("--html") && modo != QLatin1String("--rtf"))
    return falha(uso, 2);

  // Devices, FIFOs and folders have no end to read up to.
  const QFileInfo info(caminho);
  if (info.exists() && !info.isFile())
    return falha(QStringLiteral("Não é um arquivo comum: %1").arg(caminho));
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) return falha(QStringLiteral("Não foi possível ler o arquivo: %1").arg(caminho));
  const QByteArray dados = arquivo.read(kMaxEntrada + 1);
  if (arquivo.error() != QFileDevice::NoError)
    return falha(QStringLiteral("Não foi possível ler o arquivo: %1").arg(caminho));
  if (dados.size() > kMaxEntrada)
    return falha(QStringLiteral("O arquivo passa de %1 MB: %2").arg(kMaxEntrada / (1024 * 1024)).arg(caminho));

  QStringList avisos;
  if (modo == QLatin1String("--rtf")) {
    QStringDecoder decoder(QStringConverter::encodingForHtml(dados).value_or(QStringConverter::Utf8));
    const QString html = decoder.decode(dados);
    const QUrl base = QUrl::fromLocalFile(QFileInfo(caminho).absolutePath() + QLatin1Char('/'));
    QString erro;
    const QByteArray rtf = TRtf::DeHtml(html, base, &erro, &avisos);
    if (!erro.isEmpty()) return falha(QStringLiteral("%1: %2").arg(erro, caminho));
    avisar(avisos);
    escrever(rtf);
    return 0;
  }
  if (!TRtf::EhRtf(dados)) return falha(QStringLiteral("O arquivo não está no formato RTF: %1").arg(caminho));
  if (modo == QLatin1String("--texto")) {
    QString texto = TRtf::TextoPlano(dados);
    if (!texto.isEmpty()) texto += QLatin1Char('\n');
    escrever(texto.toUtf8());
  } else {
    const QString html = TRtf::ParaHtml(dados, &avisos);
    avisar(avisos);
    escrever(html.toUtf8());
  }
  return 0;
}
