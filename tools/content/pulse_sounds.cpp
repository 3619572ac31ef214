// Pulse trains for the rhythm of a session: five characters of beat, each at
// thirty rates from 0.5 to 15 Hz. Every file is 2 s and holds a whole number
// of beats, so the player can chain them back to back without a seam.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "generators.h"
#include "look.h"
#include "output.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;
// 2 s: n beats at n/2 Hz fill it exactly for every n.
constexpr int kFileFrames = 2 * kSampleRate;
constexpr int kRates = 30;
// Each beat is scaled to this RMS over its sounding length, so the types
// are equally loud; the peak cap wins where a sound is very spiky.
constexpr double kBeatRms = 0.095;
constexpr double kPeakCap = 0.45;

int Samples(double seconds) { return int(std::lround(seconds * kRate)); }

// Raised-cosine rise from exactly 0 at i = 0 to 1 at i = rise, and a matching
// fall to 0 just past the beat's last sample, so no beat starts or stops on a
// step.
double Edges(int i, int length, int rise, int fall) {
  double g = 1.0;
  if (i < rise) g *= 0.5 * (1 - std::cos(kPi * i / rise));
  const int intoFall = i - (length - fall);
  if (intoFall >= 0) g *= 0.5 * (1 + std::cos(kPi * (intoFall + 1) / fall));
  return g;
}

struct Beat {
  std::vector<double> left, right;  // right empty for mono
};

// Type 1: a soft click, the ring of a small damped body struck once.
Beat Click() {
  const int n = Samples(0.006);
  Beat b{std::vector<double>(size_t(n)), {}};
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    const double v = std::sin(2 * kPi * 1300 * t) * std::exp(-t / 0.0016) +
                     0.5 * std::sin(2 * kPi * 2700 * t) * std::exp(-t / 0.0009);
    b.left[size_t(i)] = v * Edges(i, n, Samples(0.001), Samples(0.002));
  }
  return b;
}

// Type 2: a wood block; its inharmonic modes die within a few tens of ms.
Beat Knock(double period) {
  const int n = std::min(Samples(0.025), int(0.45 * period));
  Beat b{std::vector<double>(size_t(n)), {}};
  const double modes[] = {720, 1130, 1870};
  const double amps[] = {1.0, 0.55, 0.2};
  const double taus[] = {0.0065, 0.0045, 0.002};
  for (int i = 0; i < n; ++i) {
    const double t = i / kRate;
    double v = 0;
    for (int m = 0; m < 3; ++m) v += amps[m] * std::sin(2 * kPi * modes[m] * t) * std::exp(-t / taus[m]);
    b.left[size_t(i)] = v * Edges(i, n, Samples(0.001), std::max(2, n / 4));
  }
  return b;
}

// Type 3: a plain beep, held and then let go.
Beat Beep(double period) {
  const int n = std::min(Samples(0.120), int(0.4 * period));
  Beat b{std::vector<double>(size_t(n)), {}};
  const int fall = std::min(Samples(0.015), n / 3);
  for (int i = 0; i < n; ++i)
    b.left[size_t(i)] = std::sin(2 * kPi * 600 * i / kRate) * Edges(i, n, Samples(0.003), fall);
  return b;
}

// Type 4: a tone whose image travels from the left ear to the right within
// each beat. Alternating sides per beat would put two beats on one side at
// the seam whenever a file holds an odd number of beats.
Beat Sweep(double period) {
  const int n = std::min(Samples(0.100), int(0.4 * period));
  Beat b{std::vector<double>(size_t(n)), std::vector<double>(size_t(n))};
  const int fall = std::min(Samples(0.020), n / 3);
  for (int i = 0; i < n; ++i) {
    const double x = double(i) / n;
    const double v = std::sin(2 * kPi * 440 * i / kRate) * Edges(i, n, Samples(0.003), fall) * (1 - 0.35 * x);
    const double pan = (0.1 + 0.8 * x) * kPi / 2;  // constant power
    b.left[size_t(i)] = v * std::cos(pan);
    b.right[size_t(i)] = v * std::sin(pan);
  }
  return b;
}

// Type 5: a burst of band-limited noise. The same noise every beat: the
// beats are meant to be identical, and it keeps their onsets exact.
Beat Burst(double period) {
  const int n = std::min(Samples(0.030), int(0.4 * period));
  Beat b{std::vector<double>(size_t(n)), {}};
  look::Rng rng(55);
  const double lo = 1 - std::exp(-2 * kPi * 300 / kRate), hi = 1 - std::exp(-2 * kPi * 3000 / kRate);
  double slow = 0, fast = 0;
  for (int i = 0; i < n; ++i) {
    const double x = rng.symmetric();
    slow += lo * (x - slow);
    fast += hi * (x - fast);
    const double decay = std::exp(-double(i) / (0.5 * n));
    b.left[size_t(i)] = (fast - slow) * decay * Edges(i, n, Samples(0.002), std::max(2, n / 4));
  }
  return b;
}

void Normalise(Beat& b) {
  double sum = 0, peak = 1e-12;
  for (const auto* ch : {&b.left, &b.right})
    for (double v : *ch) {
      sum += v * v;
      peak = std::max(peak, std::abs(v));
    }
  const double rms = std::sqrt(sum / double(b.left.size() * (b.right.empty() ? 1 : 2)));
  const double g = std::min(kBeatRms / rms, kPeakCap / peak);
  for (auto* ch : {&b.left, &b.right})
    for (double& v : *ch) v *= g;
}

std::vector<float> Train(const Beat& b, int beats) {
  const int channels = b.right.empty() ? 1 : 2;
  std::vector<float> out(size_t(kFileFrames) * size_t(channels), 0.0f);
  for (int k = 0; k < beats; ++k) {
    // round(k * frames / beats) in integers: the spacing never drifts.
    const int at = int((2LL * k * kFileFrames + beats) / (2LL * beats));
    for (size_t i = 0; i < b.left.size(); ++i) {
      const size_t f = size_t(at) + i;
      if (channels == 1) {
        out[f] = float(b.left[i]);
      } else {
        out[2 * f] = float(b.left[i]);
        out[2 * f + 1] = float(b.right[i]);
      }
    }
  }
  return out;
}

}  // namespace

void GeneratePulseSounds(ContentSink& out) {
  for (int n = 1; n <= kRates; ++n) {
    const double period = double(kFileFrames) / n;
    Beat beats[] = {Click(), Knock(period), Beep(period), Sweep(period), Burst(period)};
    for (int type = 1; type <= 5; ++type) {
      Beat& b = beats[type - 1];
      Normalise(b);
      out.Sound("sounds\\pulse\\" + std::to_string(type) + "\\" + std::to_string(n) + ".wav", Train(b, n),
                b.right.empty() ? 1 : 2);
    }
  }
}
