/*
 * Finds which buttons a press falls on, either the first match in table order or all matches at
 * once.
 */
#include "sessions/session_buttons.h"

std::optional<SessionButton> FirstButtonAt(std::span<const ButtonPlace> buttons, int x, int y) {
  for (const ButtonPlace& b : buttons)
    if (b.Holds(x, y)) return b.button;
  return std::nullopt;
}

SessionButtonHits HitSessionButtons(int x, int y) {
  SessionButtonHits hits;
  // Does not stop at the first hit: x = 939, y = 20 sets both stop and frequency.
  for (const ButtonPlace& b : kTextButtons) {
    if (!b.Holds(x, y)) continue;
    switch (b.button) {
      case SessionButton::Minimise: hits.minimise = true; break;
      case SessionButton::Close: hits.close = true; break;
      case SessionButton::Frequency: hits.frequency = true; break;
      case SessionButton::Pause: hits.pause = true; break;
      case SessionButton::Stop: hits.stop = true; break;
    }
  }
  return hits;
}
