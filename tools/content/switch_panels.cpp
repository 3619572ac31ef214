// The switch panels of manual mode: the pulse selector with its plate, the
// hypnosis panel (toggle and slide switch), the pendulum-object and
// swing-time selectors, and the small push buttons of the session-length and
// manual-mode panels. Every control is drawn inside the rectangle the panel
// tests for a press on it, so what looks pressable is pressable.

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "generators.h"
#include "look.h"
#include "output.h"
#include "rotary_selector.h"

using namespace look;

namespace {

constexpr double kPi = 3.14159265358979323846;
const QColor kLampGreen{70, 235, 90};

QFont Spaced(double px, bool bold, double spacing) {
  QFont f = Sans(px, bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return f;
}

// Panel heading: spaced capitals with a plain second line under them.
void Heading(QPainter& p, int w, const char* title, const char* sub, double y = 9) {
  // y is the top of the first line and the second sits 14 pixels lower. With the default of 9 the
  // two rows fill 9 to 23 and 23 to 37, clear of the engraved rule the panels draw at 42.5. A null
  // sub leaves out the second row.
  Engraved(p, QRectF(0, y, w, 14), Qt::AlignCenter, QString::fromUtf8(title), Spaced(10.5, true, 1.2));
  if (sub) Engraved(p, QRectF(0, y + 14, w, 14), Qt::AlignCenter, QString::fromUtf8(sub), Sans(10.5));
}

// Line art painted into an engraving, as the legends are.
void InkPath(QPainter& p, const QPainterPath& path, double width = 1.2, QColor ink = kCream) {
  p.save();
  p.setBrush(Qt::NoBrush);
  // The stroke is laid three times: dark one pixel up, light one pixel down, then the ink in
  // place. The ink must come last so that it covers the other two and leaves just their edges
  // showing, which reads as a groove lit from above.
  p.setPen(QPen(QColor(0, 0, 0, 170), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path.translated(0, -1));
  p.setPen(QPen(QColor(255, 255, 255, 40), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path.translated(0, 1));
  p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.restore();
}

// Pictograms of the swing: a wave that dies down, one that keeps its width.
void WaveMark(QPainter& p, const QRectF& r, QColor ink, bool damped) {
  // The curve is sampled at 61 points over two and a half cycles. The sine is subtracted because y
  // grows downwards, so the first half-wave rises. At the end the sine is zero again, so both
  // kinds finish on the centre line.
  QPainterPath path;
  const double x0 = r.left() + 3, x1 = r.right() - 3, cy = r.center().y() + 0.5, amp = r.height() * 0.32;
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    // The damped envelope falls from 1 to exp(-2.6), about 0.07, so the last swing is nearly flat.
    // The steady wave keeps a factor of 1 throughout.
    const double env = damped ? std::exp(-2.6 * t) : 1.0;
    const QPointF pt(x0 + t * (x1 - x0), cy - amp * env * std::sin(t * 2 * kPi * 2.5));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.restore();
}

// ------------------------------------------------------------ buttons

// A square push button filling its socket: chrome bezel, cap, symbol.
// Pressed, the cap sinks into its well and loses its shine.
QImage PushButton(int w, int h, bool pressed, QColor cap, const std::function<void(QPainter&, QRectF, bool)>& symbol) {
  // The button is built from the outside in: socket ground, bezel, well, cap, gloss, symbol. The
  // layers overlap, so their order matters. The painter is private to this image, so a caller may
  // hold another painter open on its own picture, as TestButton does.
  QImage img = Canvas(w, h, kSocket);
  QPainter p;
  Begin(p, img);
  const QRectF bezel(3, 3, w - 6, h - 6);
  RaisedBlock(p, bezel, 4,
              Linear(bezel.topLeft(), bezel.bottomRight(),
                     {{0.0, QColor(244, 244, 244)},
                      {0.45, QColor(160, 162, 166)},
                      {0.55, QColor(112, 114, 118)},
                      {1.0, QColor(58, 58, 62)}}),
              {{1, 1.5}, 160});
  p.setPen(QPen(QColor(0, 0, 0, 190), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(bezel.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  // The well the cap moves in.
  const QRectF well = bezel.adjusted(4, 4, -4, -4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(8, 8, 9));
  p.drawRoundedRect(well, 3, 3);
  // Both rectangles are 2.5 pixels smaller than the well each way, so the cap moves without
  // changing size. In a 50 by 50 button the well is 36 by 36 at (7, 7), and the cap is 33.5
  // square, at (8, 7.5) when up and (8.5, 9) when pressed. Keep the insets balanced if the travel
  // is changed.
  const QRectF capR = pressed ? well.adjusted(1.5, 2.0, -1.0, -0.5) : well.adjusted(1.0, 0.5, -1.5, -2.0);
  // The factors are percentages: lighter(150) raises the brightness by half, darker(170) divides
  // it by 1.7, and darker(100) leaves the colour as it is. Pressed, the whole ramp is darker and
  // the shadow strength drops to 0, as a sunken cap throws none.
  RaisedBlock(p, capR, 2.5,
              Linear(capR.topLeft(), capR.bottomLeft(),
                     {{0.0, cap.lighter(pressed ? 112 : 150)},
                      {0.5, cap.darker(pressed ? 130 : 100)},
                      {1.0, cap.darker(pressed ? 210 : 170)}}),
              {{1, 1.5}, pressed ? 0 : 150});
  // Slightly dished top: a soft ring of light on the lower rim.
  if (pressed)
    SunkenEdge(p, capR, 2.5, 1.2, 0.8);
  else
    RaisedEdge(p, capR, 2.5, 1.2, 1.0);
  // The gradient runs out at half the cap's height, where the rectangle filled with it also ends,
  // so the gloss fades out without a visible lower edge.
  QLinearGradient gloss(capR.topLeft(), QPointF(capR.left(), capR.top() + capR.height() * 0.5));
  gloss.setColorAt(0.0, QColor(255, 255, 255, pressed ? 20 : 60));
  gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(capR.adjusted(1.5, 1.5, -1.5, -capR.height() * 0.5), 2, 2);
  // The symbol gets the cap's rectangle, not the button's, so it travels with the cap when
  // pressed. It is the last thing drawn, so a callback that leaves the pen or brush changed spoils
  // nothing here.
  symbol(p, capR, pressed);
  p.end();
  return Opaque(img);
}

void Arrow(QPainter& p, const QRectF& cap, bool up, bool pressed) {
  // The base lies 4.5 from the middle and the tip 6.5, which puts the triangle's centre of mass
  // about 0.8 pixels towards the base. The half-pixel shift towards the tip takes back most of
  // that. A factor s of -1 mirrors the shape to point up.
  const QPointF c = cap.center() + QPointF(0, up ? -0.5 : 0.5);
  const double s = up ? -1 : 1;
  QPolygonF tri;
  tri << c + QPointF(-8, -4.5 * s) << c + QPointF(8, -4.5 * s) << c + QPointF(0, 6.5 * s);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 170));
  p.drawPolygon(tri.translated(0, -1));
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawPolygon(tri.translated(0, 1));
  p.setBrush(pressed ? QColor(200, 190, 164) : kCream);
  p.drawPolygon(tri);
  p.restore();
}

void SessionButtons(ContentSink& out) {
  const QColor cap(62, 63, 67);
  // The loop counter serves as both the pressed flag and the digit in the file name, so 0 is the
  // button at rest and 1 the button held down.
  for (int pressed = 0; pressed < 2; ++pressed) {
    const std::string n = std::to_string(pressed);
    out.Picture("Textures\\TimButU" + n + ".png",
                PushButton(50, 50, pressed, cap, [](QPainter& p, QRectF r, bool d) { Arrow(p, r, true, d); }));
    out.Picture("Textures\\TimButD" + n + ".png",
                PushButton(50, 50, pressed, cap, [](QPainter& p, QRectF r, bool d) { Arrow(p, r, false, d); }));
  }
}

void ResetButton(ContentSink& out) {
  const QColor red(178, 36, 26);
  auto ring = [](QPainter& p, QRectF r, bool pressed) {
    // A circular arrow: back to the start.
    const QPointF c = r.center();
    const double rad = 7;
    QPainterPath arc;
    // Qt measures arc angles counter-clockwise from three o'clock. Starting at 120 and sweeping
    // 290 degrees ends at 410, which is 50, and leaves a gap of 70 degrees at the top for the
    // arrow head.
    arc.arcMoveTo(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 120);
    arc.arcTo(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 120, 290);
    const QPointF tip = arc.pointAtPercent(1.0);
    const double ta = (120 + 290) * kPi / 180.0;  // tangent at the end, counter-clockwise
    // With y growing downwards, a point at angle a is (cos a, -sin a), and its derivative (-sin a,
    // -cos a) is the direction of travel. At 50 degrees that points up and to the left, into the
    // gap. Here out is the outward radius, not the sink of the enclosing function.
    const QPointF along(-std::sin(ta), -std::cos(ta)), out(std::cos(ta), -std::sin(ta));
    QPolygonF head;
    // The head has its base across the end of the stroke, 3.8 pixels to either side along the
    // radius, and its point 4.5 pixels further on. The flat cap of the pen stops the stroke at
    // that base, so it does not thicken the head.
    head << tip + along * 4.5 << tip + out * 3.8 << tip - out * 3.8;
    const QColor ink = pressed ? QColor(230, 200, 190) : QColor(250, 232, 218);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 8, 4, 160), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc.translated(0, 1));
    p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(head);
    p.restore();
  };
  // The program names these with a lower-case folder.
  out.Picture("Textures\\button0.png", PushButton(50, 45, false, red, ring), "textures\\button0.png");
  out.Picture("Textures\\button1.png", PushButton(50, 45, true, red, ring), "textures\\button1.png");
}

// The plan panel's buttons: the reset button's cap, with a cream glyph for
// back, on, load (into the tray) and save (out of it).
void PlanButtons(ContentSink& out) {
  // What these share with the reset button is the 50 by 45 size, which the sockets in PlanPanel
  // also have. The cap colour is the grey of the session buttons.
  const QColor cap(62, 63, 67);
  const auto glyph = [](int kind) {
    // glyph is a factory: it returns a drawing callback for one kind. The kind is captured by
    // value because the callback is used after glyph has returned. The pressed flag is ignored, so
    // the glyph keeps its colour and only moves with the cap.
    return [kind](QPainter& p, QRectF r, bool) {
      const QPointF c = r.center();
      QPolygonF shape;
      if (kind == 0) shape << c + QPointF(5, -6) << c + QPointF(5, 6) << c + QPointF(-6, 0);
      if (kind == 1) shape << c + QPointF(-5, -6) << c + QPointF(-5, 6) << c + QPointF(6, 0);
      if (kind >= 2) {
        const double s = kind == 2 ? -1 : 1;  // load: up into the plotter; save: down out of it
        // The seven points run round a stem 6 wide and a head 14 wide. For save, s is 1, so the
        // stem starts 5 above the centre and the tip lies 6 below it. For load the signs turn over
        // and the tip is on top.
        shape << c + QPointF(-3, -5 * s) << c + QPointF(3, -5 * s) << c + QPointF(3, 0) << c + QPointF(7, 0)
              << c + QPointF(0, 6 * s) << c + QPointF(-7, 0) << c + QPointF(-3, 0);
      }
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 150));
      p.drawPolygon(shape.translated(0, 1));
      p.setBrush(kCream);
      p.drawPolygon(shape);
      if (kind >= 2) {
        p.setPen(QPen(kCream, 1.6));
        const double y = c.y() + (kind == 2 ? 8 : 8);
        p.drawLine(QPointF(c.x() - 8, y), QPointF(c.x() + 8, y));
      }
      p.restore();
    };
  };
  // The order must match the kind numbers tested in glyph, since kind picks both the shape and the
  // file name.
  const char* names[] = {"prev", "next", "load", "save"};
  for (int kind = 0; kind < 4; ++kind)
    for (int pressed = 0; pressed < 2; ++pressed)
      out.Picture(std::string("Textures\\Plan\\") + names[kind] + std::to_string(pressed) + ".png",
                  PushButton(50, 45, pressed, cap, glyph(kind)));
}

// ------------------------------------------------------------ pulse panel

const QRectF kTestButton(142, 198, 41, 35);

// The test button is part of the switch picture, dimmed while it cannot be
// used; it sits at the picture's lower edge, so its socket stops short of it.
void TestButton(QPainter& p, bool enabled) {
  // The inset gives a 37 by 30 button at (144, 200). It ends at y 230, so three rows of the
  // 233-pixel face stay visible below it.
  const QRect r = kTestButton.toRect().adjusted(2, 2, -2, -3);
  Socket(p, r, 3, 2);
  auto play = [enabled](QPainter& q, QRectF cap, bool) {
    q.save();
    q.setFont(Sans(10, true));
    q.setPen(QColor(0, 0, 0, 160));
    q.drawText(cap.translated(0, -1), Qt::AlignCenter, QStringLiteral("▶"));
    // Being unavailable shows in the mark alone; the cap is drawn the same either way.
    q.setPen(enabled ? kCream : QColor(104, 100, 92));
    q.drawText(cap, Qt::AlignCenter, QStringLiteral("▶"));
    q.restore();
  };
  // The button is rendered raised in both cases. It goes into the panel as a finished image at
  // whole-pixel coordinates, which keeps its edges sharp.
  p.drawImage(r.topLeft(), PushButton(r.width(), r.height(), false, QColor(62, 63, 67), play));
}

void PulsePanel(ContentSink& out) {
  const int W = 186, H = 233;
  const Selector s{{98, 131},
                   24,
                   {28, 15},
                   {
                       {{64, 114, 187, 205}, QString::fromUtf8("выкл"), {}},
                       {{35, 64, 161, 181}, QStringLiteral("1"), {}},
                       {{19, 56, 130, 149}, QStringLiteral("2"), {}},
                       {{22, 57, 92, 116}, QStringLiteral("3"), {}},
                       {{43, 75, 67, 89}, QStringLiteral("4"), {}},
                       {{79, 112, 59, 80}, QStringLiteral("5"), {}},
                   }};
  // What does not depend on the selected position is painted once on this face. The loop below
  // then copies it and adds the lamp, the test button and the selector.
  QImage face = PanelFace(W, H, 811);
  QPainter p;
  Begin(p, face);
  Heading(p, W, "БИЕНИЯ", "тип импульсов");
  EngravedLine(p, QPointF(34, 42.5), QPointF(152, 42.5), 0.8);
  SelectorFace(p, s);
  // Legend of the pilot lamp that shows pulse sound is on.
  Engraved(p, QRectF(136, 78, 44, 14), Qt::AlignCenter, QString::fromUtf8("звук"), Sans(10.5));
  {
    // Bursts of a tone, as the pulse sound is made.
    QPainterPath train;
    const double y0 = 150, x0 = 136;
    train.moveTo(x0, y0);
    for (int b = 0; b < 3; ++b) {
      const double bx = x0 + 3 + b * 14;
      train.lineTo(bx, y0);
      // A half sine envelope multiplies three full cycles of tone, so a burst starts and ends at
      // zero and joins the flat line without a step. The bursts are 8 wide and start 14 apart, at
      // x 139, 153 and 167.
      for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        train.lineTo(bx + t * 8, y0 - 9 * std::sin(t * kPi) * std::sin(t * 2 * kPi * 3));
      }
    }
    train.lineTo(x0 + 44, y0);
    InkPath(p, train, 1.0, QColor(214, 204, 176));
    Engraved(p, QRectF(128, 162, 56, 13), Qt::AlignCenter, QString::fromUtf8("импульсы"), Sans(9.5),
             QColor(196, 188, 164));
  }
  Engraved(p, QRectF(kTestButton.left(), 183, kTestButton.width(), 14), Qt::AlignCenter, QString::fromUtf8("тест"),
           Sans(10.5));
  Screw(p, QPointF(9, 9), 4.2, 35);
  Screw(p, QPointF(W - 9, 9), 4.2, 120);
  // There is no fourth screw: its place in the lower right corner, around (177, 224), lies inside
  // the test button.
  Screw(p, QPointF(9, H - 9), 4.2, 75);
  // The painter is used again in the loop, and a QPainter cannot begin on a second image while it
  // is still active on the first.
  p.end();
  const QPointF lamp(158, 106);
  for (size_t n = 0; n < s.positions.size(); ++n) {
    // QImage shares its pixels until one copy is written to. Painting on img therefore detaches
    // it, and face stays unlit for the next round.
    QImage img = face;
    Begin(p, img);
    // Position 0 is the off setting. This one flag drives the glow, the lamp and the look of the
    // test button, so they cannot disagree within a picture.
    const bool on = n > 0;
    if (on) Glow(p, lamp, 16, kLampGreen, 0.55);
    Lamp(p, lamp, 5.0, kLampGreen, on ? 1.0 : 0.0);
    TestButton(p, on);
    p.end();
    out.Picture("Textures\\pulse_" + std::to_string(n) + ".png", SelectorAt(img, s, n));
  }

