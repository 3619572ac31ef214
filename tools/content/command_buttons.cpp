// The main panel's picture buttons: the text keys, the command strip's keys,
// the maker's emblem and the small arrow keys beside the two displays. Each
// comes in three states: 0 at rest, 1 under the pointer, 2 pressed.
// The rectangular keys fill their sockets on the face exactly, so their
// outermost pixels are the socket floor's colour.

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class State { Rest, Hover, Pressed };

// What a key cap is made of, and the ink of its legend.
enum class Cap { Steel, Bakelite, Red };

// Scales a colour's brightness, keeping alpha.
QColor Shade(QColor c, double f) {
  auto ch = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
  return QColor(ch(c.red()), ch(c.green()), ch(c.blue()), c.alpha());
}

double Brightness(State s) { return s == State::Hover ? 1.16 : s == State::Pressed ? 0.80 : 1.0; }

// Repaints the outermost ring of pixels in the socket's colour: antialiased
// shadows must not leave a seam where the picture meets the face.
void SocketRim(QImage& img) {
  QPainter p(&img);
  p.setPen(kSocket);
  p.setBrush(Qt::NoBrush);
  p.drawRect(0, 0, img.width() - 1, img.height() - 1);
}

// The rim of the socket shades the top and left of a cap that has sunk in.
void RimShadow(QPainter& p, const QPainterPath& cap, const QRectF& r) {
  p.save();
  p.setClipPath(cap);
  p.setPen(Qt::NoPen);
  p.setBrush(Linear(r.topLeft(), r.topLeft() + QPointF(0, 4),
                    {{0.0, QColor(0, 0, 0, 150)}, {1.0, QColor(0, 0, 0, 0)}}));
  p.drawRect(r);
  p.setBrush(Linear(r.topLeft(), r.topLeft() + QPointF(3, 0),
                    {{0.0, QColor(0, 0, 0, 110)}, {1.0, QColor(0, 0, 0, 0)}}));
  p.drawRect(r);
  p.restore();
}

// A rectangular key with a chamfered rim and a dished face carrying the
// legend. Under the pointer the cap brightens and a bakelite key's legend
// lights from behind; pressed, it sinks a pixel down and right and darkens.
QImage Key(int w, int h, const QString& legend, Cap cap, State s, uint64_t seed) {
  QImage img = Canvas(w, h, kSocket);
  const double k = Brightness(s);
  const bool pressed = s == State::Pressed;
  const double off = pressed ? 1.0 : 0.0;
  const QRectF capR(1.5 + off, 1.5 + off, w - 4, h - 4);
  const QRectF face = capR.adjusted(2.5, 2.0, -2.5, -3.0);

  // Brushed grain for steel caps, in the picture's own coordinates so the
  // texture brush lines up with the painter.
  QImage grain = Canvas(w, h, Qt::black);
  if (cap == Cap::Steel) BrushedSteel(grain, grain.rect(), seed, Shade(QColor(174, 176, 178), k));

  QColor top, mid, bottom;  // the chamfered rim, lit from above
  switch (cap) {
    case Cap::Steel:
      top = QColor(222, 223, 224), mid = QColor(150, 152, 155), bottom = QColor(70, 71, 75);
      break;
    case Cap::Bakelite:
      top = QColor(104, 102, 100), mid = QColor(44, 43, 44), bottom = QColor(14, 13, 14);
      break;
    case Cap::Red:
      top = QColor(236, 104, 84), mid = QColor(160, 34, 24), bottom = QColor(70, 12, 8);
      break;
  }

  QPainter p;
  Begin(p, img);
  RaisedBlock(p, capR, 3,
              Linear(capR.topLeft(), capR.bottomLeft(),
                     {{0.0, Shade(top, k)}, {0.35, Shade(mid, k)}, {1.0, Shade(bottom, k)}}),
              pressed ? Drop{{0.5, 0.5}, 70} : Drop{{1.0, 1.5}, 170, 0.5});
  p.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(capR.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

  // The dished face: shaded opposite to the rim, darker where the dish
  // turns away from the light.
  QPainterPath facePath;
  facePath.addRoundedRect(face, 2, 2);
  p.save();
  p.setPen(Qt::NoPen);
  if (cap == Cap::Steel) {
    p.setBrush(QBrush(grain));
    p.drawPath(facePath);
    p.setBrush(Linear(face.topLeft(), face.bottomLeft(),
                      {{0.0, QColor(0, 0, 0, 40)}, {0.5, QColor(0, 0, 0, 0)}, {1.0, QColor(255, 255, 255, 50)}}));
  } else {
    const QColor base = cap == Cap::Red ? QColor(178, 40, 28) : QColor(40, 39, 40);
    p.setBrush(Linear(face.topLeft(), face.bottomLeft(),
                      {{0.0, Shade(base, 0.78 * k)}, {0.55, Shade(base, k)}, {1.0, Shade(base, 1.22 * k)}}));
  }
  p.drawPath(facePath);
  p.restore();
  SunkenEdge(p, face, 2, 1.0, 0.7);
  if (!pressed) {
    // Gloss along the upper rim.
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, s == State::Hover ? 150 : 100), 1.0));
    p.drawLine(QPointF(capR.left() + 3, capR.top() + 0.9), QPointF(capR.right() - 3, capR.top() + 0.9));
    p.restore();
  }

  // Narrow keys take a smaller legend so it keeps clear of the rim.
  QFont f = Sans(w < 70 ? 12 : 13, true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, w < 70 ? 0.2 : 0.5);
  const QRectF text = face.translated(0, 0.5);
  if (cap == Cap::Steel) {
    const QColor ink = s == State::Hover ? QColor(140, 24, 16) : pressed ? QColor(44, 44, 46) : kInkDark;
    Engraved(p, text, Qt::AlignCenter, legend, f, ink, pressed ? 0.7 : 1.0);
  } else {
    const QColor ink = s == State::Hover ? (cap == Cap::Red ? QColor(255, 246, 214) : QColor(255, 196, 96))
                                         : Shade(kCream, pressed ? 0.82 : 1.0);
    if (s == State::Hover) {
      Engraved(p, text, Qt::AlignCenter, legend, f, ink, 0.6);
      Glowing(p, [&](QPainter& g) {
        g.setFont(f);
        g.setPen(ink);
        g.drawText(text, Qt::AlignCenter, legend);
      }, 2, 0.7);
    } else {
      Engraved(p, text, Qt::AlignCenter, legend, f, ink, 1.0);
    }
  }
  if (pressed) {
    QPainterPath capPath;
    capPath.addRoundedRect(capR, 3, 3);
    RimShadow(p, capPath, capR);
  }
  p.end();
  SocketRim(img);
  return Opaque(img);
}

