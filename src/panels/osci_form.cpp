/*
 * Turns a press on the three-position picture into changes on other panels: the main panel's radio
 * group, the pendulum session's object and damping, and, when the pendulum goes off, the swing
 * time and hypnosis. Presses outside the zones drag the window. ShowOsciPosition changes just the
 * picture and the number, so other code can set the switch without these effects.
 */
#include "panels/osci_form.h"

#include "mainpanel/gen_block_form.h"
#include "panels/gipn_form.h"
#include "panels/osci_time_form.h"
#include "sessions/pendulum_form.h"
#include "settings/ini_file.h"

TOsciForm::TOsciForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("OsciForm"), {186, 265}, "Textures\\Osc1\\Osc2.png", "Osci_X",
                      "Osci_Y") {
  Image1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { Image1MouseDown(b, x, y); };
  DebugZones.assign(std::begin(kOsciZones), std::end(kOsciZones));
}

void TOsciForm::FormCreate() {
  InstrumentPanel::FormCreate();
  OsciType = forms_.Ini().ReadInteger("OPTIONS", "OsciType", 2);
  DrawZonesInDebug();
}

void TOsciForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "OsciType", OsciType);
}

void TOsciForm::ShowOsciPosition(int n) {
  OsciType = n;
  Image1->Load("Textures\\Osc1\\Osc" + std::to_string(n) + ".png");
}

void TOsciForm::Image1MouseDown(Qt::MouseButton, int x, int y) {
  TGenBlockForm& gen = *forms_.GenBlockForm;
  TPendulumForm& pendulum = *forms_.PendulumForm;
  int position = 0;
  for (int i = 0; i < 3 && !position; ++i)
    if (kOsciZones[i].Contains(x, y)) position = i + 1;
  if (!position) {
    BeginDrag(Image1, x, y);
    return;
  }
  ShowOsciPosition(position);
  PlayClick(Ctx(), "sounds\\tumbler3.wav");
  if (position == 1) {
    // The Tag is set before the group is told, and the swing-time panel refuses its endless
    // position while it is non-zero.
    gen.radio[9]->Tag = 1;
    gen.SelectInGroup(gen.radio[9]);
    // An endless swing needs a pendulum: back to 3 minutes, unless hypnosis holds the time.
    if (pendulum.InductionTime == -1) forms_.OsciTimeForm->Image1->ReplayPress(Qt::LeftButton, 39, 156);
    // Hypnosis ends after the replayed press, so TOsciTimeForm::Refused still sees it on and turns
    // position 2 down.
    TGipnForm& gipn = *forms_.GipnForm;
    if (gipn.HypnosisOn) {
      gipn.HypnosisOn = false;
      gipn.ShowGipnState();
    }
    return;
  }
  pendulum.PendulumObject = QStringLiteral("Pocket_watch");
  gen.SelectInGroup(gen.radio[6]);
  pendulum.DampedSwing = position == 2;
}
