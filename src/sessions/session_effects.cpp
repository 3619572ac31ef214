#include "sessions/session_effects.h"

SessionEffects EffectsFor(const EffectOptions& o) {
  SessionEffects e;
  e.lamps = o.visual && !o.modeOff;
  // A sound-only sleep session stayed at its first rate while the drift
  // waited for lamp ticks that never came.
  e.lampTicks = !o.modeOff && (o.visual || o.autoDrift);
  e.marks = o.markers;
  e.pictures = o.contrast;
  e.pulses = o.audial && !o.modeOff;
  e.pulseFiles = e.pulses && o.pulseType > 0;
  return e;
}
