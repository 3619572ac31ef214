/*
 * Owns the audio output that the media players share, and uses its mixer for click sounds and the
 * overall gain. Driver name, sample rate and buffer size are passed on from that output.
 */
#include "shell/sound/sound_system.h"

#include "shell/app_error.h"
#include "shell/sound/audio_output.h"
#include "shell/sound/decoder.h"

#include <algorithm>

SoundSystem::SoundSystem(std::function<void()> alert)
    : output_(std::make_unique<AudioOutput>()), alert_(std::move(alert)) {}

SoundSystem::~SoundSystem() = default;

void SoundSystem::PlayClick(const std::filesystem::path& file) {
  SoundPtr sound;
  try {
    sound = DecodeSoundFile(file, output_->SampleRate(), file.string());
  } catch (const AppError&) {
    // A click that cannot be decoded ends in the alert, if one was given, and the sound already in
    // the click voice is left alone.
    if (alert_) alert_();
    return;
  }
  // Decoding is done by now, so the lock covers only the swap and the start; the previous sound is
  // dropped after it.
  SoundPtr old = output_->WithMixer([&](Mixer& m) {
    SoundPtr previous = m.SetSound(Mixer::kClickVoice, std::move(sound));
    m.Start(Mixer::kClickVoice, false);
    return previous;
  });
}

void SoundSystem::SetLineVolume(int destination, int source, int left, int /*right*/, int mute) {
  // One gain for both channels; a one-channel control follows the left volume.
  if (destination != 0 || source != 0) return;
  // Left is clamped before scaling, so 65535 and above give 1.0 and negative values 0.0; a
  // non-zero mute wins over both.
  const double gain = mute != 0 ? 0.0 : std::clamp(left, 0, 65535) / 65535.0;
  output_->WithMixer([gain](Mixer& m) { m.SetGain(gain); });
}

double SoundSystem::MasterGain() const {
  return output_->WithMixer([](const Mixer& m) { return m.Gain(); });
}

QString SoundSystem::DriverName() const { return output_->DriverName(); }
int SoundSystem::SampleRate() const { return output_->SampleRate(); }
int SoundSystem::BufferFrames() const { return output_->BufferFrames(); }
AudioOutput& SoundSystem::Output() { return *output_; }

// Amplitude 11 gives the full 65535 and 5 gives 29788, rounded down. Nothing is clamped here;
// SetLineVolume does that.
int LineVolumeForAmplitude(int amplitude) { return amplitude * 65535 / 11; }
