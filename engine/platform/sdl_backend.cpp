#include "engine/platform/sdl_backend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/quiet_stderr.h"
#include "engine/core/texture.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/platform/x11_display.h"
#include "engine/platform/x11_window_watch.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Pointer ids of the two synthetic pinch fingers (clear of real fingers and the mouse).
constexpr int kPinchA = 101;
constexpr int kPinchB = 102;
constexpr float kPinchStartHalf = 120.0f;  // pixels from the centre to each pinch finger
constexpr float kWheelPinchStep = 15.0f;   // pixels of spread per wheel notch
constexpr double kWheelPinchEnd = 0.25;    // seconds without wheel movement end a wheel pinch
constexpr int kUnknownRefreshRate = 60;    // frames a second when the display does not say
// What Mesa calls the software renderer a server without direct rendering gets: the guess
// made before there is a context to ask.
constexpr const char* kNoDirectRenderer = "swrast";

Key keyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_F11: return Key::F11;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: return Key::Plus;  // "+" is Shift+= on most layouts
    case SDLK_MINUS: case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_x: return Key::X;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    default: return Key::Unknown;
  }
}

Key buttonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::GamepadA;
    case SDL_CONTROLLER_BUTTON_B: return Key::GamepadB;
    case SDL_CONTROLLER_BUTTON_X: return Key::GamepadX;
    case SDL_CONTROLLER_BUTTON_Y: return Key::GamepadY;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::GamepadBack;
    case SDL_CONTROLLER_BUTTON_START: return Key::GamepadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::GamepadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::GamepadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::DpadRight;
    default: return Key::Unknown;
  }
}

// SDL's axis value as the engine's: sticks -1 to 1 with y up, triggers 0 to 1, and a dead zone
// at rest so a worn stick does not creep the aim.
bool axisOf(Uint8 axis, Sint16 raw, GamepadAxis& out, float& value) {
  constexpr float kDeadZone = 0.15f;
  float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; break;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; v = -v; break;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; break;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; v = -v; break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; break;
    default: return false;
  }
  float m = std::fabs(v);
  value = m < kDeadZone ? 0.0f : std::copysign((m - kDeadZone) / (1.0f - kDeadZone), v);
  return true;
}

InputEvent pointerEvent(InputEvent::Kind kind, int id, Vec2 at, PointerSource source = PointerSource::Touch) {
  InputEvent e;
  e.kind = kind;
  e.pointerId = id;
  e.position = at;
  e.source = source;
  return e;
}

}  // namespace

const char* glPresentName(GlPresent present) { return present == GlPresent::Glx ? "glx" : "egl"; }

GlPresent choosePresent(std::string_view videoDriver, std::string_view glRenderer, std::string_view override) {
  // Only X11 has a choice: Wayland and the offscreen driver have EGL alone.
  if (videoDriver != "x11") return GlPresent::Egl;
  if (override == "glx") return GlPresent::Glx;
  if (override == "egl") return GlPresent::Egl;
  return isSoftwareRenderer(glRenderer) ? GlPresent::Glx : GlPresent::Egl;
}

// The rows must be tightly packed, four bytes a pixel: rgba has to hold width * height * 4 bytes,
// which is not checked here.
bool writePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
  return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

SdlBackend::SdlBackend(SdlSettings settings) : settings_(settings) {}

SdlBackend::~SdlBackend() { stop(); }

