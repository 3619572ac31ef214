#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The settings file with the semantics of the classic INI profile functions:
// names match without regard to letter case, unknown lines survive, a written
// key is replaced where it stands (new keys go to the end of their section, new
// sections to the end of the file), and every write reaches the disk at once.
// Each write starts from the file as it is on disk then, so lines added by hand
// or by another copy of the program meanwhile stay; a value this object still
// holds as it read it does not undo another writer's change to that key.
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
  // What a write starts from while the file does not exist.
  std::string seed_;
  // Each key's value as first read (the caller's default where it was missing).
  mutable std::map<std::string, std::string> read_;
  void Remember(const std::string& section, const std::string& key, const std::string& value) const;
  // Takes the file as it is on disk now; throws when it cannot be read.
  void Reload(const std::string& refusal);
  void Save(const std::filesystem::path& full, const std::string& refusal);
};

// Integer as the profile functions read it: optional sign and decimal digits,
// or "0x"/"0X" and hexadecimal digits; anything else gives `defaultValue`.
int ParseProfileInt(const std::string& text, int defaultValue);

// For tests: called with a step's name between the steps of each write to the
// disk, where a kill or a power cut can land.
void SetIniWriteStepHook(void (*hook)(const char* step));
