/*
 * Exercises the sound engine from its arithmetic up to real playback. The mixer tests call Mix
 * directly on float buffers, so each sample can be predicted, while the decoder tests write small
 * sound files and compare what is read back. The player tests share one temporary directory of
 * generated files, and each builds a fresh SoundSystem on the SDL driver named by the environment.
 * Playback ends reach the test thread as notifications, so these tests must run the Qt event loop
 * through WaitFor or Pump before counting reports. The last tests record to SDL's disk driver and
 * measure the written samples frame by frame.
 */
#include "base/app_error.h"
#include "base/shared_library.h"
#include "sound/decoder.h"
#include "sound/mixer.h"
#include "sound/audio_output.h"
#include "sound/media_player.h"
#include "sound/sound_system.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One 16-bit step as a float: sample 8192 becomes 0.25 and 16384 becomes 0.5, the levels most
// mixer tests expect.
constexpr float kLsb = 1.0f / 32768.0f;
// Exact sample values: libsndfile scales floats by 32767 when writing 16-bit.
constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

// QCoreApplication keeps references to argc and argv, so both are static and outlive it. The
// object is made at the first call and deliberately not deleted, which avoids tearing Qt down
// during static destruction.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "sound_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// Processes queued notifications until `done` or a hang guard of 5 s.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of zero. The short sleep leaves time for the audio thread.
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One more round after success delivers what is still queued, so a duplicate notification shows
  // up in the caller's counts.
  QCoreApplication::processEvents();
  return true;
}

// The condition is never true, so events are processed for the whole time. Tests use this to prove
// that no further notification arrives.
void Pump(int ms) {
  WaitFor([] { return false; }, ms);
}

// The frame count is the number of samples divided by the channels. A failed ASSERT returns from
// this helper only: the calling test is marked failed but runs on.
void WriteSound(const fs::path& file, int rate, int channels, const std::vector<float>& interleaved,
                int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels);
  sf_close(f);
}

// The same value goes to each channel of a frame. The integer arithmetic gives 44100 * 200 / 1000
// = 8820 frames for 200 ms, and the wave starts at exactly zero.
std::vector<float> Tone(int rate, int channels, int ms, double hz, double amplitude) {
  const int frames = rate * ms / 1000;
  std::vector<float> out;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

// Sounds hold interleaved stereo, hence two samples for each frame.
SoundPtr Constant(std::int64_t frames, std::int16_t value) {
  auto s = std::make_shared<Sound>();
  s->samples.assign(static_cast<std::size_t>(frames * 2), value);
  return s;
}

// The buffer is filled with -7, which lies outside the clipped range of -1 to 1, so a sample that
// Mix fails to write cannot pass for silence. Bit v of the returned mask stands for voice v.
std::vector<float> MixBuffer(Mixer& m, int frames, std::uint32_t* ended = nullptr) {
  std::vector<float> out(static_cast<std::size_t>(frames * 2), -7.0f);
  const std::uint32_t bits = m.Mix(out.data(), frames);
  if (ended) *ended = bits;
  return out;
}

// Stops at the first mismatch, so a wrong buffer gives one message instead of hundreds.
void ExpectAll(const std::vector<float>& buf, float value, const char* what) {
  for (std::size_t i = 0; i < buf.size(); ++i) {
    ASSERT_FLOAT_EQ(buf[i], value) << what << " at sample " << i;
  }
}

}  // namespace

// ---- The mix, without any audio device ----

TEST(SoundMixer, SecondClickReplacesTheFirstAtOnce) {
  Mixer m;
  m.SetSound(Mixer::kClickVoice, Constant(4096, 8192));  // 0.25
  m.Start(Mixer::kClickVoice, false);
  ExpectAll(MixBuffer(m, 256), 0.25f, "first click");

  // The first click still has 4096 - 256 = 3840 frames to go. A mix of both would give 0.75, so
  // 0.5 shows that the new sound took over the voice.
  m.SetSound(Mixer::kClickVoice, Constant(700, 16384));  // 0.5
  m.Start(Mixer::kClickVoice, false);
  ExpectAll(MixBuffer(m, 512), 0.5f, "second click alone");
  // The second click has 700 - 512 = 188 frames left: frames 0 to 187 are at 0.5 and the rest of
  // the buffer is silent.
  const auto tail = MixBuffer(m, 512);
  for (int f = 0; f < 512; ++f) {
    ASSERT_FLOAT_EQ(tail[2 * f], f < 700 - 512 ? 0.5f : 0.0f) << "frame " << f;
  }
  ExpectAll(MixBuffer(m, 512), 0.0f, "the first click does not come back");
}

TEST(SoundMixer, ArmedVoiceEndsAtItsLastFrameAndReportsOnce) {
  // The lengths sit on both sides of the 512-frame buffer edge, with an empty sound and one
  // spanning three buffers besides.
  for (const std::int64_t length : {0, 1, 511, 512, 513, 1500}) {
    SCOPED_TRACE(length);
    Mixer m;
    const int v = m.AddVoice();
    ASSERT_GT(v, Mixer::kClickVoice);
    auto sound = std::make_shared<Sound>();
    for (std::int64_t f = 0; f < length; ++f) {
      // No sample is zero, so a dropped frame cannot look like silence, and the opposite signs
      // reveal swapped channels.
      sound->samples.push_back(static_cast<std::int16_t>(100 + f % 1000));
      sound->samples.push_back(static_cast<std::int16_t>(-100 - f % 1000));
    }
    m.SetSound(v, sound);
    m.Start(v, true);

    std::vector<float> heard;
    int reports = 0, reportBuffer = -1;
    for (int b = 0; b < 5; ++b) {
      std::uint32_t ended = 0;
      const auto buf = MixBuffer(m, 512, &ended);
      heard.insert(heard.end(), buf.begin(), buf.end());
      if (ended & (1u << v)) {
        ++reports;
        reportBuffer = b;
      }
      // No voice but the armed one may show up in the mask.
      EXPECT_EQ(ended & ~(1u << v), 0u);
    }
    for (std::int64_t f = 0; f < 5 * 512; ++f) {
      const float l = f < length ? static_cast<float>(100 + f % 1000) * kLsb : 0.0f;
      ASSERT_FLOAT_EQ(heard[static_cast<std::size_t>(2 * f)], l) << "frame " << f;
      ASSERT_FLOAT_EQ(heard[static_cast<std::size_t>(2 * f + 1)], -l) << "frame " << f;
    }
    EXPECT_EQ(reports, 1);
    // The end belongs to the buffer that holds the last frame: length 512 reports in buffer 0, 513
    // in buffer 1 and 1500 in buffer 2. An empty sound has no last frame and reports in the first
    // buffer mixed.
    EXPECT_EQ(reportBuffer, length == 0 ? 0 : static_cast<int>((length - 1) / 512));
    EXPECT_EQ(m.Position(v), length);
    EXPECT_FALSE(m.IsPlaying(v));
  }
}

