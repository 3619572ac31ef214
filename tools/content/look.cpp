/*
 * Paints the shared parts of an instrument panel: metal and powder-coated faces, engraved
 * lettering, screws, lamps, digits, knobs and switches. The texture functions write pixels
 * straight into an image from a seed, so they run before a painter opens, and BrushedPlate closes
 * and reopens the painter around that step. The other parts draw through the caller's painter, and
 * those that change its pen, brush, clip or modes put them back, BrushedPlate excepted. Relief
 * rests on one convention, light from the upper left, so highlights and shadows have to be changed
 * together across the parts.
 */
#include "look.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace look {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds first and clamps after, so 254.6 becomes 255 and -3 becomes 0. It serves alpha values as
// well as colours, which lets callers scale by a strength above 1.
int Clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

// Works on its own copy of the colour, and the clamp keeps a strength above 1 from asking Qt for
// an alpha out of range.
QColor Alpha(QColor c, double a) {
  c.setAlphaF(std::clamp(a, 0.0, 1.0));
  return c;
}

// Smooths a row of noise in place with a two-way exponential filter, which
// stretches white noise into the long streaks of a brushed finish.
void Streak(std::vector<double>& v, double k) {
  double acc = 0;
  // Each sample becomes a running average of those before it, which drags the streaks to the
  // right. The backward pass below drags them equally to the left. A smaller k gives longer
  // streaks, and k = 1 leaves the noise as it was.
  for (double& x : v) acc = x = acc + k * (x - acc);
  acc = 0;
  for (auto it = v.rbegin(); it != v.rend(); ++it) acc = *it = acc + k * (*it - acc);
  double sq = 0;
  for (double x : v) sq += x * x;
  // Smoothing shrinks the noise, so the row is scaled back to an RMS of 1; k then sets only the
  // length of the streaks, not their contrast. The lower bound of 1 covers an empty row, and the
  // test below skips a row that is practically flat.
  const double rms = std::sqrt(sq / std::max<size_t>(1, v.size()));
  if (rms > 1e-9)
    for (double& x : v) x /= rms;
}

}  // namespace

// A uniform value has variance 1/12, so four have 1/3 and a deviation of 0.577, which the factor
// 1.732 brings to 1. The result never leaves about -3.46 to 3.46. Each call uses four draws.
double Rng::gauss() {
  // Sum of four uniforms: bell-shaped enough for grain, and cheap.
  return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.732;
}

QImage Canvas(int w, int h, QColor fill) {
  // Premultiplied colour lets Blur average the channels on their own without dark fringes where
  // the picture turns transparent.
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(fill);
  return img;
}

// QPainter resets its settings whenever it begins on a device, so the hints have to be set again
// each time; use this instead of a bare begin.
void Begin(QPainter& p, QImage& img) {
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Replaces the pixels of the area, opaque, rather than tinting them. The number of draws per row
// follows the clipped width, so the same seed gives another texture when the area changes size.
void BrushedSteel(QImage& img, const QRect& area, uint64_t seed, QColor base, double grain) {
  const QRect r = area.intersected(img.rect());
  if (r.isEmpty()) return;
  Rng rng(seed);
  const int w = r.width();
  // Neighbouring rows share part of their streaks, as a real brush drags
  // several scratches along together.
  std::vector<double> prev(w, 0.0);
  double prevRow = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    std::vector<double> streak(w);
    for (double& s : streak) s = rng.gauss();
    Streak(streak, 0.035);
    // The blended row is carried on, not the fresh one, so a scratch fades over the following rows
    // by 0.45, 0.20, 0.09 and so on instead of stopping after one.
    for (int i = 0; i < w; ++i) streak[i] = 0.55 * streak[i] + 0.45 * prev[i];
    prev = streak;
    const double row = 0.6 * rng.gauss() + 0.4 * prevRow;
    prevRow = row;
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int i = 0; i < w; ++i) {
      // Three layers multiply the base colour: the tone of the whole row, the streak, and fine
      // grain. With grain 1, a streak value of 1 alone lifts a base of 170 by 5 percent, to about
      // 178. A single factor for all channels keeps the hue.
      const double f = 1.0 + grain * (0.045 * row + 0.05 * streak[i] + 0.018 * rng.gauss());
      line[r.left() + i] = qRgb(Clamp255(base.red() * f), Clamp255(base.green() * f), Clamp255(base.blue() * f));
    }
  }
}

void GraphiteGrain(QImage& img, const QRect& area, uint64_t seed, QColor base, double grain) {
  const QRect r = area.intersected(img.rect());
  if (r.isEmpty()) return;
  Rng rng(seed);
  // A coarse lattice of values, interpolated, gives the faint mottling of a
  // powder-coated face; fine per-pixel grain sits on top.
  const int cell = 24;
  // Interpolation reads one node beyond the cell a pixel lies in. At width 430 the last pixel
  // falls in cell 17 and needs node 18, and 430 / 24 + 2 = 19 nodes provide it.
  const int gw = r.width() / cell + 2, gh = r.height() / cell + 2;
  std::vector<double> lattice(size_t(gw) * gh);
  for (double& v : lattice) v = rng.symmetric();
  for (int y = 0; y < r.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(r.top() + y));
    const double fy = double(y) / cell;
    const int iy = int(fy);
    const double ty = fy - iy;
    for (int x = 0; x < r.width(); ++x) {
      const double fx = double(x) / cell;
      const int ix = int(fx);
      const double tx = fx - ix;
      auto L = [&](int a, int b) { return lattice[size_t(b) * gw + a]; };
      // The smoothed weights flatten out at the nodes, so the edges of the 24-pixel cells do not
      // show as creases. A quarter of the way across, the weight is 0.156 instead of 0.25.
      const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
      const double m = (L(ix, iy) * (1 - sx) + L(ix + 1, iy) * sx) * (1 - sy) +
                       (L(ix, iy + 1) * (1 - sx) + L(ix + 1, iy + 1) * sx) * sy;
      const double f = 1.0 + grain * (0.035 * m + 0.045 * rng.gauss());
      line[r.left() + x] = qRgb(Clamp255(base.red() * f), Clamp255(base.green() * f), Clamp255(base.blue() * f));
    }
  }
}

