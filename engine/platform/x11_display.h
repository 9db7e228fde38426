// What the X server offers for drawing, asked before a GL context is made. Kept apart from the
// backend: Xlib's macros clash with the engine's names.
#pragma once

namespace engine::x11 {

// True when the X server that DISPLAY names offers no direct rendering (neither DRI3 nor DRI2),
// as Xvfb does: Mesa then draws with its software renderer, through GLX or EGL alike. False
// when it does, when it cannot be reached, or in a build without Xlib.
bool softwareRenderingOnly();

}  // namespace engine::x11
