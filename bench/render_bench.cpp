// render_bench: frames per second of the demo scene (22 balls on the cloth, the title and
// button over it) at 1280 × 720 in a real SDL window with GL, and the heap allocations the
// render loop makes once warm; then the game's own table scene (the room, the lamp, the
// balls' reflections and shadows) from the player's view with its 22 balls moving, with
// every effect on and with each switched off in turn, so the table says what each costs in
// milliseconds of a frame and in frames per CPU-second (the GL driver's threads included).
//
// It needs an X server: with no DISPLAY it starts its own Xvfb (Mesa's llvmpipe draws, on
// the CPU). Every operator new of the process is counted, so the allocation figure covers
// the whole frame as the window backend runs it: poll input, advance the clock, build the
// interface draw list, draw the 3D scene, the interface and the overlay, present. It exits
// with 1 when any run (with or without the interface canvas) allocates once warm.
//
//   render_bench                  Google Benchmark timing, the allocation count, the table
//   render_bench --frames-only    just the allocation counts over 100 warm frames
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/own_x_server.h"
#include "engine/platform/app.h"
#include "engine/platform/scene_file.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "game/register.h"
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

// The demo scene in a window, with the balls rolling so every frame moves something.
struct Bench {
  OwnXServer x{kWidth, kHeight};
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
  state.counters["allocs/frame"] = static_cast<double>(allocations) /
                                   static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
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

// ---- the game's table ---------------------------------------------------------------------

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The table scene in a window, seen from the player's view down the cue at the rack, with
// every ball circling its spot (the renderer's work, not the game's: no behaviour runs).
struct TableBench {
  World world;
  SdlBackend backend;
  std::vector<Transform*> balls;
  std::vector<Vec3> rest;
  std::vector<InputEvent> events;
  long frame = 0;

  static WorldConfig config() {
    WorldConfig c;
    c.assetDir = BAIZE_ASSET_DIR;
    return c;
  }
  TableBench() : world(config()), backend(Bench::settings(0)) {}

  bool open() {
    game::registerGameTypes(world.registry());
    AppOptions options;
    options.width = kWidth;
    options.height = kHeight;
    if (!backend.start(world, options)) return false;
    SceneLoadResult loaded = loadSceneFile(world, "scenes/game_table.json");
    for (const std::string& e : loaded.errors) std::fprintf(stderr, "render_bench: %s\n", e.c_str());
    if (!loaded.ok) return false;
    if (GameObject* p = world.find("ballsParent/pool"))  // the pool and the snooker balls
      for (std::size_t i = 0; i < p->transform().childCount(); ++i) balls.push_back(p->transform().child(i));
    if (GameObject* cue = world.find("cueBall")) balls.push_back(&cue->transform());
    for (Transform* b : balls) rest.push_back(b->position());
    // The player's view: 2 above and 22.5 behind the cue ball, pitched 30 degrees down.
    GameObject* cameraObject = world.find("camera");
    GameObject* parent = world.find("cameraInGameParent");
    GameObject* cueBall = world.find("cueBall");
    if (!cameraObject || !parent || !cueBall) return false;
    parent->transform().setPosition(cueBall->transform().position());
    cameraObject->transform().setPosition(parent->transform().transformPoint({0, 2, -22.5f}));
    cameraObject->transform().setRotation(parent->transform().rotation());
    return backend.width() == kWidth && backend.height() == kHeight;
  }

