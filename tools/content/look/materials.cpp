/*
 * Builds the surfaces of a panel in two ways: noise written straight into an image's pixels, and
 * gradients, edges and shadows laid over it with a painter. BrushedSteel and GraphiteGrain do the
 * first, replacing what was in their area, so they must run before anything drawn on top.
 * PanelFace and BrushedPlate combine both ways, pixels first, then sheen, edge and outline. The
 * same seed, size and style give the same grain again.
 */
#include "look/materials.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

#include "look/internal.h"

namespace look {

// Runs forwards and then backwards, so that the streaks do not lean to one side. A smaller k gives
// longer streaks: at 0.035 a value's weight fades by 3.5% per pixel. With k = 0.5, {8, 0} becomes
// {4, 2}, then {2.5, 1}, before scaling.
void Streak(std::vector<double>& v, double k) {
  double acc = 0;
  for (double& x : v) acc = x = acc + k * (x - acc);
  acc = 0;
  for (auto it = v.rbegin(); it != v.rend(); ++it) acc = *it = acc + k * (*it - acc);
  double sq = 0;
  for (double x : v) sq += x * x;
  // Brings the row back to an RMS of 1, so k sets the length of the streaks and not their
  // contrast. An empty or all but flat row is left alone, which avoids dividing by zero.
  const double rms = std::sqrt(sq / std::max<size_t>(1, v.size()));
  if (rms > 1e-9)
    for (double& x : v) x /= rms;
}

void BrushedSteel(QImage& img, const QRect& area, uint64_t seed, QColor base, double grain) {
  // Clipping comes first, so the pixel writes below stay inside the image. The noise is laid out
  // over the clipped part, and an area hanging over the edge gets other streaks than a whole one.
  const QRect r = area.intersected(img.rect());
  if (r.isEmpty()) return;
  Rng rng(seed);
  const int w = r.width();
  // Neighbouring rows share part of their streaks, as a real brush drags
  // several scratches along together.
  std::vector<double> prev(w, 0.0);
  double prevRow = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    std::vector<double> streak(w);
    for (double& s : streak) s = rng.gauss();
    Streak(streak, 0.035);
    // prev holds the mixed row, not the raw one, so a streak lingers and fades: 45% of it is left
    // one row down, about 20% after two.
    for (int i = 0; i < w; ++i) streak[i] = 0.55 * streak[i] + 0.45 * prev[i];
    prev = streak;
    const double row = 0.6 * rng.gauss() + 0.4 * prevRow;
    prevRow = row;
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int i = 0; i < w; ++i) {
      // One factor for all three channels changes the brightness and keeps the hue. With grain 1,
      // row and streak both at 1 and no pixel noise, f is 1.095, and a channel of 150 becomes 164.
      const double f = 1.0 + grain * (0.045 * row + 0.05 * streak[i] + 0.018 * rng.gauss());
      line[r.left() + i] = qRgb(Clamp255(base.red() * f), Clamp255(base.green() * f), Clamp255(base.blue() * f));
    }
  }
}

void GraphiteGrain(QImage& img, const QRect& area, uint64_t seed, QColor base, double grain) {
  const QRect r = area.intersected(img.rect());
  if (r.isEmpty()) return;
  Rng rng(seed);
  // A coarse lattice of values, interpolated, gives the faint mottling of a
  // powder-coated face; fine per-pixel grain sits on top.
  const int cell = 24;
  // Two extra nodes keep ix + 1 and iy + 1 inside the lattice: at width 49 the last pixel has ix =
  // 2 and reads node 3, the last of 49 / 24 + 2 = 4.
  const int gw = r.width() / cell + 2, gh = r.height() / cell + 2;
  std::vector<double> lattice(size_t(gw) * gh);
  for (double& v : lattice) v = rng.symmetric();
  for (int y = 0; y < r.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(r.top() + y));
    const double fy = double(y) / cell;
    const int iy = int(fy);
    const double ty = fy - iy;
    for (int x = 0; x < r.width(); ++x) {
      const double fx = double(x) / cell;
      const int ix = int(fx);
      const double tx = fx - ix;
      auto L = [&](int a, int b) { return lattice[size_t(b) * gw + a]; };
      // Smoothstep weights flatten out at the nodes, so the cell borders do not show as creases.
      const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
      const double m = (L(ix, iy) * (1 - sx) + L(ix + 1, iy) * sx) * (1 - sy) +
                       (L(ix, iy + 1) * (1 - sx) + L(ix + 1, iy + 1) * sx) * sy;
      const double f = 1.0 + grain * (0.035 * m + 0.045 * rng.gauss());
      line[r.left() + x] = qRgb(Clamp255(base.red() * f), Clamp255(base.green() * f), Clamp255(base.blue() * f));
    }
  }
}

