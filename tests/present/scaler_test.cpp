// The session frame's scaler: its kernels against each other, parts against
// the whole, its likeness to the toolkit's smooth scaling, and the switch
// that chooses its kernels.
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "present/scale/frame_scaler.h"
#include "support/scaler_pictures.h"

namespace {

using Kernels = FrameScaler::Kernels;


// Up (the common screens, and far up), unscaled, down, and sizes that leave
// no tap on a whole pixel.
const QSize kScreens[] = {{1280, 960}, {1440, 1080}, {2880, 2160}, {1024, 768}, {800, 600}, {1031, 773}};

TEST(FrameScaler, APartScaledAloneIsThatPartOfTheWholeInEveryInstructionSet) {
  const QImage source = ScalerPicture();
  for (const QSize target : kScreens) {
    FrameScaler scaler;
    scaler.Prepare(source.size(), target);
    ASSERT_TRUE(FrameScaler::UseKernels(FrameScaler::Kernels::Plain));
    const QImage whole = scaler.Scaled(source);
    const QRect parts[] = {{0, 0, 3, 2},
                           {target.width() - 5, target.height() - 3, 5, 3},
                           {17, 33, 1, 40},
                           {101, 203, 37, 9},
                           {-10, -10, 50, 50},
                           {0, 400, target.width(), 7}};
    for (const auto kernels : {FrameScaler::Kernels::Plain, FrameScaler::Kernels::Sse2, FrameScaler::Kernels::Avx2,
                                 FrameScaler::Kernels::Avx512}) {
      if (!FrameScaler::UseKernels(kernels)) continue;
      SCOPED_TRACE(testing::Message() << target.width() << "x" << target.height() << " kernels " << int(kernels));
      EXPECT_EQ(scaler.Scaled(source), whole);
      for (const QRect& part : parts) {
        QImage out(target, QImage::Format_RGB32);
        out.fill(qRgb(255, 0, 255));
        const QRect inside = part & out.rect();
        scaler.Scale(source, part, reinterpret_cast<std::uint32_t*>(out.scanLine(inside.top())) + inside.left(),
                     out.bytesPerLine());
        // A part beyond the target is not written at all.
        const bool within = inside == part;
        if (within) {
          EXPECT_EQ(out.copy(inside), whole.copy(inside)) << "part at " << part.x() << "," << part.y();
        }
        // Nothing outside the part is touched.
        QImage outside = out;
        if (within) QPainter(&outside).fillRect(inside, qRgb(255, 0, 255));
        QImage untouched(target, QImage::Format_RGB32);
        untouched.fill(qRgb(255, 0, 255));
        EXPECT_EQ(outside, untouched) << "part at " << part.x() << "," << part.y();
      }
    }
  }
  FrameScaler::UseKernels(FrameScaler::Kernels::Best);
}

TEST(FrameScaler, LooksAsTheToolkitsSmoothScalingDoes) {
  const QImage source = ScalerPicture();
  for (const QSize target : kScreens) {
    FrameScaler scaler;
    scaler.Prepare(source.size(), target);
    QImage toolkit(target, QImage::Format_RGB32);
    QPainter p(&toolkit);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(), target), source);
    p.end();
    double mean = 0;
    // The toolkit weighs neighbours in sixteenths, this scaler in 64ths: on
    // the picture's black-to-white edges they part by a few steps.
    EXPECT_LE(WorstChannel(scaler.Scaled(source), toolkit, &mean), 8) << target.width() << "x" << target.height();
    EXPECT_LT(mean, 1.5) << target.width() << "x" << target.height();
  }
}

// A picture's rows as a frame cache hands them out: each row a buffer of the
// source's width exactly, right only from `left` to `right` and poison
// elsewhere, so a kernel reading beyond what it asked for mixes the wrong
// pixels (and beyond the width, a sanitized build stops it).
class PoisonedRows final : public FrameScaler::RowSource {
 public:
  explicit PoisonedRows(const QImage& picture) : picture_(picture) {}
  const std::uint32_t* Row(int y, int left, int right) override {
    std::vector<std::uint32_t>& row = rows_[next_++ % 2];
    row.assign(static_cast<size_t>(picture_.width()), 0xff00ff00u);
    const auto* line = reinterpret_cast<const std::uint32_t*>(picture_.constScanLine(y));
    std::copy(line + left, line + right + 1, row.begin() + left);
    return row.data();
  }

 private:
  const QImage& picture_;
  std::vector<std::uint32_t> rows_[2];
  int next_ = 0;
};

