/*
 * Tests TRtf, which reads RTF into a QTextDocument or plain text, writes a document back to RTF,
 * converts to and from HTML, and backs a command-line converter. Most checks compare a text
 * "signature" built by assinatura, which walks the root frame's blocks, tables and cells. The
 * signature records each paragraph's format, each change of character format and each picture's
 * size and pixel hash, so two documents match only if they look alike. Inputs come from fixture
 * files in RTF_FIXTURES, or from bodies wrapped by rtf() in a fixed header. Separate groups cover
 * damaged, huge or deeply nested input, with time limits on each read.
 */
#include "uRtf.h"
#include "uRtfInterno.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

namespace {

// A missing fixture stops the whole run with qFatal rather than failing one row.
QByteArray fixture(const QString &nome) {
  QFile f(QStringLiteral(RTF_FIXTURES "/") + nome);
  if (!f.open(QIODevice::ReadOnly)) qFatal("fixture ausente: %s", qPrintable(nome));
  return f.readAll();
}

// A body under the header that rich-edit controls write.
QByteArray rtf(const QByteArray &corpo) {
  // The header fixes what the cases rely on: \fs24 gives the 12pt default, and fonts 0 to 3 are
  // Calibri, Courier New, a Symbol font (charset 2) and a Cyrillic-charset Arial (charset 204).
  // The colour table starts with an empty entry, so \cf0 means automatic, index 1 is 255,0,0 and
  // index 2 is 255,255,0.
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
         "{\\f1\\fnil\\fcharset0 Courier New;}{\\f2\\fnil\\fcharset2 Symbol;}{\\f3\\fnil\\fcharset204 Arial;}}\r\n"
         "{\\colortbl ;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}\r\n"
         "\\viewkind4\\uc1\\pard\\f0\\fs24 " +
         corpo + "}\r\n";
}

// With tabelas false, tables are read as text (cells joined by tabs, one line per row), as
// TextoPlano gives them.
std::unique_ptr<QTextDocument> ler(const QByteArray &dados, bool tabelas = true) {
  auto doc = std::make_unique<QTextDocument>();
  TRtf::OpcoesLeitura op;
  op.tabelasComoTabela = tabelas;
  TRtf::Ler(dados, doc.get(), op);
  return doc;
}

// Both readers' output goes through normalizarTexto before comparison, so QTextDocument's
// paragraph separators do not cause mismatches.
QString textoDe(const QTextDocument &d) { return TRtfInterno::normalizarTexto(d.toPlainText()); }

// Formats as they show: unset family and size resolve to the document's font.
QString descreve(const QTextDocument &d, const QTextCharFormat &f) {
  // Tokens always come in this order (family, size, b, i, u, s, colour, background, sup/sub), so
  // expected strings must follow it. Any weight from DemiBold up counts as bold. Brushes are
  // reported only when set and not NoBrush, so an unset colour does not show as black.
  QStringList s;
  const QString familia = f.fontFamilies().toStringList().value(0);
  s << (familia.isEmpty() ? d.defaultFont().family() : familia);
  s << QString::number(f.fontPointSize() > 0 ? f.fontPointSize() : d.defaultFont().pointSizeF()) + "pt";
  if (f.fontWeight() >= QFont::DemiBold) s << "b";
  if (f.fontItalic()) s << "i";
  if (f.fontUnderline()) s << "u";
  if (f.fontStrikeOut()) s << "s";
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
    s << "cor=" + f.foreground().color().name();
  if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
    s << "fundo=" + f.background().color().name();
  if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) s << "sup";
  if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) s << "sub";
  return s.join(u' ');
}

// Five significant digits keep sizes readable in the expected strings: 200/15 twips shows as
// 13.333 and 140/15 as 9.3333.
QString num(double v) { return QString::number(v, 'g', 5); }

QString descreve(const QTextBlockFormat &f) {
  // Alignment is tested centre, then justify, then right, and left gives no token. Zero margins
  // and 100% proportional height are omitted too, so a plain paragraph describes as an empty
  // string.
  QStringList s;
  const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignHCenter) s << "centro";
  else if (a & Qt::AlignJustify) s << "justificado";
  else if (a & Qt::AlignRight) s << "direita";
  if (f.leftMargin()) s << "esq=" + num(f.leftMargin());
  if (f.rightMargin()) s << "dir=" + num(f.rightMargin());
  if (f.textIndent()) s << "recuo=" + num(f.textIndent());
  if (f.topMargin()) s << "antes=" + num(f.topMargin());
  if (f.bottomMargin()) s << "depois=" + num(f.bottomMargin());
  switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
      if (f.lineHeight() != 100) s << "linha=" + num(f.lineHeight()) + "%";
      break;
    case QTextBlockFormat::FixedHeight: s << "linha=" + num(f.lineHeight()) + "px"; break;
    case QTextBlockFormat::MinimumHeight: s << "linha>=" + num(f.lineHeight()) + "px"; break;
    default: break;
  }
  return s.join(u' ');
}

QString descreveImagem(const QTextDocument &d, const QTextImageFormat &f) {
  // Missing sizes are derived from the picture's aspect ratio. A 24x16 image given width 48 and no
  // height gets 48 × 16 / 24 = 32, so it shows as "48.0x32.0 24x16px". The pixel hash is taken
  // over ARGB32 data so the same pixels hash alike whatever the stored format.
  const QImage img = d.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  if (img.isNull()) return QStringLiteral("<imagem ausente>");
  double w = f.width(), h = f.height();
  if (w <= 0 && h <= 0) w = img.width(), h = img.height();
  else if (w <= 0) w = img.width() * h / img.height();
  else if (h <= 0) h = img.height() * w / img.width();
  const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
  const QByteArrayView pixels(reinterpret_cast<const char *>(argb.constBits()), argb.sizeInBytes());
  return QStringLiteral("<imagem %1x%2 %3x%4px #%5>")
      .arg(QString::number(w, 'f', 1), QString::number(h, 'f', 1))
      .arg(img.width())
      .arg(img.height())
      .arg(qHash(pixels), 0, 16);
}

void descreveBloco(QStringList &out, const QTextDocument &d, const QTextBlock &b, const QString &recuo) {
  // A character format is written only when it differs from the previous fragment's. A picture
  // clears ultimo, so text after a picture always restates its format, as in "{Calibri 12pt}b"
  // after an image.
  QString linha = recuo + "¶[" + descreve(b.blockFormat()) + "]";
  QString ultimo;
  for (auto it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.charFormat().isImageFormat()) {
      linha += descreveImagem(d, f.charFormat().toImageFormat());
      ultimo.clear();
      continue;
    }
    const QString fmt = descreve(d, f.charFormat());
    if (fmt != ultimo) linha += "{" + fmt + "}";
    linha += f.text();
    ultimo = fmt;
  }
  out << linha;
}

void descreveQuadro(QStringList &out, const QTextDocument &d, const QTextFrame *quadro, const QString &recuo) {
  // Walks frames recursively. A table cell covered by a span returns the spanning cell from
  // cellAt, so the row/column check prints each merged cell once, at its top-left position, with
  // its span. Cell content is indented four spaces beyond the cell line.
  for (auto it = quadro->begin(); !it.atEnd(); ++it) {
    const QTextFrame *filho = it.currentFrame();
    if (!filho) {
      descreveBloco(out, d, it.currentBlock(), recuo);
      continue;
    }
    const auto *t = qobject_cast<const QTextTable *>(filho);
    if (!t) {
      descreveQuadro(out, d, filho, recuo);
      continue;
    }
    out << recuo + QStringLiteral("tabela %1x%2%3").arg(t->rows()).arg(t->columns()).arg(t->format().border() > 0 ? " borda" : "");
    for (int r = 0; r < t->rows(); ++r) {
      for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cel = t->cellAt(r, c);
        if (cel.row() != r || cel.column() != c) continue;
        QString cab = recuo + QStringLiteral("  célula %1,%2").arg(r).arg(c);
        if (cel.rowSpan() > 1 || cel.columnSpan() > 1) cab += QStringLiteral(" %1x%2").arg(cel.rowSpan()).arg(cel.columnSpan());
        const QTextCharFormat cf = cel.format();
        if (cf.background().style() != Qt::NoBrush) cab += " fundo=" + cf.background().color().name();
        out << cab;
        for (auto ci = cel.begin(); !ci.atEnd(); ++ci) {
          if (ci.currentFrame()) descreveQuadro(out, d, ci.currentFrame(), recuo + "    ");
          else descreveBloco(out, d, ci.currentBlock(), recuo + "    ");
        }
      }
    }
  }
}