TEST(SoundMixer, StopReportsOnlyAnArmedPlayStillRunning) {
  Mixer m;
  const int v = m.AddVoice();
  m.SetSound(v, Constant(1000, 8192));
  m.Start(v, true);
  MixBuffer(m, 300);
  // Stop returns true when it cut an armed play short. The caller then owes the report, because
  // the mix will not give it.
  EXPECT_TRUE(m.Stop(v));
  EXPECT_FALSE(m.Stop(v)) << "a second stop has nothing left to report";
  EXPECT_EQ(m.Position(v), 300);
  ExpectAll(MixBuffer(m, 256), 0.0f, "stopped voice");
  EXPECT_EQ(m.Position(v), 300);

  m.Start(v, true);  // continues where it stopped
  std::uint32_t ended = 0;
  // Of 1000 frames 300 were mixed, so 700 remain: index 699 is the last one heard and index 700 is
  // silence.
  const auto rest = MixBuffer(m, 1024, &ended);
  EXPECT_FLOAT_EQ(rest[2 * 699], 0.25f);
  EXPECT_FLOAT_EQ(rest[2 * 700], 0.0f);
  EXPECT_EQ(ended, 1u << v);
  EXPECT_FALSE(m.Stop(v)) << "an ended play was reported by the mix already";

  // The voice stands at its end, so it has to be moved back before another play has anything left
  // to interrupt.
  m.Seek(v, 0);
  m.Start(v, false);
  MixBuffer(m, 10);
  EXPECT_FALSE(m.Stop(v)) << "an unarmed play reports nothing";
}

TEST(SoundMixer, GainScalesTheSumWhichIsClipped) {
  struct Case {
    std::int16_t a, b;  // the two voices' constant samples
    double gain;
    float expected;
  };
  // Amplitude 1 gives a line volume of 5957, a gain of about 0.0909. Amplitude 4 gives 23830,
  // which turns a 0.5 sample into about 0.1818.
  const double step = LineVolumeForAmplitude(1) / 65535.0;
  const Case cases[] = {
      {16384, 0, step, static_cast<float>(0.5 * step)},
      {16384, 0, LineVolumeForAmplitude(4) / 65535.0, static_cast<float>(0.5 * 23830 / 65535.0)},
      {16384, 0, LineVolumeForAmplitude(11) / 65535.0, 0.5f},
      {24576, 24576, 1.0, 1.0f},     // 0.75 + 0.75 clips
      {-24576, -24576, 1.0, -1.0f},  // and so does the negative side
      {24576, 24576, 0.5, 0.75f},    // gain before the clip
      {24576, 0, 0.0, 0.0f},         // muted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b << " at gain " << c.gain);
    Mixer m;
    const int v = m.AddVoice();
    // Both sounds are longer than the 512 frames measured, so neither ends inside the buffer and
    // one expected value fits all of it. In the row with gain 0.5 the sum 1.5 becomes 0.75;
    // clipping before the gain would give 0.5.
    m.SetSound(Mixer::kClickVoice, Constant(600, c.a));
    m.SetSound(v, Constant(600, c.b));
    m.Start(Mixer::kClickVoice, false);
    m.Start(v, false);
    m.SetGain(c.gain);
    ExpectAll(MixBuffer(m, 512), c.expected, "mix");
  }
}

TEST(SoundMixer, SuccessorStartsAtTheFrameAfterTheEndInTheSameBuffer) {
  Mixer m;
  const int v = m.AddVoice();
  // Frame i carries the value base + i on both channels, so each output sample tells which sound
  // and which frame it came from.
  auto ramp = [](std::int64_t frames, std::int16_t base) {
    auto s = std::make_shared<Sound>();
    for (std::int64_t i = 0; i < frames; ++i) s->samples.insert(s->samples.end(), 2, std::int16_t(base + i));
    return SoundPtr(s);
  };
  m.SetSound(v, ramp(700, 0));
  m.SetNext(v, ramp(1000, 2000));
  m.Start(v, true);
  std::vector<float> out(2 * 512 * 3);
  std::uint32_t handed = 0, ended = 0;
  for (int b = 0; b < 3; ++b) {
    std::uint32_t h = 0;
    // The end masks are gathered over all three buffers, so a false end in any of them is caught.
    // Hand-overs are returned separately through the third argument.
    ended |= m.Mix(out.data() + 2 * 512 * b, 512, &h);
    handed |= h;
  }
  EXPECT_EQ(ended, 0u) << "a hand-over is no end";
  EXPECT_EQ(handed, 1u << v);
  for (int f = 0; f < 512 * 3; ++f) {
    // Frame 699 is the last of the first ramp and frame 700 must already be 2000, with no gap and
    // no repeat, although the seam falls 188 frames into the second buffer.
    const int want = f < 700 ? f : 2000 + (f - 700);
    ASSERT_FLOAT_EQ(out[2 * f], want / 32768.0f) << "frame " << f;
  }
  EXPECT_TRUE(m.IsPlaying(v));
  // The position counts in the new sound only: 1536 - 700 = 836.
  EXPECT_EQ(m.Position(v), 512 * 3 - 700);
  EXPECT_EQ(m.Length(v), 1000);
  // Takes back the sound that was played out. Until this is done the voice has no room to retire
  // another one, which the next steps rely on.
  ASSERT_NE(m.TakeRetired(v), nullptr);

  // With the previous sound still waiting to be taken back, the play just ends.
  m.Seek(v, 1000);
  // The voice is at its end, so the next mix hands over at once, and the 1000-frame sound now
  // waits to be taken back.
  m.SetNext(v, ramp(600, 0));
  std::uint32_t h = 0;
  EXPECT_EQ(m.Mix(out.data(), 512, &h), 0u);
  EXPECT_EQ(h, 1u << v);
  // Only 600 - 512 = 88 frames remain, so the end falls in this buffer, but the retired sound was
  // not taken and the successor is refused. Since h still holds the earlier bit, this also
  // requires Mix to clear it.
  m.SetNext(v, ramp(10, 0));
  const std::uint32_t e = m.Mix(out.data(), 512, &h);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(e, 1u << v);
  EXPECT_FALSE(m.IsPlaying(v));
}

