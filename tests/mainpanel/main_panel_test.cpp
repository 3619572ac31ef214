// The main panel's option groups, text look, arrows and commands, driven
// through its handlers and, where the wiring matters, through the mouse.
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "mainpanel/gen_block_form.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "panels/man_mode_form.h"
#include "panels/osci_form.h"
#include "panels/osci_time_form.h"
#include "panels/gipn_form.h"
#include "panels/puls_form.h"
#include "panels/timer_form.h"
#include "sessions/pendulum_form.h"
#include "settings/resource_path.h"
#include "support/program_fixture.h"

namespace {

enum class Mode { Automatic, Manual, ManualDrift, Off };

const char* Name(Mode m) {
  switch (m) {
    case Mode::Automatic: return "Automatic";
    case Mode::Manual: return "Manual";
    case Mode::ManualDrift: return "ManualDrift";
    case Mode::Off: return "Off";
  }
  return "?";
}

class MainPanelTest : public ProgramFixture {
 protected:
  // Reads the mode back from the Tags of radios 1 to 3. Radio 2 carries two modes: Tag 1 is
  // manual, Tag 2 manual with drift. Another combination, such as two radios on at once, is
  // recorded as a failure and the returned Automatic is then just a filler.
  Mode CurrentMode() {
    const int t1 = gen.radio[1]->Tag, t2 = gen.radio[2]->Tag, t3 = gen.radio[3]->Tag;
    if (t1 == 1 && t2 == 0 && t3 == 0) return Mode::Automatic;
    if (t1 == 0 && t2 == 1 && t3 == 0) return Mode::Manual;
    if (t1 == 0 && t2 == 2 && t3 == 0) return Mode::ManualDrift;
    if (t1 == 0 && t2 == 0 && t3 == 1) return Mode::Off;
    ADD_FAILURE() << "no single mode: " << t1 << t2 << t3;
    return Mode::Automatic;
  }

  // Goes through automatic so that the start does not depend on the mode before. From manual the
  // first radio1 click gives manual with drift and the second automatic; from off the first
  // already gives it and the second changes nothing. The ASSERTs leave this helper, not the
  // calling test.
  void EnterMode(Mode m) {
    gen.radio1Click();
    gen.radio1Click();  // from anywhere, at most two clicks lead to automatic
    ASSERT_EQ(CurrentMode(), Mode::Automatic);
    if (m == Mode::Manual || m == Mode::ManualDrift) gen.radio2Click();
    if (m == Mode::ManualDrift) gen.radio2Click();
    if (m == Mode::Off) gen.radio3Click();
    ASSERT_EQ(CurrentMode(), m);
  }

