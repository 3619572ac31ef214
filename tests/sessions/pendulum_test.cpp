// The pendulum session, its frame cache, the induction recordings, the
// hypnosis panel's end-of-play check and the tray's resume of a session.
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/logo_form.h"
#include "panels/gipn_form.h"
#include "panels/puls_form.h"
#include "present/scale/frame_scaler.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "support/program_fixture.h"
#include "support/scaler_pictures.h"
#include "support/session_buttons.h"

namespace {

TEST(PendulumRules, FrameNamesAndTheDampedSwing) {
  const std::pair<int, const char*> names[] = {{-7, "-007.jpg"}, {12, "012.jpg"}, {0, "000.jpg"}, {-50, "-050.jpg"},
                                               {50, "050.jpg"}};
  for (const auto& [n, name] : names) EXPECT_EQ(FrameFileName(n), name) << n;
  struct Case {
    long long time;
    int amplitude, frame, interval;
  };
  const Case cases[] = {{0, 50, 0, 0}, {0, 50, 50, 18}, {600000, 25, 0, 12}, {600000, 25, 25, 24},
                        {179001, 43, 43, 20}, {1200000, 0, 0, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(DampedAmplitude(c.time), c.amplitude) << c.time;
    EXPECT_EQ(DampedInterval(c.time, c.frame, c.amplitude), c.interval) << c.time << " frame " << c.frame;
  }
}

class PendulumTest : public ProgramFixture {
 protected:
  using ProgramFixture::ProgramFixture;
  void StartPendulum() {
    gen.radio6Click();
    gen.button5Click();
  }
  // Presses frames until `done` or a guard of n steps.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) pendulum.DXTimer1Timer();
  }
  // The pointer's road over two swings, one step at a time: away, then over
  // the clock while its seconds change, over the buttons, away again, and on
  // the zones' edges, so every overlay comes and goes.
  void PointerAt(int step) {
    const auto at = [&](int x, int y) { platform.cursor = pendulum.DXDraw1->ToGlobal(QPoint(x, y)); };
    if (step == 40) at(30, 20);
    if (step >= 40 && step < 90 && step % 7 == 0) platform.now = platform.now.addSecs(1);
    if (step == 90) at(950, 20);
    if (step == 130) at(600, 400);
    if (step == 170) at(99, 49);
    if (step == 200) at(890, 49);
  }
  TPendulumForm& pendulum = *f.PendulumForm;
  TTextForm& text = *f.TextForm;
};

TEST_F(PendulumTest, StartShowsTheLoadingScreenThenTheSwing) {
  StartPendulum();
  EXPECT_TRUE(pendulum.isVisible());
  EXPECT_TRUE(pendulum.DXDraw1->Initialized());
  EXPECT_TRUE(pendulum.Timer1.isActive());
  EXPECT_EQ(pendulum.FrameIndex, -50);
  Steps(1);
  EXPECT_EQ(pendulum.FrameIndex, -49);
  EXPECT_TRUE(pendulum.Loading);
  const QImage loading = pendulum.DXDraw1->Presented();
  // The bar runs from x = 5 to 15 at one per cent, at two thirds of the height.
  EXPECT_EQ(loading.pixel(10, 2 * 768 / 3 + 10), qRgb(128, 128, 128));
  EXPECT_EQ(loading.pixel(40, 2 * 768 / 3 + 10), qRgb(0, 0, 0));
  Steps(98);
  EXPECT_EQ(pendulum.FrameIndex, 49);
  EXPECT_FALSE(pendulum.Loading);
  EXPECT_EQ(pendulum.DXDraw1->Presented(), LoadPicture(program.ctx, "Textures\\Pendulum\\Pocket_watch\\049.jpg")
                                                 .convertToFormat(QImage::Format_RGB32));
  Steps(2);
  EXPECT_EQ(pendulum.FrameIndex, 49) << "turned at 50";
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PendulumTest, FramesDrawnWhereTheyChangeMatchAWholeRedrawOverASwing) {
  StartPendulum();
  Steps(99);  // the first sweep, behind the loading screen
  ASSERT_FALSE(pendulum.Loading);
  for (int i = 0; i < 220; ++i) {
    PointerAt(i);
    const int from = pendulum.FrameIndex;
    Steps(1);
    ASSERT_EQ(pendulum.DXDraw1->Presented(), pendulum.ComposeWhole())
        << "step " << i << ", frame " << from << " to " << pendulum.FrameIndex;
  }
  EXPECT_TRUE(platform.messages.empty());
}

// Whether this process holds a frame picture shared with the display server.
bool HoldsSharedFrame() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("orvanta-frame");
}

