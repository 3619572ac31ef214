#pragma once

// Pictures and comparisons for the scaler's tests and the pendulum's.
#include <QImage>

#include <algorithm>
#include <cstdlib>

// Hard edges one pixel apart, a ramp and noise: a pixel mixed from the wrong
// neighbour or with the wrong weight shows.
inline QImage ScalerPicture() {
  QImage picture(1024, 768, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(x / 4, ((x / 3 + y / 2) % 2) * 255, static_cast<int>((x * 2654435761u ^ y * 40503u) >> 24)));
  return picture;
}

inline int WorstChannel(const QImage& a, const QImage& b, double* mean = nullptr) {
  int worst = 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      worst = std::max(worst, d);
      sum += d;
    }
  if (mean) *mean = sum / (static_cast<double>(a.width()) * a.height());
  return worst;
}