  // The plate under the switch: the monitor speaker the test plays through.
  QImage plate = PanelFace(W, 105, 813);
  Begin(p, plate);
  const QRectF grille(18, 14, 150, 52);
  EngravedFrame(p, grille.adjusted(-4, -4, 4, 4), {}, 5);
  p.setPen(Qt::NoPen);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 19; ++col) {
      // Odd rows are shifted by 4, half the column pitch of 8, to stagger the holes. Column 18
      // falls at x 166 in an even row and is kept, but at 170 in an odd row, beyond the limit of
      // 166, and the next line skips it.
      const QPointF c(grille.left() + 4 + col * 8 + (row % 2) * 4, grille.top() + 4 + row * 8.8);
      if (c.x() > grille.right() - 2) continue;
      // A pale disc, slightly lower and to the right, goes under the dark hole and shows as a lit
      // crescent on its far rim.
      p.setBrush(QColor(255, 255, 255, 45));
      p.drawEllipse(c + QPointF(0.4, 0.8), 2.2, 2.2);
      p.setBrush(QColor(6, 6, 7));
      p.drawEllipse(c, 2.2, 2.2);
    }
  Engraved(p, QRectF(0, 74, W, 14), Qt::AlignCenter, QString::fromUtf8("КОНТРОЛЬ ЗВУКА"), Spaced(10, true, 1.0));
  CornerScrews(p, QRectF(0, 0, W, 105), 8, 3.6, 815);
  p.end();
  out.Picture("Textures\\Puls\\plate.png", Opaque(plate));
}

