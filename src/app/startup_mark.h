#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

// ORVANTA_STARTUP_TIMES=1 prints wall-clock marks for the start-up benchmark.
inline void StartupMark(const char* what) {
  static const bool enabled = std::getenv("ORVANTA_STARTUP_TIMES") != nullptr;
  if (!enabled) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "orvanta-mark %s %lld\n", what,
               static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

// Marks "mapped" when the window is first exposed on screen, then runs `then`.
inline void MarkWhenMapped(QWidget* widget, std::function<void()> then = {}) {
  class Watch : public QObject {
   public:
    Watch(QObject* parent, std::function<void()> then) : QObject(parent), then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        StartupMark("mapped");
        watched->removeEventFilter(this);
        if (then_) then_();
        deleteLater();
      }
      return false;
    }

   private:
    std::function<void()> then_;
  };
  widget->winId();  // the native window exists from here on
  widget->windowHandle()->installEventFilter(new Watch(widget, std::move(then)));
}
