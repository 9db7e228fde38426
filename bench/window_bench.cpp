// window_bench: the whole game in a real SDL window at 1280 × 720, as a player starts it:
// the loading scene, the hand-over to the game scene and its menu, then break shots with
// the balls running. Prints one line of figures per phase, `key=value` pairs that
// scripts/bench reads:
//
//   startup_ms        main() to the first loading frame presented
//   handover_max_ms   the longest frame from the loading scene's last frames to 60 frames
//                     after the game scene took over
//   menu_fps, menu_frames_per_cpu_s      the main menu, 3 s
//   moving_fps, moving_frames_per_cpu_s  frames while balls move after a break (3 breaks)
//   render_scale_avg  the mean render scale of those frames (with --render-scale=auto|0.5..1;
//                     without it the game's own setting, automatic on a fresh store)
//   rss_mb, peak_rss_mb                  resident memory after the breaks, and its peak
//   capped_fps, capped_cores             5 s of breaks at the frame cap (--max-fps=N, default
//                                        60): frames a second, and the cores the game used
//                                        (CPU seconds per wall second; the battery figure). A
//                                        tree without the cap runs this phase uncapped and
//                                        says capped_max_fps=none.
//   mem_*_mb                             where the resident memory is (/proc/self/smaps):
//                                        file-backed (code, llvmpipe's LLVM), the heap
//                                        (the main arena's brk and the unnamed maps, which
//                                        hold the other arenas, big blocks, stacks and JIT),
//                                        and malloc's own count (mallinfo2: taken from the
//                                        system, in use)
//
// CPU seconds are the process's user + system time on every thread (the GL driver's too).
// It needs an X server: with no DISPLAY it starts its own Xvfb. Vsync is off, so a frame
// takes what drawing it costs. The program keeps to interfaces the commit that issue 18
// started from has too, so scripts/bench builds this same file there to compare.
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/own_x_server.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#if __has_include("engine/render/anti_aliasing.h")
#include "engine/render/anti_aliasing.h"
#define BAIZE_BENCH_ANTIALIASING 1
#endif
#if __has_include("engine/platform/frame_pacer.h")
#define BAIZE_BENCH_FRAME_CAP 1
#endif
#if __has_include("engine/render/render_scale.h")
#include "engine/render/render_scale.h"
#define BAIZE_BENCH_RENDER_SCALE 1
#endif
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/register.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::GameManager;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// VmRSS or VmHWM of this process in MiB.
double statusMiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + std::string(key).size() + 1) / 1024.0;
  return 0;
}

// Resident memory by kind of mapping, in MiB, from /proc/self/smaps.
struct Resident {
  double file = 0;     // mapped from a file: code and data of the program and its libraries
  double llvm = 0;     // of which libLLVM (llvmpipe's compiler)
  double brk = 0;      // [heap]: the main malloc arena
  double unnamed = 0;  // anonymous maps: the threads' arenas, big blocks, stacks, JIT code
  double other = 0;    // [stack], [vdso], shared memory
};

Resident residentByKind() {
  Resident r;
  std::ifstream in("/proc/self/smaps");
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    const bool header = colon == std::string::npos || line.find(' ') < colon;
    if (header) {
      // "start-end perms offset dev inode   path": the path is the sixth field.
      std::size_t pos = 0;
      for (int field = 0; field < 5 && pos != std::string::npos; ++field)
        pos = line.find(' ', line.find_first_not_of(' ', pos));
      const std::size_t path = pos == std::string::npos ? pos : line.find_first_not_of(' ', pos);
      name = path == std::string::npos ? "" : line.substr(path);
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const double mib = std::atof(line.c_str() + 4) / 1024.0;
    if (name.empty()) {
      r.unnamed += mib;
    } else if (name == "[heap]") {
      r.brk += mib;
    } else if (name[0] == '/') {
      r.file += mib;
      if (name.find("libLLVM") != std::string::npos) r.llvm += mib;
    } else {
      r.other += mib;
    }
  }
  return r;
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Rate {
  long frames = 0;
  double wall = 0, cpu = 0;
  double fps() const { return wall > 0 ? static_cast<double>(frames) / wall : 0; }
  double perCpu() const { return cpu > 0 ? static_cast<double>(frames) / cpu : 0; }
};

}  // namespace

