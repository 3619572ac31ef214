// The text session: its start, line order, timers, end, keys and on-screen
// buttons, and the pulse panel's sounds, driven through the handlers with the
// fake platform.
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/logo_form.h"
#include "mainpanel/gen_block_form.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "panels/gipn_form.h"
#include "panels/plan_form.h"
#include "panels/puls_form.h"
#include "present/deadline_timer.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "base/app_error.h"
#include "sound/media_player.h"
#include "support/program_fixture.h"
#include "support/session_buttons.h"
#include "texts/plain_text.h"

namespace {

class SessionTest : public ProgramFixture {
 protected:
  using ProgramFixture::ProgramFixture;
  // Chooses a text of the user's with these lines.
  QString UseText(const std::string& bytes, const char* name = "mine.txt") {
    const auto path = program.dir.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    gen.OpenDialog2FileName = QString::fromStdString(path.string());
    gen.radio[10]->Tag = 0;
    gen.radio[11]->Tag = 1;
    return gen.OpenDialog2FileName;
  }
  void Start() {
    text.PrepareSurface();
    text.StartTextSession();
  }
  TTextForm& text = *f.TextForm;
  TPulsForm& puls = *f.PulsForm;
};

TEST_F(SessionTest, StartReadsTheOptionsAndStartsWhatTheyAllow) {
  UseText("one\ntwo\nthree\n");
  gen.SetLabel3(QStringLiteral("400"));
  f.AmpForm->Amplitude = 11;
  Start();
  EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].toStdString();
  EXPECT_TRUE(text.isVisible());
  EXPECT_TRUE(text.DXDraw1->Initialized());
  EXPECT_TRUE(text.DXDraw1->TimerEnabled());
  EXPECT_EQ(text.geometry(), platform.screen) << "covers the monitor";
  EXPECT_EQ(text.SessionFrequency, 7.0);
  EXPECT_EQ(text.CurrentLine, "mine.txt");
  EXPECT_EQ(text.TextLines, QStringList({"one", "two", "three"}));
  EXPECT_EQ(text.TextTimer.interval(), 400);
  for (QTimer* t : {&text.TextTimer, &text.MarkTimer, &text.PsychoTimer, &text.Time}) EXPECT_TRUE(t->isActive());
  EXPECT_TRUE(text.LampTimer.isActive());
  EXPECT_DOUBLE_EQ(program.sound.MasterGain(), 1.0);
  EXPECT_EQ(text.BackgroundColour, gen.Shape1->Fill());
  EXPECT_EQ(text.TextFont, gen.Label1Font);
  EXPECT_EQ(puls.Mp1.FileName(), puls.PulseSoundPath(14));
  EXPECT_TRUE(puls.Mp1.IsOpen());
  // The pointer is put out of the way, on the frame's last pixel, not past it
  // onto a neighbouring monitor.
  EXPECT_EQ(text.DXDraw1->ToSurface(platform.cursor), QPoint(1023, 767));
  EXPECT_TRUE(platform.MonitorRect(platform.cursor).contains(platform.cursor));
}

TEST_F(SessionTest, FrequencyAndEffectsFollowTheMode) {
  UseText("a\n");
  f.FreqEqForm->Frequency = 9;
  gen.radio2Click();  // manual
  Start();
  EXPECT_EQ(text.SessionFrequency, 4.5);
  text.DXDraw1->Finalize();
  // Off: no lamps, no pulse sound, the frequency stays, marks and pictures as their boxes say.
  gen.radio3Click();
  text.SessionFrequency = 2.25;
  gen.CheckClick(4);
  puls.Mp1.Close();
  puls.Mp1.SetFileName({});
  Start();
  EXPECT_EQ(text.SessionFrequency, 2.25);
  EXPECT_FALSE(text.LampTimer.isActive());
  EXPECT_TRUE(text.MarkTimer.isActive());
  EXPECT_FALSE(text.PsychoTimer.isActive());
  EXPECT_TRUE(puls.Mp1.FileName().isEmpty());
}

TEST_F(SessionTest, LinesFollowEachOtherAcrossTwoSessions) {
  UseText("line 1\r\nline 2\r\nline 3\r\n");
  Start();
  QStringList shown{text.CurrentLine};
  for (int i = 0; i < 5; ++i) {
    text.TextTimerTimer();
    shown << text.CurrentLine;
  }
  EXPECT_EQ(shown, QStringList({"mine.txt", "line 2", "line 3", "line 1", "line 2", "line 3"}));
  // The next session, on a shorter text, goes on from the index left behind.
  text.DXDraw1->Finalize();
  UseText("only\n", "short.txt");
  Start();
  text.TextTimerTimer();
  EXPECT_EQ(text.CurrentLine, "only");
  EXPECT_EQ(text.LineIndex, 0);
}