  // The look and the rest of the program as each mode leaves them.
  void ExpectModeEffects(Mode m) {
    SCOPED_TRACE(Name(m));
    const bool manual = m == Mode::Manual || m == Mode::ManualDrift;
    // The direction pair is enabled in the two modes that drift, so this one value also predicts
    // AutoDrift().
    const bool directionOn = m == Mode::Automatic || m == Mode::ManualDrift;
    EXPECT_EQ(f.ManModeForm->isVisible(), manual);
    EXPECT_EQ(f.FreqEqForm->Control->Enabled(), manual);
    EXPECT_EQ(gen.radio[4]->Enabled(), directionOn);
    EXPECT_EQ(gen.radio[5]->Enabled(), directionOn);
    EXPECT_EQ(gen.check[1]->Enabled(), m != Mode::Off);
    EXPECT_EQ(gen.check[2]->Enabled(), m != Mode::Off);
    EXPECT_EQ(gen.AutoDrift(), directionOn);
    // Takes whichever of the pair is selected, so the check holds for either direction. In manual
    // and off the choice stays but must be drawn with the disabled look.
    ImageControl* direction = gen.radio[4]->Tag == 1 ? gen.radio[4] : gen.radio[5];
    EXPECT_TRUE(Shows(direction, directionOn ? kRadioOn : kRadioOnDisabled));
    const char* radio2Look = m == Mode::ManualDrift ? kRadioDrift : m == Mode::Manual ? kRadioOn : kRadioOff;
    EXPECT_TRUE(Shows(gen.radio[2], radio2Look));
    // Expects the option to be switched on, so this helper fits only tests that have not clicked
    // check 2 off.
    EXPECT_TRUE(Shows(gen.check[2], m == Mode::Off ? kCheckOnDisabled : kCheckOn));
  }
};

// All four modes times three radios, twelve cases. Each enters its start mode afresh, so a wrong
// result in one does not become the start of the next.
TEST_F(MainPanelTest, EveryModeTransitionOfTheTable) {
  struct Case {
    Mode from;
    int click;
    Mode to;
  };
  // The uneven entries are radio1 from manual, which leads to drift and not to automatic, and
  // radio2 from drift, which steps back to plain manual. Clicking the radio of automatic or off
  // while in that mode changes nothing.
  const Case cases[] = {
      {Mode::Automatic, 1, Mode::Automatic}, {Mode::Automatic, 2, Mode::Manual},
      {Mode::Automatic, 3, Mode::Off},       {Mode::Manual, 1, Mode::ManualDrift},
      {Mode::Manual, 2, Mode::ManualDrift},  {Mode::Manual, 3, Mode::Off},
      {Mode::ManualDrift, 1, Mode::Automatic}, {Mode::ManualDrift, 2, Mode::Manual},
      {Mode::ManualDrift, 3, Mode::Off},     {Mode::Off, 1, Mode::Automatic},
      {Mode::Off, 2, Mode::Manual},          {Mode::Off, 3, Mode::Off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Name(c.from) << " click radio" << c.click);
    EnterMode(c.from);
    if (c.click == 1) gen.radio1Click();
    if (c.click == 2) gen.radio2Click();
    if (c.click == 3) gen.radio3Click();
    EXPECT_EQ(CurrentMode(), c.to);
    ExpectModeEffects(c.to);
  }
  EXPECT_TRUE(platform.messages.empty());
}

// The points are window coordinates of the pictures, so this test also fails when a picture moves
// or another one covers it, which calling the handlers directly would not show.
TEST_F(MainPanelTest, MouseClicksAndTheDoubleClickReachTheHandlers) {
  gen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gen));
  QTest::mouseClick(gen.windowHandle(), Qt::LeftButton, {}, QPoint(221, 193));  // radio3
  EXPECT_EQ(CurrentMode(), Mode::Off);
  // Disabled pictures let the press through to the background: no toggle.
  QTest::mouseClick(gen.windowHandle(), Qt::LeftButton, {}, QPoint(393, 192));  // check2
  EXPECT_EQ(gen.check[2]->Tag, 1);
  // The Tag has to be 0 before the click: were radio 4 already selected, a click that wrongly
  // reached it would leave no trace.
  ASSERT_EQ(gen.radio[4]->Tag, 0) << "the test clock stands at 10:00, wakefulness";
  QTest::mouseClick(gen.windowHandle(), Qt::LeftButton, {}, QPoint(392, 109));  // radio4
  EXPECT_EQ(gen.radio[4]->Tag, 0);
  // A double click from automatic passes through manual into manual with drift.
  gen.radio1Click();
  QTest::mouseDClick(gen.windowHandle(), Qt::LeftButton, {}, QPoint(221, 167));  // radio2
  EXPECT_EQ(CurrentMode(), Mode::ManualDrift);
  // A right click selects nothing.
  QTest::mouseClick(gen.windowHandle(), Qt::RightButton, {}, QPoint(326, 326));  // radio7
  EXPECT_EQ(gen.radio[7]->Tag, 0);
  QTest::mouseClick(gen.windowHandle(), Qt::LeftButton, {}, QPoint(326, 326));
  EXPECT_EQ(gen.radio[7]->Tag, 1);
  EXPECT_EQ(gen.radio[6]->Tag, 0);
}

