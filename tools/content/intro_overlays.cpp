// The two overlays of the intro: a bare circuit board and the cover plate
// over it, keyed out to their rounded outlines.

#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

// The alpha byte is 0xFF, so a pixel may be compared with this value only after its own alpha byte
// has been forced to 0xFF, as KeyOut does.
constexpr QRgb kLime = 0xFF00FF00;

// Everything outside the rounded outline becomes exact lime (the window's
// colour key), hard-edged; nothing inside may be exact lime.
QImage KeyOut(const QImage& art, double radius) {
  // The conversion gives a copy with four bytes per pixel, which is what lets the loop treat each
  // scan line as an array of QRgb. The caller's picture stays as it was.
  QImage img = art.convertToFormat(QImage::Format_RGB32);
  const double w = img.width(), h = img.height();
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The nearest point of the rectangle inset by the radius. Along a straight side only one
      // coordinate moves, in a corner both do. The radius must not exceed half the shorter side,
      // or the clamp's lower bound passes its upper one.
      const double cx = std::clamp(px, radius, w - radius), cy = std::clamp(py, radius, h - radius);
      // With radius 16, pixel (0,0) is measured from (0.5,0.5) to (16,16), a distance of 21.9, so
      // it is cut away. Pixel (5,5) gives 14.8 and stays, and so does (0,100), at 15.5 from the
      // inset edge.
      const bool inside = std::hypot(px - cx, py - cy) <= radius;
      // Art that happens to be pure lime is moved one step of green to 254. Otherwise that spot
      // would turn into a hole in the middle of the overlay.
      if (!inside)
        line[x] = kLime;
      else if ((line[x] | 0xFF000000) == kLime)
        line[x] = qRgb(0, 254, 0);
    }
  }
  return img;
}

// Silkscreen and chip markings of the period.
const char* kChipNames[] = {"К155ЛА3", "К155ТМ2", "К561ИЕ10", "К140УД7", "К155ИЕ5", "КР580ВИ53", "К561ЛН2",
                            "К155ЛН1", "КР1006ВИ1", "К174УН7"};

void Dip(QPainter& p, QPointF at, int pins, bool vertical, const QString& name, Rng& rng) {
  const double pitch = 7.6;
  const double len = pins / 2 * pitch + 4, wid = 20;
  const QRectF body = vertical ? QRectF(at.x(), at.y(), wid, len) : QRectF(at.x(), at.y(), len, wid);
  p.save();
  // Legs: tinned pins either side.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < pins / 2; ++i) {
    // The margin of 2 plus half a pitch centres the row: with seven legs a side the first sits 5.8
    // from one end and the last 5.8 from the other.
    const double o = 2 + pitch * (i + 0.5);
    p.setBrush(QColor(200, 200, 196));
    if (vertical) {
      p.drawRect(QRectF(body.left() - 4, body.top() + o - 1.5, 4, 3));
      p.drawRect(QRectF(body.right(), body.top() + o - 1.5, 4, 3));
    } else {
      p.drawRect(QRectF(body.left() + o - 1.5, body.top() - 4, 3, 4));
      p.drawRect(QRectF(body.left() + o - 1.5, body.bottom(), 3, 4));
    }
  }
  // Painted after the legs, so the drop shadow falls over the inner part of the lower or
  // right-hand ones and seats them under the body.
  RaisedBlock(p, body, 1.5,
              Linear(body.topLeft(), body.bottomRight(), {{0.0, QColor(52, 52, 56)}, {1.0, QColor(18, 18, 20)}}),
              {{1.5, 2}, 120});
  // Notch and pin-1 dot.
  p.setBrush(QColor(10, 10, 12));
  if (vertical)
    p.drawEllipse(QPointF(body.center().x(), body.top()), 3, 2.5);
  else
    p.drawEllipse(QPointF(body.left(), body.center().y()), 2.5, 3);
  p.setPen(QColor(210, 210, 200));
  p.setFont(Sans(8));
  p.save();
  // With the origin at the body's centre, the same two text rectangles serve both directions; a
  // vertical chip only needs the quarter turn. The inner save is undone before the outer one.
  p.translate(body.center());
  if (vertical) p.rotate(90);
  const double tw = vertical ? body.height() : body.width();
  p.drawText(QRectF(-tw / 2, -8, tw, 9), Qt::AlignCenter, name);
  p.setPen(QColor(160, 160, 150));
  p.setFont(Sans(6));
  // Takes one number from the caller's generator for each chip, so adding or dropping a chip
  // shifts the random choices made after it.
  p.drawText(QRectF(-tw / 2, 0, tw, 8), Qt::AlignCenter, QString::number(8400 + rng.range(0, 99)));
  p.restore();
  p.restore();
}

