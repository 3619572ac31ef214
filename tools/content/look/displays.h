#pragma once

// Displays: seven-segment digits and the glass windows they sit behind.

#include <QBrush>
#include <QChar>
#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include "look/basics.h"

namespace look {

// Seven-segment digit in a box (italic, as on a real display). ch is '0'..'9',
// ' ' (all unlit) or '-' .
void SevenSegment(QPainter& p, const QRectF& box, QChar ch, QColor lit, double thickness,
                  bool showUnlit = true);
void DecimalPoint(QPainter& p, QPointF c, double r, QColor lit);
// A window of dark glass behind a raised steel bezel `bezel` wide, the glass
// shaded by the bezel's rim. The digit pictures use the default glass.
void DisplayWindow(QPainter& p, const QRectF& window, double bezel, double radius, const QBrush& glass = kGlass);

// An oscilloscope's screen: a black bezel `bezel` wide around it and dark
// amber glass; the caller draws on it, then its inner shadow.
void ScopeGlass(QPainter& p, const QRectF& screen, double bezel);

}  // namespace look
