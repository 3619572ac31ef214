#pragma once

#include <QImage>

#include <future>
#include <optional>
#include <string>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

struct AppContext;

// A large picture read in two steps, so a start-up does not wait for it: its
// header is checked at once (a missing or unreadable file fails as
// LoadPicture does), and the pixels are decoded later, on a worker thread once
// DecodeAhead() is called, else by Take() itself.
class BackgroundPicture {
 public:
  BackgroundPicture() = default;
  BackgroundPicture(const BackgroundPicture&) = delete;
  BackgroundPicture& operator=(const BackgroundPicture&) = delete;
  // A decode still running is waited for: it must not outlive the toolkit.
  ~BackgroundPicture();
  void Start(const AppContext& ctx, const std::string& relative);
  // Hands the decode to a worker thread; a second call does nothing.
  void DecodeAhead();
  // The picture, decoded here when no worker has it. A file that broke past
  // its header gives a null picture and its error, once.
  QImage Take(std::optional<std::string>& error);
  bool Pending() const { return !path_.isEmpty(); }

 private:
  struct Decoded {
    QImage image;
    std::string error;
  };
  static Decoded Decode(const QString& path, const std::string& errorFormat);
  QString path_;
  std::string errorFormat_;
  std::future<Decoded> pending_;
};

// Pictures a start-up is known to read, decoded ahead on worker threads while
// the windows before them are made, and every picture read while the windows
// are made, kept so that each file is decoded once. A prefetch that failed,
// and every read after Forget(), goes to the file as ever.
class PicturePrefetch {
 public:
  PicturePrefetch();
  ~PicturePrefetch();
  // After the application object: the decoders read its plugin paths.
  void Start(const std::filesystem::path& appDir, const std::vector<std::string>& relatives);
  std::optional<QImage> Take(const std::filesystem::path& path);
  void Remember(const std::filesystem::path& path, const QImage& image);
  // Drops what is kept; the start-up is over.
  void Forget();

 private:
  std::map<std::filesystem::path, std::shared_future<QImage>> pending_;
  std::unique_ptr<class QThreadPool> pool_;  // waited for when this goes
};