TEST(SoundMixer, AVoiceFadesOverTheFramesItMixesAcrossAHandOverAndARewind) {
  Mixer m;
  const int v = m.AddVoice();
  // The mixes below add up to 1536 + 400 + 512 + 700 = 3148 frames, so these 4000 give a steady
  // 0.25 underneath to the end.
  m.SetSound(Mixer::kClickVoice, Constant(4000, 8192));  // another voice, never faded
  m.SetSound(v, Constant(700, 16384));
  m.SetNext(v, Constant(4000, 16384));
  m.Start(Mixer::kClickVoice, false);
  m.Start(v, true);
  // A fade over zero frames sets the level at once. The second call then climbs from 0 to 1 in
  // 1000 frames.
  m.FadeTo(v, 0.0f, 0);
  m.FadeTo(v, 1.0f, 1000);
  std::vector<float> out(2 * 512 * 3);
  std::uint32_t handed = 0;
  for (int b = 0; b < 3; ++b) {
    std::uint32_t h = 0;
    m.Mix(out.data() + 2 * 512 * b, 512, &h);
    handed |= h;
  }
  EXPECT_EQ(handed, 1u << v);
  for (int f = 0; f < 512 * 3; ++f) {
    // The hand-over at frame 700 must leave the level at 0.7 and let it climb on; a restart there
    // would drop it to 0. From frame 1000 it stays at 1.
    const float level = std::min(1.0f, f / 1000.0f);
    ASSERT_NEAR(out[2 * f], 0.25f + 0.5f * level, 1e-6) << "frame " << f;
    ASSERT_NEAR(out[2 * f + 1], out[2 * f], 1e-7);
  }
  // Taken back unheard: the position and the fade go back together.
  m.FadeTo(v, 0.0f, 800);
  // Half of the 800-frame fade is mixed, which leaves the level at 0.5.
  MixBuffer(m, 400);
  EXPECT_NEAR(m.Level(v), 0.5f, 1e-6);
  const std::int64_t at = m.Position(v);
  // Taking back 200 of those 400 frames leaves 200 of 800 faded, so the level is 1 - 0.25 = 0.75.
  m.Rewind(v, 200);
  EXPECT_EQ(m.Position(v), at - 200);
  EXPECT_NEAR(m.Level(v), 0.75f, 1e-6);
  // Stopped, nothing is mixed and the fade holds.
  m.Stop(v);
  MixBuffer(m, 512);
  EXPECT_NEAR(m.Level(v), 0.75f, 1e-6);
  m.Start(v, false);
  // 600 frames of the fade are left. After 400 of them the level is 0.75 - 0.5 = 0.25, and by
  // frame 650 only the other voice is heard.
  const std::vector<float> rest = MixBuffer(m, 700);
  EXPECT_NEAR(rest[2 * 400], 0.25f + 0.5f * 0.25f, 1e-5);
  EXPECT_NEAR(rest[2 * 650], 0.25f, 1e-6) << "faded out";
}

TEST(SoundMixer, HeardFrameReachesBackAcrossTheSeamWhileTheOldSoundStillSounds) {
  Mixer m;
  const int v = m.AddVoice();
  // Held here so that both sounds stay alive and the raw pointers in the results can be compared
  // with them.
  const SoundPtr first = Constant(700, 1), second = Constant(1000, 2);
  m.SetSound(v, first);
  m.SetNext(v, second);
  m.Start(v, true);
  std::vector<float> out(2 * 512);
  std::uint32_t h = 0;
  m.Mix(out.data(), 512, &h);
  m.Mix(out.data(), 512, &h);  // 324 frames into the second sound
  ASSERT_EQ(m.Position(v), 324);
  // The second argument is how many mixed frames are still waiting to be heard. With 324 mixed and
  // 500 waiting, the listener is at 324 - 500 = -176, before the start of the second sound.
  Mixer::Heard heard = m.HeardAt(v, 500);
  EXPECT_EQ(heard.sound, second.get());
  EXPECT_EQ(heard.frame, -176);
  EXPECT_EQ(heard.length, 1000);
  EXPECT_EQ(heard.previous, first.get()) << "the first sound's last 176 frames are still queued";
  EXPECT_EQ(heard.previousLength, 700);
  heard = m.HeardAt(v, 300);
  EXPECT_EQ(heard.frame, 24);
  EXPECT_EQ(heard.previous, nullptr) << "past the seam only the second sounds";
  // Only 324 + 700 = 1024 frames were mixed in all, so 2000 reaches back beyond the start of the
  // first sound.
  EXPECT_EQ(m.HeardAt(v, 2000).previous, nullptr) << "more than the first sound is silence before it";
  // A sound played to its end is still queued ahead of the next one opened.
  m.Seek(v, 1000);
  // Replacing a sound directly must remember the old one just as a hand-over does, since its last
  // frames may still be in the output queue.
  m.SetSound(v, Constant(300, 3));
  EXPECT_EQ(m.HeardAt(v, 10).previous, second.get());
  m.ForgetPrevious(v);
  EXPECT_EQ(m.HeardAt(v, 10).previous, nullptr) << "a flushed output holds nothing before";
}

