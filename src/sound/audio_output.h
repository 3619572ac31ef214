#pragma once

#include "sound/mixer.h"

#include <QString>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QObject>

class MediaPlayer;
class PulseOutput;
class QTimer;

// The output (44100 Hz, float32 stereo) and the Mixer it pulls from. Where a
// sound server runs, each voice gets a stream of its own there, open only while
// the voice plays: clicks at a short latency, the media players' long files at
// a long one, which lets the server and this program sleep between refills.
// Elsewhere one SDL2 stream carries the whole mix, falling back to SDL's
// "dummy" driver when no device opens, so timing and end reports work without
// a sound card. One instance per process at a time: SDL's audio is global.
class AudioOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBufferFrames = 512;
  // Server stream latencies: a click must follow its press at once; a player's
  // file is known in advance, its stops drop what was queued and a volume
  // change mixes it again, so a long queue costs nothing heard, and both the
  // server and this program wake only a few times a second. It stays under
  // the length of a pulse file, so that what is heard is never more than one
  // seam behind the mix.
  static constexpr int kClickLatencyMs = 30;
  static constexpr int kPlayerLatencyMs = 1000;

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
    // just started wakes an output that went quiet, and a voice stopped drops
    // what its stream still held.
    struct AfterChange {
      AudioOutput& out;
      VoiceStates before{};
      ~AfterChange() { out.Changed(before); }
    } after{*this};
    std::lock_guard<std::mutex> lock(mutex_);
    after.before = States();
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

  // The master gain. Where a server stream queues a long way ahead, what it
  // holds unheard is mixed again at the new gain, so a change is heard at once.
  void SetGain(double gain);
  // A voice's own level, faded over `ms` from where it stands (Mixer::FadeTo);
  // like the gain, from what is heard now.
  void FadeTo(int voice, double level, int ms);

  // A hand-over undone: what the voice mixed past its last seam (the position
  // of the sound it went on into) is taken back from the output's queue, and
  // nothing before the seam is, so the sound that ended is heard to its end.
  void CutAtSeam(int voice);

  // The server's write request for one voice's stream; false: nothing to play.
  bool RenderVoice(int voice, float* out, int frames);

  // Why no output could be opened (a sound library missing or broken), or
  // empty. The program then plays silently on a clock of its own, so every
  // play still ends on time. `onFailure` hears of it once, at the first sound.
  QString Failure() const;
  std::function<void(const QString&)> onFailure;

  // Whether the output sleeps because nothing has played for a while: no
  // server stream open, or the SDL device paused.
  bool Resting() const;
  // Where the listener is in `voice` now, dated on the steady clock (ns): the
  // server's report for its stream, or the device buffer where nothing reports
  // it; none while the output cannot tell yet (a server stream connecting).
  struct Heard : Mixer::Heard {
    bool playing = false;
    std::int64_t atNs = 0;
  };
  std::optional<Heard> HeardNow(int voice);
  // How far ahead of the listener the mix of `voice` may run, in ms: what is
  // to follow it without a gap must be queued at least that much earlier.
  int AheadMs(int voice);

 private:
  struct VoiceStates {
    std::uint32_t playing = 0;
    std::array<const void*, Mixer::kMaxVoices> sounds{};
  };
  VoiceStates States() const;  // under the lock
  void Changed(const VoiceStates& before);
  void WakeIfPlaying();
  void RestIfIdle();
  void CheckStreams();
  bool Open(const struct SdlApi& sdl, bool dummy);
  bool OpenSdl();
  void Pace(int frames);
  void StartSilentClock();
  void PostEnds(std::uint32_t ended, std::uint32_t handed);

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

  std::unique_ptr<PulseOutput> pulse_;
  QString failure_;
  bool failureReported_ = false;
  // Stands in for an output when none opens; runs while not resting.
  std::thread silentClock_;
  std::condition_variable wake_;
  bool stopClock_ = false;
  // While server streams are open, a stream whose voice stays silent closes.
  QTimer* streamCheck_ = nullptr;
  std::array<int, Mixer::kMaxVoices> silentChecks_{};
  std::uint32_t seamCut_ = 0;  // voices whose stop keeps the queue up to their seam

  // Drivers without a clock of their own run a little fast; see Pace().
  bool pace_ = false;
  bool paceStarted_ = false;
  std::chrono::steady_clock::time_point paceStart_;
  std::int64_t pacedFrames_ = 0;
};
