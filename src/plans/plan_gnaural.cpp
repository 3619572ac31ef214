// Gnaural schedules: the beat voice's beat frequency over its entries. By
// Gnaural's rules each entry starts at its beat frequency and glides to the
// next entry's over its duration, the last glides back to the first, and the
// whole schedule plays `loops` times.
#include <QXmlStreamReader>

#include <cmath>

#include "plans/plan.h"
#include "plans/plan_error.h"

namespace {

// Duration in seconds, beat in Hz; Attribute refuses negative values, so time never runs
// backwards.
struct Entry {
  double duration = 0, beat = 0;
};

struct Voice {
  int type = 0;
  bool muted = false;
  std::vector<Entry> entries;
};

// Gnaural's voice types with a beat: binaural beats and its isochronic pulses.
bool HasBeat(int type) { return type == 0 || type == 3 || type == 4; }

double Attribute(const QXmlStreamReader& xml, const QString& file, const char* name) {
  bool ok = false;
  const double v = xml.attributes().value(QLatin1String(name)).toDouble(&ok);
  if (!ok || !std::isfinite(v) || v < 0)
    PlanFail(file, xml.lineNumber(), QStringLiteral("an entry's %1 is missing or no number.").arg(QLatin1String(name)));
  return v;
}

}  // namespace

PlanRead ReadGnauralPlan(const QByteArray& bytes, const QString& file) {
  QXmlStreamReader xml(bytes);
  std::vector<Voice> voices;
  QString title;
  int loops = 1;
  size_t entries = 0;
  // Counts open elements: the root is at 1, its children at 2. readElementText consumes the
  // closing tag itself, so each branch that calls it lowers depth by hand; otherwise later
  // siblings would seem nested deeper and loops or title would be missed.
  int depth = 0;
  bool inVoice = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"voice") inVoice = false;
      --depth;
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    ++depth;
    const QStringView name = xml.name();
    if (depth == 1 && name != u"schedule" && name != u"gnaural")
      PlanFail(file, xml.lineNumber(), QStringLiteral("it is no Gnaural schedule."));
    if (name == u"voice") {
      voices.emplace_back();
      inVoice = true;
    } else if (inVoice && name == u"type") {
      voices.back().type = xml.readElementText().trimmed().toInt();
      --depth;
    } else if (inVoice && name == u"voice_mute") {
      voices.back().muted = xml.readElementText().trimmed() == u"1";
      --depth;
    } else if (inVoice && name == u"entry") {
      // Counts the entries of all voices together, so the cap bounds the whole file and not just
      // the voice followed.
      if (++entries > kPlanMaxPoints)
        PlanFail(file, xml.lineNumber(), QStringLiteral("more than %1 entries.").arg(kPlanMaxPoints));
      const double duration = Attribute(xml, file, "duration");
      voices.back().entries.push_back({duration, Attribute(xml, file, "beatfreq")});
    } else if (!inVoice && depth == 2 && name == u"loops") {
      bool ok = false;
      loops = xml.readElementText().trimmed().toInt(&ok);
      if (!ok || loops < 0) PlanFail(file, xml.lineNumber(), QStringLiteral("its loops are no count."));
      --depth;
    } else if (!inVoice && depth == 2 && name == u"title") {
      title = xml.readElementText().simplified().left(200);
      --depth;
    }
  }
  // A parse error also ends the loop above, so only here is it told apart from a regular end.
  if (xml.hasError()) PlanFail(file, xml.lineNumber(), QStringLiteral("it is damaged XML: %1").arg(xml.errorString()));
  if (depth > 0 || voices.empty()) PlanFail(file, 0, QStringLiteral("it holds no voice."));

  // The first beat voice that plays; a muted one if there is no other.
  const Voice* beat = nullptr;
  // Given a muted beat voice, a noise voice and an unmuted beat voice, the first is taken and then
  // replaced by the third. Once an unmuted one is held, nothing replaces it.
  for (const Voice& v : voices)
    if (HasBeat(v.type) && !v.entries.empty() && (!beat || (beat->muted && !v.muted))) beat = &v;
  if (!beat) PlanFail(file, 0, QStringLiteral("it has no voice with beats."));

  QStringList notes;
  if (voices.size() > 1)
    notes << QStringLiteral("Only its first beat voice is followed; %1 other voice(s) (noise, sound files, further "
                            "beats) are left out.")
                 .arg(voices.size() - 1);
  if (loops == 0) {
    notes << QStringLiteral("It repeats without end in Gnaural; here it plays once.");
    loops = 1;
  }
  double pass = 0;
  for (const Entry& e : beat->entries) pass += e.duration;
  if (pass <= 0) PlanFail(file, 0, QStringLiteral("its beat voice lasts no time."));
  // Tested before any point is built, so a huge loop count cannot fill memory. FinishPlan counts
  // again, including the closing points added below.
  if (pass * loops > kPlanMaxSeconds || beat->entries.size() * static_cast<size_t>(loops) > kPlanMaxPoints)
    PlanFail(file, 0, QStringLiteral("with its %1 loops it lasts longer than %2 hours or holds more than %3 points.")
                          .arg(loops)
                          .arg(kPlanMaxSeconds / 3600)
                          .arg(kPlanMaxPoints));

  Plan plan;
  plan.name = title;
  // Two entries of 60 s at 10 and 6 Hz, played twice, make a pass of 120 s and give 10 Hz at 0 s,
  // 6 at 60, 10 at 120, 6 at 180 and 10 at 240.
  for (int loop = 0; loop < loops; ++loop) {
    // Multiplied rather than summed, so it exactly equals the closing time of the loop before and
    // the comparison below can drop the doubled point.
    double t = pass * loop;
    for (const Entry& e : beat->entries) {
      // Each loop begins where the last one's glide back to the first ended.
      if (plan.points.empty() || plan.points.back() != PlanPoint{t, e.beat}) plan.points.push_back({t, e.beat});
      t += e.duration;
    }
    plan.points.push_back({pass * (loop + 1), beat->entries.front().beat});
  }
  return FinishPlan(std::move(plan), file, notes);
}
