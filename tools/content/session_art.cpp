// The full-screen session: the small keys at the top right of the screen,
// the two tall lamps beside the text, the contrast pictures flashed over it
// and the marks at the edge of vision. Everything here lies over a screen
// of any colour, so it is clear around its own shape.

#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kScreenW = 1024, kScreenH = 768;

QColor Shade(QColor c, double f) {
  auto ch = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
  return QColor(ch(c.red()), ch(c.green()), ch(c.blue()), c.alpha());
}

double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// ------------------------------------------------------------------ keys

enum class KeyCap { Bakelite, Red };

// A symbol is a filled outline; strokes go through here so every symbol can
// be cut into the cap the same way.
QPainterPath Stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
  QPainterPathStroker s;
  s.setWidth(width);
  s.setCapStyle(cap);
  s.setJoinStyle(Qt::RoundJoin);
  return s.createStroke(path).simplified();
}

// A key in a chrome collar. The collar is what keeps the key readable on a
// dark screen, its drop shadow and dark outline on a light one. `lit` sinks
// the cap and lights its symbol amber from behind.
QImage SessionKey(int w, int h, KeyCap kind, const QPainterPath& symbol, bool lit) {
  QImage img = Canvas(w, h);
  QPainter p;
  Begin(p, img);
  const QRectF collar(2.5, 3.5, w - 6, h - 7.5);
  const double off = lit ? 0.8 : 0.0;
  const QRectF cap = collar.adjusted(3 + off, 3 + off, -3 + off, -3 + off);

  // Soft shadow on the screen behind: two widening layers read as a blur.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 40));
  p.drawRoundedRect(collar.translated(1.2, 1.8).adjusted(-1, -1, 1, 1), 7, 7);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(collar.translated(0.8, 1.2), 6, 6);

  p.setBrush(Linear(collar.topLeft(), collar.bottomRight(),
                    {{0.0, QColor(246, 246, 246)},
                     {0.4, QColor(168, 170, 174)},
                     {0.6, QColor(122, 124, 128)},
                     {1.0, QColor(70, 71, 75)}}));
  p.drawRoundedRect(collar, 6, 6);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
  p.drawRoundedRect(collar, 6, 6);
  // The well the cap stands in.
  const QRectF well = collar.adjusted(2.5, 2.5, -2.5, -2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(Linear(well.topLeft(), well.bottomRight(), {{0.0, QColor(20, 20, 22)}, {1.0, QColor(60, 60, 64)}}));
  p.drawRoundedRect(well, 4.5, 4.5);

  QColor top, mid, bottom, face;
  if (kind == KeyCap::Red)
    top = QColor(236, 104, 84), mid = QColor(164, 36, 26), bottom = QColor(72, 12, 8), face = QColor(176, 40, 28);
  else
    top = QColor(112, 110, 108), mid = QColor(46, 45, 46), bottom = QColor(12, 12, 13), face = QColor(42, 41, 42);
  const double k = lit ? 0.82 : 1.0;
  p.setBrush(Linear(cap.topLeft(), cap.bottomLeft(),
                    {{0.0, Shade(top, k)}, {0.3, Shade(mid, k)}, {1.0, Shade(bottom, k)}}));
  p.drawRoundedRect(cap, 3.5, 3.5);
  const QRectF dish = cap.adjusted(2, 1.6, -2, -2.6);
  QPainterPath dishPath;
  dishPath.addRoundedRect(dish, 2.5, 2.5);
  p.setBrush(Linear(dish.topLeft(), dish.bottomLeft(),
                    {{0.0, Shade(face, 0.74 * k)}, {0.55, Shade(face, k)}, {1.0, Shade(face, 1.25 * k)}}));
  p.drawPath(dishPath);
  SunkenEdge(p, dish, 2.5, 0.8, 0.6);
  if (lit) {
    // The warm light behind the symbol shows through the cap's face.
    QRadialGradient warm(dish.center(), dish.width() * 0.7);
    warm.setColorAt(0.0, QColor(255, 150, 40, 70));
    warm.setColorAt(1.0, QColor(255, 150, 40, 0));
    p.setBrush(warm);
    p.drawPath(dishPath);
  } else {
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    p.drawLine(QPointF(cap.left() + 3, cap.top() + 0.8), QPointF(cap.right() - 3, cap.top() + 0.8));
    p.setPen(Qt::NoPen);
  }

  const QPainterPath sym = symbol.translated(dish.center() + QPointF(0, 0.2));
  p.setBrush(QColor(0, 0, 0, 170));
  p.drawPath(sym.translated(0, -0.8));
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawPath(sym.translated(0, 0.8));
  if (lit) {
    Glowing(p, [&](QPainter& g) {
      g.setPen(Qt::NoPen);
      g.setBrush(QColor(255, 200, 100));
      g.drawPath(sym);
    }, 2, 0.9);
  } else {
    p.setBrush(kind == KeyCap::Red ? QColor(250, 240, 214) : kCream);
    p.drawPath(sym);
  }
  if (lit) {
    // The collar's rim shades the top of a sunken cap.
    p.save();
    p.setClipRect(cap);
    p.setBrush(Linear(cap.topLeft(), cap.topLeft() + QPointF(0, 4),
                      {{0.0, QColor(0, 0, 0, 150)}, {1.0, QColor(0, 0, 0, 0)}}));
    p.drawRect(cap);
    p.restore();
  }
  p.end();
  return img;
}

// Symbols, centred on the origin, sized for a face about 18 px across.
QPainterPath Cross() {
  QPainterPath l;
  l.moveTo(-4.8, -4.8);
  l.lineTo(4.8, 4.8);
  l.moveTo(4.8, -4.8);
  l.lineTo(-4.8, 4.8);
  return Stroked(l, 2.4);
}

QPainterPath MinimiseBar() {
  QPainterPath r;
  r.addRoundedRect(QRectF(-3.5, 3.5, 7, 2.4), 0.6, 0.6);
  return r;
}

QPainterPath Sine() {
  QPainterPath wave;
  for (int i = 0; i <= 48; ++i) {
    const double t = i / 48.0;
    const QPointF pt(-7.5 + 15 * t, -4.6 * std::sin(t * 2 * kPi));
    if (i == 0)
      wave.moveTo(pt);
    else
      wave.lineTo(pt);
  }
  return Stroked(wave, 2.0);
}

QPainterPath PauseBars() {
  QPainterPath r;
  r.addRoundedRect(QRectF(-5, -5.5, 3.6, 11), 0.6, 0.6);
  r.addRoundedRect(QRectF(1.4, -5.5, 3.6, 11), 0.6, 0.6);
  return r;
}

QPainterPath PlayTriangle() {
  QPainterPath t;
  t.moveTo(-3.8, -6);
  t.lineTo(6, 0);
  t.lineTo(-3.8, 6);
  t.closeSubpath();
  return t;
}

QPainterPath StopSquare() {
  QPainterPath r;
  r.addRoundedRect(QRectF(-5, -5, 10, 10), 0.8, 0.8);
  return r;
}

// ------------------------------------------------------------------ lamps

constexpr int kLampW = 60, kLampH = 300;

// A tall amber tube behind chrome, on a graphite strip held by two screws.
QImage TallLamp(bool on) {
  QImage img = Canvas(kLampW, kLampH);
  const QRectF plate(13.5, 1.5, 33, 297);
  QImage grain = Canvas(kLampW, kLampH, Qt::black);
  GraphiteGrain(grain, grain.rect(), 741, kGraphite, 1.2);

  QPainter p;
  Begin(p, img);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 50));
  p.drawRoundedRect(plate.translated(1.5, 2).adjusted(-0.5, -0.5, 0.5, 0.5), 6, 6);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(plate.translated(0.8, 1.2), 5, 5);
  p.setBrush(QBrush(grain));
  p.drawRoundedRect(plate, 5, 5);
  PlateSheen(p, plate, 1.0);
  RaisedEdge(p, plate, 5, 1.5, 1.0);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
  p.drawRoundedRect(plate, 5, 5);
  Screw(p, QPointF(30, 13), 4.2, 35);
  Screw(p, QPointF(30, 287), 4.2, 110);

  const QRectF window(21, 29, 18, 242);
  const double radius = 9;
  SteelBezel(p, window, 3.0, radius);
  QPainterPath windowPath;
  windowPath.addRoundedRect(window, radius, radius);

  // The glass: a cylinder lit from inside or, when dark, only from the room.
  auto tube = [&](QPainter& g, double heat) {
    g.save();
    g.setClipPath(windowPath);
    g.setPen(Qt::NoPen);
    const QColor edge = on ? QColor(170, 60, 4) : QColor(22, 11, 5);
    const QColor body = on ? QColor(255, 150, 28) : QColor(64, 34, 12);
    const QColor core = on ? QColor(255, 222, 140) : QColor(92, 52, 20);
    g.setBrush(Linear(window.topLeft(), window.topRight(),
                      {{0.0, Shade(edge, heat)},
                       {0.25, Shade(body, heat)},
                       {0.5, Shade(core, heat)},
                       {0.75, Shade(body, heat)},
                       {1.0, Shade(edge, heat)}}));
    g.drawRect(window);
    // The ends of the tube are cooler than its middle.
    g.setBrush(Linear(window.topLeft(), window.bottomLeft(),
                      {{0.0, QColor(0, 0, 0, on ? 120 : 90)},
                       {0.12, QColor(0, 0, 0, 0)},
                       {0.88, QColor(0, 0, 0, 0)},
                       {1.0, QColor(0, 0, 0, on ? 120 : 90)}}));
    g.drawRect(window);
    g.restore();
  };
  tube(p, 1.0);

  p.save();
  p.setClipPath(windowPath);
  p.setPen(Qt::NoPen);
  // Fluted glass: faint ribs across the tube.
  for (double y = window.top() + 4; y < window.bottom() - 2; y += 5) {
    p.setBrush(QColor(0, 0, 0, on ? 28 : 40));
    p.drawRect(QRectF(window.left(), y, window.width(), 1.2));
    p.setBrush(QColor(255, 255, 255, on ? 30 : 14));
    p.drawRect(QRectF(window.left(), y + 1.2, window.width(), 0.8));
  }
  // The filament down the middle, and the posts holding it at the ends.
  const QColor wire = on ? QColor(255, 252, 236) : QColor(110, 92, 70);
  p.setPen(QPen(wire, on ? 1.6 : 1.0));
  p.drawLine(QPointF(30, window.top() + 14), QPointF(30, window.bottom() - 14));
  p.setPen(QPen(QColor(60, 56, 52), 2.0));
  p.drawLine(QPointF(30, window.top() + 4), QPointF(30, window.top() + 14));
  p.drawLine(QPointF(30, window.bottom() - 14), QPointF(30, window.bottom() - 4));
  p.setPen(Qt::NoPen);
  // Reflection of the room on the glass.
  p.setBrush(Linear(QPointF(window.left() + 3, 0), QPointF(window.left() + 7, 0),
                    {{0.0, QColor(255, 255, 255, 0)},
                     {0.4, QColor(255, 255, 255, on ? 150 : 110)},
                     {1.0, QColor(255, 255, 255, 0)}}));
  p.drawRoundedRect(QRectF(window.left() + 3, window.top() + 8, 4, window.height() - 16), 2, 2);
  p.restore();
  InnerShadow(p, window, radius, 3);

  if (on) {
    // Light spilling over the bezel and the plate and out onto the screen.
    QImage glow = Canvas(kLampW, kLampH);
    QPainter g;
    Begin(g, glow);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(255, 150, 30));
    g.drawRoundedRect(window.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    g.end();
    Blur(glow, 9);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setOpacity(0.85);
    p.drawImage(0, 0, glow);
  }
  p.end();
  return img;
}

