// The splash and its labels, and the program's icon.

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A glowing two-arm spiral on dark glass inside a circle, drawn per pixel so
// the arms stay smooth right into the centre. Transparent outside the circle.
void SpiralGlass(QImage& img, QPointF c, double radius, QColor ink, double turns, double twist) {
  const int x0 = std::max(0, int(c.x() - radius) - 1), x1 = std::min(img.width() - 1, int(c.x() + radius) + 1);
  const int y0 = std::max(0, int(c.y() - radius) - 1), y1 = std::min(img.height() - 1, int(c.y() + radius) + 1);
  const int ss = 3;
  for (int py = y0; py <= y1; ++py) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
    for (int px = x0; px <= x1; ++px) {
      double acc[3] = {0, 0, 0};
      int cover = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          const double x = px + (sx + 0.5) / ss - c.x(), y = py + (sy + 0.5) / ss - c.y();
          const double r = std::hypot(x, y) / radius;
          if (r > 1.0) continue;
          ++cover;
          const double phi = std::atan2(y, x) + twist;
          // Archimedean arms; the phosphor is brightest on each arm's leading edge.
          double u = 2.0 * phi / (2 * kPi) - turns * r;
          u -= std::floor(u);
          const double arm = std::pow(std::max(0.0, std::sin(u * kPi)), 3.0);
          const double fade = std::clamp((1.0 - r) * 5.0, 0.0, 1.0) * (0.35 + 0.65 * std::clamp(r * 3.0, 0.0, 1.0));
          const double glowCore = std::exp(-r * r * 10.0) * 0.35;
          const double v = arm * fade + glowCore;
          const double base[3] = {14, 7, 5};
          acc[0] += base[0] + ink.red() * v;
          acc[1] += base[1] + ink.green() * v;
          acc[2] += base[2] + ink.blue() * v;
        }
      if (!cover) continue;
      const int n = ss * ss;
      const QRgb under = line[px];
      const double a = double(cover) / n;
      // Blend over what was there by coverage (the rim is antialiased).
      auto ch = [&](double v, int u) { return std::clamp(int(v / n + u * (1.0 - a)), 0, 255); };
      line[px] = qRgba(ch(acc[0], qRed(under)), ch(acc[1], qGreen(under)), ch(acc[2], qBlue(under)),
                       std::clamp(int(a * 255 + qAlpha(under) * (1.0 - a)), 0, 255));
    }
  }
}

// A round chrome ring (bezel of a round window).
void RoundBezel(QPainter& p, QPointF c, double rIn, double rOut) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient sh(c + QPointF(3, 5), rOut + 6);
  sh.setColorAt((rOut - 4) / (rOut + 6), QColor(0, 0, 0, 160));
  sh.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(sh);
  p.drawEllipse(c + QPointF(3, 5), rOut + 6, rOut + 6);
  QPainterPath ring;
  ring.addEllipse(c, rOut, rOut);
  QPainterPath hole;
  hole.addEllipse(c, rIn, rIn);
  ring = ring.subtracted(hole);
  QConicalGradient g(c, 120);
  g.setColorAt(0.00, QColor(250, 250, 250));
  g.setColorAt(0.10, QColor(170, 172, 176));
  g.setColorAt(0.30, QColor(70, 72, 76));
  g.setColorAt(0.50, QColor(120, 122, 126));
  g.setColorAt(0.62, QColor(210, 212, 214));
  g.setColorAt(0.80, QColor(90, 92, 96));
  g.setColorAt(1.00, QColor(250, 250, 250));
  p.setBrush(g);
  p.drawPath(ring);
  // Bevels: outer edge lit, inner edge in shade.
  p.setBrush(Qt::NoBrush);
  QLinearGradient outer(c + QPointF(-rOut, -rOut), c + QPointF(rOut, rOut));
  outer.setColorAt(0, QColor(255, 255, 255, 200));
  outer.setColorAt(1, QColor(0, 0, 0, 200));
  p.setPen(QPen(QBrush(outer), 1.2));
  p.drawEllipse(c, rOut - 0.6, rOut - 0.6);
  QLinearGradient inner(c + QPointF(-rIn, -rIn), c + QPointF(rIn, rIn));
  inner.setColorAt(0, QColor(0, 0, 0, 220));
  inner.setColorAt(1, QColor(255, 255, 255, 160));
  p.setPen(QPen(QBrush(inner), 1.5));
  p.drawEllipse(c, rIn + 0.5, rIn + 0.5);
  p.restore();
}

