// The wall behind the pendulum, the pin it hangs on, and its shadow.

#include "pendulum/scene.h"

#include <QPainterPathStroker>
#include <QRadialGradient>

#include <cmath>

#include "look.h"

namespace pendulum {

using namespace look;

// Paints what surrounds the swinging object: the wall with its bracket, the pin on top, and the
// object's shadow. The wall is computed pixel by pixel from a seeded random sequence, then the
// bracket is painted over it. A shadow is made in two stages, blurred once by MakeShadow from an
// outline whose origin is the pivot, then turned and laid down by CastShadow for a given swing.
// Pin and CastShadow reset the painter's transform, so a caller has to set its own again
// afterwards.
QImage Backdrop() {
  QImage img(kW, kH, QImage::Format_RGB32);
  // Large, faint mottling from a coarse grid of fixed random values.
  constexpr int kCell = 96, kGw = kW / kCell + 3, kGh = kH / kCell + 3;
  // The grid and then the dither draw from this one sequence, so one more draw anywhere changes
  // all the noise after it.
  Rng rng(4401);
  std::vector<double> grid(size_t(kGw * kGh));
  for (double& g : grid) g = rng.symmetric();
  auto mottle = [&](double x, double y) {
    const double gx = x / kCell, gy = y / kCell;
    const int ix = int(gx), iy = int(gy);
    // Smoothed weights level out at the cell borders, which hides the grid that plain linear
    // blending would show as creases.
    const double fx = Smooth(0, 1, gx - ix), fy = Smooth(0, 1, gy - iy);
    auto at = [&](int i, int j) { return grid[size_t(j * kGw + i)]; };
    return (at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx) * (1 - fy) +
           (at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx) * fy;
  };
  const V3 centre{34, 36, 42}, edge{5, 5, 7};
  for (int y = 0; y < kH; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kW; ++x) {
      const double dx = (x - 512.0) / 600.0, dy = (y - 400.0) / 500.0;
      const double t = std::exp(-1.7 * (dx * dx + dy * dy));
      // A soft pool of light falling from the top around the swing.
      const double pool = std::exp(-std::pow((x - 512.0) / 260.0, 2)) * Smooth(0, 300, y) * (1 - Smooth(300, 760, y));
      // The second reading is stretched about 2.3 times and shifted to other cells, so the two
      // patterns don't visibly repeat each other.
      const double m = 1.0 + 0.09 * mottle(x, y) + 0.08 * mottle(x * 0.43 + 300, y * 0.43 + 170);
      const double k = (t + 0.18 * pool) * m;
      // Dither hides the steps of a dark 8-bit gradient.
      const double dither = (rng.uniform() + rng.uniform() - 1.0) * 0.9;
      const V3 c = edge + (centre - edge) * k;
      // One dither value goes to all three channels, so the noise changes brightness and not hue.
      // Adding 0.5 before the cut to int rounds.
      line[x] = qRgb(std::clamp(int(c.x + dither + 0.5), 0, 255), std::clamp(int(c.y + dither + 0.5), 0, 255),
                     std::clamp(int(c.z + dither + 0.5), 0, 255));
    }
  }

  // The bracket the pendulum hangs from, with the shadow it drops.
  QPainter p;
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The plate starts 8 above the picture, which hides its upper rounded corners, and ends 12 below
  // the pivot.
  const QRectF plate(kPivot.x() - 44, -8, 88, kPivot.y() + 20);
  p.setPen(Qt::NoPen);
  // Six faint shapes, from the largest to the smallest, add up to about 32% black where all
  // overlap and thin out towards the rim, which gives a soft edge without a blur.
  for (int i = 6; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 16));
    p.drawRoundedRect(plate.translated(10, 12).adjusted(-i, -i, i, i), 8 + i, 8 + i);
  }
  p.setBrush(Linear(plate.topLeft(), plate.bottomRight(),
                    {{0.0, QColor(96, 98, 104)}, {0.5, QColor(62, 64, 68)}, {1.0, QColor(34, 35, 38)}}));
  p.drawRoundedRect(plate, 8, 8);
  RaisedEdge(p, plate.adjusted(0.5, 0.5, -0.5, -0.5), 8, 1.5, 0.8);
  Screw(p, QPointF(kPivot.x() - 30, 14), 5, 30);
  Screw(p, QPointF(kPivot.x() + 30, 14), 5, 115);
  p.end();
  return img;
}

void Pin(QPainter& p) {
  p.resetTransform();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(kPivot + QPointF(1.2, 1.8), 8, 8);
  QRadialGradient g(kPivot + QPointF(-2.5, -3), 11);
  g.setColorAt(0, QColor(246, 247, 250));
  g.setColorAt(0.5, QColor(150, 153, 158));
  g.setColorAt(1, QColor(46, 47, 50));
  p.setBrush(g);
  p.drawEllipse(kPivot, 7, 7);
  p.setBrush(QColor(30, 31, 34));
  p.drawEllipse(kPivot, 2.2, 2.2);
}

Shadow MakeShadow(const QPainterPath& outline) {
  constexpr int kPad = 30;
  const QRectF b = outline.boundingRect().adjusted(-kPad, -kPad, kPad, kPad);
  // The origin is where local (0, 0) lands in the sprite: a padded corner at (-122, -32) gives
  // (122, 32). The padding leaves the blur room to spread.
  Shadow s{Canvas(int(std::ceil(b.width())), int(std::ceil(b.height()))), -b.topLeft()};
  QPainter p;
  Begin(p, s.sprite);
  p.translate(s.origin);
  p.fillPath(outline, Qt::black);
  p.end();
  Blur(s.sprite, 7);
  return s;
}

void CastShadow(QPainter& p, const Shadow& s, double deg) {
  p.resetTransform();
  // The offset comes before the rotation and so stays to the right and downwards on the wall at
  // any swing.
  p.translate(kPivot + QPointF(14, 20));
  p.rotate(-deg);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(0.6);
  // Drawing at minus the origin puts the sprite's pivot on the point the painter turns about.
  p.drawImage(-s.origin, s.sprite);
  p.setOpacity(1);
}

QPainterPath Stroke(const QPainterPath& path, double width) {
  QPainterPathStroker st;
  st.setWidth(width);
  st.setCapStyle(Qt::RoundCap);
  return st.createStroke(path);
}

}  // namespace pendulum