TEST(SoundMixer, AmplitudeMapsToElevenEqualSteps) {
  EXPECT_EQ(LineVolumeForAmplitude(1), 5957);
  EXPECT_EQ(LineVolumeForAmplitude(4), 23830);
  EXPECT_EQ(LineVolumeForAmplitude(11), 65535);
  // The division truncates: 65535 / 11 is 5957 and 4 * 65535 / 11 is 23830. Step 11 gives 65535
  // exactly, so full volume loses nothing.
  for (int a = 1; a <= 11; ++a) EXPECT_EQ(LineVolumeForAmplitude(a), a * 65535 / 11);
}

// ---- Decoding ----

class SoundDecoder : public testing::Test {
 protected:
  fs::path Path(const char* name) const { return fs::path(dir_.path().toStdString()) / name; }
  // Each test has its own directory, removed together with the fixture.
  QTemporaryDir dir_;
};

TEST_F(SoundDecoder, ConvertsRateAndChannelsToTheEngineFormat) {
  // A ramp shows linear interpolation exactly; values are whole 16-bit steps.
  const int n = 1000;
  std::vector<float> ramp(n);
  for (int i = 0; i < n; ++i) ramp[i] = static_cast<float>(4 * i - 2000) * kLsb;

  WriteSound(Path("mono22k.wav"), 22050, 1, ramp, kFloatWav);
  const SoundPtr mono = DecodeSoundFile(Path("mono22k.wav"), 44100, "mono22k.wav");
  // Going from 22050 to 44100 doubles the number of frames.
  ASSERT_EQ(mono->Frames(), 2 * n);
  for (int i = 0; i < 2 * n; ++i) {
    // Source slope 4 steps a frame: 2 per output frame; the last frame holds.
    const float expected = i / 2 + 1 < n ? static_cast<float>(2 * i - 2000) * kLsb : ramp[n - 1];
    ASSERT_NEAR(mono->samples[2 * i] * kLsb, expected, kLsb) << "frame " << i;
    ASSERT_EQ(mono->samples[2 * i], mono->samples[2 * i + 1]) << "mono is duplicated, frame " << i;
  }

  std::vector<float> quad;
  for (int i = 0; i < n; ++i) {
    // Even channels fold to the left and odd ones to the right, each as an average: (0.5 + 0.25) /
    // 2 = 0.375 and (-0.25 + 0.75) / 2 = 0.25.
    for (float v : {0.5f, -0.25f, 0.25f, 0.75f}) quad.push_back(v);
  }
  WriteSound(Path("quad.wav"), 44100, 4, quad, kFloatWav);
  const SoundPtr folded = DecodeSoundFile(Path("quad.wav"), 44100, "quad.wav");
  ASSERT_EQ(folded->Frames(), n);
  EXPECT_NEAR(folded->samples[0] * kLsb, (0.5 + 0.25) / 2, kLsb);
  EXPECT_NEAR(folded->samples[1] * kLsb, (-0.25 + 0.75) / 2, kLsb);

  WriteSound(Path("48k.wav"), 48000, 2, Tone(48000, 2, 250, 440, 0.5));
  // 250 ms at 48000 is 12000 frames, and 12000 * 44100 / 48000 = 11025.
  EXPECT_EQ(DecodeSoundFile(Path("48k.wav"), 44100, "48k.wav")->Frames(), 11025);
}

TEST_F(SoundDecoder, TruncatedDataPlaysAsFarAsItReads) {
  WriteSound(Path("cut.wav"), 44100, 2, Tone(44100, 2, 100, 440, 0.5));
  const auto size = fs::file_size(Path("cut.wav"));
  // The header still announces all 4410 frames, so the decoder has to go by what it can read,
  // which is 2410.
  fs::resize_file(Path("cut.wav"), size - 4 * 2000);  // 2000 stereo 16-bit frames gone
  EXPECT_EQ(DecodeSoundFile(Path("cut.wav"), 44100, "cut.wav")->Frames(), 4410 - 2000);
}

