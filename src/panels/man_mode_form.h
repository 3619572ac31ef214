#pragma once

#include <array>

#include "panels/instrument_panel.h"

// The switchboard of the manual mode: eight tumblers, each showing or hiding
// one instrument panel, and a reset button.
class TManModeForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TManModeForm(Forms& forms);
  void LoadDesign() override;

  std::array<ImageControl*, 8> Switches{};  // FreqSwitch .. AutSwitch, left to right
  ImageControl* DefaultBut = nullptr;

  bool FreqOn = false, TimerOn = false, UstOn = false, ToneOn = false;
  bool AmplitOn = false, OscOn = false, Osc1On = false, AutOn = false;
};
