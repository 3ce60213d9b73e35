/*
 * Writes a QTextDocument as RTF. Writer walks the root frame and sends paragraphs, tables and
 * pictures to body_, registering each font and colour the first time it appears. run() then writes
 * the header with the font and colour tables and appends the body; the tables are complete only
 * after the body exists, which is why the body comes first. Character formatting is written as
 * differences from c_, the last state emitted, and space_ records whether a control word still
 * needs a delimiter before literal text. Escrever builds one Writer per call.
 */
#include "uRtf.h"

#include "uRtfInterno.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

using namespace TRtfInterno;

namespace {

// Text width used for tables whose columns have no fixed width: 17 cm, an
// A4 page with the usual margins.
constexpr int kLarguraTextoTwips = 9638;

// Rounds to the nearest twip.
int twips(double px) { return int(std::lround(px * kTwipsPorPixel)); }

class Writer {
 public:
  explicit Writer(const QTextDocument *doc) : doc_(doc) {
    const QFont f = doc->defaultFont();
    defaultFamily_ = f.family();
    // \fs counts half points, so 11 pt becomes 22. A pixel-sized default font has no point size,
    // and falls back to 20 (10 pt).
    defaultHalfPoints_ = f.pointSizeF() > 0 ? int(std::lround(f.pointSizeF() * 2)) : 20;
    // Registering the default family first gives it index 0, which matches \deff0 in the header.
    fontIndex(defaultFamily_);
  }

  QByteArray run() {
    writeFrame(doc_->rootFrame());
    QByteArray out;
    out.reserve(body_.size() + 512);
    // The header declares code page 1252, the same page appendText escapes to.
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl";
    for (qsizetype i = 0; i < fonts_.size(); ++i) {
      out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
      QString name = fonts_.at(i);
      // A semicolon ends a font-table entry, so it cannot appear inside the name.
      name.remove(u';');
      appendText(out, name, false);
      out += ";}";
    }
    // The leading ";" is the empty entry 0 ("auto"), which is why colorIndex numbers real colours
    // from 1.
    out += "}\r\n{\\colortbl ;";
    for (QRgb c : std::as_const(colors_)) {
      out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
             "\\blue" + QByteArray::number(qBlue(c)) + ';';
    }
    out += "}\r\n{\\*\\generator Quelvora;}\\viewkind4\\uc1\r\n";
    out += body_;
    out += "}\r\n";
    return out;
  }

 private:
  // font and fs start at -1 so the first charFormat call always writes \f and \fs. vert is 0 for
  // normal text, 1 for superscript and 2 for subscript.
  struct CharOut {
    int font = -1, fs = -1, fg = 0, bg = 0, vert = 0;
    bool b = false, i = false, ul = false, strike = false;
  };

  // ---- output helpers ----

  void word(const char *w) {
    body_ += w;
    // The next literal character must be preceded by a space so it is not read as part of this
    // control word.
    space_ = true;
  }
  void word(const char *w, int n) {
    body_ += w;
    body_ += QByteArray::number(n);
    space_ = true;
  }
  void newline() {
    body_ += "\r\n";
    space_ = false;
  }

  // Escapes text: code page 1252 as \'hh, the rest as \uN?.
  static void appendText(QByteArray &out, QStringView s, bool needSpace, bool *spaceLeft = nullptr) {
    bool space = needSpace;
    auto literal = [&](char c) {
      // A space is added only between a control word and a literal. For example, \b followed by
      // "x" becomes "\b x". Escapes such as \'e9 end on their own.
      if (space) out += ' ';
      space = false;
      out += c;
    };
    auto control = [&](const char *w) {
      out += w;
      space = true;
    };
    for (QChar qc : s) {
      const char16_t c = qc.unicode();
      if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += char(c);
        space = false;
      } else if (c >= 0x20 && c < 0x7F) {
        literal(char(c));
      } else if (c == '\t') {
        control("\\tab");
      } else if (c == 0x2028 || c == 0x2029 || c == '\n') {
        control("\\line");
      } else if (c == 0x00A0) {
        out += "\\~";
        space = false;
      } else if (c == 0x00AD) {
        out += "\\-";
        space = false;
      } else if (c == 0x2011) {
        out += "\\_";
        space = false;
      } else if (c < 0x20 || c == 0x7F || c == 0xFFFC) {
        // control characters and stray object markers carry no text
      } else if (const int b = cp1252Byte(c); b >= 0) {
        static const char hex[] = "0123456789abcdef";
        out += "\\'";
        out += hex[b >> 4];
        out += hex[b & 15];
        space = false;
      } else {
        out += "\\u";
        out += QByteArray::number(c > 0x7FFF ? int(c) - 0x10000 : int(c));
        out += '?';
        space = false;
      }
    }
    if (spaceLeft) *spaceLeft = space;
  }

