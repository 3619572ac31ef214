/*
 * Creates canvases, starts smoothed painters on them, and supplies gradient, noise and format
 * helpers for the drawing code.
 */
#include "look/basics.h"

#include <QLinearGradient>

namespace look {

// Subtracting 2.0 centres the sum on zero; 1.732 scales its deviation of 1/√3 to 1, so results
// stay within about ±3.46.
double Rng::gauss() {
  // Sum of four uniforms: bell-shaped enough for grain, and cheap.
  return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.732;
}

QImage Canvas(int w, int h, QColor fill) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

void Begin(QPainter& p, QImage& img) {
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QLinearGradient Linear(QPointF from, QPointF to, const QGradientStops& stops) {
  QLinearGradient g(from, to);
  g.setStops(stops);
  return g;
}

QImage Opaque(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

}  // namespace look
