// Two round mirrors in a brass frame that flash the room's lamp into the eye.

#include "pendulum/scene.h"

#include <QRadialGradient>

#include <cmath>

#include "look.h"

namespace pendulum {

using namespace look;

namespace mirrors {

// Two round mirrors, one above the other, in a figure-eight brass frame.
// Each is tilted a little out of the frame's plane, towards a side, so that
// as the pendulum turns it catches the lamp at one angle of the swing: the
// upper mirror on the right, the lower one on the left.
constexpr double kMid = 458;  // pivot to where the two frames touch
constexpr double kOut = 68, kIn = 58;
constexpr double kUpper = kMid - kOut, kLower = kMid + kOut;
constexpr double kFlashDeg = 18;

QPainterPath Outline() {
  QPainterPath rod;
  rod.moveTo(0, 0);
  rod.lineTo(0, kUpper - kOut);
  QPainterPath out = Stroke(rod, 6);
  out.addEllipse(QPointF(0, kUpper), kOut, kOut);
  out.addEllipse(QPointF(0, kLower), kOut, kOut);
  out.addEllipse(QPointF(0, kLower + kOut + 6), 9, 9);
  return out.simplified();
}

// The normal in the world of the mirror `length` down the pendulum for a
// swing of deg: at a swing of `flash` it lies halfway between the lamp and
// the viewer, so the mirror's centre throws the lamp into the eye.
V3 Normal(double length, double deg, double flash) {
  const QPointF at = AtLength(length, flash);
  const V3 half = Norm(kLamp + Norm(kEye - V3{at.x(), at.y(), 0}));
  const QPointF world = ToWorld(ToLocal(QPointF(half.x, half.y), flash), deg);
  return {world.x(), world.y(), half.z};
}

struct Glint {
  QPointF at;
  double strength = 0;
};

// The silvered glass: the room reflected in a flat mirror, its bevelled rim
// catching the light at a steeper angle.
Glint Glass(QImage& img, QPointF c, V3 n) {
  const V3 silver{0.86, 0.92, 0.90};
  Glint best;
  double weight = 0;
  QPointF sum;
  ForDisc(img, c, kIn + 1.5, [&](int x, int y, double dx, double dy, double d) {
    const V3 p{x + 0.5, y + 0.5, 0};
    const V3 r = Reflect(n, p);
    const V3 flat = V3{0.02, 0.025, 0.025} + silver * Room(r, 0);
    const double rim = Smooth(kIn - 6, kIn - 5, d);
    V3 c = flat;
    if (rim > 0) {
      const V3 bevel = Norm(n + Tilted(dx, dy, d, 0.5) * 0.9);
      c = flat * (1 - rim) + (V3{0.02, 0.025, 0.025} + silver * Room(Reflect(bevel, p), 0) * 0.8) * rim;
    }
    Put(img, x, y, c, 1.0);
    if (d < kIn - 5) {
      const double g = LampGlint(r);
      sum += QPointF(p.x, p.y) * g;
      weight += g;
      best.strength = std::max(best.strength, g);
    }
  });
  best.at = weight > 1e-9 ? sum / weight : c;
  return best;
}

// Light spilling from a flash into the eye: a halo and a faint star.
void Flare(QPainter& p, const Glint& g) {
  if (g.strength < 0.02) return;
  p.resetTransform();
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  const double s = g.strength;
  const double r = 40 + 90 * s;
  QRadialGradient halo(g.at, r);
  halo.setColorAt(0, QColor(255, 240, 214, int(150 * s)));
  halo.setColorAt(0.25, QColor(255, 228, 190, int(50 * s)));
  halo.setColorAt(1, QColor(255, 220, 180, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(halo);
  p.drawEllipse(g.at, r, r);
  for (int k = 0; k < 4; ++k) {
    const double a = k * kPi / 4 + 0.2;
    const double len = (k % 2 == 0 ? 120 : 60) * s;
    const QPointF d(std::cos(a) * len, std::sin(a) * len);
    QLinearGradient ray(g.at - d, g.at + d);
    ray.setColorAt(0, QColor(255, 236, 200, 0));
    ray.setColorAt(0.5, QColor(255, 240, 214, int(170 * s)));
    ray.setColorAt(1, QColor(255, 236, 200, 0));
    p.setPen(QPen(QBrush(ray), k % 2 == 0 ? 1.6 : 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(g.at - d, g.at + d);
  }
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Draw(QImage& img, QPainter& p, double deg) {
  // The rod, steel, into a collar on the upper frame.
  ToLocalFrame(p, deg);
  p.setPen(QPen(QColor(20, 20, 22, 150), 0.8));
  p.setBrush(Cylinder(-2.6, 2.6, deg, QColor(236, 238, 242), QColor(140, 144, 150), QColor(44, 46, 50)));
  p.drawRect(QRectF(-2.6, 0, 5.2, kUpper - kOut + 2));
  p.end();

  const QPointF upper = AtLength(kUpper, deg), lower = AtLength(kLower, deg);
  const Glint gu = Glass(img, upper, Normal(kUpper, deg, kFlashDeg));
  const Glint gl = Glass(img, lower, Normal(kLower, deg, -kFlashDeg));
  Torus(img, upper, kIn, kOut, kBrass);
  Torus(img, lower, kIn, kOut, kBrass);
  Sphere(img, AtLength(kMid, deg), 9, kBrass);
  Sphere(img, AtLength(kLower + kOut + 6, deg), 8, kBrass);

  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  ToLocalFrame(p, deg);
  p.setPen(QPen(QColor(50, 34, 10, 170), 0.8));
  p.setBrush(Cylinder(-7, 7, deg, QColor(255, 236, 180), QColor(196, 156, 80), QColor(80, 56, 20)));
  p.drawRoundedRect(QRectF(-7, kUpper - kOut - 12, 14, 14), 2.5, 2.5);
  QPainterPath drop;
  const double tipTop = kLower + kOut + 12;
  drop.moveTo(-4, tipTop);
  drop.lineTo(0, tipTop + 13);
  drop.lineTo(4, tipTop);
  drop.closeSubpath();
  p.setBrush(Cylinder(-4, 4, deg, QColor(255, 236, 180), QColor(196, 156, 80), QColor(80, 56, 20)));
  p.drawPath(drop);
  Flare(p, gu);
  Flare(p, gl);
}

}  // namespace mirrors

}  // namespace pendulum
