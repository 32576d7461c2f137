// The encoding check over real text: the corpus of bench/make-real-corpus.sh
// (Japanese documentation, the installed translations, man pages of other
// languages) converted to the encodings a file may come in and cut into
// lines, paragraphs, messages and larger pieces, and binary files: the ELF
// programs of one folder (--elf, /usr/bin), the gzip and PNG files under
// another (--data, /usr/share). Prints per kind (source, encoding, cut) the
// pieces checked, the share named right, the share opened without a word,
// and for code page 932 the false alarms per million; then the time of the
// check over full openings (median, max).
//
//   encoding_real_bench CORPUS [--elf DIR] [--data DIR] [--sample N] [--jobs N]
//                       [--show N] [--verdicts FILE] [--base FILE --base-name NAME]
//
// --verdicts writes every piece's verdict and the timings to FILE instead of
// printing the table; --base reads such a file, written by this program
// built against another version of the check, and prints its column beside
// (the pieces are the same: the same corpus, cut and sampled the same way).
// A row whose share named right is below the base's is marked '<', above it
// '>'; its "lost" column counts the pieces the base named right and this
// tree does not, step backs that a better share can hide. --show prints up
// to N pieces of each kind named wrongly, those the base named right first.
//
// Named right: code page 932 text "" (no word), UTF-8 "UTF-8", EUC-JP
// "EUC-JP", ISO-2022-JP "ISO-2022-JP", UTF-16 without a mark its byte order
// "UTF-16LE" or "UTF-16BE", text with a byte-order mark the mark's name,
// binary files binary data, and Latin-1 or KOI8-R text any name at all (the
// check cannot tell 8-bit encodings apart, only that it is no code page
// 932). A piece whose bytes are all printable ASCII, tabs and line ends
// reads the same in every one of these encodings and is left out of its
// kind (counted in the "ascii" column); repeated pieces are checked once.
#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/text/EncodingCheck.h"

namespace {

constexpr size_t kOpening = cp932::kEncodingCheckBytes;

struct Options {
  std::string Corpus, ElfDir = "/usr/bin", DataDir = "/usr/share", VerdictsOut, BaseIn, BaseName = "BASE";
  size_t Sample = 20000;
  unsigned Jobs = 4;
  size_t Show = 0;
};

std::string ReadFile(const std::string& path, size_t limit = std::string::npos, size_t* size = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::string s;
  if (!in) return s;
  in.seekg(0, std::ios::end);
  const size_t total = static_cast<size_t>(in.tellg());
  in.seekg(0);
  s.resize(std::min(total, limit));
  in.read(s.data(), static_cast<std::streamsize>(s.size()));
  if (size) *size = total;
  return s;
}

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One conversion through glibc's iconv; nullopt when a character has no
// form in `to` or the input is not valid `from`. Ends in the initial shift
// state (ISO-2022-JP returns to ASCII).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "encoding_real_bench: iconv cannot convert %s to %s\n", from, to);
      std::exit(1);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> operator()(const std::string& in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 16, '\0');
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    char* op = out.data();
    size_t ol = out.size();
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - ol);
    return out;
  }

 private:
  iconv_t cd_;
};

bool ValidUtf8(const std::string& s) {
  static thread_local Converter check("UTF-8", "UTF-8");
  return check(s).has_value();
}

