/*
 * Sets the session length in minutes with two buttons that repeat while held, or with the arrow
 * keys. Minutes is the working value; each change goes through ShowMinutes, which draws two digit
 * pictures and passes the same text to the main panel, where the plan panel reads its length. A
 * button's press starts its timer and the release stops it, so both handlers must stay paired.
 */
#include "panels/timer_form.h"

#include "app/logo_form.h"
#include "mainpanel/gen_block_form.h"
#include "panels/gipn_form.h"
#include "platform/platform.h"

// There are two digit pictures, so the text is padded to two characters, 7 becoming 07, and cut to
// two if longer.
QString MinutesText(int n) {
  QString s = QString::number(n);
  if (n < 10) s = QStringLiteral("0") + s;
  return s.left(2);
}

TTimerForm::TTimerForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("TimerForm"), {186, 134}, "Textures\\Timer\\panel.png",
                      "Timer_X", "Timer_Y") {
  Image2 = AddImage(QStringLiteral("Image2"), 16, 12, 50, 50);
  Image3 = AddImage(QStringLiteral("Image3"), 16, 72, 50, 50);
  Image2->Center = Image3->Center = true;
  Image4 = AddImage(QStringLiteral("Image4"), 106, 29, 22, 33);
  Image5 = AddImage(QStringLiteral("Image5"), 134, 29, 22, 33);
  Image2->OnMouseDown = [this](Qt::MouseButton, int, int) { Image2MouseDown(); };
  Image2->OnMouseUp = [this](Qt::MouseButton, int, int) { Image2MouseUp(); };
  Image3->OnMouseDown = [this](Qt::MouseButton, int, int) { Image3MouseDown(); };
  Image3->OnMouseUp = [this](Qt::MouseButton, int, int) { Image3MouseUp(); };
  // At 100 ms a held button runs through about ten minutes of session length each second.
  for (QTimer* timer : {&Timer1, &Timer2}) timer->setInterval(100);
  WireRepeat(Timer1, Ctx().platform, repeatGuard_, [this] { Timer1Timer(); });
  WireRepeat(Timer2, Ctx().platform, repeatGuard_, [this] { Timer2Timer(); });
}

void TTimerForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  Image2->Load("Textures\\TimButU0.png");
  Image3->Load("Textures\\TimButD0.png");
  Image4->Load("Textures\\Nums\\2.png");
  Image5->Load("Textures\\Nums\\7.png");
}

void TTimerForm::FormCreate() {
  InstrumentPanel::FormCreate();
  // Matches the digits 2 and 7 that LoadDesign puts on the screen.
  Minutes = 27;
  Timer1.stop();
  Timer2.stop();
}

void TTimerForm::ShowMinutesDigits(int n) {
  const QString s = MinutesText(n);
  for (int i = 0; i < 2 && i < s.size(); ++i)
    (i == 0 ? Image4 : Image5)->Load("Textures\\Nums\\" + QString(s[i]).toStdString() + ".png");
}

void TTimerForm::ShowMinutes(int n) {
  ShowMinutesDigits(n);
  forms_.GenBlockForm->SetLabel2(MinutesText(n));
}

void TTimerForm::Image2MouseDown() {
  Image2->Load("Textures\\TimButU1.png");
  Timer1.start();
}

void TTimerForm::Image2MouseUp() {
  Image2->Load("Textures\\TimButU0.png");
  Timer1.stop();
}

void TTimerForm::Image3MouseDown() {
  Image3->Load("Textures\\TimButD1.png");
  Timer2.start();
}

void TTimerForm::Image3MouseUp() {
  Image3->Load("Textures\\TimButD0.png");
  Timer2.stop();
}

void TTimerForm::ApplyHypnosisFloor() {
  // Deep hypnosis needs time; debug mode lets a tester go below.
  const TGipnForm& gipn = *forms_.GipnForm;
  if (gipn.HypnosisOn && gipn.RelaxSwitch && !forms_.LogoForm->DebugMode && Minutes < 50) Minutes = 50;
}

void TTimerForm::Timer1Timer() {
  if (Minutes < 69) ++Minutes;
  // The floor is applied after the step and before the display: counting up from 27 in deep
  // hypnosis jumps straight to 50.
  ApplyHypnosisFloor();
  ShowMinutes(Minutes);
}

void TTimerForm::Timer2Timer() {
  if (Minutes > 1) --Minutes;
  // Here a step from 50 to 49 is put back to 50 before anything is shown, so the display stands
  // still at the floor.
  ApplyHypnosisFloor();
  ShowMinutes(Minutes);
}

void TTimerForm::KeyDown(int key) {
  if (ArrowKeyStep(Minutes, key, 1, 69)) ShowMinutes(Minutes);
}
