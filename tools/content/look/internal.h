#pragma once

// What the kit's own files share; the pictures include look.h.

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace look {

inline constexpr double kPi = 3.14159265358979323846;

inline int Clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

inline QColor Alpha(QColor c, double a) {
  c.setAlphaF(std::clamp(a, 0.0, 1.0));
  return c;
}

// Smooths a row of noise in place with a two-way exponential filter, which
// stretches white noise into the long streaks of a brushed finish.
void Streak(std::vector<double>& v, double k);

}  // namespace look
