/*
 * Decodes pictures on pool threads and hands each result back through a promise and its future.
 * Start queues the work; Take blocks until that result is ready and gives it up once. One class
 * holds a single picture with its error text, the other a set keyed by resolved path that reports
 * a failure as no picture.
 */
#include "shell/background_picture.h"

#include <QImageReader>
#include <QThreadPool>

#include <memory>

#include "shell/app_error.h"
#include "shell/context.h"
#include "shell/resource_path.h"

void BackgroundPicture::Start(const AppContext& ctx, const std::string& relative) {
  const QString path = QString::fromStdString(ResourcePath(ctx, relative).string());
  QImageReader probe(path);
  if (!probe.canRead()) ThrowPictureError(ctx, relative, probe);
  // A promise can only be moved; sharing it keeps the lambda copyable.
  auto promise = std::make_shared<std::promise<Decoded>>();
  pending_ = promise->get_future();
  // Built here with "%1" left open for the decoder's reason, so the worker needs no access to ctx.
  const std::string name = PictureError(ctx, relative, QStringLiteral("%1"));
  QThreadPool::globalInstance()->start([promise, path, name] {
    QImageReader reader(path);
    Decoded done;
    done.image = reader.read();
    if (done.image.isNull()) done.error = QString::fromStdString(name).arg(reader.errorString()).toStdString();
    promise->set_value(std::move(done));
  });
}

QImage BackgroundPicture::Take(std::optional<std::string>& error) {
  if (!pending_.valid()) return {};
  Decoded done = pending_.get();
  // An error the caller already holds is kept, so the first one wins.
  if (!done.error.empty() && !error) error = done.error;
  return done.image;
}

BackgroundPicture::~BackgroundPicture() {
  // A future obtained from a promise does not wait in its own destructor, so the wait is explicit.
  if (pending_.valid()) pending_.wait();
}

PicturePrefetch::PicturePrefetch() : pool_(std::make_unique<QThreadPool>()) {}

PicturePrefetch::~PicturePrefetch() { pool_->waitForDone(); }

void PicturePrefetch::Start(const std::filesystem::path& appDir, const std::vector<std::string>& relatives) {
  for (const std::string& relative : relatives) {
    const std::filesystem::path path = ResolveResource(appDir, relative);
    // A path queued and not yet taken is not decoded twice.
    if (pending_.count(path)) continue;
    auto promise = std::make_shared<std::promise<QImage>>();
    pending_[path] = promise->get_future();
    pool_->start(
        [promise, file = QString::fromStdString(path.string())] { promise->set_value(QImageReader(file).read()); });
  }
}

std::optional<QImage> PicturePrefetch::Take(const std::filesystem::path& path) {
  const auto it = pending_.find(path);
  if (it == pending_.end()) return std::nullopt;
  QImage image = it->second.get();
  // get() has used up the future, so the entry goes even when decoding failed.
  pending_.erase(it);
  if (image.isNull()) return std::nullopt;
  return image;
}
