#include "app/session_watch.h"

#include <QEvent>

#include "shell/platform.h"

SessionWatch::SessionWatch(Platform& platform, std::vector<QWidget*> sessions) : platform_(platform) {
  settle_.setSingleShot(true);
  settle_.setInterval(0);
  connect(&settle_, &QTimer::timeout, this, [this] { Settle(); });
  for (QWidget* w : sessions) {
    sessions_.emplace_back(w);
    w->installEventFilter(this);
  }
}

SessionWatch::~SessionWatch() { platform_.KeepScreenAwake(nullptr); }

bool SessionWatch::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
      settle_.start();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, e);
}

void SessionWatch::Settle() {
  const QWidget* onScreen = nullptr;
  bool visible = false;
  for (const QPointer<QWidget>& w : sessions_) {
    if (!w || !w->isVisible()) continue;
    visible = true;
    if (!w->isMinimized()) onScreen = w;
  }
  platform_.KeepScreenAwake(onScreen);
  if (visible_ && !visible) platform_.RestoreApp();
  visible_ = visible;
}
