#pragma once

#include "panels/instrument_panel.h"
#include "sound/media_player.h"

// The hypnosis-induction panel: induction on or off, and its depth.
class TGipnForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TGipnForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  // The picture of the two switches, then the 50-minute rule on the main panel's length.
  void ShowGipnState();
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  // After a deep-hypnosis session that ran its length, the closing recording's
  // end switches the computer off when the user asked for that.
  void Mp1Notify();

  MediaPlayer Mp1;  // the induction recordings
  bool HypnosisOn = false;
  bool RelaxSwitch = false;  // deep hypnosis
};

inline constexpr HotZone kInductionZone{7, 63, 56, 131};
inline constexpr HotZone kDepthZone{70, 85, 181, 121};
inline constexpr const char* kInductionWarning =
    "ВНИМАНИЕ!\r\nСамоcтоятельная практика гипноза может негативно отразиться на Вашем психическом здоровье.\r\n\"Используя гипнотическую индукцию, я осознаю возможный риск, на который иду.\"";
