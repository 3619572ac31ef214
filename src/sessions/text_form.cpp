#include "sessions/text_form.h"

TTextForm::TTextForm(Forms& forms) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), forms_(forms) {
  setObjectName(QStringLiteral("TextForm"));
  setWindowTitle(QStringLiteral("Orvanta"));
}
