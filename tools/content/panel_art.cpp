// The instrument panels of manual mode: the frequency knob panel with its
// rate display, the frequency digits panel, the digit pictures and the
// amplitude panel with its meter.

#include <QPainterPath>

#include <cmath>
#include <functional>
#include <string>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

// Paints the instrument panels as images and hands them to the content sink under fixed picture
// names. A panel starts as a bare face and gets its engraving, scales and windows once; the knob
// panels are then copied for each position, so only the moving parts differ. Scale marks and knob
// use the same angle formula, which keeps the knob turned to its mark. Lit digits are drawn twice,
// once whole and once for the glow. A painter is ended before its image is copied or blurred, and
// the rectangles of cut-out pictures must match their places on the panel.
constexpr double kPi = 3.14159265358979323846;

// Angles run clockwise from twelve o'clock, unlike QPainter's own. With y pointing down, the minus
// before the cosine makes 0 degrees point up; Polar(c, 10, 90) is 10 to the right of c.
QPointF Polar(QPointF c, double r, double deg) {
  const double a = deg * kPi / 180.0;
  return c + QPointF(std::sin(a) * r, -std::cos(a) * r);
}

// Brain-rhythm bands over the knob's range, in knob positions (half hertz).
struct Band {
  const char* letter;
  const char* name;
  const char* range;
  int from, to;  // positions 1..30
  QColor colour;
};
// Neighbouring bands share their end position, so the coloured arcs meet without a gap. Position 8
// is 4 Hz and both ends the first band and starts the second.
const Band kBands[] = {
    {"δ", "дельта", "0,5–4 Гц", 1, 8, QColor(96, 124, 178)},
    {"θ", "тета", "4–8 Гц", 8, 16, QColor(104, 164, 128)},
    {"α", "альфа", "8–13 Гц", 16, 26, QColor(226, 172, 64)},
    {"β", "бета", "13–15 Гц", 26, 30, QColor(214, 78, 56)},
};

// Spreads positions 1..count evenly from -135 to 135 degrees, so count must be above 1. Position
// 14 of 30 gives -135 + 270 * 13 / 29, about -14 degrees, just left of the top.
double KnobAngle(int n, int count) { return -135.0 + 270.0 * (n - 1) / (count - 1); }

// Red digits with their glow: lit shapes are drawn again, blurred, on top.
void GlowingDigits(QImage& img, const std::function<void(QPainter&, bool litOnly)>& draw, int glowRadius) {
  // One painter serves both images in turn, and a QPainter must be ended before it can begin on
  // another device.
  QPainter p;
  Begin(p, img);
  draw(p, false);
  p.end();
  // The glow has the size of the picture, so it can be laid back at 0,0 and still line up with the
  // digits.
  QImage glow = Canvas(img.width(), img.height());
  Begin(p, glow);
  draw(p, true);
  p.end();
  Blur(glow, glowRadius);
  Begin(p, img);
  // Plus adds the blurred light to what is there, so the glow can brighten the digits and the
  // glass but not darken them.
  p.setCompositionMode(QPainter::CompositionMode_Plus);
  p.setOpacity(0.8);
  p.drawImage(0, 0, glow);
  p.end();
}

// A faint reflection across display glass.
void GlassSheen(QPainter& p, const QRectF& r) {
  p.save();
  p.setClipRect(r);
  QLinearGradient g(r.topLeft(), QPointF(r.left() + r.width() * 0.6, r.bottom()));
  g.setColorAt(0.0, QColor(255, 255, 255, 26));
  // The drop to zero within one hundredth of the gradient gives the reflection a crisp slanting
  // edge; wider stops would turn it into a haze.
  g.setColorAt(0.45, QColor(255, 255, 255, 8));
  g.setColorAt(0.46, QColor(255, 255, 255, 0));
  g.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillRect(r, g);
  p.restore();
}

// "Textures\Nums\d.png": one digit, the same glass as the digits panel.
QImage DigitPicture(char d) {
  QImage img = Canvas(22, 33, kGlass);
  GlowingDigits(img, [d](QPainter& p, bool litOnly) {
    // The flag is the inverse of litOnly: the first pass shows the unlit segments too, and the
    // glow pass leaves them out so that they don't shine.
    SevenSegment(p, QRectF(3.5, 3.5, 15.5, 26), QChar(d), kDigitRed, 3.0, !litOnly);
  }, 2);
  return img;
}

