#pragma once

// Shared by the reader, the writer and the tests of platform/rtf; not part of
// the public API.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>

#include <array>
#include <memory>

namespace TRtfInterno {

// Twips per pixel at 96 dpi; block margins and image sizes in a
// QTextDocument are pixels.
constexpr double kTwipsPorPixel = 15.0;

// ---- code pages --------------------------------------------------------------

// Single-byte code pages decode through a table; DBCS ones (932, 936, 949,
// 950) decode byte pairs.
class CodePage {
 public:
  static const CodePage *get(int cp);  // never null; unknown -> 1252
  int numero() const { return numero_; }
  bool isDbcs() const { return dbcs_; }
  bool isLeadByte(uchar b) const { return dbcs_ && lead_[b]; }
  char16_t byte(uchar b) const { return table_[b]; }
  QString pair(uchar lead, uchar trail) const;

 private:
  explicit CodePage(int cp);
  int numero_ = 1252;
  bool dbcs_ = false;
  QByteArray nome_;
  std::array<char16_t, 256> table_{};
  std::array<bool, 256> lead_{};
};

int codePageForCharset(int charset, int ansiCp);
// Byte of c in code page 1252, or -1.
int cp1252Byte(char16_t c);

// ---- reader model --------------------------------------------------------------

struct Fonte {
  QString nome;
  int charset = -1;
  int codepage = 0;  // 0: from charset / document
};

struct CharState {
  int font = -1;   // index in the font table, -1: none
  int fs = 24;     // half-points
  int fg = 0;      // colour table index; an "auto" entry means none
  int bg = 0;
  bool b = false, i = false, ul = false, strike = false, hidden = false;
  qint8 vert = 0;  // 1 superscript, 2 subscript
  bool operator==(const CharState &) const = default;
};
size_t qHash(const CharState &c, size_t seed = 0);

struct ParaState {
  qint8 align = 0;  // 0 left, 1 centre, 2 right, 3 justify
  bool intbl = false;
  bool slmult = false;
  int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;  // twips
};

struct CellDef {
  int right = -1;  // twips, -1: not given
  bool hFirst = false, hMerge = false, vFirst = false, vMerge = false;
  int bg = 0;
};

struct RowDef {
  QVector<CellDef> cells;
  int gap = -1;
  bool border = false;
};

struct Tabelas {
  QHash<int, Fonte> fonts;
  QVector<QColor> colors;  // invalid QColor: "auto"
  int defaultFont = -1;
  int ansiCp = 1252;
};

// A PNG or JPEG picture as found in the file; data is empty when the
// parser was told not to keep pictures.
struct Picture {
  QByteArray data;
  bool jpeg = false;
  int goalW = 0, goalH = 0;  // twips, 0: not given
  int scaleX = 100, scaleY = 100;
};

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void text(const QString &s, const CharState &c) = 0;
  // Every PNG/JPEG picture with data, even one that will not decode, so that
  // all sinks see the same paragraphs.
  virtual void image(const Picture &pic) = 0;
  virtual void paragraphEnd(const ParaState &p) = 0;
  virtual void cellEnd(const ParaState &p) = 0;
  virtual void rowEnd(const RowDef &row) = 0;
  // End of input; p is the paragraph state of the last content read.
  virtual void finish(const ParaState &p) = 0;
  // A picture the parser left out (larger than kMaxPictureBytes).
  virtual void descartada(const QString &motivo) { Q_UNUSED(motivo); }
};

// Runs the parser over rtf. Returns false when the bytes are not RTF.
bool parse(const QByteArray &rtf, Sink &sink, Tabelas &tabelas, bool images);

// Plain text as QTextDocument::toPlainText() gives it (line and paragraph
// separators become '\n', no-break spaces spaces), without soft hyphens and
// object replacement characters.
QString normalizarTexto(QString s);

// Limits that keep hostile input bounded.
constexpr int kMaxDepth = 512;
constexpr int kMaxColors = 16384;
constexpr int kMaxFonts = 16384;
constexpr int kMaxCellsPerRow = 64;
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxPicturePixels = 40'000'000;    // a 40-megapixel photo
constexpr qint64 kMaxDocumentPixels = 120'000'000;  // all pictures of a document
// The image reader's own allocation limit, in MB: a picture within the pixel
// limit always fits, even at 8 bytes per pixel (16-bit PNG).
constexpr int kImageAllocationMb = int(kMaxPicturePixels * 8 / (1024 * 1024)) + 1;
constexpr int kMaxHtmlDepth = 512;  // nested HTML elements

// Decodes a PNG or JPEG picture (format null: whatever it is) within the limits
// above; pixels accumulates the document's total. A null image with the reason
// in motivo when it is left out.
QImage decodificarImagem(const QByteArray &dados, const char *formato, qint64 &pixels, QString *motivo);
// Deepest element nesting of an HTML text, counted until it passes limite.
int profundidadeHtml(QStringView html, int limite);

}  // namespace TRtfInterno
