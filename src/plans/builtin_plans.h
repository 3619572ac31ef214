#pragma once

#include <QString>

#include <optional>

#include "plans/plan.h"

// The plans that come with the program, in the selector's order: the two
// drifts of the automatic mode drawn as plans, then plans of the field.
int BuiltInPlanCount();
QString BuiltInPlanName(int index);
// The drifts take the session's length, as the drift itself does.
Plan BuiltInPlan(int index, double sessionMinutes);
std::optional<int> BuiltInPlanIndex(const QString& name);