// "Textures\FreqEq\nums\n.png": the rate n/2 Hz as "07.00" with "Гц".
QImage RateDisplay(int n) {
  // Whole hundredths of a hertz avoid rounding: n = 14 gives 700 and the text "0700", n = 1 gives
  // 50 and "0050". The text has no point; it is drawn separately below.
  const int cents = n * 50;
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", cents / 100, cents % 100);
  QImage img = Canvas(133, 69, kGlass);
  // The gap between the second and third digit is 10 wide (53 to 63) against 4 for the others,
  // which makes room for the point at 59.5.
  const double xs[4] = {7, 32, 63, 88};
  GlowingDigits(img, [&](QPainter& p, bool litOnly) {
    for (int i = 0; i < 4; ++i) SevenSegment(p, QRectF(xs[i], 13, 21, 42), QChar(text[i]), kDigitRed, 4.2, !litOnly);
    DecimalPoint(p, QPointF(59.5, 52.5), 2.4, kDigitRed);
    p.save();
    p.setFont(Sans(12, true));
    // The unit is drawn in both passes and so glows like the digits; its lighter red is for the
    // first pass only.
    p.setPen(litOnly ? kDigitRed : QColor(255, 90, 70));
    p.drawText(QRectF(112, 40, 20, 16), Qt::AlignCenter, QString::fromUtf8("Гц"));
    p.restore();
  }, 2);
  QPainter p;
  Begin(p, img);
  // The sheen goes on after the glow, because it lies on the glass in front of the digits.
  GlassSheen(p, QRectF(0, 0, 133, 69));
  p.end();
  return img;
}

// Band chart: four rows naming the rhythms, and a bar of the knob's range.
void BandChart(QPainter& p, const QRectF& r) {
  const double rowH = 15;
  Engraved(p, QRectF(r.left(), r.top(), r.width(), 14), Qt::AlignHCenter | Qt::AlignVCenter,
           QString::fromUtf8("ритмы мозга"), Sans(11, true));
  // Four rows of 15 starting 18 below the top need a height of 78, which is just what the caller's
  // card leaves. A further band needs a taller card.
  double y = r.top() + 18;
  for (const Band& b : kBands) {
    // Colour chip, as printed on a reference card.
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.setBrush(b.colour);
    p.drawRoundedRect(QRectF(r.left() + 2, y + 3.5, 8, 8), 1.5, 1.5);
    p.restore();
    Engraved(p, QRectF(r.left() + 14, y, 20, rowH), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(b.letter),
             Serif(13, false));
    Engraved(p, QRectF(r.left() + 28, y, 60, rowH), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(b.name),
             Sans(11));
    Engraved(p, QRectF(r.left() + 70, y, r.width() - 72, rowH), Qt::AlignRight | Qt::AlignVCenter,
             QString::fromUtf8(b.range), Sans(11));
    y += rowH;
  }
}

