// The arithmetic of the phase probe: beat onsets in a recording, lamp-on
// edges in a series of screen grabs, and how the two line up. Kept apart from
// the probe's recording and grabbing so that it can be checked on made-up
// series whose answer is known.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace phase {

constexpr int kRate = 44100;
// The pulse files: 2 s each, holding n beats (n = 1..30) at round(k * 88200 / n).
constexpr int kFileFrames = 88200;
constexpr int kMaxBeatsPerFile = 30;

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = p * double(v.size() - 1);
  const size_t lo = size_t(std::floor(at));
  const size_t hi = std::min(v.size() - 1, lo + 1);
  return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

// Finds beat onsets in a stream of samples: after at least `gapMs` of quiet,
// the first sample whose magnitude reaches the threshold. The threshold is a
// fraction of the recent peak (so the loudness setting does not matter) and
// never below a floor (so silence never triggers). The quiet gap keeps the
// ringing of one beat, which dips below the threshold between its
// half-waves, from counting twice. A click is found within its first
// millisecond, at the same point of every beat.
class OnsetDetector {
 public:
  explicit OnsetDetector(double gapMs = 15, double floor = 0.003, double fraction = 0.2)
      : gap_(int64_t(gapMs * kRate / 1000)), floor_(floor), fraction_(fraction),
        decay_(std::pow(0.5, 1.0 / (5.0 * kRate))) {}

  // Interleaved frames; the loudest channel counts. Onsets are absolute frame indices.
  void Feed(const float* data, size_t frames, int channels, std::vector<int64_t>& onsets) {
    for (size_t f = 0; f < frames; ++f, ++index_) {
      double x = 0;
      for (int c = 0; c < channels; ++c) x = std::max(x, double(std::abs(data[f * size_t(channels) + size_t(c)])));
      const double threshold = std::max(floor_, fraction_ * peak_);
      peak_ = std::max(peak_ * decay_, x);
      if (x < threshold) {
        ++quiet_;
        continue;
      }
      // The first beat only sets the level: crossing the floor instead of the
      // fraction, it would be dated earlier in its rise than the others.
      if (quiet_ >= gap_ && threshold > floor_) onsets.push_back(index_);
      quiet_ = 0;
    }
  }

  int64_t Frames() const { return index_; }

 private:
  int64_t gap_, index_ = 0, quiet_ = 0;  // a recording that starts inside a beat waits for its end
  double floor_, fraction_, decay_, peak_ = 0;
};

// One read of the recording: the frame index just past the piece, and the
// time that frame was heard (read time less the reported latency).
struct Read {
  int64_t endFrame;
  int64_t heardNs;
};

// Each read dates the recording's clock with the jitter of the reader's wake-up;
// the sink plays on one clock, so a beat takes its frame's place on that clock
// plus the median offset of the reads within `windowS` either side.
inline std::vector<int64_t> DateFrames(const std::vector<int64_t>& frames, const std::vector<Read>& reads,
                                       double windowS = 5) {
  std::vector<int64_t> out;
  if (reads.empty()) return out;
  std::vector<double> offsets(reads.size());
  for (size_t i = 0; i < reads.size(); ++i) offsets[i] = double(reads[i].heardNs) - reads[i].endFrame * 1e9 / kRate;
  const int64_t window = int64_t(windowS * kRate);
  for (int64_t f : frames) {
    const auto lo = std::lower_bound(reads.begin(), reads.end(), f - window,
                                     [](const Read& r, int64_t v) { return r.endFrame < v; });
    const auto hi = std::upper_bound(reads.begin(), reads.end(), f + window,
                                     [](int64_t v, const Read& r) { return v < r.endFrame; });
    std::vector<double> near(offsets.begin() + (lo - reads.begin()), offsets.begin() + (hi - reads.begin()));
    if (near.empty()) near = offsets;
    out.push_back(int64_t(std::llround(f * 1e9 / kRate + Percentile(std::move(near), 0.5))));
  }
  return out;
}

// Whether a gap between onsets is one beat of some pulse file (within
// `slack` frames); a missed or a false onset makes a gap no file holds.
inline bool IsBeatInterval(int64_t frames, double slack = 2) {
  for (int n = 1; n <= kMaxBeatsPerFile; ++n)
    if (std::abs(double(frames) - double(kFileFrames) / n) <= slack) return true;
  return false;
}

// One screen grab of the watched region: when it was asked for, when it
// came back, and its brightness (larger when the lamp is lit).
struct Grab {
  int64_t startNs, endNs;
  double level;
};

struct Edges {
  std::vector<int64_t> onNs;        // each lamp-on, dated between the grabs either side
  std::vector<double> bracketMs;    // how far apart those two grabs were
  double dark = 0, bright = 0;
};

