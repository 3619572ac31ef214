#pragma once

// The drawing vocabulary every picture shares: a 1980s laboratory instrument
// in graphite and brushed steel, cream engraved legends, chrome knobs, lamps
// and red seven-segment digits. Everything is deterministic: noise comes from
// fixed seeds, never from the clock.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace look {

// Colours of the house style.
inline const QColor kCream{236, 226, 196};
inline const QColor kInkDark{28, 28, 30};
inline const QColor kGraphite{50, 51, 54};
inline const QColor kSteel{176, 178, 180};
// The floor of every socket a control picture sits in; the control pictures
// use the same colour at their edges so the two meet without a seam.
inline const QColor kSocket{17, 17, 19};
inline const QColor kLampRed{255, 52, 36};
inline const QColor kLampAmber{255, 170, 40};
inline const QColor kDigitRed{255, 46, 30};
inline const QColor kGlass{22, 9, 9};

// xorshift64*: the same numbers on every machine and compiler.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) { next(); }
  uint64_t next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  double symmetric() { return uniform() * 2.0 - 1.0; }
  int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
  double gauss();

 private:
  uint64_t s_;
};

QImage Canvas(int w, int h, QColor fill = Qt::transparent);
// An antialiased painter on img.
void Begin(QPainter& p, QImage& img);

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

// Line engraved into the face (a cut with a bright lower lip).
void EngravedLine(QPainter& p, QPointF a, QPointF b, double strength = 1.0);
// A frame of engraved lines with an optional heading breaking the top edge.
void EngravedFrame(QPainter& p, const QRectF& r, const QString& heading = {}, double radius = 4.0);

// Fonts present on the machine; sizes in pixels.
QFont Sans(double px, bool bold = false);
QFont Condensed(double px, bool bold = false);
QFont Serif(double px, bool bold = false);

// Paint-filled engraving: the legend sits in a cut, shadow above, lip below.
void Engraved(QPainter& p, const QRectF& r, int flags, const QString& text, const QFont& f,
              QColor ink = kCream, double depth = 1.0);
// Width of text in f.
double TextWidth(const QFont& f, const QString& text);

// Fasteners.
void Screw(QPainter& p, QPointF c, double r, double slotDeg, bool phillips = false);

// Indicator lamp (round jewel in a chrome bezel), lit or dark.
void Lamp(QPainter& p, QPointF c, double r, QColor colour, double lit);
// The lamp's jewel alone (drawn again over a lit scene, it does not dim).
void LampJewel(QPainter& p, QPointF c, double r, QColor colour, double lit);
// Only the light a lit lamp throws around itself.
void Glow(QPainter& p, QPointF c, double r, QColor colour, double strength);

// Seven-segment digit in a box (italic, as on a real display). ch is '0'..'9',
// ' ' (all unlit) or '-' .
void SevenSegment(QPainter& p, const QRectF& box, QChar ch, QColor lit, double thickness,
                  bool showUnlit = true);
void DecimalPoint(QPainter& p, QPointF c, double r, QColor lit);
// A window of dark glass behind a raised steel bezel `bezel` wide, the glass
// shaded by the bezel's rim. The digit pictures use the default glass.
void DisplayWindow(QPainter& p, const QRectF& window, double bezel, double radius, const QBrush& glass = kGlass);
// Softens img by a box blur of radius rad, three passes (close to gaussian).
void Blur(QImage& img, int rad);
// What shines by itself: draw paints it sharp through p, and its light,
// blurred by radius, is added on top at `strength`. draw gets a painter of
// its own, on a canvas the size of p's device.
void Glowing(QPainter& p, const std::function<void(QPainter&)>& draw, int radius, double strength);

// Chrome knob with a knurled rim, rendered per pixel: R is the outer radius,
// angleDeg the pointer (0 = up, clockwise). Drawn centred at c.
struct KnobStyle {
  int ridges = 48;
  double faceRatio = 0.76;   // top face radius / R
  QColor pointer{30, 30, 32};
  bool skirt = true;         // dark skirt ring with its own index mark
};
void ChromeKnob(QPainter& p, QPointF c, double R, double angleDeg, const KnobStyle& style = {});

// Scale around a knob: ticks from r0 to r1 at angles for positions 1..count
// spread over [fromDeg, toDeg]; major ticks every `majorEvery`.
void KnobScale(QPainter& p, QPointF c, double r0, double r1, int count, double fromDeg, double toDeg,
               int majorEvery, QColor ink);

// A small panel's face: graphite with grain, sheen and a rolled edge.
QImage PanelFace(int w, int h, uint64_t seed);
// Screws near the four corners, their slots turned at random from seed.
void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, uint64_t seed);
// The same with the slots as given: top left, top right, bottom left, bottom right.
void CornerScrews(QPainter& p, const QRectF& r, double inset, double radius, const std::array<double, 4>& slotDeg,
                  bool phillips = false);
// A raised steel ring around a window (the window itself is not painted).
void SteelBezel(QPainter& p, const QRectF& window, double thickness, double radius);
// Shadow the rim of a recess throws onto its floor.
void InnerShadow(QPainter& p, const QRectF& r, double radius, double depth);

// A linear gradient through the given stops (lowest position first).
QLinearGradient Linear(QPointF from, QPointF to, const QGradientStops& stops);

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

// Parts of a bat-handle toggle switch.
enum class NutFace { Knurled, Hex };
// The chrome nut that holds the switch in its plate, with the lever's bore.
void SwitchNut(QPainter& p, QPointF c, NutFace face);
struct Lever {
  double length;             // pivot to the centre of the ball tip
  double rootHalf, tipHalf;  // half widths at the pivot and at the tip
  QGradientStops material;   // across the lever, left to right
  int gloss;                 // alpha of the highlight on the ball tip
};
// The lever from its pivot, up or down, with its shadow.
void BatLever(QPainter& p, QPointF pivot, bool up, const Lever& lever);
// "ВКЛ" and "ВЫКЛ" at the top and bottom of a switch's steel plate; "ВКЛ"
// turns red while the switch is on.
void SwitchLegends(QPainter& p, const QRect& plate, bool on);

// Converts an image to opaque RGB32 (what a window face is).
QImage Opaque(const QImage& img);

}  // namespace look