class PendulumOnScreen : public PendulumTest, public testing::WithParamInterface<QSize> {};

TEST_P(PendulumOnScreen, ShowsEachStepAsTheWholeFrameScaledOverASwing) {
  const QSize size = GetParam();
  platform.screen = QRect(QPoint(), size);
  // Started and past the loading sweep, on screen once the display server
  // says so, and stepped only by the test however long a grab takes.
  const auto start = [&] {
    StartPendulum();
    pendulum.setWindowState(Qt::WindowNoState);  // the offscreen screen is smaller
    pendulum.setGeometry(platform.screen);
    Steps(99);
    ASSERT_FALSE(pendulum.Loading);
    auto* view = pendulum.findChild<QWidget*>(QStringLiteral("DXDraw1"));
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    if (view->windowHandle()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(view->windowHandle()));
    }
    pendulum.DXDraw1->SetTimerEnabled(false);
  };
  start();
  if (HasFatalFailure()) return;
  // What the window shows: the picture its painting left, changes only.
  const auto shown = [&] {
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(pendulum.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_EQ(shown().size(), size);
  const QRect place = pendulum.DXDraw1->FrameRect();
  FrameScaler scaler;
  scaler.Prepare(QSize(SessionSurface::kWidth, SessionSurface::kHeight), place.size());
  const auto whole = [&] {
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter(&expected).drawImage(place.topLeft(), scaler.Scaled(pendulum.ComposeWhole()));
    return expected;
  };
  // A display of fewer levels is painted by the toolkit: its own smooth
  // scaling, then the display's levels.
  const bool fewLevels = QGuiApplication::primaryScreen()->depth() < 24;
  // Only a 24-bit X display takes frames from shared memory.
  const bool shared = QGuiApplication::platformName() == QLatin1String("xcb") && !fewLevels;
  const auto check = [&](int step) {
    if (!fewLevels) {
      ASSERT_EQ(shown(), whole()) << "step " << step << ", frame " << pendulum.FrameIndex;
      return;
    }
    double mean = 0;
    const QImage levels = whole().convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    const int worst = WorstChannel(shown(), levels, &mean);
    ASSERT_LE(worst, 12) << "step " << step << ", frame " << pendulum.FrameIndex;
    ASSERT_LT(mean, 0.25) << "step " << step << ", frame " << pendulum.FrameIndex;
  };
  // A whole swing with the clock and the buttons.
  for (int i = 0; i < 140; ++i) {
    PointerAt(i);
    Steps(1);
    check(i);
    if (HasFatalFailure()) return;
  }
  // The last steps were scaled straight from the cache where frames are put
  // from shared memory: a paint of the whole window takes the canvas, which
  // must be brought up to the screen first.
  pendulum.findChild<QWidget*>(QStringLiteral("DXDraw1"))->repaint();
  check(140);
  if (HasFatalFailure()) return;
  EXPECT_EQ(HoldsSharedFrame(), shared);
  // Stopped, so the window is hidden and its picture given up while the
  // program waits in the tray, and started again.
  pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20);
  ASSERT_FALSE(pendulum.isVisible());
  EXPECT_FALSE(HoldsSharedFrame());
  start();
  if (HasFatalFailure()) return;
  Steps(1);
  check(-1);
  EXPECT_EQ(HoldsSharedFrame(), shared);
}

