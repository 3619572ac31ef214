#pragma once

#include <QTimer>

#include "panels/instrument_panel.h"

// The session length in minutes on two red digits, mirrored by the main
// panel's length label.
class TTimerForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TTimerForm(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;

  // The two digits of n (5 shows 05, 120 shows 12), then the main panel's label.
  void ShowMinutes(int n);
  // The digits alone.
  void ShowMinutesDigits(int n);

  void Image2MouseDown();
  void Image2MouseUp();
  void Image3MouseDown();
  void Image3MouseUp();
  void Timer1Timer();
  void Timer2Timer();

  int Minutes = 0;
  ImageControl* Image2 = nullptr;  // up
  ImageControl* Image3 = nullptr;  // down
  ImageControl* Image4 = nullptr;  // tens
  ImageControl* Image5 = nullptr;  // units
  QTimer Timer1;                   // repeats up
  QTimer Timer2;                   // repeats down

 protected:
  void KeyDown(int key) override;

 private:
  TickGuard repeatGuard_;
  void ApplyHypnosisFloor();
};

QString MinutesText(int n);
