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

  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) return falha(QStringLiteral("Não foi possível ler o arquivo: %1").arg(caminho));
  const QByteArray dados = arquivo.readAll();
  if (arquivo.error() != QFileDevice::NoError)
    return falha(QStringLiteral("Não foi possível ler o arquivo: %1").arg(caminho));

  if (modo == QLatin1String("--rtf")) {
    QStringDecoder decoder(QStringConverter::encodingForHtml(dados).value_or(QStringConverter::Utf8));
    const QString html = decoder.decode(dados);
    const QUrl base = QUrl::fromLocalFile(QFileInfo(caminho).absolutePath() + QLatin1Char('/'));
    escrever(TRtf::DeHtml(html, base));
    return 0;
  }
  if (!TRtf::EhRtf(dados)) return falha(QStringLiteral("O arquivo não está no formato RTF: %1").arg(caminho));
  if (modo == QLatin1String("--texto")) {
    QString texto = TRtf::TextoPlano(dados);
    if (!texto.isEmpty()) texto += QLatin1Char('\n');
    escrever(texto.toUtf8());
  } else {
    escrever(TRtf::ParaHtml(dados).toUtf8());
  }
  return 0;
}
