#pragma once

#include <QString>

#include "base/app_error.h"

// What the readers say when a file cannot be a plan: the file, the line
// where there is one, and why.
[[noreturn]] inline void PlanFail(const QString& file, qint64 line, const QString& why) {
  // A name from a settings file may be of any length: the box shows its start.
  const QString name = file.size() > 200 ? file.left(200) + QStringLiteral("…") : file;
  const QString where = line > 0 ? QStringLiteral("Plan \"%1\", line %2: ").arg(name).arg(line)
                                 : QStringLiteral("Plan \"%1\": ").arg(name);
  throw AppError((where + why).toStdString());
}
