// The game's window destroyed by another program (xdotool windowclose, a window manager's
// clean-up): Xlib's default answer to the errors that follow (BadWindow on the next request
// for it) ends the program on the spot, store unsaved. The watch takes those errors and the
// window's DestroyNotify as a close, so the game ends as a quit does. Kept apart from the
// backend: Xlib's macros clash with the engine's names.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace engine::x11 {

// Watches `window` when SDL drew it on X11 (does nothing otherwise); one window at a time.
void watchWindow(SDL_Window* window);
// Waits for the X server's answers to every request sent so far, so that errors about the
// window (its destruction by SDL when it had already gone) still come to the watch: SDL
// gives Xlib back its default handler when it closes the display.
void settle();
// Stops watching and gives Xlib its earlier error handler back (after the display is closed).
void stopWatching();
// True once the watched window has gone, by its DestroyNotify (from `event`, an
// SDL_SYSWMEVENT) or by an error about it.
bool windowGone(const SDL_Event* event = nullptr);

}  // namespace engine::x11
