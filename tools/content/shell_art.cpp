// Pictures of the program's shell: the splash and its labels, the toggle
// pictures every panel uses, the close and minimise buttons, the icon, and
// the two overlays of the intro (a bare circuit board and its cover plate).

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The alpha byte is part of this value, so a pixel must have its alpha forced to 0xFF before it is
// compared with it; KeyOut does that.
constexpr QRgb kLime = 0xFF00FF00;

// Straight-line blend of all four channels, alpha included, truncated to whole numbers: red 64 to
// 255 at t = 0.5 gives 159.5, stored as 159. t is not clamped, so callers must keep it within 0 to
// 1 or a channel can leave the range QColor accepts.
QColor Mix(QColor a, QColor b, double t) {
  return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                int(a.blue() + (b.blue() - a.blue()) * t), int(a.alpha() + (b.alpha() - a.alpha()) * t));
}

// A glowing two-arm spiral on dark glass inside a circle, drawn per pixel so
// the arms stay smooth right into the centre. Transparent outside the circle.
void SpiralGlass(QImage& img, QPointF c, double radius, QColor ink, double turns, double twist) {
  // The box around the circle, one pixel larger each way because int() truncates, then cut to the
  // image. Both ends are inclusive. For the 64 px icon (centre 31, radius 24) x runs from 6 to 56.
  const int x0 = std::max(0, int(c.x() - radius) - 1), x1 = std::min(img.width() - 1, int(c.x() + radius) + 1);
  const int y0 = std::max(0, int(c.y() - radius) - 1), y1 = std::min(img.height() - 1, int(c.y() + radius) + 1);
  // Each pixel is sampled on a 3 by 3 grid, so the rim has coverage steps of one ninth. The work
  // grows with the square of this number.
  const int ss = 3;
  for (int py = y0; py <= y1; ++py) {
    // Pixels are written straight into the image's memory as 32-bit values, so the image needs a
    // 32-bit format and no painter may be open on it. Callers end their painter first and begin it
    // again afterwards.
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
    for (int px = x0; px <= x1; ++px) {
      double acc[3] = {0, 0, 0};
      int cover = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          // Samples sit at 1/6, 1/2 and 5/6 of the pixel, measured from the circle's centre. That
          // spacing keeps the grid even across neighbouring pixels.
          const double x = px + (sx + 0.5) / ss - c.x(), y = py + (sy + 0.5) / ss - c.y();
          // From here on the distance is a fraction of the radius, 0 at the centre and 1 at the
          // rim, so the same picture comes out at icon size and at splash size.
          const double r = std::hypot(x, y) / radius;
          if (r > 1.0) continue;
          ++cover;
          const double phi = std::atan2(y, x) + twist;
          // Archimedean arms; the phosphor is brightest on each arm's leading edge.
          double u = 2.0 * phi / (2 * kPi) - turns * r;
          // Only the fraction counts. atan2 jumps by a full turn on the left side of the circle,
          // which changes u by exactly 2, and dropping the whole part hides the jump. The arm
          // count in the line above must therefore stay a whole number, or a seam appears there.
          u -= std::floor(u);
          // One bright ridge for each unit of u: 0 at both ends and 1 at u = 0.5. Cubing narrows
          // it, so at u = 0.25 the sine of 0.71 gives only about 0.35, which leaves dark glass
          // between the arms.
          const double arm = std::pow(std::max(0.0, std::sin(u * kPi)), 3.0);
          // Two fades multiplied. The first holds full strength out to r = 0.8 and drops to 0 at
          // the rim, so the arms don't end in a hard cut. The second starts at 0.35 in the centre
          // and reaches 1 at r = 1/3, where the arms crowd together.
          const double fade = std::clamp((1.0 - r) * 5.0, 0.0, 1.0) * (0.35 + 0.65 * std::clamp(r * 3.0, 0.0, 1.0));
          const double glowCore = std::exp(-r * r * 10.0) * 0.35;
          const double v = arm * fade + glowCore;
          const double base[3] = {14, 7, 5};
          // The base colour is added for each sample inside the circle, so the glass stays a very
          // dark brown even between arms. The light v can pass 1 where an arm meets the central
          // glow; the excess is clamped only after the samples are averaged.
          acc[0] += base[0] + ink.red() * v;
          acc[1] += base[1] + ink.green() * v;
          acc[2] += base[2] + ink.blue() * v;
        }
      // Corners of the box that miss the circle are left exactly as they were, which is what lets
      // a bezel painted earlier survive around the glass.
      if (!cover) continue;
      const int n = ss * ss;
      const QRgb under = line[px];
      // The sums hold only samples inside the circle but are divided by all nine, so the new
      // colour already carries the weight a. The old pixel gets the rest: with 6 of 9 samples
      // inside, it keeps one third.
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
  // The shadow is a full disc and also darkens the hole, so this has to be drawn before whatever
  // fills the window. Both callers follow it with SpiralGlass at the same inner radius, which
  // covers that darkening.
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient sh(c + QPointF(3, 5), rOut + 6);
  // The shadow holds its full strength to 4 px inside the ring's outer radius and fades out 6 px
  // beyond it. With rOut = 154 the stop is 150/160, about 0.94. rOut must be at least 4, or the
  // stop turns negative.
  sh.setColorAt((rOut - 4) / (rOut + 6), QColor(0, 0, 0, 160));
  sh.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(sh);
  p.drawEllipse(c + QPointF(3, 5), rOut + 6, rOut + 6);
  QPainterPath ring;
  ring.addEllipse(c, rOut, rOut);
  QPainterPath hole;
  hole.addEllipse(c, rIn, rIn);
  ring = ring.subtracted(hole);
  // The first and last stops have the same colour, so the sweep closes without a visible line
  // where it starts.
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
  // The radius is drawn in by half the pen's width, so the stroke ends exactly at rOut instead of
  // spilling over it.
  p.drawEllipse(c, rOut - 0.6, rOut - 0.6);
  // The stops run from dark to light, the reverse of the outer edge. Under the same upper-left
  // light that makes the ring stand up and the hole fall away.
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
  // The reflection is a crescent: this ellipse minus a slightly larger one shifted down and right.
  // Only the sliver near the upper left remains, and the circular clip trims what reaches past the
  // glass.
  glare.addEllipse(c + QPointF(-r * 0.95, -r * 1.25), r * 1.5, r * 1.1);
  QPainterPath cut;
  cut.addEllipse(c + QPointF(-r * 0.70, -r * 0.95), r * 1.55, r * 1.15);
  QLinearGradient g(c + QPointF(-r, -r), c + QPointF(0, 0));
  g.setColorAt(0.0, QColor(255, 255, 255, 60));
  g.setColorAt(1.0, QColor(255, 255, 255, 6));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(glare.subtracted(cut));
  // Clear out to 70 percent of the radius, then darkening to the rim, so the glass seems to lie
  // below its bezel. It is painted after the reflection and dims its outer end too.
  QRadialGradient vig(c, r);
  vig.setColorAt(0.7, QColor(0, 0, 0, 0));
  vig.setColorAt(1.0, QColor(0, 0, 0, 150));
  p.setBrush(vig);
  p.drawEllipse(c, r, r);
  p.restore();
}

// Chrome-lettered text as a path: light top, dark horizon band, light bottom.
void ChromeTitle(QPainter& p, QPointF baseline, const QString& text, const QFont& f) {
  // The letters become one outline, so a single gradient can span the whole word and the edge can
  // be stroked. The given point is the left end of the baseline, not the top of the text.
  QPainterPath path;
  path.addText(baseline, f, text);
  const QRectF b = path.boundingRect();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawPath(path.translated(2, 3));
  p.setBrush(QColor(0, 0, 0, 80));
  p.drawPath(path.translated(3, 5));
  // The gradient spans the outline's own bounding box, so the dark band at 0.52 crosses the
  // letters near mid-height at any font size. Text with descenders makes the box taller and moves
  // the band down.
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  g.setColorAt(0.00, QColor(255, 255, 255));
  g.setColorAt(0.40, QColor(196, 200, 206));
  g.setColorAt(0.52, QColor(92, 96, 104));
  g.setColorAt(0.60, QColor(150, 154, 160));
  g.setColorAt(1.00, QColor(236, 238, 240));
  p.setBrush(g);
  p.drawPath(path);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(30, 30, 34, 200), 0.8));
  p.drawPath(path);
  p.restore();
}

