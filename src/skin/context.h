#pragma once

#include <QImage>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class Platform;
class QImageReader;
class SoundSystem;

// What every window needs from outside: the operating system, the sound
// engine and the folder the resources live in.
struct AppContext {
  Platform& platform;
  SoundSystem& sound;
  std::filesystem::path appDir;
  class PicturePrefetch* prefetch = nullptr;  // while the windows are made
};

// Runs one handler; an error is shown in a message box with its text and the
// rest of the handler is skipped. Nothing escapes into the event loop.
void Guard(Platform& platform, const std::function<void()>& handler);
// The same, but the error's text is handed back for the caller to show later.
std::optional<QString> GuardQuietly(const std::function<void()>& handler);

// For handlers that run again at every tick. A message box runs a nested event
// loop in which timers go on firing: while one handler sharing this guard runs,
// and so while the box of its error is open, the others are skipped instead of
// opening a box inside the box.
class TickGuard {
 public:
  // True when the handler ran and failed; a skipped run is no failure.
  bool Run(Platform& platform, const std::function<void()>& handler);
  bool Busy() const { return busy_; }

 private:
  bool busy_ = false;
};

// For handlers that must read all their settings even when a picture is
// missing: otherwise the exit would store blank fields over the user's values.
// Run() keeps the first error; Finish() throws it once the handler is through.
class QTimer;

// A held button's repeat timer: its ticks run under `guard`, and an error ends
// the repeat, as the release that would have stopped it goes to the box.
void WireRepeat(QTimer& timer, Platform& platform, TickGuard& guard, std::function<void()> tick);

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
// A picture with alpha, premultiplied: the painter converts one that is not at
// every draw, which for a picture drawn each frame costs more than the drawing.
QImage DrawReady(QImage image);
// That error's text, and the error itself for a reader that failed.
std::string PictureError(const AppContext& ctx, const std::string& relative, const QString& reason);
[[noreturn]] void ThrowPictureError(const AppContext& ctx, const std::string& relative, const QImageReader& reader);

// Fire-and-forget short sound; a new one cuts the previous one.
void PlayClick(const AppContext& ctx, const std::string& relative);
