// Engine core benchmarks: loading a scene file of a few hundred objects, reading JSON objects
// of many keys, one frame of the loop with about 200 behaviours, the scheduler with many
// pending calls, moving a 500-object tree, and saving 100 preference keys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/ordered_json.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/platform/scene_file.h"
#include "engine/platform/world.h"
#include "engine/time/scheduler.h"

using namespace engine;

namespace {

// A behaviour with a little of what the game's small behaviours do each frame.
struct Spinner : Behaviour {
  float speed = 90.0f;
  // Raised by both fixedUpdate and noop, so it mixes fixed steps with scheduled calls; the scene
  // file may also give it a starting value.
  int count = 0;
  std::string label;
  Vec3 axis = Vec3::up();
  double sum = 0;

  void update() override {
    transform().rotate(axis, speed * world().clock().deltaTime());
    // Reads the placement back after the turn, so a frame pays for a read as well as a write;
    // adding it up gives the read a use.
    sum += transform().position().y;
  }
  void fixedUpdate() override { ++count; }
  void noop() { ++count; }
};

// The names are the link to the rest: "noop" is what invoke and cancelInvoke ask for in the
// scheduler benchmarks, and the settings are the keys that the scene texts below use. Renaming one
// here means renaming it there.
void registerSpinner(Registry& r) {
  r.add<Spinner>("Spinner")
      .op("noop", &Spinner::noop)
      .setting("speed", &Spinner::speed)
      .setting("count", &Spinner::count)
      .setting("label", &Spinner::label)
      .setting("axis", &Spinner::axis);
}

// A scene shaped like the game's: 22 balls with bodies and colliders, pockets and cushions,
// and an interface of 26 panels with 10 labelled children each. 316 objects in all.
std::string benchScene() {
  // The repeat ranges include both ends: n from 1 to 21 gives 21 balls, which the cue ball makes
  // 22, and i from 0 to 9 gives the 10 labels of a panel. The balls and the labels carry a
  // Spinner, so this text needs registerSpinner to have run before it is built.
  return R"({
    "templates": {
      "ball": { "name": "${n}", "tag": "ball", "layer": 8, "position": [0, 13.95, 0],
                "components": [ { "type": "Rigidbody", "mass": 1, "useGravity": false, "isKinematic": true },
                                { "type": "SphereCollider", "radius": 0.5, "restitution": 0.9 },
                                { "type": "Spinner", "count": "${n}", "label": "ball ${n}" } ] },
      "pocket": { "name": "pocket${k}", "position": [0, 13, 0],
                  "components": [ { "type": "SphereCollider", "radius": 1.2, "isTrigger": true } ] },
      "cushion": { "name": "cushion${k}",
                   "components": [ { "type": "BoxCollider", "size": [1, 1, 20] } ] },
      "label": { "name": "label${i}", "position": [0, "${i}", 0],
                 "components": [ { "type": "Spinner", "speed": 10, "label": "Label ${i}", "axis": [0, 0, 1] } ] },
      "panel": { "name": "panel${p}", "children": [
                   { "repeat": { "var": "i", "from": 0, "to": 9 }, "template": "label" } ] }
    },
    "objects": [
      { "name": "cueBall", "components": [ { "type": "Rigidbody", "mass": 1 }, { "type": "SphereCollider", "radius": 0.5 } ] },
      { "repeat": { "var": "n", "from": 1, "to": 21 }, "template": "ball" },
      { "name": "table", "children": [
          { "repeat": { "var": "k", "from": 1, "to": 6 }, "template": "pocket" },
          { "repeat": { "var": "k", "from": 1, "to": 4 }, "template": "cushion" } ] },
      { "name": "Canvas", "children": [
          { "repeat": { "var": "p", "from": 1, "to": 26 }, "template": "panel" } ] }
    ]})";
}

// A scene of `count` objects each with a Spinner.
std::string spinnerScene(int count) {
  // The raw string is broken only to put the count in as the upper end of the range. It starts at
  // 1, so a count of 200 gives s1 to s200, each at the height of its own number.
  return R"({"objects": [{"repeat": {"var": "i", "from": 1, "to": )" + std::to_string(count) +
         R"(}, "name": "s${i}", "position": [0, "${i}", 0], "components": [{"type": "Spinner"}]}]})";
}

