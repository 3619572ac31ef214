/*
 * Selects one of six pulse types and plays that type's sound files, both for the test button and
 * as an endless loop. The main panel's check box follows the type. At each end of a file the
 * player asks NextPulseFile what comes next, so a change of type, knob or session frequency is
 * heard from the next pass on. Mp1Notify restarts the loop by hand when the end is signalled.
 */
#include "panels/puls_form.h"

#include "mainpanel/gen_block_form.h"
#include "panels/freq_eq_form.h"
#include "sessions/text_form.h"
#include "sessions/text_rules.h"
#include "settings/ini_file.h"
#include "platform/platform.h"

TPulsForm::TPulsForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("PulsForm"), {186, 233}, "Textures\\pulse_1.png", "Puls_X",
                      "Puls_Y"),
      Mp1(forms.ctx.sound) {
  Image2 = AddImage(QStringLiteral("Image2"), 0, 235, 186, 105);
  Image2->AutoSize = true;
  BindDrag(Image2);
  for (ImageControl* picture : {Image1, Image2})
    picture->OnMouseDown = [this, picture](Qt::MouseButton, int x, int y) { Image1MouseDown(picture, x, y); };
  // The button's look is part of the switch picture; the control only takes the presses.
  DefaultBut = AddImage(QStringLiteral("DefaultBut"), 142, 198, 41, 35);
  DefaultBut->OnMouseDown = [this](Qt::MouseButton b, int, int) { DefaultButMouseDown(b); };
  DefaultBut->OnMouseUp = [this](Qt::MouseButton b, int, int) { DefaultButMouseUp(b); };
  connect(&Mp1, &MediaPlayer::Notify, this, [this] { loopGuard_.Run(Ctx().platform, [this] { Mp1Notify(); }); });
  // The loop's next file is queued shortly before the end, so the beat runs on without a gap.
  Mp1.SetSuccessor([this] {
    QString next;
    Guard(Ctx().platform, [&] { next = NextPulseFile(); });
    return next;
  });
  DebugZones.assign(std::begin(kPulseZones), std::end(kPulseZones));
  // The plate starts at 235 and is 105 high, so the window grows from 233 to 340, with two rows
  // between the pictures.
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
  // Type 0 means no pulse: the test button is disabled and the main panel's box is cleared.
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
  // Runs after a drag too, so a type set through SelectPulseType, which leaves LastPulseType
  // alone, is taken over at the next press.
  LastPulseType = PulseType;
}

QString TPulsForm::PulseSoundPath(int n) const {
  const std::string relative = "sounds\\pulse\\" + std::to_string(PulseType) + "\\" + std::to_string(n) + ".wav";
  return QString::fromStdString(ResourcePath(forms_.ctx, relative).string());
}

QString TPulsForm::NextPulseFile() const {
  const TGenBlockForm& gen = *forms_.GenBlockForm;
  if (gen.AutoDrift()) {
    // Before any session the rate is 0, and there is no file 0: the nearest one plays.
    const long long n = RoundHalfEven(2.0 * forms_.TextForm->SessionFrequency);
    return PulseSoundPath(static_cast<int>(std::clamp<long long>(n, 1, 30)));
  }
  if (gen.radio[2]->Tag == 1) return PulseSoundPath(forms_.FreqEqForm->Frequency);
  return Mp1.FileName();
}

void TPulsForm::DefaultButMouseDown(Qt::MouseButton button) {
  PressTime = static_cast<quint32>(Ctx().platform.TickCount());
  PlayClick(Ctx(), "sounds\\button1.wav");
  if (button != Qt::LeftButton) return;
  Mp1.SetFileName(PulseSoundPath(forms_.FreqEqForm->Frequency));
  Mp1.Open();
  Mp1.Play();
}

void TPulsForm::DefaultButMouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  // A press held for seven seconds leaves the sound running.
  const quint32 held = static_cast<quint32>(Ctx().platform.TickCount()) - PressTime;
  if (held < 7000 && Mp1.IsOpen()) Mp1.Stop();
}

void TPulsForm::Mp1Notify() {
  // An end signalled before the last unit of the length means playback was stopped, as by letting
  // go of the test button.
  if (Mp1.Position() < Mp1.Length() - 1) return;  // cut short: nothing restarts
  Mp1.Stop();
  Mp1.SetFileName(NextPulseFile());
  Mp1.Open();
  Mp1.Play();
}
