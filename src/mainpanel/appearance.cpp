// The main panel's text look (font, colours), line interval and session length.
#include "mainpanel/gen_block_form.h"

#include "panels/timer_form.h"
#include "skin/convert.h"
#include "platform/platform.h"

namespace {
constexpr const char* kClick = "sounds\\click0.wav";
}  // namespace

// The interval moves by one and stops at 10 and 9999. A value already outside is not pulled in: 5
// stays 5 on the way down and becomes 6 on the way up.
int IntervalStep(int value, bool up) {
  if (up) return value < 9999 ? value + 1 : value;
  return value > 10 ? value - 1 : value;
}

SampleFont TGenBlockForm::DialogStartFont() {
  SampleFont font;
  font.size = 36;  // 48 pixels
  return font;
}

void TGenBlockForm::WireAppearance() {
  button[1]->OnClick = [this] { button1Click(); };
  Shape1->OnMouseUp = [this](Qt::MouseButton) { Guard(forms_.ctx.platform, [this] { Shape1MouseUp(); }); };

  // These handlers only put the hover look on; Image1MouseMove takes it off once the pointer is
  // back over the background.
  for (PictureButton* b : {&Image2Button, &Image3Button, &Image4Button, &Image5Button})
    b->image->OnMouseMove = [b](Qt::MouseButtons, int, int) { b->Hover(); };
  Image2->OnMouseDown = [this](Qt::MouseButton, int, int) { Image2MouseDown(); };
  Image2->OnMouseUp = [this](Qt::MouseButton, int, int) { Image2MouseUp(); };
  Image3->OnMouseDown = [this](Qt::MouseButton, int, int) { Image3MouseDown(); };
  Image3->OnMouseUp = [this](Qt::MouseButton, int, int) { Image3MouseUp(); };
  Image5->OnMouseDown = [this](Qt::MouseButton, int, int) { Image5MouseDown(); };
  // Image5 counts up with Timer2 and Image4 counts down with Timer3. Press and release must name
  // the same timer, or the repeat would run on after the button is let go.
  Image5->OnMouseUp = [this](Qt::MouseButton, int, int) { IntervalArrowUp(Image5Button, Timer2); };
  Image4->OnMouseDown = [this](Qt::MouseButton, int, int) { Image4MouseDown(); };
  Image4->OnMouseUp = [this](Qt::MouseButton, int, int) { IntervalArrowUp(Image4Button, Timer3); };

  // A held arrow repeats every 100 ms, about ten steps a second.
  for (QTimer* timer : {&Timer2, &Timer3}) timer->setInterval(100);
  WireRepeat(Timer2, forms_.ctx.platform, repeatGuard_, [this] { Timer2Timer(); });
  WireRepeat(Timer3, forms_.ctx.platform, repeatGuard_, [this] { Timer3Timer(); });
}

void TGenBlockForm::button1Click() {
  PlayClick(forms_.ctx, kClick);
  // Apply shows a choice on the sample at once and becomes what a cancel
  // falls back to; otherwise a cancel gives back the font the chooser opened with.
  const auto confirmed = forms_.ctx.platform.ChooseFont(FontDialog1Font, [this](const SampleFont& applied) {
    FontDialog1Font = applied;
    Label1Font = applied;
    ApplySampleFont();
  });
  if (confirmed) FontDialog1Font = *confirmed;
  // Runs after a cancel too, when FontDialog1Font holds the font last applied, or the earlier one
  // if nothing was applied.
  Label1Font = FontDialog1Font;
  ApplySampleFont();
  update();
}

void TGenBlockForm::Shape1MouseUp() {
  if (const auto colour = forms_.ctx.platform.ChooseColor(ColorDialog1Color)) ColorDialog1Color = *colour;
  Shape1->SetFill(ColorDialog1Color);
  // The sample takes its background from Shape1's fill, so the fill has to be set first.
  ApplySampleFont();
  PlayClick(forms_.ctx, kClick);
}

// The session length belongs to the session-length panel; these arrows press its buttons.
void TGenBlockForm::Image2MouseDown() {
  Image2Button.Press();
  forms_.TimerForm->Image2MouseDown();
}

void TGenBlockForm::Image2MouseUp() {
  Image2Button.Release();
  forms_.TimerForm->Image2MouseUp();
}

void TGenBlockForm::Image3MouseDown() {
  Image3Button.Press();
  forms_.TimerForm->Image3MouseDown();
}

void TGenBlockForm::Image3MouseUp() {
  Image3Button.Release();
  forms_.TimerForm->Image3MouseUp();
}

void TGenBlockForm::Image5MouseDown() {
  Image5Button.Press();
  // The label's text is the interval's store: it is parsed, stepped and written back. The first
  // step is taken here, before the timer starts, so a short press still changes the value by one.
  SetLabel3(QString::number(IntervalStep(StrToInt(Label3->text()), true)));
  Timer2.start();
}

void TGenBlockForm::Image4MouseDown() {
  Image4Button.Press();
  SetLabel3(QString::number(IntervalStep(StrToInt(Label3->text()), false)));
  Timer3.start();
}

void TGenBlockForm::IntervalArrowUp(PictureButton& arrow, QTimer& timer) {
  arrow.Release();
  timer.stop();
}

void TGenBlockForm::Timer2Timer() { SetLabel3(QString::number(IntervalStep(StrToInt(Label3->text()), true))); }

void TGenBlockForm::Timer3Timer() { SetLabel3(QString::number(IntervalStep(StrToInt(Label3->text()), false))); }
