/*
 * Checks the settings store and the path helpers around it against real files: how values are
 * parsed and read back, the exact bytes a write leaves, what remains after a refused or killed
 * write, where the settings file is placed, and how backslashed resource names are matched on
 * disk. The fixtures derive from TempDir, which gives each test a fresh folder. A test lays out
 * text with WriteText, acts through IniFile or a free function, then compares bytes through
 * ReadText. Several tests change process or system state, such as environment variables, limits,
 * mounts and inode flags, and undo it through destructors, TearDown or explicit calls. Tests that
 * need a mount or an immutable folder skip themselves where the system refuses one.
 */
#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/app_error.h"
#include "settings/ini_file.h"
#include "settings/user_folders.h"
#include "settings/resource_path.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Makes the parent folders first, so callers can name a deep path at once. Opening truncates an
// existing file in place, so its inode, mode and other hard links stay as they were.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Takes every byte, NULs and carriage returns included, so comparisons are exact. A file that
// cannot be opened comes back as an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the folder's present flags and changes one bit, so its other inode flags survive. Gives
// false when the folder cannot be opened, the file system has no such flags or the caller lacks
// the privilege; the test that needs the flag skips on that.
bool SetImmutable(const fs::path& dir, bool on) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// Gives each test a folder of its own under the system's temporary folder and removes it
// afterwards, also when an assertion has failed.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs this writable buffer, and the
    // real name is known only after the call.
    std::string pattern = (fs::temp_directory_path() / "orv_ini_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Must come before the removal: entries of an immutable folder cannot be deleted, not even by
    // root.
    for (const fs::path& d : immutable_) SetImmutable(d, false);
    // With an error code remove_all does not throw, so a leftover file cannot turn into an
    // exception from TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  // Folders a test has made immutable. Add each one right after its flag is set, so that a later
  // failed assertion still gets it unlocked.
  std::vector<fs::path> immutable_;
};

// Sets or clears an environment variable for one test and puts it back after.
class EnvVar {
 public:
  // The old value is copied before the change because setenv may invalidate the pointer getenv
  // returned. A null value unsets the variable, while "" sets it to empty; the location tests use
  // both.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  // Objects for the same variable must end in reverse order of their making, which nested scopes
  // give for free; otherwise the wrong old value would be put back.
  ~EnvVar() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Held as a bare pointer, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  // Empty optional means the variable was not set at all, which is restored differently from one
  // set to an empty string.
  std::optional<std::string> old_;
};

// The whole text must be one number; a stray character anywhere gives the default instead of the
// digits read so far, so "12abc" is 14 and not 12.
TEST(ParseProfileInt, AcceptsDecimalAndZeroXHexOnly) {
  struct Case {
    const char* text;
    int expected;
  };
  // Differs from every number the valid rows expect, so a fallback cannot pass for a parsed value.
  const int def = 14;
  // Hex covers 32 bits and is taken as signed: 0xFFFFFFFF is -1, while 0x100000000 needs a 33rd
  // bit and falls back. Decimal must fit an int: 2147483647 is accepted, 2147483648 gives the
  // default and does not wrap. Blanks are refused here ("0x1E " falls back); they are trimmed when
  // a value is read from a file.
  const Case cases[] = {
      {"0x1E", 30}, {"0X1e", 30}, {"0x0000001E", 30}, {"0xFFFFFFFF", -1}, {"0x00FFFFFF", 16777215},
      {"0x", def}, {"0X", def}, {"0xG1", def}, {"0x1E ", def}, {"0x100000000", def}, {"-0x10", def},
      {"$1E", def}, {"12", 12}, {"05", 5}, {"+7", 7}, {"-1", -1}, {"0", 0},
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", def}, {"-2147483649", def},
      {"99999999999999999999", def}, {"", def}, {" ", def}, {"abc", def}, {"12abc", def},
      {"1 2", def}, {"-", def}, {"+", def}, {"+-1", def}, {"1.5", def},
  };
  // The quotes make empty and blank texts visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(ParseProfileInt(c.text, def), c.expected) << '"' << c.text << '"';
}

// One lookup in one file. Default and result are held as text so that a single table serves all
// three value types, with kind choosing the read method.
struct ReadCase {
  const char* what;
  // A std::string and not a C string, because one row holds a NUL byte.
  std::string file;
  enum Kind { Int, Bool, Str } kind;
  const char* section;
  const char* key;
  std::string def;  // as text; Bool takes "1"/"0"
  std::string expected;
};

class IniRead : public TempDir {};

