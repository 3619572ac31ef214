#include "panels/puls_form.h"

#include "mainpanel/gen_block_form.h"
#include "shell/ini_file.h"

TPulsForm::TPulsForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("PulsForm"), {186, 233}, "Textures\\pulse_1.png", "Puls_X",
                      "Puls_Y") {
  Image2 = AddImage(QStringLiteral("Image2"), 0, 235, 186, 105);
  Image2->AutoSize = true;
  BindDrag(Image2);
  for (ImageControl* picture : {Image1, Image2})
    picture->OnMouseDown = [this, picture](Qt::MouseButton, int x, int y) { Image1MouseDown(picture, x, y); };
  // The button's look is part of the switch picture; the control only takes the presses.
  DefaultBut = AddImage(QStringLiteral("DefaultBut"), 142, 198, 41, 35);
  DebugZones.assign(std::begin(kPulseZones), std::end(kPulseZones));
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
  DrawZonesInDebug();
}

void TPulsForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "PulseType", PulseType);
}

void TPulsForm::ShowType(int n) {
  DefaultBut->SetEnabled(n > 0);
  ImageControl* check1 = forms_.GenBlockForm->check[1];
  check1->Tag = n > 0 ? 1 : 0;
  check1->Load(n > 0 ? kCheckOn : kCheckOff);
}

void TPulsForm::SelectPulseType(int n) {
  if (n < 0 || n > 5) return;
  PulseType = n;
  Image1->Load("Textures\\pulse_" + std::to_string(n) + ".png");
  ShowType(n);
}

void TPulsForm::Image1MouseDown(ImageControl* picture, int x, int y) {
  int type = -1;
  for (int n = 0; n <= 5 && type < 0; ++n)
    if (kPulseZones[n].Contains(x, y)) type = n;
  if (type >= 0) {
    PulseType = type;
    Image1->Load("Textures\\pulse_" + std::to_string(type) + ".png");
    PlayClick(Ctx(), "sounds\\tumbler3.wav");
    ShowType(type);
  } else {
    BeginDrag(picture, x, y);
  }
  LastPulseType = PulseType;
}
