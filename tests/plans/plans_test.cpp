// Session plans: the arithmetic of a course of the frequency, the program's own
// format, and the Gnaural and SBaGen imports by their programs' rules.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "plans/builtin_plans.h"
#include "plans/plan.h"
#include "base/app_error.h"

namespace {

using Points = std::vector<PlanPoint>;

// Returns the reader's message for ExpectErrors to search. A file that is accepted gives \"no
// error\", which contains none of the texts wanted, so it fails with a readable line; an exception
// of another type isn't caught here.
std::string ErrorOf(const QByteArray& bytes, const QString& file) {
  try {
    ReadPlanBytes(bytes, file);
  } catch (const AppError& e) {
    return e.what();
  }
  return "no error";
}

// Each file's error holds the text wanted.
void ExpectErrors(const std::vector<std::pair<QByteArray, std::string>>& cases, const QString& file) {
  // The text wanted may be any part of the message, so a case can leave out the file's name or the
  // end of the sentence. A mismatch doesn't stop the loop, and the later cases are still checked.
  for (const auto& [bytes, want] : cases) {
    const std::string got = ErrorOf(bytes, file);
    EXPECT_NE(got.find(want), std::string::npos) << want << " — got: " << got;
  }
}

}  // namespace

TEST(PlanArithmetic, RampsStepsAndBothEnds) {
  // Two points at 120 s make a step from 4 to 12 Hz, and the later one counts at exactly 120.
  // Between points the course is linear: at 30 s halfway from 10 to 4 is 7, at 150 s halfway from
  // 12 to 6 is 9. Before the first point and after the last the end values hold.
  const Plan plan{"p", {{0, 10}, {60, 4}, {120, 4}, {120, 12}, {180, 6}}};
  EXPECT_EQ(plan.LengthSeconds(), 180);
  const std::pair<double, double> cases[] = {{-5, 10}, {0, 10},   {30, 7}, {60, 4},  {90, 4},
                                             {120, 12}, {150, 9}, {180, 6}, {500, 6}};
  for (const auto& [at, hz] : cases) EXPECT_DOUBLE_EQ(plan.FrequencyAt(at), hz) << "at " << at;
  EXPECT_EQ(Plan{}.LengthSeconds(), 0);
}

TEST(OwnFormat, ReadsWhatAPersonWritesAndWritesItBack) {
  // The text mixes what the reader accepts: a byte order mark, comments, a blank line, a decimal
  // comma and a tab. 5:30 is 330 s and 1:00:00 is 3600 s, while a bare 90 counts minutes and gives
  // 5400 s.
  const QByteArray text =
      "\xEF\xBB\xBF# my plan\n"
      "название: Вечер у моря\n"
      "0:00 10   # start\n"
      "\n"
      "5:30 7,5\n"
      "1:00:00\t4\n"
      "90 4\n";
  const PlanRead read = ReadPlanBytes(text, "sea.plan");
  EXPECT_EQ(read.plan.name, QStringLiteral("Вечер у моря"));
  EXPECT_EQ(read.plan.points, (Points{{0, 10}, {330, 7.5}, {3600, 4}, {5400, 4}}));
  EXPECT_TRUE(read.notes.isEmpty());
  // 12.5 s and 6.25 Hz check that fractions survive the writing. The name has to come from the
  // text as well, since the file is called x.
  const Plan edited{QStringLiteral("Правка"), {{0, 10}, {12.5, 6.25}, {61, 3}}};
  const PlanRead again = ReadPlanBytes(WritePlanText(edited), "x.plan");
  EXPECT_EQ(again.plan, edited);
  // Without a name the file's names it.
  EXPECT_EQ(ReadPlanBytes("0:00 5\n1:00 5\n", "/x/Утро.plan").plan.name, QStringLiteral("Утро"));
}

TEST(OwnFormat, ClampsToTheProgramsRangeAndSaysSo) {
  // 0.1 is raised to 0.5 and 20 lowered to 15. Both changes share one note that gives their
  // number.
  const PlanRead read = ReadPlanBytes("0:00 0.1\n1:00 20\n2:00 7\n", "wide.plan");
  EXPECT_EQ(read.plan.points, (Points{{0, 0.5}, {60, 15}, {120, 7}}));
  ASSERT_EQ(read.notes.size(), 1);
  EXPECT_TRUE(read.notes[0].contains(QStringLiteral("2 of its frequencies"))) << read.notes[0].toStdString();
}

