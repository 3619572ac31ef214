#include "present/frame_cache.h"
#include "present/large_image.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QImage Normalised(const QImage& frame) {
  if (frame.size() == QSize(FrameCache::kWidth, FrameCache::kHeight) && frame.format() == QImage::Format_RGB32)
    return frame;
  QImage out(FrameCache::kWidth, FrameCache::kHeight, QImage::Format_RGB32);
  out.fill(Qt::black);
  QPainter p(&out);
  p.drawImage(0, 0, frame);
  return out;
}

}  // namespace

void FrameCache::Reset() {
  Clear();
  slots_.resize(kLast - kFirst + 1);
}

void FrameCache::Clear() {
  std::vector<Slot>().swap(slots_);
  base_ = QImage();
}

bool FrameCache::Has(int n) const {
  return n >= kFirst && n <= kLast && !slots_.empty() && slots_[static_cast<size_t>(n - kFirst)].held;
}

void FrameCache::Store(int n, const QImage& frame) {
  if (n < kFirst || n > kLast || slots_.empty()) return;
  const QImage image = Normalised(frame);
  Slot& slot = slots_[static_cast<size_t>(n - kFirst)];
  slot = Slot{};
  slot.held = true;
  if (base_.isNull()) {
    base_ = LargeImage(image.size());
    for (int y = 0; y < kHeight; ++y) std::memcpy(base_.scanLine(y), image.constScanLine(y), kWidth * 4);
    return;
  }
  // Runs of differing pixels; short stretches of equal ones inside a run are
  // kept with it, as a run costs more than a few pixels.
  constexpr int kBridge = 8;
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    const auto* ref = reinterpret_cast<const std::uint32_t*>(base_.constScanLine(y));
    int x = 0;
    while (x < kWidth) {
      while (x < kWidth && row[x] == ref[x]) ++x;
      if (x == kWidth) break;
      const int start = x;
      int end = x;  // one past the last differing pixel
      while (x < kWidth) {
        if (row[x] != ref[x]) {
          end = ++x;
        } else if (x - end < kBridge) {
          ++x;
        } else {
          break;
        }
      }
      slot.runs.push_back({static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(start),
                           static_cast<std::uint16_t>(end - start), static_cast<std::uint32_t>(slot.pixels.size())});
      slot.pixels.insert(slot.pixels.end(), row + start, row + end);
      x = end;
    }
  }
  slot.pixels.shrink_to_fit();
  slot.runs.shrink_to_fit();
  slot.bands.assign(kHeight / kBand, Span{});
  for (const Run& r : slot.runs) {
    Span& b = slot.bands[r.y / kBand];
    b.left = std::min<std::int16_t>(b.left, static_cast<std::int16_t>(r.x));
    b.right = std::max<std::int16_t>(b.right, static_cast<std::int16_t>(r.x + r.length - 1));
  }
  // Against the first frame, two neighbours both differ where that frame's
  // object stood; against each other only where theirs did.
  QImage neighbour;
  if (Has(n - 1)) {
    Compose(n - 1, neighbour);
    slot.fromLower = Difference(image, neighbour);
  }
  if (Has(n + 1)) {
    Compose(n + 1, neighbour);
    slots_[static_cast<size_t>(n + 1 - kFirst)].fromLower = Difference(neighbour, image);
  }
}

FrameCache::Bands FrameCache::Difference(const QImage& a, const QImage& b) {
  Bands bands(kHeight / kBand);
  for (int y = 0; y < kHeight; ++y) {
    const auto* ra = reinterpret_cast<const std::uint32_t*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const std::uint32_t*>(b.constScanLine(y));
    int left = 0, right = kWidth - 1;
    while (left < kWidth && ra[left] == rb[left]) ++left;
    if (left == kWidth) continue;
    while (ra[right] == rb[right]) --right;
    Span& s = bands[y / kBand];
    s.left = std::min<std::int16_t>(s.left, static_cast<std::int16_t>(left));
    s.right = std::max<std::int16_t>(s.right, static_cast<std::int16_t>(right));
  }
  return bands;
}

void FrameCache::Compose(int n, QImage& into) const {
  if (into.size() != QSize(kWidth, kHeight) || into.format() != QImage::Format_RGB32)
    into = QImage(kWidth, kHeight, QImage::Format_RGB32);
  if (!Has(n)) return;
  const Slot& slot = slots_[static_cast<size_t>(n - kFirst)];
  const qsizetype bytesPerLine = base_.bytesPerLine();
  if (into.bytesPerLine() == bytesPerLine) {
    std::memcpy(into.bits(), base_.constBits(), static_cast<size_t>(bytesPerLine) * kHeight);
  } else {
    for (int y = 0; y < kHeight; ++y) std::memcpy(into.scanLine(y), base_.constScanLine(y), kWidth * 4);
  }
  for (const Run& r : slot.runs)
    std::memcpy(reinterpret_cast<std::uint32_t*>(into.scanLine(r.y)) + r.x, slot.pixels.data() + r.offset,
                static_cast<size_t>(r.length) * 4);
}

