#include "sound/audio_output.h"

#include "sound/output/pulse_output.h"
#include "sound/output/sdl_output.h"
#include "sound/output/silent_output.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <chrono>
#include <iterator>
#include <optional>
#include <utility>

namespace {
// The sound server first, straight to its streams; then SDL, which finds a
// device of its own or falls back to its dummy driver; the silent clock always opens.
constexpr OpenDriver kDrivers[] = {&PulseOutput::OpenDriver, &SdlOutput::OpenDriver, &SilentOutput::OpenDriver};
}  // namespace

AudioOutput::AudioOutput() : guiContext_(std::make_unique<QObject>()) {}

AudioOutput::~AudioOutput() {
  driver_.reset();  // its thread renders from the mixer
}

void AudioOutput::EnsureOpen() {
  std::call_once(opened_, [this] { OpenFrom(0); });
}

void AudioOutput::OpenFrom(std::size_t entry) {
  for (; entry < std::size(kDrivers); ++entry) {
    QString failure;
    std::unique_ptr<OutputDriver> driver = kDrivers[entry](*this, failure);
    if (!failure.isEmpty()) {
      std::lock_guard<std::mutex> lock(mutex_);
      failure_ = failure;
    }
    if (driver) {
      driver_ = std::move(driver);
      driverEntry_ = entry;
      return;
    }
  }
}

QString AudioOutput::Failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

QString AudioOutput::DriverName() {
  EnsureOpen();
  return driver_->Name();
}

int AudioOutput::BufferFrames() {
  EnsureOpen();
  return driver_->BufferFrames();
}

void AudioOutput::RestIfIdle() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    restRequested_ = false;
    if (mixer_.AnyPlaying()) return;
  }
  if (driver_) driver_->Rest();
}

AudioOutput::VoiceStates AudioOutput::States() const {
  VoiceStates states;
  states.playing = mixer_.PlayingMask();
  for (int v = 0; v < Mixer::kMaxVoices; ++v) states.sounds[v] = mixer_.SoundOf(v);
  return states;
}

void AudioOutput::CutAtSeam(int voice) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seamCut_ |= 1u << voice;
  }
  if (!driver_) return;
  driver_->TakeBack(voice, [&] {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t pastSeam = mixer_.Position(voice);
    // Taken back from the queue, so its fade with it.
    mixer_.Rewind(voice, pastSeam);
    return pastSeam;
  });
}

void AudioOutput::SetGain(double gain) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mixer_.Gain() == gain) return;
    mixer_.SetGain(gain);
  }
  if (!driver_) return;
  for (int v = 0; v < Mixer::kMaxVoices; ++v) {
    driver_->Rewrite(v, [&](std::int64_t unheard) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!mixer_.IsPlaying(v)) return std::int64_t{0};
      // Not back past the start of the sound it plays: what came before is gone.
      const std::int64_t back = std::min(unheard, mixer_.Position(v));
      mixer_.Rewind(v, back);
      return back;
    });
  }
}

void AudioOutput::FadeTo(int voice, double level, int ms) {
  const std::int64_t frames = static_cast<std::int64_t>(ms) * kRate / 1000;
  const float to = static_cast<float>(level);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.FadeTo(voice, to, frames);
  }
  if (!driver_) return;
  // The fade starts at what is heard now, not at the end of the driver's queue.
  driver_->Rewrite(voice, [&](std::int64_t unheard) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!mixer_.IsPlaying(voice)) return std::int64_t{0};
    const std::int64_t back = std::min(unheard, mixer_.Position(voice));
    mixer_.Rewind(voice, back);
    mixer_.FadeTo(voice, to, frames);
    return back;
  });
}

void AudioOutput::Changed(const VoiceStates& before) {
  VoiceStates now;
  std::uint32_t seamCut = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    now = States();
    seamCut = seamCut_;
    seamCut_ &= ~now.playing;  // a voice playing again has used its cut
  }
  if (now.playing != 0) {
    EnsureOpen();
    QString failure;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failureReported_) failure = failure_;
      failureReported_ = failureReported_ || !failure.isEmpty();
    }
    if (!failure.isEmpty() && onFailure) onFailure(failure);
    if (driver_->Resting()) {
      std::lock_guard<std::mutex> lock(mutex_);
      idleFrames_ = 0;  // woken: the silence before the rest counts no more
    }
  }
  if (!driver_) return;
  for (int v = 0; v < Mixer::kMaxVoices; ++v) {
    const std::uint32_t bit = 1u << v;
    const bool replaced = now.sounds[v] != before.sounds[v];
    if ((before.playing & bit) && (!(now.playing & bit) || replaced) && !(seamCut & bit)) {
      // Stopped, paused or replaced: what is still queued is not to be heard.
      // A stop or a pause leaves the voice where the listener was.
      if (const std::optional<std::int64_t> dropped = driver_->Flush(v)) {
        std::lock_guard<std::mutex> lock(mutex_);
        mixer_.ForgetPrevious(v);
        if (!replaced && *dropped > 0 && !mixer_.IsPlaying(v) && mixer_.SoundOf(v) == before.sounds[v])
          mixer_.Rewind(v, *dropped);
      }
    }
    if (now.playing & bit) {
      silentChecks_[v] = 0;
      driver_->Play(v);
    }
  }
  if (now.playing != 0 && QCoreApplication::instance()) {
    QMetaObject::invokeMethod(guiContext_.get(), [this] {
      if (!streamCheck_) {
        streamCheck_ = new QTimer(guiContext_.get());
        streamCheck_->setInterval(1000);
        QObject::connect(streamCheck_, &QTimer::timeout, guiContext_.get(), [this] { CheckStreams(); });
      }
      if (!streamCheck_->isActive()) streamCheck_->start();
    });
  }
}