// The option's Tag and the panel's PulseType have to move together, while LastPulseType remembers
// what to return to when the option comes back on.
TEST_F(MainPanelTest, AudialOptionFollowsThePulsePanel) {
  // Off keeps the Tag under a disabled look; automatic brings the normal look back.
  gen.radio3Click();
  EXPECT_EQ(gen.check[1]->Tag, 1);
  EXPECT_TRUE(Shows(gen.check[1], kCheckOnDisabled));
  gen.radio1Click();
  EXPECT_EQ(gen.check[1]->Tag, 1);
  EXPECT_TRUE(Shows(gen.check[1], kCheckOn));
  EXPECT_EQ(f.PulsForm->PulseType, 1);

  // Switching off and on returns to the last type chosen on the panel.
  f.PulsForm->LastPulseType = 4;
  // Switching off sets PulseType to 0 but must not overwrite LastPulseType: the next click could
  // not bring back type 4 otherwise.
  gen.CheckClick(1);
  EXPECT_EQ(f.PulsForm->PulseType, 0);
  EXPECT_EQ(gen.check[1]->Tag, 0);
  gen.CheckClick(1);
  EXPECT_EQ(f.PulsForm->PulseType, 4);
  EXPECT_EQ(gen.check[1]->Tag, 1);

  // With "off" the last choice there, the option cannot come on.
  f.PulsForm->LastPulseType = 0;
  // The option is on at this point, so the first click switches it off and the second is the one
  // that tries to switch it on. With 0 remembered there is no type to return to, and Tag and
  // picture stay off.
  gen.CheckClick(1);
  gen.CheckClick(1);
  EXPECT_EQ(gen.check[1]->Tag, 0);
  EXPECT_TRUE(Shows(gen.check[1], kCheckOff));
  EXPECT_EQ(f.PulsForm->PulseType, 0);
  // And a mode click keeps it off.
  gen.radio2Click();
  EXPECT_EQ(gen.check[1]->Tag, 0);
}

TEST_F(MainPanelTest, ManualModeShowsOnlyPanelsWhoseTumblersAreOn) {
  f.ManModeForm->SwitchClick(1);  // timer
  f.ManModeForm->SwitchClick(7);  // hypnosis
  // The tumblers toggled the panels themselves; automatic mode hides them again.
  gen.radio1Click();
  // The panels reappear from the tumbler positions, which outlive the pass through automatic mode.
  gen.radio2Click();
  EXPECT_TRUE(f.TimerForm->isVisible());
  EXPECT_TRUE(f.GipnForm->isVisible());
  // These are the panels whose tumblers were left alone. The list type is written out because
  // pointers to different form classes do not deduce to one element type.
  for (QWidget* hidden : std::initializer_list<QWidget*>{f.FreqEqForm, f.FreqForm, f.PulsForm, f.AmpForm, f.OsciForm,
                                                         f.OsciTimeForm})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  // Off has to close the opened panels as well as the tumbler panel itself.
  gen.radio3Click();
  EXPECT_FALSE(f.ManModeForm->isVisible());
  EXPECT_FALSE(f.TimerForm->isVisible());
  EXPECT_FALSE(f.GipnForm->isVisible());
}

TEST_F(MainPanelTest, PendulumGroupSetsTheObjectAndTheOffChoiceReplaysOnThePendulumPanel) {
  gen.radio7Click();
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Chromed_ball");
  EXPECT_EQ(f.OsciForm->OsciType, 2);
  gen.radio8Click();
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Mirrors_of_Kordo");
  EXPECT_EQ(gen.radio[7]->Tag, 0);

  // Swing time 6 is the endless one, held as an InductionTime of -1. What radio 9 does with it
  // depends on whether hypnosis is on at the moment of the click, so both settings come first.
  f.OsciTimeForm->ShowSwingTime(6);
  f.GipnForm->HypnosisOn = true;
  gen.radio9Click();
  EXPECT_EQ(gen.radio[9]->Tag, 1);
  EXPECT_EQ(gen.radio[8]->Tag, 0);
  EXPECT_EQ(f.OsciForm->OsciType, 1);
  EXPECT_TRUE(Shows(f.OsciForm->Image1, "Textures\\Osc1\\Osc1.png"));
  // Hypnosis held the endless swing, then was switched off.
  EXPECT_EQ(f.PendulumForm->InductionTime, -1);
  EXPECT_FALSE(f.GipnForm->HypnosisOn);
  EXPECT_TRUE(Shows(f.GipnForm->Image1, "Textures\\Gipn\\Gipn00.png"));
  // Without hypnosis the endless swing goes back to 3 minutes.
  gen.radio6Click();
  // Endless is set once more, this time with hypnosis already switched off by the earlier radio 9
  // click. The time then falls back to 3 minutes: 3 x 60 x 1000 = 180000 ms, shown as type 2.
  f.OsciTimeForm->ShowSwingTime(6);
  gen.radio9Click();
  EXPECT_EQ(f.PendulumForm->InductionTime, 180000);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 2);
}

