#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The settings file with the semantics of the classic INI profile functions:
// names match without regard to letter case, unknown lines survive, a written
// key is replaced where it stands (new keys go to the end of their section, new
// sections to the end of the file), and every write reaches the disk at once.
class IniFile {
 public:
  // Opens `path`. When `seedFrom` is given and `path` does not exist yet, the
  // initial contents are taken from `seedFrom` (an installed copy's settings).
  explicit IniFile(std::filesystem::path path, std::filesystem::path seedFrom = {});

  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  // Each throws AppError("Unable to write to <path>") when the file system refuses.
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  const std::filesystem::path& FileName() const { return path_; }

  // Where Config.ini lives: beside the program when that folder is writable,
  // else in $XDG_CONFIG_HOME/orvanta (default ~/.config/orvanta).
  static std::filesystem::path LocateSettings(const std::filesystem::path& appDir);

 private:
  std::filesystem::path path_;
  std::vector<std::string> lines_;
  std::string eol_ = "\n";
  // The file exists but could not be read: writing would wipe what we never saw.
  bool unreadable_ = false;
  void Save();
};

// Integer as the profile functions read it: optional sign and decimal digits,
// or "0x"/"0X" and hexadecimal digits; anything else gives `defaultValue`.
int ParseProfileInt(const std::string& text, int defaultValue);