// A film over what is already painted: white fading out from the upper left, black building up
// towards the lower right. At strength 1.2 the corner alphas are 46 and 55.
void PlateSheen(QPainter& p, const QRectF& r, double s) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0.0, QColor(255, 255, 255, Clamp255(38 * s)));
  g.setColorAt(0.35, QColor(255, 255, 255, Clamp255(10 * s)));
  g.setColorAt(0.6, QColor(0, 0, 0, 0));
  g.setColorAt(1.0, QColor(0, 0, 0, Clamp255(46 * s)));
  p.fillRect(r, g);
}

static void EdgeStroke(QPainter& p, const QRectF& r, double radius, double width, QColor first, QColor second) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0.0, first);
  // Both colours sink to 30 percent near the middle of the diagonal, so the edge changes from
  // light to dark without a hard joint. On a square that middle falls on the top right and bottom
  // left corners.
  g.setColorAt(0.45, Alpha(first, first.alphaF() * 0.3));
  g.setColorAt(0.55, Alpha(second, second.alphaF() * 0.3));
  g.setColorAt(1.0, second);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(g), width));
  const double h = width / 2;
  // Inset by half the pen width, so the stroke lies wholly inside the rectangle and neighbours can
  // be placed edge to edge.
  p.drawRoundedRect(r.adjusted(h, h, -h, -h), radius, radius);
  p.restore();
}

// Light at the upper left and dark at the lower right make the rectangle stand out. The black end
// is fully opaque from strength 1.7 on, and more strength adds nothing there.
void RaisedEdge(QPainter& p, const QRectF& r, double radius, double width, double s) {
  EdgeStroke(p, r, radius, width, QColor(255, 255, 255, Clamp255(120 * s)), QColor(0, 0, 0, Clamp255(150 * s)));
}

// The same stroke with the colours swapped, which reads as a step down into the surface.
void SunkenEdge(QPainter& p, const QRectF& r, double radius, double width, double s) {
  EdgeStroke(p, r, radius, width, QColor(0, 0, 0, Clamp255(170 * s)), QColor(255, 255, 255, Clamp255(90 * s)));
}

void Socket(QPainter& p, const QRectF& inner, double radius, double ring) {
  const QRectF outer = inner.adjusted(-ring, -ring, ring, ring);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawRoundedRect(outer, radius + ring, radius + ring);
  p.restore();
  SunkenEdge(p, outer, radius + ring, std::max(1.0, ring * 0.8), 1.2);
  p.save();
  // Without smoothing, and with the rectangle widened to whole pixels, each pixel of the hole is
  // exactly kSocket. BrushedPlate fills its corners with the same colour, so a plate set in the
  // hole shows no seam.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(inner.toAlignedRect(), kSocket);
  p.restore();
}