// The point is the top left corner of the body, not of the whole part: the leads reach 5 further
// at both ends, so a vertical one covers 28 pixels from 5 above the point.
void Resistor(QPainter& p, QPointF a, bool vertical, Rng& rng) {
  const QSizeF sz = vertical ? QSizeF(6, 18) : QSizeF(18, 6);
  const QRectF body(a, sz);
  p.save();
  p.setPen(QPen(QColor(190, 190, 186), 1.2));
  if (vertical)
    p.drawLine(QPointF(body.center().x(), body.top() - 5), QPointF(body.center().x(), body.bottom() + 5));
  else
    p.drawLine(QPointF(body.left() - 5, body.center().y()), QPointF(body.right() + 5, body.center().y()));
  p.setPen(Qt::NoPen);
  // The shading runs across the short side, light to dark, which makes the flat rectangle read as
  // a cylinder.
  QLinearGradient g(vertical ? body.topLeft() : body.topLeft(), vertical ? body.topRight() : body.bottomLeft());
  g.setColorAt(0.0, QColor(236, 212, 160));
  g.setColorAt(0.5, QColor(196, 168, 118));
  g.setColorAt(1.0, QColor(120, 98, 64));
  p.setBrush(g);
  p.drawRoundedRect(body, 2.5, 2.5);
  static const QColor bands[] = {QColor(150, 30, 24), QColor(20, 20, 20), QColor(220, 120, 30), QColor(120, 70, 30),
                                 QColor(200, 170, 40), QColor(60, 120, 60)};
  for (int i = 0; i < 3; ++i) {
    // Each band takes its own draw, so colours may repeat. The bands start 3, 7 and 11 along the
    // body and end by 13 of its 18, leaving the far end plain.
    p.setBrush(bands[rng.range(0, 5)]);
    if (vertical)
      p.drawRect(QRectF(body.left(), body.top() + 3 + i * 4, body.width(), 2));
    else
      p.drawRect(QRectF(body.left() + 3 + i * 4, body.top(), 2, body.height()));
  }
  p.restore();
}

void Electrolytic(QPainter& p, QPointF c, double r) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.3);
  g.setColorAt(0.0, QColor(120, 140, 200));
  g.setColorAt(0.7, QColor(40, 56, 120));
  g.setColorAt(1.0, QColor(16, 22, 50));
  RaisedDisc(p, c, r, g, {{1.5, 2}, 120});
  // Aluminium top with its vent cross.
  QRadialGradient top(c + QPointF(-r * 0.2, -r * 0.25), r * 0.8);
  top.setColorAt(0.0, QColor(230, 230, 232));
  top.setColorAt(1.0, QColor(130, 132, 136));
  p.setBrush(top);
  p.drawEllipse(c, r * 0.72, r * 0.72);
  p.setPen(QPen(QColor(70, 70, 74), 1.0));
  p.drawLine(c + QPointF(-r * 0.5, 0), c + QPointF(r * 0.5, 0));
  p.drawLine(c + QPointF(0, -r * 0.5), c + QPointF(0, r * 0.5));
  // Minus stripe.
  p.setPen(QPen(QColor(220, 220, 230, 180), 2.0));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so this
  // runs from 200 to 250 degrees, at the lower left. The rectangle is inset by 1 to keep the
  // 2-wide stroke inside the can.
  p.drawArc(QRectF(c.x() - r + 1, c.y() - r + 1, 2 * r - 2, 2 * r - 2), 200 * 16, 50 * 16);
  p.restore();
}

void Pad(QPainter& p, QPointF c, double r) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.4);
  g.setColorAt(0.0, QColor(240, 240, 236));
  g.setColorAt(1.0, QColor(130, 130, 124));
  p.setBrush(g);
  p.drawEllipse(c, r, r);
  p.setBrush(QColor(20, 40, 24));
  p.drawEllipse(c, r * 0.38, r * 0.38);
  p.restore();
}

