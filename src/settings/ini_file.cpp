#include "settings/ini_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/app_error.h"
#include "settings/user_folders.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// The profile functions hand back at most a 2048-byte buffer, terminator included.
constexpr std::size_t kMaxValue = 2047;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Each stored line keeps its own terminator so that lines we do not touch are
// written back byte for byte, whatever mix of line endings the file has.
std::string_view Terminator(std::string_view line) {
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") return line.substr(line.size() - 2);
  if (!line.empty() && line.back() == '\n') return line.substr(line.size() - 1);
  return {};
}

std::string_view Content(std::string_view line) {
  return line.substr(0, line.size() - Terminator(line).size());
}

enum class LineKind { Other, Header, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;
  std::string_view value;
};

ParsedLine Parse(std::string_view line) {
  ParsedLine result;
  std::string_view text = Trim(Content(line));
  if (text.empty() || text.front() == ';') return result;
  if (text.front() == '[') {
    std::size_t close = text.rfind(']');
    if (close == std::string_view::npos) return result;
    result.kind = LineKind::Header;
    result.name = Trim(text.substr(1, close - 1));
    return result;
  }
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return result;
  result.name = Trim(text.substr(0, eq));
  if (result.name.empty()) return result;
  result.kind = LineKind::Key;
  result.value = Trim(text.substr(eq + 1));
  return result;
}

struct Location {
  std::size_t header = kNone;   // first header of the section
  std::size_t key = kNone;      // first line of the key within it
  std::size_t lastKey = kNone;  // last key line of the section
};

Location Find(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  Location loc;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ParsedLine p = Parse(lines[i]);
    if (p.kind == LineKind::Header) {
      if (inside) break;  // a repeated section further down is not looked at
      if (SameName(p.name, section)) {
        inside = true;
        loc.header = i;
      }
    } else if (inside && p.kind == LineKind::Key) {
      loc.lastKey = i;
      if (loc.key == kNone && SameName(p.name, key)) loc.key = i;
    }
  }
  return loc;
}

std::string StripQuotes(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

bool ReadWholeFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Every write reads the file again, so a big one is read in blocks, not by
  // the character.
  out.clear();
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) out.append(block, static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = (nl == std::string::npos) ? text.size() : nl + 1;
    lines.emplace_back(text, start, end - start);
    start = end;
  }
  return lines;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

void (*stepHook)(const char*) = nullptr;

void Step(const char* name) {
  if (stepHook) stepHook(name);
}

bool SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The file itself rewritten, for a hard link (whose other names must see the
// new text) and a folder where no sibling can be made. The blocks are taken
// before the first byte changes, so a full disk refuses with the old text
// whole, and the new text goes in with one write. A shorter one is followed
// by blank lines up to the old length until the cut after it: a kill between
// the two leaves the new settings whole, not the old text's tail behind them.
bool WriteInPlace(const fs::path& path, std::string data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  const auto size = static_cast<off_t>(data.size());
  if (ok && size < st.st_size) data.append(static_cast<std::size_t>(st.st_size - size), '\n');
  Step("opened");
  if (ok && size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0) {
    // Where nothing can be reserved, only a text that fits in the blocks the
    // file already has goes in.
    ok = (errno == EOPNOTSUPP || errno == ENOSYS) && size <= st.st_size;
  }
  Step("reserved");
  for (std::size_t done = 0; ok && done < data.size();) {
    ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  Step("written");
  if (ok && size < st.st_size) {
    ok = ::ftruncate(fd, size) == 0;
    Step("cut");
  }
  if (ok) ok = ::fsync(fd) == 0;
  Step("synced");
  if (::close(fd) != 0) ok = false;
  return ok;
}

enum class TempWrite { Done, NoTemp, Failed };

// A writer killed between making its sibling and the rename leaves the sibling
// behind; the next write takes away those of processes that no longer exist.
void RemoveDeadTemps(const fs::path& dir, const std::string& name) {
  const std::string prefix = "." + name + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.rfind(prefix, 0) != 0) continue;
    const std::string rest = entry.substr(prefix.size());
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789.") != std::string::npos) continue;
    const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

// A reader never sees a half-written file: the new text goes to a sibling
// file that then replaces the old one, on the disk before the rename so that
// a power cut after it finds one or the other. NoTemp: the text could not go
// that way but the disk took it; Failed: the disk refused it.
TempWrite WriteViaTemp(const fs::path& path, const std::string& data, const struct stat* existing) {
  static std::atomic<unsigned> counter{0};
  fs::path dir = path.parent_path();
  RemoveDeadTemps(dir, path.filename().string());
  int fd = -1;
  fs::path temp;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = dir / ("." + path.filename().string() + ".tmp" + std::to_string(::getpid()) + "." +
                  std::to_string(counter.fetch_add(1)));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return TempWrite::NoTemp;
  }
  if (fd < 0) return TempWrite::NoTemp;
  Step("temp");
  // Only a refused write means no room; a mode the file system cannot keep or
  // a refused rename still leaves rewriting the file in place.
  bool modeKept = true;
  if (existing) {
    if (::fchmod(fd, existing->st_mode & 07777) != 0) modeKept = false;
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
      // Only root can give the file back to its owner; others keep theirs.
      [[maybe_unused]] int ignored = ::fchown(fd, existing->st_uid, existing->st_gid);
    }
  }
  const bool written = WriteAll(fd, data) && ::fsync(fd) == 0;
  Step("written");
  const bool closed = ::close(fd) == 0;
  if (written && closed && modeKept && ::rename(temp.c_str(), path.c_str()) == 0) {
    Step("renamed");
    SyncFolder(dir);
    return TempWrite::Done;
  }
  ::unlink(temp.c_str());
  return written && closed ? TempWrite::NoTemp : TempWrite::Failed;
}

