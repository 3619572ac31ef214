// Cost of the audio callback's mix and of decoding a long file on open.
#include "sound/decoder.h"
#include "sound/mixer.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <unistd.h>

namespace {

// The output rate handed to DecodeSoundFile and the rate the tones are made at; one buffer of 512
// frames lasts about 11.6 ms at it.
constexpr int kRate = 44100;
constexpr int kBuffer = 512;

// Fills interleaved stereo with the same sine in both channels: 5 s gives 220500 frames, so 441000
// samples. The peak of 12000 stays well inside the 16-bit range, so the cast can't overflow.
SoundPtr ToneSound(double seconds, double hz) {
  auto s = std::make_shared<Sound>();
  const auto frames = static_cast<std::int64_t>(seconds * kRate);
  s->samples.resize(static_cast<std::size_t>(frames * 2));
  for (std::int64_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * hz * i / kRate));
    s->samples[static_cast<std::size_t>(2 * i)] = s->samples[static_cast<std::size_t>(2 * i + 1)] = v;
  }
  return s;
}

// One click and two player voices, all sounding.
void BM_Mix3Voices(benchmark::State& state) {
  Mixer m;
  const int a = m.AddVoice(), b = m.AddVoice();
  m.SetSound(Mixer::kClickVoice, ToneSound(5, 1000));
  m.SetSound(a, ToneSound(10, 440));
  m.SetSound(b, ToneSound(10, 660));
  m.SetGain(23830 / 65535.0);  // amplitude 4
  std::vector<float> out(2 * kBuffer);
  for (auto _ : state) {
    // The first iteration starts the voices here and later ones restart whichever has stopped, so
    // Mix is measured with three voices sounding. The check sits inside the timed loop and is part
    // of the result.
    for (int v : {Mixer::kClickVoice, a, b}) {
      if (!m.IsPlaying(v)) {
        m.Seek(v, 0);
        m.Start(v, v != Mixer::kClickVoice);
      }
    }
    benchmark::DoNotOptimize(m.Mix(out.data(), kBuffer));
    // Makes the compiler treat the samples written to the buffer as observed; DoNotOptimize covers
    // only Mix's return value.
    benchmark::ClobberMemory();
  }
  // Frames mixed per second of measured time; 44100 would be just real time.
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBuffer, benchmark::Counter::kIsRate);
}

// Writes a 16-bit WAV on construction and deletes it on destruction. The name holds the process id
// and the rate but not the channel count, so objects alive together need different rates.
struct TempWav {
  explicit TempWav(int rate, int channels, double seconds) {
    path = std::filesystem::temp_directory_path() /
           ("sound_bench_" + std::to_string(getpid()) + "_" + std::to_string(rate) + ".wav");
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    const auto frames = static_cast<sf_count_t>(seconds * rate);
    std::vector<float> chunk(static_cast<std::size_t>(4096 * channels));
    // The last chunk may be short: 25 s at 44100 is 1102500 frames, which is 269 full chunks and
    // one of 676. Using done + i keeps the sine's phase continuous across chunks.
    for (sf_count_t done = 0; done < frames;) {
      const sf_count_t n = std::min<sf_count_t>(4096, frames - done);
      for (sf_count_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          chunk[static_cast<std::size_t>(i * channels + c)] =
              static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * 440 * (done + i) / rate));
      sf_writef_float(f, chunk.data(), n);
      done += n;
    }
    sf_close(f);
  }
  ~TempWav() { std::filesystem::remove(path); }
  std::filesystem::path path;
};

// A 25 s recording at the engine's rate: read and convert only.
void BM_Decode25sStereo44k(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the file is written once, before the timed loop.
  static const TempWav wav(44100, 2, 25);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeSoundFile(wav.path, kRate, "bench"));
  // Seconds of audio decoded per measured second: 10 ms a decode would show 2500.
  state.counters["audio s per s"] =
      benchmark::Counter(25.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same length in mono at half the rate: the channel and rate conversion path.
void BM_Decode25sMono22k(benchmark::State& state) {
  static const TempWav wav(22050, 1, 25);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeSoundFile(wav.path, kRate, "bench"));
  state.counters["audio s per s"] =
      benchmark::Counter(25.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Mix3Voices);
BENCHMARK(BM_Decode25sStereo44k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode25sMono22k)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
