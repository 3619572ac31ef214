#include "sound/media_player.h"

#include "base/app_error.h"
#include "sound/audio_output.h"
#include "sound/decoder.h"
#include "sound/sound_system.h"

#include <QFile>
#include <QMetaObject>
#include <QTimer>

#include <array>
#include <optional>
#include <utility>

struct MediaPlayer::State {
  explicit State(AudioOutput& o) : out(o) {}
  AudioOutput& out;
  int voice = -1;
  bool open = false;
  bool paused = false;  // paused while playing; the next Pause() resumes
  std::int64_t frames = 0;

  std::function<QString()> successor;
  QTimer lead;                // fires shortly before the end of a play
  QString queuedName;         // the successor in the mixer, if any
  std::int64_t queuedFrames = 0;
  bool handedOver = false;    // inside the Notify of a hand-over, not yet taken over
  bool takenOver = false;     // the handler opened the running successor
  bool takenOverPlayed = false;  // ... and played it
  // The files of the last few sounds given to the mixer, to name what is heard.
  std::array<std::pair<const void*, QString>, 4> names{};
  size_t nextName = 0;
};

namespace {

// Every report, also of an interruption made on the GUI thread, goes through
// the event loop: handlers never run inside the command that ended the play.
void PostNotify(MediaPlayer* player) {
  QMetaObject::invokeMethod(player, &MediaPlayer::Notify, Qt::QueuedConnection);
}

}  // namespace

MediaPlayer::MediaPlayer(SoundSystem& sound, QObject* parent)
    : QObject(parent), sound_(sound), state_(std::make_unique<State>(sound.Output())) {
  state_->voice = state_->out.AddVoice([this](AudioOutput::VoiceEvent event) {
    QMetaObject::invokeMethod(
        this, event == AudioOutput::VoiceEvent::Ended ? &MediaPlayer::Notify : &MediaPlayer::HandedOver,
        Qt::QueuedConnection);
  });
  if (state_->voice < 0) throw AppError("Too many media players");
  state_->lead.setSingleShot(true);
  state_->lead.setTimerType(Qt::PreciseTimer);
  connect(&state_->lead, &QTimer::timeout, this, [this] { QueueSuccessor(); });
}

void MediaPlayer::SetSuccessor(std::function<QString()> next) { state_->successor = std::move(next); }

void MediaPlayer::ScheduleSuccessor() {
  if (!state_->successor) return;
  // The mix runs ahead of what is heard by up to the output's queue, and
  // fills it in bursts: queued that much earlier again, a stalled moment of
  // this thread cannot reach the seam.
  const qint64 remaining = Length() - Position() - 2 * state_->out.AheadMs(state_->voice);
  state_->lead.start(static_cast<int>(std::max<qint64>(0, remaining - kSuccessorLeadMs)));
}

void MediaPlayer::QueueSuccessor() {
  if (!state_->open || !state_->successor) return;
  const bool playing = state_->out.WithMixer([&](const Mixer& m) { return m.IsPlaying(state_->voice); });
  if (!playing) return;
  const QString name = state_->successor();
  if (name.isEmpty()) return;
  SoundPtr sound;
  try {
    sound = DecodeSoundFile(QFile::encodeName(name).toStdString(), sound_.SampleRate(), name.toStdString());
  } catch (const std::exception&) {
    return;  // the handler's own open at the end reports it
  }
  const std::int64_t frames = sound->Frames();
  Remember(sound.get(), name);
  SoundPtr old = state_->out.WithMixer([&](Mixer& m) { return m.SetNext(state_->voice, std::move(sound)); });
  state_->queuedName = name;
  state_->queuedFrames = frames;
}

void MediaPlayer::DropSuccessor() {
  state_->lead.stop();
  SoundPtr old = state_->out.WithMixer([&](Mixer& m) { return m.ClearNext(state_->voice); });
  state_->queuedName.clear();
}

void MediaPlayer::HandedOver() {
  SoundPtr retired = state_->out.WithMixer([&](Mixer& m) { return m.TakeRetired(state_->voice); });
  const std::int64_t retiredFrames = retired ? retired->Frames() : 0;
  // The handler sees the old play at its end, as after any other end; what it
  // opens and plays decides whether the successor already running goes on.
  state_->handedOver = true;
  state_->takenOver = false;
  state_->takenOverPlayed = false;
  emit Notify();
  state_->queuedName.clear();
  const bool untouched = state_->handedOver;
  const bool takenOver = state_->takenOver;
  const bool keep = takenOver && state_->takenOverPlayed;
  state_->handedOver = state_->takenOver = state_->takenOverPlayed = false;
  if (keep) {
    ScheduleSuccessor();
    return;
  }
  if (takenOver) {
    // Opened without a play: the successor waits at its start, unheard.
    state_->out.CutAtSeam(state_->voice);
    state_->out.WithMixer([&](Mixer& m) {
      m.Stop(state_->voice);
      m.Seek(state_->voice, 0);
    });
    return;
  }
  if (!untouched) return;  // another file was opened in its place
  // Nothing opened: the old file stays open at its end and the successor goes.
  state_->out.CutAtSeam(state_->voice);
  SoundPtr successor = state_->out.WithMixer([&](Mixer& m) {
    m.Stop(state_->voice);
    SoundPtr s = m.SetSound(state_->voice, std::move(retired));
    m.Seek(state_->voice, retiredFrames);
    return s;
  });
}