TEST_F(SoundDecoder, UnreadableFilesThrowTheirReason) {
  std::ofstream(Path("corrupt.wav")) << "RIFF....WAVEfmt this is not a sound";
  std::ofstream(Path("empty.wav")).flush();
  struct Case {
    const char* name;
    const char* reason;  // part of libsndfile's text, or "" for any
  };
  for (const Case& c : {Case{"missing.wav", "No such file"}, Case{"corrupt.wav", ""},
                        Case{"empty.wav", ""}}) {
    SCOPED_TRACE(c.name);
    const std::string prefix = std::string("Cannot open \"") + c.name + "\": ";
    try {
      DecodeSoundFile(Path(c.name), 44100, c.name);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      const std::string what = e.what();
      // A reverse search limited to position 0 tests whether the text starts with the prefix. The
      // size check below then demands at least four more characters, so an empty reason fails.
      EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
      EXPECT_GT(what.size(), prefix.size() + 3) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

// ---- Players and clicks on the real output (SDL's dummy driver in tests) ----

class SoundPlayers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The last argument keeps a driver already chosen outside the tests. From here on the variable
    // is set, which lets later tests copy its value without a null check.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    App();
    // One directory serves the whole suite, so the sounds are written once and files added by a
    // test stay until the suite ends.
    dir_ = new QTemporaryDir;
    WriteSound(File("tone200.wav"), 44100, 2, Tone(44100, 2, 200, 440, 0.5));
    WriteSound(File("mono22k.wav"), 22050, 1, Tone(22050, 1, 100, 440, 0.5));
    WriteSound(File("short30.wav"), 44100, 2, Tone(44100, 2, 30, 880, 0.5));
    std::ofstream(File("corrupt.wav")) << "RIFF junk that is no sound";
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path File(const char* name) { return fs::path(dir_->path().toStdString()) / name; }
  static QString Name(const char* name) { return QString::fromStdString(File(name).string()); }

  void SetUp() override {
    sound_ = std::make_unique<SoundSystem>([this] { ++alerts_; });
  }

  // Records Position() and Length() (-1 when closed) as each Notify arrives.
  struct Report {
    qint64 position, length;
    // Positions are in milliseconds, and one short of the length still counts as the end. A closed
    // player records length -1 and so counts as cut short.
    bool Finished() const { return length >= 0 && position >= length - 1; }
  };
  std::unique_ptr<MediaPlayer> NewPlayer(std::vector<Report>& reports) {
    auto p = std::make_unique<MediaPlayer>(*sound_);
    MediaPlayer* raw = p.get();
    // The values are read when the notification is delivered. The vector must outlive the player,
    // so tests declare it first.
    QObject::connect(raw, &MediaPlayer::Notify, raw, [raw, &reports] {
      reports.push_back({raw->Position(), raw->IsOpen() ? raw->Length() : -1});
    });
    return p;
  }
  static void OpenFile(MediaPlayer& p, const char* name) {
    p.SetFileName(Name(name));
    p.Open();
  }

  // The sound system from here on writes what it mixes to `raw`.
  void RecordToDisk(const fs::path& raw) {
    // The old system goes before the environment changes, so the new one opens its device with the
    // new settings.
    sound_.reset();
    // Copied into a string, because the pointer from getenv may not survive the setenv below.
    const std::string saved = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    sound_ = std::make_unique<SoundSystem>([] {});
    sound_->Output().EnsureOpen();  // the driver is read when the device opens
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");
  }

  static QTemporaryDir* dir_;
  int alerts_ = 0;
  // Declared after the alert counter and therefore destroyed before it, as the callback refers to
  // that counter. Players made in a test body are gone by then.
  std::unique_ptr<SoundSystem> sound_;
};
QTemporaryDir* SoundPlayers::dir_ = nullptr;

TEST_F(SoundPlayers, RunsOnTheDriverChosenByTheEnvironment) {
  EXPECT_EQ(sound_->DriverName(), QString::fromUtf8(std::getenv("SDL_AUDIODRIVER")));
  EXPECT_EQ(sound_->SampleRate(), 44100);
  EXPECT_EQ(sound_->BufferFrames(), 512);
}

TEST_F(SoundPlayers, UnknownDriverFallsBackToDummyAndStillReportsEnds) {
  sound_.reset();
  const std::string saved = std::getenv("SDL_AUDIODRIVER");
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  sound_ = std::make_unique<SoundSystem>([] {});
  // Opens the device while the unknown name is still in the environment. The line after it
  // restores the name for the tests that follow.
  sound_->Output().EnsureOpen();
  setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_EQ(sound_->DriverName(), "dummy");

  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "short30.wav");
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
  EXPECT_TRUE(reports[0].Finished());
}

TEST_F(SoundPlayers, QuietOutputRestsAndTheNextSoundWakesIt) {
  // A second of silence, then the rest; a loaded machine may take a while longer.
  EXPECT_TRUE(WaitFor([&] { return sound_->Output().Resting(); }, 10000)) << "a silent second pauses the device";
  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "short30.wav");
  p->Play();
  // Checked with no wait in between: Play itself must wake the device, not some later event.
  EXPECT_FALSE(sound_->Output().Resting());
  ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
  EXPECT_TRUE(reports[0].Finished());
  sound_->PlayClick(File("short30.wav"));
  EXPECT_FALSE(sound_->Output().Resting());
  EXPECT_TRUE(WaitFor([&] { return sound_->Output().Resting(); }, 10000));
}

TEST_F(SoundPlayers, SoundLibraryLoadsAtTheFirstSoundNotBefore) {
  const auto loaded = [] {
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so asking does
    // not load it. A handle obtained this way adds a reference, which dlclose gives back.
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (sdl) ::dlclose(sdl);
    return sdl != nullptr;
  };
  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "short30.wav");
  sound_->SetLineVolume(0, 0, 65535, 65535, 0);
  // Holds only as long as nothing else in the process has brought the library in.
  EXPECT_FALSE(loaded()) << "made, opened and set up: nothing played yet";
  EXPECT_TRUE(sound_->Output().Resting());
  p->Play();
  EXPECT_TRUE(loaded());
  EXPECT_FALSE(sound_->Output().Resting());
  ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
  EXPECT_TRUE(reports[0].Finished());
}

// Run by the `sound_without_libraries` test, whose library path holds broken
// copies of the sound libraries: the players still open, play silently and end
// when their sound would have, and the missing library is named once.
TEST_F(SoundPlayers, WithoutSoundLibrariesPlaysSilentlyEndsOnTimeAndSaysSoOnce) {
  if (!std::getenv("ORV_BROKEN_SOUND_LIBRARIES")) GTEST_SKIP() << "needs the broken libraries' path";
  sound_.reset();
  setenv("SDL_AUDIODRIVER", "", 1);  // the sound server first, then SDL: neither loads
  std::vector<QString> said;
  sound_ = std::make_unique<SoundSystem>([] {}, [&said](const QString& text) { said.push_back(text); });
  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "tone200.wav");
  QElapsedTimer played;
  played.start();
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
  // The tone lasts 200 ms; 20 ms are allowed for timing.
  EXPECT_GE(played.elapsed(), 180) << "ended before its sound would have";
  EXPECT_TRUE(reports[0].Finished());
  EXPECT_EQ(sound_->DriverName(), "none");
  ASSERT_TRUE(WaitFor([&] { return !said.empty(); }, 2000));
  EXPECT_TRUE(said[0].contains("libSDL2-2.0.so.0")) << said[0].toStdString();

  p->Play();
  sound_->PlayClick(File("short30.wav"));
  ASSERT_TRUE(WaitFor([&] { return reports.size() == 2; }));
  EXPECT_TRUE(reports[1].Finished());
  // Gives a repeated message time to arrive before the count is checked.
  Pump(300);
  EXPECT_EQ(said.size(), 1u) << "said once, not at every sound";
}

