#include "panels/amp_form.h"

#include "shell/ini_file.h"

TAmpForm::TAmpForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("AmpForm"), {186, 391}, "Textures\\Amp\\4.png", "Amp_X", "Amp_Y") {}

void TAmpForm::FormCreate() {
  InstrumentPanel::FormCreate();
  Dragging = false;
}

void TAmpForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "Amplitude", Amplitude);
}

void TAmpForm::ShowAmplitude(int n) { Image1->Load("Textures\\Amp\\" + std::to_string(n) + ".png"); }
