/*
 * Shows a number as four digit pictures over a panel background, and can draw the same pictures
 * with a painter supplied by the caller. ShowDigits changes the pictures, and PaintInto reads them
 * as they stand.
 */
#include "panels/freq_form.h"

#include <QPainter>

#include "panels/knob_rules.h"

TFreqForm::TFreqForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("FreqForm"), {186, 172}, "Textures\\Freq\\panel.png", "Freq_X",
                      "Freq_Y") {
  // The names do not follow the positions: from left to right the digits are Image4, Image2,
  // Image5, Image3, an order the other methods repeat.
  Image4 = AddImage(QStringLiteral("Image4"), 32, 36, 22, 33);
  Image2 = AddImage(QStringLiteral("Image2"), 65, 36, 22, 33);
  Image5 = AddImage(QStringLiteral("Image5"), 98, 35, 22, 33);
  Image3 = AddImage(QStringLiteral("Image3"), 130, 35, 22, 33);
}

void TFreqForm::LoadDesign() {
  InstrumentPanel::LoadDesign();
  for (ImageControl* digit : {Image4, Image2, Image5, Image3}) digit->Load("Textures\\Nums\\8.png");
}

void TFreqForm::ShowDigits(int n) {
  const std::string s = FourDigits(n);
  ImageControl* const digits[] = {Image4, Image2, Image5, Image3};
  // Left to right: a character without a picture stops here and leaves the
  // digits before it shown.
  for (int i = 0; i < 4; ++i) digits[i]->Load(std::string("Textures\\Nums\\") + s[i] + ".png");
}

void TFreqForm::PaintInto(QPainter& p, QPoint at) const {
  for (const ImageControl* picture : {Image1, Image4, Image2, Image5, Image3}) {
    // isHidden is true only for a picture hidden itself; isVisible would also be false whenever
    // the window is not shown, and nothing would be drawn.
    if (picture->isHidden() || picture->Picture().isNull()) continue;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect painted = picture->PaintedRect();
    // As the control itself clips, within whatever the caller clips to.
    p.setClipRect(QRect(at + picture->pos(), picture->size()), Qt::IntersectClip);
    p.drawImage(QRect(at + picture->pos() + painted.topLeft(), painted.size()), picture->Picture());
    p.restore();
  }
}