// Scaled up a little and far up, with bars above and below or beside, and down.
INSTANTIATE_TEST_SUITE_P(Sizes, PendulumOnScreen, testing::Values(QSize(1280, 1024), QSize(3840, 2160), QSize(800, 800)),
                         [](const testing::TestParamInfo<QSize>& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST_F(PendulumTest, ThreeMinutePhaseHandsOverToTheTextSession) {
  gen.radio7Click();
  gen.button5Click();
  ASSERT_EQ(pendulum.InductionTime, 180000);
  pendulum.PendulumTime = 179001;
  Steps(3);
  EXPECT_EQ(pendulum.SwingAmplitude, 43);
  EXPECT_TRUE(pendulum.isVisible());
  pendulum.Timer1Timer();
  Steps(1);
  EXPECT_FALSE(pendulum.isVisible());
  EXPECT_FALSE(pendulum.DXDraw1->Initialized());
  EXPECT_EQ(pendulum.PendulumTime, 0);
  EXPECT_FALSE(pendulum.Cache.HasSlots());
  EXPECT_TRUE(text.isVisible());
  EXPECT_TRUE(text.Time.isActive());
}

TEST_F(PendulumTest, SteadyUnlimitedSwingEndsAtTwentyMinutes) {
  StartPendulum();
  pendulum.DampedSwing = false;
  pendulum.InductionTime = -1;
  pendulum.PendulumTime = 1199999;
  Steps(5);
  EXPECT_TRUE(pendulum.isVisible());
  EXPECT_EQ(pendulum.DXDraw1->TimerInterval(), 0) << "the steady swing keeps its pace";
  pendulum.PendulumTime = 1200000;
  Steps(1);
  EXPECT_FALSE(pendulum.isVisible());
  EXPECT_TRUE(text.isVisible());
}

TEST_F(PendulumTest, StopKeepsThePhaseTimeForTheNextStart) {
  StartPendulum();
  for (int i = 0; i < 100; ++i) pendulum.Timer1Timer();
  EXPECT_EQ(pendulum.PendulumTime, 100001);
  pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20);
  EXPECT_FALSE(pendulum.isVisible());
  EXPECT_FALSE(pendulum.Timer1.isActive());
  EXPECT_FALSE(pendulum.Cache.HasSlots());
  StartPendulum();
  EXPECT_EQ(pendulum.PendulumTime, 100001);
  EXPECT_EQ(pendulum.FrameIndex, -50);
  EXPECT_TRUE(pendulum.Loading);
}

TEST_F(PendulumTest, InductionRecordingsStartOnceAtTheirMoments) {
  struct Case {
    bool deep;
    int tickOfStart;  // Timer1 ticks after start-up, PendulumTime starting at 1
    const char* file;
  };
  const Case cases[] = {{false, 60, "Sounds\\light trance.wav"}, {true, 230, "Sounds\\Enter_to_Trance.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TGipnForm& gipn = *f.GipnForm;
    gipn.HypnosisOn = true;
    gipn.RelaxSwitch = c.deep;
    gipn.Mp1.SetFileName({});
    pendulum.PendulumTime = 1;
    for (int tick = 1; tick < c.tickOfStart; ++tick) Guard(platform, [&] { pendulum.Timer1Timer(); });
    EXPECT_TRUE(gipn.Mp1.FileName().isEmpty());
    Guard(platform, [&] { pendulum.Timer1Timer(); });
    const QString want = QString::fromStdString(ResourcePath(program.ctx, c.file).string());
    EXPECT_EQ(gipn.Mp1.FileName(), want);
    // Held: never again while the name is set.
    gipn.Mp1.SetFileName(QStringLiteral("other"));
    for (int i = 0; i < 400; ++i) pendulum.Timer1Timer();
    EXPECT_EQ(gipn.Mp1.FileName(), "other");
  }
}

TEST_F(PendulumTest, UnreadableFramesOpenOneBoxPerPhaseAndTheSwingGoesOn) {
  // A box runs its own event loop, in which the frame timer keeps firing.
  int depth = 0, deepest = 0;
  platform.whileBoxOpen = [&] {
    deepest = std::max(deepest, ++depth);
    QTest::qWait(300);
    --depth;
  };
  for (int phase = 1; phase <= 2; ++phase) {
    SCOPED_TRACE(phase);
    StartPendulum();
    pendulum.PendulumObject = QStringLiteral("No_such_object");
    // Twenty steps behind and after the box; each is a whole frame, which a
    // sanitized build under load takes its time over.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pendulum.FrameIndex > -30; }, 20000)) << "the phase goes on";
    EXPECT_EQ(platform.messages.size(), static_cast<size_t>(phase));
    EXPECT_EQ(deepest, 1) << "a box opened inside a box";
    EXPECT_EQ(pendulum.DXDraw1->Presented().pixel(512, 200), qRgb(0, 0, 0));
    pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20);  // the stop button still works
    EXPECT_FALSE(pendulum.isVisible());
  }
  EXPECT_TRUE(platform.messages[0].startsWith("Cannot open file"));
  EXPECT_TRUE(platform.messages[0].contains("No_such_object")) << platform.messages[0].toStdString();
}

// ---------------------------------------------------------------- hypnosis end check

TEST_F(PendulumTest, DeepHypnosisSessionSwitchesOffAfterTheClosingRecording) {
  struct Case {
    bool timeRunning, deep, reached, shutDown;
    int powerOffs;
  };
  const Case cases[] = {{false, true, true, true, 1},  {true, true, true, true, 0}, {false, false, true, true, 0},
                        {false, true, false, true, 0}, {false, true, true, false, 0}};
  TGipnForm& gipn = *f.GipnForm;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeRunning << c.deep << c.reached << c.shutDown);
    platform.powerOffs = 0;
    gen.SetLabel2(QStringLiteral("01"));
    text.SessionTime = c.reached ? 60000 : 59000;
    c.timeRunning ? text.Time.start() : text.Time.stop();
    gipn.RelaxSwitch = c.deep;
    gen.check[5]->Tag = c.shutDown ? 1 : 0;
    // A short recording played to its end.
    gipn.Mp1.SetFileName(QString::fromStdString(ResourcePath(program.ctx, "sounds\\click0.wav").string()));
    gipn.Mp1.Open();
    gipn.Mp1.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gipn.Mp1.Position() >= gipn.Mp1.Length() - 1; }, 3000));
    QTest::qWait(50);
    EXPECT_EQ(platform.powerOffs, c.powerOffs);
    // Cut short: never.
    gipn.Mp1.Play();
    gipn.Mp1.Stop();
    QTest::qWait(50);
    EXPECT_EQ(platform.powerOffs, c.powerOffs);
  }
  text.Time.stop();
}

