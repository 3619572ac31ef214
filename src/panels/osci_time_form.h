#pragma once

#include "panels/instrument_panel.h"

// The swing-time panel: how long the pendulum phase lasts.
class TOsciTimeForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TOsciTimeForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  int OsciTimeType = 2;
};
