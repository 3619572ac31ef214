#pragma once

#include <QLocale>
#include <QTime>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The arithmetic of the text session, apart from its window.

// Nearest integer, halves to the even neighbour.
long long RoundHalfEven(double v);

// The pieces a line is drawn in: each at most `limit` pixels wide, cut after
// the last space that keeps it within the limit, at most `maxPieces`. A line
// that would need more pieces shows only its first. A word wider than the
// limit is cut where the limit falls, as there is no space to cut at.
std::vector<QString> BreakLine(const QString& line, const std::function<int(QStringView)>& width,
                               int limit = 900, int maxPieces = 10);
// How many pieces of this height fit on the surface from the first piece's
// top at 40 % of its height down to its bottom, at most `maxPieces`.
int PiecesOnScreen(int pieceHeight, int maxPieces = 10);
// A book's paragraph as the units it is shown in, each a line that BreakLine
// draws whole: the paragraph itself when it fits, else cut at the last
// sentence end that fits, or between words where no sentence ends in time.
// After `maxUnits - 1` units the rest is the last one, split when reached.
std::vector<QString> SplitIntoUnits(const QString& paragraph, const std::function<int(QStringView)>& width,
                                    int limit = 900, int maxPieces = 10, int maxUnits = 16);

// One lamp tick's drift of the frequency (Hz) over a session of `lengthMs`:
// down towards 0.5 for sleep, up towards 15 for wakefulness; at the floor or
// ceiling it jitters by r hundredths (r in 0..9).
double DriftFrequency(double hz, bool sleep, double lengthMs, int r);
// Half a lamp cycle in ms, and the rate the digits panel shows for it (1/100 Hz).
int LampInterval(double hz);
int DigitsForInterval(int intervalMs);

// Where the listener is in the chain of pulse files, in frames at the output's
// rate. A pulse file holds, in each 2 s, as many beats as the number in its
// name, the first at its very start.
struct HeardPulse {
  int beats = 0;
  std::int64_t frame = 0;   // of the file heard now; negative: it starts that far off
  std::int64_t length = 0;  // of that file
  int previousBeats = 0;    // the file that runs into it without a gap, while it sounds; 0: none
  std::int64_t previousLength = 0;
};
// The beats per 2 s a pulse file holds, by its name; 0 when it names none.
int PulseFileBeats(const QString& path);
// The lamps' next change as the pulses are heard: on at each beat, off halfway
// to the next, in frames from the heard frame. Looks `after` frames past it, so
// a change just made is not found again. A file's end is the next file's first
// beat. None without beats to follow or past the file's end.
struct LampChange {
  std::int64_t inFrames = 0;
  bool lit = false;
};
std::optional<LampChange> NextLampChange(const HeardPulse& heard, int rate, std::int64_t after);

// The sessions' clock: the locale's own time format, always with seconds and
// without a time zone.
QString ClockText(const QTime& time, const QLocale& locale);
