#pragma once

#include <filesystem>

// One of the user's own base folders by the XDG rules: $variable when it holds
// an absolute path, else ~/underHome (from $HOME, or the password entry).
// Empty when the user has no home.
std::filesystem::path XdgBaseFolder(const char* variable, const char* underHome);

// Where the "свой файл" dialog starts. "User" beside the program, as long as
// the user can write there; for an installed, read-only copy the user's own
// $XDG_DATA_HOME/orvanta/User (~/.local/share/orvanta/User). Not made here.
std::filesystem::path UserTextsFolder(const std::filesystem::path& appDir);

// The user's own session plans, beside their texts: "Plans" beside the
// program, or $XDG_DATA_HOME/orvanta/Plans for an installed copy. Not made here.
std::filesystem::path UserPlansFolder(const std::filesystem::path& appDir);
