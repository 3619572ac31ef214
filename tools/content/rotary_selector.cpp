/*
 * Draws a selector in two stages. SelectorFace paints what all positions share: the knob's seat,
 * the index lines and every window unlit. SelectorAt copies an image of that face, lights one
 * window over its dim version and sets the knob on top, pointing at it. Both take their rectangles
 * from WindowOf, so the lit pane lands exactly on the dim one, and both aim from the knob's centre
 * at the window's centre.
 */
#include "rotary_selector.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "look.h"

using namespace look;

namespace {

constexpr double kPi = 3.14159265358979323846;
const QColor kLegendLit{255, 206, 128};
const QColor kLegendDim{128, 120, 104};

// The inverse of AngleTo: 0 is up and angles grow clockwise, so 90 degrees at radius 10 gives c +
// (10, 0).
QPointF Polar(QPointF c, double r, double deg) {
  const double a = deg * kPi / 180.0;
  return c + QPointF(std::sin(a) * r, -std::cos(a) * r);
}

// Direction from c to p, 0 = up, clockwise (the knob's convention).
double AngleTo(QPointF c, QPointF p) { return std::atan2(p.x() - c.x(), c.y() - p.y()) * 180.0 / kPi; }

}  // namespace

// A legend of more than two characters widens the window by 12, but it stays 5 smaller than the
// zone. With a zone 40 wide and a window of 30, a word asks for 42 and gets 35. Rounding puts the
// frame on whole pixels.
QRectF WindowOf(const Selector& s, const Position& pos) {
  const QRectF r = pos.zone.Rect();
  const double wide = pos.legend.size() > 2 ? 12 : 0;
  const double w = std::min(s.window.width() + wide, r.width() - 5), h = std::min(s.window.height(), r.height() - 5);
  const QPointF c = r.center();
  return QRectF(std::round(c.x() - w / 2), std::round(c.y() - h / 2), std::round(w), std::round(h));
}

