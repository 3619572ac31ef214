// Each resource folder taken away in turn: the windows and sessions that use
// it say which file is missing (or beep, for a click), the program goes on
// through its intro, panels and both sessions, and its exit still writes
// every setting.
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>
#include <string>

#include "app/intro_overlays.h"
#include "app/logo_form.h"
#include "mainpanel/gen_block_form.h"
#include "panels/gipn_form.h"
#include "panels/man_mode_form.h"
#include "panels/osci_form.h"
#include "panels/osci_time_form.h"
#include "panels/puls_form.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "skin/context.h"
#include "support/test_env.h"

namespace {

// What a first run writes: the keys every exit must leave in the file.
std::set<std::string> KeysIn(const std::string& text) {
  // Each line with an "=" gives the text before its first "=", and section headers are dropped.
  // "[OPTIONS]\nCheck5=0\n" yields just {"Check5"}, so a key that stands in two sections counts
  // once.
  std::set<std::string> keys;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline ends at the text's end; start then lands one past the size,
    // which stops the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // line[0] is read only after an "=" was found, so an empty line never gets that far.
    if (const std::size_t eq = line.find('='); eq != std::string::npos && line[0] != '[') keys.insert(line.substr(0, eq));
    start = end + 1;
  }
  return keys;
}

// Handlers run as the event loop runs them: an error becomes a message box.
#define RUN(statement) Guard(f.ctx.platform, [&] { statement; })

// Ticks the timers by hand, one form after another: the logo until the platform records a sleep,
// then each GenBlock form until its timer stops. The caps of 400 and 60 ticks end a loop whose
// condition is never met, so a failure cannot hang the test.
void RunIntro(Forms& f, FakePlatform& platform) {
  for (int i = 0; i < 400 && platform.sleeps.empty(); ++i) RUN(f.LogoForm->Timer1Timer());
  for (int i = 0; i < 60 && f.GenBlockForm_1->Timer1.isActive(); ++i) RUN(f.GenBlockForm_1->Timer1Timer());
  for (int i = 0; i < 60 && f.GenBlockForm->Timer1.isActive(); ++i) RUN(f.GenBlockForm->Timer1Timer());
}

void UsePanels(Forms& f, FakePlatform& platform) {
  TGenBlockForm& gen = *f.GenBlockForm;
  RUN(gen.radio2Click());  // manual mode: the switchboard
  for (int i = 0; i < 8; ++i) RUN(f.ManModeForm->SwitchClick(i));
  for (int i = 1; i <= 5; ++i) RUN(gen.CheckClick(i));
  // Grabbing a window renders it, which runs its paint code without a real screen update; the
  // image itself is thrown away.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) (void)w->grab();
  RUN(f.PulsForm->Image1MouseDown(f.PulsForm->Image1, 90, 70));
  RUN(f.PulsForm->DefaultButMouseDown(Qt::LeftButton));
  RUN(f.PulsForm->DefaultButMouseUp(Qt::LeftButton));
  RUN(f.OsciForm->Image1MouseDown(Qt::LeftButton, 95, 70));
  platform.okAnswers.push_back(true);
  RUN(f.GipnForm->Image1MouseDown(Qt::LeftButton, 30, 100));
  RUN(f.ManModeForm->DefaultButMouseDown());
  RUN(gen.radio1Click());
}

// Calls the timer handlers directly instead of waiting for them. Each call has its own RUN, so an
// error in one handler does not skip the others in that round.
void RunTextSession(Forms& f) {
  TTextForm& text = *f.TextForm;
  RUN(text.PrepareSurface());
  RUN(text.StartTextSession());
  for (int i = 0; i < 30; ++i) {
    RUN(text.TextTimerTimer());
    RUN(text.LampTimerTimer());
    RUN(text.MarkTimerTimer());
    RUN(text.PsychoTimerTimer());
    RUN(text.TimeTimer());
    RUN(text.DXTimer1Timer());
  }
  RUN(text.DXDraw1MouseDown(Qt::LeftButton, 919, 25));  // stop
}

// The member pointer is the radio handler that picks the object, so one routine serves all three.
// The closing stop click matters because the next call reuses the same forms.
void RunPendulum(Forms& f, void (TGenBlockForm::*object)()) {
  TGenBlockForm& gen = *f.GenBlockForm;
  TPendulumForm& pendulum = *f.PendulumForm;
  RUN((gen.*object)());
  f.GipnForm->HypnosisOn = true;
  RUN(gen.button5Click());
  for (int i = 0; i < 120; ++i) RUN(pendulum.DXTimer1Timer());
  // Set by hand so that the single tick below sees a time just past 60000, with no need to play
  // through it.
  pendulum.PendulumTime = 60001;
  RUN(pendulum.Timer1Timer());  // the induction recording
  RUN(pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20));  // stop
}

// The parameter is a folder relative to the program's directory, or "none" for a run with
// everything in place.
class MissingFolder : public ::testing::TestWithParam<const char*> {};