// Text, structure and visible formatting of a whole document.
QString assinatura(const QTextDocument &d) {
  // Lines are joined with "\n", so a document with one paragraph yields a single line, as the
  // picture test expects.
  QStringList out;
  descreveQuadro(out, d, d.rootFrame(), QString());
  return out.join(u'\n');
}

// The cursor selects the first match. Its charFormat is that of the character before its position,
// which is the match's last character.
QTextCursor achar(const QTextDocument &d, const QString &t) { return d.find(t); }

QTextTable *primeiraTabela(const QTextDocument &d) {
  // Only direct children of the root frame are searched, so a table nested inside a cell is not
  // found.
  for (auto it = d.rootFrame()->begin(); !it.atEnd(); ++it)
    if (auto *t = qobject_cast<QTextTable *>(it.currentFrame())) return t;
  return nullptr;
}

QString textoCelula(QTextTable *t, int r, int c) {
  const QTextTableCell cel = t->cellAt(r, c);
  // Selects from the cell's first to last cursor position. A cell with two paragraphs therefore
  // yields a "\n" between them, and a trailing empty paragraph a final "\n".
  QTextCursor cur = cel.firstCursorPosition();
  cur.setPosition(cel.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return TRtfInterno::normalizarTexto(cur.selection().toPlainText());
}

QByteArray png(const QImage &img, const char *formato = "PNG") {
  // Encodes in any Qt image format, not only PNG: the picture tests also use it for JPEG.
  QByteArray dados;
  QBuffer b(&dados);
  b.open(QIODevice::WriteOnly);
  img.save(&b, formato);
  return dados;
}

QImage imagemTeste(int w, int h) {
  // A deterministic gradient, with channels wrapping modulo 256, gives pictures whose pixels can
  // be compared exactly after a read.
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 10 % 256, y * 20 % 256, (x + y) * 7 % 256));
  return img;
}

}  // namespace

class TstRtf : public QObject {
  Q_OBJECT

 private slots:
  void textoDasFixtures_data();
  void textoDasFixtures();
  void formatosRichEdit();
  void formatosLibreOffice();
  void formatosPandoc();
  void caracteres_data();
  void caracteres();
  void paragrafos_data();
  void paragrafos();
  void texto_data();
  void texto();
  void tabelas();
  void tabelaComCelulasUnidas();
  void imagens();
  void entradaRuim_data();
  void entradaRuim();
  void imagemEnorme();
  void leituraLimpaDocumento();
  void escrita_data();
  void escrita();
  void idaEVolta();
  void listasViramTexto();
  void idaEVoltaDasFixtures_data();
  void idaEVoltaDasFixtures();
  void naoRtf();
  void ferramenta();
  void ferramentaEntradasSemLimite();
  void html_data();
  void html();
};

// ---- reading real files ---------------------------------------------------------

void TstRtf::textoDasFixtures_data() {
  // Expected texts show how flattened content reads: list markers as "•\t", table rows as
  // tab-separated lines, and pandoc's empty paragraphs as blank lines.
  QTest::addColumn<QString>("arquivo");
  QTest::addColumn<QString>("esperado");
  QTest::newRow("rich edit") << "richedit.rtf"
                             << QString::fromUtf8(
                                    "Prescrição\n"
                                    "Paciente: Maria Conceição, 42 anos.\n"
                                    "Atenção! Alérgica a penicilina e dipirona.\n"
                                    "•\tAmoxicilina 500 mg – 1 cápsula de 8/8 h\n"
                                    "•\tIbuprofeno 400 mg ≤ 3 vezes ao dia\n"
                                    "Medicação antiga substituída; ver “observações”.\n"
                                    "Dose\tmáxima:\n2 g/dia\n"
                                    "Remédio\tHorário\n"
                                    "Losartana\t8 h e 20 h\n"
                                    "Assinatura: \n"
                                    "Dr. Ângelo Araújo – CRM 12345");
  QTest::newRow("libreoffice") << "libreoffice.rtf"
                               << QString::fromUtf8(
                                      "Prescrição\n"
                                      "Paciente: João da Conceição — retorno em 15 dias.\n"
                                      "Atenção! Não usar com álcool. Dipirona suspensa.\n"
                                      "Tomar 1 comprimido de 8 em 8 horas, após as refeições, durante a manhã, a "
                                      "tarde e a noite, por sete dias. Em caso de reação alérgica, interromper o uso "
                                      "e procurar atendimento.\n"
                                      "Medicação\tDose\n"
                                      "Amoxicilina\t500 mg\n"
                                      "Assinatura:  Dr. Ângelo Araújo\n"
                                      "Observação final: ação imediata.");
  QTest::newRow("pandoc") << "pandoc.rtf"
                          << QString::fromUtf8(
                                 "Conduta\n"
                                 "Paciente estável, sem febre. Atenção: manter hidratação.\n"
                                 "•\tRepouso relativo\n"
                                 "•\tDieta leve, sem açúcar\n"
                                 "Exame\tResultado\n"
                                 "Glicemia\t98 mg/dL\n"
                                 "Pressão\t12×8\n"
                                 "\n"
                                 "\n"
                                 "Retorno: ação conjunta com a nutrição — “observar” sinais de infecção.");
}

// TextoPlano and the document read with flattened tables must agree.
void TstRtf::textoDasFixtures() {
  // Each fixture is checked through both readers against the same expected text.
  QFETCH(QString, arquivo);
  QFETCH(QString, esperado);
  const QByteArray dados = fixture(arquivo);
  QCOMPARE(TRtf::TextoPlano(dados), esperado);
  QCOMPARE(textoDe(*ler(dados, false)), esperado);
}

void TstRtf::formatosRichEdit() {
  // Each snippet is looked up by its text and both its character and paragraph formats are
  // compared. The table's border, cell texts and column widths are checked afterwards.
  const auto doc = ler(fixture("richedit.rtf"));
  const QTextDocument &d = *doc;
  struct Caso {
    const char *trecho, *caracteres, *paragrafo;
  };
  const Caso casos[] = {
      {"Prescrição", "Calibri 14pt b", "centro depois=13.333 linha=115%"},
      {"Maria Conceição", "Calibri 11pt i", "depois=13.333 linha=115%"},
      {"Atenção!", "Calibri 11pt b cor=#ff0000", "depois=13.333 linha=115%"},
      {"penicilina", "Calibri 11pt u", "depois=13.333 linha=115%"},
      {"dipirona", "Calibri 11pt fundo=#ffff00", "depois=13.333 linha=115%"},
      {"Amoxicilina", "Calibri 11pt", "esq=48 recuo=-24 depois=13.333 linha=115%"},
      {"Medicação antiga", "Calibri 11pt s", "justificado depois=13.333 linha=115%"},
      {"máxima", "Courier New 10pt cor=#004dbb", "direita esq=37.8 dir=37.8 antes=8 depois=8"},
      {"Dr. Ângelo", "Calibri 9pt", "depois=13.333 linha=115%"},
  };
  for (const Caso &c : casos) {
    const QTextCursor cur = achar(d, QString::fromUtf8(c.trecho));
    QVERIFY2(!cur.isNull(), c.trecho);
    QCOMPARE(descreve(d, cur.charFormat()), QString::fromLatin1(c.caracteres));
    QCOMPARE(descreve(cur.blockFormat()), QString::fromLatin1(c.paragrafo));
  }
  QTextTable *t = primeiraTabela(d);
  QVERIFY(t);
  QCOMPARE(t->rows(), 2);
  QCOMPARE(t->columns(), 2);
  QCOMPARE(textoCelula(t, 0, 0), QString::fromUtf8("Remédio"));
  QCOMPARE(textoCelula(t, 1, 1), QStringLiteral("8 h e 20 h"));
  QVERIFY(t->format().border() > 0);
  const auto larguras = t->format().columnWidthConstraints();
  QCOMPARE(larguras.size(), 2);
  QCOMPARE(larguras.at(0).rawValue(), 200.0);  // \cellx3000
  QCOMPARE(descreve(d, achar(d, QString::fromUtf8("Remédio")).charFormat()), QStringLiteral("Calibri 11pt b"));
  // The fixture's 24x16 picture is shown at twice its size.
  QVERIFY(assinatura(d).contains(QStringLiteral("Assinatura: <imagem 48.0x32.0 24x16px")));
}