TEST(SharedLibraries, WhatIsMissingIsNamed) {
  try {
    OpenSharedLibrary("libno-such-library.so.7");
    ADD_FAILURE() << "opened";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("libno-such-library.so.7"), std::string::npos) << e.what();
  }
  // A library that does load separates a failed symbol lookup from a failed load.
  void* c = OpenSharedLibrary("libc.so.6");
  EXPECT_NE(SharedLibrarySymbol(c, "libc.so.6", "strlen"), nullptr);
  try {
    SharedLibrarySymbol(c, "libc.so.6", "no_such_function_here");
    ADD_FAILURE() << "found";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_function_here"), std::string::npos) << e.what();
  }
}

TEST_F(SoundPlayers, SetLineVolumeDrivesTheMasterGainOfLineZeroOnly) {
  const int v4 = LineVolumeForAmplitude(4);
  sound_->SetLineVolume(0, 0, v4, v4, 0);
  EXPECT_DOUBLE_EQ(sound_->MasterGain(), 23830 / 65535.0);
  // A non-zero value in either of the first two arguments addresses another line and must leave
  // the gain as it was.
  sound_->SetLineVolume(1, 0, 65535, 65535, 0);
  sound_->SetLineVolume(0, 1, 65535, 65535, 0);
  EXPECT_DOUBLE_EQ(sound_->MasterGain(), 23830 / 65535.0) << "other lines do not exist";
  // The last argument mutes, even at full volume.
  sound_->SetLineVolume(0, 0, 65535, 65535, 1);
  EXPECT_EQ(sound_->MasterGain(), 0.0) << "mute";
  sound_->SetLineVolume(0, 0, 65535, 0, 0);
  EXPECT_EQ(sound_->MasterGain(), 1.0) << "the left volume rules";
}

TEST_F(SoundPlayers, PlayToTheEndNotifiesOnceAndTheNextPlayRewinds) {
  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "tone200.wav");
  EXPECT_EQ(p->Length(), 200);
  EXPECT_EQ(p->Position(), 0);
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
  EXPECT_TRUE(reports[0].Finished()) << reports[0].position << " of " << reports[0].length;
  EXPECT_EQ(p->Position(), 200);
  // A second notification for the same end would arrive in this time.
  Pump(100);
  EXPECT_EQ(reports.size(), 1u);

  p->Play();
  EXPECT_LT(p->Position(), p->Length() - 1) << "a play at the end starts from the beginning";
  ASSERT_TRUE(WaitFor([&] { return reports.size() == 2; }));
  EXPECT_TRUE(reports[1].Finished());
}

TEST_F(SoundPlayers, StopNotifiesOnceShortOfTheEndAndKeepsThePosition) {
  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "tone200.wav");
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return p->Position() >= 40; }));
  p->Stop();
  // Read after Stop, when the position has settled. The report delivered later must show the same
  // value.
  const qint64 stoppedAt = p->Position();
  ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
  EXPECT_FALSE(reports[0].Finished());
  EXPECT_EQ(reports[0].position, stoppedAt);
  Pump(250);  // longer than the rest of the file
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(p->Position(), stoppedAt);

  p->Play();  // goes on from there
  EXPECT_GE(p->Position(), stoppedAt);
  ASSERT_TRUE(WaitFor([&] { return reports.size() == 2; }));
  EXPECT_TRUE(reports[1].Finished());
}

TEST_F(SoundPlayers, EveryInterruptionNotifiesOnceAsCutShort) {
  struct Case {
    const char* name;
    std::function<void(MediaPlayer&)> command;
    bool playsOn;  // a new armed play continues and reports its own end
  };
  // Play is the one command here that leaves an armed play running, so it yields a cut report and
  // then a finished one.
  const Case cases[] = {
      {"Stop", [](MediaPlayer& p) { p.Stop(); }, false},
      {"Pause", [](MediaPlayer& p) { p.Pause(); }, false},
      {"PauseOnly", [](MediaPlayer& p) { p.PauseOnly(); }, false},
      {"Play", [](MediaPlayer& p) { p.Play(); }, true},
      {"Open", [](MediaPlayer& p) { p.Open(); }, false},
      {"Close", [](MediaPlayer& p) { p.Close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Report> reports;
    auto p = NewPlayer(reports);
    OpenFile(*p, "tone200.wav");
    p->Play();
    ASSERT_TRUE(WaitFor([&] { return p->Position() >= 20; }));
    c.command(*p);
    ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
    EXPECT_FALSE(reports[0].Finished());
    if (c.playsOn) {
      ASSERT_TRUE(WaitFor([&] { return reports.size() == 2; }));
      EXPECT_TRUE(reports[1].Finished());
    }
    // Longer than the 200 ms tone, so an end wrongly reported for the interrupted play would still
    // be counted.
    Pump(250);
    EXPECT_EQ(reports.size(), c.playsOn ? 2u : 1u);
  }
}

TEST_F(SoundPlayers, PauseTogglesAndResumeReportsTheEnd) {
  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "tone200.wav");
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return p->Position() >= 30; }));
  p->PauseOnly();
  p->PauseOnly();  // a paused player stays paused
  const qint64 pausedAt = p->Position();
  Pump(100);
  EXPECT_EQ(p->Position(), pausedAt);
  // The second PauseOnly found nothing running and so added no report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].Finished());

  p->Pause();  // resumes
  ASSERT_TRUE(WaitFor([&] { return reports.size() == 2; }));
  EXPECT_TRUE(reports[1].Finished());

  p->Pause();  // nothing is playing: nothing to pause, and the next Pause does not start it
  p->Pause();
  Pump(50);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(p->Position(), p->Length());
}

