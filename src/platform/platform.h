#pragma once

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

#include "settings/text_font.h"

class QWidget;

// What a file-open dialog is asked with.
struct OpenFileRequest {
  QString initialDir;
  QString fileName;  // the name confirmed last time, empty before
  QString filter;    // "Description|*.ext|Description|*.*"
};

// Everything the program takes from the operating system. The real one talks
// to Qt, the window system and D-Bus; tests use a fake that records calls.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual QPoint CursorPos() = 0;
  virtual void SetCursorPos(QPoint screenPoint) = 0;
  virtual QRect ScreenRect() = 0;               // the primary screen
  virtual QRect WorkArea(QPoint screenPoint) = 0;  // of the monitor holding the point
  virtual QRect MonitorRect(QPoint screenPoint) = 0;  // the whole of that monitor

  virtual void MessageBox(const QString& text) = 0;
  virtual void AlertSound() = 0;
  // An information box with OK and Cancel; true only for OK.
  virtual bool AskOkCancel(const QString& title, const QString& text) = 0;
  // A question with buttons of its own: rich text, the confirming button and
  // the cancelling one. True only for the confirming one; Esc or closing the
  // window cancels.
  virtual bool AskConfirm(const QString& title, const QString& richText, const QString& confirm,
                          const QString& cancel) = 0;
  // A window counting `seconds` down: `text` with %1 for the seconds left, and
  // a cancelling button. True when the time ran out unanswered; the button, Esc
  // or closing the window cancel.
  virtual bool CountDown(const QString& title, const QString& text, const QString& cancel, int seconds) = 0;

  // Modal choosers. Each returns the confirmed choice, or nothing on cancel.
  virtual std::optional<QString> OpenFile(const OpenFileRequest& request) = 0;
  // A name to save under; the file itself is written by the caller.
  virtual std::optional<QString> SaveFile(const OpenFileRequest& request) = 0;
  virtual std::optional<int> ChooseColor(int initial) = 0;  // 0x00BBGGRR
  // `apply` runs for each press of the chooser's Apply button.
  virtual std::optional<SampleFont> ChooseFont(const SampleFont& initial,
                                               const std::function<void(const SampleFont&)>& apply) = 0;

  virtual void OpenDocument(const QString& pathOrUrl) = 0;
  virtual void StartProgram(const QString& path) = 0;
  // Minimises every window of the program shown.
  virtual void MinimizeApp() = 0;
  // Brings one window back from minimised; the others stay as they are.
  virtual void RestoreWindow(QWidget* window) = 0;
  // Brings every minimised window of the program back.
  virtual void RestoreApp() = 0;
  // Keeps the screen from blanking while a session shows in `window`; null
  // lets it blank again. Asking for what already holds changes nothing.
  virtual void KeepScreenAwake(const QWidget* window) = 0;
  // Asks the system to switch the computer off; true when the request was
  // accepted. With ORVANTA_POWEROFF_DRYRUN naming a file, appends "poweroff"
  // to it instead.
  virtual bool PowerOff() = 0;

  virtual QDateTime Now() = 0;
  virtual qint64 TickCount() = 0;         // ms since some fixed start
  virtual int Random(int from, int to) = 0;  // both ends included
  virtual void Sleep(int ms) = 0;         // blocks the GUI thread
};