int main(int argc, char** argv) {
  OwnXServer x{kWidth, kHeight};
  engine::log::setMinLevel(engine::log::Level::Warning);
  auto dataDir = std::filesystem::temp_directory_path() / ("baize-window-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);

  // Leave out the X server's start from the start-up figure.
  const Clock::time_point launched = Clock::now();
  engine::AppOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.dataDir = dataDir.string();
  engine::SdlSettings settings;
  settings.vsync = false;
  settings.sound = false;
  // --max-fps=N: the cap of the last phase (the other phases run uncapped).
  int maxFps = 60;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--max-fps=", 0) != 0) continue;
    maxFps = std::atoi(arg.c_str() + 10);
    if (maxFps < 0 || std::to_string(maxFps) != arg.substr(10)) {
      std::fprintf(stderr, "window_bench: --max-fps wants a whole number of frames a second, not '%s'\n",
                   arg.c_str() + 10);
      return 1;
    }
  }
#ifdef BAIZE_BENCH_ANTIALIASING
  // --antialias=auto|off|fxaa|msaa, as the game takes it.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--antialias=", 0) != 0) continue;
    auto aa = engine::parseAntiAliasing(arg.substr(12));
    if (!aa) {
      std::fprintf(stderr, "window_bench: unknown anti-aliasing '%s'\n", arg.c_str() + 12);
      return 1;
    }
    settings.antiAliasing = *aa;
  }
#endif
#ifdef BAIZE_BENCH_RENDER_SCALE
  // --render-scale=auto|0.5..1, as the game takes it.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--render-scale=", 0) != 0) continue;
    auto rs = engine::parseRenderScale(arg.substr(15));
    if (!rs) {
      std::fprintf(stderr, "window_bench: unknown render scale '%s'\n", arg.c_str() + 15);
      return 1;
    }
    settings.renderScale = *rs;
  }
#endif
#if !defined(BAIZE_BENCH_ANTIALIASING) && !defined(BAIZE_BENCH_RENDER_SCALE)
  (void)argc;
  (void)argv;
#endif
  auto app = std::make_unique<engine::App>(options, game::registerGameTypes);
  auto owned = std::make_unique<engine::SdlBackend>(settings);
  engine::SdlBackend* backend = owned.get();
  const bool started = app->start(std::move(owned));
  const double startMs = msSince(launched);
  if (!started || !app->frame()) {
    std::fprintf(stderr, "window_bench: the game did not start in a window\n");
    return 1;
  }
  const double startupMs = msSince(launched);
  engine::World& world = app->world();

  // Loading frames until the game scene has been active for 60 frames; the longest frame of
  // the last 30 loading frames and those 60.
  double longest = 0;
  int afterHandover = -1;
  std::string around;  // the frames from three before the hand-over to five after
  int longestAt = 0;   // frames after the hand-over (negative: before it)
  double recent[30] = {};
  long loadingFrames = 0;
  while (afterHandover < 60) {
    Clock::time_point t = Clock::now();
    if (!app->frame()) return 1;
    double ms = msSince(t);
    if (afterHandover < 0) {
      recent[loadingFrames++ % 30] = ms;
      if (world.scenes().activeSceneIndex() == 1) {
        afterHandover = 0;
        for (long k = std::max(0L, loadingFrames - 30); k < loadingFrames; ++k)
          if (recent[k % 30] > longest) {
            longest = recent[k % 30];
            longestAt = static_cast<int>(k - loadingFrames);
          }
        for (long k = std::max(0L, loadingFrames - 3); k < loadingFrames; ++k)
          around += std::to_string(static_cast<int>(recent[k % 30])) + (k + 1 < loadingFrames ? "," : "|");
      }
      if (loadingFrames > 5000) {
        std::fprintf(stderr, "window_bench: the game scene never took over\n");
        return 1;
      }
    } else {
      if (ms > longest) {
        longest = ms;
        longestAt = afterHandover;
      }
      if (++afterHandover <= 5) around += std::to_string(static_cast<int>(ms)) + (afterHandover < 5 ? "," : "");
    }
  }
  GameManager* gm = game::findController(world);
  if (!gm) {
    std::fprintf(stderr, "window_bench: no controller in the game scene\n");
    return 1;
  }
  std::printf(
      "startup_ms=%.1f (start %.1f, first frame %.1f) handover_max_ms=%.1f handover_max_at=%d loading_frames=%ld "
      "handover_frames_ms=%s\n",
      startupMs, startMs, startupMs - startMs, longest, longestAt, loadingFrames, around.c_str());
#ifdef BAIZE_BENCH_ANTIALIASING
  std::printf("antialiasing=%s samples=%d\n", engine::antiAliasingName(backend->renderer().antiAliasing()),
              backend->renderer().samples());
#else
  std::printf("antialiasing=%s samples=%d\n", backend->renderer().samples() ? "msaa" : "off",
              backend->renderer().samples());
