// The pulse, hypnosis, pendulum-object, swing-time, session-length and
// manual-mode panels, and the start-up pass that restores them.
#include <QTest>
#include <gtest/gtest.h>

#include "app/logo_form.h"
#include "mainpanel/gen_block_form.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "panels/gipn_form.h"
#include "panels/man_mode_form.h"
#include "panels/osci_form.h"
#include "panels/osci_time_form.h"
#include "panels/puls_form.h"
#include "panels/timer_form.h"
#include "sessions/pendulum_form.h"
#include "support/program_fixture.h"

namespace {

// Presses the switch panels at chosen pixels, or calls their timer slots directly, and compares
// the resulting fields, tags and pictures. A press travels from a panel to the state it shares
// with the others: the pendulum's settings, the generator block's radio, check and label state,
// and the swing time. The fixture tests work on one created program. The plain tests build their
// own, because a configuration has to be written before Create() for the start-up pass to read it.
// Dialog answers are queued on the platform before the action that asks, and the questions,
// messages and sleeps it records are checked afterwards.
class PanelsTest : public ProgramFixture {
 protected:
  using ProgramFixture::ProgramFixture;
};

// ---------------------------------------------------------------- pulse panel

TEST_F(PanelsTest, PulseSwitchZonesEdgesAndThePlate) {
  struct Case {
    bool plate;
    int x, y;
    int type;  // -1: no zone, the window drags
  };
  // The first four entries pin the corner of zone 0: (64,187) hits, while one pixel to the left or
  // one pixel up misses. The plate is a second image with coordinates of its own, where (50,80)
  // gives type 4 and (20,40) gives nothing.
  const Case cases[] = {{false, 64, 187, 0}, {false, 114, 205, 0}, {false, 63, 187, -1}, {false, 64, 186, -1},
                        {false, 50, 170, 1}, {false, 30, 140, 2},  {false, 40, 100, 3},  {false, 60, 80, 4},
                        {false, 90, 70, 5},  {false, 150, 20, -1}, {true, 50, 80, 4},    {true, 20, 40, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.plate ? "plate " : "switch ") << c.x << "," << c.y);
    // Starting from type 2 with a recorded type of 5 makes a miss visible as well: the type has to
    // stay 2, yet the recorded one has to change from 5 to 2.
    f.PulsForm->SelectPulseType(2);
    f.PulsForm->LastPulseType = 5;
    // A miss leaves Dragging set, so it is cleared before each case. Without this, (50,170), which
    // follows a miss, would still look like a drag.
    f.PulsForm->EndDrag();
    f.PulsForm->Image1MouseDown(c.plate ? f.PulsForm->Image2 : f.PulsForm->Image1, c.x, c.y);
    const int want = c.type < 0 ? 2 : c.type;
    EXPECT_EQ(f.PulsForm->PulseType, want);
    EXPECT_EQ(f.PulsForm->LastPulseType, want) << "every press records the type";
    EXPECT_EQ(f.PulsForm->Dragging, c.type < 0);
    EXPECT_TRUE(Shows(f.PulsForm->Image1, "Textures\\pulse_" + std::to_string(want) + ".png"));
    // The button and check 1 both depend on a pulse being on: types 1 to 5 enable the button and
    // tag the check 1, type 0 clears both.
    EXPECT_EQ(f.PulsForm->DefaultBut->Enabled(), want > 0);
    EXPECT_EQ(gen.check[1]->Tag, want > 0 ? 1 : 0);
  }
  // Outside 0..5 nothing changes.
  f.PulsForm->SelectPulseType(3);
  // 6 and -1 lie just past either end of the range. Both calls have to leave the type and the
  // picture at 3, so no file is looked up for a type that has none.
  f.PulsForm->SelectPulseType(6);
  f.PulsForm->SelectPulseType(-1);
  EXPECT_EQ(f.PulsForm->PulseType, 3);
  EXPECT_TRUE(Shows(f.PulsForm->Image1, "Textures\\pulse_3.png"));
}

// ---------------------------------------------------------- swing time and pendulum object

