// The beat rate heard in a recording of the program's sound (float32 stereo,
// 44100 Hz, as the disk driver and the sink's monitor give it): for each span
// of seconds after the first beat, the median beat interval as a rate.
//   beat_rate <raw> <from> <to> [<from> <to> ...]
// prints one line per span: "<from> <to> <rate Hz> <beats>".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: beat_rate <raw> <from> <to> [<from> <to> ...]\n");
    return 2;
  }
  constexpr double kRate = 44100;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<long> onsets;
  float pair[2];
  long i = 0, quietSince = -100000;
  // A beat starts where sound follows 5 ms of quiet, as the pulse files have between beats.
  for (; in.read(reinterpret_cast<char*>(pair), sizeof pair); ++i) {
    if (std::abs(pair[0]) > 0.02f) {
      if (i - quietSince > 220) onsets.push_back(i);
      quietSince = i;
    }
  }
  if (onsets.empty()) {
    std::fprintf(stderr, "no beat in %s\n", argv[1]);
    return 1;
  }
  const long first = onsets.front();
  for (int a = 2; a + 1 < argc; a += 2) {
    const double from = std::atof(argv[a]), to = std::atof(argv[a + 1]);
    std::vector<double> gaps;
    for (size_t k = 1; k < onsets.size(); ++k) {
      const double t = (onsets[k - 1] - first) / kRate;
      if (t >= from && (onsets[k] - first) / kRate <= to) gaps.push_back((onsets[k] - onsets[k - 1]) / kRate);
    }
    double rate = 0;
    if (!gaps.empty()) {
      std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
      rate = 1.0 / gaps[gaps.size() / 2];
    }
    std::printf("%g %g %.3f %zu\n", from, to, rate, gaps.size());
  }
  return 0;
}
