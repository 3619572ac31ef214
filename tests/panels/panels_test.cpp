// The frequency knob, frequency digits and amplitude panels driven by synthetic
// presses, moves, releases, keys and wheel notches.
#include <QPainter>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "sound/sound_system.h"
#include "support/test_env.h"

namespace {

// Sends one vertical wheel event straight to the window. sendEvent delivers it before returning,
// so the event can live on the stack and the caller can check the result at once. The pixel delta
// is empty and the movement is in the angle delta, where 120 is one notch of an ordinary wheel.
void Wheel(QWidget* window, int delta) {
  QWheelEvent e(QPointF(20, 20), window->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window, &e);
}

// Key or wheel input to a value panel; wheel "keys" are +120 / -120.
enum class Input { Left, Right, Up, Down, WheelForward, WheelBack, OtherKey };

// Both keyClick and Wheel deliver their events before they return, so a test can check the form's
// value and pictures on the next line.
void Send(QWidget* window, Input input) {
  switch (input) {
    case Input::Left: QTest::keyClick(window, Qt::Key_Left); break;
    case Input::Right: QTest::keyClick(window, Qt::Key_Right); break;
    case Input::Up: QTest::keyClick(window, Qt::Key_Up); break;
    case Input::Down: QTest::keyClick(window, Qt::Key_Down); break;
    case Input::WheelForward: Wheel(window, 120); break;
    case Input::WheelBack: Wheel(window, -120); break;
    case Input::OtherKey: QTest::keyClick(window, Qt::Key_A); break;
  }
}

// One input to a panel that stands at start. Where want equals start, the input would have passed
// the end of the range.
struct ValueCase {
  int start;
  Input input;
  int want;
};

// Starts a whole program for each test, as gtest builds a new fixture object every time. Derived
// fixtures must call this SetUp before they fetch their form, because program.forms is filled by
// Create.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.Create();
    // Start-up errors of other windows are theirs to test; these panels only
    // need their restored values.
    ASSERT_EQ(program.forms->FreqEqForm->Frequency, 14);
    ASSERT_EQ(program.forms->AmpForm->Amplitude, 4);
    // Emptied so that tests can demand no messages, or exactly one, from their own actions.
    program.platform.messages.clear();
  }
  QImage Picture(const std::string& relative) { return LoadPicture(program.ctx, relative); }

  TestProgram program;
  // Refers into program, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  FakePlatform& platform = program.platform;
};

// ---------------------------------------------------------------- frequency knob

class FreqEqTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    form = program.forms->FreqEqForm;
    form->show();
    // The expected screen points and window positions in the tests are worked out from this place,
    // so changing it means recalculating them.
    form->MoveTo(300, 200);
  }
  // A point of the knob in window coordinates.
  static QPoint Knob(int x, int y) { return {4 + x, 177 + y}; }
  // The value appears in two controls, the number and the knob picture. Both are compared with
  // their image files by pixel, so a change that updates just one of them fails.
  void ExpectShows(int n) {
    EXPECT_EQ(form->nums->Picture(), Picture("Textures\\FreqEq\\nums\\" + std::to_string(n) + ".png")) << n;
    EXPECT_EQ(form->Control->Picture(), Picture("Textures\\FreqEq\\" + std::to_string(n) + ".png")) << n;
  }
  TFreqEqForm* form = nullptr;
};

