#pragma once

#include "panels/instrument_panel.h"

// The amplitude panel: Amplitude 1..11 scales the program's loudness. Its one
// picture is meter and knob together; the knob zone turns the knob, the rest
// drags the window.
class TAmpForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TAmpForm(Forms& forms);
  void FormCreate() override;
  void FormDestroy() override;

  void ShowAmplitude(int n);

  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void Image1MouseMove(Qt::MouseButtons buttons, int x, int y);
  void Image1MouseUp(Qt::MouseButton button, int x, int y);

  int Amplitude = 0;
  bool KnobDragging = false;
  int AnchorX = 0;
  int AnchorY = 0;

 protected:
  void KeyDown(int key) override;
  void WheelNotch(bool forward) override;
};