// A text that cannot be read, the first session of a run included: the box
// says so, and the session still runs and draws its buttons and clock, so its
// stop can be seen and pressed.
TEST_F(SessionTest, UnreadableTextIsReportedAndTheSessionDrawsItsButtons) {
  for (const QString& file : {QString(), QString::fromStdString((program.dir.path() / "missing.txt").string())}) {
    SCOPED_TRACE(file.toStdString());
    platform.messages.clear();
    gen.OpenDialog2FileName = file;  // empty: the chooser was cancelled
    gen.radio[10]->Tag = 0;
    gen.radio[11]->Tag = 1;
    text.PrepareSurface();
    platform.cursor = text.DXDraw1->ToGlobal({512, 700});
    Guard(platform, [&] { text.StartTextSession(); });
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(platform.messages[0].startsWith(QStringLiteral("Cannot open file \"%1\"").arg(file)))
        << platform.messages[0].toStdString();
    EXPECT_TRUE(text.TextLines.isEmpty());
    EXPECT_TRUE(text.Time.isActive());
    text.DXTimer1Timer();
    const QImage plain = text.DXDraw1->Presented();
    ASSERT_FALSE(plain.isNull()) << "nothing drawn";
    platform.cursor = text.DXDraw1->ToGlobal({1000, 20});
    text.DXTimer1Timer();
    EXPECT_NE(text.DXDraw1->Presented().pixel(999, 25), plain.pixel(999, 25)) << "no buttons";
    platform.cursor = text.DXDraw1->ToGlobal({20, 20});
    text.DXTimer1Timer();
    EXPECT_NE(text.DXDraw1->Presented().copy(0, 0, 100, 50), plain.copy(0, 0, 100, 50)) << "no clock";
    text.DXDraw1MouseDown(Qt::LeftButton, 919, 25);  // stop
    EXPECT_FALSE(text.isVisible());
  }
}

// A pulse file that cannot be opened takes neither the marks nor the pictures.
TEST_F(SessionTest, UnopenablePulseFileLeavesMarksAndPictures) {
  UseText("x\n");
  program.dir.Remove("sounds/pulse");
  ASSERT_GT(puls.PulseType, 0);
  text.PrepareSurface();
  Guard(platform, [&] { text.StartTextSession(); });
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(platform.messages[0].contains(QStringLiteral("pulse"))) << platform.messages[0].toStdString();
  for (const QImage& picture : text.PsychoPics) EXPECT_FALSE(picture.isNull());
  for (const QImage& picture : text.MarkPics) EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(text.MarkTimer.isActive());
  EXPECT_TRUE(text.PsychoTimer.isActive());
  for (QTimer* timer : {&text.MarkTimer, &text.PsychoTimer, &text.Time, &text.TextTimer})
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
}

TEST_F(SessionTest, HostileTextsNeitherCrashNorStall) {
  struct Case {
    const char* name;
    std::string bytes;
    qsizetype lines;
    bool refused = false;
  };
  // Lines of the code page up to the size given.
  const auto lines = [](std::size_t size) {
    std::string text;
    text.reserve(size + 64);
    while (text.size() < size) text += "\xcf\xf0\xe8\xec\xe5\xf0 \xf1\xf2\xf0\xee\xea\xe8 \xf2\xe5\xea\xf1\xf2\xe0\r\n";
    return text;
  };
  const std::string large = lines(30u << 20);
  const Case cases[] = {
      {"empty", "", 0},
      {"binary", std::string("\x00\x01\xff\x98\xfe\n\x00\x00", 8), 2},
      {"one line of 100 000 characters", std::string(100000, 'a') + " end", 1},
      {"30 MB", large, static_cast<qsizetype>(std::count(large.begin(), large.end(), '\n'))},
      {"past the cap", lines(kMaxPlainText + 1), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.messages.clear();
    UseText(c.bytes, "hostile.txt");
    text.PrepareSurface();
    Guard(platform, [&] { text.StartTextSession(); });
    if (c.refused) {
      ASSERT_EQ(platform.messages.size(), 1u);
      EXPECT_TRUE(platform.messages[0].endsWith(QStringLiteral("The text is larger than %1 bytes.").arg(kMaxPlainText)))
          << platform.messages[0].toStdString();
    } else {
      EXPECT_TRUE(platform.messages.empty());
    }
    EXPECT_EQ(text.TextLines.size(), c.lines);
    for (int i = 0; i < 3; ++i) {
      text.TextTimerTimer();
      text.DXTimer1Timer();
    }
    if (c.lines == 0) {
      EXPECT_EQ(text.CurrentLine, "hostile.txt") << "no line to go to";
    }
    text.DXDraw1->Finalize();
  }
}

TEST_F(SessionTest, BuiltInTextIsPickedAtRandom) {
  platform.randoms = {3};
  Start();
  EXPECT_EQ(text.CurrentLine, QString::fromUtf8("Важнейшие понятия из БИОЛОГИИ.txt"));
  EXPECT_GE(text.TextLines.size(), 300);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SessionTest, OneMinuteEndsAtTheSixtiethTickThenPowerOffOrQuitSound) {
  struct Case {
    bool hypnosis, deep, shutDown, quitAlreadyHeld;
    bool wantQuitSound, wantPowerOff;
  };
  const Case cases[] = {
      {false, false, false, false, false, false}, {false, false, true, false, false, true},
      {true, false, true, false, false, true},     {true, true, true, false, true, false},
      {true, true, false, false, true, false},     {true, true, true, true, false, true},
  };
  const QString quit = QString::fromStdString(ResourcePath(program.ctx, "Sounds\\Quit_of_Trance.wav").string());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hypnosis << c.deep << c.shutDown << c.quitAlreadyHeld);
    UseText("x\n");
    gen.SetLabel2(QStringLiteral("01"));
    gen.check[5]->Tag = c.shutDown ? 1 : 0;
    f.GipnForm->HypnosisOn = c.hypnosis;
    f.GipnForm->RelaxSwitch = c.deep;
    f.GipnForm->Mp1.Close();
    f.GipnForm->Mp1.SetFileName(c.quitAlreadyHeld ? quit : QString());
    platform.powerOffs = 0;
    platform.messages.clear();
    Start();
    for (int i = 0; i < 59; ++i) text.TimeTimer();
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(text.SessionTime, 59000);
    Guard(platform, [&] { text.TimeTimer(); });
    EXPECT_EQ(text.SessionTime, 60000);
    EXPECT_FALSE(text.isVisible());
    EXPECT_FALSE(text.DXDraw1->Initialized());
    EXPECT_FALSE(text.Time.isActive());
    EXPECT_EQ(platform.powerOffs, c.wantPowerOff ? 1 : 0);
    EXPECT_EQ(f.GipnForm->Mp1.FileName() == quit, c.wantQuitSound || c.quitAlreadyHeld);
  }
}