TEST_F(SoundPlayers, NotifyHandlerChainsTheNextFile) {
  auto p = std::make_unique<MediaPlayer>(*sound_);
  const char* files[] = {"tone200.wav", "mono22k.wav", "short30.wav"};
  std::vector<qint64> lengths;
  int next = 1, finished = 0, cut = 0;
  QObject::connect(p.get(), &MediaPlayer::Notify, p.get(), [&] {
    // Opening the next file inside the handler must not produce a cut report, because the play
    // before it has already ended.
    if (p->Position() < p->Length() - 1) {
      ++cut;
      return;
    }
    ++finished;
    // The third end opens nothing, which stops the chain with finished at 3.
    if (next < 3) {
      OpenFile(*p, files[next++]);
      lengths.push_back(p->Length());
      p->Play();
    }
  });
  OpenFile(*p, files[0]);
  lengths.push_back(p->Length());
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return finished == 3; }));
  Pump(50);
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(cut, 0);
  EXPECT_EQ(lengths, (std::vector<qint64>{200, 100, 30}));
}

TEST_F(SoundPlayers, CommandsWithoutAnOpenFileThrow) {
  const std::pair<const char*, std::function<void(MediaPlayer&)>> commands[] = {
      {"Play", [](MediaPlayer& p) { p.Play(); }},
      {"Stop", [](MediaPlayer& p) { p.Stop(); }},
      {"Pause", [](MediaPlayer& p) { p.Pause(); }},
      {"PauseOnly", [](MediaPlayer& p) { p.PauseOnly(); }},
      {"Length", [](MediaPlayer& p) { p.Length(); }},
  };
  MediaPlayer never(*sound_);
  MediaPlayer closed(*sound_);
  OpenFile(closed, "tone200.wav");
  closed.Close();
  // A player that was never opened and one that was closed must behave alike. Position is the
  // exception among the queries: it returns 0 instead of throwing.
  for (MediaPlayer* p : {&never, &closed}) {
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(p->Position(), 0);
    for (const auto& [name, command] : commands) {
      SCOPED_TRACE(name);
      try {
        command(*p);
        ADD_FAILURE() << "no error";
      } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "No MCI device open");
      }
    }
  }
}

TEST_F(SoundPlayers, FailedOpenThrowsTheReasonAndLeavesNothingOpen) {
  for (const char* bad : {"missing.wav", "corrupt.wav"}) {
    SCOPED_TRACE(bad);
    std::vector<Report> reports;
    auto p = NewPlayer(reports);
    OpenFile(*p, "tone200.wav");
    // Setting the name leaves the open file alone; it is the failing Open that closes it.
    p->SetFileName(Name(bad));
    try {
      p->Open();
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      const std::string prefix = "Cannot open \"" + File(bad).string() + "\": ";
      EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
      EXPECT_GT(std::string(e.what()).size(), prefix.size() + 3) << e.what();
    }
    EXPECT_FALSE(p->IsOpen()) << "the old file was closed first";
    EXPECT_THROW(p->Play(), AppError);
  }
}

TEST_F(SoundPlayers, ClickOfAnUnplayableFileSoundsTheAlert) {
  sound_->PlayClick(File("short30.wav"));
  // Short files are decoded within PlayClick, so the alert count is checked without waiting.
  EXPECT_EQ(alerts_, 0);
  sound_->PlayClick(File("missing.wav"));
  EXPECT_EQ(alerts_, 1);
  sound_->PlayClick(File("corrupt.wav"));
  EXPECT_EQ(alerts_, 2);
}

TEST_F(SoundPlayers, LongClickDecodesAsideAndANewerClickWins) {
  // Over a megabyte: the welcome music's road, decoded on a worker thread.
  WriteSound(File("long.wav"), 44100, 2, Tone(44100, 2, 8000, 330, 0.3));
  // 8 s of 16-bit stereo take 352800 * 4 = 1411200 bytes of samples, above the 1048576 that this
  // test needs.
  ASSERT_GT(fs::file_size(File("long.wav")), 1u << 20);
  const auto clickLength = [&] {
    // The click voice belongs to the output's mixer and is read through WithMixer. The length
    // changes only once the decoded sound is installed, which makes it a sign of which click won.
    return sound_->Output().WithMixer([](const Mixer& m) { return m.Length(Mixer::kClickVoice); });
  };
  sound_->PlayClick(File("long.wav"));
  EXPECT_TRUE(WaitFor([&] { return clickLength() == 8 * 44100; }, 5000)) << "the long click plays once decoded";

  sound_->PlayClick(File("long.wav"));
  sound_->PlayClick(File("short30.wav"));  // before the long one is ready
  const std::int64_t shortFrames = clickLength();
  EXPECT_LT(shortFrames, 44100);
  // Leaves the older decode time to finish, since its late result is what must be discarded.
  Pump(1500);
  EXPECT_EQ(clickLength(), shortFrames) << "the older decode, finished later, must not take over";

  // A long file that breaks sounds the alert, as a short one does.
  fs::copy_file(File("long.wav"), File("long_cut.wav"));
  // At 2097152 bytes the file stays above the megabyte mark and so is still decoded on the worker.
  fs::resize_file(File("long_cut.wav"), 1u << 21);
  {
    // Opening for both reading and writing keeps the contents, so only the first 12 bytes are
    // replaced. The enclosing block closes the stream, and so flushes it, before the click is
    // played.
    std::ofstream header(File("long_cut.wav"), std::ios::in | std::ios::out | std::ios::binary);
    header.write("JUNKJUNKJUNK", 12);
  }
  sound_->PlayClick(File("long_cut.wav"));
  EXPECT_TRUE(WaitFor([&] { return alerts_ == 1; }, 5000));
}