void TstRtf::formatosLibreOffice() {
  const auto doc = ler(fixture("libreoffice.rtf"));
  const QTextDocument &d = *doc;
  // A LibreOffice file names other fonts and larger sizes than the rich-edit one, so expected
  // formats differ per writer.
  QCOMPARE(descreve(d, achar(d, QString::fromUtf8("Prescrição")).charFormat()), QStringLiteral("DejaVu Serif 24pt b"));
  QCOMPARE(descreve(achar(d, QString::fromUtf8("Prescrição")).blockFormat()), QStringLiteral("centro antes=16 depois=8"));
  QCOMPARE(descreve(d, achar(d, "Paciente:").charFormat()), QStringLiteral("DejaVu Serif 12pt b"));
  QCOMPARE(descreve(d, achar(d, "retorno em").charFormat()), QStringLiteral("DejaVu Serif 12pt i"));
  QCOMPARE(descreve(d, achar(d, QString::fromUtf8("Atenção!")).charFormat()), QStringLiteral("DejaVu Serif 12pt u"));
  QCOMPARE(descreve(achar(d, QString::fromUtf8("Atenção!")).blockFormat()), QStringLiteral("direita depois=9.3333 linha=115%"));
  QCOMPARE(descreve(d, achar(d, "Dipirona").charFormat()), QStringLiteral("DejaVu Serif 12pt s"));
  QCOMPARE(descreve(d, achar(d, "suspensa").charFormat()), QStringLiteral("DejaVu Serif 12pt cor=#c00000"));
  QCOMPARE(descreve(achar(d, "Tomar 1").blockFormat()), QStringLiteral("justificado esq=37.8 depois=9.3333 linha=115%"));
  QTextTable *t = primeiraTabela(d);
  QVERIFY(t);
  QCOMPARE(t->rows(), 2);
  QCOMPARE(t->columns(), 2);
  QCOMPARE(textoCelula(t, 1, 0), QStringLiteral("Amoxicilina"));
  // The displayed width here is not a whole number, which the one-decimal format shows as 47.9.
  QVERIFY(assinatura(d).contains(QStringLiteral("Assinatura: <imagem 47.9x32.0 24x16px")));
}

void TstRtf::formatosPandoc() {
  const auto doc = ler(fixture("pandoc.rtf"));
  const QTextDocument &d = *doc;
  // Pandoc output has its own font and sizes. Its list items are indented 24 px with a -24 px
  // hanging first line.
  QCOMPARE(descreve(d, achar(d, "Conduta").charFormat()), QStringLiteral("Helvetica 18pt b"));
  QCOMPARE(descreve(d, achar(d, QString::fromUtf8("estável")).charFormat()), QStringLiteral("Helvetica 12pt b"));
  QCOMPARE(descreve(d, achar(d, "sem febre").charFormat()), QStringLiteral("Helvetica 12pt i"));
  QCOMPARE(descreve(achar(d, "Repouso").blockFormat()), QStringLiteral("esq=24 recuo=-24"));
  QTextTable *t = primeiraTabela(d);
  QVERIFY(t);
  QCOMPARE(t->rows(), 3);
  QCOMPARE(t->columns(), 2);
  QCOMPARE(textoCelula(t, 2, 1), QString::fromUtf8("12×8\n"));  // pandoc ends each cell with \par
  QVERIFY(assinatura(d).contains(QStringLiteral("<imagem 20.0x20.0 20x20px")));
}

// ---- reading, case by case ------------------------------------------------------

void TstRtf::caracteres_data() {
  // Several rows share one body but check different snippets. The double space in "\\b0  normal"
  // is needed because the first space only ends the control word.
  QTest::addColumn<QByteArray>("corpo");
  QTest::addColumn<QString>("trecho");
  QTest::addColumn<QString>("formato");
  QTest::newRow("negrito") << QByteArray("\\b negrito\\b0  normal") << "negrito" << "Calibri 12pt b";
  QTest::newRow("b0 desliga") << QByteArray("\\b negrito\\b0  normal") << "normal" << "Calibri 12pt";
  QTest::newRow("grupo restaura") << QByteArray("{\\i\\ul it} fora") << "fora" << "Calibri 12pt";
  QTest::newRow("grupo aplica") << QByteArray("{\\i\\ul it} fora") << "it" << "Calibri 12pt i u";
  QTest::newRow("plain zera") << QByteArray("\\b\\i\\f1\\fs40\\cf1 a\\plain  limpo") << "limpo" << "Calibri 12pt";
  QTest::newRow("ulnone") << QByteArray("\\ul a\\ulnone  b") << "b" << "Calibri 12pt";
  QTest::newRow("ul0") << QByteArray("\\ul a\\ul0  b") << "b" << "Calibri 12pt";
  QTest::newRow("sublinhado de palavras") << QByteArray("\\ulw pal") << "pal" << "Calibri 12pt u";
  QTest::newRow("tachado") << QByteArray("\\strike t\\strike0  n") << "t" << "Calibri 12pt s";
  // \fs counts half-points, so 17 is 8.5pt. A huge value is expected to clamp to 1638pt, and a
  // negative one is ignored.
  QTest::newRow("tamanho") << QByteArray("\\fs17 x") << "x" << "Calibri 8.5pt";
  QTest::newRow("tamanho enorme") << QByteArray("\\fs99999999999 x") << "x" << "Calibri 1638pt";
  QTest::newRow("tamanho negativo") << QByteArray("\\fs-20 x") << "x" << "Calibri 12pt";
  QTest::newRow("fonte") << QByteArray("\\f1 mono") << "mono" << "Courier New 12pt";
  // An unknown font number falls back to the application's default family, which needs the GUI
  // application created by QTEST_MAIN.
  QTest::newRow("fonte inexistente") << QByteArray("\\f99 x") << "x" << QGuiApplication::font().family() + " 12pt";
  QTest::newRow("cor") << QByteArray("\\cf1 verm\\cf0  auto") << "verm" << "Calibri 12pt cor=#ff0000";
  QTest::newRow("cor auto") << QByteArray("\\cf1 verm\\cf0  auto") << "auto" << "Calibri 12pt";
  // A colour index past the table is ignored rather than read as some colour.
  QTest::newRow("cor fora da tabela") << QByteArray("\\cf77 x") << "x" << "Calibri 12pt";
  QTest::newRow("realce") << QByteArray("\\highlight2 mar") << "mar" << "Calibri 12pt fundo=#ffff00";
  // \highlight and \chcbpat both set the background from the colour table: index 2 is yellow,
  // index 1 red.
  QTest::newRow("chcbpat") << QByteArray("\\chcbpat1 mar") << "mar" << "Calibri 12pt fundo=#ff0000";
  QTest::newRow("sobrescrito") << QByteArray("m\\super 2\\nosupersub  x") << "2" << "Calibri 12pt sup";
  QTest::newRow("subscrito") << QByteArray("H\\sub 2\\nosupersub O") << "2" << "Calibri 12pt sub";
}

void TstRtf::caracteres() {
  QFETCH(QByteArray, corpo);
  QFETCH(QString, trecho);
  QFETCH(QString, formato);
  const auto doc = ler(rtf(corpo));
  const QTextCursor c = achar(*doc, trecho);
  QVERIFY(!c.isNull());
  QCOMPARE(descreve(*doc, c.charFormat()), formato);
}

void TstRtf::paragrafos_data() {
  // Lengths are in twips, 15 per pixel: \li720 is 48, \ri360 and \fi-360 are 24 and -24, and
  // \sb240 is 16. \sl360 with \slmult1 is 360/240 = 150%, and \sl300 is 20 px, exact when negative
  // and a minimum when positive.
  QTest::addColumn<QByteArray>("corpo");
  QTest::addColumn<QString>("trecho");
  QTest::addColumn<QString>("formato");
  QTest::newRow("centro") << QByteArray("\\qc a\\par") << "a" << "centro";
  QTest::newRow("direita") << QByteArray("\\qr a\\par") << "a" << "direita";
  QTest::newRow("justificado") << QByteArray("\\qj a\\par") << "a" << "justificado";
  // The paragraph takes the state in force at its \par, so \qc after the text still centres it.
  QTest::newRow("vale o estado no par") << QByteArray("a\\qc\\par") << "a" << "centro";
  QTest::newRow("pard zera") << QByteArray("\\qc\\li300 a\\par\\pard b\\par") << "b" << "";
  QTest::newRow("sem pard mantém") << QByteArray("\\qc a\\par b\\par") << "b" << "centro";
  QTest::newRow("recuos") << QByteArray("\\li720\\ri360\\fi-360 a\\par") << "a" << "esq=48 dir=24 recuo=-24";
  QTest::newRow("espaços") << QByteArray("\\sb240\\sa120 a\\par") << "a" << "antes=16 depois=8";
  QTest::newRow("entrelinha múltipla") << QByteArray("\\sl360\\slmult1 a\\par") << "a" << "linha=150%";
  QTest::newRow("entrelinha exata") << QByteArray("\\sl-300\\slmult0 a\\par") << "a" << "linha=20px";
  QTest::newRow("entrelinha mínima") << QByteArray("\\sl300\\slmult0 a\\par") << "a" << "linha>=20px";
  // A group restores the paragraph state on closing, so "b" after the group is plain again.
  QTest::newRow("grupo de parágrafo") << QByteArray("{\\pard\\qc a\\par}b\\par") << "b" << "";
  // The last paragraph has no \par but still gets the format set in its group.
  QTest::newRow("último sem par") << QByteArray("x\\par{\\pard\\qr fim}") << "fim" << "direita";
  // An extreme indent is expected to clamp, here to 2112 px.
  QTest::newRow("recuo absurdo") << QByteArray("\\li2147483647 a\\par") << "a" << "esq=2112";
}

