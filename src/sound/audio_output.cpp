#include "sound/audio_output.h"

#include <QCoreApplication>

#include "base/shared_library.h"
#include "sound/output/pulse_output.h"
#include "sound/sound_system.h"

#include <SDL.h>

#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#define ORV_SDL_FUNCTIONS(X)                                                                            \
  X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_AudioInit) X(SDL_AudioQuit)           \
  X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_GetCurrentAudioDriver) \
  X(SDL_GetError)

// SDL is loaded when the output first opens. The struct stays outside the
// anonymous namespace: the header names it.
ORV_SHARED_LIBRARY(SdlApi, Sdl, "libSDL2-2.0.so.0", ORV_SDL_FUNCTIONS)

namespace {

void SDLCALL AudioCallback(void* user, Uint8* stream, int len) {
  static_cast<AudioOutput*>(user)->Render(reinterpret_cast<float*>(stream),
                                          len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

AudioOutput::AudioOutput() : guiContext_(std::make_unique<QObject>()) {}

namespace {
// The sound server is spoken to directly unless SDL is told to use another driver.
bool ServerWanted() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return !driver || !*driver || std::strcmp(driver, "pulseaudio") == 0 || std::strcmp(driver, "pulse") == 0;
}
}  // namespace

void AudioOutput::EnsureOpen() {
  std::call_once(opened_, [this] {
    if (ServerWanted()) {
      pulse_ = PulseOutput::Connect(kRate, [this](int voice, float* out, int frames) {
        return RenderVoice(voice, out, frames);
      });
      if (pulse_) {
        driver_ = QStringLiteral("pulseaudio");
        bufferFrames_ = kClickLatencyMs * kRate / 1000;
        return;
      }
    }
    if (!OpenSdl()) StartSilentClock();
  });
}

QString AudioOutput::Failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

void AudioOutput::StartSilentClock() {
  driver_ = QStringLiteral("none");
  pace_ = true;
  silentClock_ = std::thread([this] {
    std::vector<float> buffer(2 * kBufferFrames);
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopClock_ || !resting_; });
        if (stopClock_) return;
      }
      Render(buffer.data(), kBufferFrames);  // paced to the wall clock there
    }
  });
}

bool AudioOutput::OpenSdl() {
  const SdlApi* sdl = nullptr;
  try {
    sdl = &Sdl();
  } catch (const std::exception& e) {
    qWarning("Sound: no audio output at all (%s)", e.what());
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = QString::fromUtf8(e.what());
    return false;
  }
  if (Open(*sdl, false)) return true;
  const QString reason = QString::fromUtf8(sdl->SDL_GetError());
  if (Open(*sdl, true)) {
    qWarning("Sound: no audio device (%s); playing silently", qUtf8Printable(reason));
    return true;
  }
  qWarning("Sound: no audio output at all (%s)", sdl->SDL_GetError());
  std::lock_guard<std::mutex> lock(mutex_);
  failure_ = QStringLiteral("No sound output: %1").arg(QString::fromUtf8(sdl->SDL_GetError()));
  return false;
}

AudioOutput::~AudioOutput() {
  pulse_.reset();  // its thread renders from the mixer
  if (silentClock_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopClock_ = true;
    }
    wake_.notify_all();
    silentClock_.join();
  }
  if (device_ == 0) return;
  const SdlApi& sdl = Sdl();
  sdl.SDL_CloseAudioDevice(device_);  // joins the audio thread
  if (directInit_)
    sdl.SDL_AudioQuit();
  else
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

QString AudioOutput::DriverName() {
  EnsureOpen();
  return driver_;
}

int AudioOutput::BufferFrames() {
  EnsureOpen();
  return bufferFrames_;
}

bool AudioOutput::Open(const SdlApi& sdl, bool dummy) {
  // SDL's audio brings its event subsystem, which would otherwise swallow
  // SIGINT and SIGTERM: the program must still end (and save) on them.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (dummy) {
    if (sdl.SDL_AudioInit("dummy") != 0) return false;
  } else if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  directInit_ = dummy;

  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the device wants, and the
  // callback always sees our format.
  device_ = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (dummy)
      sdl.SDL_AudioQuit();
    else
      sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* name = sdl.SDL_GetCurrentAudioDriver();
  driver_ = QString::fromUtf8(name ? name : "");
  bufferFrames_ = have.samples;
  pace_ = driver_ == QLatin1String("dummy") || driver_ == QLatin1String("disk");
  // Opened paused, at rest: the first voice that plays wakes it.
  return true;
}

