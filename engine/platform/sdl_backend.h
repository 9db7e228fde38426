// The window backend: an SDL 2 window with an OpenGL ES 3 context (desktop GL 3.3 core when
// ES is not offered), the renderer, SDL_mixer sound and the input mapping.
//
// Input: the left mouse button is touch 0; the wheel and a right-button drag make a
// two-finger pinch (two synthetic pointers spread apart or drawn together); real touch
// screens give their fingers (the first finger down is pointer 0); Escape is the back key;
// typed text is handed on for the focused text field. Mouse events are marked as the mouse's,
// so the game can tell them from a finger's. Game controllers (SDL_GameController) are opened
// as they are plugged in, at start-up or in the middle of a game; their buttons become keys and
// their sticks and triggers axis values. Losing the focus cancels every held
// pointer. Positions are pixels from the
// bottom-left of the drawable area (high-DPI aware). F11 and Alt+Enter toggle fullscreen.
//
// With no X server (no DISPLAY, or one that cannot be reached) SDL's "offscreen" video driver
// is used, which draws through EGL without any window system; screenshots work the same way
// there. A run meant to show a window says so in one warning (the game's command line asks
// noDisplay() first and does not start a game nobody can see).
//
// The window is titled "Baize" and carries the generated icon (kIconPicture). A window
// destroyed by another program closes the game as the close button does (x11_window_watch.h).
//
// Presenting: under X11 the frame reaches the window through GLX or EGL (choosePresent). A
// software renderer's GLX puts the frame with the X server's shared memory (MIT-SHM), where its
// EGL sends every pixel down the socket; a GPU, Wayland and the offscreen driver take EGL. The
// renderer is guessed before the context is made (an X server without DRI means Mesa's
// software renderer) and read from the context after; a wrong guess makes the window once more.
// BAIZE_GL_PRESENT=glx|egl chooses (tests, benchmarks).
//
// The frame cap: vsync (adaptive where offered) when the loop's cap is the display's refresh
// rate; the loop checks that the swap waits and waits itself where it does not (app.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/app.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_draw_list.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace engine {

// How a frame reaches the window.
enum class GlPresent { Egl, Glx };
const char* glPresentName(GlPresent present);  // "egl", "glx"

// GLX for a software renderer under SDL's x11 driver, EGL for anything else (a GPU, Wayland,
// offscreen, a renderer not known yet). `override`, BAIZE_GL_PRESENT, chooses under X11 when it
// is "glx" or "egl"; anything else is not a choice. `glRenderer` is GL_RENDERER.
GlPresent choosePresent(std::string_view videoDriver, std::string_view glRenderer, std::string_view override);

struct SdlSettings {
  bool vsync = true;   // wait for the display's refresh, and cap at its rate (off for benchmarks:
                       // no cap unless the loop is given one)
  int samples = 4;     // sample count when the scene is multisampled; 0 = never multisample
  AntiAliasing antiAliasing = AntiAliasing::Auto;  // how the scene's edges are smoothed
  bool keepFrame = false;  // keep each frame readable after the swap (tests); --screenshot sets it
  bool sound = true;   // open the sound device (a missing device is not an error)
  bool allowGles = true;  // false goes straight to desktop GL 3.3 core (the fallback path)
  bool fixedStep = false;  // every frame advances the options' frame step, whatever the clock
                           // says (tests in a window run on game time, like headless ones)
  // The render scale for the whole run, whatever the game's setting (--render-scale).
  std::optional<RenderScaleSetting> renderScale = std::nullopt;
};

class SdlBackend : public Backend {
 public:
  static constexpr const char* kWindowTitle = "Baize";
  static constexpr const char* kIconPicture = "UI/icon";

  explicit SdlBackend(SdlSettings settings = {});
  // Why no window could be shown ("no display (DISPLAY is not set)"), or "" when a display
  // can be opened (or SDL_VIDEODRIVER names the driver to use). start() then draws offscreen,
  // which suits a run that only writes pictures, not one meant to be played.
  static std::string noDisplay();
  ~SdlBackend() override;

  bool start(World& world, const AppOptions& options) override;
  void pollEvents(std::vector<InputEvent>& events, bool& quit) override;
  double frameStep() override;
  void render(World& world) override;
  void present() override;
  bool screenshot(const std::string& file) override;
  void stop() override;
  bool pacesFrames() const override { return !headless_ && !settings_.fixedStep; }
  int displayFrameRate() override;
  bool useFrameCap(int fps) override;

  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  bool gles() const { return gles_; }
  // How frames reach the window (meaningful under X11; EGL elsewhere).
  GlPresent glPresent() const { return present_; }
  // The swap waits for the display's refresh (asked for; whether it does, the loop measures).
  bool vsyncAsked() const { return vsync_; }
  const char* videoDriver() const;
  // Valid between start() and stop().
  GlRenderer& renderer() { return *renderer_; }
  SDL_Window* window() const { return window_; }
  // The interface draw list built from the world's canvases and drawn each frame.
  const UiDrawList& uiDrawList() const { return ui_; }

  // Translates one SDL event into input events (exposed for tests that push SDL events).
  void translate(const SDL_Event& e, std::vector<InputEvent>& events, bool& quit);

 private:
  bool createWindow(const AppOptions& options, std::string& error);
  void destroyWindow();
  bool setVsync(bool on);
  void updateSize();
  void setIcon(World& world);
  Vec2 fromWindow(int x, int y) const;
  int pointerForFinger(std::int64_t finger, bool create);
  void pinchMove(std::vector<InputEvent>& events, InputEvent::Kind kind);
  void cancelPointers(std::vector<InputEvent>& events);

  SdlSettings settings_;
  World* world_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = true;
  GlPresent present_ = GlPresent::Egl;
  bool vsync_ = false;
  bool headless_ = false;
  bool fullscreen_ = false;
  bool offscreen_ = false;  // SDL's offscreen driver: no window system, a pbuffer
  bool videoStarted_ = false;
  int width_ = 0, height_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // window size before fullscreen
  double fixedStep_ = 1.0 / 60.0;
  std::uint64_t lastCounter_ = 0;
  std::uint64_t frameBegan_ = 0;  // when this frame's events were polled
  std::uint64_t lastPresent_ = 0;  // the browser: when the last frame was handed over
  std::unique_ptr<GlRenderer> renderer_;
  UiDrawList ui_;

  // Fingers of a touch screen by SDL finger id; slot index = pointer id.
  std::vector<std::int64_t> fingers_;
  std::vector<Vec2> fingerAt_;  // last position of each finger slot
  bool leftHeld_ = false;       // the left mouse button is down (touch 0)
  // The synthetic pinch: centre, half the distance between its two pointers, and who drives it.
  enum class Pinch { None, Wheel, RightDrag };
  Pinch pinch_ = Pinch::None;
  Vec2 pinchCentre_;
  float pinchHalf_ = 0;
  float pinchAnchorY_ = 0;
  float wheelPending_ = 0;
  bool pinchJustBegan_ = false;
  std::uint64_t lastWheel_ = 0;
  Vec2 mouse_;
  std::vector<_SDL_GameController*> controllers_;  // opened game controllers
  bool controllersStarted_ = false;
};

// Writes RGBA rows (top first) as a PNG file.
bool writePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