// ---------------------------------------------------------------- toggles

enum class LampState { On, Off, OnDisabled, Drift };

// There is no default label, so a compiler can warn when a new state is not handled here. The
// return after the switch serves only values outside the enum.
QColor JewelColour(LampState s) {
  switch (s) {
    case LampState::On: return kLampRed;
    case LampState::Drift: return kLampAmber;
    case LampState::OnDisabled: return QColor(150, 138, 134);
    // Unlit, the red jewel of the "on" picture read as half lit at panel
    // size; a dark smoked glass reads as a lamp that is off.
    case LampState::Off: return QColor(64, 46, 44);
  }
  return kLampRed;
}

// The value is used in two ways: as the brightness of the lens and, above 0.5, as the switch for
// the halo around it. At 0.35 the disabled lamp is faintly lit but throws no light.
double JewelLight(LampState s) {
  switch (s) {
    case LampState::On: return 1.0;
    case LampState::Drift: return 1.0;
    case LampState::OnDisabled: return 0.35;
    case LampState::Off: return 0.0;
  }
  return 0.0;
}

// Radio: a round jewel lamp in a chrome bezel; transparent around it so it
// sits on whatever light the panel is under.
QImage RadioPicture(LampState s) {
  // The lamp sits in the middle of 18 px and its halo has a radius of 9, so the glow just reaches
  // the edge. The halo goes down first so that the lens and bezel cover its middle.
  QImage img = Canvas(18, 18);
  QPainter p;
  Begin(p, img);
  const QPointF c(9, 9);
  if (JewelLight(s) > 0.5) Glow(p, c, 9, JewelColour(s), 0.6);
  Lamp(p, c, 5.6, JewelColour(s), JewelLight(s));
  p.end();
  return img;
}

