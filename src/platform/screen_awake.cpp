#include "platform/screen_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QWidget>

#include "platform/x_screen_saver.h"

namespace {

void* XDisplay() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? static_cast<void*>(x11->display()) : nullptr;
}

const QString kReason = QStringLiteral("Идёт сеанс");

}  // namespace

ScreenAwake::~ScreenAwake() {
  held_ = false;
  if (cookieHeld_) UnInhibit(holder_, cookie_, true);
  // The X server lets go by itself when the connection closes.
}

void ScreenAwake::Hold(const QWidget* window) {
  if (held_) return;
  held_ = true;
  ++holds_;
  SuspendXScreenSaver(XDisplay(), true);
  Inhibit(window);
}

void ScreenAwake::Release() {
  if (!held_) return;
  held_ = false;
  SuspendXScreenSaver(XDisplay(), false);
  if (cookieHeld_) UnInhibit(holder_, cookie_, false);
  cookieHeld_ = false;
}

void ScreenAwake::Inhibit(const QWidget* window) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return;
  const auto offered = [&](const QString& name) { return bus.interface()->isServiceRegistered(name).value(); };
  Service service;
  QDBusMessage call;
  if (offered(QStringLiteral("org.freedesktop.ScreenSaver"))) {
    service = {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
               QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit")};
    call = QDBusMessage::createMethodCall(service.name, service.path, service.interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Orvanta") << kReason;
  } else if (offered(QStringLiteral("org.gnome.SessionManager"))) {
    service = {QStringLiteral("org.gnome.SessionManager"), QStringLiteral("/org/gnome/SessionManager"),
               QStringLiteral("org.gnome.SessionManager"), QStringLiteral("Uninhibit")};
    call = QDBusMessage::createMethodCall(service.name, service.path, service.interface, QStringLiteral("Inhibit"));
    constexpr uint kInhibitIdle = 8;
    const uint xid = window ? static_cast<uint>(window->winId()) : 0;
    call << QStringLiteral("org.orvanta.Orvanta") << xid << kReason << kInhibitIdle;
  } else {
    return;
  }
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  const int hold = holds_;
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, service, hold] {
    pending->deleteLater();
    const QDBusPendingReply<uint> reply = *pending;
    if (reply.isError()) return;
    if (held_ && hold == holds_) {
      cookie_ = reply.value();
      holder_ = service;
      cookieHeld_ = true;
    } else {
      UnInhibit(service, reply.value(), false);
    }
  });
}

void ScreenAwake::UnInhibit(const Service& service, uint cookie, bool wait) {
  QDBusMessage call = QDBusMessage::createMethodCall(service.name, service.path, service.interface, service.release);
  call << cookie;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (wait)
    bus.call(call, QDBus::Block, 1000);
  else
    bus.asyncCall(call);
}
