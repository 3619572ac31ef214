// The phase probe's arithmetic on made-up recordings and grab series whose
// beats, lamp-ons and delays are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "e2e/phase_analysis.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Beats as the type-1 pulse files hold them: a 6 ms ring with a 1 ms rise,
// at round(k * 88200 / n) within each 2 s file, files of `rates` back to back.
struct Train {
  std::vector<float> stereo;
  std::vector<int64_t> beats;
};

// `peak` as the files' 0.45 scaled by the amplitude setting (1/11 .. 11/11).
Train MakeTrain(const std::vector<int>& rates, double peak, int leadIn) {
  Train t;
  t.stereo.assign(size_t(leadIn + phase::kFileFrames * int(rates.size())) * 2, 0.0f);
  const int len = 265, rise = 44;
  std::vector<double> click(len);
  for (int i = 0; i < len; ++i) {
    const double s = i / double(phase::kRate);
    click[size_t(i)] = std::sin(2 * kPi * 1300 * s) * std::exp(-s / 0.0016) +
                       0.5 * std::sin(2 * kPi * 2700 * s) * std::exp(-s / 0.0009);
    if (i < rise) click[size_t(i)] *= 0.5 * (1 - std::cos(kPi * i / rise));
  }
  const double top = std::abs(*std::max_element(click.begin(), click.end(), [](double a, double b) {
    return std::abs(a) < std::abs(b);
  }));
  for (size_t file = 0; file < rates.size(); ++file) {
    const int n = rates[file];
    for (int k = 0; k < n; ++k) {
      const int64_t at = leadIn + int64_t(file) * phase::kFileFrames + (2LL * k * phase::kFileFrames + n) / (2LL * n);
      t.beats.push_back(at);
      for (int i = 0; i < len; ++i)
        t.stereo[size_t(at + i) * 2] = t.stereo[size_t(at + i) * 2 + 1] = float(peak / top * click[size_t(i)]);
    }
  }
  return t;
}

std::vector<int64_t> Detect(const Train& t, size_t from = 0) {
  phase::OnsetDetector d;
  std::vector<int64_t> onsets;
  for (size_t f = from; f < t.stereo.size() / 2; f += 256) {
    const size_t n = std::min<size_t>(256, t.stereo.size() / 2 - f);
    d.Feed(t.stereo.data() + f * 2, n, 2, onsets);
  }
  for (int64_t& o : onsets) o += int64_t(from);
  return onsets;
}

TEST(PhaseOnsets, EveryBeatOnceAtItsStartAtAnyLoudnessAndAcrossRateSteps) {
  for (double peak : {0.45 / 11, 0.45 * 4 / 11, 0.45}) {
    SCOPED_TRACE(peak);
    const Train t = MakeTrain({29, 29, 30, 15, 3}, peak, 4000);
    const std::vector<int64_t> onsets = Detect(t);
    // The first beat sets the level and is not counted.
    ASSERT_EQ(onsets.size(), t.beats.size() - 1);
    for (size_t i = 0; i < onsets.size(); ++i) {
      EXPECT_GE(onsets[i], t.beats[i + 1]);
      EXPECT_LE(onsets[i], t.beats[i + 1] + 30) << "beat " << i + 1;  // within its first 0.7 ms
      EXPECT_EQ(onsets[i] - t.beats[i + 1], onsets[0] - t.beats[1]) << "beat " << i + 1;
    }
    for (size_t i = 1; i < onsets.size(); ++i) EXPECT_TRUE(phase::IsBeatInterval(onsets[i] - onsets[i - 1]));
  }
}

TEST(PhaseOnsets, ARecordingThatStartsInsideABeatSkipsItAndSilenceGivesNone) {
  const Train t = MakeTrain({29}, 0.16, 0);
  const std::vector<int64_t> onsets = Detect(t, 100);
  // The rest of the cut beat sets the level; the next is the first counted.
  ASSERT_EQ(onsets.size(), t.beats.size() - 1);
  EXPECT_GE(onsets.front(), t.beats[1]);
  EXPECT_LE(onsets.front(), t.beats[1] + 30);

  std::vector<float> quiet(44100 * 2, 0.001f);
  phase::OnsetDetector d;
  std::vector<int64_t> none;
  d.Feed(quiet.data(), 44100, 2, none);
  EXPECT_TRUE(none.empty());
  // A missed beat leaves a gap that no pulse file holds.
  EXPECT_FALSE(phase::IsBeatInterval(2 * 3041));
}

