// The main control panel's face, "Textures\Gen\1.png" .. "6.png": one panel
// drawn once, then lit six ways for the time of day. Controls are separate
// pictures laid over the face at fixed places; the face carries their
// recesses and legends, never the controls themselves.

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

constexpr int W = 430, H = 839;
constexpr double kPi = 3.14159265358979323846;

// Control places on the face (top-left, size).
const QRect kRadios[] = {{212, 110, 18, 18}, {212, 158, 18, 18}, {212, 184, 18, 18}, {383, 100, 18, 18},
                         {383, 125, 18, 18}, {317, 288, 18, 18}, {317, 317, 18, 18}, {317, 345, 18, 18},
                         {317, 372, 18, 18}, {184, 657, 18, 18}, {184, 684, 18, 18}, {184, 710, 18, 18},
                         {184, 736, 18, 18}};
const QRect kChecks[] = {{375, 150, 36, 36}, {375, 174, 36, 36}, {309, 431, 36, 36}, {309, 456, 36, 36},
                         {380, 504, 36, 36}};
const QRect kButtons[] = {
    {222, 625, 61, 28},  // font
    {308, 626, 61, 27},  // reset
    {37, 790, 83, 28},   // help
    {130, 792, 84, 27},  // book
    {225, 791, 82, 28},  // start
};
const QRect kEmblem{330, 770, 63, 63};
const QRect kArrows[] = {{201, 507, 21, 15}, {201, 523, 21, 15}, {313, 553, 21, 15}, {313, 567, 21, 13}};
const QRect kSwatch{150, 629, 43, 20};
const QRect kSample{217, 661, 187, 55};
const QRect kTitleButtons[] = {{402, 10, 16, 16}, {384, 10, 16, 16}};

QPointF CentreOf(const QRect& r) { return QPointF(r.x() + r.width() / 2.0, r.y() + r.height() / 2.0); }

// A legend beside a control: right-aligned ending at x, centred on y.
void LegendLeft(QPainter& p, double x, double y, const char* text, double px = 12) {
  const QFont f = Sans(px);
  Engraved(p, QRectF(x - 220, y - 9, 220, 18), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(text), f);
}

void LegendAbove(QPainter& p, const QRect& r, const char* text, QColor ink = kCream, double dy = 0) {
  // Dark ink on steel needs the weight to read as well as cream on graphite.
  Engraved(p, QRectF(r.x() - 30, r.y() - 17 + dy, r.width() + 60, 14), Qt::AlignHCenter | Qt::AlignVCenter,
           QString::fromUtf8(text), Sans(12, ink.lightness() < 110), ink);
}

// Round recess for a radio jewel, square one for a check-box lens.
void RadioSocket(QPainter& p, const QRect& r) {
  const QPointF c = CentreOf(r);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 150));
  p.drawEllipse(c, 9.5, 9.5);
  QLinearGradient lip(c + QPointF(-10, -10), c + QPointF(10, 10));
  lip.setColorAt(0.0, QColor(0, 0, 0, 160));
  lip.setColorAt(1.0, QColor(255, 255, 255, 80));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QBrush(lip), 1.2));
  p.drawEllipse(c, 10, 10);
  p.restore();
}

void CheckSocket(QPainter& p, const QRect& r) {
  Recess(p, QRectF(r.x() + 6, r.y() + 6, 24, 24), 4, QColor(0, 0, 0, 150));
}

// -------------------------------------------------------------- decoration

