#pragma once

#include "shell/sound/mixer.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QObject>

class MediaPlayer;

// The SDL2 output stream (44100 Hz, float32 stereo) and the Mixer it pulls
// from. Falls back to SDL's "dummy" driver when no device opens, so timing and
// end reports work without a sound card. One instance per process at a time:
// SDL's audio subsystem is global.
class AudioOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBufferFrames = 512;

  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The device opens at the first sound, or when asked to ahead of it (from
  // any thread), so a start-up does not wait for the sound system.
  void EnsureOpen();
  QString DriverName();  // these two open it
  int BufferFrames();
  // Asked of the device exactly, so it holds before the device opens.
  int SampleRate() const { return kRate; }

  // Runs f(Mixer&) with the audio callback held off; changes take effect at
  // the callback's next period. Return values of f pass through, so a replaced
  // SoundPtr can be dropped after the lock is released.
  template <class F>
  decltype(auto) WithMixer(F&& f) {
    // Declared before the lock, so it runs after the lock is let go: a voice
    // just started wakes an output that went quiet.
    struct WakeAfter {
      AudioOutput& out;
      ~WakeAfter() { out.WakeIfPlaying(); }
    } wake{*this};
    std::lock_guard<std::mutex> lock(mutex_);
    return f(mixer_);
  }
  template <class F>
  decltype(auto) WithMixer(F&& f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(static_cast<const Mixer&>(mixer_));
  }

  // A voice whose armed ends are posted to `player` as a queued Notify().
  // Returns -1 when no voice is free.
  int AddPlayerVoice(MediaPlayer* player);
  // Once this returns, nothing more is posted to the voice's player.
  void RemovePlayerVoice(int voice);

  // The audio thread's entry: fills `out` with `frames` stereo frames.
  void Render(float* out, int frames);

  // Whether the output is paused because nothing has played for a while.
  bool Resting() const;

 private:
  void WakeIfPlaying();
  void RestIfIdle();
  bool Open(const struct SdlApi& sdl, bool dummy);
  void Pace(int frames);

  mutable std::mutex mutex_;
  Mixer mixer_;
  std::array<MediaPlayer*, Mixer::kMaxVoices> players_{};

  std::once_flag opened_;
  std::uint32_t device_ = 0;
  bool directInit_ = false;  // SDL_AudioInit("dummy") rather than SDL_InitSubSystem
  QString driver_;
  int bufferFrames_ = kBufferFrames;

  // After a second of silence the device is paused, so an idle program costs
  // no audio thread work; the next voice that starts wakes it.
  int idleFrames_ = 0;
  bool restRequested_ = false;
  bool resting_ = true;  // as a device opens: paused
  std::unique_ptr<QObject> guiContext_;

  // Drivers without a clock of their own run a little fast; see Pace().
  bool pace_ = false;
  bool paceStarted_ = false;
  std::chrono::steady_clock::time_point paceStart_;
  std::int64_t pacedFrames_ = 0;
};