// The fixture's platform records each file request and takes its replies from fileAnswers; a click
// with no reply queued counts as a cancel. Radio 11 is selected only once a file is chosen, radio
// 13 in either case.
TEST_F(MainPanelTest, TextSourceDialogsAndTheCompiler) {
  const QString filter = QString::fromUtf8("TXT файлы|*.txt|Все файлы|*.*|Книги FB2 и EPUB|*.fb2;*.fb2.zip;*.epub");
  // Cancel on "choose a file" changes nothing.
  gen.radio11Click();
  ASSERT_EQ(platform.fileRequests.size(), 1u);
  EXPECT_EQ(platform.fileRequests[0].filter, filter);
  EXPECT_TRUE(platform.fileRequests[0].initialDir.endsWith("to read"));
  EXPECT_EQ(gen.radio[10]->Tag, 1);
  EXPECT_EQ(gen.radio[11]->Tag, 0);
  platform.fileAnswers.push_back(QStringLiteral("/texts/a.txt"));
  gen.radio11Click();
  EXPECT_EQ(gen.radio[11]->Tag, 1);
  EXPECT_EQ(gen.OpenDialog2FileName, "/texts/a.txt");
  gen.radio11Click();
  EXPECT_EQ(platform.fileRequests.back().fileName, "/texts/a.txt") << "the dialog keeps its file";

  // "Own file" is selected even when cancelled, and keeps its previous name.
  gen.radio13Click();
  EXPECT_EQ(gen.radio[13]->Tag, 1);
  EXPECT_TRUE(platform.fileRequests.back().initialDir.endsWith("User"));
  EXPECT_TRUE(gen.OpenDialog1FileName.isEmpty());
  platform.fileAnswers.push_back(QStringLiteral("/home/u/mine.txt"));
  gen.radio13Click();
  // The queued answer went to the click before, so this one is cancelled and must leave the name
  // alone.
  gen.radio13Click();
  EXPECT_EQ(gen.OpenDialog1FileName, "/home/u/mine.txt");
  // The two dialogs keep separate names; a choice in one must not reach the other.
  EXPECT_EQ(gen.OpenDialog2FileName, "/texts/a.txt");

  gen.radio12Click();
  gen.radio12Click();
  EXPECT_EQ(gen.radio[12]->Tag, 1);
  ASSERT_EQ(platform.started.size(), 2u) << "started again on each click";
  EXPECT_EQ(platform.started[0].toStdString(), (program.dir.path() / "Compiler.exe").string());
  EXPECT_TRUE(platform.messages.empty()) << "a missing program is ignored";
}

// Uses its own TestProgram and not the fixture, because the folders must be renamed before
// Create() is called. The expected paths carry the renamed spelling, so the lookup has to return
// the name found on disk and not the one asked for.
TEST(TextSourceDialogs, StartingFoldersAreFoundInAnyLetterCase) {
  TestProgram program;
  const auto dir = program.dir.path();
  std::filesystem::rename(dir / "User", dir / "user");
  std::filesystem::rename(dir / "to read", dir / "TO READ");
  program.Create();
  TGenBlockForm& gen = *program.forms->GenBlockForm;
  gen.radio13Click();
  gen.radio11Click();
  ASSERT_EQ(program.platform.fileRequests.size(), 2u);
  EXPECT_EQ(program.platform.fileRequests[0].initialDir.toStdString(), (dir / "user").string());
  EXPECT_EQ(program.platform.fileRequests[1].initialDir.toStdString(), (dir / "TO READ").string());
}

