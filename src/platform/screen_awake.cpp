/*
 * Two routes hold off blanking at once: the X server's screen saver is suspended directly, and the
 * first suitable session-bus service is asked for an inhibition. Its answer reaches a callback,
 * which builds the message that ends the hold and either stores it for later or sends it
 * immediately. Hold, Release and that callback share the held flag and the hold counter, which
 * tell whether an answer still matters.
 */
#include "platform/screen_awake.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QWidget>

#include <functional>

#include "platform/x_screen_saver.h"

namespace {

// Null without an application object or when Qt is not running on X11; Hold and Release pass the
// result on unchecked.
void* XDisplay() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? static_cast<void*>(x11->display()) : nullptr;
}

const QString kReason = QStringLiteral("Идёт сеанс");
constexpr uint kInhibitIdle = 8;  // GNOME's and the portal's flag for the idle watch

}  // namespace

ScreenAwake::~ScreenAwake() {
  held_ = false;
  // Blocks, so the message gets out even if the program ends right after.
  if (serviceHolds_) UnInhibit(release_, true);
  // The X server lets go by itself when the connection closes.
}

void ScreenAwake::Hold(const QWidget* window) {
  // Holds do not nest: one Release ends any number of Hold calls.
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
  // If the answer is still due there is nothing to send yet; the callback will find held_ false
  // and end the hold itself.
  if (serviceHolds_) UnInhibit(release_, false);
  serviceHolds_ = false;
}

void ScreenAwake::Inhibit(const QWidget* window) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return;
  // Only a name that has an owner now counts; a service that could merely be started on demand is
  // passed over.
  const auto offered = [&](const QString& name) { return bus.interface()->isServiceRegistered(name).value(); };
  QDBusMessage call;
  // Makes the call that ends the hold from the service's answer.
  std::function<QDBusMessage(const QDBusMessage&)> release;
  // The inner lambda copies its strings because it runs when the answer comes, after Inhibit has
  // returned.
  const auto byCookie = [](QString name, QString path, QString release) {
    return [=](const QDBusMessage& reply) {
      QDBusMessage m = QDBusMessage::createMethodCall(name, path, name, release);
      return m << reply.arguments().value(0).toUInt();
    };
  };
  const uint xid = window ? static_cast<uint>(window->winId()) : 0;
  if (offered(QStringLiteral("org.freedesktop.ScreenSaver"))) {
    const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
    call = QDBusMessage::createMethodCall(name, path, name, QStringLiteral("Inhibit"));
    call << QStringLiteral("Orvanta") << kReason;
    release = byCookie(name, path, QStringLiteral("UnInhibit"));
  } else if (offered(QStringLiteral("org.gnome.SessionManager"))) {
    const QString name = QStringLiteral("org.gnome.SessionManager");
    const QString path = QStringLiteral("/org/gnome/SessionManager");
    call = QDBusMessage::createMethodCall(name, path, name, QStringLiteral("Inhibit"));
    call << QStringLiteral("org.orvanta.Orvanta") << xid << kReason << kInhibitIdle;
    release = byCookie(name, path, QStringLiteral("Uninhibit"));
  } else if (offered(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    // The hold is a request object of the portal's, ended by closing it.
    const QString name = QStringLiteral("org.freedesktop.portal.Desktop");
    call = QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/portal/desktop"),
                                          QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    // The portal wants the window id in bare hexadecimal: 60817415 becomes "x11:3a00007".
    const QString parent = xid ? QStringLiteral("x11:%1").arg(xid, 0, 16) : QString();
    call << parent << kInhibitIdle << QVariantMap{{QStringLiteral("reason"), kReason}};
    release = [name](const QDBusMessage& reply) {
      const QString request = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
      return QDBusMessage::createMethodCall(name, request, QStringLiteral("org.freedesktop.portal.Request"),
                                            QStringLiteral("Close"));
    };
  } else {
    return;
  }
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  const int hold = holds_;
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, release, hold] {
    pending->deleteLater();
    if (pending->isError()) return;
    const QDBusMessage ending = release(pending->reply());
    // After Hold, Release, Hold the counter is 2, so an answer to the first call, carrying 1, is
    // ended although held_ is true again.
    if (held_ && hold == holds_) {
      release_ = ending;
      serviceHolds_ = true;
    } else {
      UnInhibit(ending, false);
    }
  });
}

// With wait set, blocks for at most 1000 ms; the service's reply is ignored either way.
void ScreenAwake::UnInhibit(const QDBusMessage& release, bool wait) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (wait)
    bus.call(release, QDBus::Block, 1000);
  else
    bus.asyncCall(release);
}