void TstRtf::paragrafos() {
  QFETCH(QByteArray, corpo);
  QFETCH(QString, trecho);
  QFETCH(QString, formato);
  const auto doc = ler(rtf(corpo));
  const QTextCursor c = achar(*doc, trecho);
  QVERIFY(!c.isNull());
  QCOMPARE(descreve(c.blockFormat()), formato);
}

void TstRtf::texto_data() {
  // The linha lambda wraps each body in the rtf() header. The rows added with newRow directly give
  // complete documents with their own header, for code pages and font tables.
  QTest::addColumn<QByteArray>("dados");
  QTest::addColumn<QString>("esperado");
  auto linha = [](const char *nome, const QByteArray &corpo, const char *esperado) {
    QTest::newRow(nome) << rtf(corpo) << QString::fromUtf8(esperado);
  };
  // code pages and Unicode
  linha("cp1252", "A\\'e7\\'e3o \\'80 \\'93x\\'94", "Ação € “x”");
  // Raw bytes above 0x7F are read in the header's code page 1252, like \' escapes.
  linha("byte cru", "a\xe7\xe3o", "ação");
  linha("u com alternativa", "\\u937?mega", "Ωmega");
  linha("uc2", "\\uc2\\u8364\\'80\\'80 fim", "€ fim");
  linha("uc0", "\\uc0\\u8364 ab", "€ab");
  linha("alternativa termina no grupo", "{\\uc3\\u8364 a}b", "€b");
  linha("u negativo e par substituto", "\\u-10179?\\u-8704?", "😀");
  // A value beyond 16 bits gives U+FFFD, and the "?" fallback is still skipped.
  linha("u fora de faixa", "\\u99999999?x", "\xEF\xBF\xBDx");
  // \f3's charset 204 switches the code page for its bytes, and \f0 switches back to 1252.
  linha("fonte cirílica", "\\f3\\'c0\\'e1\\f0\\'e1", "Абá");
  linha("símbolo", "\\f2\\'b7\\tab item", "•\titem");
  linha("especiais", "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~x", "—–•‘’“” x");
  linha("escapes", "\\{a\\} \\\\", "{a} \\");
  linha("hífen opcional some", "su\\-per", "super");
  QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1\\'e2}") << QString::fromUtf8("Абв");
  // Code page 932 has two-byte characters, so pairs of \' escapes make one character.
  QTest::newRow("shift-jis") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2 ok}") << QString::fromUtf8("あい ok");
  QTest::newRow("mac") << QByteArray("{\\rtf1\\mac \\'8e}") << QString::fromUtf8("é");
  // breaks and paragraphs
  linha("par final não cria parágrafo", "a\\par", "a");
  // A final \par does not start an empty paragraph, but a second one leaves an empty last line.
  linha("parágrafo vazio no fim", "a\\par\\par", "a\n");
  linha("line", "a\\line b\\par", "a\nb");
  // A backslash before a raw line break counts as \par, while raw CR and LF alone are ignored.
  linha("barra e quebra é par", "a\\\r\nb", "a\nb");
  linha("tab literal", "a\tb", "a\tb");
  linha("quebras cruas ignoradas", "a\r\nb", "ab");
  linha("page", "a\\page b\\par\\page c", "a\nb\nc");
  // destinations
  linha("destino desconhecido", "{\\*\\foo {\\bar escondido}}a", "a");
  linha("palavra desconhecida", "\\foo a", "a");
  // \* outside a group skips only the following control word, not the text after it.
  linha("asterisco fora de grupo", "a\\*\\foo b", "ab");
  linha("campo", "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} fim", "link fim");
  linha("fldinst sem asterisco", "{\\field{\\fldinst PAGE}{\\fldrslt 3}}", "3");
  linha("oculto", "a{\\v escondido}b", "ab");
  linha("info", "{\\info{\\title T}{\\author A}}a", "a");
  linha("cabeçalho e rodapé", "{\\header H}{\\footer F}{\\footnote N}a", "a");
  // \bin3 takes the three bytes after its delimiting space as data, so the braces are not read as
  // groups.
  linha("bin no texto", "a\\bin3 }}}b", "ab");
  linha("bin em destino ignorado", "{\\*\\foo \\bin3 }}}}a", "a");
  linha("nonshppict", "{\\nonshppict{\\pict\\wmetafile8 0102}}a", "a");
  // A picture that cannot be decoded still ends the paragraph before it.
  linha("imagem ilegível ainda é parágrafo", "a\\par{\\pict\\pngblip 0102}", "a\n");
  linha("pntext mantido", "{\\pntext 1.\\tab}a", "1.\ta");
  QTest::newRow("tabela de fontes sem chaves")
      << QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;\\f1\\fmodern Courier;}\\f1 a}") << QStringLiteral("a");
  QTest::newRow("estilos não vazam")
      << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading 1;}}a}") << QStringLiteral("a");
  // Nothing after the outermost group closes is read.
  QTest::newRow("depois do fim") << QByteArray("{\\rtf1 a}b}c") << QStringLiteral("a");
  QTest::newRow("vazio") << QByteArray("{\\rtf1}") << QString();
}

// Each case through both readers: TextoPlano and the QTextDocument.
void TstRtf::texto() {
  // Each case goes through both TextoPlano and the document reader, and both must agree with the
  // expected text.
  QFETCH(QByteArray, dados);
  QFETCH(QString, esperado);
  QCOMPARE(TRtf::TextoPlano(dados), esperado);
  QCOMPARE(textoDe(*ler(dados)), esperado);
}

// ---- tables ------------------------------------------------------------------------

void TstRtf::tabelas() {
  // \clcbpat2 gives the first cell a yellow background, and \clbrdrt\brdrs gives the table a
  // border. "A2\par segunda" puts two paragraphs in one cell.
  const QByteArray dados = rtf(
      "antes\\par\r\n"
      "\\trowd\\trgaph108\\clbrdrt\\brdrs\\clcbpat2\\cellx1500\\cellx4500\r\n"
      "\\pard\\intbl\\b A1\\b0\\cell A2\\par segunda\\cell\\row\r\n"
      "\\trowd\\cellx1500\\cellx4500\\pard\\intbl B1\\cell B2\\cell\\row\r\n"
      "\\pard depois\\par");
  const auto doc = ler(dados);
  QCOMPARE(assinatura(*doc), QStringLiteral(
      "¶[]{Calibri 12pt}antes\n"
      "tabela 2x2 borda\n"
      "  célula 0,0 fundo=#ffff00\n"
      "    ¶[]{Calibri 12pt b}A1\n"
      "  célula 0,1\n"
      "    ¶[]{Calibri 12pt}A2\n"
      "    ¶[]{Calibri 12pt}segunda\n"
      "  célula 1,0\n"
      "    ¶[]{Calibri 12pt}B1\n"
      "  célula 1,1\n"
      "    ¶[]{Calibri 12pt}B2\n"
      "¶[]{Calibri 12pt}depois"));
  const QTextTableFormat tf = primeiraTabela(*doc)->format();
  QCOMPARE(tf.columnWidthConstraints().at(1).rawValue(), 200.0);  // 4500 - 1500 twips
  // \trgaph108 becomes the cell padding: 108 / 15 = 7.2.
  QCOMPARE(tf.cellPadding(), 7.2);

  // Tables as text: one line per row, the paragraphs of a cell joined.
  const QString linhas = QStringLiteral("antes\nA1\tA2 segunda\nB1\tB2\ndepois");
  // Flattened, the cell's two paragraphs are joined by a space, and cells by a tab.
  QCOMPARE(textoDe(*ler(dados, false)), linhas);
  QCOMPARE(TRtf::TextoPlano(dados), linhas);

  // Damaged tables keep their text: no \row, no \cell, a row past the cell limit.
  QCOMPARE(TRtf::TextoPlano(rtf("\\trowd\\cellx100\\pard\\intbl a\\cell b")), QStringLiteral("a\tb"));
  QCOMPARE(textoDe(*ler(rtf("\\trowd\\cellx100\\pard\\intbl a\\cell b"), false)), QStringLiteral("a\tb"));
  // Seventy \cell marks with no \cellx exceed the 64-cell row limit. Cells 0 to 63 fill the first
  // row, and 64 to 69 start a second, so "69" lands at column 5 of row 1.
  QByteArray larga = "\\trowd\\pard\\intbl ";
  for (int i = 0; i < 70; ++i) larga += QByteArray::number(i) + "\\cell ";
  larga += "\\row";
  const auto docLarga = ler(rtf(larga));
  QTextTable *t = primeiraTabela(*docLarga);
  QVERIFY(t);
  QCOMPARE(t->columns(), TRtfInterno::kMaxCellsPerRow);
  QCOMPARE(t->rows(), 2);
  QCOMPARE(textoCelula(t, 1, 5), QStringLiteral("69"));
  // TextoPlano also splits the row, giving exactly one line break.
  QCOMPARE(TRtf::TextoPlano(rtf(larga)).count(u'\n'), 1);
}

