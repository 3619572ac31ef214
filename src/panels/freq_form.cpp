#include "panels/freq_form.h"

TFreqForm::TFreqForm(Forms& forms)
    : InstrumentPanel(forms, QStringLiteral("FreqForm"), {186, 172}, "Textures\\Freq\\panel.png", "Freq_X",
                      "Freq_Y") {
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
  QString s = QString::number(n).left(4);
  if (n < 10) s = (QStringLiteral("0") + QString::number(n)).left(4);
  if (s.size() < 4) s = QStringLiteral("0") + s;
  if (s.size() < 4) s = QStringLiteral("0") + s;
  ImageControl* const digits[] = {Image4, Image2, Image5, Image3};
  for (int i = 0; i < 4 && i < s.size(); ++i)
    digits[i]->Load("Textures\\Nums\\" + QString(s[i]).toStdString() + ".png");
}