// A small steel key with an engraved triangle, for stepping a display.
QImage ArrowKey(bool up, State s) {
  constexpr int w = 21, h = 15;
  QImage img = Canvas(w, h, kSocket);
  const double k = Brightness(s);
  const bool pressed = s == State::Pressed;
  const double off = pressed ? 1.0 : 0.0;
  const QRectF capR(1.5 + off, 1.5 + off, w - 4.5, h - 4.5);
  QImage grain = Canvas(w, h, Qt::black);
  BrushedSteel(grain, grain.rect(), up ? 611 : 612, Shade(QColor(180, 182, 184), k));

  QPainter p;
  Begin(p, img);
  QPainterPath capPath;
  capPath.addRoundedRect(capR, 2, 2);
  if (!pressed) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawPath(capPath.translated(0.8, 1.2));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QBrush(grain));
  p.drawPath(capPath);
  PlateSheen(p, capR, 1.0);
  RaisedEdge(p, capR, 2, 1.2, pressed ? 0.6 : (s == State::Hover ? 1.4 : 1.1));
  p.setPen(QPen(QColor(0, 0, 0, 160), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawPath(capPath);

  const QPointF c = capR.center() + QPointF(0, up ? -0.2 : 0.4);
  const double dir = up ? -1 : 1;
  QPolygonF tri;
  tri << c + QPointF(-4.5, -2.4 * dir) << c + QPointF(4.5, -2.4 * dir) << c + QPointF(0, 2.8 * dir);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, pressed ? 70 : 150));
  p.drawPolygon(tri.translated(0, 0.9));
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawPolygon(tri.translated(0, -0.7));
  p.setBrush(s == State::Hover ? QColor(150, 26, 18) : pressed ? QColor(50, 50, 52) : kInkDark);
  p.drawPolygon(tri);
  if (pressed) RimShadow(p, capPath, capR);
  p.end();
  SocketRim(img);
  return Opaque(img);
}

