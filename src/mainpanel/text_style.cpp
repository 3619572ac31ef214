/*
 * Maps an hour to panel defaults; the first bound that fits wins, so 6 to 8 give 6.png.
 */
#include "mainpanel/text_style.h"

const char* BackgroundForHour(int hour) {
  if (hour <= 5) return "Textures\\Gen\\1.png";
  if (hour <= 8) return "Textures\\Gen\\6.png";
  if (hour <= 14) return "Textures\\Gen\\5.png";
  if (hour <= 17) return "Textures\\Gen\\4.png";
  if (hour <= 20) return "Textures\\Gen\\2.png";
  return "Textures\\Gen\\3.png";
}

bool SleepForHour(int hour) { return !(hour >= 7 && hour <= 19); }
