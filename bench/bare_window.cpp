// The yardstick of the start-up benchmark: a bare frameless Qt window of the
// splash's size, timed the same way as the program (process start to the
// window mapped on screen).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "startup_mark.h"

int main(int argc, char* argv[]) {
  StartupMark("process");
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.resize(640, 480);
  window.setWindowTitle(QStringLiteral("bare"));
  MarkWhenMapped(&window, [] { QTimer::singleShot(200, qApp, &QCoreApplication::quit); });
  window.show();
  return QApplication::exec();
}
