/*
 * Converts RTF into a QTextDocument, plain text or HTML, and converts HTML back into RTF. The RTF
 * reader feeds a Sink with text runs, pictures, paragraph ends, cell ends, row ends and a final
 * finish. DocSink buffers runs, paragraphs, cells and rows, then writes them into the document as
 * real tables or as tab-separated lines. TextSink and HtmlSink build their strings as the calls
 * arrive. Every picture passes through decodificarImagem, which limits each picture and a running
 * pixel total kept per sink or document. DeHtml first measures the nesting depth with
 * profundidadeHtml, then lets DocHtml (which loads only local-file and data: images) read the HTML
 * before Escrever produces RTF.
 */
#include "uRtf.h"

#include "uRtfInterno.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

using namespace TRtfInterno;

namespace {

// Maps the RTF paragraph state to a Qt block format. Align 1, 2 and 3 become centre, right and
// justify; any other value keeps the default. Indents and spacing are twips divided by
// kTwipsPorPixel, and a zero field leaves the Qt default untouched.
QTextBlockFormat blockFormat(const ParaState &p) {
  QTextBlockFormat f;
  switch (p.align) {
    case 1: f.setAlignment(Qt::AlignHCenter); break;
    case 2: f.setAlignment(Qt::AlignRight); break;
    case 3: f.setAlignment(Qt::AlignJustify); break;
    default: break;
  }
  if (p.li) f.setLeftMargin(p.li / kTwipsPorPixel);
  if (p.ri) f.setRightMargin(p.ri / kTwipsPorPixel);
  if (p.fi) f.setTextIndent(p.fi / kTwipsPorPixel);
  if (p.sb) f.setTopMargin(p.sb / kTwipsPorPixel);
  if (p.sa) f.setBottomMargin(p.sa / kTwipsPorPixel);
  // With slmult, sl is a multiple of 240 twips: sl 360 gives 360*100/240 = 150% proportional
  // height. A positive sl without slmult is an at-least height, and a negative sl is an exact
  // height of its absolute value.
  if (p.sl > 0 && p.slmult)
    f.setLineHeight(p.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
  else if (p.sl > 0)
    f.setLineHeight(p.sl / kTwipsPorPixel, QTextBlockFormat::MinimumHeight);
  else if (p.sl < 0)
    f.setLineHeight(-p.sl / kTwipsPorPixel, QTextBlockFormat::FixedHeight);
  return f;
}

// A negative or out-of-range index gives an invalid QColor, which every caller reads as no colour.
QColor colorAt(const Tabelas &t, int i) {
  return i >= 0 && i < t.colors.size() ? t.colors.at(i) : QColor();
}

// Builds the QTextDocument. Paragraphs are collected whole so that a
// paragraph that turns out to be a table cell (\intbl, \cell) can go there.
class DocSink : public Sink {
 public:
  DocSink(QTextDocument *doc, const Tabelas &t, bool tables, QStringList *avisos)
      : doc_(doc), cursor_(doc), t_(t), tables_(tables), avisos_(avisos) {}

  void descartada(const QString &motivo) override {
    if (avisos_) avisos_->append(QStringLiteral("Imagem descartada: %1").arg(motivo));
  }

  // Text is only gathered here; nothing reaches the document until the paragraph's end shows
  // whether it belongs in a table cell.
  void text(const QString &s, const CharState &c) override {
    runs_.append(Run{s, charFormat(c), QImage(), 0, 0});
  }

  void image(const Picture &pic) override {
    Run run{QString(), QTextCharFormat(), decode(pic), 0, 0};
    if (!run.img.isNull()) {
      // A goal size in twips is turned into pixels and scaled by the percentage. Without a goal
      // size, the decoded size is scaled only when the scale isn't 100: a 200-pixel-wide image at
      // scaleX 50 gets width 100. A width or height of 0 keeps the natural size.
      if (pic.goalW > 0) run.w = pic.goalW / kTwipsPorPixel * pic.scaleX / 100.0;
      else if (pic.scaleX != 100) run.w = run.img.width() * pic.scaleX / 100.0;
      if (pic.goalH > 0) run.h = pic.goalH / kTwipsPorPixel * pic.scaleY / 100.0;
      else if (pic.scaleY != 100) run.h = run.img.height() * pic.scaleY / 100.0;
    }
    // A picture that does not decode leaves an empty run: its paragraph
    // still exists, as it does for TextoPlano.
    runs_.append(run);
  }

  void paragraphEnd(const ParaState &p) override {
    // std::exchange hands over the gathered runs and leaves runs_ empty for the next paragraph.
    Para para{blockFormat(p), std::exchange(runs_, {})};
    // A table paragraph waits in the current cell. Any other paragraph first flushes a pending
    // table, so the table is written before it.
    if (p.intbl) {
      cell_.paras.append(std::move(para));
    } else {
      closeTable();
      writePara(para);
    }
  }

  // The paragraph open at a cell's end becomes its last paragraph, even when empty. A row that
  // reaches kMaxCellsPerRow cells is closed at once with a default RowDef, which keeps rows from
  // growing without bound.
  void cellEnd(const ParaState &p) override {
    cell_.paras.append(Para{blockFormat(p), std::exchange(runs_, {})});
    row_.cells.append(std::exchange(cell_, {}));
    if (row_.cells.size() >= kMaxCellsPerRow) rowEnd(RowDef{});
  }

  void rowEnd(const RowDef &def) override {
    // Runs or paragraphs with no closing cell end become one last cell. If that cell filled the
    // row to the limit, cellEnd has already stored the row (with a default RowDef), and nothing
    // more is added.
    if (!runs_.isEmpty() || !cell_.paras.isEmpty()) {
      ParaState p;
      p.intbl = true;
      cellEnd(p);
      if (row_.cells.isEmpty()) return;  // cellEnd just closed the row
    }
    if (row_.cells.isEmpty()) return;
    // The definition (cell edges, merge flags, colours, border, gap) reaches this method with the
    // row's end, after the cells, and is attached to the row gathered so far.
    row_.def = def;
    rows_.append(std::exchange(row_, {}));
  }

  void finish(const ParaState &p) override {
    // Text left after the last paragraph mark is flushed as a paragraph, or as a final row when it
    // was in a table. Then any pending table is written.
    if (!runs_.isEmpty()) {
      if (p.intbl) rowEnd(RowDef{});
      else paragraphEnd(p);
    }
    closeTable();
  }

 private:
  struct Run {
    QString text;
    QTextCharFormat fmt;
    QImage img;
    double w, h;
  };
  struct Para {
    QTextBlockFormat fmt;
    QVector<Run> runs;
  };
  struct Cell {
    QVector<Para> paras;
  };
  struct Row {
    QVector<Cell> cells;
    RowDef def;
  };

  // Small files can declare huge pictures; the pixel limits keep memory bounded.
  QImage decode(const Picture &pic) {
    QString motivo;
    // pixels_ accumulates over all pictures of this document, so the whole-document limit applies
    // as well as the per-picture one.
    QImage img = decodificarImagem(pic.data, pic.jpeg ? "jpeg" : "png", pixels_, &motivo);
    if (img.isNull()) descartada(motivo);
    return img;
  }

  QTextCharFormat charFormat(const CharState &c) {
    // Formats are cached per CharState. Clearing the cache once it passes 4096 entries keeps its
    // size bounded in documents that change style often.
    auto it = formats_.constFind(c);
    if (it != formats_.constEnd()) return *it;
    QTextCharFormat f;
    const auto font = t_.fonts.constFind(c.font);
    if (font != t_.fonts.constEnd() && !font->nome.isEmpty()) f.setFontFamilies({font->nome});
    // fs counts half-points, so fs 24 gives 12 pt.
    f.setFontPointSize(c.fs / 2.0);
    if (c.b) f.setFontWeight(QFont::Bold);
    if (c.i) f.setFontItalic(true);
    if (c.ul) f.setFontUnderline(true);
    if (c.strike) f.setFontStrikeOut(true);
    if (const QColor fg = colorAt(t_, c.fg); fg.isValid()) f.setForeground(fg);
    if (const QColor bg = colorAt(t_, c.bg); bg.isValid()) f.setBackground(bg);
    if (c.vert == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vert == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (formats_.size() > 4096) formats_.clear();
    formats_.insert(c, f);
    return f;
  }

  void insertRuns(QTextCursor &c, const QVector<Run> &runs) {
    // Text runs insert only when non-empty, and undecodable pictures insert nothing. Each picture
    // is stored as a document resource under a unique name (rtf-imagem:1, rtf-imagem:2, ...) and
    // then inserted by that name.
    for (const Run &r : runs) {
      if (r.img.isNull()) {
        if (!r.text.isEmpty()) c.insertText(r.text, r.fmt);
        continue;
      }
      const QString name = QStringLiteral("rtf-imagem:%1").arg(++images_);
      doc_->addResource(QTextDocument::ImageResource, QUrl(name), r.img);
      QTextImageFormat f;
      f.setName(name);
      if (r.w > 0) f.setWidth(r.w);
      if (r.h > 0) f.setHeight(r.h);
      c.insertImage(f);
    }
  }

  void writePara(const Para &p) {
    // The document starts with one empty block, and the first paragraph reuses it, so no blank
    // line appears at the top. Every later paragraph inserts its own block.
    if (fresh_) {
      cursor_.setBlockFormat(p.fmt);
      fresh_ = false;
    } else {
      cursor_.insertBlock(p.fmt, QTextCharFormat());
    }
    insertRuns(cursor_, p.runs);
  }

  void closeTable() {
    // Flushes a cell or row left without its closing call. Then it writes the rows as a real table
    // or as flattened lines; with no pending rows it does nothing.
    if (!cell_.paras.isEmpty()) row_.cells.append(std::exchange(cell_, {}));
    if (!row_.cells.isEmpty()) rows_.append(std::exchange(row_, {}));
    if (rows_.isEmpty()) return;
    if (tables_) buildTable();
    else flattenTable();
    rows_.clear();
  }

  // One paragraph per row, cells separated by tabs, the non-empty paragraphs
  // of a cell by spaces.
  void flattenTable() {
    for (const Row &row : std::as_const(rows_)) {
      Para line;
      for (qsizetype i = 0; i < row.cells.size(); ++i) {
        if (i > 0) line.runs.append(Run{QStringLiteral("\t"), QTextCharFormat(), QImage(), 0, 0});
        const Cell &cell = row.cells.at(i);
        bool first = true;
        for (const Para &para : cell.paras) {
          if (para.runs.isEmpty()) continue;
          if (!first) line.runs.append(Run{QStringLiteral(" "), QTextCharFormat(), QImage(), 0, 0});
          first = false;
          line.runs.append(para.runs);
        }
        // The line takes the format of the first cell's first paragraph, for example its alignment
        // and indents.
        if (i == 0 && !cell.paras.isEmpty()) line.fmt = cell.paras.first().fmt;
      }
      writePara(line);
    }
  }

  struct Place {
    int row, col, rowSpan = 1, colSpan = 1;
    const Cell *cell;
    int bg;
  };

  void buildTable() {
    // Columns come from the right edges (\cellx) of all rows, so that a cell
    // that spans several columns of another row is merged.
    QVector<int> edges;
    bool useEdges = true;
    int maxCells = 0;
    for (const Row &row : std::as_const(rows_)) {
      maxCells = std::max(maxCells, int(row.cells.size()));
      // Edges are used only when every row defines each of its cells and the edges within each row
      // strictly increase. Otherwise the columns are simply the largest cell count of any row.
      if (row.def.cells.size() < row.cells.size()) useEdges = false;
      int prev = INT_MIN;
      for (qsizetype i = 0; useEdges && i < row.cells.size(); ++i) {
        const int right = row.def.cells.at(i).right;
        if (right <= prev) useEdges = false;
        prev = right;
        edges.append(right);
      }
    }
    // The edges of all rows are merged, sorted and deduplicated. Rows with edges 100,200 and
    // 100,150,200 give columns ending at 100, 150 and 200, so the first row's second cell spans
    // two columns.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Too many distinct edges fall back to counting cells, which kMaxCellsPerRow already bounds.
    if (edges.size() > kMaxCellsPerRow) useEdges = false;
    const int cols = useEdges ? int(edges.size()) : maxCells;
    const int rows = int(rows_.size());

    QVector<Place> places;
    QVector<int> owner(cols, -1);  // place that covers each column in the previous row
    bool border = false;
    int gap = -1;
    for (int r = 0; r < rows; ++r) {
      const Row &row = rows_.at(r);
      // A border on any row turns on the table border. The padding comes from the first row whose
      // gap is non-negative.
      border = border || row.def.border;
      if (gap < 0) gap = row.def.gap;
      QVector<int> mine(cols, -1);
      int next = 0;
      for (qsizetype i = 0; i < row.cells.size(); ++i) {
        // Without edges each cell takes one column (start = end = next). With edges a cell runs
        // from just after the previous cell to the column where its right edge falls.
        int start = next, end = next;
        if (useEdges) {
          end = int(std::lower_bound(edges.begin(), edges.end(), row.def.cells.at(i).right) - edges.begin());
        }
        next = end + 1;
        // Cells past the last column are dropped.
        if (start >= cols) break;
        const CellDef def = i < row.def.cells.size() ? row.def.cells.at(i) : CellDef{};
        // A horizontally merged cell widens the previous place of the same row, and its own
        // content is not placed.
        if (def.hMerge && !places.isEmpty() && places.last().row == r) {
          places.last().colSpan += end - start + 1;
          for (int c = start; c <= end; ++c) mine[c] = int(places.size()) - 1;
          continue;
        }
        // A vertically merged cell extends the place above it only when that place starts in this
        // column and ends exactly at the previous row. Otherwise it becomes a cell of its own.
        if (def.vMerge && owner[start] >= 0 && places[owner[start]].col == start) {
          Place &above = places[owner[start]];
          if (above.row + above.rowSpan == r) {
            ++above.rowSpan;
            for (int c = start; c <= end; ++c) mine[c] = owner[start];
            continue;
          }
        }
        places.append(Place{r, start, 1, end - start + 1, &row.cells.at(i), def.bg});
        for (int c = start; c <= end; ++c) mine[c] = int(places.size()) - 1;
      }
      // owner now records which place covers each column of this row, ready for the next row's
      // vertical merges.
      owner = mine;
    }

    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    tf.setBorder(border ? 1 : 0);
    tf.setBorderStyle(border ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    tf.setCellPadding(gap >= 0 ? gap / kTwipsPorPixel : 0);
    if (useEdges) {
      QList<QTextLength> widths;
      int left = 0;
      for (int e : std::as_const(edges)) {
        // Each column's width is the distance from the previous edge, at least one twip, converted
        // to pixels.
        widths.append(QTextLength(QTextLength::FixedLength, std::max(e - left, 1) / kTwipsPorPixel));
        left = e;
      }
      tf.setColumnWidthConstraints(widths);
    }
    QTextTable *table = cursor_.insertTable(rows, std::max(cols, 1), tf);
    for (const Place &pl : std::as_const(places)) {
      // Spans are clipped to the grid. All merges are done before filling, so cellAt on a place's
      // corner returns the merged cell.
      const int rowSpan = std::min(pl.rowSpan, rows - pl.row);
      const int colSpan = std::min(pl.colSpan, cols - pl.col);
      if (rowSpan > 1 || colSpan > 1) table->mergeCells(pl.row, pl.col, rowSpan, colSpan);
    }
    for (const Place &pl : std::as_const(places)) {
      QTextTableCell cell = table->cellAt(pl.row, pl.col);
      if (const QColor bg = colorAt(t_, pl.bg); bg.isValid()) {
        QTextTableCellFormat cf = cell.format().toTableCellFormat();
        cf.setBackground(bg);
        cell.setFormat(cf);
      }
      QTextCursor c = cell.firstCursorPosition();
      for (qsizetype j = 0; j < pl.cell->paras.size(); ++j) {
        const Para &para = pl.cell->paras.at(j);
        // The cell's first paragraph reuses the cell's empty block, as writePara does for the
        // document.
        if (j == 0) c.setBlockFormat(para.fmt);
        else c.insertBlock(para.fmt, QTextCharFormat());
        insertRuns(c, para.runs);
      }
    }
    // The cursor moves to the end of the root frame, after the table, and fresh_ lets the next
    // paragraph reuse the block found there.
    cursor_ = doc_->rootFrame()->lastCursorPosition();
    fresh_ = true;
  }

  QTextDocument *doc_;
  QTextCursor cursor_;
  const Tabelas &t_;
  const bool tables_;
  QStringList *avisos_;
  bool fresh_ = true;  // the cursor's block is empty and not yet used
  int images_ = 0;
  qint64 pixels_ = 0;  // decoded so far
  QVector<Run> runs_;
  Cell cell_;
  Row row_;
  QVector<Row> rows_;
  QHash<CharState, QTextCharFormat> formats_;
};

// The text alone, laid out like DocSink's flattened tables.
class TextSink : public Sink {
 public:
  void text(const QString &s, const CharState &) override {
    para_ += s;
    content_ = true;
  }
  void image(const Picture &) override { content_ = true; }

  // A table paragraph joins its cell only if it had text or a picture, but cellOpen_ still marks
  // the cell for output. Outside a table, a pending table goes out first, and the paragraph
  // becomes a line even when empty.
  void paragraphEnd(const ParaState &p) override {
    const bool content = std::exchange(content_, false);
    if (p.intbl) {
      if (content) cell_.append(std::exchange(para_, {}));
      cellOpen_ = true;
    } else {
      closeTable();
      out_.append(std::exchange(para_, {}));
    }
  }

  void cellEnd(const ParaState &) override {
    // Cell paragraphs are joined with spaces and cells with tabs. Cells "a" and "b"+"c" (two
    // paragraphs) give the line "a\tb c".
    if (std::exchange(content_, false)) cell_.append(std::exchange(para_, {}));
    row_.append(cell_.join(u' '));
    cell_.clear();
    cellOpen_ = false;
    if (row_.size() >= kMaxCellsPerRow) rowEnd(RowDef{});
  }

  void rowEnd(const RowDef &) override {
    // A cell with content or an ended paragraph but no cell end becomes the last cell. If it
    // filled the row to the limit, the row has already been stored.
    if (content_ || cellOpen_) {
      cellEnd(ParaState{});
      if (row_.isEmpty()) return;
    }
    if (!row_.isEmpty()) rows_.append(row_.join(u'\t'));
    row_.clear();
  }

  void finish(const ParaState &p) override {
    if (content_) {
      if (p.intbl) rowEnd(RowDef{});
      else paragraphEnd(p);
    }
    closeTable();
  }

  // Lines are joined with newlines, with no newline after the last one.
  QString result() const { return out_.join(u'\n'); }

 private:
  void closeTable() {
    if (cellOpen_) {
      row_.append(cell_.join(u' '));
      cell_.clear();
      cellOpen_ = false;
    }
    if (!row_.isEmpty()) rows_.append(row_.join(u'\t'));
    row_.clear();
    // Table rows are appended after every earlier paragraph line; when there are no rows this adds
    // nothing.
    out_.append(rows_);
    rows_.clear();
  }

  QString para_;
  bool content_ = false;
  bool cellOpen_ = false;  // a paragraph of the current cell has ended
  QStringList cell_, row_, rows_, out_;
};

// HTML written while the document is read, without building a QTextDocument:
// time and memory grow with the input as they do for the plain text. Tables are
// laid out as they come, one cell per \cell (merged cells stay apart).
class HtmlSink : public Sink {
 public:
  HtmlSink(const Tabelas &t, QStringList *avisos)
      : t_(t), avisos_(avisos),
        out_(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\" />"
                            "<style>p { white-space: pre-wrap; }</style></head><body>\n")) {}

  void text(const QString &s, const CharState &c) override {
    // A span opens only when the character state changes, so consecutive runs with the same
    // formatting share one span.
    if (!spanAberto_ || !(c == span_)) {
      fecharSpan();
      para_ += estiloSpan(c);
      span_ = c;
      spanAberto_ = true;
    }
    escapar(s);
    content_ = true;
  }

  void image(const Picture &pic) override {
    // content_ is set before decoding, so a paragraph whose only picture is dropped still produces
    // a <p>.
    content_ = true;
    QString motivo;
    const QImage img = decodificarImagem(pic.data, pic.jpeg ? "jpeg" : "png", pixels_, &motivo);
    if (img.isNull()) {
      descartada(motivo);
      return;
    }
    double w = 0, h = 0;
    if (pic.goalW > 0) w = pic.goalW / kTwipsPorPixel * pic.scaleX / 100.0;
    else if (pic.scaleX != 100) w = img.width() * pic.scaleX / 100.0;
    if (pic.goalH > 0) h = pic.goalH / kTwipsPorPixel * pic.scaleY / 100.0;
    else if (pic.scaleY != 100) h = img.height() * pic.scaleY / 100.0;
    // Every picture is re-encoded as PNG, whatever its source format, and embedded as a base64
    // data URL. The size attributes are the rounded display sizes, worked out as in
    // DocSink::image.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    fecharSpan();
    para_ += QStringLiteral("<img src=\"data:image/png;base64,");
    para_ += QString::fromLatin1(png.toBase64());
    para_ += u'"';
    if (w > 0) para_ += QStringLiteral(" width=\"%1\"").arg(qRound(w));
    if (h > 0) para_ += QStringLiteral(" height=\"%1\"").arg(qRound(h));
    para_ += QStringLiteral(" />");
  }

  void descartada(const QString &motivo) override {
    if (avisos_) avisos_->append(QStringLiteral("Imagem descartada: %1").arg(motivo));
  }

  void paragraphEnd(const ParaState &p) override {
    const bool content = std::exchange(content_, false);
    // A table paragraph with no content is discarded instead of becoming an empty <p>. Its
    // unclosed span state is reset with it.
    if (p.intbl) {
      if (content) cell_ += paragrafo(p);
      else limparParagrafo();
      cellOpen_ = true;
    } else {
      closeTable();
      out_ += paragrafo(p);
    }
  }

  void cellEnd(const ParaState &p) override {
    if (std::exchange(content_, false)) cell_ += paragrafo(p);
    else limparParagrafo();
    row_ += QStringLiteral("<td>") + std::exchange(cell_, {}) + QStringLiteral("</td>");
    ++cells_;
    cellOpen_ = false;
    // Same per-row cell limit as the other sinks: the row is closed early with a default RowDef.
    if (cells_ >= kMaxCellsPerRow) rowEnd(RowDef{});
  }

  void rowEnd(const RowDef &def) override {
    if (content_ || cellOpen_) {
      cellEnd(ParaState{});
      if (row_.isEmpty()) return;
    }
    if (!row_.isEmpty()) {
      // A border on any row gives the whole table border="1". closeTable resets the flag for the
      // next table.
      border_ = border_ || def.border;
      table_ += QStringLiteral("<tr>") + std::exchange(row_, {}) + QStringLiteral("</tr>\n");
    }
    cells_ = 0;
  }

  void finish(const ParaState &p) override {
    if (content_) {
      if (p.intbl) rowEnd(RowDef{});
      else paragraphEnd(p);
    }
    closeTable();
  }

  QString result() {
    out_ += QStringLiteral("</body></html>\n");
    return std::move(out_);
  }

 private:
  void closeTable() {
    // Mirrors TextSink::closeTable. Open cells and rows are wrapped, the table is emitted only if
    // it has rows, and then the border and cell counters start fresh.
    if (cellOpen_) {
      row_ += QStringLiteral("<td>") + std::exchange(cell_, {}) + QStringLiteral("</td>");
      cellOpen_ = false;
    }
    if (!row_.isEmpty()) table_ += QStringLiteral("<tr>") + std::exchange(row_, {}) + QStringLiteral("</tr>\n");
    cells_ = 0;
    if (table_.isEmpty()) return;
    out_ += QStringLiteral("<table cellspacing=\"0\" border=\"%1\" style=\"border-collapse:collapse\">\n").arg(border_ ? 1 : 0);
    out_ += std::exchange(table_, {});
    out_ += QStringLiteral("</table>\n");
    border_ = false;
  }

  void fecharSpan() {
    if (spanAberto_) para_ += QStringLiteral("</span>");
    spanAberto_ = false;
  }

  void limparParagrafo() {
    para_.clear();
    spanAberto_ = false;
  }

  // Builds a <p> whose inline style follows the same mapping as blockFormat: always margin:0,
  // alignment names for 1 to 3, and lengths in px. An empty paragraph gets <br /> so that it keeps
  // its line height.
  QString paragrafo(const ParaState &p) {
    fecharSpan();
    QString estilo = QStringLiteral("margin:0");
    static const char *const alinhamentos[] = {nullptr, "center", "right", "justify"};
    if (p.align > 0 && p.align < 4) estilo += QStringLiteral(";text-align:") + QLatin1String(alinhamentos[p.align]);
    auto px = [&](const char *nome, int twips) {
      if (twips) estilo += QStringLiteral(";%1:%2px").arg(QLatin1String(nome)).arg(twips / kTwipsPorPixel);
    };
    px("margin-left", p.li);
    px("margin-right", p.ri);
    px("text-indent", p.fi);
    px("margin-top", p.sb);
    px("margin-bottom", p.sa);
    // Positive sl with slmult gives a percentage (360 gives 150%). Otherwise both the at-least and
    // the exact heights become a px line-height of |sl|, so the two kinds look the same here.
    if (p.sl > 0 && p.slmult) estilo += QStringLiteral(";line-height:%1%").arg(p.sl * 100.0 / 240.0);
    else if (p.sl != 0) estilo += QStringLiteral(";line-height:%1px").arg(std::abs(p.sl) / kTwipsPorPixel);
    QString html = QStringLiteral("<p style=\"") + estilo + QStringLiteral("\">");
    html += para_.isEmpty() ? QStringLiteral("<br />") : para_;
    html += QStringLiteral("</p>\n");
    para_.clear();
    return html;
  }

  const QString &estiloSpan(const CharState &c) {
    // Span openings are cached per CharState and the cache is cleared past 4096 entries. Quote,
    // angle and ampersand characters are removed from the font name so it cannot end the quoted
    // family or the style attribute.
    auto it = spans_.constFind(c);
    if (it != spans_.constEnd()) return *it;
    if (spans_.size() > 4096) spans_.clear();
    QString estilo = QStringLiteral("font-size:%1pt").arg(c.fs / 2.0);
    const auto font = t_.fonts.constFind(c.font);
    if (font != t_.fonts.constEnd() && !font->nome.isEmpty()) {
      QString nome = font->nome;
      nome.remove(u'"').remove(u'\'').remove(u'<').remove(u'>').remove(u'&');
      estilo += QStringLiteral(";font-family:'%1'").arg(nome);
    }
    if (c.b) estilo += QStringLiteral(";font-weight:bold");
    if (c.i) estilo += QStringLiteral(";font-style:italic");
    // Underline and strike share a single text-decoration: with both set it reads "underline
    // line-through".
    if (c.ul || c.strike)
      estilo += QStringLiteral(";text-decoration:%1%2%3")
                    .arg(c.ul ? QStringLiteral("underline") : QString(), c.ul && c.strike ? QStringLiteral(" ") : QString(),
                         c.strike ? QStringLiteral("line-through") : QString());
    if (const QColor fg = colorAt(t_, c.fg); fg.isValid()) estilo += QStringLiteral(";color:") + fg.name();
    if (const QColor bg = colorAt(t_, c.bg); bg.isValid()) estilo += QStringLiteral(";background-color:") + bg.name();
    if (c.vert == 1) estilo += QStringLiteral(";vertical-align:super");
    else if (c.vert == 2) estilo += QStringLiteral(";vertical-align:sub");
    return *spans_.insert(c, QStringLiteral("<span style=\"") + estilo + QStringLiteral("\">"));
  }

  void escapar(const QString &s) {
    // Line separators and newlines become <br />, and a tab becomes a numeric reference. Soft
    // hyphens and U+FFFC object marks are dropped, as normalizarTexto drops them from plain text.
    for (const QChar ch : s) {
      switch (ch.unicode()) {
        case u'&': para_ += QStringLiteral("&amp;"); break;
        case u'<': para_ += QStringLiteral("&lt;"); break;
        case u'>': para_ += QStringLiteral("&gt;"); break;
        case u'"': para_ += QStringLiteral("&quot;"); break;
        case 0x2028:
        case u'\n': para_ += QStringLiteral("<br />"); break;
        case u'\t': para_ += QStringLiteral("&#9;"); break;
        case 0x00AD:
        case 0xFFFC: break;
        default: para_ += ch;
      }
    }
  }

  const Tabelas &t_;
  QStringList *avisos_;
  qint64 pixels_ = 0;
  QString out_, para_, cell_, row_, table_;
  CharState span_;
  bool spanAberto_ = false;
  bool content_ = false;
  bool cellOpen_ = false;
  bool border_ = false;
  int cells_ = 0;
  QHash<CharState, QString> spans_;
};

// An HTML document that reads its pictures itself: local files and data: URLs
// only, each within the picture limits.
class DocHtml : public QTextDocument {
 public:
  explicit DocHtml(QStringList *avisos) : avisos_(avisos) {}

 protected:
  // Called by QTextDocument for each resource it needs, and only images are served. The name is
  // resolved against baseUrl, so relative paths find files next to the HTML file.
  QVariant loadResource(int type, const QUrl &name) override {
    if (type != QTextDocument::ImageResource) return QVariant();
    const QUrl url = baseUrl().resolved(name);
    // The warning names the local path, or the first 60 characters of the URL, so that a long data
    // URL does not flood the warning.
    const QString nome = url.isLocalFile() ? url.toLocalFile() : name.toString().left(60);
    QByteArray dados;
    if (url.scheme() == u"data") {
      const QByteArray texto = url.toEncoded();
      const qsizetype virgula = texto.indexOf(',');
      if (virgula < 0) return descartar(nome, QStringLiteral("endereço data: sem conteúdo"));
      // The encoded length is checked before decoding. Base64 needs 4 characters for every 3
      // bytes, so anything longer than that allowance for kMaxPictureBytes, plus a little slack,
      // is refused.
      if (texto.size() - virgula > kMaxPictureBytes / 3 * 4 + 4)
        return descartar(nome, QStringLiteral("maior que %1 MB").arg(kMaxPictureBytes / (1024 * 1024)));
      const QByteArray conteudo = QByteArray::fromPercentEncoding(texto.mid(virgula + 1));
      // The payload is percent-decoded first, then base64-decoded only when the header before the
      // comma ends with ";base64".
      dados = texto.left(virgula).endsWith(";base64") ? QByteArray::fromBase64(conteudo) : conteudo;
    } else if (url.isLocalFile()) {
      const QFileInfo info(url.toLocalFile());
      if (!info.isFile()) return descartar(nome, QStringLiteral("não é um arquivo comum"));
      if (info.size() > kMaxPictureBytes)
        return descartar(nome, QStringLiteral("maior que %1 MB").arg(kMaxPictureBytes / (1024 * 1024)));
      QFile arquivo(info.filePath());
      if (!arquivo.open(QIODevice::ReadOnly)) return descartar(nome, arquivo.errorString());
      // Reading one byte past the limit shows whether the file is too large, even if it grew after
      // the size check.
      dados = arquivo.read(kMaxPictureBytes + 1);
      if (dados.size() > kMaxPictureBytes)
        return descartar(nome, QStringLiteral("maior que %1 MB").arg(kMaxPictureBytes / (1024 * 1024)));
    } else {
      return descartar(nome, QStringLiteral("só arquivos locais e endereços data: são lidos"));
    }
    QString motivo;
    // With no format given, the reader detects the image type from the data.
    const QImage img = decodificarImagem(dados, nullptr, pixels_, &motivo);
    if (img.isNull()) return descartar(nome, motivo);
    return img;
  }

 private:
  QVariant descartar(const QString &nome, const QString &motivo) {
    if (avisos_) avisos_->append(QStringLiteral("Imagem descartada: %1: %2").arg(nome, motivo));
    return QVariant();
  }

  QStringList *avisos_;
  qint64 pixels_ = 0;
};

}  // namespace

namespace TRtfInterno {

// Reads only the header (size()) before decoding, so oversized pictures are refused without being
// decoded. That covers one picture over kMaxPicturePixels, or one that would take the running
// total past kMaxDocumentPixels. pixels grows only after a successful read. On refusal the reason
// goes into motivo when it is given, and a null image comes back.
QImage decodificarImagem(const QByteArray &dados, const char *formato, qint64 &pixels, QString *motivo) {
  // QBuffer needs a non-const array, hence the copy.
  QByteArray copia = dados;
  QBuffer buffer(&copia);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, formato);
  reader.setAllocationLimit(kImageAllocationMb);
  const QSize size = reader.size();
  auto recusar = [motivo](const QString &m) {
    if (motivo) *motivo = m;
    return QImage();
  };
  if (!size.isValid()) return recusar(QStringLiteral("formato não reconhecido"));
  // The product is taken in qint64, so sizes such as 100000x100000 do not overflow int.
  const qint64 n = qint64(size.width()) * size.height();
  if (n > kMaxPicturePixels)
    return recusar(QStringLiteral("%1x%2 passa de %3 Mpx").arg(size.width()).arg(size.height()).arg(kMaxPicturePixels / 1000000));
  if (pixels + n > kMaxDocumentPixels)
    return recusar(QStringLiteral("as imagens do documento passam de %1 Mpx").arg(kMaxDocumentPixels / 1000000));
  QImage img;
  if (!reader.read(&img)) return recusar(QStringLiteral("não pôde ser lida (%1)").arg(reader.errorString()));
  pixels += n;
  return img;
}

// Estimates how deeply the HTML's elements nest, without building a tree. It stops as soon as the
// depth passes limite, so any result above limite means too deep. Elements in semFilhos never
// count, whether they open or close.
int profundidadeHtml(QStringView html, int limite) {
  // Elements that never hold others, or that the next of their kind closes.
  static const QSet<QString> semFilhos{
      QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("br"), QStringLiteral("col"),
      QStringLiteral("embed"), QStringLiteral("hr"), QStringLiteral("img"), QStringLiteral("input"),
      QStringLiteral("link"), QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
      QStringLiteral("track"), QStringLiteral("wbr"), QStringLiteral("p"), QStringLiteral("li"),
      QStringLiteral("dt"), QStringLiteral("dd"), QStringLiteral("tr"), QStringLiteral("td"),
      QStringLiteral("th"), QStringLiteral("option")};
  const qsizetype n = html.size();
  int maxima = 0;
  // The open elements, and how many of each name: a closing tag closes the nearest open
  // element of its name and those opened inside it, as the HTML reader does; one that
  // matches nothing closes nothing (else "<table></zz>" would hide real nesting).
  QList<QString> abertos;
  QHash<QString, int> quantos;
  qsizetype i = 0;
  auto pular = [&](QStringView ate) {
    const qsizetype fim = html.indexOf(ate, i);
    i = fim < 0 ? n : fim + ate.size();
  };
  while (i < n) {
    const qsizetype lt = html.indexOf(u'<', i);
    // A "<" as the last character cannot start a tag.
    if (lt < 0 || lt + 1 >= n) break;
    i = lt + 1;
    const QChar c = html.at(i);
    // A comment is skipped up to "-->". An unterminated comment skips to the end of the text.
    if (html.sliced(i).startsWith(u"!--")) {
      pular(u"-->");
      continue;
    }
    // Declarations such as <!DOCTYPE ...> and processing instructions are skipped to the next ">".
    if (c == u'!' || c == u'?') {
      pular(u">");
      continue;
    }
    const bool fecha = c == u'/';
    if (fecha) ++i;
    qsizetype fimNome = i;
    while (fimNome < n && (html.at(fimNome).isLetterOrNumber() || html.at(fimNome) == u'-')) ++fimNome;
    // Nothing name-like follows "<" (for example "a < 3"), so scanning resumes just after it.
    if (fimNome == i) continue;  // a "<" in the text
    const QString nome = html.sliced(i, fimNome - i).toString().toLower();
    // To the end of the tag, quotes respected.
    i = fimNome;
    QChar aspas;
    bool autoFechada = false;
    // A ">" inside quotes does not end the tag, and an unterminated quote runs to the end of the
    // text.
    while (i < n) {
      const QChar x = html.at(i++);
      if (!aspas.isNull()) {
        if (x == aspas) aspas = QChar();
      } else if (x == u'"' || x == u'\'') {
        aspas = x;
      } else if (x == u'>') {
        // A tag such as "<div/>" counts as self-closing and opens nothing.
        autoFechada = i >= 2 && html.at(i - 2) == u'/';
        break;
      }
    }
    if (semFilhos.contains(nome)) continue;
    if (fecha) {
      // With html, body, div and span open, "</div>" closes span and div. "</zz>" matches nothing
      // and closes nothing.
      if (quantos.value(nome) > 0) {
        while (!abertos.isEmpty()) {
          const QString topo = abertos.takeLast();
          if (--quantos[topo] == 0) quantos.remove(topo);
          if (topo == nome) break;
        }
      }
      continue;
    }
    // The content of script and style is skipped up to its closing tag, so markup inside it is not
    // counted.
    if (nome == u"script" || nome == u"style") {
      pular(QString(QStringLiteral("</") + nome));
      continue;
    }
    if (autoFechada) continue;
    abertos.append(nome);
    ++quantos[nome];
    maxima = std::max(maxima, int(abertos.size()));
    if (maxima > limite) break;
  }
  return maxima;
}

// Same characters as QTextDocument::toPlainText() gives, less the invisible ones.
QString normalizarTexto(QString s) {
  // Compacts the string in place: out trails i, each kept character is written at out, and the
  // string is cut to what was kept. "a", U+00AD, "b" becomes "ab".
  qsizetype out = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    char16_t c = s.at(i).unicode();
    if (c == 0x2028 || c == 0x2029) c = u'\n';
    else if (c == 0x00A0) c = u' ';
    else if (c == 0x00AD || c == 0xFFFC) continue;
    s[out++] = QChar(c);
  }
  s.truncate(out);
  return s;
}

}  // namespace TRtfInterno

