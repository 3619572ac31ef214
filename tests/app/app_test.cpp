// Start-up, settings round trip, splash, intro and the main panel's window.
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/intro_overlays.h"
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
#include "sessions/text_form.h"
#include "settings/ini_file.h"
#include "support/test_env.h"

namespace {
using namespace std::string_literals;

// What the first exit writes, in the order the windows are destroyed.
const char* const kFirstRunConfig =
    "[FORMPOS]\n"
    "Gen_X=568\nGen_Y=0\n"
    "Osci_X=0\nOsci_Y=126\nOsciTime_X=0\nOsciTime_Y=393\nGipn_X=0\nGipn_Y=628\nAmp_X=379\nAmp_Y=436\n"
    "Puls_X=189\nPuls_Y=488\nFreq_X=379\nFreq_Y=262\nTimer_X=379\nTimer_Y=126\nFreqEq_X=189\nFreqEq_Y=126\n"
    "Plan_X=998\nPlan_Y=126\nManMode_X=0\nManMode_Y=0\n"
    "[OPTIONS]\n"
    "Radio6=1\nRadio7=0\nRadio8=0\nRadio9=0\nCheck1=1\nCheck2=1\nCheck3=1\nCheck4=1\nCheck5=0\n"
    "Label3=250\nLabel2=27\nOsciType=2\nOsciTimeType=2\nRelaxSwitch=0\nAmplitude=4\nPulseType=1\n"
    "Frequency=14\nPlanOn=0\nPlan=Дрейф ко сну\n"
    "[TEXTSTYLE]\n"
    "TextFone=14611189\nTextColor=8421504\nTextSize=28\nTextName=Times New Roman\nTextStyle=1\n"
    "[MUSAMBIENT]\n"
    "Musamb=1\n";

// No settings are stored beforehand, so the values checked are the built-in defaults. The final
// comparison takes the whole file, so a missing key, an extra key or a changed order fails it too.
TEST(FirstRun, DefaultsThenEveryKeyWrittenAtExit) {
  TestProgram program;
  program.Create();
  Forms& f = *program.forms;
  // The text after << is evaluated only when the check fails, so messages[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(program.platform.messages.empty()) << program.platform.messages[0].toStdString();
  EXPECT_EQ(f.ManModeForm->pos(), QPoint(0, 0));
  // The instrument panels first open where the manual-mode panel's reset puts
  // them: none covers that panel and its reset button.
  for (QWidget* panel : std::initializer_list<QWidget*>{f.ManModeForm, f.FreqEqForm, f.TimerForm, f.AmpForm, f.FreqForm,
                                                        f.GipnForm, f.PulsForm, f.OsciForm, f.OsciTimeForm}) {
    SCOPED_TRACE(panel->objectName().toStdString());
    // The manual-mode panel is in the list for the hidden check alone; it would always intersect
    // itself.
    if (panel != f.ManModeForm) {
      EXPECT_FALSE(panel->geometry().intersects(f.ManModeForm->geometry()));
    }
    EXPECT_TRUE(panel->isHidden());
  }
  EXPECT_EQ(f.GenBlockForm->pos(), QPoint(568, 0));
  EXPECT_EQ(f.GenBlockForm->size(), QSize(430, 839));
  // Both overlays have to lie exactly over the main panel, since the intro fades them in at its
  // place before the panel itself appears.
  EXPECT_EQ(f.GenBlockForm_0->pos(), QPoint(568, 0));
  EXPECT_EQ(f.GenBlockForm_1->pos(), QPoint(568, 0));
  EXPECT_EQ(f.FreqEqForm->Frequency, 14);
  EXPECT_EQ(f.AmpForm->Amplitude, 4);
  EXPECT_EQ(f.PulsForm->PulseType, 1);
  EXPECT_EQ(f.OsciTimeForm->OsciTimeType, 2);
  EXPECT_EQ(f.TimerForm->Minutes, 27);
  EXPECT_EQ(f.PendulumForm->PendulumObject, "Pocket_watch");
  EXPECT_EQ(f.LogoForm->check1->Tag, 1);
  EXPECT_EQ(f.LogoForm->Alpha.Value(), 0);
  EXPECT_EQ(f.LogoForm->Timer1.interval(), 95);
  EXPECT_FALSE(f.LogoForm->DebugMode);
  EXPECT_EQ(f.GenBlockForm->Label1->font().pixelSize(), 37);
  EXPECT_TRUE(f.GenBlockForm->Label1->font().bold());
  // The settings are written while the windows are destroyed, so the file can be compared only
  // after this call.
  program.Destroy();
  EXPECT_EQ(program.dir.ReadConfig(), kFirstRunConfig);
}

// Section and key names are stored here in other letter cases than the program writes, and the
// numbers in unusual forms, to show that reading accepts both and that saving disturbs nothing it
// does not own.
TEST(Settings, StoredValuesComeBackAndForeignLinesSurvive) {
  TestProgram program;
  program.dir.WriteConfig(
      "; a comment the program does not know\n"
      "[options]\nfrequency=0x1E\nAmplitude=11\nLabel2=05\nRADIO6=0\nRadio8=1\nSomethingElse=keep me\n"
      "[Textstyle]\nTextStyle=6\nTextSize=40\n"
      "[FORMPOS]\nGen_X=100\nGen_Y=50\nAmp_X=379\n"
      "[MUSAMBIENT]\nMusamb=2\n"
      "[Other]\nx=1\n");
  program.Create();
  Forms& f = *program.forms;
  // The stored 0x1E is hexadecimal: 16 + 14 = 30.
  EXPECT_EQ(f.FreqEqForm->Frequency, 30);
  EXPECT_EQ(f.AmpForm->Amplitude, 11);
  EXPECT_EQ(f.TimerForm->Minutes, 5);
  // The label shows the stored text with its leading zero, while the timer above works with the
  // number 5.
  EXPECT_EQ(f.GenBlockForm->Label2->text(), "05");
  EXPECT_EQ(f.GenBlockForm->radio[6]->Tag, 0);
  EXPECT_EQ(f.GenBlockForm->radio[8]->Tag, 1);
  EXPECT_EQ(f.GenBlockForm->pos(), QPoint(100, 50));
  EXPECT_EQ(f.AmpForm->pos(), QPoint(379, 436)) << "the missing Amp_Y is its first place";
  EXPECT_EQ(f.LogoForm->check1->Tag, 1) << "Musamb=2 counts as on";
  const QFont font = f.GenBlockForm->Label1->font();
  // Code 6 stands for underline with strike-out, neither bold nor italic; the StyleCodes test pins
  // the same pair.
  EXPECT_TRUE(!font.bold() && !font.italic() && font.underline() && font.strikeOut());
  program.Destroy();
  const std::string text = program.dir.ReadConfig();
  // The frequency key keeps the lower case of the file but gets its value in decimal, and Musamb,
  // stored as 2, comes back as 1. The other lines return as they were.
  for (const char* kept : {"; a comment the program does not know\n", "SomethingElse=keep me\n", "[Other]\nx=1\n",
                           "frequency=30\n", "TextStyle=6\n", "TextSize=40\n", "Label2=05\n", "Musamb=1\n"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << "\nin:\n" << text;
}

// Mixes bytes that are not UTF-8, a line of 10000 characters, and values that are empty, not
// numeric or out of range. Each value must fall back to its default without a message box.
TEST(Settings, JunkValuesReadAsDefaults) {
  TestProgram program;
  std::string junk(10000, 'z');
  program.dir.WriteConfig("\x01\x02\xff binary\n" + junk + "\n[OPTIONS]\nFrequency=abc\nAmplitude=\nTextStyle=16\n"
                          "[MUSAMBIENT]\nMusamb=yes\n[TEXTSTYLE]\nTextStyle=-1\n");
  program.Create();
  Forms& f = *program.forms;
  EXPECT_TRUE(program.platform.messages.empty());
  EXPECT_EQ(f.FreqEqForm->Frequency, 14);
  EXPECT_EQ(f.AmpForm->Amplitude, 4);
  EXPECT_EQ(f.LogoForm->check1->Tag, 1);
  EXPECT_TRUE(f.GenBlockForm->Label1->font().bold()) << "an unknown style code leaves the sample bold";
  program.Destroy();
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // file still begins with the junk, byte for byte.
  EXPECT_EQ(program.dir.ReadConfig().rfind("\x01\x02\xff binary\n" + junk + "\n", 0), 0u);
}

// Without music the fade starts at 135 instead of 0 and ticks every 60 ms instead of 95.
TEST(Settings, MusicOffStartsTheSplashAt135) {
  TestProgram program;
  program.dir.WriteConfig("[MUSAMBIENT]\nMusamb=0\n");
  program.Create();
  TLogoForm& logo = *program.forms->LogoForm;
  EXPECT_EQ(logo.Alpha.Value(), 135);
  EXPECT_EQ(logo.Timer1.interval(), 60);
  EXPECT_EQ(logo.check1->Tag, 0);
  // The click turns music back on in memory; the file must show it after the exit.
  logo.check1Click();
  EXPECT_EQ(logo.check1->Tag, 1);
  program.Destroy();
  EXPECT_NE(program.dir.ReadConfig().find("Musamb=1"), std::string::npos);
}

TEST(Settings, Label2NotANumberIsReportedAndTheOptionsStillRead) {
  // A NUL byte in the value is no end of the box's text.
  for (const std::string& value : {"<b>abc</b>"s, "12\0x"s}) {
    TestProgram program;
    program.dir.WriteConfig("[OPTIONS]\nLabel2=" + value +
                            "\nRadio6=0\nRadio7=1\nCheck2=0\nCheck5=1\n[TEXTSTYLE]\nTextSize=40\n");
    Forms& f = *program.forms;
    // The box's event loop runs the splash's timer, which shows the intro's windows.
    program.platform.whileBoxOpen = [&f] { EXPECT_NE(f.TextForm, nullptr) << "box shown before every form exists"; };
    program.Create();
    const QString stored = QString::fromStdString(value);
    // An assertion that stops the test, because the next line indexes the first message. Exactly
    // one box is allowed, although the bad value is used by more than one check here.
    ASSERT_EQ(program.platform.messages.size(), 1u);
    EXPECT_EQ(program.platform.messages[0], "'" + stored + "' is not a valid integer value");
    EXPECT_EQ(f.GenBlockForm->Label2->text(), stored);
    EXPECT_EQ(f.GenBlockForm->Label2->textFormat(), Qt::PlainText) << "shown as stored, not as markup";
    EXPECT_EQ(f.GenBlockForm->radio[7]->Tag, 1) << "the options after the length are still read";
    EXPECT_EQ(f.GenBlockForm->check[5]->Tag, 1);
    EXPECT_EQ(f.GenBlockForm->Label1Font.size, 40);
    EXPECT_EQ(f.FreqEqForm->Frequency, 14) << "later windows are still created";
    program.Destroy();
    const std::string ini = program.dir.ReadConfig();
    // The bad value itself is written back unchanged, not replaced by a default, so the user can
    // still find and mend it.
    for (const std::string& kept : {"Radio6=0"s, "Radio7=1"s, "Check2=0"s, "Check5=1"s, "TextSize=40"s, "Label2=" + value})
      EXPECT_NE(ini.find(kept), std::string::npos) << kept << " lost";
  }
}

// Trigger appears under both protocols with opposite results: it resumes only over D-Bus, where a
// double click is not what the test expects to wait for.
TEST(Tray, ResumeGestureFollowsTheTraysProtocol) {
  struct Case {
    QSystemTrayIcon::ActivationReason why;
    bool overDBus, resumes;
  };
  const Case cases[] = {{QSystemTrayIcon::DoubleClick, false, true}, {QSystemTrayIcon::Trigger, false, false},
                        {QSystemTrayIcon::Context, false, false},    {QSystemTrayIcon::Trigger, true, true},
                        {QSystemTrayIcon::MiddleClick, true, false}, {QSystemTrayIcon::Context, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsTrayResumeGesture(c.why, c.overDBus), c.resumes) << c.why << " " << c.overDBus;
}

// The tray icon is a minimised session's way back, so it is there for the
// whole run: a picture that cannot be read gives way to the program's own copy
// of the same icon, for the tray and for every window.
TEST(Tray, BuiltInIconWhenThePictureCannotBeRead) {
  // The first pass has no picture file at all, the second has one whose content is no image.
  for (const bool missing : {true, false}) {
    // The application's icon outlives a TestProgram, and a window without its own icon reports
    // that one. Left over from an earlier pass, it would let the window checks below succeed by
    // themselves.
    QApplication::setWindowIcon(QIcon());
    TestProgram program;
    // Read before the file is removed, as this is the only copy the tray's icon can be compared
    // with.
    const QImage picture(QString::fromStdString((program.dir.path() / "Textures/icon.png").string()));
    ASSERT_FALSE(picture.isNull());
    program.dir.Remove("Textures/icon.png");
    if (!missing) {
      std::ofstream out(program.dir.path() / "Textures/icon.png", std::ios::binary);
      out << "not a picture";
    }
    program.Create();
    Forms& f = *program.forms;
    EXPECT_TRUE(program.platform.messages.empty()) << program.platform.messages[0].toStdString();
    ASSERT_NE(f.LogoForm->Tray, nullptr) << "missing: " << missing;
    // Both images are brought to one pixel format, so that a difference in storage does not count
    // as a difference in the picture.
    EXPECT_EQ(f.LogoForm->Tray->icon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32),
              picture.convertToFormat(QImage::Format_ARGB32));
    for (QWidget* window : std::initializer_list<QWidget*>{f.LogoForm, f.GenBlockForm, f.TextForm})
      EXPECT_FALSE(window->windowIcon().isNull()) << window->objectName().toStdString();
    program.Destroy();
  }
}

TEST(Settings, AMissingPanelPictureLosesNoStoredValue) {
  // Each stored value differs from its default (9 against 4, 20 against 14, 1 against 0, 4 against
  // 2, 3 against 1), so a default written over a stored value would show.
  TestProgram program;
  program.dir.Remove("Textures/Amp");
  program.dir.WriteConfig("[OPTIONS]\nAmplitude=9\nFrequency=20\nRelaxSwitch=1\nOsciTimeType=4\nPulseType=3\n");
  program.Create();
  // Checked first, because the loop below would pass without looking at anything if no message had
  // come.
  ASSERT_FALSE(program.platform.messages.empty());
  for (const QString& m : program.platform.messages) EXPECT_NE(m.indexOf("/Textures/Amp/"), -1) << m.toStdString();
  program.Destroy();
  const std::string stored = program.dir.ReadConfig();
  for (const char* line : {"Amplitude=9\n", "Frequency=20\n", "RelaxSwitch=1\n", "OsciTimeType=4\n", "PulseType=3\n"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << " lost:\n" << stored;
}

TEST(Settings, ARefusedWriteIsReportedOnceAtExit) {
  // A folder where the file should be (readable as nothing, writable never),
  // and a file the user made read-only in a folder the program may write.
  for (const bool readOnlyFile : {false, true}) {
    TestProgram program;
    const std::string text = "[OPTIONS]\nFrequency=20\n; mine\n";
    if (readOnlyFile) {
      program.dir.WriteConfig(text);
      // Read permission stays, so the stored settings can still be loaded and only the write at
      // exit is refused.
      std::filesystem::permissions(program.dir.config(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
    } else {
      std::filesystem::create_directory(program.dir.config());
    }
    program.Create();
    // A box's event loop runs timers (the intro's fades here): no form may be
    // half taken down while one is open.
    program.forms->GenBlockForm->Timer1.start();
    // Set after Create, so it watches the boxes of the exit. The short wait runs the event loop,
    // giving timers of any form still alive the chance to fire.
    program.platform.whileBoxOpen = [&program] {
      EXPECT_EQ(program.forms->GenBlockForm, nullptr) << "box shown while forms were being destroyed";
      QTest::qWait(30);
    };
    program.Destroy();
    const QString expected =
        QStringLiteral("Unable to write to %1").arg(QString::fromStdString(program.dir.config().string()));
    // Twelve windows write their keys, and each is refused the same way.
    EXPECT_EQ(program.platform.messages, std::vector<QString>{expected}) << "read-only file: " << readOnlyFile;
    if (readOnlyFile) {
      // A program that put a new file in place of the read-only one would get past the permission;
      // the unchanged text and the unchanged mode together rule that out.
      EXPECT_EQ(program.dir.ReadConfig(), text);
      EXPECT_EQ(std::filesystem::status(program.dir.config()).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                    std::filesystem::perms::others_read);
    }
  }
}

// The session manager's save before a logout: every window's keys are written
// and the program goes on as it was, should the logout be cancelled.
TEST(Settings, WrittenForTheSessionWithTheWindowsKept) {
  // Starts with music off, so that the click below changes a value that must then reach the file
  // without any window being destroyed.
  TestProgram program;
  program.dir.WriteConfig("[MUSAMBIENT]\nMusamb=0\n");
  program.Create();
  Forms& f = *program.forms;
  f.GenBlockForm->SetLabel3(QStringLiteral("321"));
  f.LogoForm->check1Click();
  EXPECT_TRUE(f.WriteSettings().empty());
  const std::string stored = program.dir.ReadConfig();
  // Positions are looked for by key alone; the changed values and the default frequency are
  // compared in full.
  for (const char* line : {"Label3=321\n", "Musamb=1\n", "Gen_X=", "Amp_X=", "Frequency=14\n"})
    EXPECT_NE(stored.find(line), std::string::npos) << line << " not written:\n" << stored;
  EXPECT_NE(f.LogoForm->IniFile, nullptr) << "the settings stay open";
  // A missing tray icon is accepted only where the desktop offers no tray.
  EXPECT_TRUE(f.LogoForm->Tray != nullptr || !QSystemTrayIcon::isSystemTrayAvailable());
  // Refused: the text once, for the caller to show or log.
  std::filesystem::permissions(program.dir.config(), std::filesystem::perms::owner_read);
  // The whole list is compared, so the many keys refused for the same reason must give one text.
  const std::vector<QString> errors = f.WriteSettings();
  EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Unable to write to %1").arg(
                        QString::fromStdString(program.dir.config().string()))});
  EXPECT_TRUE(program.platform.messages.empty()) << "no box of its own";
  std::filesystem::permissions(program.dir.config(), std::filesystem::perms::owner_all);
}

// Edited by hand while the program runs: what the program does not write
// stays byte for byte, what it writes carries its values.
TEST(Settings, AFileEditedDuringTheRunKeepsTheEdits) {
  // The window moves in memory first and the file is replaced afterwards, so Gen_X is 1 in the
  // file and 700 in the program when the exit writes.
  TestProgram program;
  program.Create();
  program.forms->GenBlockForm->move(700, 20);
  const std::string edited =
      "; notes of mine\r\n[Mine]\r\nA = 1 \r\n[OPTIONS]\r\nUnknown=x\r\n[FORMPOS]\r\nGen_X=1\r\n";
  program.dir.WriteConfig(edited);
  program.Destroy();
  const std::string text = program.dir.ReadConfig();
  // The start of the file must match exactly, including the spaces around the equals sign and the
  // CR LF line ends.
  EXPECT_EQ(text.rfind("; notes of mine\r\n[Mine]\r\nA = 1 \r\n[OPTIONS]\r\nUnknown=x\r\n", 0), 0u) << text;
  // Gen_X is updated where it stood, and Gen_Y, which the edited file lacked, follows it with the
  // file's own line ends.
  EXPECT_NE(text.find("[FORMPOS]\r\nGen_X=700\r\nGen_Y=20\r\n"), std::string::npos) << text;
  std::string every = kFirstRunConfig;
  every.replace(every.find("Gen_X=568\nGen_Y=0"), 18, "Gen_X=700\nGen_Y=20");
  // Drops everything up to the first oscilloscope key, as the main panel's position has just been
  // checked.
  every.erase(0, every.find("Osci_X"));
  // Takes the expected keys one by one, since their place in an edited file may differ from a
  // fresh one. Section headings are skipped, and front() relies on the list having no empty line.
  for (std::size_t at = 0, end; (end = every.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = every.substr(at, end - at);
    if (line.front() != '[') {
      EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line << " lost:\n" << text;
    }
  }
}

TEST(Settings, HiddenPanelStillWritesItsPosition) {
  TestProgram program;
  program.Create();
  // The move happens while the panel is hidden, and it is still hidden when the exit saves its
  // position.
  program.forms->AmpForm->MoveTo(379, 436);
  EXPECT_TRUE(program.forms->AmpForm->isHidden());
  program.Destroy();
  const std::string text = program.dir.ReadConfig();
  EXPECT_NE(text.find("Amp_X=379\nAmp_Y=436\n"), std::string::npos);
}

// The option must be a whole argument with exactly one dash; only its letter case is free. The
// near misses share one case, so a match on any of them fails it.
TEST(CommandLine, DebugModeInAnyCaseAnywhere) {
  struct Case {
    QStringList args;
    bool debug;
  };
  const Case cases[] = {
      {{"orvanta"}, false},
      {{"orvanta", "-debugmode"}, true},
      {{"orvanta", "x", "-DEBUGMODE"}, true},
      {{"orvanta", "-DebugMode", "y"}, true},
      {{"orvanta", "debugmode", "--debugmode", "-debug"}, false},
      {{"-debugmode"}, false},  // the program's own name is no option
  };
  for (const auto& c : cases) EXPECT_EQ(HasDebugModeOption(c.args), c.debug) << c.args.join(' ').toStdString();
}

// Start or the test itself must fill program before TicksToHandOver is called. Tests that need the
// moment between the splash and the other windows build it themselves and call CreateAll with
// their own function.
class Splash : public ::testing::Test {
 protected:
  void Start(const std::string& config, QStringList args = {"orvanta"}) {
    program = std::make_unique<TestProgram>(args);
    program->dir.WriteConfig(config);
    program->Create();
  }
  // Ticks until the hand-over, which is the tick that pauses.
  int TicksToHandOver() {
    // The handler is called directly, so the count does not depend on real time. The limit turns a
    // splash that never hands over into a result of -1 instead of an endless loop.
    TLogoForm& logo = *program->forms->LogoForm;
    for (int tick = 1; tick < 1000; ++tick) {
      logo.Timer1Timer();
      if (!program->platform.sleeps.empty()) return tick;
    }
    return -1;
  }
  std::unique_ptr<TestProgram> program;
};

// The fade goes from 0 to 255, one step for each of 255 ticks, and the tick after that hands over:
// 256.
TEST_F(Splash, WithMusicFadesFromZeroAndHandsOverOnTick256) {
  Start("");
  EXPECT_EQ(TicksToHandOver(), 256);
  Forms& f = *program->forms;
  EXPECT_EQ(program->platform.sleeps, std::vector<int>{3000});
  EXPECT_EQ(f.LogoForm->Alpha.Value(), 255);
  EXPECT_FALSE(f.LogoForm->Timer1.isActive());
  EXPECT_TRUE(f.LogoForm->isHidden());
  EXPECT_TRUE(f.LogoForm->Image2->isHidden());
  EXPECT_FALSE(f.GenBlockForm_0->isHidden());
  EXPECT_FALSE(f.GenBlockForm_1->isHidden());
  EXPECT_TRUE(f.GenBlockForm_1->Timer1.isActive());
  EXPECT_EQ(f.GenBlockForm_1->Alpha.Value(), 0);
  EXPECT_TRUE(f.GenBlockForm->isHidden());
}

// From 135 to 255 are 120 fading ticks; the 121st is the one that hands over.
TEST_F(Splash, WithoutMusicHandsOverAfter120Ticks) {
  Start("[MUSAMBIENT]\nMusamb=0\n");
  EXPECT_EQ(TicksToHandOver(), 121);
}

TEST_F(Splash, DebugModeShowsItsLabelAndHandsOverAtOnce) {
  Start("", {"orvanta", "-DEBUGMODE"});
  EXPECT_TRUE(program->forms->LogoForm->DebugMode);
  EXPECT_EQ(TicksToHandOver(), 1);
  // In a normal run this image is hidden after the hand-over, as the music test checks.
  EXPECT_FALSE(program->forms->LogoForm->Image2->isHidden());
}

TEST_F(Splash, DrawnBeforeTheOtherWindowsAreMadeWithNoTimerRunMeanwhile) {
  program = std::make_unique<TestProgram>(QStringList{"orvanta", "-debugmode"});
  Forms& f = *program->forms;
  int paints = 0;
  // Both start at the value that fails, so the checks below also notice if the function given to
  // CreateAll is never called.
  bool drawn = false, othersMade = true;
  f.CreateAll([&] {
    class CountPaints : public QObject {
     public:
      CountPaints(QObject* parent, int& n) : QObject(parent), n_(n) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++n_;
        // Returning false lets the paint event go on to the splash, which is counted but not
        // disturbed.
        return false;
      }
      int& n_;
    };
    f.LogoForm->installEventFilter(new CountPaints(f.LogoForm, paints));
    // The splash's timer is overdue here; in debug mode its first tick hands
    // over to windows that do not exist yet.
    QTest::qSleep(2 * f.LogoForm->Timer1.interval());
    drawn = ShowAndDraw(f.LogoForm, std::chrono::seconds(5));
    othersMade = f.ManModeForm != nullptr;
  });
  f.ShowStartErrors();
  EXPECT_TRUE(drawn);
  EXPECT_GT(paints, 0);
  EXPECT_FALSE(othersMade);
  EXPECT_TRUE(program->platform.sleeps.empty()) << "the splash's tick ran during start-up";
  EXPECT_FALSE(f.LogoForm->isHidden());
  // Once every window exists the overdue tick runs: the hand-over.
  for (int i = 0; i < 100 && program->platform.sleeps.empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(program->platform.sleeps, std::vector<int>{3000});
  EXPECT_FALSE(f.GenBlockForm_0->isHidden());
}

TEST_F(Splash, ClosedWhileTheOtherWindowsAreMadeEndsTheProgram) {
  program = std::make_unique<TestProgram>();
  Forms& f = *program->forms;
  f.CreateAll([&] {
    // A failed assertion here leaves only the inner function; the test goes on to the loop below.
    ASSERT_TRUE(ShowAndDraw(f.LogoForm, std::chrono::seconds(5)));
    f.LogoForm->close();  // as the window manager's close, handled while the splash is drawn
  });
  f.ShowStartErrors();
  // Were the quit lost, the loop would run until this ends it.
  QTimer lost;
  lost.setSingleShot(true);
  // The code 99 tells this rescue apart from a normal end, which returns 0.
  QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  lost.start(2000);
  EXPECT_EQ(f.Run(), 0);
}

TEST_F(Splash, IntroFadesCoverThenPanelThenHidesTheOverlays) {
  Start("", {"orvanta", "-debugmode"});
  ASSERT_EQ(TicksToHandOver(), 1);
  Forms& f = *program->forms;
  // Going from 0 to 255 in 51 ticks makes 5 a tick. The cover is then opaque, but the panel waits
  // for the next tick.
  for (int i = 0; i < 51; ++i) f.GenBlockForm_1->Timer1Timer();
  EXPECT_EQ(f.GenBlockForm_1->Alpha.Value(), 255);
  EXPECT_TRUE(f.GenBlockForm->isHidden());
  f.GenBlockForm_1->Timer1Timer();
  EXPECT_FALSE(f.GenBlockForm_1->Timer1.isActive());
  EXPECT_FALSE(f.GenBlockForm->isHidden());
  EXPECT_EQ(f.GenBlockForm->Alpha.Value(), 0);
  EXPECT_TRUE(f.GenBlockForm->Timer1.isActive());
  // The panel fades in by the same 51 ticks, and the overlays stay behind it until the tick after
  // the last step, so nothing underneath shows through meanwhile.
  for (int i = 0; i < 51; ++i) f.GenBlockForm->Timer1Timer();
  EXPECT_FALSE(f.GenBlockForm_0->isHidden());
  f.GenBlockForm->Timer1Timer();
  EXPECT_FALSE(f.GenBlockForm->Timer1.isActive());
  EXPECT_TRUE(f.GenBlockForm_0->isHidden());
  EXPECT_TRUE(f.GenBlockForm_1->isHidden());
  EXPECT_FALSE(f.GenBlockForm->isHidden());
}

TEST(FitToScreen, ScalesByScreenHeightBelow1280x1024) {
  struct Case {
    QRect screen;
    QSize panel;
    QRect radio1;
    QRect close;
  };
  // Sizes are multiplied by height / 1024 and cut to whole pixels. At 1024x768 the factor is 0.75:
  // 430 becomes 322.5, so 322. At 1024x1280 the width alone is too small, and the factor of 1.25
  // enlarges the panel to 537x1048.
  const Case cases[] = {
      {{0, 0, 1280, 1024}, {430, 839}, {212, 110, 18, 18}, {402, 10, 16, 16}},
      {{0, 0, 1920, 1200}, {430, 839}, {212, 110, 18, 18}, {402, 10, 16, 16}},
      {{0, 0, 1024, 768}, {322, 629}, {159, 82, 13, 13}, {301, 7, 12, 12}},
      {{0, 0, 1024, 1280}, {537, 1048}, {265, 137, 22, 22}, {502, 12, 20, 20}},
  };
  for (const auto& c : cases) {
    TestProgram program({"orvanta"}, c.screen);
    program.Create();
    Forms& f = *program.forms;
    EXPECT_EQ(f.GenBlockForm->size(), c.panel) << c.screen.width() << "x" << c.screen.height();
    EXPECT_EQ(f.GenBlockForm->radio[1]->geometry(), c.radio1);
    EXPECT_EQ(f.GenBlockForm->Image19->geometry(), c.close);
    EXPECT_EQ(f.GenBlockForm_0->size(), c.panel);
    EXPECT_EQ(f.GenBlockForm_1->size(), c.panel);
    EXPECT_EQ(f.GenBlockForm->Label1->font().pixelSize(), 37) << "the sample keeps the session's font size";
  }
}

TEST(MainPanel, BackgroundAndDirectionFollowTheHour) {
  struct Case {
    int hour, minute;
    const char* picture;
    bool sleep;
  };
  // The direction changes at 7:00 and 20:00 while the picture stays the same across both moments,
  // so the two must be decided separately.
  const Case cases[] = {{6, 59, "Textures\\Gen\\6.png", true}, {7, 0, "Textures\\Gen\\6.png", false},
                        {19, 59, "Textures\\Gen\\2.png", false}, {20, 0, "Textures\\Gen\\2.png", true},
                        {21, 0, "Textures\\Gen\\3.png", true},  {0, 0, "Textures\\Gen\\1.png", true},
                        {12, 0, "Textures\\Gen\\5.png", false}, {16, 0, "Textures\\Gen\\4.png", false}};
  for (const auto& c : cases) {
    TestProgram program;
    // The clock is set before the windows are created, because the picture and direction are
    // checked right after.
    program.platform.now = QDateTime(QDate(2026, 12, 14), QTime(c.hour, c.minute));
    program.Create();
    TGenBlockForm& gen = *program.forms->GenBlockForm;
    EXPECT_EQ(gen.Image1->Picture(), LoadPicture(program.ctx, c.picture)) << c.hour;
    EXPECT_EQ(gen.radio[4]->Tag, c.sleep ? 1 : 0) << c.hour << ":" << c.minute;
    EXPECT_EQ(gen.radio[5]->Tag, c.sleep ? 0 : 1);
  }
}

TEST(MainPanel, DragCarriesTheOverlaysAndButtonsCloseAndMinimise) {
  TestProgram program;
  program.Create();
  Forms& f = *program.forms;
  TGenBlockForm& gen = *f.GenBlockForm;
  gen.show();
  QTest::mousePress(gen.Image1, Qt::LeftButton, {}, QPoint(100, 300));
  // The new position is the cursor less the pressed point: 700 - 100 = 600 and 320 - 300 = 20. The
  // point in the move event does not agree with that, so a panel following it would fail.
  program.platform.cursor = QPoint(700, 320);
  QTest::mouseMove(gen.Image1, QPoint(101, 301));
  EXPECT_EQ(gen.pos(), QPoint(600, 20));
  EXPECT_EQ(f.GenBlockForm_0->pos(), QPoint(600, 20));
  EXPECT_EQ(f.GenBlockForm_1->pos(), QPoint(600, 20));
  QTest::mouseRelease(gen.Image1, Qt::LeftButton, {}, QPoint(101, 301));

  // Hover look goes when the pointer is back over the background.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&gen));
  Mouse mouse(&gen);
  // This point lies inside the close button, which covers 16 by 16 pixels from (402, 10).
  mouse.Move({405, 13});
  EXPECT_EQ(gen.Image19->Tag, 1);
  mouse.Move({50, 50});
  EXPECT_EQ(gen.Image19->Tag, 0);

  mouse.Press({390, 15});
  // Tag is 2 while the button is held, 1 under the pointer and 0 otherwise.
  EXPECT_EQ(gen.Image20->Tag, 2);
  mouse.Release();
  EXPECT_EQ(program.platform.minimized, 1);
  EXPECT_FALSE(f.LogoForm->Closed);
  // Released outside the button: the program still ends.
  mouse.Press({405, 13});
  mouse.Move({300, 300});
  mouse.Release();
  EXPECT_TRUE(f.LogoForm->Closed);
}

TEST(StyleCodes, EveryCombinationRoundTrips) {
  std::set<int> seen;
  for (int code = 0; code < 16; ++code) {
    auto style = StyleFromCode(code);
    // Stops the test on an empty result, which the next line would dereference.
    ASSERT_TRUE(style);
    EXPECT_EQ(StyleCode(*style), code);
    // Packs the four flags into one number, so 16 different entries prove that no two codes share
    // a style.
    seen.insert(style->bold | style->italic << 1 | style->underline << 2 | style->strikeOut << 3);
  }
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_FALSE(StyleFromCode(16));
  EXPECT_FALSE(StyleFromCode(-1));
  // Fixes one code by its value; a round trip alone would also pass if the codes were consistently
  // renumbered.
  EXPECT_EQ(StyleCode({false, false, true, true}), 6);
}

}  // namespace