void TstRtf::tabelaComCelulasUnidas() {
  // Row 2 has one cell as wide as both of row 1; \clmgf/\clmrg and
  // \clvmgf/\clvmrg merge explicitly.
  const QByteArray dados = rtf(
      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl a\\cell b\\cell c\\cell\\row"
      "\\trowd\\cellx2000\\cellx3000\\pard\\intbl larga\\cell d\\cell\\row"
      "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000\\pard\\intbl unida\\cell\\cell alta\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\pard\\intbl e\\cell f\\cell\\cell\\row");
  const auto doc = ler(dados);
  QCOMPARE(assinatura(*doc), QStringLiteral(
      "¶[]\ntabela 4x3\n"
      "  célula 0,0\n    ¶[]{Calibri 12pt}a\n"
      "  célula 0,1\n    ¶[]{Calibri 12pt}b\n"
      "  célula 0,2\n    ¶[]{Calibri 12pt}c\n"
      "  célula 1,0 1x2\n    ¶[]{Calibri 12pt}larga\n"
      "  célula 1,2\n    ¶[]{Calibri 12pt}d\n"
      "  célula 2,0 1x2\n    ¶[]{Calibri 12pt}unida\n"
      "  célula 2,2 2x1\n    ¶[]{Calibri 12pt}alta\n"
      "  célula 3,0\n    ¶[]{Calibri 12pt}e\n"
      "  célula 3,1\n    ¶[]{Calibri 12pt}f\n"
      "¶[]"));
  // What the writer makes of merged cells reads back the same.
  QCOMPARE(assinatura(*ler(TRtf::Escrever(doc.get()))), assinatura(*doc));
}

// ---- pictures -------------------------------------------------------------------------

void TstRtf::imagens() {
  // Four pictures go in. The PNG's hex is split by CRLF and must be rejoined. The raw \bin JPEG is
  // scaled to 50%. Garbage data and a metafile are left out, and another PNG sits inside
  // \*\shppict.
  const QImage img = imagemTeste(12, 8);
  const QByteArray hex = png(img).toHex();
  const QByteArray jpg = png(img, "JPEG");
  QByteArray binario = "{\\pict\\jpegblip\\picscalex50\\picscaley50\\bin" + QByteArray::number(jpg.size()) + " " + jpg + "}";
  const QByteArray corpo = "a{\\pict\\pngblip\\picwgoal360\\pichgoal240 " + hex.left(40) + "\r\n" + hex.mid(40) +
                           "}b" + binario + "c{\\pict\\pngblip 00ff00ff}d{\\pict\\wmetafile8 " + hex + "}e" +
                           "{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn n}{\\sv v}}}\\pngblip " + hex + "}}f";
  const auto doc = ler(rtf(corpo));
  const QStringList blocos = assinatura(*doc).split(u'\n');
  QCOMPARE(blocos.size(), 1);
  // hex split by a line break, \bin JPEG scaled to 50%, junk data, a metafile
  // (not read), a picture inside \*\shppict.
  const QString linha = blocos.first();
  // \picwgoal360 and \pichgoal240 are twips: 360 / 15 = 24 and 240 / 15 = 16. The 50% scale of
  // 12x8 gives 6x4.
  QVERIFY2(linha.startsWith(QStringLiteral("¶[]{Calibri 12pt}a<imagem 24.0x16.0 12x8px #")), qPrintable(linha));
  QVERIFY2(linha.contains(QStringLiteral("{Calibri 12pt}b<imagem 6.0x4.0 12x8px #")), qPrintable(linha));
  // The junk picture and the metafile leave nothing, so "c", "d" and "e" are adjacent.
  QVERIFY2(linha.contains(QStringLiteral("{Calibri 12pt}cde<imagem 12.0x8.0 12x8px #")), qPrintable(linha));
  QVERIFY2(linha.endsWith(QStringLiteral("{Calibri 12pt}f")), qPrintable(linha));
  // The PNG keeps its pixels.
  QTextCursor c(doc.get());
  // Position 0 is "a" and position 1 the picture, so the format before position 2 is the
  // picture's.
  c.setPosition(2);  // after "a" and the first picture
  const QTextImageFormat f = c.charFormat().toImageFormat();
  QCOMPARE(doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().convertToFormat(img.format()), img);
  // Pictures add no characters to plain text.
  QCOMPARE(TRtf::TextoPlano(rtf(corpo)), QStringLiteral("abcdef"));
}

// ---- bad input -------------------------------------------------------------------------

void TstRtf::entradaRuim_data() {
  // Every row states the text that must survive. Truncation anywhere keeps what came before it,
  // and excess closing braces end the document early.
  QTest::addColumn<QByteArray>("dados");
  QTest::addColumn<QString>("esperado");
  const QByteArray cab = "{\\rtf1\\ansi ";
  QTest::newRow("truncado no texto") << cab + "a\\par b" << "a\nb";
  QTest::newRow("truncado na palavra") << cab + "a\\pa" << "a";
  QTest::newRow("truncado no escape") << cab + "a\\'e" << "a";
  QTest::newRow("truncado no u") << cab + "a\\u82" << "aR";
  QTest::newRow("truncado na barra") << cab + "a\\" << "a";
  QTest::newRow("truncado na tabela de cores") << QByteArray("{\\rtf1{\\colortbl;\\red9") << "";
  QTest::newRow("truncado na imagem") << cab + "a{\\pict\\pngblip 89504e47" << "a";
  QTest::newRow("chaves a mais") << cab + "a}}}}b" << "a";
  QTest::newRow("chaves a menos") << cab + "{{{a{\\b b" << "ab";
  QTest::newRow("números enormes") << cab + "\\fs99999999999999999999999999\\li-99999999999999999999 a\\par" << "a";
  QTest::newRow("uc negativo") << cab + "\\uc-5\\u233?x" << QString::fromUtf8("é?x");
  QTest::newRow("bin negativo") << cab + "\\bin-5 a" << "a";
  QTest::newRow("bin além do fim") << cab + "a\\bin999999999 xyz" << "a";
  // NUL and other control bytes are dropped, and the space is kept.
  QTest::newRow("nul e controles") << cab + QByteArray("a\0\x01\x1f b", 6) << "a b";
  QTest::newRow("palavra gigante") << cab + "\\" + QByteArray(200000, 'x') + "1 a" << "a";
  QTest::newRow("número gigante") << cab + "\\fs" + QByteArray(200000, '9') + " a" << "a";
  QByteArray fundo = cab;
  fundo += QByteArray(1'000'000, '{') + "a" + QByteArray(1'000'000, '}') + "b}";
  QTest::newRow("aninhamento profundo") << fundo << "ab";
  QTest::newRow("aninhamento sem fim") << cab + QByteArray(1'000'000, '{') + "a" << "a";
  // Inside an ignored destination, "}b" closes only one of a million groups, so nothing after it
  // is read.
  QTest::newRow("profundo em destino ignorado") << cab + "{\\*\\x " + QByteArray(1'000'000, '{') + "}b" << "";
  QByteArray cores = "{\\rtf1{\\colortbl" + QByteArray(2'000'000, ';') + "}\\cf1500000 a}";
  QTest::newRow("tabela de cores enorme") << cores << "a";
  QByteArray fontes = "{\\rtf1{\\fonttbl";
  for (int i = 0; i < 100000; ++i) fontes += "{\\f" + QByteArray::number(i) + " F;}";
  QTest::newRow("tabela de fontes enorme") << fontes + "}\\f99999 a}" << "a";
  QByteArray celulas = cab;
  for (int i = 0; i < 100000; ++i) celulas += "\\cell";
  // 100,000 \cell marks at 64 per row make 1562 full rows of 63 tabs (1562 × 64 = 99,968). The
  // remaining 32 cells give 31 tabs, and \row ends that line before "a".
  QTest::newRow("células sem fim") << celulas + "\\row a}" << QString(QString(63, u'\t') + u'\n').repeated(1562) + QString(31, u'\t') + "\na";
  QByteArray lixo = cab;
  // A fixed seed makes the same random bytes on every run, so any failure can be reproduced.
  QRandomGenerator gen(1234);
  for (int i = 0; i < 200000; ++i) lixo += char(gen.bounded(256));
  QTest::newRow("lixo binário") << lixo << QString();
}

