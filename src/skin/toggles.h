#pragma once

#include <array>
#include <string>

class ImageControl;
class PanelWindow;

// Pictures of the two kinds of toggle.
inline constexpr const char* kCheckOn = "Textures\\on2.png";
inline constexpr const char* kCheckOff = "Textures\\_on2.png";
inline constexpr const char* kCheckOnDisabled = "Textures\\_on2_.png";
inline constexpr const char* kRadioOn = "Textures\\on1.png";
inline constexpr const char* kRadioOff = "Textures\\_on1.png";
inline constexpr const char* kRadioOnDisabled = "Textures\\_on1_.png";
inline constexpr const char* kRadioDrift = "Textures\\o_n1.png";

// Check box: the picture of the new state, then Tag := 1 - Tag (any non-zero Tag counts as on).
void ToggleCheck(ImageControl& box);

// Radio: every picture of the window with the same Hint goes off, then `radio` goes on.
void SelectRadio(PanelWindow& window, ImageControl& radio);

// A picture used as a push button: Tag 0 normal, 1 under the pointer, 2 pressed.
struct PictureButton {
  ImageControl* image = nullptr;
  std::array<std::string, 3> pictures;  // normal, hover, pressed

  void Hover();    // 0 -> 1
  void Press();    // -> 2
  void Release();  // -> 0
  void Unhover();  // 1 -> 0, a pressed button stays pressed
};