// ---------------------------------------------------------------- tray

// The screen stays awake while a session is on screen, running or paused, and
// only then; a phase handing over to the text keeps it awake throughout.
TEST_F(PendulumTest, TheScreenIsKeptAwakeOnlyWhileASessionIsOnScreen) {
  const auto settled = [&](const QWidget* want) {
    return QTest::qWaitFor([&] { return platform.awakeFor == want; }, 1000);
  };
  QTest::qWait(20);
  EXPECT_TRUE(platform.awakeChanges.empty()) << "held at the panel";

  gen.radio7Click();  // a three-minute pendulum phase
  gen.button5Click();
  ASSERT_TRUE(settled(&pendulum));
  pendulum.showMinimized();  // as the window manager or Esc leaves it
  ASSERT_TRUE(settled(nullptr));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pendulum.Minimised; }, 1000));
  f.LogoForm->TrayCallback();
  ASSERT_TRUE(settled(&pendulum));
  pendulum.PendulumTime = 179001;
  pendulum.Timer1Timer();
  Steps(1);
  ASSERT_TRUE(settled(&text));
  text.DXDraw1MouseDown(Qt::LeftButton, 870, 20);  // pause
  ASSERT_FALSE(text.Time.isActive());
  QTest::qWait(20);
  EXPECT_EQ(platform.awakeFor, &text) << "let go while paused";
  text.DXDraw1MouseDown(Qt::LeftButton, 920, 20);  // stop
  ASSERT_TRUE(settled(nullptr));
  EXPECT_EQ(platform.awakeChanges, (std::vector<const QWidget*>{&pendulum, nullptr, &pendulum, &text, nullptr}));

  // A text session to its end.
  gen.radio[9]->Tag = 1;
  gen.button5Click();
  ASSERT_TRUE(settled(&text));
  text.SessionTime = text.SessionLength();
  text.TimeTimer();
  EXPECT_TRUE(settled(nullptr));
}