TEST_F(FreqEqTest, KeysAndWheelStayWithinOneToThirtyAndShowTheValue) {
  const ValueCase cases[] = {
      {30, Input::Right, 30},       {30, Input::Up, 30},         {30, Input::WheelForward, 30},
      {1, Input::Left, 1},          {1, Input::Down, 1},         {1, Input::WheelBack, 1},
      {14, Input::Right, 15},       {14, Input::Up, 15},         {14, Input::WheelForward, 15},
      {14, Input::Left, 13},        {14, Input::Down, 13},       {14, Input::WheelBack, 13},
      {29, Input::WheelForward, 30}, {2, Input::Left, 1},
  };
  // The knob is off after start-up; keys and wheel work all the same.
  ASSERT_FALSE(form->Control->Enabled());
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " input " << static_cast<int>(c.input));
    form->Frequency = c.start;
    form->ShowFrequency(c.start == 20 ? 21 : 20);  // something else, so "shown again" is visible
    Send(form, c.input);
    EXPECT_EQ(form->Frequency, c.want);
    // This holds for refused input too: Right at 30 keeps the value, yet the panel must draw 30
    // again over the 20 put there above.
    ExpectShows(c.want);
  }
  form->SetKnobEnabled(true);
  form->Frequency = 14;
  Send(form, Input::WheelBack);
  EXPECT_EQ(form->Frequency, 13);

  // Other keys neither change nor show anything; '%' to '(' share the arrows' Qt codes.
  form->Frequency = 5;
  // The picture is set apart from the value on purpose. If a key redrew the panel without changing
  // it, 5 would replace the 9.
  form->ShowFrequency(9);
  Send(form, Input::OtherKey);
  // These characters have the codes 0x25 to 0x28, which are the numbers of the arrow keys in
  // Windows. Qt::Key_Left and its neighbours have other values, so a handler that compared the
  // Windows numbers would turn the knob here.
  for (char c : std::string("%&'(")) QTest::keyClick(form, c);
  EXPECT_EQ(form->Frequency, 5);
  ExpectShows(9);
  EXPECT_TRUE(platform.messages.empty());
}

// All rows belong to one drag, and each measures from the anchor the rows before it left behind,
// so their order matters.
TEST_F(FreqEqTest, EveryEightPixelsFromTheAnchorMakeOneStep) {
  form->SetKnobEnabled(true);
  Mouse mouse(form);
  struct Step {
    QPoint knobPoint;
    int want;
  };
  // From 14, pressed at (80, 80). The anchor moves only with a step.
  const Step steps[] = {
      {{87, 80}, 14}, {{88, 80}, 15},  // 7 right: none; 8 right: +1
      {{81, 80}, 15}, {{80, 80}, 14},  // 7 left: none; 8 left: -1
      {{88, 88}, 15},                  // diagonal 8/8: one step, and the anchor moves to the point
      {{88, 95}, 15}, {{88, 96}, 16},  // so the y step measures from (88, 88)
      {{88, 81}, 15},                  // -15 truncates to one step, not two
  };
  form->Frequency = 14;
  mouse.Press(Knob(80, 80));
  EXPECT_TRUE(form->KnobDragging);
  EXPECT_FALSE(form->Dragging);
  // The anchor is kept in knob coordinates: the press arrives at window point (84, 257) and is
  // stored as (80, 80).
  EXPECT_EQ(QPoint(form->AnchorX, form->AnchorY), QPoint(80, 80));
  for (const Step& s : steps) {
    mouse.Move(Knob(s.knobPoint.x(), s.knobPoint.y()));
    EXPECT_EQ(form->Frequency, s.want) << s.knobPoint.x() << "," << s.knobPoint.y();
    ExpectShows(s.want);
  }
  mouse.Release();
  EXPECT_FALSE(form->KnobDragging);
  // The last anchor is (88, 81), so a drag still running would take this as eight steps down, from
  // 15 to 7.
  mouse.Move(Knob(20, 20));
  EXPECT_EQ(form->Frequency, 15) << "no turning after the release";
  EXPECT_EQ(form->pos(), QPoint(300, 200));
  EXPECT_TRUE(platform.warps.empty());
}

TEST_F(FreqEqTest, DoubleStepPastThirtyIsDroppedAndASingleStepThenReachesIt) {
  form->SetKnobEnabled(true);
  Mouse mouse(form);
  form->Frequency = 29;
  mouse.Press(Knob(80, 80));
  // 16 pixels ask for +2, which would give 31, so the step is refused.
  mouse.Move(Knob(96, 80));
  EXPECT_EQ(form->Frequency, 29);
  EXPECT_EQ(form->AnchorX, 80) << "a dropped step keeps the anchor";
  // 10 pixels from the kept anchor at 80 make one step, and now the anchor moves to 90.
  mouse.Move(Knob(90, 80));
  EXPECT_EQ(form->Frequency, 30);
  ExpectShows(30);
  // Eight pixels on from 90 ask for 31, which is refused again.
  mouse.Move(Knob(98, 80));
  EXPECT_EQ(form->Frequency, 30);
  mouse.Release();
}