// Each row is a whole file and one lookup in it. Together they fix the reading rules: names match
// without letter case, outer blanks and quotes go, a key counts only inside its own section, and
// the first of two equal keys wins.
TEST_F(IniRead, ValuesAsTheProfileFunctionsReadThem) {
  // Longer than the 2047 characters a string read gives back, so the last row sees the cut.
  const std::string longValue(3000, 'v');
  // A line of 10000 bytes must be passed over as one line, with the key after it still found.
  const std::string junk(10000, '#');
  // An empty value counts as present for strings, so "Label2=" reads as "" and not "27", but it is
  // no number, so "Radio6=" gives the default 1. A bool goes by the number: 2 is true, 0 is false
  // even against a true default, and "yes" gives the default either way. The binary row needs its
  // s suffix, since a plain literal would end at the \0.
  const std::vector<ReadCase> cases = {
      {"hex", "[OPTIONS]\nFrequency=0x1E\n", ReadCase::Int, "OPTIONS", "Frequency", "14", "30"},
      {"not a number", "[OPTIONS]\nFrequency=abc\n", ReadCase::Int, "OPTIONS", "Frequency", "14", "14"},
      {"letter case of names", "[options]\nfrequency=7\n", ReadCase::Int, "OPTIONS", "FREQUENCY", "14", "7"},
      {"blanks around names and value", "  [ OPTIONS ]  \n\tFrequency \t=\t 9 \t\n", ReadCase::Int,
       "OPTIONS", "Frequency", "14", "9"},
      {"CRLF lines", "[OPTIONS]\r\nFrequency=12\r\n", ReadCase::Int, "OPTIONS", "Frequency", "14", "12"},
      {"no final newline", "[OPTIONS]\nFrequency=11", ReadCase::Int, "OPTIONS", "Frequency", "14", "11"},
      {"missing section", "[FORMPOS]\nFrequency=3\n", ReadCase::Int, "OPTIONS", "Frequency", "14", "14"},
      {"missing key", "[OPTIONS]\nAmplitude=3\n", ReadCase::Int, "OPTIONS", "Frequency", "14", "14"},
      {"key before any section", "Frequency=3\n[OPTIONS]\n", ReadCase::Int, "OPTIONS", "Frequency", "14", "14"},
      {"key of the next section", "[OPTIONS]\n[FORMPOS]\nFrequency=3\n", ReadCase::Int, "OPTIONS",
       "Frequency", "14", "14"},
      {"commented out", "[OPTIONS]\n;Frequency=3\n", ReadCase::Int, "OPTIONS", "Frequency", "14", "14"},
      {"first of two", "[OPTIONS]\nFrequency=3\nFREQUENCY=5\n", ReadCase::Int, "OPTIONS", "Frequency", "14",
       "3"},
      {"binary bytes around", "[OPTIONS]\n\x01\xff\0junk\x7f\nFrequency=6\n\xfe\xfd\n"s, ReadCase::Int,
       "OPTIONS", "Frequency", "14", "6"},
      {"very long junk line", "[OPTIONS]\n" + junk + "\nFrequency=8\n", ReadCase::Int, "OPTIONS",
       "Frequency", "14", "8"},
      {"bool 2 is true", "[MUSAMBIENT]\nMusamb=2\n", ReadCase::Bool, "MUSAMBIENT", "Musamb", "0", "1"},
      {"bool yes is the default (on)", "[MUSAMBIENT]\nMusamb=yes\n", ReadCase::Bool, "MUSAMBIENT", "Musamb",
       "1", "1"},
      {"bool yes is the default (off)", "[MUSAMBIENT]\nMusamb=yes\n", ReadCase::Bool, "MUSAMBIENT", "Musamb",
       "0", "0"},
      {"bool 0 overrides default", "[MUSAMBIENT]\nMusamb=0\n", ReadCase::Bool, "MUSAMBIENT", "Musamb", "1",
       "0"},
      {"bool missing", "", ReadCase::Bool, "MUSAMBIENT", "Musamb", "1", "1"},
      {"string with inner blanks", "[TEXTSTYLE]\nTextName=Times New Roman\n", ReadCase::Str, "TEXTSTYLE",
       "TextName", "x", "Times New Roman"},
      {"string trimmed", "[OPTIONS]\nLabel2=  05 \t\n", ReadCase::Str, "OPTIONS", "Label2", "27", "05"},
      {"string in quotes", "[TEXTSTYLE]\nTextName=\"Arial\"\n", ReadCase::Str, "TEXTSTYLE", "TextName", "x",
       "Arial"},
      {"empty value is not missing", "[OPTIONS]\nLabel2=\n", ReadCase::Str, "OPTIONS", "Label2", "27", ""},
      {"empty value as integer", "[OPTIONS]\nRadio6=\n", ReadCase::Int, "OPTIONS", "Radio6", "1", "1"},
      {"UTF-8 text", "[TEXTSTYLE]\nTextName=Журнал Sans\n", ReadCase::Str, "TEXTSTYLE", "TextName", "x",
       "Журнал Sans"},
      {"long value cut", "[OPTIONS]\nLabel3=" + longValue + "\n", ReadCase::Str, "OPTIONS", "Label3", "250",
       std::string(2047, 'v')},
  };
  const fs::path path = dir_ / "Config.ini";
  for (const ReadCase& c : cases) {
    WriteText(path, c.file);
    // A new object for each row, so nothing held from the row before can answer the lookup.
    IniFile ini(path);
    std::string got;
    switch (c.kind) {
      // The default goes from text to int and the result back to text: "14" becomes 14, and 0x1E
      // in the file comes out as "30".
      case ReadCase::Int: got = std::to_string(ini.ReadInteger(c.section, c.key, std::stoi(c.def))); break;
      case ReadCase::Bool: got = ini.ReadBool(c.section, c.key, c.def == "1") ? "1" : "0"; break;
      case ReadCase::Str: got = ini.ReadString(c.section, c.key, c.def); break;
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// Reading must have no side effect on disk: defaults come back, and the file is still absent
// afterwards.
TEST_F(IniRead, MissingFileReadsDefaultsAndCreatesNothing) {
  const fs::path path = dir_ / "Config.ini";
  IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("FORMPOS", "Gen_X", 568), 568);
  EXPECT_TRUE(ini.ReadBool("MUSAMBIENT", "Musamb", true));
  EXPECT_EQ(ini.ReadString("TEXTSTYLE", "TextName", "Times New Roman"), "Times New Roman");
  EXPECT_FALSE(fs::exists(path));
  // The name is known even though no file stands behind it.
  EXPECT_EQ(ini.FileName(), path);
}

// A starting text, the writes made through one object, and the exact bytes expected afterwards.
struct WriteCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no file yet
  // A function, so that a row can make several writes on the same object.
  std::function<void(IniFile&)> writes;
  std::string after;
};

class IniWrite : public TempDir {};

// Compares whole files byte by byte, so lines a write has no business with must come through
// unchanged. A replaced value keeps the rest of its line: "  frequency = 5" becomes "  frequency =
// 30", with its indent, spelling and blanks, although the caller wrote "Frequency".
TEST_F(IniWrite, FileTextAfterWrites) {
  const std::string junk(10000, 'j');
  // The s suffix keeps the bytes after \0 in the string. Junk like this stands before and between
  // the keys, so a writer that dropped or cut unknown lines would fail.
  const std::string odd = "; top comment\n\x01\xfe\0bin\x80\n"s + junk + "\n";
  // A new key goes right after the last key of its section, ahead of comments and blank lines that
  // trail it, or right after the header if the section has no keys. A new section goes to the end
  // of the file. Adding behind an unterminated last line ends both lines with a newline, whereas
  // replacing the value on such a line leaves it unterminated.
  const std::vector<WriteCase> cases = {
      {"first write creates the file", std::nullopt,
       [](IniFile& f) {
         f.WriteInteger("FORMPOS", "Gen_X", 568);
         f.WriteInteger("FORMPOS", "Gen_Y", -1);
         // A bool is stored as 1 or 0, and its section is created after the one already written.
         f.WriteBool("MUSAMBIENT", "Musamb", true);
       },
       "[FORMPOS]\nGen_X=568\nGen_Y=-1\n[MUSAMBIENT]\nMusamb=1\n"},
      {"replace where it stands, unknown lines kept",
       odd + "[OPTIONS]\n  frequency = 5\n" + junk + "\nAmplitude=4\n[FORMPOS]\nGen_X=1\n",
       [](IniFile& f) { f.WriteInteger("options", "Frequency", 30); },
       odd + "[OPTIONS]\n  frequency = 30\n" + junk + "\nAmplitude=4\n[FORMPOS]\nGen_X=1\n"},
      {"first of two keys replaced", "[OPTIONS]\nA=1\nA=2\n", [](IniFile& f) { f.WriteString("OPTIONS", "a", "9"); },
       "[OPTIONS]\nA=9\nA=2\n"},
      {"new key after the last key of its section",
       "[OPTIONS]\nA=1\njunk\nB=2\n; about FORMPOS\n\n\n[FORMPOS]\nGen_X=1\n",
       [](IniFile& f) { f.WriteString("OPTIONS", "Label2", "27"); },
       "[OPTIONS]\nA=1\njunk\nB=2\nLabel2=27\n; about FORMPOS\n\n\n[FORMPOS]\nGen_X=1\n"},
      {"new key in a section without keys", "[OPTIONS]\n\n[FORMPOS]\nGen_X=1\n",
       [](IniFile& f) { f.WriteBool("OPTIONS", "RelaxSwitch", false); },
       "[OPTIONS]\nRelaxSwitch=0\n\n[FORMPOS]\nGen_X=1\n"},
      {"new section at the end", "[OPTIONS]\nA=1\n; tail\n",
       [](IniFile& f) { f.WriteString("TEXTSTYLE", "TextName", "Times New Roman"); },
       "[OPTIONS]\nA=1\n; tail\n[TEXTSTYLE]\nTextName=Times New Roman\n"},
      {"unterminated last line", "[OPTIONS]\nA=1", [](IniFile& f) { f.WriteInteger("OPTIONS", "B", 2); },
       "[OPTIONS]\nA=1\nB=2\n"},
      {"unterminated last line replaced", "[OPTIONS]\nA=1", [](IniFile& f) { f.WriteInteger("OPTIONS", "A", 2); },
       "[OPTIONS]\nA=2"},
      {"CRLF kept", "[OPTIONS]\r\nA=1\r\n",
       [](IniFile& f) {
         // The replaced line keeps its CRLF, and the added key and the added section take CRLF
         // too, as the rest of the file has it.
         f.WriteInteger("OPTIONS", "A", 2);
         f.WriteInteger("OPTIONS", "B", 3);
         f.WriteString("S", "k", "v");
       },
       "[OPTIONS]\r\nA=2\r\nB=3\r\n[S]\r\nk=v\r\n"},
      {"mixed endings kept per line", "[OPTIONS]\r\nA=1\nB=1\r\n",
       [](IniFile& f) {
         // Here the endings differ by line: A stays with LF and B with CRLF, so a writer must not
         // settle on one ending for the whole file.
         f.WriteInteger("OPTIONS", "A", 2);
         f.WriteInteger("OPTIONS", "B", 2);
       },
       "[OPTIONS]\r\nA=2\nB=2\r\n"},
  };
  const fs::path path = dir_ / "Config.ini";
  for (const WriteCase& c : cases) {
    // Clears what the row before left, which the row without a starting file depends on. Removing
    // a file that is not there is no error.
    fs::remove(path);
    if (c.before) WriteText(path, *c.before);
    IniFile ini(path);
    c.writes(ini);
    EXPECT_EQ(ReadText(path), c.after) << c.what;
  }
}

// A write must reach the disk before it returns; there is no separate save call, and no object has
// to be destroyed first.
TEST_F(IniWrite, EveryWriteIsOnDiskAndReadsBack) {
  const fs::path path = dir_ / "Config.ini";
  IniFile ini(path);
  ini.WriteString("TEXTSTYLE", "TextName", "Liberation Serif");
  ini.WriteString("OPTIONS", "Label2", "Журнал");
  ini.WriteInteger("TEXTSTYLE", "TextFone", 14611189);
  ini.WriteBool("OPTIONS", "RelaxSwitch", true);
  // A second object sees each value without any save step on the first.
  IniFile again(path);
  // Written as TEXTSTYLE and TextName, looked up in lower case: names fold for written values as
  // well.
  EXPECT_EQ(again.ReadString("textstyle", "textname", ""), "Liberation Serif");
  EXPECT_EQ(again.ReadString("OPTIONS", "Label2", ""), "Журнал");
  EXPECT_EQ(again.ReadInteger("TEXTSTYLE", "TextFone", 0), 14611189);
  EXPECT_TRUE(again.ReadBool("OPTIONS", "RelaxSwitch", false));
  // The writing object must see its own writes too.
  EXPECT_EQ(ini.ReadInteger("TEXTSTYLE", "TextFone", 0), 14611189);
  // No temporary files are left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Each of these texts would read back as something else: a newline would split the line or the
// header, "B=C" would read as key B, and a blank key would have no name.
TEST_F(IniWrite, RejectsTextTheLinesCannotHoldAndKeepsTheFile) {
  const fs::path path = dir_ / "Config.ini";
  const std::string text = "[OPTIONS]\nA=1\n";
  WriteText(path, text);
  IniFile ini(path);
  EXPECT_THROW(ini.WriteString("OPTIONS", "A", "two\nlines"), AppError);
  EXPECT_THROW(ini.WriteString("OPTIONS", "B=C", "1"), AppError);
  EXPECT_THROW(ini.WriteString("OPT\nIONS", "A", "1"), AppError);
  EXPECT_THROW(ini.WriteString("OPTIONS", " ", "1"), AppError);
  // The refusal must come before the file is touched, not after a partial write.
  EXPECT_EQ(ReadText(path), text);
  // The object stays usable after a refusal and still gives the old value.
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "A", 0), 1);
}

