#pragma once

#include <QPoint>

#include <array>
#include <optional>
#include <span>

// The session windows' on-screen buttons. Each entry holds both where its
// picture is drawn and where a press acts, so the two are read from one
// place; they differ where the window has always taken presses beside its
// pictures. Surface pixels, zones' bounds inclusive.

enum class SessionButton { Minimise, Close, Frequency, Pause, Stop };

struct ButtonPlace {
  SessionButton button;
  QPoint at;        // the picture's top-left corner
  int left, right;  // the zone's columns
  int top = 5, bottom = 45;
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The text session's, in the order they are drawn. The zones meet at x = 899
// and 939, where a press hits both neighbours.
inline constexpr std::array<ButtonPlace, 5> kTextButtons{{
    {SessionButton::Minimise, {819, 5}, 819, 839},
    {SessionButton::Close, {979, 5}, 979, 1019},
    {SessionButton::Frequency, {939, 5}, 939, 978},
    {SessionButton::Pause, {859, 5}, 859, 899},
    {SessionButton::Stop, {899, 5}, 899, 939},
}};

// The pendulum's, in the order they are drawn and tested: the first zone
// that holds a press acts. The minimise zone reaches ten columns left of its
// picture, over the stop picture's right edge.
inline constexpr std::array<ButtonPlace, 3> kPendulumButtons{{
    {SessionButton::Minimise, {939, 5}, 929, 974},
    {SessionButton::Close, {979, 5}, 979, 1019},
    {SessionButton::Stop, {899, 5}, 899, 929},
}};

// The first of `buttons` whose zone holds the point.
std::optional<SessionButton> FirstButtonAt(std::span<const ButtonPlace> buttons, int x, int y);

// Every text session button a press hits.
struct SessionButtonHits {
  bool minimise = false, pause = false, stop = false, frequency = false, close = false;
};
SessionButtonHits HitSessionButtons(int x, int y);
