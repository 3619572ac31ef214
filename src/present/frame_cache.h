#pragma once

#include <QImage>
#include <QRegion>

#include "present/scale/frame_scaler.h"

#include <cstdint>
#include <vector>

// The pendulum's frames, kept small: the frames of one object share their
// background, so the first frame stored is kept whole and every other one only
// as the runs of pixels, row by row, in which it differs from that first one.
// Building a frame back is a copy of the first and of those runs, so a cached
// frame costs no more than a plain copy.
class FrameCache {
 public:
  static constexpr int kFirst = -50;
  static constexpr int kLast = 50;

  // 101 empty slots, -50 to 50; frees what was held.
  void Reset();
  // No slots at all, nothing held.
  void Clear();
  bool HasSlots() const { return !slots_.empty(); }
  bool Has(int n) const;
  // Keeps frame n. A picture of another size is taken as drawn at (0, 0) on black.
  void Store(int n, const QImage& frame);
  // Writes frame n (which must be held) into `into`, a 1024 x 768 RGB32 picture.
  void Compose(int n, QImage& into) const;
  // Turns `into`, which holds frame `from` as Compose left it, into frame `to`
  // (both held), touching only `region` and the pixels where the two differ;
  // `region` is first brought back to the frame's own pixels. Returns the
  // area rewritten, which is what the screen must take.
  QRegion ComposeChange(int from, int to, QImage& into, const QRegion& region) const;
  // The area that ComposeChange would rewrite, drawing nothing.
  QRegion Change(int from, int to, const QRegion& region) const;

  // Frame n (which must be held) row by row, each row built on its own in a
  // buffer of these rows', for a frame scaled straight from the cache. Valid
  // while the cache keeps the frame.
  class Rows;

  // Memory held by the pixels.
  std::size_t Bytes() const;

  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

 private:
  struct Run {
    std::uint16_t y, x, length;
    std::uint32_t offset;  // into the slot's pixels
  };
  // Rows in bands of this height; each band keeps the span of x where the
  // frame differs from the first one, so the area two frames differ in is a
  // few rectangles, hugging a thin chain as closely as a wide object.
  static constexpr int kBand = 8;
  struct Span {
    std::int16_t left = kWidth, right = -1;  // inclusive; empty when right < left
  };
  using Bands = std::vector<Span>;
  struct Slot {
    bool held = false;
    std::vector<Run> runs;
    std::vector<std::uint32_t> pixels;
    Bands bands;      // against the first frame stored
    Bands fromLower;  // against the frame one below, once both are held: one swing step
  };
  static Bands Difference(const QImage& a, const QImage& b);
  // The runs of `slot` from `run` on that lie in row y, and the background
  // `back` (that row's) between them, from column `left` to `right` into `out`.
  // Returns the first run of a later row.
  using RunIt = std::vector<Run>::const_iterator;
  static RunIt CopyRow(const Slot& slot, RunIt run, int y, const std::uint32_t* back, int left, int right,
                       std::uint32_t* out);
  void CopyFrame(const Slot& slot, QImage& into, const QRect& r) const;
  QImage base_;
  std::vector<Slot> slots_;
};

class FrameCache::Rows final : public FrameScaler::RowSource {
 public:
  Rows(const FrameCache& cache, int n);
  const std::uint32_t* Row(int y, int left, int right) override;
  void Ahead(int y, int left, int right) override;

 private:
  const std::uint32_t* base_;  // the background's pixels
  qsizetype baseStride_;
  const Slot& slot_;
  RunIt next_;  // the first run of the row after the last one built
  int lastY_ = -2;
  std::vector<std::uint32_t> row_;
};
