/*
 * Holds the error handling and resource access that windows share. GuardQuietly turns an exception
 * into text, which Guard and TickGuard show; WireRepeat also stops its timer, and DeferredError
 * puts an AppError off until Finish. LoadPicture tries the prefetch before the file and stores
 * what it had to read.
 */
#include "skin/context.h"

#include <QImageReader>
#include <QTimer>

#include <exception>

#include "base/app_error.h"
#include "skin/background_picture.h"
#include "platform/platform.h"
#include "settings/resource_path.h"
#include "sound/sound_system.h"

// An empty optional means the handler ran to its end. Test the optional and not the text, as an
// exception's message may itself be empty.
std::optional<QString> GuardQuietly(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const AppError& e) {
    return QString::fromStdString(e.Text());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
  return std::nullopt;
}

void Guard(Platform& platform, const std::function<void()>& handler) {
  if (std::optional<QString> error = GuardQuietly(handler)) platform.MessageBox(*error);
}

bool TickGuard::Run(Platform& platform, const std::function<void()>& handler) {
  if (busy_) return false;
  busy_ = true;
  const std::optional<QString> error = GuardQuietly(handler);
  if (error) platform.MessageBox(*error);
  // Reached after a failed handler too, since GuardQuietly catches what it throws; a flag left set
  // would block every later tick.
  busy_ = false;
  return error.has_value();
}

void WireRepeat(QTimer& timer, Platform& platform, TickGuard& guard, std::function<void()> tick) {
  // The lambda owns `tick` but only refers to the platform and the guard, so both must outlive the
  // timer. As context object, the timer ends the connection when it is destroyed.
  QObject::connect(&timer, &QTimer::timeout, &timer, [&timer, &platform, &guard, tick = std::move(tick)] {
    if (guard.Run(platform, tick)) timer.stop();
  });
}

// Only an AppError is held back; another exception leaves at once and skips the handler's
// remaining steps.
void DeferredError::Run(const std::function<void()>& step) {
  try {
    step();
  } catch (const AppError& e) {
    if (!first_) first_ = e.Text();
  }
}

void DeferredError::Finish() {
  // The error is not cleared, so an object serves one pass of a handler: a second Finish() would
  // throw it again.
  if (first_) throw AppError(*first_);
}

std::filesystem::path ResourcePath(const AppContext& ctx, const std::string& relative) {
  return ResolveResource(ctx.appDir, relative);
}

std::string PictureError(const AppContext& ctx, const std::string& relative, const QString& reason) {
  // The two-argument arg() fills both places in one pass, so a reason of "%1" comes through
  // unreplaced. BackgroundPicture::Start relies on that.
  return QStringLiteral("Cannot open file \"%1\". %2")
      .arg(QString::fromStdString(ResourceDisplayPath(ctx.appDir, relative)), reason)
      .toStdString();
}

void ThrowPictureError(const AppContext& ctx, const std::string& relative, const QImageReader& reader) {
  const QString reason = reader.error() == QImageReader::FileNotFoundError
                             ? QStringLiteral("The system cannot find the file specified.")
                             : reader.errorString();
  throw AppError(PictureError(ctx, relative, reason));
}

QImage LoadPicture(const AppContext& ctx, const std::string& relative) {
  const std::filesystem::path path = ResourcePath(ctx, relative);
  // Take() may wait for a worker. It returns nothing for an unknown path and for a failed decode
  // alike, and the read below then finds the reason.
  if (ctx.prefetch)
    if (std::optional<QImage> ready = ctx.prefetch->Take(path)) return *ready;
  QImageReader reader(QString::fromStdString(path.string()));
  QImage image = reader.read();
  if (image.isNull()) ThrowPictureError(ctx, relative, reader);
  // Only a picture that was read gets here, so a failed file is tried again at the next call.
  if (ctx.prefetch) ctx.prefetch->Remember(path, image);
  return image;
}

// Other formats, and a null image, pass through unchanged.
QImage DrawReady(QImage image) {
  if (image.format() == QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32_Premultiplied);
  return image;
}

void PlayClick(const AppContext& ctx, const std::string& relative) {
  ctx.sound.PlayClick(ResourcePath(ctx, relative));
}
