/*
 * Changes a control's picture and its Tag together, so the Tag tells later calls which state is
 * showing.
 */
#include "skin/toggles.h"

#include "skin/image_control.h"
#include "skin/panel_window.h"

void ToggleCheck(ImageControl& box) {
  box.Load(box.Tag != 0 ? kCheckOff : kCheckOn);
  box.Tag = box.Tag == 0 ? 1 : 0;
}

void SelectRadio(PanelWindow& window, ImageControl& radio) {
  for (ImageControl* other : window.Images()) {
    // `radio` matches its own Hint and is cleared with its group, so it must go on after the loop.
    if (other->Hint != radio.Hint) continue;
    other->Load(kRadioOff);
    other->Tag = 0;
  }
  radio.Load(kRadioOn);
  radio.Tag = 1;
}

void PictureButton::Hover() {
  if (image->Tag != 0) return;
  image->Load(pictures[1]);
  image->Tag = 1;
}

void PictureButton::Press() {
  image->Load(pictures[2]);
  image->Tag = 2;
}

void PictureButton::Release() {
  image->Load(pictures[0]);
  image->Tag = 0;
}

void PictureButton::Unhover() {
  if (image->Tag != 1) return;
  image->Load(pictures[0]);
  image->Tag = 0;
}
