#pragma once

// Metal and glass are shaded per pixel from one imagined room that stays put
// while the pendulum turns: highlights keep their place in the world, the
// chrome ball reflects it and the mirrors catch its lamp at certain angles.
// Everything here is shared by the objects and the frames; the pivot is at
// kPivot, y down.

#include <QColor>
#include <QGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace pendulum {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr int kW = 1024, kH = 768;
inline const QPointF kPivot(512, 24);

double Smooth(double e0, double e1, double x);

// ------------------------------------------------------------------ geometry

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline V3 operator*(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Norm(V3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

// The painter turns local (pendulum) coordinates by -deg into the world;
// these map between the two, y down, the pivot at the origin.
QPointF ToWorld(QPointF local, double deg);
QPointF ToLocal(QPointF world, double deg);
QPointF AtLength(double length, double deg);
void ToLocalFrame(QPainter& p, double deg);

// ------------------------------------------------------------------ the room

// Screen axes: x right, y down, z out of the screen towards the viewer, who
// sits this far in front of the picture's centre.
inline const V3 kEye{512, 384, 1300};
// The room's lamp, above and behind the viewer: the mirrors flash with it.
inline const V3 kLamp = Norm({0, -0.6, 0.8});
inline constexpr double kLampSize = 0.015;  // radians
// A large soft light to the upper left and a narrow strip to the right.
inline const V3 kSoftbox = Norm({-0.45, -0.6, 0.66});
inline const V3 kStrip = Norm({0.8, -0.22, 0.56});

// What a mirror-like surface sees in direction r; `soft` blurs it for
// rougher metal. Values above 1 are light sources.
V3 Room(V3 r, double soft);
// The room's lamp seen in direction r: 1 straight at it, falling off over its size.
double LampGlint(V3 r);

struct Metal {
  V3 tint;
  double soft;
  V3 base;  // a little light the surface scatters whatever it reflects
};
inline const Metal kChrome{{0.93, 0.95, 0.98}, 0.0, {0.015, 0.015, 0.018}};
inline const Metal kGold{{1.0, 0.76, 0.40}, 0.35, {0.07, 0.045, 0.012}};
inline const Metal kBrass{{0.96, 0.80, 0.50}, 0.45, {0.06, 0.045, 0.02}};

// The direction into the room the viewer sees reflected in a surface of
// normal n at p.
V3 Reflect(V3 n, V3 p);
// The colour a metal surface of normal n at p shows of the room.
V3 ShadeMetal(V3 n, V3 p, const Metal& m);
// Highlights roll off instead of clipping flat.
int Tone(double v);
// Lays colour c over the pixel at x, y by `cover` (0..1).
void Put(QImage& img, int x, int y, V3 c, double cover);

// Calls f(x, y, dx, dy, dist) for every pixel within r + 1 of c.
template <class F>
void ForDisc(QImage& img, QPointF c, double r, F f) {
  const int x0 = std::max(0, int(std::floor(c.x() - r - 1))), x1 = std::min(img.width() - 1, int(c.x() + r + 1));
  const int y0 = std::max(0, int(std::floor(c.y() - r - 1))), y1 = std::min(img.height() - 1, int(c.y() + r + 1));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double dx = x + 0.5 - c.x(), dy = y + 0.5 - c.y();
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= r + 0.5) f(x, y, dx, dy, d);
    }
}

// A normal tilted outward from a disc's centre by `tilt` radians.
V3 Tilted(double dx, double dy, double d, double tilt);
// A metal ball; `samples` per side of a pixel keep fine reflections smooth.
void Sphere(QImage& img, QPointF c, double r, const Metal& m, int samples = 1);
// A ring of round section between radii r0 and r1.
void Torus(QImage& img, QPointF c, double r0, double r1, const Metal& m, double shade = 1.0);

// A linear gradient across a piece, its bright side towards the room's
// softbox whatever the piece's turn.
QLinearGradient LitAcross(QPointF centre, double extent, double deg, const QGradientStops& stops);
QGradientStops GoldStops();
QGradientStops SteelStops();
// A cylinder standing along the local y axis, its highlight on the lit side.
QLinearGradient Cylinder(double x0, double x1, double deg, QColor light, QColor mid, QColor dark);

// ------------------------------------------------------------------ backdrop and shadows

// The wall behind the pendulum, with the plate the pivot is screwed to.
QImage Backdrop();
// The pin the pendulum hangs on; painted over the top of the chain or rod.
void Pin(QPainter& p);

// The object's outline blurred once; each frame lays it on the wall behind,
// turned with the pendulum.
struct Shadow {
  QImage sprite;
  QPointF origin;  // where the pivot sits in the sprite
};
Shadow MakeShadow(const QPainterPath& outline);
void CastShadow(QPainter& p, const Shadow& s, double deg);
// The outline of a line of `width` along path, with round ends.
QPainterPath Stroke(const QPainterPath& path, double width);

// ------------------------------------------------------------------ the objects

// Each object's outline (for its shadow) in the pendulum's own frame, and
// its drawing at a swing of deg: p paints on img, and may be ended and begun
// again for the parts shaded per pixel.
namespace watch {
QPainterPath Outline();
void Draw(QImage& img, QPainter& p, double deg);
}  // namespace watch
namespace ball {
QPainterPath Outline();
void Draw(QImage& img, QPainter& p, double deg);
}  // namespace ball
namespace mirrors {
QPainterPath Outline();
void Draw(QImage& img, QPainter& p, double deg);
}  // namespace mirrors

}  // namespace pendulum