// A writer that puts a new file in place of the old could lose two things: the symbolic link,
// replaced by a plain file, and the permission bits. Each half checks one of them.
TEST_F(IniWrite, KeepsPermissionsAndLinks) {
  const fs::path real = dir_ / "real" / "settings.ini";
  WriteText(real, "[OPTIONS]\nA=1\n");
  // An uncommon mode, so a new file made with default permissions would be noticed.
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const fs::path link = dir_ / "Config.ini";
  fs::create_symlink(real, link);

  // The new text must land in the link's target, with the link itself still a link.
  IniFile viaLink(link);
  viaLink.WriteInteger("OPTIONS", "A", 2);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(real), "[OPTIONS]\nA=2\n");

  IniFile direct(real);
  direct.WriteInteger("OPTIONS", "A", 3);
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadText(real), "[OPTIONS]\nA=3\n");
}

// A regular file stands where a folder should be, so the path fails for every user, root included,
// and the outcome does not depend on who runs the tests.
TEST_F(IniWrite, RefusedWriteThrowsWithTheFullPath) {
  WriteText(dir_ / "plainfile", "x");
  const fs::path blocked = dir_ / "plainfile" / "Config.ini";
  const std::string expected = "Unable to write to " + blocked.string();

  // Given relatively, the message still names the file in full.
  const fs::path relative = fs::relative(blocked, fs::current_path());
  ASSERT_TRUE(relative.is_relative());
  IniFile ini(relative);
  // An unreachable path is no error for reading; it gives the default, as an absent file does.
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "Frequency", 14), 14);
  for (int attempt = 0; attempt < 2; ++attempt) {  // each later writer meets the same refusal
    try {
      ini.WriteInteger("OPTIONS", "Frequency", 30);
      ADD_FAILURE() << "write was not refused";
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
  EXPECT_EQ(ReadText(dir_ / "plainfile"), "x");

  // A folder where the file should be: reads give defaults, writes are refused.
  const fs::path folder = dir_ / "Config.ini";
  // The inner folder makes the blocked path a non-empty folder, and the last check shows that the
  // refused write did not clear it away.
  fs::create_directories(folder / "inner");
  IniFile onFolder(folder);
  EXPECT_EQ(onFolder.ReadString("OPTIONS", "Label2", "27"), "27");
  try {
    onFolder.WriteBool("MUSAMBIENT", "Musamb", true);
    ADD_FAILURE() << "write was not refused";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + folder.string());
  }
  EXPECT_TRUE(fs::is_directory(folder / "inner"));
}

