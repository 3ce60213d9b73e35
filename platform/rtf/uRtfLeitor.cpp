/*
 * Turns RTF bytes into a stream of Sink events. run() scans the input, sending braces to
 * openGroup/closeGroup, backslashes to control() (which splits into symbol() or word()), and other
 * bytes to plainText(). Each group copies its parent's character state, paragraph state and
 * destination, so changes made inside a group are undone when it closes. Body text collects in
 * pend_ while the character state stays the same, and is flushed to the sink before each
 * paragraph, cell, row, picture and finish event. Font and colour table groups fill Tabelas, and
 * picture groups gather hex or \bin bytes into pic_, which is handed to the sink when the
 * outermost picture group closes.
 */
#include "uRtfInterno.h"


#include <algorithm>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace TRtfInterno {

// Hashes every field that the defaulted operator== compares, so states that compare equal also
// hash equal.
size_t qHash(const CharState &c, size_t seed) {
  return qHashMulti(seed, c.font, c.fs, c.fg, c.bg, c.b, c.i, c.ul, c.strike, c.hidden, c.vert);
}

namespace {

// Where the text of a group goes. A child group inherits its parent's destination until a
// destination word changes it.
enum class Dest : quint8 { Body, FontTable, ColorTable, Pict };

struct Group {
  CharState c;
  ParaState p;
  Dest dest = Dest::Body;
  qint8 uc = 1;
};

// Actions for control words. Several spellings share one action, such as all the underline styles
// or the destinations to skip.
enum class Kw : quint8 {
  // document
  Ansi, Mac, Pc, Pca, AnsiCpg, Deff, FontTbl, ColorTbl, SkipDest, ShpPict,
  // font and colour tables
  FCharset, Cpg, Red, Green, Blue,
  // characters
  Plain, B, I, Ul, UlNone, Strike, V, F, Fs, Cf, Bg, Super, Sub, NoSuperSub, Up, Dn, Uc, U,
  // paragraphs
  Pard, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, InTbl, Itap,
  Par, Line, Tab, Page, Sect,
  // tables
  Cell, Row, NestCell, NestRow, TRowD, CellX, ClMgf, ClMrg, ClVMgf, ClVMrg, ClCbPat, TrGaph,
  BorderSide, BorderStyle,
  // pictures
  Pict, PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, Bin,
  // single characters
  Char,
};

struct KwInfo {
  Kw kw;
  char16_t ch = 0;  // for Kw::Char
};

// Built once, on the first call, as a function-local static. Keys are views of string literals, so
// they stay valid for the whole program. Lookups use the word truncated to 32 bytes by control().
const std::unordered_map<std::string_view, KwInfo> &keywords() {
  static const std::unordered_map<std::string_view, KwInfo> map = [] {
    std::unordered_map<std::string_view, KwInfo> m;
    auto add = [&m](std::string_view w, Kw k, char16_t ch = 0) { m.emplace(w, KwInfo{k, ch}); };
    add("ansi", Kw::Ansi); add("mac", Kw::Mac); add("pc", Kw::Pc); add("pca", Kw::Pca);
    add("ansicpg", Kw::AnsiCpg); add("deff", Kw::Deff);
    add("fonttbl", Kw::FontTbl); add("colortbl", Kw::ColorTbl); add("shppict", Kw::ShpPict);
    // Destinations whose text is not part of the document.
    for (std::string_view w :
         {"stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl",
          "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor", "atndate", "atnref",
          "fldinst", "xe", "tc", "txe", "bkmkstart", "bkmkend", "objdata", "themedata",
          "colorschememapping", "datastore", "latentstyles", "listtable", "listoverridetable",
          "rsidtbl", "generator", "pgdsctbl", "revtbl", "filetbl", "private", "userprops", "docvar",
          "template", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "pnseclvl",
          "pn", "nonshppict", "nesttableprops", "xmlnstbl", "mmathPr", "wgrffmtfilter", "fchars",
          "lchars", "shpinst", "do"})
      add(w, Kw::SkipDest);
    add("fcharset", Kw::FCharset); add("cpg", Kw::Cpg);
    add("red", Kw::Red); add("green", Kw::Green); add("blue", Kw::Blue);
    add("plain", Kw::Plain); add("b", Kw::B); add("i", Kw::I);
    // Every underline style sets the same plain underline flag; the style itself is not kept.
    for (std::string_view w : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                               "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                               "ulthldash", "ululdbwave", "ulw", "ulwave"})
      add(w, Kw::Ul);
    add("ulnone", Kw::UlNone); add("strike", Kw::Strike); add("striked", Kw::Strike);
    add("v", Kw::V); add("f", Kw::F); add("fs", Kw::Fs); add("cf", Kw::Cf);
    // Character background, highlight and shading pattern all set the same colour index.
    add("cb", Kw::Bg); add("highlight", Kw::Bg); add("chcbpat", Kw::Bg);
    add("super", Kw::Super); add("sub", Kw::Sub); add("nosupersub", Kw::NoSuperSub);
    add("up", Kw::Up); add("dn", Kw::Dn); add("uc", Kw::Uc); add("u", Kw::U);
    add("pard", Kw::Pard); add("ql", Kw::Ql); add("qc", Kw::Qc); add("qr", Kw::Qr);
    // Distributed alignment is read as justify.
    add("qj", Kw::Qj); add("qd", Kw::Qj);
    add("li", Kw::Li); add("lin", Kw::Li); add("ri", Kw::Ri); add("rin", Kw::Ri); add("fi", Kw::Fi);
    add("sb", Kw::Sb); add("sa", Kw::Sa); add("sl", Kw::Sl); add("slmult", Kw::SlMult);
    add("intbl", Kw::InTbl); add("itap", Kw::Itap);
    add("par", Kw::Par); add("line", Kw::Line); add("tab", Kw::Tab); add("page", Kw::Page);
    add("sect", Kw::Sect);
    add("cell", Kw::Cell); add("row", Kw::Row); add("nestcell", Kw::NestCell);
    add("nestrow", Kw::NestRow); add("trowd", Kw::TRowD); add("cellx", Kw::CellX);
    add("clmgf", Kw::ClMgf); add("clmrg", Kw::ClMrg); add("clvmgf", Kw::ClVMgf);
    add("clvmrg", Kw::ClVMrg); add("clcbpat", Kw::ClCbPat); add("trgaph", Kw::TrGaph);
    // Border side words only arm borderSide_. A border style word that follows one of them marks
    // the row as bordered.
    for (std::string_view w : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr", "trbrdrt", "trbrdrl",
                               "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv"})
      add(w, Kw::BorderSide);
    for (std::string_view w : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash",
                               "brdrhair", "brdrtriple", "brdrdashsm", "brdrdashd", "brdrdashdd",
                               "brdrinset", "brdroutset", "brdrwavy", "brdremboss", "brdrengrave"})
      add(w, Kw::BorderStyle);
    add("pict", Kw::Pict); add("pngblip", Kw::PngBlip); add("jpegblip", Kw::JpegBlip);
    // Any other picture format marks the picture as Other, and its data is then dropped.
    for (std::string_view w : {"emfblip", "wmetafile", "dibitmap", "wbitmap", "macpict",
                               "pmmetafile"})
      add(w, Kw::OtherBlip);
    add("picw", Kw::PicW); add("pich", Kw::PicH); add("picwgoal", Kw::PicWGoal);
    add("pichgoal", Kw::PicHGoal); add("picscalex", Kw::PicScaleX);
    add("picscaley", Kw::PicScaleY); add("bin", Kw::Bin);
    // Named characters are emitted as fixed code points.
    add("emdash", Kw::Char, 0x2014); add("endash", Kw::Char, 0x2013);
    add("emspace", Kw::Char, 0x2003); add("enspace", Kw::Char, 0x2002);
    add("qmspace", Kw::Char, 0x2005); add("bullet", Kw::Char, 0x2022);
    add("lquote", Kw::Char, 0x2018); add("rquote", Kw::Char, 0x2019);
    add("ldblquote", Kw::Char, 0x201C); add("rdblquote", Kw::Char, 0x201D);
    add("zwj", Kw::Char, 0x200D); add("zwnj", Kw::Char, 0x200C);
    add("ltrmark", Kw::Char, 0x200E); add("rtlmark", Kw::Char, 0x200F);
    add("zwbo", Kw::Char, 0x200B); add("zwnbo", Kw::Char, 0x2060);
    return m;
  }();
  return map;
}

