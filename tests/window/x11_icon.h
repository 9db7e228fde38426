// Asks the X server about a window as another program would: reads its icon back, destroys
// it (kept apart: Xlib's macros clash with the engine's names).
#pragma once

#include <vector>

struct SDL_Window;

namespace baize_test {

// The window's _NET_WM_ICON: width, height, then one 0xAARRGGBB pixel a value, rows from the
// top. Empty when the window has none or is not an X11 window.
std::vector<unsigned long> x11WindowIcon(SDL_Window* window);

// Destroys the window through a connection of its own, as `xdotool windowclose` does; false
// when it is not an X11 window or the display cannot be opened.
bool x11DestroyFromOutside(SDL_Window* window);

}  // namespace baize_test
