// The session frame scaled to the screen by each kernel the processor has:
// a whole 1024 x 768 frame to the places it takes on common screens, and a
// pendulum's typical change (a band across the swing).
#include "present/scale/frame_scaler.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <string>

namespace {

QImage Frame() {
  QImage picture(1024, 768, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(x / 4, (x + y) % 256, static_cast<int>((x * 2654435761u ^ y * 40503u) >> 24)));
  return picture;
}

struct Kernel {
  FrameScaler::Kernels kernels;
  const char* name;
};
const Kernel kKernels[] = {{FrameScaler::Kernels::Plain, "plain"},
                           {FrameScaler::Kernels::Sse2, "sse2"},
                           {FrameScaler::Kernels::Avx2, "avx2"},
                           {FrameScaler::Kernels::Avx512, "avx512"}};

// The frame's letterboxed place on 1024 x 768 itself scaled up by 5/4, and on
// the screens of bench/costs.sh: 1280 x 1024, 1920 x 1080 and 3840 x 2160.
const QSize kTargets[] = {{1280, 960}, {1440, 1080}, {2880, 2160}};

void Scale(benchmark::State& state, FrameScaler::Kernels kernels, QSize target, bool band) {
  if (!FrameScaler::UseKernels(kernels)) {
    state.SkipWithError("not on this processor");
    return;
  }
  const QImage source = Frame();
  FrameScaler scaler;
  scaler.Prepare(source.size(), target);
  QImage out(target, QImage::Format_RGB32);
  // A band of a fifth of the height across the middle, as a swing's step changes.
  const QRect part = band ? QRect(0, target.height() * 2 / 5, target.width(), target.height() / 5) : out.rect();
  for (auto _ : state) {
    scaler.Scale(source, part, reinterpret_cast<std::uint32_t*>(out.scanLine(part.top())), out.bytesPerLine());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * part.width() * part.height());
  FrameScaler::UseKernels(FrameScaler::Kernels::Best);
}

const int kRegistered = [] {
  for (const Kernel& k : kKernels)
    for (const QSize t : kTargets)
      for (const bool band : {false, true}) {
        const std::string name = std::string("Scale/") + k.name + "/1024x768_to_" + std::to_string(t.width()) + "x" +
                                 std::to_string(t.height()) + (band ? "/band" : "/whole");
        benchmark::RegisterBenchmark(name.c_str(), Scale, k.kernels, t, band)->Unit(benchmark::kMicrosecond);
      }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
