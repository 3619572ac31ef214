#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

class AudioOutput;  // the mixer and the output driver it feeds

// The program's sound: a one-shot voice (PlayClick), the media players' voices
// (media_player.h) and a master gain, on the sound server, SDL2 or, without
// either, silently: timing and notifications still run.
class SoundSystem {
 public:
  // `alert` plays the system's alert sound; used when a click cannot be played.
  // `report` shows the error of an output that cannot be opened at all, once,
  // from the event loop after the first sound.
  explicit SoundSystem(std::function<void()> alert, std::function<void(const QString&)> report = {});
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Decodes `file` and plays it at once, cutting off the previous one-shot sound.
  // A long file (the welcome music) is decoded on a worker thread and starts as
  // soon as it is ready, unless another one-shot sound came first.
  void PlayClick(const std::filesystem::path& file);

  // The mixer's one line: the master gain becomes left / 65535 (mute silences).
  // Lines other than destination 0, source 0 do not exist and are ignored.
  void SetLineVolume(int destination, int source, int left, int right, int mute);
  double MasterGain() const;

  // The output in use: "pulseaudio" (the sound server), SDL's driver ("alsa",
  // "dummy", "disk", ...), or "none" (silent).
  QString DriverName() const;
  int SampleRate() const;
  int BufferFrames() const;

  AudioOutput& Output();
  // Opens the output on a worker thread, ahead of the first sound.
  void PrepareOutput();

 private:
  void StartClick(std::shared_ptr<const struct Sound> sound);
  std::unique_ptr<AudioOutput> output_;
  unsigned clickGeneration_ = 0;
  // Cleared when this goes, so a decode that finishes later plays nothing.
  std::shared_ptr<SoundSystem*> self_ = std::make_shared<SoundSystem*>(this);
  std::function<void()> alert_;
  std::function<void(const QString&)> report_;
  // Both waited for when this goes, before the toolkit. The decoder's threads
  // run at a lower priority, which a thread cannot give back: the output, whose
  // audio thread would inherit it, opens on a pool of its own.
  std::unique_ptr<class QThreadPool> decoder_;
  std::unique_ptr<class QThreadPool> opener_;
};

// v = amplitude * 65535 div 11: the mixer volume for an amplitude of 1..11.
int LineVolumeForAmplitude(int amplitude);
