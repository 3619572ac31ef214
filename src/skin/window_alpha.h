#pragma once

#include <QWidget>

// Whole-window opacity counted from 0 to 255, the scale the fades step on.
class WindowAlpha {
 public:
  explicit WindowAlpha(QWidget* window) : window_(window) { Set(0); }

  void Set(int value);
  int Value() const { return value_; }

  // One step of a fade-in; false once the window is fully opaque.
  bool FadeIn(int step) {
    if (value_ >= 255) return false;
    Set(value_ + step);
    return true;
  }

 private:
  QWidget* window_;
  int value_ = 0;
};