// Gives an empty folder named after the benchmark and the process, so that runs side by side do
// not share files. The scenes folder inside it is for the benchmark that writes a scene file.
// Deleting the folder is left to the caller.
std::filesystem::path scratchDir(const std::string& what) {
  auto dir = std::filesystem::temp_directory_path() / ("baize_bench_" + what + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  return dir;
}

// Log errors reach standard error; anything else would drown the figures.
struct QuietLog {
  // setSink hands back the sink it replaces, which the destructor puts back, so the silence lasts
  // as long as the object. The message is a string_view and need not end in a zero, hence the
  // printed length.
  QuietLog() {
    old = log::setSink([](log::Level l, std::string_view m) {
      if (l == log::Level::Error) std::fprintf(stderr, "bench error: %.*s\n", static_cast<int>(m.size()), m.data());
    });
  }
  ~QuietLog() { log::setSink(old); }
  log::Sink old;
};

void BM_SceneParse(benchmark::State& state) {
  const std::string text = benchScene();
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto parsed = parseScene(text, "bench.json", errors);
    if (!parsed) {
      state.SkipWithError("the bench scene does not parse");
      break;
    }
    // Keeps the compiler from dropping a parse whose result nothing else reads.
    benchmark::DoNotOptimize(parsed);
  }
  state.SetLabel("parse and template expansion only");
}
BENCHMARK(BM_SceneParse)->Unit(benchmark::kMicrosecond);