// Once a second until the output rests: a stream whose voice was silent at two
// checks in a row closes, so at rest the server holds nothing of ours.
void AudioOutput::CheckStreams() {
  if (!driver_) return;
  std::uint32_t playing = 0;
  if (!driver_->Alive()) {
    // The server went away: what plays goes on through the next driver of the
    // table, and still ends on time.
    qWarning("Sound: the output \"%s\" went away", qUtf8Printable(driver_->Name()));
    driver_.reset();
    streamCheck_->stop();
    OpenFrom(driverEntry_ + 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      playing = mixer_.PlayingMask();
      if (playing != 0) idleFrames_ = 0;
    }
    for (int v = 0; v < Mixer::kMaxVoices; ++v)
      if (playing & (1u << v)) driver_->Play(v);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    playing = mixer_.PlayingMask();
  }
  for (int v = 0; v < Mixer::kMaxVoices; ++v) {
    if (!driver_->IsOpen(v)) continue;
    if (playing & (1u << v))
      silentChecks_[v] = 0;
    else if (++silentChecks_[v] >= 2)
      driver_->Close(v);
  }
  if (driver_->Resting()) streamCheck_->stop();
}

bool AudioOutput::Resting() const { return !driver_ || driver_->Resting(); }

int AudioOutput::AheadMs(int voice) {
  EnsureOpen();
  return driver_->AheadMs(voice);
}

std::optional<AudioOutput::Heard> AudioOutput::HeardNow(int voice) {
  EnsureOpen();
  Heard heard;
  const auto take = [&](std::int64_t unheard) {
    std::lock_guard<std::mutex> lock(mutex_);
    static_cast<Mixer::Heard&>(heard) = mixer_.HeardAt(voice, unheard);
    heard.playing = mixer_.IsPlaying(voice);
    heard.atNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
                     .count();
    return heard.playing;
  };
  if (!driver_->Unheard(voice, take)) return std::nullopt;
  return heard;
}

int AudioOutput::AddVoice(std::function<void(VoiceEvent)> events) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int voice = mixer_.AddVoice();
  if (voice >= 0) events_[voice] = std::move(events);
  return voice;
}

void AudioOutput::RemoveVoice(int voice) {
  SoundPtr old;
  std::function<void(VoiceEvent)> events;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = mixer_.RemoveVoice(voice);
    events = std::exchange(events_[voice], nullptr);
  }
}

void AudioOutput::Render(float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::uint32_t handed = 0;
  std::uint32_t ended = mixer_.Mix(out, frames, &handed);
  if (mixer_.AnyPlaying()) {
    idleFrames_ = 0;
  } else if ((idleFrames_ += frames) >= kRate && !restRequested_ && QCoreApplication::instance()) {
    // Resting is the GUI thread's to do: SDL's device lock is held here.
    restRequested_ = true;
    QMetaObject::invokeMethod(guiContext_.get(), [this] { RestIfIdle(); }, Qt::QueuedConnection);
  }
  PostEvents(ended, handed);
}

bool AudioOutput::RenderVoice(int voice, float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!mixer_.IsPlaying(voice)) return false;
  std::uint32_t handed = 0;
  const std::uint32_t ended = mixer_.Mix(out, frames, &handed, 1u << voice);
  PostEvents(ended, handed);
  return true;
}

// Under the lock: a voice's owner removes it under the same lock before it
// dies, so nothing is reported for it after.
void AudioOutput::PostEvents(std::uint32_t ended, std::uint32_t handed) {
  while (ended != 0) {
    const int voice = std::countr_zero(ended);
    ended &= ended - 1;
    if (events_[voice]) events_[voice](VoiceEvent::Ended);
  }
  while (handed != 0) {
    const int voice = std::countr_zero(handed);
    handed &= handed - 1;
    if (events_[voice]) events_[voice](VoiceEvent::HandedOver);
  }
}
