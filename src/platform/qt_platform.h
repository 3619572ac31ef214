#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

#include <memory>
#include <random>

#include "platform/platform.h"
#include "platform/screen_awake.h"

// The pointer as our windows last saw it. Asking the display server costs a
// round trip, and a session asks at every frame; while the pointer is over one
// of our windows its motion events tell the same for nothing.
class PointerTracker : public QObject {
 public:
  PointerTracker();
  QPoint Position();
  void Moved(QPoint screenPoint);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool inside_ = false;  // over a window of ours since its last motion or entry
  QPoint position_;
};

class QtPlatform : public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;

  QPoint CursorPos() override;
  void SetCursorPos(QPoint screenPoint) override;
  QRect ScreenRect() override;
  QRect WorkArea(QPoint screenPoint) override;
  QRect MonitorRect(QPoint screenPoint) override;
  void MessageBox(const QString& text) override;
  void AlertSound() override;
  bool AskOkCancel(const QString& title, const QString& text) override;
  bool AskConfirm(const QString& title, const QString& richText, const QString& confirm,
                  const QString& cancel) override;
  bool CountDown(const QString& title, const QString& text, const QString& cancel, int seconds) override;
  std::optional<QString> OpenFile(const OpenFileRequest& request) override;
  std::optional<QString> SaveFile(const OpenFileRequest& request) override;
  std::optional<int> ChooseColor(int initial) override;
  std::optional<SampleFont> ChooseFont(const SampleFont& initial,
                                       const std::function<void(const SampleFont&)>& apply) override;
  void OpenDocument(const QString& pathOrUrl) override;
  void StartProgram(const QString& path) override;
  void MinimizeApp() override;
  void RestoreWindow(QWidget* window) override;
  void RestoreApp() override;
  void KeepScreenAwake(const QWidget* window) override;
  bool PowerOff() override;
  QDateTime Now() override;
  qint64 TickCount() override;
  int Random(int from, int to) override;
  void Sleep(int ms) override;

 private:
  QElapsedTimer clock_;
  std::mt19937 random_;
  std::unique_ptr<PointerTracker> pointer_;
  std::unique_ptr<ScreenAwake> awake_;
};