// Check box: a square lamp lens in a chrome frame, centred, with clear space
// around it (neighbouring check boxes overlap their pictures).
QImage CheckPicture(LampState s) {
  // The 22 px frame leaves 7 px free on every side, and the halo's radius of 17 stays inside the
  // half width of 18. A larger halo would be cut off square at the picture's edge.
  QImage img = Canvas(36, 36);
  QPainter p;
  Begin(p, img);
  const QRectF frame(7, 7, 22, 22);
  const QColor colour = JewelColour(s);
  const double lit = JewelLight(s);
  if (lit > 0.5) Glow(p, frame.center(), 17, colour, 0.55);
  RaisedBlock(p, frame, 3,
              Linear(frame.topLeft(), frame.bottomRight(),
                     {{0.0, QColor(246, 246, 246)},
                      {0.45, QColor(150, 152, 156)},
                      {0.55, QColor(96, 98, 102)},
                      {1.0, QColor(60, 60, 64)}}),
              {{1, 1.5}, 130});
  const QRectF lens = frame.adjusted(2.5, 2.5, -2.5, -2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(10, 10, 12));
  p.drawRoundedRect(lens.adjusted(-0.7, -0.7, 0.7, 0.7), 1.5, 1.5);
  // The unlit glass: green and blue are cut a little harder than red, so it stays warm. The Off
  // colour 64, 46, 44 becomes 12, 7, 7.
  const QColor dark(colour.red() / 5, colour.green() / 6, colour.blue() / 6);
  QRadialGradient g(lens.center(), lens.width() * 0.75);
  // The inner blends give the unlit and the fully lit colour of this stop, and lit chooses between
  // them. With the lamp off, red comes out as 12 + 52 * 0.28, so 26; the disabled lamp at 0.35
  // lies about a third of the way to full light.
  g.setColorAt(0.0, Mix(Mix(dark, colour, 0.28), Mix(colour, QColor(255, 240, 215), 0.6), lit));
  g.setColorAt(0.6, Mix(Mix(dark, colour, 0.14), colour, lit));
  g.setColorAt(1.0, Mix(QColor(8, 4, 4), colour.darker(220), lit));
  p.setBrush(g);
  p.drawRoundedRect(lens, 1.5, 1.5);
  // Fresnel ribs of the lens.
  p.save();
  // The ribs are nested squares with half sides 2.2, 4.4, 6.6 and 8.8, while the lens measures 8.5
  // from centre to side. The clip keeps the last one off the chrome frame.
  p.setClipRect(lens);
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i < 5; ++i) {
    p.setPen(QPen(QColor(255, 255, 255, int(14 + 22 * lit)), 0.6));
    p.drawRoundedRect(QRectF(lens.center() - QPointF(i * 2.2, i * 2.2), QSizeF(i * 4.4, i * 4.4)), 1, 1);
  }
  p.restore();
  // Glass glint.
  QLinearGradient glint(lens.topLeft(), lens.center());
  glint.setColorAt(0.0, QColor(255, 255, 255, 150));
  glint.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glint);
  p.drawRoundedRect(QRectF(lens.left() + 1, lens.top() + 1, lens.width() * 0.55, lens.height() * 0.35), 1, 1);
  p.end();
  return img;
}

// Close and minimise: small square push buttons. state 0 normal, 1 under the
// pointer (the symbol lights amber), 2 pressed (sunken).
QImage TitleButton(bool close, int state) {
  QImage img = Canvas(16, 16);
  QPainter p;
  Begin(p, img);
  const bool pressed = state == 2;
  // When pressed, the body is half a pixel smaller and its corner moves right and down. Together
  // with the reversed gradient and the shadow's zero strength this makes it look pushed in. The
  // symbol follows because it is placed from the cap's centre.
  const QRectF body = pressed ? QRectF(1.5, 2, 13, 13) : QRectF(1, 1, 13.5, 13.5);
  RaisedBlock(p, body, 2.5,
              Linear(body.topLeft(), body.bottomRight(),
                     {{0.0, pressed ? QColor(90, 92, 96) : QColor(238, 238, 238)},
                      {1.0, pressed ? QColor(180, 182, 186) : QColor(66, 66, 70)}}),
              {{0.8, 1.2}, pressed ? 0 : 140});
  p.setPen(Qt::NoPen);
  const QRectF cap = body.adjusted(1.5, 1.5, -1.5, -1.5);
  QLinearGradient g(cap.topLeft(), cap.bottomLeft());
  g.setColorAt(0.0, pressed ? QColor(24, 24, 26) : QColor(70, 70, 74));
  g.setColorAt(1.0, pressed ? QColor(44, 44, 48) : QColor(28, 28, 30));
  p.setBrush(g);
  p.drawRoundedRect(cap, 1.5, 1.5);
  // Amber under the pointer, a duller cream when pressed, plain cream otherwise. A state outside 0
  // to 2 falls through to the normal look.
  const QColor ink = state == 1 ? QColor(255, 190, 70) : (pressed ? QColor(200, 190, 170) : kCream);
  const QPointF c = cap.center();
  if (state == 1) Glow(p, c, 7, kLampAmber, 0.5);
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  if (close) {
    p.drawLine(c + QPointF(-2.8, -2.8), c + QPointF(2.8, 2.8));
    p.drawLine(c + QPointF(-2.8, 2.8), c + QPointF(2.8, -2.8));
  } else {
    p.drawLine(c + QPointF(-3.0, 2.5), c + QPointF(3.0, 2.5));
  }
  p.end();
  return img;
}

