/*
 * Plays each voice on its own PulseAudio stream, with a loop thread that the library runs. The
 * server asks for data through a stream's write callback, and Write has the host render straight
 * into the server's buffer. Calls from other threads take the loop's lock first, which keeps that
 * thread out while they touch the shared slots. Play opens a stream or nudges an open one. Taking
 * sound back only adds to a slot's seekBack, which the next successful write turns into a backward
 * seek over queued audio.
 */
#include "sound/output/pulse_output.h"

#include "base/shared_library.h"
#include "sound/mixer.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/time.h>
#include <optional>

// Each library function called through PulseApi has to be listed here, since the list is what the
// table below is built from.
#define ORV_PULSE_FUNCTIONS(X)                                                                             \
  X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start)                  \
  X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock)                \
  X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_get_api)             \
  X(pa_context_new) X(pa_context_unref) X(pa_context_connect) X(pa_context_disconnect)                    \
  X(pa_context_get_state) X(pa_context_set_state_callback) X(pa_stream_new) X(pa_stream_unref)            \
  X(pa_stream_connect_playback) X(pa_stream_disconnect) X(pa_stream_get_state)                            \
  X(pa_stream_set_write_callback) X(pa_stream_begin_write) X(pa_stream_cancel_write) X(pa_stream_write)    \
  X(pa_stream_writable_size) X(pa_stream_flush) X(pa_operation_unref)                                     \
  X(pa_usec_to_bytes) X(pa_stream_get_timing_info)

ORV_SHARED_LIBRARY(PulseApi, Pulse, "libpulse.so.0", ORV_PULSE_FUNCTIONS)

namespace {
// PulseAudio counts in bytes and the mixer in frames. One stereo float frame is 8 bytes, so an
// index of 352800 bytes is 44100 frames.
constexpr int kFrameBytes = 2 * sizeof(float);
constexpr int kRate = 44100;

// The sound server is spoken to directly unless SDL is told to use another driver.
bool ServerWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // An empty variable counts as unset.
  return !driver || !*driver || std::strcmp(driver, "pulseaudio") == 0 || std::strcmp(driver, "pulse") == 0;
}

int LatencyMs(int voice) {
  return voice == Mixer::kClickVoice ? PulseOutput::kClickLatencyMs : PulseOutput::kPlayerLatencyMs;
}
}  // namespace

struct PulseOutput::Impl {
  const PulseApi* api = nullptr;
  pa_threaded_mainloop* loop = nullptr;
  pa_context* context = nullptr;
  pa_sample_spec spec{};
  OutputHost* host = nullptr;
  // A slot's address is handed to its stream as callback data, so slots must stay in place while a
  // stream is open.
  struct Slot {
    PulseOutput* owner = nullptr;
    int voice = 0;
    pa_stream* stream = nullptr;
    // Net frames written: a rewind is subtracted, so writing over queued sound does not count it
    // twice. It caps how far back a later rewind may go.
    std::int64_t written = 0;
    std::int64_t seekBack = 0;  // frames the next write goes back over
    int latencyMs = 0;
  };
  std::array<Slot, kMaxStreams> streams;

  // Holds the server thread's lock for a scope.
  struct Lock {
    // Must not be taken on the loop thread: callbacks there already run with the lock held, which
    // is why Write takes none itself.
    explicit Lock(const Impl& i) : impl(i) { impl.api->pa_threaded_mainloop_lock(impl.loop); }
    ~Lock() { impl.api->pa_threaded_mainloop_unlock(impl.loop); }
    const Impl& impl;
  };

  bool Ready(const Slot& slot) const {
    return slot.stream && api->pa_stream_get_state(slot.stream) == PA_STREAM_READY;
  }