// An entry in fontAnswers is a pair: the fonts applied while the chooser is open, then the
// confirmed font, or nullopt for a cancel. No entry at all is a plain cancel, which still hands
// back the font the chooser holds.
TEST_F(MainPanelTest, FontChooserApplyConfirmAndCancel) {
  // Cancel before any choice gives the chooser's own start font: 36 points.
  gen.button1Click();
  ASSERT_EQ(platform.fontRequests.size(), 1u);
  EXPECT_EQ(platform.fontRequests[0].size, 36);
  EXPECT_EQ(gen.Label1Font.size, 36);
  // Points become pixels at 96 to the inch: 36 x 96 / 72 = 48.
  EXPECT_EQ(gen.Label1->font().pixelSize(), 48);

  SampleFont applied;
  applied.name = QStringLiteral("Liberation Sans");
  applied.size = 20;
  // Colours keep red in the lowest byte, so 0x0000FF is red, as the QColor(255, 0, 0) below
  // confirms.
  applied.color = 0x0000FF;
  applied.style = {false, true, true, false};
  SampleFont confirmed = applied;
  confirmed.size = 24;
  // Apply shows at once; confirming takes the final choice.
  platform.fontAnswers.push_back({{applied}, confirmed});
  gen.button1Click();
  EXPECT_EQ(gen.Label1Font, confirmed);
  EXPECT_EQ(gen.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  // Cancel after an Apply keeps the applied font.
  SampleFont other = applied;
  other.size = 60;
  platform.fontAnswers.push_back({{other}, std::nullopt});
  gen.button1Click();
  EXPECT_EQ(gen.Label1Font, other);
  EXPECT_EQ(platform.fontRequests.back(), confirmed) << "the chooser opens with its last font";
  // A plain cancel now gives back what the chooser held.
  gen.button1Click();
  // The chooser held the applied font after the cancel before, not the confirmed one, so an Apply
  // has to update the chooser as well as the sample.
  EXPECT_EQ(gen.Label1Font, other);
}

TEST_F(MainPanelTest, ColourChooserKeepsItsColour) {
  // A fill unlike the chooser's starting colour, so that the cancel below is seen to replace it.
  gen.Shape1->SetFill(0x123456);
  gen.ApplySampleFont();
  // The first cancel in a run gives the chooser's starting colour.
  gen.Shape1MouseUp();
  EXPECT_EQ(platform.colourRequests.back(), 14611189);
  EXPECT_EQ(gen.Shape1->Fill(), 14611189);
  platform.colourAnswers.push_back(0x00FF00);
  gen.Shape1MouseUp();
  EXPECT_EQ(gen.Shape1->Fill(), 0x00FF00);
  EXPECT_EQ(gen.Label1->palette().color(QPalette::Window), QColor(0, 255, 0));
  gen.Shape1MouseUp();
  EXPECT_EQ(platform.colourRequests.back(), 0x00FF00);
  // The cancel now returns the chosen green, since the chooser keeps its last colour from one
  // opening to the next. The window colour of the sample text follows the fill.
  EXPECT_EQ(gen.Shape1->Fill(), 0x00FF00);
}

TEST_F(MainPanelTest, IntervalArrowsStepAtOnceThenRepeatWithinTenTo9999) {
  struct Case {
    const char* start;
    bool up;
    int ticks;
    const char* want;
  };
  // The press itself counts as one step. 250 up with 3 ticks gives 251, then 252, 253, 254. 9998
  // up reaches 9999 on the press and the five ticks stay there; 11 down reaches 10 the same way.
  const Case cases[] = {{"250", true, 0, "251"}, {"250", true, 3, "254"}, {"9998", true, 5, "9999"},
                        {"250", false, 2, "247"}, {"11", false, 4, "10"},  {"10", false, 0, "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.up ? " up " : " down ") << c.ticks);
    gen.SetLabel3(QString::fromLatin1(c.start));
    QTimer& timer = c.up ? gen.Timer2 : gen.Timer3;
    c.up ? gen.Image5MouseDown() : gen.Image4MouseDown();
    // Expected even for the case that starts at 10 and goes down: reaching a limit holds the value
    // but does not stop the timer. The release does that.
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ((c.up ? gen.Image5 : gen.Image4)->Tag, 2);
    // Ticks are called by hand, which keeps the count exact and free of real time.
    for (int i = 0; i < c.ticks; ++i) c.up ? gen.Timer2Timer() : gen.Timer3Timer();
    EXPECT_EQ(gen.Label3->text(), c.want);
    gen.IntervalArrowUp(c.up ? gen.Image5Button : gen.Image4Button, timer);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ((c.up ? gen.Image5 : gen.Image4)->Tag, 0);
  }
}

TEST_F(MainPanelTest, IntervalThatIsNoNumberIsReportedAndKept) {
  gen.SetLabel3(QStringLiteral("abc"));
  // The failed conversion must leave neither a running timer nor a pressed picture, or the repeat
  // would go on trying to step a text that is no number.
  gen.Image5->ReplayPress(Qt::LeftButton, 5, 5);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "'abc' is not a valid integer value");
  EXPECT_EQ(gen.Label3->text(), "abc");
  EXPECT_FALSE(gen.Timer2.isActive());
  EXPECT_EQ(gen.Image5->Tag, 0);
}

TEST_F(MainPanelTest, HeldIntervalArrowRepeatsOnItsTimer) {
  gen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gen));
  Mouse mouse(&gen);
  mouse.Press({323, 560});  // up arrow of the interval
  EXPECT_EQ(gen.Label3->text(), "251");
  QTest::qWait(450);
  mouse.Release();
  const int reached = gen.Label3->text().toInt();
  // The press made 251, so 253 to 256 allows two to five repeats in the 450 ms; the width takes up
  // timer delays on a busy machine.
  EXPECT_GE(reached, 253);
  EXPECT_LE(reached, 256);
  // At two repeats or more in 450 ms, this wait is long enough for another step if the timer were
  // still running.
  QTest::qWait(250);
  EXPECT_EQ(gen.Label3->text().toInt(), reached) << "the release stopped the repeat";
}

