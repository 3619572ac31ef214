#include "sessions/pendulum_form.h"

#include "app/restore_options.h"

TPendulumForm::TPendulumForm(Forms& forms)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), forms_(forms) {
  setObjectName(QStringLiteral("PendulumForm"));
  setWindowTitle(QStringLiteral("Orvanta"));
}

void TPendulumForm::FormCreate() {
  PendulumObject = QStringLiteral("Pocket_watch");
  InductionTime = 180000;
  DampedSwing = true;
  RestoreOptions(forms_);
}
