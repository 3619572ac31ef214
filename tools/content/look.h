#pragma once

// The drawing vocabulary every picture shares: a 1980s laboratory instrument
// in graphite and brushed steel, cream engraved legends, chrome knobs, lamps
// and red seven-segment digits. Everything is deterministic: noise comes from
// fixed seeds, never from the clock.

#include "look/basics.h"     // colours, seeded noise, canvas
#include "look/displays.h"   // seven-segment digits, display windows
#include "look/hardware.h"   // screws, toggle switches
#include "look/knob.h"       // the chrome knob and its scale
#include "look/lettering.h"  // fonts, engraved legends and lines
#include "look/light.h"      // lamps, glow, blur
#include "look/materials.h"  // graphite and steel, plates, edges, sockets
