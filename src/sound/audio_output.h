#pragma once

#include "sound/mixer.h"
#include "sound/output/output_driver.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QObject>

class QTimer;

// The engine between the Mixer and an output driver (output/output_driver.h):
// 44100 Hz float32 stereo, the mix lock, the closing of idle streams and the
// voices' end reports. The driver is the first of its table that opens: the
// sound server's, with a stream per voice open only while the voice plays;
// else SDL2's, one stream for the whole mix; else a silent one, so timing and
// end reports work without a sound library or card. One instance per process
// at a time: SDL's audio is global.
class AudioOutput : private OutputHost {
 public:
  static constexpr int kRate = 44100;

  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The driver opens at the first sound, or when asked to ahead of it (from
  // any thread), so a start-up does not wait for the sound system.
  void EnsureOpen();
  QString DriverName();  // these two open it
  int BufferFrames();
  // Asked of the driver exactly, so it holds before it opens.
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

  // What a voice reports: its armed play ended, or went on into its successor.
  enum class VoiceEvent { Ended, HandedOver };
  // A voice whose events go to `events`, called on the audio thread under the
  // mix lock (post them on). Returns -1 when no voice is free.
  int AddVoice(std::function<void(VoiceEvent)> events);
  // Once this returns, nothing more is reported for the voice.
  void RemoveVoice(int voice);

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

  // Why no output could be opened (a sound library missing or broken), or
  // empty. The program then plays silently on a clock of its own, so every
  // play still ends on time. `onFailure` hears of it once, at the first sound.
  QString Failure() const;
  std::function<void(const QString&)> onFailure;

  // Whether the output sleeps because nothing has played for a while: no
  // server stream open, or the one stream paused.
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
  void OpenFrom(std::size_t entry);
  void RestIfIdle();
  void CheckStreams();
  void Render(float* out, int frames) override;
  bool RenderVoice(int voice, float* out, int frames) override;
  void PostEvents(std::uint32_t ended, std::uint32_t handed);

  mutable std::mutex mutex_;
  Mixer mixer_;
  std::array<std::function<void(VoiceEvent)>, Mixer::kMaxVoices> events_{};

  std::once_flag opened_;
  std::unique_ptr<OutputDriver> driver_;
  std::size_t driverEntry_ = 0;  // its place in the table

  // After a second of silence the output rests, so an idle program costs no
  // audio thread work; the next voice that starts wakes it.
  int idleFrames_ = 0;
  bool restRequested_ = false;
  std::unique_ptr<QObject> guiContext_;

  QString failure_;
  bool failureReported_ = false;
  // While the output does not rest, a stream whose voice stays silent closes.
  QTimer* streamCheck_ = nullptr;
  std::array<int, Mixer::kMaxVoices> silentChecks_{};
  std::uint32_t seamCut_ = 0;  // voices whose stop keeps the queue up to their seam
};