TEST_F(SessionTest, PowerOffIsCountedDownAndTheCountdownCancelsIt) {
  UseText("x\n");
  gen.SetLabel2(QStringLiteral("01"));
  gen.check[5]->Tag = 1;
  for (const bool ranOut : {true, false}) {
    SCOPED_TRACE(ranOut);
    platform.powerOffs = 0;
    platform.countdowns.clear();
    platform.countdownAnswers = {ranOut};
    Start();
    for (int i = 0; i < 60; ++i) Guard(platform, [&] { text.TimeTimer(); });
    ASSERT_EQ(platform.countdowns.size(), 1u);
    EXPECT_EQ(platform.countdowns[0].seconds, 30);
    EXPECT_EQ(platform.countdowns[0].text.arg(30), QString::fromUtf8("Компьютер будет выключен через 30 с"));
    EXPECT_FALSE(platform.countdowns[0].cancel.isEmpty());
    EXPECT_EQ(platform.powerOffs, ranOut ? 1 : 0);
  }
}

// A program as first installed: no answer to the safety question stored.
TEST(SafetyQuestion, ComesBeforeTheFirstSessionAndIsKeptOnceConfirmed) {
  struct Case {
    bool pendulum;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.pendulum);
    TestProgram program;
    const std::string stored = "[OPTIONS]\nLabel2=01\n; mine\n";
    program.dir.WriteConfig(stored);
    program.Create();
    Forms& f = *program.forms;
    FakePlatform& platform = program.platform;
    TGenBlockForm& gen = *f.GenBlockForm;
    c.pendulum ? gen.radio6Click() : gen.radio9Click();
    const auto sessionShown = [&] { return f.TextForm->isVisible() || f.PendulumForm->isVisible(); };

    // Cancelled (Esc and closing the window answer the same): nothing starts, nothing is written.
    Guard(platform, [&] { gen.button5Click(); });
    ASSERT_EQ(platform.confirms.size(), 1u);
    const FakePlatform::Confirm& asked = platform.confirms[0];
    for (const char* warning : {"эпилепс", "15&nbsp;Гц", "Не пользуйтесь программой", "за рулём", "18 лет", "врачом"})
      EXPECT_TRUE(asked.text.contains(QString::fromUtf8(warning))) << warning;
    EXPECT_FALSE(asked.confirm.isEmpty());
    EXPECT_FALSE(asked.cancel.isEmpty());
    EXPECT_FALSE(sessionShown());
    EXPECT_EQ(program.dir.ReadConfig(), stored);

    // Confirmed: the session starts as the press would have, and the answer is kept.
    platform.confirmAnswers = {true};
    Guard(platform, [&] { gen.button5Click(); });
    EXPECT_EQ(platform.confirms.size(), 2u);
    EXPECT_TRUE(c.pendulum ? f.PendulumForm->isVisible() : f.TextForm->isVisible());
    const std::string kept = program.dir.ReadConfig();
    EXPECT_EQ(kept.rfind(stored, 0), 0u) << kept;
    EXPECT_NE(kept.find("[SAFETY]\nAccepted=1\n"), std::string::npos) << kept;
    c.pendulum ? f.PendulumForm->DXDraw1MouseDown(Qt::LeftButton, 910, 20)
               : f.TextForm->DXDraw1MouseDown(Qt::LeftButton, 919, 25);  // stop
    EXPECT_FALSE(sessionShown());
    Guard(platform, [&] { gen.button5Click(); });
    EXPECT_EQ(platform.confirms.size(), 2u) << "asked again";
    EXPECT_TRUE(sessionShown());
    program.Destroy();

    // The next run does not ask.
    TestProgram next;
    next.dir.WriteConfig(program.dir.ReadConfig());
    next.Create();
    c.pendulum ? next.forms->GenBlockForm->radio6Click() : next.forms->GenBlockForm->radio9Click();
    Guard(next.platform, [&] { next.forms->GenBlockForm->button5Click(); });
    EXPECT_TRUE(next.platform.confirms.empty());
    EXPECT_TRUE(next.forms->TextForm->isVisible() || next.forms->PendulumForm->isVisible());
  }
}

TEST(SafetyQuestion, AReadOnlySettingsFileAsksOncePerRun) {
  TestProgram program;
  const std::string stored = "[OPTIONS]\nLabel2=01\n";
  program.dir.WriteConfig(stored);
  std::filesystem::permissions(program.dir.config(), std::filesystem::perms::owner_read);
  program.Create();
  TGenBlockForm& gen = *program.forms->GenBlockForm;
  gen.radio9Click();
  program.platform.confirmAnswers = {true};
  for (int press = 0; press < 2; ++press) {
    Guard(program.platform, [&] { gen.button5Click(); });
    EXPECT_TRUE(program.forms->TextForm->isVisible());
    program.forms->TextForm->DXDraw1MouseDown(Qt::LeftButton, 919, 25);  // stop
  }
  EXPECT_EQ(program.platform.confirms.size(), 1u);
  EXPECT_TRUE(program.platform.messages.empty()) << program.platform.messages[0].toStdString();
  EXPECT_EQ(program.dir.ReadConfig(), stored);
}

