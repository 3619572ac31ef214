/*
 * Sets how long the pendulum phase lasts by writing InductionTime into the pendulum session from a
 * table indexed by switch position. A press is first checked against hypnosis and the pendulum
 * group, while ShowSwingTime sets the same state unchecked.
 */
#include "panels/osci_time_form.h"

#include "mainpanel/gen_block_form.h"
#include "panels/gipn_form.h"
#include "sessions/pendulum_form.h"
#include "settings/ini_file.h"

TOsciTimeForm::TOsciTimeForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("OsciTimeForm"), {186, 233}, "Textures\\Osc\\pen2.png",
                      "OsciTime_X", "OsciTime_Y") {
  Image1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { Image1MouseDown(b, x, y); };
  DebugZones.assign(std::begin(kSwingTimeZones) + 1, std::end(kSwingTimeZones));
}

void TOsciTimeForm::FormCreate() {
  InstrumentPanel::FormCreate();
  OsciTimeType = 2;
  DrawZonesInDebug();
}

void TOsciTimeForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteInteger("OPTIONS", "OsciTimeType", OsciTimeType);
}

void TOsciTimeForm::ShowSwingTime(int n) {
  if (n < 1 || n > 6) return;
  OsciTimeType = n;
  Image1->Load("Textures\\Osc\\pen" + std::to_string(n) + ".png");
  forms_.PendulumForm->InductionTime = kInductionTimes[n];
}

bool TOsciTimeForm::Refused(int n) const {
  const TGipnForm& gipn = *forms_.GipnForm;
  // With hypnosis on but RelaxSwitch off, positions 1 and 2 are refused; with both on, only
  // position 4, ten minutes, stays free.
  const bool deep = gipn.HypnosisOn && gipn.RelaxSwitch;
  switch (n) {
    case 1:
    case 2: return gipn.HypnosisOn;
    case 3:
    case 5: return deep;
    case 6: return deep || forms_.GenBlockForm->radio[9]->Tag != 0;
    default: return false;
  }
}

void TOsciTimeForm::Image1MouseDown(Qt::MouseButton, int x, int y) {
  for (int n = 1; n <= 6; ++n) {
    // A refused position counts as a miss, so the loop runs out and the press drags the window
    // instead.
    if (!kSwingTimeZones[n].Contains(x, y) || Refused(n)) continue;
    OsciTimeType = n;
    Image1->Load("Textures\\Osc\\pen" + std::to_string(n) + ".png");
    PlayClick(Ctx(), "sounds\\tumbler3.wav");
    forms_.PendulumForm->InductionTime = kInductionTimes[n];
    return;
  }
  BeginDrag(Image1, x, y);
}
