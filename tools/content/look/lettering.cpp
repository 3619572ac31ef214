/*
 * Makes text and lines look cut into a panel or cast in chrome by drawing one shape several times,
 * a pixel or a few apart. Light comes from the upper left, so the bright copy of a cut falls below
 * it or to its right. EngravedFrame builds its heading from Sans, TextWidth and Engraved, and the
 * drawing functions leave the painter's state as they found it.
 */
#include "look/lettering.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "look/internal.h"

namespace look {

// Draws the dark cut, then a white lip one pixel away along the line's normal. The ends must
// differ, since the normal is divided by their distance.
void EngravedLine(QPainter& p, QPointF a, QPointF b, double s) {
  p.save();
  p.setPen(QPen(QColor(0, 0, 0, Clamp255(150 * s)), 1.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(a, b);
  const QPointF d = b - a;
  const double len = std::hypot(d.x(), d.y());
  // The lip faces the light, which comes from the upper left.
  QPointF n(-d.y() / len, d.x() / len);
  // Turned to point down, or right for a vertical line, so the order of the ends does not matter:
  // (10,0) to (0,0) gives (0,-1), which flips to (0,1).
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
    // Leaves 6 px on both sides of the text, which starts at left + 16: 10 + w + 12 = 16 + w + 6.
    gap.addRect(QRectF(r.left() + 10, r.top() - 8, w + 12, 16));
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
  p.restore();
  // Waits for the restore above, because the clip would cut away the heading itself.
  if (!heading.isEmpty()) {
    const QFont f = Sans(11, true);
    Engraved(p, QRectF(r.left() + 16, r.top() - 8, 400, 16), Qt::AlignLeft | Qt::AlignVCenter, heading, f);
  }
}

QFont Sans(double px, bool bold) {
  QFont f("Liberation Sans");
  // Qt wants a whole pixel size above zero: 11.6 becomes 12, and 0.3 becomes 1.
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

double TextWidth(const QFont& f, const QString& text) { return QFontMetricsF(f).horizontalAdvance(text); }

// The ink goes on last, to cover the shadow and lip where they overlap it. depth scales only those
// two: dark ink gets alphas 60 and 150 at depth 1, but 120 and 255 at depth 2, where 300 is
// clamped.
void Engraved(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f, QColor ink,
              double depth) {
  p.save();
  p.setFont(f);
  const bool darkInk = ink.lightness() < 110;
  // Dark ink sits in steel: the cut's bright lower lip shows. Cream ink sits
  // in graphite: a shadow line above, a faint lip below.
  p.setPen(QColor(0, 0, 0, Clamp255((darkInk ? 60 : 170) * depth)));
  p.drawText(r.translated(0, -1), flags, text);
  p.setPen(QColor(255, 255, 255, Clamp255((darkInk ? 150 : 40) * depth)));
  p.drawText(r.translated(0, 1), flags, text);
  p.setPen(ink);
  p.drawText(r, flags, text);
  p.restore();
}

void ChromeTitle(QPainter& p, QPointF baseline, const QString& text, const QFont& f) {
  QPainterPath path;
  path.addText(baseline, f, text);
  const QRectF b = path.boundingRect();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawPath(path.translated(2, 3));
  p.setBrush(QColor(0, 0, 0, 80));
  p.drawPath(path.translated(3, 5));
  // Spans the bounds of these very glyphs, so the dark band at 0.52 follows the text's size: 26 px
  // down in a box 50 px high.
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

}  // namespace look