// FNV-1a, 64 bits: the sample's seed and the fingerprint of a kind's pieces,
// the same in every build of this program.
uint64_t Fnv(const std::string& bytes, uint64_t h = 0xCBF29CE484222325ull) {
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

// Printable ASCII, tabs and line ends: the same text in every encoding here.
bool SaysNothing(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c >= 0x7F || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
  return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

// A paragraph ends at a blank line or a roff paragraph request (.PP, .SH,
// ...), and after kMaxParagraphLines lines.
constexpr size_t kMaxParagraphLines = 40;

bool ParagraphBreak(const std::string& line) {
  if (line.find_first_not_of(" \t") == std::string::npos) return true;
  static const char* const requests[] = {".PP", ".LP", ".P", ".SH", ".SS", ".TP", ".IP", ".HP", ".RS", ".RE"};
  for (const char* r : requests) {
    const size_t n = std::strlen(r);
    if (line.compare(0, n, r) == 0 && (line.size() == n || line[n] == ' ')) return true;
  }
  return false;
}

// A text: its lines in UTF-8 (without line ends) and where it came from.
struct Text {
  std::string Origin;
  std::vector<std::string> Lines;
};

// How a kind's pieces are named right.
enum class Expect { Cp932, Named, AnyName };

struct Piece {
  std::string Bytes;
  bool Complete = true;
  std::string Shown;  // what --show prints: the origin and the text in UTF-8
};

struct Kind {
  std::string Source, Encoding, Cut;
  Expect How = Expect::Named;
  std::string Name;  // for Expect::Named
  std::vector<Piece> Pieces;
  size_t LeftOut = 0;  // pieces that say nothing (all ASCII)
  std::string Label() const { return Source + " | " + Encoding + " | " + Cut; }
};

bool Right(const Kind& k, const std::string& verdict) {
  switch (k.How) {
    case Expect::Cp932: return verdict.empty();
    case Expect::Named: return verdict == k.Name;
    case Expect::AnyName: return !verdict.empty();
  }
  return false;
}

// An encoding a text is converted to: the iconv name, a mark put in front,
// the line end, and what the check should say.
struct Encoding {
  std::string Label;
  const char* Iconv;
  std::string Mark, LineEnd;
  Expect How;
  std::string Name;
};

const std::string kUtf8Bom = "\xEF\xBB\xBF";

std::vector<Encoding> JapaneseEncodings() {
  return {
      {"Shift-JIS CRLF", "CP932", "", "\r\n", Expect::Cp932, ""},
      {"Shift-JIS LF", "CP932", "", "\n", Expect::Cp932, ""},
      {"EUC-JP LF", "EUC-JP", "", "\n", Expect::Named, "EUC-JP"},
      {"UTF-8 LF", "UTF-8", "", "\n", Expect::Named, "UTF-8"},
      {"UTF-8 BOM LF", "UTF-8", kUtf8Bom, "\n", Expect::Named, "UTF-8 (BOM 付き)"},
      {"ISO-2022-JP LF", "ISO-2022-JP", "", "\n", Expect::Named, "ISO-2022-JP"},
      {"UTF-16LE LF", "UTF-16LE", "", std::string("\n\0", 2), Expect::Named, "UTF-16LE"},
      {"UTF-16BE LF", "UTF-16BE", "", std::string("\0\n", 2), Expect::Named, "UTF-16BE"},
      {"UTF-16LE CRLF", "UTF-16LE", "", std::string("\r\0\n\0", 4), Expect::Named, "UTF-16LE"},
      {"UTF-16BE CRLF", "UTF-16BE", "", std::string("\0\r\0\n", 4), Expect::Named, "UTF-16BE"},
      {"UTF-16LE BOM LF", "UTF-16LE", "\xFF\xFE", std::string("\n\0", 2), Expect::Named, "UTF-16LE"},
      {"UTF-16BE BOM LF", "UTF-16BE", "\xFE\xFF", std::string("\0\n", 2), Expect::Named, "UTF-16BE"},
  };
}

std::vector<Encoding> OtherLanguageEncodings() {
  return {
      {"UTF-8 LF", "UTF-8", "", "\n", Expect::Named, "UTF-8"},
      {"UTF-16LE LF", "UTF-16LE", "", std::string("\n\0", 2), Expect::Named, "UTF-16LE"},
      {"UTF-16BE LF", "UTF-16BE", "", std::string("\0\n", 2), Expect::Named, "UTF-16BE"},
  };
}

// The texts converted line by line to one encoding: a line with a character
// the encoding lacks is nullopt, and pieces leave it out.
using Converted = std::vector<std::vector<std::optional<std::string>>>;

Converted Convert(const std::vector<Text>& texts, const Encoding& enc) {
  Converter conv(enc.Iconv, "UTF-8");
  Converted out;
  for (const Text& t : texts) {
    out.emplace_back();
    for (const std::string& line : t.Lines) out.back().push_back(conv(line));
  }
  return out;
}

// At most about `max` bytes of UTF-8 text on one line, control characters
// escaped.
std::string Excerpt(const std::string& utf8, size_t max = 150) {
  size_t end = std::min(max, utf8.size());
  while (end < utf8.size() && end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  std::string s;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') s += "\\n";
    else if (c == '\r') s += "\\r";
    else if (c == '\t') s += "\\t";
    else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      s += b;
    } else {
      s += static_cast<char>(c);
    }
  }
  if (end < utf8.size()) s += " ...";
  return s;
}

// Keeps at most `cap` pieces, a fixed-seed sample (the same on every run
// and in every build of this program), in a fixed order.
void Sample(Kind& k, size_t cap) {
  if (k.Pieces.size() <= cap) return;
  std::mt19937 rng(static_cast<unsigned>(Fnv(k.Label())));
  std::vector<size_t> order(k.Pieces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (size_t i = order.size() - 1; i > 0; --i) {
    const size_t j = static_cast<size_t>(rng() % (i + 1));
    std::swap(order[i], order[j]);
  }
  order.resize(cap);
  std::sort(order.begin(), order.end());
  std::vector<Piece> kept;
  kept.reserve(cap);
  for (size_t i : order) kept.push_back(std::move(k.Pieces[i]));
  k.Pieces = std::move(kept);
}

// Adds a piece unless it says nothing or is a repeat; bytes longer than an
// opening are cut to one (not complete).
void Add(Kind& k, std::set<std::string>& seen, std::string bytes, const std::string& shown) {
  if (bytes.empty()) return;
  if (SaysNothing(bytes)) {
    ++k.LeftOut;
    return;
  }
  bool complete = true;
  if (bytes.size() > kOpening) {
    bytes.resize(kOpening);
    complete = false;
  }
  if (!seen.insert(bytes).second) return;
  k.Pieces.push_back({std::move(bytes), complete, shown});
}

// Verdicts and timings of one build of the check.
struct Column {
  std::map<std::string, std::vector<std::string>> Verdicts;  // by kind label
  std::vector<double> OpeningMs;
};

class Bench {
 public:
  explicit Bench(Options o) : opt_(std::move(o)) {}

  // Checks the pieces of one kind and records its row.
  void Run(Kind& k, size_t cap) {
    Sample(k, cap);
    // The label and a fingerprint of the pieces, so that a base column is
    // only joined to the same pieces.
    uint64_t print = Fnv(k.Label());
    for (const Piece& p : k.Pieces) print = Fnv(p.Bytes + (p.Complete ? "c" : "o"), print);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(print));
    const std::string key = k.Label() + " " + hex;
    std::vector<std::string> verdicts(k.Pieces.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next++) < k.Pieces.size();)
        verdicts[i] = cp932::ForeignEncoding(k.Pieces[i].Bytes, k.Pieces[i].Complete);
    };
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < opt_.Jobs; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    // The time of full openings, one at a time with the other threads idle.
    for (const Piece& p : k.Pieces) {
      if (p.Bytes.size() != kOpening) continue;
      const auto t0 = std::chrono::steady_clock::now();
      volatile size_t n = cp932::ForeignEncoding(p.Bytes, p.Complete).size();
      (void)n;
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      head_.OpeningMs.push_back(ms);
      if (ms > slowestMs_) {
        slowestMs_ = ms;
        slowest_ = k.Label() + ", " + p.Shown.substr(0, p.Shown.find(": "));
      }
    }

    Row row{k.Source, k.Encoding, k.Cut, k.How, k.Pieces.size(), k.LeftOut, 0, 0, {}, {}};
    for (const std::string& v : verdicts) {
      row.Right += Right(k, v);
      row.Silent += v.empty();
    }
    const auto base = base_.Verdicts.find(key);
    if (base != base_.Verdicts.end() && base->second.size() == verdicts.size()) {
      Tally b{0, 0, 0};
      for (size_t i = 0; i < verdicts.size(); ++i) {
        const bool right = Right(k, base->second[i]);
        b.Right += right;
        b.Silent += base->second[i].empty();
        b.Lost += right && !Right(k, verdicts[i]);
      }
      row.Base = b;
    } else if (!opt_.BaseIn.empty()) {
      std::fprintf(stderr, "encoding_real_bench: %s: the base has other pieces; no base column\n", k.Label().c_str());
    }
    if (opt_.Show > 0) row.Examples = Examples(k, verdicts, base != base_.Verdicts.end() ? &base->second : nullptr);
    rows_.push_back(std::move(row));
    head_.Verdicts[key] = std::move(verdicts);
    k.Pieces.clear();
    k.Pieces.shrink_to_fit();
  }

  bool ReadBase() {
    if (opt_.BaseIn.empty()) return true;
    std::ifstream in(opt_.BaseIn, std::ios::binary);
    if (!in) return false;
    std::string line;
    std::vector<std::string>* kind = nullptr;
    while (std::getline(in, line)) {
      if (line.rfind("K ", 0) == 0) {
        kind = &base_.Verdicts[line.substr(2)];
      } else if (line.rfind("V ", 0) == 0 && kind) {
        kind->push_back(line.substr(2));
      } else if (line.rfind("T ", 0) == 0) {
        base_.OpeningMs.push_back(std::atof(line.c_str() + 2));
      }
    }
    return true;
  }

  bool WriteVerdicts() const {
    std::ofstream out(opt_.VerdictsOut, std::ios::binary);
    for (const auto& [label, verdicts] : head_.Verdicts) {
      out << "K " << label << "\n";
      for (const std::string& v : verdicts) out << "V " << v << "\n";
    }
    char b[32];
    for (double m : head_.OpeningMs) {
      std::snprintf(b, sizeof b, "T %.4f\n", m);
      out << b;
    }
    return static_cast<bool>(out);
  }

  void PrintTable() const;
  const Options& Opt() const { return opt_; }

 private:
  struct Tally {
    size_t Right, Silent;
    size_t Lost;  // named right by the base, not by this tree
  };
  struct Row {
    std::string Source, Encoding, Cut;
    Expect How;
    size_t Pieces, LeftOut, Right, Silent;
    std::optional<Tally> Base;
    std::vector<std::string> Examples;
  };

  std::vector<std::string> Examples(const Kind& k, const std::vector<std::string>& verdicts,
                                    const std::vector<std::string>* base) const {
    std::vector<std::string> out;
    if (base && base->size() != verdicts.size()) base = nullptr;
    // Step backs first (the base named them right), then the rest.
    for (int pass = base ? 0 : 1; pass < 2 && out.size() < opt_.Show; ++pass) {
      for (size_t i = 0; i < verdicts.size() && out.size() < opt_.Show; ++i) {
        if (Right(k, verdicts[i])) continue;
        const bool baseRight = base && Right(k, (*base)[i]);
        if ((pass == 0) != baseRight) continue;
        std::string s = "      named \"" + verdicts[i] + "\"";
        if (base) s += ", " + opt_.BaseName + " \"" + (*base)[i] + "\"";
        s += ", " + std::to_string(k.Pieces[i].Bytes.size()) + " bytes" +
             (k.Pieces[i].Complete ? "" : " (opening)") + ": " + k.Pieces[i].Shown;
        out.push_back(s);
      }
    }
    return out;
  }

  Options opt_;
  Column head_, base_;
  double slowestMs_ = 0;
  std::string slowest_;  // the kind of the slowest opening
  std::vector<Row> rows_;
};

