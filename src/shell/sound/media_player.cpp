/*
 * Plays a sound file through one mixer voice, reserved for the player's whole life. Open decodes
 * the file and hands it to the voice; Play, Pause and Stop then only change that voice under the
 * mixer lock. A command that cuts a running play queues a Notify once the lock is released.
 * Position is asked of the mixer, while Length comes from the frame count kept at Open.
 */
#include "shell/app_error.h"
#include "shell/sound/audio_output.h"
#include "shell/sound/decoder.h"
#include "shell/sound/sound_system.h"

#include <QFile>
#include <QMetaObject>

struct MediaPlayer::State {
  explicit State(AudioOutput& o) : out(o) {}
  AudioOutput& out;
  int voice = -1;
  bool open = false;
  bool paused = false;  // paused while playing; the next Pause() resumes
  std::int64_t frames = 0;
};

namespace {

// Every report, also of an interruption made on the GUI thread, goes through
// the event loop: handlers never run inside the command that ended the play.
void PostNotify(MediaPlayer* player) {
  // The player is the receiver, so Qt discards a call still queued when the player is destroyed.
  QMetaObject::invokeMethod(player, &MediaPlayer::Notify, Qt::QueuedConnection);
}

}  // namespace

MediaPlayer::MediaPlayer(SoundSystem& sound, QObject* parent)
    : QObject(parent), sound_(sound), state_(std::make_unique<State>(sound.Output())) {
  state_->voice = state_->out.AddPlayerVoice(this);
  // Throwing here means the destructor never runs, which is right: there is no voice to give back.
  if (state_->voice < 0) throw AppError("Too many media players");
}

MediaPlayer::~MediaPlayer() { state_->out.RemovePlayerVoice(state_->voice); }

void MediaPlayer::Open() {
  // Closing comes before decoding, so a file that fails to decode leaves the player closed, not
  // holding the former sound.
  Close();
  const SoundPtr sound = DecodeSoundFile(QFile::encodeName(fileName_).toStdString(),
                                         sound_.SampleRate(), fileName_.toStdString());
  SoundPtr old = state_->out.WithMixer(
      [&](Mixer& m) { return m.SetSound(state_->voice, sound); });
  state_->open = true;
  state_->paused = false;
  state_->frames = sound->Frames();
}

void MediaPlayer::Close() {
  if (!state_->open) return;
  bool interrupted = false;
  // The replaced sound leaves the lock in `old`, so dropping it does not hold up the audio
  // callback. Stop's result is kept because it decides whether a Notify is owed.
  SoundPtr old = state_->out.WithMixer([&](Mixer& m) {
    interrupted = m.Stop(state_->voice);
    return m.SetSound(state_->voice, nullptr);
  });
  state_->open = false;
  state_->paused = false;
  state_->frames = 0;
  if (interrupted) PostNotify(this);
}

bool MediaPlayer::IsOpen() const { return state_->open; }

static void RequireOpen(bool open) {
  if (!open) throw AppError("No MCI device open");
}

void MediaPlayer::Play() {
  RequireOpen(state_->open);
  const bool interrupted = state_->out.WithMixer([&](Mixer& m) {
    const int v = state_->voice;
    const bool cut = m.Stop(v);
    // Only a play that has reached its end starts over: with a length of 88200 frames, position
    // 88200 goes back to 0, while 30000 plays on from there.
    if (m.Position(v) >= m.Length(v)) m.Seek(v, 0);
    m.Start(v, true);
    return cut;
  });
  state_->paused = false;
  if (interrupted) PostNotify(this);
}

void MediaPlayer::Stop() {
  RequireOpen(state_->open);
  const bool interrupted = state_->out.WithMixer([&](Mixer& m) { return m.Stop(state_->voice); });
  // With the flag cleared, a later Pause() cannot resume a play that was stopped.
  state_->paused = false;
  if (interrupted) PostNotify(this);
}

// Works as a toggle: a running play is paused, and the next call starts the voice again without a
// seek. On a stopped file PauseOnly leaves the flag false, so a second call resumes nothing.
void MediaPlayer::Pause() {
  RequireOpen(state_->open);
  if (state_->paused) {
    state_->paused = false;
    state_->out.WithMixer([&](Mixer& m) { m.Start(state_->voice, true); });
    return;
  }
  PauseOnly();
}

void MediaPlayer::PauseOnly() {
  RequireOpen(state_->open);
  if (state_->paused) return;
  bool playing = false;
  const bool interrupted = state_->out.WithMixer([&](Mixer& m) {
    // Asked before Stop and under the same lock: afterwards the voice no longer plays, and between
    // two locks the sound could end by itself.
    playing = m.IsPlaying(state_->voice);
    return m.Stop(state_->voice);
  });
  // Only a running play can be paused: a stopped or finished file stays as it is.
  state_->paused = playing;
  if (interrupted) PostNotify(this);
}

qint64 MediaPlayer::Position() const {
  if (!state_->open) return 0;
  const std::int64_t frames =
      state_->out.WithMixer([&](const Mixer& m) { return m.Position(state_->voice); });
  // Multiplying first keeps the milliseconds: 66150 frames at 44100 Hz give 1500, where dividing
  // first would give 1000.
  return frames * 1000 / sound_.SampleRate();
}

qint64 MediaPlayer::Length() const {
  RequireOpen(state_->open);
  return state_->frames * 1000 / sound_.SampleRate();
}