// ------------------------------------------------------------ hypnosis panel

const Zone kToggleZone{7, 56, 63, 131};
// Zones are written x0, x1, y0, y1, not as a corner and a size. The x1 column belongs to the zone,
// so the caption above this one takes 181 - 70 + 1 = 112 as its width.
const Zone kSlideZone{70, 181, 85, 121};

// A brushed-steel plate set into a socket in the face. Leaves p begun on img.
void SteelInset(QImage& img, QPainter& p, const QRect& plate, uint64_t seed, double radius) {
  // p must already be active on img when this is called. The socket goes first because the plate
  // is laid on top of it.
  Socket(p, plate, radius, 2);
  BrushedPlate(img, p, plate, seed, {.radius = radius, .edge = 1.4, .inSocket = true});
}

// A bat-handle toggle on a steel escutcheon filling the toggle's zone.
void Toggle(QImage& img, bool on) {
  // This opens and closes its own painter, and an image accepts one active painter at a time. The
  // caller must therefore have ended its painter on img beforehand and begin again afterwards.
  const QRect plate = kToggleZone.Rect().toRect().adjusted(3, 2, -3, -2);
  QPainter p;
  Begin(p, img);
  SteelInset(img, p, plate, 821, 4);
  SwitchLegends(p, plate, on);
  const QPointF c = QRectF(plate).center();
  SwitchNut(p, c, NutFace::Hex);
  // A chrome lever, unlike the bakelite ones of the switchboard: this one
  // asks for a second thought.
  const Lever chrome{16, 3.4, 4.6,
                     {{0.0, QColor(70, 70, 74)},
                      {0.3, QColor(246, 246, 246)},
                      {0.55, QColor(140, 142, 146)},
                      {1.0, QColor(40, 40, 44)}},
                     230};
  // The lever comes after the plate, legends and nut because it crosses them. Of these parts, the
  // legends and the lever are the ones told the state.
  BatLever(p, c, on, chrome);
  p.end();
}