// Glass over a round window: a curved reflection at the upper left.
void RoundGlassGlare(QPainter& p, QPointF c, double r) {
  p.save();
  QPainterPath clip;
  clip.addEllipse(c, r, r);
  p.setClipPath(clip);
  QPainterPath glare;
  glare.addEllipse(c + QPointF(-r * 0.95, -r * 1.25), r * 1.5, r * 1.1);
  QPainterPath cut;
  cut.addEllipse(c + QPointF(-r * 0.70, -r * 0.95), r * 1.55, r * 1.15);
  QLinearGradient g(c + QPointF(-r, -r), c + QPointF(0, 0));
  g.setColorAt(0.0, QColor(255, 255, 255, 60));
  g.setColorAt(1.0, QColor(255, 255, 255, 6));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(glare.subtracted(cut));
  QRadialGradient vig(c, r);
  vig.setColorAt(0.7, QColor(0, 0, 0, 0));
  vig.setColorAt(1.0, QColor(0, 0, 0, 150));
  p.setBrush(vig);
  p.drawEllipse(c, r, r);
  p.restore();
}

// A pendulum: a chrome ball on a fine chain, from pivot at angle deg.
void Pendulum(QPainter& p, QPointF pivot, double length, double deg, double ballR, double opacity) {
  const double a = deg * kPi / 180.0;
  const QPointF bob = pivot + QPointF(std::sin(a) * length, std::cos(a) * length);
  p.save();
  p.setOpacity(opacity);
  p.setPen(QPen(QColor(200, 200, 204), 1.2));
  p.drawLine(pivot, bob);
  QRadialGradient g(bob + QPointF(-ballR * 0.35, -ballR * 0.4), ballR * 1.4);
  g.setColorAt(0.0, QColor(255, 255, 255));
  g.setColorAt(0.25, QColor(210, 212, 216));
  g.setColorAt(0.6, QColor(90, 92, 98));
  g.setColorAt(0.85, QColor(170, 120, 70));  // the amber glass reflected at the rim
  g.setColorAt(1.0, QColor(40, 30, 24));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(bob, ballR, ballR);
  p.restore();
}