// warp is the knob's screen corner plus the wrapped point: the top band sends (80, 5) to (80,
// 169), which is 304 + 80 and 377 + 169, so (384, 546). sevenOn and eightOn count from the new
// anchor and not from the landing point: with the anchor at 174 they are 167 and 166.
struct KnobWrapCase {
  const char* edge;
  QPoint press, wrapAt;  // knob coordinates; wrapAt may lie beyond the knob
  QPoint warp;           // screen point, the window standing at (300, 200)
  QPoint sevenOn, eightOn;
  int afterEight;
};

// The pointer lands 5 pixels from the new anchor, in the direction of the drag. Three more pixels
// therefore complete the next step, and turning goes on the same way as before the wrap.
TEST_F(FreqEqTest, WrapAtEachEdgePutsThePointerBackAndTurningGoesOn) {
  form->SetKnobEnabled(true);
  // Knob on screen: L = 304, T = 377.
  const KnobWrapCase cases[] = {
      {"top", {80, 40}, {80, 5}, {384, 546}, {80, 167}, {80, 166}, 13},
      {"bottom", {80, 140}, {80, 170}, {384, 383}, {80, 8}, {80, 9}, 15},
      {"left", {40, 80}, {5, 80}, {473, 457}, {167, 80}, {166, 80}, 13},
      {"right", {140, 80}, {170, 80}, {310, 457}, {8, 80}, {9, 80}, 15},
      {"far above the window", {80, 40}, {80, -207}, {384, 546}, {80, 167}, {80, 166}, 13},
      {"beyond the window's right", {140, 80}, {220, 80}, {310, 457}, {8, 80}, {9, 80}, 15},
  };
  for (const KnobWrapCase& c : cases) {
    SCOPED_TRACE(c.edge);
    Mouse mouse(form);
    platform.warps.clear();
    form->Frequency = 14;
    mouse.Press(Knob(c.press.x(), c.press.y()));
    mouse.Move(Knob(c.wrapAt.x(), c.wrapAt.y()));
    ASSERT_EQ(platform.warps.size(), 1u);
    EXPECT_EQ(platform.warps[0], c.warp);
    // The band has to be tested before turning. Otherwise the move from y 40 to y 5 would count as
    // four steps down, from 14 to 10.
    EXPECT_EQ(form->Frequency, 14) << "the wrapping move makes no step";
    EXPECT_TRUE(form->KnobDragging);
    // The window system reports the pointer where it was put.
    const QPoint landed = c.warp - QPoint(304, 377);
    mouse.Move(Knob(landed.x(), landed.y()));
    mouse.Move(Knob(c.sevenOn.x(), c.sevenOn.y()));
    EXPECT_EQ(form->Frequency, 14);
    mouse.Move(Knob(c.eightOn.x(), c.eightOn.y()));
    EXPECT_EQ(form->Frequency, c.afterEight);
    // The landing point is clear of the opposite band, so the pointer is not thrown straight back.
    EXPECT_EQ(platform.warps.size(), 1u);
    mouse.Release();
    EXPECT_EQ(form->pos(), QPoint(300, 200));
  }
}

