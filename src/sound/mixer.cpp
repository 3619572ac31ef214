/*
 * Sums the playing voices into one stereo float buffer, moves each along its sound and settles
 * inside the buffer whether a voice ends or runs on into its queued successor. The setters only
 * change a voice's fields; Mix() acts on them at its next call. The armed flag joins the two
 * sides: Start() sets it, and whichever of Stop(), SetSound() or Mix() ends the play clears it, so
 * a play is reported as ended at most once.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cassert>

// Marked as used so that AddVoice(), which searches from 0, never hands this voice to a player.
Mixer::Mixer() { voices_[kClickVoice].used = true; }

int Mixer::AddVoice() {
  for (int v = 0; v < kMaxVoices; ++v) {
    if (!voices_[v].used) {
      voices_[v] = Voice{};
      voices_[v].used = true;
      return v;
    }
  }
  return -1;
}

SoundPtr Mixer::RemoveVoice(int voice) {
  assert(voice != kClickVoice);
  SoundPtr old = std::move(voices_[voice].sound);
  voices_[voice] = Voice{};
  return old;
}

SoundPtr Mixer::SetSound(int voice, SoundPtr sound) {
  Voice& v = voices_[voice];
  // A sound mixed to its end may still be queued ahead of the new one.
  if (v.sound && v.position >= v.sound->Frames()) {
    v.previous = v.sound.get();
    v.previousLength = v.sound->Frames();
  }
  SoundPtr old = std::move(v.sound);
  v.sound = std::move(sound);
  // The fade fields stay as they are: the new sound begins at the voice's present level and
  // carries on an unfinished fade.
  v.position = 0;
  v.playing = false;
  v.armed = false;
  return old;
}

SoundPtr Mixer::SetNext(int voice, SoundPtr next) {
  SoundPtr old = std::move(voices_[voice].next);
  voices_[voice].next = std::move(next);
  return old;
}

SoundPtr Mixer::TakeRetired(int voice) { return std::move(voices_[voice].retired); }

void Mixer::Start(int voice, bool notify) {
  voices_[voice].playing = true;
  voices_[voice].armed = notify;
}

bool Mixer::Stop(int voice) {
  Voice& v = voices_[voice];
  const bool interrupted = v.armed;
  v.playing = false;
  v.armed = false;
  return interrupted;
}

void Mixer::Seek(int voice, std::int64_t frame) {
  voices_[voice].position = std::clamp<std::int64_t>(frame, 0, Length(voice));
}

void Mixer::Rewind(int voice, std::int64_t frames) {
  Voice& v = voices_[voice];
  const std::int64_t back = std::clamp<std::int64_t>(frames, 0, v.position);
  v.position -= back;
  // May go below zero when the fade began within the frames taken back: 100 done and 300 back
  // gives -200, and LevelAt() holds fadeFrom for those 200 frames before the fade runs again.
  v.fadeDone -= back;
}

float Mixer::Voice::LevelAt(std::int64_t done) const {
  if (fadeLength <= 0 || done >= fadeLength) return fadeTo;
  if (done <= 0) return fadeFrom;
  return fadeFrom + (fadeTo - fadeFrom) * static_cast<float>(static_cast<double>(done) / static_cast<double>(fadeLength));
}

void Mixer::FadeTo(int voice, float level, std::int64_t frames) {
  Voice& v = voices_[voice];
  // Read before the fields below are overwritten: a fade from 1 to 0 stopped at 250 of 1000 frames
  // continues from 0.75, without a jump.
  v.fadeFrom = v.LevelAt(v.fadeDone);
  v.fadeTo = level;
  v.fadeLength = std::max<std::int64_t>(frames, 0);
  v.fadeDone = 0;
}

float Mixer::Level(int voice) const {
  const Voice& v = voices_[voice];
  return v.LevelAt(v.fadeDone);
}

std::int64_t Mixer::Position(int voice) const { return voices_[voice].position; }

std::int64_t Mixer::Length(int voice) const {
  const Voice& v = voices_[voice];
  return v.sound ? v.sound->Frames() : 0;
}

bool Mixer::IsPlaying(int voice) const { return voices_[voice].playing; }

bool Mixer::AnyPlaying() const {
  for (const Voice& v : voices_)
    if (v.playing) return true;
  return false;
}

// One bit per voice, so kMaxVoices cannot exceed 32 without a wider mask here and in Mix().
std::uint32_t Mixer::PlayingMask() const {
  std::uint32_t mask = 0;
  for (int i = 0; i < kMaxVoices; ++i)
    if (voices_[i].playing) mask |= 1u << i;
  return mask;
}

Mixer::Heard Mixer::HeardAt(int voice, std::int64_t unheard) const {
  const Voice& v = voices_[voice];
  // With position 500 and 2000 frames unheard, the frame is -1500; a previous sound of 44100
  // frames is then heard at its frame 42600.
  Heard h{v.sound.get(), v.position - unheard, v.sound ? v.sound->Frames() : 0};
  if (h.frame < 0 && v.previous && h.frame + v.previousLength >= 0) {
    h.previous = v.previous;
    h.previousLength = v.previousLength;
  }
  return h;
}

std::uint32_t Mixer::Mix(float* out, int frames, std::uint32_t* handedOver, std::uint32_t voices) {
  std::fill(out, out + 2 * frames, 0.0f);
  std::uint32_t ended = 0;
  if (handedOver) *handedOver = 0;
  constexpr float kScale = 1.0f / 32768.0f;
  for (int i = 0; i < kMaxVoices; ++i) {
    if (!(voices & (1u << i))) continue;
    Voice& v = voices_[i];
    std::int64_t done = 0;
    // A second pass fills the rest after a hand-over: with 100 frames left and a buffer of 512,
    // the successor gets 412.
    while (v.playing) {
      const std::int64_t length = v.sound ? v.sound->Frames() : 0;
      const std::int64_t n = std::clamp<std::int64_t>(length - v.position, 0, frames - done);
      if (n > 0) {
        const std::int16_t* src = v.sound->samples.data() + v.position * 2;
        float* dst = out + done * 2;
        if (v.fadeLength <= 0 || v.fadeDone >= v.fadeLength) {
          const float scale = kScale * v.fadeTo;
          for (std::int64_t s = 0; s < n * 2; ++s) dst[s] += static_cast<float>(src[s]) * scale;
        } else {
          for (std::int64_t f = 0; f < n; ++f) {
            const float scale = kScale * v.LevelAt(v.fadeDone + f);
            dst[2 * f] += static_cast<float>(src[2 * f]) * scale;
            dst[2 * f + 1] += static_cast<float>(src[2 * f + 1]) * scale;
          }
        }
        v.position += n;
        // Counts on past fadeLength, so that a Rewind() after the fade's end still lands at the
        // right point in it.
        v.fadeDone += n;
        done += n;
      }
      if (v.position < length) break;  // the buffer is full
      // The successor takes over at the very next frame. The old sound waits in
      // `retired` for the GUI thread, so nothing is freed here; with one still
      // waiting, the play simply ends.
      if (v.next && !v.retired && v.armed && handedOver) {
        v.previous = v.sound.get();
        v.previousLength = length;
        v.retired = std::move(v.sound);
        v.sound = std::move(v.next);
        v.position = 0;
        *handedOver |= 1u << i;
        continue;
      }
      v.playing = false;
      if (v.armed) ended |= 1u << i;
      v.armed = false;
    }
  }
  const float gain = static_cast<float>(gain_);
  for (int s = 0; s < 2 * frames; ++s) out[s] = std::clamp(out[s] * gain, -1.0f, 1.0f);
  return ended;
}