TEST_F(PanelsTest, SwingTimeRefusalsByHypnosisAndPendulum) {
  // Centres of the six positions.
  const QPoint centre[] = {{}, {86, 186}, {52, 170}, {39, 138}, {41, 106}, {63, 81}, {95, 73}};
  // The first three fields are the state set before the press. The array is indexed by position
  // number, so its element 0 is unused, like the empty point that opens the list of centres.
  struct Case {
    bool hypnosis, deep, noPendulum;
    std::array<bool, 7> accepted;  // [1..6]
  };
  // Row by row: with nothing set, every position is accepted; without a pendulum, 6 is refused;
  // induction refuses 1 and 2; deep induction accepts only 4. The last row has deep set but
  // induction off, which restricts nothing.
  const Case cases[] = {
      {false, false, false, {false, true, true, true, true, true, true}},
      {false, false, true, {false, true, true, true, true, true, false}},
      {true, false, false, {false, false, false, true, true, true, true}},
      {true, true, false, {false, false, false, false, true, false, false}},
      {false, true, false, {false, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    for (int n = 1; n <= 6; ++n) {
      SCOPED_TRACE(testing::Message() << "hypnosis " << c.hypnosis << " deep " << c.deep << " no pendulum "
                                      << c.noPendulum << " position " << n);
      f.GipnForm->HypnosisOn = c.hypnosis;
      f.GipnForm->RelaxSwitch = c.deep;
      gen.radio[9]->Tag = c.noPendulum ? 1 : 0;
      // The panel starts at a position other than the one pressed, so that an accepted press shows
      // as a change. For n = 6 without a pendulum it starts at 4 and has to stay at 4; for n = 4
      // it starts at 5.
      const int other = n == 4 ? 5 : 4;
      f.OsciTimeForm->ShowSwingTime(other);
      f.OsciTimeForm->EndDrag();
      f.OsciTimeForm->Image1MouseDown(Qt::LeftButton, centre[n].x(), centre[n].y());
      const bool ok = c.accepted[static_cast<size_t>(n)];
      EXPECT_EQ(f.OsciTimeForm->OsciTimeType, ok ? n : other);
      // The pendulum's time has to agree with the position shown after a refusal too, so both are
      // looked up with the same index.
      EXPECT_EQ(f.PendulumForm->InductionTime, kInductionTimes[ok ? n : other]);
      EXPECT_EQ(f.OsciTimeForm->Dragging, !ok) << "a refused press moves the window";
    }
  }
  // Edge pixels of the 1-minute zone.
  gen.radio[9]->Tag = 0;
  // Induction must be off here, since it would refuse position 1 whatever the pixel. The last case
  // leaves RelaxSwitch on, which has no effect without induction.
  f.GipnForm->HypnosisOn = false;
  f.OsciTimeForm->ShowSwingTime(4);
  // x = 71 is one pixel left of the zone, so the position stays 4; the next press at x = 72 is
  // inside and gives 1.
  f.OsciTimeForm->Image1MouseDown(Qt::LeftButton, 71, 168);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 4);
  f.OsciTimeForm->Image1MouseDown(Qt::LeftButton, 72, 168);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 1);
  EXPECT_TRUE(Shows(f.OsciTimeForm->Image1, "Textures\\Osc\\pen1.png"));
}

TEST_F(PanelsTest, PendulumObjectPositionsSelectThePocketWatch) {
  // Another object is chosen first, so the pocket watch and the moved tag can only come from the
  // press on the panel.
  gen.radio8Click();
  f.OsciForm->Image1MouseDown(Qt::LeftButton, 95, 70);  // steady
  EXPECT_EQ(f.OsciForm->OsciType, 3);
  EXPECT_FALSE(f.PendulumForm->DampedSwing);
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Pocket_watch");
  EXPECT_EQ(gen.radio[6]->Tag, 1);
  EXPECT_EQ(gen.radio[8]->Tag, 0);
  gen.radio7Click();
  // The same check from the other side: the swing is steady and radio 7 is chosen, and the press
  // has to turn the damping on and take the selection back from radio 7.
  f.OsciForm->Image1MouseDown(Qt::RightButton, 18, 115);  // damped, corner pixel, any button
  EXPECT_EQ(f.OsciForm->OsciType, 2);
  EXPECT_TRUE(f.PendulumForm->DampedSwing);
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Pocket_watch");
  EXPECT_EQ(gen.radio[7]->Tag, 0);
  // Between the zones: a drag, nothing else.
  f.OsciForm->Image1MouseDown(Qt::LeftButton, 150, 230);
  EXPECT_TRUE(f.OsciForm->Dragging);
  EXPECT_EQ(f.OsciForm->OsciType, 2);
  // The off position marks radio9 and selects it.
  f.OsciForm->Image1MouseDown(Qt::LeftButton, 88, 188);
  EXPECT_EQ(gen.radio[9]->Tag, 1);
  EXPECT_EQ(gen.radio[6]->Tag, 0);
  EXPECT_TRUE(Shows(gen.radio[9], kRadioOn));
}

// ---------------------------------------------------------------- hypnosis

