/*
 * Tells from the X server's extension list whether OpenGL would have to be drawn in software.
 */
#include "engine/platform/x11_display.h"

#if defined(BAIZE_HAS_X11)
#include <X11/Xlib.h>

namespace engine::x11 {

bool softwareRenderingOnly() {
  Display* display = XOpenDisplay(nullptr);
  // An unreachable server gives false, the same answer as a build without X11.
  if (!display) return false;
  int opcode = 0, event = 0, error = 0;
  const bool direct = XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
                      XQueryExtension(display, "DRI2", &opcode, &event, &error);
  XCloseDisplay(display);
  return !direct;
}

}  // namespace engine::x11

#else

namespace engine::x11 {
bool softwareRenderingOnly() { return false; }
}  // namespace engine::x11

#endif