// A two-position slide switch across its zone: a slot in a steel strip and a
// ribbed black slider at 1 (left) or 2 (right).
const QRectF kSlot(92, 99, 68, 9);

void SlideFace(QImage& img, QPainter& p) {
  // The strip, slot and numerals look the same in both positions, so they go onto the shared face.
  // The moving part is left to Slider.
  const QRect strip = kSlideZone.Rect().toRect().adjusted(2, 2, -2, -2);
  SteelInset(img, p, strip, 823, 3);
  Recess(p, kSlot, 4.5, QColor(10, 10, 11), 1.2);
  Engraved(p, QRectF(strip.left() + 2, kSlot.top() - 4, 16, 16), Qt::AlignCenter, QStringLiteral("1"), Sans(13, true),
           kInkDark);
  // QRect::right() is the last column inside the rectangle, one less than left plus width.
  // Starting 17 back with a 16-pixel box therefore leaves a 2-pixel margin, the same as for the
  // numeral on the left.
  Engraved(p, QRectF(strip.right() - 17, kSlot.top() - 4, 16, 16), Qt::AlignCenter, QStringLiteral("2"), Sans(13, true),
           kInkDark);
}

void Slider(QPainter& p, bool deep) {
  // The inset of 12 is half the slider's width, so the body stops flush with the end of the slot.
  // With the slot at 92 to 160 it covers 92 to 116 in position 1 and 136 to 160 in position 2.
  const double x = deep ? kSlot.right() - 12 : kSlot.left() + 12;
  const QRectF body(x - 12, kSlot.center().y() - 11.5, 24, 23);
  RaisedBlock(p, body, 3,
              Linear(body.topLeft(), body.bottomLeft(),
                     {{0.0, QColor(86, 82, 78)}, {0.2, QColor(46, 44, 42)}, {1.0, QColor(12, 12, 12)}}),
              {{2, 3}, 120});
  p.save();
  // Ribs across the grip.
  for (int i = 0; i < 6; ++i) {
    // A rib is a pale line with a dark one right beside it, which reads as a ridge lit from the
    // left. Six at a pitch of 3 span 4.5 to 20.5 of the 24-pixel body.
    const double rx = body.left() + 4.5 + i * 3;
    p.setPen(QPen(QColor(255, 255, 255, 55), 1.0));
    p.drawLine(QPointF(rx, body.top() + 4), QPointF(rx, body.bottom() - 4));
    p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
    p.drawLine(QPointF(rx + 1, body.top() + 4), QPointF(rx + 1, body.bottom() - 4));
  }
  // White index line on top.
  p.setPen(QPen(kCream, 1.6));
  // The mark ends 3.8 below the top edge, just before the ribs begin at 4.
  p.drawLine(QPointF(body.center().x(), body.top() + 1.5), QPointF(body.center().x(), body.top() + 3.8));
  p.restore();
  RaisedEdge(p, body, 3, 1.0, 0.8);
}