std::string SdlBackend::noDisplay() {
  if (std::getenv("SDL_VIDEODRIVER")) return {};
  const char* display = std::getenv("DISPLAY");
  if (!display && !std::getenv("WAYLAND_DISPLAY")) return "no display (DISPLAY is not set)";
  // Opening it is the only way to know it answers.
  QuietStderr quiet("the window system");
  bool shown = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (shown) {
    // With no window system to be had SDL settles on a driver that shows nothing.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    shown = driver != "offscreen" && driver != "dummy";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  if (shown) return {};
  return "no display (" + std::string(display ? "the display " + std::string(display) : "the Wayland display") +
         " cannot be opened)";
}

// Gives an empty string rather than null before start() and after stop(), so callers can build a
// string from the result directly.
const char* SdlBackend::videoDriver() const {
  const char* d = videoStarted_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

bool SdlBackend::start(World& world, const AppOptions& options) {
  world_ = &world;
  headless_ = options.headless;
  fixedStep_ = options.frameStep > 0 ? options.frameStep : 1.0 / 60.0;
  // No window system at all: draw through EGL with SDL's offscreen driver. The same when
  // the display named cannot be reached, unless a video driver was asked for by name.
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  std::string noDisplay;
  if (!driverChosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    noDisplay = "no display (DISPLAY is not set)";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  bool started;
  std::string why;
  {
    // A display that cannot be reached sets the window-system libraries talking.
    QuietStderr quiet("the window system");
    started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!started) why = SDL_GetError();
    if (!started && !driverChosen && noDisplay.empty()) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
      started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
      if (!started) why = SDL_GetError();
    }
  }
  if (!started) {
    log::error("the window system could not be started: " + why);
    return false;
  }
  videoStarted_ = true;
  // Game controllers are welcome but not needed: without the subsystem the game plays as before.
  controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllersStarted_) log::info(std::string("no game controller support: ") + SDL_GetError());
  // A game meant to be seen that is not says so, once.
  if (!options.headless && std::string_view(videoDriver()) == "offscreen") {
    const char* display = std::getenv("DISPLAY");
    if (noDisplay.empty())
      noDisplay = driverChosen ? std::string("SDL_VIDEODRIVER chose it")
                               : "the display " + std::string(display ? display : "") + " cannot be opened";
    log::warn(noDisplay + ": drawing offscreen, no window is shown");
  }

  // Presenting: guessed from the X server before the context, checked against its renderer after.
  const char* overrideEnv = std::getenv("BAIZE_GL_PRESENT");
  const std::string_view override = overrideEnv ? overrideEnv : "";
  if (!override.empty() && override != "glx" && override != "egl")
    log::warn("BAIZE_GL_PRESENT wants glx or egl, not '" + std::string(override) + "': chosen by the renderer");
  const bool onX11 = std::string_view(videoDriver()) == "x11";
  const bool softwareOnly = onX11 && (std::getenv("LIBGL_ALWAYS_SOFTWARE") || x11::softwareRenderingOnly());
  present_ = choosePresent(videoDriver(), softwareOnly ? kNoDirectRenderer : "", override);
  std::string lastError;
  if (!createWindow(options, lastError)) {
    log::error("no OpenGL ES 3 or OpenGL 3.3 context: " + lastError);
    stop();
    return false;
  }
  const char* rendererText = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string rendererName = rendererText ? rendererText : "";
  if (GlPresent wanted = choosePresent(videoDriver(), rendererName, override); wanted != present_) {
    // The guess was wrong: the window once more through the other API (SDL settles on one as
    // its video starts, so that starts again too).
    const auto t0 = std::chrono::steady_clock::now();
    destroyWindow();
    // The same driver again: left to choose, SDL may settle on the offscreen one.
    const std::string driver = videoDriver();
    const char* hinted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const std::string driverHint = hinted ? hinted : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    const bool again = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, hinted ? driverHint.c_str() : nullptr);
    present_ = wanted;
    lastError.clear();
    if (!again || !createWindow(options, lastError)) {
      log::error("no OpenGL ES 3 or OpenGL 3.3 context through " + std::string(glPresentName(wanted)) + ": " +
                 (lastError.empty() ? std::string(SDL_GetError()) : lastError));
      stop();
      return false;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    log::debug("window made again to present through " + std::string(glPresentName(wanted)) + " for " + rendererName +
               ": " + std::to_string(ms) + " ms");
  }
  setVsync(settings_.vsync);
  fullscreen_ = options.fullscreen;
  offscreen_ = std::string_view(videoDriver()) == "offscreen";
  log::debug(std::string("window: ") + videoDriver() + (onX11 ? std::string(" through ") + glPresentName(present_) : "") +
             ", " + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " + rendererName);
  renderer_ = std::make_unique<GlRenderer>();
  renderer_->setKeepFrame(settings_.keepFrame || !options.screenshot.empty());
  if (!renderer_->init(gles_, settings_.samples, settings_.antiAliasing)) {
    stop();
    return false;
  }
  renderer_->forceRenderScale(settings_.renderScale);
  // Frames drawn on a fixed step are not watched in real time: no frame rate to hold.
  renderer_->setLiveFrameTimes(!headless_ && !settings_.fixedStep);
  updateSize();
  setIcon(world);
  x11::watchWindow(window_);
  SDL_StartTextInput();
  if (settings_.sound && !options.headless) world.audio().openDevice();
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

// The window and its context: OpenGL ES 3 first, desktop GL 3.3 core when ES is not offered,
// presented as present_ says (under X11).
bool SdlBackend::createWindow(const AppOptions& options, std::string& error) {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, present_ == GlPresent::Egl ? "1" : "0", SDL_HINT_OVERRIDE);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  struct Attempt {
    bool gles;
    int major, minor, profile;
  };
  const Attempt attempts[] = {{true, 3, 0, SDL_GL_CONTEXT_PROFILE_ES}, {false, 3, 3, SDL_GL_CONTEXT_PROFILE_CORE}};
  for (const Attempt& a : attempts) {
    if (a.gles && !settings_.allowGles) continue;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the scene is drawn straight into the window
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                               flags);
    if (!window_) {
      error = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      gles_ = a.gles;
      SDL_GL_MakeCurrent(window_, context_);
      return true;
    }
    error = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  return false;
}

void SdlBackend::destroyWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

// Adaptive vsync (a late frame is shown at once rather than a whole refresh later) where the
// driver has it, else plain vsync.
bool SdlBackend::setVsync(bool on) {
  if (!context_) return false;
  vsync_ = on && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (on && !vsync_) log::debug("vsync not available: the loop waits to its cap itself");
  if (!on) SDL_GL_SetSwapInterval(0);
  return vsync_;
}

int SdlBackend::displayFrameRate() {
  if (!settings_.vsync) return 0;
  SDL_DisplayMode mode{};
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return kUnknownRefreshRate;
}

// Vsync gives the cap only when the cap is the display's rate; any other cap is the loop's.
// The automatic render scale holds the same rate (60 when there is no cap).
bool SdlBackend::useFrameCap(int fps) {
  if (renderer_) renderer_->setTargetFps(fps);
  return setVsync(settings_.vsync && fps > 0 && fps == displayFrameRate());
}

// The window's icon is the generated picture "UI/icon"; an asset folder without it (a test's
// own) keeps the window manager's default.
void SdlBackend::setIcon(World& world) {
  // The error_code form of exists() reports a file system fault as "not there" instead of
  // throwing.
  std::error_code ec;
  if (!window_ || !std::filesystem::exists(world.resources().assetDir() + "/" + kIconPicture + ".png", ec)) {
    log::debug("no window icon in " + world.resources().assetDir());
    return;
  }
  auto icon = world.resources().loadTexture(kIconPicture);
  if (!icon) return;
  // The surface borrows the picture's pixels without copying them, so icon must outlive it. RGBA32
  // means the byte order R, G, B, A on any machine. SDL makes its own copy in SDL_SetWindowIcon,
  // so the surface can be freed right after.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon->pixels().data()),
                                                            icon->width(), icon->height(), 32, icon->width() * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlBackend::stop() {
  if (world_) world_->audio().closeDevice();
  if (context_) {
    renderer_.reset();  // its GL objects go while the context is still current
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) SDL_DestroyWindow(window_);
  if (window_) x11::settle();
  window_ = nullptr;
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  controllers_.clear();
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  controllersStarted_ = false;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (videoStarted_) x11::stopWatching();
  videoStarted_ = false;
  world_ = nullptr;
}

// Reads two sizes that differ on high-DPI displays: the drawable in pixels, which rendering and
// input positions use, and the window in the units SDL reports the mouse in. fromWindow() needs
// both.
void SdlBackend::updateSize() {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  if (world_) {
    Screen& s = world_->screen();
    s.width = width_;
    s.height = height_;
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // A display that reports no usable density leaves the previous dpi in place.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) s.dpi = ddpi;
  }
}

void SdlBackend::setFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  // Must be read before the switch, as afterwards the window has the desktop's size. A game
  // started in fullscreen never gets here first, so the width stays 0 and no size is forced on
  // leaving.
  if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Without a window manager nothing gives the window its old size back.
  if (!on && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  fullscreen_ = on;
  updateSize();
}

// Scales window units to pixels and turns the y axis over. With a 1280x720 window and a 2560x1440
// drawable, (100, 50) becomes (200, 1440 - 100) = (200, 1340). A size not yet known counts as
// scale 1.
Vec2 SdlBackend::fromWindow(int x, int y) const {
  float sx = windowWidth_ > 0 ? static_cast<float>(width_) / windowWidth_ : 1.0f;
  float sy = windowHeight_ > 0 ? static_cast<float>(height_) / windowHeight_ : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(height_) - static_cast<float>(y) * sy};
}

// Finds the slot of a finger; -1 marks a free slot. A new finger takes the lowest free one, so
// with slots {7, -1, 9} finger 12 becomes pointer 1. Without create an unknown finger gives -1,
// which is how motion and release events of a cancelled finger are ignored.
int SdlBackend::pointerForFinger(std::int64_t finger, bool create) {
  for (std::size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i] == finger) return static_cast<int>(i);
  if (!create) return -1;
  for (std::size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i] == -1) {
      fingers_[i] = finger;
      return static_cast<int>(i);
    }
  fingers_.push_back(finger);
  return static_cast<int>(fingers_.size() - 1);
}