namespace {

void WindowFrame(QPainter& p, const QRectF& r) {
  DisplayWindow(p, r, 1.8, 1.5,
                Linear(r.topLeft(), r.bottomLeft(), {{0.0, QColor(20, 17, 14)}, {1.0, QColor(34, 29, 24)}}));
}

// A pictogram takes precedence over the legend. The ink is passed in so that the dim and the lit
// mark have the same shape and place.
void WindowMark(QPainter& p, const Position& pos, const QRectF& r, QColor ink) {
  if (pos.mark) {
    pos.mark(p, r, ink);
    return;
  }
  p.save();
  p.setFont(Sans(pos.legend.size() > 2 ? 10.5 : 12, true));
  p.setPen(ink);
  p.drawText(r.translated(0, 0.5), Qt::AlignCenter, pos.legend);
  p.restore();
}

// The backlight of the chosen window: warm light through the glass.
void WindowLight(QPainter& p, const QRectF& r) {
  p.save();
  p.setPen(Qt::NoPen);
  // These colours are opaque and hide the dim mark beneath, so the caller has to draw the mark
  // again afterwards.
  QRadialGradient g(r.center(), std::max(r.width(), r.height()) * 0.7);
  g.setColorAt(0.0, QColor(150, 82, 18));
  g.setColorAt(0.7, QColor(96, 48, 12));
  g.setColorAt(1.0, QColor(60, 30, 10));
  p.setBrush(g);
  p.drawRoundedRect(r, 1.5, 1.5);
  p.restore();
  InnerShadow(p, r, 1.5, 3);
}

// A selector knob: a black bakelite body drawn out into a pointer with a
// white index, and a knurled chrome cap in its middle.
void SelectorKnob(QPainter& p, QPointF c, double R, double deg) {
  const double a = deg * kPi / 180.0;
  // d points along the pointer and n across it, both of length 1, so the shape below is built
  // already turned.
  const QPointF d(std::sin(a), -std::cos(a)), n(-d.y(), d.x());
  QPainterPath body;
  body.addEllipse(c, R, R);
  QPainterPath nose;
  // The nose starts about 0.84 R from the centre, inside the round body, so the union has no gap.
  // Its tip ends at R + 10, short of the index lines that begin at R + 12.
  nose.moveTo(c + n * R * 0.78 + d * R * 0.3);
  nose.lineTo(c + d * (R + 9) + n * 3.0);
  nose.quadTo(c + d * (R + 11), c + d * (R + 9) - n * 3.0);
  nose.lineTo(c - n * R * 0.78 + d * R * 0.3);
  nose.closeSubpath();
  body = body.united(nose).simplified();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  // The shadow's offset is not turned with the knob, so it falls to the lower right at every
  // position.
  p.drawPath(body.translated(2.5, 3.5));
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawPath(body.translated(1.2, 1.8));
  QRadialGradient g(c + QPointF(-R * 0.45, -R * 0.55), R * 1.9);
  g.setColorAt(0.0, QColor(92, 90, 88));
  g.setColorAt(0.3, QColor(40, 39, 38));
  g.setColorAt(1.0, QColor(8, 8, 9));
  p.setBrush(g);
  p.drawPath(body);
  // The rolled rim catches the light on the upper left.
  QLinearGradient rim(c + QPointF(-R, -R), c + QPointF(R, R));
  rim.setColorAt(0.0, QColor(255, 255, 255, 110));
  rim.setColorAt(0.5, QColor(255, 255, 255, 10));
  rim.setColorAt(1.0, QColor(0, 0, 0, 120));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(rim), 1.2));
  p.drawPath(body);
  // Index: a filled groove along the pointer.
  p.setPen(QPen(QColor(0, 0, 0, 200), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + d * (R * 0.62), c + d * (R + 6.5));
  p.setPen(QPen(QColor(250, 246, 232), 1.7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + d * (R * 0.62), c + d * (R + 6.5));
  p.restore();
  KnobStyle cap;
  cap.ridges = 24;
  cap.skirt = false;
  cap.faceRatio = 0.66;
  ChromeKnob(p, c, R * 0.56, deg, cap);
}

}  // namespace

void SelectorFace(QPainter& p, const Selector& s) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawEllipse(s.centre, s.knobR + 5, s.knobR + 5);
  p.restore();
  SunkenEdge(p, QRectF(s.centre.x() - s.knobR - 5, s.centre.y() - s.knobR - 5, 2 * s.knobR + 10, 2 * s.knobR + 10),
             s.knobR + 5, 1.2, 0.9);
  for (const Position& pos : s.positions) {
    const QRectF w = WindowOf(s, pos);
    const double a = AngleTo(s.centre, w.center());
    EngravedLine(p, Polar(s.centre, s.knobR + 12, a), Polar(s.centre, s.knobR + 17, a), 1.0);
    p.save();
    p.setPen(QPen(kCream, 1.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(Polar(s.centre, s.knobR + 12, a), Polar(s.centre, s.knobR + 17, a));
    p.restore();
    WindowFrame(p, w);
    WindowMark(p, pos, w, kLegendDim);
  }
}

// The index must be below the number of positions, as it is not checked. The face itself stays
// unchanged, because painting on the copy detaches it.
QImage SelectorAt(const QImage& face, const Selector& s, size_t index) {
  QImage img = face;
  const Position& pos = s.positions[index];
  const QRectF w = WindowOf(s, pos);
  QPainter p;
  Begin(p, img);
  WindowLight(p, w);
  Glowing(p, [&](QPainter& g) { WindowMark(g, pos, w, kLegendLit); }, 2, 0.9);
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  Glow(p, w.center(), std::max(w.width(), w.height()) * 0.9, kLampAmber, 0.25);
  // Normal blending has to return before the knob is drawn: in Plus mode its dark body would only
  // add to the face and not cover it. Drawing the knob last also keeps the glow off it.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  SelectorKnob(p, s.centre, s.knobR, AngleTo(s.centre, w.center()));
  p.end();
  return Opaque(img);
}