void MediaPlayer::Remember(const void* sound, const QString& name) {
  // A new sound may live where a freed one did: only the newest name holds.
  for (auto& entry : state_->names)
    if (entry.first == sound) entry = {};
  state_->names[state_->nextName] = {sound, name};
  state_->nextName = (state_->nextName + 1) % state_->names.size();
}

std::optional<MediaPlayer::Heard> MediaPlayer::HeardNow() const {
  const std::optional<AudioOutput::Heard> at = state_->out.HeardNow(state_->voice);
  if (!at) return std::nullopt;
  const auto name = [&](const void* sound) {
    for (const auto& [s, n] : state_->names)
      if (sound && s == sound) return n;
    return QString();
  };
  Heard h;
  h.file = name(at->sound);
  h.frame = at->frame;
  h.length = at->length;
  h.previous = name(at->previous);
  h.previousLength = at->previousLength;
  h.playing = at->playing;
  h.atNs = at->atNs;
  return h;
}

MediaPlayer::~MediaPlayer() { state_->out.RemoveVoice(state_->voice); }

void MediaPlayer::Open() {
  // Decoded first: at a hand-over the sound that ended is heard to its seam
  // while the next one is read, and a file that cannot be read still closes
  // the open one, as the open of a new file always does.
  SoundPtr sound;
  std::optional<AppError> failure;
  if (!(state_->handedOver && fileName_ == state_->queuedName)) {
    try {
      sound = DecodeSoundFile(QFile::encodeName(fileName_).toStdString(), sound_.SampleRate(), fileName_.toStdString());
    } catch (const AppError& e) {
      failure = e;
    }
  }
  if (state_->handedOver) {
    state_->handedOver = false;
    if (fileName_ == state_->queuedName) {
      // The file the handler wants is already running: take it over as it is.
      state_->takenOver = true;
      state_->open = true;
      state_->paused = false;
      state_->frames = state_->queuedFrames;
      state_->queuedName.clear();
      return;
    }
    // Another file: the successor goes without a report of its own, and
    // without a sound: the new file takes its place right at the seam.
    state_->out.CutAtSeam(state_->voice);
    state_->out.WithMixer([&](Mixer& m) { m.Stop(state_->voice); });
  }
  DropSuccessor();
  Close();
  if (failure) throw *failure;
  Remember(sound.get(), fileName_);
  SoundPtr old = state_->out.WithMixer(
      [&](Mixer& m) { return m.SetSound(state_->voice, sound); });
  state_->open = true;
  state_->paused = false;
  state_->frames = sound->Frames();
}

void MediaPlayer::Close() {
  if (state_->handedOver) {
    state_->handedOver = false;
    state_->out.CutAtSeam(state_->voice);
    state_->out.WithMixer([&](Mixer& m) { m.Stop(state_->voice); });
  }
  DropSuccessor();
  if (!state_->open) return;
  bool interrupted = false;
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
  if (state_->takenOver) {
    state_->takenOverPlayed = true;
    return;
  }
  DropSuccessor();
  const bool interrupted = state_->out.WithMixer([&](Mixer& m) {
    const int v = state_->voice;
    const bool cut = m.Stop(v);
    if (m.Position(v) >= m.Length(v)) m.Seek(v, 0);
    m.Start(v, true);
    return cut;
  });
  state_->paused = false;
  if (interrupted) PostNotify(this);
  ScheduleSuccessor();
}

void MediaPlayer::Stop() {
  RequireOpen(state_->open);
  if (state_->handedOver) return;  // the play has ended already; what follows is the handler's to say
  DropSuccessor();
  const bool interrupted = state_->out.WithMixer([&](Mixer& m) { return m.Stop(state_->voice); });
  state_->paused = false;
  if (interrupted) PostNotify(this);
}

void MediaPlayer::Pause() {
  RequireOpen(state_->open);
  if (state_->paused) {
    state_->paused = false;
    state_->out.WithMixer([&](Mixer& m) { m.Start(state_->voice, true); });
    ScheduleSuccessor();
    return;
  }
  PauseOnly();
}

void MediaPlayer::PauseOnly() {
  RequireOpen(state_->open);
  if (state_->paused) return;
  DropSuccessor();
  bool playing = false;
  const bool interrupted = state_->out.WithMixer([&](Mixer& m) {
    playing = m.IsPlaying(state_->voice);
    return m.Stop(state_->voice);
  });
  // Only a running play can be paused: a stopped or finished file stays as it is.
  state_->paused = playing;
  if (interrupted) PostNotify(this);
}

qint64 MediaPlayer::Position() const {
  if (!state_->open) return 0;
  if (state_->handedOver) return Length();
  const std::int64_t frames =
      state_->out.WithMixer([&](const Mixer& m) { return m.Position(state_->voice); });
  return frames * 1000 / sound_.SampleRate();
}

qint64 MediaPlayer::Length() const {
  RequireOpen(state_->open);
  return state_->frames * 1000 / sound_.SampleRate();
}

void MediaPlayer::FadeTo(double level, int ms) { state_->out.FadeTo(state_->voice, level, ms); }
