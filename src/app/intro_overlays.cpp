/*
 * Stacks two picture windows at the main panel's saved position and fades the second in before the
 * panel appears. The splash's timer shows both and starts the cover's timer, whose final tick
 * shows GenBlockForm and starts that form's own timer.
 */
#include "app/intro_overlays.h"

#include "mainpanel/gen_block_form.h"
#include "panels/man_mode_form.h"
#include "settings/ini_file.h"
#include "platform/platform.h"

static const QColor kLime(0, 255, 0);

// ManModeForm must already exist, which the creation order ensures; a width of 300 gives 303.
int DefaultGenX(Forms& forms) { return forms.ManModeForm->width() + 3; }

static void PlaceOverGenBlock(Forms& forms, PanelWindow& window) {
  // Ini() throws if the splash could not open the settings; the window then stays unmoved and the
  // error waits for ShowStartErrors().
  const int left = forms.Ini().ReadInteger("FORMPOS", "Gen_X", DefaultGenX(forms));
  const int top = forms.Ini().ReadInteger("FORMPOS", "Gen_Y", 0);
  window.MoveTo(left, top);
}

TGenBlockForm_0::TGenBlockForm_0(Forms& forms)
    : PanelWindow(forms.ctx, QStringLiteral("GenBlockForm_0")), forms_(forms) {
  Image1 = AddImage(QStringLiteral("Image1"), 0, 0, 430, 839);
  Image1->AutoSize = true;
  resize(430, 839);
}

void TGenBlockForm_0::LoadDesign() {
  Image1->Load("Textures\\Gen\\board.png");
  SetTransparentColor(kLime);
}

void TGenBlockForm_0::FormCreate() { PlaceOverGenBlock(forms_, *this); }

TGenBlockForm_1::TGenBlockForm_1(Forms& forms)
    : PanelWindow(forms.ctx, QStringLiteral("GenBlockForm_1")), forms_(forms) {
  Image1 = AddImage(QStringLiteral("Image1"), 0, 0, 430, 839);
  Image1->AutoSize = true;
  Image1->OnClick = [this] { Image1Click(); };
  resize(430, 839);
  Timer1.setInterval(40);
  connect(&Timer1, &QTimer::timeout, this, [this] { Guard(forms_.ctx.platform, [this] { Timer1Timer(); }); });
}

void TGenBlockForm_1::LoadDesign() {
  Image1->Load("Textures\\Gen\\cover.png");
  SetTransparentColor(kLime);
}

void TGenBlockForm_1::FormCreate() {
  const QRect screen = forms_.ctx.platform.ScreenRect();
  forms_.GenBlockForm->FitToScreen(screen.width(), screen.height());
  PlaceOverGenBlock(forms_, *this);
}

void TGenBlockForm_1::Timer1Timer() {
  // True means the fade is still under way, so the hand-over below waits for the tick that ends
  // it.
  if (Alpha.FadeIn(5)) return;
  Timer1.stop();
  forms_.GenBlockForm->show();
  forms_.GenBlockForm->Timer1.start();
}

void TGenBlockForm_1::Image1Click() { forms_.GenBlockForm->raise(); }