double Pct(size_t n, size_t of) { return of == 0 ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(of); }

void PrintTimes(const char* what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("  %-10s no full openings\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("  %-10s %zu openings of %zu bytes: median %.2f ms, max %.2f ms\n", what, ms.size(), kOpening,
              ms[ms.size() / 2], ms.back());
}

void Bench::PrintTable() const {
  const bool base = !opt_.BaseIn.empty();
  std::printf("real text (corpus %s; at most %zu pieces a kind, %zu for Shift-JIS, fixed seed)\n", opt_.Corpus.c_str(),
              opt_.Sample, opt_.Sample * 10);
  std::printf("  right: named as the kind's encoding should be (Shift-JIS: no word; Latin-1, KOI8-R: any name);\n"
              "  silent: opened without a word; FA/M: Shift-JIS named another encoding, per million;\n"
              "  ascii: pieces left out, all printable ASCII, tabs and line ends (the same text in every encoding)\n");
  if (base) std::printf("%61s%-24s | %s\n", "", "------ this tree -------", opt_.BaseName.c_str());
  std::printf("%-12s %-19s %-11s %7s %6s  %7s %7s %8s", "source", "encoding", "cut", "pieces", "ascii", "right%",
              "silent%", "FA/M");
  if (base) std::printf(" | %7s %7s %8s %6s", "right%", "silent%", "FA/M", "lost");
  std::printf("\n");
  size_t worse = 0;
  for (const Row& r : rows_) {
    auto fa = [&](size_t silent) {
      char b[16];
      if (r.How != Expect::Cp932) return std::string("");
      std::snprintf(b, sizeof b, "%.0f", r.Pieces ? 1e6 * static_cast<double>(r.Pieces - silent) / static_cast<double>(r.Pieces) : 0.0);
      return std::string(b);
    };
    std::printf("%-12s %-19s %-11s %7zu %6zu  %7.2f %7.2f %8s", r.Source.c_str(), r.Encoding.c_str(), r.Cut.c_str(),
                r.Pieces, r.LeftOut, Pct(r.Right, r.Pieces), Pct(r.Silent, r.Pieces), fa(r.Silent).c_str());
    if (base && r.Base) {
      const char mark = r.Right < r.Base->Right ? '<' : r.Right > r.Base->Right ? '>' : ' ';
      worse += mark == '<';
      std::printf(" | %7.2f %7.2f %8s %6zu %c", Pct(r.Base->Right, r.Pieces), Pct(r.Base->Silent, r.Pieces),
                  fa(r.Base->Silent).c_str(), r.Base->Lost, mark);
    } else if (base) {
      std::printf(" | %7s", "-");
    }
    std::printf("\n");
    for (const std::string& e : r.Examples) std::printf("%s\n", e.c_str());
  }
  if (base) std::printf("rows named right less often than %s ('<'): %zu\n", opt_.BaseName.c_str(), worse);
  std::printf("check of full openings (the pieces above that fill one), one at a time:\n");
  PrintTimes("this", head_.OpeningMs);
  if (!slowest_.empty()) std::printf("  %-10s (the slowest: %s)\n", "", slowest_.c_str());
  if (base) PrintTimes(opt_.BaseName.c_str(), base_.OpeningMs);
}