// Every button in the table acts on a press on its picture, and not on one
// just outside its zone. The minimise zone reaches over the stop picture's
// right edge, where the minimise acts.
TEST_F(PendulumTest, EachButtonActsWhereItIsDrawnAndNotBesideItsZone) {
  const auto acted = [&](SessionButton button) {
    switch (button) {
      case SessionButton::Minimise: return pendulum.Minimised;
      case SessionButton::Close: return f.LogoForm->Closed;
      case SessionButton::Stop: return !pendulum.DXDraw1->Initialized() && !pendulum.isVisible();
      default: return false;
    }
  };
  const auto press = [&](const ButtonPlace& b, QPoint at) {
    StartPendulum();
    f.LogoForm->Closed = false;
    PressOnSurface(pendulum, *pendulum.DXDraw1, at);
    return acted(b.button);
  };
  for (const ButtonPlace& b : kPendulumButtons) {
    const QRect drawn = Drawn(b, pendulum.ButtonPicture(b.button));
    SCOPED_TRACE(testing::Message() << "button " << static_cast<int>(b.button));
    EXPECT_TRUE(press(b, drawn.center())) << drawn.center().x() << "," << drawn.center().y();
    for (QPoint beside : JustOutside(b)) EXPECT_FALSE(press(b, beside)) << beside.x() << "," << beside.y();
  }
  const ButtonPlace& stop = kPendulumButtons[2];
  ASSERT_EQ(stop.button, SessionButton::Stop);
  for (int x : {929, 938}) {
    EXPECT_FALSE(press(stop, {x, 20})) << x << ": where the zones meet, and on the stop picture's right edge";
    EXPECT_TRUE(pendulum.Minimised) << x;
  }
  EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PendulumTest, TrayResumesWhatWasMinimised) {
  // Before any session: the application comes back, nothing starts.
  f.LogoForm->TrayCallback();
  EXPECT_EQ(platform.restored, 1);
  EXPECT_FALSE(text.isVisible());

  // A minimised pendulum phase comes back where it was.
  StartPendulum();
  Steps(10);
  pendulum.Timer1Timer();
  const int frame = pendulum.FrameIndex;
  const long long time = pendulum.PendulumTime;
  pendulum.FormKeyDown(27);
  EXPECT_FALSE(pendulum.Timer1.isActive());
  EXPECT_EQ(platform.minimized, 1);
  f.LogoForm->TrayCallback();
  // Only the session: the main panel stays minimised behind it.
  EXPECT_EQ(platform.restoredWindows, std::vector<QWidget*>{&pendulum});
  EXPECT_EQ(platform.restored, 1);
  EXPECT_TRUE(pendulum.Timer1.isActive());
  EXPECT_TRUE(pendulum.DXDraw1->Initialized());
  EXPECT_EQ(pendulum.FrameIndex, frame);
  EXPECT_EQ(pendulum.PendulumTime, time);
  QTest::qWait(20);
  EXPECT_EQ(platform.restored, 1) << "the panels came back over the session";
  pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20);  // stop
  // The session gone, the panels minimised with it come back.
  EXPECT_TRUE(QTest::qWaitFor([&] { return platform.restored == 2; }, 1000));
}

