#include "engine/platform/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(BAIZE_HAS_X11)
#include <X11/Xlib.h>

#include <atomic>

namespace engine::x11 {

namespace {

std::atomic<unsigned long> watched{0};  // the window's X id; 0 = none
std::atomic<bool> gone{false};
Display* connection = nullptr;  // SDL's, of the watched window
XErrorHandler earlier = nullptr;
bool installed = false;

// Errors about the watched window mean it has gone; the rest go where they went before.
int onError(Display* display, XErrorEvent* error) {
  const unsigned long window = watched.load();
  if (window && error->resourceid == window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)) {
    gone = true;
    return 0;
  }
  return earlier ? earlier(display, error) : 0;
}

}  // namespace

void watchWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.window;
  connection = info.info.x11.display;
  gone = false;
  if (!installed) {
    earlier = XSetErrorHandler(onError);
    installed = true;
  }
  // The window's DestroyNotify comes through SDL as a window-system event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void settle() {
  if (connection && watched) XSync(connection, False);
}

void stopWatching() {
  watched = 0;
  connection = nullptr;
  if (installed) XSetErrorHandler(earlier);
  installed = false;
  earlier = nullptr;
}

bool windowGone(const SDL_Event* event) {
  if (event && event->type == SDL_SYSWMEVENT && event->syswm.msg && event->syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && watched && x.xdestroywindow.window == watched.load()) gone = true;
  }
  return watched && gone;
}

}  // namespace engine::x11

#else

namespace engine::x11 {
void watchWindow(SDL_Window*) {}
void settle() {}
void stopWatching() {}
bool windowGone(const SDL_Event*) { return false; }
}  // namespace engine::x11

#endif
