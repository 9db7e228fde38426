/*
 * Gets the native X11 handles behind an SDL window, then reads a property over SDL's own
 * connection or destroys the window over a second one.
 */
#include "x11_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace baize_test {

std::vector<unsigned long> x11WindowIcon(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version in the struct and fails without it.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  ::Display* dpy = info.info.x11.display;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A missing property still returns Success, with null data, hence the second test. The length
  // counts 32-bit units: a 256 × 256 icon needs 65538 of the 1048576 allowed.
  if (XGetWindowProperty(dpy, info.info.x11.window, XInternAtom(dpy, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      !data)
    return {};
  // Format 32 properties come as longs, whatever the size of a long.
  auto* values = reinterpret_cast<unsigned long*>(data);
  std::vector<unsigned long> icon(values, values + count);
  XFree(data);
  return icon;
}

bool x11DestroyFromOutside(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Display* other = XOpenDisplay(nullptr);
  if (!other) return false;
  XDestroyWindow(other, info.info.x11.window);
  // Flushes the request and waits until the server has handled it.
  XSync(other, False);
  XCloseDisplay(other);
  return true;
}

}  // namespace baize_test