void PlateSheen(QPainter& p, const QRectF& r, double s) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0.0, QColor(255, 255, 255, Clamp255(38 * s)));
  g.setColorAt(0.35, QColor(255, 255, 255, Clamp255(10 * s)));
  g.setColorAt(0.6, QColor(0, 0, 0, 0));
  g.setColorAt(1.0, QColor(0, 0, 0, Clamp255(46 * s)));
  p.fillRect(r, g);
}

namespace {

// Strokes the whole outline with one diagonal gradient: first colours the top left, second the
// bottom right. In a square the other two corners fall at 0.5, where both colours are down to 30%
// of their alpha, so the change of side is hardly seen.
void EdgeStroke(QPainter& p, const QRectF& r, double radius, double width, QColor first, QColor second) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0.0, first);
  g.setColorAt(0.45, Alpha(first, first.alphaF() * 0.3));
  g.setColorAt(0.55, Alpha(second, second.alphaF() * 0.3));
  g.setColorAt(1.0, second);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(g), width));
  // Half the width inwards, so the stroke stays inside r.
  const double h = width / 2;
  p.drawRoundedRect(r.adjusted(h, h, -h, -h), radius, radius);
  p.restore();
}

}  // namespace

void RaisedEdge(QPainter& p, const QRectF& r, double radius, double width, double s) {
  EdgeStroke(p, r, radius, width, QColor(255, 255, 255, Clamp255(120 * s)), QColor(0, 0, 0, Clamp255(150 * s)));
}

// RaisedEdge with the light reversed: dark at the top left and bright at the bottom right reads as
// a hollow.
void SunkenEdge(QPainter& p, const QRectF& r, double radius, double width, double s) {
  EdgeStroke(p, r, radius, width, QColor(0, 0, 0, Clamp255(170 * s)), QColor(255, 255, 255, Clamp255(90 * s)));
}

void Socket(QPainter& p, const QRectF& inner, double radius, double ring) {
  const QRectF outer = inner.adjusted(-ring, -ring, ring, ring);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawRoundedRect(outer, radius + ring, radius + ring);
  p.restore();
  SunkenEdge(p, outer, radius + ring, std::max(1.0, ring * 0.8), 1.2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Without antialiasing, and grown to whole pixels, the hole is one flat colour with no blended
  // rim: 10.4 to 30.4 fills 10 to 31. Its corners are square whatever the radius.
  p.fillRect(inner.toAlignedRect(), kSocket);
  p.restore();
}

QImage PanelFace(int w, int h, uint64_t seed) {
  QImage img = Canvas(w, h, Qt::black);
  GraphiteGrain(img, img.rect(), seed, kGraphite);
  QPainter p;
  Begin(p, img);
  PlateSheen(p, QRectF(0, 0, w, h), 0.9);
  RaisedEdge(p, QRectF(0, 0, w, h), 3, 2.0, 1.0);
  p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset centres the pen on the outermost pixels, so the line is one crisp pixel
  // wide and covers the outer half of the 2 px edge.
  p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  p.end();
  return img;
}

void SteelBezel(QPainter& p, const QRectF& window, double t, double radius) {
  p.save();
  const QRectF outer = window.adjusted(-t, -t, t, t);
  QPainterPath ring;
  ring.addRoundedRect(outer, radius + t, radius + t);
  QPainterPath hole;
  hole.addRoundedRect(window, radius, radius);
  // With the hole cut out, the steel leaves the window's content untouched. The shifted shadow
  // does fall a little way into its top and left, so that content has to be drawn before the
  // bezel.
  ring = ring.subtracted(hole);
  // Drop shadow of the raised ring.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawPath(ring.translated(1.0, 1.6));
  QLinearGradient g(outer.topLeft(), outer.bottomRight());
  g.setColorAt(0.0, QColor(226, 227, 228));
  g.setColorAt(0.45, QColor(160, 162, 165));
  g.setColorAt(0.55, QColor(140, 142, 146));
  g.setColorAt(1.0, QColor(78, 79, 83));
  p.setBrush(g);
  p.drawPath(ring);
  // Chamfer into the window: dark on the lit side, bright on the far side.
  QLinearGradient ch(window.topLeft(), window.bottomRight());
  ch.setColorAt(0.0, QColor(40, 40, 42));
  ch.setColorAt(1.0, QColor(235, 235, 235));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(ch), 1.0));
  // Half a pixel outwards, so the 1 px line lies on the ring and not on the window.
  p.drawRoundedRect(window.adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5, radius + 0.5);
  p.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
  p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), radius + t, radius + t);
  p.restore();
}