// ------------------------------------------------------- contrast pictures

// Coverage of the light half of a square wave of phase f (in cycles) at a
// pixel spanning w cycles: the edge is antialiased, and where the pattern
// gets finer than a pixel it settles to an even grey instead of aliasing.
double Square(double f, double w) {
  const double d = 0.25 - std::abs(f - std::floor(f) - 0.5);
  const double sharp = std::clamp(0.5 + d / std::max(w, 1e-6), 0.0, 1.0);
  return 0.5 + (sharp - 0.5) * (1.0 - Smooth(0.25, 0.6, w));
}

// How opaque a picture is at (x, y): nearly clear over the band the text
// occupies, full strength a little way out from it.
double TextBandCover(double x, double y) {
  const double cx = 512, cy = 355, hx = 452 - 24, hy = 65 - 24, round = 24;
  const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - round;
  return 0.22 + 0.78 * Smooth(-6, 54, outside);
}

using Pattern = QRgb (*)(double x, double y);

QImage Contrast(Pattern colourAt) {
  QImage img(kScreenW, kScreenH, QImage::Format_ARGB32);
  for (int y = 0; y < kScreenH; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kScreenW; ++x) {
      const QRgb c = colourAt(x + 0.5, y + 0.5);
      const double a = TextBandCover(x + 0.5, y + 0.5);
      line[x] = qRgba(qRed(c), qGreen(c), qBlue(c), std::clamp(int(std::lround(255 * a)), 0, 255));
    }
  }
  return img;
}

