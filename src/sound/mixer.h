#pragma once

#include "sound/decoder.h"

#include <array>
#include <cstdint>

// The mix itself, free of any audio API: voices playing shared sounds, end
// detection and the master gain. Not thread-safe; AudioOutput serialises the
// GUI thread's changes against the audio callback. Nothing here allocates or
// frees sound data during Mix(): a replaced sound is handed back to the caller,
// who drops it outside the audio lock.
class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kClickVoice = 0;  // the one-shot voice, always present

  Mixer();

  // A free voice for a player, or -1 when all are taken.
  int AddVoice();
  SoundPtr RemoveVoice(int voice);

  // Gives the voice a sound (or none), stopped at its start; returns the old one.
  // A queued successor stays queued; ClearNext drops it.
  SoundPtr SetSound(int voice, SoundPtr sound);
  // The sound that follows without a gap: when the playing sound's last frame
  // has been mixed, the next frame of the same buffer is the successor's first.
  // Returns the successor it replaces.
  SoundPtr SetNext(int voice, SoundPtr next);
  SoundPtr ClearNext(int voice) { return SetNext(voice, nullptr); }
  bool HasNext(int voice) const { return voices_[voice].next != nullptr; }
  // The sound a hand-over left behind, for the caller to drop outside the lock.
  SoundPtr TakeRetired(int voice);
  // Plays from the current position; `notify` arms the end report of Mix().
  void Start(int voice, bool notify);
  // Stops where it is. Returns true when an armed play was cut short, which the
  // caller reports itself: Mix() will not report it any more.
  bool Stop(int voice);
  void Seek(int voice, std::int64_t frame);
  // Takes back the last `frames` mixed (dropped from an output's queue
  // unheard): the position and the voice's fade go back with them.
  void Rewind(int voice, std::int64_t frames);

  // The voice's own level, on top of the master gain: from where it stands now
  // straight to `level` over the next `frames` frames it mixes (0: at once).
  // A fade follows the frames mixed, never a clock, so a pause holds it, a
  // hand-over to a successor carries it on, and the sound keeps its timing.
  void FadeTo(int voice, float level, std::int64_t frames);
  float Level(int voice) const;

  std::int64_t Position(int voice) const;  // frames
  std::int64_t Length(int voice) const;    // frames
  bool IsPlaying(int voice) const;
  bool AnyPlaying() const;

  void SetGain(double gain) { gain_ = gain; }
  double Gain() const { return gain_; }

  // Writes `frames` stereo float frames to `out`: the sum of the playing voices
  // times the gain, clipped to [-1, 1]. Returns a bit per voice whose armed
  // play reached its last frame in this buffer; `handedOver` gets a bit per
  // armed voice that went on into its successor instead (still armed).
  // Only the voices in the mask `voices` are mixed (and advance).
  std::uint32_t Mix(float* out, int frames, std::uint32_t* handedOver = nullptr, std::uint32_t voices = ~0u);
  // Which sound a voice holds, to tell a stop from a replacement.
  const void* SoundOf(int voice) const { return voices_[voice].sound.get(); }
  std::uint32_t PlayingMask() const;

  // Where the listener is in a voice whose last `unheard` mixed frames are
  // still queued in the output: the sound the voice holds and the frame of it
  // heard now, negative while its start is still that far off. A sound that
  // ran up to that start without a gap and is still heard is `previous`.
  struct Heard {
    const void* sound = nullptr;
    std::int64_t frame = 0;
    std::int64_t length = 0;
    const void* previous = nullptr;
    std::int64_t previousLength = 0;
  };
  Heard HeardAt(int voice, std::int64_t unheard) const;
  // What was queued before the voice's position will not be heard (dropped).
  void ForgetPrevious(int voice) { voices_[voice].previous = nullptr; }

 private:
  struct Voice {
    SoundPtr sound;
    SoundPtr next;
    SoundPtr retired;  // handed over, not yet taken back by the GUI thread
    // The sound that ended where this one started; identity only, never read.
    const void* previous = nullptr;
    std::int64_t previousLength = 0;
    std::int64_t position = 0;
    bool used = false;
    bool playing = false;
    bool armed = false;
    // The fade: fadeFrom to fadeTo over fadeLength frames, fadeDone of them mixed.
    float fadeFrom = 1.0f, fadeTo = 1.0f;
    std::int64_t fadeLength = 0, fadeDone = 0;
    float LevelAt(std::int64_t done) const;
  };
  std::array<Voice, kMaxVoices> voices_;
  double gain_ = 1.0;
};
