#include "platform/x_screen_saver.h"

#include "base/app_error.h"
#include "base/shared_library.h"

// Xlib's names (Bool, None, Status) clash with the toolkit's: no Qt header here.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// XFlush comes from libX11, which libXss brings along.
#define ORV_XSS_FUNCTIONS(X) \
  X(XScreenSaverQueryExtension) \
  X(XScreenSaverSuspend)        \
  X(XFlush)

ORV_SHARED_LIBRARY(XssApi, Xss, "libXss.so.1", ORV_XSS_FUNCTIONS)

}  // namespace

bool SuspendXScreenSaver(void* display, bool suspend) {
  if (!display) return false;
  try {
    const XssApi& xss = Xss();
    auto* dpy = static_cast<Display*>(display);
    int event = 0, error = 0;
    if (!xss.XScreenSaverQueryExtension(dpy, &event, &error)) return false;
    xss.XScreenSaverSuspend(dpy, suspend ? True : False);
    xss.XFlush(dpy);
    return true;
  } catch (const AppError&) {
    return false;
  }
}