constexpr QRgb kWhite = qRgb(250, 248, 240);
constexpr QRgb kBlack = qRgb(8, 8, 10);
constexpr QRgb kDeepRed = qRgb(150, 8, 14);
constexpr QRgb kDeepBlue = qRgb(16, 22, 120);

QRgb Mix(QRgb a, QRgb b, double t) {
  auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

// A logarithmic spiral of ten arms: it seems to turn inward without end.
QRgb Spiral(double x, double y) {
  const double dx = x - 512, dy = y - 355;
  const double r = std::max(std::hypot(dx, dy), 1.0);
  const double arms = 10, twist = 3.2;
  const double f = arms * std::atan2(dy, dx) / (2 * kPi) + twist * std::log(r);
  const double w = std::hypot(arms / (2 * kPi), twist) / r;
  // Every other dark arm is deep red.
  const double n = std::round(f);
  const QRgb dark = (int(std::fmod(std::fabs(n), 2.0)) == 0) ? kBlack : kDeepRed;
  return Mix(dark, kWhite, Square(f, w));
}

// Concentric rings, ever wider outward, every third dark one deep blue.
QRgb Rings(double x, double y) {
  const double r = std::hypot(x - 512, y - 355);
  // Ring width grows with the square root of the radius.
  const double f = std::sqrt(r + 30) * 1.25;
  const double w = 1.25 * 0.5 / std::sqrt(r + 30);
  const double n = std::round(f);
  const QRgb dark = (int(std::fmod(std::fabs(n), 3.0)) == 0) ? kDeepBlue : kBlack;
  return Mix(dark, kWhite, Square(f, w));
}

// A star of rays that swap black for white on every ring outward.
QRgb Star(double x, double y) {
  const double dx = x - 512, dy = y - 355;
  const double r = std::max(std::hypot(dx, dy), 1.0);
  const double rays = 18;
  const double f = rays * std::atan2(dy, dx) / (2 * kPi);
  const double w = rays / (2 * kPi * r);
  const double ray = Square(f, w);
  // Rings of growing width, the same growth as the rings picture.
  const double g = std::sqrt(r) * 0.42;
  const double ring = Square(g, 0.42 * 0.5 / std::sqrt(r));
  // XOR of the two square waves, each already antialiased.
  const double t = ray * (1 - ring) + ring * (1 - ray);
  // The outer rings turn deep red; the change falls on a ring's edge, where
  // the cells swap anyway, so it stays crisp.
  const QRgb dark = g >= 7.75 ? kDeepRed : kBlack;
  return Mix(dark, kWhite, t);
}

// -------------------------------------------------------------- the marks

// Draws `mark` (centred on the origin, within ±16 px) glowing at each point
// on a clear screen.
QImage Marks(const std::vector<QPointF>& at, const std::function<void(QPainter&)>& mark) {
  constexpr int kTile = 64;
  QImage tile = Canvas(kTile, kTile);
  {
    QPainter t;
    Begin(t, tile);
    Glowing(t, [&](QPainter& g) {
      g.translate(kTile / 2.0, kTile / 2.0);
      mark(g);
    }, 5, 1.6);
  }
  QImage img = Canvas(kScreenW, kScreenH);
  QPainter p;
  Begin(p, img);
  for (const QPointF& c : at) p.drawImage(c - QPointF(kTile / 2.0, kTile / 2.0), tile);
  p.end();
  return img;
}

// A round amber spark with a hot centre.
void AmberSpark(QPainter& p) {
  p.setPen(Qt::NoPen);
  Glow(p, QPointF(0, 0), 16, kLampAmber, 1.0);
  // A deep orange rim keeps the spark visible on a pale screen.
  p.setBrush(QColor(214, 80, 6));
  p.drawEllipse(QPointF(0, 0), 8, 8);
  p.setBrush(QColor(255, 150, 30));
  p.drawEllipse(QPointF(0, 0), 6.4, 6.4);
  p.setBrush(QColor(255, 236, 190));
  p.drawEllipse(QPointF(0, 0), 2.8, 2.8);
}

// A red sighting ring with four ticks and a white centre.
void RedSight(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kLampRed, 2.2));
  p.drawEllipse(QPointF(0, 0), 8, 8);
  p.setPen(QPen(kLampRed, 2.0, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2;
    const QPointF d(std::cos(a), std::sin(a));
    p.drawLine(d * 10.5, d * 14.5);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 250, 240));
  p.drawEllipse(QPointF(0, 0), 2.6, 2.6);
}

}  // namespace