TEST_F(SessionTest, LampTicksDriftAndPaceTheLamp) {
  UseText("x\n");
  gen.SetLabel2(QStringLiteral("27"));
  Start();
  ASSERT_EQ(gen.radio[5]->Tag, 1) << "wakefulness at the test's 10:00";
  const bool lit = text.LampLit;
  text.LampTimerTimer();
  EXPECT_NE(text.LampLit, lit);
  EXPECT_NEAR(text.SessionFrequency, 7.0 + 452.5 / (27 * 60000.0), 1e-12);
  EXPECT_EQ(text.LampTimer.interval(), 71);
  // Manual mode keeps the frequency and only recomputes the interval.
  gen.radio2Click();
  text.SessionFrequency = 4.5;
  text.LampTimerTimer();
  EXPECT_EQ(text.SessionFrequency, 4.5);
  EXPECT_EQ(text.LampTimer.interval(), 111);
}

// The lamp ticks as the beats are heard: each change at its beat or halfway
// to the next, the drift on the schedule the lamps would keep alone, and a
// pulse stream still starting waited for.
TEST_F(SessionTest, LampTicksFollowTheHeardBeatsWhileTheDriftKeepsItsOwnSchedule) {
  using Clock = TTextForm::LampClock;
  UseText("x\n");
  gen.SetLabel2(QStringLiteral("27"));
  Start();
  ASSERT_EQ(gen.radio[5]->Tag, 1) << "wakefulness at the test's 10:00";
  text.LampTimerTimer();  // the interval becomes 71 ms
  const double L = 27 * 60000.0;
  const double hz = text.SessionFrequency;
  gen.check[1]->Tag = 0;  // so the start leaves the first tick where the lamps' own rhythm has it
  text.LampTimer.start();
  const qint64 due = text.LampTimer.Deadline();
  const qint64 step = 71 * 1000000LL;
  const auto ns = [](std::int64_t frames) { return frames * 1000000000LL / 44100; };

  const qint64 t0 = due - 60 * 1000000LL;
  text.LampTickAt(t0, Clock::Starting, {}, 0);
  EXPECT_EQ(text.LampTimer.Deadline(), t0 + 5000000) << "the stream's clock is asked again shortly";
  // 14 beats in 2 s: a beat every 6300 frames, the lamp off halfway at 3150.
  text.LampTickAt(t0, Clock::Beats, {14, 1000, 88200}, t0 - 1000000);
  EXPECT_TRUE(text.LampLit) << "the first half of a beat";
  EXPECT_EQ(text.LampTimer.Deadline(), t0 - 1000000 + ns(2150));
  EXPECT_EQ(text.SessionFrequency, hz) << "no drift tick due yet";
  // The change comes a little early by the heard clock: it is still made.
  const qint64 t1 = t0 + ns(2150);
  text.LampTickAt(t1, Clock::Beats, {14, 3140, 88200}, t1);
  EXPECT_FALSE(text.LampLit);
  EXPECT_EQ(text.LampTimer.Deadline(), t1 + ns(6300 - 3140));
  // The beat it was set for is the seam into a file of 12 beats, heard 2.5
  // drift steps after the drift's own next tick: it catches up three ticks.
  const qint64 t2 = due + step * 5 / 2;
  text.LampTickAt(t2, Clock::Beats, {12, -50, 88200, 14, 88200}, t2);
  EXPECT_TRUE(text.LampLit);
  EXPECT_EQ(text.LampTimer.Deadline(), t2 + ns(3725)) << "half a beat of 12 after the seam";
  EXPECT_NEAR(text.SessionFrequency, hz + 3 * 452.5 / L, 1e-12);

  // Pulses gone: the lamps' own rhythm, one drift tick per tick.
  text.LampTickAt(due + 3 * step - 10000000, Clock::Own, {}, 0);
  EXPECT_TRUE(text.LampLit) << "early by its own rhythm: waits";
  EXPECT_EQ(text.LampTimer.Deadline(), due + 3 * step);
  text.LampTickAt(due + 3 * step, Clock::Own, {}, 0);
  EXPECT_FALSE(text.LampLit);
  EXPECT_NEAR(text.SessionFrequency, hz + 4 * 452.5 / L, 1e-12);
}

TEST_F(SessionTest, FramesComeWhenSomethingMayHaveChangedNotOnAPollingTimer) {
  UseText("one\ntwo\n");
  Start();
  for (QTimer* t : {&text.TextTimer, &text.MarkTimer, &text.PsychoTimer, &text.Time}) t->stop();
  text.LampTimer.stop();
  QTest::qWait(100);  // the first frame, drawn as the session shows
  int frames = 0;
  const auto frame = text.DXDraw1->OnTimer;
  text.DXDraw1->OnTimer = [&] {
    ++frames;
    frame();
  };
  QTest::qWait(300);
  EXPECT_EQ(frames, 0) << "nothing changed: no frame runs";
  text.DXDraw1->ViewPointerMoved();
  text.DXDraw1->ViewPointerMoved();
  QTest::qWait(100);
  EXPECT_EQ(frames, 1) << "the pointer moved: one frame, however many moves";
  text.DXDraw1->RequestFrame();
  QTest::qWait(50);
  EXPECT_EQ(frames, 2);
  text.DXDraw1->OnTimer = frame;
}

