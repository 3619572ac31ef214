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
// LoadPicture does), and the pixels are decoded on a worker thread.
class BackgroundPicture {
 public:
  BackgroundPicture() = default;
  BackgroundPicture(const BackgroundPicture&) = delete;
  BackgroundPicture& operator=(const BackgroundPicture&) = delete;
  // A decode still running is waited for: it must not outlive the toolkit.
  ~BackgroundPicture();
  void Start(const AppContext& ctx, const std::string& relative);
  // Waits for the decode. A file that broke past its header gives a null
  // picture and its error, once.
  QImage Take(std::optional<std::string>& error);
  bool Pending() const { return pending_.valid(); }

 private:
  struct Decoded {
    QImage image;
    std::string error;
  };
  std::future<Decoded> pending_;
};

// Pictures a start-up is known to read, decoded ahead on worker threads while
// the windows before them are made. LoadPicture takes a prefetched picture
// once; every other read, and a prefetch that failed, goes to the file as ever.
class PicturePrefetch {
 public:
  PicturePrefetch();
  ~PicturePrefetch();
  // Needs no application object: it may start before the toolkit is up.
  void Start(const std::filesystem::path& appDir, const std::vector<std::string>& relatives);
  std::optional<QImage> Take(const std::filesystem::path& path);

 private:
  std::map<std::filesystem::path, std::future<QImage>> pending_;
  std::unique_ptr<class QThreadPool> pool_;  // waited for when this goes
};
