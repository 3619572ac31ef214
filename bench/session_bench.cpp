// Figures of a running text session on the real program, under a display:
// frame composition and presentation, lamp timing, the pulse train's beat
// intervals across file boundaries, and CPU use. Run through bench/session.sh.
//
//   session_bench frames|lamp|cpu|cpuplan|pulse [seconds]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ORV_CALLGRIND 1
#endif
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <functional>
#include <vector>

#include "app/forms.h"
#include "app/logo_form.h"
#include "mainpanel/gen_block_form.h"
#include "panels/plan_form.h"
#include "panels/puls_form.h"
#include "sessions/pendulum_form.h"
#include "sessions/text_form.h"
#include "platform/qt_platform.h"
#include "sound/audio_output.h"
#include "sound/media_player.h"
#include "sound/sound_system.h"

namespace fs = std::filesystem;

namespace {

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(std::min<double>(v.size() - 1, p * (v.size() - 1) + 0.5))];
}

void RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Other processes' CPU over the same window as ours: ORV_BENCH_PIDS names them
// ("sound server=123,X server=456"), so a figure counts what the program makes
// the sound server and the display server do.
class OthersCpu {
 public:
  OthersCpu() {
    for (const QString& item : qEnvironmentVariable("ORV_BENCH_PIDS").split(',', Qt::SkipEmptyParts)) {
      const QStringList kv = item.split('=');
      if (kv.size() == 2) others_.push_back({kv[0].toStdString(), kv[1].toInt(), Ticks(kv[1].toInt())});
    }
  }
  void Print(double wallSeconds) const {
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const Other& o : others_)
      std::printf("  %s: %.1f%% of one core\n", o.name.c_str(), 100.0 * (Ticks(o.pid) - o.ticks0) / hz / wallSeconds);
  }

 private:
  static long Ticks(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::atol(field.c_str());
      if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
  }
  struct Other {
    std::string name;
    int pid;
    long ticks0;
  };
  std::vector<Other> others_;
};

// The program on a private copy of its folder, so its settings stay out of the build.
struct Program {
  QTemporaryDir dir;
  QtPlatform platform;
  SoundSystem sound{[] {}};
  AppContext ctx{platform, sound, fs::path(dir.path().toStdString())};
  Forms forms{ctx, {QStringLiteral("orvanta")}};

  Program() {
    for (const auto& e : fs::directory_iterator(ORV_APPDIR))
      if (e.is_directory()) fs::create_directory_symlink(e.path(), ctx.appDir / e.path().filename());
    // As for a user who once answered the safety question.
    std::ofstream(ctx.appDir / "Config.ini") << "[SAFETY]\nAccepted=1\n";
    forms.CreateAll();
    // No splash here: its fade and hold would stall the session being measured.
    forms.LogoForm->Timer1.stop();
  }
  ~Program() { forms.DestroyAll(); }

  // A text of one long line, wrapped into several pieces, with every effect on.
  void Start(int lengthMinutes = 27) {
    const fs::path text = ctx.appDir / "bench.txt";
    std::ofstream(text) << "A long line of reading text that wraps across the frame, "
                           "in the session's own font, shown with lamps, a mark and a contrast picture\n";
    TGenBlockForm& gen = *forms.GenBlockForm;
    gen.radio[9]->Tag = 1;
    gen.radio[10]->Tag = 0;
    gen.radio[11]->Tag = 1;
    gen.OpenDialog2FileName = QString::fromStdString(text.string());
    gen.SetLabel2(QString::number(lengthMinutes));
    gen.button5Click();
    TTextForm& t = *forms.TextForm;
    t.CurrentLine = QStringLiteral("A long line of reading text that wraps across the frame, in the session's own "
                                   "font, shown with lamps, a mark and a contrast picture");
    t.MarkPhase = t.PsychoPhase = true;
    t.MarkPicture = 1;
    t.PsychoPicture = 2;
    t.MarkTimer.stop();
    t.PsychoTimer.stop();
    t.TextTimer.stop();
  }
};

