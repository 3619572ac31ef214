/*
 * Writes generated pictures, sounds and raw bytes to disk and keeps a record of what was written.
 * Each writer follows the same path: turn the program's backslash name into a disk path, create
 * the parent folders, write the file, then append a line to `written_`. Any failure throws before
 * that last step, so the record holds only files whose write was reported successful, in the order
 * they were made.
 */
#include "output.h"

#include <sndfile.h>

#include <QImageWriter>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <stdexcept>

// Splits at backslashes and joins the parts with the platform's own separator:
// `Textures\Gen\1.png` becomes Textures, Gen and 1.png under appDir_. Empty parts are skipped, so
// a leading or doubled backslash changes nothing, but a name that is empty or ends in a backslash
// has no file part and throws.
std::filesystem::path ContentSink::PathOf(const std::string& name) const {
  std::filesystem::path out = appDir_;
  std::string part;
  for (char ch : name) {
    if (ch == '\\') {
      if (!part.empty()) out /= part;
      part.clear();
    } else {
      part += ch;
    }
  }
  if (part.empty()) throw std::runtime_error("Empty resource name \"" + name + "\"");
  return out / part;
}

void ContentSink::Picture(const std::string& name, const QImage& img, const std::string& listedAs) {
  const auto path = PathOf(name);
  std::error_code ec;
  // A folder that already exists is not an error here; ec is set only when the path cannot be
  // made.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("Cannot create folder " + path.parent_path().string() + ": " + ec.message());
  QImageWriter writer(QString::fromStdString(path.string()), "png");
  // Fast compression: the generator runs on every build.
  writer.setCompression(1);
  if (!writer.write(img))
    throw std::runtime_error("Cannot write " + path.string() + ": " + writer.errorString().toStdString());
  // A 430 by 839 image adds the name followed by `430x839`. The listed spelling affects only this
  // line, never the path on disk.
  written_.push_back((listedAs.empty() ? name : listedAs) + " " + std::to_string(img.width()) + "x" + std::to_string(img.height()));
}

void ContentSink::Jpeg(const std::string& name, const QImage& img, int quality, const std::string& listedAs) {
  const auto path = PathOf(name);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("Cannot create folder " + path.parent_path().string() + ": " + ec.message());
  QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
  writer.setQuality(quality);
  // A grey or alpha format would not come out as three-channel RGB.
  const QImage rgb = img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
  if (!writer.write(rgb))
    throw std::runtime_error("Cannot write " + path.string() + ": " + writer.errorString().toStdString());
  written_.push_back((listedAs.empty() ? name : listedAs) + " " + std::to_string(img.width()) + "x" + std::to_string(img.height()));
}

void ContentSink::Sound(const std::string& name, const std::vector<float>& samples, int channels,
                        const std::string& listedAs) {
  const auto path = PathOf(name);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("Cannot create folder " + path.parent_path().string() + ": " + ec.message());
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
  // With no handle to ask, a null argument makes libsndfile report the error of the failed open.
  if (!f) throw std::runtime_error("Cannot write " + path.string() + ": " + sf_strerror(nullptr));
  std::vector<short> pcm(samples.size());
  // Clamping comes before scaling because 1.2 would give 39320, beyond the 16-bit limit of 32767.
  // Full scale maps to 32767 and -32767, and 0.5 rounds to 16384.
  std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
    return short(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  });
  // A frame is one sample for each channel, so `channels` must not be zero. Division drops an
  // incomplete last frame: 5 stereo samples give 2 frames.
  const sf_count_t frames = sf_count_t(pcm.size() / size_t(channels));
  const sf_count_t wrote = sf_writef_short(f, pcm.data(), frames);
  // Closed before the check so the handle is released even after a short write.
  const int closed = sf_close(f);
  if (wrote != frames || closed != 0) throw std::runtime_error("Cannot write " + path.string() + ": short write");
  written_.push_back((listedAs.empty() ? name : listedAs) + " wav");
}

void ContentSink::Bytes(const std::string& name, const std::string& bytes, const std::string& kind) {
  const auto path = PathOf(name);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) throw std::runtime_error("Cannot create folder " + path.parent_path().string() + ": " + ec.message());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also catches errors that appear only then, as
  // well as a failed open.
  out.close();
  if (!out) throw std::runtime_error("Cannot write " + path.string());
  written_.push_back(name + " " + kind);
}