// ---------------------------------------------------------------------------
// The sources.

std::vector<Text> ReadTexts(const std::string& dir) {
  std::vector<Text> texts;
  for (const std::string& name : ListDir(dir)) {
    const std::string text = ReadFile(dir + "/" + name);
    if (text.empty() || !ValidUtf8(text)) continue;
    texts.push_back({name, SplitLines(text)});
  }
  return texts;
}

// The messages of a catalogue (msgunfmt's output), in UTF-8: every msgstr
// but the header's (that of the empty msgid without a context), which names
// the catalogue's charset.
std::vector<std::string> ReadCatalogue(const std::string& path) {
  auto unquote = [](const std::string& s) {
    std::string out;
    const size_t a = s.find('"'), b = s.rfind('"');
    if (a == std::string::npos || b <= a) return out;
    for (size_t i = a + 1; i < b; ++i) {
      if (s[i] != '\\' || i + 1 >= b) {
        out += s[i];
        continue;
      }
      const char e = s[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'a' ? '\a' : e == 'v' ? '\v' : e;
    }
    return out;
  };
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> raw;
  std::string line, field, value, msgid, charset = "UTF-8";
  bool context = false;
  auto flush = [&] {
    if (field == "msgid") msgid = value;
    if (field.rfind("msgstr", 0) == 0) {
      if (msgid.empty() && !context) {
        const size_t at = value.find("charset=");
        if (at != std::string::npos) charset = value.substr(at + 8, value.find_first_of(" \n;", at + 8) - at - 8);
      } else if (!value.empty()) {
        raw.push_back(value);
      }
    }
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '"') {
      value += unquote(line);
      continue;
    }
    flush();
    const std::string previous = field;
    field = line.substr(0, line.find(' '));
    value = unquote(line);
    if (field == "msgctxt") context = true;
    else if (field == "msgid" && previous != "msgctxt") context = false;
  }
  flush();
  std::vector<std::string> messages;
  Converter conv("UTF-8", charset.c_str());
  for (const std::string& m : raw)
    if (std::optional<std::string> u = conv(m)) messages.push_back(std::move(*u));
  return messages;
}

