#pragma once

#include "panels/instrument_panel.h"

// The session length in minutes on two red digits.
class TTimerForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TTimerForm(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;

  // Two characters: 5 shows 05, 120 shows 12.
  void ShowMinutes(int n);

  int Minutes = 0;
  ImageControl* Image2 = nullptr;  // up
  ImageControl* Image3 = nullptr;  // down
  ImageControl* Image4 = nullptr;  // tens
  ImageControl* Image5 = nullptr;  // units
};

QString MinutesText(int n);
