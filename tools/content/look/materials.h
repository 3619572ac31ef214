#pragma once

// Graphite and brushed steel: the grain of a face, its sheen and rolled
// edges, plates laid into it, sockets and recesses cut into it, pieces
// raised over it.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <cstdint>

#include "look/basics.h"

namespace look {

// Textures painted straight into the pixels of r.
void BrushedSteel(QImage& img, const QRect& r, uint64_t seed, QColor base, double grain = 1.0);
void GraphiteGrain(QImage& img, const QRect& r, uint64_t seed, QColor base, double grain = 1.0);

// Broad sheen of a flat plate lit from the upper left.
void PlateSheen(QPainter& p, const QRectF& r, double strength = 1.0);

// A plate with a rolled edge: light upper-left, shade lower-right.
void RaisedEdge(QPainter& p, const QRectF& r, double radius, double width = 1.5, double strength = 1.0);
void SunkenEdge(QPainter& p, const QRectF& r, double radius, double width = 1.5, double strength = 1.0);

// A dark recess that a control picture covers: socket floor inside `inner`,
// a sunken bevel ring just outside it.
void Socket(QPainter& p, const QRectF& inner, double radius = 2.0, double ring = 2.0);

// A small panel's face: graphite with grain, sheen and a rolled edge.
QImage PanelFace(int w, int h, uint64_t seed);

// A raised steel ring around a window (the window itself is not painted).
void SteelBezel(QPainter& p, const QRectF& window, double thickness, double radius);

// Shadow the rim of a recess throws onto its floor.
void InnerShadow(QPainter& p, const QRectF& r, double radius, double depth);

// The shadow a raised piece drops: the piece's outline moved by `offset` and
// grown by `spread`, in black of `alpha` (0 for none).
struct Drop {
  QPointF offset;
  int alpha;
  double spread = 0;
};
// A raised piece over its shadow: a rounded block or a disc filled with
// `face`. Pen and brush are left as they were.
void RaisedBlock(QPainter& p, const QRectF& r, double radius, const QBrush& face, const Drop& drop);
void RaisedDisc(QPainter& p, QPointF c, double r, const QBrush& face, const Drop& drop);

// A cut into the face: a floor of colour `floor` filling r, and a sunken lip
// a pixel outside it.
void Recess(QPainter& p, const QRectF& r, double radius, QColor floor, double strength = 1.0);

// A brushed-steel plate laid into a face.
struct PlateStyle {
  QColor steel{178, 180, 182};
  double radius = 3;
  double edge = 1.5;      // width of the rolled edge
  double sheen = 1.0;
  int outline = 0;        // alpha of a dark outline around it; 0 for none
  bool inSocket = false;  // corners rounded off into a socket's dark floor
};
// Paints the plate into img over `plate` with grain from seed. The grain
// goes straight into the pixels, so p (painting on img) is ended and begun
// again: its pen, brush and other state do not survive.
void BrushedPlate(QImage& img, QPainter& p, const QRect& plate, uint64_t seed, const PlateStyle& style);

}  // namespace look
