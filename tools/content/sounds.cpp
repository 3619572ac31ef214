// Synthesised sounds: the welcome theme of the splash and the mechanical
// noises of the panels (click, push button, three bakelite tumblers).

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "generators.h"
#include "look.h"
#include "output.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

using Mono = std::vector<double>;

int Frames(double seconds) { return int(std::lround(seconds * kRate)); }

// Scales to the given peak (linear) and interleaves to stereo with a small
// difference between the sides when `width` > 0.
std::vector<float> Stereo(const Mono& left, const Mono& right, double peak) {
  double m = 1e-12;
  for (double v : left) m = std::max(m, std::abs(v));
  for (double v : right) m = std::max(m, std::abs(v));
  const double g = peak / m;
  std::vector<float> out(left.size() * 2);
  for (size_t i = 0; i < left.size(); ++i) {
    out[2 * i] = float(left[i] * g);
    out[2 * i + 1] = float(right[i] * g);
  }
  return out;
}

double Db(double db) { return std::pow(10.0, db / 20.0); }

// Short fades at both ends so a sound never starts or stops on a step.
void Edges(Mono& s, double inMs, double outMs) {
  const int a = Frames(inMs / 1000.0), b = Frames(outMs / 1000.0);
  for (int i = 0; i < a && i < int(s.size()); ++i) s[size_t(i)] *= double(i) / a;
  for (int i = 0; i < b && i < int(s.size()); ++i) s[s.size() - 1 - size_t(i)] *= double(i) / b;
}

// Two-pole resonator: rings at f with decay time tau (to 1/e) when struck.
class Resonator {
 public:
  Resonator(double f, double tau) {
    const double r = std::exp(-1.0 / (tau * kRate));
    a1_ = 2 * r * std::cos(2 * kPi * f / kRate);
    a2_ = -r * r;
    gain_ = (1 - r * r) * 0.5;
  }
  double operator()(double x) {
    const double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double a1_, a2_, gain_, y1_ = 0, y2_ = 0;
};

// A strike: a short burst of noise whose brightness falls off quickly.
Mono Strike(int frames, double ms, double bright, look::Rng& rng) {
  Mono s(size_t(frames), 0.0);
  const int n = Frames(ms / 1000.0);
  double lp = 0;
  for (int i = 0; i < n && i < frames; ++i) {
    const double env = std::exp(-double(i) / (n * 0.3));
    lp += bright * (rng.symmetric() - lp);
    s[size_t(i)] = lp * env;
  }
  return s;
}

void AddAt(Mono& dst, const Mono& src, int at, double gain) {
  for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[size_t(at) + i] += src[i] * gain;
}

// ---------------------------------------------------------------- clicks

std::vector<float> Click() {
  const int n = Frames(0.030);
  look::Rng rng(11);
  Mono s = Strike(n, 2.0, 0.55, rng);
  Resonator body(2300, 0.004), low(850, 0.007);
  for (int i = 0; i < n; ++i) {
    const double x = s[size_t(i)];
    s[size_t(i)] = 0.5 * x + body(x) * 6.0 + low(x) * 4.0;
  }
  Edges(s, 0.2, 4);
  return Stereo(s, s, Db(-12));
}

// A push button: the press (a dull knock) and, 34 ms later, the latch.
std::vector<float> Button() {
  const int n = Frames(0.080);
  look::Rng rng(12);
  Mono s(size_t(n), 0.0);
  Mono press = Strike(n, 3.0, 0.25, rng);
  Mono latch = Strike(n, 1.2, 0.7, rng);
  Resonator thunk(190, 0.012), plastic(1400, 0.006), spring(3300, 0.010);
  Mono a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) a[size_t(i)] = press[size_t(i)] * 0.4 + thunk(press[size_t(i)]) * 14 + plastic(press[size_t(i)]) * 5;
  for (int i = 0; i < n; ++i) b[size_t(i)] = latch[size_t(i)] * 0.5 + spring(latch[size_t(i)]) * 5;
  AddAt(s, a, 0, 1.0);
  AddAt(s, b, Frames(0.034), 0.8);
  Edges(s, 0.2, 8);
  Mono r = s;
  // The latch sits a touch to one side, as the mechanism does.
  for (int i = Frames(0.034); i < n; ++i) r[size_t(i)] *= 0.85;
  return Stereo(s, r, Db(-8));
}