// Draws one line per whole pixel of depth, fading inwards: depth 4 gives alphas of 150, 113, 75
// and 38 along the top, and 70% of that down the left. Below a depth of 1 nothing is drawn.
void InnerShadow(QPainter& p, const QRectF& r, double radius, double depth) {
  p.save();
  // Trims the line ends, which the pen's default square caps carry half a pixel past r.
  p.setClipRect(r);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < int(depth); ++i) {
    const double a = 150.0 * (1.0 - double(i) / depth);
    p.setPen(QPen(QColor(0, 0, 0, Clamp255(a)), 1.0));
    // Light from the upper left: the shadow sits along the top and left.
    p.drawLine(QPointF(r.left(), r.top() + i + 0.5), QPointF(r.right(), r.top() + i + 0.5));
    p.setPen(QPen(QColor(0, 0, 0, Clamp255(a * 0.7)), 1.0));
    p.drawLine(QPointF(r.left() + i + 0.5, r.top()), QPointF(r.left() + i + 0.5, r.bottom()));
  }
  (void)radius;
  p.restore();
}

void RaisedBlock(QPainter& p, const QRectF& r, double radius, const QBrush& face, const Drop& drop) {
  p.save();
  p.setPen(Qt::NoPen);
  if (drop.alpha > 0) {
    const double s = drop.spread;
    p.setBrush(QColor(0, 0, 0, drop.alpha));
    // The radius grows with the spread, so the shadow's corners stay concentric with those of the
    // block.
    p.drawRoundedRect(r.translated(drop.offset).adjusted(-s, -s, s, s), radius + s, radius + s);
  }
  p.setBrush(face);
  p.drawRoundedRect(r, radius, radius);
  p.restore();
}

void RaisedDisc(QPainter& p, QPointF c, double r, const QBrush& face, const Drop& drop) {
  p.save();
  p.setPen(Qt::NoPen);
  if (drop.alpha > 0) {
    p.setBrush(QColor(0, 0, 0, drop.alpha));
    p.drawEllipse(c + drop.offset, r + drop.spread, r + drop.spread);
  }
  p.setBrush(face);
  p.drawEllipse(c, r, r);
  p.restore();
}

void Recess(QPainter& p, const QRectF& r, double radius, QColor floor, double strength) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(floor);
  p.drawRoundedRect(r, radius, radius);
  p.restore();
  // The edge runs from 1 px outside r to 0.2 px inside it, so a recess needs a pixel of free space
  // around it and keeps nearly all of its floor.
  SunkenEdge(p, r.adjusted(-1, -1, 1, 1), radius + 0.5, 1.2, strength);
}

// p must be painting on img. It is ended while BrushedSteel writes the pixels and begun anew
// afterwards, so any transform, clip, pen or saved state the caller had set is gone on return.
void BrushedPlate(QImage& img, QPainter& p, const QRect& plate, uint64_t seed, const PlateStyle& st) {
  p.end();
  BrushedSteel(img, plate, seed, st.steel);
  Begin(p, img);
  // The steel fills the full rectangle, so its four corners are painted over in the socket's
  // colour to make the plate look rounded.
  if (st.inSocket) {
    QPainterPath outside;
    outside.addRect(QRectF(plate));
    QPainterPath inside;
    inside.addRoundedRect(QRectF(plate), st.radius, st.radius);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kSocket);
    p.drawPath(outside.subtracted(inside));
    p.restore();
  }
  PlateSheen(p, plate, st.sheen);
  RaisedEdge(p, plate, st.radius, st.edge, 1.2);
  // outline is the alpha of the dark line, and 0 leaves it out. It comes last, to lie over the
  // bright edge.
  if (st.outline > 0) {
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, st.outline), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(plate).adjusted(0.5, 0.5, -0.5, -0.5), st.radius, st.radius);
    p.restore();
  }
}

}  // namespace look