QImage Splash() {
  const int W = 640, H = 480;
  QImage img = Canvas(W, H, Qt::black);
  GraphiteGrain(img, img.rect(), 101, QColor(40, 41, 44));
  QPainter p;
  Begin(p, img);
  // Broad light from the upper left, falling off into the corners.
  QRadialGradient light(QPointF(180, 80), 620);
  light.setColorAt(0.0, QColor(255, 255, 255, 22));
  light.setColorAt(0.6, QColor(0, 0, 0, 0));
  light.setColorAt(1.0, QColor(0, 0, 0, 110));
  p.fillRect(img.rect(), light);
  RaisedEdge(p, QRectF(0, 0, W, H), 2, 2.5, 1.0);
  p.setPen(QPen(QColor(0, 0, 0, 220), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));

  // Spiral window with a pendulum swinging across it.
  const QPointF wc(462, 226);
  const double wr = 140;
  RoundBezel(p, wc, wr, wr + 14);
  p.end();
  SpiralGlass(img, wc, wr, QColor(255, 150, 40), 3.2, 0.6);
  Begin(p, img);
  {
    QPainterPath clip;
    clip.addEllipse(wc, wr, wr);
    p.save();
    p.setClipPath(clip);
    // Faint graticule rings of a screen.
    p.setPen(QPen(QColor(255, 170, 60, 28), 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < 4; ++i) p.drawEllipse(wc, wr * i / 4, wr * i / 4);
    p.drawLine(wc + QPointF(-wr, 0), wc + QPointF(wr, 0));
    p.drawLine(wc + QPointF(0, -wr), wc + QPointF(0, wr));
    const QPointF pivot = wc + QPointF(0, -wr - 4);
    // The swing: ghosts fading behind the ball give its motion.
    for (int i = 6; i >= 1; --i) Pendulum(p, pivot, wr * 1.55, 16.0 - i * 4.0, 15, 0.07 * (7 - i));
    Pendulum(p, pivot, wr * 1.55, 16.0, 15, 1.0);
    p.restore();
  }
  RoundGlassGlare(p, wc, wr);
  // Screws on the bezel.
  for (int i = 0; i < 4; ++i) {
    const double a = (45 + 90 * i) * kPi / 180.0;
    Screw(p, wc + QPointF(std::cos(a), std::sin(a)) * (wr + 7), 4.2, 30.0 + 40 * i, true);
  }

  // Title and subtitle.
  ChromeTitle(p, QPointF(34, 118), QStringLiteral("Orvanta"), [] {
    QFont f = Sans(64, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    return f;
  }());
  {
    QFont f = Sans(16, false);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    Engraved(p, QRectF(38, 128, 300, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("аудиовизуальная психокоррекция"), f);
  }
  EngravedLine(p, QPointF(38, 158), QPointF(292, 158));
  Engraved(p, QRectF(38, 166, 260, 18), Qt::AlignLeft | Qt::AlignVCenter,
           QString::fromUtf8("тренажёр самостоятельной практики"), Sans(13));
  Engraved(p, QRectF(38, 183, 260, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("наведения транса"),
           Sans(13));

  // Version plate: stamped steel, riveted.
  {
    const QRect plate(38, 218, 118, 34);
    BrushedPlate(img, p, plate, 102, {.steel = QColor(182, 184, 186), .radius = 2, .edge = 1.5});
    Engraved(p, QRectF(plate).adjusted(14, 0, -14, 0), Qt::AlignCenter, QStringLiteral("v2.0 SP1"), Sans(17, true),
             kInkDark);
    Screw(p, QPointF(plate.left() + 7, plate.center().y() + 0.5), 2.6, 20, false);
    Screw(p, QPointF(plate.right() - 6, plate.center().y() + 0.5), 2.6, 70, false);
  }

  // A row of pilot lamps with their legends.
  const char* names[3] = {"звук", "свет", "ритм"};
  const QColor colours[3] = {kLampRed, kLampAmber, kLampRed};
  const double lits[3] = {1.0, 1.0, 0.15};
  for (int i = 0; i < 3; ++i) {
    const QPointF c(84 + i * 70, 300);
    if (lits[i] > 0.5) Glow(p, c, 20, colours[i], 0.55);
    Lamp(p, c, 7, colours[i], lits[i]);
    Engraved(p, QRectF(c.x() - 30, c.y() + 14, 60, 16), Qt::AlignCenter, QString::fromUtf8(names[i]), Sans(12));
  }
  EngravedFrame(p, QRectF(30, 276, 248, 66), {}, 5);

  // Bottom rule, clear of the greeting switch at the lower left.
  EngravedLine(p, QPointF(270, 414), QPointF(612, 414));
  // The greeting switch's recess (its picture is centred at 23,461).
  {
    p.setPen(Qt::NoPen);
    const QRectF lens(11, 449, 24, 24);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(lens.adjusted(-2, -2, 2, 2), 5, 5);
    SunkenEdge(p, lens.adjusted(-2, -2, 2, 2), 5, 1.4, 1.0);
  }
  Screw(p, QPointF(14, 14), 4.5, 40, false);
  Screw(p, QPointF(W - 14, 14), 4.5, 110, false);
  p.end();
  return Opaque(img);
}

QImage DebugLabel() {
  const int W = 250, H = 50;
  QImage img = PanelFace(W, H, 103);
  QPainter p;
  Begin(p, img);
  const QRectF glass(30, 8, 212, 34);
  DisplayWindow(p, glass, 2.5, 2, QColor(24, 14, 4));
  p.end();
  QImage text = Canvas(W, H);
  Begin(p, text);
  QFont f = Sans(13, true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  p.setFont(f);
  p.setPen(kLampAmber);
  p.drawText(glass, Qt::AlignCenter, QStringLiteral("DEBUG EXECUTION MODE"));
  p.end();
  QImage glow = text;
  Blur(glow, 3);
  Begin(p, img);
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.drawImage(0, 0, glow);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(0, 0, text);
  Lamp(p, QPointF(15, 25), 5, kLampAmber, 1.0);
  p.end();
  return Opaque(img);
}

// The hint beside the greeting switch. Its left edge stays clear (it
// overlaps the switch), so the plate starts a little to the right.
QImage Hint() {
  QImage img = Canvas(214, 37);
  QPainter p;
  Begin(p, img);
  const QRectF plate(13, 4, 199, 29);
  RaisedBlock(p, plate, 5,
              Linear(plate.topLeft(), plate.bottomLeft(), {{0.0, QColor(62, 60, 56)}, {1.0, QColor(30, 29, 28)}}),
              {{1.5, 2}, 110});
  RaisedEdge(p, plate, 5, 1.2, 1.0);
  p.setPen(QPen(QColor(236, 226, 196, 90), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(plate.adjusted(3, 3, -3, -3), 3, 3);
  Engraved(p, QRectF(plate.left() + 8, plate.top(), 20, plate.height()), Qt::AlignCenter, QString::fromUtf8("♪"),
           QFont("DejaVu Sans", -1), kLampAmber);
  Engraved(p, plate.adjusted(26, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
           QString::fromUtf8("Музыкальное приветствие"), Sans(13), kCream);
  p.end();
  return img;
}

// The same picture at any size: 64 is the program's own, the rest go to the desktop.
QImage Icon(int size = 64) {
  const double k = size / 64.0;
  const QPointF c(31 * k, 31 * k);
  QImage img = Canvas(size, size);
  QPainter p;
  Begin(p, img);
  RoundBezel(p, c, 24 * k, 30 * k);
  p.end();
  SpiralGlass(img, c, 24 * k, QColor(255, 150, 40), 2.2, 0.4);
  Begin(p, img);
  RoundGlassGlare(p, c, 24 * k);
  p.end();
  return img;
}

}  // namespace

void GenerateSplash(ContentSink& out) {
  out.Picture("Textures\\Logo\\splash.png", Splash());
  out.Picture("Textures\\Logo\\debug.png", DebugLabel());
  out.Picture("Textures\\Logo\\hint.png", Hint());
  out.Picture("Textures\\icon.png", Icon());
  // For the desktop's menus; installed beside, never read by the program.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    out.Picture("desktop\\" + std::to_string(size) + "\\orvanta.png", Icon(size));
}

void GenerateBuiltInIcons(ContentSink& out) {
  for (int size : kBuiltInIconSizes) out.Picture(std::to_string(size) + ".png", Icon(size));
}
