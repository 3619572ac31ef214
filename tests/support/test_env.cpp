/*
 * Builds a temporary program folder out of links to the generated resource folders and runs the
 * program's windows on it. Setting up copies no pictures or sounds; Unlink and Remove turn links
 * into real folders first, so a change stays inside the test's folder. Create must run before a
 * test uses the windows, and the destructor calls Destroy even when the test already did.
 */
#include "support/test_env.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::filesystem::path GeneratedAppDir() {
  const char* dir = std::getenv("ORVANTA_APPDIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(ORV_DEFAULT_APPDIR);
}

TestAppDir::TestAppDir() {
  for (const auto& entry : std::filesystem::directory_iterator(GeneratedAppDir())) {
    if (!entry.is_directory()) continue;
    std::filesystem::create_directory_symlink(entry.path(), path() / entry.path().filename());
  }
}

void TestAppDir::WriteConfig(const std::string& text) const {
  // Truncates the file, so it has to come before AcceptSafety, which appends.
  std::ofstream(config(), std::ios::binary) << text;
}

void TestAppDir::AcceptSafety() const {
  std::ofstream(config(), std::ios::binary | std::ios::app) << "[SAFETY]\nAccepted=1\n";
}

std::string TestAppDir::ReadConfig() const {
  std::ifstream in(config(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void TestAppDir::Unlink(const std::string& folder) const {
  const auto link = path() / folder;
  const auto target = std::filesystem::read_symlink(link);
  std::filesystem::remove(link);
  std::filesystem::copy(target, link, std::filesystem::copy_options::recursive);
}

void TestAppDir::Remove(const std::string& relative) const {
  namespace fs = std::filesystem;
  fs::path at = path();
  for (const fs::path& part : fs::path(relative)) {
    at /= part;
    // The last part may stay a link: remove_all then takes the link and leaves its target. For
    // "Textures/Gen" just Textures is opened up.
    if (!fs::is_symlink(at) || at == path() / relative) continue;
    const fs::path target = fs::read_symlink(at);
    fs::remove(at);
    fs::create_directory(at);
    for (const auto& entry : fs::directory_iterator(target)) fs::create_symlink(entry.path(), at / entry.path().filename());
  }
  fs::remove_all(path() / relative);
}

TestProgram::TestProgram(QStringList args, QRect screen)
    : ctx{platform, sound, dir.path()}, forms(std::make_unique<Forms>(ctx, std::move(args))) {
  platform.screen = screen;
  platform.workArea = screen;
}

TestProgram::~TestProgram() { Destroy(); }

void TestProgram::Create() {
  forms->CreateAll();
  forms->ShowStartErrors();
}

void TestProgram::Destroy() {
  if (forms) forms->DestroyAll();
}