  // From the server's last timing report, carried forward on the system clock
  // while the stream plays. The library's own smoothed latency needs a second
  // or more of reports after each start before it moves at all, and the lamps
  // follow the beats from the first one.
  std::optional<std::int64_t> TimedLocked(const Slot& slot) const {
    // No value means that the position is unknown, which callers must keep apart from zero,
    // nothing left to hear.
    if (!Ready(slot)) return std::nullopt;
    const pa_timing_info* t = api->pa_stream_get_timing_info(slot.stream);
    if (!t || t->read_index_corrupt || t->write_index_corrupt) return std::nullopt;
    timeval now{};
    gettimeofday(&now, nullptr);
    // The seconds are subtracted as signed numbers, so a smaller microsecond part borrows
    // correctly: from 4.9 s to 5.1 s gives 1000000 - 800000 = 200000.
    const std::int64_t since = (static_cast<std::int64_t>(now.tv_sec) - t->timestamp.tv_sec) * 1000000 +
                               (static_cast<std::int64_t>(now.tv_usec) - t->timestamp.tv_usec);
    // With 60000 frames written, 50000 read and 10000 µs still in the sink, 50000 - 441 = 49559
    // were heard at the report. 20000 µs later that is 882 more, 50441, which leaves 9559 unheard,
    // less any pending seekBack.
    const auto frames = [&](std::int64_t usec) { return usec * spec.rate / 1000000; };
    // What the sink took by then, less what it still had to play of it.
    std::int64_t heard = t->read_index / kFrameBytes - frames(static_cast<std::int64_t>(t->sink_usec));
    // The system clock can be set back, and a report can be old: the carry stays between 0 and 10
    // seconds. A stream that is not playing gets none.
    if (t->playing) heard += frames(std::clamp<std::int64_t>(since, 0, 10000000));
    // A cut at a seam not yet written goes back over what is queued.
    return std::max<std::int64_t>(0, t->write_index / kFrameBytes - heard - slot.seekBack);
  }

  // Unlike TimedLocked this gives a number in each case: without timing, 1000 ms of latency counts
  // as 44100 frames.
  std::int64_t UnheardLocked(const Slot& slot) const {
    if (!Ready(slot)) return 0;
    // No timing from the server yet: at most the latency asked for.
    return TimedLocked(slot).value_or(static_cast<std::int64_t>(slot.latencyMs) * spec.rate / 1000);
  }
};

std::unique_ptr<OutputDriver> PulseOutput::OpenDriver(OutputHost& host, QString& /*failure*/) {
  if (!ServerWanted()) return nullptr;
  return Connect(kRate, host);
}