void AudioOutput::RestIfIdle() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    restRequested_ = false;
    if (mixer_.AnyPlaying() || resting_) return;
    resting_ = true;
  }
  if (device_ != 0) Sdl().SDL_PauseAudioDevice(device_, 1);
}

void AudioOutput::WakeIfPlaying() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!resting_ || !mixer_.AnyPlaying()) return;
    resting_ = false;
    idleFrames_ = 0;
  }
  EnsureOpen();
  if (device_ != 0) Sdl().SDL_PauseAudioDevice(device_, 0);
  wake_.notify_all();
}

AudioOutput::VoiceStates AudioOutput::States() const {
  VoiceStates states;
  states.playing = mixer_.PlayingMask();
  for (int v = 0; v < Mixer::kMaxVoices; ++v) states.sounds[v] = mixer_.SoundOf(v);
  return states;
}

void AudioOutput::CutAtSeam(int voice) {
  std::int64_t pastSeam = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pastSeam = mixer_.Position(voice);
    seamCut_ |= 1u << voice;
    // Taken back from the queue, so its fade with it.
    if (pulse_) mixer_.Rewind(voice, pastSeam);
  }
  if (pulse_) pulse_->SeekBack(voice, pastSeam);
}

void AudioOutput::SetGain(double gain) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mixer_.Gain() == gain) return;
    mixer_.SetGain(gain);
  }
  if (!pulse_) return;
  for (int v = 0; v < Mixer::kMaxVoices; ++v) {
    if (!pulse_->IsOpen(v)) continue;
    pulse_->Rewrite(v, [&](std::int64_t unheard) {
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
  if (!pulse_ || !pulse_->IsOpen(voice)) return;
  // The fade starts at what is heard now, not at the end of the server's queue.
  pulse_->Rewrite(voice, [&](std::int64_t unheard) {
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
  }
  if (!pulse_) {
    WakeIfPlaying();
    return;
  }
  for (int v = 0; v < Mixer::kMaxVoices; ++v) {
    const std::uint32_t bit = 1u << v;
    const bool replaced = now.sounds[v] != before.sounds[v];
    if ((before.playing & bit) && (!(now.playing & bit) || replaced) && !(seamCut & bit)) {
      // Stopped, paused or replaced: what is still queued is not to be heard.
      // A stop or a pause leaves the voice where the listener was.
      const std::int64_t dropped = pulse_->Flush(v);
      std::lock_guard<std::mutex> lock(mutex_);
      mixer_.ForgetPrevious(v);
      if (!replaced && dropped > 0 && !mixer_.IsPlaying(v) && mixer_.SoundOf(v) == before.sounds[v])
        mixer_.Rewind(v, dropped);
    }
    if (now.playing & bit) {
      silentChecks_[v] = 0;
      if (pulse_->IsOpen(v))
        pulse_->Kick(v);
      else
        pulse_->Open(v, v == Mixer::kClickVoice ? kClickLatencyMs : kPlayerLatencyMs);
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

// Once a second while streams are open: a stream whose voice was silent at two
// checks in a row closes, so at rest the server holds nothing of ours.
void AudioOutput::CheckStreams() {
  if (!pulse_) return;
  if (!pulse_->Alive()) {
    // The server went away: what plays goes on through SDL, or silently, and
    // still ends on time.
    qWarning("Sound: the sound server went away");
    pulse_.reset();
    streamCheck_->stop();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      resting_ = true;
    }
    if (!OpenSdl()) StartSilentClock();
    WakeIfPlaying();
    return;
  }
  std::uint32_t playing = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    playing = mixer_.PlayingMask();
  }
  bool anyOpen = false;
  for (int v = 0; v < Mixer::kMaxVoices; ++v) {
    if (!pulse_->IsOpen(v)) continue;
    if (playing & (1u << v)) {
      silentChecks_[v] = 0;
    } else if (++silentChecks_[v] >= 2) {
      pulse_->Close(v);
      continue;
    }
    anyOpen = true;
  }
  if (!anyOpen) streamCheck_->stop();
}

bool AudioOutput::Resting() const {
  if (pulse_) {
    for (int v = 0; v < Mixer::kMaxVoices; ++v)
      if (pulse_->IsOpen(v)) return false;
    return true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return resting_;
}

int AudioOutput::AheadMs(int voice) {
  EnsureOpen();
  if (pulse_) return voice == Mixer::kClickVoice ? kClickLatencyMs : kPlayerLatencyMs;
  return bufferFrames_ * 1000 / kRate;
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
  };
  if (pulse_) {
    if (!pulse_->IsOpen(voice)) {
      take(0);  // nothing queued: a voice about to open its stream
      if (heard.playing) return std::nullopt;
      return heard;
    }
    if (!pulse_->UnheardTimed(voice, take)) return std::nullopt;
    return heard;
  }
  // SDL's device holds about a buffer; the silent clock holds nothing.
  take(failure_.isEmpty() ? bufferFrames_ : 0);
  return heard;
}

int AudioOutput::AddPlayerVoice(MediaPlayer* player) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int voice = mixer_.AddVoice();
  if (voice >= 0) players_[voice] = player;
  return voice;
}

void AudioOutput::RemovePlayerVoice(int voice) {
  SoundPtr old;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    old = mixer_.RemoveVoice(voice);
    players_[voice] = nullptr;
  }
}

// SDL's dummy and disk drivers wait samples * 1000 / freq whole milliseconds
// between periods: 11 ms for 11.6 ms of sound at 512 frames, 4.5 % fast
// (measured with SDL 2.26). Hold each period back to the wall clock so
// positions and end reports keep real time. The sleep happens before the mix
// lock is taken, so the GUI thread never waits for it.
void AudioOutput::Pace(int frames) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (!paceStarted_) {
    paceStarted_ = true;
    paceStart_ = now;
  }
  const auto due = paceStart_ + duration_cast<steady_clock::duration>(
                                    duration<double>(static_cast<double>(pacedFrames_) / kRate));
  if (now < due) {
    std::this_thread::sleep_until(due);
  } else if (now - due > milliseconds(200)) {
    // Fell far behind (a stalled machine): carry on from here rather than rush.
    paceStart_ = now - (due - paceStart_);
  }
  pacedFrames_ += frames;
}

void AudioOutput::Render(float* out, int frames) {
  if (pace_) Pace(frames);
  std::lock_guard<std::mutex> lock(mutex_);
  std::uint32_t handed = 0;
  std::uint32_t ended = mixer_.Mix(out, frames, &handed);
  if (mixer_.AnyPlaying()) {
    idleFrames_ = 0;
  } else if ((idleFrames_ += frames) >= kRate && !restRequested_ && QCoreApplication::instance()) {
    // Pausing is the GUI thread's to do: SDL's device lock is held here.
    restRequested_ = true;
    QMetaObject::invokeMethod(guiContext_.get(), [this] { RestIfIdle(); }, Qt::QueuedConnection);
  }
  PostEnds(ended, handed);
}

bool AudioOutput::RenderVoice(int voice, float* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!mixer_.IsPlaying(voice)) return false;
  std::uint32_t handed = 0;
  const std::uint32_t ended = mixer_.Mix(out, frames, &handed, 1u << voice);
  PostEnds(ended, handed);
  return true;
}

// Posting under the lock: a player removes its voice under the same lock
// before it dies, and its destructor drops events already queued for it.
void AudioOutput::PostEnds(std::uint32_t ended, std::uint32_t handed) {
  while (ended != 0) {
    const int voice = std::countr_zero(ended);
    ended &= ended - 1;
    if (MediaPlayer* player = players_[voice])
      QMetaObject::invokeMethod(player, &MediaPlayer::Notify, Qt::QueuedConnection);
  }
  while (handed != 0) {
    const int voice = std::countr_zero(handed);
    handed &= handed - 1;
    if (MediaPlayer* player = players_[voice])
      QMetaObject::invokeMethod(player, &MediaPlayer::HandedOver, Qt::QueuedConnection);
  }
}