// Bakelite toggle: the lever's snap over centre, the contact's bounce and
// the body's hollow ring. Each switch has its own modes and timing.
struct TumblerVoice {
  double modes[3];
  double decays[3];
  double thunkHz;
  double bounceMs;
  double length;
  uint64_t seed;
};

std::vector<float> Tumbler(const TumblerVoice& v) {
  const int n = Frames(v.length);
  look::Rng rng(v.seed);
  Mono snap = Strike(n, 1.4, 0.8, rng);
  Mono bounce = Strike(n, 0.9, 0.9, rng);
  Mono s(size_t(n), 0.0);
  AddAt(s, snap, 0, 1.0);
  AddAt(s, bounce, Frames(v.bounceMs / 1000.0), 0.45);
  AddAt(s, bounce, Frames(v.bounceMs * 1.7 / 1000.0), 0.15);
  Resonator m0(v.modes[0], v.decays[0]), m1(v.modes[1], v.decays[1]), m2(v.modes[2], v.decays[2]);
  Resonator thunk(v.thunkHz, 0.018);
  Mono out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = s[size_t(i)];
    out[size_t(i)] = 0.35 * x + 5.0 * m0(x) + 3.5 * m1(x) + 2.0 * m2(x) + 10.0 * thunk(x);
  }
  Edges(out, 0.1, 10);
  Mono r = out;
  for (size_t i = 1; i < r.size(); ++i) r[i] = 0.8 * out[i] + 0.2 * out[i - 1];
  return Stereo(out, r, Db(-6));
}

// ---------------------------------------------------------------- theme

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A soft band-limited tone for the pad: a few harmonics rolling off fast.
class Wavetable {
 public:
  Wavetable() : t_(kSize + 1) {
    for (int i = 0; i <= kSize; ++i) {
      double v = 0;
      for (int k = 1; k <= 8; ++k) v += std::sin(2 * kPi * k * i / kSize) / k * std::exp(-(k - 1) / 2.2);
      t_[size_t(i)] = v * 0.6;
    }
  }
  double operator()(double phase) const {
    const double x = phase * kSize;
    const int i = int(x);
    const double f = x - i;
    return t_[size_t(i)] * (1 - f) + t_[size_t(i) + 1] * f;
  }

 private:
  static constexpr int kSize = 4096;
  std::vector<double> t_;
};

// A plain comb-and-allpass hall, one per side with different delays so the
// tail spreads across the stereo field.
class Hall {
 public:
  explicit Hall(int spread) {
    for (int d : {1116, 1188, 1277, 1356, 1422, 1491}) combs_.push_back({Mono(size_t(d + spread), 0.0), 0, 0.0});
    for (int d : {556, 441, 341}) allpasses_.push_back({Mono(size_t(d + spread), 0.0), 0});
  }
  double operator()(double x) {
    double acc = 0;
    for (Comb& c : combs_) {
      const double y = c.buf[c.pos];
      c.lp = y * 0.72 + c.lp * 0.28;  // damping: the tail darkens as it fades
      c.buf[c.pos] = x + c.lp * 0.86;
      c.pos = (c.pos + 1) % c.buf.size();
      acc += y;
    }
    double y = acc / double(combs_.size());
    for (AllPass& a : allpasses_) {
      const double b = a.buf[a.pos];
      a.buf[a.pos] = y + b * 0.5;
      a.pos = (a.pos + 1) % a.buf.size();
      y = b - y * 0.5;
    }
    return y;
  }

