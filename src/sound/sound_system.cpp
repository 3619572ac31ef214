/*
 * Plays one-shot sounds, sets the master gain and opens the output ahead of use. Short files are
 * decoded on the calling thread; long ones go to a worker, which posts the result back to the
 * application's thread. There a shared pointer tells whether this object still exists, and a
 * counter whether a newer click has replaced the sound.
 */
#include "sound/sound_system.h"

#include "base/app_error.h"
#include "sound/audio_output.h"
#include "sound/decoder.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// Long decodes yield to the main thread and the display server: at start-up
// the welcome music would otherwise hold a core while the splash is put up.
void LowerThisThreadsPriority() {
  constexpr int kNice = 10;
  // On Linux a thread id here changes that thread alone, not the whole process.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
}
}  // namespace

SoundSystem::SoundSystem(std::function<void()> alert, std::function<void(const QString&)> report)
    : output_(std::make_unique<AudioOutput>()),
      alert_(std::move(alert)),
      report_(std::move(report)),
      decoder_(std::make_unique<QThreadPool>()),
      opener_(std::make_unique<QThreadPool>()) {
  // Captures the shared pointer rather than `this`, so a report still queued after destruction
  // finds null and does nothing.
  output_->onFailure = [self = self_](const QString& text) {
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [self, text] {
      if (SoundSystem* system = *self; system && system->report_) system->report_(text);
    }, Qt::QueuedConnection);
  };
}

SoundSystem::~SoundSystem() {
  *self_ = nullptr;
  decoder_->waitForDone();
  // The opening task holds a plain pointer to the output, so it must end before the output is
  // destroyed.
  opener_->waitForDone();
}

void SoundSystem::PlayClick(const std::filesystem::path& file) {
  // Counted for short clicks too, so that they also cancel a long decode still under way.
  const unsigned generation = ++clickGeneration_;
  constexpr std::uintmax_t kLong = 1 << 20;  // a click is a few kilobytes; the welcome music, megabytes
  std::error_code error;
  // On an error the size comes back as the largest value, so the error has to be checked as well;
  // such a file takes the direct path, where a failed decode sounds the alert. Without an
  // application there is no event loop to post to.
  if (QCoreApplication::instance() && std::filesystem::file_size(file, error) > kLong && !error) {
    decoder_->start([self = self_, file, generation, rate = output_->SampleRate()] {
      LowerThisThreadsPriority();
      SoundPtr sound;
      try {
        sound = DecodeSoundFile(file, rate, file.string());
      } catch (const AppError&) {
      }
      QMetaObject::invokeMethod(QCoreApplication::instance(), [self, sound, generation] {
        SoundSystem* system = *self;
        // A decode that was overtaken is dropped before the failure check, so it does not sound
        // the alert either.
        if (!system || generation != system->clickGeneration_) return;
        if (!sound) {
          if (system->alert_) system->alert_();
          return;
        }
        system->StartClick(sound);
      });
    });
    return;
  }
  SoundPtr sound;
  try {
    sound = DecodeSoundFile(file, output_->SampleRate(), file.string());
  } catch (const AppError&) {
    if (alert_) alert_();
    return;
  }
  StartClick(std::move(sound));
}

void SoundSystem::StartClick(SoundPtr sound) {
  // The previous sound is passed out, so this reference to it is released only after WithMixer has
  // returned.
  SoundPtr old = output_->WithMixer([&](Mixer& m) {
    SoundPtr previous = m.SetSound(Mixer::kClickVoice, std::move(sound));
    m.Start(Mixer::kClickVoice, false);
    return previous;
  });
}

void SoundSystem::SetLineVolume(int destination, int source, int left, int /*right*/, int mute) {
  // One gain for both channels; a one-channel control follows the left volume.
  if (destination != 0 || source != 0) return;
  // Out-of-range volumes are clamped, and any nonzero mute wins over the volume.
  const double gain = mute != 0 ? 0.0 : std::clamp(left, 0, 65535) / 65535.0;
  output_->SetGain(gain);
}

double SoundSystem::MasterGain() const {
  return output_->WithMixer([](const Mixer& m) { return m.Gain(); });
}

QString SoundSystem::DriverName() const { return output_->DriverName(); }
int SoundSystem::SampleRate() const { return output_->SampleRate(); }
int SoundSystem::BufferFrames() const { return output_->BufferFrames(); }
AudioOutput& SoundSystem::Output() { return *output_; }

void SoundSystem::PrepareOutput() {
  opener_->start([output = output_.get()] { output->EnsureOpen(); });
}

// The division drops the fraction: 1 gives 5957, and 11 gives the full 65535.
int LineVolumeForAmplitude(int amplitude) { return amplitude * 65535 / 11; }