TEST_F(SessionTest, MarksAndPicturesComeAndGo) {
  UseText("x\n");
  Start();
  platform.randoms = {500, 20000};
  text.MarkTimerTimer();  // a mark is due, for 150..999 ms
  EXPECT_TRUE(text.MarkPhase);
  EXPECT_EQ(text.MarkTimer.interval(), 500);
  platform.randoms = {2};
  text.DXTimer1Timer();
  EXPECT_EQ(text.MarkPicture, 2);
  platform.randoms = {20000};
  text.MarkTimerTimer();
  EXPECT_FALSE(text.MarkPhase);
  EXPECT_EQ(text.MarkPicture, 0);
  EXPECT_EQ(text.MarkTimer.interval(), 20000);
  platform.randoms = {70};
  text.PsychoTimerTimer();
  EXPECT_TRUE(text.PsychoPhase);
  EXPECT_EQ(text.PsychoTimer.interval(), 70);
}

TEST_F(SessionTest, FramesComposedOnChangeMatchAFullRedrawAtEveryTick) {
  UseText("one\ntwo two\nthree\n");
  Start();
  f.FreqForm->ShowDigits(1234);
  const QPoint clock = text.DXDraw1->ToGlobal({20, 20});
  const QPoint buttons = text.DXDraw1->ToGlobal({1000, 20});
  const QPoint away = text.DXDraw1->ToGlobal({500, 500});
  // A recorded run: each step changes what the frame shows, or nothing.
  const std::vector<std::function<void()>> steps = {
      [] {},
      [&] { text.TextTimerTimer(); },
      [&] { text.LampTimerTimer(); },
      [] {},
      [&] { platform.cursor = clock; },
      [&] { platform.now = platform.now.addSecs(1); },
      [] {},
      [&] { platform.cursor = buttons; },
      [&] { text.DXDraw1MouseDown(Qt::LeftButton, 950, 20); },  // the read-out, held
      [&] { text.LampTimerTimer(); },
      [&] { text.DXDraw1MouseUp(Qt::LeftButton, 950, 20); },
      [&] { platform.cursor = away; },
      [&] { platform.randoms = {100}; text.MarkTimerTimer(); platform.randoms = {1}; },
      [&] { platform.randoms = {100}; text.PsychoTimerTimer(); platform.randoms = {3}; },
      [&] { platform.randoms = {20000}; text.MarkTimerTimer(); },
      [&] { platform.randoms = {20000}; text.PsychoTimerTimer(); },
      [&] { text.LampTimerTimer(); text.TextTimerTimer(); },
      [&] { platform.cursor = clock; platform.now = platform.now.addSecs(1); text.LampTimerTimer(); },
      [&] { text.DXDraw1MouseDown(Qt::LeftButton, 880, 20); },  // pause: the button's picture changes
      [] {},
  };
  qint64 presents = text.DXDraw1->PresentCount();
  int unchanged = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i]();
    text.DXTimer1Timer();
    QImage full(1024, 768, QImage::Format_RGB32);
    text.ComposeFrame(full);
    ASSERT_EQ(text.DXDraw1->Presented(), full) << "the screen differs from a full redraw";
    unchanged += text.DXDraw1->PresentCount() == presents;
    presents = text.DXDraw1->PresentCount();
  }
  EXPECT_EQ(unchanged, 4) << "a frame that shows nothing new is neither composed nor presented";
}

