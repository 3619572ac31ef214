// The main panel's option pictures: mode, direction, pendulum, effects,
// shut-down and text source.
#include "mainpanel/gen_block_form.h"

#include <filesystem>
#include <system_error>

#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "panels/gipn_form.h"
#include "panels/man_mode_form.h"
#include "panels/osci_form.h"
#include "panels/osci_time_form.h"
#include "panels/puls_form.h"
#include "panels/timer_form.h"
#include "sessions/pendulum_form.h"
#include "platform/platform.h"

namespace {
constexpr const char* kClick = "sounds\\click0.wav";
// Labels and patterns alternate between the bars. The Cyrillic text is held as UTF-8 bytes, so
// both file dialogs convert it with QString::fromUtf8.
constexpr const char* kTextFilter = "TXT файлы|*.txt|Все файлы|*.*|Книги FB2 и EPUB|*.fb2;*.fb2.zip;*.epub";
}  // namespace

void TGenBlockForm::WireOptions() {
  for (int i = 1; i <= 13; ++i) {
    // Slot 0 is a filler so that the index matches radio[1] to radio[13]. The lambda copies the
    // chosen handler, so it does not depend on i once the loop has moved on.
    static void (TGenBlockForm::*const kClicks[])() = {
        nullptr,
        &TGenBlockForm::radio1Click,  &TGenBlockForm::radio2Click,  &TGenBlockForm::radio3Click,
        &TGenBlockForm::radio4Click,  &TGenBlockForm::radio5Click,  &TGenBlockForm::radio6Click,
        &TGenBlockForm::radio7Click,  &TGenBlockForm::radio8Click,  &TGenBlockForm::radio9Click,
        &TGenBlockForm::radio10Click, &TGenBlockForm::radio11Click, &TGenBlockForm::radio12Click,
        &TGenBlockForm::radio13Click};
    auto handler = kClicks[i];
    radio[static_cast<size_t>(i)]->OnClick = [this, handler] { (this->*handler)(); };
  }
  radio[2]->OnDblClick = [this] { radio2DblClick(); };
  for (int i = 1; i <= 5; ++i) check[static_cast<size_t>(i)]->OnClick = [this, i] { CheckClick(i); };
}

void TGenBlockForm::SelectInGroup(ImageControl* r) {
  SelectRadio(*this, *r);
  PlayClick(forms_.ctx, kClick);
}

void TGenBlockForm::CheckClick(int n) {
  ImageControl* box = check[static_cast<size_t>(n)];
  ToggleCheck(*box);
  PlayClick(forms_.ctx, kClick);
  // Tag is read after the toggle and so holds the new state: switching box 1 off passes 0,
  // switching it on passes LastPulseType.
  if (n == 1) forms_.PulsForm->SelectPulseType(box->Tag != 0 ? forms_.PulsForm->LastPulseType : 0);
}

void TGenBlockForm::RefreshCheck(int n) {
  // Two toggles put back the on/off picture over a disabled look and, for the
  // audial option, run the state through the pulse panel.
  check[static_cast<size_t>(n)]->SetEnabled(true);
  // With box 1 starting at Tag 1, the first call passes 0 to the pulse panel and the second
  // LastPulseType, which ends where it began.
  CheckClick(n);
  CheckClick(n);
}

void TGenBlockForm::SetDirectionEnabled(bool enabled, const char* onPicture) {
  for (ImageControl* r : {radio[4], radio[5]}) {
    r->SetEnabled(enabled);
    // Just the chosen direction gets a new picture. The caller must pass one that fits the enabled
    // state: kRadioOn with true, kRadioOnDisabled with false.
    if (r->Tag == 1) r->Load(onPicture);
  }
}

void TGenBlockForm::HideInstrumentPanels() {
  for (QWidget* panel : std::initializer_list<QWidget*>{
           forms_.ManModeForm, forms_.AmpForm, forms_.FreqForm, forms_.FreqEqForm, forms_.GipnForm,
           forms_.OsciForm, forms_.OsciTimeForm, forms_.PulsForm, forms_.TimerForm})
    panel->hide();
}

void TGenBlockForm::ShowManualPanels() {
  TManModeForm& m = *forms_.ManModeForm;
  m.show();
  const std::pair<QWidget*, bool> panels[] = {
      {forms_.AmpForm, m.AmplitOn}, {forms_.FreqForm, m.UstOn},     {forms_.FreqEqForm, m.FreqOn},
      {forms_.GipnForm, m.AutOn},   {forms_.OsciForm, m.OscOn},     {forms_.OsciTimeForm, m.Osc1On},
      {forms_.PulsForm, m.ToneOn},  {forms_.TimerForm, m.TimerOn}};
  // The manual-mode panel is shown in any case and its flags decide the other eight; a panel whose
  // flag is off is hidden here, not left as it was.
  for (const auto& [panel, on] : panels) panel->setVisible(on);
}

