// Watches a running text session from outside the program: records the sound
// server's monitor and dates every beat heard, grabs a small region of one
// lamp every few milliseconds and dates every lamp-on, and prints how the
// lamp-ons lie against the beats, one "key=value" a line.
//
//   phase_probe <seconds> <AppDir> [left|right]
//
// The monitor recorded is $PULSE_SINK.monitor (the default sink's without it).
// The lamp's place on the screen follows from its picture in <AppDir>/Textures
// and the 1024 x 768 frame letterboxed onto the screen.
// Exit status 0 when both beats and lamp-ons were seen, 2 otherwise.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <pulse/error.h>
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "phase_analysis.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Luma(const QImage& image, const QRect& r) {
  double sum = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = image.pixel(x, y);
      sum += 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
    }
  return r.isEmpty() ? 0 : sum / (r.width() * r.height());
}

// Small pieces keep each read's date close to its last frame.
constexpr int kPieceFrames = 256;

struct Recording {
  std::vector<int64_t> onsets;
  std::vector<phase::Read> reads;
  std::vector<double> latencyMs;
  phase::OnsetDetector detector;
  std::string error;
};

// The monitor of a sink hands over what the sink has rendered before the sink
// plays it, so the recording's latency is negative there. The simple API
// clamps it to 0, which would date every beat early by the sink's latency;
// the stream's own signed latency dates it when it is played.
class Monitor {
 public:
  ~Monitor() {
    if (loop_) pa_threaded_mainloop_stop(loop_);
    if (stream_) pa_stream_unref(stream_);
    if (context_) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_) pa_threaded_mainloop_free(loop_);
  }

  // Starts recording `source` into `out`; false with out.error set when it cannot.
  bool Start(const char* source, Recording& out) {
    out_ = &out;
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "orvanta phase probe");
    pa_context_set_state_callback(context_, [](pa_context*, void* l) {
      pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(l), 0);
    }, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return Fail();
    pa_threaded_mainloop_lock(loop_);
    pa_threaded_mainloop_start(loop_);
    while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        pa_threaded_mainloop_unlock(loop_);
        return Fail();
      }
      pa_threaded_mainloop_wait(loop_);
    }
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, phase::kRate, 2};
    stream_ = pa_stream_new(context_, "monitor", &spec, nullptr);
    pa_stream_set_read_callback(stream_, [](pa_stream*, size_t, void* self) { static_cast<Monitor*>(self)->Read(); },
                                this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = kPieceFrames * 8;
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                         PA_STREAM_ADJUST_LATENCY);
    const bool ok = pa_stream_connect_record(stream_, source, &attr, flags) >= 0;
    pa_threaded_mainloop_unlock(loop_);
    return ok || Fail();
  }

  void Stop() {
    pa_threaded_mainloop_lock(loop_);
    pa_stream_disconnect(stream_);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
  }

 private:
  bool Fail() {
    out_->error = pa_strerror(pa_context_errno(context_));
    return false;
  }

  // On the mainloop's thread: everything that has come, then its date.
  void Read() {
    while (pa_stream_readable_size(stream_) > 0) {
      const void* data = nullptr;
      size_t bytes = 0;
      if (pa_stream_peek(stream_, &data, &bytes) < 0) {
        out_->error = pa_strerror(pa_context_errno(context_));
        return;
      }
      if (bytes == 0) break;
      const size_t frames = bytes / 8;
      if (data) {
        out_->detector.Feed(static_cast<const float*>(data), frames, 2, out_->onsets);
      } else {  // a hole the server filled with nothing: keep the frame count
        std::vector<float> silence(frames * 2, 0.0f);
        out_->detector.Feed(silence.data(), frames, 2, out_->onsets);
      }
      pa_stream_drop(stream_);
    }
    const int64_t readAt = NowNs();
    pa_usec_t usec = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &usec, &negative) < 0) return;  // no timing yet
    const int64_t latencyNs = (negative ? -1 : 1) * int64_t(usec) * 1000;
    out_->reads.push_back({out_->detector.Frames(), readAt});
    out_->latencyMs.push_back(latencyNs / 1e6);
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  Recording* out_ = nullptr;
};