TEST_F(PanelsTest, InductionAsksFirstAndCancelChangesNothingElse) {
  // No pendulum and swing time 1 are the two settings that an accepted induction changes, so a
  // refusal that touched either would show below.
  gen.radio9Click();
  f.OsciTimeForm->ShowSwingTime(1);
  // No answer is queued for this question, and the platform then counts it as declined.
  f.GipnForm->Image1MouseDown(Qt::LeftButton, 30, 100);
  ASSERT_EQ(platform.questions.size(), 1u);
  EXPECT_EQ(platform.questions[0].title, "Information");
  EXPECT_EQ(platform.questions[0].text.split(QStringLiteral("\r\n")),
            QStringList({QString::fromUtf8("ВНИМАНИЕ!"),
                         QString::fromUtf8("Самоcтоятельная практика гипноза может негативно отразиться на Вашем "
                                           "психическом здоровье."),
                         QString::fromUtf8("\"Используя гипнотическую индукцию, я осознаю возможный риск, на "
                                           "который иду.\"")}));
  EXPECT_FALSE(f.GipnForm->HypnosisOn);
  EXPECT_TRUE(Shows(f.GipnForm->Image1, "Textures\\Gipn\\Gipn00.png"));
  EXPECT_EQ(gen.radio[9]->Tag, 1);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 1);

  // OK with no pendulum chosen picks the pocket watch; the damping stays.
  f.PendulumForm->DampedSwing = false;
  // The answer has to be queued before the press, because the question is asked and answered
  // inside the handler.
  platform.okAnswers.push_back(true);
  f.GipnForm->Image1MouseDown(Qt::LeftButton, 7, 63);
  EXPECT_TRUE(f.GipnForm->HypnosisOn);
  // The two digits of the picture's name follow the state: the first is induction, the second
  // deep. 10 is therefore induction on with the slide at relax.
  EXPECT_TRUE(Shows(f.GipnForm->Image1, "Textures\\Gipn\\Gipn10.png"));
  EXPECT_EQ(gen.radio[6]->Tag, 1);
  EXPECT_EQ(gen.radio[9]->Tag, 0);
  // The panel's position and the damping part here: choosing the watch for the user moves the
  // panel to position 2, the damped one when pressed, but DampedSwing keeps the false set above.
  EXPECT_EQ(f.OsciForm->OsciType, 2);
  EXPECT_FALSE(f.PendulumForm->DampedSwing);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 3) << "relaxation needs at least 5 minutes";
  // Switching off asks nothing.
  f.GipnForm->Image1MouseDown(Qt::LeftButton, 56, 131);
  EXPECT_FALSE(f.GipnForm->HypnosisOn);
  // Two questions in all, one for the declined press and one for the accepted press; the press
  // that switched off added none.
  EXPECT_EQ(platform.questions.size(), 2u);
}

TEST_F(PanelsTest, InductionKeepsTheSwingLongEnough) {
  struct Case {
    bool deep;
    int from, to;
  };
  // Relax raises a swing time below 3 to 3, deep raises one below 4 to 4. Times already above the
  // minimum stay: deep leaves 5 and 6 alone here, although a press on those positions is refused
  // while deep is on.
  const Case cases[] = {{false, 1, 3}, {false, 2, 3}, {false, 3, 3}, {false, 4, 4}, {false, 5, 5}, {false, 6, 6},
                        {true, 1, 4},  {true, 2, 4},  {true, 3, 4},  {true, 4, 4},  {true, 5, 5},  {true, 6, 6}};
  // Set directly rather than by a press, so that no question comes up and the presses below only
  // apply the minimum.
  f.GipnForm->HypnosisOn = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.deep ? "deep " : "relax ") << c.from);
    f.GipnForm->RelaxSwitch = c.deep;
    f.OsciTimeForm->ShowSwingTime(c.from);
    // A press that only starts a drag still applies the rules.
    f.GipnForm->Image1MouseDown(Qt::LeftButton, 150, 20);
    EXPECT_TRUE(f.GipnForm->Dragging);
    EXPECT_EQ(f.OsciTimeForm->OsciTimeType, c.to);
    EXPECT_EQ(f.PendulumForm->InductionTime, kInductionTimes[c.to]);
  }
}

TEST_F(PanelsTest, DeepHypnosisRaisesTheLengthToFifty) {
  f.GipnForm->HypnosisOn = true;
  struct Case {
    const char* label;
    const char* want;
  };
  for (const Case& c : {Case{"30", "50"}, Case{"49", "50"}, Case{"50", "50"}, Case{"65", "65"}}) {
    gen.SetLabel2(QString::fromLatin1(c.label));
    // The previous pass left the slide at deep, so it goes back to relax to give each press a
    // change to make.
    f.GipnForm->RelaxSwitch = false;
    f.GipnForm->Image1MouseDown(Qt::LeftButton, 100, 100);  // slide switch to deep
    EXPECT_TRUE(f.GipnForm->RelaxSwitch);
    EXPECT_TRUE(Shows(f.GipnForm->Image1, "Textures\\Gipn\\Gipn11.png"));
    // The label is raised to 50 but not lowered to it: 30 and 49 become 50, 65 stays.
    EXPECT_EQ(gen.Label2->text(), c.want) << c.label;
  }
  // Only the label: the length panel's value waits for its own rule.
  gen.SetLabel2(QStringLiteral("20"));
  // Label and Minutes are stored separately and both start at 20. ShowGipnState() rewrites the
  // label alone, so code that reads the length must not assume that the two agree.
  f.TimerForm->Minutes = 20;
  f.GipnForm->ShowGipnState();
  EXPECT_EQ(gen.Label2->text(), "50");
  EXPECT_EQ(f.TimerForm->Minutes, 20);
}

