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

  // Type n in 0..5 without sound, mirrored by the main panel's audial option;
  // any other n changes nothing.
  void SelectPulseType(int n);
  // A press on the switch picture or the plate under it, in that picture's coordinates.
  void Image1MouseDown(ImageControl* picture, int x, int y);

  int PulseType = 1;
  int LastPulseType = 1;
  ImageControl* Image2 = nullptr;      // the plate under the switch
  ImageControl* DefaultBut = nullptr;  // the test button, drawn in the switch picture

 private:
  void ShowType(int n);
};

// Zones of the types 0..5, tested in this order.
inline constexpr HotZone kPulseZones[] = {{64, 187, 114, 205}, {35, 161, 64, 181}, {19, 130, 56, 149},
                                          {22, 92, 57, 116},   {43, 67, 75, 89},   {79, 59, 112, 80}};