TEST(OwnFormat, BadFilesNameTheFileAndTheLine) {
  ExpectErrors({
      {"0:00 5\n5:00\n", "Plan \"bad.plan\", line 2: a point is a time and a frequency"},
      {"0:00 5\n5:61 3\n", "line 2: \"5:61\" is no time"},
      {"# c\n0:00 abc\n", "line 2: \"abc\" is no frequency"},
      {"0:00 5\n0:00 nan\n", "line 2: \"nan\" is no frequency"},
      {"0:00 5\n5:00 5\n4:00 5\n", "line 3: its time comes before the point above"},
      {"# nothing\n\n", "Plan \"bad.plan\": it holds no point"},
      {"0:00 5\n", "it lasts no time"},
      {"0:00 5\n800:00 5\n", "it lasts longer than 12 hours"},
      {"0:00 5\n\xff\xfe 5\n", "it is not UTF-8 text"},
  }, "bad.plan");
  QByteArray many;
  // The <= writes one line more than the limit. Equal times are allowed, so the order of the
  // points raises no complaint, and the count is reported before the missing length.
  for (int i = 0; i <= static_cast<int>(kPlanMaxPoints); ++i) many += "0:00 5\n";
  EXPECT_NE(ErrorOf(many, "big.plan").find("more than 10000 points"), std::string::npos);
}

TEST(OwnFormat, FilesTooLargeOrMissingAreRefused) {
  QTemporaryDir dir;
  const QString big = dir.filePath("big.plan");
  QFile f(big);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // One byte over the limit, made by resizing, without writing any contents.
  f.resize(kPlanMaxBytes + 1);
  f.close();
  // Beside the large and the missing file stand a directory and an endless device, which a reader
  // that reads to the end of the file would not finish.
  for (const QString& path : {big, dir.filePath("none.plan"), dir.path(), QStringLiteral("/dev/zero")}) {
    try {
      ReadPlanFile(path);
      // Reached only when the read didn't throw. It records the failure and goes on to the next
      // path.
      ADD_FAILURE() << "read " << path.toStdString();
    } catch (const AppError& e) {
      EXPECT_NE(std::string(e.what()).find("Plan \""), std::string::npos) << e.what();
    }
  }
}

namespace {

QByteArray Gnaural(const QByteArray& loops, const QByteArray& voices) {
  return "<?xml version=\"1.0\"?>\n<schedule>\n<title>Test schedule</title>\n<loops>" + loops + "</loops>\n" + voices +
         "</schedule>\n";
}

// In these tests types 0 and 3 are voices with beats, 1 is noise and 2 a file.
QByteArray Voice(int type, const QByteArray& entries, bool muted = false) {
  return "<voice>\n<type>" + QByteArray::number(type) + "</type>\n<voice_mute>" + (muted ? "1" : "0") +
         "</voice_mute>\n<entries>\n" + entries + "</entries>\n</voice>\n";
}

QByteArray Entry(int duration, double beat) {
  return "<entry parent=\"0\" duration=\"" + QByteArray::number(duration) +
         "\" volume_left=\"0.5\" volume_right=\"0.5\" beatfreq=\"" + QByteArray::number(beat) +
         "\" basefreq=\"200\" state=\"0\"/>\n";
}

}  // namespace

