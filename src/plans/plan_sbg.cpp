// A subset of SBaGen's sequence files: times from NOW (NOW, +hh:mm[:ss]),
// tone-sets of one binaural (carrier+beat/amp) or isochronic (carrier@beat/amp)
// tone, off sets (-), and SBaGen's transitions between them. A change takes
// the minute around its time (30 s either side); with "->" the whole period
// up to the next line. The beat slides through it only where both sides ask
// for a slide ("=") and the tones are of one kind; otherwise one fades into
// the other, and the beat heard changes at the middle.
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <optional>

#include "plans/plan.h"
#include "plans/plan_error.h"

namespace {

struct ToneSet {
  bool tone = false;  // false: off
  bool isochronic = false;
  double beat = 0;
};

struct Step {
  qint64 line = 0;
  double at = 0;
  QString set;
  QChar fadeIn = u'-', fadeOut = u'-';
  bool arrow = false;
};

std::optional<double> Number(QStringView s) {
  bool ok = false;
  const double v = s.toDouble(&ok);
  return ok && std::isfinite(v) && v >= 0 ? std::optional<double>(v) : std::nullopt;
}

ToneSet ParseToneSet(QStringView specs, const QString& file, qint64 line, bool& noise) {
  static const QRegularExpression beatTone(QStringLiteral(R"(^(\d+(?:\.\d+)?)([+\-@])(\d+(?:\.\d+)?)/(\d+(?:\.\d+)?)$)"));
  static const QRegularExpression noiseSpec(QStringLiteral(R"(^(pink|white|brown|mix)/\d+(?:\.\d+)?$)"));
  ToneSet set;
  for (QStringView spec : specs.split(u' ', Qt::SkipEmptyParts)) {
    if (spec == u"-") continue;
    if (noiseSpec.match(spec.toString()).hasMatch()) {
      noise = true;
      continue;
    }
    const QRegularExpressionMatch m = beatTone.match(spec.toString());
    if (!m.hasMatch())
      PlanFail(file, line, QStringLiteral("\"%1\" is outside what Orvanta reads: a binaural tone such as 200+4/40 or "
                                          "an isochronic one such as 200@4/40.").arg(spec));
    if (set.tone) PlanFail(file, line, QStringLiteral("a tone-set holds more than one tone."));
    set.tone = true;
    set.isochronic = m.captured(2) == u"@";
    set.beat = *Number(m.capturedView(3));
  }
  return set;
}

// NOW, +hh:mm, +hh:mm:ss, and their sums; seconds from NOW.
std::optional<double> ParseTime(QStringView spec) {
  static const QRegularExpression part(QStringLiteral(R"(\+(\d{1,3}):(\d{2})(?::(\d{2}))?)"));
  if (spec.startsWith(u"NOW")) spec = spec.sliced(3);
  double at = 0;
  qsizetype pos = 0;
  while (pos < spec.size()) {
    const QRegularExpressionMatch m = part.match(spec.toString(), pos, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) return std::nullopt;
    const int minutes = m.capturedView(2).toInt(), seconds = m.hasCaptured(3) ? m.capturedView(3).toInt() : 0;
    if (minutes >= 60 || seconds >= 60) return std::nullopt;
    at += m.capturedView(1).toInt() * 3600.0 + minutes * 60 + seconds;
    pos = m.capturedEnd();
  }
  return at;
}

}  // namespace

