#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// One point of a plan: at `seconds` of the session's own time, `hz`.
struct PlanPoint {
  double seconds = 0;
  double hz = 0;
  bool operator==(const PlanPoint&) const = default;
};

// The stimulation frequency over a session's own time: points joined by
// straight ramps; two points at one time make a step. Its length is its last
// point's time.
struct Plan {
  QString name;
  std::vector<PlanPoint> points;  // by time
  double LengthSeconds() const { return points.empty() ? 0 : points.back().seconds; }
  // Before the first point its frequency, after the last the last's.
  double FrequencyAt(double seconds) const;
  bool operator==(const Plan&) const = default;
};

// The program's range; a plan read is brought within it.
constexpr double kPlanMinHz = 0.5;
constexpr double kPlanMaxHz = 15.0;
// Caps on what a plan file may hold: far beyond any session.
constexpr qsizetype kPlanMaxBytes = 4 << 20;
constexpr size_t kPlanMaxPoints = 10000;
constexpr double kPlanMaxSeconds = 12 * 3600.0;

// A plan read from a file, with what the user should be told about it
// (frequencies brought within range, parts of an import left out).
struct PlanRead {
  Plan plan;
  QStringList notes;
};

// The plan in `path`: the program's own format, a Gnaural schedule
// (.gnaural) or an SBaGen sequence (.sbg), told by the name's ending.
// Throws AppError naming the file and, where it can, the line.
PlanRead ReadPlanFile(const QString& path);
// The same from bytes already read; `file` names them in errors.
PlanRead ReadPlanBytes(const QByteArray& bytes, const QString& file);

PlanRead ReadOwnPlan(const QByteArray& bytes, const QString& file);
PlanRead ReadGnauralPlan(const QByteArray& bytes, const QString& file);
PlanRead ReadSbgPlan(const QByteArray& bytes, const QString& file);

// The program's own format, UTF-8, as a person would write it by hand.
QByteArray WritePlanText(const Plan& plan);

// Times to a tenth of a second and frequencies to a hundredth of a hertz:
// what the own format keeps.
void RoundPlan(Plan& plan);

// Checks a plan built by a reader and brings its frequencies within range,
// noting it. Throws AppError naming the file for an empty or too long plan.
PlanRead FinishPlan(Plan plan, const QString& file, QStringList notes = {});