TEST_F(FreqEqTest, DisabledKnobLetsThePressDragTheWindow) {
  EXPECT_FALSE(form->Control->Enabled()) << "off from creation";
  // Qt sets this attribute when a widget gets a cursor of its own and clears it on unsetCursor, so
  // it tells whether the knob still carries its turning cursor.
  EXPECT_FALSE(form->Control->testAttribute(Qt::WA_SetCursor));
  Mouse mouse(form);
  form->Frequency = 14;
  mouse.Press(Knob(80, 80));
  EXPECT_FALSE(form->KnobDragging);
  EXPECT_TRUE(form->Dragging);
  EXPECT_EQ(QPoint(form->GrabX, form->GrabY), Knob(80, 80));
  // Dragging places the window by the platform's cursor, not by the point in the move event: (600,
  // 500) minus the grab point (84, 257) gives (516, 243). Going by the event's 10 pixels would
  // give (310, 210).
  platform.cursor = QPoint(600, 500);
  mouse.Move(Knob(90, 90));
  EXPECT_EQ(form->pos(), QPoint(600, 500) - Knob(80, 80));
  EXPECT_EQ(form->Frequency, 14);
  mouse.Release();
  EXPECT_FALSE(form->Dragging);

  form->SetKnobEnabled(true);
  EXPECT_EQ(form->Control->cursor().shape(), Qt::SizeFDiagCursor);
  mouse.Press(Knob(80, 80), Qt::RightButton);
  EXPECT_TRUE(form->KnobDragging) << "any button turns an enabled knob";
  EXPECT_FALSE(form->Dragging);
  mouse.Release();
  EXPECT_FALSE(form->KnobDragging);

  // Switching the knob off must undo both effects of switching it on: the cursor goes, and a press
  // drags the window again.
  form->SetKnobEnabled(false);
  EXPECT_FALSE(form->Control->testAttribute(Qt::WA_SetCursor));
  mouse.Press(Knob(80, 80));
  EXPECT_TRUE(form->Dragging);
  mouse.Release();
}

TEST_F(FreqEqTest, TheDisplayAndTheFaceDragTheWindow) {
  for (const QPoint grab : {QPoint(60, 40) /* nums */, QPoint(10, 120) /* Image1 */}) {
    // The first round leaves the window at (640, 360), so it is put back before the next grab.
    form->MoveTo(300, 200);
    Mouse mouse(form);
    mouse.Press(grab);
    EXPECT_TRUE(form->Dragging);
    platform.cursor = QPoint(700, 400);
    mouse.Move(grab + QPoint(5, 5));
    EXPECT_EQ(form->pos(), QPoint(700, 400) - grab);
    mouse.Release();
    EXPECT_FALSE(form->Dragging);
  }
}

// ---------------------------------------------------------------- frequency digits

class FreqTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    form = program.forms->FreqForm;
  }
  // Reads the display back by comparing each control's picture with the ten digit files. A control
  // that matches none of them gives '?'.
  std::string Shown() {
    std::string s;
    // Left to right on the panel, which is not the order of the control numbers.
    for (ImageControl* digit : {form->Image4, form->Image2, form->Image5, form->Image3}) {
      char found = '?';
      for (char c = '0'; c <= '9'; ++c)
        if (digit->Picture() == Picture(std::string("Textures\\Nums\\") + c + ".png")) found = c;
      s += found;
    }
    return s;
  }
  TFreqForm* form = nullptr;
};

TEST_F(FreqTest, ShowsFourDigitsLeftToRight) {
  // Shown() takes the last file that matches, so two equal digit pictures would make it report the
  // wrong digit. Every pair is compared once before its answers are used.
  for (char a = '0'; a <= '9'; ++a)
    for (char b = a + 1; b <= '9'; ++b)
      ASSERT_NE(Picture(std::string("Textures\\Nums\\") + a + ".png"),
                Picture(std::string("Textures\\Nums\\") + b + ".png"))
          << a << " and " << b << " must look different for this test to mean anything";
  EXPECT_EQ(Shown(), "8888") << "the designed look until the first number";
  const std::pair<int, const char*> cases[] = {
      {0, "0000"}, {7, "0007"}, {10, "0010"}, {350, "0350"}, {1500, "1500"}, {12345, "1234"}, {100, "0100"},
  };
  for (const auto& [n, want] : cases) {
    form->ShowDigits(n);
    EXPECT_EQ(Shown(), want) << n;
  }
  EXPECT_TRUE(platform.messages.empty());
}

