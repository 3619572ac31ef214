// The text session's arithmetic: line breaking, drift, lamp intervals, the
// effects the options ask for and the on-screen zones.
#include <gtest/gtest.h>

#include "sessions/session_buttons.h"
#include "sessions/session_effects.h"
#include "sessions/text_rules.h"

// Failures show the text, not its code units.
void PrintTo(const QString& s, std::ostream* os) { *os << s.size() << ":\"" << s.toStdString() << '"'; }

namespace {

// Every character 10 pixels wide, so 900 pixels hold 90 characters.
int TenEach(QStringView s) { return static_cast<int>(s.size()) * 10; }

// Fixes the ruler at ten pixels a character, so the expected pieces can be counted in characters.
// The unit test further down breaks its results again through this same helper.
std::vector<QString> Break(const QString& line) { return BreakLine(line, TenEach); }

// Two rules are easy to miss in the rows. The space at a cut stays with the piece before it, so
// joining the pieces gives the line back. A line needing more than ten pieces yields just its
// first: 100 words are 900 characters and fill ten pieces, while the 101st word would need an
// eleventh, so one piece comes back.
TEST(BreakLine, Cases) {
  const QString word9 = QStringLiteral("abcdefgh ");  // 9 characters with its space
  struct Case {
    const char* name;
    QString line;
    std::vector<QString> want;
  };
  const QString fits(90, QChar(u'x'));
  const QString tenWords = word9.repeated(10);                     // 90 characters: fits exactly
  const QString overByOne = word9.repeated(10) + QStringLiteral("y");  // 91: one pixel too many
  const Case cases[] = {
      {"fits", fits, {fits}},
      {"exactly 900", tenWords, {tenWords}},
      {"901 pixels: cut after the last space within 900", overByOne, {word9.repeated(10), QStringLiteral("y")}},
      {"the next piece starts after the space",
       QStringLiteral("one two ") + QString(85, QChar(u'z')),
       {QStringLiteral("one two "), QString(85, QChar(u'z'))}},
      {"a word wider than the limit is cut at the limit", QString(95, QChar(u'w')),
       {QString(90, QChar(u'w')), QString(5, QChar(u'w'))}},
      {"ten pieces fit", word9.repeated(100), std::vector<QString>(10, word9.repeated(10))},
      {"more than ten pieces: only the first", word9.repeated(101), {word9.repeated(10)}},
      {"empty", QString(), {QString()}},
  };
  // The trace adds the row's name to a failure, since the loop reports the same source line for
  // them all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Break(c.line), c.want);
  }
}

TEST(BreakLine, HundredThousandCharactersStayQuick) {
  // 100,000 characters at 90 a piece are far beyond ten pieces, so the answer is the single first
  // piece.
  const QString huge = QStringLiteral("word ").repeated(20000);
  long long measured = 0;
  // Adds up the length of each view handed to the measurer. Counting characters instead of timing
  // keeps the result the same on slow and fast machines. The limit of 819,200 is about eight
  // readings of the whole line, so a search that measured the full rest at each step would exceed
  // it.
  const auto counting = [&](QStringView s) {
    measured += s.size();
    return TenEach(s);
  };
  const auto pieces = BreakLine(huge, counting);
  ASSERT_EQ(pieces.size(), 1u) << "far more than ten pieces";
  // Never the whole line at each step: a bounded prefix search per piece.
  EXPECT_LT(measured, 10 * 20 * 4096);
}