// In these names a leading underscore marks the off picture, and one at both ends the disabled
// picture of a lamp that is on. Names ending in 2 are check boxes, those ending in 1 radio lamps;
// the drift state exists only as a radio lamp. The digit after cl and mn is the state handed to
// TitleButton.
void Toggles(ContentSink& out) {
  out.Picture("Textures\\on2.png", CheckPicture(LampState::On));
  out.Picture("Textures\\_on2.png", CheckPicture(LampState::Off));
  out.Picture("Textures\\_on2_.png", CheckPicture(LampState::OnDisabled));
  out.Picture("Textures\\on1.png", RadioPicture(LampState::On));
  out.Picture("Textures\\_on1.png", RadioPicture(LampState::Off));
  out.Picture("Textures\\_on1_.png", RadioPicture(LampState::OnDisabled));
  out.Picture("Textures\\o_n1.png", RadioPicture(LampState::Drift));
  for (int s = 0; s < 3; ++s) {
    out.Picture("Textures\\cl" + std::to_string(s) + ".png", TitleButton(true, s));
    out.Picture("Textures\\mn" + std::to_string(s) + ".png", TitleButton(false, s));
  }
}

// ---------------------------------------------------------------- splash

// A pendulum: a chrome ball on a fine chain, from pivot at angle deg.
void Pendulum(QPainter& p, QPointF pivot, double length, double deg, double ballR, double opacity) {
  // The angle is measured from straight down and grows to the right, hence sine for x and cosine
  // for y, which points down the screen. A length of 217 at 16 degrees puts the ball about 60 px
  // right of the pivot and 209 px below it.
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

// The picture is built from back to front: plate, bezel, glass, pendulum, reflection, then
// lettering and fittings. The painter is closed once in the middle, because the spiral is written
// directly into the image.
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
  // A 1 px pen centred on the half pixel fills exactly the outermost row and column; on whole
  // coordinates it would smear over two.
  p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));

  // Spiral window with a pendulum swinging across it.
  const QPointF wc(462, 226);
  const double wr = 140;
  RoundBezel(p, wc, wr, wr + 14);
  // The painter must let go of the image before SpiralGlass writes to its pixels. Begin is called
  // again afterwards, and the pen, brush and clip needed next are set anew.
  p.end();
  SpiralGlass(img, wc, wr, QColor(255, 150, 40), 3.2, 0.6);
  Begin(p, img);
  {
    QPainterPath clip;
    // Everything up to the restore stays inside the glass, including the parts of the chain and
    // the cross lines that reach the rim.
    clip.addEllipse(wc, wr, wr);
    p.save();
    p.setClipPath(clip);
    // Faint graticule rings of a screen.
    p.setPen(QPen(QColor(255, 170, 60, 28), 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i < 4; ++i) p.drawEllipse(wc, wr * i / 4, wr * i / 4);
    p.drawLine(wc + QPointF(-wr, 0), wc + QPointF(wr, 0));
    p.drawLine(wc + QPointF(0, -wr), wc + QPointF(0, wr));
    // The pivot lies 4 px above the window's top edge, where the clip hides it, so the chain seems
    // to come from behind the bezel.
    const QPointF pivot = wc + QPointF(0, -wr - 4);
    // The swing: ghosts fading behind the ball give its motion.
    for (int i = 6; i >= 1; --i) Pendulum(p, pivot, wr * 1.55, 16.0 - i * 4.0, 15, 0.07 * (7 - i));
    // The ghosts before this run from -8 degrees at opacity 0.07 up to 12 degrees at 0.42. The
    // solid ball ends the swing at 16 degrees and is drawn last so that no ghost lies over it.
    Pendulum(p, pivot, wr * 1.55, 16.0, 15, 1.0);
    p.restore();
  }
  // Drawn after the pendulum, so that the ball hangs behind the glass rather than in front of it.
  RoundGlassGlare(p, wc, wr);
  // Screws on the bezel.
  for (int i = 0; i < 4; ++i) {
    // Screws at 45, 135, 225 and 315 degrees. The ring is 14 px wide, so wr + 7 is the middle of
    // its face.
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
    // QRect::right() is the last pixel inside, here 155 and not 156. Taking off 6 instead of 7
    // puts this rivet as far from its edge as the left one.
    Screw(p, QPointF(plate.right() - 6, plate.center().y() + 0.5), 2.6, 70, false);
  }

  // A row of pilot lamps with their legends.
  const char* names[3] = {"звук", "свет", "ритм"};
  const QColor colours[3] = {kLampRed, kLampAmber, kLampRed};
  // The third lamp stays below the 0.5 limit for a halo, so it shows a faint lens without light
  // around it.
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
  // The words get a clear layer of their own, so they can be blurred for the glow without blurring
  // the panel beneath.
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
  // Plus adds the blurred light to the dark glass, so it can only brighten what is there. The mode
  // goes back to SourceOver before the sharp text, which then covers its own glow with its true
  // colour.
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
  // All positions are given for a 64 px icon and scaled by k. The centre is at 31, not 32, so the
  // ring spans 1 to 61 and leaves a little more room at the lower right, where the shadow falls.
  const double k = size / 64.0;
  const QPointF c(31 * k, 31 * k);
  QImage img = Canvas(size, size);
  QPainter p;
  Begin(p, img);
  RoundBezel(p, c, 24 * k, 30 * k);
  // The same order as on the splash: bezel, close the painter, spiral, then open it again for the
  // reflection.
  p.end();
  SpiralGlass(img, c, 24 * k, QColor(255, 150, 40), 2.2, 0.4);
  Begin(p, img);
  RoundGlassGlare(p, c, 24 * k);
  p.end();
  return img;
}

