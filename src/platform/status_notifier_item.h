#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

class QSystemTrayIcon;

// The tray icon over D-Bus (StatusNotifierItem) for a tray host that comes
// after the toolkit's icon was made. The toolkit picks the icon's protocol
// once per run, so an icon made while no host was on the bus stays an XEmbed
// one for good. While a host is there this item stands in for it and the
// toolkit's icon is hidden, so a tray that hosts both kinds shows one icon;
// when the host goes, the toolkit's icon is back for an XEmbed tray. A host
// that starts again is told of the item again. No call waits for an answer.
class StatusNotifierItem : public QObject {
  Q_OBJECT
 public:
  explicit StatusNotifierItem(QSystemTrayIcon* xembed);

  // What the host shows and says of the item.
  QIcon icon;
  QString toolTip;
  const QString service;  // the item's name on the bus

 signals:
  // A click on the icon: D-Bus trays report a single activation.
  void Activated();

 private slots:
  void LookForHost();

 private:
  void Register();

  QSystemTrayIcon* xembed_;
  int looks_ = 0;  // so that only the newest look's answer counts
};
