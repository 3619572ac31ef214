#include "sound/decoder.h"

#include "base/app_error.h"
#include "base/shared_library.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Longer files would take hundreds of megabytes once decoded; no sound the
// program ships comes near this.
constexpr std::int64_t kMaxSeconds = 60 * 60;

#define ORV_SNDFILE_FUNCTIONS(X) X(sf_open) X(sf_close) X(sf_strerror) X(sf_readf_float)

// libsndfile is loaded at the first decode.
ORV_SHARED_LIBRARY(SndfileApi, Sndfile, "libsndfile.so.1", ORV_SNDFILE_FUNCTIONS)

struct SndFileCloser {
  void operator()(SNDFILE* f) const { Sndfile().sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

std::int16_t ToPcm16(float v) {
  const float scaled = std::round(v * 32768.0f);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

// One frame of `channels` samples to a stereo pair. Beyond two channels the
// even ones feed the left side and the odd ones the right (L R C LFE Ls Rs ...).
void FoldFrame(const float* in, int channels, float& left, float& right) {
  if (channels == 1) {
    left = right = in[0];
    return;
  }
  if (channels == 2) {
    left = in[0];
    right = in[1];
    return;
  }
  float l = 0, r = 0;
  int nl = 0, nr = 0;
  for (int c = 0; c < channels; ++c) {
    if (c % 2 == 0) {
      l += in[c];
      ++nl;
    } else {
      r += in[c];
      ++nr;
    }
  }
  left = l / static_cast<float>(nl);
  right = r / static_cast<float>(nr);
}

}  // namespace

std::vector<std::int16_t> ResampleStereo(const std::vector<std::int16_t>& stereo, int fromRate,
                                         int toRate) {
  const std::int64_t inFrames = static_cast<std::int64_t>(stereo.size() / 2);
  if (fromRate == toRate || inFrames == 0) return stereo;
  const std::int64_t outFrames = (inFrames * toRate + fromRate / 2) / fromRate;
  std::vector<std::int16_t> out(static_cast<std::size_t>(outFrames * 2));
  for (std::int64_t i = 0; i < outFrames; ++i) {
    // Exact source position i * from / to, kept in integers so long files do not drift.
    const std::int64_t num = i * fromRate;
    const std::int64_t i0 = std::min(num / toRate, inFrames - 1);
    const std::int64_t i1 = std::min(i0 + 1, inFrames - 1);
    const float frac =
        std::min(static_cast<float>(num - i0 * toRate) / static_cast<float>(toRate), 1.0f);
    for (int c = 0; c < 2; ++c) {
      const float a = stereo[static_cast<std::size_t>(i0 * 2 + c)];
      const float b = stereo[static_cast<std::size_t>(i1 * 2 + c)];
      out[static_cast<std::size_t>(i * 2 + c)] =
          static_cast<std::int16_t>(std::lround(a + (b - a) * frac));
    }
  }
  return out;
}

SoundPtr DecodeSoundFile(const std::filesystem::path& file, int rate,
                         const std::string& displayName) {
  const auto fail = [&](const std::string& reason) {
    return AppError("Cannot open \"" + displayName + "\": " + reason);
  };
  SF_INFO info{};
  const SndfileApi& sndfile = Sndfile();
  SndFilePtr f(sndfile.sf_open(file.c_str(), SFM_READ, &info));
  if (!f) throw fail(sndfile.sf_strerror(nullptr));
  if (info.channels < 1 || info.samplerate < 1) throw fail("unsupported format");
  if (info.frames > kMaxSeconds * info.samplerate) throw fail("the sound is longer than an hour");

  try {
    auto sound = std::make_shared<Sound>();
    std::vector<std::int16_t>& stereo = sound->samples;
    // The header's count is a hint only: a damaged one must not reserve gigabytes.
    stereo.reserve(static_cast<std::size_t>(
        std::clamp<sf_count_t>(info.frames, 0, sf_count_t{600} * info.samplerate) * 2));
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * info.channels));
    // A file cut short or damaged after its header plays as far as it reads.
    for (;;) {
      const sf_count_t n = sndfile.sf_readf_float(f.get(), chunk.data(), kChunk);
      if (n <= 0) break;
      for (sf_count_t i = 0; i < n; ++i) {
        float l, r;
        FoldFrame(&chunk[static_cast<std::size_t>(i * info.channels)], info.channels, l, r);
        stereo.push_back(ToPcm16(l));
        stereo.push_back(ToPcm16(r));
      }
      if (static_cast<std::int64_t>(stereo.size() / 2) > kMaxSeconds * info.samplerate)
        throw fail("the sound is longer than an hour");
    }
    if (info.samplerate != rate) stereo = ResampleStereo(stereo, info.samplerate, rate);
    return sound;
  } catch (const std::bad_alloc&) {
    throw fail("not enough memory to decode it");
  }
}
