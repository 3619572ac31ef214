// The settings file against arbitrary text: reading never fails, a stored
// value reads back, and every other line survives the write.
//
// Input: file text, then section, key and value, separated by 0x1E bytes.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "fuzz_check.h"
#include "base/app_error.h"
#include "settings/ini_file.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Fields(std::string_view data) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 3) {
    std::size_t sep = data.find('\x1e', start);
    if (sep == std::string_view::npos) break;
    parts.emplace_back(data.substr(start, sep - start));
    start = sep + 1;
  }
  parts.emplace_back(data.substr(start));
  return parts;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines with their terminators; the last may lack one.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

// A line is kept when its bytes stay; a last line may gain a terminator.
bool Kept(std::string_view was, std::string_view now) {
  if (was == now) return true;
  if (!was.empty() && was.back() == '\n') return false;
  return now.substr(0, was.size()) == was && (now.substr(was.size()) == "\n" || now.substr(was.size()) == "\r\n");
}

// `after` is `before` with one line replaced, or with one or two lines (a
// key, or a section and its key) put in at one place.
bool SurvivesWrite(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> a = Lines(before), b = Lines(after);
  if (b.size() < a.size() || b.size() > a.size() + 2) return false;
  const std::size_t added = b.size() - a.size();
  std::size_t i = 0;
  while (i < a.size() && Kept(a[i], b[i])) ++i;
  if (i == a.size()) return true;
  const std::size_t from = added == 0 ? i + 1 : i;
  for (std::size_t k = from; k < a.size(); ++k)
    if (!Kept(a[k], b[k + added])) return false;
  return true;
}

bool IsBlankOrQuote(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '"' || c == '\'';
}

const fs::path& WorkFile() {
  static const fs::path file = [] {
    fs::path dir = fs::temp_directory_path() / ("orv-ini-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / "Config.ini";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> f = Fields({reinterpret_cast<const char*>(data), size});
  const std::string& text = f[0];
  const std::string section = f.size() > 1 ? f[1] : "OPTIONS";
  const std::string key = f.size() > 2 ? f[2] : "Gen_X";
  const std::string value = f.size() > 3 ? f[3] : "17";
  const fs::path& path = WorkFile();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  IniFile ini(path);
  const std::string read = ini.ReadString(section, key, "");
  FUZZ_CHECK(read.size() <= 2047);
  (void)ini.ReadInteger(section, key, -5);
  (void)ini.ReadBool(section, key, true);

  // Decimal text in range reads as its number; anything else as the default.
  std::string_view digits = value;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int expected = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), expected);
  const bool decimal = !digits.empty() && digits.front() != '-' ? ec == std::errc() && end == digits.data() + digits.size()
                                                                : false;
  if (decimal) FUZZ_CHECK(ParseProfileInt(value, 12345) == expected);
  if (!digits.empty() && value.find_first_not_of("+-0123456789xXabcdefABCDEF") != std::string::npos)
    FUZZ_CHECK(ParseProfileInt(value, 12345) == 12345);

  try {
    ini.WriteString(section, key, value);
  } catch (const AppError&) {
    // Names and values the line layout cannot hold are refused, and the file stays.
    FUZZ_CHECK(Slurp(path) == text);
    return 0;
  }
  const std::string after = Slurp(path);
  FUZZ_CHECK(SurvivesWrite(text, after));
  IniFile again(path);
  const std::string back = again.ReadString(section, key, "\x01missing");
  FUZZ_CHECK(back == ini.ReadString(section, key, "\x02missing"));
  const bool plain = value.size() <= 2047 && (value.empty() || (!IsBlankOrQuote(value.front()) &&
                                                                 !IsBlankOrQuote(value.back())));
  if (plain) FUZZ_CHECK(back == value);
  return 0;
}