// ---------------------------------------------------------------- session length

TEST_F(PanelsTest, LengthButtonsRepeatWithinOneTo69AndKeepFiftyInDeepHypnosis) {
  TTimerForm& t = *f.TimerForm;
  // The ticks are called by hand, so the result doesn't depend on timing: 67 goes to 68, then 69,
  // and the third tick is held at 69.
  t.Minutes = 67;
  t.Image2MouseDown();
  EXPECT_TRUE(Shows(t.Image2, "Textures\\TimButU1.png"));
  t.Timer1Timer();
  EXPECT_EQ(t.Minutes, 68);
  t.Timer1Timer();
  t.Timer1Timer();
  EXPECT_EQ(t.Minutes, 69);
  EXPECT_EQ(gen.Label2->text(), "69");
  t.Image2MouseUp();
  EXPECT_FALSE(t.Timer1.isActive());

  // The floor of 50 needs both flags: induction on and deep chosen.
  f.GipnForm->HypnosisOn = f.GipnForm->RelaxSwitch = true;
  t.Minutes = 55;
  // Eight ticks down from 55 would give 47 without the floor; it is reached after five, and the
  // other three change nothing.
  for (int i = 0; i < 8; ++i) t.Timer2Timer();
  EXPECT_EQ(t.Minutes, 50);
  EXPECT_EQ(gen.Label2->text(), "50");
  // The keys know no floor.
  QTest::keyClick(&t, Qt::Key_Down);
  EXPECT_EQ(t.Minutes, 49);
  // An upward tick from below the floor jumps to it instead of adding one, so 30 gives 50 and not
  // 31.
  t.Minutes = 30;
  t.Timer1Timer();
  EXPECT_EQ(t.Minutes, 50) << "30 becomes 50 at the first tick";
  // Below ten the label gets a leading zero; the digits follow.
  f.GipnForm->HypnosisOn = false;
  // Induction is off by now, so the floor is gone and 6 can go down to 5. Image4 shows the tens
  // and Image5 the units, which makes \"05\" the pictures 0 and 5.
  t.Minutes = 6;
  t.Timer2Timer();
  EXPECT_EQ(gen.Label2->text(), "05");
  EXPECT_TRUE(Shows(t.Image4, "Textures\\Nums\\0.png"));
  EXPECT_TRUE(Shows(t.Image5, "Textures\\Nums\\5.png"));
  // 1 is the lower end of the range, and the tick leaves it there.
  t.Minutes = 1;
  t.Timer2Timer();
  EXPECT_EQ(t.Minutes, 1);
}

TEST_F(PanelsTest, HeldLengthButtonThatFailsOpensOneBoxAndStops) {
  TTimerForm& t = *f.TimerForm;
  // With the digit pictures gone, a step of the length fails when it shows the new value, and that
  // failure opens the message box.
  program.dir.Remove("Textures/Nums");
  int depth = 0, deepest = 0;
  platform.whileBoxOpen = [&] {  // the box's own event loop, with the repeat timer in it
    // depth counts the boxes open at this moment and deepest keeps the highest count. A second box
    // opened from inside the first would make it 2.
    deepest = std::max(deepest, ++depth);
    // The wait runs the event loop for longer than several repeats of the button. A timer still
    // active would fire here and fail again while the first box is open.
    QTest::qWait(350);
    --depth;
  };
  t.Image2MouseDown();
  // Long enough for the first tick, the 350 ms box and some time after it, so a repeat that
  // resumed once the box closed would add a second message.
  QTest::qWait(900);
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(deepest, 1);
  EXPECT_FALSE(t.Timer1.isActive()) << "the release went to the box: the repeat ends";
  // The line interval's arrows, with a length that is no number.
  platform.messages.clear();
  deepest = 0;
  // The same rule for the other repeating timer: a label that is no number makes its tick fail.
  // The timer is started directly, without a press on the arrow.
  gen.SetLabel3(QStringLiteral("x"));
  gen.Timer2.start();
  QTest::qWait(900);
  EXPECT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(deepest, 1);
  EXPECT_FALSE(gen.Timer2.isActive());
}

