#pragma once

#include "panels/instrument_panel.h"

// The pendulum-object panel: pendulum off, damped or steady swing.
class TOsciForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TOsciForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  int OsciType = 2;
};