TEST_P(MissingFolder, IsReportedAndTheProgramGoesOnAndSavesItsSettings) {
  const std::string folder = GetParam();
  if (folder == "none") GTEST_SKIP() << "nothing to take away";
  std::set<std::string> expectedKeys;
  {
    // The reference run has every folder and its own scope, so it is gone before the second
    // program is built. Its settings are read after Destroy because the exit writes them.
    TestProgram reference;
    reference.dir.AcceptSafety();
    reference.Create();
    reference.Destroy();
    expectedKeys = KeysIn(reference.dir.ReadConfig());
  }

  TestProgram program;
  // The folder has to go before Create, since windows already read pictures while they are being
  // created.
  program.dir.Remove(folder);
  // Only two settings are stored, so the other expected keys can be in the file at the end only if
  // the program wrote them.
  program.dir.WriteConfig("[MUSAMBIENT]\nMusamb=1\n[OPTIONS]\nCheck5=0\n");
  program.dir.AcceptSafety();
  program.Create();
  Forms& f = *program.forms;
  FakePlatform& platform = program.platform;
  RunIntro(f, platform);
  UsePanels(f, platform);
  RunTextSession(f);
  for (auto object : {&TGenBlockForm::radio6Click, &TGenBlockForm::radio7Click, &TGenBlockForm::radio8Click})
    RunPendulum(f, object);
  EXPECT_FALSE(f.GenBlockForm->isHidden()) << "the main panel is still there";
  // Destroy comes before the checks below, so they also cover messages raised during exit and the
  // file it writes.
  program.Destroy();

  // Names are looked up without regard to letter case, and messages keep
  // the spelling the program asked for.
  const QString shown = QString::fromStdString((program.dir.path() / folder).string() + "/");
  // The slash at the end of the folder name keeps neighbours apart: with "Textures/Freq" removed,
  // a message about "Textures/FreqEq/" does not match.
  EXPECT_TRUE(!platform.messages.empty() || platform.alerts > 0) << "nothing used " << folder;
  for (const QString& m : platform.messages)
    EXPECT_TRUE(m.contains(shown, Qt::CaseInsensitive)) << "not about " << shown.toStdString() << ": " << m.toStdString();
  // Compares keys without values, because the clicks above may change settings. A lost key and an
  // extra one both fail.
  EXPECT_EQ(KeysIn(program.dir.ReadConfig()), expectedKeys);
}

// Every key at a value other than its default.
constexpr const char* kStored =
    "[FORMPOS]\nGen_X=500\nGen_Y=10\nOsci_X=11\nOsci_Y=12\nOsciTime_X=13\nOsciTime_Y=14\nGipn_X=15\n"
    "Gipn_Y=16\nAmp_X=17\nAmp_Y=18\nPuls_X=19\nPuls_Y=20\nFreq_X=21\nFreq_Y=22\nTimer_X=23\nTimer_Y=24\n"
    "FreqEq_X=25\nFreqEq_Y=26\nPlan_X=29\nPlan_Y=30\nManMode_X=27\nManMode_Y=28\n"
    "[OPTIONS]\nRadio6=0\nRadio7=1\nRadio8=0\nRadio9=0\nCheck1=1\nCheck2=1\nCheck3=0\nCheck4=0\nCheck5=1\n"
    "Label3=300\nLabel2=35\nOsciType=2\nOsciTimeType=3\nRelaxSwitch=1\nAmplitude=9\nPulseType=3\nFrequency=20\n"
    "PlanOn=1\nPlan=Засыпание\n"
    "[TEXTSTYLE]\nTextFone=255\nTextColor=65280\nTextSize=30\nTextName=Liberation Sans\nTextStyle=2\n"
    "[MUSAMBIENT]\nMusamb=0\n";

// The whole file is compared as text, so section order, key order and spelling count as well as
// values. A new setting must be added to kStored exactly where the program writes it.
TEST_P(MissingFolder, StartAndExitKeepEveryStoredValue) {
  TestProgram program;
  if (std::string(GetParam()) != "none") program.dir.Remove(GetParam());
  program.dir.WriteConfig(kStored);
  program.Create();
  program.Destroy();
  EXPECT_EQ(program.dir.ReadConfig(), kStored);
}

// A picture several windows read at their creation is reported once, and
// every other failure still has its box.
TEST(BrokenPicture, OneBoxPerTextAtStart) {
  // boxes is the total number of message boxes expected at start, however many windows read the
  // broken pictures.
  struct Case {
    std::vector<std::string> broken;
    std::size_t boxes;
  };
  for (const Case& c : {Case{{"Textures/on2.png"}, 1}, Case{{"Textures/Gen/5.png"}, 1},
                        Case{{"Textures/on2.png", "Textures/Gen/5.png"}, 2}}) {
    TestProgram program;
    for (const std::string& name : c.broken) {
      program.dir.Remove(name);
      // The temporary stream closes at the end of this statement, so the text is on disk before
      // Create. The file exists but cannot be decoded, unlike the missing files in the tests
      // above.
      std::ofstream(program.dir.path() / name) << "not a picture";
    }
    program.Create();
    std::vector<QString> messages = program.platform.messages;
    EXPECT_EQ(messages.size(), c.boxes) << c.broken[0];
    for (const std::string& name : c.broken) {
      const auto about = std::count_if(messages.begin(), messages.end(), [&](const QString& m) {
        return m.contains(QString::fromStdString(name));
      });
      // The total alone would accept two boxes about one picture and none about the other; one per
      // name rules that out.
      EXPECT_EQ(about, 1) << name;
    }
    program.Destroy();
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachInTurn, MissingFolder,
    ::testing::Values("none", "Textures/Amp", "Textures/Freq", "Textures/FreqEq", "Textures/FreqEq/nums", "Textures/Gen",
                      "Textures/Gipn", "Textures/Images", "Textures/Logo", "Textures/ManMode", "Textures/Nums",
                      "Textures/Osc", "Textures/Osc1", "Textures/Pendulum/Chromed_ball",
                      "Textures/Pendulum/Mirrors_of_Kordo", "Textures/Pendulum/Pocket_watch", "Textures/Puls",
                      "Textures/Timer", "Textures", "sounds/pulse", "sounds", "to read"),
    [](const ::testing::TestParamInfo<const char*>& info) {
      // GoogleTest allows no slashes or spaces in test names and needs them unique:
      // "Textures/FreqEq/nums" becomes "Textures_FreqEq_nums". Two folders that differ only in
      // punctuation would collide.
      std::string name = info.param;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