TEST_F(PendulumTest, MinimisedPhaseStandsStillAndResumesWhereItWas) {
  StartPendulum();
  // Past the moment the start's window state settles: the fake platform's
  // minimise leaves the window on screen, which would read as a restore.
  QTest::qWait(400);
  // A double click on a running phase leaves it, and its recording, alone.
  TGipnForm& gipn = *f.GipnForm;
  gipn.Mp1.SetFileName(QStringLiteral("playing"));
  f.LogoForm->TrayCallback();
  EXPECT_EQ(gipn.Mp1.FileName(), "playing");
  EXPECT_EQ(platform.restored, 0);
  gipn.Mp1.SetFileName({});

  pendulum.FormKeyDown(27);
  const int frame = pendulum.FrameIndex;
  const qint64 presents = pendulum.DXDraw1->PresentCount();
  QTest::qWait(300);
  EXPECT_EQ(pendulum.FrameIndex, frame) << "stepped while minimised";
  EXPECT_EQ(pendulum.DXDraw1->PresentCount(), presents);

  // Brought back by the window manager, as from a taskbar: the tray's resume.
  pendulum.showMinimized();
  pendulum.showFullScreen();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pendulum.Minimised; }, 1000));
  EXPECT_EQ(platform.restoredWindows, std::vector<QWidget*>{&pendulum});
  EXPECT_TRUE(pendulum.Timer1.isActive());
  EXPECT_EQ(pendulum.FrameIndex, frame);
  QTest::qWait(200);
  EXPECT_NE(pendulum.FrameIndex, frame) << "the swing goes on";
  pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20);
}

// "Show desktop", a taskbar click or the compositor minimises a session
// window: the session takes the steps of its own Esc, so the tray, and the
// window manager's restore, bring it back alike.
TEST_F(PendulumTest, MinimisedByTheWindowManagerAsByEsc) {
  StartPendulum();
  Steps(10);
  TGipnForm& gipn = *f.GipnForm;
  gipn.Mp1.SetFileName(QStringLiteral("playing"));
  pendulum.showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return pendulum.Minimised; }, 1000));
  EXPECT_FALSE(pendulum.Timer1.isActive()) << "the phase counted on unseen";
  EXPECT_FALSE(pendulum.DXDraw1->TimerEnabled());
  EXPECT_EQ(platform.minimized, 1) << "the other windows stayed on screen";
  const long long time = pendulum.PendulumTime;
  gipn.Mp1.SetFileName({});
  f.LogoForm->TrayCallback();
  EXPECT_FALSE(pendulum.Minimised);
  EXPECT_EQ(platform.restoredWindows, std::vector<QWidget*>{&pendulum});
  EXPECT_TRUE(pendulum.Timer1.isActive());
  EXPECT_FALSE(pendulum.isMinimized());
  EXPECT_EQ(pendulum.PendulumTime, time);
  pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20);  // stop
  // A stopped session's window is left alone.
  EXPECT_EQ(platform.minimized, 1);

  gen.radio[9]->Tag = 1;  // no pendulum: a text session
  gen.button5Click();
  ASSERT_TRUE(text.Time.isActive());
  text.showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return text.Minimised; }, 1000));
  for (const QTimer* t : {&text.Time, &text.TextTimer, &text.MarkTimer, &text.PsychoTimer})
    EXPECT_FALSE(t->isActive()) << "a timer ran on unseen";
  EXPECT_FALSE(text.LampTimer.isActive());
  EXPECT_EQ(platform.minimized, 2);
  f.LogoForm->TrayCallback();
  EXPECT_FALSE(text.Minimised);
  EXPECT_TRUE(text.Time.isActive());
  EXPECT_TRUE(text.DXDraw1->TimerEnabled());
  text.DXDraw1MouseDown(Qt::LeftButton, 920, 20);  // stop
}

