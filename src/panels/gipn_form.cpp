#include "panels/gipn_form.h"

#include "shell/ini_file.h"

TGipnForm::TGipnForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("GipnForm"), {186, 198}, "Textures\\Gipn\\Gipn00.png", "Gipn_X",
                      "Gipn_Y") {}

void TGipnForm::FormCreate() {
  InstrumentPanel::FormCreate();
  HypnosisOn = false;
  RelaxSwitch = false;
}

void TGipnForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteBool("OPTIONS", "RelaxSwitch", RelaxSwitch);
}
