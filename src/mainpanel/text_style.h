#pragma once

#include "settings/text_font.h"

// The background picture of the main panel for an hour of the day.
const char* BackgroundForHour(int hour);
// The sleep option is chosen outside 7:00 to 19:59.
bool SleepForHour(int hour);
