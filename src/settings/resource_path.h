#pragma once

#include <filesystem>
#include <string>

// Resource names are written with "\" between folders and looked up without
// regard to letter case: "textures\tumbler0.png" finds Textures/tumbler0.png.
// Returns the path on disk; when some component does not exist, the rest is
// appended as written (with "/" separators) so the caller's open fails with a
// sensible name.
std::filesystem::path ResolveResource(const std::filesystem::path& appDir, const std::string& relative);

// The path as the program names it in messages: appDir + relative with "/"
// separators, letter case as written.
std::string ResourceDisplayPath(const std::filesystem::path& appDir, const std::string& relative);