void SdlBackend::pinchMove(std::vector<InputEvent>& events, InputEvent::Kind kind) {
  // Kept in the field, not just in the events: the two fingers can never meet or cross, and wheel
  // movement the other way spreads them at once instead of first working off a negative distance.
  pinchHalf_ = std::max(pinchHalf_, 4.0f);
  events.push_back(pointerEvent(kind, kPinchA, pinchCentre_ - Vec2{pinchHalf_, 0}));
  events.push_back(pointerEvent(kind, kPinchB, pinchCentre_ + Vec2{pinchHalf_, 0}));
}

void SdlBackend::cancelPointers(std::vector<InputEvent>& events) {
  if (leftHeld_) events.push_back(pointerEvent(InputEvent::Kind::PointerCancel, 0, mouse_, PointerSource::Mouse));
  leftHeld_ = false;
  if (pinch_ != Pinch::None) pinchMove(events, InputEvent::Kind::PointerCancel);
  pinch_ = Pinch::None;
  wheelPending_ = 0;
  for (std::size_t i = 0; i < fingers_.size(); ++i)
    if (fingers_[i] != -1) {
      events.push_back(pointerEvent(InputEvent::Kind::PointerCancel, static_cast<int>(i), fingerAt_[i]));
      fingers_[i] = -1;
    }
}

