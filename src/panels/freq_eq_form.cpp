#include "panels/freq_eq_form.h"

#include "panels/knob_rules.h"
#include "settings/ini_file.h"
#include "platform/platform.h"

TFreqEqForm::TFreqEqForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("FreqEqForm"), {186, 358}, "Textures\\FreqEq\\panel.png",
                      "FreqEq_X", "FreqEq_Y") {
  nums = AddImage(QStringLiteral("nums"), 23, 5, 133, 69);
  // The digits cover part of the background, so they get the window drag as well.
  BindDrag(nums);
  Control = AddImage(QStringLiteral("Control"), 4, 177, kFreqKnobSize, kFreqKnobSize);
  Control->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { ControlMouseDown(b, x, y); };
  Control->OnMouseMove = [this](Qt::MouseButtons b, int x, int y) { ControlMouseMove(b, x, y); };
  Control->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { ControlMouseUp(b, x, y); };
  SetKnobEnabled(false);
}

void TFreqEqForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  nums->Load("Textures\\FreqEq\\nums\\14.png");
  Control->Load("Textures\\FreqEq\\14.png");
}

void TFreqEqForm::FormCreate() {
  InstrumentPanel::FormCreate();
  SetKnobEnabled(false);
}

void TFreqEqForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "Frequency", Frequency);
}

void TFreqEqForm::ShowFrequency(int n) {
  const std::string number = std::to_string(n);
  nums->Load("Textures\\FreqEq\\nums\\" + number + ".png");
  Control->Load("Textures\\FreqEq\\" + number + ".png");
}

void TFreqEqForm::SetKnobEnabled(bool enabled) {
  Control->SetEnabled(enabled);
  if (enabled)
    Control->setCursor(Qt::SizeFDiagCursor);
  else
    Control->unsetCursor();
}

void TFreqEqForm::ControlMouseDown(Qt::MouseButton, int x, int y) {
  KnobDragging = true;
  AnchorX = x;
  AnchorY = y;
}

void TFreqEqForm::ControlMouseMove(Qt::MouseButtons, int x, int y) {
  // Moves count only between a press on the knob and its release.
  if (!KnobDragging) return;
  if (const auto wrap = FreqKnobWrap({x, y})) {
    // Mouse positions and the wrap point are relative to Control, so its place in the window is
    // added to get screen coordinates.
    const QPoint knobOnScreen(Left() + Control->x(), Top() + Control->y());
    Ctx().platform.SetCursorPos(knobOnScreen + wrap->pointer);
    AnchorX = wrap->anchor.x();
    AnchorY = wrap->anchor.y();
  } else {
    Knob knob{Frequency, {AnchorX, AnchorY}};
    KnobTurn(knob, {x, y}, 1, 30);
    Frequency = knob.value;
    AnchorX = knob.anchor.x();
    AnchorY = knob.anchor.y();
  }
  ShowFrequency(Frequency);
}

void TFreqEqForm::ControlMouseUp(Qt::MouseButton, int, int) { KnobDragging = false; }

void TFreqEqForm::KeyDown(int key) {
  // Neither the keys nor the wheel look at whether the knob is enabled; SetKnobEnabled governs the
  // Control picture alone.
  if (ArrowKeyStep(Frequency, key, 1, 30)) ShowFrequency(Frequency);
}

void TFreqEqForm::WheelNotch(bool forward) {
  WheelStep(Frequency, forward, 1, 30);
  ShowFrequency(Frequency);
}