// Lines are shaped once and drawn from their glyphs at every frame; that must
// give drawText's pixels in every font, also after the line or font changes.
TEST_F(SessionTest, TextDrawnFromItsShapedGlyphsLooksAsDrawnDirectly) {
  UseText("x\n");
  Start();
  gen.check[2]->Tag = 0;  // no lamps
  platform.cursor = text.DXDraw1->ToGlobal({500, 500});
  struct Case {
    const char* font;
    int size;
    FontStyle style;
    const char* line;
  };
  const Case cases[] = {
      {"Times new roman", 24, {true, false, false, false}, "Вы погружаетесь в глубокий транс"},
      {"Times new roman", 24, {true, false, false, false},
       "Строка длиннее экрана, которую приходится ломать на несколько частей, одну под другой, чтобы всё поместилось"},
      {"Liberation Sans", 30, {false, true, false, false}, "mixed текст ☺ 中文 שלום עולם"},
      {"Liberation Sans", 30, {false, false, true, true}, "подчёркнутый и зачёркнутый"},
      {"Liberation Sans", 13, {false, false, false, false}, "Вы погружаетесь в глубокий транс"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    text.TextFont.name = QString::fromLatin1(c.font);
    text.TextFont.size = c.size;
    text.TextFont.style = c.style;
    text.CurrentLine = QString::fromUtf8(c.line);
    QImage frame(1024, 768, QImage::Format_RGB32);
    text.ComposeFrame(frame);
    QImage expected(frame.size(), QImage::Format_RGB32);
    expected.fill(ColorFromStored(text.BackgroundColour));
    QPainter p(&expected);
    const QFont font = text.TextFont.ToQFont();
    const QFontMetrics m(font);
    p.setFont(font);
    p.setPen(ColorFromStored(text.TextFont.color));
    const std::vector<QString>& pieces = text.Pieces();
    for (size_t j = 0; j < pieces.size(); ++j)
      p.drawText((1024 - m.horizontalAdvance(pieces[j])) / 2, qRound(static_cast<double>(j) * m.height() + 307.2) + m.ascent(),
                 pieces[j]);
    p.end();
    if (std::strlen(c.line) > 150) {
      EXPECT_GT(pieces.size(), 1u) << "the long line is not broken";
    }
    EXPECT_EQ(frame, expected);
  }
}

TEST_F(SessionTest, FrameShowsTextLampsAndButtonsWhereTheyBelong) {
  UseText("x\n");
  gen.Shape1->SetFill(0xFFFFFF);
  Start();
  text.CurrentLine = QStringLiteral("ЖЖЖЖЖЖЖЖ");
  text.LampLit = true;
  text.DXTimer1Timer();
  const QImage frame = text.DXDraw1->Presented();
  ASSERT_EQ(frame.size(), QSize(1024, 768));
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(frame.pixel(512, 100), white);
  // The text's band starts at 307; something is drawn there in the middle.
  int inked = 0;
  for (int y = 307; y < 360; ++y)
    for (int x = 400; x < 624; ++x) inked += frame.pixel(x, y) != white;
  EXPECT_GT(inked, 200);
  for (int y = 0; y < 307; ++y) ASSERT_EQ(frame.pixel(512, y), white) << "above the text at " << y;
  // Lamps on both sides, lit.
  const QImage& lamp = text.LampOnPic;
  const int top = (768 - lamp.height()) / 2;
  EXPECT_EQ(frame.pixel(15 + lamp.width() / 2, top + lamp.height() / 2), lamp.pixel(lamp.width() / 2, lamp.height() / 2));
  EXPECT_EQ(frame.pixel(1009 - lamp.width() / 2, top + lamp.height() / 2),
            lamp.pixel(lamp.width() - lamp.width() / 2, lamp.height() / 2));
  // Buttons only while the pointer is in the top-right corner.
  EXPECT_EQ(frame.pixel(999, 25), white);
  platform.cursor = text.DXDraw1->ToGlobal({1000, 20});
  text.DXTimer1Timer();
  EXPECT_NE(text.DXDraw1->Presented().pixel(999, 25), white);
  // The read-out follows the lamp interval.
  EXPECT_EQ(f.FreqForm->Image3->Picture(), Picture("Textures\\Nums\\0.png"));
}

TEST_F(SessionTest, HeldFrequencyButtonDrawsTheReadOutIntoTheFrame) {
  UseText("x\n");
  Start();
  text.DXDraw1MouseDown(Qt::LeftButton, 950, 20);
  text.DXTimer1Timer();
  const QImage panel = f.FreqForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(panel.size(), QSize(186, 172));
  EXPECT_EQ(text.DXDraw1->Presented().copy(100, 100, 186, 172), panel);
  text.DXDraw1MouseUp(Qt::LeftButton, 950, 20);
  text.DXTimer1Timer();
  EXPECT_NE(text.DXDraw1->Presented().copy(100, 100, 186, 172), panel);
}

TEST_F(SessionTest, EmptyTextKeepsLineIndexAtZero) {
  UseText("");
  Start();
  text.LineIndex = 5;
  const QString shown = text.CurrentLine;
  text.TextTimerTimer();
  EXPECT_EQ(text.LineIndex, 0);
  EXPECT_EQ(text.CurrentLine, shown);
}

TEST_F(SessionTest, ButtonsPauseStopAndTheirSharedEdge) {
  UseText("x\n");
  Start();
  // Between minimise and pause: only the frequency picture is reloaded.
  text.DXDraw1MouseDown(Qt::LeftButton, 850, 20);
  EXPECT_TRUE(text.Time.isActive());
  EXPECT_EQ(platform.minimized, 0);
  text.DXDraw1MouseDown(Qt::LeftButton, 880, 20);
  EXPECT_FALSE(text.Time.isActive());
  EXPECT_FALSE(text.TextTimer.isActive());
  EXPECT_FALSE(text.LampTimer.isActive());
  EXPECT_EQ(text.PausePic, DrawReady(Picture("Textures\\play.png")));
  EXPECT_TRUE(text.DXDraw1->TimerEnabled()) << "the frames go on while paused";
  text.DXDraw1MouseDown(Qt::LeftButton, 880, 20);
  EXPECT_TRUE(text.Time.isActive());
  EXPECT_TRUE(text.LampTimer.isActive());
  EXPECT_EQ(text.PausePic, DrawReady(Picture("Textures\\pause.png")));
  // The frequency button shows the digits panel while held.
  text.DXDraw1MouseDown(Qt::LeftButton, 950, 20);
  EXPECT_TRUE(text.FreqPanelShown);
  EXPECT_EQ(text.FreqPic, DrawReady(Picture("Textures\\f1.png")));
  text.DXDraw1MouseUp(Qt::LeftButton, 500, 500);
  EXPECT_FALSE(text.FreqPanelShown);
  // At x = 899 the press pauses and then stops.
  text.SessionTime = 5000;
  text.DXDraw1MouseDown(Qt::LeftButton, 899, 20);
  EXPECT_FALSE(text.isVisible());
  EXPECT_FALSE(text.DXDraw1->Initialized());
  EXPECT_FALSE(text.DXDraw1->TimerEnabled());
  EXPECT_FALSE(text.Time.isActive());
  EXPECT_EQ(text.SessionTime, 5000);
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SessionTest, MinimiseAndEscStopTheEffects) {
  UseText("x\n");
  Start();
  text.DXDraw1MouseDown(Qt::LeftButton, 830, 10);
  EXPECT_EQ(platform.minimized, 1);
  EXPECT_FALSE(text.Time.isActive());
  EXPECT_TRUE(text.DXDraw1->Initialized());
  EXPECT_FALSE(f.LogoForm->Closed);
  text.TextTimer.start();
  QTest::keyClick(&text, Qt::Key_Escape);
  EXPECT_EQ(platform.minimized, 2);
  EXPECT_FALSE(text.TextTimer.isActive());
  EXPECT_FALSE(f.LogoForm->Closed) << "only debug mode ends the program";
  text.DXDraw1MouseDown(Qt::LeftButton, 1000, 20);
  EXPECT_TRUE(f.LogoForm->Closed);
}

// Every button in the table acts on a press on its picture, and not on one
// just outside its zone, where the neighbour's action may still run.
TEST_F(SessionTest, EachButtonActsWhereItIsDrawnAndNotBesideItsZone) {
  UseText("x\n");
  const auto acted = [&](SessionButton button, qint64 pausePicture) {
    switch (button) {
      case SessionButton::Minimise: return text.Minimised;
      case SessionButton::Close: return f.LogoForm->Closed;
      case SessionButton::Frequency: return text.FreqPanelShown;
      case SessionButton::Pause: return text.PausePic.cacheKey() != pausePicture;  // reloaded as play or pause
      case SessionButton::Stop: return !text.DXDraw1->Initialized();
    }
    return false;
  };
  const auto press = [&](const ButtonPlace& b, QPoint at) {
    Start();
    f.LogoForm->Closed = false;
    const qint64 pausePicture = text.PausePic.cacheKey();
    QWidget* view = nullptr;
    PressOnSurface(text, *text.DXDraw1, at, &view);
    const bool did = acted(b.button, pausePicture);
    if (view) QTest::mouseRelease(view, Qt::LeftButton);
    return did;
  };
  for (const ButtonPlace& b : kTextButtons) {
    const QRect drawn = Drawn(b, text.ButtonPicture(b.button));
    SCOPED_TRACE(testing::Message() << "button " << static_cast<int>(b.button));
    EXPECT_TRUE(press(b, drawn.center())) << drawn.center().x() << "," << drawn.center().y();
    for (QPoint beside : JustOutside(b)) EXPECT_FALSE(press(b, beside)) << beside.x() << "," << beside.y();
  }
  EXPECT_TRUE(platform.messages.empty());
}

class DebugSessionTest : public SessionTest {
 protected:
  DebugSessionTest() : SessionTest({QStringLiteral("orvanta"), QStringLiteral("-debugmode")}) {}
};

TEST_F(DebugSessionTest, EscEndsTheProgram) {
  UseText("x\n");
  Start();
  QTest::keyClick(&text, Qt::Key_Escape);
  EXPECT_TRUE(f.LogoForm->Closed);
  EXPECT_EQ(platform.minimized, 1);
}

// ---------------------------------------------------------------- pulse sounds

TEST_F(SessionTest, TestButtonStopsOnReleaseUnlessHeldSevenSeconds) {
  struct Case {
    qint64 held;
    bool stillPlaying;
  };
  for (const Case& c : {Case{6999, false}, Case{7000, true}, Case{20000, true}}) {
    SCOPED_TRACE(c.held);
    platform.tick = 1000;
    puls.DefaultButMouseDown(Qt::LeftButton);
    ASSERT_TRUE(puls.Mp1.IsOpen());
    EXPECT_EQ(puls.Mp1.FileName(), puls.PulseSoundPath(14));
    platform.tick = 1000 + c.held;
    puls.DefaultButMouseUp(Qt::LeftButton);
    QTest::qWait(20);  // the release's own report, if any
    // Still playing means a Stop now cuts it short.
    bool cut = false;
    QObject::connect(&puls.Mp1, &MediaPlayer::Notify, &puls, [&] { cut = true; }, Qt::SingleShotConnection);
    puls.Mp1.Stop();
    QTest::qWait(20);
    EXPECT_EQ(cut, c.stillPlaying);
  }
  // A right press only clicks.
  puls.Mp1.Close();
  puls.Mp1.SetFileName({});
  puls.DefaultButMouseDown(Qt::RightButton);
  EXPECT_TRUE(puls.Mp1.FileName().isEmpty());
}

TEST_F(SessionTest, EndOfSoundLoopFollowsTheModesFrequency) {
  struct Case {
    int mode;  // 1 automatic, 2 manual, 3 drift, 4 off
    double sessionHz;
    int knob;
    int wantFile;  // 0: the same file again
  };
  const Case cases[] = {{1, 3.3, 9, 7}, {3, 3.2, 9, 6}, {2, 3.3, 9, 9}, {4, 3.3, 9, 0},
                        {1, 0.0, 9, 1}, {1, 0.2, 9, 1}, {1, 15.0, 9, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.sessionHz);
    gen.radio1Click();
    gen.radio1Click();
    if (c.mode == 2 || c.mode == 3) gen.radio2Click();
    if (c.mode == 3) gen.radio2Click();
    if (c.mode == 4) gen.radio3Click();
    f.TextForm->SessionFrequency = c.sessionHz;
    f.FreqEqForm->Frequency = c.knob;
    puls.Mp1.SetFileName(puls.PulseSoundPath(20));
    EXPECT_EQ(puls.NextPulseFile(), puls.PulseSoundPath(c.wantFile ? c.wantFile : 20));
  }
}

TEST_F(SessionTest, PulseTrainRunsOnAndAStopEndsIt) {
  gen.radio2Click();  // manual: the knob picks the file
  f.FreqEqForm->Frequency = 30;
  platform.tick = 0;
  puls.DefaultButMouseDown(Qt::LeftButton);
  platform.tick = 8000;
  puls.DefaultButMouseUp(Qt::LeftButton);
  f.FreqEqForm->Frequency = 4;
  // The 2-second file reaches its end and the next one runs on at the new rate.
  ASSERT_TRUE(QTest::qWaitFor([&] { return puls.Mp1.FileName() == puls.PulseSoundPath(4); }, 5000));
  EXPECT_TRUE(platform.messages.empty());
  puls.Mp1.Stop();
  const QString file = puls.Mp1.FileName();
  const qint64 at = puls.Mp1.Position();
  QTest::qWait(300);
  EXPECT_EQ(puls.Mp1.Position(), at) << "nothing restarts after a stop";
  EXPECT_EQ(puls.Mp1.FileName(), file);
}

}  // namespace

