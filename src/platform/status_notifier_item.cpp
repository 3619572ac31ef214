/*
 * Offers the tray icon to the desktop as a StatusNotifierItem over D-Bus, with a QSystemTrayIcon
 * as the fallback. The constructor exports the object and claims a bus name, then asks the watcher
 * whether a host is present. A yes leads to registration, and once that is accepted the fallback
 * is hidden; a no or a failed call shows it. Changes at the watcher start the question again, and
 * looks_ numbers the rounds so that late answers from an earlier one are dropped. Hosts read the
 * icon and tool tip through the adaptor, which takes them from the item's fields.
 */
#include "platform/status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QImage>
#include <QSystemTrayIcon>
#include <QtEndian>

namespace sni {

// Travels as the D-Bus structure (iiay); argb holds width * height * 4 bytes with no padding
// between rows.
struct Pixmap {
  int width = 0, height = 0;
  QByteArray argb;  // 32-bit ARGB, most significant byte first
};
using Pixmaps = QList<Pixmap>;
// Travels as (sa(iiay)ss), so the order of the fields in the operators below is part of the
// protocol.
struct ToolTip {
  QString iconName;
  Pixmaps pixmaps;
  QString title, text;
};

QDBusArgument& operator<<(QDBusArgument& a, const Pixmap& p) {
  a.beginStructure();
  a << p.width << p.height << p.argb;
  a.endStructure();
  return a;
}
// Nothing here reads a pixmap back, but qDBusRegisterMetaType needs both operators, and both must
// keep the same field order.
const QDBusArgument& operator>>(const QDBusArgument& a, Pixmap& p) {
  a.beginStructure();
  a >> p.width >> p.height >> p.argb;
  a.endStructure();
  return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const ToolTip& t) {
  a.beginStructure();
  a << t.iconName << t.pixmaps << t.title << t.text;
  a.endStructure();
  return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, ToolTip& t) {
  a.beginStructure();
  a >> t.iconName >> t.pixmaps >> t.title >> t.text;
  a.endStructure();
  return a;
}

}  // namespace sni

// The macro has to stand at global scope, outside the namespace. The list type needs no
// declaration of its own, as Qt derives it from the element type.
Q_DECLARE_METATYPE(sni::Pixmap)
Q_DECLARE_METATYPE(sni::ToolTip)

