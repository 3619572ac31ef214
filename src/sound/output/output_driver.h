#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The engine's side, which a driver calls to be fed. Both calls take the mix
// lock, so a driver never calls them while it is held.
class OutputHost {
 public:
  // The whole mix, `frames` stereo float frames: drivers with one stream for
  // every voice, on their own thread (SDL's audio thread, the silent clock).
  virtual void Render(float* out, int frames) = 0;
  // One voice's frames, for drivers with a stream per voice, on the server's
  // thread inside the server's lock; false: the voice has nothing to play.
  virtual bool RenderVoice(int voice, float* out, int frames) = 0;

 protected:
  ~OutputHost() = default;
};

// The contract between the engine (AudioOutput) and an output driver: 44100 Hz
// float32 stereo, voices numbered 0..Mixer::kMaxVoices-1. A driver sees only
// voices, never a player; what it plays it asks of OutputHost.
// Locks: no call comes under the mix lock. A driver's own thread takes the mix
// lock inside the driver's lock, so the engine takes the driver's lock first
// or not at all; the callbacks handed in (`back`, `take`) run inside the
// driver's lock and take the mix lock themselves.
// Threads: a driver opens (its table entry) on whichever thread first opens
// the output, often a worker ahead of the first sound. Calls marked [mix] come
// from the thread that changed the mix, the toolkit's in the program; those
// marked [toolkit] from the toolkit's thread; the rest from any thread.
class OutputDriver {
 public:
  virtual ~OutputDriver() = default;

  // What DriverName() reports ("pulseaudio", SDL's "alsa", "dummy", "disk", "none").
  virtual QString Name() const = 0;
  // The period of a wake-up of the output, in frames.
  virtual int BufferFrames() const = 0;
  // How far ahead of the listener the mix of `voice` may run, in ms.
  virtual int AheadMs(int voice) const = 0;

  // [mix] The voice plays: its own stream opens (at the latency its use asks
  // for) or, open, asks for data again; a driver with one stream wakes it.
  virtual void Play(int voice) = 0;
  // [toolkit] Whether the voice holds a stream of its own; Close() lets it go.
  // Asked once a second until the output rests; what stays silent closes.
  virtual bool IsOpen(int voice) const = 0;
  virtual void Close(int voice) = 0;

  // [mix] The voice stopped or changed sound: what it still has queued unheard is
  // dropped, and how many frames that was is returned. None from a driver
  // that keeps no queue of its own per voice (its device plays its buffer out).
  virtual std::optional<std::int64_t> Flush(int voice) = 0;
  // [mix] What is queued unheard is replaced, for a volume change or a fade to be
  // heard at once: `back(unheard)` moves the voice's mix back by at most that
  // many frames and says how many; the driver writes that span again.
  virtual void Rewrite(int voice, const std::function<std::int64_t(std::int64_t)>& back) = 0;
  // [mix] The seek of a cut at a seam: `back()` moves the mix back and says by how
  // much; the next write goes over that much of the queue. A driver whose
  // queue is short enough to be heard out calls neither.
  virtual void TakeBack(int voice, const std::function<std::int64_t()>& back) = 0;

  // [toolkit] The heard position: the frames of `voice` mixed and not yet heard, handed
  // to `take` at once under the driver's lock, dated by `take` on the steady
  // clock; `take` says whether the voice plays. False: cannot tell yet.
  virtual bool Unheard(int voice, const std::function<bool(std::int64_t)>& take) const = 0;

  // [toolkit] Rest: nothing has played for a second (only drivers fed by
  // Render() hear of it). At rest no stream is held open: a driver with a
  // stream per voice rests once every voice's stream closed.
  virtual void Rest() = 0;
  virtual bool Resting() const = 0;

  // [toolkit] False once the output is gone (the server quit); the engine then
  // opens the next driver of its table. Asked with IsOpen().
  virtual bool Alive() const = 0;
};

// A driver with one stream for the whole mix, fed by OutputHost::Render():
// no queue per voice to flush or rewrite, and its buffer is what runs ahead.
// It opens at rest; the first voice that plays wakes it.
class MixDriver : public OutputDriver {
 public:
  int AheadMs(int) const override { return BufferFrames() * 1000 / 44100; }
  void Play(int) override {
    {
      std::lock_guard<std::mutex> lock(restMutex_);
      if (!resting_) return;
      resting_ = false;
    }
    Pause(false);
  }
  bool IsOpen(int) const override { return false; }
  void Close(int) override {}
  std::optional<std::int64_t> Flush(int) override { return std::nullopt; }
  void Rewrite(int, const std::function<std::int64_t(std::int64_t)>&) override {}
  void TakeBack(int, const std::function<std::int64_t()>&) override {}
  void Rest() override {
    {
      std::lock_guard<std::mutex> lock(restMutex_);
      if (resting_) return;
      resting_ = true;
    }
    Pause(true);
  }
  bool Resting() const override {
    std::lock_guard<std::mutex> lock(restMutex_);
    return resting_;
  }
  bool Alive() const override { return true; }

 protected:
  // Called outside restMutex_: a device's pause waits for its callback.
  virtual void Pause(bool pause) = 0;
  mutable std::mutex restMutex_;
  bool resting_ = true;
};

// An entry of the ordered table the engine opens from (server, SDL, silent
// last): the first driver that opens is used, and when it is lost the ones
// after it are tried. Null when it does not open; `failure` then may say why
// no real output could (a sound library missing or broken), for the engine to
// report once.
using OpenDriver = std::unique_ptr<OutputDriver> (*)(OutputHost& host, QString& failure);
