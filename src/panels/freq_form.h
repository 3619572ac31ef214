#pragma once

#include "panels/instrument_panel.h"

// A four-digit read-out of the lamp's rate in hundredths of a hertz.
class TFreqForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TFreqForm(Forms& forms);
  void LoadDesign() override;

  void ShowDigits(int n);

  ImageControl* Image2 = nullptr;
  ImageControl* Image3 = nullptr;
  ImageControl* Image4 = nullptr;
  ImageControl* Image5 = nullptr;
};
