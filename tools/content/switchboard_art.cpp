// The manual-mode switchboard with its bakelite tumblers, and the
// session-length (timer) panel.

#include <string>

#include "generators.h"
#include "look.h"
#include "output.h"

using namespace look;

namespace {

// A bakelite bat-handle toggle on a small steel escutcheon; up is on.
QImage Tumbler(bool on) {
  // The canvas matches the 50 by 77 sockets that ManualModePanel cuts, so the picture fills a
  // socket exactly when drawn at its top-left corner.
  QImage img = Canvas(50, 77, kSocket);
  const QRect plate(5, 3, 40, 71);
  QPainter p;
  Begin(p, img);
  BrushedPlate(img, p, plate, 601, {.radius = 4, .edge = 1.4, .inSocket = true});
  SwitchLegends(p, plate, on);
  // Exact middle of the plate: 5 + 40 / 2 = 25 and 3 + 71 / 2 = 38.5. QRect::center() works in
  // whole pixels and would lose the half.
  const QPointF c(25, 38.5);
  SwitchNut(p, c, NutFace::Knurled);
  const Lever bakelite{18, 3.6, 4.8,
                       {{0.0, QColor(22, 20, 18)},
                        {0.28, QColor(120, 112, 104)},
                        {0.45, QColor(52, 48, 44)},
                        {1.0, QColor(10, 10, 10)}},
                       200};
  BatLever(p, c, on, bakelite);
  p.end();
  return Opaque(img);
}

void ManualModePanel(ContentSink& out) {
  const int W = 565, H = 123;
  QImage img = PanelFace(W, H, 603);
  QPainter p;
  Begin(p, img);
  // Nine tumblers in the width eight had: the main panel keeps its place
  // beside the switchboard, on screens 1024 pixels wide too.
  int xs[9];
  for (int i = 0; i < 9; ++i) xs[i] = 62 + 55 * i;
  const char* legends[9] = {"частота", "таймер", "монитор\nчастоты", "биения", "амплитуда", "осциллятор", "время осц.",
                            "гипноз", "программа"};
  QFont caption = Sans(11, true);
  caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  const QString title = QString::fromUtf8("БЛОК РУЧНЫХ НАСТРОЕК");
  const double tw = TextWidth(caption, title);
  const double mid = (62 + W - 12) / 2.0;
  Engraved(p, QRectF(mid - tw / 2 - 4, 3, tw + 8, 14), Qt::AlignCenter, title, caption);
  EngravedLine(p, QPointF(64, 10.5), QPointF(mid - tw / 2 - 10, 10.5));
  EngravedLine(p, QPointF(mid + tw / 2 + 10, 10.5), QPointF(W - 14, 10.5));
  const QImage off = Tumbler(false);
  for (int i = 0; i < 9; ++i) {
    const QRect r(xs[i], 39, 50, 77);
    Socket(p, r, 3, 2);
    const QString text = QString::fromUtf8(legends[i]);
    const QFont f = Sans(9);
    if (text.contains('\n')) {
      const QStringList two = text.split('\n');
      Engraved(p, QRectF(r.x() - 3, 16, 56, 11), Qt::AlignCenter, two[0], f);
      Engraved(p, QRectF(r.x() - 3, 26, 56, 11), Qt::AlignCenter, two[1], f);
    } else {
      Engraved(p, QRectF(r.x() - 3, 26, 56, 11), Qt::AlignCenter, text, f);
    }
    p.drawImage(r.topLeft(), off);
  }
  // Reset button place and its legend.
  const QRect reset(7, 64, 50, 45);
  Socket(p, reset, 3, 2);
  Engraved(p, QRectF(reset.x() - 5, 46, reset.width() + 10, 14), Qt::AlignCenter, QString::fromUtf8("сброс"), Sans(11));
  // Pilot lamp over the reset: the block is powered.
  Lamp(p, QPointF(32, 24), 4.5, kLampRed, 1.0);
  Glow(p, QPointF(32, 24), 14, kLampRed, 0.5);
  Screw(p, QPointF(W - 7, H - 7), 3.2, 40);
  Screw(p, QPointF(W - 7, 7), 3.2, 120);
  p.end();
  out.Picture("Textures\\ManMode\\panel.png", Opaque(img));
  // The program names these with a lower-case folder.
  out.Picture("Textures\\tumbler0.png", off, "textures\\tumbler0.png");
  out.Picture("Textures\\tumbler1.png", Tumbler(true), "textures\\tumbler1.png");
}

// The plan panel: an amber plotter screen in the style of the main panel's
// oscilloscope, the selector's two buttons, load and save, and the switch
// that turns the plan on. The program draws the curve on the screen.
void PlanPanel(ContentSink& out) {
  const int W = 282, H = 246;
  QImage img = PanelFace(W, H, 611);
  QPainter p;
  Begin(p, img);
  const QRectF screen(14, 14, 254, 128);  // the program's plotter draws here
  ScopeGlass(p, screen, 7);
  InnerShadow(p, screen, 10, 4);
  const QFont legend = Sans(9);
  const auto button = [&](int x, const char* text) {
    const QRect r(x, 170, 50, 45);
    Socket(p, r, 3, 2);
    Engraved(p, QRectF(x - 3, 155, 56, 12), Qt::AlignCenter, QString::fromUtf8(text), legend);
  };
  button(12, "◀");
  button(64, "▶");
  Engraved(p, QRectF(12, 221, 102, 13), Qt::AlignCenter, QString::fromUtf8("выбор плана"), Sans(10, true));
  button(120, "загрузить");
  button(172, "сохранить");
  const QRect tumbler(226, 162, 50, 77);
  Socket(p, tumbler, 3, 2);
  Engraved(p, QRectF(219, 149, 64, 11), Qt::AlignCenter, QString::fromUtf8("по программе"), Sans(8));
  Screw(p, QPointF(7, H - 7), 3.0, 70);
  Screw(p, QPointF(W - 7, 7), 3.0, 20);
  p.end();
  out.Picture("Textures\\Plan\\panel.png", Opaque(img));
}

void TimerPanel(ContentSink& out) {
  const int W = 186, H = 134;
  QImage img = PanelFace(W, H, 607);
  QPainter p;
  Begin(p, img);
  DisplayWindow(p, QRectF(102, 25, 58, 41), 3.0, 1.5);
  // The designed reading, 27 minutes, until the panel shows its own.
  Glowing(p, [](QPainter& d) {
    // Drawn through d, the painter Glowing passes in, not p. The digit cells start 28 pixels
    // apart, at 106 and 134, each inset by 3.5.
    SevenSegment(d, QRectF(106 + 3.5, 29 + 3.5, 15.5, 26), QChar('2'), kDigitRed, 3.0, true);
    SevenSegment(d, QRectF(134 + 3.5, 29 + 3.5, 15.5, 26), QChar('7'), kDigitRed, 3.0, true);
  }, 2, 0.8);
  Engraved(p, QRectF(86, 74, 92, 16), Qt::AlignCenter, QString::fromUtf8("таймер, мин"), Sans(12, true));
  EngravedLine(p, QPointF(94, 94), QPointF(170, 94));
  Engraved(p, QRectF(86, 98, 92, 14), Qt::AlignCenter, QString::fromUtf8("1 … 69"), Sans(10));
  // Both sockets stay empty here; their centres, y = 37 and y = 97, set the heights of the arrows
  // below.
  for (const QRect& r : {QRect(16, 12, 50, 50), QRect(16, 72, 50, 50)}) Socket(p, r, 3, 2);
  // Engraved arrows between the buttons and the read-out.
  auto arrow = [&](QPointF c, bool up) {
    QPolygonF tri;
    const double s = up ? -1 : 1;
    // The sign of s flips the triangle: for the up arrow at y = 37 the base lies at 40 and the tip
    // at 33.
    tri << c + QPointF(-5, -3 * s) << c + QPointF(5, -3 * s) << c + QPointF(0, 4 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    // The dark copy goes first, one pixel higher, so only its upper edge shows past the cream one
    // and the arrow looks cut in.
    p.drawPolygon(tri.translated(0, -1));
    p.setBrush(kCream);
    p.drawPolygon(tri);
  };
  arrow(QPointF(80, 37), true);
  arrow(QPointF(80, 97), false);
  Screw(p, QPointF(W - 8, 8), 3.4, 30);
  Screw(p, QPointF(W - 8, H - 8), 3.4, 130);
  p.end();
  out.Picture("Textures\\Timer\\panel.png", Opaque(img));
}

}  // namespace

void GenerateSwitchboard(ContentSink& out) {
  ManualModePanel(out);
  PlanPanel(out);
  TimerPanel(out);
}