// Qt learns the window's state from the window manager's properties, late:
// just after a restore it can report the minimise before it as new, then the
// restore again. The session must neither pause nor stay paused for that.
TEST_F(PendulumTest, AMinimiseReportedAndTakenBackAtOnceLeavesTheSessionRunning) {
  gen.radio[9]->Tag = 1;
  gen.button5Click();
  ASSERT_TRUE(text.Time.isActive());
  const int minimized = platform.minimized, restored = platform.restored;
  for (int i = 0; i < 3; ++i) {
    text.overrideWindowState(Qt::WindowMinimized | Qt::WindowFullScreen);
    text.overrideWindowState(Qt::WindowFullScreen);
    QTest::qWait(100);
  }
  QTest::qWait(400);
  EXPECT_FALSE(text.Minimised);
  EXPECT_EQ(platform.minimized, minimized) << "the other windows were minimised";
  EXPECT_EQ(platform.restored, restored);
  EXPECT_TRUE(platform.restoredWindows.empty());
  EXPECT_TRUE(text.Time.isActive());
  EXPECT_TRUE(text.TextTimer.isActive());
  EXPECT_TRUE(text.DXDraw1->TimerEnabled());
  int frames = 0;
  const auto frame = text.DXDraw1->OnTimer;
  text.DXDraw1->OnTimer = [&] {
    ++frames;
    frame();
  };
  text.DXDraw1->RequestFrame();
  EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 1000)) << "frames stopped";
  text.DXDraw1->OnTimer = frame;
  text.DXDraw1MouseDown(Qt::LeftButton, 920, 20);  // stop
}

struct TextResume {
  int mode;  // 1 automatic, 3 off
  bool visual, audial;
  bool lamp, pulse;  // lamp: the lamps' tick, which in automatic mode drifts the rate with no lamp shown
};

TEST_F(PendulumTest, TrayResumesAMinimisedTextSessionAsTheOptionsAllow) {
  const TextResume cases[] = {{1, true, true, true, true}, {1, false, true, true, true}, {1, true, false, true, false},
                              {3, true, true, false, false}};
  for (const TextResume& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << c.visual << c.audial);
    gen.radio1Click();
    gen.radio1Click();
    if (c.mode == 3) gen.radio3Click();
    gen.radio[9]->Tag = 1;
    gen.check[1]->Tag = 1;
    gen.check[2]->Tag = 1;
    f.PulsForm->Mp1.Close();
    f.PulsForm->Mp1.SetFileName({});
    gen.button5Click();
    text.TimeTimer();
    QTest::keyClick(&text, Qt::Key_Escape);
    ASSERT_TRUE(text.Minimised);
    gen.check[2]->Tag = c.visual ? 1 : 0;
    gen.check[1]->Tag = c.audial ? 1 : 0;
    platform.restoredWindows.clear();
    f.LogoForm->TrayCallback();
    EXPECT_EQ(platform.restoredWindows, std::vector<QWidget*>{&text});
    EXPECT_TRUE(text.Time.isActive());
    EXPECT_TRUE(text.TextTimer.isActive());
    EXPECT_EQ(text.LampTimer.isActive(), c.lamp);
    EXPECT_TRUE(text.DXDraw1->TimerEnabled());
    EXPECT_EQ(text.SessionTime, 1000) << "the session goes on where it stopped";
    EXPECT_EQ(text.PausePic, DrawReady(Picture("Textures\\pause.png")));
    // The pulse player plays only where the options allow, and only a file it already has.
    bool playing = false;
    if (f.PulsForm->Mp1.IsOpen()) {
      const qint64 at = f.PulsForm->Mp1.Position();
      QTest::qWait(120);
      playing = f.PulsForm->Mp1.Position() != at;
    }
    EXPECT_EQ(playing, c.pulse);
    text.DXDraw1MouseDown(Qt::LeftButton, 920, 20);  // stop
  }
  // Minimised, then restored by the window manager: resumed as by the tray.
  gen.button5Click();
  text.DXDraw1MouseDown(Qt::LeftButton, 830, 10);
  EXPECT_FALSE(text.DXDraw1->TimerEnabled()) << "no frames while minimised";
  text.showMinimized();
  text.showFullScreen();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !text.Minimised; }, 1000));
  EXPECT_TRUE(text.Time.isActive());
  EXPECT_TRUE(text.DXDraw1->TimerEnabled());
  text.DXDraw1MouseDown(Qt::LeftButton, 920, 20);
  // A session that was stopped is not resumed: the application just comes back.
  const int restored = platform.restored;
  f.LogoForm->TrayCallback();
  EXPECT_EQ(platform.restored, restored + 1);
  EXPECT_FALSE(text.Time.isActive());
}

}  // namespace