// The two ends must differ, because the direction is divided by the length.
void EngravedLine(QPainter& p, QPointF a, QPointF b, double s) {
  p.save();
  p.setPen(QPen(QColor(0, 0, 0, Clamp255(150 * s)), 1.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(a, b);
  const QPointF d = b - a;
  const double len = std::hypot(d.x(), d.y());
  // The lip faces the light, which comes from the upper left.
  QPointF n(-d.y() / len, d.x() / len);
  // Picks the normal that points down, or right for a vertical line. From (0,0) to (10,0) the lip
  // lies one pixel below, and from (0,0) to (0,10) one pixel to the right.
  if (n.y() < 0 || (n.y() == 0 && n.x() < 0)) n = -n;
  p.setPen(QPen(QColor(255, 255, 255, Clamp255(55 * s)), 1.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(a + n, b + n);
  p.restore();
}

void EngravedFrame(QPainter& p, const QRectF& r, const QString& heading, double radius) {
  p.save();
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  if (!heading.isEmpty()) {
    const QFont f = Sans(11, true);
    const double w = TextWidth(f, heading);
    // Leave the top edge open where the heading stands.
    QPainterPath gap;
    // The gap starts 6 before the text and ends 6 after it: the text stands 16 from the left edge,
    // the gap 10, and the gap is 12 wider than the text.
    gap.addRect(QRectF(r.left() + 10, r.top() - 8, w + 12, 16));
    // A clip path names what may be painted, so the gap is expressed as a huge square with the
    // heading's rectangle taken out.
    p.setClipPath(QPainterPath().united([&] {
      QPainterPath all;
      all.addRect(QRectF(-1e4, -1e4, 2e4, 2e4));
      return all.subtracted(gap);
    }()));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 150), 1.0));
  p.drawPath(path);
  p.setPen(QPen(QColor(255, 255, 255, 50), 1.0));
  p.drawPath(path.translated(1, 1));
  // The clip has to go before the heading is drawn, since it shuts out the very place where the
  // heading stands.
  p.restore();
  if (!heading.isEmpty()) {
    // Must be the same font that measured the gap above, or the text and the opening no longer fit
    // each other.
    const QFont f = Sans(11, true);
    Engraved(p, QRectF(r.left() + 16, r.top() - 8, 400, 16), Qt::AlignLeft | Qt::AlignVCenter, heading, f);
  }
}

// Sizes are in pixels, so lettering does not depend on the resolution recorded in the image.
// Fractions are rounded, and the lower bound of 1 stands because Qt refuses a pixel size of zero.
QFont Sans(double px, bool bold) {
  QFont f("Liberation Sans");
  f.setPixelSize(std::max(1, int(std::lround(px))));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferVerticalHinting);
  return f;
}

QFont Condensed(double px, bool bold) {
  QFont f("DejaVu Sans Condensed");
  f.setPixelSize(std::max(1, int(std::lround(px))));
  f.setBold(bold);
  f.setStretch(QFont::Condensed);
  f.setHintingPreference(QFont::PreferVerticalHinting);
  return f;
}

QFont Serif(double px, bool bold) {
  QFont f("Liberation Serif");
  f.setPixelSize(std::max(1, int(std::lround(px))));
  f.setBold(bold);
  return f;
}

// Gives the advance, the distance to where the next text would start, which can differ slightly
// from the inked width.
double TextWidth(const QFont& f, const QString& text) { return QFontMetricsF(f).horizontalAdvance(text); }

void Engraved(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f, QColor ink,
              double depth) {
  p.save();
  p.setFont(f);
  // Splits inks by lightness: the red QColor(150, 24, 18) has lightness 84 and counts as dark, so
  // it gets the faint shadow of 60 and the strong lip of 150.
  const bool darkInk = ink.lightness() < 110;
  // Dark ink sits in steel: the cut's bright lower lip shows. Cream ink sits
  // in graphite: a shadow line above, a faint lip below.
  p.setPen(QColor(0, 0, 0, Clamp255((darkInk ? 60 : 170) * depth)));
  // Shadow and lip are the same text moved one pixel up and down, and the ink goes last to cover
  // their middle. Drawn in another order they would smear over the letters.
  p.drawText(r.translated(0, -1), flags, text);
  p.setPen(QColor(255, 255, 255, Clamp255((darkInk ? 150 : 40) * depth)));
  p.drawText(r.translated(0, 1), flags, text);
  p.setPen(ink);
  p.drawText(r, flags, text);
  p.restore();
}

// The countersink reaches 1.35 times the radius, so a screw of radius 6 needs 8.1 pixels clear
// around its centre.
void Screw(QPainter& p, QPointF c, double r, double slotDeg, bool phillips) {
  p.save();
  p.setPen(Qt::NoPen);
  // Countersink: a dark ring with its lower edge catching light.
  QRadialGradient sink(c, r * 1.35);
  sink.setColorAt(0.70, QColor(0, 0, 0, 200));
  sink.setColorAt(0.85, QColor(0, 0, 0, 110));
  sink.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(sink);
  p.drawEllipse(c, r * 1.35, r * 1.35);
  QLinearGradient lip(c + QPointF(-r, -r), c + QPointF(r, r));
  lip.setColorAt(0.0, QColor(0, 0, 0, 0));
  lip.setColorAt(1.0, QColor(255, 255, 255, 70));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(lip), 1.0));
  p.drawEllipse(c, r * 1.12, r * 1.12);
  // Domed head.
  QRadialGradient head(c + QPointF(-0.38 * r, -0.42 * r), r * 1.5, c + QPointF(-0.38 * r, -0.42 * r));
  head.setColorAt(0.0, QColor(248, 248, 246));
  head.setColorAt(0.35, QColor(190, 191, 192));
  head.setColorAt(0.75, QColor(112, 113, 116));
  head.setColorAt(1.0, QColor(58, 58, 62));
  p.setPen(QPen(QColor(20, 20, 22, 200), 0.8));
  p.setBrush(head);
  p.drawEllipse(c, r, r);
  // Slot(s).
  auto slot = [&](double deg, double len) {
    const double a = deg * kPi / 180.0;
    const QPointF d(std::cos(a) * len, std::sin(a) * len);
    p.setPen(QPen(QColor(255, 255, 255, 120), r * 0.26, Qt::SolidLine, Qt::FlatCap));
    // The pale stroke lies slightly down and to the right and is drawn first, so only a sliver
    // remains along the far wall of the dark slot.
    p.drawLine(c - d + QPointF(0.5, 0.7), c + d + QPointF(0.5, 0.7));
    p.setPen(QPen(QColor(22, 22, 24), r * 0.26, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c - d, c + d);
  };
  if (phillips) {
    // The cross is two slots at right angles, shorter than the single slot, which runs almost to
    // the rim at 0.92 of the radius.
    slot(slotDeg, r * 0.62);
    slot(slotDeg + 90, r * 0.62);
  } else {
    slot(slotDeg, r * 0.92);
  }
  p.restore();
}

void Glow(QPainter& p, QPointF c, double r, QColor colour, double strength) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient g(c, r);
  g.setColorAt(0.0, Alpha(colour, 0.55 * strength));
  g.setColorAt(0.35, Alpha(colour, 0.22 * strength));
  // Fades to the same colour at zero alpha, not to transparent black, so the outer part of the
  // halo keeps its hue.
  g.setColorAt(1.0, Alpha(colour, 0.0));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  p.restore();
}

// The housing reaches well beyond r: the bezel to 1.42 r and its shadow to about 1.63 r, moved
// down and right. Only the jewel depends on how far the lamp is lit.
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
  // The sweep starts at the upper left and goes counter-clockwise. Its first and last stops are
  // the same colour, otherwise a seam would show where the circle closes.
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
  // Red is divided by less than the other channels, so an unlit jewel keeps a warm tint.
  const QColor dark(colour.red() / 5, colour.green() / 6, colour.blue() / 6);
  auto mix = [](QColor a, QColor b, double t) {
    return QColor(Clamp255(a.red() + (b.red() - a.red()) * t), Clamp255(a.green() + (b.green() - a.green()) * t),
                  Clamp255(a.blue() + (b.blue() - a.blue()) * t));
  };
  const QColor hot = mix(colour, QColor(255, 245, 220), 0.65);
  QRadialGradient jewel(c + QPointF(0, 0.1 * r), r);
  // Each stop blends from its unlit to its lit colour, so values between 0 and 1 give a lamp
  // warming up. For pure red the centre goes from (163, 0, 0) at 0 to the pale (255, 159, 143) at
  // 1.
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

