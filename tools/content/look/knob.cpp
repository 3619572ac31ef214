#include "look/knob.h"

#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

#include "look/basics.h"
#include "look/internal.h"

namespace look {

namespace {

struct V3 {
  double x, y, z;
};
V3 Norm(V3 v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / l, v.y / l, v.z / l};
}
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

const V3 kKey = Norm({-0.55, -0.70, 0.55});
const V3 kFill = Norm({0.75, 0.25, 0.60});

// The studio a chrome surface reflects: a large softbox at the upper left, a
// weak fill on the right, a darker floor below.
// Powers by multiplication: this runs for every sample of every knob.
double Environment(V3 d) {
  const double up = std::clamp(0.5 - 0.5 * d.y, 0.0, 1.0);
  const double k = std::max(0.0, Dot(d, kKey));
  const double f = std::max(0.0, Dot(d, kFill));
  const double k2 = k * k, k4 = k2 * k2, k8 = k4 * k4, k16 = k8 * k8;
  const double f2 = f * f, f4 = f2 * f2, f8 = f4 * f4;
  return 0.16 + 0.34 * up + 1.25 * (k16 * k4 * k2) + 0.32 * k4 + 0.30 * (f8 * f4);
}

V3 Reflect(V3 n) {
  // View straight down the z axis.
  const double d = 2 * n.z;
  return {d * n.x, d * n.y, d * n.z - 1.0};
}

}  // namespace

