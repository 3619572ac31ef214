#pragma once

// Lettering: the fonts, legends engraved and paint-filled, chrome titles,
// and engraved lines and frames.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "look/basics.h"

namespace look {

// Line engraved into the face (a cut with a bright lower lip).
void EngravedLine(QPainter& p, QPointF a, QPointF b, double strength = 1.0);
// A frame of engraved lines with an optional heading breaking the top edge.
void EngravedFrame(QPainter& p, const QRectF& r, const QString& heading = {}, double radius = 4.0);

// Fonts present on the machine; sizes in pixels.
QFont Sans(double px, bool bold = false);
QFont Condensed(double px, bool bold = false);
QFont Serif(double px, bool bold = false);

// Paint-filled engraving: the legend sits in a cut, shadow above, lip below.
void Engraved(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f,
              QColor ink = kCream, double depth = 1.0);
// Width of text in f.
double TextWidth(const QFont& f, const QString& text);

// Chrome-lettered text as a path: light top, dark horizon band, light bottom.
void ChromeTitle(QPainter& p, QPointF baseline, const QString& text, const QFont& f);

}  // namespace look
