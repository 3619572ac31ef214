/*
 * Turns plan files into checked frequency curves, looks up frequencies on them and writes them
 * back as text. ReadPlanFile guards the disk access and hands the bytes to ReadPlanBytes, which
 * picks a reader by the name's ending. The reader delivers points in time order; FinishPlan then
 * applies the limits, clamping, rounding and naming that the formats share. PlanFail throws, so
 * code after a check may rely on what was checked.
 */
#include "plans/plan.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "plans/plan_error.h"

// Needs points sorted by time, since it searches by bisection. With 12 Hz at 0 s and 10 Hz at 300
// s, asking for 150 s gives 12 + (10 - 12) * 150 / 300 = 11 Hz.
double Plan::FrequencyAt(double seconds) const {
  if (points.empty()) return 0;
  if (seconds <= points.front().seconds) return points.front().hz;
  // The last point at or before `seconds`: after a step, its upper side.
  const auto after = std::upper_bound(points.begin(), points.end(), seconds,
                                      [](double s, const PlanPoint& p) { return s < p.seconds; });
  if (after == points.end()) return points.back().hz;
  const PlanPoint& a = *(after - 1);
  const PlanPoint& b = *after;
  const double span = b.seconds - a.seconds;
  return span <= 0 ? b.hz : a.hz + (b.hz - a.hz) * (seconds - a.seconds) / span;
}

// Rounding never reorders sorted points, but two that lie less than a tenth of a second apart can
// land on one time and become a step.
void RoundPlan(Plan& plan) {
  for (PlanPoint& p : plan.points) {
    p.seconds = std::round(p.seconds * 10) / 10;
    p.hz = std::round(p.hz * 100) / 100;
  }
}

PlanRead FinishPlan(Plan plan, const QString& file, QStringList notes) {
  if (plan.points.empty()) PlanFail(file, 0, QStringLiteral("it holds no point."));
  if (plan.points.size() > kPlanMaxPoints)
    PlanFail(file, 0, QStringLiteral("it holds more than %1 points.").arg(kPlanMaxPoints));
  if (plan.LengthSeconds() <= 0) PlanFail(file, 0, QStringLiteral("it lasts no time."));
  if (plan.LengthSeconds() > kPlanMaxSeconds)
    PlanFail(file, 0, QStringLiteral("it lasts longer than %1 hours.").arg(kPlanMaxSeconds / 3600));
  int clamped = 0;
  for (PlanPoint& p : plan.points) {
    const double hz = std::clamp(p.hz, kPlanMinHz, kPlanMaxHz);
    if (hz != p.hz) ++clamped;
    p.hz = hz;
  }
  // Clamping comes first; both limits are whole hundredths, so rounding cannot carry a value back
  // out of range.
  RoundPlan(plan);
  // Checked again because rounding can bring a very short plan to nothing: 0.04 s becomes 0.
  if (plan.LengthSeconds() <= 0) PlanFail(file, 0, QStringLiteral("it lasts no time."));
  if (clamped > 0)
    notes << QStringLiteral("%1 of its frequencies lay outside 0.5 to 15 Hz and were brought to the nearest limit.")
                 .arg(clamped);
  // A name fits on the one line the own format keeps it on.
  for (QChar& c : plan.name)
    if (c == u'#' || c.category() == QChar::Other_Control) c = u' ';
  plan.name = plan.name.simplified();
  if (plan.name.isEmpty()) plan.name = QFileInfo(file).completeBaseName().simplified();
  return {std::move(plan), std::move(notes)};
}

namespace {

// "m:ss", "h:mm:ss" (seconds may have a fraction) or plain minutes.
std::optional<double> ParseClock(QStringView text) {
  // Without an hours part the minutes may pass 59: "90:00" is 5400 s, "1:02:30" is 3600 + 120 + 30
  // = 3750 s, and "1:75" is refused.
  static const QRegularExpression clock(QStringLiteral(R"(^(?:(\d{1,3}):)?(\d{1,4}):(\d{1,2}(?:[.,]\d+)?)$)"));
  const QRegularExpressionMatch m = clock.match(text.toString());
  if (m.hasMatch()) {
    const double seconds = m.captured(3).replace(u',', u'.').toDouble();
    const int minutes = m.captured(2).toInt();
    if (seconds >= 60 || (m.hasCaptured(1) && minutes >= 60)) return std::nullopt;
    return (m.hasCaptured(1) ? m.captured(1).toInt() * 3600 : 0) + minutes * 60 + seconds;
  }
  bool ok = false;
  const double minutes = text.toString().replace(u',', u'.').toDouble(&ok);
  if (!ok || !std::isfinite(minutes) || minutes < 0 || minutes > 1e6) return std::nullopt;
  return minutes * 60;
}

}  // namespace

