#pragma once

// Light: indicator lamps, the glow they throw, and blur for whatever shines
// by itself.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <functional>

namespace look {

// Indicator lamp (round jewel in a chrome bezel), lit or dark.
void Lamp(QPainter& p, QPointF c, double r, QColor colour, double lit);
// The lamp's jewel alone (drawn again over a lit scene, it does not dim).
void LampJewel(QPainter& p, QPointF c, double r, QColor colour, double lit);
// Only the light a lit lamp throws around itself.
void Glow(QPainter& p, QPointF c, double r, QColor colour, double strength);

// Softens img by a box blur of radius rad, three passes (close to gaussian).
void Blur(QImage& img, int rad);
// What shines by itself: draw paints it sharp through p, and its light,
// blurred by radius, is added on top at `strength`. draw gets a painter of
// its own, on a canvas the size of p's device.
void Glowing(QPainter& p, const std::function<void(QPainter&)>& draw, int radius, double strength);

}  // namespace look
