// A gold pocket watch on its chain.

#include "pendulum/scene.h"

#include <QRadialGradient>

#include <cmath>

#include "look.h"

namespace pendulum {

using namespace look;

namespace watch {

// Lengths run down the hanging watch in its own frame, with y growing away from the pivot. The
// case's top edge lies at kLength - kR = 380, and the parts above it are placed from that edge, so
// they follow if the case is moved or resized.
constexpr double kLength = 482;  // pivot to the centre of the case
constexpr double kR = 102;       // case
constexpr double kDial = 0.79 * kR;
constexpr double kBowTop = kLength - kR - 65;

// The silhouette from which the caller makes the cast shadow, in the same unrotated frame as the
// drawing. It is simpler than the watch itself: the chain is one straight strip, the bow an
// ellipse, and neck and crown share a box that reaches 3 into the case.
QPainterPath Outline() {
  QPainterPath chain;
  chain.moveTo(0, 0);
  chain.lineTo(0, kBowTop + 4);
  QPainterPath out = Stroke(chain, 10);
  QPainterPath bow;
  bow.addEllipse(QPointF(0, kLength - kR - 36), 31, 27);
  out.addPath(Stroke(bow, 6));
  out.addRect(QRectF(-17, kLength - kR - 47, 34, 50));
  out.addEllipse(QPointF(0, kLength), kR, kR);
  return out.simplified();
}

// Gold wire of round section along `path`: lit across by the softbox, with
// a fine highlight on the side towards it and shade on the far side.
void RoundWire(QPainter& p, const QPainterPath& path, double width, double deg) {
  // Turning the light's direction into the swung frame keeps the highlight on the side facing the
  // softbox at every angle. Only the direction matters below, hence the division by its length.
  QPointF l = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg);
  l /= std::hypot(l.x(), l.y());
  const QPainterPath body = Stroke(path, width);
  const QRectF b = body.boundingRect();
  p.setPen(QPen(QColor(46, 28, 6, 190), 0.7));
  p.setBrush(LitAcross(b.center(), std::max(b.width(), b.height()) / 2, deg, GoldStops()));
  p.drawPath(body);
  p.save();
  // The shade needs this clip. At width 6 it is centred 2.52 off the axis and is 2.1 wide, so it
  // reaches 3.57, past the wire's edge at 3.
  p.setClipPath(body);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(60, 36, 8, 120), width * 0.35, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path.translated(-l * width * 0.42));
  p.setPen(QPen(QColor(255, 246, 206, 190), std::max(0.9, width * 0.22), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path.translated(l * width * 0.25));
  p.restore();
}

// Fits a whole number of links between the pivot and the bow by shrinking the spacing from 16.
// With end = 318 that gives ceil(292 / 16) + 1 = 20 links at a pitch of 15.37. The first link's
// top is at 0 and the last one's foot at 318, on the centre line of the bow's wire.
void Chain(QPainter& p, double deg) {
  const double end = kBowTop + 3;
  constexpr double kLink = 26, kWire = 3.0;
  const int links = int(std::ceil((end - kLink) / 16.0)) + 1;
  const double pitch = (end - kLink) / (links - 1);
  // Edge-on links first so the face-on rings seem to pass round them.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < links; ++i) {
      const bool faceOn = i % 2 == 1;
      if (faceOn != (pass == 1)) continue;
      const double y = kLink / 2 + i * pitch;
      QPainterPath wire;
      if (faceOn) {
        wire.addEllipse(QPointF(0, y), 5.6, (kLink - kWire) / 2);
      } else {
        wire.moveTo(0, y - (kLink - kWire) / 2 + 1);
        wire.lineTo(0, y + (kLink - kWire) / 2 - 1);
      }
      RoundWire(p, wire, faceOn ? kWire : kWire + 1.4, deg);
    }
}

