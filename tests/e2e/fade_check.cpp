// Reads a recording of a text session's pulses at one frequency (float32
// stereo at 44100 Hz, as SDL's disk driver writes it) and prints how the
// beats rise at its start and fall at its end, and how evenly they keep time
// through both. The beat train is the longest run of onsets an equal gap
// apart; a click on the way (the start button's) is no part of it.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "phase_analysis.h"

namespace {

struct Beat {
  double s;      // seconds after the train's first heard beat
  double level;  // its peak over the middle's median
  int64_t gap;   // frames to the next beat (0 for the last)
};

// A straight line through (x, y) by least squares: y = slope * x + at0.
struct Line {
  double slope = 0, at0 = 0;
  int points = 0;
};

Line Fit(const std::vector<Beat>& beats, double from, double to) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (const Beat& b : beats) {
    if (b.s < from || b.s > to || b.level < 0.1 || b.level > 0.9) continue;
    sx += b.s, sy += b.level, sxx += b.s * b.s, sxy += b.s * b.level;
    ++n;
  }
  Line line;
  line.points = n;
  if (n < 3) return line;
  line.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  line.at0 = (sy - line.slope * sx) / n;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fade_check <recording.f32>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(samples.size() * sizeof(float)),
            reinterpret_cast<char*>(samples.data()));
  const size_t frames = samples.size() / 2;

  std::vector<int64_t> onsets;
  phase::OnsetDetector detector;
  detector.Feed(samples.data(), frames, 2, onsets);

  // The longest run of gaps each within a few frames of the one before.
  size_t bestFrom = 0, bestLength = 0;
  for (size_t i = 0; i + 1 < onsets.size();) {
    size_t j = i + 1;
    while (j + 1 < onsets.size() &&
           std::abs((onsets[j + 1] - onsets[j]) - (onsets[j] - onsets[j - 1])) <= 40)
      ++j;
    if (j - i + 1 > bestLength) bestFrom = i, bestLength = j - i + 1;
    i = j;
  }
  if (bestLength < 20) {
    std::printf("beats=%zu\n", bestLength);
    return 1;
  }
  const std::vector<int64_t> train(onsets.begin() + std::ptrdiff_t(bestFrom),
                                   onsets.begin() + std::ptrdiff_t(bestFrom + bestLength));
  std::vector<double> peaks, gaps;
  for (size_t i = 0; i < train.size(); ++i) {
    double peak = 0;
    for (int64_t f = train[i]; f < std::min<int64_t>(int64_t(frames), train[i] + 441); ++f)
      peak = std::max({peak, double(std::abs(samples[size_t(f) * 2])), double(std::abs(samples[size_t(f) * 2 + 1]))});
    peaks.push_back(peak);
    if (i + 1 < train.size()) gaps.push_back(double(train[i + 1] - train[i]));
  }
  const double spanS = double(train.back() - train.front()) / phase::kRate;
  // The middle: past the rise and well before the fall.
  std::vector<double> middle;
  for (size_t i = 0; i < train.size(); ++i) {
    const double s = double(train[i] - train.front()) / phase::kRate;
    if (s > 5 && s < spanS - 12) middle.push_back(peaks[i]);
  }
  const double full = phase::Percentile(middle, 0.5);
  const double gap = phase::Percentile(gaps, 0.5);
  std::vector<Beat> beats;
  double devRise = 0, devMiddle = 0, devFall = 0;
  for (size_t i = 0; i < train.size(); ++i) {
    const double s = double(train[i] - train.front()) / phase::kRate;
    const int64_t g = i + 1 < train.size() ? train[i + 1] - train[i] : 0;
    beats.push_back({s, peaks[i] / full, g});
    if (!g) continue;
    // A pulse file holds its beats at whole frames: the gaps are the nominal
    // one rounded either way.
    const double dev = std::max(0.0, std::abs(double(g) - double(phase::kFileFrames) /
                                                       std::round(phase::kFileFrames / gap)) - 1);
    double& into = s < 4 ? devRise : s > spanS - 11 ? devFall : devMiddle;
    into = std::max(into, dev);
  }
  const Line rise = Fit(beats, 0, 5);
  const Line fall = Fit(beats, spanS - 12, spanS + 1);
  const double riseS = rise.slope > 0 ? 1 / rise.slope : 0;
  const double fallS = fall.slope < 0 ? -1 / fall.slope : 0;
  const double startS = rise.slope > 0 ? -rise.at0 / rise.slope : 0;  // where the rise starts from silence
  const double endS = fall.slope < 0 ? -fall.at0 / fall.slope : 0;     // where the fall reaches it
  std::printf("beats=%zu\nbeat_gap_frames=%.1f\nfull_peak=%.4f\n", train.size(), gap, full);
  std::printf("first_beat_level=%.3f\nlast_beat_level=%.3f\n", beats.front().level, beats.back().level);
  std::printf("rise_points=%d\nrise_s=%.2f\nfall_points=%d\nfall_s=%.2f\nfaded_span_s=%.2f\n", rise.points, riseS,
              fall.points, fallS, endS - startS);
  std::printf("gap_error_rise_frames=%.0f\ngap_error_middle_frames=%.0f\ngap_error_fall_frames=%.0f\n", devRise,
              devMiddle, devFall);
  return 0;
}
