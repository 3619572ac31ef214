#pragma once

#include <QDBusMessage>
#include <QObject>

class QWidget;

// Keeps the screen from blanking: the X server's screen saver is suspended,
// and the desktop's idle watch, where a D-Bus service offers one, is given an
// inhibition (the freedesktop screen saver's, or else GNOME's session
// manager's, or else the desktop portal's, which is what a sandbox reaches).
// Calls go out without waiting, so a slow service never stalls a session; a
// hold granted after it was let go is handed back at once.
class ScreenAwake : public QObject {
 public:
  ~ScreenAwake() override;  // lets go, waiting briefly for the service
  void Hold(const QWidget* window);
  void Release();
  bool Held() const { return held_; }

 private:
  void Inhibit(const QWidget* window);
  static void UnInhibit(const QDBusMessage& release, bool wait);

  bool held_ = false;
  int holds_ = 0;  // counts the holds, so a late answer knows whether its hold is over
  bool serviceHolds_ = false;
  QDBusMessage release_;  // the call that ends the service's hold
};