// The maker's emblem: a pendulum over a decaying trace, engraved in dark
// enamel inside a fluted chrome ring. Clear outside the ring, so the round
// well in the face shows around it.
QImage Emblem(State s) {
  QImage img = Canvas(63, 63);
  const double k = Brightness(s);
  const bool pressed = s == State::Pressed;
  const QPointF c = QPointF(31.5, 31.5) + (pressed ? QPointF(1, 1) : QPointF(0, 0));
  const double ringR = 28.5, enamelR = 22.5;

  QPainter p;
  Begin(p, img);
  QConicalGradient ring(c, 125);
  ring.setStops({{0.0, Shade(QColor(248, 248, 248), k)},
                 {0.22, Shade(QColor(120, 122, 126), k)},
                 {0.5, Shade(QColor(66, 66, 70), k)},
                 {0.74, Shade(QColor(188, 190, 194), k)},
                 {1.0, Shade(QColor(248, 248, 248), k)}});
  RaisedDisc(p, c, ringR, ring, pressed ? Drop{{0.5, 0.5}, 90} : Drop{{1.0, 1.6}, 160, 0.5});
  // Flutes around the ring.
  p.save();
  for (int i = 0; i < 48; ++i) {
    const double a = i * 2 * kPi / 48;
    const QPointF d(std::cos(a), std::sin(a));
    p.setPen(QPen(QColor(0, 0, 0, 55), 0.8));
    p.drawLine(c + d * (enamelR + 2.5), c + d * (ringR - 0.8));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 190), 1.0));
  p.drawEllipse(c, ringR - 0.5, ringR - 0.5);
  p.restore();
  // Inner chamfer down to the enamel: dark on the lit side.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(Linear(c - QPointF(enamelR, enamelR), c + QPointF(enamelR, enamelR),
                    {{0.0, QColor(30, 30, 32)}, {1.0, Shade(QColor(236, 236, 236), k)}}));
  p.drawEllipse(c, enamelR + 1.6, enamelR + 1.6);
  QRadialGradient enamel(c + QPointF(-6, -8), enamelR * 1.5);
  enamel.setColorAt(0.0, Shade(QColor(46, 34, 28), k));
  enamel.setColorAt(1.0, Shade(QColor(16, 11, 9), k));
  p.setBrush(enamel);
  p.drawEllipse(c, enamelR, enamelR);
  p.restore();

  // The mark: a pendulum hanging still over the arc of its swing, the arc
  // drawn as a wave.
  const QPointF pivot = c + QPointF(0, -12.5);
  const double arcR = 26, swing = 40;
  const QColor cream = Shade(kCream, pressed ? 0.8 : 1.0);
  const QColor amber = s == State::Hover ? QColor(255, 196, 90) : Shade(QColor(232, 150, 56), pressed ? 0.8 : 1.0);
  auto mark = [&](QPainter& m) {
    m.save();
    m.setBrush(Qt::NoBrush);
    QPainterPath wave;
    for (int i = 0; i <= 120; ++i) {
      const double t = i / 120.0;
      const double a = (-swing + 2 * swing * t) * kPi / 180.0;
      // Three waves along the arc, swelling at the middle where the bob is fastest.
      const double r = arcR + 1.9 * std::sin(t * kPi) * std::sin(t * 2 * kPi * 3.0);
      const QPointF pt = pivot + QPointF(std::sin(a) * r, std::cos(a) * r);
      if (i == 0)
        wave.moveTo(pt);
      else
        wave.lineTo(pt);
    }
    m.setPen(QPen(amber, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m.drawPath(wave);
    m.setPen(QPen(cream, 1.4, Qt::SolidLine, Qt::RoundCap));
    m.drawLine(pivot + QPointF(-5.5, 0), pivot + QPointF(5.5, 0));
    const QPointF bob = pivot + QPointF(0, 18);
    m.drawLine(pivot, bob);
    m.setPen(Qt::NoPen);
    m.setBrush(cream);
    m.drawEllipse(bob, 4.6, 4.6);
    m.setBrush(amber);
    m.drawEllipse(bob, 2.2, 2.2);
    m.restore();
  };
  // Cut into the enamel: a shadow above each line.
  {
    QImage cut = Canvas(63, 63);
    QPainter m;
    Begin(m, cut);
    mark(m);
    m.setCompositionMode(QPainter::CompositionMode_SourceIn);
    m.fillRect(cut.rect(), QColor(0, 0, 0, 200));
    m.end();
    p.drawImage(QPointF(0, -0.8), cut);
  }
  if (s == State::Hover)
    Glowing(p, mark, 2, 0.8);
  else
    mark(p);
  // The enamel's glaze catches the light at the upper left.
  QRadialGradient glaze(c + QPointF(-8, -10), 14);
  glaze.setColorAt(0.0, QColor(255, 255, 255, pressed ? 18 : 40));
  glaze.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glaze);
  p.drawEllipse(c, enamelR, enamelR);
  p.end();
  return img;
}

struct KeySpec {
  int number, w, h;
  const char* legend;
  Cap cap;
};

// The text keys sit on graphite, so they are steel; the command strip is
// steel, so its keys are dark bakelite, with start in red.
const KeySpec kKeys[] = {
    {1, 61, 28, "шрифт", Cap::Steel},      {2, 61, 27, "сброс", Cap::Steel},
    {3, 83, 28, "справка", Cap::Bakelite}, {4, 84, 27, "книга", Cap::Bakelite},
    {5, 82, 28, "старт", Cap::Red},
};

constexpr State kStates[] = {State::Rest, State::Hover, State::Pressed};

}  // namespace

void GenerateCommandButtons(ContentSink& out) {
  for (const KeySpec& key : kKeys)
    for (int i = 0; i < 3; ++i)
      out.Picture("Textures\\but" + std::to_string(key.number) + "_" + std::to_string(i) + ".png",
                  Key(key.w, key.h, QString::fromUtf8(key.legend), key.cap, kStates[i], 620 + key.number));
  for (int i = 0; i < 3; ++i) out.Picture("Textures\\but6_" + std::to_string(i) + ".png", Emblem(kStates[i]));
  for (int i = 0; i < 3; ++i) out.Picture("Textures\\Up" + std::to_string(i) + ".png", ArrowKey(true, kStates[i]));
  for (int i = 0; i < 3; ++i)
    out.Picture("Textures\\Down" + std::to_string(i) + ".png", ArrowKey(false, kStates[i]));
}