TEST(PhaseDating, ReadsLateByTheirWakeUpStillDateEachBeatWithinAFractionOfAMillisecond) {
  std::mt19937 rng(7);
  std::exponential_distribution<double> wakeUp(1 / 1.5e6);  // ns, mean 1.5 ms
  const int64_t origin = 5'000'000'000;
  std::vector<phase::Read> reads;
  for (int64_t end = 256; end < 30 * phase::kRate; end += 256) {
    double late = wakeUp(rng);
    if (end % (256 * 500) == 0) late += 40e6;  // a stall now and then
    reads.push_back({end, origin + int64_t(end * 1e9 / phase::kRate + late)});
  }
  const std::vector<int64_t> frames = {1000, 441000, 1300000 - 5};
  const std::vector<int64_t> dated = phase::DateFrames(frames, reads);
  ASSERT_EQ(dated.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    const double truth = origin + frames[i] * 1e9 / phase::kRate;
    EXPECT_NEAR(double(dated[i]), truth + 1.5e6 * std::log(2.0), 0.5e6) << "frame " << frames[i];
  }
}

TEST(PhaseLamp, EachRiseDatedBetweenItsGrabsAndARedrawCaughtHalfwayIsOneEdge) {
  // A lamp lit from 10 ms in every 70 ms for 35 ms, grabbed every 2 ms with
  // each grab taking 0.5 ms; the grab after each rise sees it half drawn.
  std::vector<phase::Grab> grabs;
  std::vector<int64_t> truth;
  for (int k = 0; k < 20; ++k) truth.push_back(int64_t(10.3e6 + k * 70e6));
  for (int64_t t = 0; t < 1400'000'000; t += 2'000'000) {
    const int64_t mid = t + 250'000;
    bool lit = false, rising = false;
    for (int64_t on : truth) {
      lit |= mid >= on && mid < on + 35'000'000;
      rising |= mid >= on && mid < on + 2'000'000;
    }
    const double level = lit ? (rising ? 130.0 : 200.0) : 40.0;
    grabs.push_back({t, t + 500'000, level});
  }
  const phase::Edges e = phase::LampOns(grabs);
  EXPECT_NEAR(e.dark, 40, 1);
  EXPECT_NEAR(e.bright, 200, 1);
  ASSERT_EQ(e.onNs.size(), truth.size());
  for (size_t i = 0; i < truth.size(); ++i) {
    EXPECT_NEAR(double(e.onNs[i]), double(truth[i]), 1.01e6);
    EXPECT_NEAR(e.bracketMs[i], 2.0, 1e-9);
  }
}

// Beats at the periods given (ms, one per beat gap), from t = 1 s.
std::vector<int64_t> BeatsAt(const std::vector<double>& periodsMs) {
  std::vector<int64_t> ns{1'000'000'000};
  for (double p : periodsMs) ns.push_back(ns.back() + int64_t(p * 1e6));
  return ns;
}

std::vector<int64_t> FramesOf(const std::vector<int64_t>& ns) {
  std::vector<int64_t> f;
  for (int64_t t : ns) f.push_back(int64_t(std::llround((t - ns.front()) * double(phase::kRate) / 1e9)));
  return f;
}

TEST(PhaseCompare, LampsHeldToTheirBeatsGiveTheirDelayWithoutSlope) {
  struct Case {
    const char* name;
    std::vector<double> periodsMs;
    double delayMs, jitterMs;
    size_t loseEvery;  // lamp-ons never shown, 0 for none
  };
  std::vector<double> drifting;  // 2 s at each rate from 7.5 to 15 Hz
  for (int n = 15; n <= 30; ++n)
    for (int k = 0; k < n; ++k) drifting.push_back(2000.0 / n);
  const Case cases[] = {
      {"14.5 Hz, 8 ms late", std::vector<double>(435, 2000.0 / 29), 8, 3, 0},
      {"14.5 Hz, 4 ms early", std::vector<double>(435, 2000.0 / 29), -4, 1, 0},
      {"1.5 Hz, 12 ms late", std::vector<double>(45, 2000.0 / 3), 12, 5, 0},
      {"drifting rate, 10 ms late", drifting, 10, 4, 0},
      {"14.5 Hz, every 60th lamp-on lost", std::vector<double>(435, 2000.0 / 29), 6, 2, 60},
      {"drifting rate, every 40th lamp-on lost", drifting, 6, 2, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int64_t> beats = BeatsAt(c.periodsMs);
    std::vector<int64_t> lamps;
    size_t lost = 0;
    for (size_t i = 0; i < beats.size(); ++i) {
      if (c.loseEvery && i % c.loseEvery == c.loseEvery / 2) {
        ++lost;
        continue;
      }
      lamps.push_back(beats[i] + int64_t((c.delayMs + c.jitterMs * std::sin(double(i) * 1.7)) * 1e6));
    }
    const phase::Figures f = phase::Compare(FramesOf(beats), beats, lamps);
    EXPECT_EQ(f.paired, beats.size() - lost);
    EXPECT_EQ(f.unpairedBeats, lost);
    EXPECT_EQ(f.lostLampOns, lost);
    EXPECT_EQ(f.doubledBeats, 0u);
    EXPECT_EQ(f.wraps, 0u);
    EXPECT_NEAR(f.countRatio, 1 - double(lost) / double(beats.size()), 1e-9);
    EXPECT_NEAR(f.rateRatio, 1, 0.002);
    EXPECT_NEAR(f.medianMs, c.delayMs, c.jitterMs * 0.2);
    EXPECT_LE(f.p95Ms - f.p5Ms, 2 * c.jitterMs);
    EXPECT_LE(f.maxAbsMs, std::abs(c.delayMs) + c.jitterMs + 1e-6);
    EXPECT_NEAR(f.slopeMsPerMin, 0, 1);
    EXPECT_NEAR(f.residualMs, f.p95Ms - f.p5Ms, 0.5);
    for (double d : f.byTenthMs) EXPECT_NEAR(d, c.delayMs, c.jitterMs);
  }
}

TEST(PhaseCompare, OneLateFrameIsNoSlip) {
  // Lamps 5 ms after their beats, but for a stall under load: one lamp-on 21 ms
  // after its beat, the next 30 ms before its own (more than half a beat
  // apart), and two more early ones as they catch up.
  const std::vector<int64_t> beats = BeatsAt(std::vector<double>(435, 2000.0 / 29));
  std::vector<int64_t> lamps;
  for (size_t i = 0; i < beats.size(); ++i)
    lamps.push_back(beats[i] + int64_t(1e6 * (i == 200   ? 21
                                              : i == 201 ? -30
                                              : i == 202 ? -20
                                              : i == 203 ? -8
                                                         : 5)));
  const phase::Figures f = phase::Compare(FramesOf(beats), beats, lamps);
  EXPECT_EQ(f.paired, beats.size());
  EXPECT_EQ(f.wraps, 0u);
  EXPECT_NEAR(f.slopeMsPerMin, 0, 5);
}

TEST(PhaseCompare, LampOnsBeyondHalfABeatOfAnyBeatArePairedWithNone) {
  // The sound stops after 2 s and the lamp flashes twice more, 50 and 400 ms
  // after the last beat, and once 45 ms before the first.
  const std::vector<int64_t> beats = BeatsAt(std::vector<double>(29, 2000.0 / 29));
  std::vector<int64_t> lamps{beats.front() - 45'000'000};
  for (int64_t b : beats) lamps.push_back(b + 5'000'000);
  lamps.push_back(beats.back() + 50'000'000);
  lamps.push_back(beats.back() + 400'000'000);
  const phase::Figures f = phase::Compare(FramesOf(beats), beats, lamps);
  EXPECT_EQ(f.paired, beats.size());
  EXPECT_EQ(f.unpairedBeats, 0u);
  EXPECT_NEAR(f.maxMs, 5, 1e-3);
  // One lamp-on a beat where both were seen, though the lamps outlast the sound.
  EXPECT_NEAR(f.countRatio, 1, 1e-9);
}

TEST(PhaseCompare, ALampOnItsOwnTimerSlipsThroughTheBeatAndSaysHowFast) {
  // 14.5 Hz beats against a lamp toggled every round(500 / 14.5) = 34 ms.
  const std::vector<int64_t> beats = BeatsAt(std::vector<double>(870, 2000.0 / 29));
  std::vector<int64_t> lamps;
  for (int64_t t = beats.front() + 20'000'000; t < beats.back(); t += 68'000'000) lamps.push_back(t);
  const phase::Figures f = phase::Compare(FramesOf(beats), beats, lamps);
  EXPECT_NEAR(f.beatRateHz, 14.5, 0.001);
  EXPECT_NEAR(f.lampRateHz, 1000.0 / 68, 0.001);
  EXPECT_EQ(f.lostLampOns, 0u);
  EXPECT_NEAR(f.rateRatio, 2000.0 / 29 / 68, 0.001);
  EXPECT_GT(f.countRatio, 1.01);
  // Each lamp-on comes 0.97 ms earlier against its beat: 843 ms a minute.
  EXPECT_NEAR(f.slopeMsPerMin, -(2000.0 / 29 - 68) * 60000 / 68, 5);
  EXPECT_GE(f.wraps, 11u);
  EXPECT_LT(f.residualMs, 1);  // a steady slip, no jitter about it
  EXPECT_GT(f.p95Ms - f.p5Ms, 0.85 * 2000 / 29);
  EXPECT_GT(f.doubledBeats, 0u);
  EXPECT_LE(f.maxAbsMs, 1000.0 / 29);
}

}  // namespace