void Frames(int seconds) {
  Program program;
  program.Start();
  TTextForm& t = *program.forms.TextForm;
  SessionSurface& s = *t.DXDraw1;
  std::vector<double> compose, present;
  qint64 presentedAt = -1;
  // A view that sends its frame itself does so inside the frame's own call:
  // shown as soon as composed, and the compose time includes the sending.
  bool inFrame = false, shownInFrame = false;
  s.OnShown = [&](qint64 ns) {
    if (inFrame) {
      shownInFrame = true;
      return;
    }
    if (presentedAt >= 0) present.push_back((ns - presentedAt) / 1e6);
    presentedAt = -1;
  };
  auto frame = s.OnTimer;
  int ticks = 0;
  s.OnTimer = [&] {
    const qint64 before = s.PresentCount();
    const qint64 t0 = NowNs();
    inFrame = true;
    shownInFrame = false;
    frame();
    inFrame = false;
    const qint64 t1 = NowNs();
    ++ticks;
    if (s.PresentCount() == before) return;  // nothing new: nothing drawn
    compose.push_back((t1 - t0) / 1e6);
    if (shownInFrame) {
      present.push_back(0.0);
      presentedAt = -1;
    } else if (presentedAt < 0) {
      presentedAt = t1;
    }
  };
  RunFor(seconds * 1000);
  const QSize screen = t.size();
  std::printf("frames at %dx%d (%s): %d ticks, %zu frames drawn\n", screen.width(), screen.height(),
              s.UsesOpenGL() ? "OpenGL" : "raster", ticks, compose.size());
  std::printf("  compose ms: median %.2f  p99 %.2f\n", Percentile(compose, 0.5), Percentile(compose, 0.99));
  std::printf("  compose to shown ms: median %.2f  p99 %.2f\n", Percentile(present, 0.5), Percentile(present, 0.99));
}

void Lamp(int seconds) {
  Program program;
  program.Start();
  TTextForm& t = *program.forms.TextForm;
  SessionSurface& s = *t.DXDraw1;
  // Each lamp change's time and state; each presented frame's state and the time it reached the screen.
  struct Change {
    qint64 at;
    bool lit;
  };
  std::vector<Change> changes;
  std::vector<double> errors;
  qint64 ideal = -1;
  int lastInterval = t.LampTimer.interval();
  QObject::connect(&t.LampTimer, &DeadlineTimer::timeout, &t, [&] {
    const qint64 now = NowNs();
    // Ideal: the previous ideal plus the interval the timer was set to.
    ideal = ideal < 0 ? now : ideal + static_cast<qint64>(lastInterval) * 1000000;
    errors.push_back(std::abs(now - ideal) / 1e6);
    changes.push_back({now, t.LampLit});
    lastInterval = t.LampTimer.interval();
  });
  struct Shown {
    qint64 at;
    bool lit;
  };
  std::vector<Shown> shown;
  bool composedLit = t.LampLit;
  auto frame = s.OnTimer;
  s.OnTimer = [&] {
    composedLit = t.LampLit;  // before: a view may send the frame inside the call
    frame();
  };
  s.OnShown = [&](qint64 ns) { shown.push_back({ns, composedLit}); };
  RunFor(seconds * 1000);
  int onFirst = 0, judged = 0;
  for (const Change& c : changes) {
    const auto next = std::find_if(shown.begin(), shown.end(), [&](const Shown& f) { return f.at > c.at; });
    if (next == shown.end()) break;
    ++judged;
    onFirst += next->lit == c.lit;
  }
  std::printf("lamp: %zu ticks at about %.2f Hz\n", changes.size(), t.SessionFrequency);
  std::printf("  error against the ideal schedule ms: median %.3f  p99 %.3f\n", Percentile(errors, 0.5),
              Percentile(errors, 0.99));
  std::printf("  changes shown on the first frame after them: %d of %d (%.1f%%)\n", onFirst, judged,
              judged ? 100.0 * onFirst / judged : 0.0);
}