namespace {

// Segment masks, bit 0 = a (top) ... bit 6 = g (middle).
constexpr std::array<uint8_t, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Hexagonal segment between two points, thickness t, tips pointed.
QPolygonF SegmentShape(QPointF a, QPointF b, double t) {
  // The ends must differ, since the direction is divided by their distance. From (0,0) to (20,0)
  // at thickness 4 the shoulders stand at x = 2 and x = 18, two above and two below, which gives
  // 45-degree tips.
  const QPointF d = b - a;
  const double len = std::hypot(d.x(), d.y());
  const QPointF u = d / len, n(-u.y(), u.x());
  const double h = t / 2;
  return QPolygonF({a, a + u * h + n * h, b - u * h + n * h, b, b - u * h - n * h, a + u * h - n * h});
}

}  // namespace

void SevenSegment(QPainter& p, const QRectF& box, QChar ch, QColor lit, double t, bool showUnlit) {
  // A character that is neither a digit nor a minus keeps an empty mask: it paints seven unlit
  // segments, or nothing when those are turned off.
  uint8_t mask = 0;
  if (ch.isDigit()) mask = kDigitSegments[size_t(ch.digitValue())];
  if (ch == QChar('-')) mask = 0x40;
  const double skew = 0.10;
  const double gap = std::max(0.6, t * 0.22);
  // Half the total lean is taken off each side, so the slanted figure stays within the box. At a
  // height of 40 that is 2 pixels left and right, on top of half the stroke.
  const double l = box.left() + t / 2 + box.height() * skew * 0.5, r = box.right() - t / 2 - box.height() * skew * 0.5;
  const double top = box.top() + t / 2, bot = box.bottom() - t / 2, mid = (top + bot) / 2;
  auto P = [&](double x, double y) {
    // Italic: shift right the higher the point stands.
    return QPointF(x + (mid - y) * skew, y);
  };
  // The position in this list is the bit number tested in the loop below, so the order must stay
  // in step with the masks.
  const std::array<std::pair<QPointF, QPointF>, 7> segs = {{
      {P(l + gap, top), P(r - gap, top)},
      {P(r, top + gap), P(r, mid - gap)},
      {P(r, mid + gap), P(r, bot - gap)},
      {P(l + gap, bot), P(r - gap, bot)},
      {P(l, mid + gap), P(l, bot - gap)},
      {P(l, top + gap), P(l, mid - gap)},
      {P(l + gap, mid), P(r - gap, mid)},
  }};
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 7; ++i) {
    const bool on = mask & (1u << i);
    if (!on && !showUnlit) continue;
    const QPolygonF shape = SegmentShape(segs[size_t(i)].first, segs[size_t(i)].second, t);
    if (on) {
      p.setBrush(lit);
      p.drawPolygon(shape);
      // Hot core along the segment's middle.
      p.setBrush(QColor(255, std::min(255, lit.green() + 120), std::min(255, lit.blue() + 90), 150));
      // A thinner copy of the same shape, lighter than the lit colour, lies on top and makes the
      // segment look bright inside and saturated at its edge.
      p.drawPolygon(SegmentShape(segs[size_t(i)].first, segs[size_t(i)].second, t * 0.35));
    } else {
      p.setBrush(QColor(lit.red() / 5 + 14, lit.green() / 8 + 8, lit.blue() / 8 + 8, 150));
      p.drawPolygon(shape);
    }
  }
  p.restore();
}

void DecimalPoint(QPainter& p, QPointF c, double r, QColor lit) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(lit);
  p.drawEllipse(c, r, r);
  p.restore();
}

void DisplayWindow(QPainter& p, const QRectF& window, double bezel, double radius, const QBrush& glass) {
  // The bezel comes first because its shadow spills a little way into the window; the glass covers
  // that, and the inner shadow then falls on the glass.
  SteelBezel(p, window, bezel, radius);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(glass);
  p.drawRoundedRect(window, radius, radius);
  p.restore();
  InnerShadow(p, window, radius, 3);
}