// Never crashes or hangs; returns what could be read.
void TstRtf::entradaRuim() {
  // Every input is read three ways within one 10 s budget. The resulting document is also written
  // back to RTF, which must not fail.
  QFETCH(QByteArray, dados);
  QFETCH(QString, esperado);
  QElapsedTimer relogio;
  relogio.start();
  const QString plano = TRtf::TextoPlano(dados);
  const auto doc = ler(dados);
  const auto plana = ler(dados, false);
  QVERIFY2(relogio.elapsed() < 10000, "leitura lenta demais");
  TRtf::Escrever(doc.get());
  if (QByteArray(QTest::currentDataTag()) == "lixo binário") return;  // only must not fail
  QCOMPARE(plano, esperado);
  QCOMPARE(textoDe(*plana), esperado);
}

void TstRtf::imagemEnorme() {
  // 50 MB of picture data, raw (\bin) and in hex; the text around survives.
  const QByteArray dados(50 * 1024 * 1024, '\x5a');
  // The same 50 MB of data is given once as raw \bin and once as hex, which doubles it to 100 MB.
  // Each read has 20 s, and the text around the picture must survive.
  const QByteArray bin = "{\\rtf1 antes{\\pict\\pngblip\\bin" + QByteArray::number(dados.size()) + " " + dados + "}depois}";
  QByteArray hex = "{\\rtf1 antes{\\pict\\jpegblip ";
  hex += dados.toHex();
  hex += "}depois}";
  for (const QByteArray &d : {bin, hex}) {
    QElapsedTimer relogio;
    relogio.start();
    const auto doc = ler(d);
    QVERIFY(relogio.elapsed() < 20000);
    QCOMPARE(textoDe(*doc), QStringLiteral("antesdepois"));
  }
  // Small files that declare huge pictures are not decoded; a normal one after them is.
  auto bomba = [](int lado) {
    // A blank one-bit PNG compresses to a few bytes but declares its full size, so the check must
    // use the declared dimensions.
    QImage img(lado, lado, QImage::Format_Mono);
    img.fill(0);
    return "{\\pict\\pngblip " + png(img).toHex() + "}";
  };
  const QByteArray bombas = "{\\rtf1 a" + bomba(7000) + "b" + bomba(6400) + "c{\\pict\\pngblip " +
                            png(imagemTeste(4, 4)).toHex() + "}}";
  QTextDocument docBombas;
  QStringList avisos;
  TRtf::OpcoesLeitura opcoes;
  opcoes.avisos = &avisos;
  QVERIFY(TRtf::Ler(bombas, &docBombas, opcoes));
  QCOMPARE(docBombas.toPlainText(), QStringLiteral("abc\uFFFC"));
  // Each picture left out is said.
  QCOMPARE(avisos.size(), 2);
  QVERIFY2(avisos.at(0).startsWith(QStringLiteral("Imagem descartada: 7000x7000 passa de 40 Mpx")), qPrintable(avisos.at(0)));
  // Up to 40 Mpx a picture is kept, whatever the image reader's own default limit.
  avisos.clear();
  // 6000² = 36,000,000 pixels is kept. The same document is reused because Ler replaces its
  // content.
  QVERIFY(TRtf::Ler("{\\rtf1 a" + bomba(6000) + "}", &docBombas, opcoes));
  QCOMPARE(docBombas.toPlainText(), QStringLiteral("a\uFFFC"));
  QCOMPARE(avisos, QStringList());

  // Past the limit the picture is dropped without holding the bytes.
  const QByteArray grande = "{\\rtf1 a{\\pict\\pngblip\\bin" + QByteArray::number(TRtfInterno::kMaxPictureBytes + 1) + " " +
                            QByteArray(TRtfInterno::kMaxPictureBytes + 1, 'x') + "}b}";
  // One byte past kMaxPictureBytes is enough to drop the picture, and the text on both sides
  // remains.
  QCOMPARE(textoDe(*ler(grande)), QStringLiteral("ab"));
  avisos.clear();
  QVERIFY(TRtf::Ler(grande, &docBombas, opcoes));
  QCOMPARE(avisos, QStringList{QStringLiteral("Imagem descartada: maior que 64 MB")});
}

void TstRtf::leituraLimpaDocumento() {
  // Ler replaces the content, empties the undo stack, clears the modified flag and leaves undo
  // enabled. Input that is not RTF returns false and leaves the document empty. A null document
  // returns false.
  QTextDocument doc;
  doc.setUndoRedoEnabled(true);
  QTextCursor(&doc).insertText("conteúdo antigo");
  QVERIFY(doc.isUndoAvailable());
  QVERIFY(TRtf::Ler(rtf("novo"), &doc));
  QCOMPARE(textoDe(doc), QStringLiteral("novo"));
  QVERIFY(!doc.isUndoAvailable());
  QVERIFY(!doc.isModified());
  QVERIFY(doc.isUndoRedoEnabled());
  QVERIFY(!TRtf::Ler("texto simples", &doc));
  QCOMPARE(textoDe(doc), QString());
  QVERIFY(!TRtf::Ler(rtf("x"), nullptr));
}

// ---- writing ---------------------------------------------------------------------------

void TstRtf::escrita_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<QByteArray>("esperado");
  QTest::newRow("cp1252") << QString::fromUtf8("Prescrição €") << QByteArray("Prescri\\'e7\\'e3o \\'80");
  QTest::newRow("fora do cp1252") << QString::fromUtf8("Ωmega") << QByteArray("\\u937?mega");
  QTest::newRow("par substituto") << QString::fromUtf8("😀") << QByteArray("\\u-10179?\\u-8704?");
  QTest::newRow("chaves e barra") << QStringLiteral("{a}\\") << QByteArray("\\{a\\}\\\\");
  QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
  QTest::newRow("quebra de linha") << QStringLiteral("a\u2028b") << QByteArray("a\\line b");
  QTest::newRow("espaço rígido") << QStringLiteral("a\u00a0b") << QByteArray("a\\~b");
  // The 12pt format is written as \fs24, and a space ends that control word. A text starting with
  // a space therefore shows two spaces.
  QTest::newRow("espaço após palavra") << QStringLiteral(" x") << QByteArray("\\fs24  x");
}

