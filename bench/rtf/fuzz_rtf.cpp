// libFuzzer target of the RTF reader (run through bench/rtf/fuzz.sh).
// Besides crashes, hangs and leaks it checks two invariants:
//  - TextoPlano gives the text of the document read with flattened tables;
//  - what Escrever writes reads back with the same text.

#include "uRtf.h"
#include "uRtfInterno.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

namespace {

void falha(const char *o_que, const QString &a, const QString &b) {
  std::fprintf(stderr, "%s\n--- a ---\n%s\n--- b ---\n%s\n", o_que, qPrintable(a.left(2000)), qPrintable(b.left(2000)));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Broken pictures make the image plugins complain on every input.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  static int argc = 1;
  static char nome[] = "fuzz_rtf";
  static char *argv[] = {nome, nullptr};
  static QGuiApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QByteArray entrada(reinterpret_cast<const char *>(data), qsizetype(size));
  if (!TRtf::EhRtf(entrada)) entrada.prepend("{\\rtf1 ");

  QTextDocument doc;
  TRtf::Ler(entrada, &doc);

  QTextDocument plano;
  TRtf::OpcoesLeitura op;
  op.tabelasComoTabela = false;
  TRtf::Ler(entrada, &plano, op);
  const QString texto = TRtf::TextoPlano(entrada);
  const QString textoDoc = TRtfInterno::normalizarTexto(plano.toPlainText());
  if (texto != textoDoc) falha("TextoPlano difere do documento", texto, textoDoc);

  const QByteArray escrito = TRtf::Escrever(&doc);
  QTextDocument relido;
  TRtf::Ler(escrito, &relido);
  if (relido.toPlainText() != doc.toPlainText()) falha("releitura difere", doc.toPlainText(), relido.toPlainText());
  return 0;
}