void HypnosisPanel(ContentSink& out) {
  const int W = 186, H = 198;
  QImage face = PanelFace(W, H, 817);
  QPainter p;
  Begin(p, face);
  Heading(p, W, "ГИПНОЗ", "индукция и глубина транса");
  EngravedLine(p, QPointF(22, 42.5), QPointF(164, 42.5), 0.8);
  Engraved(p, QRectF(kToggleZone.x0 - 6, 135, 62, 14), Qt::AlignCenter, QString::fromUtf8("индукция"), Sans(10.5));
  Engraved(p, QRectF(kSlideZone.x0, 67, kSlideZone.x1 - kSlideZone.x0 + 1, 14), Qt::AlignCenter,
           QString::fromUtf8("глубина"), Sans(10.5));
  SlideFace(face, p);
  const QFont f = Sans(10.5);
  Engraved(p, QRectF(kSlideZone.x0 + 2, 126, 110, 14), Qt::AlignLeft | Qt::AlignVCenter,
           QString::fromUtf8("1 — релаксация"), f);
  Engraved(p, QRectF(kSlideZone.x0 + 2, 140, 110, 14), Qt::AlignLeft | Qt::AlignVCenter,
           QString::fromUtf8("2 — глубокий гипноз"), f);
  EngravedLine(p, QPointF(22, 163.5), QPointF(164, 163.5), 0.8);
  Engraved(p, QRectF(0, 168, W, 14), Qt::AlignCenter, QString::fromUtf8("ВНИМАНИЕ! практика на свой риск"), Sans(9.5),
           QColor(214, 120, 96));
  CornerScrews(p, QRectF(0, 0, W, H), 9, 4.2, 819);
  // The painter must be closed here, because Toggle opens its own on the copies made below.
  p.end();
  const QPointF lamp = QPointF(kToggleZone.Centre().x(), 52);
  // The file name carries two digits, the toggle first and the slider second. Gipn10 is induction
  // on with the slider at 1, and Gipn01 is induction off with the slider at 2.
  for (int on = 0; on < 2; ++on)
    for (int deep = 0; deep < 2; ++deep) {
      QImage img = face;
      // The toggle goes in before the lamp, so the red glow falls over the steel plate just below
      // it instead of being cut off by it.
      Toggle(img, on);
      Begin(p, img);
      if (on) Glow(p, lamp, 16, kLampRed, 0.6);
      Lamp(p, lamp, 4.5, kLampRed, on ? 1.0 : 0.0);
      Slider(p, deep);
      p.end();
      out.Picture("Textures\\Gipn\\Gipn" + std::to_string(on) + std::to_string(deep) + ".png", Opaque(img));
    }
}