namespace {

// Serves as both the service name and the interface name in the calls below.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");

// Renders the icon at several sizes for the host to choose from. An icon may yield a smaller image
// than asked for, so the real dimensions are recorded; a null icon gives an empty list.
sni::Pixmaps PixmapsOf(const QIcon& icon) {
  sni::Pixmaps out;
  for (int size : {16, 22, 32, 48, 64}) {
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    // The buffer can start uninitialized because the loops fill it exactly: a 22 by 22 image takes
    // 1936 bytes, or 484 pixels of four.
    sni::Pixmap p{image.width(), image.height(), QByteArray(image.width() * image.height() * 4, Qt::Uninitialized)};
    auto* to = reinterpret_cast<quint32*>(p.argb.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* from = reinterpret_cast<const quint32*>(image.constScanLine(y));
      // Puts alpha first in memory whatever the machine's byte order: 0x80FF0000 becomes the bytes
      // 80 FF 00 00.
      for (int x = 0; x < image.width(); ++x) *to++ = qToBigEndian(from[x]);
    }
    out << p;
  }
  return out;
}

// The D-Bus face of the item. Hosts look up these properties, slots and signals by name and type,
// so renaming one changes the interface they see. Properties the program has no use for answer
// with empty values.
class ItemAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ Category)
  Q_PROPERTY(QString Id READ Id)
  Q_PROPERTY(QString Title READ Title)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(int WindowId READ WindowId)
  Q_PROPERTY(QString IconThemePath READ Empty)
  Q_PROPERTY(QString IconName READ Empty)
  Q_PROPERTY(sni::Pixmaps IconPixmap READ IconPixmap)
  Q_PROPERTY(QString OverlayIconName READ Empty)
  Q_PROPERTY(sni::Pixmaps OverlayIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionIconName READ Empty)
  Q_PROPERTY(sni::Pixmaps AttentionIconPixmap READ NoPixmaps)
  Q_PROPERTY(QString AttentionMovieName READ Empty)
  Q_PROPERTY(sni::ToolTip ToolTip READ ToolTip)
  Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ Menu)

 public:
  explicit ItemAdaptor(StatusNotifierItem* item) : QDBusAbstractAdaptor(item), item_(item) {}

  QString Category() const { return QStringLiteral("ApplicationStatus"); }
  QString Id() const { return QCoreApplication::applicationName(); }
  QString Title() const { return QStringLiteral("Orvanta"); }
  QString Status() const { return QStringLiteral("Active"); }
  int WindowId() const { return 0; }
  QString Empty() const { return {}; }
  // Rendered afresh at each read of the property, from whatever icon the item holds then.
  sni::Pixmaps IconPixmap() const { return PixmapsOf(item_->icon); }
  sni::Pixmaps NoPixmaps() const { return {}; }
  sni::ToolTip ToolTip() const { return {{}, {}, item_->toolTip, {}}; }
  bool ItemIsMenu() const { return false; }
  // An object path may not be empty on the bus, so a name that leads to no menu is given.
  QDBusObjectPath Menu() const { return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")); }

 public slots:
  // The host passes screen coordinates, which are dropped; listeners learn only that the icon was
  // activated.
  void Activate(int, int) { emit item_->Activated(); }
  // The toolkit's icon has no menu and does nothing at these either.
  void ContextMenu(int, int) {}
  void SecondaryActivate(int, int) {}
  void Scroll(int, const QString&) {}

 signals:
  // Declared for the host; what they announce never changes.
  void NewTitle();
  void NewIcon();
  void NewAttentionIcon();
  void NewOverlayIcon();
  void NewToolTip();
  void NewStatus(const QString& status);

 private:
  StatusNotifierItem* item_;
};

}  // namespace

// Being a child of the tray icon, the item is destroyed with it. The process id keeps the bus name
// apart from other running copies: process 4242 claims org.kde.StatusNotifierItem-4242-1.
StatusNotifierItem::StatusNotifierItem(QSystemTrayIcon* xembed)
    : QObject(xembed),
      service(QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid())),
      xembed_(xembed) {
  qDBusRegisterMetaType<sni::Pixmap>();
  qDBusRegisterMetaType<sni::Pixmaps>();
  qDBusRegisterMetaType<sni::ToolTip>();
  // Owned by this object, and created before registerObject, which exports the adaptors attached
  // to it.
  new ItemAdaptor(this);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.registerObject(kItemPath, this);
  bus.registerService(service);
  // Covers a watcher that starts, quits or is replaced while the program runs.
  auto* watcher = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierItem::LookForHost);
  // A watcher that is there may get its host later, or lose it.
  bus.connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"), this,
              SLOT(LookForHost()));
  bus.connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostUnregistered"), this,
              SLOT(LookForHost()));
  LookForHost();
}

// Reads the watcher's property without blocking. With no watcher on the bus the call fails, which
// counts as having no host.
void StatusNotifierItem::LookForHost() {
  QDBusMessage ask = QDBusMessage::createMethodCall(
      kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  ask << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
  auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
  const int look = ++looks_;
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, look] {
    pending->deleteLater();
    // If the watcher restarts during look 1, look 2 begins and the answer to look 1 is ignored, so
    // it cannot undo the newer result.
    if (look != looks_) return;
    const QDBusPendingReply<QDBusVariant> reply = *pending;
    if (!reply.isError() && reply.value().variant().toBool())
      Register();
    else
      xembed_->show();
  });
}

void StatusNotifierItem::Register() {
  QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, kWatcher,
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  call << service;
  auto* pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  // Registration belongs to the look that led to it and does not raise the counter; a newer look
  // makes this answer stale too.
  const int look = looks_;
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, look] {
    pending->deleteLater();
    if (look != looks_) return;
    // The fallback is hidden only after the watcher accepts, so a refusal does not leave the
    // program without an icon.
    if (pending->isError())
      xembed_->show();
    else
      xembed_->hide();
  });
}

#include "status_notifier_item.moc"
