/*
 * Paints red-digit readouts and the dark glass they or a scope trace sit behind. A character
 * becomes a seven-bit mask, the mask picks from seven centre lines, and each line is widened into
 * a pointed polygon. The window painters work from back to front, rim before glass, so what is
 * drawn later lies on the glass.
 */
#include "look/displays.h"

#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

#include "look/internal.h"
#include "look/materials.h"

namespace look {

namespace {

// Segment masks, bit 0 = a (top) ... bit 6 = g (middle).
constexpr std::array<uint8_t, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Hexagonal segment between two points, thickness t, tips pointed.
QPolygonF SegmentShape(QPointF a, QPointF b, double t) {
  // The ends must differ, since the direction is divided by the length. Shoulders sit t/2 in from
  // each tip, so a segment shorter than t would fold over itself.
  const QPointF d = b - a;
  const double len = std::hypot(d.x(), d.y());
  const QPointF u = d / len, n(-u.y(), u.x());
  const double h = t / 2;
  return QPolygonF({a, a + u * h + n * h, b - u * h + n * h, b, b - u * h - n * h, a + u * h - n * h});
}

}  // namespace

// A character that is neither a digit nor '-' leaves the mask at 0, so only the unlit segments
// appear, or nothing when showUnlit is false.
void SevenSegment(QPainter& p, const QRectF& box, QChar ch, QColor lit, double t, bool showUnlit) {
  uint8_t mask = 0;
  if (ch.isDigit()) mask = kDigitSegments[size_t(ch.digitValue())];
  if (ch == QChar('-')) mask = 0x40;
  const double skew = 0.10;
  const double gap = std::max(0.6, t * 0.22);
  // Both sides give up half the total slant, keeping the leaning digit in its box. With height 40
  // and t 4 the inset is 2 + 2 = 4, and the top leans right by 18 * 0.10 = 1.8.
  const double l = box.left() + t / 2 + box.height() * skew * 0.5, r = box.right() - t / 2 - box.height() * skew * 0.5;
  const double top = box.top() + t / 2, bot = box.bottom() - t / 2, mid = (top + bot) / 2;
  auto P = [&](double x, double y) {
    // Italic: shift right the higher the point stands.
    return QPointF(x + (mid - y) * skew, y);
  };
  // The order must follow the mask bits, a to g: 0x06 for '1' picks entries 1 and 2, the two
  // right-hand strokes.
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
  SteelBezel(p, window, bezel, radius);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(glass);
  p.drawRoundedRect(window, radius, radius);
  p.restore();
  InnerShadow(p, window, radius, 3);
}

// Returns with no pen and the glass brush still set on p.
void ScopeGlass(QPainter& p, const QRectF& screen, double bezel) {
  const QRectF outer = screen.adjusted(-bezel, -bezel, bezel, bezel);
  RaisedBlock(p, outer, 8,
              Linear(outer.topLeft(), outer.bottomLeft(), {{0.0, QColor(50, 50, 54)}, {1.0, QColor(18, 18, 20)}}),
              {{1, 1.5}, 110});
  p.setPen(Qt::NoPen);
  QRadialGradient glass(screen.center(), screen.width() * 0.7);
  glass.setColorAt(0.0, QColor(36, 30, 20));
  glass.setColorAt(1.0, QColor(12, 10, 8));
  p.setBrush(glass);
  p.drawRoundedRect(screen, 10, 10);
}

}  // namespace look
