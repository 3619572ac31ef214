// The pendulum session's still frames: each object swinging from a pivot at
// the top edge, frame -50 and 50 the turning points, frame 0 straight down.
// The backdrop is painted once and copied, so every pixel away from the
// pendulum is the same in all frames and the eye has only the object to follow.

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "generators.h"
#include "output.h"
#include "pendulum/scene.h"

using namespace pendulum;

namespace {

constexpr int kFrames = 50;  // frames -kFrames..kFrames
constexpr double kMaxDeg = 27.0;
constexpr int kQuality = 90;

// A sine through the swing: slow at the turning points, as a real pendulum.
double SwingDeg(int n) { return kMaxDeg * std::sin(kPi / 2 * double(n) / kFrames); }

std::string FrameName(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%03d.jpg", n < 0 ? "-" : "", std::abs(n));
  return buf;
}

struct PendulumObject {
  const char* folder;
  QPainterPath outline;
  std::function<void(QImage&, QPainter&, double)> draw;
};

}  // namespace

void GeneratePendulumFrames(ContentSink& out) {
  const QImage backdrop = Backdrop();
  const std::vector<PendulumObject> objects = {
      {"Pocket_watch", watch::Outline(), watch::Draw},
      {"Chromed_ball", ball::Outline(), ball::Draw},
      {"Mirrors_of_Kordo", mirrors::Outline(), mirrors::Draw},
  };
  for (const PendulumObject& o : objects) {
    const Shadow shadow = MakeShadow(o.outline);
    for (int n = -kFrames; n <= kFrames; ++n) {
      const double deg = SwingDeg(n);
      QImage frame = backdrop.copy();
      QPainter p;
      p.begin(&frame);
      p.setRenderHint(QPainter::Antialiasing);
      CastShadow(p, shadow, deg);
      o.draw(frame, p, deg);
      Pin(p);
      p.end();
      out.Jpeg(std::string("Textures\\Pendulum\\") + o.folder + "\\" + FrameName(n), frame, kQuality);
    }
  }
}
