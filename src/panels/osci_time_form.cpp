#include "panels/osci_time_form.h"

#include "shell/ini_file.h"

TOsciTimeForm::TOsciTimeForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("OsciTimeForm"), {186, 233}, "Textures\\Osc\\pen2.png",
                      "OsciTime_X", "OsciTime_Y") {}

void TOsciTimeForm::FormCreate() {
  InstrumentPanel::FormCreate();
  OsciTimeType = 2;
}

void TOsciTimeForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "OsciTimeType", OsciTimeType);
}
