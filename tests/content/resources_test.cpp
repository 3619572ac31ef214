// Every resource the program names must be in the built AppDir, decode, and
// have its fixed size; the list is content/resources.txt.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "settings/resource_path.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;  // as the program spells it, "\" between folders
  std::string spec;  // "WxH", "wav" or "page"
  int line = 0;
};

fs::path AppDir() {
  if (const char* env = std::getenv("ORVANTA_APPDIR"); env && *env) return env;
  return ORV_DEFAULT_APPDIR;
}

std::vector<Entry> ReadManifest(const fs::path& file, std::vector<std::string>& errors) {
  std::vector<Entry> entries;
  std::ifstream in(file);
  if (!in) {
    errors.push_back("cannot open " + file.string());
    return entries;
  }
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    const auto space = text.rfind(' ');
    if (space == std::string::npos || space == 0) {
      errors.push_back("line " + std::to_string(n) + ": no size or kind: " + text);
      continue;
    }
    entries.push_back({text.substr(0, space), text.substr(space + 1), n});
  }
  return entries;
}

bool ParseSize(const std::string& spec, int& w, int& h) {
  const auto x = spec.find('x');
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    w = std::stoi(spec.substr(0, x), &used);
    if (used != x) return false;
    h = std::stoi(spec.substr(x + 1), &used);
    if (used != spec.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  return w > 0 && h > 0;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// A page the browser opens: UTF-8 HTML whose local pictures and links exist
// under exactly the names it spells (a browser does not ignore letter case).
void CheckPage(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(QByteArray::fromStdString(bytes));
  ASSERT_FALSE(utf8.hasError()) << "not UTF-8";
  EXPECT_TRUE(text.contains(QStringLiteral("<html"), Qt::CaseInsensitive));
  EXPECT_TRUE(text.contains(QStringLiteral("charset=\"utf-8\""), Qt::CaseInsensitive));
  static const QRegularExpression ref(QStringLiteral(R"re((?:src|href)\s*=\s*"([^"]*)")re"));
  for (auto it = ref.globalMatch(text); it.hasNext();) {
    const QString target = it.next().captured(1);
    const QUrl url(target);
    if (target.isEmpty() || target.startsWith(QLatin1Char('#')) || !url.scheme().isEmpty()) continue;
    const fs::path local = path.parent_path() / url.path().toStdString();
    EXPECT_TRUE(fs::exists(local)) << "broken reference " << target.toStdString();
  }
}

// A built-in reading text: in the Cyrillic code page (so not UTF-8), every
// byte an assigned character, at least 300 lines of one statement each.
void CheckReadingText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8(QByteArray::fromStdString(bytes));
  EXPECT_TRUE(utf8.hasError()) << "written in UTF-8, not the code page";
  EXPECT_EQ(bytes.find('\x98'), std::string::npos) << "a byte the code page leaves unassigned";
  int lines = 0, empty = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\n') continue;
    if (i > start || i < bytes.size()) {
      ++lines;
      if (i == start || (i == start + 1 && bytes[start] == '\r')) ++empty;
    }
    start = i + 1;
  }
  EXPECT_GE(lines, 300);
  EXPECT_EQ(empty, 0);
}

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    manifest_ = fs::path(ORV_SOURCE_DIR) / "content" / "resources.txt";
    std::vector<std::string> errors;
    entries_ = ReadManifest(manifest_, errors);
    for (const std::string& e : errors) ADD_FAILURE() << manifest_.string() << ": " << e;
    ASSERT_FALSE(entries_.empty()) << manifest_.string() << " lists nothing";
  }

  fs::path manifest_;
  std::vector<Entry> entries_;
};

TEST_F(Resources, ListIsWellFormedAndHasNoDuplicates) {
  std::set<std::string> seen;
  for (const Entry& e : entries_) {
    int w = 0, h = 0;
    EXPECT_TRUE(e.spec == "wav" || e.spec == "page" || e.spec == "text" || ParseSize(e.spec, w, h))
        << "line " << e.line << ": \"" << e.spec << "\" is neither WxH, wav, page nor text";
    EXPECT_EQ(e.name.find('/'), std::string::npos) << "line " << e.line << ": use \"\\\" in " << e.name;
    // The program finds files without regard to case, so these would be one file.
    EXPECT_TRUE(seen.insert(Lower(e.name)).second) << "line " << e.line << ": listed twice: " << e.name;
  }
}

TEST_F(Resources, EveryListedFileExistsDecodesAndHasItsSize) {
  const fs::path appDir = AppDir();
  ASSERT_TRUE(fs::is_directory(appDir)) << "no AppDir at " << appDir.string() << " (build the content target)";
  for (const Entry& e : entries_) {
    SCOPED_TRACE("resources.txt line " + std::to_string(e.line) + ": " + e.name);
    const fs::path path = ResolveResource(appDir, e.name);
    if (!fs::is_regular_file(path)) {
      ADD_FAILURE() << "missing: " << path.string();
      continue;
    }
    if (e.spec == "page") {
      CheckPage(path);
    } else if (e.spec == "text") {
      CheckReadingText(path);
    } else if (e.spec == "wav") {
      SF_INFO info{};
      SNDFILE* f = sf_open(path.string().c_str(), SFM_READ, &info);
      if (!f) {
        ADD_FAILURE() << "does not decode: " << sf_strerror(nullptr);
        continue;
      }
      EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
      EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
      EXPECT_EQ(info.samplerate, 44100);
      EXPECT_GT(info.frames, 0);
      std::vector<float> samples(static_cast<size_t>(std::max<sf_count_t>(info.frames, 0)) * size_t(info.channels));
      const sf_count_t got = sf_readf_float(f, samples.data(), info.frames);
      sf_close(f);
      EXPECT_EQ(got, info.frames);
      float peak = 0;
      for (float v : samples) peak = std::max(peak, std::abs(v));
      EXPECT_GT(peak, 0.01f) << "silent";
      EXPECT_LT(peak, 1.0f) << "clips";
    } else {
      int w = 0, h = 0;
      if (!ParseSize(e.spec, w, h)) continue;  // reported by the well-formed test
      QImageReader reader(QString::fromStdString(path.string()));
      const QImage img = reader.read();
      if (img.isNull()) {
        ADD_FAILURE() << "does not decode: " << reader.errorString().toStdString();
        continue;
      }
      EXPECT_EQ(img.width(), w);
      EXPECT_EQ(img.height(), h);
    }
  }
}

// The intro overlays are shaped by a lime colour key: outside must be exact
// lime with a hard edge, and no pixel inside may be lime or a blend into it.
TEST(Overlays, LimeKeyIsExactAndHardEdged) {
  for (const char* name : {"Textures\\Gen\\board.png", "Textures\\Gen\\cover.png"}) {
    SCOPED_TRACE(name);
    QImage img(QString::fromStdString(ResolveResource(AppDir(), name).string()));
    ASSERT_FALSE(img.isNull());
    img = img.convertToFormat(QImage::Format_RGB32);
    const QRgb lime = qRgb(0, 255, 0);
    EXPECT_EQ(img.pixel(0, 0), lime);
    EXPECT_EQ(img.pixel(img.width() - 1, img.height() - 1), lime);
    EXPECT_NE(img.pixel(img.width() / 2, img.height() / 2), lime);
    int keyed = 0, blended = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb v = img.pixel(x, y);
        if (v == lime)
          ++keyed;
        else if (qGreen(v) > qRed(v) + 120 && qGreen(v) > qBlue(v) + 120)
          ++blended;  // antialiasing smeared into the key colour
      }
    EXPECT_GT(keyed, 0);
    EXPECT_EQ(blended, 0);
  }
}

