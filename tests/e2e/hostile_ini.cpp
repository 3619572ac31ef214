// Helper of hostile_ini_test.sh.
//   hostile_ini make <dir>                   writes the large hostile settings files
//   hostile_ini check <before> <after> <ref> every line of <before> that is not one
//       of the keys <ref> holds is still in <after>, in order; every key of <ref>
//       is in <after> under its section
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Generates large, odd settings files and verifies that a program which rewrote such a file left
// foreign lines alone. In make mode a set of files is written into a directory; in check mode the
// files from before and after the rewrite are cut into lines, parsed and compared, with a
// reference file naming the keys the program may change. Parsing works on views into the loaded
// text, so the strings from Slurp must outlive them.
std::string Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each piece keeps its line break, so joining them gives the text back byte for byte: "a\nb"
// becomes "a\n" and "b". An empty text has no lines.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

// Lists the blanks itself, so the result does not depend on the locale.
std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes ASCII letters alone; other bytes pass through, which keeps names in any encoding
// comparable.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A settings line as its reader sees it: a section header, a key, or neither.
struct Parsed {
  // The default makes an empty Parsed mean a line that is neither header nor key.
  enum { Other, Header, Key } kind = Other;
  std::string name;
};

Parsed ParseLine(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    // Takes the last bracket, so "[a]b] x" names the section "a]b" and the rest is ignored. The
    // opening bracket is at 0, so close is at least 1 and the length below can't wrap.
    std::size_t close = t.rfind(']');
    if (close == std::string_view::npos) return {};
    return {Parsed::Header, Lower(Trim(t.substr(1, close - 1)))};
  }
  // Splits at the first sign: "a=b=c" is the key "a". A line like "=5" has no name and counts as
  // neither.
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos || Trim(t.substr(0, eq)).empty()) return {};
  return {Parsed::Key, Lower(Trim(t.substr(0, eq)))};
}

using Owned = std::set<std::pair<std::string, std::string>>;

// Collects from each occurrence of a section, unlike ReadableKeys. Keys ahead of any header go
// under the empty section name, and repeats collapse in the set.
Owned KeysOf(std::string_view text) {
  Owned keys;
  std::string section;
  for (std::string_view line : Lines(text)) {
    Parsed p = ParseLine(line);
    if (p.kind == Parsed::Header) section = p.name;
    if (p.kind == Parsed::Key) keys.emplace(section, p.name);
  }
  return keys;
}

// The keys found in the first occurrence of each section, as the program reads them.
Owned ReadableKeys(std::string_view text) {
  Owned keys;
  std::set<std::string> seen;
  std::string section;
  bool first = true;
  for (std::string_view line : Lines(text)) {
    Parsed p = ParseLine(line);
    if (p.kind == Parsed::Header) {
      section = p.name;
      // insert reports true only for a name not seen before. With [A], [B], [A] the keys under the
      // second [A] are skipped.
      first = seen.insert(section).second;
    } else if (p.kind == Parsed::Key && first) {
      keys.emplace(section, p.name);
    }
  }
  return keys;
}

// Untouched lines keep their bytes; the last line may gain a line break.
bool Kept(std::string_view was, std::string_view now) {
  if (was == now) return true;
  // A line that already had its break must match exactly, which the comparison above has ruled
  // out.
  if (!was.empty() && was.back() == '\n') return false;
  return now.substr(0, was.size()) == was && (now.substr(was.size()) == "\n" || now.substr(was.size()) == "\r\n");
}

// Shows at most 120 bytes, with unprintable ones as \x and two hex digits, so a lost line of a
// megabyte stays readable in the log.
std::string Shown(std::string_view s) {
  std::string out;
  for (unsigned char c : s.substr(0, 120)) {
    if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
    else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

int Check(const char* beforePath, const char* afterPath, const char* refPath) {
  const std::string before = Slurp(beforePath), after = Slurp(afterPath), ref = Slurp(refPath);
  const Owned owned = KeysOf(ref);
  const std::vector<std::string_view> a = Lines(before), b = Lines(after);
  // j only moves forward through the new file, which enforces the order; lines added there are
  // passed over. Taking the earliest match leaves the most room for the lines that follow.
  std::size_t j = 0, checked = 0;
  std::string section;
  for (std::string_view line : a) {
    Parsed p = ParseLine(line);
    if (p.kind == Parsed::Header) section = p.name;
    if (p.kind == Parsed::Key && owned.count({section, p.name})) continue;
    while (j < b.size() && !Kept(line, b[j])) ++j;
    if (j == b.size()) {
      std::fprintf(stderr, "line lost: \"%s\"\n", Shown(line).c_str());
      return 1;
    }
    // Uses up the matched line, so two equal lines before need two after.
    ++j;
    ++checked;
  }
  // A key put into a repeated section would not be read back, so only first occurrences count as
  // written.
  const Owned written = ReadableKeys(after);
  for (const auto& [sec, key] : owned) {
    if (!written.count({sec, key})) {
      std::fprintf(stderr, "not written: [%s] %s\n", sec.c_str(), key.c_str());
      return 1;
    }
  }
  std::printf("%zu foreign lines kept, %zu keys written\n", checked, owned.size());
  return 0;
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int Make(const std::string& dir) {
  // Ordinary settings placed after the odd content, to be reached only by getting past it.
  const std::string tail = "[FORMPOS]\nGen_X=120\n[OPTIONS]\nLabel2=60\n";
  Write(dir + "/line_1mb_value.ini", "[OPTIONS]\nLabel2=" + std::string(1 << 20, '9') + "\nGen_X=1\n" + tail);
  Write(dir + "/line_1mb_text.ini", std::string(1 << 20, 'q') + "\n" + tail);
  Write(dir + "/name_1mb.ini", "[TEXTSTYLE]\nTextName=" + std::string(1 << 20, 'F') + "\n");
  std::string sections;
  for (int i = 0; i < 10000; ++i) sections += "[S" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  Write(dir + "/sections_10000.ini", sections + tail);
  std::string repeated;
  // The same section 10,000 times with a different value each; by the first-occurrence rule, the
  // value 0 is the one in effect.
  for (int i = 0; i < 10000; ++i) repeated += "[OPTIONS]\nLabel2=" + std::to_string(i) + "\n";
  Write(dir + "/options_10000_times.ini", repeated);
  std::string keys = "[OPTIONS]\n";
  for (int i = 0; i < 100000; ++i) keys += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  Write(dir + "/keys_100000.ini", keys);
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(20261214);
  std::string junk(64 * 1024, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  Write(dir + "/random_64k.ini", junk);
  std::string spliced = "[OPTIONS]\n";
  // 2000 slices of 30 bytes use 60,000 of the 65,536, so substr never starts past the end.
  for (int i = 0; i < 2000; ++i) spliced += junk.substr(static_cast<std::size_t>(i) * 30, 30) + "\nLabel3=" + std::to_string(i) + "\n";
  Write(dir + "/junk_between_keys.ini", spliced);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 3) return Make(argv[2]);
  if (mode == "check" && argc == 5) return Check(argv[2], argv[3], argv[4]);
  // Exit code 2 marks wrong usage, distinct from the 1 of a failed check.
  std::fprintf(stderr, "usage: hostile_ini make <dir> | check <before> <after> <ref>\n");
  return 2;
}