FrameCache::RunIt FrameCache::CopyRow(const Slot& slot, RunIt run, int y, const std::uint32_t* back, int left,
                                      int right, std::uint32_t* out) {
  // The frame's own runs, and the background only between them, so no pixel
  // is written twice. Runs are in row order, left to right.
  const std::uint32_t* pixels = slot.pixels.data();
  const auto copy = [](std::uint32_t* to, const std::uint32_t* from, int n) {
    if (n > 0) std::memcpy(to, from, static_cast<size_t>(n) * 4);
  };
  int done = left;
  for (; run != slot.runs.end() && run->y == y; ++run) {
    const int from = std::max<int>(run->x, done);
    const int to = std::min<int>(run->x + run->length, right + 1);
    if (from >= to) continue;
    copy(out + done, back + done, from - done);
    copy(out + from, pixels + run->offset + (from - run->x), to - from);
    done = to;
  }
  copy(out + done, back + done, right + 1 - done);
  return run;
}

void FrameCache::CopyFrame(const Slot& slot, QImage& into, const QRect& r) const {
  auto run = std::lower_bound(slot.runs.begin(), slot.runs.end(), r.top(),
                              [](const Run& run, int y) { return run.y < y; });
  // Straight through the pixels: the picture's scan-line calls would check
  // for sharing at every row.
  const qsizetype stride = into.bytesPerLine() / 4;
  const qsizetype baseStride = base_.bytesPerLine() / 4;
  std::uint32_t* out = reinterpret_cast<std::uint32_t*>(into.bits()) + r.top() * stride;
  const std::uint32_t* back = reinterpret_cast<const std::uint32_t*>(base_.constBits()) + r.top() * baseStride;
  for (int y = r.top(); y <= r.bottom(); ++y, out += stride, back += baseStride)
    run = CopyRow(slot, run, y, back, r.left(), r.right(), out);
}

QRegion FrameCache::Change(int from, int to, const QRegion& region) const {
  const QRect whole(0, 0, kWidth, kHeight);
  if (!Has(from) || !Has(to)) return QRegion(whole);
  const Slot& a = slots_[static_cast<size_t>(from - kFirst)];
  const Slot& b = slots_[static_cast<size_t>(to - kFirst)];
  const Slot& upper = from > to ? a : b;
  std::vector<const Bands*> differences;
  if (std::abs(from - to) == 1 && !upper.fromLower.empty()) {
    differences.push_back(&upper.fromLower);
  } else {
    // A frame stored first has no bands: it is the background itself.
    for (const Slot* slot : {&a, &b})
      if (!slot->bands.empty()) differences.push_back(&slot->bands);
  }
  // One rectangle a band, in order: the region is made in one step, not by
  // adding rectangles one by one, which costs more than the copying.
  std::vector<QRect> rects;
  rects.reserve(kHeight / kBand);
  for (int band = 0; band < kHeight / kBand; ++band) {
    Span s;
    for (const Bands* d : differences) {
      s.left = std::min(s.left, (*d)[band].left);
      s.right = std::max(s.right, (*d)[band].right);
    }
    if (s.right >= s.left) rects.emplace_back(s.left, band * kBand, s.right - s.left + 1, kBand);
  }
  QRegion changed;
  changed.setRects(rects.data(), static_cast<int>(rects.size()));
  if (!region.isEmpty()) changed |= region & whole;
  return changed;
}

QRegion FrameCache::ComposeChange(int from, int to, QImage& into, const QRegion& region) const {
  const QRect whole(0, 0, kWidth, kHeight);
  if (!Has(from) || !Has(to) || into.size() != whole.size() || into.format() != QImage::Format_RGB32) {
    Compose(to, into);
    return QRegion(whole);
  }
  const QRegion changed = Change(from, to, region);
  const Slot& b = slots_[static_cast<size_t>(to - kFirst)];
  for (const QRect& r : changed) CopyFrame(b, into, r);
  return changed;
}

FrameCache::Rows::Rows(const FrameCache& cache, int n)
    : base_(reinterpret_cast<const std::uint32_t*>(cache.base_.constBits())),
      baseStride_(cache.base_.bytesPerLine() / 4),
      slot_(cache.slots_[static_cast<size_t>(n - kFirst)]),
      next_(slot_.runs.begin()),
      row_(kWidth) {}

const std::uint32_t* FrameCache::Rows::Row(int y, int left, int right) {
  // The rows of a part come in order, a few runs each: stepping on beats a
  // search, which waits on memory at each of its steps.
  if (y == lastY_ + 1) {
    while (next_ != slot_.runs.end() && next_->y < y) ++next_;
  } else {
    next_ = std::lower_bound(slot_.runs.begin(), slot_.runs.end(), y, [](const Run& run, int y) { return run.y < y; });
  }
  next_ = CopyRow(slot_, next_, y, base_ + y * baseStride_, left, right, row_.data());
  lastY_ = y;
  return row_.data();
}

void FrameCache::Rows::Ahead(int y, int left, int right) {
  // The background's rows lie a page apart, where the processor's own
  // prefetching stops; the runs follow one another.
  const auto* at = reinterpret_cast<const unsigned char*>(base_ + y * baseStride_ + left);
  const int bytes = (right + 1 - left) * 4;
  for (int offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
  __builtin_prefetch(at + bytes - 1);
}

std::size_t FrameCache::Bytes() const {
  std::size_t total = base_.isNull() ? 0 : static_cast<std::size_t>(base_.sizeInBytes());
  for (const Slot& s : slots_) total += s.pixels.capacity() * 4 + s.runs.capacity() * sizeof(Run);
  return total;
}
