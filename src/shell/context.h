#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class Platform;
class SoundSystem;

// What every window needs from outside: the operating system, the sound
// engine and the folder the resources live in.
struct AppContext {
  Platform& platform;
  SoundSystem& sound;
  std::filesystem::path appDir;
};

// Runs one handler; an error is shown in a message box with its text and the
// rest of the handler is skipped. Nothing escapes into the event loop.
void Guard(Platform& platform, const std::function<void()>& handler);
// The same, but the error's text is handed back for the caller to show later.
std::optional<QString> GuardQuietly(const std::function<void()>& handler);

// For handlers that must read all their settings even when a picture is
// missing: otherwise the exit would store blank fields over the user's values.
// Run() keeps the first error; Finish() throws it once the handler is through.
class DeferredError {
 public:
  void Run(const std::function<void()>& step);
  void Finish();

 private:
  std::optional<std::string> first_;
};

// A resource named as the program spells it ("Textures\on1.png").
std::filesystem::path ResourcePath(const AppContext& ctx, const std::string& relative);

// Throws AppError("Cannot open file "<path>". <reason>") when the picture cannot be read.
QImage LoadPicture(const AppContext& ctx, const std::string& relative);

// Fire-and-forget short sound; a new one cuts the previous one.
void PlayClick(const AppContext& ctx, const std::string& relative);