// Three box averages in a row come close to a Gaussian, and a pixel can spread up to three times
// the radius each way. The time grows with the radius, as each sum is taken afresh. The image must
// have four bytes per pixel.
void Blur(QImage& img, int rad) {
  if (rad < 1) return;
  const int w = img.width(), h = img.height();
  std::vector<std::array<int, 4>> buf(size_t(std::max(w, h)));
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      // The row is copied out first, because the averages are written back over the pixels they
      // are taken from.
      for (int x = 0; x < w; ++x) buf[size_t(x)] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x])};
      for (int x = 0; x < w; ++x) {
        std::array<int, 4> s{0, 0, 0, 0};
        int n = 0;
        for (int k = std::max(0, x - rad); k <= std::min(w - 1, x + rad); ++k, ++n)
          for (int c = 0; c < 4; ++c) s[size_t(c)] += buf[size_t(k)][size_t(c)];
        const int d = 2 * rad + 1;
        (void)n;
        // The divisor stays at the full window even at the border, so pixels beyond it count as
        // transparent black. With radius 2 the first pixel adds up three samples and divides by
        // five, which lets a glow fade towards the edge.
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

// Runs the drawing once, on a separate layer as large as the painter's device. The callback must
// use the painter it is given, in whole-device coordinates, because settings of the outer painter
// do not reach the layer.
void Glowing(QPainter& p, const std::function<void(QPainter&)>& draw, int radius, double strength) {
  QImage glow = Canvas(p.device()->width(), p.device()->height());
  QPainter g;
  Begin(g, glow);
  draw(g);
  g.end();
  // The copy shares its pixels with the layer until Blur writes to it, at which point Qt separates
  // the two and this one stays sharp.
  const QImage sharp = glow;
  Blur(glow, radius);
  p.save();
  p.drawImage(0, 0, sharp);
  // Adding instead of covering makes the halo brighten what lies beneath, the sharp drawing
  // included. The strength acts as an opacity, so it is meaningful from 0 to 1.
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setOpacity(strength);
  p.drawImage(0, 0, glow);
  p.restore();
}

namespace {

struct V3 {
  double x, y, z;
};
// The vector must not be zero, as it is divided by its own length.
V3 Norm(V3 v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// In this space x runs right, y runs down and z points at the viewer, so negative x and y put the
// key light at the upper left in front of the panel.
const V3 kKey = Norm({-0.55, -0.70, 0.55});
const V3 kFill = Norm({0.75, 0.25, 0.60});

// The studio a chrome surface reflects: a large softbox at the upper left, a
// weak fill on the right, a darker floor below.
// Powers by multiplication: this runs for every sample of every knob.
double Environment(V3 d) {
  // Because y grows downwards, a direction straight up gives 1 and straight down gives 0.
  const double up = std::clamp(0.5 - 0.5 * d.y, 0.0, 1.0);
  const double k = std::max(0.0, Dot(d, kKey));
  const double f = std::max(0.0, Dot(d, kFill));
  const double k2 = k * k, k4 = k2 * k2, k8 = k4 * k4, k16 = k8 * k8;
  const double f2 = f * f, f4 = f2 * f2, f8 = f4 * f4;
  // The powers are 22 for the hard key light, 4 for its soft surround and 12 for the fill. Looking
  // straight at the key light yields about 2.0, so callers must expect values above 1 and cap
  // them.
  return 0.16 + 0.34 * up + 1.25 * (k16 * k4 * k2) + 0.32 * k4 + 0.30 * (f8 * f4);
}

V3 Reflect(V3 n) {
  // View straight down the z axis.
  const double d = 2 * n.z;
  return {d * n.x, d * n.y, d * n.z - 1.0};
}

}  // namespace

// Shades the knob sample by sample in an image of its own, then places it over a painted shadow.
// The distance from the centre selects the zone: face, fillet, rim, skirt. The face ratio plus
// 0.045 has to stay below the rim's outer edge, or the rim disappears.
void ChromeKnob(QPainter& p, QPointF c, double R, double angleDeg, const KnobStyle& st) {
  const int size = int(std::ceil(2 * R)) + 6;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const double cx = size / 2.0, cy = size / 2.0;
  const double knob = angleDeg * kPi / 180.0;
  const double qSkirt = st.skirt ? 0.86 : 1.0;      // outer edge of the knurled rim
  const double qFace = st.faceRatio;                  // edge of the top face
  const double qFillet = qFace + 0.045;               // fillet between face and rim
  const V3 H = Norm({kKey.x, kKey.y, kKey.z + 1.0});  // half vector of key light and view
  // Lathe marks on the face: a fixed ring pattern.
  Rng rng(977);
  // The fixed seed gives all knobs the same turning marks. The table is indexed by distance from
  // the centre, so each entry becomes one ring.
  std::vector<double> lathe(512);
  for (double& v : lathe) v = rng.gauss();
  Streak(lathe, 0.5);
  const int ss = 3;
  for (int py = 0; py < size; ++py) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
    for (int px = 0; px < size; ++px) {
      double acc[3] = {0, 0, 0};
      int cover = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          // Three by three samples per pixel, at 1/6, 1/2 and 5/6 of its width, measured from the
          // knob's centre. They smooth the outline and the fine ridges.
          const double x = px + (sx + 0.5) / ss - cx, y = py + (sy + 0.5) / ss - cy;
          const double r = std::hypot(x, y);
          const double q = r / R;
          if (q > 1.0) continue;
          ++cover;
          const double phi = std::atan2(y, x);
          // The lower bound guards the exact centre, where the distance is zero and no outward
          // direction exists.
          const V3 radial{x / std::max(r, 1e-9), y / std::max(r, 1e-9), 0};
          const V3 tangent{-radial.y, radial.x, 0};
          double rgb[3];
          // Pointer direction: 0 = up, clockwise.
          const V3 pdir{std::sin(knob), -std::cos(knob), 0};
          // Coordinates in the pointer's own frame: the distance along it, and the distance to
          // either side. At 0 degrees the direction is (0, -1), up, and at 90 it is (1, 0), right.
          const double along = x * pdir.x + y * pdir.y;
          const double across = std::abs(x * pdir.y - y * pdir.x);
          if (q > qSkirt) {
            // Black bakelite skirt sloping down to the panel, with a white index.
            const double t = (q - qSkirt) / (1.0 - qSkirt);
            const double tilt = (0.35 + 0.75 * t);
            V3 n = Norm({radial.x * std::sin(tilt), radial.y * std::sin(tilt), std::cos(tilt)});
            const V3 rf = Reflect(n);
            const double k = std::max(0.0, Dot(rf, kKey)), k2 = k * k, k4 = k2 * k2, k8 = k4 * k4, k16 = k8 * k8;
            double v = 0.05 + 0.10 * (k4 * k2) + 0.85 * (k16 * k16 * k16 * k8 * k4);
            v *= 1.0 - 0.5 * t;
            // The condition on the positive side keeps the index to one half; without it the line
            // would appear opposite the pointer as well.
            const bool index = along > 0 && across < R * 0.022 + 0.5;
            if (index) v = 0.85 - 0.25 * t;
            rgb[0] = v * 255;
            rgb[1] = v * 252;
            rgb[2] = v * 246;
          } else if (q > qFillet) {
            // Knurled rim: a rounded bevel cut into straight ridges.
            const double t = (q - qFillet) / (qSkirt - qFillet);
            const double tilt = 0.25 + 1.05 * t * t;
            // The position within one ridge, from 0 to 1. Subtracting the knob's angle makes the
            // ridges turn with the pointer instead of standing still beneath it.
            double u = (phi - knob) * st.ridges / (2 * kPi);
            u -= std::floor(u);
            // The two halves of a ridge lean opposite ways, so one catches the light while the
            // other loses it. This gives the rim its stripes.
            const double slope = (u < 0.5 ? 1.0 : -1.0) * 0.75;
            V3 n = Norm({radial.x * std::sin(tilt) + tangent.x * slope * (0.4 + 0.6 * t),
                         radial.y * std::sin(tilt) + tangent.y * slope * (0.4 + 0.6 * t), std::cos(tilt)});
            double v = Environment(Reflect(n));
            const double valley = std::min(u, 1.0 - u) * 2.0;  // 0 at a valley, 1 at a crest
            // Darkens the grooves to 55 percent and leaves the crests at full strength, with the
            // square root keeping the dark part narrow.
            v *= 0.55 + 0.45 * std::sqrt(valley);
            rgb[0] = v * 236;
            rgb[1] = v * 240;
            rgb[2] = v * 246;
          } else if (q > qFace) {
            // Fillet rolling from the face into the rim: a bright ring.
            const double t = (q - qFace) / (qFillet - qFace);
            const double tilt = 0.12 + 0.45 * t;
            V3 n = Norm({radial.x * std::sin(tilt), radial.y * std::sin(tilt), std::cos(tilt)});
            const double v = Environment(Reflect(n)) * 1.05;
            rgb[0] = v * 240;
            rgb[1] = v * 242;
            rgb[2] = v * 246;
          } else {
            // Face: slightly domed, turned on a lathe, so its highlight is the
            // bow-tie that concentric grooves throw along the light.
            const double tilt = 0.10 * q / qFace;
            V3 n = Norm({radial.x * std::sin(tilt), radial.y * std::sin(tilt), std::cos(tilt)});
            const double th = tangent.x * H.x + tangent.y * H.y;
            const double s2 = std::max(0.0, 1.0 - th * th), s4 = s2 * s2, s8 = s4 * s4;
            const double aniso = s8 * s4 * s2;  // sin^28 of the angle to the groove
            const double ring = lathe[size_t(std::min(511.0, q / qFace * 511.0))];
            double v = 0.42 + 0.35 * Environment(Reflect(n)) + 0.55 * aniso + 0.035 * ring;
            // Engraved pointer: a dark groove with a bright far wall.
            const double halfW = R * 0.035 + 0.6;
            if (along > R * 0.12 && along < qFace * R * 0.92 && across < halfW) {
              v = 0.18;
              const double side = x * pdir.y - y * pdir.x;
              if (side > halfW * 0.35) v = 0.35;
              // At 0.18 the factors reduce to 0.9, so the groove shows the pointer colour almost
              // unchanged; the far wall at 0.35 comes to 1.75 times that colour. A component of 40
              // becomes 36 and 70.
              rgb[0] = st.pointer.red() / 255.0 * 255 * v / 0.18 * 0.9;
              rgb[1] = st.pointer.green() / 255.0 * 255 * v / 0.18 * 0.9;
              rgb[2] = st.pointer.blue() / 255.0 * 255 * v / 0.18 * 0.9;
              // This branch adds its sample itself and skips the common code below, which would
              // count it twice. Its coverage has already been counted above.
              acc[0] += rgb[0];
              acc[1] += rgb[1];
              acc[2] += rgb[2];
              continue;
            }
            rgb[0] = v * 226;
            rgb[1] = v * 230;
            rgb[2] = v * 236;
          }
          // Each sample is capped before averaging. A highlight worth 480 would otherwise outweigh
          // its dark neighbours and bring back the jagged edge that the samples are there to
          // remove.
          acc[0] += std::min(255.0, rgb[0]);
          acc[1] += std::min(255.0, rgb[1]);
          acc[2] += std::min(255.0, rgb[2]);
        }
      }
      if (cover == 0) continue;
      const double a = double(cover) / (ss * ss);
      // Premultiplied: each colour already carries its coverage.
      const int n = ss * ss;
      // Dividing by all nine samples rather than by the covered ones gives the premultiplied form
      // the image needs. Three covered samples of 240 yield a colour of 80 with an alpha of 85.
      line[px] = qRgba(Clamp255(acc[0] / n), Clamp255(acc[1] / n), Clamp255(acc[2] / n), Clamp255(a * 255));
    }
  }
  p.save();
  // Shadow cast on the panel, down and to the right.
  p.setPen(Qt::NoPen);
  QRadialGradient sh(c + QPointF(R * 0.06, R * 0.10), R * 1.14);
  sh.setColorAt(0.80, QColor(0, 0, 0, 170));
  sh.setColorAt(0.90, QColor(0, 0, 0, 80));
  sh.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(sh);
  // The shadow goes beneath the knob and reaches about 1.24 times the radius below its centre, so
  // the panel needs that much room there.
  p.drawEllipse(c + QPointF(R * 0.06, R * 0.10), R * 1.14, R * 1.14);
  p.drawImage(QPointF(c.x() - cx, c.y() - cy), img);
  p.restore();
}

