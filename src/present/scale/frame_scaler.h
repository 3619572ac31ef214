#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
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
  bool Usable() const;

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
  // The kernels a name of the switch ORVANTA_SCALER (plain, sse2, avx2,
  // avx512) asks for where the processor has them; for any other name, none,
  // or kernels the processor lacks, the best it has. The first scaling takes
  // the switch's.
  static Kernels Chosen(const char* asked);
  static Kernels InUse();

  FrameScaler();
  ~FrameScaler();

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
  struct ColumnTables;  // laid out for the kernels: frame_scaler_internal.h
  std::unique_ptr<ColumnTables> columns_;
  std::vector<std::uint32_t> buffers_[2];
  int held_[2] = {-1, -1};
};
