#pragma once

// One entry per group of content; main runs them in turn. A new group gets
// its own source file and one line here and in main.

class ContentSink;

void GenerateToggles(ContentSink& out);        // radio and check-box lamps, close and minimise
void GenerateSplash(ContentSink& out);         // splash, its labels, icon
void GenerateIntroOverlays(ContentSink& out);  // the intro's circuit board and cover
void GenerateMainPanel(ContentSink& out);      // the main panel under six lights
void GenerateInstrumentPanels(ContentSink& out);  // knob, digits, amplitude panels
void GenerateSwitchboard(ContentSink& out);    // manual-mode panel, tumblers, timer panel
void GenerateSounds(ContentSink& out);         // welcome theme, clicks, tumblers
void GeneratePulseSounds(ContentSink& out);    // pulse trains: five beat types at 0.5..15 Hz
void GenerateSwitchPanels(ContentSink& out);     // pulse, hypnosis, pendulum panels; push buttons
void GenerateCommandButtons(ContentSink& out);    // main panel's picture keys, emblem, arrow keys
void GenerateSessionArt(ContentSink& out);        // full-screen session: keys, tall lamps, contrast pictures, marks
void GenerateReadingTexts(ContentSink& out);    // the built-in texts, turned into the Cyrillic code page
void GeneratePendulumFrames(ContentSink& out);   // the pendulum session's swinging objects, 101 frames each
void GenerateSpeech(ContentSink& out);          // spoken inductions over a soft chord

// The icon at the sizes built into the program, for when its file cannot be read.
inline constexpr int kBuiltInIconSizes[] = {16, 32, 64, 256};
void GenerateBuiltInIcons(ContentSink& out);    // "<size>.png" in the sink's folder