  void text(QStringView s) { appendText(body_, s, space_, &space_); }

  // An empty family maps to the default family. Indices are handed out in order of first use.
  int fontIndex(const QString &family) {
    const QString key = family.isEmpty() ? defaultFamily_ : family;
    auto it = fontIdx_.constFind(key);
    if (it != fontIdx_.constEnd()) return *it;
    const int i = int(fonts_.size());
    fonts_.append(key);
    fontIdx_.insert(key, i);
    return i;
  }

  int colorIndex(const QBrush &brush) {
    // No brush means "auto" (index 0) and adds no table entry.
    if (brush.style() == Qt::NoBrush) return 0;
    const QRgb rgb = brush.color().rgb();
    auto it = colorIdx_.constFind(rgb);
    if (it != colorIdx_.constEnd()) return *it;
    colors_.append(rgb);
    const int i = int(colors_.size());  // 0 is "auto"
    colorIdx_.insert(rgb, i);
    return i;
  }

  // ---- characters ----

  void charFormat(const QTextCharFormat &f) {
    // Builds the full wanted state and then writes control words only for the properties that
    // differ from c_.
    CharOut n;
    const QStringList families = f.fontFamilies().toStringList();
    n.font = fontIndex(families.isEmpty() ? QString() : families.first());
    n.fs = f.fontPointSize() > 0 ? int(std::lround(f.fontPointSize() * 2)) : defaultHalfPoints_;
    // DemiBold and anything heavier count as bold.
    n.b = f.fontWeight() >= QFont::DemiBold;
    n.i = f.fontItalic();
    n.ul = f.fontUnderline();
    n.strike = f.fontStrikeOut();
    // Colours count only when set explicitly. Otherwise 0 resets to auto, so a colour from an
    // earlier fragment does not carry over.
    n.fg = f.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(f.foreground()) : 0;
    n.bg = f.hasProperty(QTextFormat::BackgroundBrush) ? colorIndex(f.background()) : 0;
    switch (f.verticalAlignment()) {
      case QTextCharFormat::AlignSuperScript: n.vert = 1; break;
      case QTextCharFormat::AlignSubScript: n.vert = 2; break;
      default: n.vert = 0; break;
    }
    if (n.font != c_.font) word("\\f", n.font);
    if (n.fs != c_.fs) word("\\fs", n.fs);
    if (n.b != c_.b) word(n.b ? "\\b" : "\\b0");
    if (n.i != c_.i) word(n.i ? "\\i" : "\\i0");
    if (n.ul != c_.ul) word(n.ul ? "\\ul" : "\\ulnone");
    if (n.strike != c_.strike) word(n.strike ? "\\strike" : "\\strike0");
    if (n.fg != c_.fg) word("\\cf", n.fg);
    if (n.bg != c_.bg) word("\\highlight", n.bg);
    if (n.vert != c_.vert) word(n.vert == 1 ? "\\super" : n.vert == 2 ? "\\sub" : "\\nosupersub");
    c_ = n;
  }

  // ---- paragraphs ----

  void blockStart(const QTextBlockFormat &f, bool intbl) {
    // \pard resets paragraph properties to their defaults, so only non-default values are written
    // after it.
    word("\\pard");
    if (intbl) word("\\intbl");
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    // Left alignment writes nothing, because it is the RTF default.
    if (a & Qt::AlignHCenter) word("\\qc");
    else if (a & Qt::AlignJustify) word("\\qj");
    else if (a & (Qt::AlignRight | Qt::AlignTrailing)) word("\\qr");
    // Values that round to 0 twips are left out.
    if (const int v = twips(f.leftMargin())) word("\\li", v);
    if (const int v = twips(f.rightMargin())) word("\\ri", v);
    if (const int v = twips(f.textIndent())) word("\\fi", v);
    if (const int v = twips(f.topMargin())) word("\\sb", v);
    if (const int v = twips(f.bottomMargin())) word("\\sa", v);
    switch (f.lineHeightType()) {
      case QTextBlockFormat::ProportionalHeight:
        if (f.lineHeight() > 0 && f.lineHeight() != 100) {
          // With \slmult1, \sl counts 240ths of a single line, so 150% becomes \sl360.
          word("\\sl", int(std::lround(f.lineHeight() * 240 / 100)));
          word("\\slmult1");
        }
        break;
      case QTextBlockFormat::FixedHeight:
        // A negative \sl means an exact line height.
        if (f.lineHeight() > 0) word("\\sl", -twips(f.lineHeight()));
        break;
      case QTextBlockFormat::MinimumHeight:
        if (f.lineHeight() > 0) {
          // A positive \sl with \slmult0 means "at least" this height.
          word("\\sl", twips(f.lineHeight()));
          word("\\slmult0");
        }
        break;
      default: break;
    }
  }

