// The room the pendulum swings in, and metal shaded from it pixel by pixel.

#include "pendulum/scene.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

#include "look.h"

namespace pendulum {

using look::Linear;

// Turns directions into light: an imagined room is looked up along the ray a surface reflects, and
// spheres and rings are shaded from it pixel by pixel. Sphere and Torus walk their pixels with
// ForDisc, build a normal with Tilted, get a colour from ShadeMetal and blend it in with Put. Put
// writes straight into the image, so callers end their painter first. The gradient helpers imitate
// the same softbox for parts drawn with QPainter. Directions and normals are expected at unit
// length.
double Smooth(double e0, double e1, double x) {
  // The edges may come in falling order, which turns the ramp round: Smooth(-0.1, -0.8, z) is 0
  // down to z = -0.1 and 1 from -0.8 on. Equal edges would divide by zero.
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

QPointF ToWorld(QPointF local, double deg) { return QTransform().rotate(-deg).map(local); }
QPointF ToLocal(QPointF world, double deg) { return QTransform().rotate(deg).map(world); }
// A positive swing goes to the right: AtLength(100, 90) is 100 to the right of the pivot.
QPointF AtLength(double length, double deg) { return kPivot + ToWorld(QPointF(0, length), deg); }

void ToLocalFrame(QPainter& p, double deg) {
  p.resetTransform();
  p.translate(kPivot);
  p.rotate(-deg);
}

namespace {

struct Basis {
  V3 u, v;
};
Basis Around(V3 d) {
  const V3 up{0, -1, 0};
  V3 u{up.y * d.z - up.z * d.y, up.z * d.x - up.x * d.z, up.x * d.y - up.y * d.x};
  // The cross product with the vertical makes u horizontal. It has no length for a direction
  // straight up or down, so lights can't be placed there.
  u = Norm(u);
  const V3 v{d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
  return {u, v};
}

// A rectangle of light seen in direction d with half extents a, b (tangent
// units) and edges softened by `soft`.
double Panel(V3 r, V3 d, const Basis& base, double a, double b, double soft) {
  const double c = Dot(r, d);
  // Rays pointing away from the panel must go before the division by c, which would otherwise
  // mirror the panel behind the viewer and blow up near c = 0.
  if (c <= 0.2) return 0;
  const double pu = Dot(r, base.u) / c, pv = Dot(r, base.v) / c;
  const double e = 0.02 + soft;
  return (1 - Smooth(a - e, a + e, std::abs(pu))) * (1 - Smooth(b - e, b + e, std::abs(pv)));
}

}  // namespace

V3 Room(V3 r, double soft) {
  const double e = -r.y;  // elevation
  V3 c;
  if (e >= 0) {
    const double t = std::pow(e, 0.5);
    c = V3{0.58, 0.61, 0.66} * (1 - t) + V3{0.22, 0.24, 0.29} * t;
    // Tall windows all round the room, low on its walls.
    const double a = std::atan2(r.x, r.z) / (2 * kPi) * 9 + 0.5;
    // Distance from the middle of the nearest of nine windows, 0 to 0.5. Being a whole number,
    // nine also closes the ring without a seam at the back.
    const double across = std::abs(a - std::floor(a) - 0.5);
    const double edge = 0.015 + soft * 0.12;
    const double win = (1 - Smooth(0.2 - edge, 0.2 + edge, across)) * Smooth(0.05 - edge, 0.05 + edge, e) *
                       (1 - Smooth(0.40 - edge, 0.40 + edge, e));
    c = c + V3{0.55, 0.58, 0.62} * win;
  } else {
    const double t = std::pow(-e, 0.5);
    c = V3{0.50, 0.46, 0.40} * (1 - t) + V3{0.20, 0.18, 0.16} * t;
    // Floor tiles, blended to their average where they shrink towards the
    // horizon or the metal is too rough to show them.
    const double dist = 1 / std::max(-e, 1e-3);
    // A ray meets a floor one unit below after 1 / -e, so tiles shrink towards the horizon. The
    // cap above keeps this finite.
    const double fx = r.x * dist / 0.9, fz = r.z * dist / 0.9;
    const double tile = ((long(std::floor(fx)) + long(std::floor(fz))) & 1) ? 1 : -1;
    // Tiles fade out by a distance of 7 and vanish from a softness of 0.4, so brass at 0.45 shows
    // none.
    const double contrast = (1 - Smooth(2.5, 7, dist)) * std::max(0.0, 1 - soft * 2.5);
    c = c * (1 + 0.22 * tile * contrast);
  }
  // The bright line where floor meets wall.
  const double hw = 0.012 + soft * 0.06;
  // The factor 0.012 / hw dims the line as it widens, so rough metal spreads its light instead of
  // gaining some.
  c = c + V3{0.62, 0.64, 0.66} * (std::exp(-(e * e) / (hw * hw)) * 0.012 / hw);
  // Behind the object: the same dark wall the backdrop shows.
  c = c * (1 - 0.45 * Smooth(-0.1, -0.8, r.z));
  // Static, so the bases are worked out on the first call and not for every ray.
  static const Basis softbox = Around(kSoftbox), strip = Around(kStrip);
  c = c + V3{1.7, 1.7, 1.72} * Panel(r, kSoftbox, softbox, 0.30, 0.20, soft * 0.25);
  c = c + V3{1.0, 0.9, 0.76} * Panel(r, kStrip, strip, 0.05, 0.45, soft * 0.2);
  // For small angles 2 * (1 - cos) is close to the angle squared, which spares an acos.
  const double ang2 = 2 * (1 - Dot(r, kLamp));
  const double s1 = kLampSize + soft * 0.08, s2 = 0.15 + soft * 0.1;
  // The lamp's core peaks at 10 for chrome; for brass s1 grows to 0.051 and the peak falls to
  // about 0.87.
  c = c + V3{1, 0.96, 0.88} * (10.0 * (kLampSize * kLampSize) / (s1 * s1) * std::exp(-ang2 / (s1 * s1)) +
                               0.25 * std::exp(-ang2 / (s2 * s2)));
  return c;
}

double LampGlint(V3 r) { return std::exp(-2 * (1 - Dot(r, kLamp)) / (kLampSize * kLampSize)); }

V3 Reflect(V3 n, V3 p) {
  const V3 v = Norm(kEye - p);
  return n * (2 * Dot(n, v)) - v;
}

V3 ShadeMetal(V3 n, V3 p, const Metal& m) {
  const V3 v = Norm(kEye - p);
  // Reflection rises from 0.82 seen head-on to 1 at a grazing angle. The max keeps normals turned
  // away from the viewer from exceeding that.
  const double fres = 0.82 + 0.18 * std::pow(1 - std::max(0.0, Dot(n, v)), 5);
  return m.base + m.tint * Room(Reflect(n, p), m.soft) * fres;
}

int Tone(double v) {
  // The curve leaves 0.8 with the same slope and nears 1 without reaching it: 1.0 becomes about
  // 0.926, or 236.
  if (v > 0.8) v = 0.8 + 0.2 * (1 - std::exp(-(v - 0.8) / 0.2));
  return std::clamp(int(std::lround(v * 255)), 0, 255);
}

void Put(QImage& img, int x, int y, V3 c, double cover) {
  // Callers may pass a negative cover or pixels off the picture; both are dropped here.
  if (cover <= 0 || x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  QRgb& d = reinterpret_cast<QRgb*>(img.scanLine(y))[x];
  cover = std::min(cover, 1.0);
  auto mix = [cover](int under, int over) { return int(std::lround(under + (over - under) * cover)); };
  d = qRgb(mix(qRed(d), Tone(c.x)), mix(qGreen(d), Tone(c.y)), mix(qBlue(d), Tone(c.z)));
}

V3 Tilted(double dx, double dy, double d, double tilt) {
  // The centre has no outward direction, so the division is skipped there and the normal has no
  // sideways part.
  const double cx = d > 1e-9 ? dx / d : 0, cy = d > 1e-9 ? dy / d : 0;
  return {cx * std::sin(tilt), cy * std::sin(tilt), std::cos(tilt)};
}

void Sphere(QImage& img, QPointF c, double r, const Metal& m, int samples) {
  ForDisc(img, c, r, [&](int x, int y, double dx, double dy, double d) {
    V3 sum;
    for (int j = 0; j < samples; ++j)
      for (int i = 0; i < samples; ++i) {
        // Samples sit at the centres of equal sub-cells: for 2 per side the offsets are -0.25 and
        // 0.25, for 1 it is 0.
        const double sx = dx + (i + 0.5) / samples - 0.5, sy = dy + (j + 0.5) / samples - 0.5;
        const double sd = std::sqrt(sx * sx + sy * sy);
        const V3 n = Tilted(sx, sy, sd, std::asin(std::min(sd / r, 0.999)));
        sum = sum + ShadeMetal(n, {c.x() + sx, c.y() + sy, r * n.z}, m);
      }
    // Cover falls from 1 to 0 over one pixel around the rim and is one half at d = r, which
    // smooths the edge.
    Put(img, x, y, sum * (1.0 / (samples * samples)), r + 0.5 - d);
  });
}

void Torus(QImage& img, QPointF c, double r0, double r1, const Metal& m, double shade) {
  const double mid = (r0 + r1) / 2, half = (r1 - r0) / 2;
  ForDisc(img, c, r1, [&](int x, int y, double dx, double dy, double d) {
    // The smaller of the two rim distances smooths both edges and is negative in the hole.
    const double cover = std::min(r1 + 0.5 - d, d - (r0 - 0.5));
    if (cover <= 0) return;
    // -1 at the inner rim, 0 on the ridge, 1 at the outer rim. Negative values tilt the normal
    // towards the hole; the clamp stops at about 76 degrees.
    const double t = std::clamp((d - mid) / half, -0.97, 0.97);
    const V3 n = Tilted(dx, dy, d, std::asin(t));
    Put(img, x, y, ShadeMetal(n, {x + 0.5, y + 0.5, 0}, m) * shade, cover);
  });
}

QLinearGradient LitAcross(QPointF centre, double extent, double deg, const QGradientStops& stops) {
  QPointF l = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg);
  // Only the light's direction across the picture counts, so it is brought to length 1 before
  // extent scales it.
  l /= std::hypot(l.x(), l.y());
  return Linear(centre + l * extent, centre - l * extent, stops);
}

QGradientStops GoldStops() {
  return {{0.0, QColor(255, 238, 178)}, {0.3, QColor(226, 184, 96)}, {0.6, QColor(160, 114, 42)},
          {1.0, QColor(72, 46, 14)}};
}
QGradientStops SteelStops() {
  return {{0.0, QColor(236, 238, 242)}, {0.35, QColor(168, 172, 178)}, {0.7, QColor(92, 95, 100)},
          {1.0, QColor(40, 41, 44)}};
}

QLinearGradient Cylinder(double x0, double x1, double deg, QColor light, QColor mid, QColor dark) {
  const double side = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg).x() < 0 ? 1 : -1;
  // The gradient starts at the lit edge and is brightest 28% in: from -11 to 11 with the light on
  // the left, at about -4.8.
  const double a = side > 0 ? x0 : x1, b = side > 0 ? x1 : x0;
  return Linear(QPointF(a, 0), QPointF(b, 0), {{0.0, mid}, {0.28, light}, {0.62, mid}, {1.0, dark}});
}

}  // namespace pendulum