void Nameplate(QImage& img, QPainter& p) {
  const QRect plate(12, 10, 362, 62);
  BrushedPlate(img, p, plate, 501,
               {.steel = QColor(184, 186, 188), .radius = 3, .edge = 1.6, .sheen = 1.1, .outline = 160});
  // Round emblem window at the left of the plate.
  const QPointF ec(48, 41);
  QConicalGradient ring(ec, 120);
  ring.setColorAt(0.0, QColor(250, 250, 250));
  ring.setColorAt(0.3, QColor(90, 92, 96));
  ring.setColorAt(0.6, QColor(200, 202, 206));
  ring.setColorAt(1.0, QColor(250, 250, 250));
  RaisedDisc(p, ec, 21, ring, {{1, 1.5}, 120, 1});
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 12, 8));
  p.drawEllipse(ec, 17, 17);
  // Engraved spiral on the emblem's dark enamel.
  QPainterPath spiral;
  for (int i = 0; i <= 240; ++i) {
    const double t = i / 240.0;
    const double a = t * 3.0 * 2 * kPi;
    const QPointF pt = ec + QPointF(std::cos(a), std::sin(a)) * (1.5 + 13.5 * t);
    if (i == 0)
      spiral.moveTo(pt);
    else
      spiral.lineTo(pt);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(226, 150, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(spiral);
  QFont title = Sans(31, true);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  Engraved(p, QRectF(80, 12, 280, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvanta"), title, kInkDark, 1.2);
  QFont sub = Sans(12, false);
  sub.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  Engraved(p, QRectF(81, 46, 280, 16), Qt::AlignLeft | Qt::AlignVCenter,
           QString::fromUtf8("аудиовизуальная психокоррекция"), sub, kInkDark, 1.0);
  Engraved(p, QRectF(240, 17, 110, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("v2.0 SP1"), Sans(11, true),
           QColor(120, 30, 24), 0.8);
  Screw(p, QPointF(plate.right() - 8, plate.top() + 9), 3.4, 60, false);
  Screw(p, QPointF(plate.right() - 8, plate.bottom() - 8), 3.4, 150, false);
}

// A small oscilloscope: screen with graticule; its trace is light (overlay).
const QRectF kScreen(26, 238, 156, 116);

void Oscilloscope(QImage& img, QPainter& p) {
  const QRect plate(12, 224, 184, 176);
  BrushedPlate(img, p, plate, 502, {.steel = QColor(160, 162, 165), .radius = 3, .edge = 1.5, .outline = 160});
  ScopeGlass(p, kScreen, 6);
  // Graticule: 8 x 6 divisions with small ticks on the centre lines.
  p.setPen(QPen(QColor(150, 120, 70, 90), 0.8));
  const double dx = kScreen.width() / 8, dy = kScreen.height() / 6;
  for (int i = 1; i < 8; ++i)
    p.drawLine(QPointF(kScreen.left() + i * dx, kScreen.top() + 2), QPointF(kScreen.left() + i * dx, kScreen.bottom() - 2));
  for (int i = 1; i < 6; ++i)
    p.drawLine(QPointF(kScreen.left() + 2, kScreen.top() + i * dy), QPointF(kScreen.right() - 2, kScreen.top() + i * dy));
  for (int i = 1; i < 40; ++i) {
    const double x = kScreen.left() + i * dx / 5;
    p.drawLine(QPointF(x, kScreen.center().y() - 2), QPointF(x, kScreen.center().y() + 2));
  }
  InnerShadow(p, kScreen, 10, 4);
  Engraved(p, QRectF(plate.left(), 364, plate.width(), 14), Qt::AlignHCenter | Qt::AlignVCenter,
           QString::fromUtf8("ритм стимуляции"), Sans(11, true), kInkDark);
  Engraved(p, QRectF(plate.left() + 30, 380, plate.width() - 60, 12), Qt::AlignHCenter | Qt::AlignVCenter,
           QString::fromUtf8("0,1 с / дел."), Sans(9), kInkDark);
  // Two small trim knobs either side of the legend.
  KnobStyle small;
  small.ridges = 18;
  small.skirt = false;
  small.faceRatio = 0.62;
  ChromeKnob(p, QPointF(30, 382), 8, -40, small);
  ChromeKnob(p, QPointF(178, 382), 8, 25, small);
}

// The trace: an alpha-like wave under a slow swell, in amber phosphor.
void ScopeTrace(QPainter& p) {
  QPainterPath path;
  const double cy = kScreen.center().y();
  for (int i = 0; i <= 300; ++i) {
    const double t = i / 300.0;
    const double x = kScreen.left() + 4 + t * (kScreen.width() - 8);
    const double env = 0.55 + 0.45 * std::sin(t * kPi * 1.3 + 0.4);
    const double y = cy - 34 * env * std::sin(t * 2 * kPi * 5.0) - 5 * std::sin(t * 2 * kPi * 13.0 + 1.0);
    if (i == 0)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  }
  p.save();
  p.setClipRect(kScreen.adjusted(2, 2, -2, -2));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 150, 40, 60), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(QPen(QColor(255, 176, 70, 140), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(QPen(QColor(255, 236, 190), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.restore();
}

// Engraved line drawing of a swinging pendulum beside the pendulum group.
void PendulumDrawing(QPainter& p) {
  const QPointF pivot(382, 246);
  const double len = 118;
  auto at = [&](double deg) {
    const double a = deg * kPi / 180.0;
    return pivot + QPointF(std::sin(a) * len, std::cos(a) * len);
  };
  p.save();
  // Arc of the swing, dashed.
  QPen dash(QColor(236, 226, 196, 150), 1.0, Qt::DashLine);
  dash.setDashPattern({3, 3});
  p.setPen(dash);
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  const QRectF box(pivot.x() - len, pivot.y() - len, 2 * len, 2 * len);
  arc.arcMoveTo(box, 270 - 15);
  arc.arcTo(box, 270 - 15, 30);
  p.drawPath(arc);
  p.setPen(QPen(QColor(236, 226, 196, 90), 1.0, Qt::DotLine));
  p.drawLine(pivot, at(-13));
  p.drawLine(pivot, at(0));
  p.restore();
  EngravedLine(p, pivot, at(13), 1.0);
  p.save();
  p.setPen(QPen(kCream, 1.0));
  p.drawLine(pivot, at(13));
  // Bob and pivot block.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 0, 150), 1.2));
  p.drawEllipse(at(13) + QPointF(0, -1), 7, 7);
  p.setPen(QPen(kCream, 1.2));
  p.drawEllipse(at(13), 7, 7);
  p.setPen(QPen(QColor(236, 226, 196, 90), 1.0));
  p.drawEllipse(at(-13), 7, 7);
  p.drawEllipse(at(0), 7, 7);
  p.setPen(QPen(kCream, 1.2));
  p.drawLine(pivot + QPointF(-10, 0), pivot + QPointF(10, 0));
  for (int i = -8; i <= 8; i += 4) p.drawLine(pivot + QPointF(i, 0), pivot + QPointF(i - 3, -4));
  p.restore();
}

// Serial plate of the instrument.
void SerialPlate(QImage& img, QPainter& p) {
  const QRect plate(18, 414, 110, 74);
  BrushedPlate(img, p, plate, 503, {.steel = QColor(176, 178, 180), .radius = 2, .edge = 1.4, .outline = 160});
  Engraved(p, QRectF(plate.left(), plate.top() + 6, plate.width(), 22), Qt::AlignCenter, QStringLiteral("ОРВ-2"),
           Sans(19, true), kInkDark);
  Engraved(p, QRectF(plate.left(), plate.top() + 30, plate.width(), 14), Qt::AlignCenter,
           QString::fromUtf8("генератор ритма"), Sans(10), kInkDark);
  Engraved(p, QRectF(plate.left(), plate.top() + 46, plate.width(), 14), Qt::AlignCenter,
           QString::fromUtf8("зав. № 020104"), Sans(10), kInkDark);
  CornerScrews(p, plate, 6, 2.4, {30, 100, 150, 60});
}

// A panel fuse holder: knurled black cap in a chrome ring.
void FuseHolder(QPainter& p, QPointF c) {
  p.save();
  p.setPen(Qt::NoPen);
  QConicalGradient ring(c, 120);
  ring.setColorAt(0.0, QColor(245, 245, 245));
  ring.setColorAt(0.3, QColor(90, 92, 96));
  ring.setColorAt(0.6, QColor(190, 192, 196));
  ring.setColorAt(1.0, QColor(245, 245, 245));
  RaisedDisc(p, c, 14, ring, {{1.5, 2.5}, 140});
  QRadialGradient cap(c + QPointF(-3, -4), 14);
  cap.setColorAt(0.0, QColor(90, 90, 94));
  cap.setColorAt(0.5, QColor(36, 36, 38));
  cap.setColorAt(1.0, QColor(12, 12, 14));
  p.setBrush(cap);
  p.drawEllipse(c, 10.5, 10.5);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
  for (int i = 0; i < 24; ++i) {
    const double a = i * 2 * kPi / 24;
    p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 8.5, c + QPointF(std::cos(a), std::sin(a)) * 10.3);
  }
  p.setPen(QPen(QColor(10, 10, 10), 2.0, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
  p.restore();
}

// Small lamps that are lit: their bezels are drawn on the face, their
// light over the lit picture.
struct LitLamp {
  QPointF c;
  double r;
  QColor colour;
};
const LitLamp kLamps[] = {
    {{40, 128}, 5.5, kLampRed},
    {{40, 176}, 5.5, kLampAmber},
};

// ------------------------------------------------------------ the face

QImage Face() {
  QImage img = Canvas(W, H, Qt::black);
  // Steel rim around a graphite face.
  BrushedSteel(img, img.rect(), 500, QColor(150, 152, 155));
  GraphiteGrain(img, QRect(5, 5, W - 10, H - 10), 504, kGraphite);
  QPainter p;
  Begin(p, img);
  RaisedEdge(p, QRectF(0, 0, W, H), 2, 2.0, 1.2);
  p.setPen(QPen(QColor(0, 0, 0, 230), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
  SunkenEdge(p, QRectF(4, 4, W - 8, H - 8), 2, 1.5, 1.2);
  PlateSheen(p, QRectF(5, 5, W - 10, H - 10), 0.7);

  Nameplate(img, p);
  // Title buttons and the mains lamp beside the name plate.
  for (const QRect& r : kTitleButtons) Socket(p, r, 2.5, 1.5);

  // Mains and ready lamps, left of the mode group.
  EngravedFrame(p, QRectF(12, 92, 82, 122), {}, 4);
  for (const LitLamp& l : kLamps) Lamp(p, l.c, l.r, l.colour, 0.0);
  Engraved(p, QRectF(56, 120, 36, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("сеть"), Sans(12));
  Engraved(p, QRectF(56, 168, 36, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("ритм"), Sans(12));
  EngravedLine(p, QPointF(22, 152), QPointF(84, 152), 0.8);

  // Mode group.
  EngravedFrame(p, QRectF(100, 92, 137, 122), QString::fromUtf8("Режим"));
  LegendLeft(p, 206, 119, "автоматический");
  LegendLeft(p, 206, 167, "ручной (эксперт)");
  LegendLeft(p, 206, 193, "выключен");
  EngravedLine(p, QPointF(110, 143), QPointF(228, 143), 0.6);

  // Direction of the drift, and the stimulation channels.
  EngravedFrame(p, QRectF(243, 92, 177, 122), QString::fromUtf8("Направление"));
  LegendLeft(p, 377, 109, "сон");
  LegendLeft(p, 377, 134, "бодрствование");
  EngravedLine(p, QPointF(252, 148), QPointF(372, 148), 0.6);
  Engraved(p, QRectF(252, 172, 60, 14), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("каналы:"), Sans(10),
           QColor(196, 188, 164));
  LegendLeft(p, 377, 168, "аудиальный");
  LegendLeft(p, 377, 192, "визуальный");

  // Oscilloscope and pendulum group.
  Oscilloscope(img, p);
  EngravedFrame(p, QRectF(202, 224, 218, 176), QString::fromUtf8("Маятник"));
  LegendLeft(p, 311, 297, "карманные часы", 11);
  LegendLeft(p, 311, 326, "хромированный шар", 11);
  LegendLeft(p, 311, 354, "зеркала", 11);
  LegendLeft(p, 311, 381, "без маятника", 11);
  PendulumDrawing(p);

  // Serial plate, effects, fuse.
  SerialPlate(img, p);
  EngravedFrame(p, QRectF(140, 406, 210, 90), QString::fromUtf8("Эффекты"));
  LegendLeft(p, 309, 449, "маркеры поля зрения");
  LegendLeft(p, 309, 474, "психоконтрастные картинки");
  EngravedFrame(p, QRectF(356, 406, 64, 90), {}, 4);
  FuseHolder(p, QPointF(388, 440));
  Engraved(p, QRectF(356, 458, 64, 14), Qt::AlignCenter, QString::fromUtf8("предохр."), Sans(10));
  Engraved(p, QRectF(356, 472, 64, 14), Qt::AlignCenter, QString::fromUtf8("0,5 А"), Sans(10));

  // Session: length, line interval, switching off.
  EngravedFrame(p, QRectF(12, 501, 408, 89), QString::fromUtf8("Сеанс"));
  Engraved(p, QRectF(20, 514, 144, 16), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8("Длительность"),
           Sans(12));
  Engraved(p, QRectF(20, 528, 144, 16), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8("сеанса, мин"), Sans(12));
  const QRectF lengthWindow(169, 507, 30, 30);
  const QRectF intervalWindow(264, 552, 47, 28);
  for (const QRectF& w : {lengthWindow, intervalWindow}) DisplayWindow(p, w, 2.0, 1.5);
  for (const QRect& r : kArrows) Socket(p, r, 1.5, 1.5);
  LegendLeft(p, 381, 516, "выключить компьютер");
  LegendLeft(p, 381, 530, "по окончании");
  LegendLeft(p, 258, 566, "Интервал смены строк, мс");
  EngravedLine(p, QPointF(22, 545), QPointF(236, 545), 0.6);

  // Text: its look and its source.
  EngravedFrame(p, QRectF(12, 598, 408, 160), QString::fromUtf8("Текст"));
  LegendAbove(p, kSwatch, "фон", kCream, -4);
  Socket(p, kSwatch, 1.0, 2.0);
  Socket(p, kButtons[0], 3, 2);
  Socket(p, kButtons[1], 3, 2);
  Engraved(p, QRectF(24, 630, 120, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Источник текста"),
           Sans(12, true));
  LegendLeft(p, 178, 666, "случайный текст");
  LegendLeft(p, 178, 693, "выбрать файл");
  LegendLeft(p, 178, 719, "компилятор");
  LegendLeft(p, 178, 745, "свой файл");
  SteelBezel(p, kSample, 2.5, 1.0);
  p.fillRect(kSample, kSocket);
  Engraved(p, QRectF(kSample.left(), kSample.bottom() + 6, kSample.width(), 14), Qt::AlignRight | Qt::AlignVCenter,
           QString::fromUtf8("образец"), Sans(11), QColor(196, 188, 164));

  // Command strip on steel; the keys carry their own legends.
  {
    const QRect strip(10, 764, 410, 70);
    BrushedPlate(img, p, strip, 505, {.steel = QColor(170, 172, 175), .radius = 3, .edge = 1.6, .outline = 170});
    for (int i = 2; i < 5; ++i) Socket(p, kButtons[i], 3, 2);
    // The emblem sits in a round well.
    const QPointF ec = CentreOf(kEmblem);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawEllipse(ec, 34, 34);
    SunkenEdge(p, QRectF(ec.x() - 34, ec.y() - 34, 68, 68), 34, 1.6, 1.2);
    Screw(p, QPointF(22, 778), 3.8, 20, true);
    Screw(p, QPointF(22, 821), 3.8, 65, true);
    Screw(p, QPointF(408, 778), 3.8, 110, true);
    Screw(p, QPointF(408, 821), 3.8, 5, true);
  }

  // Recesses under the toggles.
  for (const QRect& r : kRadios) RadioSocket(p, r);
  for (const QRect& r : kChecks) CheckSocket(p, r);
  p.end();
  return img;
}

// ------------------------------------------------------------ light

// Light falling on the face at one time of day: an ambient colour, a source
// whose light fades with distance, and a glossy reflection band.
struct Light {
  double ambient[3];
  QPointF source;
  double reach;
  double tint[3];
  double gloss;      // strength of the diagonal sheen
  double lamps;      // how strongly the lamps show against the room
};

// Names by file: 1 night, 2 evening, 3 late evening, 4 afternoon, 5 day, 6 dawn.
const Light kLights[6] = {
    {{0.34, 0.40, 0.58}, {470, -120}, 760, {0.18, 0.24, 0.40}, 0.05, 1.0},   // 1 night, moonlight
    {{0.70, 0.52, 0.38}, {520, 760}, 700, {0.55, 0.28, 0.10}, 0.10, 0.75},   // 2 evening, sunset
    {{0.42, 0.40, 0.44}, {-80, 900}, 620, {0.30, 0.20, 0.10}, 0.04, 0.9},    // 3 late evening, desk lamp
    {{0.90, 0.82, 0.68}, {540, 240}, 800, {0.22, 0.16, 0.06}, 0.14, 0.55},   // 4 afternoon, warm
    {{0.95, 0.95, 0.96}, {-100, -120}, 1000, {0.18, 0.18, 0.18}, 0.16, 0.5}, // 5 day, neutral
    {{0.62, 0.68, 0.82}, {-160, 420}, 700, {0.30, 0.22, 0.26}, 0.10, 0.7},   // 6 dawn, cool
};

QImage Lit(const QImage& face, const Light& L) {
  QImage out = face.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < H; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < W; ++x) {
      const double d = std::hypot(x - L.source.x(), y - L.source.y()) / L.reach;
      const double fall = std::clamp(1.0 - d, 0.0, 1.0);
      const double f = fall * fall;
      // A soft band of reflected window light running corner to corner.
      const double band = std::exp(-std::pow(((x * 0.55 + y * 0.35) - 260.0) / 140.0, 2));
      const QRgb v = line[x];
      const double g = L.gloss * band * 255;
      auto ch = [&](int c, int i) { return std::clamp(int(c * (L.ambient[i] + L.tint[i] * f) + g * 0.35), 0, 255); };
      line[x] = qRgb(ch(qRed(v), 0), ch(qGreen(v), 1), ch(qBlue(v), 2));
    }
  }
  return out;
}

// What shines by itself: lamp jewels, their glow, the scope's trace.
void Emitters(QImage& img, double strength) {
  QPainter p;
  Begin(p, img);
  for (const LitLamp& l : kLamps) {
    Glow(p, l.c, l.r * 4.0, l.colour, 0.45 * strength);
    LampJewel(p, l.c, l.r, l.colour, 1.0);
  }
  ScopeTrace(p);
  // Faint phosphor afterglow over the whole screen.
  QRadialGradient g(kScreen.center(), kScreen.width() * 0.6);
  g.setColorAt(0.0, QColor(255, 150, 40, int(22 * strength)));
  g.setColorAt(1.0, QColor(255, 150, 40, 0));
  p.setClipRect(kScreen);
  p.fillRect(kScreen, g);
  p.end();
}

}  // namespace

void GenerateMainPanel(ContentSink& out) {
  const QImage face = Face();
  for (int i = 0; i < 6; ++i) {
    QImage img = Lit(face, kLights[i]);
    Emitters(img, kLights[i].lamps);
    out.Picture("Textures\\Gen\\" + std::to_string(i + 1) + ".png", img);
  }
}