// The session as a user starts it, with the default options: the text's
// lines, lamps, marks, contrast pictures and pulse sounds all come and go.
void Cpu(int seconds, bool onPlan) {
  Program program;
  if (onPlan) {
    // A plan that moves from its first second: the rate changes at every drift tick.
    program.forms.PlanForm->Plans.Choose(QStringLiteral("Засыпание"));
    program.forms.PlanForm->Plans.SetOn(true);
  }
  program.Start();
  TTextForm& t = *program.forms.TextForm;
  t.TextTimer.start();
  t.MarkTimer.start();
  t.PsychoTimer.start();
  RunFor(1000);
  const OthersCpu others;
  const double c0 = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  RunFor(seconds * 1000);
  const double used = CpuSeconds() - c0;
  // A forced OpenGL view on a software renderer is there to compare: its
  // renderer's threads take what cores the machine has.
  std::printf("cpu: %.1f%% of one core over %.1f s of a running text session%s at %dx%d (%s, sound: %s)\n",
              100.0 * used / (wall.elapsed() / 1000.0), wall.elapsed() / 1000.0, onPlan ? " on a plan" : "", program.forms.TextForm->width(),
              program.forms.TextForm->height(), program.forms.TextForm->DXDraw1->UsesOpenGL() ? "OpenGL" : "raster",
              qPrintable(program.forms.ctx.sound.DriverName()));
  others.Print(wall.elapsed() / 1000.0);
}

// The beat onsets of the recorded output, then the error of every interval
// against its neighbours: a gap at a file boundary makes one interval longer
// than both the one before (the old file's) and the one after (the new file's).
// ORV_BENCH_RAW names a recording of the sound server's monitor made meanwhile
// (float32 stereo, 44100 Hz): the chain is then judged as a server played it.
void Beats(const fs::path& raw, const char* label);
void Pulse(int seconds, bool gapless) {
  const QByteArray recorded = qgetenv("ORV_BENCH_RAW");
  const fs::path raw = recorded.isEmpty() ? fs::temp_directory_path() / "orvanta-pulse-bench.raw"
                                          : fs::path(recorded.toStdString());
  if (recorded.isEmpty()) {
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(raw.string()));
  }
  {
    Program program;
    if (!gapless) program.forms.PulsForm->Mp1.SetSuccessor({});
    // A one-minute length drifts fast, so the file changes every few seconds.
    program.forms.PulsForm->SelectPulseType(1);
    program.Start(1);
    // A stalled GUI thread is what breaks a chain of files; say when it happens.
    QTimer watch;
    QElapsedTimer since;
    since.start();
    qint64 last = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const qint64 now = since.elapsed();
      if (now - last > 150 && std::getenv("ORVANTA_BENCH_VERBOSE")) std::printf("  GUI stalled %lld ms at %.3f s\n", now - last, now / 1000.0);
      last = now;
    });
    watch.start(10);
    RunFor(seconds * 1000);
    program.forms.TextForm->DXDraw1->Finalize();
    std::printf("pulse: sound driver %s\n", qPrintable(program.forms.ctx.sound.DriverName()));
  }
  if (!recorded.isEmpty()) return;  // judged by `beats` once the recorder has stopped
  Beats(raw, gapless ? "gapless successor" : "stop, open, play");
  fs::remove(raw);
}

void Beats(const fs::path& raw, const char* label) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> left;
  float pair[2];
  while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) left.push_back(pair[0]);
  std::vector<long> onsets;
  long quietSince = 0;
  for (long i = 0; i < static_cast<long>(left.size()); ++i) {
    if (std::abs(left[static_cast<size_t>(i)]) > 0.02f) {
      if (i - quietSince > 200) onsets.push_back(i);
      quietSince = i;
    }
  }
  std::vector<double> errors;
  int seams = 0;
  // From the third beat: the start's click sound stands among the first onsets.
  for (size_t i = 3; i + 1 < onsets.size(); ++i) {
    const long a = onsets[i] - onsets[i - 1], b = onsets[i + 1] - onsets[i];
    if (std::abs(a - (onsets[i - 1] - onsets[i - 2])) > 2) ++seams;
    const long before = std::abs(a - (onsets[i - 1] - onsets[i - 2]));
    errors.push_back(std::min(before, std::abs(a - b)) * 1000.0 / 44100.0);
  }
  if (std::getenv("ORVANTA_BENCH_VERBOSE"))
    for (size_t i = 0; i < errors.size(); ++i)
      if (errors[i] > 1) std::printf("  beat %zu at %.3f s: error %.3f ms\n", i + 4, onsets[i + 3] / 44100.0, errors[i]);
  std::printf("pulse (%s): %zu beats, %d changes of rate or gaps\n", label, onsets.size(), seams);
  std::printf("  beat-interval error ms: median %.3f  p99 %.3f  max %.3f\n", Percentile(errors, 0.5),
              Percentile(errors, 0.99), errors.empty() ? 0.0 : *std::max_element(errors.begin(), errors.end()));
}

long RssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// CPU of a running pendulum phase, its frames changing at every tick.
void PendulumCpu(int seconds) {
  Program program;
  program.forms.GenBlockForm->radio6Click();
  program.forms.GenBlockForm->button5Click();
  RunFor(8000);  // past the loading sweep
  const OthersCpu others;
  const double c0 = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  RunFor(seconds * 1000);
  const double used = CpuSeconds() - c0;
  TPendulumForm& pendulum = *program.forms.PendulumForm;
  std::printf("cpu: %.1f%% of one core over %.1f s of a running pendulum at %dx%d (%s), %d fps\n",
              100.0 * used / (wall.elapsed() / 1000.0), wall.elapsed() / 1000.0, pendulum.width(), pendulum.height(),
              pendulum.DXDraw1->UsesOpenGL() ? "OpenGL" : "raster", pendulum.DXDraw1->FramesPerSecond());
  others.Print(wall.elapsed() / 1000.0);
}

// The program's own work for each swing step from the cache, drawn and sent
// to the display server: the main thread's CPU per step, and under callgrind
// (valgrind --tool=callgrind --instr-atstart=no) the instructions of these
// steps alone, repeatable from run to run. Steps are taken back to back, or
// `pauseMs` apart as a running swing takes them: a pause empties the
// processor's caches, which back-to-back steps keep full.
void PendulumSteps(int steps, int pauseMs) {
  Program program;
  TPendulumForm& pendulum = *program.forms.PendulumForm;
  program.forms.GenBlockForm->radio6Click();
  program.forms.GenBlockForm->button5Click();
  pendulum.DXDraw1->SetTimerEnabled(false);  // stepped by hand below
  const auto step = [&] {
    pendulum.DXTimer1Timer();
    QCoreApplication::processEvents();
  };
  while (pendulum.Loading) step();
  for (int i = 0; i < 200; ++i) step();
  timespec t0{}, t1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
#ifdef ORV_CALLGRIND
  CALLGRIND_START_INSTRUMENTATION;
#endif
  for (int i = 0; i < steps; ++i) {
    if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    step();
  }
#ifdef ORV_CALLGRIND
  CALLGRIND_STOP_INSTRUMENTATION;
#endif
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
  const double ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
  std::printf("pendulum step from the cache at %dx%d (%s): %.3f ms of the main thread's CPU (%d steps, %d ms apart)\n",
              pendulum.width(), pendulum.height(), pendulum.DXDraw1->UsesOpenGL() ? "OpenGL" : "raster", ms / steps,
              steps, std::max(pauseMs, 0));
}

// Frame time of the pendulum during the first sweep (each frame decoded and
// kept) and from the cache, the cache's memory, and the whole process's.
void Pendulum() {
  Program program;
  TGenBlockForm& gen = *program.forms.GenBlockForm;
  TPendulumForm& pendulum = *program.forms.PendulumForm;
  void (TGenBlockForm::*objects[])() = {&TGenBlockForm::radio6Click, &TGenBlockForm::radio7Click,
                                        &TGenBlockForm::radio8Click};
  for (auto choose : objects) {
    (gen.*choose)();
    gen.button5Click();
    pendulum.DXDraw1->SetTimerEnabled(false);  // stepped by hand below
    const long before = RssKb();
    std::vector<double> first, cached;
    for (int step = 0; step < 400; ++step) {
      const bool known = pendulum.Cache.Has(pendulum.FrameIndex + pendulum.FrameStep);
      const qint64 t0 = NowNs();
      pendulum.DXTimer1Timer();
      (known ? cached : first).push_back((NowNs() - t0) / 1e6);
      QCoreApplication::processEvents();
    }
    std::printf("pendulum %s at %dx%d:\n", qPrintable(pendulum.PendulumObject), pendulum.width(), pendulum.height());
    std::printf("  first sweep ms: median %.2f  p99 %.2f (%zu frames)\n", Percentile(first, 0.5),
                Percentile(first, 0.99), first.size());
    std::printf("  from the cache ms: median %.2f  p99 %.2f\n", Percentile(cached, 0.5), Percentile(cached, 0.99));
    // The area one swing step redraws, over a whole swing from the cache.
    std::vector<double> areas;
    QImage scratch;
    pendulum.Cache.Compose(0, scratch);
    for (int n = -49; n <= 50; ++n) {
      double area = 0;
      for (const QRect& r : pendulum.Cache.ComposeChange(n - 1, n, scratch, QRegion())) area += r.width() * r.height();
      areas.push_back(100.0 * area / (1024 * 768));
    }
    std::printf("  redrawn per step, %% of the frame: median %.1f  max %.1f\n", Percentile(areas, 0.5),
                *std::max_element(areas.begin(), areas.end()));
    std::printf("  cache %.1f MB; process %.1f MB (%.1f MB more than before the phase)\n",
                pendulum.Cache.Bytes() / 1048576.0, RssKb() / 1024.0, (RssKb() - before) / 1024.0);
    pendulum.DXDraw1MouseDown(Qt::LeftButton, 910, 20);  // stop: the cache is freed
    std::printf("  after the stop: cache %zu bytes\n", pendulum.Cache.Bytes());
  }
}