// The file a chain of symbolic links ends at, existing or not.
fs::path LinkTarget(fs::path path) {
  std::error_code ec;
  for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hop) {
    fs::path next = fs::read_symlink(path, ec);
    if (ec) break;
    // A relative target is read from the link's real folder, whose own path
    // may pass through links.
    fs::path dir = fs::weakly_canonical(path.parent_path(), ec);
    if (ec) dir = path.parent_path();
    path = (next.is_absolute() ? next : dir / next).lexically_normal();
  }
  return path;
}

bool ContainsLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

int ParseProfileInt(const std::string& text, int defaultValue) {
  auto hexDigit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint64_t value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
      int d = hexDigit(text[i]);
      if (d < 0) return defaultValue;
      value = value * 16 + static_cast<std::uint64_t>(d);
      if (value > 0xFFFFFFFFu) return defaultValue;
    }
    // Eight hex digits fill the whole word, as colours and masks are written.
    return static_cast<int>(static_cast<std::uint32_t>(value));
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return defaultValue;
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                      : std::numeric_limits<int>::max();
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return defaultValue;
    value = value * 10 + (text[i] - '0');
    if (value > limit) return defaultValue;
  }
  return static_cast<int>(negative ? -value : value);
}

namespace {

void SplitText(const std::string& text, std::vector<std::string>& lines, std::string& eol) {
  std::size_t nl = text.find('\n');
  eol = (nl != std::string::npos && nl > 0 && text[nl - 1] == '\r') ? "\r\n" : "\n";
  lines = SplitLines(text);
}

std::string KeyId(std::string_view section, std::string_view key) {
  std::string id;
  for (char c : Trim(section)) id += FoldAscii(c);
  id += '\n';
  for (char c : Trim(key)) id += FoldAscii(c);
  return id;
}

std::string ValueOf(std::string_view line) {
  std::string value = StripQuotes(Parse(line).value);
  if (value.size() > kMaxValue) value.resize(kMaxValue);
  return value;
}

// Two copies of the program must not take turns reading and replacing the
// file between each other's steps. Where the folder cannot be locked the
// write goes on unlocked, as it did before.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& dir)
      : fd_(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// The user's "do not touch": no write bit at all, or none for us. Root gets
// past the second, so the first is asked of it too.
bool MadeReadOnly(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

}  // namespace

IniFile::IniFile(fs::path path, fs::path seedFrom) : path_(std::move(path)) {
  std::error_code ec;
  if (!seedFrom.empty() && fs::is_regular_file(seedFrom, ec) && !ReadWholeFile(seedFrom, seed_)) seed_.clear();
  std::string text;
  fs::file_status status = fs::status(path_, ec);
  if (status.type() == fs::file_type::not_found)
    text = seed_;
  else if (!fs::is_regular_file(status) || !ReadWholeFile(path_, text))
    text.clear();
  SplitText(text, lines_, eol_);
}

void IniFile::Remember(const std::string& section, const std::string& key, const std::string& value) const {
  read_.try_emplace(KeyId(section, key), value);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  Location loc = Find(lines_, section, key);
  std::string value = loc.key == kNone ? defaultValue : ValueOf(lines_[loc.key]);
  Remember(section, key, value);
  return value;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
  Location loc = Find(lines_, section, key);
  if (loc.key == kNone) {
    Remember(section, key, std::to_string(defaultValue));
    return defaultValue;
  }
  const std::string text = ValueOf(lines_[loc.key]);
  Remember(section, key, text);
  return ParseProfileInt(text, defaultValue);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::Reload(const std::string& refusal) {
  std::error_code ec;
  std::string text;
  fs::file_status status = fs::status(path_, ec);
  if (status.type() == fs::file_type::not_found)
    text = seed_;
  // The file exists but cannot be read: writing would wipe what we never saw.
  else if (!fs::is_regular_file(status) || !ReadWholeFile(path_, text))
    throw AppError(refusal);
  SplitText(text, lines_, eol_);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::string_view keyName = Trim(key);
  // Names and values that the line layout cannot hold would be read back as
  // something else, or break the lines around them.
  if (ContainsLineBreak(section) || ContainsLineBreak(key) || ContainsLineBreak(value) ||
      keyName.empty() || keyName.find('=') != std::string_view::npos || keyName.front() == '[' ||
      keyName.front() == ';') {
    throw AppError("Cannot store \"" + section + "\" / \"" + key + "\" in " + path_.string());
  }

  std::error_code ec;
  fs::path full = fs::absolute(path_, ec);
  if (ec) full = path_;
  full = full.lexically_normal();
  const std::string refusal = "Unable to write to " + full.string();

  FolderLock lock(full.parent_path());
  Reload(refusal);
  if (MadeReadOnly(full)) throw AppError(refusal);

  auto insertLine = [this](std::size_t at, std::string text) {
    if (at > 0 && Terminator(lines_[at - 1]).empty()) lines_[at - 1] += eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), text + eol_);
  };

  Location loc = Find(lines_, section, key);
  if (loc.key != kNone) {
    // Still the value read at the start, while another writer (a second copy
    // of the program, the user's editor) has changed it since: theirs stays.
    const auto seen = read_.find(KeyId(section, key));
    if (seen != read_.end() && seen->second == value && ValueOf(lines_[loc.key]) != value) return;
    std::string& line = lines_[loc.key];
    std::string_view content = Content(line);
    std::size_t valueStart = content.find('=') + 1;
    while (valueStart < content.size() && (content[valueStart] == ' ' || content[valueStart] == '\t'))
      ++valueStart;
    line = std::string(content.substr(0, valueStart)) + value + std::string(Terminator(line));
  } else if (loc.header != kNone) {
    insertLine(loc.lastKey != kNone ? loc.lastKey + 1 : loc.header + 1, std::string(keyName) + "=" + value);
  } else {
    insertLine(lines_.size(), "[" + std::string(Trim(section)) + "]");
    insertLine(lines_.size(), std::string(keyName) + "=" + value);
  }
  Save(full, refusal);
}

void IniFile::Save(const fs::path& full, const std::string& refusal) {
  std::error_code ec;
  const AppError refused(refusal);

  std::string data;
  for (const std::string& line : lines_) data += line;

  fs::path parent = full.parent_path();
  if (!parent.empty() && !fs::exists(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) throw refused;
  }

  // A symbolic link stays: the file it ends at is the one replaced.
  const fs::path target = LinkTarget(full);
  struct stat st {};
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) throw refused;
  // A hard link's other names would keep the old text after a rename, so the
  // file they share is rewritten in place.
  if (!exists || st.st_nlink <= 1) {
    switch (WriteViaTemp(target, data, exists ? &st : nullptr)) {
      case TempWrite::Done:
        return;
      // A full disk or a failing device: the old settings stay as they are.
      case TempWrite::Failed:
        throw refused;
      case TempWrite::NoTemp:
        break;  // the file itself may still be rewritten
    }
  }
  if (exists && WriteInPlace(target, data)) return;
  throw refused;
}

void SetIniWriteStepHook(void (*hook)(const char* step)) { stepHook = hook; }

fs::path IniFile::LocateSettings(const fs::path& appDir) {
  const fs::path dir = appDir.empty() ? fs::path(".") : appDir;
  const fs::path beside = appDir / "Config.ini";
  if (::access(dir.c_str(), W_OK | X_OK) == 0) return beside;
  if (::access(beside.c_str(), W_OK) == 0) return beside;

  const fs::path base = XdgBaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? beside : base / "orvanta" / "Config.ini";
}