void SdlBackend::translate(const SDL_Event& e, std::vector<InputEvent>& events, bool& quit) {
  switch (e.type) {
    case SDL_QUIT: quit = true; break;
    // Destroyed by another program: closed, as the window manager's close button does.
    case SDL_SYSWMEVENT: quit = quit || x11::windowGone(&e); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) updateSize();
      // Switching away while a finger or button is down: its release may never reach us,
      // so every held pointer is cancelled rather than left held for good.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        cancelPointers(events);
        events.push_back({InputEvent::Kind::FocusLost, 0, {}, Key::Unknown, {}});
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        events.push_back({InputEvent::Kind::FocusGained, 0, {}, Key::Unknown, {}});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touch screens report their fingers
      Vec2 at = fromWindow(e.button.x, e.button.y);
      mouse_ = at;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        // A release whose press went to another window, or was cancelled, is not a touch.
        if (down == leftHeld_) break;
        leftHeld_ = down;
        events.push_back(pointerEvent(down ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp, 0, at,
                                      PointerSource::Mouse));
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        if (down && pinch_ == Pinch::None) {
          pinch_ = Pinch::RightDrag;
          pinchCentre_ = at;
          pinchAnchorY_ = at.y;
          pinchHalf_ = kPinchStartHalf;
          pinchMove(events, InputEvent::Kind::PointerDown);
        } else if (!down && pinch_ == Pinch::RightDrag) {
          pinchMove(events, InputEvent::Kind::PointerUp);
          pinch_ = Pinch::None;
        }
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = fromWindow(e.motion.x, e.motion.y);
      events.push_back(pointerEvent(InputEvent::Kind::PointerMove, 0, mouse_, PointerSource::Mouse));
      if (pinch_ == Pinch::RightDrag) {
        // Dragging up spreads the fingers (zoom in), dragging down draws them together.
        pinchHalf_ = kPinchStartHalf + (mouse_.y - pinchAnchorY_);
        pinchMove(events, InputEvent::Kind::PointerMove);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (pinch_ == Pinch::None) {
        pinch_ = Pinch::Wheel;
        pinchCentre_ = mouse_;
        pinchHalf_ = kPinchStartHalf;
        pinchMove(events, InputEvent::Kind::PointerDown);
        pinchJustBegan_ = true;
      }
      if (pinch_ == Pinch::Wheel) {
        wheelPending_ += notches * kWheelPinchStep;
        lastWheel_ = SDL_GetPerformanceCounter();
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 at{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
      int id = pointerForFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      InputEvent::Kind kind = e.type == SDL_FINGERDOWN   ? InputEvent::Kind::PointerDown
                              : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                                       : InputEvent::Kind::PointerMove;
      events.push_back(pointerEvent(kind, id, at));
      if (fingerAt_.size() < fingers_.size()) fingerAt_.resize(fingers_.size());
      fingerAt_[static_cast<std::size_t>(id)] = at;
      if (e.type == SDL_FINGERUP) fingers_[static_cast<std::size_t>(id)] = -1;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_Keycode k = e.key.keysym.sym;
      bool down = e.type == SDL_KEYDOWN;
      if (down && !e.key.repeat &&
          (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))))
        setFullscreen(!fullscreen_);
      Key key = keyOf(k);
      if (key == Key::Unknown) break;
      InputEvent ev;
      ev.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      ev.key = key;
      events.push_back(ev);
      break;
    }
    // A controller plugged in (also those present at start-up) is opened at once; its
    // buttons are keys, its sticks and triggers axis values.
    case SDL_CONTROLLERDEVICEADDED: {
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        bool known = false;
        for (SDL_GameController* o : controllers_) known = known || o == c;
        if (!known) controllers_.push_back(c);
        else SDL_GameControllerClose(c);  // opened twice: SDL counts the opens
        log::info("game controller " + std::to_string(id) + ": " +
                  (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
        events.push_back({InputEvent::Kind::GamepadAdded, 0, {}, Key::Unknown, {}});
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      std::erase_if(controllers_, [&](SDL_GameController* c) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
        SDL_GameControllerClose(c);
        return true;
      });
      if (controllers_.empty()) events.push_back({InputEvent::Kind::GamepadRemoved, 0, {}, Key::Unknown, {}});
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      InputEvent ev;
      ev.kind = InputEvent::Kind::GamepadAxisMotion;
      if (axisOf(e.caxis.axis, e.caxis.value, ev.axis, ev.value)) events.push_back(ev);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Key key = buttonOf(e.cbutton.button);
      if (key == Key::Unknown) break;
      InputEvent ev;
      ev.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      ev.key = key;
      events.push_back(ev);
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent ev;
      ev.kind = InputEvent::Kind::Text;
      ev.text = e.text.text;
      events.push_back(std::move(ev));
      break;
    }
    default: break;
  }
}

