#include "skin/window_alpha.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <dlfcn.h>

namespace {

// Under X11 the opacity is a window property that Qt queues and sends only
// with its next paint or round trip: a fade that paints nothing stood still
// on screen and jumped at its end. The X library is the one Qt's plugin loaded.
void SendToDisplayServer() {
  if (!qGuiApp) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  using Flush = int (*)(xcb_connection_t*);
  static const Flush flush = [] {
    void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    return xcb ? reinterpret_cast<Flush>(::dlsym(xcb, "xcb_flush")) : nullptr;
  }();
  if (flush) flush(x11->connection());
}

}  // namespace

void WindowAlpha::Set(int value) {
  value_ = value;
  window_->setWindowOpacity(value / 255.0);
  SendToDisplayServer();
}
