#include "platform/text/EncodingCheck.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/text/Cp932.h"

namespace cp932 {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool HasNonAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

bool Between(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// How the bytes read as UTF-8: whether they are valid (no overlong forms,
// no surrogates, nothing above U+10FFFF; with `cutTail` a sequence the end
// cuts short is left out, neither valid nor invalid), and the characters of
// the whole sequences that are not ASCII, each with its place.
struct Utf8Reading {
  bool Valid = true;
  struct Char {
    char32_t Code;
    size_t Begin, End;
  };
  std::vector<Char> Chars;
};

Utf8Reading ReadAsUtf8(std::string_view s, bool cutTail) {
  Utf8Reading r;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (Between(b, 0xC2, 0xDF)) len = 2;
    else if (b == 0xE0) len = 3, lo = 0xA0;
    else if (b == 0xED) len = 3, hi = 0x9F;
    else if (Between(b, 0xE1, 0xEF)) len = 3;
    else if (b == 0xF0) len = 4, lo = 0x90;
    else if (b == 0xF4) len = 4, hi = 0x8F;
    else if (Between(b, 0xF1, 0xF3)) len = 4;
    else return r.Valid = false, r;
    char32_t code = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= n) {
        r.Valid = cutTail;
        return r;
      }
      if (!Between(p[i + k], k == 1 ? lo : 0x80, k == 1 ? hi : 0xBF)) return r.Valid = false, r;
      code = code << 6 | (p[i + k] & 0x3F);
    }
    r.Chars.push_back({code, i, i + len});
    i += len;
  }
  return r;
}

// What a Unicode character is, for telling text from bytes that merely
// decode: the scripts of the two-byte UTF-8 characters, which text in one
// language does not mix; `kSymbol` the no-break space and the signs of
// Latin-1 (U+00A0 to ¿, × and ÷), the combining marks, variation
// selectors and the replacement mark, which any text may hold; `kWide` the
// characters of three and four bytes that text is written in, `kKana` the
// Japanese marks and kana among them; `kOdd` what ordinary text hardly
// holds at all.
enum Script { kSymbol, kLatin, kGreek, kCyrillic, kArmenian, kHebrew, kArabic, kWide, kKana, kOdd };

