/*
 * Converts between code pages and Unicode for RTF text. CodePage::get hands out one shared,
 * mutex-guarded instance per code page, and unsupported numbers are folded into 1252 first. Each
 * instance builds a 256-entry single-byte table starting from the built-in 1252 mapping. For other
 * pages it overwrites the upper half from Qt's decoder, and for double-byte pages it marks lead
 * bytes, whose characters pair() decodes together with the trail byte. codePageForCharset turns
 * RTF \fcharset numbers into code pages, and cp1252Byte does the reverse mapping the writer needs.
 */
#include "uRtfInterno.h"

#include <QMutex>
#include <QStringDecoder>

#include <map>

namespace TRtfInterno {

namespace {

// 0x80..0x9F of code page 1252; the rest is Latin-1. Unassigned bytes keep
// their value, as Windows does.
constexpr char16_t k1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the decoder name Qt expects for a code page. An empty result marks the page as
// unsupported, and get then substitutes 1252.
QByteArray decoderName(int cp) {
  switch (cp) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 866: return "IBM866";
    case 10000: return "macintosh";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "EUC-KR";
    case 950: return "Big5";
    default: break;
  }
  if (cp >= 1250 && cp <= 1258) return "windows-" + QByteArray::number(cp);
  if (cp == 874) return "windows-874";
  return QByteArray();
}

bool isDbcsPage(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

}  // namespace

// The table starts as 1252: Latin-1, plus the built-in 0x80..0x9F block. Page 1252 needs nothing
// more.
CodePage::CodePage(int cp) : numero_(cp), dbcs_(isDbcsPage(cp)), nome_(decoderName(cp)) {
  for (int b = 0; b < 256; ++b) table_[b] = char16_t(b);
  for (int b = 0x80; b < 0xA0; ++b) table_[b] = k1252Alto[b - 0x80];
  if (cp == 1252) return;
  QStringDecoder probe(nome_.constData(), QStringDecoder::Flag::Stateless);
  // Without a working decoder, the object reports 1252 and keeps the 1252 table already filled in,
  // so callers still get a usable mapping.
  if (!probe.isValid()) {  // Qt without ICU: stay with 1252
    numero_ = 1252;
    dbcs_ = false;
    return;
  }
  for (int b = 0x80; b < 256; ++b) {
    if (dbcs_) {
      // Lead-byte ranges: Shift_JIS uses two separate ranges, and the other double-byte pages use
      // 0x81..0xFE.
      if (cp == 932) lead_[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      else lead_[b] = b >= 0x81 && b <= 0xFE;
    }
    // A lone lead byte does not decode to a character, so its table entry stays as the 1252 value.
    // The character is decoded later through pair().
    if (lead_[b]) continue;
    QStringDecoder d(nome_.constData(), QStringDecoder::Flag::Stateless);
    const char c = char(b);
    const QString s = d.decode(QByteArrayView(&c, 1));
    // Any byte that does not decode to exactly one UTF-16 unit becomes U+FFFD.
    table_[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
  }
}

// Unknown pages are mapped to 1252 before the lookup, so they all share the 1252 entry. Entries
// are never removed, so the returned pointer stays valid for the life of the program.
const CodePage *CodePage::get(int cp) {
  static QMutex mutex;
  static std::map<int, std::unique_ptr<CodePage>> cache;
  if (decoderName(cp).isEmpty()) cp = 1252;
  QMutexLocker lock(&mutex);
  auto &slot = cache[cp];
  if (!slot) slot.reset(new CodePage(cp));
  return slot.get();
}

QString CodePage::pair(uchar lead, uchar trail) const {
  QStringDecoder d(nome_.constData(), QStringDecoder::Flag::Stateless);
  const char bytes[2] = {char(lead), char(trail)};
  QString s = d.decode(QByteArrayView(bytes, 2));
  // An empty decode becomes U+FFFD. A valid pair may return more than one UTF-16 unit.
  return s.isEmpty() ? QString(QChar(0xFFFD)) : s;
}

// Any charset not listed here falls back to ansiCp, the document's \ansicpg page.
int codePageForCharset(int charset, int ansiCp) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return ansiCp;
  }
}

int cp1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (k1252Alto[i] == c && c >= 0x100) return 0x80 + i;
  return -1;
}

}  // namespace TRtfInterno