// From a click's call to its sound reaching the server's mix, after the output
// has gone to rest: the sink's monitor is recorded in 5-ms pieces, each sample
// dated by the time it was read less the recording's reported latency.
void ClickLatency(int times) {
  Program program;
  SoundSystem& sound = program.forms.ctx.sound;
  if (sound.DriverName() != QLatin1String("pulseaudio")) {
    std::printf("clicklatency: needs a sound server (driver %s)\n", qPrintable(sound.DriverName()));
    return;
  }
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.fragsize = 256 * 8;
  int error = 0;
  const QByteArray sink = qgetenv("PULSE_SINK").isEmpty() ? QByteArray() : qgetenv("PULSE_SINK") + ".monitor";
  pa_simple* rec = pa_simple_new(nullptr, "orvanta bench", PA_STREAM_RECORD, sink.isEmpty() ? nullptr : sink.constData(),
                                 "monitor", &spec, nullptr, &attr, &error);
  if (!rec) {
    std::printf("clicklatency: cannot record the monitor: %s\n", pa_strerror(error));
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<qint64> onset{0}, armedAt{0};
  std::thread recorder([&] {
    std::vector<float> chunk(256 * 2);
    while (!stop) {
      if (pa_simple_read(rec, chunk.data(), chunk.size() * sizeof(float), &error) < 0) break;
      const qint64 readAt = NowNs();
      const qint64 latency = static_cast<qint64>(pa_simple_get_latency(rec, &error)) * 1000;
      if (armedAt == 0 || onset != 0) continue;
      for (int i = 0; i < 256; ++i) {
        if (std::abs(chunk[static_cast<size_t>(i) * 2]) > 0.01f) {
          const qint64 at = readAt - latency - static_cast<qint64>(256 - i) * 1000000000LL / 44100;
          if (at >= armedAt) onset = at;
          break;
        }
      }
    }
  });
  std::vector<double> delays;
  for (int i = 0; i < times; ++i) {
    const bool rested = [&] {
      for (int w = 0; w < 600; ++w) {
        if (sound.Output().Resting()) return true;
        RunFor(100);
      }
      return false;
    }();
    if (!rested) {
      std::printf("clicklatency: the output never went to rest\n");
      break;
    }
    RunFor(500);
    onset = 0;
    armedAt = NowNs();
    PlayClick(program.forms.ctx, "sounds\\click0.wav");
    RunFor(1000);
    if (onset != 0) delays.push_back((onset - armedAt) / 1e6);
  }
  stop = true;
  recorder.join();
  pa_simple_free(rec);
  std::printf("first sound after rest: heard in the server's mix %.1f ms after the call (median of %zu; max %.1f)  "
              "(goal <= 50)\n",
              Percentile(delays, 0.5), delays.size(), delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end()));
}


// A steady tone, a 16-bit stereo WAV file of `seconds` at 44100 Hz.
void WriteTone(const fs::path& file, int seconds, double amplitude) {
  const std::uint32_t frames = 44100u * static_cast<std::uint32_t>(seconds);
  const std::uint32_t data = frames * 4;
  std::ofstream out(file, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(44100);
  u32(44100 * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(data);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440.0 * i / 44100)));
    u16(static_cast<std::uint16_t>(v));
    u16(static_cast<std::uint16_t>(v));
  }
}