void Print(const char* key, double v) { std::printf("%s=%.3f\n", key, v); }
void Print(const char* key, size_t v) { std::printf("%s=%zu\n", key, v); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: phase_probe <seconds> <AppDir> [left|right]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const double seconds = std::atof(argv[1]);
  const QString appDir = QString::fromLocal8Bit(argv[2]);
  const bool right = argc > 3 && std::string(argv[3]) == "right";

  const QImage on(appDir + "/Textures/LampOn.png"), off(appDir + "/Textures/LampOff.png");
  if (on.isNull() || off.isNull() || on.size() != off.size()) {
    std::fprintf(stderr, "phase_probe: cannot read the lamp pictures in %s/Textures\n", qPrintable(appDir));
    return 2;
  }
  // The middle of the tube, where lit and dark differ most and nothing else is drawn.
  const QRect inLamp(on.width() * 2 / 5, on.height() / 3, on.width() / 5, on.height() / 3);
  const double litLuma = Luma(on, inLamp), darkLuma = Luma(off, inLamp);
  const double polarity = litLuma >= darkLuma ? 1 : -1;

  QScreen* screen = QGuiApplication::primaryScreen();
  const QSize view = screen->geometry().size();
  const QSize fitted = QSize(1024, 768).scaled(view, Qt::KeepAspectRatio);
  const QRect frame(QPoint((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
  const QPoint lampAt(right ? 1009 - on.width() : 15, (768 - on.height()) / 2);
  const auto toScreen = [&](QPoint p) {
    return QPoint(frame.left() + p.x() * frame.width() / 1024, frame.top() + p.y() * frame.height() / 768);
  };
  const QRect region(toScreen(lampAt + inLamp.topLeft()), toScreen(lampAt + inLamp.bottomRight() + QPoint(1, 1)) -
                                                              QPoint(1, 1));
  std::printf("region=%d,%d,%d,%d\n", region.x(), region.y(), region.width(), region.height());
  std::printf("lamp_picture_luma_lit=%.1f\nlamp_picture_luma_dark=%.1f\n", litLuma, darkLuma);

  const QByteArray sinkName = qgetenv("PULSE_SINK");
  const QByteArray source = sinkName.isEmpty() ? QByteArray("@DEFAULT_MONITOR@") : sinkName + ".monitor";
  Recording recording;
  Monitor monitor;
  if (!monitor.Start(source.constData(), recording)) {
    std::fprintf(stderr, "phase_probe: cannot record %s: %s\n", source.constData(), recording.error.c_str());
    return 2;
  }

  std::vector<phase::Grab> grabs;
  const int64_t end = NowNs() + int64_t(seconds * 1e9);
  auto next = std::chrono::steady_clock::now();
  while (NowNs() < end) {
    const int64_t t0 = NowNs();
    const QImage shot = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height()).toImage();
    const int64_t t1 = NowNs();
    grabs.push_back({t0, t1, polarity * Luma(shot, shot.rect())});
    next += std::chrono::milliseconds(2);
    const auto now = std::chrono::steady_clock::now();
    if (next < now) next = now;  // a late grab is not followed by a burst of them
    std::this_thread::sleep_until(next);
  }
  monitor.Stop();
  if (!recording.error.empty()) {
    std::fprintf(stderr, "phase_probe: recording failed: %s\n", recording.error.c_str());
    return 2;
  }

  // A piece is heard the recording's latency before it is read. PipeWire's
  // PulseAudio server reports that latency swinging by up to 100 ms over a
  // stream's first seconds while the pieces keep arriving on the sink's
  // steady clock: the reads are dated by their arrival, less the latency the
  // server reports over the whole run.
  const int64_t latencyNs = int64_t(std::llround(phase::Percentile(recording.latencyMs, 0.5) * 1e6));
  for (phase::Read& r : recording.reads) r.heardNs -= latencyNs;
  const phase::Edges edges = phase::LampOns(grabs);
  const std::vector<int64_t> beatNs = phase::DateFrames(recording.onsets, recording.reads);
  const phase::Figures f = phase::Compare(recording.onsets, beatNs, edges.onNs);

  std::vector<double> grabGaps, offsets;
  for (size_t i = 1; i < grabs.size(); ++i) grabGaps.push_back((grabs[i].startNs - grabs[i - 1].startNs) / 1e6);
  for (const phase::Read& r : recording.reads) offsets.push_back(r.heardNs / 1e6 - r.endFrame * 1e3 / phase::kRate);
  std::vector<double> intervals;
  size_t odd = 0;
  for (size_t i = 1; i < recording.onsets.size(); ++i) {
    const int64_t gap = recording.onsets[i] - recording.onsets[i - 1];
    intervals.push_back(double(gap));
    if (!phase::IsBeatInterval(gap)) ++odd;
  }

  Print("grabs", grabs.size());
  Print("grab_interval_median_ms", phase::Percentile(grabGaps, 0.5));
  Print("grab_interval_p99_ms", phase::Percentile(grabGaps, 0.99));
  Print("lamp_luma_dark", polarity * edges.dark);
  Print("lamp_luma_lit", polarity * edges.bright);
  Print("edge_bracket_median_ms", phase::Percentile(edges.bracketMs, 0.5));
  Print("edge_bracket_max_ms", edges.bracketMs.empty() ? 0.0 : *std::max_element(edges.bracketMs.begin(), edges.bracketMs.end()));
  Print("recording_latency_median_ms", phase::Percentile(recording.latencyMs, 0.5));
  // How far single reads stray from the dates the beats get.
  Print("dating_jitter_p5_p95_ms", phase::Percentile(offsets, 0.95) - phase::Percentile(offsets, 0.05));
  Print("beats", f.beats);
  Print("beat_rate_hz", f.beatRateHz);
  Print("beat_interval_min_frames", intervals.empty() ? 0.0 : *std::min_element(intervals.begin(), intervals.end()));
  Print("beat_interval_median_frames", phase::Percentile(intervals, 0.5));
  Print("beat_interval_max_frames", intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()));
  Print("beat_intervals_odd", odd);
  Print("lamp_ons", f.lampOns);
  Print("lamp_rate_hz", f.lampRateHz);
  Print("lamp_ons_lost", f.lostLampOns);
  Print("rate_ratio", f.rateRatio);
  Print("count_ratio", f.countRatio);
  Print("paired", f.paired);
  Print("unpaired_beats", f.unpairedBeats);
  Print("doubled_beats", f.doubledBeats);
  Print("delay_median_ms", f.medianMs);
  Print("delay_p90_abs_ms", f.p90AbsMs);
  Print("delay_max_abs_ms", f.maxAbsMs);
  Print("delay_p5_ms", f.p5Ms);
  Print("delay_p95_ms", f.p95Ms);
  Print("delay_min_ms", f.minMs);
  Print("delay_max_ms", f.maxMs);
  Print("delay_spread_p5_p95_ms", f.p95Ms - f.p5Ms);
  Print("delay_spread_min_max_ms", f.maxMs - f.minMs);
  Print("delay_slope_ms_per_min", f.slopeMsPerMin);
  Print("delay_residual_p5_p95_ms", f.residualMs);
  Print("phase_wraps", f.wraps);
  // By the same tenths: the reads' arrival against their place in the
  // recording (a step is frames the server dropped), and the latency the
  // server reported.
  const auto byTenth = [&](const char* key, const std::vector<double>& v) {
    std::printf("%s=", key);
    for (size_t t = 0; t < 10 && !v.empty(); ++t) {
      const auto from = v.begin() + std::ptrdiff_t(v.size() * t / 10), to = v.begin() + std::ptrdiff_t(v.size() * (t + 1) / 10);
      std::printf("%s%.1f", t ? "," : "", phase::Percentile(std::vector<double>(from, to), 0.5));
    }
    std::printf("\n");
  };
  std::vector<double> relative(offsets);
  for (double& o : relative) o -= offsets.front();
  byTenth("read_arrival_by_tenth_ms", relative);
  byTenth("recording_latency_by_tenth_ms", recording.latencyMs);

  std::printf("delay_by_tenth_ms=");
  for (size_t i = 0; i < f.byTenthMs.size(); ++i) std::printf("%s%.1f", i ? "," : "", f.byTenthMs[i]);
  std::printf("\n");
  std::fflush(stdout);

  if (f.beats < 2) {
    std::fprintf(stderr, "phase_probe: no beats heard on %s\n", source.constData());
    return 2;
  }
  // A lamp that never changed gives levels that differ by rounding only.
  if (f.lampOns < 2 || std::abs(edges.bright - edges.dark) < 0.2 * std::abs(litLuma - darkLuma)) {
    std::fprintf(stderr, "phase_probe: the lamp was not seen flashing at %d,%d\n", region.x(), region.y());
    return 2;
  }
  return 0;
}