// An object of `n` keys, as a hostile scene or scenario file may hold.
std::string manyKeysText(std::int64_t n) {
  std::string s = "{\"x\": {";
  for (std::int64_t i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return s + "}}";
}

// Reading an object of many keys: the files' own JSON type (an index beside the key order)
// against nlohmann's ordered_json, which walks the keys for every one it adds.
template <class Json>
void BM_JsonManyKeys(benchmark::State& state) {
  const std::string text = manyKeysText(state.range(0));
  for (auto _ : state) {
    Json j = Json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JsonManyKeys<OrderedJson>)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_JsonManyKeys<nlohmann::ordered_json>)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A scene whose one section holds many keys, parsed as the loader does.
void BM_SceneParseManyKeys(benchmark::State& state) {
  const std::string text = "{\"objects\": [], " + manyKeysText(state.range(0)).substr(1);
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto parsed = parseScene(text, "keys.json", errors);
    if (!parsed) {
      state.SkipWithError("the many-keys scene does not parse");
      break;
    }
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_SceneParseManyKeys)->Arg(100000)->Arg(800000)->Unit(benchmark::kMillisecond);

void BM_SceneLoad(benchmark::State& state) {
  QuietLog quiet;
  const std::string text = benchScene();
  // One world serves all the iterations, so the registration is done once and stays out of the
  // timing.
  World w;
  registerSpinner(w.registry());
  std::size_t objects = 0;
  for (auto _ : state) {
    SceneLoadResult r = loadSceneText(w, text, "bench.json");
    if (!r.ok) {
      state.SkipWithError(r.errors.empty() ? "load failed" : r.errors.front().c_str());
      break;
    }
    // Counting and clearing away are not part of a load, so the clock stands still for them.
    // Without the clearing, each load would add to the objects of the ones before.
    state.PauseTiming();
    // Starts again each time, so the counter shows the objects of one load and not a running
    // total.
    objects = 0;
    w.forEachObject([&](GameObject&) { ++objects; });
    w.destroySceneObjects();
    w.endFrame();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.SetLabel("parse, build, settings, activation");
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFrame(benchmark::State& state) {
  QuietLog quiet;
  const int behaviours = static_cast<int>(state.range(0));
  auto dir = scratchDir("frame");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the app reads it.
  std::ofstream(dir / "scenes/spin.json") << spinnerScene(behaviours);
  AppOptions o;
  o.headless = true;
  o.assetDir = dir.string();
  o.dataDir = (dir / "data").string();
  // Relative to assetDir, which is why scratchDir makes a scenes folder.
  o.scenes = {"scenes/spin.json"};
  App app(o, registerSpinner);
  if (!app.start(std::make_unique<HeadlessBackend>())) {
    state.SkipWithError("the app did not start");
    return;
  }
  for (auto _ : state) app.frame();
  state.counters["behaviours"] = behaviours;
  state.SetLabel("input, clocks, fixed steps, updates, calls, tasks");
  // The app goes down before its folder is deleted, because its data folder lies inside.
  app.shutdown();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

// One frame's scheduled-call phase with `pending` calls waiting far in the future and 16
// repeating calls due every frame.
void BM_SchedulerFrame(benchmark::State& state) {
  const int pending = static_cast<int>(state.range(0));
  World w;
  registerSpinner(w.registry());
  Spinner& s = w.createObject("timer").addComponent<Spinner>();
  // At 1/60 s a frame the first of these would come due after some 60 million frames, so they only
  // wait. Their times lie a second apart, which a float still tells apart at this size.
  for (int i = 0; i < pending; ++i) s.invoke("noop", 1.0e6f + static_cast<float>(i));
  // The interval is half a frame, so every one of the 16 has come due again by the next frame.
  for (int i = 0; i < 16; ++i) s.invokeRepeating("noop", 0.0f, 1.0f / 120);
  for (auto _ : state) {
    // The clock has to move first: runDueCalls would otherwise find no new time passed and nothing
    // due.
    w.clock().beginFrame(1.0 / 60);
    w.scheduler().runDueCalls();
  }
  state.counters["pending"] = static_cast<double>(w.scheduler().pendingCount());
  state.SetLabel("16 calls due a frame");
}
BENCHMARK(BM_SchedulerFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Scheduling one call and cancelling it by name, with `pending` others waiting.
void BM_SchedulerInvokeCancel(benchmark::State& state) {
  const int pending = static_cast<int>(state.range(0));
  World w;
  registerSpinner(w.registry());
  Spinner& s = w.createObject("timer").addComponent<Spinner>();
  Spinner& other = w.createObject("other").addComponent<Spinner>();
  // The waiting calls have the same name but another owner, so cancelling on s has to go by both
  // and leaves these in place. They also keep the queue at the same length in every iteration.
  for (int i = 0; i < pending; ++i) other.invoke("noop", 1.0e6f);
  for (auto _ : state) {
    // The clock is never advanced here, so the call cannot run before it is cancelled.
    s.invoke("noop", 2.0f);
    s.cancelInvoke("noop");
  }
}
BENCHMARK(BM_SchedulerInvokeCancel)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Changing 100 keys (ints, floats, strings) and saving them in one transaction.
// Moving and turning the root of a 500-object tree (a root, 10 groups of 7 under it, 6 leaves
// under each of those: 1 + 10 + 70 + 420 = 501) and reading back every world placement.
void BM_TransformPropagation500(benchmark::State& state) {
  World world;
  GameObject& root = world.createObject("root");
  // Holds the 500 nodes below the root, not the root itself, hence the 1 added for the counter.
  std::vector<Transform*> nodes;
  for (int g = 0; g < 10; ++g) {
    GameObject& group = world.createObject("g" + std::to_string(g), &root);
    group.transform().setLocalPosition({static_cast<float>(g), 0, 0});
    nodes.push_back(&group.transform());
    for (int m = 0; m < 7; ++m) {
      GameObject& mid = world.createObject("m" + std::to_string(m), &group);
      mid.transform().setLocalPosition({0, static_cast<float>(m), 0});
      // Turns of 0 to 60 degrees, so a leaf's place in the world depends on the rotations above it
      // and not just on a sum of offsets.
      mid.transform().setLocalEulerAngles({0, 10.0f * static_cast<float>(m), 0});
      nodes.push_back(&mid.transform());
      for (int l = 0; l < 6; ++l) {
        GameObject& leaf = world.createObject("l" + std::to_string(l), &mid);
        leaf.transform().setLocalPosition({0, 0, static_cast<float>(l)});
        nodes.push_back(&leaf.transform());
      }
    }
  }
  state.counters["objects"] = static_cast<double>(nodes.size() + 1);
  float angle = 0;
  for (auto _ : state) {
    angle += 1.0f;
    // The angle grows each time, so the root really moves and no placement from the iteration
    // before is still right. Reading all the positions afterwards brings any work put off until
    // then into the timing.
    root.transform().setPositionAndRotation({angle * 0.01f, 0, 0}, Quat::euler(0, angle, 0));
    Vec3 sum;
    for (Transform* t : nodes) sum = sum + t->position();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TransformPropagation500)->Unit(benchmark::kMicrosecond);

void BM_PrefsSave100Keys(benchmark::State& state) {
  QuietLog quiet;
  auto dir = scratchDir("prefs");
  Prefs p;
  if (!p.open((dir / "prefs.sqlite").string())) {
    state.SkipWithError("cannot open the store");
    return;
  }
  // Built ahead of the loop so that making the key names is not measured.
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back("key" + std::to_string(i));
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < 100; ++i) {
      // Spreads the kinds over the keys: 34 ints, 33 floats and 33 strings. The round goes into
      // each value, so every save has changes to write: key3 holds 103 after the first round and
      // 203 after the second.
      switch (i % 3) {
        case 0:
          p.setInt(keys[i], round * 100 + i);
          break;
        case 1:
          p.setFloat(keys[i], static_cast<float>(round) * 0.5f + static_cast<float>(i));
          break;
        default:
          p.setString(keys[i], "player " + std::to_string(round + i));
          break;
      }
    }
    if (!p.save()) state.SkipWithError("save failed");
  }
  state.SetLabel("one transaction on disk");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSave100Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
