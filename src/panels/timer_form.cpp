#include "panels/timer_form.h"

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
  Minutes = 27;
}

void TTimerForm::ShowMinutes(int n) {
  const QString s = MinutesText(n);
  for (int i = 0; i < 2 && i < s.size(); ++i)
    (i == 0 ? Image4 : Image5)->Load("Textures\\Nums\\" + QString(s[i]).toStdString() + ".png");
}