// A book's paragraph in units: each one drawn whole, all of them the paragraph.
TEST(SplitIntoUnits, SentenceEndsFirstThenBetweenWords) {
  const QString sentence = QStringLiteral("abcdefgh abcdefgh abcdefgh.");  // 27 characters
  // 13 characters with the space, which gives 65 sentences in a full unit. Breaking alternates
  // between pieces of 84 characters, ending after "«abcd ", and of 85, ending after a whole
  // sentence. Two pieces hold 169 characters, or 13 sentences, so ten hold 65.
  const QString quoted = QStringLiteral("«abcd efgh?» ");
  const QString word9 = QStringLiteral("abcdefgh ");
  struct Case {
    const char* name;
    QString paragraph;
    std::vector<QString> want;
  };
  // Pieces end after a space, so ten of them hold 30 of these sentences (839
  // characters), not the 33 that 900 characters would.
  const auto sentences = [&](int n) { return QStringList(n, sentence).join(u' '); };
  const Case cases[] = {
      {"fits: itself", sentence, {sentence}},
      {"empty", QString(), {QString()}},
      {"cut after the last sentence that fits", sentences(34), {sentences(30), sentences(4)}},
      {"a closing quote stays with its sentence", quoted.repeated(80).trimmed(),
       {quoted.repeated(65).trimmed(), quoted.repeated(15).trimmed()}},
      {"no sentence end: between words, ten pieces full", word9.repeated(120).trimmed(),
       {word9.repeated(100).trimmed(), word9.repeated(20).trimmed()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QString> units = SplitIntoUnits(c.paragraph, TenEach);
    EXPECT_EQ(units, c.want);
    // Collects the units to rebuild the paragraph. A cut drops exactly one space, so joining with
    // one space must restore the original text.
    QStringList all;
    for (const QString& unit : units) {
      // A unit that needed more than ten pieces would come back from BreakLine as its first piece
      // only, and the joined text would then be shorter than the unit. This ties the two functions
      // to the same limit.
      const std::vector<QString> pieces = Break(unit);
      QString drawn;
      for (const QString& piece : pieces) drawn += piece;
      EXPECT_EQ(drawn, unit) << "drawn whole";
      all << unit;
    }
    EXPECT_EQ(all.join(u' '), c.paragraph);
  }
}

TEST(SplitIntoUnits, AsManyPiecesAsTheScreenShowsWhole) {
  // From y = 307.2 down to 768: 460.8 pixels.
  EXPECT_EQ(PiecesOnScreen(20), 10);
  // 460.8 / 46 is 10.02, so ten still fit; at 47 it is 9.8, and the part piece is dropped. The
  // height of 20 above would allow 23 but is held to ten.
  EXPECT_EQ(PiecesOnScreen(46), 10);
  EXPECT_EQ(PiecesOnScreen(47), 9);
  EXPECT_EQ(PiecesOnScreen(230), 2);
  // One piece remains the minimum even when it is slightly taller than the space, at 460.8 / 461.
  EXPECT_EQ(PiecesOnScreen(461), 1);
  // A height of zero gives the full ten rather than a division by zero.
  EXPECT_EQ(PiecesOnScreen(0), 10);
}

TEST(SplitIntoUnits, AHugeParagraphIsSplitAPartAtATime) {
  // 999,999 characters once the last space is trimmed.
  const QString huge = QStringLiteral("word ").repeated(200000).trimmed();
  long long measured = 0;
  const auto counting = [&](QStringView s) {
    measured += s.size();
    return TenEach(s);
  };
  const std::vector<QString> units = SplitIntoUnits(huge, counting);
  // Fifteen finished units and one unsplit remainder. A finished unit takes 900 characters of the
  // paragraph, 899 of text and the dropped space, so the remainder is 999,999 - 13,500 = 986,499
  // characters long. A caller must split that last unit again before drawing it.
  ASSERT_EQ(units.size(), 16u);
  EXPECT_EQ(units[0].size(), 899);  // ten pieces of 18 words, the last space dropped
  EXPECT_EQ(units.back().size(), huge.size() - 15 * 900) << "the rest, split when it is reached";
  // The limit is 384,000 characters, less than the paragraph itself, so even one measurement of
  // the whole text or of the remainder would fail.
  EXPECT_LT(measured, 15 * 10 * 20 * 128) << "each piece measured near its own length";
}

TEST(Drift, OneTickAtTwentySevenMinutesAndTheEnds) {
  // The session length in milliseconds, 1,620,000. A tick's step is divided by it, so a longer
  // session drifts more slowly.
  const double L = 27 * 60000.0;
  EXPECT_NEAR(DriftFrequency(7.0, true, L, 0), 7.0 - 1375.0 / L, 1e-12);
  // Checks the step against a plain number as well: 1375 / 1,620,000 is about 0.00085 downwards
  // for sleep. The other direction rises by a smaller step, about 0.00028.
  EXPECT_NEAR(7.0 - DriftFrequency(7.0, true, L, 0), 0.00085, 0.000005);
  EXPECT_NEAR(DriftFrequency(7.0, false, L, 0) - 7.0, 0.00028, 0.000005);
  struct Case {
    double hz;
    bool sleep;
    int r;
    double want;
  };
  // At or past an end the result comes from the end and r, not from the frequency passed in. Sleep
  // gives 0.5 + r / 100, so 0.3 with r = 4 becomes 0.54; the other direction gives 15 - r / 100,
  // so 15.2 with r = 3 becomes 14.97.
  const Case ends[] = {{0.5, true, 0, 0.50}, {0.5, true, 9, 0.59}, {0.3, true, 4, 0.54},
                       {15.0, false, 0, 15.0}, {15.0, false, 9, 14.91}, {15.2, false, 3, 14.97}};
  for (const Case& c : ends) EXPECT_NEAR(DriftFrequency(c.hz, c.sleep, L, c.r), c.want, 1e-9) << c.hz << " " << c.r;
}

TEST(Lamp, IntervalsAndTheDigitsTheyShow) {
  // The interval is half a cycle in whole milliseconds: 500 / 7.0 is 71.4, so 71.
  EXPECT_EQ(LampInterval(7.0), 71);
  EXPECT_EQ(LampInterval(0.5), 1000);
  EXPECT_EQ(LampInterval(15.0), 33);
  EXPECT_EQ(LampInterval(4.0), 125);
  // The digits are hundredths of a hertz worked back from the rounded interval: 500 / 143 is
  // 3.497, shown as 350. Rounding can show: 7.0 Hz gives 71 ms, which reads back as 704.
  EXPECT_EQ(DigitsForInterval(143), 350);
  EXPECT_EQ(DigitsForInterval(71), 704);
  // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
}

// The beat count is the number before a .wav ending in either letter case, after either kind of
// path separator. Anything else gives 0, the count for which NextLampChange reports no change.
TEST(LampPhase, PulseFilesNameTheirBeats) {
  const std::pair<QString, int> cases[] = {
      {QStringLiteral("/opt/orvanta/sounds/pulse/1/29.wav"), 29},
      {QStringLiteral("C:\\orvanta\\sounds\\pulse\\3\\7.WAV"), 7},
      {QStringLiteral("/x/pulse/1/0.wav"), 0},
      {QStringLiteral("/x/pulse/1/abc.wav"), 0},
      {QStringLiteral("/x/pulse/1/12.mp3"), 0},
      {QString(), 0},
  };
  for (const auto& [path, beats] : cases) EXPECT_EQ(PulseFileBeats(path), beats) << path.toStdString();
}

// Frames at 44100 Hz; a 2-s file of n beats has a beat every 88200 / n frames.
TEST(LampPhase, NextChangeFollowsTheBeatsAsHeard) {
  constexpr int kRate = 44100;
  // Changes nearer than this are passed over, so a lamp just switched is not switched again: from
  // 1500 the change at 1520 is 20 frames off, and the answer is the beat at 3041. The end of a
  // file is still reported when nearer, as the row 50 frames before it shows.
  constexpr std::int64_t kAfter = 88;  // 2 ms
  struct Case {
    const char* name;
    // Beats, position and length in frames, then the beats and length of the file before. A
    // negative position counts back from this file's start: -4000 is frame 84200 of an 88200-frame
    // predecessor, whose last half beat at 85050 is 850 frames ahead.
    HeardPulse heard;
    std::optional<LampChange> want;
  };
  const Case cases[] = {
      // 29 beats: beat 0 at 0, beat 1 at 3041; off halfway, at 1520.
      {"mid-file, past a beat: off halfway to the next", {29, 1000, 88200}, LampChange{520, false}},
      {"past halfway: on at the next beat", {29, 2000, 88200}, LampChange{1041, true}},
      {"a change just made is not found again", {29, 1500, 88200}, LampChange{3041 - 1500, true}},
      // round(28 * 88200 / 29) = 85159: the spacing does not drift to the end.
      {"the last beat of a file", {29, 85000, 88200}, LampChange{159, true}},
      // The output still holds what comes first: the file starts on a beat.
      {"latency: the start still ahead", {29, -17640, 88200}, LampChange{17640, true}},
      // The file of 14 ends on its last half beat (85050); then the seam is a beat.
      {"seam: the file before sounds to its end", {12, -1000, 88200, 14, 88200}, LampChange{1000, true}},
      {"drift step: the file before keeps its own beats", {12, -4000, 88200, 14, 88200}, LampChange{850, false}},
      {"resumed mid-file after a pause", {3, 30000, 88200}, LampChange{14100, false}},
      {"the end of a file is the next one's first beat", {2, 88150, 88200}, LampChange{50, true}},
      {"played out: nothing follows", {2, 88200, 88200}, std::nullopt},
      {"not a pulse file", {0, 1000, 88200}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<LampChange> got = NextLampChange(c.heard, kRate, kAfter);
    // Stops the test on a mismatch, so past the next line both optionals hold a value and can be
    // dereferenced.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->inFrames, c.want->inFrames) << c.name;
    EXPECT_EQ(got->lit, c.want->lit) << c.name;
  }
}

TEST(SessionEffects, FollowTheModeAndTheOptions) {
  struct Case {
    const char* name;
    EffectOptions in;
    // lamps, lampTicks, marks, pictures, pulses, pulseFiles
    std::array<bool, 6> want;
  };
  // The base row. The two mode flags are left at their defaults, which the first case treats as
  // manual.
  constexpr EffectOptions all{.audial = true, .visual = true, .markers = true, .contrast = true, .pulseType = 2};
  // Changes a copy, so one row's options cannot leak into the next.
  const auto with = [&](auto change) {
    EffectOptions o = all;
    change(o);
    return o;
  };
  // The rows amount to these rules: lamp ticks need a lamp or a drift, and the mode not off;
  // pulses need their sound option and the mode not off; pulse files need pulses and a type other
  // than 0. Marks and pictures follow their own options alone.
  const Case cases[] = {
      {"manual, every option", all, {true, true, true, true, true, true}},
      {"automatic, every option", with([](auto& o) { o.autoDrift = true; }), {true, true, true, true, true, true}},
      // Off: neither lamps nor pulses, nor lamp ticks, which would have no rate;
      // marks and pictures as their boxes say.
      {"off", with([](auto& o) { o.modeOff = true; }), {false, false, true, true, false, false}},
      {"off, drifting too", with([](auto& o) { o.modeOff = o.autoDrift = true; }), {false, false, true, true, false, false}},
      {"manual, no lamps", with([](auto& o) { o.visual = false; }), {false, false, true, true, true, true}},
      // A drift with no lamp drawn still ticks, or the rate would stay.
      {"drifting, no lamps", with([](auto& o) { o.autoDrift = true; o.visual = false; }),
       {false, true, true, true, true, true}},
      {"no pulse sounds", with([](auto& o) { o.audial = false; }), {true, true, true, true, false, false}},
      // The player still plays a file it holds; a start gives it none.
      {"no pulse type", with([](auto& o) { o.pulseType = 0; }), {true, true, true, true, true, false}},
      {"marks alone", with([](auto& o) { o.visual = o.audial = o.contrast = false; }),
       {false, false, true, false, false, false}},
      {"pictures alone, drifting", with([](auto& o) { o.visual = o.audial = o.markers = false; o.autoDrift = true; }),
       {false, true, false, true, false, false}},
      {"nothing", EffectOptions{.pulseType = 2}, {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SessionEffects e = EffectsFor(c.in);
    EXPECT_EQ(e.lamps, c.want[0]);
    EXPECT_EQ(e.lampTicks, c.want[1]);
    EXPECT_EQ(e.marks, c.want[2]);
    EXPECT_EQ(e.pictures, c.want[3]);
    EXPECT_EQ(e.pulses, c.want[4]);
    EXPECT_EQ(e.pulseFiles, c.want[5]);
  }
}

TEST(SessionButtons, ZonesAndTheirSharedEdges) {
  struct Case {
    int x, y;
    bool minimise, pause, stop, frequency, close;
  };
  // Edges are inclusive, and neighbours may share one: 899 hits both pause and stop, 939 both stop
  // and frequency, so a caller cannot assume a single hit. Frequency and close do not overlap,
  // meeting at 978 and 979. Vertically 5 and 45 are inside, 4 and 46 outside.
  const Case cases[] = {
      {819, 5, true, false, false, false, false},   {839, 45, true, false, false, false, false},
      {840, 20, false, false, false, false, false}, {858, 20, false, false, false, false, false},
      {859, 20, false, true, false, false, false},  {899, 20, false, true, true, false, false},
      {939, 20, false, false, true, true, false},   {978, 20, false, false, false, true, false},
      {979, 20, false, false, false, false, true},  {1019, 20, false, false, false, false, true},
      {1020, 20, false, false, false, false, false}, {900, 4, false, false, false, false, false},
      {900, 46, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const SessionButtonHits h = HitSessionButtons(c.x, c.y);
    EXPECT_EQ(h.minimise, c.minimise) << c.x << "," << c.y;
    EXPECT_EQ(h.pause, c.pause) << c.x << "," << c.y;
    EXPECT_EQ(h.stop, c.stop) << c.x << "," << c.y;
    EXPECT_EQ(h.frequency, c.frequency) << c.x << "," << c.y;
    EXPECT_EQ(h.close, c.close) << c.x << "," << c.y;
  }
}

TEST(ClockText, LocalesOwnFormatWithSecondsAndNoZone) {
  // An hour past noon separates 12-hour from 24-hour formats, and the single-digit minute and
  // second show whether zeros are padded.
  const QTime t(15, 4, 5);
  struct Case {
    QLocale locale;
    const char* want;
  };
  const Case cases[] = {{QLocale(QLocale::Russian, QLocale::Russia), "15:04:05"},
                        {QLocale(QLocale::English, QLocale::UnitedStates), "3:04:05\u202fPM"},
                        {QLocale(QLocale::German, QLocale::Germany), "15:04:05"},
                        {QLocale::c(), "15:04:05"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    const QString shown = ClockText(t, c.locale);
    // Locale data differs between Qt builds: the character before PM may be a narrow no-break
    // space or a plain one, and both are accepted. For the other locales the replacement changes
    // nothing.
    EXPECT_TRUE(shown == QString::fromUtf8(c.want) || shown == QString::fromUtf8(c.want).replace(QChar(0x202f), u' '))
        << shown.toStdString();
  }
}

}  // namespace
