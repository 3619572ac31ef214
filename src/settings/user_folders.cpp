/*
 * Chooses where the user's texts and plans live by testing permissions with access(), without
 * creating anything. The plans folder is derived from the texts folder, so one decision places
 * both.
 */
#include "settings/user_folders.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

#include "settings/resource_path.h"

namespace fs = std::filesystem;

fs::path XdgBaseFolder(const char* variable, const char* underHome) {
  const char* xdg = std::getenv(variable);
  if (xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return fs::path(home) / underHome;
  if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] != '\0')
    return fs::path(pw->pw_dir) / underHome;
  return {};
}

fs::path UserTextsFolder(const fs::path& appDir) {
  const fs::path beside = ResolveResource(appDir, "User");
  // access() fails on an empty path, so an empty appDir is tested as the current folder.
  const fs::path dir = appDir.empty() ? fs::path(".") : appDir;
  // A User folder that exists must take files; a missing one must be makeable.
  const bool writable = ::access(beside.c_str(), F_OK) == 0 ? ::access(beside.c_str(), W_OK | X_OK) == 0
                                                             : ::access(dir.c_str(), W_OK | X_OK) == 0;
  if (writable) return beside;
  const fs::path base = XdgBaseFolder("XDG_DATA_HOME", ".local/share");
  // Without a home the folder beside the program is returned even though it is not writable, so
  // the result is never empty.
  return base.empty() ? beside : base / "orvanta" / "User";
}

fs::path UserPlansFolder(const fs::path& appDir) { return UserTextsFolder(appDir).parent_path() / "Plans"; }
