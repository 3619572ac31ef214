#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class SoundSystem;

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