// The player chains pulse files back to back, so each must hold whole beats
// evenly spaced from its first sample, with silence at every beat boundary and
// the same gap across the seam as inside the file.
TEST(PulseSounds, BeatsStartAtTheFirstSampleAndTileEvenly) {
  constexpr long kFrames = 88200;
  for (int type = 1; type <= 5; ++type)
    for (int n = 1; n <= 30; ++n) {
      const std::string name = "sounds\\pulse\\" + std::to_string(type) + "\\" + std::to_string(n) + ".wav";
      SCOPED_TRACE(name);
      SF_INFO info{};
      SNDFILE* f = sf_open(ResolveResource(AppDir(), name).string().c_str(), SFM_READ, &info);
      ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
      std::vector<float> raw(static_cast<size_t>(info.frames) * size_t(info.channels));
      sf_readf_float(f, raw.data(), info.frames);
      sf_close(f);
      EXPECT_EQ(info.channels, type == 4 ? 2 : 1);
      ASSERT_EQ(info.frames, kFrames);

      // Loudest channel per frame: a stereo beat may sit in one ear only.
      std::vector<float> s(static_cast<size_t>(kFrames), 0.0f);
      for (long i = 0; i < kFrames; ++i)
        for (int c = 0; c < info.channels; ++c)
          s[size_t(i)] = std::max(s[size_t(i)], std::abs(raw[size_t(i * info.channels + c)]));
      const float peak = *std::max_element(s.begin(), s.end());
      EXPECT_LE(peak, 0.5f);
      EXPECT_GT(*std::max_element(s.begin(), s.begin() + 132), 0.01f) << "no beat in the first 3 ms";

      const double period = double(kFrames) / n;
      for (int k = 0; k <= n; ++k) {
        const long start = (2L * k * kFrames + n) / (2L * n);
        if (k < n) {
          EXPECT_LE(s[size_t(start)], 1e-3f) << "step at the start of beat " << k;
        }
        if (k > 0) {
          EXPECT_LE(s[size_t(start - 1)], 1e-3f) << "beat " << k - 1 << " still sounding at its end";
        }
      }

      // Sound meets the silence between beats only through a fade.
      for (long i = 0, run = 0; i < kFrames; ++i) {
        if (s[size_t(i)] == 0.0f) {
          if (++run == 8 && i >= 8) {
            EXPECT_LE(s[size_t(i - 8)], 0.01f) << "step into silence at " << i - 7;
          }
          continue;
        }
        if (run >= 8) {
          EXPECT_LE(s[size_t(i)], 0.01f) << "step out of silence at " << i;
        }
        run = 0;
      }

      // An onset is a rise above a tenth of the peak after a quarter period
      // below it; identical beats cross at the same offset, so spacing shows.
      const float threshold = 0.1f * peak;
      std::vector<long> onsets;
      long lastLoud = -kFrames;
      for (long i = 0; i < kFrames; ++i) {
        if (s[size_t(i)] < threshold) continue;
        if (i - lastLoud > period / 4) onsets.push_back(i);
        lastLoud = i;
      }
      ASSERT_EQ(onsets.size(), size_t(n));
      EXPECT_LT(onsets[0], 132);
      for (size_t k = 0; k < onsets.size(); ++k) {
        const long next = k + 1 < onsets.size() ? onsets[k + 1] : onsets[0] + kFrames;  // across the seam
        EXPECT_NEAR(double(next - onsets[k]), period, 2.0) << "after beat " << k;
      }
    }
}