Script ScriptOf(char32_t c) {
  if (c >= 0xA0 && c <= 0xBF) return kSymbol;
  if (c >= 0xC0 && c <= 0x24F) return c == 0xD7 || c == 0xF7 ? kSymbol : kLatin;
  if (c >= 0x370 && c <= 0x3FF) return kGreek;
  if (c >= 0x400 && c <= 0x52F) return kCyrillic;
  if (c >= 0x531 && c <= 0x58F) return kArmenian;
  if (c >= 0x5D0 && c <= 0x5F4) return kHebrew;
  if (c >= 0x600 && c <= 0x6FF) return kArabic;
  if (c >= 0x300 && c <= 0x36F) return kSymbol;  // combining marks, on letters of any script
  if (c < 0x800) return kOdd;  // C1 controls, phonetic signs, rarer scripts
  if (c >= 0x1E00 && c <= 0x1EFF) return kLatin;  // Vietnamese and other accented letters
  if ((c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFFD) return kSymbol;  // variation selectors, the replacement mark
  if (c >= 0x3000 && c <= 0x30FF) return kKana;  // the marks and kana of Japanese text
  // Three and four bytes: what text is written in.
  const bool common = (c >= 0x2000 && c <= 0x2BFF) ||   // punctuation, arrows, maths, boxes, signs
                      (c >= 0x3000 && c <= 0x9FFF) ||   // CJK marks, kana, kanji
                      (c >= 0xAC00 && c <= 0xD7A3) ||   // Hangul
                      (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility kanji
                      (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width and half-width forms
                      (c >= 0xE00 && c <= 0xE7F) ||     // Thai
                      (c >= 0x1F000 && c <= 0x1FAFF) || // emoji
                      (c >= 0x20000 && c <= 0x3134F);   // rarer kanji
  return common ? kWide : kOdd;
}

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether valid UTF-8 reads as text. Code page 932 text can be valid UTF-8
// too, mostly half-width katakana, whose pairs read as letters of random
// scripts, and kana or kanji beside them. C1 controls, which no text holds,
// make it no UTF-8 text at all, but where one follows Â or Ã: that is a
// Latin-1 letter or sign encoded twice (Ã³ for ó), which UTF-8 text
// converted once too often holds. Bytes that hold characters code page 932
// refuses (`cp932Refused`) are UTF-8 outright; so are several characters,
// not all made of half-width-katakana bytes, whatever scripts they mix: three
// when one of them has three bytes or four, else six (half-width katakana
// beside kana read as two-byte letters of any script). Fewer characters,
// where a Shift-JIS reading is as likely, must be letters of one script,
// two at least, or hold one Japanese mark or kana, or two characters of
// three bytes or four; one is enough where the Shift-JIS reading puts
// half-width katakana beside a double-byte character (`cp932Odd`).
// Bytes that all read as half-width katakana are UTF-8 only as Latin text:
// Latin letters and the signs of Latin-1, and among them two letters of
// Latin-1 or Latin Extended-A (ż) inside words (a run of one or two beside
// an ASCII letter or digit, or a word of one letter, IsOneLetterWord), or a
// pair of guillemets, « and » each on its own among ASCII (as around
// "%s"), which half-width katakana hardly are; or Latin-1 letters and
// common signs alone, every run of them in a word (as "café" or "25 °C").
// With `cutTail` the last character does not count: in another reading the
// end may cut it short.
constexpr size_t kWholeUtf8Wide = 3, kWholeUtf8 = 6, kLatinLettersInWords = 2;

// The Latin-1 characters whose UTF-8 is made of half-width-katakana bytes
// that text in Latin letters holds: the small accented letters (but ÷) and
// the signs £ § © « ® ° ± ² ³ µ » ¼ ½ ¾.
bool IsCommonLatin1(char32_t c) {
  if (c >= 0xE1 && c <= 0xFF) return c != 0xF7;
  switch (c) {
    case 0xA3: case 0xA7: case 0xA9: case 0xAB: case 0xAE: case 0xB0: case 0xB1: case 0xB2:
    case 0xB3: case 0xB5: case 0xBB: case 0xBC: case 0xBD: case 0xBE:
      return true;
    default:
      return false;
  }
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The accented letters that are words of their own: é (Portuguese "is"),
// è (Italian "is"), ó (Spanish "or" between figures).
bool IsOneLetterWord(char32_t c) { return c == 0xE9 || c == 0xE8 || c == 0xF3; }

// Whether the run of non-ASCII bytes [from, to) is a word of its own
// between ASCII words: a space on each side (or the end of the text after
// it) and a letter beyond the space before.
bool IsWordOfItsOwn(std::string_view s, size_t from, size_t to) {
  const bool before = from >= 2 && s[from - 1] == ' ' && IsAsciiLetter(s[from - 2]);
  const bool after = to == s.size() || s[to] == ' ' || s[to] == ',' || s[to] == '.' || s[to] == '\n' || s[to] == '\r';
  return before && after;
}

bool ReadsAsUtf8Text(const Utf8Reading& u, std::string_view s, bool cp932Refused, bool cp932Odd, bool cutTail) {
  size_t count = u.Chars.size();
  if (cutTail && count > 0 && u.Chars.back().End == s.size()) --count;
  if (!u.Valid || count == 0) return false;
  auto twiceEncoded = [&](size_t k) {
    return k > 0 && u.Chars[k - 1].End == u.Chars[k].Begin && (u.Chars[k - 1].Code == 0xC2 || u.Chars[k - 1].Code == 0xC3);
  };
  bool onlyKanaBytes = true, anyLong = false;
  for (size_t k = 0; k < count; ++k) {
    const Utf8Reading::Char& c = u.Chars[k];
    if (c.Code < 0xA0 && !twiceEncoded(k)) return false;  // C1 controls
    anyLong = anyLong || c.End - c.Begin > 2;
    for (size_t i = c.Begin; i < c.End; ++i)
      onlyKanaBytes = onlyKanaBytes && Between(static_cast<unsigned char>(s[i]), 0xA1, 0xDF);
  }
  if (cp932Refused) return true;
  if (!onlyKanaBytes && count >= (anyLong ? kWholeUtf8Wide : kWholeUtf8)) return true;
  Script script = kSymbol;
  size_t wide = 0, letters = 0, latinInWords = 0;
  bool kana = false, latin1InWords = true, leftGuillemet = false, rightGuillemet = false;
  for (size_t k = 0; k < count;) {
    // One run of characters that are not ASCII.
    size_t end = k + 1;
    while (end < count && u.Chars[end].Begin == u.Chars[end - 1].End) ++end;
    const size_t from = u.Chars[k].Begin, to = u.Chars[end - 1].End;
    const bool inWord =
        (end - k <= 2 && ((from > 0 && IsAsciiLetterOrDigit(s[from - 1])) || (to < s.size() && IsAsciiLetterOrDigit(s[to])))) ||
        (end - k == 1 && IsOneLetterWord(u.Chars[k].Code) && IsWordOfItsOwn(s, from, to));
    if (end - k == 1) {
      leftGuillemet = leftGuillemet || u.Chars[k].Code == 0xAB;
      rightGuillemet = rightGuillemet || u.Chars[k].Code == 0xBB;
    }
    for (; k < end; ++k) {
      const char32_t c = u.Chars[k].Code;
      latin1InWords = latin1InWords && inWord && IsCommonLatin1(c);
      const Script sc = c < 0xA0 ? kSymbol : ScriptOf(c);  // C1 here stands for the second half of a letter
      if (sc == kOdd) return false;
      if (sc == kKana) kana = true;
      if (sc == kWide || sc == kKana || (sc == kSymbol && c >= 0x800)) ++wide;
      if (sc == kWide || sc == kKana || sc == kSymbol) continue;
      if (script != kSymbol && sc != script) return false;
      script = sc;
      ++letters;
      if (inWord && sc == kLatin && c <= 0x17F) ++latinInWords;  // Latin-1 and Extended-A
    }
  }
  if (onlyKanaBytes)
    return latin1InWords || latinInWords >= kLatinLettersInWords || (leftGuillemet && rightGuillemet);
  const size_t needed = cp932Odd ? 1 : 2;
  if (wide > 0) return kana || wide >= needed;
  return letters >= needed;
}

// ISO-2022-JP: seven-bit bytes with an escape that designates a double-byte
// set (ESC $ @, ESC $ B, ESC $ ( D ...).
bool IsIso2022Jp(std::string_view s) {
  if (HasNonAscii(s)) return false;
  for (size_t i = 0; i + 2 < s.size(); ++i)
    if (s[i] == '\x1B' && s[i + 1] == '$' && (s[i + 2] == '@' || s[i + 2] == 'B' || s[i + 2] == '('))
      return true;
  return false;
}

// How the bytes read as EUC-JP: whether every character is one EUC-JP
// has (glibc's EUC-JP, and the NEC row 13 that Windows writes), how many
// characters there are, and how many of them are kana (rows 0xA4, 0xA5) or
// the common marks (row 0xA1), which make up much of any Japanese text.
struct EucJpReading {
  bool Valid = true;
  size_t Chars = 0;
  size_t Kana = 0;
  size_t Marks = 0;
};

// Whether glibc's EUC-JP holds the character `c` (two or three bytes).
bool EucJpDefined(iconv_t cd, std::string_view c) {
  char out[8];
  char* ip = const_cast<char*>(c.data());
  size_t il = c.size();
  char* op = out;
  size_t ol = sizeof out;
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return ok;
}

EucJpReading ReadAsEucJp(std::string_view s, bool cutTail) {
  EucJpReading r;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  auto high = [&](size_t i) { return i < n && Between(p[i], 0xA1, 0xFE); };
  iconv_t cd = iconv_open("UTF-8", "EUC-JP");
  for (size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    size_t len;
    bool ok;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b == 0x8E) {  // half-width katakana
      len = 2;
      ok = i + 1 < n && Between(p[i + 1], 0xA1, 0xDF);
    } else if (b == 0x8F) {  // JIS X 0212
      len = 3;
      ok = high(i + 1) && high(i + 2);
    } else if (Between(b, 0xA1, 0xFE)) {
      len = 2;
      ok = high(i + 1);
    } else {
      r.Valid = false;
      break;
    }
    if (!ok) {
      // A character the end of an incomplete opening cuts short.
      bool cut = cutTail && i + len > n;
      for (size_t k = i + 1; cut && k < n; ++k) cut = high(k);
      if (!cut) r.Valid = false;
      break;
    }
    if (b != 0xAD && cd != reinterpret_cast<iconv_t>(-1) && !EucJpDefined(cd, s.substr(i, len))) {
      r.Valid = false;
      break;
    }
    // The last character of an incomplete opening may be cut in another
    // reading: it does not count.
    if (!cutTail || i + len < n) {
      ++r.Chars;
      if (b == 0xA4 || b == 0xA5) ++r.Kana;
      if (b == 0xA1) ++r.Marks;
    }
    i += len;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  return r;
}

// How the bytes read as code page 932: how many characters code page 932
// does not hold (with `cutTail` a lead byte the end leaves alone does not
// count); how many have a lead byte 81-9F: kana, marks, the kanji of the
// first level and, from 98 9F on, the first of the second level, the bulk of
// Japanese text and rare in anything else read so;
// whether a half-width katakana stands right next to a double-byte
// character, which Japanese text hardly does and EUC-JP kanji read so do;
// and whether a run of half-width characters after ASCII (or a short word
// at the start) begins with one of the marks ｡｣､･ (A1, A3, A4, A5), which
// follow words, as EUC-JP kana and marks (rows A1, A4, A5) read so. A
// mark repeated (･･･) is not counted: half-width text writes an ellipsis
// so.
struct Cp932Reading {
  size_t Refused = 0;
  size_t Common = 0;
  bool KanaByDouble = false;
  bool MarkFirst = false;
};

// Whether the text begins with a word of two or four half-width bytes that
// ASCII follows, as one or two EUC-JP kana do ("と command2", "キー"); a
// longer run of half-width katakana that begins with a mark is no evidence.
bool ShortWordFirst(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && Between(static_cast<unsigned char>(s[n]), 0xA1, 0xDF)) ++n;
  return (n == 2 || n == 4) && n < s.size() && static_cast<unsigned char>(s[n]) < 0x80;
}

Cp932Reading ReadAsCp932(std::string_view s, bool cutTail) {
  Cp932Reading r;
  size_t last = 0;  // where the last character starts
  int before = 0;    // the kind of the character before: 0 other, 1 half-width katakana, 2 double-byte
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = CharLength(s, i);
    if (len == 2 && b <= 0x9F) ++r.Common;
    const bool whole = len == 2 || !cutTail || i + 1 < s.size();
    const int kind = len == 2 ? 2 : Between(b, 0xA1, 0xDF) ? 1 : 0;
    if (whole && kind != 0 && before != 0 && kind != before) r.KanaByDouble = true;
    if (kind == 1 && before == 0 && (b == 0xA1 || b == 0xA3 || b == 0xA4 || b == 0xA5) &&
        i + (cutTail ? 2 : 1) < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0xA1 && s[i + 1] != s[i] &&
        (i > 0 || ShortWordFirst(s)))
      r.MarkFirst = true;
    before = kind;
    last = i;
    i += static_cast<size_t>(len);
  }
  if (cutTail && last + 1 == s.size() && IsLeadByte(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::string utf8;
  r.Refused = ToUtf8Counting(s, utf8);
  return r;
}

// The detector's name for the bytes, or empty when it knows none.
std::string DetectorName(std::string_view s) {
  uchardet_t detector = uchardet_new();
  if (!detector) return std::string();
  std::string name;
  if (uchardet_handle_data(detector, s.data(), s.size()) == 0) {
    uchardet_data_end(detector);
    if (const char* cs = uchardet_get_charset(detector)) name = cs;
  }
  uchardet_delete(detector);
  return name;
}

// Whether a UTF-16 unit is a character that text holds: any printable
// character of the Basic Multilingual Plane, the tab and line ends too; not
// the other controls, a surrogate on its own (pairs are taken before), the
// private-use area or a noncharacter.
bool IsTextUnit(char32_t u) {
  if (u < 0x20) return u == '\t' || u == '\n' || u == '\r' || u == '\f';
  if (u >= 0x7F && u <= 0x9F) return false;
  if (u >= 0xD800 && u <= 0xF8FF) return false;
  if (u >= 0xFDD0 && u <= 0xFDEF) return false;
  return u < 0xFFFE;
}

// Whether every NUL of the bytes stands in a line end, where code page 932
// text gets one written into it: after the LF or CR that ends the bytes
// (the NUL of a C string), or between CR and LF; and whether the bytes
// without those NULs read as code page 932 with nothing refused and no
// control byte but tab, line ends and form feed.
bool Cp932WithNulsInLineEnds(std::string_view s) {
  std::string rest;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\0') {
      rest += s[i];
      continue;
    }
    const bool last = i + 1 == s.size() && i > 0 && (s[i - 1] == '\n' || s[i - 1] == '\r');
    const bool inCrLf = i > 0 && i + 1 < s.size() && s[i - 1] == '\r' && s[i + 1] == '\n';
    if (!last && !inCrLf) return false;
  }
  for (size_t i = 0; i < rest.size(); i += static_cast<size_t>(CharLength(rest, i))) {
    const auto b = static_cast<unsigned char>(rest[i]);
    if ((b < 0x20 || b == 0x7F) && b != '\t' && b != '\n' && b != '\r' && b != '\f') return false;
  }
  std::string utf8;
  return ToUtf8Counting(rest, utf8) == 0;
}

// Whether every unit of the bytes read as UTF-16 (`high` 1 little-endian)
// is a character code page 932 holds.
bool AllInCp932(std::string_view s, int high) {
  std::u16string units;
  for (size_t i = 0; i + 1 < s.size(); i += 2)
    units += static_cast<char16_t>(static_cast<unsigned char>(s[i + high]) << 8 | static_cast<unsigned char>(s[i + 1 - high]));
  std::string out;
  return FromUtf16Counting(units, out) == 0;
}

bool InCp932(char16_t unit) {
  std::string out;
  return FromUtf16Counting(std::u16string_view(&unit, 1), out) == 0;
}

// UTF-16 without a byte-order mark, told by its units: one NUL at least
// (the high byte of an ASCII unit, the low byte of a few kanji), no zero
// unit, nine in ten units characters that text holds (IsTextUnit). That
// much code page 932 and ASCII text with a stray NUL also shows, its byte
// pairs reading as kanji or Hangul; so the units must also be what only
// UTF-16 text gives:
// - a file that ends in a line end;
// - a quarter of its units ASCII, Japanese marks and kana, or full-width
//   forms, among them a kana or mark whose low byte is no ASCII (a letter
//   before the digit 0 reads as one of the rest), or three ASCII units in a
//   row;
// - letters of an alphabet beyond Latin-1 (U+0100 to U+1FFF: Greek,
//   Cyrillic, Hebrew, Arabic, the Indic scripts, Georgian ...), two at
//   least and half of them in one block of 256, which with the units of
//   Latin-1 make up nine in ten units, and
//   an ASCII unit (a space, a line end) among them: the letters' high bytes
//   are control bytes, which text in a byte encoding does not hold every
//   other byte.
// Units whose two bytes are both ASCII other than the digit 0 (kana have 30
// for their high byte) are how ASCII text reads, and a table of strings
// shows ASCII units too, where a NUL stands beside a byte, three in a row
// after strings of one letter: so those ASCII units count only where such
// pairs are at most half the other units. When three in four units are
// such pairs, the text is not UTF-16; nor is text that holds the bytes
// CR LF side by side, which UTF-16 line ends never do, or CR NUL LF where
// the reading does not take CR and LF as units (a NUL written into a line
// end of code page 932 text). Nor is code page 932 text whose NULs were
// written into its line ends (Cp932WithNulsInLineEnds: LF NUL reads as a
// UTF-16LE line end, CR NUL LF as a UTF-16BE one after a unit that ends in
// CR), unless every unit of the reading is a character of code page 932
// too, as in a line of kanji, where the two readings are alike. Where both
// readings pass, the one with more text units wins, and of two alike the
// one that ends in a line end. "UTF-16LE", "UTF-16BE" or empty.
std::string Utf16Order(std::string_view s, bool complete) {
  const void* firstNul = std::memchr(s.data(), '\0', s.size());
  if (firstNul == nullptr) return std::string();
  if (complete && s.size() % 2 != 0) return std::string();
  if (s.find("\r\n") != std::string_view::npos) return std::string();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const bool nulsInLineEnds = Cp932WithNulsInLineEnds(s);
  // CR NUL LF rules out a reading that does not take the CR and the LF as
  // units of their own, unless the unit it puts the CR in (big-endian) or
  // the LF in (little-endian) is a letter of an alphabet (č is 01 0D), whose
  // high byte text in a byte encoding does not hold before a line end, or
  // a kanji of code page 932 (不 is 4E 0D).
  auto letterOrKanji = [](unsigned char highByte, char low) {
    return highByte < 0x20 || InCp932(static_cast<char16_t>(highByte << 8 | low));
  };
  bool crNulLf[2] = {true, true};  // [high]
  constexpr std::string_view kCrNulLf("\r\0\n", 3);
  for (size_t j = s.find(kCrNulLf); j != std::string_view::npos; j = s.find(kCrNulLf, j + 1)) {
    if (j % 2 == 1 && p[j - 1] != 0) crNulLf[0] = crNulLf[0] && letterOrKanji(p[j - 1], '\r');
    if (j % 2 == 0) crNulLf[0] = false;
    if (j % 2 == 0 && j + 3 < s.size() && p[j + 3] != 0) crNulLf[1] = crNulLf[1] && letterOrKanji(p[j + 3], '\n');
    if (j % 2 == 1) crNulLf[1] = false;
  }
  auto isAscii = [](char32_t u) { return (u >= 0x20 && u < 0x7F) || u == '\t' || u == '\n' || u == '\r'; };
  auto printable = [](char32_t b) { return b >= 0x20 && b < 0x7F; };
  size_t best = 0;  // twice the text units, and one for a line end last
  std::string name;
  for (int high = 0; high < 2; ++high) {  // where the high byte stands: 1 little-endian
    if (!crNulLf[high]) continue;
    size_t units = 0, text = 0, marked = 0, pairs = 0, asciiRun = 0, ascii = 0, latin1 = 0, alphabet = 0;
    std::array<size_t, 0x20> blocks{};  // alphabet units by their high byte
    bool kana = false, words = false, lineEnd = false;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      const char32_t u = static_cast<char32_t>(p[i + high] << 8 | p[i + 1 - high]);
      ++units;
      if (u == 0) return std::string();
      lineEnd = u == '\n' || u == '\r';
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
        const char32_t low = static_cast<char32_t>(p[i + 2 + high] << 8 | p[i + 3 - high]);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          ++text, i += 2;  // a character beyond U+FFFF
          asciiRun = 0;
          continue;
        }
      }
      if (printable(u >> 8) && printable(u & 0xFF) && (u >> 8) != '0') ++pairs;
      asciiRun = isAscii(u) ? asciiRun + 1 : 0;
      words = words || asciiRun >= 3;
      if (!IsTextUnit(u)) continue;
      ++text;
      if (u < 0x100) ++latin1;
      if (u >= 0x100 && u < 0x2000) ++alphabet, ++blocks[u >> 8];
      if (isAscii(u)) {
        ++marked, ++ascii;
      } else if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0xFF01 && u <= 0xFFEF)) {
        ++marked;
        const bool kanaOrMark = (u >= 0x3001 && u <= 0x300D) || (u >= 0x3041 && u <= 0x30FA);
        kana = kana || (kanaOrMark && !printable(u & 0xFF));
      }
    }
    const bool unitsOfText = text * 10 >= units * 9 && pairs * 4 < units * 3;
    const bool asciiWords = words && pairs * 2 <= units - marked;
    const size_t mainBlock = *std::max_element(blocks.begin(), blocks.end());
    const bool alphabetText =
        mainBlock >= 2 && mainBlock * 2 >= alphabet && ascii > 0 && (alphabet + latin1) * 10 >= units * 9;
    const bool utf16Only = (complete && lineEnd) || (marked * 4 >= units && (kana || asciiWords)) || alphabetText;
    const size_t score = text * 2 + (lineEnd ? 1 : 0);
    if (unitsOfText && utf16Only && score > best && !(nulsInLineEnds && !AllInCp932(s, high))) {
      best = score;
      name = high == 1 ? "UTF-16LE" : "UTF-16BE";
    }
  }
  return name;
}