void KnobScale(QPainter& p, QPointF c, double r0, double r1, int count, double fromDeg, double toDeg, int majorEvery,
               QColor ink) {
  p.save();
  for (int i = 0; i < count; ++i) {
    // Angles follow ChromeKnob, 0 being up and positive clockwise. Eleven ticks from -150 to 150
    // stand 30 degrees apart, with number 5 straight up. A single tick stands at the start angle,
    // and the lower bound of 1 avoids dividing by zero.
    const double a = (fromDeg + (toDeg - fromDeg) * i / std::max(1, count - 1)) * kPi / 180.0;
    // The last tick is long even when the count does not come out evenly, so the scale has a clear
    // end. With a spacing of zero or less, all ticks are short.
    const bool major = majorEvery > 0 && (i % majorEvery == 0 || i == count - 1);
    const QPointF d(std::sin(a), -std::cos(a));
    const double re = major ? r1 : r0 + (r1 - r0) * 0.55;
    p.setPen(QPen(QColor(0, 0, 0, 140), major ? 2.0 : 1.3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + d * r0 + QPointF(0, -0.8), c + d * re + QPointF(0, -0.8));
    p.setPen(QPen(ink, major ? 1.8 : 1.1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + d * r0, c + d * re);
  }
  p.restore();
}

// The base picture for a panel: grain first, straight into the pixels, then sheen, raised edge and
// outline through a painter that is closed before the image is returned.
QImage PanelFace(int w, int h, uint64_t seed) {
  QImage img = Canvas(w, h, Qt::black);
  GraphiteGrain(img, img.rect(), seed, kGraphite);
  QPainter p;
  Begin(p, img);
  PlateSheen(p, QRectF(0, 0, w, h), 0.9);
  RaisedEdge(p, QRectF(0, 0, w, h), 3, 2.0, 1.0);
  p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
  p.setBrush(Qt::NoBrush);
  // Half a pixel inward centres the 1-wide pen on the outermost pixels, so the outline is crisp
  // and not cut off by the border.
  p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  p.end();
  return img;
}

void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, uint64_t seed) {
  Rng rng(seed);
  std::array<double, 4> turns;
  // Four draws in the order top left, top right, bottom left, bottom right. Half a turn covers all
  // the slot directions there are, and the same seed gives the same angles again.
  for (double& a : turns) a = rng.uniform() * 180.0;
  CornerScrews(p, r, inset, radius, turns);
}

void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, const std::array<double, 4>& slotDeg,
                  bool phillips) {
  const QPointF pts[4] = {r.topLeft() + QPointF(inset, inset), r.topRight() + QPointF(-inset, inset),
                          r.bottomLeft() + QPointF(inset, -inset), r.bottomRight() + QPointF(-inset, -inset)};
  for (size_t i = 0; i < 4; ++i) Screw(p, pts[i], radius, slotDeg[i], phillips);
}

