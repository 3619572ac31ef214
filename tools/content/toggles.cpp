// The toggle pictures every panel uses (radio and check-box lamps in their
// four states) and the close and minimise buttons.

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

QColor Mix(QColor a, QColor b, double t) {
  return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                int(a.blue() + (b.blue() - a.blue()) * t), int(a.alpha() + (b.alpha() - a.alpha()) * t));
}

enum class LampState { On, Off, OnDisabled, Drift };

QColor JewelColour(LampState s) {
  switch (s) {
    case LampState::On: return kLampRed;
    case LampState::Drift: return kLampAmber;
    case LampState::OnDisabled: return QColor(150, 138, 134);
    // Unlit, the red jewel of the "on" picture read as half lit at panel
    // size; a dark smoked glass reads as a lamp that is off.
    case LampState::Off: return QColor(64, 46, 44);
  }
  return kLampRed;
}

double JewelLight(LampState s) {
  switch (s) {
    case LampState::On: return 1.0;
    case LampState::Drift: return 1.0;
    case LampState::OnDisabled: return 0.35;
    case LampState::Off: return 0.0;
  }
  return 0.0;
}

// Radio: a round jewel lamp in a chrome bezel; transparent around it so it
// sits on whatever light the panel is under.
QImage RadioPicture(LampState s) {
  QImage img = Canvas(18, 18);
  QPainter p;
  Begin(p, img);
  const QPointF c(9, 9);
  if (JewelLight(s) > 0.5) Glow(p, c, 9, JewelColour(s), 0.6);
  Lamp(p, c, 5.6, JewelColour(s), JewelLight(s));
  p.end();
  return img;
}

// Check box: a square lamp lens in a chrome frame, centred, with clear space
// around it (neighbouring check boxes overlap their pictures).
QImage CheckPicture(LampState s) {
  QImage img = Canvas(36, 36);
  QPainter p;
  Begin(p, img);
  const QRectF frame(7, 7, 22, 22);
  const QColor colour = JewelColour(s);
  const double lit = JewelLight(s);
  if (lit > 0.5) Glow(p, frame.center(), 17, colour, 0.55);
  RaisedBlock(p, frame, 3,
              Linear(frame.topLeft(), frame.bottomRight(),
                     {{0.0, QColor(246, 246, 246)},
                      {0.45, QColor(150, 152, 156)},
                      {0.55, QColor(96, 98, 102)},
                      {1.0, QColor(60, 60, 64)}}),
              {{1, 1.5}, 130});
  const QRectF lens = frame.adjusted(2.5, 2.5, -2.5, -2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(10, 10, 12));
  p.drawRoundedRect(lens.adjusted(-0.7, -0.7, 0.7, 0.7), 1.5, 1.5);
  const QColor dark(colour.red() / 5, colour.green() / 6, colour.blue() / 6);
  QRadialGradient g(lens.center(), lens.width() * 0.75);
  g.setColorAt(0.0, Mix(Mix(dark, colour, 0.28), Mix(colour, QColor(255, 240, 215), 0.6), lit));
  g.setColorAt(0.6, Mix(Mix(dark, colour, 0.14), colour, lit));
  g.setColorAt(1.0, Mix(QColor(8, 4, 4), colour.darker(220), lit));
  p.setBrush(g);
  p.drawRoundedRect(lens, 1.5, 1.5);
  // Fresnel ribs of the lens.
  p.save();
  p.setClipRect(lens);
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i < 5; ++i) {
    p.setPen(QPen(QColor(255, 255, 255, int(14 + 22 * lit)), 0.6));
    p.drawRoundedRect(QRectF(lens.center() - QPointF(i * 2.2, i * 2.2), QSizeF(i * 4.4, i * 4.4)), 1, 1);
  }
  p.restore();
  // Glass glint.
  QLinearGradient glint(lens.topLeft(), lens.center());
  glint.setColorAt(0.0, QColor(255, 255, 255, 150));
  glint.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glint);
  p.drawRoundedRect(QRectF(lens.left() + 1, lens.top() + 1, lens.width() * 0.55, lens.height() * 0.35), 1, 1);
  p.end();
  return img;
}

// Close and minimise: small square push buttons. state 0 normal, 1 under the
// pointer (the symbol lights amber), 2 pressed (sunken).
QImage TitleButton(bool close, int state) {
  QImage img = Canvas(16, 16);
  QPainter p;
  Begin(p, img);
  const bool pressed = state == 2;
  const QRectF body = pressed ? QRectF(1.5, 2, 13, 13) : QRectF(1, 1, 13.5, 13.5);
  RaisedBlock(p, body, 2.5,
              Linear(body.topLeft(), body.bottomRight(),
                     {{0.0, pressed ? QColor(90, 92, 96) : QColor(238, 238, 238)},
                      {1.0, pressed ? QColor(180, 182, 186) : QColor(66, 66, 70)}}),
              {{0.8, 1.2}, pressed ? 0 : 140});
  p.setPen(Qt::NoPen);
  const QRectF cap = body.adjusted(1.5, 1.5, -1.5, -1.5);
  QLinearGradient g(cap.topLeft(), cap.bottomLeft());
  g.setColorAt(0.0, pressed ? QColor(24, 24, 26) : QColor(70, 70, 74));
  g.setColorAt(1.0, pressed ? QColor(44, 44, 48) : QColor(28, 28, 30));
  p.setBrush(g);
  p.drawRoundedRect(cap, 1.5, 1.5);
  const QColor ink = state == 1 ? QColor(255, 190, 70) : (pressed ? QColor(200, 190, 170) : kCream);
  const QPointF c = cap.center();
  if (state == 1) Glow(p, c, 7, kLampAmber, 0.5);
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  if (close) {
    p.drawLine(c + QPointF(-2.8, -2.8), c + QPointF(2.8, 2.8));
    p.drawLine(c + QPointF(-2.8, 2.8), c + QPointF(2.8, -2.8));
  } else {
    p.drawLine(c + QPointF(-3.0, 2.5), c + QPointF(3.0, 2.5));
  }
  p.end();
  return img;
}

}  // namespace

void GenerateToggles(ContentSink& out) {
  out.Picture("Textures\\on2.png", CheckPicture(LampState::On));
  out.Picture("Textures\\_on2.png", CheckPicture(LampState::Off));
  out.Picture("Textures\\_on2_.png", CheckPicture(LampState::OnDisabled));
  out.Picture("Textures\\on1.png", RadioPicture(LampState::On));
  out.Picture("Textures\\_on1.png", RadioPicture(LampState::Off));
  out.Picture("Textures\\_on1_.png", RadioPicture(LampState::OnDisabled));
  out.Picture("Textures\\o_n1.png", RadioPicture(LampState::Drift));
  for (int s = 0; s < 3; ++s) {
    out.Picture("Textures\\cl" + std::to_string(s) + ".png", TitleButton(true, s));
    out.Picture("Textures\\mn" + std::to_string(s) + ".png", TitleButton(false, s));
  }
}
