/*
 * Keeps numbered frames in little memory: the first one stored becomes a full base picture, and
 * the others hold only the runs of pixels where they differ from it. Compose copies the base and
 * lays a frame's runs over it. Reset must come before Store, which ignores frames while there are
 * no slots.
 */
#include "sessions/frame_cache.h"

#include <QPainter>

#include <cstring>

namespace {

// Another size is not scaled: a smaller frame gets black at the right and bottom, a larger one is
// cut off.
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
  // Swapping with an empty vector gives the memory back, which clear() would not.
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
    base_ = image;
    // Makes a copy of its own, as every later slot is stored relative to these pixels. The base's
    // own slot has no runs.
    base_.detach();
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
        // Up to 8 equal pixels are bridged. Differences at 10 and 19 make one run of length 10; at
        // 10 and 20, nine equal pixels lie between and two runs result.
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
}

void FrameCache::Compose(int n, QImage& into) const {
  if (into.size() != QSize(kWidth, kHeight) || into.format() != QImage::Format_RGB32)
    into = QImage(kWidth, kHeight, QImage::Format_RGB32);
  // The caller should check Has first: a frame not held leaves the old pixels in `into`, or
  // uninitialised ones if it was just made.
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

std::size_t FrameCache::Bytes() const {
  std::size_t total = base_.isNull() ? 0 : static_cast<std::size_t>(base_.sizeInBytes());
  for (const Slot& s : slots_) total += s.pixels.capacity() * 4 + s.runs.capacity() * sizeof(Run);
  return total;
}