// Binary data: control bytes that text does not hold (NUL included; tab,
// line ends, vertical tab, form feed, escape and the old end-of-file mark
// not), at least two and one in a hundred bytes, wherever they stand. A run
// of NULs counts once: text padded with zeros is text that ends at the
// first.
bool LooksBinary(std::string_view s) {
  size_t controls = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0 && i > 0 && s[i - 1] == '\0') continue;
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' && b != 0x1A && b != 0x1B) ||
        b == 0x7F)
      ++controls;
  }
  return controls >= 2 && controls * 100 >= s.size();
}

}  // namespace

std::string ForeignEncoding(std::string_view bytes, bool complete) {
  // Byte-order marks, looked for before the NUL cut (UTF-16 and UTF-32 hold
  // NULs). Code page 932 has no character that begins with FE or FF.
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return "UTF-8 (BOM 付き)";
  if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4))) return "UTF-32LE";
  if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4))) return "UTF-32BE";
  if (StartsWith(bytes, "\xFF\xFE")) return "UTF-16LE";
  if (StartsWith(bytes, "\xFE\xFF")) return "UTF-16BE";
  // The whole opening, past any NUL, tells UTF-16 and binary data.
  if (std::string name = Utf16Order(bytes, complete); !name.empty()) return name;
  if (LooksBinary(bytes)) return kBinaryData;

  std::string_view text = bytes;
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    text = text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data()));
    complete = true;  // the load reads nothing after the NUL
  }
  if (!HasNonAscii(text)) return IsIso2022Jp(text) ? "ISO-2022-JP" : std::string();
  // Each reading leaves out a character the end of an incomplete opening
  // cuts short: it is evidence of nothing.
  const bool cutTail = !complete;
  const Cp932Reading sjis = ReadAsCp932(text, cutTail);
  const Utf8Reading utf8 = ReadAsUtf8(text, cutTail);
  if (ReadsAsUtf8Text(utf8, text, sjis.Refused > 0, sjis.KanaByDouble, cutTail)) return "UTF-8";

  const EucJpReading euc = ReadAsEucJp(text, cutTail);
  // Japanese text in EUC-JP is rich in kana and marks; other text that
  // merely fits EUC-JP (half-width katakana in code page 932, Korean) reads
  // as kanji there.
  const bool eucKana = euc.Valid && euc.Kana >= 2 && (euc.Kana + euc.Marks) * 3 >= euc.Chars;

  // EUC-JP text often fits code page 932 too: its bytes A1-FE read as
  // half-width katakana and kanji of lead byte E0 and above. Bytes that fit
  // both are code page 932 unless they read as kana in EUC-JP, or hold
  // something code page 932 lacks. Half-width katakana beside kanji or
  // after a mark in code page 932 tell EUC-JP only with a kana or mark in
  // the EUC-JP reading, or kWeakEucKanji kanji at least: runs of half-width
  // katakana read as a kanji or two.
  constexpr size_t kWeakEucKanji = 4;
  const bool cp932Hint =
      (sjis.KanaByDouble || sjis.MarkFirst) && (euc.Kana + euc.Marks > 0 || euc.Chars >= kWeakEucKanji);
  if (euc.Valid && (eucKana || cp932Hint || sjis.Refused > 0)) {
    // Other encodings of the EUC kind fit as well; the detector tells them.
    const std::string name = DetectorName(text);
    const bool otherEuc =
        name == "EUC-KR" || name == "UHC" || name == "GB18030" || name == "EUC-TW" || name == "BIG5";
    return otherEuc && !eucKana ? name : "EUC-JP";
  }
  if (sjis.Refused == 0) return std::string();
  // Some bytes are no code page 932 character: a damaged Shift-JIS file,
  // which still reads as Japanese (four common characters at least for
  // each refused one), or text in another encoding, which the detector
  // names. A name the bytes contradict is not given (the readings above
  // have ruled out UTF-8, EUC-JP and the Japanese encodings): bytes the
  // detector cannot name are told as no Shift-JIS all the same.
  if (sjis.Common >= 4 * sjis.Refused) return std::string();
  std::string_view tail = text;
  for (int k = 0; cutTail && k < 3 && !tail.empty() && static_cast<unsigned char>(tail.back()) >= 0x80; ++k)
    tail.remove_suffix(1);
  const std::string name = DetectorName(tail);
  if (name.empty() || name == "SHIFT_JIS" || name == "ASCII" || name == "UTF-8" || name == "EUC-JP" ||
      name == "ISO-2022-JP" || name.rfind("UTF-", 0) == 0)
    return kNotCodePage932;
  return name;
}

}  // namespace cp932
