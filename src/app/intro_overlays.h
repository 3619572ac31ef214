#pragma once

#include <QTimer>

#include "app/forms.h"
#include "skin/window_alpha.h"
#include "skin/panel_window.h"

// Circuit board shown under the main panel during the intro.
class TGenBlockForm_0 : public PanelWindow, public FormLife {
  Q_OBJECT
 public:
  explicit TGenBlockForm_0(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;

  ImageControl* Image1 = nullptr;

 private:
  Forms& forms_;
};

// Cover plate that fades in over the board before the main panel does.
class TGenBlockForm_1 : public PanelWindow, public FormLife {
  Q_OBJECT
 public:
  explicit TGenBlockForm_1(Forms& forms);
  void LoadDesign() override;
  void FormCreate() override;
  void Timer1Timer();
  void Image1Click();

  WindowAlpha Alpha{this};

  ImageControl* Image1 = nullptr;
  QTimer Timer1;

 private:
  Forms& forms_;
};

// Where the main panel and its overlays stand on a first run: just right of
// the manual-mode panel.
int DefaultGenX(Forms& forms);
