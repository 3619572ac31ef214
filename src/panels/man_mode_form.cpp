#include "panels/man_mode_form.h"

#include "mainpanel/gen_block_form.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "panels/gipn_form.h"
#include "panels/osci_form.h"
#include "panels/osci_time_form.h"
#include "panels/plan_form.h"
#include "panels/puls_form.h"
#include "panels/timer_form.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "settings/ini_file.h"
#include "platform/platform.h"

namespace {
constexpr const char* kTumblerOff = "textures\\tumbler0.png";
constexpr const char* kTumblerOn = "textures\\tumbler1.png";
enum { kFreq, kTimer, kUst, kTone, kAmplit, kOsc, kOsc1, kAut, kPlan };
}  // namespace

TManModeForm::TManModeForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("ManModeForm"), {565, 123}, "Textures\\ManMode\\panel.png",
                      "ManMode_X", "ManMode_Y") {
  static const char* const kNames[] = {"FreqSwitch", "TimerSwitch", "UstSwitch",  "ToneSwitch",
                                       "AmplitSwitch", "OscSwitch", "Osc1Switch", "AutSwitch", "PlanSwitch"};
  for (size_t i = 0; i < Switches.size(); ++i) {
    Switches[i] = AddImage(QString::fromLatin1(kNames[i]), 62 + 55 * static_cast<int>(i), 39, 50, 77);
    Switches[i]->OnClick = [this, i] { SwitchClick(static_cast<int>(i)); };
  }
  DefaultBut = AddImage(QStringLiteral("DefaultBut"), 7, 64, 50, 45);
  DefaultBut->OnMouseDown = [this](Qt::MouseButton, int, int) { DefaultButMouseDown(); };
  DefaultBut->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { DefaultButMouseUp(b, x, y); };
}

void TManModeForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  // Every state starts off, so every tumbler shows off.
  for (ImageControl* tumbler : Switches) tumbler->Load(kTumblerOff);
  DefaultBut->Load("textures\\button0.png");
}

bool& TManModeForm::State(int i) {
  bool* const states[] = {&FreqOn, &TimerOn, &UstOn, &ToneOn, &AmplitOn, &OscOn, &Osc1On, &AutOn, &PlanOn};
  return *states[i];
}

QWidget* TManModeForm::PanelOf(int i) const {
  QWidget* const panels[] = {forms_.FreqEqForm, forms_.TimerForm, forms_.FreqForm,  forms_.PulsForm,
                             forms_.AmpForm,    forms_.OsciForm,  forms_.OsciTimeForm, forms_.GipnForm,
                             forms_.PlanForm};
  return panels[i];
}

void TManModeForm::SwitchClick(int i) {
  bool& on = State(i);
  on = !on;
  QWidget* panel = PanelOf(i);
  panel->setVisible(!panel->isVisible());
  Switches[static_cast<size_t>(i)]->Load(on ? kTumblerOn : kTumblerOff);
  if (i == kPlan && panel->isVisible()) forms_.PlanForm->ShowChosen();
  PlayClick(Ctx(), "sounds\\tumbler1.wav");
  // The pause lets the tumbler's throw be seen and heard before anything else happens.
  Ctx().platform.Sleep(250);
}

void TManModeForm::DefaultButMouseDown() { DefaultBut->Load("textures\\button1.png"); }

void TManModeForm::DefaultButMouseUp(Qt::MouseButton button, int x, int y) {
  // Only a left release inside the button resets; the picture and the click follow any release.
  if (button == Qt::LeftButton && DefaultBut->rect().contains(x, y)) Guard(Ctx().platform, [this] { Reset(); });
  DefaultBut->Load("textures\\button0.png");
  PlayClick(Ctx(), "sounds\\button1.wav");
}

void TManModeForm::Reset() {
  Forms& f = forms_;
  MoveTo(0, 0);
  for (InstrumentPanel* panel : std::initializer_list<InstrumentPanel*>{f.AmpForm, f.FreqForm, f.FreqEqForm,
           f.GipnForm, f.OsciForm, f.OsciTimeForm, f.TimerForm, f.PulsForm, f.PlanForm}) {
    const QPoint place = panel->LaidOutPlace();
    panel->MoveTo(place.x(), place.y());
  }

  f.AmpForm->Amplitude = 4;
  f.AmpForm->ShowAmplitude(4);
  f.FreqEqForm->Frequency = 14;
  f.FreqEqForm->ShowFrequency(14);
  // The depth comes back as it was stored at the end of the last run.
  f.GipnForm->RelaxSwitch = f.Ini().ReadBool("OPTIONS", "RelaxSwitch", false);
  f.GipnForm->ShowGipnState();

  for (int i : {kFreq, kTimer, kUst, kTone, kOsc1, kAut, kOsc, kAmplit, kPlan})
    Switches[static_cast<size_t>(i)]->Load(kTumblerOff);
  for (QWidget* panel : std::initializer_list<QWidget*>{f.FreqForm, f.FreqEqForm, f.TimerForm, f.AmpForm, f.GipnForm,
                                                         f.PulsForm, f.OsciForm, f.OsciTimeForm, f.PlanForm})
    panel->hide();
  // The reset turns the plan off: sessions drift as the mode says.
  f.PlanForm->Plans.SetOn(false);
  f.PlanForm->ShowChosen();

  f.OsciForm->ShowOsciPosition(2);
  f.PendulumForm->PendulumObject = QStringLiteral("Pocket_watch");
  f.GenBlockForm->SelectInGroup(f.GenBlockForm->radio[6]);
  f.PendulumForm->DampedSwing = true;
  f.OsciTimeForm->ShowSwingTime(2);
  for (int i = 0; i < 9; ++i) State(i) = false;
  f.PulsForm->SelectPulseType(1);
}
