#pragma once

// Which effects a text session runs, from the main panel's mode and options
// and the pulse panel's choice alone: the start, the pause button and the
// tray's resume ask the same question, and must not answer it apart.

struct EffectOptions {
  bool modeOff = false;    // no stimulation: no lamps, no pulses
  bool autoDrift = false;  // the frequency drifts by itself
  bool audial = false;     // pulse sounds
  bool visual = false;     // lamps
  bool markers = false;    // field-of-view marks
  bool contrast = false;   // psycho-contrast pictures
  int pulseType = 0;       // 0: none chosen
};

struct SessionEffects {
  bool lamps = false;      // drawn
  bool lampTicks = false;  // the lamp timer runs: the flicker, and the drift also where no lamp is drawn
  bool marks = false;
  bool pictures = false;  // psycho-contrast
  // The pulse player plays the file it holds (a pause's end, a resume).
  bool pulses = false;
  // A start gives the pulse player its files, and the lamps follow their beats.
  bool pulseFiles = false;
};

SessionEffects EffectsFor(const EffectOptions& options);