// Knob scale with the band arcs and hertz labels; shared by panel and knob pictures.
void FrequencyScale(QPainter& p, QPointF c) {
  // Band arcs.
  for (const Band& b : kBands) {
    // The arc is turned into QPainter's angles below: the second band runs from about -69.8 to 4.7
    // degrees here, so it starts at 159.8 and sweeps -74.5, the minus making it clockwise.
    const double a0 = KnobAngle(b.from, 30), a1 = KnobAngle(b.to, 30);
    QPainterPath arc;
    const QRectF box(c.x() - 67, c.y() - 67, 134, 134);
    // QPainter angles: 0 = 3 o'clock, counter-clockwise.
    arc.arcMoveTo(box, 90 - a0);
    arc.arcTo(box, 90 - a0, -(a1 - a0));
    p.save();
    // A wider dark stroke, shifted up a little, goes under the coloured one and leaves a thin
    // shadow along its upper edge. Flat caps keep neighbouring bands from running over each other.
    p.setPen(QPen(QColor(0, 0, 0, 150), 4.2, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc.translated(0, -0.8));
    p.setPen(QPen(b.colour, 3.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
    p.restore();
  }
  // Ticks at every half hertz; long ones where labels stand.
  const int labelled[] = {1, 8, 16, 26, 30};
  // Runs parallel to the positions above, each label being half its position: 26 stands for "13".
  // Both lists and the count of 5 in the label loop must change together.
  const char* labels[] = {"0,5", "4", "8", "13", "15"};
  for (int n = 1; n <= 30; ++n) {
    bool major = false;
    for (int l : labelled) major |= l == n;
    const double a = KnobAngle(n, 30);
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 150), major ? 2.2 : 1.4, Qt::SolidLine, Qt::FlatCap));
    // Ticks start at radius 55, outside the knob's 50, and end at 64 at most, just inside the band
    // arcs at 67.
    p.drawLine(Polar(c, 55, a) + QPointF(0, -0.8), Polar(c, major ? 64 : 60, a) + QPointF(0, -0.8));
    p.setPen(QPen(kCream, major ? 1.7 : 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(Polar(c, 55, a), Polar(c, major ? 64 : 60, a));
    p.restore();
  }
  for (int i = 0; i < 5; ++i) {
    const QPointF at = Polar(c, 76, KnobAngle(labelled[i], 30));
    Engraved(p, QRectF(at.x() - 14, at.y() - 7, 28, 14), Qt::AlignCenter, QString::fromUtf8(labels[i]), Sans(10, true));
  }
  // The unit sits in the open quarter at the bottom, where the scale has no marks.
  Engraved(p, QRectF(c.x() - 20, c.y() + 66, 40, 14), Qt::AlignCenter, QString::fromUtf8("Гц"), Sans(11, true));
}

void FrequencyKnobPanel(ContentSink& out) {
  const int W = 186, H = 358;
  QImage base = PanelFace(W, H, 41);
  QPainter p;
  Begin(p, base);
  // Rate display window: the display picture fills (23,5) 133x69.
  SteelBezel(p, QRectF(23, 5, 133, 69), 3.5, 1.0);
  // Band card on a steel sub-plate.
  const QRectF card(11, 84, 164, 80);
  EngravedFrame(p, card.adjusted(-2, 0, 2, 4), {}, 4);
  BandChart(p, card.adjusted(4, 2, -4, 0));
  p.setPen(Qt::NoPen);
  CornerScrews(p, QRectF(0, 0, W, H), 9, 4.2, 7);
  // The knob's scale is part of the panel; the knob pictures repeat it.
  const QPointF knobCentre(4 + 87.5, 177 + 87.5);
  // The centre is the knob picture's corner (4, 177) plus half its side of 175. The knob is later
  // drawn at (87.5, 87.5) within the cut-out, which is the same point; moving one without the
  // others would set it off its scale.
  FrequencyScale(p, knobCentre);
  p.end();

  const QRect knobRect(4, 177, 175, 175);
  // The finished panel is a separate image because the base has to stay without a knob: later
  // positions are still cut from it after the panel got its own.
  QImage panel = base;
  for (int n = 1; n <= 30; ++n) {
    // The cut-out carries the face and the scale behind the knob, so a knob picture covers the
    // previous one completely when laid on the panel.
    QImage knob = base.copy(knobRect);
    Begin(p, knob);
    ChromeKnob(p, QPointF(87.5, 87.5), 50, KnobAngle(n, 30));
    p.end();
    out.Picture("Textures\\FreqEq\\" + std::to_string(n) + ".png", Opaque(knob));
    out.Picture("Textures\\FreqEq\\nums\\" + std::to_string(n) + ".png", Opaque(RateDisplay(n)));
    if (n == 14) {
      // The panel as it first shows: 7 Hz on knob and display.
      Begin(p, panel);
      // The picture returns to the spot it was cut from, so its background joins the panel without
      // a seam.
      p.drawImage(knobRect.topLeft(), knob);
      p.drawImage(QPoint(23, 5), RateDisplay(n));
      p.end();
    }
  }
  // Written after the loop, since the knob and display are painted into it only when n reaches 14.
  out.Picture("Textures\\FreqEq\\panel.png", Opaque(panel));
}

void FrequencyDigitsPanel(ContentSink& out) {
  const int W = 186, H = 172;
  QImage img = PanelFace(W, H, 43);
  QPainter p;
  Begin(p, img);
  DisplayWindow(p, QRectF(27, 30, 131, 44), 3.5, 1.5);
  // Hundredths of a hertz: the point stands after the second digit.
  Glowing(p, [](QPainter& g) { DecimalPoint(g, QPointF(92.5, 65.5), 1.9, kDigitRed); }, 2, 1.0);
  // The designed digits: all eights until the first reading.
  const QPoint at[4] = {{32, 36}, {65, 36}, {98, 35}, {130, 35}};
  const QImage eight = DigitPicture('8');
  // The digit pictures are 22 by 33, so the last one ends at x 152 and the lowest at y 69, inside
  // the window's 158 and 74.
  for (const QPoint& q : at) p.drawImage(q, eight);
  const QFont f = Sans(11, true);
  const QString lines[3] = {QString::fromUtf8("Частота интервалов"), QString::fromUtf8("между импульсами"),
                            QString::fromUtf8("и вспышками, Гц")};
  // The lines stand at 88, 103 and 118 and end at 133, between the engraved rules at 84 and 138.
  for (int i = 0; i < 3; ++i)
    Engraved(p, QRectF(0, 88 + i * 15, W, 15), Qt::AlignHCenter | Qt::AlignVCenter, lines[i], f);
  EngravedLine(p, QPointF(30, 84), QPointF(156, 84));
  EngravedLine(p, QPointF(30, 138), QPointF(156, 138));
  Engraved(p, QRectF(0, 12, W, 14), Qt::AlignHCenter | Qt::AlignVCenter, QString::fromUtf8("МОНИТОР ЧАСТОТЫ"),
           Sans(10, true));
  CornerScrews(p, QRectF(0, 0, W, H), 9, 4.2, 9);
  // A pilot lamp: the monitor is alive.
  Lamp(p, QPointF(93, 154), 4.0, kLampRed, 0.85);
  Glow(p, QPointF(93, 154), 12, kLampRed, 0.5);
  p.end();
  out.Picture("Textures\\Freq\\panel.png", Opaque(img));
}

void Digits(ContentSink& out) {
  // The std::string is needed for the name: adding a char to a bare literal would move the pointer
  // instead of appending the digit.
  for (char d = '0'; d <= '9'; ++d) out.Picture(std::string("Textures\\Nums\\") + d + ".png", Opaque(DigitPicture(d)));
}

// Meter: an ivory face behind glass, pivot at the bottom.
void MeterFace(QPainter& p, const QRectF& window) {
  p.save();
  QLinearGradient paper(window.topLeft(), window.bottomLeft());
  paper.setColorAt(0.0, QColor(238, 231, 208));
  paper.setColorAt(1.0, QColor(214, 204, 176));
  p.setPen(Qt::NoPen);
  p.setBrush(paper);
  p.drawRoundedRect(window, 2, 2);
  p.setClipRect(window);
  // MeterNeedle works out the same pivot from the window; change both together or the needle
  // leaves the scale.
  const QPointF pivot(window.center().x(), window.bottom() - 12);
  const double R = 82;
  // Red zone 8..10.
  {
    QPainterPath arc;
    const QRectF box(pivot.x() - R - 4, pivot.y() - R - 4, 2 * R + 8, 2 * R + 8);
    // The scale spreads 0..10 over 90 degrees, so 8 lies at -45 + 72 = 27 degrees.
    const double a0 = -45 + 90 * 0.8, a1 = 45;
    arc.arcMoveTo(box, 90 - a0);
    arc.arcTo(box, 90 - a0, -(a1 - a0));
    p.setPen(QPen(QColor(200, 40, 30), 5.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
  }
  // Scale arc and ticks.
  QPainterPath arc;
  const QRectF box(pivot.x() - R, pivot.y() - R, 2 * R, 2 * R);
  arc.arcMoveTo(box, 90 + 45);
  arc.arcTo(box, 90 + 45, -90);
  p.setPen(QPen(QColor(30, 28, 26), 1.2));
  // The paper gradient is still the brush here, and drawPath would fill the segment under the arc
  // with it.
  p.setBrush(Qt::NoBrush);
  p.drawPath(arc);
  // Steps of half a unit: even i gets a long tick and the number i / 2. The numbers turn red from
  // i = 16, which is 8, where the red zone starts.
  for (int i = 0; i <= 20; ++i) {
    const double a = -45 + 90.0 * i / 20;
    const bool major = i % 2 == 0;
    p.setPen(QPen(QColor(30, 28, 26), major ? 1.6 : 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(Polar(pivot, R, a), Polar(pivot, R + (major ? 9 : 5), a));
    if (major) {
      const QPointF at = Polar(pivot, R + 17, a);
      p.setFont(Sans(11, true));
      p.setPen(i >= 16 ? QColor(190, 36, 28) : QColor(30, 28, 26));
      p.drawText(QRectF(at.x() - 10, at.y() - 7, 20, 14), Qt::AlignCenter, QString::number(i / 2));
    }
  }
  p.setPen(QColor(40, 38, 34));
  p.setFont(Serif(14, true));
  p.drawText(QRectF(window.left(), pivot.y() - 50, window.width(), 18), Qt::AlignCenter,
             QString::fromUtf8("громкость"));
  p.setFont(Sans(9));
  p.drawText(QRectF(window.left() + 6, window.bottom() - 16, 40, 12), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("ОРВ-2"));
  p.restore();
}

void MeterNeedle(QPainter& p, const QRectF& window, double value) {
  p.save();
  p.setClipRect(window);
  const QPointF pivot(window.center().x(), window.bottom() - 12);
  // The value 0 points to -45 degrees, 5 straight up and 10 to 45. It is not clamped, so a value
  // outside 0..10 swings past the scale.
  const double a = -45 + 90 * value / 10;
  // Shadow on the face, then the needle.
  p.setPen(QPen(QColor(0, 0, 0, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(Polar(pivot, -10, a) + QPointF(2.5, 3), Polar(pivot, 90, a) + QPointF(2.5, 3));
  p.setPen(QPen(QColor(20, 20, 22), 1.4, Qt::SolidLine, Qt::RoundCap));
  // The radius of -10 gives the needle a short tail beyond the pivot. The dark part ends at 52,
  // where the red tip takes over and runs on to 90, across the scale arc at 82.
  p.drawLine(Polar(pivot, -10, a), Polar(pivot, 52, a));
  p.setPen(QPen(QColor(180, 28, 20), 1.1, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(Polar(pivot, 52, a), Polar(pivot, 90, a));
  // Pivot cover: a black bakelite half-dome.
  QRadialGradient dome(pivot + QPointF(-4, -5), 18);
  dome.setColorAt(0.0, QColor(110, 110, 114));
  dome.setColorAt(0.5, QColor(30, 30, 32));
  dome.setColorAt(1.0, QColor(10, 10, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(dome);
  // The ellipse reaches 22 below the pivot, but the window ends 12 below it, so the clip cuts it
  // to a dome that hides the needle's tail.
  p.drawEllipse(pivot + QPointF(0, 6), 22, 16);
  p.restore();
  // Glass over it all.
  p.save();
  p.setClipRect(window);
  QLinearGradient g(window.topLeft(), QPointF(window.left() + window.width() * 0.7, window.bottom()));
  g.setColorAt(0.0, QColor(255, 255, 255, 70));
  g.setColorAt(0.38, QColor(255, 255, 255, 18));
  g.setColorAt(0.39, QColor(255, 255, 255, 0));
  g.setColorAt(1.0, QColor(0, 0, 0, 20));
  p.fillRect(window, g);
  p.restore();
  InnerShadow(p, window, 2, 5);
}

void AmplitudePanel(ContentSink& out) {
  const int W = 186, H = 391;
  QImage base = PanelFace(W, H, 47);
  QPainter p;
  Begin(p, base);
  const QRectF window(16, 16, 154, 136);
  SteelBezel(p, window, 4.0, 2.0);
  MeterFace(p, window);
  Engraved(p, QRectF(0, 166, W, 18), Qt::AlignHCenter | Qt::AlignVCenter, QString::fromUtf8("Амплитуда"),
           Sans(14, true));
  EngravedLine(p, QPointF(24, 190), QPointF(162, 190));
  CornerScrews(p, QRectF(0, 0, W, H), 9, 4.2, 11);
  const QPointF knob(92, 297);
  KnobScale(p, knob, 52, 60, 11, -135, 135, 1, kCream);
  for (int i = 0; i <= 10; ++i) {
    // Ten steps of 27 degrees fill the 270 degree turn: 0 stands at -135, 5 at the top and 10 at
    // 135.
    const QPointF at = Polar(knob, 70, -135 + 27.0 * i);
    Engraved(p, QRectF(at.x() - 10, at.y() - 7, 20, 14), Qt::AlignCenter, QString::number(i), Sans(10, true));
  }
  Engraved(p, QRectF(12, 360, 60, 14), Qt::AlignCenter, QString::fromUtf8("тише"), Sans(10));
  Engraved(p, QRectF(W - 72, 360, 60, 14), Qt::AlignCenter, QString::fromUtf8("громче"), Sans(10));
  p.end();
  for (int n = 1; n <= 11; ++n) {
    // The assignment shares pixels until painting detaches the copy, so base stays free of needle
    // and knob for the next round.
    QImage img = base;
    Begin(p, img);
    // Picture numbers start at 1 but the scale at 0: picture 6 shows the value 5, with needle and
    // knob both upright.
    MeterNeedle(p, window, n - 1);
    ChromeKnob(p, knob, 46, -135 + 27.0 * (n - 1));
    p.end();
    out.Picture("Textures\\Amp\\" + std::to_string(n) + ".png", Opaque(img));
  }
}

}  // namespace

// The steps share nothing but the sink and can run in any order; the digits panel renders its own
// digit and doesn't need the pictures from Digits.
void GenerateInstrumentPanels(ContentSink& out) {
  Digits(out);
  FrequencyKnobPanel(out);
  FrequencyDigitsPanel(out);
  AmplitudePanel(out);
}
