#include "panels/freq_eq_form.h"

#include "shell/ini_file.h"

TFreqEqForm::TFreqEqForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("FreqEqForm"), {186, 358}, "Textures\\FreqEq\\panel.png",
                      "FreqEq_X", "FreqEq_Y") {
  nums = AddImage(QStringLiteral("nums"), 23, 5, 133, 69);
  BindDrag(nums);
  Control = AddImage(QStringLiteral("Control"), 4, 177, 175, 175);
  Control->SetEnabled(false);
}

void TFreqEqForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  nums->Load("Textures\\FreqEq\\nums\\14.png");
  Control->Load("Textures\\FreqEq\\14.png");
}

void TFreqEqForm::FormCreate() {
  InstrumentPanel::FormCreate();
  Control->SetEnabled(false);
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