void TGenBlockForm::radio1Click() {
  // From plain manual mode (radio[2] at Tag 1) this click goes to manual drift, not to automatic.
  // At Tag 2 the test fails, so the next click selects automatic.
  if (radio[2]->Tag == 1) {
    radio2DblClick();
    return;
  }
  SelectInGroup(radio[1]);
  // Undoes the disabling that radio3Click applies to these two boxes, while keeping their on or
  // off state.
  RefreshCheck(1);
  RefreshCheck(2);
  SetDirectionEnabled(true, kRadioOn);
  forms_.FreqEqForm->SetKnobEnabled(false);
  HideInstrumentPanels();
}

void TGenBlockForm::radio2Click() {
  // A click on manual when it is already chosen moves on to drift; from drift, at Tag 2, the plain
  // selection below runs.
  if (radio[2]->Tag == 1) {
    radio2DblClick();
    return;
  }
  SelectInGroup(radio[2]);
  RefreshCheck(1);
  RefreshCheck(2);
  SetDirectionEnabled(false, kRadioOnDisabled);
  forms_.FreqEqForm->SetKnobEnabled(true);
  ShowManualPanels();
}

void TGenBlockForm::radio2DblClick() {
  // Options with the same Hint form one group. radio[2] matches its own Hint and is cleared too,
  // so its drift picture and Tag 2 must be set after the loop.
  for (ImageControl* p : Images()) {
    if (p->Hint != radio[2]->Hint) continue;
    p->Load(kRadioOff);
    p->Tag = 0;
  }
  radio[2]->Load(kRadioDrift);
  radio[2]->Tag = 2;
  PlayClick(forms_.ctx, kClick);
  RefreshCheck(1);
  RefreshCheck(2);
  // Direction is open to choice in the two modes for which AutoDrift() holds, automatic and manual
  // drift; radio2Click and radio3Click close it.
  SetDirectionEnabled(true, kRadioOn);
  forms_.FreqEqForm->SetKnobEnabled(true);
  ShowManualPanels();
}

void TGenBlockForm::radio3Click() {
  SelectInGroup(radio[3]);
  for (ImageControl* box : {check[1], check[2]}) {
    box->SetEnabled(false);
    // Only the picture changes. Tag stays 1, which lets RefreshCheck bring the box back as on when
    // another mode is chosen.
    if (box->Tag == 1) box->Load(kCheckOnDisabled);
  }
  SetDirectionEnabled(false, kRadioOnDisabled);
  forms_.FreqEqForm->SetKnobEnabled(false);
  HideInstrumentPanels();
}

void TGenBlockForm::radio6Click() {
  SelectInGroup(radio[6]);
  forms_.OsciForm->ShowOsciPosition(2);
  // The options 6, 7 and 8 differ in nothing but the name stored here.
  forms_.PendulumForm->PendulumObject = QStringLiteral("Pocket_watch");
}

void TGenBlockForm::radio7Click() {
  SelectInGroup(radio[7]);
  forms_.OsciForm->ShowOsciPosition(2);
  forms_.PendulumForm->PendulumObject = QStringLiteral("Chromed_ball");
}

void TGenBlockForm::radio8Click() {
  SelectInGroup(radio[8]);
  forms_.OsciForm->ShowOsciPosition(2);
  forms_.PendulumForm->PendulumObject = QStringLiteral("Mirrors_of_Kordo");
}

void TGenBlockForm::radio9Click() {
  SelectInGroup(radio[9]);
  // The pendulum panel's own off position does the rest, refusals included.
  forms_.OsciForm->Image1->ReplayPress(Qt::LeftButton, 88, 188);
}

void TGenBlockForm::radio11Click() {
  const auto file = forms_.ctx.platform.OpenFile(
      {OpenDialog2Dir, OpenDialog2FileName, QString::fromUtf8(kTextFilter)});
  // A cancelled dialog leaves both the earlier file name and the current option as they were.
  if (!file) return;
  OpenDialog2FileName = *file;
  SelectInGroup(radio[11]);
}

void TGenBlockForm::radio12Click() {
  SelectInGroup(radio[12]);
  const auto program = ResourcePath(forms_.ctx, "Compiler.exe");
  forms_.ctx.platform.StartProgram(QString::fromStdString(program.string()));
}

void TGenBlockForm::radio13Click() {
  // Made at first use; one that cannot be made leaves the dialog where the toolkit starts it.
  std::error_code ignored;
  std::filesystem::create_directories(OpenDialog1Dir.toStdString(), ignored);
  if (const auto file = forms_.ctx.platform.OpenFile(
          {OpenDialog1Dir, OpenDialog1FileName, QString::fromUtf8(kTextFilter)}))
    OpenDialog1FileName = *file;
  // Reached after a cancelled dialog as well, unlike in radio11Click; the option is then chosen
  // with the former file name.
  SelectInGroup(radio[13]);
}