// Paints from the bottom up: substrate, traces, pads, chips, loose parts, holes, lettering, then
// the cut to shape. One generator serves traces, chips and resistors in turn, so a draw added
// early changes every random choice after it.
QImage Board() {
  const int W = 430, H = 839;
  QImage img = Canvas(W, H, Qt::black);
  // The grain is written straight into the pixels and overwrites what is there, so it has to come
  // before the painter opens and anything is drawn.
  GraphiteGrain(img, img.rect(), 201, QColor(34, 92, 52), 0.8);
  QPainter p;
  Begin(p, img);
  Rng rng(202);
  const QColor trace(56, 134, 72);
  const QColor traceEdge(26, 70, 38);
  // Traces: Manhattan runs with 45-degree corners, as a layout tool draws them.
  auto run = [&](QPointF a, QPointF b, double w) {
    QPainterPath path(a);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    // The diagonal covers the smaller of the two distances. From (0,0) to (100,40) the path goes
    // (30,0), (70,40), (100,40). When one distance is zero, as for the bus lines and rails below,
    // the diagonal vanishes and the run is straight.
    const double d = std::min(std::abs(dx), std::abs(dy));
    const QPointF mid1(a.x() + (std::abs(dx) - d) * (dx > 0 ? 1 : -1) * 0.5, a.y());
    const QPointF mid2(mid1.x() + d * (dx > 0 ? 1 : -1), mid1.y() + d * (dy > 0 ? 1 : -1));
    path.lineTo(mid1);
    path.lineTo(mid2);
    path.lineTo(QPointF(b.x(), mid2.y()));
    path.lineTo(b);
    p.setBrush(Qt::NoBrush);
    // The dark stroke is 1.2 wider and goes first, so the trace on top leaves a rim of 0.6 showing
    // along both sides.
    p.setPen(QPen(traceEdge, w + 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(trace, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  };
  // Bus lines down both sides.
  for (int i = 0; i < 6; ++i) {
    const double x = 18 + i * 5;
    run(QPointF(x, 30), QPointF(x, H - 30), 1.6);
    run(QPointF(W - 18 - i * 5, 30), QPointF(W - 18 - i * 5, H - 30), 1.6);
  }
  // Power rails, wide.
  run(QPointF(60, 24), QPointF(W - 60, 24), 5);
  run(QPointF(60, H - 24), QPointF(W - 60, H - 24), 5);
  // Chips on a grid, all facing one way, as an assembly line places them.
  const double pitch = 7.6;
  std::vector<std::vector<QRectF>> rows(7);
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 3; ++col) {
      // Leaves slots 4, 9, 14 and 19 of the 21 empty, so the grid looks less regular. Seventeen
      // chips remain and no row has fewer than two.
      if ((row * 3 + col) % 5 == 4) continue;
      const int pins = (row + col) % 3 == 0 ? 16 : 14;
      rows[size_t(row)].push_back(QRectF(64 + col * 118, 66 + row * 106, pins / 2 * pitch + 4, 20));
    }
  // Repeats the leg offset used in Dip; traces and pads meet the legs only while the two formulas
  // agree.
  auto pinX = [&](const QRectF& chip, int i) { return chip.left() + 2 + pitch * (i + 0.5); };
  // Traces leave a chip's lower pins, run along the channel below it and
  // climb to a pin of a chip in the next row; corners cut at 45 degrees.
  for (size_t r = 0; r < rows.size(); ++r) {
    // Counts over the whole row rather than per chip, so traces from neighbouring chips get
    // different lanes until the count wraps.
    int lane = 0;
    for (const QRectF& chip : rows[r]) {
      // Recovers the legs per side from the stored width, (57.2 - 4) / 7.6 = 7. Rounding is needed
      // because the division may land just below the whole number.
      const int n = int(std::lround((chip.width() - 4) / pitch));
      for (int i = 0; i < n; ++i) {
        if (rng.uniform() > 0.6) continue;
        const double px = pinX(chip, i), py = chip.bottom() + 4;
        // Fifteen lanes are all the channel can take. The lowest lies 12 + 14 * 4.6 = 76.4 below
        // the chip and its corner ends at 79.4, while the legs of the next row begin at 82.
        const double ly = chip.bottom() + 12 + (lane++ % 15) * 4.6;
        double tx, ty;
        bool via = false;
        if (r + 1 < rows.size() && !rows[r + 1].empty()) {
          const QRectF& to = rows[r + 1][size_t(rng.range(0, int(rows[r + 1].size()) - 1))];
          tx = pinX(to, rng.range(0, int(std::lround((to.width() - 4) / pitch)) - 1));
          ty = to.top() - 4;
        } else {
          // The last row has no chip below it, so its traces run sideways to a random column and
          // end in a pad instead of climbing to a pin.
          tx = rng.range(60, W - 60);
          ty = ly;
          via = true;
        }
        // The sign of the sideways direction, which turns both 3-pixel corner cuts the right way
        // for traces running left or right.
        const double s = tx >= px ? 1 : -1;
        QPainterPath path(QPointF(px, py));
        path.lineTo(px, ly - 3);
        path.lineTo(px + 3 * s, ly);
        path.lineTo(tx - 3 * s, ly);
        if (!via) {
          path.lineTo(tx, ly + 3);
          path.lineTo(tx, ty);
        }
        const double w = rng.uniform() < 0.15 ? 2.6 : 1.5;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(traceEdge, w + 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        p.setPen(QPen(trace, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        if (via) Pad(p, QPointF(tx - 3 * s, ly), 2.4);
      }
    }
  }
  // Solder pads under every leg, then the chips.
  int k = 0;
  for (size_t r = 0; r < rows.size(); ++r)
    for (const QRectF& chip : rows[r]) {
      const int n = int(std::lround((chip.width() - 4) / pitch));
      for (int i = 0; i < n; ++i) {
        Pad(p, QPointF(pinX(chip, i), chip.top() - 3), 2.6);
        Pad(p, QPointF(pinX(chip, i), chip.bottom() + 3), 2.6);
      }
      // The counter picks the name before it is increased and the label after, so the first chip
      // takes name 0 and reads D1. Names repeat from the eleventh chip on.
      Dip(p, chip.topLeft(), n * 2, false, QString::fromUtf8(kChipNames[k++ % 10]), rng);
      p.setPen(QColor(230, 230, 220));
      p.setFont(Sans(8));
      p.drawText(chip.topLeft() + QPointF(-14, 14), QStringLiteral("D%1").arg(k));
    }
  // Resistors stand in neat rows in the channels, electrolytics by the rails.
  int rn = 0;
  // Visits rows 0, 2 and 4, the last row having no channel below it, which gives fifteen
  // resistors. They stand 38 below the chips' lower edge and cover the traces there.
  for (size_t r = 0; r + 1 < rows.size(); r += 2) {
    const double y = 66 + r * 106 + 58;
    for (int j = 0; j < 5; ++j) {
      const QPointF at(288 + j * 16, y);
      Resistor(p, at, true, rng);
      p.setPen(QColor(230, 230, 220));
      p.setFont(Sans(7));
      p.drawText(at + QPointF(-2, -7), QStringLiteral("R%1").arg(++rn));
    }
  }
  // Even ones stand at x = 378 and odd ones at 56, with radii cycling through 9, 10 and 11.
  for (int i = 0; i < 7; ++i) Electrolytic(p, QPointF(i % 2 ? 56 : W - 52, 130 + i * 95), 9 + (i % 3));
  // Quartz crystal.
  {
    const QRectF q(300, 742, 34, 14);
    QLinearGradient g(q.topLeft(), q.bottomLeft());
    g.setColorAt(0, QColor(240, 240, 240));
    g.setColorAt(1, QColor(120, 120, 124));
    p.setPen(QPen(QColor(60, 60, 64), 0.8));
    p.setBrush(g);
    p.drawRoundedRect(q, 7, 7);
    p.setPen(QColor(40, 40, 40));
    p.setFont(Sans(7));
    p.drawText(q, Qt::AlignCenter, QString::fromUtf8("4,000МГц"));
  }
  // Mounting holes with their copper rings.
  for (QPointF c : {QPointF(22, 22), QPointF(W - 22, 22), QPointF(22, H - 22), QPointF(W - 22, H - 22)}) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 150, 80));
    p.drawEllipse(c, 9, 9);
    p.setBrush(QColor(14, 14, 14));
    p.drawEllipse(c, 5, 5);
  }
  // Silkscreen title of the board.
  p.setPen(QColor(235, 235, 225));
  p.setFont(Sans(11, true));
  p.drawText(QRectF(40, H - 54, 260, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("ОРВ-2  плата генератора  ВЕР. 2.0"));
  // The painter must let go of the image before KeyOut reads its pixels.
  p.end();
  return KeyOut(img, 16);
}

// Has the same size and corner radius as Board, so the two cut outlines coincide when one lies
// over the other. Change them together.
QImage Cover() {
  const int W = 430, H = 839;
  QImage img = Canvas(W, H, Qt::black);
  BrushedSteel(img, img.rect(), 301, QColor(170, 172, 175));
  QPainter p;
  Begin(p, img);
  PlateSheen(p, QRectF(0, 0, W, H), 1.2);
  // Stamped stiffening rib around the plate.
  RaisedEdge(p, QRectF(14, 14, W - 28, H - 28), 12, 2.5, 0.9);
  SunkenEdge(p, QRectF(20, 20, W - 40, H - 40), 9, 1.5, 0.8);
  // Ventilation louvres at top and bottom.
  for (int band = 0; band < 2; ++band) {
    // Nine slots 13 apart take up 110 pixels, so the bands cover 70 to 180 and 649 to 759.
    const double y0 = band == 0 ? 70 : H - 190;
    for (int i = 0; i < 9; ++i) Recess(p, QRectF(70, y0 + i * 13, W - 140, 6), 3, QColor(12, 12, 14), 1.3);
  }
  // Name plate.
  const QRectF plate(95, 330, 240, 120);
  RaisedBlock(p, plate, 6,
              Linear(plate.topLeft(), plate.bottomLeft(), {{0.0, QColor(58, 58, 62)}, {1.0, QColor(30, 30, 32)}}),
              {{2, 3}, 90});
  RaisedEdge(p, plate, 6, 1.5, 1.2);
  ChromeTitle(p, QPointF(plate.left() + 26, plate.top() + 56), QStringLiteral("Orvanta"), Sans(40, true));
  Engraved(p, QRectF(plate.left(), plate.top() + 66, plate.width(), 18), Qt::AlignCenter,
           QString::fromUtf8("аудиовизуальная психокоррекция"), Sans(12));
  Engraved(p, QRectF(plate.left(), plate.top() + 88, plate.width(), 18), Qt::AlignCenter,
           QString::fromUtf8("зав. №  020104        v2.0 SP1"), Sans(10));
  // A list of four angles selects the overload with fixed slot directions, so these screws use no
  // random numbers.
  CornerScrews(p, plate, 9, 3.2, {30, 80, 120, 10});
  // Quality inspector's stamp.
  {
    p.save();
    // Moving the origin before turning makes the stamp lean about its own centre; the other order
    // would swing it around the corner of the plate.
    p.translate(330, 560);
    p.rotate(-12);
    p.setPen(QPen(QColor(60, 70, 150, 150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 22, 22);
    p.setFont(Sans(12, true));
    p.drawText(QRectF(-22, -9, 44, 18), Qt::AlignCenter, QString::fromUtf8("ОТК"));
    p.setFont(Sans(7));
    p.drawText(QRectF(-22, 6, 44, 10), Qt::AlignCenter, QStringLiteral("7"));
    p.restore();
  }
  Rng rng(302);
  // The middle pair needs 2.0, since whole-number division of 839 would lose half a pixel. At 30
  // from the border the countersinks, 8.1 in radius, just clear the rib's inner edge at 21.5.
  const QPointF screws[] = {{30, 30}, {W - 30, 30}, {30, H - 30}, {W - 30, H - 30}, {30, H / 2.0}, {W - 30, H / 2.0}};
  for (const QPointF& c : screws) Screw(p, c, 6, rng.uniform() * 180, true);
  p.end();
  return KeyOut(img, 16);
}

}  // namespace

// The two pictures use separate seeds and share no state, so a change to one cannot alter the
// texture of the other.
void GenerateIntroOverlays(ContentSink& out) {
  out.Picture("Textures\\Gen\\board.png", Board());
  out.Picture("Textures\\Gen\\cover.png", Cover());
}