void TstRtf::escrita() {
  QFETCH(QString, texto);
  QFETCH(QByteArray, esperado);
  QTextDocument doc;
  QTextCharFormat f;
  f.setFontPointSize(12);
  QTextCursor(&doc).insertText(texto, f);
  const QByteArray saida = TRtf::Escrever(&doc);
  QVERIFY2(saida.contains(esperado), saida.constData());
  QVERIFY(saida.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
  QVERIFY(saida.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 "));
  QVERIFY(saida.contains("{\\colortbl ;"));
  // The output must be pure ASCII, and its plain text must match the input after normalisation.
  for (char c : saida) QVERIFY2(uchar(c) < 0x80, "RTF deve ser ASCII");
  QCOMPARE(TRtf::TextoPlano(saida), TRtfInterno::normalizarTexto(texto));
}

namespace {

// A document with every format the writer knows.
std::unique_ptr<QTextDocument> documentoCompleto() {
  // Built with a cursor: a centred bold title, a justified paragraph with every character format,
  // an empty paragraph, a right-aligned fixed-height line, and a 3x3 bordered table with a
  // horizontal and a vertical merge and a cell background. It ends with two pictures from one
  // memory resource and an empty last paragraph.
  auto doc = std::make_unique<QTextDocument>();
  QTextCursor c(doc.get());
  QTextBlockFormat titulo;
  titulo.setAlignment(Qt::AlignHCenter);
  titulo.setBottomMargin(10);
  c.setBlockFormat(titulo);
  QTextCharFormat grande;
  grande.setFontWeight(QFont::Bold);
  grande.setFontPointSize(16);
  grande.setFontFamilies({QStringLiteral("DejaVu Serif")});
  c.insertText(QString::fromUtf8("Prescrição médica"), grande);

  QTextBlockFormat corpo;
  corpo.setAlignment(Qt::AlignJustify);
  corpo.setLeftMargin(30);
  corpo.setRightMargin(15);
  corpo.setTextIndent(-12);
  corpo.setTopMargin(6);
  corpo.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
  c.insertBlock(corpo);
  c.insertText(QString::fromUtf8("Paciente: "), QTextCharFormat());
  QTextCharFormat f;
  f.setFontItalic(true);
  c.insertText(QString::fromUtf8("João "), f);
  f = QTextCharFormat();
  f.setFontUnderline(true);
  f.setForeground(QColor(200, 0, 0));
  c.insertText(QString::fromUtf8("Atenção! "), f);
  f = QTextCharFormat();
  f.setFontStrikeOut(true);
  c.insertText(QStringLiteral("antigo"), f);
  f = QTextCharFormat();
  f.setBackground(QColor(255, 255, 0));
  c.insertText(QStringLiteral(" realce "), f);
  f = QTextCharFormat();
  f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  c.insertText(QStringLiteral("2"), f);
  f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  c.insertText(QStringLiteral("3"), f);
  f = QTextCharFormat();
  f.setFontFamilies({QStringLiteral("Courier New")});
  f.setFontPointSize(9);
  // One run holds characters that need escaping: outside cp1252, a surrogate pair, braces, a
  // backslash, a tab, a line separator and a no-break space.
  c.insertText(QString::fromUtf8(" € Ωmega 😀 {chave} \\ barra\ttab\u2028linha\u00a0rígido"), f);

  c.insertBlock(QTextBlockFormat());  // empty paragraph
  QTextBlockFormat direita;
  direita.setAlignment(Qt::AlignRight);
  direita.setLineHeight(20, QTextBlockFormat::FixedHeight);
  c.insertBlock(direita);
  c.insertText(QString::fromUtf8("Dr. Ângelo"), QTextCharFormat());

  c.insertBlock(QTextBlockFormat());
  QTextTableFormat tf;
  tf.setBorder(1);
  tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  tf.setCellPadding(4);
  QTextTable *t = c.insertTable(3, 3, tf);
  t->mergeCells(0, 0, 1, 2);
  t->mergeCells(1, 2, 2, 1);
  QTextCharFormat negrito;
  negrito.setFontWeight(QFont::Bold);
  t->cellAt(0, 0).firstCursorPosition().insertText(QString::fromUtf8("Medicação"), negrito);
  t->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("Dose"), negrito);
  QTextCursor cc = t->cellAt(1, 0).firstCursorPosition();
  cc.insertText(QStringLiteral("Amoxicilina"));
  cc.insertBlock();
  cc.insertText(QStringLiteral("500 mg"));
  t->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("alta"));
  QTextTableCellFormat fundo;
  fundo.setBackground(QColor(0, 128, 255));
  t->cellAt(2, 1).setFormat(fundo);
  t->cellAt(2, 1).firstCursorPosition().insertText(QStringLiteral("azul"));

  // Moves the cursor to the end of the root frame, after the table, before adding the signature
  // line.
  c = doc->rootFrame()->lastCursorPosition();
  c.insertText(QStringLiteral("Assinatura: "));
  doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:logo")), imagemTeste(24, 16));
  QTextImageFormat img;
  img.setName(QStringLiteral("mem:logo"));
  c.insertImage(img);
  // The second picture has an explicit size, so the signature shows it differently from the first.
  img.setWidth(48);
  img.setHeight(40);
  c.insertImage(img);
  c.insertBlock(QTextBlockFormat());  // trailing empty paragraph
  return doc;
}

}  // namespace

void TstRtf::idaEVolta() {
  // The document read back must look like the original, and writing it again gives the same bytes,
  // so output is stable after one round.
  const auto original = documentoCompleto();
  const QByteArray rtf1 = TRtf::Escrever(original.get());
  const auto lido = ler(rtf1);
  QCOMPARE(assinatura(*lido), assinatura(*original));
  // Writing what was read gives the same bytes.
  QCOMPARE(TRtf::Escrever(lido.get()), rtf1);
}

// Lists have no RTF of their own here: their markers become text, so no item is lost.
void TstRtf::listasViramTexto() {
  QTextDocument doc;
  QTextCursor c(&doc);
  c.insertText(QStringLiteral("Conduta:"));
  c.insertBlock();
  c.createList(QTextListFormat::ListDisc);
  c.insertText(QStringLiteral("Repouso"));
  c.insertBlock();
  c.insertText(QStringLiteral("Hidratação"));
  c.insertBlock();
  c.createList(QTextListFormat::ListDecimal);
  c.insertText(QStringLiteral("Retorno"));
  // Bullet and decimal list markers come back as text followed by a tab.
  QCOMPARE(TRtf::TextoPlano(TRtf::Escrever(&doc)),
           QString::fromUtf8("Conduta:\n•\tRepouso\n•\tHidratação\n1.\tRetorno"));
}

void TstRtf::idaEVoltaDasFixtures_data() {
  QTest::addColumn<QString>("arquivo");
  QTest::newRow("rich edit") << "richedit.rtf";
  QTest::newRow("libreoffice") << "libreoffice.rtf";
  QTest::newRow("pandoc") << "pandoc.rtf";
}

void TstRtf::idaEVoltaDasFixtures() {
  // Reading a fixture, writing it and reading it again must give the same signature as the first
  // read.
  QFETCH(QString, arquivo);
  const auto lido = ler(fixture(arquivo));
  const auto relido = ler(TRtf::Escrever(lido.get()));
  QCOMPARE(assinatura(*relido), assinatura(*lido));
}

void TstRtf::naoRtf() {
  // A UTF-8 BOM and whitespace before "{\rtf" are accepted. A truncated header, HTML and empty
  // input are not.
  QVERIFY(TRtf::EhRtf("{\\rtf1 a}"));
  QVERIFY(TRtf::EhRtf("\xEF\xBB\xBF \r\n{\\rtf1 a}"));
  QVERIFY(!TRtf::EhRtf("{\\rt"));
  QVERIFY(!TRtf::EhRtf("<html>"));
  QVERIFY(!TRtf::EhRtf(QByteArray()));
  // TextoPlano passes non-RTF input through as text, converting CRLF to "\n".
  QCOMPARE(TRtf::TextoPlano("linha 1\r\nação"), QString::fromUtf8("linha 1\nação"));
  QCOMPARE(TRtf::TextoPlano("a\xe7\xe3o"), QString::fromUtf8("ação"));  // not UTF-8: code page 1252
}

// ---- command-line converter ------------------------------------------------------------

void TstRtf::ferramenta() {
  // RTF_TOOL is the converter's path. The helper waits up to 60 s and returns exit code, standard
  // output and standard error.
  auto rodar = [](const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(RTF_TOOL), args);
    p.waitForFinished(60000);
    return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
  };
  const QString dir = QStringLiteral(RTF_FIXTURES);
  {
    const auto [codigo, saida, erro] = rodar({"--texto", dir + "/richedit.rtf"});
    QCOMPARE(codigo, 0);
    // --texto prints TextoPlano's result plus a final newline, with nothing on standard error.
    QCOMPARE(QString::fromUtf8(saida), TRtf::TextoPlano(fixture("richedit.rtf")) + "\n");
    QCOMPARE(erro, QByteArray());
  }
  {
    const auto [codigo, saida, erro] = rodar({"--html", dir + "/libreoffice.rtf"});
    QCOMPARE(codigo, 0);
    QVERIFY(saida.contains("<table"));
    QVERIFY(saida.contains("src=\"data:image/png;base64,"));
    // --html embeds pictures as base64 PNG and writes the text as UTF-8.
    QVERIFY(saida.contains("Prescri\xc3\xa7\xc3\xa3o"));
  }
  {
    const auto [codigo, saida, erro] = rodar({"--rtf", dir + "/fontes/receita.html"});
    QCOMPARE(codigo, 0);
    QVERIFY(TRtf::EhRtf(saida));
    QVERIFY(TRtf::TextoPlano(saida).startsWith(QString::fromUtf8("Prescrição\nPaciente: João da Conceição")));
    QVERIFY(saida.contains("{\\pict\\pngblip"));  // logo.png beside the HTML
  }
  {
    const QString ausente = dir + "/nao-existe.rtf";
    const auto [codigo, saida, erro] = rodar({"--texto", ausente});
    QVERIFY(codigo != 0);
    // A missing file fails with one line naming the path, and standard output stays empty.
    QCOMPARE(QString::fromUtf8(erro), QString::fromUtf8("Não foi possível ler o arquivo: ") + ausente + "\n");
    QVERIFY(saida.isEmpty());
  }
  {
    const auto [codigo, saida, erro] = rodar({"--texto", dir + "/fontes/receita.html"});
    QVERIFY(codigo != 0);
    // An HTML file given to --texto fails with a single error line.
    QCOMPARE(erro.count('\n'), 1);
  }
  {
    const auto [codigo, saida, erro] = rodar({"--xml"});
    QVERIFY(codigo != 0);
    // An unknown option prints usage on standard error and fails.
    QVERIFY(erro.startsWith("Uso:"));
  }
}

