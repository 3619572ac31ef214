#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class AudioOutput;  // SDL2 output stream and our mixer behind it
class MediaPlayer;

// The program's sound: one output stream, a one-shot voice (PlayClick), the
// media players' voices and a master gain. Runs silently on SDL's "dummy"
// driver when there is no sound device; timing and notifications still run.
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

  // Name of the SDL audio driver in use ("pulseaudio", "alsa", "dummy", "disk", ...).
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

// A media player in the manner of the classic media-control players: a file
// name, open, play (with an end notification), stop, pause, position and
// length in milliseconds. Notify() is emitted on the GUI thread when a play
// ends, normally or because a later command (stop, pause, play, open)
// interrupted it; handlers tell the two apart by Position() >= Length() - 1.
class MediaPlayer : public QObject {
  Q_OBJECT
 public:
  MediaPlayer(SoundSystem& sound, QObject* parent = nullptr);
  ~MediaPlayer() override;

  QString FileName() const { return fileName_; }
  void SetFileName(const QString& name) { fileName_ = name; }

  // Closes any open file and opens FileName(); throws AppError with the
  // decoder's text on failure.
  void Open();
  void Close();
  bool IsOpen() const;

  // Each throws AppError("No MCI device open") without an open file.
  void Play();       // from the current position; from the start when at the end
  void Stop();       // the position stays
  void Pause();      // pauses a playing file, resumes a paused one
  void PauseOnly();  // pauses
  qint64 Position() const;  // ms
  qint64 Length() const;    // ms
  // The player's own level (0..1) goes to `level` over `ms` of its play, from
  // what is heard now; the timing of the sound stays as it is.
  void FadeTo(double level, int ms);

  // Gapless successor. Shortly before a play ends, `next` names the file that
  // will follow (empty: none); it is decoded and queued so that it starts at
  // the sample after the end. The end is still reported: when the Notify
  // handler opens that same file and plays it, the player takes over the
  // successor already running instead of starting it again; any other file is
  // opened as usual, and a handler that opens nothing stops the successor.
  void SetSuccessor(std::function<QString()> next);
  static constexpr int kSuccessorLeadMs = 300;

  // The mixer went on into the queued successor; posted by the audio thread.
  void HandedOver();

  // What the listener hears now: the file and the frame of it at the output's
  // rate, negative while its start is still that far off; `previous` is the
  // file that ran into it without a gap while that still sounds. Dated on the
  // steady clock (ns). None while the output cannot tell yet.
  struct Heard {
    QString file;
    std::int64_t frame = 0;
    std::int64_t length = 0;
    QString previous;
    std::int64_t previousLength = 0;
    bool playing = false;
    std::int64_t atNs = 0;
  };
  std::optional<Heard> HeardNow() const;

 signals:
  void Notify();

 private:
  void ScheduleSuccessor();
  void QueueSuccessor();
  void DropSuccessor();
  void Remember(const void* sound, const QString& name);

  SoundSystem& sound_;
  QString fileName_;
  struct State;
  std::unique_ptr<State> state_;
};
