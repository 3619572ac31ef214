#pragma once

// The rotary selector of the switch panels: a bakelite knob with a chrome cap
// that points at one of its positions, each a small window of dark glass lit
// from behind while the selector stands there.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

// A press rectangle, bounds inclusive as the panels test them.
struct Zone {
  int x0, x1, y0, y1;
  QRectF Rect() const { return QRectF(x0, y0, x1 - x0 + 1, y1 - y0 + 1); }
  QPointF Centre() const { return Rect().center(); }
};

// A position of a rotary selector: its press zone and what its window shows.
struct Position {
  Zone zone;
  QString legend;                                       // text in the window, or
  std::function<void(QPainter&, QRectF, QColor)> mark;  // a pictogram
};

struct Selector {
  QPointF centre;
  double knobR;
  QSizeF window;  // of a position's window; a word gets a wider one
  std::vector<Position> positions;
};

// The window of one position: a small pane of dark glass in a steel frame,
// centred in the position's zone and always inside it, lit from behind when
// the selector stands there.
QRectF WindowOf(const Selector& s, const Position& pos);

// The selector's fixed engraving on the face: windows, index lines from the
// knob to each window, and a ring the knob's skirt sits in.
void SelectorFace(QPainter& p, const Selector& s);

// The face with the selector standing at position `index`.
QImage SelectorAt(const QImage& face, const Selector& s, size_t index);
