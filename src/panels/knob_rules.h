#pragma once

#include <QPoint>

#include <functional>
#include <optional>
#include <string>

// A rotary knob turned by dragging: its value and the point from which the
// next step is measured.
struct Knob {
  int value = 0;
  QPoint anchor;
};

// One step of d at point `at`. A step that would leave [min, max] is dropped
// whole rather than clamped, and then the anchor stays where it was. Returns
// whether the step was applied (the value changed and the anchor moved to `at`).
bool KnobStep(Knob& knob, int d, QPoint at, int min, int max);

// One pointer move without a wrap: every 8 pixels from the anchor make a step,
// along x first, then along y from wherever the x step left the anchor, so a
// diagonal move counts once. `applied` runs after each applied step. Returns
// the number of steps applied.
int KnobTurn(Knob& knob, QPoint at, int min, int max, const std::function<void()>& applied = {});

// Where the pointer is put back, and the anchor that goes with it, when a knob
// drag reaches an edge band.
struct KnobWrap {
  QPoint pointer;
  QPoint anchor;
};

// The frequency knob: 175 x 175, in its own coordinates. Bands of 6 pixels
// along each edge send the pointer 6 pixels inside the opposite edge; the
// anchor goes to the last row or column before that edge, so the next step
// along the same direction comes 5 pixels sooner than a full 8.
inline constexpr int kFreqKnobSize = 175;
std::optional<KnobWrap> FreqKnobWrap(QPoint at);

// The amplitude panel: the knob zone in picture coordinates, and the wrap
// bands that run from one pixel outside it to five inside. The pointer lands
// on the new anchor, inside the zone and clear of every band.
bool InAmpKnobZone(QPoint at);
std::optional<KnobWrap> AmpKnobWrap(QPoint at);

// The four characters the digit read-out shows for n: at least four digits
// with leading zeros, only the first four of a longer number. A negative n
// keeps its minus sign, which has no digit picture.
std::string FourDigits(int n);
