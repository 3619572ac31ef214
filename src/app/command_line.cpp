/*
 * Decides from the arguments whether to run or only print, and supplies the text in Russian or
 * English. The answer from ReadCommandLine is what CommandLineText turns into output, while
 * MessagesInRussian picks the language from the environment. A Qt message handler covers a failed
 * start: it prints NoDisplayText and ends the process. Installing it saves the handler it
 * displaces, which gets the non-fatal messages and is put back on removal, so install must come
 * before remove.
 */
#include "app/command_line.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef ORVANTA_VERSION
// Used when the build defines no version. It must be a string literal, as it is joined to its
// neighbours by literal concatenation.
#define ORVANTA_VERSION "2.0"
#endif

// The first match wins, so "--version --help" answers Version. Matching is exact, and anything
// else, -debugmode included, is passed over and leaves Run.
CommandLineAnswer ReadCommandLine(int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return CommandLineAnswer::Help;
    if (std::strcmp(argv[i], "--version") == 0) return CommandLineAnswer::Version;
  }
  return CommandLineAnswer::Run;
}

bool MessagesInRussian() {
  // The first of these that is set decides, as for any program's messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. LC_ALL=C with LANG=ru_RU.UTF-8 gives English, because the
    // search ends at LC_ALL.
    if (value && *value) return std::strncmp(value, "ru", 2) == 0;
  }
  return false;
}

std::string CommandLineText(CommandLineAnswer answer, bool russian) {
  const std::string version = "Orvanta " ORVANTA_VERSION " SP1\n";
  if (answer == CommandLineAnswer::Version) return version;
  // Run has nothing to print and gives an empty string.
  if (answer != CommandLineAnswer::Help) return {};
  if (russian)
    return version +
           "Использование: orvanta [-debugmode]\n"
           "Тренажёр самостоятельной практики расслабления и наведения транса: маятник,\n"
           "строки текста, мигающие лампы и звуковые импульсы на весь экран.\n"
           "\n"
           "  -debugmode   режим отладки (в любом регистре букв): для проверки, не для занятий\n"
           "  --help       эта справка\n"
           "  --version    версия программы\n"
           "\n"
           "Мигающий свет может вызвать припадок у людей со светочувствительной эпилепсией.\n"
           "Прочтите предупреждение в руководстве (кнопка «справка», man orvanta).\n";
  return version +
         "Usage: orvanta [-debugmode]\n"
         "Self-practice of relaxation and trance induction: a full-screen pendulum,\n"
         "lines of text, flashing lamps and pulse sounds. The interface is in Russian.\n"
         "\n"
         "  -debugmode   debug mode (in any letter case): for checking, not for practice\n"
         "  --help       this help\n"
         "  --version    the program's version\n"
         "\n"
         "Flashing light can trigger seizures in people with photosensitive epilepsy.\n"
         "Read the warnings in the manual first: man orvanta,\n"
         "or the help button on the main panel.\n";
}

std::string NoDisplayText(const std::string& toolkitMessage, bool russian) {
  // Without a toolkit message the whole line is left out, label included.
  const std::string said = toolkitMessage.empty() ? "" : (russian ? "Ответ Qt: " : "Qt said: ") + toolkitMessage + "\n";
  if (russian)
    return "orvanta: нет доступа к оконной системе, программа не может запуститься.\n"
           "Ей нужен рабочий стол X11 или Wayland (DISPLAY или WAYLAND_DISPLAY); параметр -platform\n"
           "должен называть модуль, который есть у Qt.\n" +
           said;
  return "orvanta: no window system could be reached, so the program cannot start.\n"
         "It needs an X11 or Wayland desktop (DISPLAY or WAYLAND_DISPLAY); a -platform option\n"
         "must name a plugin that Qt has.\n" +
         said;
}

namespace {
QtMessageHandler previousHandler = nullptr;

void EndStartOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (previousHandler) previousHandler(type, context, message);
    return;
  }
  // Any fatal message is reported as a missing window system, with Qt's own words added at the
  // end.
  std::fputs(NoDisplayText(message.trimmed().toStdString(), MessagesInRussian()).c_str(), stderr);
  std::fflush(stderr);
  // Returning from a fatal message would let Qt abort the process; _Exit ends it with a plain
  // failure code and runs no destructors or atexit handlers.
  std::_Exit(EXIT_FAILURE);
}
}  // namespace

// Call once per removal: a second call would save EndStartOnFatal as its own predecessor, and the
// next non-fatal message would recurse without end.
void InstallStartFailureHandler() { previousHandler = qInstallMessageHandler(EndStartOnFatal); }

// A null pointer here makes Qt restore its default handler.
void RemoveStartFailureHandler() { qInstallMessageHandler(previousHandler); }
