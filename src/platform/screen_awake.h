#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Keeps the screen from blanking: the X server's screen saver is suspended,
// and the desktop's idle watch, where a D-Bus service offers one, is given an
// inhibition (the freedesktop screen saver's, or else GNOME's session
// manager's). Calls go out without waiting, so a slow service never stalls a
// session; a cookie that arrives after the hold ended is handed back at once.
class ScreenAwake : public QObject {
 public:
  ~ScreenAwake() override;  // lets go, waiting briefly for the service
  void Hold(const QWidget* window);
  void Release();
  bool Held() const { return held_; }

 private:
  struct Service {
    QString name, path, interface, release;
  };
  void Inhibit(const QWidget* window);
  void UnInhibit(const Service& service, uint cookie, bool wait);

  bool held_ = false;
  int holds_ = 0;  // counts the holds, so a late cookie knows whether its hold is over
  bool cookieHeld_ = false;
  uint cookie_ = 0;
  Service holder_;
};
