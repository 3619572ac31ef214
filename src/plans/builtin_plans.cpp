#include "plans/builtin_plans.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Fixed {
  const char* name;
  std::vector<PlanPoint> points;  // minutes, Hz
};

// Shapes the field's tools use (see the manual's section on plans):
// an alpha relaxation; a hypnotic session's induction, deepening and
// emergence; a descent into delta for sleep; a low-beta (SMR) hold for focus.
const std::array<Fixed, 4>& FieldPlans() {
  static const std::array<Fixed, 4> plans{{
      {"Расслабление", {{0, 12}, {5, 10}, {20, 10}, {25, 8}, {30, 8}}},
      {"Погружение с пробуждением", {{0, 10}, {10, 6}, {15, 4.5}, {30, 4.5}, {35, 10}, {37, 12}}},
      {"Засыпание", {{0, 8}, {10, 5}, {25, 2.5}, {40, 1}, {45, 0.5}, {60, 0.5}}},
      {"Концентрация", {{0, 10}, {5, 14}, {25, 14}, {30, 12}}},
  }};
  return plans;
}

constexpr const char* kDriftNames[] = {"Дрейф ко сну", "Дрейф к бодрствованию"};

// The drift's rule in the large: at each half beat the rate moves by
// 1375 / length (towards sleep) or 452.5 / length (towards waking), so it
// falls or rises exponentially from 7 Hz until it reaches its limit.
Plan Drift(bool sleep, double minutes) {
  const double length = std::max(1.0, minutes) * 60;
  const double rate = (sleep ? -1375.0 : 452.5) / 500.0 / length;  // per second, times the frequency
  const double limit = sleep ? 0.5 : 15.0;
  const double reach = std::log(limit / 7.0) / rate;  // seconds to the limit
  Plan plan{QString::fromUtf8(kDriftNames[sleep ? 0 : 1]), {}};
  constexpr int kSteps = 48;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = length * i / kSteps;
    if (t >= reach) {
      plan.points.push_back({reach, limit});
      break;
    }
    plan.points.push_back({t, 7.0 * std::exp(rate * t)});
  }
  if (plan.points.back().seconds < length) plan.points.push_back({length, plan.points.back().hz});
  RoundPlan(plan);
  return plan;
}

}  // namespace

int BuiltInPlanCount() { return 2 + static_cast<int>(FieldPlans().size()); }

QString BuiltInPlanName(int index) {
  if (index < 2) return QString::fromUtf8(kDriftNames[std::max(0, index)]);
  return QString::fromUtf8(FieldPlans()[static_cast<size_t>(std::min(index, BuiltInPlanCount() - 1) - 2)].name);
}

Plan BuiltInPlan(int index, double sessionMinutes) {
  index = std::clamp(index, 0, BuiltInPlanCount() - 1);
  if (index < 2) return Drift(index == 0, sessionMinutes);
  const Fixed& fixed = FieldPlans()[static_cast<size_t>(index - 2)];
  Plan plan{QString::fromUtf8(fixed.name), {}};
  for (const PlanPoint& p : fixed.points) plan.points.push_back({p.seconds * 60, p.hz});
  return plan;
}

std::optional<int> BuiltInPlanIndex(const QString& name) {
  for (int i = 0; i < BuiltInPlanCount(); ++i)
    if (BuiltInPlanName(i) == name) return i;
  return std::nullopt;
}