// Paints from the case upwards, each part overlapping its neighbour: the neck runs 6 below the
// case's edge, where Case later covers it, and the crown starts 1 below the neck's top. The bow
// comes last so that its ends lie over the neck.
void BowAndCrown(QPainter& p, double deg) {
  const double top = kLength - kR;  // where the case's edge meets the pendant
  // Pendant neck, then the knurled crown and its button.
  p.setPen(QPen(QColor(60, 38, 10, 160), 0.8));
  p.setBrush(Cylinder(-10, 10, deg, QColor(255, 232, 160), QColor(196, 150, 66), QColor(90, 60, 18)));
  p.drawRoundedRect(QRectF(-10, top - 18, 20, 24), 3, 3);
  const QRectF crown(-17, top - 40, 34, 23);
  p.setBrush(Cylinder(crown.left(), crown.right(), deg, QColor(255, 236, 170), QColor(204, 158, 70),
                      QColor(84, 56, 16)));
  p.drawRoundedRect(crown, 5, 5);
  // Each ridge is a dark line with a light one 1.2 to its right. The last dark line falls at 14.8
  // and its partner at 16, still inside the crown's edge at 17.
  for (double x = crown.left() + 3; x < crown.right() - 2; x += 3.2) {
    p.setPen(QPen(QColor(70, 44, 10, 140), 1.0));
    p.drawLine(QPointF(x, crown.top() + 2.5), QPointF(x, crown.bottom() - 2.5));
    p.setPen(QPen(QColor(255, 240, 190, 70), 0.8));
    p.drawLine(QPointF(x + 1.2, crown.top() + 2.5), QPointF(x + 1.2, crown.bottom() - 2.5));
  }
  p.setPen(QPen(QColor(60, 38, 10, 160), 0.8));
  p.setBrush(Cylinder(-7, 7, deg, QColor(255, 236, 170), QColor(204, 158, 70), QColor(84, 56, 16)));
  p.drawRoundedRect(QRectF(-7, top - 47, 14, 9), 3, 3);

  // The bow: a loop over the crown, its ends pinned into the pendant.
  QPainterPath bow;
  bow.moveTo(-10, top - 11);
  bow.cubicTo(-38, top - 14, -36, top - 62, 0, top - 62);
  bow.cubicTo(36, top - 62, 38, top - 14, 10, top - 11);
  RoundWire(p, bow, 6, deg);
  // The pins sit exactly on the two ends of the bow's curve, at 10 either side and 11 above the
  // case, and hide where the wire stops.
  for (double side : {-1.0, 1.0}) {
    p.setPen(QPen(QColor(60, 38, 10, 160), 0.6));
    p.setBrush(LitAcross(QPointF(side * 10, top - 11), 3, deg, GoldStops()));
    p.drawEllipse(QPointF(side * 10, top - 11), 3, 3);
  }
}

// The case's front: a rounded outer edge, a groove and a bezel round the glass.
void Case(QImage& img, QPointF c) {
  // Works pixel by pixel on the image: the distance from the centre picks a surface tilt, and the
  // metal is shaded from the resulting normal. The dial's area is skipped, as Dial paints it
  // afterwards.
  ForDisc(img, c, kR, [&](int x, int y, double dx, double dy, double d) {
    const double rho = d / kR;
    if (rho < kDial / kR - 0.01) return;
    double tilt, shade = 1.0;
    if (rho < 0.83) {
      tilt = -0.6;  // the bezel rising from the glass
    } else if (rho < 0.875) {
      // Turns the slope evenly from -0.6 to 0.6 across the bezel's crest, passing through 0 at rho
      // = 0.8525, so the ridge looks rounded and not creased.
      tilt = -0.6 + (rho - 0.83) / 0.045 * 1.2;
    } else if (rho < 0.895) {
      tilt = 0.7;
      shade = 0.45;  // groove
    } else {
      const double t = (rho - 0.895) / 0.105;
      tilt = -0.15 + t * 1.55;
    }
    const V3 n = Tilted(dx, dy, d, tilt);
    // The last argument falls to 0 at both edges of the ring, at d = 102.5 outside and d = 80.08
    // inside. Dial's disc reaches 81.18 and so covers the inner fade.
    Put(img, x, y, ShadeMetal(n, {x + 0.5, y + 0.5, 0}, kGold) * shade,
        std::min(kR + 0.5 - d, d - (kDial - 0.5)));
  });
}

// Hour 0 and hour 12 both give XII; h must not be negative. Four is written IIII, as is usual on
// clock dials.
QString Roman(int h) {
  static const char* const kNames[] = {"XII", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "IX", "X", "XI"};
  return QString::fromLatin1(kNames[h % 12]);
}