// ---------------------------------------------------------------- overlays

// Everything outside the rounded outline becomes exact lime (the window's
// colour key), hard-edged; nothing inside may be exact lime.
QImage KeyOut(const QImage& art, double radius) {
  // This format carries no usable alpha, so after this point only the colour tells which pixels
  // are see-through.
  QImage img = art.convertToFormat(QImage::Format_RGB32);
  const double w = img.width(), h = img.height();
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The pixel's centre is moved to the nearest point of a rectangle inset by the radius, and
      // its distance from there decides. Corner pixel 0,0 lies 21.9 away and fails a radius of 16;
      // pixel 0,400 lies 15.5 away and passes. Width and height must be at least twice the radius,
      // because std::clamp needs its limits in order.
      const double cx = std::clamp(px, radius, w - radius), cy = std::clamp(py, radius, h - radius);
      const bool inside = std::hypot(px - cx, py - cy) <= radius;
      // Outside pixels take the key colour with no blending, since a half-mixed rim would not
      // match it and would show as a green fringe. Artwork that happens to be exact lime loses one
      // step of green, or it would become a hole.
      if (!inside)
        line[x] = kLime;
      else if ((line[x] | 0xFF000000) == kLime)
        line[x] = qRgb(0, 254, 0);
    }
  }
  return img;
}

// Silkscreen and chip markings of the period.
const char* kChipNames[] = {"К155ЛА3", "К155ТМ2", "К561ИЕ10", "К140УД7", "К155ИЕ5", "КР580ВИ53", "К561ЛН2",
                            "К155ЛН1", "КР1006ВИ1", "К174УН7"};

// pins counts both sides and should be even, since it is halved as an integer: 14 pins give 7 per
// side and a body 57.2 long. The pitch, the 4 px added and the width of 20 repeat what Board uses
// for its chip rectangles, so they must change together or the legs miss their pads.
void Dip(QPainter& p, QPointF at, int pins, bool vertical, const QString& name, Rng& rng) {
  const double pitch = 7.6;
  const double len = pins / 2 * pitch + 4, wid = 20;
  const QRectF body = vertical ? QRectF(at.x(), at.y(), wid, len) : QRectF(at.x(), at.y(), len, wid);
  p.save();
  // Legs: tinned pins either side.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < pins / 2; ++i) {
    const double o = 2 + pitch * (i + 0.5);
    p.setBrush(QColor(200, 200, 196));
    if (vertical) {
      p.drawRect(QRectF(body.left() - 4, body.top() + o - 1.5, 4, 3));
      p.drawRect(QRectF(body.right(), body.top() + o - 1.5, 4, 3));
    } else {
      p.drawRect(QRectF(body.left() + o - 1.5, body.top() - 4, 3, 4));
      p.drawRect(QRectF(body.left() + o - 1.5, body.bottom(), 3, 4));
    }
  }
  RaisedBlock(p, body, 1.5,
              Linear(body.topLeft(), body.bottomRight(), {{0.0, QColor(52, 52, 56)}, {1.0, QColor(18, 18, 20)}}),
              {{1.5, 2}, 120});
  // Notch and pin-1 dot.
  p.setBrush(QColor(10, 10, 12));
  if (vertical)
    p.drawEllipse(QPointF(body.center().x(), body.top()), 3, 2.5);
  else
    p.drawEllipse(QPointF(body.left(), body.center().y()), 2.5, 3);
  p.setPen(QColor(210, 210, 200));
  p.setFont(Sans(8));
  p.save();
  // The origin moves to the middle of the body, and for an upright chip the axes turn too. Both
  // lines of text can then be laid out the same way along the length tw.
  p.translate(body.center());
  if (vertical) p.rotate(90);
  const double tw = vertical ? body.height() : body.width();
  p.drawText(QRectF(-tw / 2, -8, tw, 9), Qt::AlignCenter, name);
  p.setPen(QColor(160, 160, 150));
  p.setFont(Sans(6));
  p.drawText(QRectF(-tw / 2, 0, tw, 8), Qt::AlignCenter, QString::number(8400 + rng.range(0, 99)));
  p.restore();
  p.restore();
}

// The point is the top left corner of the body; the wire reaches 5 px past both ends. Each call
// takes three random numbers, one for each colour band.
void Resistor(QPainter& p, QPointF a, bool vertical, Rng& rng) {
  const QSizeF sz = vertical ? QSizeF(6, 18) : QSizeF(18, 6);
  const QRectF body(a, sz);
  p.save();
  p.setPen(QPen(QColor(190, 190, 186), 1.2));
  if (vertical)
    p.drawLine(QPointF(body.center().x(), body.top() - 5), QPointF(body.center().x(), body.bottom() + 5));
  else
    p.drawLine(QPointF(body.left() - 5, body.center().y()), QPointF(body.right() + 5, body.center().y()));
  p.setPen(Qt::NoPen);
  // The shading runs across the short side, light to dark, which makes the flat rectangle look
  // like a rod.
  QLinearGradient g(vertical ? body.topLeft() : body.topLeft(), vertical ? body.topRight() : body.bottomLeft());
  g.setColorAt(0.0, QColor(236, 212, 160));
  g.setColorAt(0.5, QColor(196, 168, 118));
  g.setColorAt(1.0, QColor(120, 98, 64));
  p.setBrush(g);
  p.drawRoundedRect(body, 2.5, 2.5);
  static const QColor bands[] = {QColor(150, 30, 24), QColor(20, 20, 20), QColor(220, 120, 30), QColor(120, 70, 30),
                                 QColor(200, 170, 40), QColor(60, 120, 60)};
  for (int i = 0; i < 3; ++i) {
    // The range has to match the six colours in the table; a colour added there is not used until
    // the upper limit grows too.
    p.setBrush(bands[rng.range(0, 5)]);
    if (vertical)
      p.drawRect(QRectF(body.left(), body.top() + 3 + i * 4, body.width(), 2));
    else
      p.drawRect(QRectF(body.left() + 3 + i * 4, body.top(), 2, body.height()));
  }
  p.restore();
}