PlanRead ReadOwnPlan(const QByteArray& bytes, const QString& file) {
  Plan plan;
  const QString text = QString::fromUtf8(bytes);
  // Decoding replaces malformed bytes with U+FFFD, so finding one means bad input unless the file
  // itself holds that character's encoding.
  if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
    PlanFail(file, 0, QStringLiteral("it is not UTF-8 text."));
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QStringView line = lines[i];
    if (i == 0 && line.startsWith(QChar(0xFEFF))) line = line.sliced(1);
    if (const qsizetype hash = line.indexOf(u'#'); hash >= 0) line = line.first(hash);
    line = line.trimmed();
    if (line.isEmpty()) continue;
    const qint64 at = i + 1;
    for (const QString& key : {QStringLiteral("название:"), QStringLiteral("name:")}) {
      if (line.startsWith(key, Qt::CaseInsensitive)) {
        plan.name = line.sliced(key.size()).trimmed().toString().left(200);
        // Emptied so that the second key cannot match and the check after the loop does not take
        // the line for a point.
        line = {};
      }
    }
    if (line.isEmpty()) continue;
    // Tabs and runs of blanks become single spaces. The fields below are views into this string,
    // so it has to outlive them.
    const QString simple = line.toString().simplified();
    const QList<QStringView> fields = QStringView(simple).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 2)
      PlanFail(file, at, QStringLiteral("a point is a time and a frequency, as \"5:00 7.5\"."));
    const std::optional<double> seconds = ParseClock(fields[0].trimmed());
    if (!seconds) PlanFail(file, at, QStringLiteral("\"%1\" is no time (minutes:seconds).").arg(fields[0]));
    bool ok = false;
    const double hz = fields[1].toString().replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(hz)) PlanFail(file, at, QStringLiteral("\"%1\" is no frequency.").arg(fields[1]));
    if (!plan.points.empty() && *seconds < plan.points.back().seconds)
      PlanFail(file, at, QStringLiteral("its time comes before the point above."));
    if (plan.points.size() >= kPlanMaxPoints)
      PlanFail(file, at, QStringLiteral("more than %1 points.").arg(kPlanMaxPoints));
    plan.points.push_back({*seconds, hz});
  }
  return FinishPlan(std::move(plan), file);
}

namespace {

QString Number(double v, int decimals) {
  QString s = QString::number(v, 'f', decimals);
  if (s.contains(u'.')) {
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  return s;
}

// Rounds before splitting, so 59.96 s prints as "1:00" and not "0:60". 65.5 s prints as "1:05.5":
// a zero is added when only one digit stands before the decimal point.
QString Clock(double seconds) {
  const double tenths = std::round(seconds * 10) / 10;
  const long long whole = static_cast<long long>(tenths);
  const QString s = Number(tenths - static_cast<double>(whole / 60 * 60), 1);
  return QStringLiteral("%1:%2").arg(whole / 60).arg(s.size() == 1 || s[1] == u'.' ? u'0' + s : s);
}

}  // namespace

QByteArray WritePlanText(const Plan& plan) {
  QString out = QStringLiteral(
      "# План сеанса Orvanta: частота стимуляции по времени сеанса.\n"
      "# Каждая строка — точка: время (минуты:секунды) и частота в Гц (0,5–15).\n"
      "# Между точками частота меняется плавно; две точки с одним временем — скачок.\n");
  out += QStringLiteral("название: %1\n").arg(plan.name);
  for (const PlanPoint& p : plan.points) out += QStringLiteral("%1 %2\n").arg(Clock(p.seconds), Number(p.hz, 2));
  return out.toUtf8();
}

PlanRead ReadPlanBytes(const QByteArray& bytes, const QString& file) {
  if (bytes.size() > kPlanMaxBytes) PlanFail(file, 0, QStringLiteral("it is larger than %1 bytes.").arg(kPlanMaxBytes));
  if (file.endsWith(QStringLiteral(".gnaural"), Qt::CaseInsensitive)) return ReadGnauralPlan(bytes, file);
  if (file.endsWith(QStringLiteral(".sbg"), Qt::CaseInsensitive)) return ReadSbgPlan(bytes, file);
  return ReadOwnPlan(bytes, file);
}

PlanRead ReadPlanFile(const QString& path) {
  QFile f(path);
  const QString name = QFileInfo(path).fileName();
  // A regular file only: a pipe or a device would block or never end.
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
    PlanFail(name, 0, QStringLiteral("the file cannot be opened."));
  if (f.size() > kPlanMaxBytes) PlanFail(name, 0, QStringLiteral("it is larger than %1 bytes.").arg(kPlanMaxBytes));
  // Asks for one byte over the cap, so a file that grew after the size check is refused by
  // ReadPlanBytes instead of being cut short unnoticed.
  const QByteArray bytes = f.read(kPlanMaxBytes + 1);
  return ReadPlanBytes(bytes, name);
}
