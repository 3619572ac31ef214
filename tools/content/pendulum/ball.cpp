// A chrome ball on a steel cable.

#include "pendulum/scene.h"

#include <cmath>

#include "look.h"

namespace pendulum {

using namespace look;

namespace ball {

constexpr double kLength = 478;
constexpr double kR = 92;

QPainterPath Outline() {
  QPainterPath cable;
  cable.moveTo(0, 0);
  cable.lineTo(0, kLength - kR);
  QPainterPath out = Stroke(cable, 3.5);
  out.addRect(QRectF(-12, kLength - kR - 26, 24, 30));
  out.addEllipse(QPointF(0, kLength), kR, kR);
  return out.simplified();
}

void Draw(QImage& img, QPainter& p, double deg) {
  const double top = kLength - kR;
  const QPointF eye(0, top - 15);
  // The cable: steel wire with a bright line on its lit side.
  ToLocalFrame(p, deg);
  const double side = ToLocal(QPointF(kSoftbox.x, kSoftbox.y), deg).x() < 0 ? -0.5 : 0.5;
  p.setPen(QPen(QColor(70, 72, 76), 2.6, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(0, 0), eye - QPointF(0, 5));
  p.setPen(QPen(QColor(214, 218, 224, 200), 0.9, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(side, 0), eye - QPointF(-side, 5));
  p.end();

  Sphere(img, AtLength(kLength, deg), kR, kChrome, 2);

  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing);
  ToLocalFrame(p, deg);
  // The cap screwed into the ball and the eye the cable is looped through.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(LitAcross(eye, 7, deg, SteelStops())), 2.8));
  p.drawEllipse(eye, 5.2, 5.2);
  p.setPen(QPen(QColor(20, 20, 22, 160), 0.8));
  p.setBrush(Cylinder(-11, 11, deg, QColor(250, 251, 253), QColor(150, 154, 160), QColor(40, 42, 46)));
  p.drawRoundedRect(QRectF(-11, top - 9, 22, 13), 3, 3);
  p.setBrush(Cylinder(-6, 6, deg, QColor(250, 251, 253), QColor(150, 154, 160), QColor(40, 42, 46)));
  p.drawRoundedRect(QRectF(-6, top - 12, 12, 5), 2, 2);
}

}  // namespace ball

}  // namespace pendulum
