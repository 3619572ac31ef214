#pragma once

// Hardware: screws, and the nut, lever and legends of a bat-handle toggle
// switch.

#include <QGradient>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <array>
#include <cstdint>

namespace look {

// Fasteners.
void Screw(QPainter& p, QPointF c, double r, double slotDeg, bool phillips = false);

// Screws near the four corners, their slots turned at random from seed.
void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, uint64_t seed);
// The same with the slots as given: top left, top right, bottom left, bottom right.
void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, const std::array<double, 4>& slotDeg,
                  bool phillips = false);

// Parts of a bat-handle toggle switch.
enum class NutFace { Knurled, Hex };
// The chrome nut that holds the switch in its plate, with the lever's bore.
void SwitchNut(QPainter& p, QPointF c, NutFace face);
struct Lever {
  double length;             // pivot to the centre of the ball tip
  double rootHalf, tipHalf;  // half widths at the pivot and at the tip
  QGradientStops material;   // across the lever, left to right
  int gloss;                 // alpha of the highlight on the ball tip
};
// The lever from its pivot, up or down, with its shadow.
void BatLever(QPainter& p, QPointF pivot, bool up, const Lever& lever);
// "ВКЛ" and "ВЫКЛ" at the top and bottom of a switch's steel plate; "ВКЛ"
// turns red while the switch is on.
void SwitchLegends(QPainter& p, const QRect& plate, bool on);

}  // namespace look
