#pragma once

// The X server's own blanking and power saving (the screen saver and DPMS),
// held off for as long as this client asks and is connected: a program that
// dies lets go with its connection. `display` is Xlib's Display. False when
// the library or the server's extension is missing.
bool SuspendXScreenSaver(void* display, bool suspend);