void ChromeKnob(QPainter& p, QPointF c, double R, double angleDeg, const KnobStyle& st) {
  const int size = int(std::ceil(2 * R)) + 6;
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const double cx = size / 2.0, cy = size / 2.0;
  const double knob = angleDeg * kPi / 180.0;
  const double qSkirt = st.skirt ? 0.86 : 1.0;      // outer edge of the knurled rim
  const double qFace = st.faceRatio;                  // edge of the top face
  const double qFillet = qFace + 0.045;               // fillet between face and rim
  const V3 H = Norm({kKey.x, kKey.y, kKey.z + 1.0});  // half vector of key light and view
  // Lathe marks on the face: a fixed ring pattern.
  Rng rng(977);
  std::vector<double> lathe(512);
  for (double& v : lathe) v = rng.gauss();
  Streak(lathe, 0.5);
  const int ss = 3;
  for (int py = 0; py < size; ++py) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
    for (int px = 0; px < size; ++px) {
      double acc[3] = {0, 0, 0};
      int cover = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const double x = px + (sx + 0.5) / ss - cx, y = py + (sy + 0.5) / ss - cy;
          const double r = std::hypot(x, y);
          const double q = r / R;
          if (q > 1.0) continue;
          ++cover;
          const double phi = std::atan2(y, x);
          const V3 radial{x / std::max(r, 1e-9), y / std::max(r, 1e-9), 0};
          const V3 tangent{-radial.y, radial.x, 0};
          double rgb[3];
          // Pointer direction: 0 = up, clockwise.
          const V3 pdir{std::sin(knob), -std::cos(knob), 0};
          const double along = x * pdir.x + y * pdir.y;
          const double across = std::abs(x * pdir.y - y * pdir.x);
          if (q > qSkirt) {
            // Black bakelite skirt sloping down to the panel, with a white index.
            const double t = (q - qSkirt) / (1.0 - qSkirt);
            const double tilt = (0.35 + 0.75 * t);
            V3 n = Norm({radial.x * std::sin(tilt), radial.y * std::sin(tilt), std::cos(tilt)});
            const V3 rf = Reflect(n);
            const double k = std::max(0.0, Dot(rf, kKey)), k2 = k * k, k4 = k2 * k2, k8 = k4 * k4, k16 = k8 * k8;
            double v = 0.05 + 0.10 * (k4 * k2) + 0.85 * (k16 * k16 * k16 * k8 * k4);
            v *= 1.0 - 0.5 * t;
            const bool index = along > 0 && across < R * 0.022 + 0.5;
            if (index) v = 0.85 - 0.25 * t;
            rgb[0] = v * 255;
            rgb[1] = v * 252;
            rgb[2] = v * 246;
          } else if (q > qFillet) {
            // Knurled rim: a rounded bevel cut into straight ridges.
            const double t = (q - qFillet) / (qSkirt - qFillet);
            const double tilt = 0.25 + 1.05 * t * t;
            double u = (phi - knob) * st.ridges / (2 * kPi);
            u -= std::floor(u);
            const double slope = (u < 0.5 ? 1.0 : -1.0) * 0.75;
            V3 n = Norm({radial.x * std::sin(tilt) + tangent.x * slope * (0.4 + 0.6 * t),
                         radial.y * std::sin(tilt) + tangent.y * slope * (0.4 + 0.6 * t), std::cos(tilt)});
            double v = Environment(Reflect(n));
            const double valley = std::min(u, 1.0 - u) * 2.0;  // 0 at a valley, 1 at a crest
            v *= 0.55 + 0.45 * std::sqrt(valley);
            rgb[0] = v * 236;
            rgb[1] = v * 240;
            rgb[2] = v * 246;
          } else if (q > qFace) {
            // Fillet rolling from the face into the rim: a bright ring.
            const double t = (q - qFace) / (qFillet - qFace);
            const double tilt = 0.12 + 0.45 * t;
            V3 n = Norm({radial.x * std::sin(tilt), radial.y * std::sin(tilt), std::cos(tilt)});
            const double v = Environment(Reflect(n)) * 1.05;
            rgb[0] = v * 240;
            rgb[1] = v * 242;
            rgb[2] = v * 246;
          } else {
            // Face: slightly domed, turned on a lathe, so its highlight is the
            // bow-tie that concentric grooves throw along the light.
            const double tilt = 0.10 * q / qFace;
            V3 n = Norm({radial.x * std::sin(tilt), radial.y * std::sin(tilt), std::cos(tilt)});
            const double th = tangent.x * H.x + tangent.y * H.y;
            const double s2 = std::max(0.0, 1.0 - th * th), s4 = s2 * s2, s8 = s4 * s4;
            const double aniso = s8 * s4 * s2;  // sin^28 of the angle to the groove
            const double ring = lathe[size_t(std::min(511.0, q / qFace * 511.0))];
            double v = 0.42 + 0.35 * Environment(Reflect(n)) + 0.55 * aniso + 0.035 * ring;
            // Engraved pointer: a dark groove with a bright far wall.
            const double halfW = R * 0.035 + 0.6;
            if (along > R * 0.12 && along < qFace * R * 0.92 && across < halfW) {
              v = 0.18;
              const double side = x * pdir.y - y * pdir.x;
              if (side > halfW * 0.35) v = 0.35;
              rgb[0] = st.pointer.red() / 255.0 * 255 * v / 0.18 * 0.9;
              rgb[1] = st.pointer.green() / 255.0 * 255 * v / 0.18 * 0.9;
              rgb[2] = st.pointer.blue() / 255.0 * 255 * v / 0.18 * 0.9;
              acc[0] += rgb[0];
              acc[1] += rgb[1];
              acc[2] += rgb[2];
              continue;
            }
            rgb[0] = v * 226;
            rgb[1] = v * 230;
            rgb[2] = v * 236;
          }
          acc[0] += std::min(255.0, rgb[0]);
          acc[1] += std::min(255.0, rgb[1]);
          acc[2] += std::min(255.0, rgb[2]);
        }
      }
      if (cover == 0) continue;
      const double a = double(cover) / (ss * ss);
      // Premultiplied: each colour already carries its coverage.
      const int n = ss * ss;
      line[px] = qRgba(Clamp255(acc[0] / n), Clamp255(acc[1] / n), Clamp255(acc[2] / n), Clamp255(a * 255));
    }
  }
  p.save();
  // Shadow cast on the panel, down and to the right.
  p.setPen(Qt::NoPen);
  QRadialGradient sh(c + QPointF(R * 0.06, R * 0.10), R * 1.14);
  sh.setColorAt(0.80, QColor(0, 0, 0, 170));
  sh.setColorAt(0.90, QColor(0, 0, 0, 80));
  sh.setColorAt(1.0, QColor(0, 0, 0, 0));
  p.setBrush(sh);
  p.drawEllipse(c + QPointF(R * 0.06, R * 0.10), R * 1.14, R * 1.14);
  p.drawImage(QPointF(c.x() - cx, c.y() - cy), img);
  p.restore();
}

void KnobScale(QPainter& p, QPointF c, double r0, double r1, int count, double fromDeg, double toDeg, int majorEvery,
               QColor ink) {
  p.save();
  for (int i = 0; i < count; ++i) {
    const double a = (fromDeg + (toDeg - fromDeg) * i / std::max(1, count - 1)) * kPi / 180.0;
    const bool major = majorEvery > 0 && (i % majorEvery == 0 || i == count - 1);
    const QPointF d(std::sin(a), -std::cos(a));
    const double re = major ? r1 : r0 + (r1 - r0) * 0.55;
    p.setPen(QPen(QColor(0, 0, 0, 140), major ? 2.0 : 1.3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + d * r0 + QPointF(0, -0.8), c + d * re + QPointF(0, -0.8));
    p.setPen(QPen(ink, major ? 1.8 : 1.1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(c + d * r0, c + d * re);
  }
  p.restore();
}

}  // namespace look
