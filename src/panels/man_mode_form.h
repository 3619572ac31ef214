#pragma once

#include <array>

#include "panels/instrument_panel.h"

// The switchboard of the manual mode: nine tumblers, each showing or hiding
// one instrument panel, and a reset button.
class TManModeForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TManModeForm(Forms& forms);
  void LoadDesign() override;

  // Tumbler i, left to right: FreqSwitch, TimerSwitch, UstSwitch, ToneSwitch,
  // AmplitSwitch, OscSwitch, Osc1Switch, AutSwitch, PlanSwitch.
  void SwitchClick(int i);
  void DefaultButMouseDown();
  void DefaultButMouseUp(Qt::MouseButton button, int x, int y);
  void Reset();

  bool& State(int i);
  QWidget* PanelOf(int i) const;

  std::array<ImageControl*, 9> Switches{};
  ImageControl* DefaultBut = nullptr;

  bool FreqOn = false, TimerOn = false, UstOn = false, ToneOn = false;
  bool AmplitOn = false, OscOn = false, Osc1On = false, AutOn = false, PlanOn = false;
};
