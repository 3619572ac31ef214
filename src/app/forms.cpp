#include "app/forms.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <thread>

#include "app/intro_overlays.h"
#include "app/logo_form.h"
#include "app/session_watch.h"
#include "mainpanel/gen_block_form.h"
#include "panels/amp_form.h"
#include "panels/freq_eq_form.h"
#include "panels/freq_form.h"
#include "panels/gipn_form.h"
#include "panels/man_mode_form.h"
#include "panels/osci_form.h"
#include "panels/osci_time_form.h"
#include "panels/plan_form.h"
#include "panels/puls_form.h"
#include "panels/timer_form.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "mainpanel/text_style.h"
#include "base/app_error.h"
#include "skin/background_picture.h"
#include "platform/platform.h"
#include "sound/sound_system.h"

Forms::Forms(AppContext& context, QStringList args) : ctx(context), arguments(std::move(args)) {}

Forms::~Forms() { DestroyAll(); }

IniFile& Forms::Ini() {
  // Only a failed start of the splash leaves the settings unopened; the
  // handler that asks is then skipped like any other failing one.
  if (!LogoForm || !LogoForm->IniFile) throw AppError("The settings file is not open");
  return *LogoForm->IniFile;
}

template <typename T>
void Forms::Create(T*& slot) {
  // The registry knows the form before its create handler runs, and each
  // handler runs to its end (or its first error) before the next form exists.
  slot = new T(*this);
  created_.push_back({slot, slot});
  T* form = slot;
  // Errors wait for ShowStartErrors().
  FormLife* life = form;
  for (void (FormLife::*step)() : {&FormLife::LoadDesign, &FormLife::FormCreate}) {
    if (std::optional<QString> error = GuardQuietly([life, step] { (life->*step)(); })) startErrors_.push_back(*error);
  }
}

void Forms::CreateAll(const std::function<void()>& splashMade) {
  // The large pictures the windows read at their creation decode on other
  // cores meanwhile, unless the program's entry started them even earlier.
  PicturePrefetch prefetch;
  if (!ctx.prefetch) {
    prefetch.Start(ctx.appDir, StartupPictures(ctx.platform.Now().time().hour()));
    ctx.prefetch = &prefetch;
  }
  CreateForms(splashMade);
  ctx.prefetch->Forget();
  ctx.prefetch = nullptr;
}

void Forms::StartupShown() {
  ctx.sound.PrepareOutput();
  if (TextForm) TextForm->DecodeAhead();
}

int Forms::Run() { return LogoForm && LogoForm->Closed ? 0 : QCoreApplication::exec(); }

bool ShowAndDraw(QWidget* window, std::chrono::milliseconds bound) {
  window->show();
  const QWindow* handle = window->windowHandle();
  const QDeadlineTimer deadline(bound);
  constexpr QEventLoop::ProcessEventsFlags kWindowSystemOnly =
      QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
  for (;;) {
    // The expose is handled, and the window painted, inside this call.
    QCoreApplication::processEvents(kWindowSystemOnly);
    if (handle && handle->isExposed()) return true;
    if (deadline.hasExpired()) return false;
    // Polled: a blocking wait would wake for nothing else, timers being excluded.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

std::vector<std::string> StartupPictures(int hour) {
  // In the order the windows ask for them.
  return {"Textures\\Logo\\splash.png",
          "Textures\\icon.png",
          "Textures\\ManMode\\panel.png",
          "Textures\\FreqEq\\panel.png",
          "Textures\\Gen\\5.png",
          BackgroundForHour(hour),
          "Textures\\Gen\\board.png",
          "Textures\\Gen\\cover.png"};
}

void Forms::CreateForms(const std::function<void()>& splashMade) {
  Create(LogoForm);
  if (splashMade) splashMade();
  LogoForm->AddTrayIcon();
  Create(ManModeForm);
  Create(PlanForm);
  Create(FreqEqForm);
  Create(TimerForm);
  Create(FreqForm);
  Create(PulsForm);
  Create(AmpForm);
  Create(GipnForm);
  Create(OsciTimeForm);
  Create(OsciForm);
  Create(GenBlockForm);
  Create(GenBlockForm_0);
  Create(GenBlockForm_1);
  Create(PendulumForm);
  Create(TextForm);
  sessionWatch_ = std::make_unique<SessionWatch>(ctx.platform, std::vector<QWidget*>{PendulumForm, TextForm});
}

namespace {
std::vector<QString> Distinct(const std::vector<QString>& errors) {
  std::vector<QString> distinct;
  for (const QString& error : errors)
    if (std::find(distinct.begin(), distinct.end(), error) == distinct.end()) distinct.push_back(error);
  return distinct;
}

// One cause (a refused settings file, a broken picture several windows read)
// fails many handlers alike: each text is shown once, in the order first met.
void ShowEachOnce(Platform& platform, const std::vector<QString>& errors) {
  for (const QString& error : Distinct(errors)) platform.MessageBox(error);
}
}  // namespace

void Forms::ShowStartErrors() {
  std::vector<QString> errors;
  errors.swap(startErrors_);
  ShowEachOnce(ctx.platform, errors);
}

std::vector<QString> Forms::WriteSettings() {
  std::vector<QString> errors;
  for (auto entry = created_.rbegin(); entry != created_.rend(); ++entry) {
    FormLife* life = entry->life;
    if (std::optional<QString> error = GuardQuietly([life] { life->WriteSettings(); })) errors.push_back(*error);
  }
  return Distinct(errors);
}

void Forms::DestroyAll() {
  // Reverse order: every writer runs before the splash releases the settings.
  // Every handler runs before any form goes, and their errors are shown only
  // when all are gone: a box's event loop would run the timers of forms half
  // taken down, which reach for those already deleted.
  sessionWatch_.reset();
  std::vector<QString> errors;
  for (auto entry = created_.rbegin(); entry != created_.rend(); ++entry) {
    FormLife* life = entry->life;
    if (std::optional<QString> error = GuardQuietly([life] { life->FormDestroy(); })) errors.push_back(*error);
  }
  while (!created_.empty()) {
    delete created_.back().widget;
    created_.pop_back();
  }
  LogoForm = nullptr;
  ManModeForm = nullptr;
  FreqEqForm = nullptr;
  TimerForm = nullptr;
  FreqForm = nullptr;
  PulsForm = nullptr;
  AmpForm = nullptr;
  GipnForm = nullptr;
  OsciTimeForm = nullptr;
  OsciForm = nullptr;
  GenBlockForm = nullptr;
  GenBlockForm_0 = nullptr;
  GenBlockForm_1 = nullptr;
  PendulumForm = nullptr;
  TextForm = nullptr;
  PlanForm = nullptr;
  ShowEachOnce(ctx.platform, errors);
}