// Japanese documentation in every Japanese encoding: lines, paragraphs,
// documents and 256 KiB openings of all of them in a row; in Shift-JIS
// also lines and paragraphs ending in LF NUL (a C terminator) and in
// CR NUL LF.
void RunJapaneseDocs(Bench& bench, const std::vector<Text>& docs) {
  const size_t cap = bench.Opt().Sample;
  for (const Encoding& enc : JapaneseEncodings()) {
    const Converted conv = Convert(docs, enc);
    const bool sjis = enc.How == Expect::Cp932;
    const bool nulKinds = sjis && enc.LineEnd == "\r\n";  // once, beside Shift-JIS with CR LF
    Kind lines{"ja-doc", enc.Label, "line", enc.How, enc.Name, {}, 0};
    Kind paras{"ja-doc", enc.Label, "paragraph", enc.How, enc.Name, {}, 0};
    Kind files{"ja-doc", enc.Label, "document", enc.How, enc.Name, {}, 0};
    Kind openings{"ja-doc", enc.Label, "256K in row", enc.How, enc.Name, {}, 0};
    Kind lfNulLines{"ja-doc", "Shift-JIS LF NUL", "line", Expect::Cp932, "", {}, 0};
    Kind lfNulParas{"ja-doc", "Shift-JIS LF NUL", "paragraph", Expect::Cp932, "", {}, 0};
    Kind crNulLines{"ja-doc", "Shift-JIS CR NUL LF", "line", Expect::Cp932, "", {}, 0};
    Kind crNulParas{"ja-doc", "Shift-JIS CR NUL LF", "paragraph", Expect::Cp932, "", {}, 0};
    std::set<std::string> seenLines, seenParas, seenFiles, seenOpen, seenLfNul, seenLfNulP, seenCrNul, seenCrNulP;
    std::string row, rowShown;
    for (size_t d = 0; d < docs.size(); ++d) {
      std::string file = enc.Mark, fileShown = docs[d].Origin + ": ";
      std::string para, paraLf, paraShown;
      size_t paraLines = 0;
      auto endPara = [&] {
        if (paraLines > 0) {
          Add(paras, seenParas, enc.Mark + para, paraShown);
          if (nulKinds) {
            Add(lfNulParas, seenLfNulP, paraLf + std::string(1, '\0'), paraShown);
            // One NUL, in the last line end.
            Add(crNulParas, seenCrNulP, para.substr(0, para.size() - 1) + std::string(1, '\0') + "\n", paraShown);
          }
        }
        para.clear();
        paraLf.clear();
        paraShown = docs[d].Origin + ": ";
        paraLines = 0;
      };
      endPara();
      for (size_t l = 0; l < docs[d].Lines.size(); ++l) {
        const std::optional<std::string>& line = conv[d][l];
        const std::string& src = docs[d].Lines[l];
        if (ParagraphBreak(src) || paraLines == kMaxParagraphLines) endPara();
        if (!line) continue;
        const std::string shown = docs[d].Origin + ": " + Excerpt(src);
        if (!line->empty()) {
          Add(lines, seenLines, enc.Mark + *line + enc.LineEnd, shown);
          if (nulKinds) {
            Add(lfNulLines, seenLfNul, *line + "\n" + std::string(1, '\0'), shown);
            Add(crNulLines, seenCrNul, *line + "\r" + std::string(1, '\0') + "\n", shown);
          }
        }
        if (!ParagraphBreak(src)) {
          para += *line + enc.LineEnd;
          paraLf += *line + "\n";
          if (paraLines++ < 3) paraShown += Excerpt(src, 60) + "\\n";
        }
        if (file.size() <= kOpening) {
          file += *line + enc.LineEnd;
          if (fileShown.size() < 160) fileShown += Excerpt(src, 60) + "\\n";
        }
        row += *line + enc.LineEnd;
        if (rowShown.size() < 160) rowShown += docs[d].Origin + ": " + Excerpt(src, 60) + "\\n";
        if (row.size() >= kOpening) {
          Add(openings, seenOpen, enc.Mark + row, rowShown);
          row.clear();
          rowShown.clear();
        }
      }
      endPara();
      Add(files, seenFiles, file.size() > enc.Mark.size() ? file : std::string(), fileShown);
    }
    const size_t sjisCap = cap * 10;
    bench.Run(lines, sjis ? sjisCap : cap);
    bench.Run(paras, sjis ? sjisCap : cap);
    bench.Run(files, sjis ? sjisCap : cap);
    bench.Run(openings, sjis ? sjisCap : cap);
    if (nulKinds) {
      bench.Run(lfNulLines, sjisCap);
      bench.Run(lfNulParas, sjisCap);
      bench.Run(crNulLines, sjisCap);
      bench.Run(crNulParas, sjisCap);
    }
  }
}