// The spoken inductions last as long as their sessions expect and hold speech:
// loud phrases and pauses over a quiet bed, not a steady sound or silence.
TEST(SpeechRecordings, LastTheirTimeAndHoldPhrasesOverABed) {
  struct Recording {
    const char* name;
    double minSeconds, maxSeconds;
  };
  for (const Recording& r : {Recording{"Sounds\\light trance.wav", 180, 300},
                             Recording{"Sounds\\Enter_to_Trance.wav", 300, 480},
                             Recording{"Sounds\\Quit_of_Trance.wav", 60, 120}}) {
    SCOPED_TRACE(r.name);
    SF_INFO info{};
    SNDFILE* f = sf_open(ResolveResource(AppDir(), r.name).string().c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> raw(static_cast<size_t>(info.frames) * size_t(info.channels));
    sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    const double seconds = double(info.frames) / info.samplerate;
    EXPECT_GE(seconds, r.minSeconds);
    EXPECT_LE(seconds, r.maxSeconds);
    float peak = 0;
    for (float v : raw) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.45f) << "quieter than the other sounds";
    EXPECT_LT(peak, 0.71f) << "louder than the other sounds";

    // RMS of 1 s windows, leaving out the fades at both ends.
    const size_t w = size_t(info.samplerate), ch = size_t(info.channels), edge = 10;
    std::vector<double> rms;
    for (size_t start = edge * w; start + (edge + 1) * w <= size_t(info.frames); start += w) {
      double sum = 0;
      for (size_t i = start * ch; i < (start + w) * ch; ++i) sum += double(raw[i]) * raw[i];
      rms.push_back(std::sqrt(sum / double(w * ch)));
    }
    ASSERT_GE(rms.size(), 30u);
    std::vector<double> sorted = rms;
    std::sort(sorted.begin(), sorted.end());
    const double bed = sorted[sorted.size() / 20];
    EXPECT_GT(bed, 3e-4) << "digital silence between phrases: no bed under the voice";
    const auto share = [&](auto pred) { return double(std::count_if(rms.begin(), rms.end(), pred)) / double(rms.size()); };
    EXPECT_GE(share([&](double v) { return v > 4 * bed; }), 0.5) << "too little speech standing above the bed";
    EXPECT_GE(share([&](double v) { return v < 2 * bed; }), 0.1) << "no pauses between phrases";
  }
}