#endif

  // Frames while `going` holds, for at most `seconds`.
  double scaleSum = 0;  // the render scale of every frame measured
  auto measure = [&](double seconds, auto&& going) {
    Rate r;
    Clock::time_point t = Clock::now();
    while (msSince(t) < seconds * 1000.0 && going()) {
      Clock::time_point f = Clock::now();
      double c = cpuSeconds();
      if (!app->frame()) break;
      r.wall += std::chrono::duration<double>(Clock::now() - f).count();
      r.cpu += cpuSeconds() - c;
      ++r.frames;
#ifdef BAIZE_BENCH_RENDER_SCALE
      scaleSum += static_cast<double>(backend->renderer().stats().renderScale);
#else
      scaleSum += 1;
#endif
    }
    return r;
  };

  Rate menu = measure(3.0, [] { return true; });
  scaleSum = 0;
  std::printf("menu_fps=%.1f menu_frames_per_cpu_s=%.2f\n", menu.fps(), menu.perCpu());

  // Breaks: rack an 8 ball frame, aim at the rack, strike at full power, count the frames
  // until every ball stands.
  auto strike = [&] {
    gm->gameMode = GameManager::GAME_MODE::EIGHT_BALL;
    gm->activateBalls(true);
    gm->applyBallAppearance();
    gm->resetCueBallToStart();
    gm->switchScreen("InGame");
    for (int i = 0; i < 600 && !(GameManager::curScreen == "InGame" && !GameManager::bAnimateGui && gm->ballIsStanding);
         ++i)
      app->frame();
    engine::Transform* cue = gm->cueParentObjTransform;
    engine::Vec3 target = gm->ballsArray[0]->transform().position();
    cue->setPosition(gm->thisTransform->position());
    cue->lookAt({target.x, cue->position().y, target.z});
    gm->inputToRotValue.x = gm->inputToRotTarget.x = cue->eulerAngles().y;
    app->frame();
    gm->hitTheBall(1.0f);
  };
  Rate moving;
  for (int shot = 0; shot < 3; ++shot) {
    strike();
    Rate r = measure(20.0, [&] { return !gm->ballIsStanding; });
    moving.frames += r.frames;
    moving.wall += r.wall;
    moving.cpu += r.cpu;
  }
  std::printf("moving_fps=%.1f moving_frames_per_cpu_s=%.2f moving_frames=%ld render_scale_avg=%.3f\n", moving.fps(),
              moving.perCpu(), moving.frames, moving.frames ? scaleSum / static_cast<double>(moving.frames) : 1.0);
  std::printf("rss_mb=%.1f peak_rss_mb=%.1f\n", statusMiB("VmRSS:"), statusMiB("VmHWM:"));
  const Resident res = residentByKind();
  const struct mallinfo2 mi = mallinfo2();
  std::printf(
      "mem_file_mb=%.1f (libLLVM %.1f) mem_heap_mb=%.1f (brk %.1f, unnamed maps %.1f) mem_other_mb=%.1f "
      "malloc_system_mb=%.1f malloc_in_use_mb=%.1f malloc_big_blocks_mb=%.1f\n",
      res.file, res.llvm, res.brk + res.unnamed, res.brk, res.unnamed, res.other,
      static_cast<double>(mi.arena + mi.hblkhd) / 1048576.0, static_cast<double>(mi.uordblks + mi.hblkhd) / 1048576.0,
      static_cast<double>(mi.hblkhd) / 1048576.0);

  // At the cap: breaks one after another for 5 s, the racking frames included.
#ifdef BAIZE_BENCH_FRAME_CAP
  app->setMaxFps(maxFps);
  std::printf("capped_max_fps=%d (the loop's %d) ", maxFps, app->targetFps());
#else
  (void)maxFps;
  std::printf("capped_max_fps=none ");
#endif
  {
    Rate capped;
    const Clock::time_point t = Clock::now();
    const double cpu0 = cpuSeconds();
    const long frames0 = app->framesRun();
    while (msSince(t) < 5000.0) {
      if (gm->ballIsStanding) strike();
      else if (!app->frame()) break;
    }
    capped.frames = app->framesRun() - frames0;
    capped.wall = msSince(t) / 1000.0;
    capped.cpu = cpuSeconds() - cpu0;
    std::printf("capped_fps=%.1f capped_cores=%.2f\n", capped.fps(), capped.cpu / capped.wall);
  }
  app->shutdown();
  app.reset();
  std::filesystem::remove_all(dataDir);
  return 0;
}
