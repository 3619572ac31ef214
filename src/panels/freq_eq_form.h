#pragma once

#include "panels/instrument_panel.h"

// The frequency knob: Frequency 1..30 stands for Frequency / 2 hertz.
class TFreqEqForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TFreqEqForm(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;
  void FormDestroy() override;

  void ShowFrequency(int n);

  // The main panel turns the knob on in manual mode and off otherwise; while
  // off, a press on it falls through to the background and drags the window.
  void SetKnobEnabled(bool enabled);

  void ControlMouseDown(Qt::MouseButton button, int x, int y);
  void ControlMouseMove(Qt::MouseButtons buttons, int x, int y);
  void ControlMouseUp(Qt::MouseButton button, int x, int y);

  int Frequency = 0;
  bool KnobDragging = false;
  int AnchorX = 0;
  int AnchorY = 0;

  ImageControl* nums = nullptr;
  ImageControl* Control = nullptr;

 protected:
  void KeyDown(int key) override;
  void WheelNotch(bool forward) override;
};
