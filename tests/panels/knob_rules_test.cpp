// Knob steps, wrap bands, the amplitude knob zone and the digit read-out string.
#include <gtest/gtest.h>

#include "panels/knob_rules.h"

namespace {

// One call of KnobStep: start value, signed step, inclusive range and outcome. Where applied is
// false, wantValue repeats value, because a refused step leaves the knob as it was.
struct StepCase {
  int value, d, min, max;
  int wantValue;
  bool applied;
};

// A step that would end outside the range is refused whole, not cut back to the limit: 29 + 2 in
// 1..30 stays 29, while 3 - 2 lands on 1 and counts. A step of 0 reports false as well, although
// 14 is in range.
TEST(KnobStep, DropsRatherThanClamps) {
  const StepCase cases[] = {
      {14, +1, 1, 30, 15, true},   {14, -1, 1, 30, 13, true},  {14, 0, 1, 30, 14, false},
      {30, +1, 1, 30, 30, false},  {1, -1, 1, 30, 1, false},   {29, +2, 1, 30, 29, false},
      {29, +1, 1, 30, 30, true},   {2, -2, 1, 30, 2, false},   {3, -2, 1, 30, 1, true},
      {10, +2, 1, 11, 10, false},  {10, +1, 1, 11, 11, true},  {11, +1, 1, 11, 11, false},
      // A value from a hand-edited settings file: only a step that lands in range counts.
      {0, +1, 1, 30, 1, true},     {0, -1, 1, 30, 0, false},   {35, -1, 1, 30, 35, false},
      {35, -5, 1, 30, 30, true},
  };
  for (const StepCase& c : cases) {
    // The anchor starts away from the pointer position passed below, so the last check can tell
    // whether the step moved it.
    Knob knob{c.value, {100, 100}};
    const bool applied = KnobStep(knob, c.d, {120, 130}, c.min, c.max);
    SCOPED_TRACE(testing::Message() << c.value << (c.d >= 0 ? "+" : "") << c.d << " in " << c.min << ".."
                                    << c.max);
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(knob.value, c.wantValue);
    // The anchor follows the pointer only when the step is applied. After a refused step it has to
    // stay, or the distance already covered would be lost for the next move.
    EXPECT_EQ(knob.anchor, c.applied ? QPoint(120, 130) : QPoint(100, 100));
  }
}

// steps is what KnobTurn returns. It counts applied steps, not units: 16 pixels left takes 14 to
// 12 and still counts as 1.
struct TurnCase {
  int value;
  QPoint at;
  int wantValue;
  QPoint wantAnchor;
  int steps;
};

// Right and down turn up, left and up turn down, by the distance from the anchor divided by 8.
// Trace of 30 moved to (116, 92): x asks for +2 and is refused, the anchor stays at (100, 100), y
// then measures -8 and steps to 29, and the anchor jumps to the whole point.
TEST(KnobTurn, EveryEightPixelsFromTheAnchorXFirst) {
  const QPoint anchor(100, 100);
  const TurnCase cases[] = {
      {14, {107, 100}, 14, anchor, 0},        {14, {108, 100}, 15, {108, 100}, 1},
      {14, {93, 100}, 14, anchor, 0},         {14, {92, 100}, 13, {92, 100}, 1},
      {14, {100, 108}, 15, {100, 108}, 1},    {14, {100, 92}, 13, {100, 92}, 1},
      // The x step moves the anchor, so the y step of the same move measures nothing.
      {14, {108, 108}, 15, {108, 108}, 1},    {14, {84, 116}, 12, {84, 116}, 1},
      // An x step that is dropped leaves the anchor for the y step.
      {30, {116, 92}, 29, {116, 92}, 1},      {30, {108, 108}, 30, anchor, 0},
      // Division truncates toward zero: -15 pixels is one step, not two.
      {2, {85, 100}, 1, {85, 100}, 1},        {2, {100, 85}, 1, {100, 85}, 1},
      {29, {116, 100}, 29, anchor, 0},
  };
  for (const TurnCase& c : cases) {
    Knob knob{c.value, anchor};
    SCOPED_TRACE(testing::Message() << "at " << c.value << " move to (" << c.at.x() << ", " << c.at.y() << ")");
    EXPECT_EQ(KnobTurn(knob, c.at, 1, 30), c.steps);
    EXPECT_EQ(knob.value, c.wantValue);
    EXPECT_EQ(knob.anchor, c.wantAnchor);
  }
}

// A refused move must not use up its distance. It must not run the callback either, since callers
// hang side effects such as a volume change on it.
TEST(KnobTurn, DroppedDoubleStepThenSingleStep) {
  Knob knob{29, {50, 50}};
  int calls = 0;
  int seen = 0;
  // Reads the knob by reference at the moment of the call, so a callback that ran before the value
  // changed would record 29 instead of 30.
  const auto count = [&] {
    ++calls;
    seen = knob.value;
  };
  EXPECT_EQ(KnobTurn(knob, {66, 50}, 1, 30, count), 0);
  EXPECT_EQ(knob.value, 29);
  EXPECT_EQ(knob.anchor, QPoint(50, 50));
  EXPECT_EQ(calls, 0);
  // Measured from the old anchor at x 50 this is 10 pixels, so one step. Had the refused move
  // taken the anchor to 66, it would be 6 pixels back and no step at all.
  EXPECT_EQ(KnobTurn(knob, {60, 50}, 1, 30, count), 1);
  EXPECT_EQ(knob.value, 30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, 30) << "the callback sees the stepped value";
}

// pointer is where the mouse pointer is to be put, anchor the point from which turning is measured
// afterwards. Rows that do not wrap leave both empty, and the loops skip them.
struct WrapCase {
  QPoint at;
  bool wraps;
  QPoint pointer, anchor;
};

// A band covers coordinates up to 5 or from 170 on. The pointer lands on 169 or 6, the first
// coordinate clear of the bands, and the anchor lies 5 pixels further out, at 174 or 1.
TEST(FreqKnobWrap, SixPixelBandsSendThePointerAcross) {
  const WrapCase cases[] = {
      {{80, 5}, true, {80, 169}, {80, 174}},   {{80, 6}, false, {}, {}},
      {{80, 170}, true, {80, 6}, {80, 1}},     {{80, 169}, false, {}, {}},
      {{5, 80}, true, {169, 80}, {174, 80}},   {{6, 80}, false, {}, {}},
      {{170, 80}, true, {6, 80}, {1, 80}},     {{169, 80}, false, {}, {}},
      // Beyond the knob (the press keeps the moves coming) and in corners: top before bottom before sides.
      {{80, -40}, true, {80, 169}, {80, 174}}, {{300, 80}, true, {6, 80}, {1, 80}},
      {{3, 3}, true, {3, 169}, {3, 174}},      {{172, 172}, true, {172, 6}, {172, 1}},
      {{-10, 100}, true, {169, 100}, {174, 100}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.at.x() << ", " << c.at.y() << ")");
    const auto wrap = FreqKnobWrap(c.at);
    ASSERT_EQ(wrap.has_value(), c.wraps);
    if (!wrap) continue;
    EXPECT_EQ(wrap->pointer, c.pointer);
    EXPECT_EQ(wrap->anchor, c.anchor);
  }
}

// The bands are y 236..241 and 353..358, x 33..38 and 146..151. Unlike the frequency knob, a point
// beyond a band does not wrap: y 235 and y 359 give nothing.
TEST(AmpKnobWrap, FourBandsAroundTheZone) {
  const WrapCase cases[] = {
      {{100, 235}, false, {}, {}},          {{100, 236}, true, {100, 352}, {100, 352}},
      {{100, 241}, true, {100, 352}, {}},   {{100, 242}, false, {}, {}},
      {{100, 352}, false, {}, {}},          {{100, 353}, true, {100, 242}, {}},
      {{100, 358}, true, {100, 242}, {}},   {{100, 359}, false, {}, {}},
      {{32, 300}, false, {}, {}},           {{33, 300}, true, {145, 300}, {}},
      {{38, 300}, true, {145, 300}, {}},    {{39, 300}, false, {}, {}},
      {{145, 300}, false, {}, {}},          {{146, 300}, true, {39, 300}, {}},
      {{151, 300}, true, {39, 300}, {}},    {{152, 300}, false, {}, {}},
      // Bands reach across the whole picture, and y is tested before x.
      {{10, 238}, true, {10, 352}, {}},     {{35, 355}, true, {35, 242}, {}},
      {{150, 100}, true, {39, 100}, {}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.at.x() << ", " << c.at.y() << ")");
    const auto wrap = AmpKnobWrap(c.at);
    ASSERT_EQ(wrap.has_value(), c.wraps);
    if (!wrap) continue;
    EXPECT_EQ(wrap->pointer, c.pointer);
    EXPECT_EQ(wrap->anchor, c.pointer) << "the pointer stands on the new anchor";
  }
}

TEST(AmpKnobWrap, TheWrappedCoordinateLandsInsideTheZoneAndClearOfTheBands) {
  // The sweep starts at negative coordinates because a drag can carry the pointer past the
  // window's edge.
  for (int x = -20; x < 206; ++x)
    for (int y = -20; y < 411; ++y) {
      const auto wrap = AmpKnobWrap({x, y});
      if (!wrap) continue;
      const QPoint p = wrap->pointer;
      // A wrap changes one coordinate and keeps the other, so a different y means the pointer went
      // across vertically.
      const bool acrossY = p.y() != y;
      ASSERT_TRUE(acrossY ? p.x() == x : p.y() == y) << x << "," << y;
      // Probe the new coordinate with the other one well inside the zone.
      const QPoint probe = acrossY ? QPoint(92, p.y()) : QPoint(p.x(), 300);
      // The kept coordinate may itself lie in a band: (35, 238) goes to (35, 352), where x is
      // still in the left band. That is why the probe replaces it with 92 or 300.
      ASSERT_TRUE(InAmpKnobZone(probe)) << "from (" << x << ", " << y << ")";
      ASSERT_FALSE(AmpKnobWrap(probe).has_value()) << "from (" << x << ", " << y << ") lands in a band";
    }
}

// The zone is x 34..150 and y 237..357, one pixel smaller on each side than the outer limits of
// the wrap bands. A drag can therefore reach band pixels on which a knob press cannot start.
TEST(AmpKnobZone, InclusiveEdges) {
  const std::pair<QPoint, bool> cases[] = {
      {{34, 237}, true},  {{33, 237}, false}, {{34, 236}, false}, {{150, 357}, true},
      {{151, 357}, false}, {{150, 358}, false}, {{92, 300}, true},  {{92, 100}, false},
  };
  for (const auto& [at, inside] : cases) EXPECT_EQ(InAmpKnobZone(at), inside) << at.x() << "," << at.y();
}

// Zeros go in front of the whole text, minus sign included, and the first four characters are
// kept. So 12345 loses its last digit, -5 becomes "00-5", and -1234 still gets a zero in front and
// is cut to "0-12".
TEST(FourDigits, LeadingZerosAndFirstFour) {
  const std::pair<int, const char*> cases[] = {
      {0, "0000"},    {7, "0007"},     {9, "0009"},      {10, "0010"},   {99, "0099"},
      {100, "0100"},  {350, "0350"},   {1500, "1500"},   {9999, "9999"}, {12345, "1234"},
      {-5, "00-5"},   {-50, "0-50"},   {-1234, "0-12"},
  };
  for (const auto& [n, want] : cases) EXPECT_EQ(FourDigits(n), want) << n;
}

}  // namespace
