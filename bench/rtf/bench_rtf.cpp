// Time to read and write a 1 MB RTF document (goal: reading under 100 ms).
//   bench_rtf [REPETIÇÕES]

#include "uRtf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// About 1 MB in the form rich-edit controls write clinical notes: paragraphs
// with mixed formats, accents as \'hh, some \uN, and a small table now and then.
QByteArray documento(qsizetype alvo) {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
      "{\\f1\\fnil\\fcharset0 Courier New;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green77\\blue187;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n";
  for (int n = 0; rtf.size() < alvo; ++n) {
    rtf += "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22 Paciente n\\'ba " + QByteArray::number(n) +
           ": \\b Aten\\'e7\\'e3o!\\b0  Prescri\\'e7\\'e3o de \\i amoxicilina\\i0  500 mg, 1 c\\'e1psula de 8/8 h "
           "por 7 dias; \\cf1 suspender\\cf0  em caso de rea\\'e7\\'e3o al\\'e9rgica \\u8594? procurar atendimento.\\par\r\n"
           "\\pard\\li720\\fi-360\\qj Observa\\'e7\\'f5es: press\\'e3o 12\\'d78, glicemia 98 mg/dL, \\ul sem queixas\\ulnone ; "
           "retorno em 15 dias com exames \\f1\\fs20 HbA1c\\f0\\fs22  e perfil lip\\'eddico.\\par\r\n";
    if (n % 25 == 0)
      rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl Medica\\'e7\\'e3o\\cell Dose\\cell\\row"
             "\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl Losartana\\cell 50 mg\\cell\\row\r\n";
  }
  rtf += "}";
  return rtf;
}

double medir(int vezes, const std::function<void()> &f) {
  std::vector<double> ms;
  for (int i = 0; i < vezes; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int vezes = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

  const QByteArray rtf = documento(1024 * 1024);
  QTextDocument doc;
  TRtf::Ler(rtf, &doc);
  const QByteArray escrito = TRtf::Escrever(&doc);

  const double ler = medir(vezes, [&] {
    QTextDocument d;
    TRtf::Ler(rtf, &d);
  });
  const double lerTexto = medir(vezes, [&] {
    TRtf::OpcoesLeitura op;
    op.tabelasComoTabela = false;
    QTextDocument d;
    TRtf::Ler(rtf, &d, op);
  });
  const double plano = medir(vezes, [&] { TRtf::TextoPlano(rtf); });
  const double html = medir(vezes, [&] { TRtf::ParaHtml(rtf); });
  const double escrever = medir(vezes, [&] { TRtf::Escrever(&doc); });
  const double releitura = medir(vezes, [&] {
    QTextDocument d;
    TRtf::Ler(escrito, &d);
  });

  std::printf("documento: %.2f MB de RTF, %d parágrafos, %lld caracteres\n", rtf.size() / 1048576.0,
              doc.blockCount(), static_cast<long long>(doc.characterCount()));
  std::printf("mediana de %d execuções\n", vezes);
  std::printf("  Ler (tabelas como tabela)   %8.1f ms   (meta: < 100 ms)\n", ler);
  std::printf("  Ler (tabelas como texto)    %8.1f ms\n", lerTexto);
  std::printf("  TextoPlano                  %8.1f ms\n", plano);
  std::printf("  ParaHtml                    %8.1f ms   (piso: TextoPlano)\n", html);
  std::printf("  Escrever                    %8.1f ms   (%.2f MB)\n", escrever, escrito.size() / 1048576.0);
  std::printf("  Ler o que Escrever gerou    %8.1f ms\n", releitura);

  // HTML to RTF, hostile against honest, both about 200 KB: closing tags that match
  // nothing must not hide the nesting (refused at once), and honest nesting within the
  // limit is read. The hostile figure must stay at or below the honest one.
  const QString hostil = QStringLiteral("<table><tr><td></zz>").repeated(10000);
  QString honesto;
  while (honesto.size() < hostil.size())
    honesto += QStringLiteral("<div>").repeated(100) + QStringLiteral("<p>texto da consulta") +
               QStringLiteral("</div>").repeated(100);
  const double deHostil = medir(std::min(vezes, 5), [&] { TRtf::DeHtml(hostil); });
  const double deHonesto = medir(std::min(vezes, 5), [&] { TRtf::DeHtml(honesto); });
  std::printf("  DeHtml 200 KB aninhamento honesto  %8.1f ms\n", deHonesto);
  std::printf("  DeHtml 200 KB </zz> repetido       %8.1f ms   (piso: o honesto)\n", deHostil);
  return 0;
}
