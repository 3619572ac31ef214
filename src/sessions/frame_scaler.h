#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

// Smooth (bilinear) scaling of a session frame to its place on screen, for
// any part of that place on its own: a part scaled anew is exactly that part
// of the whole frame scaled at once, so a frame is scaled only where it
// changed. Pixel centres map as in the toolkit's smooth scaling, with finer
// weights (64ths rather than 16ths).
class FrameScaler {
 public:
  // Tables for `source` scaled to `target`; nothing is redone for the same
  // sizes. A source narrower or lower than two pixels cannot be scaled here.
  void Prepare(QSize source, QSize target);
  bool Usable() const { return !firsts_.empty() && !rows_.empty(); }

  // Where the source's rows come from, when they are not in one picture:
  // Row returns row y, whose pixels `left` to `right` must be right; it is
  // read only there, and never beyond the source's width. Ahead says that
  // those pixels of row y will be asked for soon.
  class RowSource {
   public:
    virtual const std::uint32_t* Row(int y, int left, int right) = 0;
    virtual void Ahead(int /*y*/, int /*left*/, int /*right*/) {}

   protected:
    ~RowSource() = default;
  };

  // Writes `part` of the scaled frame (target coordinates, within the target)
  // into `into`, which takes the part's top-left pixel, `stride` bytes a row,
  // 32-bit RGB; a part reaching beyond the target is not written. `source`
  // is RGB32 of the prepared size.
  void Scale(const QImage& source, QRect part, std::uint32_t* into, qsizetype stride);
  void Scale(RowSource& source, QRect part, std::uint32_t* into, qsizetype stride);
  // The whole frame scaled.
  QImage Scaled(const QImage& source);

  // The inner loops in the widest instructions this processor has (Best), or
  // as asked; all give the same pixels. False where the processor lacks them.
  enum class Kernels { Best, Plain, Sse2, Avx2, Avx512 };
  static bool UseKernels(Kernels k);

  // Weights are fixed point, in 64ths.
  static constexpr int kColumnBits = 6;
  static constexpr int kRowBits = 6;
  // Per column, as the kernels take them: the weights of its pair as 16-bit
  // lanes (four channels of the first, four of the second), and as bytes
  // interleaved channel by channel; where the pairs of it and the next seven
  // columns start in the eight source pixels from its own (0xff: not within).
  struct Lanes {
    std::uint16_t w[8];
  };
  struct Pairs {
    std::int8_t w[8];
  };
  struct Group {
    std::uint8_t offset[8];
  };
  struct Columns {
    const int* first;  // where each column's pair starts in the source row
    const Lanes* lanes;
    const Pairs* pairs;
    const Group* groups;
    const std::uint8_t* wide;  // whether the pairs of it and the next fifteen lie within sixteen
  };

 private:
  // A target pixel mixes source pixels `first` and `first` + 1, the second
  // weighing `weight` of 2^bits.
  struct Tap {
    int first;
    unsigned weight;
  };
  static std::vector<Tap> Taps(int source, int target, int bits);
  // Source row `y` scaled across the part's columns, from a cache of two.
  const std::uint32_t* Row(RowSource& source, int y, int keep, int left, int width);

  QSize source_, target_;
  std::vector<Tap> rows_;
  std::vector<int> firsts_;
  std::vector<Lanes> lanes_;
  std::vector<Pairs> pairs_;
  std::vector<Group> groups_;
  std::vector<std::uint8_t> wide_;
  std::vector<std::uint32_t> buffers_[2];
  int held_[2] = {-1, -1};
};