// A device that takes no more bytes (a full disk; here the file-size limit,
// which fails a write the same way) must leave the stored settings whole.
TEST_F(IniWrite, WriteThatRunsOutOfRoomKeepsTheOldFile) {
  const fs::path path = dir_ / "Config.ini";
  const std::string old = "[OPTIONS]\nFrequency=20\n; keep me\n";
  WriteText(path, old);
  IniFile ini(path);

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the writer
  // can report, so this has to come before the limit is lowered.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = saved;
  // Lowers the soft limit alone; the hard limit stays, so the old value can be set again without
  // privileges.
  tiny.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  // The result is noted now and checked later: the limit holds for the whole process, and a
  // failure message written to a file could run into it as well.
  bool refused = false;
  try {
    ini.WriteString("TEXTSTYLE", "TextName", std::string(200, 'x'));
  } catch (const AppError&) {
    refused = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_TRUE(refused);
  EXPECT_EQ(ReadText(path), old);
  std::vector<fs::path> left;
  // Takes file names without the folder, so the list can be compared with a plain name.
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"Config.ini"}) << "a temporary file was left behind";
}

// The second path supplies starting text while the first does not exist. Reads then come from the
// seed, and the first write puts the seed's text plus the change into the own file.
TEST_F(IniWrite, SeedsFromAnotherFileButWritesOnlyItsOwn) {
  const fs::path seed = dir_ / "install" / "Config.ini";
  const std::string seedText = "[OPTIONS]\nFrequency=20\n; shipped\n";
  WriteText(seed, seedText);
  const fs::path path = dir_ / "home" / ".config" / "orvanta" / "Config.ini";

  IniFile ini(path, seed);
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "Frequency", 14), 20);
  // Reading through the seed must not create the own file or copy anything yet.
  EXPECT_FALSE(fs::exists(path));
  // The folders home/.config/orvanta do not exist either, so the write has to make them. Amplitude
  // lands after Frequency, the last key, and before the seed's comment.
  ini.WriteInteger("OPTIONS", "Amplitude", 5);
  EXPECT_EQ(ReadText(path), "[OPTIONS]\nFrequency=20\nAmplitude=5\n; shipped\n");
  EXPECT_EQ(ReadText(seed), seedText);

  // Once the own file exists, the seed is no longer looked at.
  WriteText(seed, "[OPTIONS]\nFrequency=1\nAmplitude=1\n");
  IniFile later(path, seed);
  EXPECT_EQ(later.ReadInteger("OPTIONS", "Frequency", 14), 20);
  EXPECT_EQ(later.ReadInteger("OPTIONS", "Amplitude", 4), 5);

  // A seed that does not exist is no seed.
  IniFile unseeded(dir_ / "other" / "Config.ini", dir_ / "nowhere.ini");
  EXPECT_EQ(unseeded.ReadInteger("OPTIONS", "Frequency", 14), 14);
}

