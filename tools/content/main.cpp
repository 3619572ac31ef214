// Generates every picture and sound the program names into its AppDir.
// Usage: orv_content <AppDir> [<content dir>] [--list]
//        orv_content --icons <folder>
// --list prints each file written as a line of content/resources.txt;
// --icons writes only the icons the program carries inside it.

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "generators.h"
#include "output.h"

// Runs in one of two modes. With exactly `--icons <folder>`, a sink on that folder receives the
// built-in icons and nothing else happens. Otherwise the arguments give the output and source
// folders, and a single ContentSink passes through a table of generators in order, gathering the
// record of files that is counted and optionally printed at the end. The exit code is 0 on
// success, 1 when a generator throws and 2 when no output folder is given.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
    ContentSink sink(argv[2]);
    GenerateBuiltInIcons(sink);
    return 0;
  }
  std::filesystem::path appDir, contentDir;
  bool list = false;
  // Positions are filled in order of appearance and `--list` may stand anywhere among them; a
  // third plain argument is ignored.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0)
      list = true;
    else if (appDir.empty())
      appDir = argv[i];
    else if (contentDir.empty())
      contentDir = argv[i];
  }
  if (appDir.empty()) {
    std::fprintf(stderr, "usage: orv_content <AppDir> [<content dir>] [--list]\n");
    return 2;
  }
  const std::vector<std::pair<const char*, std::function<void(ContentSink&)>>> groups = {
      {"toggles", GenerateToggles},
      {"splash", GenerateSplash},
      {"intro overlays", GenerateIntroOverlays},
      {"main panel", GenerateMainPanel},
      {"instrument panels", GenerateInstrumentPanels},
      {"switchboard", GenerateSwitchboard},
      {"sounds", GenerateSounds},
      {"pulse sounds", GeneratePulseSounds},
      {"switch panels", GenerateSwitchPanels},
      {"command buttons", GenerateCommandButtons},
      {"session art", GenerateSessionArt},
      {"reading texts", GenerateReadingTexts},
      {"speech", GenerateSpeech},
      {"pendulum frames", GeneratePendulumFrames},
  };
  ContentSink sink(appDir);
  // Must be set before the loop, since the generators receive nothing but the sink. It stays empty
  // when no second folder was given.
  sink.contentDir = contentDir;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [name, generate] : groups) {
    const auto t0 = std::chrono::steady_clock::now();
    // The first failure ends the run: later groups are not started, files already written stay on
    // disk, and no list is printed.
    try {
      generate(sink);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "orv_content: %s: %s\n", name, e.what());
      return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    std::fprintf(stderr, "orv_content: %-18s %6lld ms\n", name, static_cast<long long>(ms.count()));
  }
  const auto total = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::fprintf(stderr, "orv_content: %zu files in %lld ms\n", sink.Written().size(),
               static_cast<long long>(total.count()));
  // The list alone goes to stdout, while timings and errors go to stderr, so the output can be
  // redirected straight into a file.
  if (list)
    for (const auto& line : sink.Written()) std::printf("%s\n", line.c_str());
  return 0;
}