// Drawn pointing up with its axis at the origin, so that rotating it by a clock angle places it.
// The small last rectangle bridges the ring's top at -42.2 and the foot of the tip at -41.5.
QPainterPath HourHand() {
  QPainterPath h;
  h.addEllipse(QPointF(0, 0), 5, 5);
  h.addRect(QRectF(-1.7, -31, 3.4, 33));
  QPainterPath moon;
  moon.addEllipse(QPointF(0, -36), 6.2, 6.2);
  QPainterPath hole;
  hole.addEllipse(QPointF(0, -36), 3.6, 3.6);
  h.addPath(moon.subtracted(hole));
  QPainterPath tip;
  tip.moveTo(-1.8, -41.5);
  tip.lineTo(0, -50);
  tip.lineTo(1.8, -41.5);
  tip.closeSubpath();
  h.addPath(tip);
  h.addRect(QRectF(-1.1, -42.5, 2.2, 2));
  return h.simplified();
}

// Built like the hour hand, but its tip reaches 74, between the minute track's circles at 70 and
// 76.
QPainterPath MinuteHand() {
  QPainterPath h;
  h.addEllipse(QPointF(0, 0), 4, 4);
  QPainterPath shaft;
  shaft.moveTo(-1.5, 0);
  shaft.lineTo(-0.9, -57);
  shaft.lineTo(0.9, -57);
  shaft.lineTo(1.5, 0);
  shaft.closeSubpath();
  h.addPath(shaft);
  QPainterPath moon;
  moon.addEllipse(QPointF(0, -61), 4.6, 4.6);
  QPainterPath hole;
  hole.addEllipse(QPointF(0, -61), 2.7, 2.7);
  h.addPath(moon.subtracted(hole));
  QPainterPath tip;
  tip.moveTo(-1.2, -65);
  tip.lineTo(0, -74);
  tip.lineTo(1.2, -65);
  tip.closeSubpath();
  h.addPath(tip);
  return h.simplified();
}