 private:
  struct Comb {
    Mono buf;
    size_t pos;
    double lp;
  };
  struct AllPass {
    Mono buf;
    size_t pos;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allpasses_;
};

std::vector<float> WelcomeTheme() {
  const double length = 25.0;
  const int n = Frames(length);
  Mono dryL(size_t(n), 0.0), dryR(size_t(n), 0.0);
  const Wavetable wave;

  // Pad: four chords in D, each held with slow swells that overlap.
  struct Chord {
    double start, end;
    std::array<double, 4> notes;
  };
  const Chord chords[] = {
      {0.0, 7.0, {50, 57, 66, 69}},     // D  A  F# A
      {5.5, 12.5, {47, 54, 62, 69}},    // Bm7: B F# D A
      {11.0, 18.0, {43, 50, 59, 66}},   // Gmaj7: G D B F#
      {16.5, 25.0, {45, 52, 61, 64}},   // A: A E C# E, resolving over the fade
  };
  for (const Chord& c : chords) {
    const int a = Frames(c.start), b = std::min(n, Frames(c.end));
    const double attack = 2.2, release = 2.6;
    for (size_t v = 0; v < c.notes.size(); ++v) {
      // Two voices a few cents apart, one per side: a slow chorus.
      const double f = Midi(c.notes[v]);
      const double fl = f * std::pow(2.0, -4.0 / 1200), fr = f * std::pow(2.0, 5.0 / 1200);
      double pl = 0.13 * double(v), pr = 0.57 * double(v);
      const double level = v == 0 ? 0.30 : 0.20;
      for (int i = a; i < b; ++i) {
        const double t = (i - a) / kRate, left = (b - i) / kRate;
        const double env = std::min({1.0, t / attack, left / release});
        const double shaped = env * env * (3 - 2 * env);
        const double vib = 1.0 + 0.0015 * std::sin(2 * kPi * 0.21 * t + double(v));
        pl += fl * vib / kRate;
        pr += fr * vib / kRate;
        pl -= std::floor(pl);
        pr -= std::floor(pr);
        dryL[size_t(i)] += level * shaped * wave(pl);
        dryR[size_t(i)] += level * shaped * wave(pr);
      }
    }
  }

  // Bells: a slow pentatonic line over the pad.
  struct Note {
    double at, midi, gain;
  };
  const Note melody[] = {
      {2.0, 74, 1.0},  {3.6, 78, 0.8},  {5.2, 81, 0.9},  {6.8, 78, 0.7},  {8.6, 83, 0.9},  {10.2, 81, 0.8},
      {11.8, 78, 0.8}, {13.6, 76, 0.9}, {15.2, 74, 0.8}, {16.8, 76, 0.7}, {18.4, 78, 0.9}, {20.2, 81, 0.7},
      {22.0, 74, 0.8},
  };
  const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.43};
  const double amps[] = {1.0, 0.45, 0.30, 0.12, 0.08};
  const double decays[] = {2.4, 1.5, 0.9, 0.5, 0.3};
  int k = 0;
  for (const Note& note : melody) {
    const double f = Midi(note.midi);
    const double pan = k++ % 2 ? 0.35 : 0.65;
    const int a = Frames(note.at);
    const int len = std::min(n - a, Frames(4.0));
    for (int i = 0; i < len; ++i) {
      const double t = i / kRate;
      const double attack = std::min(1.0, t / 0.004);
      double v = 0;
      for (int p = 0; p < 5; ++p) v += amps[p] * std::exp(-t / decays[p]) * std::sin(2 * kPi * f * ratios[p] * t);
      v *= 0.22 * note.gain * attack;
      dryL[size_t(a + i)] += v * (1 - pan);
      dryR[size_t(a + i)] += v * pan;
    }
  }

  // Hall, then the fades.
  Hall hallL(0), hallR(23);
  Mono L(static_cast<size_t>(n)), R(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double mono = 0.5 * (dryL[size_t(i)] + dryR[size_t(i)]);
    L[size_t(i)] = 0.72 * dryL[size_t(i)] + 0.55 * hallL(mono + 0.3 * dryL[size_t(i)]);
    R[size_t(i)] = 0.72 * dryR[size_t(i)] + 0.55 * hallR(mono + 0.3 * dryR[size_t(i)]);
  }
  const double fadeIn = 2.0, fadeOut = 4.5;
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    const double g = std::min({1.0, t / fadeIn, (length - t) / fadeOut});
    const double s = std::sin(std::max(0.0, g) * kPi / 2);
    L[size_t(i)] *= s;
    R[size_t(i)] *= s;
  }
  return Stereo(L, R, Db(-6));
}

}  // namespace

void GenerateSounds(ContentSink& out) {
  out.Sound("sounds\\60horses.wav", WelcomeTheme(), 2);
  out.Sound("sounds\\click0.wav", Click(), 2);
  out.Sound("sounds\\button1.wav", Button(), 2);
  out.Sound("sounds\\tumbler1.wav", Tumbler({{1250, 2870, 4300}, {0.010, 0.006, 0.003}, 150, 7, 0.085, 21}), 2);
  out.Sound("sounds\\tumbler2.wav", Tumbler({{980, 2310, 3650}, {0.014, 0.007, 0.004}, 120, 9, 0.100, 22}), 2);
  out.Sound("sounds\\tumbler3.wav", Tumbler({{1520, 3340, 5100}, {0.008, 0.005, 0.003}, 175, 5.5, 0.070, 23}), 2);
}