// Byte lookup tables filled once at static initialisation. plain leaves out control bytes, DEL,
// bytes of 0x80 and above, and the three RTF special characters, so a run of plain bytes can be
// appended directly as Latin-1. hex holds a digit's value, or -1.
struct ByteClass {
  std::array<bool, 256> plain{};  // printable ASCII that is plain text
  std::array<qint8, 256> hex{};
  ByteClass() {
    for (int b = 0; b < 256; ++b) {
      plain[b] = b >= 0x20 && b < 0x7F && b != '\\' && b != '{' && b != '}';
      hex[b] = -1;
    }
    for (int b = '0'; b <= '9'; ++b) hex[b] = qint8(b - '0');
    for (int b = 'a'; b <= 'f'; ++b) hex[b] = qint8(b - 'a' + 10);
    for (int b = 'A'; b <= 'F'; ++b) hex[b] = qint8(b - 'A' + 10);
  }
};
const ByteClass kBytes;

// Folds case by setting bit 0x20. For example, 'A' (0x41) becomes 'a' (0x61), while '[' (0x5B)
// becomes '{' and fails the range test.
inline bool isAlpha(uchar c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool isDigit(uchar c) { return c >= '0' && c <= '9'; }

int clampInt(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Unknown until a blip word is read. Once set, Other is never overwritten by a later PNG or JPEG
// word.
enum class BlipType : quint8 { Unknown, Png, Jpeg, Other };

// nibble holds a pending high hex digit, or -1. size counts every picture byte read, kept or not,
// so tooBig() still works after the data has been dropped.
struct PictState {
  Picture pic;
  BlipType type = BlipType::Unknown;
  int nibble = -1;
  qint64 size = 0;  // bytes seen, kept or not
};

// Reads the bytes of the QByteArray in place through p_, so that array must outlive the parser.
class Parser {
 public:
  Parser(const QByteArray &in, Sink &sink, Tabelas &tabelas, bool images)
      : p_(reinterpret_cast<const uchar *>(in.constData())),
        end_(p_ + in.size()),
        sink_(sink),
        t_(tabelas),
        images_(images) {
    stack_.reserve(64);
  }

  // Bytes before the first '{' are skipped. The loop stops once the outermost group closes and no
  // overflow groups remain. For example, in "{\rtf1 x}junk" the bytes of "junk" are never read.
  // Bytes outside any group and bare CR/LF are ignored.
  void run() {
    while (p_ < end_ && *p_ != '{') ++p_;
    while (p_ < end_) {
      const uchar ch = *p_;
      if (ch == '{') {
        ++p_;
        openGroup();
      } else if (ch == '}') {
        ++p_;
        closeGroup();
        if (stack_.empty() && overflow_ == 0) break;
      } else if (ch == '\\') {
        ++p_;
        control();
      } else if (ch == '\r' || ch == '\n') {
        ++p_;
      } else if (stack_.empty()) {
        ++p_;
      } else {
        plainText();
      }
    }
    flushText();
    // Text still buffered is flushed first, so that finish comes after the last text event.
    sink_.finish(lastPara_);
  }

 private:
  // Precondition: the stack is not empty.
  Group &cur() { return stack_.back(); }

  // ---- groups ----

  void openGroup() {
    skip_ = 0;
    ignorable_ = false;
    // Past kMaxDepth, groups are only counted. The matching '}' uses up the count, and formatting
    // stays that of the deepest real group.
    if (stack_.size() >= size_t(kMaxDepth)) {
      ++overflow_;
      return;
    }
    // The outermost group starts from default state; every other group copies its parent.
    if (stack_.empty()) stack_.push_back(Group{});
    else stack_.push_back(stack_.back());
  }

  void closeGroup() {
    skip_ = 0;
    ignorable_ = false;
    // Overflow groups close first, because they were opened last.
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (stack_.empty()) return;
    const Dest dest = cur().dest;
    // Subgroups inside \pict inherit the Pict destination. Only closing the group whose parent is
    // not Pict finishes the picture; otherwise a nested subgroup would end it early.
    const bool outer = stack_.size() < 2 || stack_[stack_.size() - 2].dest != dest;
    // A font name with no trailing ';' is still committed when its group ends.
    if (dest == Dest::FontTable) commitFontName();
    if (dest == Dest::Pict && outer) finishPicture();
    stack_.pop_back();
    // Font indices are never below -1, so -2 makes codePage() recompute for the restored font.
    fontCache_ = -2;
  }

  // Consumes the rest of the current group without interpreting it.
  void skipGroup() {
    ignorable_ = false;
    // Depth starts at 1 because the group's '{' has already been read.
    size_t depth = 1;
    while (p_ < end_) {
      const uchar ch = *p_++;
      if (ch == '{') {
        ++depth;
      } else if (ch == '}') {
        if (--depth == 0) break;
      } else if (ch == '\\' && p_ < end_) {
        // The raw bytes of a \binN are jumped over, so braces inside binary data do not upset the
        // depth count. For example, "\bin3 {{{" skips all three braces.
        if (*p_ == 'b' && end_ - p_ > 3 && p_[1] == 'i' && p_[2] == 'n' &&
            (isDigit(p_[3]) || p_[3] == '-')) {
          p_ += 3;
          const auto [has, n] = number();
          if (p_ < end_ && *p_ == ' ') ++p_;
          if (has && n > 0) p_ += std::min<qint64>(n, end_ - p_);
        } else {
          ++p_;  // escaped brace or backslash, or the first letter of a word
        }
      }
    }
    skip_ = 0;
    // Removes the group that was just skipped, either as an overflow count or as a real stack
    // entry.
    if (overflow_ > 0) --overflow_;
    else if (!stack_.empty()) stack_.pop_back();
    fontCache_ = -2;
  }

  // ---- tokens ----

  std::pair<bool, int> number() {
    // Reads an optional '-' and then digits. p_ moves only when at least one digit follows, so a
    // lone '-' is left in the input.
    const uchar *q = p_;
    bool neg = false;
    if (q < end_ && *q == '-') {
      neg = true;
      ++q;
    }
    if (q >= end_ || !isDigit(*q)) return {false, 0};
    qint64 v = 0;
    while (q < end_ && isDigit(*q)) {
      // Once the value reaches 10^10, further digits are read but no longer added. The result is
      // then clamped to the int range, so "\fs99999999999" yields INT_MAX.
      if (v < 10'000'000'000LL) v = v * 10 + (*q - '0');
      ++q;
    }
    p_ = q;
    if (neg) v = -v;
    v = std::clamp<qint64>(v, INT_MIN + 1, INT_MAX);
    return {true, int(v)};
  }

  void control() {
    if (p_ >= end_) return;
    const uchar ch = *p_;
    // A non-letter after the backslash is a control symbol made of exactly one byte.
    if (!isAlpha(ch)) {
      ++p_;
      symbol(ch);
      return;
    }
    const uchar *s = p_;
    while (p_ < end_ && isAlpha(*p_)) ++p_;
    // All the letters are consumed, but at most 32 of them form the name. Every key in keywords()
    // is shorter than that.
    const std::string_view name(reinterpret_cast<const char *>(s), size_t(std::min<qsizetype>(p_ - s, 32)));
    const auto [has, n] = number();
    // One space after a control word is its delimiter, not text.
    if (p_ < end_ && *p_ == ' ') ++p_;
    word(name, has, n);
  }

  void symbol(uchar ch) {
    switch (ch) {
      case '\'': {
        int v = -1;
        // Two hex digits form one byte, decoded through the current font's code page. A single hex
        // digit is consumed and dropped.
        if (end_ - p_ >= 2 && kBytes.hex[p_[0]] >= 0 && kBytes.hex[p_[1]] >= 0) {
          v = kBytes.hex[p_[0]] * 16 + kBytes.hex[p_[1]];
          p_ += 2;
        } else if (p_ < end_ && kBytes.hex[*p_] >= 0) {
          ++p_;
        }
        if (v >= 0 && !fallback()) byte(uchar(v));
        break;
      }
      // Marks the next control word as an optional destination.
      case '*': ignorable_ = true; break;
      case '\\': case '{': case '}':
        if (!fallback()) emitChar(ch);
        break;
      // Non-breaking space, non-breaking hyphen and soft hyphen.
      case '~': if (!fallback()) emitChar(0x00A0); break;
      case '_': if (!fallback()) emitChar(0x2011); break;
      case '-': if (!fallback()) emitChar(0x00AD); break;
      // A backslash followed by a line break acts like \par.
      case '\r': case '\n': paragraph(); break;
      case '\t': if (!fallback()) emitChar(u'\t'); break;
      default: break;
    }
  }

  void word(std::string_view name, bool has, int n) {
    const auto &map = keywords();
    const auto it = map.find(name);
    // After \*, only the picture, font table and colour table destinations are read. Any other
    // group, known or not, is skipped whole.
    if (ignorable_) {
      ignorable_ = false;
      const bool wanted = it != map.end() && (it->second.kw == Kw::ShpPict || it->second.kw == Kw::Pict ||
                                              it->second.kw == Kw::FontTbl || it->second.kw == Kw::ColorTbl);
      if (!wanted) {
        if (stack_.size() > 1) skipGroup();  // never the whole document
        return;
      }
    }
    // Unknown words are ignored.
    if (it == map.end() || stack_.empty()) return;
    Group &g = cur();
    CharState &c = g.c;
    ParaState &pp = g.p;
    // Toggles turn on without a parameter or with a non-zero one, so \b turns bold on and \b0
    // turns it off.
    const bool on = !has || n != 0;
    switch (it->second.kw) {
      // Changing the document code page invalidates the cached code page of the current font.
      case Kw::Ansi: t_.ansiCp = 1252; fontCache_ = -2; break;
      case Kw::Mac: t_.ansiCp = 10000; fontCache_ = -2; break;
      case Kw::Pc: t_.ansiCp = 437; fontCache_ = -2; break;
      case Kw::Pca: t_.ansiCp = 850; fontCache_ = -2; break;
      case Kw::AnsiCpg:
        // CodePage::get maps unknown numbers to 1252, so ansiCp always holds a page it can decode.
        if (has) t_.ansiCp = CodePage::get(n)->numero();
        fontCache_ = -2;
        break;
      case Kw::Deff:
        if (has && n >= 0) {
          t_.defaultFont = n;
          // The default font becomes the current font only when no font has been chosen yet.
          if (c.font < 0) c.font = n;
        }
        break;
      case Kw::FontTbl: g.dest = Dest::FontTable; fontEntry_ = -1; fontName_.clear(); break;
      case Kw::ColorTbl: g.dest = Dest::ColorTable; colorHave_ = false; break;
      case Kw::SkipDest:
        if (stack_.size() > 1) skipGroup();  // never the whole document
        break;
      case Kw::ShpPict: break;
      case Kw::FCharset:
        // \fcharset and \cpg apply only to the current font table entry. Elsewhere they just clear
        // the cache.
        if (g.dest == Dest::FontTable && fontEntry_ >= 0 && t_.fonts.contains(fontEntry_))
          t_.fonts[fontEntry_].charset = n;
        fontCache_ = -2;
        break;
      case Kw::Cpg:
        if (g.dest == Dest::FontTable && fontEntry_ >= 0 && t_.fonts.contains(fontEntry_))
          t_.fonts[fontEntry_].codepage = n;
        fontCache_ = -2;
        break;
      case Kw::Red: case Kw::Green: case Kw::Blue:
        if (g.dest == Dest::ColorTable) {
          // Channels are clamped to 0..255. An entry with no channel word at all becomes "auto".
          const int v = clampInt(n, 0, 255);
          if (it->second.kw == Kw::Red) colorR_ = v;
          else if (it->second.kw == Kw::Green) colorG_ = v;
          else colorB_ = v;
          colorHave_ = true;
        }
        break;
      case Kw::Plain:
        // \plain resets the character state and then restores the document's default font.
        c = CharState{};
        c.font = t_.defaultFont;
        break;
      case Kw::B: c.b = on; break;
      case Kw::I: c.i = on; break;
      case Kw::Ul: c.ul = on; break;
      case Kw::UlNone: c.ul = false; break;
      case Kw::Strike: c.strike = on; break;
      case Kw::V: c.hidden = on; break;
      case Kw::F:
        if (g.dest == Dest::FontTable) {
          commitFontName();
          fontEntry_ = has && n >= 0 ? n : -1;
          if (fontEntry_ >= 0 && !t_.fonts.contains(fontEntry_) && t_.fonts.size() < kMaxFonts)
            t_.fonts.insert(fontEntry_, Fonte{});
          fontCache_ = -2;
        } else if (has && n >= 0) {
          c.font = n;
        }
        break;
      // Half-points are capped at 3276. A missing or non-positive size falls back to 24, which is
      // 12 pt.
      case Kw::Fs: c.fs = has && n > 0 ? std::min(n, 3276) : 24; break;
      case Kw::Cf: c.fg = std::max(n, 0); break;
      case Kw::Bg: c.bg = std::max(n, 0); break;
      case Kw::Super: c.vert = 1; break;
      case Kw::Sub: c.vert = 2; break;
      case Kw::NoSuperSub: c.vert = 0; break;
      case Kw::Up: c.vert = (has && n == 0) ? 0 : 1; break;
      case Kw::Dn: c.vert = (has && n == 0) ? 0 : 2; break;
      // Kept in 0..16 so that skip_ stays small.
      case Kw::Uc: g.uc = qint8(clampInt(n, 0, 16)); break;
      case Kw::U: {
        int code = n;
        if (code < 0) code += 65536;
        if (!has) break;
        emitChar(code >= 0 && code <= 0xFFFF ? char16_t(code) : char16_t(0xFFFD));
        // Set after the character is emitted, so that only the next uc characters (the ANSI
        // fallback) are dropped.
        skip_ = g.uc;
        break;
      }
      case Kw::Pard: {
        // Also clears intbl; later \intbl or \itap words set it again.
        pp = ParaState{};
        break;
      }
      case Kw::Ql: pp.align = 0; break;
      case Kw::Qc: pp.align = 1; break;
      case Kw::Qr: pp.align = 2; break;
      case Kw::Qj: pp.align = 3; break;
      // Indents and spacing are clamped to ±31680 twips, which is 22 inches.
      case Kw::Li: pp.li = clampInt(n, -31680, 31680); break;
      case Kw::Ri: pp.ri = clampInt(n, -31680, 31680); break;
      case Kw::Fi: pp.fi = clampInt(n, -31680, 31680); break;
      case Kw::Sb: pp.sb = clampInt(n, 0, 31680); break;
      case Kw::Sa: pp.sa = clampInt(n, 0, 31680); break;
      case Kw::Sl: pp.sl = has ? clampInt(n, -31680, 31680) : 0; break;
      case Kw::SlMult: pp.slmult = on; break;
      case Kw::InTbl: pp.intbl = true; break;
      // \itap0 means the paragraph is not in a table.
      case Kw::Itap: pp.intbl = !has || n > 0; break;
      case Kw::Par:
        paragraph();
        break;
      case Kw::Sect:
        // A section break ends the paragraph only when it has content, so no empty paragraph is
        // made.
        if (paraHasContent_) paragraph();
        break;
      case Kw::Line: if (!fallback()) emitChar(0x2028); break;
      case Kw::Tab: if (!fallback()) emitChar(u'\t'); break;
      // Nested tables are flattened into the outer cell: a nested cell becomes a tab, and a nested
      // row ends a paragraph marked as in a table.
      case Kw::NestCell: if (!fallback()) emitChar(u'\t'); break;
      case Kw::Page:
        // A page break becomes a line separator, and only in the middle of a paragraph.
        if (paraHasContent_ && !fallback()) emitChar(0x2028);
        break;
      case Kw::Char: if (!fallback()) emitChar(it->second.ch); break;
      case Kw::Cell:
        // Cell and row ends count only in the body. Text is flushed first so that it comes before
        // the event.
        if (g.dest == Dest::Body) {
          flushText();
          paraHasContent_ = false;
          sink_.cellEnd(pp);
        }
        break;
      case Kw::NestRow:
        if (g.dest == Dest::Body) {
          flushText();
          paraHasContent_ = false;
          ParaState in = pp;
          in.intbl = true;
          sink_.paragraphEnd(in);
        }
        break;
      case Kw::Row:
        if (g.dest == Dest::Body) {
          flushText();
          paraHasContent_ = false;
          // The row definition is the one built by the last \trowd and the \cellx words after it.
          sink_.rowEnd(row_);
        }
        break;
      case Kw::TRowD: row_ = RowDef{}; cellDef_ = CellDef{}; borderSide_ = false; break;
      case Kw::CellX:
        // Cell properties gathered since the last \cellx become one cell. Cells past
        // kMaxCellsPerRow are dropped, but the pending properties are still reset.
        if (row_.cells.size() < kMaxCellsPerRow) {
          cellDef_.right = has ? n : -1;
          row_.cells.append(cellDef_);
        }
        cellDef_ = CellDef{};
        borderSide_ = false;
        break;
      case Kw::ClMgf: cellDef_.hFirst = true; break;
      case Kw::ClMrg: cellDef_.hMerge = true; break;
      case Kw::ClVMgf: cellDef_.vFirst = true; break;
      case Kw::ClVMrg: cellDef_.vMerge = true; break;
      case Kw::ClCbPat: cellDef_.bg = std::max(n, 0); break;
      case Kw::TrGaph: row_.gap = has ? clampInt(n, 0, 31680) : -1; break;
      case Kw::BorderSide: borderSide_ = true; break;
      case Kw::BorderStyle:
        if (borderSide_) row_.border = true;
        break;
      case Kw::Pict:
        pic_ = PictState{};
        g.dest = Dest::Pict;
        break;
      // A PNG or JPEG word does not override Other, and Other discards any data already kept.
      case Kw::PngBlip: if (pic_.type != BlipType::Other) pic_.type = BlipType::Png; break;
      case Kw::JpegBlip: if (pic_.type != BlipType::Other) pic_.type = BlipType::Jpeg; break;
      case Kw::OtherBlip:
        pic_.type = BlipType::Other;
        pic_.pic.data = QByteArray();
        break;
      // Only the goal sizes and the scales are kept; pixel sizes come from decoding.
      case Kw::PicW: case Kw::PicH: break;
      // Goal sizes are clamped to 0..126720 twips, and scales to 1..10000 percent.
      case Kw::PicWGoal: pic_.pic.goalW = clampInt(n, 0, 31680 * 4); break;
      case Kw::PicHGoal: pic_.pic.goalH = clampInt(n, 0, 31680 * 4); break;
      case Kw::PicScaleX: pic_.pic.scaleX = clampInt(n, 1, 10000); break;
      case Kw::PicScaleY: pic_.pic.scaleY = clampInt(n, 1, 10000); break;
      case Kw::Bin: {
        // N raw bytes follow \binN, capped at the bytes that remain. Outside a picture they are
        // skipped unread.
        const qint64 len = has && n > 0 ? std::min<qint64>(n, end_ - p_) : 0;
        if (g.dest == Dest::Pict) pictBytes(p_, len);
        p_ += len;
        break;
      }
    }
  }

  // True while the characters after \uN are being dropped.
  bool fallback() {
    // Each call uses up one fallback character.
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  void paragraph() {
    // Only body groups end paragraphs. The event carries the current group's paragraph state.
    if (stack_.empty() || cur().dest != Dest::Body) return;
    flushText();
    paraHasContent_ = false;
    sink_.paragraphEnd(cur().p);
  }

  // ---- text ----

  void plainText() {
    Group &g = cur();
    // Inside a picture, text is hex data.
    if (g.dest == Dest::Pict) {
      pictHex();
      return;
    }
    const uchar *s = p_;
    while (p_ < end_ && kBytes.plain[*p_]) ++p_;
    if (p_ > s) {
      const qsizetype dropped = std::min<qsizetype>(skip_, p_ - s);
      skip_ -= int(dropped);
      s += dropped;
      if (s == p_) return;
      if (g.dest == Dest::Body) {
        // Plain ASCII ends any half-read double-byte pair.
        pendingLead_ = 0;
        if (g.c.hidden) return;
        prepareAppend();
        pend_.append(QLatin1StringView(reinterpret_cast<const char *>(s), p_ - s));
      } else {
        // In table destinations, each character goes through emitChar so that ';' separators are
        // seen.
        for (const uchar *q = s; q < p_; ++q) emitChar(*q);
      }
      return;
    }
    // A byte that is not plain text: a tab is emitted, a high byte is decoded through the code
    // page, and other control bytes are dropped.
    const uchar ch = *p_++;
    if (ch == '\t') {
      if (!fallback()) emitChar(u'\t');
    } else if (ch >= 0x80) {
      if (!fallback()) byte(ch);
    }
  }

  // The result is cached per font index. A font's \cpg wins over everything, then charset 2
  // (decoded with the 1252 table plus a bullet mapping), then another charset, and otherwise the
  // document code page. A font missing from the table uses the document code page.
  const CodePage *codePage(bool *symbol) {
    const int font = stack_.empty() ? -1 : cur().c.font;
    if (font != fontCache_) {
      fontCache_ = font;
      cacheSymbol_ = false;
      int cp = t_.ansiCp;
      const auto it = t_.fonts.constFind(font);
      if (it != t_.fonts.constEnd()) {
        if (it->codepage > 0) cp = it->codepage;
        else if (it->charset == 2) cacheSymbol_ = true;
        else if (it->charset >= 0) cp = codePageForCharset(it->charset, t_.ansiCp);
      }
      cachePage_ = CodePage::get(cacheSymbol_ ? 1252 : cp);
    }
    *symbol = cacheSymbol_;
    return cachePage_;
  }

  void byte(uchar b) {
    bool symbol = false;
    const CodePage *cp = codePage(&symbol);
    // In a DBCS page, a lead byte waits in pendingLead_ for its trail byte. Emitting with
    // resetLead false keeps that wait from being cleared.
    if (cp->isDbcs()) {
      if (pendingLead_) {
        const uchar lead = pendingLead_;
        pendingLead_ = 0;
        for (QChar c : cp->pair(lead, b)) emitChar(c.unicode(), false);
        return;
      }
      if (cp->isLeadByte(b)) {
        pendingLead_ = b;
        return;
      }
    }
    // In a charset-2 font, byte 0xB7 becomes U+2022.
    if (symbol && b == 0xB7) emitChar(0x2022, false);
    else emitChar(cp->byte(b), false);
  }

  void emitChar(char16_t c, bool resetLead = true) {
    if (resetLead) pendingLead_ = 0;
    if (stack_.empty()) return;
    // CR and LF become line separators and other control characters except tab are dropped. U+2029
    // also becomes a line separator, so paragraphs only ever come from paragraph().
    if (c < 0x20) {
      if (c == '\n' || c == '\r') c = 0x2028;
      else if (c != '\t') return;
    } else if (c == 0x2029) {
      c = 0x2028;
    } else if (c == 0xFFFC || c == 0xFDD0 || c == 0xFDD1) {
      c = 0xFFFD;
    }
    Group &g = cur();
    switch (g.dest) {
      case Dest::Body:
        if (g.c.hidden) return;
        prepareAppend();
        pend_.append(QChar(c));
        return;
      case Dest::FontTable:
        // A ';' ends the font name. Names are capped at 256 characters.
        if (c == ';') commitFontName();
        else if (fontName_.size() < 256) fontName_.append(QChar(c));
        return;
      case Dest::ColorTable:
        // In the colour table only ';' matters: it closes the current entry.
        if (c == ';') commitColor();
        return;
      case Dest::Pict:
        return;
    }
  }

  void prepareAppend() {
    const Group &g = cur();
    // A change of character state flushes the buffer, so each text() call carries one state.
    // lastPara_ tracks the paragraph of the latest content for finish().
    if (!pend_.isEmpty() && !(pendState_ == g.c)) flushText();
    if (pend_.isEmpty()) pendState_ = g.c;
    lastPara_ = g.p;
    paraHasContent_ = true;
  }

  void flushText() {
    if (pend_.isEmpty()) return;
    sink_.text(pend_, pendState_);
    pend_.clear();
  }

  // ---- tables of fonts and colours ----

  void commitFontName() {
    // The first name given for an index wins; later ones are ignored.
    if (fontName_.isEmpty()) return;
    if (fontEntry_ >= 0) {
      auto it = t_.fonts.find(fontEntry_);
      if (it != t_.fonts.end() && it->nome.isEmpty()) it->nome = fontName_.trimmed();
    }
    fontName_.clear();
  }

  // Each ';' appends one entry. For example, "{\colortbl;\red255\green0\blue0;}" gives index 0
  // "auto" and index 1 red. Entries past kMaxColors are ignored, but the channels are still reset.
  void commitColor() {
    if (t_.colors.size() < kMaxColors)
      t_.colors.append(colorHave_ ? QColor(colorR_, colorG_, colorB_) : QColor());
    colorHave_ = false;
    colorR_ = colorG_ = colorB_ = 0;
  }

  // ---- pictures ----

  bool tooBig() const { return pic_.size > kMaxPictureBytes; }
  // Data is kept only while pictures are wanted, the format is not Other and the size is within
  // the limit.
  bool keeping() const { return images_ && pic_.type != BlipType::Other && !tooBig(); }

  void pictHex() {
    while (p_ < end_) {
      const uchar ch = *p_;
      const int v = kBytes.hex[ch];
      if (v >= 0) {
        if (pic_.nibble < 0) {
          pic_.nibble = v;
        } else {
          ++pic_.size;
          // Once data is no longer kept, what was gathered is freed, but size keeps counting.
          if (keeping()) pic_.pic.data.append(char((pic_.nibble << 4) | v));
          else if (!pic_.pic.data.isEmpty()) pic_.pic.data = QByteArray();
          pic_.nibble = -1;
        }
        ++p_;
      } else if (ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t') {
        ++p_;
      } else {
        break;
      }
    }
    // A stray byte that is neither hex nor special is skipped. Otherwise run() would hand the same
    // byte to plainText() again and loop forever.
    if (p_ < end_ && *p_ != '\\' && *p_ != '{' && *p_ != '}') ++p_;  // junk
  }

  void pictBytes(const uchar *s, qint64 n) {
    if (n <= 0) return;
    pic_.size += n;
    // Without keeping, any data gathered so far is dropped.
    if (keeping()) pic_.pic.data.append(reinterpret_cast<const char *>(s), qsizetype(n));
    else pic_.pic.data = QByteArray();
  }

  void finishPicture() {
    // pic_ is reset so the next \pict starts clean.
    PictState st = std::move(pic_);
    pic_ = PictState{};
    // Pictures that are empty, not PNG or JPEG, not directly inside a body group, or hidden
    // produce no event.
    if (st.size == 0) return;
    if (st.type != BlipType::Png && st.type != BlipType::Jpeg) return;
    if (stack_.size() < 2 || stack_[stack_.size() - 2].dest != Dest::Body) return;
    if (cur().c.hidden) return;
    if (st.size > kMaxPictureBytes) {
      // The sink hears of a discarded picture only when pictures were asked for.
      if (images_)
        sink_.descartada(QStringLiteral("maior que %1 MB").arg(kMaxPictureBytes / (1024 * 1024)));
      return;
    }
    st.pic.jpeg = st.type == BlipType::Jpeg;
    // Flushing first places the image after the text that came before it.
    flushText();
    sink_.image(st.pic);
    // Uses the parent group's paragraph state, because the Pict group is still on the stack.
    lastPara_ = stack_[stack_.size() - 2].p;
    paraHasContent_ = true;
  }

  const uchar *p_;
  const uchar *end_;
  Sink &sink_;
  Tabelas &t_;
  const bool images_;

  std::vector<Group> stack_;
  size_t overflow_ = 0;  // groups opened past kMaxDepth
  // Set by \*; cleared by the next word or brace.
  bool ignorable_ = false;
  int skip_ = 0;         // \uN fallback characters still to drop
  // A DBCS lead byte waiting for its trail byte, or 0.
  uchar pendingLead_ = 0;

  // Body text not yet sent, all in the character state pendState_.
  QString pend_;
  CharState pendState_;
  ParaState lastPara_;
  // Whether text or a picture has arrived since the last paragraph, cell or row end.
  bool paraHasContent_ = false;

  int fontEntry_ = -1;
  QString fontName_;
  // The font index that cachePage_ and cacheSymbol_ were computed for; -2 means none.
  int fontCache_ = -2;
  bool cacheSymbol_ = false;
  const CodePage *cachePage_ = nullptr;
  // Channels of the colour table entry being read; colorHave_ marks that at least one channel was
  // given.
  bool colorHave_ = false;
  int colorR_ = 0, colorG_ = 0, colorB_ = 0;

  RowDef row_;
  CellDef cellDef_;
  // Whether a border side word has been read since the last \cellx or \trowd.
  bool borderSide_ = false;

  PictState pic_;
};

}  // namespace

// The parser reads rtf's bytes in place, so it lives only for the length of this call.
bool parse(const QByteArray &rtf, Sink &sink, Tabelas &tabelas, bool images) {
  Parser parser(rtf, sink, tabelas, images);
  parser.run();
  return true;
}

}  // namespace TRtfInterno