// The digits are replaced from left to right, and the first failure stops the rest. Over "1234"
// the text "00-5" sets two zeros, fails on the minus sign, and leaves 3 and 4 standing, which
// reads "0034".
TEST_F(FreqTest, MinusSignFailsAndKeepsTheDigitsBeforeIt) {
  form->ShowDigits(1234);
  // Guard lets the test go on after the failure, which then appears as a message in platform.
  Guard(platform, [&] { form->ShowDigits(-5); });  // "00-5"
  EXPECT_EQ(Shown(), "0034");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(platform.messages[0].startsWith("Cannot open file")) << platform.messages[0].toStdString();
  EXPECT_TRUE(platform.messages[0].contains("-.png")) << platform.messages[0].toStdString();
}

TEST_F(FreqTest, PaintIntoDrawsWhatTheWindowShows) {
  form->ShowDigits(350);
  form->show();
  // Brought to the same pixel format as the frame, so that the two images can be compared
  // directly.
  const QImage window = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(window.size(), QSize(186, 172));
  QImage frame(1024, 768, QImage::Format_RGB32);
  frame.fill(Qt::blue);
  {
    // The block ends the painter, and with it the painting, before the frame is read.
    QPainter p(&frame);
    form->PaintInto(p, QPoint(100, 100));
  }
  EXPECT_EQ(frame.copy(100, 100, 186, 172), window);
  // This pixel and the next one lie just outside two opposite corners, as 100 + 186 is 286 and 100
  // + 172 is 272. If they are still blue there, the panel did not paint past them.
  EXPECT_EQ(frame.pixel(99, 99), QColor(Qt::blue).rgb());
  EXPECT_EQ(frame.pixel(286, 272), QColor(Qt::blue).rgb());
}

TEST_F(FreqTest, FaceDragsTheWindow) {
  form->show();
  form->MoveTo(300, 200);
  Mouse mouse(form);
  mouse.Press({50, 20});
  platform.cursor = QPoint(650, 420);
  mouse.Move({55, 25});
  // The cursor (650, 420) minus the grab point (50, 20). The point in the move event plays no
  // part.
  EXPECT_EQ(form->pos(), QPoint(600, 400));
  mouse.Release();
  EXPECT_FALSE(form->Dragging);
}

// ---------------------------------------------------------------- amplitude

class AmpTest : public ProgramTest {
 protected:
  void SetUp() override {
    // Has to be read before the base SetUp creates the program, or a gain changed during start-up
    // would pass as the old one.
    gainBeforeStart = program.sound.MasterGain();
    ProgramTest::SetUp();
    form = program.forms->AmpForm;
    form->show();
    form->MoveTo(300, 200);
  }
  void ExpectShows(int n) {
    EXPECT_EQ(form->Image1->Picture(), Picture("Textures\\Amp\\" + std::to_string(n) + ".png")) << n;
  }
  // The gain a knob step should leave in the mixer: the amplitude's line volume as a fraction of
  // 65535.
  static double GainFor(int amplitude) { return LineVolumeForAmplitude(amplitude) / 65535.0; }
  // A level no amplitude gives, to see whether the mixer was touched.
  void MarkMixer() { program.sound.SetLineVolume(0, 0, 1000, 1000, 0); }
  // The doubles are compared exactly, so the gain must still be the very quotient that MarkMixer's
  // volume gives.
  bool MixerUntouched() { return program.sound.MasterGain() == 1000 / 65535.0; }

  double gainBeforeStart = 0;
  TAmpForm* form = nullptr;
};

TEST_F(AmpTest, StartUpLeavesTheMixerAlone) {
  EXPECT_EQ(form->Amplitude, 4);
  ExpectShows(4);
  EXPECT_EQ(program.sound.MasterGain(), gainBeforeStart);
}