// The rectangle is the opening, and the steel lies outside it by the given thickness. The ring has
// a real hole, so the window's content has to be painted separately.
void SteelBezel(QPainter& p, const QRectF& window, double t, double radius) {
  p.save();
  const QRectF outer = window.adjusted(-t, -t, t, t);
  QPainterPath ring;
  ring.addRoundedRect(outer, radius + t, radius + t);
  QPainterPath hole;
  hole.addRoundedRect(window, radius, radius);
  ring = ring.subtracted(hole);
  // Drop shadow of the raised ring.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  // The shifted shadow also falls 1 to 1.6 pixels into the opening along its left and top sides.
  // Content painted afterwards, as in DisplayWindow, covers it.
  p.drawPath(ring.translated(1.0, 1.6));
  QLinearGradient g(outer.topLeft(), outer.bottomRight());
  g.setColorAt(0.0, QColor(226, 227, 228));
  g.setColorAt(0.45, QColor(160, 162, 165));
  g.setColorAt(0.55, QColor(140, 142, 146));
  g.setColorAt(1.0, QColor(78, 79, 83));
  p.setBrush(g);
  p.drawPath(ring);
  // Chamfer into the window: dark on the lit side, bright on the far side.
  QLinearGradient ch(window.topLeft(), window.bottomRight());
  ch.setColorAt(0.0, QColor(40, 40, 42));
  ch.setColorAt(1.0, QColor(235, 235, 235));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(ch), 1.0));
  p.drawRoundedRect(window.adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5, radius + 0.5);
  p.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
  p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), radius + t, radius + t);
  p.restore();
}

void InnerShadow(QPainter& p, const QRectF& r, double radius, double depth) {
  p.save();
  p.setClipRect(r);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < int(depth); ++i) {
    // The shadow weakens with each line: a depth of 3 gives alphas of 150, 100 and 50 along the
    // top and 70 percent of those at the left. The depth is cut to a whole number of lines, so
    // below 1 nothing is drawn.
    const double a = 150.0 * (1.0 - double(i) / depth);
    p.setPen(QPen(QColor(0, 0, 0, Clamp255(a)), 1.0));
    // Light from the upper left: the shadow sits along the top and left.
    p.drawLine(QPointF(r.left(), r.top() + i + 0.5), QPointF(r.right(), r.top() + i + 0.5));
    p.setPen(QPen(QColor(0, 0, 0, Clamp255(a * 0.7)), 1.0));
    p.drawLine(QPointF(r.left() + i + 0.5, r.top()), QPointF(r.left() + i + 0.5, r.bottom()));
  }
  (void)radius;
  p.restore();
}

QLinearGradient Linear(QPointF from, QPointF to, const QGradientStops& stops) {
  QLinearGradient g(from, to);
  g.setStops(stops);
  return g;
}

void RaisedBlock(QPainter& p, const QRectF& r, double radius, const QBrush& face, const Drop& drop) {
  p.save();
  p.setPen(Qt::NoPen);
  if (drop.alpha > 0) {
    const double s = drop.spread;
    p.setBrush(QColor(0, 0, 0, drop.alpha));
    // The corner radius grows with the spread, so the widened shadow keeps an even margin around
    // the block. An alpha of zero leaves the shadow out altogether.
    p.drawRoundedRect(r.translated(drop.offset).adjusted(-s, -s, s, s), radius + s, radius + s);
  }
  p.setBrush(face);
  p.drawRoundedRect(r, radius, radius);
  p.restore();
}

void RaisedDisc(QPainter& p, QPointF c, double r, const QBrush& face, const Drop& drop) {
  p.save();
  p.setPen(Qt::NoPen);
  if (drop.alpha > 0) {
    p.setBrush(QColor(0, 0, 0, drop.alpha));
    p.drawEllipse(c + drop.offset, r + drop.spread, r + drop.spread);
  }
  p.setBrush(face);
  p.drawEllipse(c, r, r);
  p.restore();
}

void Recess(QPainter& p, const QRectF& r, double radius, QColor floor, double strength) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(floor);
  p.drawRoundedRect(r, radius, radius);
  p.restore();
  // The edge is moved out by 1, so its 1.2-wide stroke lies almost wholly on the surrounding
  // surface and hardly covers the floor.
  SunkenEdge(p, r.adjusted(-1, -1, 1, 1), radius + 0.5, 1.2, strength);
}

