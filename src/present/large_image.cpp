/*
 * Puts a picture's pixels on a 2 MiB boundary and lets the QImage free them with its last copy; an
 * empty or smaller picture, or a failed allocation, gets a plain QImage.
 */
#include "present/large_image.h"

#include <sys/mman.h>

#include <cstdlib>

QImage LargeImage(QSize size) {
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
  if (size.isEmpty() || bytes < kLargePage) return QImage(size, QImage::Format_RGB32);
  // Whole large pages, as aligned_alloc wants a multiple of the alignment: 1024 x 768 takes
  // 3145728 bytes, rounded up to 4194304.
  const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* memory = std::aligned_alloc(kLargePage, rounded);
  if (!memory) return QImage(size, QImage::Format_RGB32);
  madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: small pages serve as well, only slower
  return QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
                [](void* m) { std::free(m); }, memory);
}
