#include "panels/gipn_form.h"

#include "app/logo_form.h"
#include "mainpanel/gen_block_form.h"
#include "panels/osci_time_form.h"
#include "sessions/text_form.h"
#include "skin/convert.h"
#include "settings/ini_file.h"
#include "platform/platform.h"

TGipnForm::TGipnForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("GipnForm"), {186, 198}, "Textures\\Gipn\\Gipn00.png", "Gipn_X",
                      "Gipn_Y"),
      Mp1(forms.ctx.sound) {
  connect(&Mp1, &MediaPlayer::Notify, this, [this] { Guard(Ctx().platform, [this] { Mp1Notify(); }); });
  Image1->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { Image1MouseDown(b, x, y); };
  DebugZones = {kInductionZone, kDepthZone};
}

void TGipnForm::FormCreate() {
  InstrumentPanel::FormCreate();
  HypnosisOn = false;
  RelaxSwitch = false;
  DrawZonesInDebug();
}

void TGipnForm::FormDestroy() {
  InstrumentPanel::FormDestroy();
  forms_.Ini().WriteBool("OPTIONS", "RelaxSwitch", RelaxSwitch);
}

void TGipnForm::ShowGipnState() {
  // The two digits are the flags, induction first: Gipn10.png is induction on with depth off.
  Image1->Load(std::string("Textures\\Gipn\\Gipn") + (HypnosisOn ? '1' : '0') + (RelaxSwitch ? '1' : '0') + ".png");
  TGenBlockForm& gen = *forms_.GenBlockForm;
  if (HypnosisOn && RelaxSwitch && !forms_.LogoForm->DebugMode && StrToInt(gen.Label2->text()) < 50)
    gen.SetLabel2(QStringLiteral("50"));
}

void TGipnForm::Image1MouseDown(Qt::MouseButton, int x, int y) {
  TGenBlockForm& gen = *forms_.GenBlockForm;
  if (kInductionZone.Contains(x, y)) {
    HypnosisOn = !HypnosisOn;
    PlayClick(Ctx(), "sounds\\tumbler1.wav");
    // The flag is set before the question and taken back on refusal; switching off asks nothing.
    if (HypnosisOn &&
        !Ctx().platform.AskOkCancel(QStringLiteral("Information"), QString::fromUtf8(kInductionWarning)))
      HypnosisOn = false;
    // Induction needs a pendulum to look at.
    if (HypnosisOn && gen.radio[9]->Tag == 1) gen.radio6Click();
  } else if (kDepthZone.Contains(x, y)) {
    RelaxSwitch = !RelaxSwitch;
    PlayClick(Ctx(), "sounds\\tumbler2.wav");
  } else {
    BeginDrag(Image1, x, y);
  }
  ShowGipnState();
  // Induction takes time: at least 5 minutes of swing for relaxation, 10 for deep hypnosis.
  const int swing = forms_.OsciTimeForm->OsciTimeType;
  // Point (20, 129) lies in kSwingTimeZones[3], 300000 ms, and (24, 96) in zone 4, 600000 ms; if
  // those zones move, these points must move too.
  if (HypnosisOn && !RelaxSwitch && (swing == 1 || swing == 2))
    forms_.OsciTimeForm->Image1->ReplayPress(Qt::LeftButton, 20, 129);
  if (HypnosisOn && RelaxSwitch && (swing == 1 || swing == 2 || swing == 3))
    forms_.OsciTimeForm->Image1->ReplayPress(Qt::LeftButton, 24, 96);
}

void TGipnForm::Mp1Notify() {
  if (Mp1.Position() < Mp1.Length() - 1) return;
  const TTextForm& text = *forms_.TextForm;
  if (text.Time.isActive() || !RelaxSwitch) return;
  const TGenBlockForm& gen = *forms_.GenBlockForm;
  // The label counts minutes and SessionTime ms, so 50 becomes 3000000; the cast makes the product
  // 64-bit.
  if (text.SessionTime >= static_cast<long long>(StrToInt(gen.Label2->text())) * 60000 && gen.check[5]->Tag == 1)
    forms_.TextForm->ShutDown(8);
}