// ------------------------------------------------------------ pendulum panels

void PendulumObjectPanel(ContentSink& out) {
  const int W = 186, H = 265;
  // Positions 1 and 2 have an empty text and a drawing callback instead, which puts a pictogram
  // where the other selectors have a word or number. The captions below look positions up by
  // index, so reordering this list means changing them too.
  const Selector s{{97, 131},
                   24,
                   {30, 20},
                   {
                       {{69, 106, 171, 208}, QString::fromUtf8("выкл"), {}},
                       {{18, 58, 115, 148}, {}, [](QPainter& p, QRectF r, QColor ink) { WaveMark(p, r, ink, true); }},
                       {{81, 110, 54, 92}, {}, [](QPainter& p, QRectF r, QColor ink) { WaveMark(p, r, ink, false); }},
                   }};
  QImage face = PanelFace(W, H, 831);
  QPainter p;
  Begin(p, face);
  Heading(p, W, "ОСЦИЛЛЯТОР", "гармонический");
  EngravedLine(p, QPointF(34, 42.5), QPointF(152, 42.5), 0.8);
  SelectorFace(p, s);
  const QFont f = Sans(10);
  // The captions are placed from the windows themselves, so they follow if a zone is moved. The
  // upper window has its caption above it, the other two below.
  const QRectF steady = WindowOf(s, s.positions[2]);
  Engraved(p, QRectF(steady.center().x() - 45, steady.top() - 17, 90, 13), Qt::AlignCenter,
           QString::fromUtf8("незатухающие"), f);
  const QRectF damped = WindowOf(s, s.positions[1]);
  Engraved(p, QRectF(damped.center().x() - 30, damped.bottom() + 5, 60, 13), Qt::AlignCenter,
           QString::fromUtf8("затухающие"), f);
  const QRectF off = WindowOf(s, s.positions[0]);
  Engraved(p, QRectF(off.center().x() - 50, off.bottom() + 7, 100, 13), Qt::AlignCenter,
           QString::fromUtf8("без маятника"), f);
  {
    // The oscillator itself: a pendulum and the arc of its swing.
    const QPointF pivot(156, 62);
    const double len = 112;
    // The angle is measured from straight down, positive to the right, hence sine for x and cosine
    // for y. at(0) is (156, 174), and at(9) is about (173.5, 172.6).
    auto at = [&](double deg) { return pivot + QPointF(std::sin(deg * kPi / 180), std::cos(deg * kPi / 180)) * len; };
    QPainterPath mount;
    mount.moveTo(pivot + QPointF(-10, 0));
    mount.lineTo(pivot + QPointF(10, 0));
    for (int i = -8; i <= 8; i += 4) {
      mount.moveTo(pivot + QPointF(i, 0));
      mount.lineTo(pivot + QPointF(i - 3, -4));
    }
    InkPath(p, mount);
    QPainterPath rod;
    rod.moveTo(pivot);
    // The rod stops 6 pixels short of the bob's centre, which is the bob's radius. The bob is an
    // unfilled ring, so a longer rod would show inside it.
    rod.lineTo(at(9) - QPointF(std::sin(9 * kPi / 180), std::cos(9 * kPi / 180)) * 6);
    rod.addEllipse(at(9), 6, 6);
    InkPath(p, rod);
    // The other end of the swing, faint, and the arc between.
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(236, 226, 196, 70), 1.0));
    p.drawLine(pivot, at(-9) + QPointF(std::sin(-9 * kPi / 180), std::cos(-9 * kPi / 180)) * -6);
    p.drawEllipse(at(-9), 6, 6);
    QPen dots(QColor(236, 226, 196, 120), 1.2, Qt::CustomDashLine, Qt::RoundCap);
    // Dash lengths are in units of the pen width. A dash of 0.1 with round caps comes out as a
    // dot, and at width 1.2 the dots repeat every 3.1 * 1.2, about 3.7 pixels.
    dots.setDashPattern({0.1, 3});
    p.setPen(dots);
    QPainterPath arc;
    const double r = len + 11;
    const QRectF box(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r);
    // In Qt's angles 270 is straight down, so 259 to 281 spans 11 degrees either side, a little
    // more than the 9 of the swing. The radius of 123 clears the outer edge of the bob, at 118, by
    // 5 pixels.
    arc.arcMoveTo(box, 270 - 11);
    arc.arcTo(box, 270 - 11, 22);
    p.drawPath(arc);
    p.restore();
  }
  Engraved(p, QRectF(0, 236, W, 14), Qt::AlignCenter, QString::fromUtf8("колебания маятника"), Sans(10.5));
  CornerScrews(p, QRectF(0, 0, W, H), 9, 4.2, 833);
  p.end();
  // Nothing but the selector differs between the pictures, so the face goes to SelectorAt
  // directly. The files count from 1, unlike the pulse pictures: Osc1 is off, Osc2 damped and Osc3
  // steady.
  for (size_t n = 0; n < s.positions.size(); ++n)
    out.Picture("Textures\\Osc1\\Osc" + std::to_string(n + 1) + ".png", SelectorAt(face, s, n));
}