namespace TRtf {

// Only the prefix is checked. A UTF-8 byte-order mark and leading spaces, tabs and line breaks may
// come before "{\rtf".
bool EhRtf(const QByteArray &dados) {
  QByteArrayView v(dados);
  if (v.startsWith("\xEF\xBB\xBF")) v = v.sliced(3);
  while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\r' || v.front() == '\n'))
    v = v.sliced(1);
  return v.startsWith("{\\rtf");
}

// Returns false for a null document. For data that is not RTF it still clears doc, then returns
// false. Undo is off during the load and the whole parse is one edit block. Afterwards the
// previous undo setting comes back and the document is marked unmodified.
bool Ler(const QByteArray &rtf, QTextDocument *doc, const OpcoesLeitura &opcoes) {
  if (!doc) return false;
  const bool undo = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  doc->clear();
  const bool ok = EhRtf(rtf);
  if (ok) {
    Tabelas tabelas;
    DocSink sink(doc, tabelas, opcoes.tabelasComoTabela, opcoes.avisos);
    QTextCursor batch(doc);
    batch.beginEditBlock();
    parse(rtf, sink, tabelas, true);
    batch.endEditBlock();
  }
  doc->setUndoRedoEnabled(undo);
  doc->setModified(false);
  return ok;
}

QString TextoPlano(const QByteArray &rtf) {
  // Input that is not RTF comes back as text. It is read as UTF-8 when it decodes without error,
  // otherwise each byte goes through code page 1252. Either way CRLF becomes LF.
  if (!EhRtf(rtf)) {
    QStringDecoder utf8(QStringConverter::Utf8);
    QString s = utf8.decode(rtf);
    if (utf8.hasError()) {
      const CodePage *cp = CodePage::get(1252);
      s.resize(rtf.size());
      for (qsizetype i = 0; i < rtf.size(); ++i) s[i] = QChar(cp->byte(uchar(rtf.at(i))));
    }
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
  }
  Tabelas tabelas;
  TextSink sink;
  parse(rtf, sink, tabelas, false);
  return normalizarTexto(sink.result());
}

QString ParaHtml(const QByteArray &rtf, QStringList *avisos) {
  // Input that is not RTF gives an empty string, not an HTML page.
  if (!EhRtf(rtf)) return QString();
  Tabelas tabelas;
  HtmlSink sink(tabelas, avisos);
  parse(rtf, sink, tabelas, true);
  return sink.result();
}

QByteArray DeHtml(const QString &html, const QUrl &base, QString *erro, QStringList *avisos) {
  // The HTML reader's cost grows with the square of the nesting depth.
  if (profundidadeHtml(html, kMaxHtmlDepth) > kMaxHtmlDepth) {
    if (erro) *erro = QStringLiteral("HTML aninhado demais (mais de %1 níveis)").arg(kMaxHtmlDepth);
    return QByteArray();
  }
  // Pictures load through DocHtml::loadResource while setHtml runs, relative to base when base is
  // valid. Refused pictures become warnings, not errors.
  DocHtml doc(avisos);
  if (base.isValid()) doc.setBaseUrl(base);
  doc.setHtml(html);
  return Escrever(&doc);
}

}  // namespace TRtf