TEST_F(PanelsTest, LengthButtonHeldAndTapped) {
  TTimerForm& t = *f.TimerForm;
  t.show();
  // The mouse events go to a real window, which has to be on screen before it can receive them.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
  Mouse mouse(&t);
  mouse.Press({41, 37});
  mouse.Release();
  // The wait comes after the release and exceeds one repeat interval, so a timer that outlived the
  // release would show as a step from 27.
  QTest::qWait(150);
  EXPECT_EQ(t.Minutes, 27) << "a tap shorter than 100 ms makes no step";
  mouse.Press({41, 37});
  // 360 ms holds about three steps of 100 ms, so 27 becomes roughly 30. The bounds allow one step
  // either way for a timer that fires early or late.
  QTest::qWait(360);
  mouse.Release();
  EXPECT_GE(t.Minutes, 29);
  EXPECT_LE(t.Minutes, 31);
  EXPECT_EQ(gen.Label2->text(), QString::number(t.Minutes));
}

class DebugPanelsTest : public PanelsTest {
 protected:
  // The list stands for the command line: the program's name first, then the switch. It goes
  // through the constructor that PanelsTest inherits from the fixture.
  DebugPanelsTest() : PanelsTest({QStringLiteral("orvanta"), QStringLiteral("-debugmode")}) {}
};

TEST_F(DebugPanelsTest, DebugModeLiftsTheFiftyMinuteRulesAndDrawsTheZones) {
  ASSERT_TRUE(f.LogoForm->DebugMode);
  // These are the conditions that raise the label to 50 in a normal run, so a label left at 30
  // shows the rule is off.
  f.GipnForm->HypnosisOn = f.GipnForm->RelaxSwitch = true;
  gen.SetLabel2(QStringLiteral("30"));
  f.GipnForm->ShowGipnState();
  EXPECT_EQ(gen.Label2->text(), "30");
  f.TimerForm->Minutes = 3;
  // Three minutes less four ticks passes the lower end, so the length stops at 1: debug mode lifts
  // the floor of 50, not the range itself.
  for (int i = 0; i < 4; ++i) f.TimerForm->Timer2Timer();
  EXPECT_EQ(f.TimerForm->Minutes, 1);

  // The zones stay drawn after the start-up pass, until a press loads another picture.
  const QImage drawn = f.PulsForm->Image1->Picture();
  // (64,187) is the corner pixel of the pulse panel's zone 0, so the outline has to run through
  // it.
  EXPECT_EQ(QColor(drawn.pixel(64, 187)), QColor(Qt::red));
  EXPECT_NE(drawn, Picture("Textures\\pulse_1.png"));
  EXPECT_NE(f.OsciTimeForm->Image1->Picture(), Picture("Textures\\Osc\\pen2.png"));
  f.PulsForm->Image1MouseDown(f.PulsForm->Image1, 90, 70);
  EXPECT_TRUE(Shows(f.PulsForm->Image1, "Textures\\pulse_5.png"));
}

// ---------------------------------------------------------------- manual mode

TEST_F(PanelsTest, TumblersToggleTheirPanelsWithAPause) {
  TManModeForm& m = *f.ManModeForm;
  struct Case {
    int tumbler;
    QWidget* panel;
    bool TManModeForm::*state;
  };
  // Each row ties a tumbler's index to the panel it shows and to the board's own flag for it,
  // given as a pointer to member so that one loop can read eight different fields.
  const Case cases[] = {{0, f.FreqEqForm, &TManModeForm::FreqOn},   {1, f.TimerForm, &TManModeForm::TimerOn},
                        {2, f.FreqForm, &TManModeForm::UstOn},      {3, f.PulsForm, &TManModeForm::ToneOn},
                        {4, f.AmpForm, &TManModeForm::AmplitOn},    {5, f.OsciForm, &TManModeForm::OscOn},
                        {6, f.OsciTimeForm, &TManModeForm::Osc1On}, {7, f.GipnForm, &TManModeForm::AutOn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tumbler);
    // The platform records sleeps instead of spending the time. Clearing the list for each tumbler
    // lets the check below demand exactly one pause of 250 ms per click.
    platform.sleeps.clear();
    m.SwitchClick(c.tumbler);
    EXPECT_TRUE(m.*c.state);
    EXPECT_TRUE(c.panel->isVisible());
    EXPECT_TRUE(Shows(m.Switches[static_cast<size_t>(c.tumbler)], "textures\\tumbler1.png"));
    EXPECT_EQ(platform.sleeps, std::vector<int>{250});
    // The panel's visibility toggles on its own: hidden meanwhile, the next click shows it.
    c.panel->hide();
    // The flag and the visibility are toggled separately. This click turns the flag and the
    // picture off, yet shows the panel, because the panel had been hidden in between.
    m.SwitchClick(c.tumbler);
    EXPECT_FALSE(m.*c.state);
    EXPECT_TRUE(c.panel->isVisible());
    EXPECT_TRUE(Shows(m.Switches[static_cast<size_t>(c.tumbler)], "textures\\tumbler0.png"));
  }
}

