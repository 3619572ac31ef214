/*
 * Maps a resource name onto a case-sensitive file tree one component at a time. Each piece is
 * matched inside the directory reached so far, and that directory is scanned only when the exact
 * spelling is absent. After the first piece without a match, the later ones are appended without a
 * lookup. The display form never touches the disk, so its letter case can differ from the path
 * that is opened.
 */
#include "settings/resource_path.h"

#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Components(std::string_view relative) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    if (end > start) parts.emplace_back(relative.substr(start, end - start));
    // Steps over the separator, or one past the size to end the loop. Empty pieces are dropped, so
    // "a//b/" gives "a" and "b".
    start = end + 1;
  }
  return parts;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes outside ASCII compare exactly, so UTF-8 names match only as spelt.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The entry of `dir` named `name`: the exact spelling when present, else the
// first in byte order of those differing only in letter case.
std::optional<std::string> MatchEntry(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  const fs::path probeDir = dir.empty() ? fs::path(".") : dir;
  // symlink_status does not follow links, so a dangling link counts as present.
  if (fs::exists(fs::symlink_status(probeDir / name, ec))) return name;
  std::optional<std::string> best;
  fs::directory_iterator it(probeDir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Directory order is unspecified; keeping the smallest name makes the choice repeatable. For
    // "user", "USER" wins over "User".
    if (SameIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

}  // namespace

fs::path ResolveResource(const fs::path& appDir, const std::string& relative) {
  fs::path result = appDir;
  bool resolving = true;
  for (const std::string& part : Components(relative)) {
    if (resolving) {
      if (std::optional<std::string> found = MatchEntry(result, part)) {
        result /= *found;
        continue;
      }
      resolving = false;
    }
    result /= part;
  }
  return result;
}

std::string ResourceDisplayPath(const fs::path& appDir, const std::string& relative) {
  std::string joined = appDir.string();
  if (!joined.empty()) joined += '/';
  for (char c : relative) joined += (c == '\\') ? '/' : c;
  std::string out;
  out.reserve(joined.size());
  for (char c : joined)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  return out;
}
