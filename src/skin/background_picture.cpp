/*
 * Takes picture decoding off the calling thread. BackgroundPicture carries one picture from Start
 * through an optional DecodeAhead to Take, while PicturePrefetch maps paths to futures, filled by
 * its own pool or by Remember. Workers hand over results through promises and touch no members, so
 * the objects have no lock and their methods belong on one thread.
 */
#include "skin/background_picture.h"

#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

#include "base/app_error.h"
#include "skin/context.h"
#include "settings/resource_path.h"

void BackgroundPicture::Start(const AppContext& ctx, const std::string& relative) {
  const QString path = QString::fromStdString(ResourcePath(ctx, relative).string());
  QImageReader probe(path);
  if (!probe.canRead()) ThrowPictureError(ctx, relative, probe);
  // Set only after the probe has passed, as a non-empty path is what marks a picture as pending.
  path_ = path;
  // Passing "%1" as the reason leaves one open placeholder for Decode to fill, so a worker needs
  // this string and no AppContext.
  errorFormat_ = PictureError(ctx, relative, QStringLiteral("%1"));
  pending_ = {};
}

BackgroundPicture::Decoded BackgroundPicture::Decode(const QString& path, const std::string& errorFormat) {
  QImageReader reader(path);
  Decoded done;
  // The conversion for drawing happens here too, so a worker bears its cost as well.
  done.image = DrawReady(reader.read());
  if (done.image.isNull()) done.error = QString::fromStdString(errorFormat).arg(reader.errorString()).toStdString();
  return done;
}

void BackgroundPicture::DecodeAhead() {
  if (path_.isEmpty() || pending_.valid()) return;
  // The pool's task must be copyable and a promise is not, hence the shared pointer. It also keeps
  // the promise alive until the worker has set it.
  auto promise = std::make_shared<std::promise<Decoded>>();
  pending_ = promise->get_future();
  QThreadPool::globalInstance()->start(
      [promise, path = path_, format = errorFormat_] { promise->set_value(Decode(path, format)); });
}

QImage BackgroundPicture::Take(std::optional<std::string>& error) {
  if (path_.isEmpty()) return {};
  // get() waits for a running worker and leaves the future invalid. With the path cleared next, a
  // second Take() returns a null image and no error.
  Decoded done = pending_.valid() ? pending_.get() : Decode(path_, errorFormat_);
  path_.clear();
  // An error the caller already holds is kept; this one is then dropped.
  if (!done.error.empty() && !error) error = done.error;
  return done.image;
}

BackgroundPicture::~BackgroundPicture() {
  if (pending_.valid()) pending_.wait();
}

// Four cores give three decoders; max() keeps one where only a single core is reported.
PicturePrefetch::PicturePrefetch() : pool_(std::make_unique<QThreadPool>()) {
  // One core stays with the main thread and the display server, whose round
  // trips put the first window on screen; on two cores a second decoder
  // delays every wake-up of theirs by milliseconds.
  pool_->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

PicturePrefetch::~PicturePrefetch() { pool_->waitForDone(); }

void PicturePrefetch::Start(const std::filesystem::path& appDir, const std::vector<std::string>& relatives) {
  for (const std::string& relative : relatives) {
    const std::filesystem::path path = ResolveResource(appDir, relative);
    if (pending_.count(path)) continue;
    auto promise = std::make_shared<std::promise<QImage>>();
    // A shared future can be read repeatedly, so the same path may be taken more than once.
    pending_[path] = promise->get_future().share();
    pool_->start(
        [promise, file = QString::fromStdString(path.string())] { promise->set_value(QImageReader(file).read()); });
  }
}

std::optional<QImage> PicturePrefetch::Take(const std::filesystem::path& path) {
  const auto it = pending_.find(path);
  if (it == pending_.end()) return std::nullopt;
  QImage image = it->second.get();
  if (image.isNull()) {
    // A null image carries no reason. With the entry gone, the caller reads the file itself and
    // can report why it fails.
    pending_.erase(it);
    return std::nullopt;
  }
  return image;
}

// Wraps a finished picture in a future that is already fulfilled, so Take() treats it like a
// prefetched one. An entry for the same path is replaced.
void PicturePrefetch::Remember(const std::filesystem::path& path, const QImage& image) {
  std::promise<QImage> ready;
  ready.set_value(image);
  pending_[path] = ready.get_future().share();
}

// Workers still decoding hold their own promises, so clearing the map neither waits for them nor
// disturbs them.
void PicturePrefetch::Forget() { pending_.clear(); }
