#pragma once

#include <QString>

#include "panels/instrument_panel.h"
#include "sound/media_player.h"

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

  // The file of the current type for frequency number n (twice the rate in Hz).
  QString PulseSoundPath(int n) const;
  // The file the end-of-sound loop plays next: by the drifting session
  // frequency, by the knob, or the same file again.
  QString NextPulseFile() const;

  void DefaultButMouseDown(Qt::MouseButton button);
  void DefaultButMouseUp(Qt::MouseButton button);
  void Mp1Notify();

  int PulseType = 1;
  int LastPulseType = 1;
  quint32 PressTime = 0;  // tick count at the test button's last press
  MediaPlayer Mp1;
  ImageControl* Image2 = nullptr;      // the plate under the switch
  ImageControl* DefaultBut = nullptr;  // the test button, drawn in the switch picture

 private:
  TickGuard loopGuard_;  // the loop restarts at each end: one box at a time
  void ShowType(int n);
};

// Zones of the types 0..5, tested in this order.
inline constexpr HotZone kPulseZones[] = {{64, 187, 114, 205}, {35, 161, 64, 181}, {19, 130, 56, 149},
                                          {22, 92, 57, 116},   {43, 67, 75, 89},   {79, 59, 112, 80}};
