// Resource names against arbitrary text: the lookup keeps every component,
// differs from the name only in ASCII letter case, prefers the exact
// spelling, and stays below the program's folder unless the name climbs out.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "fuzz_check.h"
#include "settings/resource_path.h"

namespace fs = std::filesystem;

namespace {

// Builds the folder tree on the first call and reuses it for every later input; the process id
// keeps parallel runs apart. Some names differ only in letter case, such as board.png and
// Board.PNG, so that an inexact spelling can have several candidates.
const fs::path& AppDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("orv-res-fuzz-" + std::to_string(::getpid())) / "app";
    for (const char* folder : {"Textures/Gen", "Textures/Logo", "TEXTURES/gen", "sounds/Pulse", "to read", "User"})
      fs::create_directories(d / folder);
    for (const char* file : {"Textures/Gen/board.png", "Textures/Gen/Board.PNG", "Textures/Logo/splash.png",
                             "sounds/Pulse/pulse_1_01.wav", "to read/1.txt", "Config.ini"})
      std::ofstream(d / file) << "x";
    return d;
  }();
  return dir;
}

// Both slashes separate, and empty components vanish: "a\\/b/" gives a and b. The parts "." and
// ".." are kept.
std::vector<std::string> Split(std::string_view s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Only A to Z change, whatever the locale, so the bytes of non-ASCII letters must match exactly.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameFolded(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  // A name with a NUL byte cannot reach the file system.
  if (name.find('\0') != std::string::npos) return 0;
  const fs::path& app = AppDir();
  const fs::path found = ResolveResource(app, name);

  const std::vector<std::string> want = Split(name);
  std::vector<std::string> got;
  // Steps over as many components as the app folder has, leaving those that came from the name, to
  // be paired with want by index.
  for (auto it = std::next(found.begin(), std::distance(app.begin(), app.end())); it != found.end(); ++it)
    got.push_back(it->string());
  FUZZ_CHECK(got.size() == want.size());
  bool climbs = false;
  for (std::size_t i = 0; i < want.size(); ++i) {
    FUZZ_CHECK(SameFolded(got[i], want[i]));
    // Any ".." counts, even in "a/..", which ends up inside the folder; the containment check
    // below is then skipped.
    climbs = climbs || want[i] == "..";
  }
  fs::path exact = app;
  for (const std::string& part : want) exact /= part;
  std::error_code ec;
  // symlink_status doesn't follow a final link, so a dangling one still counts as present. With
  // ec, an error such as an overlong name reads as absent instead of throwing.
  if (fs::exists(fs::symlink_status(exact, ec))) FUZZ_CHECK(found == exact);
  if (!climbs) FUZZ_CHECK(found.lexically_normal().string().rfind(app.string(), 0) == 0);

  const std::string shown = ResourceDisplayPath(app, name);
  FUZZ_CHECK(shown.find("//") == std::string::npos && shown.find('\\') == std::string::npos);
  // Unlike the check on the found path, this one holds for names with ".." too.
  FUZZ_CHECK(shown.rfind(app.string(), 0) == 0);
  return 0;
}
