#pragma once

#include "panels/instrument_panel.h"

// The pulse-sound panel: which pulse train accompanies the text session.
class TPulsForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TPulsForm(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;
  void FormDestroy() override;

  int PulseType = 1;
  int LastPulseType = 1;
  ImageControl* Image2 = nullptr;  // the plate under the switch
};
