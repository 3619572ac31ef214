#pragma once

// The colours of the house style, the seeded noise every texture draws
// from, and the canvas everything is painted on.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <cstdint>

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

// A linear gradient through the given stops (lowest position first).
QLinearGradient Linear(QPointF from, QPointF to, const QGradientStops& stops);

// Converts an image to opaque RGB32 (what a window face is).
QImage Opaque(const QImage& img);

}  // namespace look