void BrushedPlate(QImage& img, QPainter& p, const QRect& plate, uint64_t seed, const PlateStyle& st) {
  // The steel is written straight into the pixels, so the painter, which must be active on this
  // very image, is closed first. Begin then starts afresh: transform, clip, pen and saved states
  // of the caller are gone and must be set again.
  p.end();
  BrushedSteel(img, plate, seed, st.steel);
  Begin(p, img);
  if (st.inSocket) {
    QPainterPath outside;
    outside.addRect(QRectF(plate));
    QPainterPath inside;
    inside.addRoundedRect(QRectF(plate), st.radius, st.radius);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kSocket);
    // The steel was laid down as a full rectangle; this paints the socket colour over the corners
    // outside the rounded outline. Without the flag the steel corners stay square.
    p.drawPath(outside.subtracted(inside));
    p.restore();
  }
  PlateSheen(p, plate, st.sheen);
  RaisedEdge(p, plate, st.radius, st.edge, 1.2);
  // The value is the alpha of a thin black line along the edge, and zero means no line.
  if (st.outline > 0) {
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, st.outline), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(plate).adjusted(0.5, 0.5, -0.5, -0.5), st.radius, st.radius);
    p.restore();
  }
}

void SwitchNut(QPainter& p, QPointF c, NutFace face) {
  QConicalGradient chrome(c, 120);
  chrome.setStops({{0.0, QColor(250, 250, 250)},
                   {0.25, QColor(110, 112, 116)},
                   {0.5, QColor(60, 60, 64)},
                   {0.75, QColor(190, 192, 196)},
                   {1.0, QColor(250, 250, 250)}});
  // With the shadow the nut covers a radius of about 10, moved by 1 and 1.5. The gradient above
  // begins and ends on the same colour, so no seam shows.
  RaisedDisc(p, c, 9.5, chrome, {{1, 1.5}, 120, 0.5});
  p.save();
  p.setBrush(Qt::NoBrush);
  if (face == NutFace::Knurled) {
    p.setPen(QPen(QColor(0, 0, 0, 70), 0.8));
    for (int i = 0; i < 28; ++i) {
      // Twenty-eight short marks, one every 12.9 degrees, kept between 7.6 and 9.4 so that they
      // stay just inside the rim.
      const QPointF d(std::cos(i * 2 * kPi / 28), std::sin(i * 2 * kPi / 28));
      p.drawLine(c + d * 7.6, c + d * 9.4);
    }
  } else {
    QPolygonF hex;
    // Corners start at 30 degrees and follow every 60, so the hexagon points up and down and has
    // upright sides.
    for (int i = 0; i < 6; ++i)
      hex << c + QPointF(std::cos(i * kPi / 3 + kPi / 6), std::sin(i * kPi / 3 + kPi / 6)) * 8.2;
    p.setPen(QPen(QColor(0, 0, 0, 80), 0.8));
    p.drawPolygon(hex);
  }
  p.setPen(Qt::NoPen);
  QRadialGradient bore(c, 6);
  bore.setColorAt(0.0, QColor(10, 10, 10));
  bore.setColorAt(1.0, QColor(60, 60, 62));
  p.setBrush(bore);
  p.drawEllipse(c, 5.2, 5.2);
  p.restore();
}

void BatLever(QPainter& p, QPointF c, bool up, const Lever& lever) {
  // Screen y grows downwards, so the lever is thrown up by subtracting its length.
  const QPointF tip = c + QPointF(0, (up ? -1.0 : 1.0) * lever.length);
  // Tapering from the pivot to a ball tip.
  auto outline = [&](QPointF off) {
    QPainterPath path;
    path.moveTo(c + off + QPointF(-lever.rootHalf, 0));
    path.lineTo(tip + off + QPointF(-lever.tipHalf, 0));
    path.lineTo(tip + off + QPointF(lever.tipHalf, 0));
    path.lineTo(c + off + QPointF(lever.rootHalf, 0));
    path.closeSubpath();
    path.addEllipse(tip + off, 5.4, 5.4);
    // Merges shaft and ball into one outline. A path is filled by the odd-even rule by default, so
    // their overlap would otherwise be left as a hole.
    return path.simplified();
  };
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawPath(outline(QPointF(3, 4)));
  // The shading runs across the lever over 12 pixels centred on the pivot; beyond that the end
  // colours continue.
  p.setBrush(Linear(c + QPointF(-6, 0), c + QPointF(6, 0), lever.material));
  p.drawPath(outline(QPointF(0, 0)));
  QRadialGradient gloss(tip + QPointF(-1.8, -2.0), 3.5);
  gloss.setColorAt(0.0, QColor(255, 255, 255, lever.gloss));
  gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setBrush(gloss);
  p.drawEllipse(tip + QPointF(-1.8, -2.0), 3.5, 3.5);
  p.restore();
}

// Only the upper legend reacts to the state, turning dark red when the switch is on; the lower one
// looks the same in both.
void SwitchLegends(QPainter& p, const QRect& plate, bool on) {
  const QFont f = Sans(9, true);
  Engraved(p, QRectF(plate.left(), plate.top() + 1, plate.width(), 11), Qt::AlignCenter, QString::fromUtf8("ВКЛ"), f,
           on ? QColor(150, 24, 18) : kInkDark);
  // QRect::bottom() is the last row inside, one less than top plus height. On a plate of height 40
  // this rectangle runs from 28 to 39 and the upper one from 1 to 12, leaving a margin of 1 at
  // both ends.
  Engraved(p, QRectF(plate.left(), plate.bottom() - 11, plate.width(), 11), Qt::AlignCenter,
           QString::fromUtf8("ВЫКЛ"), f, kInkDark);
}

// The result no longer carries transparency, so anything that relies on alpha has to be done
// before this call.
QImage Opaque(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

}  // namespace look
