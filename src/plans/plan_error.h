#pragma once

#include <QString>

#include "shell/app_error.h"

// What the readers say when a file cannot be a plan: the file, the line
// where there is one, and why.
[[noreturn]] inline void PlanFail(const QString& file, qint64 line, const QString& why) {
  const QString where = line > 0 ? QStringLiteral("Plan \"%1\", line %2: ").arg(file).arg(line)
                                 : QStringLiteral("Plan \"%1\": ").arg(file);
  throw AppError((where + why).toStdString());
}