// Random sizes up and down (narrower than a kernel's widest step too),
// random pictures in all four channels and random parts: every kernel this
// processor has gives the plain kernel's pixels, from a picture and from rows.
TEST(FrameScaler, EveryKernelGivesThePlainPixelsOverRandomSizesAndPictures) {
  std::mt19937 random(20270103);
  const auto in = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 300; ++round) {
    const QSize source(in(2, 300), in(2, 120));
    // Down to a third, up to four times, and now and then a column or row.
    const auto side = [&](int s) { return round % 17 == 0 ? in(1, 3) : std::max(1, s * in(33, 400) / 100); };
    const QSize target(side(source.width()), side(source.height()));
    QImage picture(source, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
      for (int x = 0; x < source.width(); ++x) line[x] = static_cast<std::uint32_t>(random());
    }
    const QRect whole(QPoint(), target);
    std::vector<QRect> parts{whole};
    for (int i = 0; i < 3; ++i) {
      const int left = in(0, target.width() - 1), top = in(0, target.height() - 1);
      parts.emplace_back(left, top, in(1, target.width() - left), in(1, target.height() - top));
    }
    FrameScaler scaler;
    scaler.Prepare(source, target);
    ASSERT_TRUE(scaler.Usable());
    const auto scaled = [&](Kernels kernels, const QRect& part, bool fromRows) {
      EXPECT_TRUE(FrameScaler::UseKernels(kernels));
      QImage out(part.size(), QImage::Format_RGB32);
      PoisonedRows rows(picture);
      if (fromRows)
        scaler.Scale(rows, part, reinterpret_cast<std::uint32_t*>(out.bits()), out.bytesPerLine());
      else
        scaler.Scale(picture, part, reinterpret_cast<std::uint32_t*>(out.bits()), out.bytesPerLine());
      return out;
    };
    for (const QRect& part : parts) {
      const QImage plain = scaled(Kernels::Plain, part, false);
      for (const Kernels kernels : {Kernels::Plain, Kernels::Sse2, Kernels::Avx2, Kernels::Avx512}) {
        if (!FrameScaler::UseKernels(kernels)) continue;
        for (const bool fromRows : {false, true})
          ASSERT_EQ(scaled(kernels, part, fromRows), plain)
              << "kernels " << int(kernels) << (fromRows ? " from rows" : " from the picture") << ", "
              << source.width() << "x" << source.height() << " to " << target.width() << "x" << target.height()
              << ", part " << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
      }
    }
  }
  FrameScaler::UseKernels(Kernels::Best);
}

// A source of one pixel's width or height has no pair to mix: nothing is
// prepared, and nothing written.
TEST(FrameScaler, ASourceBelowTwoPixelsIsNotScaled) {
  for (const QSize source : {QSize(1, 50), QSize(50, 1), QSize(0, 0)}) {
    FrameScaler scaler;
    scaler.Prepare(source, QSize(40, 40));
    EXPECT_FALSE(scaler.Usable()) << source.width() << "x" << source.height();
    QImage picture(source, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QImage out(40, 40, QImage::Format_RGB32);
    out.fill(Qt::black);
    scaler.Scale(picture, QRect(0, 0, 40, 40), reinterpret_cast<std::uint32_t*>(out.bits()), out.bytesPerLine());
    EXPECT_EQ(out.pixel(20, 20), qRgb(0, 0, 0)) << source.width() << "x" << source.height();
  }
}

// ORVANTA_SCALER names the kernels; one the processor lacks, a name it does
// not know, or none at all leaves the best the processor has.
TEST(FrameScaler, TheSwitchNamesKernelsAndFallsBackToTheBest) {
  // The best, as the processor's own support tells it.
  Kernels best = Kernels::Plain;
  for (const Kernels k : {Kernels::Sse2, Kernels::Avx2, Kernels::Avx512})
    if (FrameScaler::UseKernels(k)) best = k;
  FrameScaler::UseKernels(Kernels::Best);
  ASSERT_EQ(FrameScaler::InUse(), best);
  const auto orBest = [&](Kernels k) { return FrameScaler::UseKernels(k) ? k : best; };
  const std::pair<const char*, Kernels> cases[] = {{"plain", Kernels::Plain},
                                                   {"sse2", orBest(Kernels::Sse2)},
                                                   {"avx2", orBest(Kernels::Avx2)},
                                                   {"avx512", orBest(Kernels::Avx512)},
                                                   {"AVX2", best},
                                                   {"avx1024", best},
                                                   {"plain ", best},
                                                   {"", best},
                                                   {nullptr, best}};
  FrameScaler::UseKernels(Kernels::Best);
  for (const auto& [asked, kernels] : cases)
    EXPECT_EQ(FrameScaler::Chosen(asked), kernels) << (asked ? asked : "(unset)");
}

// Run alone, as the program starts, under each value of the switch that
// tests/CMakeLists.txt gives it: the first scaling takes the switch's kernels.
TEST(FrameScaler, TheFirstScalingTakesTheSwitchsKernels) {
  const char* asked = std::getenv("ORVANTA_SCALER");
  FrameScaler scaler;
  scaler.Prepare(QSize(64, 48), QSize(80, 60));
  const QImage picture = ScalerPicture().copy(0, 0, 64, 48);
  EXPECT_FALSE(scaler.Scaled(picture).isNull());
  EXPECT_EQ(FrameScaler::InUse(), FrameScaler::Chosen(asked)) << (asked ? asked : "(unset)");
}

}  // namespace