void Electrolytic(QPainter& p, QPointF c, double r) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.3);
  g.setColorAt(0.0, QColor(120, 140, 200));
  g.setColorAt(0.7, QColor(40, 56, 120));
  g.setColorAt(1.0, QColor(16, 22, 50));
  RaisedDisc(p, c, r, g, {{1.5, 2}, 120});
  // Aluminium top with its vent cross.
  QRadialGradient top(c + QPointF(-r * 0.2, -r * 0.25), r * 0.8);
  top.setColorAt(0.0, QColor(230, 230, 232));
  top.setColorAt(1.0, QColor(130, 132, 136));
  p.setBrush(top);
  p.drawEllipse(c, r * 0.72, r * 0.72);
  p.setPen(QPen(QColor(70, 70, 74), 1.0));
  p.drawLine(c + QPointF(-r * 0.5, 0), c + QPointF(r * 0.5, 0));
  p.drawLine(c + QPointF(0, -r * 0.5), c + QPointF(0, r * 0.5));
  // Minus stripe.
  p.setPen(QPen(QColor(220, 220, 230, 180), 2.0));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
  // covers 200 to 250 degrees, at the lower left. The box is drawn in by 1 px so that the 2 px pen
  // ends at the can's edge.
  p.drawArc(QRectF(c.x() - r + 1, c.y() - r + 1, 2 * r - 2, 2 * r - 2), 200 * 16, 50 * 16);
  p.restore();
}

// The dark hole is 38 percent of the pad's radius, about 1 px for the 2.6 px pads under the chips.
void Pad(QPainter& p, QPointF c, double r) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.4);
  g.setColorAt(0.0, QColor(240, 240, 236));
  g.setColorAt(1.0, QColor(130, 130, 124));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  p.setBrush(QColor(20, 40, 24));
  p.drawEllipse(c, r * 0.38, r * 0.38);
  p.restore();
}

