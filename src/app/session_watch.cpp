#include "app/session_watch.h"

#include <QEvent>

#include "platform/platform.h"

SessionWatch::SessionWatch(Platform& platform, std::vector<QWidget*> sessions) : platform_(platform) {
  settle_.setSingleShot(true);
  // The toolkit reads a window's state back from the window manager late
  // and out of order, and can report a minimise undone for a moment: only a
  // state that lasts counts, as for the session itself.
  settle_.setInterval(250);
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
      visible_ = true;  // also one shown and gone again before the state settles
      [[fallthrough]];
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