std::unique_ptr<PulseOutput> PulseOutput::Connect(int rate, OutputHost& host) {
  const PulseApi* api = nullptr;
  try {
    api = &Pulse();
  } catch (const std::exception&) {
    return nullptr;
  }
  // Made before anything can fail, so an early return leaves the cleanup to the destructor, which
  // checks what exists.
  std::unique_ptr<PulseOutput> out(new PulseOutput);
  out->impl_ = std::make_unique<Impl>();
  Impl& impl = *out->impl_;
  impl.api = api;
  impl.host = &host;
  impl.spec = pa_sample_spec{PA_SAMPLE_FLOAT32LE, static_cast<uint32_t>(rate), 2};
  for (int v = 0; v < kMaxStreams; ++v) impl.streams[v] = Impl::Slot{out.get(), v, nullptr, 0, 0, 0};

  impl.loop = api->pa_threaded_mainloop_new();
  if (!impl.loop) return nullptr;
  impl.context = api->pa_context_new(api->pa_threaded_mainloop_get_api(impl.loop), "Orvanta");
  if (!impl.context) return nullptr;
  // Runs on the loop thread and wakes the wait below at each state change. It is set before
  // connecting so that no change is missed. The Impl is on the heap, so its address holds when the
  // result is moved.
  api->pa_context_set_state_callback(
      impl.context,
      [](pa_context*, void* user) {
        const Impl& i = *static_cast<const Impl*>(user);
        i.api->pa_threaded_mainloop_signal(i.loop, 0);
      },
      &impl);
  // Never starts a server of its own: without one, other outputs take over.
  if (api->pa_context_connect(impl.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
  {
    // Held before the thread starts, so the state cannot change between the check and the wait;
    // the wait releases the lock while it sleeps. On a failed return the lock goes before the
    // output does, as the destructor needs.
    Impl::Lock lock(impl);
    if (api->pa_threaded_mainloop_start(impl.loop) < 0) return nullptr;
    for (;;) {
      const pa_context_state_t state = api->pa_context_get_state(impl.context);
      if (state == PA_CONTEXT_READY) break;
      // The states on the way to ready count as good, so this leaves only on a failed or ended
      // connection.
      if (!PA_CONTEXT_IS_GOOD(state)) return nullptr;
      api->pa_threaded_mainloop_wait(impl.loop);
    }
  }
  return out;
}

PulseOutput::~PulseOutput() {
  if (!impl_ || !impl_->api) return;
  const PulseApi& api = *impl_->api;
  if (impl_->loop) {
    {
      Impl::Lock lock(*impl_);
      for (auto& slot : impl_->streams) {
        if (!slot.stream) continue;
        // The callback goes first, so that no request reaches a slot being torn down.
        api.pa_stream_set_write_callback(slot.stream, nullptr, nullptr);
        api.pa_stream_disconnect(slot.stream);
        api.pa_stream_unref(slot.stream);
        slot.stream = nullptr;
      }
      if (impl_->context) api.pa_context_disconnect(impl_->context);
    }
    // Called without the lock: it waits for the loop thread, which may need the lock to finish.
    // Only then can the context and the loop be released.
    api.pa_threaded_mainloop_stop(impl_->loop);
  }
  if (impl_->context) api.pa_context_unref(impl_->context);
  if (impl_->loop) api.pa_threaded_mainloop_free(impl_->loop);
}

void PulseOutput::Open(int voice, int latencyMs) {
  Impl& impl = *impl_;
  const PulseApi& api = *impl.api;
  Impl::Lock lock(impl);
  Impl::Slot& slot = impl.streams[voice];
  // A second call leaves the running stream and its latency as they are.
  if (slot.stream) return;
  pa_stream* stream = api.pa_stream_new(impl.context, "Orvanta", &impl.spec, nullptr);
  if (!stream) return;
  api.pa_stream_set_write_callback(
      stream,
      [](pa_stream*, size_t bytes, void* user) {
        auto* s = static_cast<Impl::Slot*>(user);
        s->owner->Write(s->voice, bytes);
      },
      &slot);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  // For 1000 ms this is 352800 bytes, so minreq becomes 88200, a request about every 250 ms.
  // Fields set to -1 are left to the server.
  attr.tlength = static_cast<uint32_t>(api.pa_usec_to_bytes(static_cast<pa_usec_t>(latencyMs) * 1000, &impl.spec));
  attr.prebuf = static_cast<uint32_t>(-1);
  // Asked for in quarters of the target: fewer wake-ups of both sides than the
  // server's default, and still well ahead of the end of what is queued.
  attr.minreq = attr.tlength / 4;
  attr.fragsize = static_cast<uint32_t>(-1);
  // The automatic timing updates supply the reports that TimedLocked reads.
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                    PA_STREAM_AUTO_TIMING_UPDATE);
  if (api.pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
    api.pa_stream_set_write_callback(stream, nullptr, nullptr);
    api.pa_stream_unref(stream);
    return;
  }
  // Connecting goes on in the background, but the lock is still held, so the first write request
  // finds the slot filled in.
  slot.stream = stream;
  slot.written = 0;
  slot.seekBack = 0;
  slot.latencyMs = latencyMs;
}

void PulseOutput::Close(int voice) {
  Impl& impl = *impl_;
  Impl::Lock lock(impl);
  Impl::Slot& slot = impl.streams[voice];
  if (!slot.stream) return;
  impl.api->pa_stream_set_write_callback(slot.stream, nullptr, nullptr);
  impl.api->pa_stream_disconnect(slot.stream);
  impl.api->pa_stream_unref(slot.stream);
  slot.stream = nullptr;
}

bool PulseOutput::IsOpen(int voice) const {
  Impl::Lock lock(*impl_);
  return impl_->streams[voice].stream != nullptr;
}

void PulseOutput::Kick(int voice) {
  Impl& impl = *impl_;
  Impl::Lock lock(impl);
  const Impl::Slot& slot = impl.streams[voice];
  if (!impl.Ready(slot)) return;  // a stream still connecting asks by itself once it is ready
  const size_t wanted = impl.api->pa_stream_writable_size(slot.stream);
  // The size is -1 on an error, which must not be taken for a huge request.
  if (wanted != static_cast<size_t>(-1) && wanted > 0) Write(voice, wanted);
}

QString PulseOutput::Name() const { return QStringLiteral("pulseaudio"); }

// 30 ms at 44100 Hz: 1323 frames.
int PulseOutput::BufferFrames() const { return kClickLatencyMs * kRate / 1000; }

int PulseOutput::AheadMs(int voice) const { return LatencyMs(voice); }

void PulseOutput::Play(int voice) {
  if (IsOpen(voice))
    Kick(voice);
  else
    Open(voice, LatencyMs(voice));
}

bool PulseOutput::Resting() const {
  Impl::Lock lock(*impl_);
  return std::none_of(impl_->streams.begin(), impl_->streams.end(), [](const Impl::Slot& s) { return s.stream; });
}

std::optional<std::int64_t> PulseOutput::Flush(int voice) {
  Impl& impl = *impl_;
  Impl::Lock lock(impl);
  Impl::Slot& slot = impl.streams[voice];
  if (!impl.Ready(slot)) return 0;
  // Measured before the flush and before seekBack is cleared, since both change the answer.
  const std::int64_t dropped = impl.UnheardLocked(slot);
  slot.seekBack = 0;
  // The flush is not waited for; releasing the operation does not cancel it.
  if (pa_operation* op = impl.api->pa_stream_flush(slot.stream, nullptr, nullptr)) impl.api->pa_operation_unref(op);
  return dropped;
}

// Only notes the rewind; nothing reaches the server until the next Write. The callback runs even
// when the voice has no stream, and its result is then dropped.
void PulseOutput::TakeBack(int voice, const std::function<std::int64_t()>& back) {
  const std::int64_t frames = back();  // takes the mix lock: before the server's
  Impl::Lock lock(*impl_);
  Impl::Slot& slot = impl_->streams[voice];
  if (slot.stream) slot.seekBack += std::min(frames, slot.written);
}

bool PulseOutput::Unheard(int voice, const std::function<bool(std::int64_t)>& take) const {
  Impl::Lock lock(*impl_);
  const Impl::Slot& slot = impl_->streams[voice];
  if (!slot.stream) return !take(0);  // nothing queued: none while it is about to open
  // An open stream without usable timing returns false and never calls `take`.
  const std::optional<std::int64_t> unheard = impl_->TimedLocked(slot);
  if (unheard) take(*unheard);
  return unheard.has_value();
}

void PulseOutput::Rewrite(int voice, const std::function<std::int64_t(std::int64_t)>& back) {
  Impl::Lock lock(*impl_);
  Impl::Slot& slot = impl_->streams[voice];
  const std::optional<std::int64_t> unheard = impl_->TimedLocked(slot);
  if (!unheard) return;
  // The mixer may go back only over frames that are both unheard and written through this slot.
  const std::int64_t limit = std::min(*unheard, slot.written);
  if (limit <= 0) return;
  // The callback is given the limit and returns how far it really went back; zero or less leaves
  // the queue alone.
  const std::int64_t frames = back(limit);
  if (frames <= 0) return;
  slot.seekBack += frames;
  // As much again as was taken back, so the queue ends where it did.
  Write(voice, static_cast<std::size_t>(frames) * kFrameBytes);
}

bool PulseOutput::Alive() const {
  Impl::Lock lock(*impl_);
  return PA_CONTEXT_IS_GOOD(impl_->api->pa_context_get_state(impl_->context));
}

// Needs the loop lock held, by the callback's thread or by the caller.
void PulseOutput::Write(int voice, std::size_t bytes) {
  Impl& impl = *impl_;
  const PulseApi& api = *impl.api;
  Impl::Slot& slot = impl.streams[voice];
  // The server may lend less than was asked for, so this goes on until less than a frame remains.
  while (bytes >= kFrameBytes && slot.stream) {
    void* data = nullptr;
    size_t size = bytes;
    if (api.pa_stream_begin_write(slot.stream, &data, &size) < 0 || !data) return;
    const int frames = static_cast<int>(size / kFrameBytes);
    // With nothing to render, the lent buffer is handed back and the request stays unanswered;
    // Kick picks it up when the voice plays again.
    if (frames == 0 || !impl.host->RenderVoice(voice, static_cast<float*>(data), frames)) {
      api.pa_stream_cancel_write(slot.stream);
      return;
    }
    const std::int64_t back = slot.seekBack * kFrameBytes;
    if (api.pa_stream_write(slot.stream, data, static_cast<size_t>(frames) * kFrameBytes, nullptr, -back,
                            PA_SEEK_RELATIVE) < 0)
      return;
    // Only the first piece seeks back. Rewriting 20000 of 50000 frames in pieces of 8000, 8000 and
    // 4000 takes the count to 38000, 46000 and 50000 again.
    slot.written += frames - slot.seekBack;
    slot.seekBack = 0;
    bytes -= static_cast<size_t>(frames) * kFrameBytes;
  }
}