// Lamp-on edges: the level rising through the midpoint of the dark and bright
// levels seen. A rise counts once the level has been below 40 % of the way
// and then reaches 60 %, so a grab caught in the middle of a redraw cannot
// make two edges of one.
inline Edges LampOns(const std::vector<Grab>& grabs) {
  Edges e;
  if (grabs.size() < 2) return e;
  std::vector<double> levels;
  for (const Grab& g : grabs) levels.push_back(g.level);
  e.dark = Percentile(levels, 0.02);
  e.bright = Percentile(levels, 0.98);
  const double range = e.bright - e.dark, mid = e.dark + range / 2;
  bool low = false;
  size_t lastBelow = 0;
  const auto at = [&](size_t i) { return (grabs[i].startNs + grabs[i].endNs) / 2; };
  for (size_t i = 0; i < grabs.size(); ++i) {
    const double v = grabs[i].level;
    if (v < mid) lastBelow = i;
    if (v < e.dark + 0.4 * range) {
      low = true;
    } else if (low && v >= e.dark + 0.6 * range) {
      low = false;
      const size_t first = lastBelow + 1;  // the first grab at or above the midpoint
      e.onNs.push_back((at(lastBelow) + at(first)) / 2);
      e.bracketMs.push_back((at(first) - at(lastBelow)) / 1e6);
    }
  }
  return e;
}

struct Figures {
  size_t beats = 0, lampOns = 0, paired = 0, unpairedBeats = 0, doubledBeats = 0, wraps = 0;
  size_t lostLampOns = 0;  // gaps in the lamps' own rhythm
  double beatRateHz = 0, lampRateHz = 0, rateRatio = 0, countRatio = 0;
  double medianMs = 0, p90AbsMs = 0, maxAbsMs = 0, p5Ms = 0, p95Ms = 0, minMs = 0, maxMs = 0;
  double slopeMsPerMin = 0;
  double residualMs = 0;  // p5-p95 of the unwrapped delays about their line: the jitter apart from the slip
  std::vector<double> byTenthMs;  // median delay in each tenth of the run (NaN where none)
};

