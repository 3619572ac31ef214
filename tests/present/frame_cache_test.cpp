#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "present/frame_cache.h"
#include "present/large_image.h"
#include "present/scale/frame_scaler.h"
#include "support/scaler_pictures.h"

namespace {

TEST(FrameCache, FramesComeBackExactlyAndSmall) {
  // A shared background and an object that moves from frame to frame.
  QImage background(1024, 768, QImage::Format_RGB32);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) background.setPixel(x, y, qRgb(x % 251, y % 241, (x ^ y) & 0xFF));
  const auto frame = [&](int n) {
    QImage f = background;
    QPainter p(&f);
    p.setBrush(QColor(200, 180, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(512 + n * 6, 500), 90, 90);
    p.drawRect(510 + n * 3, 0, 4, 500);
    return f;
  };
  FrameCache cache;
  cache.Reset();
  EXPECT_FALSE(cache.Has(0));
  for (int n = -50; n <= 50; ++n) cache.Store(n, frame(n));
  QImage out;
  for (int n : {-50, -1, 0, 37, 50}) {
    cache.Compose(n, out);
    EXPECT_EQ(out, frame(n)) << n;
  }
  const std::size_t full = 101u * 1024 * 768 * 4;
  EXPECT_LT(cache.Bytes(), full / 10);
  // A picture of another size is drawn at the top-left on black.
  cache.Store(3, QImage(10, 10, QImage::Format_RGB32));
  cache.Compose(3, out);
  EXPECT_EQ(out.pixel(500, 500), qRgb(0, 0, 0));
  cache.Clear();
  EXPECT_FALSE(cache.Has(-50));
  EXPECT_EQ(cache.Bytes(), 0u);
}

// The canvas and the cache's background are drawn into at every step: a
// picture that copied itself before each write would cost a whole frame.
TEST(LargeImage, IsWrittenInPlaceAndCopiedOnlyWhenShared) {
  for (const QSize size : {QSize(1024, 768), QSize(2880, 2160), QSize(3, 2)}) {
    QImage image = LargeImage(size);
    ASSERT_EQ(image.size(), size);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    const uchar* memory = image.constBits();
    image.fill(qRgb(1, 2, 3));
    image.setPixel(size.width() - 1, size.height() - 1, qRgb(4, 5, 6));
    EXPECT_EQ(image.constBits(), memory) << size.width() << "x" << size.height();
    QImage shared = image;
    shared.setPixel(0, 0, qRgb(7, 8, 9));
    EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(image.pixel(size.width() - 1, size.height() - 1), qRgb(4, 5, 6));
  }
}

TEST(FrameCache, AChangeTouchesOnlyWhereTwoFramesDiffer) {
  QImage background(1024, 768, QImage::Format_RGB32);
  background.fill(qRgb(20, 30, 40));
  const auto frame = [&](int n) {
    QImage f = background;
    QPainter p(&f);
    p.fillRect(500 + n * 4, 300, 60, 60, QColor(200, 180, 40));
    return f;
  };
  FrameCache cache;
  cache.Reset();
  for (int n = -50; n <= 50; ++n) cache.Store(n, frame(n));
  QImage out;
  cache.Compose(-3, out);
  // A mark outside both frames' objects stays unless the region asks for it.
  out.setPixel(10, 10, qRgb(255, 0, 0));
  out.setPixel(900, 700, qRgb(255, 0, 0));
  const QRegion changed = cache.ComposeChange(-3, 5, out, QRegion(0, 0, 50, 50));
  QImage expected = frame(5);
  expected.setPixel(900, 700, qRgb(255, 0, 0));
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(changed.contains(QRect(488, 300, 60 + 32, 60)));
  EXPECT_TRUE(changed.contains(QPoint(10, 10)));
  EXPECT_FALSE(changed.contains(QPoint(900, 700)));
  EXPECT_FALSE(changed.contains(QPoint(520, 450))) << "rows the object never reaches";
}

// A frame scaled straight from the cache, part by part in any order, is the
// frame composed and then scaled.
TEST(FrameCache, RowsScaleAsTheComposedFrame) {
  const QImage background = ScalerPicture();
  const auto frame = [&](int n) {
    QImage f = background;
    QPainter p(&f);
    p.fillRect(500 + n * 4, 300, 60, 60, QColor(200, 180, 40));
    p.fillRect(10, 700 + n, 1014, 3, QColor(10, 250, 40));  // reaching the right edge
    return f;
  };
  FrameCache cache;
  cache.Reset();
  for (int n : {-50, 7}) cache.Store(n, frame(n));
  QImage composed;
  cache.Compose(7, composed);
  ASSERT_EQ(composed, frame(7));
  for (const QSize target : {QSize(1280, 960), QSize(2880, 2160), QSize(800, 600)}) {
    FrameScaler scaler;
    scaler.Prepare(composed.size(), target);
    const QImage whole = scaler.Scaled(composed);
    FrameCache::Rows rows(cache, 7);
    // The object, rows above it, the last rows and columns, the object again
    // from below, one pixel.
    const QRect object(target.width() / 2, target.height() / 3, 200, 90);
    const QRect parts[] = {object,
                           {0, 0, target.width(), 40},
                           {300, 30, 51, 300},
                           {target.width() - 37, target.height() - 21, 37, 21},
                           object,
                           {5, 5, 1, 1}};
    for (const QRect& part : parts) {
      QImage out(part.size(), QImage::Format_RGB32);
      scaler.Scale(rows, part, reinterpret_cast<std::uint32_t*>(out.bits()), out.bytesPerLine());
      EXPECT_EQ(out, whole.copy(part)) << target.width() << "x" << target.height() << ", part at " << part.x() << ","
                                       << part.y();
    }
  }
}

}  // namespace