// A long file plays on the server while the volume is turned down and up
// again: how long after the call the server's mix has the new level.
void VolumeLatency(int times) {
  Program program;
  SoundSystem& sound = program.forms.ctx.sound;
  if (sound.DriverName() != QLatin1String("pulseaudio")) {
    std::printf("volume: needs a sound server (driver %s)\n", qPrintable(sound.DriverName()));
    return;
  }
  QTemporaryDir dir;
  const fs::path tone = fs::path(dir.path().toStdString()) / "tone.wav";
  WriteTone(tone, 4 * times + 4, 0.5);
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.fragsize = 256 * 8;
  int error = 0;
  const QByteArray sink = qgetenv("PULSE_SINK").isEmpty() ? QByteArray() : qgetenv("PULSE_SINK") + ".monitor";
  pa_simple* rec = pa_simple_new(nullptr, "orvanta bench", PA_STREAM_RECORD, sink.isEmpty() ? nullptr : sink.constData(),
                                 "monitor", &spec, nullptr, &attr, &error);
  if (!rec) {
    std::printf("volume: cannot record the monitor: %s\n", pa_strerror(error));
    return;
  }
  // The level sought: a chunk whose peak is past the middle of the old and new.
  std::atomic<bool> stop{false};
  std::atomic<qint64> heardAt{0}, armedAt{0};
  std::atomic<bool> down{false};
  std::thread recorder([&] {
    std::vector<float> chunk(256 * 2);
    while (!stop) {
      if (pa_simple_read(rec, chunk.data(), chunk.size() * sizeof(float), &error) < 0) break;
      const qint64 readAt = NowNs();
      const qint64 latency = static_cast<qint64>(pa_simple_get_latency(rec, &error)) * 1000;
      if (armedAt == 0 || heardAt != 0) continue;
      float peak = 0;
      for (int i = 0; i < 256; ++i) peak = std::max(peak, std::abs(chunk[static_cast<size_t>(i) * 2]));
      // Full volume peaks at 0.5, a tenth of it at 0.05.
      if (down ? peak < 0.2f : peak > 0.3f) {
        const qint64 at = readAt - latency - 256 * 1000000000LL / 44100;
        if (at >= armedAt) heardAt = at;
      }
    }
  });
  MediaPlayer player(sound);
  player.SetFileName(QString::fromStdString(tone.string()));
  player.Open();
  sound.SetLineVolume(0, 0, 65535, 65535, 0);
  player.Play();
  RunFor(1500);
  std::vector<double> delays;
  for (int i = 0; i < 2 * times; ++i) {
    heardAt = 0;
    down = i % 2 == 0;
    armedAt = NowNs();
    const int v = down ? 65535 / 10 : 65535;
    sound.SetLineVolume(0, 0, v, v, 0);
    RunFor(1500);
    if (heardAt != 0) delays.push_back((heardAt - armedAt) / 1e6);
  }
  player.Stop();
  stop = true;
  recorder.join();
  pa_simple_free(rec);
  std::printf("volume change: heard in the server's mix %.1f ms after the call (median of %zu of %d; max %.1f)\n",
              Percentile(delays, 0.5), delays.size(), 2 * times,
              delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string what = argc > 1 ? argv[1] : "frames";
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  if (what == "frames") Frames(seconds);
  if (what == "lamp") Lamp(seconds);
  if (what == "cpu") Cpu(seconds, false);
  if (what == "cpuplan") Cpu(seconds, true);
  if (what == "pendulum") Pendulum();
  if (what == "pendulumcpu") PendulumCpu(seconds);
  if (what == "pendulumsteps") PendulumSteps(seconds, argc > 3 ? std::atoi(argv[3]) : 0);
  if (what == "clicklatency") ClickLatency(seconds);
  if (what == "volume") VolumeLatency(seconds);
  if (what == "pulse") {
    Pulse(seconds, true);
    if (qEnvironmentVariableIsEmpty("ORV_BENCH_RAW")) Pulse(seconds, false);
  }
  if (what == "beats" && argc > 2) Beats(argv[2], "recorded from the sound server");
  return 0;
}
