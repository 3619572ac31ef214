#include "panels/osci_form.h"

#include "shell/ini_file.h"

TOsciForm::TOsciForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("OsciForm"), {186, 265}, "Textures\\Osc1\\Osc2.png", "Osci_X",
                      "Osci_Y") {}

void TOsciForm::FormCreate() {
  InstrumentPanel::FormCreate();
  OsciType = forms_.Ini().ReadInteger("OPTIONS", "OsciType", 2);
}

void TOsciForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "OsciType", OsciType);
}