TEST(ManualReset, LaysOutAndResetsThePanels) {
  TestProgram program;
  // The stored value has to be there before Create(), which is why this test doesn't use the
  // fixture.
  program.dir.WriteConfig("[OPTIONS]\nRelaxSwitch=1\n");  // what the last run stored
  program.Create();
  Forms& f = *program.forms;
  TGenBlockForm& gen = *f.GenBlockForm;
  const auto Shows = [&](ImageControl* c, const char* relative) {
    return c->Picture() == LoadPicture(program.ctx, relative);
  };
  TManModeForm& m = *f.ManModeForm;
  // The live value now differs from the stored 1, so the true expected after the reset shows that
  // the reset goes back to the stored option.
  f.GipnForm->RelaxSwitch = false;
  // All eight tumblers go on, and the lines below move each setting away from its reset value, so
  // nothing passes merely because it was already right.
  for (int i = 0; i < 8; ++i) m.SwitchClick(i);
  f.AmpForm->Amplitude = 9;
  f.FreqEqForm->Frequency = 3;
  gen.radio8Click();
  f.OsciForm->Image1MouseDown(Qt::LeftButton, 95, 70);  // steady
  f.OsciTimeForm->ShowSwingTime(5);
  // This press also records 0 as the last pulse type. The reset sets the type back to 1 but leaves
  // that record, hence the 0 expected at the end.
  f.PulsForm->Image1MouseDown(f.PulsForm->Image1, 80, 190);  // off
  f.GipnForm->HypnosisOn = true;
  gen.SetLabel2(QStringLiteral("20"));
  // The label and the minutes both hold 20. After the reset only the label is 50, since restoring
  // deep with induction on raises the label and leaves the panel's value.
  f.TimerForm->Minutes = 20;
  m.MoveTo(300, 300);

  m.Reset();
  const std::pair<QWidget*, QPoint> places[] = {
      {&m, {0, 0}},           {f.AmpForm, {379, 436}}, {f.FreqForm, {379, 262}}, {f.FreqEqForm, {189, 126}},
      {f.GipnForm, {0, 628}}, {f.OsciForm, {0, 126}},  {f.OsciTimeForm, {0, 393}}, {f.TimerForm, {379, 126}},
      {f.PulsForm, {189, 488}}};
  for (const auto& [w, at] : places) EXPECT_EQ(w->pos(), at) << w->objectName().toStdString();
  EXPECT_EQ(f.AmpForm->Amplitude, 4);
  EXPECT_TRUE(Shows(f.AmpForm->Image1, "Textures\\Amp\\4.png"));
  EXPECT_EQ(f.FreqEqForm->Frequency, 14);
  EXPECT_TRUE(f.GipnForm->RelaxSwitch);
  EXPECT_TRUE(f.GipnForm->HypnosisOn) << "left alone";
  EXPECT_EQ(gen.Label2->text(), "50") << "deep hypnosis restored with induction on";
  EXPECT_EQ(f.TimerForm->Minutes, 20);
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(m.State(i)) << i;
    EXPECT_FALSE(m.PanelOf(i)->isVisible()) << i;
    EXPECT_TRUE(Shows(m.Switches[static_cast<size_t>(i)], "textures\\tumbler0.png")) << i;
  }
  EXPECT_EQ(f.OsciForm->OsciType, 2);
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Pocket_watch");
  EXPECT_TRUE(f.PendulumForm->DampedSwing);
  EXPECT_EQ(gen.radio[6]->Tag, 1);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 2);
  // 180000 ms is three minutes, the time of swing position 2.
  EXPECT_EQ(f.PendulumForm->InductionTime, 180000);
  EXPECT_EQ(f.PulsForm->PulseType, 1);
  EXPECT_EQ(f.PulsForm->LastPulseType, 0) << "left alone";
  EXPECT_EQ(gen.check[1]->Tag, 1);
  // The next tumbler click shows its panel.
  m.SwitchClick(4);
  // The reset cleared the flags as well as hiding the panels, so one click is enough to show a
  // panel again.
  EXPECT_TRUE(f.AmpForm->isVisible());
}

TEST_F(PanelsTest, ResetButtonRunsOnALeftReleaseOverIt) {
  TManModeForm& m = *f.ManModeForm;
  m.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
  Mouse mouse(&m);
  f.AmpForm->Amplitude = 9;
  // A right press moves the button's picture like a left one, but its release must not run the
  // reset: the amplitude stays 9.
  mouse.Press({30, 85}, Qt::RightButton);
  EXPECT_TRUE(Shows(m.DefaultBut, "textures\\button1.png"));
  mouse.Release();
  EXPECT_TRUE(Shows(m.DefaultBut, "textures\\button0.png"));
  EXPECT_EQ(f.AmpForm->Amplitude, 9);
  mouse.Press({30, 85});
  // The pointer leaves the button while it is held, so the release counts as outside although the
  // press was a left one on the button.
  mouse.Move({300, 100});
  mouse.Release();
  EXPECT_EQ(f.AmpForm->Amplitude, 9) << "released outside";
  mouse.Press({30, 85});
  mouse.Release();
  EXPECT_EQ(f.AmpForm->Amplitude, 4);
  EXPECT_TRUE(platform.messages.empty());
}