// Messages and whole catalogues of one language in the given encodings.
void RunCatalogues(Bench& bench, const std::string& source, const std::vector<std::vector<std::string>>& catalogues,
                   const std::vector<std::string>& names, const std::vector<Encoding>& encodings) {
  const size_t cap = bench.Opt().Sample;
  for (const Encoding& enc : encodings) {
    Converter conv(enc.Iconv, "UTF-8");
    Kind messages{source, enc.Label, "message", enc.How, enc.Name, {}, 0};
    Kind whole{source, enc.Label, "catalogue", enc.How, enc.Name, {}, 0};
    std::set<std::string> seenM, seenC;
    for (size_t c = 0; c < catalogues.size(); ++c) {
      std::string all = enc.Mark;
      std::string allShown = names[c] + ": ";
      for (const std::string& m : catalogues[c]) {
        // A message's line ends (LF) become the encoding's.
        std::string b;
        bool converts = true;
        for (size_t pos = 0; converts && pos <= m.size();) {
          size_t lf = m.find('\n', pos);
          if (lf == std::string::npos) lf = m.size();
          const std::optional<std::string> line = conv(m.substr(pos, lf - pos));
          converts = line.has_value();
          if (converts) b += *line + (lf < m.size() ? enc.LineEnd : std::string());
          pos = lf + 1;
        }
        if (!converts) continue;
        Add(messages, seenM, enc.Mark + b, names[c] + ": " + Excerpt(m));
        if (all.size() <= kOpening) {
          all += b;
          if (m.back() != '\n') all += enc.LineEnd;
          if (allShown.size() < 160) allShown += Excerpt(m, 60) + "\\n";
        }
      }
      if (all.size() > enc.Mark.size()) Add(whole, seenC, all, allShown);
    }
    const bool sjis = enc.How == Expect::Cp932;
    bench.Run(messages, sjis ? cap * 10 : cap);
    bench.Run(whole, sjis ? cap * 10 : cap);
  }
}

