#pragma once

#include "panels/instrument_panel.h"

// The hypnosis-induction panel: induction on or off, and its depth.
class TGipnForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TGipnForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  bool HypnosisOn = false;
  bool RelaxSwitch = false;
};