// Keys and wheel change the value and the picture but not the sound. Setting the volume belongs to
// turning the knob with the mouse, which KnobStepsSetTheMixerDroppedStepsDoNot covers.
TEST_F(AmpTest, KeysAndWheelStayWithinOneToElevenAndLeaveTheMixer) {
  const ValueCase cases[] = {
      {11, Input::Right, 11},      {11, Input::Up, 11},        {11, Input::WheelForward, 11},
      {1, Input::Left, 1},         {1, Input::Down, 1},        {1, Input::WheelBack, 1},
      {4, Input::Right, 5},        {4, Input::Up, 5},          {4, Input::WheelForward, 5},
      {4, Input::Left, 3},         {4, Input::Down, 3},        {4, Input::WheelBack, 3},
      {10, Input::WheelForward, 11}, {2, Input::Down, 1},
  };
  MarkMixer();
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " input " << static_cast<int>(c.input));
    form->Amplitude = c.start;
    form->ShowAmplitude(c.start == 6 ? 7 : 6);
    Send(form, c.input);
    EXPECT_EQ(form->Amplitude, c.want);
    ExpectShows(c.want);
  }
  EXPECT_TRUE(MixerUntouched());
}

TEST_F(AmpTest, PressInsideTheKnobZoneTurnsOutsideDrags) {
  const std::pair<QPoint, bool> cases[] = {
      {{34, 237}, true}, {{150, 357}, true}, {{92, 300}, true},
      {{33, 237}, false}, {{34, 236}, false}, {{151, 300}, false}, {{92, 358}, false}, {{20, 20}, false},
  };
  for (const auto& [at, knob] : cases) {
    SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
    form->MoveTo(300, 200);
    Mouse mouse(form);
    mouse.Press(at, Qt::RightButton);
    EXPECT_EQ(form->KnobDragging, knob);
    EXPECT_EQ(form->Dragging, !knob);
    if (knob) {
      EXPECT_EQ(QPoint(form->AnchorX, form->AnchorY), at);
    }
    // Set for knob presses as well, so that a window wrongly dragged by one would jump away from
    // (300, 200).
    platform.cursor = QPoint(800, 600);
    // One pixel is too little for a step. From the zone's corner (34, 237) it does enter the top
    // band, but a wrap moves the pointer and leaves the window where it is.
    mouse.Move(at + QPoint(1, 1));
    EXPECT_EQ(form->pos(), knob ? QPoint(300, 200) : QPoint(800, 600) - at);
    mouse.Release();
    EXPECT_FALSE(form->KnobDragging);
    EXPECT_FALSE(form->Dragging);
  }
}

TEST_F(AmpTest, KnobStepsSetTheMixerDroppedStepsDoNot) {
  Mouse mouse(form);
  form->Amplitude = 4;
  MarkMixer();
  mouse.Press({90, 300});
  mouse.Move({97, 300});
  EXPECT_EQ(form->Amplitude, 4);
  EXPECT_TRUE(MixerUntouched()) << "no step, no mixer";
  mouse.Move({98, 300});
  EXPECT_EQ(form->Amplitude, 5);
  ExpectShows(5);
  EXPECT_EQ(program.sound.MasterGain(), GainFor(5));
  // x now measures from the anchor at 98 and gives nothing, while y has gone 10 pixels up, which
  // is one step down.
  mouse.Move({98, 290});
  EXPECT_EQ(form->Amplitude, 4);
  EXPECT_EQ(program.sound.MasterGain(), GainFor(4));
  mouse.Release();

  // Keys afterwards move the picture only.
  Send(form, Input::Right);
  EXPECT_EQ(form->Amplitude, 5);
  ExpectShows(5);
  // The value is 5 again, but the mixer keeps the level of the last knob step, 4.
  EXPECT_EQ(program.sound.MasterGain(), GainFor(4));

  // At 11 a step up is dropped and the mixer is not called; +2 from 10 likewise.
  for (const auto& [start, dx, want] : {std::tuple{11, 8, 11}, std::tuple{10, 16, 10}, std::tuple{1, -8, 1},
                                        std::tuple{10, 8, 11}}) {
    SCOPED_TRACE(testing::Message() << start << " moved " << dx);
    form->Amplitude = start;
    // Marked again in each round, because an applied step in an earlier round or above has
    // overwritten the level.
    MarkMixer();
    mouse.Press({90, 300});
    mouse.Move({90 + dx, 300});
    EXPECT_EQ(form->Amplitude, want);
    ExpectShows(want);
    if (want == start) {
      EXPECT_TRUE(MixerUntouched());
    } else {
      EXPECT_EQ(program.sound.MasterGain(), GainFor(want));
    }
    mouse.Release();
  }
}