// Binary files: the ELF programs of one folder, and the gzip and PNG files
// under another (its sub-folders too), each its opening.
void RunBinary(Bench& bench) {
  struct Magic {
    const char* Label;
    std::string Bytes;
    bool Deep;  // under Opt().DataDir rather than in Opt().ElfDir
  };
  const std::vector<Magic> kinds = {
      {"ELF", "\x7F" "ELF", false}, {"gzip", "\x1F\x8B", true}, {"PNG", "\x89PNG\r\n\x1A\n", true}};
  std::vector<std::string> top = {bench.Opt().ElfDir}, deep;
  for (std::vector<std::string> dirs = {bench.Opt().DataDir}; !dirs.empty();) {
    const std::string dir = dirs.back();
    dirs.pop_back();
    deep.push_back(dir);
    for (const std::string& name : ListDir(dir)) {
      struct stat st;
      const std::string path = dir + "/" + name;
      if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) dirs.push_back(path);
    }
  }
  for (const Magic& m : kinds) {
    Kind k{"binary", m.Label, "opening", Expect::Named, cp932::kBinaryData, {}, 0};
    std::set<std::string> seen;
    std::set<std::pair<dev_t, ino_t>> files;
    for (const std::string& dir : m.Deep ? deep : top) {
      for (const std::string& name : ListDir(dir)) {
        const std::string path = dir + "/" + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !files.insert({st.st_dev, st.st_ino}).second)
          continue;
        size_t size = 0;
        std::string bytes = ReadFile(path, kOpening, &size);
        if (bytes.compare(0, m.Bytes.size(), m.Bytes) != 0 || !seen.insert(bytes).second) continue;
        k.Pieces.push_back({std::move(bytes), size <= kOpening, path});
      }
    }
    bench.Run(k, bench.Opt().Sample);
  }
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--elf") o.ElfDir = value();
    else if (a == "--data") o.DataDir = value();
    else if (a == "--sample") o.Sample = std::strtoul(value().c_str(), nullptr, 10);
    else if (a == "--jobs") o.Jobs = static_cast<unsigned>(std::max(1ul, std::strtoul(value().c_str(), nullptr, 10)));
    else if (a == "--show") o.Show = std::strtoul(value().c_str(), nullptr, 10);
    else if (a == "--verdicts") o.VerdictsOut = value();
    else if (a == "--base") o.BaseIn = value();
    else if (a == "--base-name") o.BaseName = value();
    else if (o.Corpus.empty() && !a.empty() && a[0] != '-') o.Corpus = a;
    else return false;
  }
  return !o.Corpus.empty() && o.Sample > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) {
    std::fprintf(stderr,
                 "usage: encoding_real_bench CORPUS [--elf DIR] [--data DIR] [--sample N] [--jobs N] [--show N]\n"
                 "                           [--verdicts FILE] [--base FILE --base-name NAME]\n");
    return 2;
  }
  Bench bench(opt);
  if (!bench.ReadBase()) {
    std::fprintf(stderr, "encoding_real_bench: cannot read %s\n", opt.BaseIn.c_str());
    return 1;
  }
  const std::string& corpus = opt.Corpus;

  const std::vector<Text> docs = ReadTexts(corpus + "/ja");
  if (docs.empty()) {
    std::fprintf(stderr, "encoding_real_bench: no Japanese documents in %s/ja\n", corpus.c_str());
    return 1;
  }
  RunJapaneseDocs(bench, docs);

  for (const std::string& lang : ListDir(corpus + "/po")) {
    std::vector<std::vector<std::string>> catalogues;
    std::vector<std::string> names;
    for (const std::string& name : ListDir(corpus + "/po/" + lang)) {
      catalogues.push_back(ReadCatalogue(corpus + "/po/" + lang + "/" + name));
      names.push_back(lang + "/" + name);
    }
    if (lang == "ja") {
      RunCatalogues(bench, "msg-ja", catalogues, names, JapaneseEncodings());
      continue;
    }
    RunCatalogues(bench, "msg-" + lang, catalogues, names, OtherLanguageEncodings());
    if (lang == "es" || lang == "fr" || lang == "de" || lang == "pt")
      RunCatalogues(bench, "msg-" + lang, catalogues, names, {{"Latin-1 LF", "ISO-8859-1", "", "\n", Expect::AnyName, ""}});
    if (lang == "ru")
      RunCatalogues(bench, "msg-" + lang, catalogues, names, {{"KOI8-R LF", "KOI8-R", "", "\n", Expect::AnyName, ""}});
  }

  // Man pages of other languages, all languages together: lines,
  // paragraphs and pages in UTF-8.
  {
    std::vector<Text> pages;
    for (const std::string& lang : ListDir(corpus + "/man"))
      for (Text& t : ReadTexts(corpus + "/man/" + lang)) {
        t.Origin = lang + "/" + t.Origin;
        pages.push_back(std::move(t));
      }
    const Encoding utf8{"UTF-8 LF", "UTF-8", "", "\n", Expect::Named, "UTF-8"};
    Kind lines{"man-other", utf8.Label, "line", utf8.How, utf8.Name, {}, 0};
    Kind paras{"man-other", utf8.Label, "paragraph", utf8.How, utf8.Name, {}, 0};
    Kind files{"man-other", utf8.Label, "document", utf8.How, utf8.Name, {}, 0};
    std::set<std::string> seenL, seenP, seenF;
    for (const Text& t : pages) {
      std::string file, para, paraShown = t.Origin + ": ", fileShown = t.Origin + ": ";
      size_t paraLines = 0;
      for (const std::string& line : t.Lines) {
        if (ParagraphBreak(line) || paraLines == kMaxParagraphLines) {
          Add(paras, seenP, para, paraShown);
          para.clear();
          paraShown = t.Origin + ": ";
          paraLines = 0;
        }
        Add(lines, seenL, line + "\n", t.Origin + ": " + Excerpt(line));
        if (!ParagraphBreak(line)) {
          para += line + "\n";
          if (paraLines++ < 3) paraShown += Excerpt(line, 60) + "\\n";
        }
        file += line + "\n";
        if (fileShown.size() < 160) fileShown += Excerpt(line, 60) + "\\n";
      }
      Add(paras, seenP, para, paraShown);
      Add(files, seenF, file, fileShown);
    }
    bench.Run(lines, opt.Sample);
    bench.Run(paras, opt.Sample);
    bench.Run(files, opt.Sample);
  }

  RunBinary(bench);

  if (!opt.VerdictsOut.empty()) {
    if (!bench.WriteVerdicts()) {
      std::fprintf(stderr, "encoding_real_bench: cannot write %s\n", opt.VerdictsOut.c_str());
      return 1;
    }
    return 0;
  }
  bench.PrintTable();
  return 0;
}
