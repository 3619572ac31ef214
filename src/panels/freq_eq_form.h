#pragma once

#include "panels/instrument_panel.h"

// The frequency knob: Frequency 1..30 stands for Frequency / 2 hertz.
class TFreqEqForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TFreqEqForm(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;
  void FormDestroy() override;

  void ShowFrequency(int n);

  int Frequency = 0;
  ImageControl* nums = nullptr;
  ImageControl* Control = nullptr;
};