TEST_F(SoundPlayers, DeletedPlayerGetsNothing) {
  int heard = 0;
  // This receiver outlives all three players, so a stray notification would be counted rather than
  // lost along with its receiver.
  QObject listener;
  const auto listen = [&](MediaPlayer& p) {
    QObject::connect(&p, &MediaPlayer::Notify, &listener, [&] { ++heard; });
  };

  // A report queued by Stop, then the player goes.
  auto stopped = std::make_unique<MediaPlayer>(*sound_);
  listen(*stopped);
  OpenFile(*stopped, "tone200.wav");
  stopped->Play();
  // No events are processed between Stop and the deletion, so the report is still pending when the
  // player goes.
  stopped->Stop();
  stopped.reset();

  // A report queued by the audio thread at the end, not yet delivered.
  auto ended = std::make_unique<MediaPlayer>(*sound_);
  listen(*ended);
  OpenFile(*ended, "short30.wav");
  ended->Play();
  // A plain sleep instead of Pump: the 30 ms sound ends meanwhile, but its report must stay
  // undelivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ended.reset();

  // Deleted while playing: the audio thread must not report to it.
  auto playing = std::make_unique<MediaPlayer>(*sound_);
  listen(*playing);
  OpenFile(*playing, "short30.wav");
  playing->Play();
  playing.reset();

  // Long enough for the 30 ms sound of the last player to have ended, had it played on.
  Pump(150);
  EXPECT_EQ(heard, 0);
}

// The disk driver writes what the mixer produced: the tone, at the master gain.
TEST_F(SoundPlayers, DiskDriverRecordsTheMixedTone) {
  const fs::path raw = File("out.raw");
  RecordToDisk(raw);
  ASSERT_EQ(sound_->DriverName(), "disk");

  const int v = LineVolumeForAmplitude(4);
  sound_->SetLineVolume(0, 0, v, v, 0);
  std::vector<Report> reports;
  auto p = NewPlayer(reports);
  OpenFile(*p, "tone200.wav");
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return !reports.empty(); }));
  // The player refers to the sound system and has to go first.
  p.reset();
  sound_.reset();  // closes the file

  std::ifstream in(raw, std::ios::binary);
  std::vector<float> out;
  float x;
  while (in.read(reinterpret_cast<char*>(&x), sizeof x)) out.push_back(x);
  ASSERT_EQ(out.size() % 2, 0u);
  // Starting values for an empty range: if nothing is louder than the threshold, first stays above
  // last and the assertion below fails.
  std::size_t first = out.size(), last = 0;
  float peak = 0;
  for (std::size_t f = 0; f < out.size() / 2; ++f) {
    ASSERT_EQ(out[2 * f], out[2 * f + 1]) << "frame " << f;
    if (std::abs(out[2 * f]) > 1e-4f) {
      first = std::min(first, f);
      last = f;
    }
    peak = std::max(peak, std::abs(out[2 * f]));
  }
  ASSERT_LT(first, last);
  // 200 ms at 44100 are 8820 frames. The sine starts at zero, below the threshold, so a few frames
  // at the edges may be missing.
  EXPECT_NEAR(static_cast<double>(last - first + 1), 8820, 3);
  EXPECT_NEAR(peak, 0.5 * 23830 / 65535.0, 2e-3);
  int crossings = 0;
  // A sine changes sign twice a period, so 440 Hz for 0.2 s gives 176 changes. A lost or repeated
  // buffer would shift the count or the length.
  for (std::size_t f = first + 1; f <= last; ++f) crossings += (out[2 * f - 2] < 0) != (out[2 * f] < 0);
  EXPECT_NEAR(crossings, 2 * 440 * 0.2, 3);
}

// A pulse train made of files that each start with a beat: played back to back
// through the end-of-play loop, the beats must keep their spacing across the seams.
TEST_F(SoundPlayers, SuccessorKeepsTheBeatAcrossFileEnds) {
  const fs::path raw = File("chain.raw");
  RecordToDisk(raw);
  ASSERT_EQ(sound_->DriverName(), "disk");

  // 0.25 s with a one-sample beat at its start and in its middle: 4 beats a second.
  constexpr int kFrames = 11025;
  std::vector<float> beat(kFrames, 0.0f);
  beat[0] = beat[kFrames / 2] = 0.5f;
  WriteSound(File("beat.wav"), 44100, 1, beat);
  auto p = std::make_unique<MediaPlayer>(*sound_);
  int ends = 0, cut = 0;
  // The last file has no successor: the loop ends with it.
  p->SetSuccessor([&] { return ends < 5 ? Name("beat.wav") : QString(); });
  QObject::connect(p.get(), &MediaPlayer::Notify, p.get(), [&] {
    if (p->Position() < p->Length() - 1) {
      ++cut;
      return;
    }
    if (++ends == 6) return;  // the sixth end opens nothing: the train stops
    // The usual end-of-play sequence runs although the successor may already be sounding. Stop,
    // Open and Play must then take over that play without restarting it, or the beats would shift.
    p->Stop();
    p->SetFileName(Name("beat.wav"));
    p->Open();
    p->Play();
  });
  p->SetFileName(Name("beat.wav"));
  p->Open();
  p->Play();
  ASSERT_TRUE(WaitFor([&] { return ends == 6; }, 8000));
  Pump(100);
  EXPECT_FALSE(p->Position() < p->Length() - 1) << "the old file stays at its end";
  p.reset();
  sound_.reset();

  std::ifstream in(raw, std::ios::binary);
  std::vector<float> out;
  float x;
  while (in.read(reinterpret_cast<char*>(&x), sizeof x)) out.push_back(x);
  std::vector<std::size_t> beats;
  // Looks at the left channel only. Samples between beats are zero, so a low threshold finds each
  // one-sample beat exactly once.
  for (std::size_t f = 0; f < out.size() / 2; ++f)
    if (out[2 * f] > 0.1f) beats.push_back(f);
  ASSERT_EQ(beats.size(), 12u) << "six files of two beats, nothing after the last";
  // Odd i is the gap within a file, 5512 frames; even i crosses a seam and adds the odd frame,
  // 5513. No tolerance is given, so a single lost or extra frame fails.
  for (std::size_t i = 1; i < beats.size(); ++i)
    EXPECT_EQ(beats[i] - beats[i - 1], std::size_t(kFrames / 2 + (i % 2 == 0 ? kFrames % 2 : 0))) << "beat " << i;
  EXPECT_EQ(cut, 0);
}
