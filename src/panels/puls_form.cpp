#include "panels/puls_form.h"

#include "shell/ini_file.h"

TPulsForm::TPulsForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("PulsForm"), {186, 233}, "Textures\\pulse_1.png", "Puls_X",
                      "Puls_Y") {
  Image2 = AddImage(QStringLiteral("Image2"), 0, 235, 186, 105);
  Image2->AutoSize = true;
  BindDrag(Image2);
  resize(186, 340);
}

void TPulsForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  Image2->Load("Textures\\Puls\\plate.png");
  // The gap between the two pictures is see-through.
  SetTransparentColor(QColor(128, 0, 128));
}

void TPulsForm::FormCreate() {
  InstrumentPanel::FormCreate();
  PulseType = 1;
  LastPulseType = 1;
}

void TPulsForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "PulseType", PulseType);
}