// A write starts from the file as it is then: what the user's editor or a
// second copy of the program put there meanwhile stays, byte for byte.
TEST_F(IniWrite, StartsFromTheFileAsItIsOnDisk) {
  const fs::path path = dir_ / "Config.ini";
  WriteText(path, "[FORMPOS]\r\nGen_X=568\r\nGen_Y=0\r\n[OPTIONS]\r\nFrequency=14\r\nCheck5=0\r\n");
  IniFile ini(path);
  // These reads matter: a later write is judged against the value the object got here. Writing
  // that same value again does not count as a change, so it must not undo an edit made on disk
  // meanwhile.
  EXPECT_EQ(ini.ReadInteger("FORMPOS", "Gen_X", 0), 568);
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "Frequency", 14), 14);
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "Check5", 0), 0);

  // Edited by hand during the run: a comment, a key and a section of its own,
  // the line endings changed, and two of the program's keys given new values.
  const std::string edited =
      "; mine\n[FORMPOS]\nGen_X=568\nGen_Y=0\nNote = keep  me \n[OPTIONS]\nFrequency=20\nCheck5=1\n"
      "[Mine]\nz=1\r\n";
  WriteText(path, edited);
  // Read as 568 and written as 700, so it is a change and replaces the value on disk.
  ini.WriteInteger("FORMPOS", "Gen_X", 700);   // moved in the program
  ini.WriteInteger("FORMPOS", "Gen_Y", 0);
  // Read as 14 and written as 14, while the disk now says 20: the 20 stays. Check5 goes the same
  // way, read and written as 0 with 1 kept on disk.
  ini.WriteInteger("OPTIONS", "Frequency", 14);  // untouched in the program: the edit stays
  ini.WriteInteger("OPTIONS", "Check5", 0);
  // The section is in neither text, so it is added at the end. Its lines end in LF although the
  // line just before them ends in CRLF.
  ini.WriteString("TEXTSTYLE", "TextName", "Times New Roman");
  EXPECT_EQ(ReadText(path),
            "; mine\n[FORMPOS]\nGen_X=700\nGen_Y=0\nNote = keep  me \n[OPTIONS]\nFrequency=20\nCheck5=1\n"
            "[Mine]\nz=1\r\n[TEXTSTYLE]\nTextName=Times New Roman\n");

  // Grown past what one read takes, with every byte value in it: all of it stays.
  std::string big = "[Mine]\n";
  // Stops at 200000 bytes or just over, with lines of nine bytes at most, so i runs through all
  // 256 byte values many times. Among them are NUL, CR and LF, the last leaving an extra blank
  // line.
  for (int i = 0; big.size() < 200'000; ++i) big += "k" + std::to_string(i) + "=" + std::string(1, char(i % 256)) + "\n";
  WriteText(path, big);
  // FORMPOS is not in the big file, so the expected text is simply that file with two lines after
  // it.
  ini.WriteInteger("FORMPOS", "Gen_X", 701);
  EXPECT_EQ(ReadText(path), big + "[FORMPOS]\nGen_X=701\n");

  // Taken away meanwhile: the next write makes it anew, without the old text.
  fs::remove(path);
  // The object still knows values from the earlier texts, but none of them may come back: the new
  // file holds the one key written.
  ini.WriteBool("MUSAMBIENT", "Musamb", true);
  EXPECT_EQ(ReadText(path), "[MUSAMBIENT]\nMusamb=1\n");
}

// Two copies started on the same file, each with another panel moved, exit one
// after the other in either order: both moves are kept, with and without a
// file at the start, and a key neither changed gets the program's value.
TEST_F(IniWrite, TwoCopiesKeepEachOthersMoves) {
  const fs::path path = dir_ / "Config.ini";
  for (const bool withFile : {false, true}) {
    for (const bool firstExitsFirst : {true, false}) {
      fs::remove(path);
      if (withFile) WriteText(path, "[FORMPOS]\nGen_X=568\nFreq_X=0\n");
      // Both objects exist and do their reads before either one writes, as with two programs
      // running side by side.
      IniFile first(path), second(path);
      for (IniFile* copy : {&first, &second}) {
        // The default equals the value in the file, so both copies start from 568 whether or not
        // the file exists.
        EXPECT_EQ(copy->ReadInteger("FORMPOS", "Gen_X", 568), 568);
        EXPECT_EQ(copy->ReadInteger("FORMPOS", "Freq_X", 0), 0);
        EXPECT_EQ(copy->ReadInteger("FORMPOS", "Amp_X", 0), 0);
      }
      // Writes all three keys, changed or not, but only Gen_X differs from what this copy read.
      const auto exitFirst = [&] {
        first.WriteInteger("FORMPOS", "Gen_X", 900);
        first.WriteInteger("FORMPOS", "Freq_X", 0);
        first.WriteInteger("FORMPOS", "Amp_X", 0);
      };
      // Only Freq_X is a change here. If the first copy has already stored 900, writing 568 equals
      // the value this copy read, so the 900 stays and 333 goes in beside it.
      const auto exitSecond = [&] {
        second.WriteInteger("FORMPOS", "Gen_X", 568);
        second.WriteInteger("FORMPOS", "Freq_X", 333);
        second.WriteInteger("FORMPOS", "Amp_X", 0);
      };
      if (firstExitsFirst) {
        exitFirst();
        exitSecond();
      } else {
        exitSecond();
        exitFirst();
      }
      IniFile after(path);
      const std::string what = std::string(withFile ? "with" : "without") + " a file, " +
                               (firstExitsFirst ? "first" : "second") + " exits first";
      EXPECT_EQ(after.ReadInteger("FORMPOS", "Gen_X", 0), 900) << what;
      EXPECT_EQ(after.ReadInteger("FORMPOS", "Freq_X", 0), 333) << what;
      // Amp_X is in no starting file and neither copy changed it, yet it must be stored. The
      // default "none" tells an absent key from a stored 0.
      EXPECT_EQ(after.ReadString("FORMPOS", "Amp_X", "none"), "0") << what;
    }
  }
  // A value that was no number is written as the program's, not kept.
  WriteText(path, "[OPTIONS]\nFrequency=abc\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("OPTIONS", "Frequency", 14), 14);
  ini.WriteInteger("OPTIONS", "Frequency", 14);
  EXPECT_EQ(ReadText(path), "[OPTIONS]\nFrequency=14\n");
}

// A Config.ini the user made read-only, in a folder the program may write:
// every write is refused with the file's full path, the file stays as it was.
TEST_F(IniWrite, ReadOnlyFileIsTheUsersDoNotTouch) {
  const fs::path path = dir_ / "Config.ini";
  const std::string text = "[OPTIONS]\nFrequency=20\n";
  // None of these modes has a write bit. The kernel lets root write regardless, and a writable
  // folder would allow a new file to be renamed over this one, so the refusal has to come from
  // looking at the mode itself.
  for (const mode_t mode : {0444u, 0400u, 0555u}) {
    WriteText(path, text);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("OPTIONS", "Frequency", 14), 20);
    // Covers replacing a key, adding a section and adding a key, since each must be refused alike.
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { ini.WriteInteger("OPTIONS", "Frequency", 30); },
             [&] { ini.WriteBool("MUSAMBIENT", "Musamb", true); },
             [&] { ini.WriteString("OPTIONS", "Label2", "27"); }}) {
      try {
        write();
        ADD_FAILURE() << "write was not refused, mode " << std::oct << mode;
      } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path.string());
      }
    }
    EXPECT_EQ(ReadText(path), text);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mode must not have been loosened, even for a moment that was not undone.
    EXPECT_EQ(st.st_mode & 07777, mode);
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"Config.ini"});
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // The next mode starts from a new file instead of inheriting this one's inode and mode.
    fs::remove(path);
  }
}

