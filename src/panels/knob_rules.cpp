/*
 * Turns pointer positions into knob values and read-out text, with no state beyond the Knob passed
 * in. KnobTurn handles plain moves, while the two wrap functions say where to put the pointer so
 * that a drag can go on past an edge.
 */
#include "panels/knob_rules.h"

bool KnobStep(Knob& knob, int d, QPoint at, int min, int max) {
  if (!((d < 0 && knob.value > min) || (d > 0 && knob.value < max))) return false;
  // From 29 with a maximum of 30, a step of 3 leaves 29, not 30.
  if (knob.value + d < min || knob.value + d > max) return false;
  knob.value += d;
  knob.anchor = at;
  return true;
}

int KnobTurn(Knob& knob, QPoint at, int min, int max, const std::function<void()>& applied) {
  // The divisions below drop the remainder: 7 pixels give no step, and 17 give one step of 2.
  int steps = 0;
  // The y step reads the anchor after the x step, which may have moved it.
  if (KnobStep(knob, (at.x() - knob.anchor.x()) / 8, at, min, max)) {
    ++steps;
    if (applied) applied();
  }
  if (KnobStep(knob, (at.y() - knob.anchor.y()) / 8, at, min, max)) {
    ++steps;
    if (applied) applied();
  }
  return steps;
}

std::optional<KnobWrap> FreqKnobWrap(QPoint at) {
  constexpr int W = kFreqKnobSize, H = kFreqKnobSize;
  const int x = at.x(), y = at.y();
  // y = 3 puts the pointer at 169 and the anchor at 174, so 3 more pixels upward make a step.
  if (y <= 5) return KnobWrap{{x, H - 6}, {x, H - 1}};
  if (y >= H - 5) return KnobWrap{{x, 6}, {x, 1}};
  if (x <= 5) return KnobWrap{{W - 6, y}, {W - 1, y}};
  if (x >= W - 5) return KnobWrap{{6, y}, {1, y}};
  return std::nullopt;
}

bool InAmpKnobZone(QPoint at) { return at.x() >= 34 && at.x() <= 150 && at.y() >= 237 && at.y() <= 357; }

std::optional<KnobWrap> AmpKnobWrap(QPoint at) {
  const int x = at.x(), y = at.y();
  auto to = [](QPoint p) { return KnobWrap{p, p}; };
  if (y >= 236 && y <= 241) return to({x, 352});
  if (y >= 353 && y <= 358) return to({x, 242});
  if (x >= 33 && x <= 38) return to({145, y});
  if (x >= 146 && x <= 151) return to({39, y});
  return std::nullopt;
}

std::string FourDigits(int n) {
  const std::string decimal = std::to_string(n);
  std::string s = decimal.substr(0, 4);
  // Only two more zeros can follow, so a single digit needs this one: 5 becomes 05, 005, 0005.
  if (n < 10) s = ("0" + decimal).substr(0, 4);
  if (s.size() < 4) s = "0" + s;
  if (s.size() < 4) s = "0" + s;
  return s;
}
