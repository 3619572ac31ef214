#include "panels/man_mode_form.h"

TManModeForm::TManModeForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("ManModeForm"), {565, 123}, "Textures\\ManMode\\panel.png",
                      "ManMode_X", "ManMode_Y") {
  static const char* const kNames[] = {"FreqSwitch", "TimerSwitch", "UstSwitch",  "ToneSwitch",
                                       "AmplitSwitch", "OscSwitch", "Osc1Switch", "AutSwitch"};
  static const int kX[] = {70, 131, 193, 255, 318, 383, 443, 503};
  for (size_t i = 0; i < Switches.size(); ++i)
    Switches[i] = AddImage(QString::fromLatin1(kNames[i]), kX[i], 39, 50, 77);
  DefaultBut = AddImage(QStringLiteral("DefaultBut"), 7, 64, 50, 45);
}

void TManModeForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  // Every state starts off, so every tumbler shows off.
  for (ImageControl* tumbler : Switches) tumbler->Load("textures\\tumbler0.png");
  DefaultBut->Load("textures\\button0.png");
}