// The step at which the write in a child is killed; 0: none.
int killAtStep = 0;
// Counted in the child, whose memory is a copy after fork, so the parent never sees it rise.
int stepsTaken = 0;

// Runs at each step the writer announces. SIGKILL cannot be caught, so no destructor or cleanup
// runs, much as in a sudden crash. Counting starts at 1, so a chosen step of 0 never matches.
void KillAtChosenStep(const char*) {
  if (++stepsTaken == killAtStep) ::raise(SIGKILL);
}

// How Config.ini sits on disk. A plain file or a link's target can be replaced by a new file. A
// hard link has to keep its inode, and a read-only folder takes no new file, so those two are
// rewritten in place. The order must match the names array in the test below.
enum class Layout { Plain, SymbolicLink, HardLink, ReadOnlyFolder };

// Every write leaves the old text or the new one, byte for byte, on real files
// of a small file system of their own: killed at each step of the write, or
// with the disk full.
TEST_F(IniWrite, OldOrNewTextWhateverHappens) {
  const fs::path mount = dir_ / "fs";
  fs::create_directories(mount);
  // The limit of 256k lets the disk be filled quickly without touching the real one. Mounting
  // takes privileges, so an ordinary user's run is skipped here.
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0)
    GTEST_SKIP() << "cannot mount a small file system here (" << std::strerror(errno) << "); needs root";
  // Declared right after the mount so that every way out of the test, a failed ASSERT included,
  // unmounts before TearDown removes the folder. MNT_DETACH works even if something still has a
  // file open there.
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mount};
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // for nobody to reach the files

  // Ends in the key under test, so the new text is just this head, the value and a newline.
  const std::string head = "[OPTIONS]\nFrequency=20\n; the user's own line\n[TEXTSTYLE]\nTextName=";
  const std::string old = head + std::string(3000, 'a') + "\n";
  const fs::path config = mount / "d" / "Config.ini";
  const fs::path elsewhere = mount / "e" / "Config.ini";  // the link's target, or its other name

  // Empties the small file system and builds one layout afresh, which also clears the filler and
  // anything a killed writer left.
  const auto lay = [&](Layout layout) {
    for (const auto& e : fs::directory_iterator(mount)) fs::remove_all(e.path());
    fs::create_directories(config.parent_path());
    fs::create_directories(elsewhere.parent_path());
    switch (layout) {
      case Layout::Plain:
        WriteText(config, old);
        break;
      case Layout::SymbolicLink:
        WriteText(elsewhere, old);
        // A relative target is resolved from the link's own folder d, hence the step up before e.
        fs::create_symlink("../e/Config.ini", config);
        break;
      case Layout::HardLink:
        WriteText(elsewhere, old);
        // Both names now stand for one inode, so a write through either must show under the other.
        fs::create_hard_link(elsewhere, config);
        break;
      case Layout::ReadOnlyFolder:
        // Root writes in any folder, so the writer runs as nobody.
        WriteText(config, old);
        // The writer owns the file and may change it, but mode 0555 on the folder keeps it from
        // creating a sibling.
        ASSERT_EQ(::chown(config.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(config.parent_path().c_str(), 0555), 0);
        break;
    }
  };
  // The write in a child, killed at `step` (0: never); its exit status.
  const auto writeInChild = [&](Layout layout, const std::string& value, int step) {
    // Both counters are set before the fork, because the child inherits them and later changes
    // would not reach it.
    killAtStep = step;
    stepsTaken = 0;
    const pid_t child = ::fork();
    if (child == 0) {
      // Groups go first and the user last: once the user id is given up, the process may no longer
      // change its groups. Leaving through _exit keeps the child from running the parent's
      // cleanup, the unmount among it.
      if (layout == Layout::ReadOnlyFolder &&
          (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
           ::setresuid(kNobody, kNobody, kNobody) != 0))
        ::_exit(4);
      // Installed in the child alone, so the parent's own use of the store is never interrupted.
      SetIniWriteStepHook(KillAtChosenStep);
      IniFile ini(config);
      try {
        ini.WriteString("TEXTSTYLE", "TextName", value);
      } catch (const AppError&) {
        ::_exit(3);
      }
      ::_exit(stepsTaken < step ? 5 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  };
  const auto fillDisk = [&] {
    std::ofstream filler(mount / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Flushing after each block brings the disk-full error out at once, which ends the loop.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  };

  const char* names[] = {"plain file", "symbolic link", "hard link", "read-only folder"};
  for (Layout layout : {Layout::Plain, Layout::SymbolicLink, Layout::HardLink, Layout::ReadOnlyFolder}) {
    // The old value has 3000 bytes, so one new text is longer and the other shorter. In-place
    // rewriting has different risks in each: running out of room, or leaving a tail of the old
    // text.
    for (const std::string& value : {std::string(5000, 'b'), std::string("c")}) {
      const std::string fresh = head + value + "\n";
      SCOPED_TRACE(std::string(names[static_cast<int>(layout)]) + (value.size() > 1 ? ", growing" : ", shrinking"));
      int step = 1;
      // Kills at step 1, then 2, and so on until the child finishes first and exits with 5, so the
      // number of steps need not be known here. The layout is rebuilt each time because a kill may
      // leave a changed file.
      for (;; ++step) {
        lay(layout);
        const int status = writeInChild(layout, value, step);
        const std::string text = ReadText(config);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 5) break;  // the write ended before this step
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step << ": status " << status;
        // Rewritten in place, a shorter text is followed by blank lines up to
        // the old length until the cut that follows the write.
        const bool inPlace = layout == Layout::HardLink || layout == Layout::ReadOnlyFolder;
        // With the value "c" the new text is 2999 bytes shorter, so exactly that many newlines may
        // follow it. Any other mixture falls through to the check below.
        if (inPlace && fresh.size() < old.size() && text == fresh + std::string(old.size() - fresh.size(), '\n'))
          continue;
        EXPECT_TRUE(text == old || text == fresh) << "killed at step " << step << ": " << text.size() << " bytes";
      }
      // Stopping at 4 means kills at steps 1 to 3 really happened. Without this, a writer that
      // never called the hook would pass with nothing tested.
      EXPECT_GE(step, 4) << "too few steps seen";
      // A sibling a killed writer left is taken away by the next write.
      lay(layout);
      // Stops one writer at its second step, then lets another run to its end on what is left.
      ASSERT_TRUE(WIFSIGNALED(writeInChild(layout, value, 2)));
      ASSERT_EQ(writeInChild(layout, value, 0), 0);
      EXPECT_EQ(ReadText(config), fresh);
      // Looks in both folders, since a write through the symbolic link may put its sibling beside
      // the target.
      for (const fs::path& folder : {config.parent_path(), elsewhere.parent_path()})
        for (const auto& e : fs::directory_iterator(folder))
          EXPECT_TRUE(e.path() == config || e.path() == elsewhere) << e.path() << " left behind";
      if (layout == Layout::SymbolicLink) {
        EXPECT_TRUE(fs::is_symlink(config));
      }
      if (layout == Layout::HardLink) {
        EXPECT_EQ(ReadText(elsewhere), fresh);
        // Still one inode: replacing one name by a new file would have parted the two.
        EXPECT_TRUE(fs::equivalent(config, elsewhere));
      }
    }
    // A full disk refuses the longer text and keeps the old one.
    SCOPED_TRACE(std::string(names[static_cast<int>(layout)]) + ", disk full");
    lay(layout);
    // Filled after the layout is in place. The old text takes 3067 bytes and the new one 5067, so
    // with pages of 4096 bytes even a rewrite in place needs a page the disk no longer has.
    fillDisk();
    const int status = writeInChild(layout, std::string(5000, 'b'), 0);
    // It must be the child's own refusal, code 3, and not a crash or a write that claims success.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "status " << status;
    EXPECT_EQ(ReadText(config), old);
    if (layout == Layout::SymbolicLink) {
      EXPECT_TRUE(fs::is_symlink(config));
    }
  }
}

class LocateSettings : public TempDir {};

TEST_F(LocateSettings, BesideTheProgramWhenItsFolderIsWritable) {
  // Set to show that it is not consulted while the program's folder can be written. No Config.ini
  // exists there yet, and the path is returned all the same.
  EnvVar xdg("XDG_CONFIG_HOME", (dir_ / "xdg").c_str());
  EXPECT_EQ(IniFile::LocateSettings(dir_), dir_ / "Config.ini");
}

TEST_F(LocateSettings, UserConfigFolderWhenTheProgramFolderRefuses) {
  WriteText(dir_ / "plainfile", "x");
  const fs::path appDir = dir_ / "plainfile" / "app";  // can never hold a file
  {
    EnvVar xdg("XDG_CONFIG_HOME", (dir_ / "xdg").c_str());
    EXPECT_EQ(IniFile::LocateSettings(appDir), dir_ / "xdg" / "orvanta" / "Config.ini");
  }
  // Points HOME into the test folder, so the fallback does not depend on the real user's home.
  EnvVar home("HOME", (dir_ / "home").c_str());
  {
    EnvVar xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(IniFile::LocateSettings(appDir), dir_ / "home" / ".config" / "orvanta" / "Config.ini");
  }
  {
    // Empty must act like unset; taken literally it would give a path starting at "orvanta".
    EnvVar xdg("XDG_CONFIG_HOME", "");
    EXPECT_EQ(IniFile::LocateSettings(appDir), dir_ / "home" / ".config" / "orvanta" / "Config.ini");
  }
  {
    EnvVar xdg("XDG_CONFIG_HOME", "relative/dir");  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(IniFile::LocateSettings(appDir), dir_ / "home" / ".config" / "orvanta" / "Config.ini");
  }
}

// A folder that even root cannot add files to, while a file in it stays
// writable: the in-place fallback of writing and the choice of location.
TEST_F(LocateSettings, ReadOnlyFolderWithWritableFile) {
  const fs::path appDir = dir_ / "app";
  // Both folders need their contents before the flag is set, as nothing can be added afterwards.
  WriteText(appDir / "Config.ini", "[OPTIONS]\r\nFrequency=5\r\n");
  WriteText(dir_ / "emptyapp" / "keep", "");
  if (!SetImmutable(appDir, true)) GTEST_SKIP() << "file system does not take the immutable flag";
  immutable_.push_back(appDir);
  ASSERT_TRUE(SetImmutable(dir_ / "emptyapp", true));
  immutable_.push_back(dir_ / "emptyapp");

  EnvVar xdg("XDG_CONFIG_HOME", (dir_ / "xdg").c_str());
  // The existing file can be written, and that is enough to stay beside the program. The other
  // folder has no Config.ini and can take none, so the user's folder is chosen.
  EXPECT_EQ(IniFile::LocateSettings(appDir), appDir / "Config.ini");
  EXPECT_EQ(IniFile::LocateSettings(dir_ / "emptyapp"), dir_ / "xdg" / "orvanta" / "Config.ini");

  IniFile ini(appDir / "Config.ini");
  // Both writes must go into the existing file itself, since no sibling can be made here: first a
  // longer value, then a new line, with CRLF kept.
  ini.WriteInteger("OPTIONS", "Frequency", 30);
  ini.WriteInteger("OPTIONS", "Amplitude", 4);
  EXPECT_EQ(ReadText(appDir / "Config.ini"), "[OPTIONS]\r\nFrequency=30\r\nAmplitude=4\r\n");
}

// The "свой файл" dialog's folder: beside the program while the user can
// write there, else in the user's data folder, by the same XDG rules.
TEST_F(LocateSettings, UserTextsFolderBesideOrInTheUsersDataFolder) {
  WriteText(dir_ / "plainfile", "x");
  const fs::path readOnly = dir_ / "plainfile" / "app";  // can never hold a folder
  // Spelled in capitals to show that an existing folder is used under its own name, while a folder
  // not yet made is named User.
  fs::create_directories(dir_ / "writable" / "USER");
  fs::create_directories(dir_ / "fresh");
  EnvVar home("HOME", (dir_ / "home").c_str());
  // Kept in a string that outlives the table, because the row holds just a pointer into it.
  const std::string data = (dir_ / "data").string();
  struct Case {
    const char* what;
    fs::path appDir;
    const char* xdgData;
    fs::path expected;
  } cases[] = {
      {"writable, folder in another case", dir_ / "writable", nullptr, dir_ / "writable" / "USER"},
      {"writable, no folder yet", dir_ / "fresh", nullptr, dir_ / "fresh" / "User"},
      {"read-only, XDG_DATA_HOME set", readOnly, data.c_str(), dir_ / "data" / "orvanta" / "User"},
      {"read-only, XDG_DATA_HOME unset", readOnly, nullptr, dir_ / "home" / ".local/share" / "orvanta" / "User"},
      {"read-only, XDG_DATA_HOME relative", readOnly, "rel", dir_ / "home" / ".local/share" / "orvanta" / "User"},
  };
  for (const Case& c : cases) {
    // A null in the row unsets the variable, so the value from the tester's own session cannot
    // leak in.
    EnvVar xdg("XDG_DATA_HOME", c.xdgData);
    EXPECT_EQ(UserTextsFolder(c.appDir), c.expected) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir_ / "fresh" / "User")) << "made at the dialog, not when located";
}

// Each file holds its own relative path as text, so reading a resolved file tells which one was
// found.
class ResourceLookup : public TempDir {
 protected:
  // The base SetUp has to run first, since dir_ is empty until then. The two folders sounds and
  // Sounds need a file system that tells letter case apart.
  void SetUp() override {
    TempDir::SetUp();
    for (const char* f : {"Textures/tumbler0.png", "Textures/Gen/1.png", "Textures/ON1.PNG", "sounds/a.wav",
                          "Sounds/a.wav", "to read/Книга.txt"})
      WriteText(dir_ / f, f);
  }
};

// The path is matched one component at a time. Both kinds of slash separate, and leading or
// doubled ones are dropped. After the first component with no match the rest is kept as written,
// so "textures\Missing\Sub\x.png" still gets its first part corrected to Textures.
TEST_F(ResourceLookup, MatchesEachComponentWithoutLetterCase) {
  struct Case {
    const char* relative;
    const char* found;  // relative to the program folder
  };
  // For "SOUNDS" neither folder matches exactly; capital S sorts before small s in byte order, so
  // Sounds is taken.
  const Case cases[] = {
      {"textures\\tumbler0.png", "Textures/tumbler0.png"},
      {"Textures\\Gen\\1.png", "Textures/Gen/1.png"},
      {"TEXTURES\\gen\\1.PNG", "Textures/Gen/1.png"},
      {"textures\\on1.png", "Textures/ON1.PNG"},
      {"\\textures/gen\\\\1.png", "Textures/Gen/1.png"},
      {"textures\\Missing\\Sub\\x.png", "Textures/Missing/Sub/x.png"},
      {"nothing\\Gen\\1.png", "nothing/Gen/1.png"},
      {"textures\\tumbler0.png\\deeper", "Textures/tumbler0.png/deeper"},
      {"sounds\\a.wav", "sounds/a.wav"},  // exact spelling wins over another case
      {"Sounds\\A.WAV", "Sounds/a.wav"},
      {"SOUNDS\\a.wav", "Sounds/a.wav"},  // no exact one: the first in byte order
      {"TO READ\\Книга.txt", "to read/Книга.txt"},
      {"to read\\книга.txt", "to read/книга.txt"},  // only ASCII letters fold
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveResource(dir_, c.relative), dir_ / c.found) << c.relative;
  // Follows the result to the file's content, which proves that the resolved path really opens.
  EXPECT_EQ(ReadText(ResolveResource(dir_, "SOUNDS\\A.wav")), "Sounds/a.wav");
}

// Unlike the lookup above, the spelling stays as the caller gave it. A slash at the end of the
// folder, or leading and doubled backslashes in the name, must not show up as double slashes.
TEST(ResourceDisplayPath, JoinsWithSlashesAndKeepsTheCaseAsWritten) {
  EXPECT_EQ(ResourceDisplayPath("/opt/orvanta", "textures\\tumbler0.png"), "/opt/orvanta/textures/tumbler0.png");
  EXPECT_EQ(ResourceDisplayPath("/opt/orvanta/", "Textures\\Gen\\1.png"), "/opt/orvanta/Textures/Gen/1.png");
  EXPECT_EQ(ResourceDisplayPath("/opt/orvanta", "\\sounds\\\\60horses.wav"), "/opt/orvanta/sounds/60horses.wav");
  EXPECT_EQ(ResourceDisplayPath("/opt/orvanta", "to read\\Книга.txt"), "/opt/orvanta/to read/Книга.txt");
}

}  // namespace
