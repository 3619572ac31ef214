#pragma once

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/context.h"

class QWidget;
class TLogoForm;
class TManModeForm;
class TFreqEqForm;
class TTimerForm;
class TFreqForm;
class TPulsForm;
class TAmpForm;
class TGipnForm;
class TOsciTimeForm;
class TOsciForm;
class TGenBlockForm;
class TGenBlockForm_0;
class TGenBlockForm_1;
class TPendulumForm;
class TTextForm;
class TPlanForm;
class SessionWatch;
class IniFile;

// A window's life as the program sees it: its designed look, then its create
// handler at start-up and its destroy handler at exit.
class FormLife {
 public:
  virtual ~FormLife() = default;
  virtual void LoadDesign() {}
  virtual void FormCreate() {}
  virtual void FormDestroy() {}
  // The window's keys written as the destroy handler writes them, the window
  // kept. Every destroy handler but the splash's does only that.
  virtual void WriteSettings() { FormDestroy(); }
};

// The sixteen windows, created once in a fixed order and destroyed in reverse;
// each reaches the others through this registry.
class Forms {
 public:
  Forms(AppContext& ctx, QStringList arguments);
  ~Forms();
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;

  // `splashMade` runs once the splash exists and its create handler has run,
  // before any other window is made: the program shows the splash there.
  void CreateAll(const std::function<void()>& splashMade = {});
  // The errors of the create handlers, in order. Shown only once every form
  // exists and the splash is up: a box's event loop runs the splash's timer,
  // which reaches for the later forms and hides the splash at its hand-over.
  void ShowStartErrors();
  // The splash is on screen: work kept off the start-up's path may begin.
  void StartupShown();
  // The event loop, unless the splash was closed while start-up was under way:
  // the quit it asked for then had no loop to leave, and was lost.
  int Run();
  void DestroyAll();
  // Every window's settings written from what the windows hold, touching
  // neither the windows nor the display: for a logout, and for a display gone.
  // The errors, each text once, in order.
  std::vector<QString> WriteSettings();

  AppContext& ctx;
  const QStringList arguments;

  IniFile& Ini();  // the settings object owned by the splash

  TLogoForm* LogoForm = nullptr;
  TManModeForm* ManModeForm = nullptr;
  TFreqEqForm* FreqEqForm = nullptr;
  TTimerForm* TimerForm = nullptr;
  TFreqForm* FreqForm = nullptr;
  TPulsForm* PulsForm = nullptr;
  TAmpForm* AmpForm = nullptr;
  TGipnForm* GipnForm = nullptr;
  TOsciTimeForm* OsciTimeForm = nullptr;
  TOsciForm* OsciForm = nullptr;
  TGenBlockForm* GenBlockForm = nullptr;
  TGenBlockForm_0* GenBlockForm_0 = nullptr;
  TGenBlockForm_1* GenBlockForm_1 = nullptr;
  TPendulumForm* PendulumForm = nullptr;
  TTextForm* TextForm = nullptr;
  TPlanForm* PlanForm = nullptr;

 private:
  void CreateForms(const std::function<void()>& splashMade);
  template <typename T>
  void Create(T*& slot);
  struct Entry {
    QWidget* widget;
    FormLife* life;
  };
  std::vector<Entry> created_;
  std::unique_ptr<SessionWatch> sessionWatch_;
  std::vector<QString> startErrors_;
};

// Shows a window and lets it be drawn while start-up is still under way. Only
// window-system events are handled meanwhile, not timers, input or socket
// notifiers, so no handler can reach for a window that does not exist yet.
// Waits at most `bound` for the window to be exposed; says whether it was.
bool ShowAndDraw(QWidget* window, std::chrono::milliseconds bound);

// The large pictures the windows read at their creation, to decode ahead.
std::vector<std::string> StartupPictures(int hour);
