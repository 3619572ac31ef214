/*
 * Paints screws, switch nuts, bat levers and switch legends in layers, from shadow or recess up to
 * highlight, so the order of the drawing calls matters. Four corner screws share one routine, with
 * slot angles drawn from a seed or given by the caller. Nut and lever are separate calls; at a
 * shared centre the nut must come first, or its bore would cover the lever's root.
 */
#include "look/hardware.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <array>
#include <cmath>

#include "look/basics.h"
#include "look/internal.h"
#include "look/lettering.h"
#include "look/materials.h"

namespace look {

void Screw(QPainter& p, QPointF c, double r, double slotDeg, bool phillips) {
  p.save();
  p.setPen(Qt::NoPen);
  // Countersink: a dark ring with its lower edge catching light.
  QRadialGradient sink(c, r * 1.35);
  // The head drawn later covers what lies within r, and 0.70 of 1.35r is 0.945r, so the darkest
  // part sits at the head's edge and fades outwards.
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
    // The pale stroke goes first, shifted down and right; the dark one then covers all but a thin
    // lit edge. len is half the slot's length, since the line runs from c - d to c + d.
    p.setPen(QPen(QColor(255, 255, 255, 120), r * 0.26, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c - d + QPointF(0.5, 0.7), c + d + QPointF(0.5, 0.7));
    p.setPen(QPen(QColor(22, 22, 24), r * 0.26, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c - d, c + d);
  };
  if (phillips) {
    slot(slotDeg, r * 0.62);
    slot(slotDeg + 90, r * 0.62);
  } else {
    slot(slotDeg, r * 0.92);
  }
  p.restore();
}

void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, uint64_t seed) {
  Rng rng(seed);
  std::array<double, 4> turns;
  // Half a turn is enough range, as a straight slot looks the same after 180 degrees; equal seeds
  // give equal angles.
  for (double& a : turns) a = rng.uniform() * 180.0;
  CornerScrews(p, r, inset, radius, turns);
}

void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, const std::array<double, 4>& slotDeg,
                  bool phillips) {
  // slotDeg follows this order: top left, top right, bottom left, bottom right.
  const QPointF pts[4] = {r.topLeft() + QPointF(inset, inset), r.topRight() + QPointF(-inset, inset),
                          r.bottomLeft() + QPointF(inset, -inset), r.bottomRight() + QPointF(-inset, -inset)};
  for (size_t i = 0; i < 4; ++i) Screw(p, pts[i], radius, slotDeg[i], phillips);
}

void SwitchNut(QPainter& p, QPointF c, NutFace face) {
  QConicalGradient chrome(c, 120);
  // The first and last stops match so the sweep closes without a seam.
  chrome.setStops({{0.0, QColor(250, 250, 250)},
                   {0.25, QColor(110, 112, 116)},
                   {0.5, QColor(60, 60, 64)},
                   {0.75, QColor(190, 192, 196)},
                   {1.0, QColor(250, 250, 250)}});
  RaisedDisc(p, c, 9.5, chrome, {{1, 1.5}, 120, 0.5});
  p.save();
  p.setBrush(Qt::NoBrush);
  if (face == NutFace::Knurled) {
    p.setPen(QPen(QColor(0, 0, 0, 70), 0.8));
    for (int i = 0; i < 28; ++i) {
      const QPointF d(std::cos(i * 2 * kPi / 28), std::sin(i * 2 * kPi / 28));
      p.drawLine(c + d * 7.6, c + d * 9.4);
    }
  } else {
    QPolygonF hex;
    // Corners start at 30 degrees, so the next falls at 90 and the hexagon stands on a point.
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
    // The taper and the ball overlap; under the path's default odd-even fill that overlap would be
    // a hole, so the two are merged into one outline.
    return path.simplified();
  };
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawPath(outline(QPointF(3, 4)));
  p.setBrush(Linear(c + QPointF(-6, 0), c + QPointF(6, 0), lever.material));
  p.drawPath(outline(QPointF(0, 0)));
  QRadialGradient gloss(tip + QPointF(-1.8, -2.0), 3.5);
  gloss.setColorAt(0.0, QColor(255, 255, 255, lever.gloss));
  gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setBrush(gloss);
  p.drawEllipse(tip + QPointF(-1.8, -2.0), 3.5, 3.5);
  p.restore();
}

void SwitchLegends(QPainter& p, const QRect& plate, bool on) {
  const QFont f = Sans(9, true);
  Engraved(p, QRectF(plate.left(), plate.top() + 1, plate.width(), 11), Qt::AlignCenter, QString::fromUtf8("ВКЛ"), f,
           on ? QColor(150, 24, 18) : kInkDark);
  // QRect::bottom() is top + height - 1. For a plate 60 high at 0 it is 59, so this strip spans 48
  // to 59 and keeps the same margin of 1 as the upper strip, 1 to 12.
  Engraved(p, QRectF(plate.left(), plate.bottom() - 11, plate.width(), 11), Qt::AlignCenter,
           QString::fromUtf8("ВЫКЛ"), f, kInkDark);
}

}  // namespace look
