#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFont>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTime>
#include <QTimer>

#include <fontconfig/fontconfig.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include <unistd.h>

#include "app/command_line.h"
#include "app/forms.h"
#include "app/logo_form.h"
#include "app/startup_mark.h"
#include "skin/background_picture.h"
#include "skin/context.h"
#include "platform/qt_platform.h"
#include "sound/sound_system.h"

namespace {
// SIGTERM, SIGHUP (a logout, the terminal closed) and SIGINT end the program
// the normal way, so every window still writes its settings. The handler only
// wakes the event loop.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Caught from the start: a signal during start-up waits in the pipe until the
// windows exist, and then ends the program as any other.
void CatchSignals() {
  if (::pipe(signalPipe) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// The windows while they all exist. When the display goes away the toolkit
// ends the program with exit(1) from inside its event loop, and no destroy
// handler runs: the settings are then written at the exit from what the
// windows hold, the display not touched again.
Forms* liveForms = nullptr;

void WriteSettingsAtExit() {
  if (Forms* forms = std::exchange(liveForms, nullptr))
    for (const QString& error : forms->WriteSettings()) std::fprintf(stderr, "%s\n", qPrintable(error));
}

// The session manager's save before a logout: the settings go to the disk
// then, the program staying as it is should the logout be cancelled.
void WriteSettingsForTheSession(QSessionManager& manager, Forms& forms, Platform& platform) {
  const std::vector<QString> errors = forms.WriteSettings();
  if (errors.empty()) return;
  if (manager.allowsInteraction()) {
    for (const QString& error : errors) platform.MessageBox(error);
    manager.release();
  } else {
    for (const QString& error : errors) std::fprintf(stderr, "%s\n", qPrintable(error));
  }
}

void EndOnSignals(TLogoForm* mainForm) {
  if (signalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, mainForm);
  QObject::connect(notifier, &QSocketNotifier::activated, mainForm, [mainForm] {
    char byte;
    [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
    mainForm->close();
  });
}
}  // namespace

// Long enough for a window manager to map the splash, short enough that a
// desktop which never shows it does not hold up the start.
constexpr std::chrono::milliseconds kSplashWait{250};

int main(int argc, char* argv[]) {
  if (const auto answer = ReadCommandLine(argc, argv); answer != CommandLineAnswer::Run) {
    std::fputs(CommandLineText(answer, MessagesInRussian()).c_str(), stdout);
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  StartupMark("process");
  // Loading the font configuration is most of the first text measure. It
  // runs beside the making of the other windows, once the splash is up: beside
  // the toolkit's own start it would take a core from that and the splash's
  // picture.
  std::thread fontConfig;
  // The panels place themselves and warp the pointer, which a Wayland client
  // may not do: under a Wayland desktop run through its X server.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  // Without a window system the toolkit would abort: the program says why and exits with 1.
  InstallStartFailureHandler();
  QApplication app(argc, argv);
  RemoveStartFailureHandler();
  CatchSignals();
  // The large pictures start decoding on the other cores while the rest comes
  // up; not before the application object, whose plugin paths the decoders read.
  PicturePrefetch prefetch;
  const std::filesystem::path appDir = QCoreApplication::applicationDirPath().toStdString();
  prefetch.Start(appDir, StartupPictures(QTime::currentTime().hour()));
  QApplication::setApplicationName(QStringLiteral("orvanta"));
  QApplication::setQuitOnLastWindowClosed(false);  // only closing the splash ends the program
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  // The program speaks Russian, so the toolkit's own choosers do too, whatever the system's language.
  QTranslator toolkitRussian;
  if (toolkitRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&toolkitRussian);

  QtPlatform platform;
  SoundSystem sound([&platform] { platform.AlertSound(); }, [&platform](const QString& text) { platform.MessageBox(text); });
  AppContext ctx{platform, sound, QCoreApplication::applicationDirPath().toStdString()};
  ctx.prefetch = &prefetch;

  Forms forms(ctx, QCoreApplication::arguments());
  // The splash goes on screen as soon as it exists; the other windows are made
  // behind it. Work kept off that path starts once both are done.
  bool created = false;
  bool shown = false;
  const auto startupShown = [&] {
    if (created && shown) forms.StartupShown();
  };
  forms.CreateAll([&] {
    MarkWhenMapped(forms.LogoForm, [&] {
      shown = true;
      startupShown();
    });
    ShowAndDraw(forms.LogoForm, kSplashWait);
    fontConfig = std::thread([] { FcInit(); });
  });
  if (fontConfig.joinable()) fontConfig.join();
  EndOnSignals(forms.LogoForm);
  liveForms = &forms;
  std::atexit(WriteSettingsAtExit);
  QObject::connect(&app, &QGuiApplication::commitDataRequest, forms.LogoForm,
                   [&forms, &platform](QSessionManager& manager) { WriteSettingsForTheSession(manager, forms, platform); });
  StartupMark("created");
  created = true;
  startupShown();
  forms.ShowStartErrors();
  const int status = forms.Run();
  liveForms = nullptr;
  forms.DestroyAll();
  return status;
}