TEST(GnauralImport, EachEntryGlidesToTheNextAndTheLastBackToTheFirst) {
  struct Case {
    const char* what;
    QByteArray file;
    Points points;
    int notes;
  };
  // The durations 60, 120 and 30 put the beats at 0, 60 and 180 s. The last entry then glides for
  // 30 s back to the first beat, which gives the closing point at 210 s with 10 Hz.
  const QByteArray three = Entry(60, 10) + Entry(120, 4) + Entry(30, 6);
  // A second loop starts at 210 s, where the end of one pass and the start of the next are the
  // same point, so two passes need seven points and not eight. A single entry has nothing to glide
  // to and holds its beat. Clamping applies to the closing point too: the first beat of 40 comes
  // back as 15 at both ends.
  const Case cases[] = {
      {"one pass", Gnaural("1", Voice(0, three)), {{0, 10}, {60, 4}, {180, 6}, {210, 10}}, 0},
      {"loops repeat",
       Gnaural("2", Voice(0, three)),
       {{0, 10}, {60, 4}, {180, 6}, {210, 10}, {270, 4}, {390, 6}, {420, 10}},
       0},
      {"endless loops play once", Gnaural("0", Voice(0, three)), {{0, 10}, {60, 4}, {180, 6}, {210, 10}}, 1},
      {"noise and files left out, said once",
       Gnaural("1", Voice(1, Entry(600, 0)) + Voice(2, Entry(600, 0)) + Voice(0, three)),
       {{0, 10}, {60, 4}, {180, 6}, {210, 10}},
       1},
      {"a muted beat voice gives way", Gnaural("1", Voice(0, Entry(50, 2), true) + Voice(3, three)),
       {{0, 10}, {60, 4}, {180, 6}, {210, 10}}, 1},
      {"one entry holds", Gnaural("1", Voice(0, Entry(300, 7))), {{0, 7}, {300, 7}}, 0},
      {"beats clamped", Gnaural("1", Voice(0, Entry(60, 40) + Entry(60, 0.2))), {{0, 15}, {60, 0.5}, {120, 15}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlanRead read = ReadPlanBytes(c.file, "s.gnaural");
    EXPECT_EQ(read.plan.points, c.points);
    EXPECT_EQ(read.notes.size(), c.notes) << read.notes.join(u'|').toStdString();
    EXPECT_EQ(read.plan.name, QStringLiteral("Test schedule"));
  }
}

TEST(GnauralImport, BadSchedulesNameTheFileAndTheLine) {
  ExpectErrors({
      {Gnaural("1", Voice(0, Entry(60, 4))).replace("</entries>", ""), "Plan \"s.gnaural\", line 11: it is damaged XML"},
      {Gnaural("1", Voice(0, "<entry duration=\"60\"/>\n")), "line 9: an entry's beatfreq is missing"},
      {Gnaural("1", Voice(0, "<entry duration=\"-1\" beatfreq=\"4\"/>\n")), "line 9: an entry's duration"},
      {Gnaural("x", Voice(0, Entry(60, 4))), "line 4: its loops are no count"},
      {Gnaural("1", Voice(1, Entry(60, 4))), "it has no voice with beats"},
      {Gnaural("1", ""), "it holds no voice"},
      {Gnaural("1", Voice(0, Entry(0, 4))), "its beat voice lasts no time"},
      {Gnaural("100", Voice(0, Entry(3600, 4))), "with its 100 loops it lasts longer than 12 hours"},
      {"<html><body/></html>", "line 1: it is no Gnaural schedule"},
      {"", "it is damaged XML"},
  }, "s.gnaural");
}

TEST(SbgImport, TransitionsFollowSBaGensRules) {
  struct Case {
    const char* what;
    QByteArray file;
    Points points;
  };
  // Placed before each case's time lines. alpha beats at 10 Hz and theta at 5 Hz, both binaural;
  // iso is a 6 Hz isochronic tone, and off has no tone, so the last beat simply ends there.
  const QByteArray sets = "alpha: 200+10/40\ntheta: 200+5/40\niso: 300@6/30\noff: -\n";
  // A slide takes 30 s on each side of the line's time, 570 to 630 around 600, but at most half of
  // the period on that side. With periods of 40 s and 20 s the change at 40 s therefore runs from
  // 20 to 50. A change without a slide is two points at one time.
  const Case cases[] = {
      {"the default fade changes the beat at the line's time",
       "NOW alpha\n+00:10 theta\n+00:20 off\n",
       {{0, 10}, {600, 10}, {600, 5}, {1200, 5}}},
      {"a slide both sides ask for takes the minute around the time",
       "NOW == alpha\n+00:10 == theta\n+00:20 off\n",
       {{0, 10}, {570, 10}, {630, 5}, {1200, 5}}},
      {"with -> the slide takes the whole period",
       "NOW == alpha ->\n+00:10 == theta\n+00:20 off\n",
       {{0, 10}, {600, 5}, {1200, 5}}},
      {"-> with a fade changes at the period's middle",
       "NOW alpha ->\n+00:10 theta\n+00:20 off\n",
       {{0, 10}, {300, 10}, {300, 5}, {1200, 5}}},
      {"one side not sliding fades", "NOW =- alpha\n+00:10 == theta\n+00:20 off\n", {{0, 10}, {600, 10}, {600, 5}, {1200, 5}}},
      {"binaural and isochronic do not slide into each other",
       "NOW == alpha\n+00:10 == iso\n+00:20 off\n",
       {{0, 10}, {600, 10}, {600, 6}, {1200, 6}}},
      {"times count from NOW, not from the line above; short periods share their minute",
       "NOW == alpha\n+00:00:40 == theta\n+00:01:00 off\n",
       {{0, 10}, {20, 10}, {50, 5}, {60, 5}}},
      {"sums of times, hours and seconds, and -SE",
       "-SE\nNOW alpha\nNOW+01:00+00:00:30 theta\n+01:30 off\n",
       {{0, 10}, {3630, 10}, {3630, 5}, {5400, 5}}},
      {"a start after NOW holds the first beat; ending on a tone",
       "NOW+00:05 theta\n+00:10 alpha\n",
       {{0, 5}, {600, 5}, {600, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlanRead read = ReadPlanBytes("## Проба\n" + sets + c.file, "s.sbg");
    EXPECT_EQ(read.plan.points, c.points);
    EXPECT_TRUE(read.notes.isEmpty());
    EXPECT_EQ(read.plan.name, QStringLiteral("Проба"));
  }
  // There is no ## line to take a name from, so the file's name is used. Of the two parts in the
  // tone-set only the tone with the beat of 1.5 Hz reaches the plan.
  const PlanRead noisy = ReadPlanBytes("a: pink/40 100+1.5/20 # deep\nNOW a\n+00:30 a\n", "n.sbg");
  EXPECT_EQ(noisy.plan.points, (Points{{0, 1.5}, {1800, 1.5}}));
  EXPECT_EQ(noisy.notes.size(), 1) << "the noise is left out, and the user told";
  EXPECT_EQ(noisy.plan.name, QStringLiteral("n"));
}

TEST(SbgImport, AnythingOutsideTheSubsetNamesTheFileAndTheLine) {
  // A file that is understood in part is refused as a whole, with the first line that falls
  // outside. A tone without a beat, 200/40, counts as outside too, and 00:75 fails because the
  // minutes pass 59.
  ExpectErrors({
      {"a: 200+4/40\n16:00 a\n17:00 a\n", "Plan \"s.sbg\", line 2: clock times are outside"},
      {"a: 200+4/40\nNOW b\n+00:10 a\n", "line 2: no tone-set is named \"b\""},
      {"a: 200+4/40 300+6/20\n", "line 1: a tone-set holds more than one tone"},
      {"a: bell+4/40\n", "line 1: \"bell+4/40\" is outside what Orvanta reads"},
      {"a: spin:300+4.2/80\n", "line 1: \"spin:300+4.2/80\" is outside"},
      {"a: 200/40\n", "line 1: \"200/40\" is outside"},
      {"b: {\n", "line 1: blocks are outside"},
      {"-m river.ogg\n", "line 1: the option \"-m\" is outside"},
      {"a: 200+4/40\nNOW+00:10 a\nNOW a\n", "line 3: its time comes before the line above"},
      {"a: 200+4/40\nNOW a a\n", "line 2: a time line is a time"},
      {"a: 200+4/40\nNOW+00:75 a\n", "line 2: \"NOW+00:75\" is neither"},
      {"a: 200+4/40\n", "it has no time line"},
      {"a: 200+4/40\nNOW a\n", "line 2: it lasts no time"},
      {"off: -\nNOW off\n+00:10 off\n", "none of its tone-sets has a tone with beats"},
  }, "s.sbg");
}

TEST(BuiltInPlans, TheDriftsFollowTheirRuleAndTheOthersKeepToTheRange) {
  ASSERT_EQ(BuiltInPlanCount(), 6);
  for (int i = 0; i < BuiltInPlanCount(); ++i) {
    const Plan plan = BuiltInPlan(i, 27);
    SCOPED_TRACE(plan.name.toStdString());
    EXPECT_EQ(BuiltInPlanIndex(plan.name), i);
    EXPECT_EQ(plan.name, BuiltInPlanName(i));
    // Every one passes the readers' own checks untouched.
    const PlanRead checked = FinishPlan(plan, "x");
    EXPECT_EQ(checked.plan, plan);
    EXPECT_TRUE(checked.notes.isEmpty());
  }
  EXPECT_FALSE(BuiltInPlanIndex(QStringLiteral("/home/u/plan.plan")));
  // The drift's rule tick by tick, against its plan: a one-minute session.
  for (const bool sleep : {true, false}) {
    // Plan 0 falls and plan 1 rises, both from 7 Hz. One minute keeps the number of ticks small.
    const Plan plan = BuiltInPlan(sleep ? 0 : 1, 1);
    EXPECT_EQ(plan.LengthSeconds(), 60);
    double t = 0, f = 7;
    // The rising course reaches 15 Hz shortly after 50 s, so the comparison ends while both are
    // still moving; the value at the end is checked separately.
    while (t < 50) {
      EXPECT_NEAR(plan.FrequencyAt(t), f, 0.12) << "at " << t << " s";
      // A tick lasts half a cycle, rounded to whole milliseconds: at 7 Hz 500 / 7 gives 71 ms.
      // Ticks therefore get longer as the frequency falls, and the course is a curve that the
      // plan's straight pieces follow within 0.12 Hz.
      t += std::round(500 / f) / 1000;
      // The change per tick is a constant divided by the session's 60000 ms, about 0.023 Hz down
      // or 0.0075 Hz up, until the limit of 0.5 or 15 is reached.
      f = sleep ? (f > 0.5 ? f - 1375.0 / 60000 : 0.5) : (f < 15 ? f + 452.5 / 60000 : 15);
    }
    EXPECT_EQ(plan.FrequencyAt(60), sleep ? 0.5 : 15);
  }
}
