#pragma once

// Where generated files go: AppDir-relative names written as the program
// spells them ("Textures\Gen\1.png"), turned into folders on disk.

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

class ContentSink {
 public:
  explicit ContentSink(std::filesystem::path appDir) : appDir_(std::move(appDir)) {}

  // Each throws std::runtime_error naming the file when it cannot be written.
  // `listedAs` is the program's spelling when it differs from the folder's
  // case on disk (the program finds files without regard to case).
  void Picture(const std::string& name, const QImage& img, const std::string& listedAs = {});
  // The same as an RGB JPEG of the given quality (0..100).
  void Jpeg(const std::string& name, const QImage& img, int quality, const std::string& listedAs = {});
  // Interleaved samples in -1..1 at 44100 Hz, written as 16-bit PCM.
  void Sound(const std::string& name, const std::vector<float>& samples, int channels,
             const std::string& listedAs = {});
  // A file written as it is; `kind` is its word in the resource list.
  void Bytes(const std::string& name, const std::string& bytes, const std::string& kind);

  // Where the hand-written sources are (texts, scripts); empty when not given.
  std::filesystem::path contentDir;

  // One line per file written, as the resource list spells it.
  const std::vector<std::string>& Written() const { return written_; }

 private:
  std::filesystem::path PathOf(const std::string& name) const;
  std::filesystem::path appDir_;
  std::vector<std::string> written_;
};

inline constexpr int kSampleRate = 44100;