QImage Board() {
  const int W = 430, H = 839;
  QImage img = Canvas(W, H, Qt::black);
  GraphiteGrain(img, img.rect(), 201, QColor(34, 92, 52), 0.8);
  QPainter p;
  Begin(p, img);
  // One generator serves the traces, chip markings and resistor bands in drawing order. An extra
  // or missing draw anywhere shifts all the later choices and so changes the rest of the board.
  Rng rng(202);
  const QColor trace(56, 134, 72);
  const QColor traceEdge(26, 70, 38);
  // Traces: Manhattan runs with 45-degree corners, as a layout tool draws them.
  auto run = [&](QPointF a, QPointF b, double w) {
    QPainterPath path(a);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // The diagonal covers the shorter of the two distances, and half of any spare width goes
    // before it. From 0,0 to 100,40 the path turns at 30,0 and 70,40. For a purely level or
    // upright run d is 0 and the path collapses to a straight line, as with the buses and rails
    // below.
    const double d = std::min(std::abs(dx), std::abs(dy));
    const QPointF mid1(a.x() + (std::abs(dx) - d) * (dx > 0 ? 1 : -1) * 0.5, a.y());
    const QPointF mid2(mid1.x() + d * (dx > 0 ? 1 : -1), mid1.y() + d * (dy > 0 ? 1 : -1));
    path.lineTo(mid1);
    path.lineTo(mid2);
    path.lineTo(QPointF(b.x(), mid2.y()));
    path.lineTo(b);
    p.setBrush(Qt::NoBrush);
    // The dark stroke is 1.2 px wider and goes first, so it shows as a 0.6 px border on each side
    // of the trace.
    p.setPen(QPen(traceEdge, w + 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(trace, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  };
  // Bus lines down both sides.
  for (int i = 0; i < 6; ++i) {
    const double x = 18 + i * 5;
    run(QPointF(x, 30), QPointF(x, H - 30), 1.6);
    run(QPointF(W - 18 - i * 5, 30), QPointF(W - 18 - i * 5, H - 30), 1.6);
  }
  // Power rails, wide.
  run(QPointF(60, 24), QPointF(W - 60, 24), 5);
  run(QPointF(60, H - 24), QPointF(W - 60, H - 24), 5);
  // Chips on a grid, all facing one way, as an assembly line places them.
  const double pitch = 7.6;
  // The whole grid is worked out before anything is drawn, because the traces of one row must know
  // where the pins of the next row are.
  std::vector<std::vector<QRectF>> rows(7);
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 3; ++col) {
      // Every fifth place stays empty, the first being row 1, column 1. That leaves 17 chips, with
      // at least two in each row.
      if ((row * 3 + col) % 5 == 4) continue;
      const int pins = (row + col) % 3 == 0 ? 16 : 14;
      rows[size_t(row)].push_back(QRectF(64 + col * 118, 66 + row * 106, pins / 2 * pitch + 4, 20));
    }
  // The centre of leg i, by the same formula that Dip uses for its legs; traces and pads rely on
  // the two agreeing.
  auto pinX = [&](const QRectF& chip, int i) { return chip.left() + 2 + pitch * (i + 0.5); };
  // Traces leave a chip's lower pins, run along the channel below it and
  // climb to a pin of a chip in the next row; corners cut at 45 degrees.
  for (size_t r = 0; r < rows.size(); ++r) {
    int lane = 0;
    for (const QRectF& chip : rows[r]) {
      // The number of pins on one side is recovered from the width: (57.2 - 4) / 7.6 = 7. Rounding
      // matters, because a floating-point result just under 7 would otherwise truncate to 6.
      const int n = int(std::lround((chip.width() - 4) / pitch));
      for (int i = 0; i < n; ++i) {
        if (rng.uniform() > 0.6) continue;
        const double px = pinX(chip, i), py = chip.bottom() + 4;
        // Each trace takes the next of 15 levels, counted across the whole row, so neighbours
        // don't share a line until the levels repeat. The lowest is 76.4 px below the chip, and
        // its corner ends at 79.4, still above the next row's pins at 82. More levels or wider
        // steps would run into them.
        const double ly = chip.bottom() + 12 + (lane++ % 15) * 4.6;
        double tx, ty;
        bool via = false;
        // The last row has nothing below it, so its traces end in a pad at a random place. The
        // empty check also keeps the random index from being asked for a range of 0 to -1.
        if (r + 1 < rows.size() && !rows[r + 1].empty()) {
          const QRectF& to = rows[r + 1][size_t(rng.range(0, int(rows[r + 1].size()) - 1))];
          tx = pinX(to, rng.range(0, int(std::lround((to.width() - 4) / pitch)) - 1));
          ty = to.top() - 4;
        } else {
          tx = rng.range(60, W - 60);
          ty = ly;
          via = true;
        }
        // The direction of the level stretch. The 3 px corner cuts use it so that they slope the
        // right way whether the target lies left or right.
        const double s = tx >= px ? 1 : -1;
        QPainterPath path(QPointF(px, py));
        path.lineTo(px, ly - 3);
        path.lineTo(px + 3 * s, ly);
        path.lineTo(tx - 3 * s, ly);
        if (!via) {
          path.lineTo(tx, ly + 3);
          path.lineTo(tx, ty);
        }
        const double w = rng.uniform() < 0.15 ? 2.6 : 1.5;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(traceEdge, w + 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(trace, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        if (via) Pad(p, QPointF(tx - 3 * s, ly), 2.4);
      }
    }
  }
  // Solder pads under every leg, then the chips.
  int k = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (const QRectF& chip : rows[r]) {
      const int n = int(std::lround((chip.width() - 4) / pitch));
      for (int i = 0; i < n; ++i) {
        Pad(p, QPointF(pinX(chip, i), chip.top() - 3), 2.6);
        Pad(p, QPointF(pinX(chip, i), chip.bottom() + 3), 2.6);
      }
      // k is counted up here, so the name uses the old value and the label below the new one: the
      // first chip takes name 0 and is marked D1. With 17 chips the ten names start over at the
      // eleventh.
      Dip(p, chip.topLeft(), n * 2, false, QString::fromUtf8(kChipNames[k++ % 10]), rng);
      p.setPen(QColor(230, 230, 220));
      p.setFont(Sans(8));
      p.drawText(chip.topLeft() + QPointF(-14, 14), QStringLiteral("D%1").arg(k));
    }
  // Resistors stand in neat rows in the channels, electrolytics by the rails.
  int rn = 0;
  // Only rows 0, 2 and 4 get resistors, five each, numbered R1 to R15. They start 38 px below a
  // chip's lower edge, and their wires end 21 px above the next row's legs.
  for (size_t r = 0; r + 1 < rows.size(); r += 2) {
    const double y = 66 + r * 106 + 58;
    for (int j = 0; j < 5; ++j) {
      const QPointF at(288 + j * 16, y);
      Resistor(p, at, true, rng);
      p.setPen(QColor(230, 230, 220));
      p.setFont(Sans(7));
      p.drawText(at + QPointF(-2, -7), QStringLiteral("R%1").arg(++rn));
    }
  }
  // Odd ones stand at the left, even ones at the right, 95 px apart, with the radius cycling
  // through 9, 10 and 11.
  for (int i = 0; i < 7; ++i) Electrolytic(p, QPointF(i % 2 ? 56 : W - 52, 130 + i * 95), 9 + (i % 3));
  // Quartz crystal.
  {
    const QRectF q(300, 742, 34, 14);
    QLinearGradient g(q.topLeft(), q.bottomLeft());
    g.setColorAt(0, QColor(240, 240, 240));
    g.setColorAt(1, QColor(120, 120, 124));
    p.setPen(QPen(QColor(60, 60, 64), 0.8));
    p.setBrush(g);
    p.drawRoundedRect(q, 7, 7);
    p.setPen(QColor(40, 40, 40));
    p.setFont(Sans(7));
    p.drawText(q, Qt::AlignCenter, QString::fromUtf8("4,000МГц"));
  }
  // Mounting holes with their copper rings.
  for (QPointF c : {QPointF(22, 22), QPointF(W - 22, 22), QPointF(22, H - 22), QPointF(W - 22, H - 22)}) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 150, 80));
    p.drawEllipse(c, 9, 9);
    p.setBrush(QColor(14, 14, 14));
    p.drawEllipse(c, 5, 5);
  }
  // Silkscreen title of the board.
  p.setPen(QColor(235, 235, 225));
  p.setFont(Sans(11, true));
  p.drawText(QRectF(40, H - 54, 260, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("ОРВ-2  плата генератора  ВЕР. 2.0"));
  p.end();
  // Keying comes last, when the painter is closed. Any smooth edge painted over the lime
  // afterwards would mix with it and no longer match the key.
  return KeyOut(img, 16);
}

// The size and the corner radius are the same as for Board, so the two outlines coincide when one
// lies over the other. Change them in both places.
QImage Cover() {
  const int W = 430, H = 839;
  QImage img = Canvas(W, H, Qt::black);
  BrushedSteel(img, img.rect(), 301, QColor(170, 172, 175));
  QPainter p;
  Begin(p, img);
  PlateSheen(p, QRectF(0, 0, W, H), 1.2);
  // Stamped stiffening rib around the plate.
  RaisedEdge(p, QRectF(14, 14, W - 28, H - 28), 12, 2.5, 0.9);
  SunkenEdge(p, QRectF(20, 20, W - 40, H - 40), 9, 1.5, 0.8);
  // Ventilation louvres at top and bottom.
  for (int band = 0; band < 2; ++band) {
    // Nine slots 13 px apart take up 110 px, so the bands cover 70 to 180 and 649 to 759 and stay
    // clear of the name plate at 330 to 450.
    const double y0 = band == 0 ? 70 : H - 190;
    for (int i = 0; i < 9; ++i) Recess(p, QRectF(70, y0 + i * 13, W - 140, 6), 3, QColor(12, 12, 14), 1.3);
  }
  // Name plate.
  const QRectF plate(95, 330, 240, 120);
  RaisedBlock(p, plate, 6,
              Linear(plate.topLeft(), plate.bottomLeft(), {{0.0, QColor(58, 58, 62)}, {1.0, QColor(30, 30, 32)}}),
              {{2, 3}, 90});
  RaisedEdge(p, plate, 6, 1.5, 1.2);
  ChromeTitle(p, QPointF(plate.left() + 26, plate.top() + 56), QStringLiteral("Orvanta"), Sans(40, true));
  Engraved(p, QRectF(plate.left(), plate.top() + 66, plate.width(), 18), Qt::AlignCenter,
           QString::fromUtf8("аудиовизуальная психокоррекция"), Sans(12));
  Engraved(p, QRectF(plate.left(), plate.top() + 88, plate.width(), 18), Qt::AlignCenter,
           QString::fromUtf8("зав. №  020104        v2.0 SP1"), Sans(10));
  CornerScrews(p, plate, 9, 3.2, {30, 80, 120, 10});
  // Quality inspector's stamp.
  {
    p.save();
    // With the origin at the stamp's centre, the ring and both texts tilt as one piece. The
    // restore puts the axes back for the screws that follow.
    p.translate(330, 560);
    p.rotate(-12);
    p.setPen(QPen(QColor(60, 70, 150, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 22, 22);
    p.setFont(Sans(12, true));
    p.drawText(QRectF(-22, -9, 44, 18), Qt::AlignCenter, QString::fromUtf8("ОТК"));
    p.setFont(Sans(7));
    p.drawText(QRectF(-22, 6, 44, 10), Qt::AlignCenter, QStringLiteral("7"));
    p.restore();
  }
  Rng rng(302);
  // H is odd, so it is divided by 2.0: the middle screws sit at 419.5, where whole-number division
  // would give 419.
  const QPointF screws[] = {{30, 30}, {W - 30, 30}, {30, H - 30}, {W - 30, H - 30}, {30, H / 2.0}, {W - 30, H / 2.0}};
  for (const QPointF& c : screws) Screw(p, c, 6, rng.uniform() * 180, true);
  p.end();
  return KeyOut(img, 16);
}

}  // namespace

// Each picture is drawn completely in memory and handed to the sink under its name, with no state
// passed from one to the next, so the order of the calls does not affect the images. The toggles,
// hint and icon keep clear surroundings, while the board and cover leave through KeyOut with lime
// corners instead.
void GenerateShellArt(ContentSink& out) {
  Toggles(out);
  out.Picture("Textures\\Logo\\splash.png", Splash());
  out.Picture("Textures\\Logo\\debug.png", DebugLabel());
  out.Picture("Textures\\Logo\\hint.png", Hint());
  out.Picture("Textures\\icon.png", Icon());
  // For the desktop's menus; installed beside, never read by the program.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    out.Picture("desktop\\" + std::to_string(size) + "\\orvanta.png", Icon(size));
  out.Picture("Textures\\Gen\\board.png", Board());
  out.Picture("Textures\\Gen\\cover.png", Cover());
}

// The same drawing as the desktop icons, but named by size alone, such as 32.png for a size of 32.
// Each size is drawn afresh rather than scaled down from a larger picture, so thin edges stay
// sharp.
void GenerateBuiltInIcons(ContentSink& out) {
  for (int size : kBuiltInIconSizes) out.Picture(std::to_string(size) + ".png", Icon(size));
}