// The HTML says the same words with the same emphasis, pictures embedded.
void TstRtf::html_data() {
  QTest::addColumn<QString>("arquivo");
  QTest::newRow("richedit") << "richedit.rtf";
  QTest::newRow("libreoffice") << "libreoffice.rtf";
  QTest::newRow("pandoc") << "pandoc.rtf";
}

void TstRtf::html() {
  // The HTML is read back by QTextDocument and compared with the RTF reader by its words, its bold
  // text with whitespace removed, and its number of embedded pictures.
  QFETCH(QString, arquivo);
  const QByteArray rtf = fixture(arquivo);
  const QString html = TRtf::ParaHtml(rtf);
  QTextDocument relido;
  relido.setHtml(html);
  const auto palavras = [](const QString &s) {
    return TRtfInterno::normalizarTexto(s).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
  };
  QCOMPARE(palavras(relido.toPlainText()), palavras(TRtf::TextoPlano(rtf)));
  const auto original = ler(rtf);
  auto negritos = [](const QTextDocument &d) {
    QString r;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() >= QFont::Bold) r += it.fragment().text();
    return r.remove(QRegularExpression("\\s"));
  };
  QCOMPARE(negritos(relido), negritos(*original));
  // Each picture in the document is one U+FFFC character, and each should be one data-URL img in
  // the HTML.
  QCOMPARE(html.count("<img src=\"data:image/png;base64,"), original->toPlainText().count(QChar(0xFFFC)));

  const QString especial = TRtf::ParaHtml("{\\rtf1 a<b & \"c\"\\line d}");
  // <, & and " are escaped, and \line becomes <br />.
  QVERIFY2(especial.contains("a&lt;b &amp; &quot;c&quot;<br />d"), qPrintable(especial));
}

// Inputs without an end, pictures of any size and deep nesting are refused or
// left out with a message, never read without limit.
void TstRtf::ferramentaEntradasSemLimite() {
  // Unlike the other helper, this one kills a process still running after 20 s and returns exit
  // code -1, so a hang fails the test instead of blocking it.
  auto rodar = [](const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(RTF_TOOL), args);
    if (!p.waitForFinished(20000)) {
      p.kill();
      p.waitForFinished();
      return std::make_tuple(-1, QByteArray(), QByteArray("tempo esgotado"));
    }
    return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
  };
  QTemporaryDir pasta;
#ifdef Q_OS_UNIX
  // /dev/zero, a FIFO and a directory are all rejected as not regular files, with exit code 1,
  // before anything is read from them.
  const QString fifo = pasta.filePath("fila.rtf");
  QVERIFY(QProcess::execute("mkfifo", {fifo}) == 0);
  for (const QString &entrada : {QStringLiteral("/dev/zero"), fifo, pasta.path()}) {
    const auto [codigo, saida, erro] = rodar({"--texto", entrada});
    QCOMPARE(codigo, 1);
    QCOMPARE(QString::fromUtf8(erro), QStringLiteral("Não é um arquivo comum: ") + entrada + "\n");
  }
#endif
  {
    // Larger than any document: refused without being read (a sparse file costs no disk).
    QFile enorme(pasta.filePath("enorme.rtf"));
    QVERIFY(enorme.open(QIODevice::WriteOnly));
    enorme.write("{\\rtf1 ");
    // A 300 MB sparse file exceeds the 256 MB limit and must be refused from its size alone.
    QVERIFY(enorme.resize(qint64(300) * 1024 * 1024));
    enorme.close();
    const auto [codigo, saida, erro] = rodar({"--texto", enorme.fileName()});
    QCOMPARE(codigo, 1);
    QVERIFY2(erro.startsWith("O arquivo passa de 256 MB"), erro.constData());
  }
  {
    // 100,000 nested elements: refused at once with a message.
    QString html = QStringLiteral("<html><body>");
    // 100,000 nested divs exceed 512 levels. The refusal must come within 10 s.
    html += QStringLiteral("<div>").repeated(100000) + QStringLiteral("x") + QStringLiteral("</div>").repeated(100000);
    QFile f(pasta.filePath("fundo.html"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(html.toUtf8());
    f.close();
    QElapsedTimer relogio;
    relogio.start();
    const auto [codigo, saida, erro] = rodar({"--rtf", f.fileName()});
    QCOMPARE(codigo, 1);
    QVERIFY2(erro.startsWith("HTML aninhado demais (mais de 512 n\xc3\xadveis)"), erro.constData());
    QVERIFY(relogio.elapsed() < 10000);
    // Closing tags that match no open element close nothing: the nesting they would hide
    // is counted and the text refused at once.
    QCOMPARE(TRtfInterno::profundidadeHtml(QStringLiteral("<table><tr><td></zz>").repeated(10000), 512), 513);
    // "</zz>" closes nothing, so each repeat adds three levels, and counting stops at 513, one
    // past the limit. Closing </b> also closes the inner <i>, so the second input never goes
    // deeper than 3.
    QCOMPARE(TRtfInterno::profundidadeHtml(QStringLiteral("<div><b><i></b>x</div>").repeated(1000), 512), 3);
    QString erroHostil;
    relogio.restart();
    QVERIFY(TRtf::DeHtml(QStringLiteral("<table><tr><td></zz>").repeated(10000), QUrl(), &erroHostil).isEmpty());
    QVERIFY(erroHostil.startsWith(QStringLiteral("HTML aninhado demais")));
    QVERIFY(relogio.elapsed() < 10000);
    // Ordinary nesting, unclosed paragraphs and items included, is read.
    QString comum = QStringLiteral("<ul>") + QStringLiteral("<li><p>item").repeated(2000) + QStringLiteral("</ul>");
    // Unclosed <li> and <p> are closed by the next item, so 2000 items add little depth. With 200
    // divs, the result stays at 201 or less.
    comum += QStringLiteral("<div>").repeated(200) + QStringLiteral("fim") + QStringLiteral("</div>").repeated(200);
    QVERIFY(TRtfInterno::profundidadeHtml(comum, 512) <= 201);
    QString e;
    QVERIFY(TRtf::TextoPlano(TRtf::DeHtml(comum, QUrl(), &e)).endsWith("fim"));
    QVERIFY(e.isEmpty());
  }
  {
    // Pictures: past the byte limit, not a file, or not a local one: left out, and said.
    QFile grande(pasta.filePath("grande.png"));
    // Four pictures: one past the byte limit, one pointing at /dev/zero, one on an http address
    // and one small PNG. Only the PNG is embedded, and each of the other three gives a warning
    // line.
    QVERIFY(grande.open(QIODevice::WriteOnly));
    QVERIFY(grande.resize(TRtfInterno::kMaxPictureBytes + 1));
    grande.close();
    QFile pequena(pasta.filePath("pequena.png"));
    QVERIFY(pequena.open(QIODevice::WriteOnly));
    pequena.write(png(imagemTeste(4, 4)));
    pequena.close();
    QFile f(pasta.filePath("figuras.html"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<p>a<img src=\"grande.png\">b<img src=\"/dev/zero\">c<img src=\"http://127.0.0.1:1/x.png\">"
            "d<img src=\"pequena.png\"></p>");
    f.close();
    const auto [codigo, saida, erro] = rodar({"--rtf", f.fileName()});
    QCOMPARE(codigo, 0);
    QCOMPARE(saida.count("{\\pict"), 1);
    const QStringList linhas = QString::fromUtf8(erro).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(linhas.size(), 3);
    QVERIFY2(linhas.at(0).startsWith("Imagem descartada: " + grande.fileName() + ": maior que 64 MB"), qPrintable(linhas.at(0)));
    QVERIFY2(linhas.at(1).contains("não é um arquivo comum"), qPrintable(linhas.at(1)));
  }
  {
    // --html says when a picture of the document is left out.
    QImage img(7000, 7000, QImage::Format_Mono);
    // A 7000x7000 picture in an RTF document is dropped by --html with the same warning as the
    // reader. The conversion still succeeds.
    img.fill(0);
    QFile f(pasta.filePath("bomba.rtf"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 a{\\pict\\pngblip " + png(img).toHex() + "}b}");
    f.close();
    const auto [codigo, saida, erro] = rodar({"--html", f.fileName()});
    QCOMPARE(codigo, 0);
    QVERIFY2(erro.startsWith("Imagem descartada: 7000x7000 passa de 40 Mpx"), erro.constData());
  }
}

// QTEST_MAIN creates a GUI application, which the fallback-font case and image decoding rely on.
QTEST_MAIN(TstRtf)
#include "tst_rtf.moc"
