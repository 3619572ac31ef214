#include "panels/amp_form.h"

#include "panels/knob_rules.h"
#include "settings/ini_file.h"
#include "platform/platform.h"
#include "sound/sound_system.h"

TAmpForm::TAmpForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("AmpForm"), {186, 391}, "Textures\\Amp\\4.png", "Amp_X", "Amp_Y") {
  Image1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { Image1MouseDown(b, x, y); };
  Image1->OnMouseMove = [this](Qt::MouseButtons b, int x, int y) { Image1MouseMove(b, x, y); };
  Image1->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { Image1MouseUp(b, x, y); };
}

void TAmpForm::FormCreate() {
  InstrumentPanel::FormCreate();
  Dragging = false;
}

void TAmpForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "Amplitude", Amplitude);
}

void TAmpForm::ShowAmplitude(int n) { Image1->Load("Textures\\Amp\\" + std::to_string(n) + ".png"); }

void TAmpForm::Image1MouseDown(Qt::MouseButton, int x, int y) {
  if (InAmpKnobZone({x, y})) {
    KnobDragging = true;
    Dragging = false;
    AnchorX = x;
    AnchorY = y;
  } else {
    BeginDrag(Image1, x, y);
  }
}

void TAmpForm::Image1MouseMove(Qt::MouseButtons, int x, int y) {
  if (KnobDragging) {
    if (const auto wrap = AmpKnobWrap({x, y})) {
      // The pointer is moved and the anchor with it, leaving Amplitude alone; with the old anchor
      // the next move would measure the jump as a turn.
      Ctx().platform.SetCursorPos(QPoint(Left(), Top()) + wrap->pointer);
      AnchorX = wrap->anchor.x();
      AnchorY = wrap->anchor.y();
    } else {
      // KnobTurn works on this copy, and Amplitude is still the old value while the callback runs,
      // so the callback must read knob.value.
      Knob knob{Amplitude, {AnchorX, AnchorY}};
      KnobTurn(knob, {x, y}, 1, 11, [&] {
        // Only the knob sets the loudness; keys and the wheel move the picture alone.
        const int v = LineVolumeForAmplitude(knob.value);
        Ctx().sound.SetLineVolume(0, 0, v, v, 0);
      });
      Amplitude = knob.value;
      AnchorX = knob.anchor.x();
      AnchorY = knob.anchor.y();
    }
    ShowAmplitude(Amplitude);
  }
  if (Dragging) DragTo(Ctx().platform.CursorPos());
}

void TAmpForm::Image1MouseUp(Qt::MouseButton, int, int) {
  KnobDragging = false;
  Dragging = false;
}

void TAmpForm::KeyDown(int key) {
  if (ArrowKeyStep(Amplitude, key, 1, 11)) ShowAmplitude(Amplitude);
}

void TAmpForm::WheelNotch(bool forward) {
  WheelStep(Amplitude, forward, 1, 11);
  ShowAmplitude(Amplitude);
}
