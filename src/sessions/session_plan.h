#pragma once

#include <QString>

#include <optional>

#include "plans/plan.h"

class IniFile;

// The plan sessions follow, as chosen: on or off, and which one, kept in
// Config.ini as [OPTIONS] PlanOn and Plan (a built-in's name or a file's path).
class SessionPlan {
 public:
  // Reads the keys and the plan they name. A file that cannot be read
  // throws after the keys are read: the choice stays, no plan is followed.
  void Read(const IniFile& ini);
  void Write(IniFile& ini) const;

  // Chooses a built-in by name or reads a file; on an error (thrown) the
  // previous choice stays. Returns what the user should be told.
  QStringList Choose(const QString& choice);
  const QString& Choice() const { return choice_; }
  bool On() const { return on_; }
  void SetOn(bool on) { on_ = on; }

  // The chosen plan, for a session of `sessionMinutes` (the drifts take it).
  std::optional<Plan> Current(double sessionMinutes) const;

 private:
  bool on_ = false;
  QString choice_;
  std::optional<Plan> file_;  // the chosen file's plan, as read
};