// The lamps' rate counts the cycles between the first and the last lamp-on,
// lost ones included (`lostLampOns`); `countRatio` is the plain count of
// lamp-ons per beat over the time both were seen.
// Pairs each lamp-on with the beat nearest it, if within half the local beat
// period (the interval after the beat for a late lamp, before it for an early
// one), and gives the delay's figures. The slope is taken over the delays
// unwrapped by whole periods, so a lamp that slips through the beat shows as
// a steady drift instead of a saw-tooth.
// beatFrames are the beats' frame indices on the recording (for the exact rate),
// beatNs the same beats dated on the monotonic clock.
inline Figures Compare(const std::vector<int64_t>& beatFrames, const std::vector<int64_t>& beatNs,
                       const std::vector<int64_t>& lampNs) {
  Figures f;
  f.beats = beatNs.size();
  f.lampOns = lampNs.size();
  if (beatNs.size() < 2 || lampNs.size() < 2) return f;
  f.beatRateHz = double(beatFrames.size() - 1) * kRate / double(beatFrames.back() - beatFrames.front());
  // A lost lamp-on leaves a gap of two of the lamps' intervals. Counted as
  // the cycles it spans, the rate is the lamps' rhythm, and losses are told
  // apart from a lamp that runs slow.
  std::vector<double> gaps;
  for (size_t i = 1; i < lampNs.size(); ++i) gaps.push_back(double(lampNs[i] - lampNs[i - 1]));
  double cycles = 0;
  for (size_t i = 0; i < gaps.size(); ++i) {
    const size_t lo = i < 8 ? 0 : i - 8, hi = std::min(gaps.size(), i + 9);
    const double usual = Percentile(std::vector<double>(gaps.begin() + long(lo), gaps.begin() + long(hi)), 0.5);
    const double c = std::max(1.0, std::round(gaps[i] / usual));
    cycles += c;
    f.lostLampOns += size_t(c) - 1;
  }
  f.lampRateHz = cycles * 1e9 / double(lampNs.back() - lampNs.front());
  f.rateRatio = f.lampRateHz / f.beatRateHz;

  // Both are counted over the time both were seen, widened by half a beat at
  // each end, so a lamp-on just after the last beat, or one whose beat came
  // before the recording could count it, does not tip the ratio by one.
  const auto halfBeatAt = [&](int64_t t) {
    const size_t i = std::clamp<size_t>(size_t(std::lower_bound(beatNs.begin(), beatNs.end(), t) - beatNs.begin()),
                                        1, beatNs.size() - 1);
    return (beatNs[i] - beatNs[i - 1]) / 2;
  };
  const int64_t first = std::max(beatNs.front(), lampNs.front()), last = std::min(beatNs.back(), lampNs.back());
  const int64_t from = first - halfBeatAt(first), to = last + halfBeatAt(last);
  const auto inSpan = [&](const std::vector<int64_t>& v) {
    return std::count_if(v.begin(), v.end(), [&](int64_t t) { return t >= from && t <= to; });
  };
  if (to > from && inSpan(beatNs) > 0) f.countRatio = double(inSpan(lampNs)) / double(inSpan(beatNs));

  struct Pair {
    double tMin, delayMs, periodMs;
  };
  std::vector<Pair> pairs;
  std::vector<int> hits(beatNs.size(), 0);
  const auto period = [&](size_t b, bool after) {
    const size_t i = after ? (b + 1 < beatNs.size() ? b : b - 1) : (b > 0 ? b - 1 : b);
    return double(beatNs[i + 1] - beatNs[i]) / 1e6;
  };
  for (int64_t t : lampNs) {
    const size_t next = size_t(std::lower_bound(beatNs.begin(), beatNs.end(), t) - beatNs.begin());
    size_t b = next;
    if (next == beatNs.size() || (next > 0 && t - beatNs[next - 1] < beatNs[next] - t)) b = next - 1;
    const double d = double(t - beatNs[b]) / 1e6;
    const double p = period(b, d >= 0);
    if (std::abs(d) > p / 2) continue;
    ++hits[b];
    pairs.push_back({double(t - lampNs.front()) / 60e9, d, p});
  }
  for (size_t b = 0; b < beatNs.size(); ++b) {
    if (beatNs[b] < from || beatNs[b] > to) continue;
    if (hits[b] == 0) ++f.unpairedBeats;
    if (hits[b] > 1) ++f.doubledBeats;
  }
  f.paired = pairs.size();
  if (pairs.empty()) return f;

  std::vector<double> d, absd;
  for (const Pair& p : pairs) {
    d.push_back(p.delayMs);
    absd.push_back(std::abs(p.delayMs));
  }
  f.medianMs = Percentile(d, 0.5);
  f.p90AbsMs = Percentile(absd, 0.9);
  f.maxAbsMs = *std::max_element(absd.begin(), absd.end());
  f.p5Ms = Percentile(d, 0.05);
  f.p95Ms = Percentile(d, 0.95);
  f.minMs = *std::min_element(d.begin(), d.end());
  f.maxMs = *std::max_element(d.begin(), d.end());

  // Each delay is unwrapped against the median of the last few, not against
  // the one before: one late frame then must not shift all that follow by a
  // period, and a lamp that slips still moves that median along with it.
  std::vector<double> u(pairs.size());
  u[0] = pairs[0].delayMs;
  double wraps = 0, lastK = 0;
  for (size_t i = 1; i < pairs.size(); ++i) {
    const size_t from = i > 15 ? i - 15 : 0;
    const double reference = Percentile(std::vector<double>(u.begin() + long(from), u.begin() + long(i)), 0.5);
    const double k = std::round((pairs[i].delayMs - reference) / pairs[i].periodMs);
    u[i] = pairs[i].delayMs - k * pairs[i].periodMs;
    wraps += k - lastK;  // net: jitter at the edge of the period wraps back and forth
    lastK = k;
  }
  f.wraps = size_t(std::abs(wraps));
  double st = 0, su = 0, stt = 0, stu = 0;
  const double n = double(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    st += pairs[i].tMin;
    su += u[i];
    stt += pairs[i].tMin * pairs[i].tMin;
    stu += pairs[i].tMin * u[i];
  }
  const double den = n * stt - st * st;
  f.slopeMsPerMin = den > 0 ? (n * stu - st * su) / den : 0;
  const double intercept = (su - f.slopeMsPerMin * st) / n;
  std::vector<double> residuals;
  for (size_t i = 0; i < pairs.size(); ++i) residuals.push_back(u[i] - intercept - f.slopeMsPerMin * pairs[i].tMin);
  f.residualMs = Percentile(residuals, 0.95) - Percentile(residuals, 0.05);

  const double span = pairs.back().tMin > 0 ? pairs.back().tMin : 1;
  std::vector<std::vector<double>> tenths(10);
  for (const Pair& p : pairs) tenths[std::min<size_t>(9, size_t(p.tMin / span * 10))].push_back(p.delayMs);
  for (auto& t : tenths) f.byTenthMs.push_back(t.empty() ? NAN : Percentile(t, 0.5));
  return f;
}

}  // namespace phase
