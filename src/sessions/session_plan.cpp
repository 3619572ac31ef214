/*
 * Keeps the user's plan choice in step with the settings and yields the plan itself, built on
 * request for a built-in or held from the last file read.
 */
#include "sessions/session_plan.h"

#include "plans/builtin_plans.h"
#include "settings/ini_file.h"

void SessionPlan::Read(const IniFile& ini) {
  on_ = ini.ReadInteger("OPTIONS", "PlanOn", 0) == 1;
  const QString choice = QString::fromStdString(ini.ReadString("OPTIONS", "Plan", ""));
  // An unset key falls back to the first built-in.
  choice_ = choice.isEmpty() ? BuiltInPlanName(0) : choice;
  file_.reset();
  if (!BuiltInPlanIndex(choice_)) file_ = ReadPlanFile(choice_).plan;
}

void SessionPlan::Write(IniFile& ini) const {
  ini.WriteInteger("OPTIONS", "PlanOn", on_ ? 1 : 0);
  ini.WriteString("OPTIONS", "Plan", choice_.toStdString());
}

QStringList SessionPlan::Choose(const QString& choice) {
  if (BuiltInPlanIndex(choice)) {
    choice_ = choice;
    file_.reset();
    return {};
  }
  // Read before any member changes, so a throw leaves them untouched.
  PlanRead read = ReadPlanFile(choice);
  choice_ = choice;
  file_ = std::move(read.plan);
  return read.notes;
}

std::optional<Plan> SessionPlan::Current(double sessionMinutes) const {
  if (const std::optional<int> index = BuiltInPlanIndex(choice_)) return BuiltInPlan(*index, sessionMinutes);
  return file_;
}
