// render_bench: frames per second of the demo scene (22 balls on the cloth, the title and
// button over it) at 1280 × 720 in a real SDL window with GL, and the heap allocations the
// render loop makes once warm.
//
// It needs an X server: with no DISPLAY it starts its own Xvfb (Mesa's llvmpipe draws, on
// the CPU). Every operator new of the process is counted, so the allocation figure covers
// the whole frame as the window backend runs it: poll input, advance the clock, build the
// interface draw list, draw the 3D scene, the interface and the overlay, present. It exits
// with 1 when any run (with or without the interface canvas) allocates once warm.
//
//   render_bench                  Google Benchmark timing, then the allocation count
//   render_bench --frames-only    just the allocation count over 100 warm frames
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "tests/support/demo_glyph_atlas.h"
#include "tests/support/demo_scene.h"
#include "tools/alloc_count/alloc_count.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kBalls = 22;
constexpr int kWarmFrames = 30;
constexpr int kCountedFrames = 100;

// An Xvfb of our own when there is no display; stopped at exit.
class OwnXServer {
 public:
  OwnXServer() {
    if (std::getenv("DISPLAY")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  ~OwnXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    unsetenv("DISPLAY");
  }

 private:
  pid_t pid_ = -1;
};

// The demo scene in a window, with the balls rolling so every frame moves something.
struct Bench {
  OwnXServer x;
  World world;
  SdlBackend backend;
  std::unique_ptr<DemoGlyphAtlas> atlas;
  DemoScene demo;
  std::vector<Vec3> rest;
  std::vector<InputEvent> events;
  long frame = 0;

  static SdlSettings settings(int samples) {
    SdlSettings s;
    s.vsync = false;  // measure the drawing, not the display's refresh
    s.sound = false;
    s.samples = samples;
    s.antiAliasing = samples ? AntiAliasing::Msaa : AntiAliasing::None;
    return s;
  }
  explicit Bench(int samples) : backend(settings(samples)) {}

  bool open(bool withCanvas) {
    AppOptions options;
    options.width = kWidth;
    options.height = kHeight;
    if (!backend.start(world, options)) return false;
    atlas = std::make_unique<DemoGlyphAtlas>();
    demo = buildDemoScene(world, *atlas, kBalls);
    for (MeshRenderer* b : demo.balls) rest.push_back(b->transform().position());
    if (withCanvas) addCanvas();
    return backend.width() == kWidth && backend.height() == kHeight;
  }

  // An in-game interface: a panel, a power bar filled half way, a score line.
  void addCanvas() {
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    auto element = [&](const char* name, Rect r) -> GameObject& {
      GameObject& o = world.createObject(name, &canvas);
      auto& rt = o.addComponent<RectTransform>();
      rt.anchorMin = rt.anchorMax = {0, 0};
      rt.anchoredPosition = r.center();
      rt.sizeDelta = r.size();
      return o;
    };
    element("Panel", {10, 400, 300, 70}).addComponent<Image>().color = {0, 0, 0, 0.5f};
    Image& power = element("Power", {20, 40, 30, 300}).addComponent<Image>();
    power.type = Image::Type::Filled;
    power.fillMethod = Image::FillMethod::Vertical;
    power.fillAmount = 0.5f;
    Text& score = element("Score", {20, 410, 280, 50}).addComponent<Text>();
    score.text = "PLAYER 1  <color=#f90>3</color> - 2  PLAYER 2";
    score.fontSize = 20;
  }

  void step() {
    events.clear();
    bool quit = false;
    backend.pollEvents(events, quit);
    world.clock().beginFrame(backend.frameStep());
    float t = static_cast<float>(frame++) * (1.0f / 60.0f);
    for (std::size_t i = 0; i < demo.balls.size(); ++i) {
      float a = t * 2.0f + static_cast<float>(i);
      demo.balls[i]->transform().setPosition(rest[i] + Vec3{std::sin(a), 0, std::cos(a)} * 0.3f);
    }
    backend.render(world);
    backend.present();
  }
};

Bench* gBench = nullptr;

void BM_DemoFrame(benchmark::State& state) {
  Bench& b = *gBench;
  for (int i = 0; i < kWarmFrames; ++i) b.step();
  long before = alloc_count::allocations();
  for (auto _ : state) b.step();
  long allocations = alloc_count::allocations() - before;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["draw calls"] = b.backend.renderer().stats().drawCalls;
}

// Allocations over kCountedFrames warm frames, and the frame rate over the same frames.
long countFrames(Bench& b, double& fps) {
  for (int i = 0; i < kWarmFrames; ++i) b.step();
  auto start = std::chrono::steady_clock::now();
  long before = alloc_count::allocations();
  for (int i = 0; i < kCountedFrames; ++i) b.step();
  long allocations = alloc_count::allocations() - before;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fps = kCountedFrames / seconds;
  return allocations;
}

}  // namespace

int main(int argc, char** argv) {
  bool framesOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames-only") == 0) framesOnly = true;
    else args.push_back(argv[i]);
  }
  int code = 0;
  struct Run {
    bool withCanvas;
    int samples;
  };
  // As the game draws (4× multisampling), with an interface canvas, and without multisampling.
  for (Run run : {Run{false, 4}, Run{true, 4}, Run{false, 0}}) {
    Bench bench(run.samples);
    if (!bench.open(run.withCanvas)) {
      std::fprintf(stderr, "render_bench: no %dx%d window with GL (is Xvfb installed?)\n", kWidth, kHeight);
      return 1;
    }
    if (!framesOnly && !run.withCanvas && run.samples) {
      gBench = &bench;
      int n = static_cast<int>(args.size());
      benchmark::RegisterBenchmark("DemoFrame/22balls/1280x720", BM_DemoFrame)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::Initialize(&n, args.data());
      benchmark::RunSpecifiedBenchmarks();
      benchmark::ClearRegisteredBenchmarks();
      gBench = nullptr;
    }
    double fps = 0;
    long allocations = countFrames(bench, fps);
    std::printf("%s, %d balls, %dx%d, %dx MSAA, %s: %.1f frames/s; %ld heap allocations in %d warm frames\n",
                run.withCanvas ? "demo scene + interface canvas" : "demo scene", kBalls, kWidth, kHeight,
                bench.backend.renderer().samples(), bench.backend.videoDriver(), fps, allocations, kCountedFrames);
    long builderAllocations = 0;
    if (run.withCanvas) {
      // How many the interface toolkit's draw list builder makes on its own.
      UiDrawList list;
      bench.world.ui().buildDrawList(list);
      long before = alloc_count::allocations();
      for (int i = 0; i < kCountedFrames; ++i) bench.world.ui().buildDrawList(list);
      builderAllocations = alloc_count::allocations() - before;
      std::printf("  the interface draw list builder alone: %ld heap allocations in %d builds\n", builderAllocations,
                  kCountedFrames);
    }
    // Once warm, no frame allocates: not the 3D scene, the overlay nor the interface.
    if (allocations != 0 || builderAllocations != 0) {
      std::fprintf(stderr, "render_bench: warm frames allocate (%s)\n",
                   run.withCanvas ? "demo scene + interface canvas" : "demo scene");
      code = 1;
    }
    bench.backend.stop();
  }
  return code;
}