// landed is both the place of the pointer and the new anchor, in window coordinates. sevenOn and
// eightOn lie 7 and 8 pixels from it, going on in the direction of the drag.
struct AmpWrapCase {
  const char* band;
  int start;
  QPoint wrapAt;
  QPoint landed;  // picture point the pointer is put on (window at 300, 200)
  QPoint sevenOn, eightOn;
  int afterEight;
};

// Since the pointer stands on the new anchor, a full eight pixels are needed after a wrap, not
// three as on the frequency knob. In the top row the pointer goes from y 240 to 352, 345 makes no
// step, and 344 takes 4 to 3.
TEST_F(AmpTest, WrapBandsPutThePointerOnTheNewAnchor) {
  const AmpWrapCase cases[] = {
      {"top", 4, {90, 240}, {90, 352}, {90, 345}, {90, 344}, 3},
      {"top, outer row", 4, {90, 236}, {90, 352}, {90, 345}, {90, 344}, 3},
      {"bottom", 4, {90, 355}, {90, 242}, {90, 249}, {90, 250}, 5},
      {"left", 4, {35, 300}, {145, 300}, {138, 300}, {137, 300}, 3},
      {"right", 4, {150, 300}, {39, 300}, {46, 300}, {47, 300}, 5},
      {"right, outer column", 4, {151, 300}, {39, 300}, {46, 300}, {47, 300}, 5},
  };
  for (const AmpWrapCase& c : cases) {
    SCOPED_TRACE(c.band);
    Mouse mouse(form);
    platform.warps.clear();
    form->Amplitude = c.start;
    MarkMixer();
    mouse.Press({90, 300});
    mouse.Move(c.wrapAt);
    ASSERT_EQ(platform.warps.size(), 1u);
    // The warp is a screen point, so the window's corner is added: (90, 352) becomes (390, 552).
    EXPECT_EQ(platform.warps[0], QPoint(300, 200) + c.landed);
    EXPECT_EQ(QPoint(form->AnchorX, form->AnchorY), c.landed);
    // Turning first would show in the bottom row, where the move from y 300 to 355 is worth six
    // steps and would take 4 to 10.
    EXPECT_EQ(form->Amplitude, c.start);
    EXPECT_TRUE(MixerUntouched());
    EXPECT_TRUE(form->KnobDragging);
    EXPECT_FALSE(form->Dragging);
    // Plays the pointer's arrival after the warp. It lies on the anchor, so it measures zero and
    // must not step.
    mouse.Move(c.landed);
    mouse.Move(c.sevenOn);
    EXPECT_EQ(form->Amplitude, c.start);
    mouse.Move(c.eightOn);
    EXPECT_EQ(form->Amplitude, c.afterEight);
    EXPECT_EQ(program.sound.MasterGain(), GainFor(c.afterEight));
    EXPECT_EQ(platform.warps.size(), 1u);
    mouse.Release();
    EXPECT_EQ(form->pos(), QPoint(300, 200));
  }
}

// The knob zone decides where a press starts turning, not where turning may continue. A fast move
// can skip the band between two events, and the drag then goes on outside without a warp.
TEST_F(AmpTest, AMoveThatJumpsOverABandTurnsOnOutsideTheZone) {
  Mouse mouse(form);
  form->Amplitude = 10;
  mouse.Press({90, 300});
  mouse.Move({90, 230});  // 70 up: straight past the top band
  EXPECT_TRUE(platform.warps.empty());
  // 70 pixels divided by 8 give 8, so 10 becomes 2 in a single step and the anchor moves to y 230.
  EXPECT_EQ(form->Amplitude, 2);
  // Eight more pixels from that anchor make one further step, and the mixer follows it although
  // the pointer is outside the zone.
  mouse.Move({90, 222});
  EXPECT_EQ(form->Amplitude, 1);
  EXPECT_EQ(program.sound.MasterGain(), GainFor(1));
  EXPECT_TRUE(form->KnobDragging);
  mouse.Release();
}

}  // namespace