// Dial and hands in the pendulum's own frame (they turn with it).
void Dial(QPainter& p, double deg) {
  // Case has to be painted before this, since the disc is 0.6 larger than the dial to overlap the
  // bezel's inner edge.
  const QPointF c(0, kLength);
  QRadialGradient face(c, kDial);
  face.setColorAt(0, QColor(250, 244, 226));
  face.setColorAt(0.8, QColor(242, 233, 210));
  face.setColorAt(1, QColor(214, 200, 168));
  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawEllipse(c, kDial + 0.6, kDial + 0.6);

  const QColor ink(34, 30, 28);
  p.save();
  p.translate(c);
  // The minute track: two fine circles with a tick per minute between them.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 0.9));
  p.drawEllipse(QPointF(0, 0), 76, 76);
  p.drawEllipse(QPointF(0, 0), 70, 70);
  for (int i = 0; i < 60; ++i) {
    p.save();
    p.rotate(i * 6);
    if (i % 5 == 0) {
      p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(0, -70), QPointF(0, -76));
    } else {
      p.setPen(QPen(ink, 0.9, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(0, -70), QPointF(0, -76));
    }
    p.restore();
  }
  const QFont f = Serif(17);
  p.setFont(f);
  p.setPen(ink);
  for (int h = 0; h < 12; ++h) {
    if (h == 6) continue;  // the small seconds dial sits there
    p.save();
    // Turning the painter before drawing at the top makes each numeral stand with its foot towards
    // the centre.
    p.rotate(h * 30);
    p.drawText(QRectF(-24, -69, 48, 20), Qt::AlignCenter, Roman(h));
    p.restore();
  }
  // Small seconds.
  const QPointF sc(0, 36);
  p.setBrush(QColor(236, 227, 204));
  p.setPen(QPen(ink, 0.8));
  p.drawEllipse(sc, 15, 15);
  for (int i = 0; i < 12; ++i) {
    // The angle starts at the top and runs clockwise, because y grows downwards. Every third mark
    // starts further in and is thicker.
    const double a = i * kPi / 6;
    const double r0 = i % 3 == 0 ? 10.5 : 12.5;
    p.setPen(QPen(ink, i % 3 == 0 ? 1.3 : 0.8));
    p.drawLine(sc + QPointF(std::sin(a) * r0, -std::cos(a) * r0), sc + QPointF(std::sin(a) * 14.5, -std::cos(a) * 14.5));
  }

  // Hands at ten past ten, their shadows dropped away from the light.
  const QColor blued(28, 36, 86);
  // Taken into the local frame so that the shadows fall the same way in the image however far the
  // watch has swung. It is added after the hand is placed, so the hand's own angle does not turn
  // it.
  const QPointF drop = ToLocal(QPointF(1.6, 2.4), deg);
  auto hand = [&](const QPainterPath& shape, QPointF at, double angle) {
    QTransform t;
    // The shape is turned about its own axis first and then moved; the other order would carry the
    // seconds hand away from its small dial.
    t.translate(at.x(), at.y());
    t.rotate(angle);
    const QPainterPath placed = t.map(shape);
    p.fillPath(placed.translated(drop), QColor(60, 40, 10, 60));
    p.fillPath(placed, blued);
    p.setPen(QPen(QColor(120, 140, 220, 110), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(placed);
  };
  QPainterPath second;
  second.addRect(QRectF(-0.5, -13, 1.0, 16));
  second.addEllipse(QPointF(0, 0), 1.7, 1.7);
  // The three angles agree on 10:09:36. The seconds hand is at 36 * 6 = 216, the minute hand at
  // 9.6 * 6 = 57.6 and the hour hand at 300 + 9.6 / 2 = 304.8. Change them together.
  hand(second, sc, 216);
  hand(HourHand(), QPointF(0, 0), 304.8);
  hand(MinuteHand(), QPointF(0, 0), 57.6);
  QRadialGradient cap(QPointF(-0.8, -0.8), 2.6);
  cap.setColorAt(0, QColor(255, 236, 170));
  cap.setColorAt(1, QColor(140, 100, 40));
  p.setPen(Qt::NoPen);
  p.setBrush(cap);
  p.drawEllipse(QPointF(0, 0), 2.1, 2.1);
  p.restore();
}

// The glass over the dial catches the room's light where the room is, not
// where the watch happens to be turned.
void Glass(QPainter& p, QPointF c) {
  // From here on coordinates are image pixels, so c must be the case's centre in the image. The
  // painter is left without the swing's rotation.
  p.resetTransform();
  const double r = kDial + 0.5;
  QPainterPath disc;
  disc.addEllipse(c, r, r);
  QPainterPath cut;
  // Subtracting a slightly larger disc moved down and right leaves a crescent at the upper left,
  // about 14 wide at its thickest.
  cut.addEllipse(c + QPointF(9, 13), r * 1.02, r * 1.02);
  QLinearGradient g(c + QPointF(-r, -r), c);
  g.setColorAt(0, QColor(255, 255, 255, 120));
  g.setColorAt(0.6, QColor(255, 255, 255, 40));
  g.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillPath(disc.subtracted(cut), g);
  // A faint sheen over the whole glass and the softbox's window in it.
  QRadialGradient veil(c + QPointF(-0.35 * r, -0.45 * r), 1.3 * r);
  veil.setColorAt(0, QColor(255, 255, 255, 34));
  veil.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillPath(disc, veil);
  p.save();
  p.translate(c + QPointF(-0.40 * r, -0.52 * r));
  p.rotate(-38);
  QRadialGradient spot(QPointF(0, 0), 16);
  spot.setColorAt(0, QColor(255, 255, 255, 200));
  spot.setColorAt(0.5, QColor(255, 255, 255, 70));
  spot.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(spot);
  p.scale(1.6, 0.55);
  p.drawEllipse(QPointF(0, 0), 16, 16);
  p.restore();
  p.setPen(QPen(QColor(255, 255, 255, 50), 1.2));
  p.setBrush(Qt::NoBrush);
  // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock, so this faint
  // line runs along the lower right.
  p.drawArc(QRectF(c.x() - r + 5, c.y() - r + 5, 2 * r - 10, 2 * r - 10), -80 * 16, 60 * 16);
}

void Draw(QImage& img, QPainter& p, double deg) {
  ToLocalFrame(p, deg);
  Chain(p, deg);
  BowAndCrown(p, deg);
  // Case writes to the image directly, so the painter is closed around it. Beginning again resets
  // its state, which is why the render hint and the local frame are set a second time. The painter
  // stays open on return, as the caller goes on drawing with it.
  p.end();
  const QPointF c = AtLength(kLength, deg);
  Case(img, c);
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  ToLocalFrame(p, deg);
  Dial(p, deg);
  Glass(p, c);
}

}  // namespace watch

}  // namespace pendulum