void SwingTimePanel(ContentSink& out) {
  const int W = 186, H = 233;
  const Selector s{{94, 130},
                   24,
                   {24, 17},
                   {
                       {{72, 100, 168, 204}, QStringLiteral("1"), {}},
                       {{38, 67, 155, 186}, QStringLiteral("3"), {}},
                       {{19, 59, 128, 149}, QStringLiteral("5"), {}},
                       {{23, 59, 95, 117}, QStringLiteral("10"), {}},
                       {{48, 79, 69, 93}, QStringLiteral("20"), {}},
                       {{82, 109, 56, 90}, QString::fromUtf8("∞"), {}},
                   }};
  QImage face = PanelFace(W, H, 841);
  QPainter p;
  Begin(p, face);
  Heading(p, W, "ВРЕМЯ РАБОТЫ", "осциллятора, мин");
  EngravedLine(p, QPointF(34, 42.5), QPointF(152, 42.5), 0.8);
  SelectorFace(p, s);
  {
    // An hourglass.
    const QPointF c(156, 124);
    QPainterPath glass;
    glass.moveTo(c + QPointF(-11, -22));
    glass.lineTo(c + QPointF(11, -22));
    glass.moveTo(c + QPointF(-11, 22));
    glass.lineTo(c + QPointF(11, 22));
    glass.moveTo(c + QPointF(-8, -22));
    // Either side is two curves that meet at the neck, 1.5 from the axis, which leaves an opening
    // 3 pixels wide. The lower curve mirrors the upper one, so a change to one needs the same
    // change in the other.
    glass.cubicTo(c + QPointF(-8, -8), c + QPointF(-1.5, -4), c + QPointF(-1.5, 0));
    glass.cubicTo(c + QPointF(-1.5, 4), c + QPointF(-8, 8), c + QPointF(-8, 22));
    glass.moveTo(c + QPointF(8, -22));
    glass.cubicTo(c + QPointF(8, -8), c + QPointF(1.5, -4), c + QPointF(1.5, 0));
    glass.cubicTo(c + QPointF(1.5, 4), c + QPointF(8, 8), c + QPointF(8, 22));
    InkPath(p, glass);
    QPainterPath sand;
    sand.moveTo(c + QPointF(-5, -10));
    sand.lineTo(c + QPointF(5, -10));
    sand.lineTo(c + QPointF(0, -2));
    sand.closeSubpath();
    sand.moveTo(c + QPointF(-7, 21));
    // A quadratic curve goes only half the way to its control point. With its ends at 21 and the
    // control at 8, the heap peaks at 14.5.
    sand.quadTo(c + QPointF(0, 8), c + QPointF(7, 21));
    sand.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 204, 176, 170));
    p.drawPath(sand);
    p.setPen(QPen(QColor(214, 204, 176, 170), 0.8));
    p.drawLine(c + QPointF(0, -2), c + QPointF(0, 12));
    p.restore();
  }
  Engraved(p, QRectF(0, 212, W, 13), Qt::AlignCenter, QString::fromUtf8("∞ — без ограничения"), Sans(10),
           QColor(196, 188, 164));
  CornerScrews(p, QRectF(0, 0, W, H), 9, 4.2, 843);
  p.end();
  // The number in the file name is the position counted from 1, not the minutes: pen4 shows 10 and
  // pen6 the unlimited setting.
  for (size_t n = 0; n < s.positions.size(); ++n)
    out.Picture("Textures\\Osc\\pen" + std::to_string(n + 1) + ".png", SelectorAt(face, s, n));
}

}  // namespace

void GenerateSwitchPanels(ContentSink& out) {
  // These calls pass nothing to one another, so their order affects only the order in which
  // pictures reach the sink.
  SessionButtons(out);
  ResetButton(out);
  PlanButtons(out);
  PulsePanel(out);
  HypnosisPanel(out);
  PendulumObjectPanel(out);
  SwingTimePanel(out);
}
