// The pendulum session's still frames: each object swinging from a pivot at
// the top edge, frame -50 and 50 the turning points, frame 0 straight down.
// The backdrop is painted once and copied, so every pixel away from the
// pendulum is the same in all frames and the eye has only the object to follow.
//
// Metal and glass are shaded per pixel from one imagined room that stays put
// while the pendulum turns: highlights keep their place in the world, the
// chrome ball reflects it and the mirrors catch its lamp at certain angles.

#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 1024, kH = 768;
constexpr int kFrames = 50;  // frames -kFrames..kFrames
constexpr double kMaxDeg = 27.0;
constexpr int kQuality = 90;
const QPointF kPivot(512, 24);

double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A sine through the swing: slow at the turning points, as a real pendulum.
double SwingDeg(int n) { return kMaxDeg * std::sin(kPi / 2 * double(n) / kFrames); }

std::string FrameName(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%03d.jpg", n < 0 ? "-" : "", std::abs(n));
  return buf;
}

// ------------------------------------------------------------------ geometry

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
V3 operator*(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Norm(V3 a) { return a * (1.0 / std::sqrt(Dot(a, a))); }

// The painter turns local (pendulum) coordinates by -deg into the world;
// these map between the two, y down, the pivot at the origin.
QPointF ToWorld(QPointF local, double deg) { return QTransform().rotate(-deg).map(local); }
QPointF ToLocal(QPointF world, double deg) { return QTransform().rotate(deg).map(world); }
QPointF AtLength(double length, double deg) { return kPivot + ToWorld(QPointF(0, length), deg); }

void ToLocalFrame(QPainter& p, double deg) {
  p.resetTransform();
  p.translate(kPivot);
  p.rotate(-deg);
}

// ------------------------------------------------------------------ the room

// Screen axes: x right, y down, z out of the screen towards the viewer, who
// sits this far in front of the picture's centre.
const V3 kEye{512, 384, 1300};
// The room's lamp, above and behind the viewer: the mirrors flash with it.
const V3 kLamp = Norm({0, -0.6, 0.8});
constexpr double kLampSize = 0.015;  // radians
// A large soft light to the upper left and a narrow strip to the right.
const V3 kSoftbox = Norm({-0.45, -0.6, 0.66});
const V3 kStrip = Norm({0.8, -0.22, 0.56});

struct Basis {
  V3 u, v;
};
Basis Around(V3 d) {
  const V3 up{0, -1, 0};
  V3 u{up.y * d.z - up.z * d.y, up.z * d.x - up.x * d.z, up.x * d.y - up.y * d.x};
  u = Norm(u);
  const V3 v{d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
  return {u, v};
}

// A rectangle of light seen in direction d with half extents a, b (tangent
// units) and edges softened by `soft`.
double Panel(V3 r, V3 d, const Basis& base, double a, double b, double soft) {
  const double c = Dot(r, d);
  if (c <= 0.2) return 0;
  const double pu = Dot(r, base.u) / c, pv = Dot(r, base.v) / c;
  const double e = 0.02 + soft;
  return (1 - Smooth(a - e, a + e, std::abs(pu))) * (1 - Smooth(b - e, b + e, std::abs(pv)));
}

// What a mirror-like surface sees in direction r; `soft` blurs it for
// rougher metal. Values above 1 are light sources.
V3 Room(V3 r, double soft) {
  const double e = -r.y;  // elevation
  V3 c;
  if (e >= 0) {
    const double t = std::pow(e, 0.5);
    c = V3{0.58, 0.61, 0.66} * (1 - t) + V3{0.22, 0.24, 0.29} * t;
    // Tall windows all round the room, low on its walls.
    const double a = std::atan2(r.x, r.z) / (2 * kPi) * 9 + 0.5;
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
    const double fx = r.x * dist / 0.9, fz = r.z * dist / 0.9;
    const double tile = ((long(std::floor(fx)) + long(std::floor(fz))) & 1) ? 1 : -1;
    const double contrast = (1 - Smooth(2.5, 7, dist)) * std::max(0.0, 1 - soft * 2.5);
    c = c * (1 + 0.22 * tile * contrast);
  }
  // The bright line where floor meets wall.
  const double hw = 0.012 + soft * 0.06;
  c = c + V3{0.62, 0.64, 0.66} * (std::exp(-(e * e) / (hw * hw)) * 0.012 / hw);
  // Behind the object: the same dark wall the backdrop shows.
  c = c * (1 - 0.45 * Smooth(-0.1, -0.8, r.z));
  static const Basis softbox = Around(kSoftbox), strip = Around(kStrip);
  c = c + V3{1.7, 1.7, 1.72} * Panel(r, kSoftbox, softbox, 0.30, 0.20, soft * 0.25);
  c = c + V3{1.0, 0.9, 0.76} * Panel(r, kStrip, strip, 0.05, 0.45, soft * 0.2);
  const double ang2 = 2 * (1 - Dot(r, kLamp));
  const double s1 = kLampSize + soft * 0.08, s2 = 0.15 + soft * 0.1;
  c = c + V3{1, 0.96, 0.88} * (10.0 * (kLampSize * kLampSize) / (s1 * s1) * std::exp(-ang2 / (s1 * s1)) +
                               0.25 * std::exp(-ang2 / (s2 * s2)));
  return c;
}

double LampGlint(V3 r) { return std::exp(-2 * (1 - Dot(r, kLamp)) / (kLampSize * kLampSize)); }

struct Metal {
  V3 tint;
  double soft;
  V3 base;  // a little light the surface scatters whatever it reflects
};
const Metal kChrome{{0.93, 0.95, 0.98}, 0.0, {0.015, 0.015, 0.018}};
const Metal kGold{{1.0, 0.76, 0.40}, 0.35, {0.07, 0.045, 0.012}};
const Metal kBrass{{0.96, 0.80, 0.50}, 0.45, {0.06, 0.045, 0.02}};

V3 Reflect(V3 n, V3 p) {
  const V3 v = Norm(kEye - p);
  return n * (2 * Dot(n, v)) - v;
}

V3 ShadeMetal(V3 n, V3 p, const Metal& m) {
  const V3 v = Norm(kEye - p);
  const double fres = 0.82 + 0.18 * std::pow(1 - std::max(0.0, Dot(n, v)), 5);
  return m.base + m.tint * Room(Reflect(n, p), m.soft) * fres;
}

// Highlights roll off instead of clipping flat.
int Tone(double v) {
  if (v > 0.8) v = 0.8 + 0.2 * (1 - std::exp(-(v - 0.8) / 0.2));
  return std::clamp(int(std::lround(v * 255)), 0, 255);
}

void Put(QImage& img, int x, int y, V3 c, double cover) {
  if (cover <= 0 || x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  QRgb& d = reinterpret_cast<QRgb*>(img.scanLine(y))[x];
  cover = std::min(cover, 1.0);
  auto mix = [cover](int under, int over) { return int(std::lround(under + (over - under) * cover)); };
  d = qRgb(mix(qRed(d), Tone(c.x)), mix(qGreen(d), Tone(c.y)), mix(qBlue(d), Tone(c.z)));
}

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
V3 Tilted(double dx, double dy, double d, double tilt) {
  const double cx = d > 1e-9 ? dx / d : 0, cy = d > 1e-9 ? dy / d : 0;
  return {cx * std::sin(tilt), cy * std::sin(tilt), std::cos(tilt)};
}

// A metal ball; `samples` per side of a pixel keep fine reflections smooth.
void Sphere(QImage& img, QPointF c, double r, const Metal& m, int samples = 1) {
  ForDisc(img, c, r, [&](int x, int y, double dx, double dy, double d) {
    V3 sum;
    for (int j = 0; j < samples; ++j)
      for (int i = 0; i < samples; ++i) {
        const double sx = dx + (i + 0.5) / samples - 0.5, sy = dy + (j + 0.5) / samples - 0.5;
        const double sd = std::sqrt(sx * sx + sy * sy);
        const V3 n = Tilted(sx, sy, sd, std::asin(std::min(sd / r, 0.999)));
        sum = sum + ShadeMetal(n, {c.x() + sx, c.y() + sy, r * n.z}, m);
      }
    Put(img, x, y, sum * (1.0 / (samples * samples)), r + 0.5 - d);
  });
}

// A ring of round section between radii r0 and r1.
void Torus(QImage& img, QPointF c, double r0, double r1, const Metal& m, double shade = 1.0) {
  const double mid = (r0 + r1) / 2, half = (r1 - r0) / 2;
  ForDisc(img, c, r1, [&](int x, int y, double dx, double dy, double d) {
    const double cover = std::min(r1 + 0.5 - d, d - (r0 - 0.5));
    if (cover <= 0) return;
    const double t = std::clamp((d - mid) / half, -0.97, 0.97);
    const V3 n = Tilted(dx, dy, d, std::asin(t));
    Put(img, x, y, ShadeMetal(n, {x + 0.5, y + 0.5, 0}, m) * shade, cover);
  });
}

// A linear gradient across a piece, its bright side towards the room's
// softbox whatever the piece's turn.
QLinearGradient LitAcross(QPointF centre, double extent, double deg, const QGradientStops& stops) {
  QPointF l = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg);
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

// A cylinder standing along the local y axis, its highlight on the lit side.
QLinearGradient Cylinder(double x0, double x1, double deg, QColor light, QColor mid, QColor dark) {
  const double side = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg).x() < 0 ? 1 : -1;
  const double a = side > 0 ? x0 : x1, b = side > 0 ? x1 : x0;
  return Linear(QPointF(a, 0), QPointF(b, 0), {{0.0, mid}, {0.28, light}, {0.62, mid}, {1.0, dark}});
}

// ------------------------------------------------------------------ backdrop

QImage Backdrop() {
  QImage img(kW, kH, QImage::Format_RGB32);
  // Large, faint mottling from a coarse grid of fixed random values.
  constexpr int kCell = 96, kGw = kW / kCell + 3, kGh = kH / kCell + 3;
  Rng rng(4401);
  std::vector<double> grid(size_t(kGw * kGh));
  for (double& g : grid) g = rng.symmetric();
  auto mottle = [&](double x, double y) {
    const double gx = x / kCell, gy = y / kCell;
    const int ix = int(gx), iy = int(gy);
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
      const double m = 1.0 + 0.09 * mottle(x, y) + 0.08 * mottle(x * 0.43 + 300, y * 0.43 + 170);
      const double k = (t + 0.18 * pool) * m;
      // Dither hides the steps of a dark 8-bit gradient.
      const double dither = (rng.uniform() + rng.uniform() - 1.0) * 0.9;
      const V3 c = edge + (centre - edge) * k;
      line[x] = qRgb(std::clamp(int(c.x + dither + 0.5), 0, 255), std::clamp(int(c.y + dither + 0.5), 0, 255),
                     std::clamp(int(c.z + dither + 0.5), 0, 255));
    }
  }

  // The bracket the pendulum hangs from, with the shadow it drops.
  QPainter p;
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF plate(kPivot.x() - 44, -8, 88, kPivot.y() + 20);
  p.setPen(Qt::NoPen);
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

// The pin the pendulum hangs on; painted over the top of the chain or rod.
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

// ------------------------------------------------------------------ shadows

// The object's outline blurred once; each frame lays it on the wall behind,
// turned with the pendulum.
struct Shadow {
  QImage sprite;
  QPointF origin;  // where the pivot sits in the sprite
};

Shadow MakeShadow(const QPainterPath& outline) {
  constexpr int kPad = 30;
  const QRectF b = outline.boundingRect().adjusted(-kPad, -kPad, kPad, kPad);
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
  p.translate(kPivot + QPointF(14, 20));
  p.rotate(-deg);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(0.6);
  p.drawImage(-s.origin, s.sprite);
  p.setOpacity(1);
}

QPainterPath Stroke(const QPainterPath& path, double width) {
  QPainterPathStroker st;
  st.setWidth(width);
  st.setCapStyle(Qt::RoundCap);
  return st.createStroke(path);
}

// ------------------------------------------------------------------ pocket watch

namespace watch {

constexpr double kLength = 482;  // pivot to the centre of the case
constexpr double kR = 102;       // case
constexpr double kDial = 0.79 * kR;
constexpr double kBowTop = kLength - kR - 65;

QPainterPath Outline() {
  QPainterPath chain;
  chain.moveTo(0, 0);
  chain.lineTo(0, kBowTop + 4);
  QPainterPath out = Stroke(chain, 10);
  QPainterPath bow;
  bow.addEllipse(QPointF(0, kLength - kR - 36), 31, 27);
  out.addPath(Stroke(bow, 6));
  out.addRect(QRectF(-17, kLength - kR - 47, 34, 50));
  out.addEllipse(QPointF(0, kLength), kR, kR);
  return out.simplified();
}

// Gold wire of round section along `path`: lit across by the softbox, with
// a fine highlight on the side towards it and shade on the far side.
void RoundWire(QPainter& p, const QPainterPath& path, double width, double deg) {
  QPointF l = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg);
  l /= std::hypot(l.x(), l.y());
  const QPainterPath body = Stroke(path, width);
  const QRectF b = body.boundingRect();
  p.setPen(QPen(QColor(46, 28, 6, 190), 0.7));
  p.setBrush(LitAcross(b.center(), std::max(b.width(), b.height()) / 2, deg, GoldStops()));
  p.drawPath(body);
  p.save();
  p.setClipPath(body);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(60, 36, 8, 120), width * 0.35, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path.translated(-l * width * 0.42));
  p.setPen(QPen(QColor(255, 246, 206, 190), std::max(0.9, width * 0.22), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path.translated(l * width * 0.25));
  p.restore();
}

void Chain(QPainter& p, double deg) {
  const double end = kBowTop + 3;
  constexpr double kLink = 26, kWire = 3.0;
  const int links = int(std::ceil((end - kLink) / 16.0)) + 1;
  const double pitch = (end - kLink) / (links - 1);
  // Edge-on links first so the face-on rings seem to pass round them.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < links; ++i) {
      const bool faceOn = i % 2 == 1;
      if (faceOn != (pass == 1)) continue;
      const double y = kLink / 2 + i * pitch;
      QPainterPath wire;
      if (faceOn) {
        wire.addEllipse(QPointF(0, y), 5.6, (kLink - kWire) / 2);
      } else {
        wire.moveTo(0, y - (kLink - kWire) / 2 + 1);
        wire.lineTo(0, y + (kLink - kWire) / 2 - 1);
      }
      RoundWire(p, wire, faceOn ? kWire : kWire + 1.4, deg);
    }
}

void BowAndCrown(QPainter& p, double deg) {
  const double top = kLength - kR;  // where the case's edge meets the pendant
  // Pendant neck, then the knurled crown and its button.
  p.setPen(QPen(QColor(60, 38, 10, 160), 0.8));
  p.setBrush(Cylinder(-10, 10, deg, QColor(255, 232, 160), QColor(196, 150, 66), QColor(90, 60, 18)));
  p.drawRoundedRect(QRectF(-10, top - 18, 20, 24), 3, 3);
  const QRectF crown(-17, top - 40, 34, 23);
  p.setBrush(Cylinder(crown.left(), crown.right(), deg, QColor(255, 236, 170), QColor(204, 158, 70),
                      QColor(84, 56, 16)));
  p.drawRoundedRect(crown, 5, 5);
  for (double x = crown.left() + 3; x < crown.right() - 2; x += 3.2) {
    p.setPen(QPen(QColor(70, 44, 10, 140), 1.0));
    p.drawLine(QPointF(x, crown.top() + 2.5), QPointF(x, crown.bottom() - 2.5));
    p.setPen(QPen(QColor(255, 240, 190, 70), 0.8));
    p.drawLine(QPointF(x + 1.2, crown.top() + 2.5), QPointF(x + 1.2, crown.bottom() - 2.5));
  }
  p.setPen(QPen(QColor(60, 38, 10, 160), 0.8));
  p.setBrush(Cylinder(-7, 7, deg, QColor(255, 236, 170), QColor(204, 158, 70), QColor(84, 56, 16)));
  p.drawRoundedRect(QRectF(-7, top - 47, 14, 9), 3, 3);

  // The bow: a loop over the crown, its ends pinned into the pendant.
  QPainterPath bow;
  bow.moveTo(-10, top - 11);
  bow.cubicTo(-38, top - 14, -36, top - 62, 0, top - 62);
  bow.cubicTo(36, top - 62, 38, top - 14, 10, top - 11);
  RoundWire(p, bow, 6, deg);
  for (double side : {-1.0, 1.0}) {
    p.setPen(QPen(QColor(60, 38, 10, 160), 0.6));
    p.setBrush(LitAcross(QPointF(side * 10, top - 11), 3, deg, GoldStops()));
    p.drawEllipse(QPointF(side * 10, top - 11), 3, 3);
  }
}

// The case's front: a rounded outer edge, a groove and a bezel round the glass.
void Case(QImage& img, QPointF c) {
  ForDisc(img, c, kR, [&](int x, int y, double dx, double dy, double d) {
    const double rho = d / kR;
    if (rho < kDial / kR - 0.01) return;
    double tilt, shade = 1.0;
    if (rho < 0.83) {
      tilt = -0.6;  // the bezel rising from the glass
    } else if (rho < 0.875) {
      tilt = -0.6 + (rho - 0.83) / 0.045 * 1.2;
    } else if (rho < 0.895) {
      tilt = 0.7;
      shade = 0.45;  // groove
    } else {
      const double t = (rho - 0.895) / 0.105;
      tilt = -0.15 + t * 1.55;
    }
    const V3 n = Tilted(dx, dy, d, tilt);
    Put(img, x, y, ShadeMetal(n, {x + 0.5, y + 0.5, 0}, kGold) * shade,
        std::min(kR + 0.5 - d, d - (kDial - 0.5)));
  });
}

QString Roman(int h) {
  static const char* const kNames[] = {"XII", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "IX", "X", "XI"};
  return QString::fromLatin1(kNames[h % 12]);
}

QPainterPath HourHand() {
  QPainterPath h;
  h.addEllipse(QPointF(0, 0), 5, 5);
  h.addRect(QRectF(-1.7, -31, 3.4, 33));
  QPainterPath moon;
  moon.addEllipse(QPointF(0, -36), 6.2, 6.2);
  QPainterPath hole;
  hole.addEllipse(QPointF(0, -36), 3.6, 3.6);
  h.addPath(moon.subtracted(hole));
  QPainterPath tip;
  tip.moveTo(-1.8, -41.5);
  tip.lineTo(0, -50);
  tip.lineTo(1.8, -41.5);
  tip.closeSubpath();
  h.addPath(tip);
  h.addRect(QRectF(-1.1, -42.5, 2.2, 2));
  return h.simplified();
}

QPainterPath MinuteHand() {
  QPainterPath h;
  h.addEllipse(QPointF(0, 0), 4, 4);
  QPainterPath shaft;
  shaft.moveTo(-1.5, 0);
  shaft.lineTo(-0.9, -57);
  shaft.lineTo(0.9, -57);
  shaft.lineTo(1.5, 0);
  shaft.closeSubpath();
  h.addPath(shaft);
  QPainterPath moon;
  moon.addEllipse(QPointF(0, -61), 4.6, 4.6);
  QPainterPath hole;
  hole.addEllipse(QPointF(0, -61), 2.7, 2.7);
  h.addPath(moon.subtracted(hole));
  QPainterPath tip;
  tip.moveTo(-1.2, -65);
  tip.lineTo(0, -74);
  tip.lineTo(1.2, -65);
  tip.closeSubpath();
  h.addPath(tip);
  return h.simplified();
}

// Dial and hands in the pendulum's own frame (they turn with it).
void Dial(QPainter& p, double deg) {
  const QPointF c(0, kLength);
  QRadialGradient face(c, kDial);
  face.setColorAt(0, QColor(250, 244, 226));
  face.setColorAt(0.8, QColor(242, 233, 210));
  face.setColorAt(1, QColor(214, 200, 168));
  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawEllipse(c, kDial + 0.6, kDial + 0.6);

  const QColor ink(34, 30, 28);
  p.save();
  p.translate(c);
  // The minute track: two fine circles with a tick per minute between them.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 0.9));
  p.drawEllipse(QPointF(0, 0), 76, 76);
  p.drawEllipse(QPointF(0, 0), 70, 70);
  for (int i = 0; i < 60; ++i) {
    p.save();
    p.rotate(i * 6);
    if (i % 5 == 0) {
      p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(0, -70), QPointF(0, -76));
    } else {
      p.setPen(QPen(ink, 0.9, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(0, -70), QPointF(0, -76));
    }
    p.restore();
  }
  const QFont f = Serif(17);
  p.setFont(f);
  p.setPen(ink);
  for (int h = 0; h < 12; ++h) {
    if (h == 6) continue;  // the small seconds dial sits there
    p.save();
    p.rotate(h * 30);
    p.drawText(QRectF(-24, -69, 48, 20), Qt::AlignCenter, Roman(h));
    p.restore();
  }
  // Small seconds.
  const QPointF sc(0, 36);
  p.setBrush(QColor(236, 227, 204));
  p.setPen(QPen(ink, 0.8));
  p.drawEllipse(sc, 15, 15);
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    const double r0 = i % 3 == 0 ? 10.5 : 12.5;
    p.setPen(QPen(ink, i % 3 == 0 ? 1.3 : 0.8));
    p.drawLine(sc + QPointF(std::sin(a) * r0, -std::cos(a) * r0), sc + QPointF(std::sin(a) * 14.5, -std::cos(a) * 14.5));
  }

  // Hands at ten past ten, their shadows dropped away from the light.
  const QColor blued(28, 36, 86);
  const QPointF drop = ToLocal(QPointF(1.6, 2.4), deg);
  auto hand = [&](const QPainterPath& shape, QPointF at, double angle) {
    QTransform t;
    t.translate(at.x(), at.y());
    t.rotate(angle);
    const QPainterPath placed = t.map(shape);
    p.fillPath(placed.translated(drop), QColor(60, 40, 10, 60));
    p.fillPath(placed, blued);
    p.setPen(QPen(QColor(120, 140, 220, 110), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(placed);
  };
  QPainterPath second;
  second.addRect(QRectF(-0.5, -13, 1.0, 16));
  second.addEllipse(QPointF(0, 0), 1.7, 1.7);
  hand(second, sc, 216);
  hand(HourHand(), QPointF(0, 0), 304.8);
  hand(MinuteHand(), QPointF(0, 0), 57.6);
  QRadialGradient cap(QPointF(-0.8, -0.8), 2.6);
  cap.setColorAt(0, QColor(255, 236, 170));
  cap.setColorAt(1, QColor(140, 100, 40));
  p.setPen(Qt::NoPen);
  p.setBrush(cap);
  p.drawEllipse(QPointF(0, 0), 2.1, 2.1);
  p.restore();
}

// The glass over the dial catches the room's light where the room is, not
// where the watch happens to be turned.
void Glass(QPainter& p, QPointF c) {
  p.resetTransform();
  const double r = kDial + 0.5;
  QPainterPath disc;
  disc.addEllipse(c, r, r);
  QPainterPath cut;
  cut.addEllipse(c + QPointF(9, 13), r * 1.02, r * 1.02);
  QLinearGradient g(c + QPointF(-r, -r), c);
  g.setColorAt(0, QColor(255, 255, 255, 120));
  g.setColorAt(0.6, QColor(255, 255, 255, 40));
  g.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillPath(disc.subtracted(cut), g);
  // A faint sheen over the whole glass and the softbox's window in it.
  QRadialGradient veil(c + QPointF(-0.35 * r, -0.45 * r), 1.3 * r);
  veil.setColorAt(0, QColor(255, 255, 255, 34));
  veil.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillPath(disc, veil);
  p.save();
  p.translate(c + QPointF(-0.40 * r, -0.52 * r));
  p.rotate(-38);
  QRadialGradient spot(QPointF(0, 0), 16);
  spot.setColorAt(0, QColor(255, 255, 255, 200));
  spot.setColorAt(0.5, QColor(255, 255, 255, 70));
  spot.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(spot);
  p.scale(1.6, 0.55);
  p.drawEllipse(QPointF(0, 0), 16, 16);
  p.restore();
  p.setPen(QPen(QColor(255, 255, 255, 50), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(c.x() - r + 5, c.y() - r + 5, 2 * r - 10, 2 * r - 10), -80 * 16, 60 * 16);
}

void Draw(QImage& img, QPainter& p, double deg) {
  ToLocalFrame(p, deg);
  Chain(p, deg);
  BowAndCrown(p, deg);
  p.end();
  const QPointF c = AtLength(kLength, deg);
  Case(img, c);
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  ToLocalFrame(p, deg);
  Dial(p, deg);
  Glass(p, c);
}

}  // namespace watch

// ------------------------------------------------------------------ chrome ball

namespace ball {

constexpr double kLength = 478;
constexpr double kR = 92;

QPainterPath Outline() {
  QPainterPath cable;
  cable.moveTo(0, 0);
  cable.lineTo(0, kLength - kR);
  QPainterPath out = Stroke(cable, 3.5);
  out.addRect(QRectF(-12, kLength - kR - 26, 24, 30));
  out.addEllipse(QPointF(0, kLength), kR, kR);
  return out.simplified();
}

void Draw(QImage& img, QPainter& p, double deg) {
  const double top = kLength - kR;
  const QPointF eye(0, top - 15);
  // The cable: steel wire with a bright line on its lit side.
  ToLocalFrame(p, deg);
  const double side = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg).x() < 0 ? -0.5 : 0.5;
  p.setPen(QPen(QColor(70, 72, 76), 2.6, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(0, 0), eye - QPointF(0, 5));
  p.setPen(QPen(QColor(214, 218, 224, 200), 0.9, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(side, 0), eye - QPointF(-side, 5));
  p.end();

  Sphere(img, AtLength(kLength, deg), kR, kChrome, 2);

  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  ToLocalFrame(p, deg);
  // The cap screwed into the ball and the eye the cable is looped through.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(LitAcross(eye, 7, deg, SteelStops())), 2.8));
  p.drawEllipse(eye, 5.2, 5.2);
  p.setPen(QPen(QColor(20, 20, 22, 160), 0.8));
  p.setBrush(Cylinder(-11, 11, deg, QColor(250, 251, 253), QColor(150, 154, 160), QColor(40, 42, 46)));
  p.drawRoundedRect(QRectF(-11, top - 9, 22, 13), 3, 3);
  p.setBrush(Cylinder(-6, 6, deg, QColor(250, 251, 253), QColor(150, 154, 160), QColor(40, 42, 46)));
  p.drawRoundedRect(QRectF(-6, top - 12, 12, 5), 2, 2);
}

}  // namespace ball

// ------------------------------------------------------------------ mirrors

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

// ------------------------------------------------------------------ frames

struct PendulumObject {
  const char* folder;
  QPainterPath outline;
  std::function<void(QImage&, QPainter&, double)> draw;
};

}  // namespace

void GeneratePendulumFrames(ContentSink& out) {
  const QImage backdrop = Backdrop();
  const std::vector<PendulumObject> objects = {
      {"Pocket_watch", watch::Outline(), watch::Draw},
      {"Chromed_ball", ball::Outline(), ball::Draw},
      {"Mirrors_of_Kordo", mirrors::Outline(), mirrors::Draw},
  };
  for (const PendulumObject& o : objects) {
    const Shadow shadow = MakeShadow(o.outline);
    for (int n = -kFrames; n <= kFrames; ++n) {
      const double deg = SwingDeg(n);
      QImage frame = backdrop.copy();
      QPainter p;
      p.begin(&frame);
      p.setRenderHint(QPainter::Antialiasing);
      CastShadow(p, shadow, deg);
      o.draw(frame, p, deg);
      Pin(p);
      p.end();
      out.Jpeg(std::string("Textures\\Pendulum\\") + o.folder + "\\" + FrameName(n), frame, kQuality);
    }
  }
}