void GenerateSessionArt(ContentSink& out) {
  out.Picture("Textures\\close.png", SessionKey(40, 40, KeyCap::Red, Cross(), false));
  out.Picture("Textures\\min.png", SessionKey(21, 40, KeyCap::Bakelite, MinimiseBar(), false));
  out.Picture("Textures\\f0.png", SessionKey(40, 40, KeyCap::Bakelite, Sine(), false));
  out.Picture("Textures\\f1.png", SessionKey(40, 40, KeyCap::Bakelite, Sine(), true));
  out.Picture("Textures\\pause.png", SessionKey(40, 40, KeyCap::Bakelite, PauseBars(), false));
  out.Picture("Textures\\play.png", SessionKey(40, 40, KeyCap::Bakelite, PlayTriangle(), false));
  out.Picture("Textures\\stop.png", SessionKey(40, 40, KeyCap::Bakelite, StopSquare(), false));

  out.Picture("Textures\\LampOn.png", TallLamp(true));
  out.Picture("Textures\\LampOff.png", TallLamp(false));

  out.Picture("Textures\\Images\\1.png", Contrast(Spiral));
  out.Picture("Textures\\Images\\2.png", Contrast(Rings));
  out.Picture("Textures\\Images\\3.png", Contrast(Star));

  // Corners and the middles of the top and bottom edges: the keys hold the
  // top right corner and the lamps the middles of the sides, so the marks
  // keep clear of both.
  out.Picture("Textures\\Images\\Mark1.png",
              Marks({{26, 26}, {998, 78}, {26, 742}, {998, 742}, {512, 22}, {512, 746}}, AmberSpark));
  out.Picture("Textures\\Images\\Mark2.png",
              Marks({{24, 150}, {1000, 150}, {24, 618}, {1000, 618}, {256, 24}, {768, 744}, {256, 744}},
                    RedSight));
}