  void step() {
    events.clear();
    bool quit = false;
    backend.pollEvents(events, quit);
    world.clock().beginFrame(1.0f / 60.0f);
    float t = static_cast<float>(frame++) * (1.0f / 60.0f);
    for (std::size_t i = 0; i < balls.size(); ++i) {
      float a = t * 2.0f + static_cast<float>(i);
      balls[i]->setPosition(rest[i] + Vec3{std::sin(a), 0, std::cos(a)} * 0.3f);
    }
    backend.render(world);
    backend.present();
  }
};

struct EffectRun {
  const char* name;
  RenderEffects effects;
  float renderScale = 1;  // the 3D scene's size against the window's
};

// Each effect on its own off, then all of them off: the difference from the first row is
// what the effect costs. Anisotropic filtering, which the renderer leaves off on a software
// renderer, is measured the other way round: switched on.
std::vector<EffectRun> effectRuns(const RenderEffects& defaults) {
  std::vector<EffectRun> runs;
  runs.push_back({"as the game draws", defaults});
  auto toggled = [&](const char* name, bool RenderEffects::*flag) {
    RenderEffects e = defaults;
    e.*flag = !(e.*flag);
    runs.push_back({name, e});
  };
  toggled("without the room's reflection in the balls", &RenderEffects::reflections);
  toggled("without the contact shadows' dark cores", &RenderEffects::contactShadows);
  toggled("without the fill light", &RenderEffects::fillLight);
  toggled("without the cloth's nap", &RenderEffects::nap);
  toggled("without the cloth's darkening at the cushions", &RenderEffects::edgeShade);
  toggled(defaults.anisotropy ? "without anisotropic filtering" : "with anisotropic filtering",
          &RenderEffects::anisotropy);
  runs.push_back({"every effect off", RenderEffects{false, false, false, false, false, false}});
  runs.push_back({"at render scale 0.85", defaults, 0.85f});
  runs.push_back({"at render scale 0.7", defaults, 0.7f});
  runs.push_back({"at render scale 0.5", defaults, 0.5f});
  return runs;
}

// Returns false when the table could not be drawn, or a warm frame allocated.
bool tableRuns(bool framesOnly) {
  TableBench bench;
  if (!bench.open()) {
    std::fprintf(stderr, "render_bench: the game table did not load (are the assets built?)\n");
    return false;
  }
  GlRenderer& renderer = bench.backend.renderer();
  const RenderEffects defaults = renderer.effects();
  std::printf("\ngame table, player's view, %zu balls moving, %dx%d, anti-aliasing %s, anisotropy up to %.0fx (%s)\n",
              bench.balls.size(), kWidth, kHeight, antiAliasingName(renderer.antiAliasing()), renderer.anisotropy(),
              defaults.anisotropy ? "on" : "off");
  for (int i = 0; i < kWarmFrames; ++i) bench.step();
  long before = alloc_count::allocations();
  for (int i = 0; i < kCountedFrames; ++i) bench.step();
  long allocations = alloc_count::allocations() - before;
  std::printf("  %ld heap allocations in %d warm frames; reflection cube map %s\n", allocations, kCountedFrames,
              renderer.hasReflection() ? "drawn" : "missing");
  if (framesOnly) return allocations == 0 && renderer.hasReflection();
  // The rows take turns, round after round, so a burst of other work on the machine falls on
  // all of them alike; each row gives its median round. CPU time counts every thread of the
  // process (llvmpipe's among them), so it is the work a frame costs, whatever the load.
  const int frames = 120;
  const int rounds = 5;
  const std::vector<EffectRun> runs = effectRuns(defaults);
  std::vector<std::vector<double>> wallMs(runs.size()), cpuMs(runs.size());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t r = 0; r < runs.size(); ++r) {
      renderer.setEffects(runs[r].effects);
      renderer.forceRenderScale(RenderScaleSetting::fixed(runs[r].renderScale));
      for (int i = 0; i < 10; ++i) bench.step();
      double cpu0 = cpuSeconds();
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < frames; ++i) bench.step();
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      wallMs[r].push_back(wall * 1000 / frames);
      cpuMs[r].push_back((cpuSeconds() - cpu0) * 1000 / frames);
    }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("  medians of %d rounds of %d frames\n", rounds, frames);
  std::printf("  %-50s %9s %9s %12s %14s\n", "", "ms/frame", "frames/s", "CPU ms/frame", "frames/CPU-s");
  // Every row draws the same frames; a row's difference from the first is its effect's cost.
  const double baseMs = median(wallMs[0]), baseCpu = median(cpuMs[0]);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    double ms = median(wallMs[r]), cpu = median(cpuMs[r]);
    std::printf("  %-50s %9.2f %9.1f %12.1f %14.1f", runs[r].name, ms, 1000 / ms, cpu, 1000 / cpu);
    if (r > 0) std::printf("   (%+.2f ms, %+.1f CPU ms)", ms - baseMs, cpu - baseCpu);
    std::printf("\n");
  }
  renderer.setEffects(defaults);
  renderer.forceRenderScale(std::nullopt);
  bench.backend.stop();
  return allocations == 0 && renderer.hasReflection();
}

}  // namespace

int main(int argc, char** argv) {
  bool framesOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames-only") == 0)
      framesOnly = true;
    else
      args.push_back(argv[i]);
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
  // The game's table with everything it draws, and what each effect costs.
  if (!tableRuns(framesOnly)) {
    std::fprintf(stderr, "render_bench: the game table's warm frames allocate, or its reflection is missing\n");
    code = 1;
  }
  return code;
}
