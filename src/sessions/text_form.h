#pragma once

#include <QWidget>

#include "app/forms.h"

// The full-screen text session.
class TTextForm : public QWidget, public FormLife {
  Q_OBJECT
 public:
  explicit TTextForm(Forms& forms);

 private:
  Forms& forms_;
};