// These arrows start and stop the timers of the session length panel and have no value of their
// own. Unlike the interval arrows they do not step on the press. One tick up and two down give 27,
// 28, 27, 26, and panel and label must agree.
TEST_F(MainPanelTest, LengthArrowsDriveTheSessionLengthPanel) {
  gen.Image2MouseDown();
  EXPECT_TRUE(f.TimerForm->Timer1.isActive());
  EXPECT_EQ(gen.Label2->text(), "27") << "the first step comes with the first tick";
  f.TimerForm->Timer1Timer();
  EXPECT_EQ(gen.Label2->text(), "28");
  gen.Image2MouseUp();
  EXPECT_FALSE(f.TimerForm->Timer1.isActive());
  gen.Image3MouseDown();
  EXPECT_TRUE(f.TimerForm->Timer2.isActive());
  f.TimerForm->Timer2Timer();
  f.TimerForm->Timer2Timer();
  gen.Image3MouseUp();
  EXPECT_EQ(f.TimerForm->Minutes, 26);
  EXPECT_EQ(gen.Label2->text(), "26");
  EXPECT_TRUE(Shows(f.TimerForm->Image3, "Textures\\TimButD0.png"));
}

// The lines before the button2 click move settings off their defaults; the checks after it fall
// into those that reset restores and those it must not touch.
TEST_F(MainPanelTest, ResetSetsDefaultsAndLeavesTheRestAlone) {
  gen.radio3Click();
  gen.radio8Click();
  gen.CheckClick(3);
  gen.CheckClick(5);
  gen.SetLabel3(QStringLiteral("999"));
  // Minutes and label are set apart from each other, so the checks for 27 show that reset restores
  // both.
  f.TimerForm->Minutes = 60;
  gen.SetLabel2(QStringLiteral("60"));
  platform.fileAnswers.push_back(QStringLiteral("/x.txt"));
  gen.radio11Click();
  gen.Shape1->SetFill(0x111111);
  gen.Label1Font.size = 50;
  // Leaves pulse type 3 behind, to show that reset puts the option's Tag at 1 without going back
  // to a type of its own.
  f.PulsForm->SelectPulseType(3);
  const int hour = platform.now.time().hour();

  gen.button2Click();
  EXPECT_EQ(gen.radio[1]->Tag, 1);
  EXPECT_EQ(gen.radio[3]->Tag, 0);
  EXPECT_TRUE(gen.radio[4]->Enabled());
  EXPECT_EQ(gen.radio[6]->Tag, 1);
  EXPECT_EQ(gen.radio[8]->Tag, 0);
  for (int i : {1, 2, 3, 4}) EXPECT_EQ(gen.check[static_cast<size_t>(i)]->Tag, 1) << i;
  EXPECT_EQ(gen.check[5]->Tag, 0);
  EXPECT_EQ(gen.Label2->text(), "27");
  EXPECT_EQ(f.TimerForm->Minutes, 27);
  EXPECT_EQ(gen.Label3->text(), "250");
  EXPECT_EQ(gen.radio[10]->Tag, 1);
  EXPECT_EQ(gen.radio[11]->Tag, 0);
  EXPECT_EQ(gen.Shape1->Fill(), 14611189);
  EXPECT_EQ(gen.Label1Font, SampleFont{});
  EXPECT_EQ(gen.FontDialog1Font, SampleFont{}) << "the chooser now starts from the sample";
  // Left as they were: the disabled look of the off mode, the pulse type, the pendulum.
  EXPECT_FALSE(gen.check[1]->Enabled());
  EXPECT_FALSE(f.FreqEqForm->Control->Enabled());
  EXPECT_EQ(f.PulsForm->PulseType, 3);
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Mirrors_of_Kordo");
  EXPECT_EQ(gen.OpenDialog2FileName, "/x.txt");
  // The direction is chosen again from the clock: hours 7 to 19, both included, select radio 5. At
  // 10:00 that gives 1.
  EXPECT_EQ(gen.radio[5]->Tag, hour >= 7 && hour <= 19 ? 1 : 0);
}

