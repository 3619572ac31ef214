/*
 * Paints lamps from layered gradients and gives self-lit drawings a halo. Lamp lays down the bezel
 * and its dark seat, then hands over to LampJewel, which can also be called alone to repaint the
 * lens in the same place. Glowing renders a drawing on a canvas of its own, blurs a copy with Blur
 * and adds that light over the sharp picture.
 */
#include "look/light.h"

#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "look/basics.h"
#include "look/internal.h"

namespace look {

void Glow(QPainter& p, QPointF c, double r, QColor colour, double strength) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient g(c, r);
  // Alpha clamps to 1, so the centre stops gaining at a strength of about 1.8, while the outer
  // parts still brighten.
  g.setColorAt(0.0, Alpha(colour, 0.55 * strength));
  g.setColorAt(0.35, Alpha(colour, 0.22 * strength));
  g.setColorAt(1.0, Alpha(colour, 0.0));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  p.restore();
}

void Lamp(QPainter& p, QPointF c, double r, QColor colour, double lit) {
  p.save();
  p.setPen(Qt::NoPen);
  // Chrome bezel.
  const double rb = r * 1.42;
  QRadialGradient shadow(c + QPointF(1.2, 1.8), rb * 1.15);
  shadow.setColorAt(0.75, QColor(0, 0, 0, 150));
  shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(shadow);
  p.drawEllipse(c + QPointF(1.2, 1.8), rb * 1.15, rb * 1.15);
  // Starts at the upper left and runs counter-clockwise, so 0.5, the darkest stop, lies at the
  // lower right. The first and last stops must match, or a seam shows where the circle closes.
  QConicalGradient bezel(c, 135);
  bezel.setColorAt(0.0, QColor(245, 245, 245));
  bezel.setColorAt(0.22, QColor(120, 122, 126));
  bezel.setColorAt(0.5, QColor(60, 60, 64));
  bezel.setColorAt(0.72, QColor(150, 152, 156));
  bezel.setColorAt(1.0, QColor(245, 245, 245));
  p.setBrush(bezel);
  p.drawEllipse(c, rb, rb);
  p.setBrush(QColor(18, 18, 20));
  p.drawEllipse(c, r * 1.08, r * 1.08);
  p.restore();
  LampJewel(p, c, r, colour, lit);
}

void LampJewel(QPainter& p, QPointF c, double r, QColor colour, double lit) {
  p.save();
  p.setPen(Qt::NoPen);
  // The unlit lens blends this shade with the colour, so a dark lamp can still be told by its hue.
  // For (200,40,40) the shade is (40,6,6) and the unlit centre (128,25,25); fully lit, the centre
  // is (236,173,157).
  const QColor dark(colour.red() / 5, colour.green() / 6, colour.blue() / 6);
  auto mix = [](QColor a, QColor b, double t) {
    return QColor(Clamp255(a.red() + (b.red() - a.red()) * t), Clamp255(a.green() + (b.green() - a.green()) * t),
                  Clamp255(a.blue() + (b.blue() - a.blue()) * t));
  };
  const QColor hot = mix(colour, QColor(255, 245, 220), 0.65);
  QRadialGradient jewel(c + QPointF(0, 0.1 * r), r);
  jewel.setColorAt(0.0, mix(mix(dark, colour, 0.55), hot, lit));
  jewel.setColorAt(0.45, mix(mix(dark, colour, 0.35), colour, lit));
  jewel.setColorAt(1.0, mix(QColor(8, 4, 4), colour.darker(200), lit));
  p.setBrush(jewel);
  p.drawEllipse(c, r, r);
  // Faceted lens: a ring of faint facets.
  p.setPen(QPen(QColor(255, 255, 255, Clamp255(18 + 20 * lit)), 0.6));
  for (int i = 0; i < 6; ++i) {
    const double a = i * kPi / 3.0;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.3, c + QPointF(std::cos(a), std::sin(a)) * r * 0.92);
  }
  p.setPen(Qt::NoPen);
  // Specular highlight of the dome.
  QRadialGradient spec(c + QPointF(-0.35 * r, -0.42 * r), r * 0.55);
  spec.setColorAt(0.0, QColor(255, 255, 255, 210));
  spec.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setBrush(spec);
  p.drawEllipse(c + QPointF(-0.35 * r, -0.42 * r), r * 0.55, r * 0.45);
  p.restore();
}

// Each pass averages along the rows and then down the columns, so three passes carry light up to 3
// * rad pixels each way. The pixels must be 32-bit, and the work grows with rad, as each window is
// summed afresh. A radius below 1 leaves the image as it is.
void Blur(QImage& img, int rad) {
  if (rad < 1) return;
  const int w = img.width(), h = img.height();
  // Holds a copy of the current row or column, since results overwrite the pixels that later
  // windows still need. Sized for the longer side to serve both.
  std::vector<std::array<int, 4>> buf(size_t(std::max(w, h)));
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) buf[size_t(x)] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x])};
      for (int x = 0; x < w; ++x) {
        std::array<int, 4> s{0, 0, 0, 0};
        int n = 0;
        for (int k = std::max(0, x - rad); k <= std::min(w - 1, x + rad); ++k, ++n)
          for (int c = 0; c < 4; ++c) s[size_t(c)] += buf[size_t(k)][size_t(c)];
        // The full window width, even where the border cuts the window short, so what lies outside
        // counts as transparent black. With rad = 2, a row of 200s gives 3 * 200 / 5 = 120 at its
        // first pixel.
        const int d = 2 * rad + 1;
        (void)n;
        line[x] = qRgba(s[0] / d, s[1] / d, s[2] / d, s[3] / d);
      }
    }
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) {
        const QRgb v = reinterpret_cast<const QRgb*>(img.constScanLine(y))[x];
        buf[size_t(y)] = {qRed(v), qGreen(v), qBlue(v), qAlpha(v)};
      }
      for (int y = 0; y < h; ++y) {
        std::array<int, 4> s{0, 0, 0, 0};
        for (int k = std::max(0, y - rad); k <= std::min(h - 1, y + rad); ++k)
          for (int c = 0; c < 4; ++c) s[size_t(c)] += buf[size_t(k)][size_t(c)];
        const int d = 2 * rad + 1;
        reinterpret_cast<QRgb*>(img.scanLine(y))[x] = qRgba(s[0] / d, s[1] / d, s[2] / d, s[3] / d);
      }
    }
  }
}

// Both pictures go in at p's origin, so they line up with the device only while p is not moved or
// scaled. strength acts as an opacity, from 0 to 1.
void Glowing(QPainter& p, const std::function<void(QPainter&)>& draw, int radius, double strength) {
  QImage glow = Canvas(p.device()->width(), p.device()->height());
  QPainter g;
  Begin(g, glow);
  draw(g);
  g.end();
  // Shares its pixels with glow until Blur first writes to them; glow then gets its own copy and
  // this one stays sharp.
  const QImage sharp = glow;
  Blur(glow, radius);
  p.save();
  p.drawImage(0, 0, sharp);
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setOpacity(strength);
  p.drawImage(0, 0, glow);
  p.restore();
}

}  // namespace look
