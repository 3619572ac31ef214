#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

class Platform;

// Follows the full-screen sessions' windows. While one is on screen (shown and
// not minimised, running or paused), the screen is kept awake; minimised,
// stopped or ended, it may blank again. When the last session leaves the
// screen, the windows minimised with it come back: a resumed session brings
// back only itself, so the main panel never steps in front of it.
class SessionWatch : public QObject {
 public:
  SessionWatch(Platform& platform, std::vector<QWidget*> sessions);
  ~SessionWatch() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Settle();
  Platform& platform_;
  std::vector<QPointer<QWidget>> sessions_;
  QTimer settle_;  // a hide and show in a row (a restore, a phase change) is no change
  bool visible_ = false;  // a session was shown, minimised or not, since the last look
};
