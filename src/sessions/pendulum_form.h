#pragma once

#include <QString>
#include <QWidget>

#include "app/forms.h"

// The full-screen pendulum session.
class TPendulumForm : public QWidget, public FormLife {
  Q_OBJECT
 public:
  explicit TPendulumForm(Forms& forms);
  void FormCreate() override;

  QString PendulumObject = QStringLiteral("Pocket_watch");
  int InductionTime = 180000;  // ms; -1 swings without end
  bool DampedSwing = true;

 private:
  Forms& forms_;
};