// ---------------------------------------------------------------- start-up restore

struct RestoreCase {
  // Lines placed under [OPTIONS]; keys left out take their defaults, so the empty string describes
  // a first start.
  const char* config;
  int pulseType, check1, osciType, inductionTime;
  const char* object;
  bool damped;
};

TEST(RestoreOptions, StoredValuesComeBackOnTheirPanels) {
  // Check 1 follows the pulse type and not its own stored value: type 4 with Check1=0 gives 1.
  // Swing position 6 stays only with a pendulum; with Radio9=1 the time falls back to 180000, as
  // it does for the unknown position 9. A stored OsciType=3 comes back as DampedSwing false, while
  // the panel's own type is 2.
  const RestoreCase cases[] = {
      {"", 1, 1, 2, 180000, "Pocket_watch", true},
      {"PulseType=4\nCheck1=0\n", 4, 1, 2, 180000, "Pocket_watch", true},
      {"PulseType=0\nCheck1=1\n", 0, 0, 2, 180000, "Pocket_watch", true},
      {"OsciTimeType=6\nRadio9=1\nRadio6=0\n", 1, 1, 1, 180000, "Pocket_watch", true},
      {"OsciTimeType=6\nRadio9=0\n", 1, 1, 2, -1, "Pocket_watch", true},
      {"OsciTimeType=9\n", 1, 1, 2, 180000, "Pocket_watch", true},
      {"OsciType=3\nRadio6=1\n", 1, 1, 2, 180000, "Pocket_watch", false},
      {"OsciType=3\nRadio6=0\nRadio8=1\nOsciTimeType=5\n", 1, 1, 2, 1200000, "Mirrors_of_Kordo", false},
      {"Radio6=0\nRadio7=1\nOsciTimeType=1\n", 1, 1, 2, 60000, "Chromed_ball", true},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.config);
    // A new program for every row, so no row sees the settings of the one before.
    TestProgram program;
    program.dir.WriteConfig(std::string("[OPTIONS]\n") + c.config);
    program.Create();
    Forms& f = *program.forms;
    EXPECT_TRUE(program.platform.messages.empty());
    EXPECT_EQ(f.PulsForm->PulseType, c.pulseType);
    EXPECT_EQ(f.PulsForm->LastPulseType, 1) << "not set by the pass";
    EXPECT_EQ(f.GenBlockForm->check[1]->Tag, c.check1);
    EXPECT_EQ(f.PulsForm->Image1->Picture(),
              LoadPicture(program.ctx, "Textures\\pulse_" + std::to_string(c.pulseType) + ".png"));
    EXPECT_EQ(f.OsciForm->OsciType, c.osciType);
    EXPECT_EQ(f.PendulumForm->InductionTime, c.inductionTime);
    EXPECT_EQ(f.PendulumForm->PendulumObject, c.object);
    EXPECT_EQ(f.PendulumForm->DampedSwing, c.damped);
    EXPECT_EQ(f.GipnForm->Image1->Picture(), LoadPicture(program.ctx, "Textures\\Gipn\\Gipn00.png"));
  }
}