// Only the pendulum changes between frames: the backdrop along the sides,
// the bottom and the top away from the mount is the same at both turning
// points as at rest (so the object also never reaches an edge), and the
// swing carries it as far left at one turning point as right at the other.
TEST(PendulumFrames, BackdropStaysStillAndTheObjectSwingsSymmetrically) {
  auto load = [](const std::string& object, const char* frame) {
    const std::string name = "Textures\\Pendulum\\" + object + "\\" + frame;
    QImage img(QString::fromStdString(ResolveResource(AppDir(), name).string()));
    return img.convertToFormat(QImage::Format_RGB32);
  };
  auto channelDiff = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  };
  // A block differs when it does on average or in any one pixel beyond JPEG noise.
  auto blockDiffers = [&](const QImage& a, const QImage& b, const QRect& r) {
    double sum = 0;
    int worst = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const int d = channelDiff(a.pixel(x, y), b.pixel(x, y));
        sum += d;
        worst = std::max(worst, d);
      }
    return sum / (3.0 * r.width() * r.height()) >= 3.0 || worst > 24;
  };
  // Mean x of the pixels that clearly differ from the frame at rest.
  auto movedX = [&](const QImage& a, const QImage& rest) {
    double sum = 0;
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (channelDiff(a.pixel(x, y), rest.pixel(x, y)) > 40) {
          sum += x;
          ++count;
        }
    return count > 2000 ? sum / double(count) : -1.0;
  };

  std::vector<QRect> edges;
  for (int i = 0; i < 768; i += 32) {
    edges.emplace_back(0, i, 32, 32);
    edges.emplace_back(1024 - 32, i, 32, 32);
  }
  for (int i = 0; i < 1024; i += 32) {
    edges.emplace_back(i, 768 - 32, 32, 32);
    if (i + 32 <= 384 || i >= 640) edges.emplace_back(i, 0, 32, 32);
  }

  for (const std::string object : {"Pocket_watch", "Chromed_ball", "Mirrors_of_Kordo"}) {
    SCOPED_TRACE(object);
    const QImage left = load(object, "-050.jpg"), rest = load(object, "000.jpg"), right = load(object, "050.jpg");
    for (const QImage* img : {&left, &rest, &right}) {
      ASSERT_EQ(img->width(), 1024);
      ASSERT_EQ(img->height(), 768);
    }
    for (const QRect& r : edges) {
      EXPECT_FALSE(blockDiffers(left, rest, r)) << "frame -50 at " << r.x() << "," << r.y();
      EXPECT_FALSE(blockDiffers(right, rest, r)) << "frame 50 at " << r.x() << "," << r.y();
    }
    const double l = movedX(left, rest), r = movedX(right, rest);
    ASSERT_GE(l, 0) << "frame -50 hardly differs from frame 0";
    ASSERT_GE(r, 0) << "frame 50 hardly differs from frame 0";
    EXPECT_LT(l, 512 - 60);
    EXPECT_GT(r, 512 + 60);
    EXPECT_NEAR(512 - l, r - 512, 30) << "left " << l << ", right " << r;
  }
}

}  // namespace
