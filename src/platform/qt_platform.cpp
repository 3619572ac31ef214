#include "platform/qt_platform.h"

#include "platform/font_chooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

PointerTracker::PointerTracker() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QPoint PointerTracker::Position() { return inside_ ? position_ : QCursor::pos(); }

void PointerTracker::Moved(QPoint screenPoint) { position_ = screenPoint; }

bool PointerTracker::eventFilter(QObject* watched, QEvent* e) {
  // Top-level windows only: crossings between widgets of one window say
  // nothing about leaving it.
  if (!watched->isWindowType()) return false;
  switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      position_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
      inside_ = true;
      break;
    case QEvent::Enter:
      position_ = static_cast<QEnterEvent*>(e)->globalPosition().toPoint();
      inside_ = true;
      break;
    case QEvent::Leave:
      inside_ = false;
      break;
    default:
      break;
  }
  return false;
}

QtPlatform::QtPlatform()
    : random_(static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch())),
      pointer_(std::make_unique<PointerTracker>()),
      awake_(std::make_unique<ScreenAwake>()) {
  clock_.start();
}

QtPlatform::~QtPlatform() = default;

QPoint QtPlatform::CursorPos() { return pointer_->Position(); }

void QtPlatform::SetCursorPos(QPoint screenPoint) {
  QCursor::setPos(screenPoint);
  pointer_->Moved(screenPoint);
}

QRect QtPlatform::ScreenRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
}

QRect QtPlatform::MonitorRect(QPoint screenPoint) {
  QScreen* screen = QGuiApplication::screenAt(screenPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
}

QRect QtPlatform::WorkArea(QPoint screenPoint) {
  QScreen* screen = QGuiApplication::screenAt(screenPoint);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

void QtPlatform::MessageBox(const QString& text) {
  // A NUL from a stored value is shown as the value's writer would spell it,
  // not taken for the end of the text.
  QString shown = text;
  shown.replace(QChar(0), QStringLiteral("\\0"));
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Orvanta"), shown, QMessageBox::Ok);
  // Above a full-screen session, which stays on top: a box under it could not be answered.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

void QtPlatform::AlertSound() { QApplication::beep(); }

bool QtPlatform::AskOkCancel(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Information, title, text);
  // Above a full-screen session, which stays on top: a box under it could not be answered.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  box.exec();
  return box.clickedButton() == ok;
}

std::optional<QString> QtPlatform::OpenFile(const OpenFileRequest& request) {
  // Reopen where the last file was chosen; the first time, in the starting folder.
  const QString start = request.fileName.isEmpty() ? request.initialDir : request.fileName;
  const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Открыть"), start,
                                                      QtFileFilter(request.filter));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> QtPlatform::SaveFile(const OpenFileRequest& request) {
  const QString start = request.fileName.isEmpty() ? request.initialDir : request.fileName;
  const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Сохранить"), start,
                                                      QtFileFilter(request.filter));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<int> QtPlatform::ChooseColor(int initial) {
  const QColor picked = QColorDialog::getColor(ColorFromStored(initial), QApplication::activeWindow(),
                                               QStringLiteral("Цвет фона"));
  if (!picked.isValid()) return std::nullopt;
  return StoredFromColor(picked);
}

std::optional<SampleFont> QtPlatform::ChooseFont(const SampleFont& initial,
                                                 const std::function<void(const SampleFont&)>& apply) {
  FontChooser chooser(initial, apply, QApplication::activeWindow());
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  return chooser.Chosen();
}

void QtPlatform::OpenDocument(const QString& pathOrUrl) {
  const QUrl url = pathOrUrl.contains(QStringLiteral("://")) ? QUrl(pathOrUrl)
                                                              : QUrl::fromLocalFile(pathOrUrl);
  QDesktopServices::openUrl(url);
}

void QtPlatform::StartProgram(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) return;
  // A program of this system runs as it is; anything else goes to the handler
  // the desktop has for its kind of file.
  if (file.isExecutable())
    QProcess::startDetached(path, {}, file.absolutePath());
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {

// The program's own windows: the toolkit's tray icon is a top-level window of
// its own, which a minimise would take out of the tray and a restore would
// map again at a size of its choosing.
bool OwnWindow(const QWidget* w) { return !w->inherits("QSystemTrayIconSys"); }

// A minimised window is withdrawn and mapped anew: a compositing window
// manager (GNOME's) keeps it mapped, so a request to map it, which is how
// the normal state is asked for, would never reach it.
//
// The toolkit writes the window's _NET_WM_STATE before the map as it reads
// it, with its own states merged in. The window manager clears the property
// when it sees the window withdrawn and reads it when it takes the window
// back: a clearing that lands between the toolkit's read and its write
// leaves the window carrying the manager's old "hidden", and GNOME's
// compositor minimises it again once it is placed. The state of the
// withdrawn window is cleared here first, ahead of the toolkit's read on the
// same connection.
void ShowAnew(QWidget* w) {
  const Qt::WindowStates state = w->windowState() & ~Qt::WindowMinimized;
  w->hide();
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
    static constexpr char kName[] = "_NET_WM_STATE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (atom) {
      xcb_delete_property(c, static_cast<xcb_window_t>(w->winId()), atom->atom);
      std::free(atom);
    }
  }
  w->setWindowState(state);
  w->show();
}

}  // namespace

void QtPlatform::MinimizeApp() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && OwnWindow(w)) w->showMinimized();
}

void QtPlatform::RestoreWindow(QWidget* window) {
  if (window->isMinimized()) ShowAnew(window);
}

void QtPlatform::RestoreApp() {
  // A window hidden since its minimise (an intro overlay at the end of its
  // fade) keeps the minimised state, and stays hidden.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isMinimized() && OwnWindow(w)) ShowAnew(w);
}

void QtPlatform::KeepScreenAwake(const QWidget* window) {
  if (window)
    awake_->Hold(window);
  else
    awake_->Release();
}

bool QtPlatform::PowerOff() {
  // Tests and trial runs must never switch a machine off.
  const QString dryRun = qEnvironmentVariable("ORVANTA_POWEROFF_DRYRUN");
  if (!dryRun.isEmpty()) {
    QFile file(dryRun);
    if (!file.open(QIODevice::Append | QIODevice::Text)) return false;
    return file.write("poweroff\n") == 9;
  }
  // The unprivileged request of a desktop session; logind asks polkit, which
  // lets the user at the seat power off without a password.
  QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                        QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
  if (!logind.isValid()) return false;
  const QDBusMessage reply = logind.call(QStringLiteral("PowerOff"), true);
  return reply.type() == QDBusMessage::ReplyMessage;
}

QDateTime QtPlatform::Now() { return QDateTime::currentDateTime(); }

qint64 QtPlatform::TickCount() { return clock_.elapsed(); }

int QtPlatform::Random(int from, int to) {
  std::uniform_int_distribution<int> pick(from, to);
  return pick(random_);
}

void QtPlatform::Sleep(int ms) {
  // Let pending paints reach the screen first: the pause is meant to be seen.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QThread::msleep(static_cast<unsigned long>(ms));
}