PlanRead ReadSbgPlan(const QByteArray& bytes, const QString& file) {
  static const QRegularExpression setLine(QStringLiteral(R"(^([A-Za-z][A-Za-z0-9_\-]*):(.*)$)"));
  static const QRegularExpression fade(QStringLiteral(R"(^[<\-=][>\-=]$)"));
  const QString text = QString::fromUtf8(bytes);
  QHash<QString, ToneSet> sets;
  std::vector<Step> steps;
  QString title;
  bool noise = false;
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const qint64 at = i + 1;
    QStringView line = lines[i];
    if (line.startsWith(u"##") && title.isEmpty()) title = line.sliced(2).trimmed().toString().left(200);
    if (const qsizetype hash = line.indexOf(u'#'); hash >= 0) line = line.first(hash);
    const QString clean = line.toString().simplified();
    if (clean.isEmpty()) continue;
    if (clean.startsWith(u'-')) {
      // Options: only those that say "from the start to the end", which is how a plan plays.
      for (const QString& option : clean.split(u' ')) {
        static const QRegularExpression startEnd(QStringLiteral(R"(^-[SEQ]+$)"));
        if (!startEnd.match(option).hasMatch())
          PlanFail(file, at, QStringLiteral("the option \"%1\" is outside what Orvanta reads.").arg(option));
      }
      continue;
    }
    if (const QRegularExpressionMatch m = setLine.match(clean); m.hasMatch()) {
      if (m.captured(2).trimmed().startsWith(u'{'))
        PlanFail(file, at, QStringLiteral("blocks are outside what Orvanta reads."));
      if (sets.size() > 1000) PlanFail(file, at, QStringLiteral("more than 1000 tone-sets."));
      sets.insert(m.captured(1), ParseToneSet(m.capturedView(2), file, at, noise));
      continue;
    }
    QStringList fields = clean.split(u' ');
    const std::optional<double> time = ParseTime(fields[0]);
    if (!time) {
      static const QRegularExpression clock(QStringLiteral(R"(^\d{1,2}:\d{2})"));
      PlanFail(file, at, clock.match(fields[0]).hasMatch()
                             ? QStringLiteral("clock times are outside what Orvanta reads: use NOW and +hh:mm.")
                             : QStringLiteral("\"%1\" is neither a tone-set nor a time.").arg(fields[0]));
    }
    Step step{at, *time, {}};
    fields.removeFirst();
    if (!fields.isEmpty() && fade.match(fields.front()).hasMatch()) {
      step.fadeIn = fields.front()[0];
      step.fadeOut = fields.front()[1];
      fields.removeFirst();
    }
    if (!fields.isEmpty() && fields.back() == u"->") {
      step.arrow = true;
      fields.removeLast();
    }
    if (fields.size() != 1) PlanFail(file, at, QStringLiteral("a time line is a time, a fade, a tone-set and \"->\"."));
    step.set = fields.front();
    if (!steps.empty() && step.at < steps.back().at)
      PlanFail(file, at, QStringLiteral("its time comes before the line above."));
    if (steps.size() >= kPlanMaxPoints) PlanFail(file, at, QStringLiteral("more than %1 time lines.").arg(kPlanMaxPoints));
    steps.push_back(step);
  }
  if (steps.empty()) PlanFail(file, 0, QStringLiteral("it has no time line."));
  // Sets may be defined after their use, as in SBaGen.
  std::vector<ToneSet> used;
  for (const Step& s : steps) {
    const auto it = sets.constFind(s.set);
    if (it == sets.constEnd()) PlanFail(file, s.line, QStringLiteral("no tone-set is named \"%1\".").arg(s.set));
    used.push_back(*it);
  }
  // An off set keeps the beat of the tone beside it: nothing is heard to change.
  std::vector<double> beats(used.size(), -1);
  for (size_t i = 0; i < used.size(); ++i)
    if (used[i].tone) beats[i] = used[i].beat;
  for (size_t i = 1; i < beats.size(); ++i)
    if (beats[i] < 0) beats[i] = beats[i - 1];
  for (size_t i = beats.size(); i-- > 1;)
    if (beats[i - 1] < 0) beats[i - 1] = beats[i];
  if (beats.front() < 0) PlanFail(file, 0, QStringLiteral("none of its tone-sets has a tone with beats."));
  const double length = steps.back().at;
  if (length <= 0) PlanFail(file, steps.back().line, QStringLiteral("it lasts no time: end it with a line such as \"+00:30 off\"."));

  Plan plan;
  plan.name = title;
  const auto add = [&](double t, double hz) {
    // Lines at one time leave a change no room: the next one starts where it ends.
    if (!plan.points.empty()) t = std::max(t, plan.points.back().seconds);
    if (plan.points.empty() || plan.points.back() != PlanPoint{t, hz}) plan.points.push_back({t, hz});
  };
  add(0, beats[0]);
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const double from = steps[i].at, to = steps[i + 1].at;
    const double next = i + 2 < steps.size() ? steps[i + 2].at : to;
    double start = std::max(from + (to - from) / 2, to - 30), end = std::min(to + (next - to) / 2, to + 30);
    if (steps[i].arrow) start = from, end = to;
    const bool slide = steps[i].fadeOut == u'=' && steps[i + 1].fadeIn == u'=' && used[i].tone && used[i + 1].tone &&
                       used[i].isochronic == used[i + 1].isochronic;
    if (slide) {
      add(start, beats[i]);
      add(end, beats[i + 1]);
    } else {
      const double middle = steps[i].arrow ? (start + end) / 2 : to;
      add(middle, beats[i]);
      add(middle, beats[i + 1]);
    }
  }
  add(length, beats.back());
  QStringList notes;
  if (noise) notes << QStringLiteral("Its noise and sound mix are left out: the plan follows the beats.");
  return FinishPlan(std::move(plan), file, notes);
}
