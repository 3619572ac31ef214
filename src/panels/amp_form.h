#pragma once

#include "panels/instrument_panel.h"

// The amplitude panel: Amplitude 1..11 scales the program's loudness.
class TAmpForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TAmpForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  void ShowAmplitude(int n);

  int Amplitude = 0;
};