void SdlBackend::pollEvents(std::vector<InputEvent>& events, bool& quit) {
  frameBegan_ = SDL_GetPerformanceCounter();
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e, events, quit);
  if (x11::windowGone()) quit = true;
  if (pinch_ == Pinch::Wheel) {
    // The fingers go down in one frame and move from the next, so the pinch reads as a
    // gesture; the pinch ends once the wheel has rested a moment.
    if (!pinchJustBegan_ && wheelPending_ != 0) {
      pinchHalf_ += wheelPending_;
      wheelPending_ = 0;
      pinchMove(events, InputEvent::Kind::PointerMove);
    }
    pinchJustBegan_ = false;
    double idle = static_cast<double>(SDL_GetPerformanceCounter() - lastWheel_) /
                  static_cast<double>(SDL_GetPerformanceFrequency());
    if (wheelPending_ == 0 && idle > kWheelPinchEnd) {
      pinchMove(events, InputEvent::Kind::PointerUp);
      pinch_ = Pinch::None;
    }
  }
}

double SdlBackend::frameStep() {
  std::uint64_t now = SDL_GetPerformanceCounter();
  double step = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  // Kept up to date in fixed-step runs too, although the measured time is not used there.
  lastCounter_ = now;
  // A hidden window runs on the fixed step so a screenshot run is reproducible.
  return headless_ || settings_.fixedStep ? fixedStep_ : step;
}