  void blockContent(const QTextBlock &block) {
    // List markers are written as literal text followed by a tab, not as RTF list tables. Bullet
    // styles get fixed characters, and numbered styles use the label from itemText.
    if (QTextList *list = block.textList()) {
      QString marker;
      switch (list->format().style()) {
        case QTextListFormat::ListDisc: marker = QString(QChar(0x2022)); break;
        case QTextListFormat::ListCircle: marker = QString(QChar(0x25E6)); break;
        case QTextListFormat::ListSquare: marker = QString(QChar(0x25AA)); break;
        default: marker = list->itemText(block); break;
      }
      // The marker uses the block's character format.
      charFormat(block.charFormat());
      text(marker);
      text(u"\t");
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const QTextCharFormat f = frag.charFormat();
      if (f.isImageFormat()) {
        // One image fragment can span several object characters, and each one is written as its
        // own picture.
        for (qsizetype i = 0; i < frag.length(); ++i) image(f.toImageFormat());
        continue;
      }
      charFormat(f);
      text(frag.text());
    }
  }

  // Frames that are not tables are flattened into the same stream of paragraphs.
  void writeFrame(const QTextFrame *frame) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
      if (const QTextFrame *child = it.currentFrame()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) writeTable(table);
        else writeFrame(child);
      } else {
        const QTextBlock b = it.currentBlock();
        blockStart(b.blockFormat(), false);
        blockContent(b);
        word("\\par");
        newline();
      }
    }
  }

  // ---- tables ----

  QVector<int> columnEdges(const QTextTable *t) {
    // The total width is the table's fixed width in twips, or kLarguraTextoTwips otherwise.
    // Percentages are taken of that total. Columns without a usable width split the rest equally,
    // with at least 300 twips each, and every column is at least 15 twips. Example: 3 columns,
    // total 9638, column 0 at 50%: 4819, share (9638-4819)/2 = 2409, giving edges 4819, 7228,
    // 9637.
    const QTextTableFormat tf = t->format();
    const int cols = t->columns();
    const QList<QTextLength> c = tf.columnWidthConstraints();
    const int total = tf.width().type() == QTextLength::FixedLength ? twips(tf.width().rawValue())
                                                                     : kLarguraTextoTwips;
    QVector<int> widths(cols, -1);
    int known = 0, unknown = 0;
    for (int i = 0; i < cols; ++i) {
      const QTextLength l = i < c.size() ? c.at(i) : QTextLength();
      if (l.type() == QTextLength::FixedLength) widths[i] = twips(l.rawValue());
      else if (l.type() == QTextLength::PercentageLength) widths[i] = int(total * l.rawValue() / 100);
      if (widths[i] >= 0) known += widths[i];
      else ++unknown;
    }
    const int share = unknown ? std::max((total - known) / unknown, 300) : 0;
    QVector<int> edges;
    int x = 0;
    for (int w : widths) {
      x += std::max(w >= 0 ? w : share, 15);
      edges.append(x);
    }
    return edges;
  }

  void writeTable(const QTextTable *t) {
    const QTextTableFormat tf = t->format();
    const QVector<int> edges = columnEdges(t);
    // Every side of every cell gets a single 0.5 pt border, or none at all.
    const bool border = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    for (int r = 0; r < t->rows(); ++r) {
      word("\\trowd");
      word("\\trgaph", twips(tf.cellPadding()));
      word("\\trleft0");
      QVector<QTextTableCell> cells;
      for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        // cellAt returns the spanning cell at covered positions. Only a cell's first column is
        // kept, so a column span is defined once. Rows covered by a vertical span keep the cell
        // and mark it \clvmrg.
        if (!cell.isValid() || cell.column() != c) continue;
        cells.append(cell);
        if (cell.row() < r) word("\\clvmrg");
        else if (cell.rowSpan() > 1) word("\\clvmgf");
        if (border) {
          for (const char *side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
            word(side);
            word("\\brdrs");
            word("\\brdrw10");
          }
        }
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        if (cf.hasProperty(QTextFormat::BackgroundBrush))
          if (const int bg = colorIndex(cf.background())) word("\\clcbpat", bg);
        // Uses the right edge of the last spanned column, clamped to the table. For example, a
        // cell at column 1 spanning 2 columns ends at edges[2].
        word("\\cellx", edges.at(std::min(c + cell.columnSpan(), int(edges.size())) - 1));
      }
      newline();
      // Cell contents follow in the same order as the definitions above. A vertically merged
      // continuation gets only an empty \cell.
      for (const QTextTableCell &cell : std::as_const(cells)) {
        if (cell.row() < r) {
          word("\\pard");
          word("\\intbl");
          word("\\cell");
        } else {
          writeCell(cell);
        }
      }
      word("\\row");
      newline();
    }
  }

  // The items are collected first so that \par goes only between them: a cell's last paragraph
  // ends with \cell. Frames in the cell that are not tables are dropped.
  void writeCell(const QTextTableCell &cell) {
    struct Item {
      QTextBlock block;
      const QTextTable *nested = nullptr;
    };
    QVector<Item> items;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
      if (const QTextFrame *f = it.currentFrame()) {
        if (const auto *t = qobject_cast<const QTextTable *>(f)) items.append(Item{QTextBlock(), t});
      } else {
        items.append(Item{it.currentBlock()});
      }
    }
    if (items.isEmpty()) {
      // An empty cell still needs \pard\intbl, or \cell would close a paragraph outside the table.
      word("\\pard");
      word("\\intbl");
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
      const Item &item = items.at(i);
      if (item.nested) {
        writeNestedFlat(item.nested);
      } else {
        blockStart(item.block.blockFormat(), true);
        blockContent(item.block);
      }
      if (i + 1 < items.size()) {
        word("\\par");
        newline();
      }
    }
    word("\\cell");
    newline();
  }

  // A table inside a cell: one paragraph per row, cells separated by tabs.
  void writeNestedFlat(const QTextTable *t) {
    for (int r = 0; r < t->rows(); ++r) {
      if (r > 0) {
        word("\\par");
        newline();
      }
      word("\\pard");
      word("\\intbl");
      bool firstCell = true;
      for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        // Checking the row as well keeps a row-spanned cell in its first row only.
        if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
        if (!firstCell) text(u"\t");
        firstCell = false;
        bool firstBlock = true;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
          if (it.currentFrame()) continue;
          if (!firstBlock) text(u" ");
          firstBlock = false;
          blockContent(it.currentBlock());
        }
      }
    }
  }

  // ---- pictures ----

  void image(const QTextImageFormat &f) {
    const QVariant v = doc_->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QByteArray data;
    const char *kind = "\\pngblip";
    QImage img;
    // The bytes are kept as they are only when they are JPEG or PNG. Anything else is cleared and
    // re-encoded as PNG from the decoded image.
    if (v.typeId() == QMetaType::QByteArray) {
      data = v.toByteArray();
      img = QImage::fromData(data);
      if (data.startsWith("\xFF\xD8")) kind = "\\jpegblip";
      else if (!data.startsWith("\x89PNG")) data.clear();
    } else {
      img = v.value<QImage>();
    }
    // Pictures that cannot be decoded are left out without any trace in the output.
    if (img.isNull()) return;
    if (data.isEmpty()) {
      QBuffer buffer(&data);
      buffer.open(QIODevice::WriteOnly);
      if (!img.save(&buffer, "PNG")) return;
    }
    // The size shown follows QTextImageHandler: one side given scales the other.
    double w = f.width(), h = f.height();
    if (w <= 0 && h <= 0) {
      w = img.width();
      h = img.height();
    } else if (w <= 0) {
      // Example: a 200x100 image with only width 50 given gets height 100*50/200 = 25.
      w = img.width() * h / std::max(img.height(), 1);
    } else if (h <= 0) {
      h = img.height() * w / std::max(img.width(), 1);
    }
    body_ += "{\\pict";
    body_ += kind;
    // \picw and \pich give the pixel size. The goal values give the displayed size in twips.
    body_ += "\\picw" + QByteArray::number(img.width()) + "\\pich" + QByteArray::number(img.height());
    body_ += "\\picwgoal" + QByteArray::number(twips(w)) + "\\pichgoal" + QByteArray::number(twips(h));
    body_ += "\r\n";
    const QByteArray hex = data.toHex();
    // Writes 128 hex digits (64 bytes) per line.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
      body_ += QByteArrayView(hex).sliced(i, std::min<qsizetype>(128, hex.size() - i));
      body_ += "\r\n";
    }
    body_ += '}';
    // The closing brace ends the group, so no delimiter is pending.
    space_ = false;
  }

  const QTextDocument *doc_;
  QByteArray body_;
  bool space_ = false;  // the last control word still needs its delimiter
  CharOut c_;
  QString defaultFamily_;
  int defaultHalfPoints_ = 20;
  QStringList fonts_;
  QHash<QString, int> fontIdx_;
  QVector<QRgb> colors_;
  QHash<QRgb, int> colorIdx_;
};

}  // namespace

namespace TRtf {

QByteArray Escrever(const QTextDocument *doc) {
  // A null document still yields valid RTF: the header, one font and an empty body.
  if (!doc) {
    QTextDocument empty;
    return Writer(&empty).run();
  }
  return Writer(doc).run();
}

}  // namespace TRtf