// A value without a picture is reported, and the rest of the pass still reads
// its values back, so the exit stores nothing blank over them.
TEST(RestoreOptions, OutOfRangeValueIsReportedAndLosesNothing) {
  TestProgram program;
  // Amplitude=0 is the value without a picture. The other options come back despite that failure,
  // and Mine is a key the program has no use for, which still has to survive the rewrite.
  program.dir.WriteConfig("[OPTIONS]\nAmplitude=0\nPulseType=3\nRelaxSwitch=1\nMine=keep\n");
  program.Create();
  Forms& f = *program.forms;
  ASSERT_EQ(program.platform.messages.size(), 1u);
  EXPECT_TRUE(program.platform.messages[0].startsWith("Cannot open file")) << program.platform.messages[0].toStdString();
  EXPECT_TRUE(program.platform.messages[0].contains("Amp/0.png"));
  EXPECT_EQ(f.PulsForm->PulseType, 3);
  EXPECT_TRUE(f.GipnForm->RelaxSwitch);
  // Destroying the program writes the options, so the file is read only after this.
  program.Destroy();
  const std::string text = program.dir.ReadConfig();
  for (const char* line : {"Mine=keep\n", "Amplitude=0\n", "PulseType=3\n", "RelaxSwitch=1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(RestoreOptions, DeepHypnosisComesBackWithItsPicture) {
  TestProgram program;
  // A length of 10 with deep chosen would be raised to 50 if induction were on; as induction isn't
  // stored, the label stays 10.
  program.dir.WriteConfig("[OPTIONS]\nRelaxSwitch=1\nLabel2=10\n");
  program.Create();
  EXPECT_TRUE(program.forms->GipnForm->RelaxSwitch);
  EXPECT_EQ(program.forms->GipnForm->Image1->Picture(), LoadPicture(program.ctx, "Textures\\Gipn\\Gipn01.png"));
  EXPECT_EQ(program.forms->GenBlockForm->Label2->text(), "10") << "induction is off at start";
}

// Every option changed, then the next start brings each back.
TEST(RoundTrip, EveryOptionComesBackAfterARestart) {
  TestProgram program;
  program.Create();
  {
    // These references belong to the first set of forms, which is replaced further down. The block
    // ends their scope before that.
    Forms& f = *program.forms;
    TGenBlockForm& gen = *f.GenBlockForm;
    program.platform.okAnswers.push_back(true);
    gen.radio2Click();
    // The reset comes first because it would undo the changes below. It also places the panels,
    // and the pulse panel, which isn't moved again, is checked against that layout after the
    // restart.
    f.ManModeForm->Reset();
    f.AmpForm->Amplitude = 9;
    f.FreqEqForm->Frequency = 22;
    f.GipnForm->Image1MouseDown(Qt::LeftButton, 100, 100);  // deep
    f.OsciForm->Image1MouseDown(Qt::LeftButton, 95, 70);   // steady
    // Choosing the ball by its radio also puts the pendulum panel at position 2, so the steady
    // position pressed just before isn't the one expected later.
    gen.radio7Click();
    f.OsciTimeForm->Image1MouseDown(Qt::LeftButton, 63, 81);  // 20 minutes
    f.PulsForm->Image1MouseDown(f.PulsForm->Image1, 30, 140);  // type 2
    gen.CheckClick(2);
    gen.CheckClick(3);
    gen.CheckClick(5);
    f.TimerForm->Minutes = 44;
    f.TimerForm->ShowMinutes(44);
    gen.SetLabel3(QStringLiteral("777"));
    // The colour dialog takes its answer from this queue during the click on the shape; the font
    // dialog below works the same way.
    program.platform.colourAnswers.push_back(0x203040);
    gen.Shape1MouseUp();
    SampleFont font;
    font.name = QStringLiteral("Liberation Sans");
    font.size = 20;
    font.color = 0x0000C0;
    font.style = {false, true, false, true};
    program.platform.fontAnswers.push_back({{}, font});
    gen.button1Click();
    gen.MoveTo(600, 40);
    f.AmpForm->MoveTo(10, 20);
    program.Destroy();
  }
  // New forms on the same context read the configuration folder the first set wrote to, which
  // makes this a restart. Create() then runs the start-up pass.
  program.forms = std::make_unique<Forms>(program.ctx, QStringList{QStringLiteral("orvanta")});
  program.Create();
  Forms& f = *program.forms;
  TGenBlockForm& gen = *f.GenBlockForm;
  EXPECT_TRUE(program.platform.messages.empty());
  EXPECT_EQ(f.AmpForm->Amplitude, 9);
  EXPECT_EQ(f.FreqEqForm->Frequency, 22);
  EXPECT_TRUE(f.GipnForm->RelaxSwitch);
  EXPECT_FALSE(f.GipnForm->HypnosisOn) << "never stored";
  EXPECT_EQ(gen.radio[7]->Tag, 1);
  EXPECT_EQ(gen.radio[6]->Tag, 0);
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Chromed_ball");
  EXPECT_EQ(f.OsciForm->OsciType, 2);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 5);
  EXPECT_EQ(f.PendulumForm->InductionTime, 1200000);
  EXPECT_EQ(f.PulsForm->PulseType, 2);
  EXPECT_EQ(gen.check[1]->Tag, 1);
  EXPECT_EQ(gen.check[2]->Tag, 0);
  EXPECT_EQ(gen.check[3]->Tag, 0);
  EXPECT_EQ(gen.check[5]->Tag, 1);
  EXPECT_EQ(gen.Label2->text(), "44");
  EXPECT_EQ(f.TimerForm->Minutes, 44);
  EXPECT_EQ(gen.Label3->text(), "777");
  EXPECT_EQ(gen.Shape1->Fill(), 0x203040);
  EXPECT_EQ(gen.Label1Font, (SampleFont{QStringLiteral("Liberation Sans"), 20, 0x0000C0, {false, true, false, true}}));
  EXPECT_EQ(gen.pos(), QPoint(600, 40));
  EXPECT_EQ(f.AmpForm->pos(), QPoint(10, 20));
  EXPECT_EQ(f.PulsForm->pos(), QPoint(189, 488)) << "the reset's layout was stored";
  // Not stored: every start is automatic with the random text.
  EXPECT_EQ(gen.radio[1]->Tag, 1);
  EXPECT_EQ(gen.radio[2]->Tag, 0);
  EXPECT_EQ(gen.radio[10]->Tag, 1);
}

}  // namespace
