#include "present/frame_view.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstdint>

QRect Letterbox(QSize frame, QSize view) {
  const QSize fitted = frame.scaled(view, Qt::KeepAspectRatio);
  return QRect(QPoint((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
}

namespace {

// Scaled pictures are drawn in strips of fewer rows than the toolkit hands to
// its worker threads: waking them for each small change of a frame costs more
// than the drawing they share.
constexpr int kStripRows = 48;

// The picture the painter draws into, where it is one this program can write
// itself: opaque pixels laid out as 0xffRRGGBB are right in it, it is not
// shared, and the painter only moves points.
QImage* WritableDevice(QPainter& p) {
  QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  if (!image->isDetached() || image->devicePixelRatio() != 1.0) return nullptr;
  if (p.deviceTransform().type() > QTransform::TxTranslate) return nullptr;
  return image;
}

}  // namespace

void PaintFrame(QPainter& p, QSize view, const QImage& frame, QSize surface, const QRegion& region,
                FrameScaler* scaler) {
  const QRect target = Letterbox(surface, view);
  // Only the bars: the frame itself is opaque and covers the rest.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(QRect(0, 0, view.width(), target.top()), Qt::black);
  p.fillRect(QRect(0, target.bottom() + 1, view.width(), view.height() - target.bottom() - 1), Qt::black);
  p.fillRect(QRect(0, target.top(), target.left(), target.height()), Qt::black);
  p.fillRect(QRect(target.right() + 1, target.top(), view.width() - target.right() - 1, target.height()), Qt::black);
  if (frame.isNull()) {
    p.fillRect(target, Qt::black);
    return;
  }
  const bool scaled = target.size() != frame.size();
  p.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
  if (!scaled || p.paintEngine()->type() != QPaintEngine::Raster) {
    p.drawImage(target, frame);
    return;
  }
  // Scaled straight into the window's own picture, only where it is asked for.
  if (QImage* device = scaler && frame.format() == QImage::Format_RGB32 ? WritableDevice(p) : nullptr) {
    const QRect onDevice = p.deviceTransform().mapRect(target);
    scaler->Prepare(frame.size(), target.size());
    if (scaler->Usable() && device->rect().contains(onDevice)) {
      const QPoint shift = onDevice.topLeft() - target.topLeft();
      for (const QRect& r : region & target)
        scaler->Scale(frame, r.translated(-target.topLeft()),
                      reinterpret_cast<std::uint32_t*>(device->bits() + (r.top() + shift.y()) * device->bytesPerLine()) +
                          r.left() + shift.x(),
                      device->bytesPerLine());
      return;
    }
  }
  // The region's rectangles gathered into strips: each clip is cut against
  // the whole paint region, so a few strips cost far less than one a rectangle.
  const auto paint = [&](const QRect& strip) {
    for (int top = strip.top(); top <= strip.bottom(); top += kStripRows) {
      p.setClipRect(QRect(strip.left(), top, strip.width(), std::min(kStripRows, strip.bottom() + 1 - top)));
      p.drawImage(target, frame);
    }
  };
  QRect strip;
  for (const QRect& r : region & target) {
    if (!strip.isEmpty() && r.bottom() - strip.top() >= kStripRows) {
      paint(strip);
      strip = QRect();
    }
    strip |= r;
  }
  if (!strip.isEmpty()) paint(strip);
  p.setClipping(false);
}