void SdlBackend::render(World& world) {
  // A window another program destroyed is not drawn into again: a software renderer's GLX,
  // asked for the size of a drawable that is gone, draws into nothing and crashes.
  if (!context_ || x11::windowGone()) return;
  updateSize();
  world.ui().buildDrawList(ui_);
  renderer_->render(world.render(), world.resources().uploadQueue(), &ui_, width_, height_);
}

void SdlBackend::present() {
  if (!window_ || x11::windowGone()) return;
  // A swap of the offscreen driver's pbuffer does nothing at all, not even hand the frame's
  // commands to the driver: a software renderer then keeps every frame's work queued (about
  // a megabyte a frame, gigabytes over a test that visits every screen). A flush alone still
  // let a tenth of that pile up, frame after frame: wait for the frame, as a swap would.
  if (offscreen_) glFinish();
  SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
  // In a page the swap returns at once and the frame is drawn after the code hands control
  // back to the browser: what a frame costs shows only as the time from one animation frame to
  // the next, which the automatic render scale learns from.
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (lastPresent_)
    renderer_->frameTime(static_cast<double>(now - lastPresent_) / static_cast<double>(SDL_GetPerformanceFrequency()));
  lastPresent_ = now;
#else
  // The automatic render scale learns what the frame cost, from its input to its swap.
  if (frameBegan_)
    renderer_->frameTime(static_cast<double>(SDL_GetPerformanceCounter() - frameBegan_) /
                         static_cast<double>(SDL_GetPerformanceFrequency()));
#endif
}

bool SdlBackend::screenshot(const std::string& file) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  if (!context_ || !renderer_->readFrame(w, h, rgba)) {
    log::error("cannot write the screenshot " + file + ": no frame was drawn");
    return false;
  }
  if (!writePng(file, w, h, rgba)) {
    log::error("cannot write the screenshot " + file + ": the file cannot be written");
    return false;
  }
  return true;
}

}  // namespace engine
