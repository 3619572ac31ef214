#pragma once

// The chrome knob and the scale printed around it.

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace look {

// Chrome knob with a knurled rim, rendered per pixel: R is the outer radius,
// angleDeg the pointer (0 = up, clockwise). Drawn centred at c.
struct KnobStyle {
  int ridges = 48;
  double faceRatio = 0.76;   // top face radius / R
  QColor pointer{30, 30, 32};
  bool skirt = true;         // dark skirt ring with its own index mark
};
void ChromeKnob(QPainter& p, QPointF c, double R, double angleDeg, const KnobStyle& style = {});

// Scale around a knob: ticks from r0 to r1 at angles for positions 1..count
// spread over [fromDeg, toDeg]; major ticks every `majorEvery`.
void KnobScale(QPainter& p, QPointF c, double r0, double r1, int count, double fromDeg, double toDeg,
               int majorEvery, QColor ink);

}  // namespace look
