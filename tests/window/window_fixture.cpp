/*
 * Runs the window tests' sessions: it starts an X server or picks SDL's offscreen driver, builds a
 * world and a backend on it, draws frames and reads their pixels back. Opening goes display,
 * world, types, backend, and the ready flag is set last, so callers test it before they load a
 * scene or draw. The display choice travels through the process environment, DISPLAY and
 * SDL_VIDEODRIVER, so a process has one current display at a time. Closing undoes this in reverse.
 */
#include "window_fixture.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/platform/scene_file.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_system.h"
#include "game/register.h"

namespace baize_test {

bool pushLeftMouse(SDL_Window* window, std::uint32_t type, int x, int y, bool held) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
    if (held) e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  return SDL_PushEvent(&e) == 1;
}

using namespace engine;

// Blocks until the server reports its display number through the pipe or the pipe closes. On
// failure pid_ stays or returns to -1, which is what running() tests.
Xvfb::Xvfb(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string fd = std::to_string(fds[1]);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // Reached only when execlp fails; the exit closes the child's write end, so the parent reads
    // end of file and no number.
    _exit(127);
  }
  // The parent must drop its own write end, or the read below would never see end of file if the
  // server died silently.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return;
  }
  pid_ = pid;
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    kill(pid_, SIGTERM);
    // Reaps the child so that it does not linger as a zombie.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
}

Xvfb::~Xvfb() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  unsetenv("DISPLAY");
}

float luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color Frame::pixel(int x, int y) const {
  // Points off the frame take the nearest edge pixel, so squares sampled near a border stay within
  // the buffer.
  x = clamp(x, 0, width - 1);
  y = clamp(y, 0, height - 1);
  // Flips y, as rows are stored from the top: in a 720-high frame y = 0 reads row 719.
  const std::uint8_t* p = &rgba[static_cast<std::size_t>(((height - 1 - y) * width + x) * 4)];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

float Frame::maxLuma(int x, int y, int r) const {
  float best = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) best = std::max(best, luma(pixel(x + dx, y + dy)));
  return best;
}

void dumpFrame(const Frame& f, const std::string& name) {
  if (const char* dir = std::getenv("BAIZE_DUMP_FRAMES"))
    writePng(std::string(dir) + "/" + name + ".png", f.width, f.height, f.rgba);
}

void WindowSession::openDisplay(Display display, int width, int height) {
  if (display == Display::Xvfb) {
    unsetenv("SDL_VIDEODRIVER");
    xvfb = std::make_unique<Xvfb>(width, height);
    ASSERT_TRUE(xvfb->running()) << "Xvfb did not start";
  } else {
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
}

void WindowSession::open(Display display, int width, int height, const WorldConfig& config, bool gameTypes) {
  close();
  openDisplay(display, screenWidth > 0 ? screenWidth : width, screenHeight > 0 ? screenHeight : height);
  // A failed ASSERT in openDisplay leaves only that function, so the failure is checked again
  // here. Offscreen has no xvfb and goes on.
  if (xvfb && !xvfb->running()) return;
  world = std::make_unique<World>(config);
  if (gameTypes) game::registerGameTypes(world->registry());
  backend = std::make_unique<SdlBackend>(settings);
  AppOptions options;
  options.width = width;
  options.height = height;
  ASSERT_TRUE(backend->start(*world, options)) << "no window";
  ready = true;
}

Camera* WindowSession::openGameTable() {
  WorldConfig config;
  config.assetDir = BAIZE_ASSET_DIR;
  open(Display::Xvfb, 1280, 720, config, /*gameTypes=*/true);
  if (!ready) return nullptr;  // open() has reported why
  SceneLoadResult result = loadSceneFile(*world, "scenes/game_table.json");
  for (const std::string& e : result.errors) ADD_FAILURE() << e;
  if (!result.ok) return nullptr;
  GameObject* camera = world->find("camera");
  EXPECT_NE(camera, nullptr) << "the table has no camera";
  return camera ? camera->getComponent<Camera>() : nullptr;
}

void WindowSession::close() {
  ready = false;
  // Stopped while its world and X server still exist; the null check lets close() run on a session
  // that was never opened.
  if (backend) backend->stop();
  backend.reset();
  world.reset();
  xvfb.reset();
}

Frame WindowSession::renderFrames(int frames, bool layout) {
  std::vector<InputEvent> events;
  bool quit = false;
  for (int i = 0; i < frames; ++i) {
    // Polled events are dropped here and quit is ignored; neither reaches the world through this
    // loop.
    events.clear();
    backend->pollEvents(events, quit);
    // Game time, not the wall clock: on a busy machine a frame may take a second, and a
    // burst timed on that would have flown out of the picture the test looks at.
    world->clock().beginFrame(kFrameStep);
    if (layout) world->ui().layout();
    backend->render(*world);
    backend->present();
  }
  return readFrame();
}

Frame WindowSession::readFrame() const {
  Frame f;
  backend->renderer().readFrame(f.width, f.height, f.rgba);
  return f;
}

void DemoFixture::open(Display display, int balls, int width, int height) {
  WindowSession::open(display, width, height);
  if (!ready) return;
  atlas = std::make_unique<DemoGlyphAtlas>();
  demo = buildDemoScene(*world, *atlas, balls);
}

}  // namespace baize_test