// A session on a plan: the frequency, the pulse files, the read-out and the
// length all follow the plan over the session's own time; the manual mode
// and a plan switched off leave everything as without one.
TEST_F(SessionTest, OnAPlanTheSessionFollowsItOverItsOwnTime) {
  UseText("x\n");
  const QString planFile = QString::fromStdString((program.dir.path() / "mine.plan").string());
  std::ofstream(planFile.toStdString()) << "0:00 10\n1:00 4\n2:00 4\n2:30 12\n";
  ASSERT_TRUE(f.PlanForm->Plans.Choose(planFile).isEmpty());
  f.PlanForm->Plans.SetOn(true);
  gen.SetLabel2(QStringLiteral("27"));
  Start();
  EXPECT_EQ(text.SessionFrequency, 10);
  EXPECT_EQ(text.SessionLength(), 150000);
  EXPECT_EQ(gen.Label2->text(), "03") << "the length shown is the plan's";
  EXPECT_EQ(puls.Mp1.FileName(), puls.PulseSoundPath(20)) << "the first beats are the plan's";

  text.Time.stop();  // the plan's time by hand
  text.SessionTime = 30000;
  text.LampTimerTimer();
  EXPECT_DOUBLE_EQ(text.SessionFrequency, 7);
  EXPECT_EQ(text.LampTimer.interval(), 71);
  EXPECT_EQ(puls.NextPulseFile(), puls.PulseSoundPath(14));
  text.SessionTime = 135000;
  text.LampTimerTimer();
  EXPECT_DOUBLE_EQ(text.SessionFrequency, 8);
  EXPECT_EQ(puls.NextPulseFile(), puls.PulseSoundPath(16));

  // The second under way counts; a pause does not.
  text.Time.start();
  QTest::qWait(300);
  EXPECT_NEAR(text.PlanSeconds(), 135.3, 0.15);
  text.DXDraw1MouseDown(Qt::LeftButton, 870, 20);  // pause
  ASSERT_FALSE(text.Time.isActive());
  const double paused = text.PlanSeconds();
  QTest::qWait(300);
  EXPECT_EQ(text.PlanSeconds(), paused);
  text.DXDraw1MouseDown(Qt::LeftButton, 870, 20);  // on again

  // It ends with the plan, and the panels show the user's length again.
  text.SessionTime = 149000;
  text.TimeTimer();
  EXPECT_FALSE(text.isVisible());
  EXPECT_EQ(gen.Label2->text(), "27");

  // Manual mode: the plan is not followed.
  f.FreqEqForm->Frequency = 9;
  gen.radio2Click();
  Start();
  EXPECT_EQ(text.SessionFrequency, 4.5);
  EXPECT_EQ(text.SessionLength(), 27 * 60000);
  EXPECT_EQ(gen.Label2->text(), "27");
  text.DXDraw1->Finalize();
  // Switched off, in automatic mode: the drift as ever.
  gen.radio1Click();
  gen.radio1Click();
  f.PlanForm->Plans.SetOn(false);
  Start();
  EXPECT_EQ(text.SessionFrequency, 7);
  EXPECT_EQ(text.SessionLength(), 27 * 60000);
  text.DXDraw1->Finalize();
}

TEST_F(SessionTest, ABadPlanFileIsRefusedAndThePreviousChoiceStays) {
  const std::string bad = (program.dir.path() / "bad.sbg").string();
  std::ofstream(bad) << "a: 200+4/40\n16:00 a\n";
  const QString before = f.PlanForm->Plans.Choice();
  try {
    f.PlanForm->Plans.Choose(QString::fromStdString(bad));
    ADD_FAILURE() << "read";
  } catch (const AppError& e) {
    EXPECT_STREQ(e.what(), "Plan \"bad.sbg\", line 2: clock times are outside what Orvanta reads: use NOW and +hh:mm.");
  }
  EXPECT_EQ(f.PlanForm->Plans.Choice(), before);
  EXPECT_FALSE(before.isEmpty()) << "a built-in is chosen from the start";
}
