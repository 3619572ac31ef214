#pragma once

#include <QImage>
#include <QPoint>

class QPainter;

#include "panels/instrument_panel.h"

// A four-digit read-out of the lamp's rate in hundredths of a hertz.
class TFreqForm : public InstrumentPanel {
  Q_OBJECT
 public:
  explicit TFreqForm(Forms& forms);
  void LoadDesign() override;

  void ShowDigits(int n);

  // Draws the panel as it looks now (background and digits) with the frame's
  // own painter, its top-left at `at`; works whether the window is shown or not.
  void PaintInto(QPainter& p, QPoint at) const;

  ImageControl* Image2 = nullptr;
  ImageControl* Image3 = nullptr;
  ImageControl* Image4 = nullptr;
  ImageControl* Image5 = nullptr;
};
