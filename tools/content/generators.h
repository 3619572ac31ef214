#pragma once

// One entry per group of content; main runs them in turn. A new group gets
// its own source file and one line here and in main.

class ContentSink;

void GenerateShellArt(ContentSink& out);       // splash, labels, toggles, icon, overlays
void GenerateMainPanel(ContentSink& out);      // the main panel under six lights
void GenerateInstrumentPanels(ContentSink& out);  // knob, digits, amplitude panels
void GenerateSwitchboard(ContentSink& out);    // manual-mode panel, tumblers, timer panel
void GenerateSounds(ContentSink& out);         // welcome theme, clicks, tumblers
void GenerateSwitchPanels(ContentSink& out);     // pulse, hypnosis, pendulum panels; push buttons
void GenerateCommandButtons(ContentSink& out);    // main panel's picture keys, emblem, arrow keys