TEST_F(MainPanelTest, CommandsRunOnALeftClickOnly) {
  gen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gen));
  Mouse mouse(&gen);
  const QPoint help(78, 804), book(172, 805), site(361, 801);
  // A right press shows the pressed picture like a left one; the button is judged at the command,
  // so the release opens nothing.
  mouse.Press(help, Qt::RightButton);
  EXPECT_EQ(gen.button[3]->Tag, 2);
  EXPECT_TRUE(Shows(gen.button[3], "Textures\\but3_2.png"));
  mouse.Release();
  EXPECT_EQ(gen.button[3]->Tag, 0);
  EXPECT_TRUE(platform.opened.empty());

  mouse.Press(help);
  mouse.Release();
  mouse.Press(book);
  mouse.Release();
  mouse.Press(site);
  mouse.Release();
  ASSERT_EQ(platform.opened.size(), 3u);
  EXPECT_EQ(platform.opened[0].toStdString(), ResolveResource(program.dir.path(), "info\\Orvanta_v2.0.htm").string());
  EXPECT_EQ(platform.opened[1].toStdString(), ResolveResource(program.dir.path(), "info\\Book.htm").string());
  // The first two commands pass plain paths, the emblem a file URL with a section. File and
  // section are compared separately because the path comparison knows nothing of the part after
  // the hash sign.
  const QUrl emblem(platform.opened[2]);
  EXPECT_EQ(emblem.toLocalFile().toStdString(), ResolveResource(program.dir.path(), "info\\Orvanta_v2.0.htm").string());
  EXPECT_EQ(emblem.fragment(), "about") << "the manual's section the emblem promises";
  // Pressed on one button and released elsewhere: no command.
  mouse.Press(book);
  mouse.Move({300, 300});
  mouse.Release();
  EXPECT_EQ(platform.opened.size(), 3u);
}

// Tag 1 is the hover look and Tag 2 the press. A move over the background returns hovering
// pictures to 0 and has to skip pressed ones, or a held button would lose its press.
TEST_F(MainPanelTest, BackgroundMoveTakesTheHoverButNotThePress) {
  gen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gen));
  Mouse mouse(&gen);
  mouse.Move({250, 638});  // font button
  EXPECT_EQ(gen.button[1]->Tag, 1);
  EXPECT_TRUE(Shows(gen.button[1], "Textures\\but1_1.png"));
  mouse.Move({211, 512});  // length arrow
  EXPECT_EQ(gen.Image2->Tag, 1);
  // Pressed directly and not with the mouse, so that the following move is a plain one with no
  // button held.
  gen.Buttons[5].Press();
  mouse.Move({100, 450});
  EXPECT_EQ(gen.button[1]->Tag, 0);
  EXPECT_EQ(gen.Image2->Tag, 0);
  EXPECT_TRUE(Shows(gen.Image2, "Textures\\Up0.png"));
  EXPECT_EQ(gen.button[5]->Tag, 2);
}

}  // namespace
