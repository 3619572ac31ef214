#pragma once

// What every plan reader keeps to, whatever the bytes: a clear error, or a
// plan in order, within the program's range and within the caps.
#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>

#include "fuzz_check.h"
#include "plans/plan.h"
#include "base/app_error.h"

inline void CheckPlanReader(const std::uint8_t* data, std::size_t size, const QString& file) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  PlanRead read;
  try {
    read = ReadPlanBytes(bytes, file);
  } catch (const AppError& e) {
    FUZZ_CHECK(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Plan \"") + file + u'"'));
    return;
  }
  const Plan& plan = read.plan;
  FUZZ_CHECK(!plan.points.empty() && plan.points.size() <= kPlanMaxPoints);
  FUZZ_CHECK(plan.LengthSeconds() > 0 && plan.LengthSeconds() <= kPlanMaxSeconds);
  double last = 0;
  for (const PlanPoint& p : plan.points) {
    FUZZ_CHECK(std::isfinite(p.seconds) && p.seconds >= last);
    FUZZ_CHECK(p.hz >= kPlanMinHz && p.hz <= kPlanMaxHz);
    last = p.seconds;
  }
  for (int i = 0; i <= 16; ++i) {
    const double hz = plan.FrequencyAt(plan.LengthSeconds() * i / 16);
    FUZZ_CHECK(hz >= kPlanMinHz && hz <= kPlanMaxHz);
  }
  // What is saved reads back as a plan of as many points, and saving that again changes nothing.
  const PlanRead saved = ReadOwnPlan(WritePlanText(plan), QStringLiteral("saved.plan"));
  FUZZ_CHECK(saved.plan.points.size() == plan.points.size());
  FUZZ_CHECK(WritePlanText(saved.plan) == WritePlanText(plan));
}
