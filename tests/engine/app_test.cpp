// The frame loop's start-up and the baize command line, run as the real binary.
#include "engine/platform/app.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/world.h"
#include "test_support.h"
#include "tests/support/run_program.h"

using namespace engine;
using engine::testing::LogCapture;
using engine::testing::TempDir;

namespace {

using ProcessResult = baize_test::ProgramRun;

// Starts the built binary as a separate process and waits for its end, so the command-line tests
// judge it only by its exit code and the text it printed.
ProcessResult runBaize(const std::vector<std::string>& args) {
  return baize_test::runProgram(BAIZE_BINARY, args, true);
}

// GoogleTest makes a new fixture for each test, so each has its own asset and data folders and may
// overwrite or remove scene files without disturbing the next one.
class CommandLineTest : public ::testing::Test {
 protected:
  // The loading scene is the one a run starts with by default; the demo scene is reached only when
  // a test asks for it with --scene.
  void SetUp() override {
    assets_.write("scenes/loading.json", R"({"objects": [{"name": "loader", "children": [{"name": "bar"}]}]})");
    assets_.write("scenes/demo.json", R"({"objects": [{"name": "demo"}]})");
  }
  // The data folder is a path below the temporary one that nothing here creates, so a run has to
  // make it itself. Tests append their own options behind these.
  std::vector<std::string> base() const {
    return {"--headless", "--assets", assets_.str(), "--data-dir", (data_.path() / "baize").string()};
  }
  TempDir assets_{"cli_assets"};
  TempDir data_{"cli_data"};
};

TEST_F(CommandLineTest, AHeadlessRunOfSomeFramesExitsCleanly) {
  auto args = base();
  args.insert(args.end(), {"--frames", "30", "--seed", "12345"});
  ProcessResult r = runBaize(args);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // A fault that is only logged would leave the exit code at 0, so the output is searched for it
  // as well.
  EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
  // The preference store was made in the folder given.
  EXPECT_TRUE(std::filesystem::exists(data_.path() / "baize/prefs.sqlite")) << r.out;

  // The same with "--option=value" spellings and a chosen first scene.
  ProcessResult scene = runBaize({"--headless", "--frames=3", "--seed=0", "--assets=" + assets_.str(),
                                  "--data-dir=" + (data_.path() / "baize").string(), "--scene", "scenes/demo.json"});
  // This run gets the same data folder as the one before, so it also covers opening a preference
  // store that already exists. Seed 0 is the lowest accepted value; -1 is refused further down.
  EXPECT_EQ(scene.exitCode, 0) << scene.out;

  ProcessResult help = runBaize({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: baize"), std::string::npos) << help.out;
}

TEST_F(CommandLineTest, AnUnwritableDataFolderIsNotFatal) {
  // A plain file stands where the parent folder would have to be. That stops the folder from being
  // made whatever rights the user has, root included, which permission bits would not.
  assets_.write("blocker", "a file where a folder should be");
  ProcessResult r = runBaize({"--headless", "--frames", "5", "--assets", assets_.str(), "--data-dir",
                              (assets_.path() / "blocker/baize").string()});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("warning"), std::string::npos) << r.out;
}

TEST_F(CommandLineTest, StartUpFaultsExitNonZeroWithAMessage) {
  struct Case {
    const char* name;
    const char* loadingScene;  // nullptr: leave the file out
    std::vector<std::string> extra;
    // All of these must appear in the output, so a case can ask for both the detailed cause and
    // the closing line.
    std::vector<const char*> expected;
  };
  // The first four cases break the scene file; the others keep an empty but readable scene and
  // break one option. "nan" has its own case because it compares false with both 0.5 and 1, so a
  // check for "below or above" alone would let it through.
  const std::vector<Case> cases = {
      {"NoScene", nullptr, {}, {"cannot read scene scenes/loading.json", "start-up failed"}},
      {"BrokenScene",
       R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})",
       {},
       {"scenes/loading.json /objects/0/components/0/type: unknown component type 'Nope'", "start-up failed"}},
      {"MissingInclude",
       R"({"include": ["scenes/gone.json"], "objects": []})",
       {},
       {"scenes/loading.json /include/0: cannot read included scene scenes/gone.json"}},
      {"BadJson", "{\"objects\": [", {}, {"scenes/loading.json: invalid JSON at line 1"}},
      {"UnknownOption", "{}", {"--bogus"}, {"unknown option '--bogus'", "usage: baize"}},
      {"FramesNotANumber", "{}", {"--frames", "ten"}, {"--frames wants a count of frames, not 'ten'"}},
      {"NegativeSeed", "{}", {"--seed", "-1"}, {"--seed wants a non-negative integer, not '-1'"}},
      {"MissingValue", "{}", {"--data-dir"}, {"--data-dir needs a value"}},
      {"BadWidth", "{}", {"--width", "0"}, {"--width wants a size in pixels"}},
      {"BadAntialias", "{}", {"--antialias", "8x"}, {"--antialias wants auto, off, fxaa or msaa, not '8x'"}},
      {"RenderScaleBelowHalf", "{}", {"--render-scale", "0.4"},
       {"--render-scale wants auto or a number from 0.5 to 1, not '0.4'"}},
      {"RenderScaleAboveOne", "{}", {"--render-scale=1.5"}, {"--render-scale wants auto or a number from 0.5 to 1"}},
      {"RenderScaleAWord", "{}", {"--render-scale", "fast"}, {"--render-scale wants auto or a number from 0.5 to 1"}},
      {"RenderScaleNotANumber", "{}", {"--render-scale", "nan"}, {"--render-scale wants auto or a number"}},
      {"RenderScaleTrailing", "{}", {"--render-scale", "0.7x"}, {"--render-scale wants auto or a number"}},
      {"RenderScaleMissing", "{}", {"--render-scale"}, {"--render-scale needs a value"}},
      {"ScenarioWithWindowOptions",
       "{}",
       {"--scenario", "s.json"},
       {"--scenario takes only --headless, --seed and --assets"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what SetUp or the previous case wrote. Without this the NoScene case would find a
    // good scene and start.
    std::filesystem::remove(assets_.path() / "scenes/loading.json");
    if (c.loadingScene) assets_.write("scenes/loading.json", c.loadingScene);
    auto args = base();
    args.insert(args.end(), {"--frames", "3"});
    // The case's options go last for two reasons: "--data-dir" without a value must have nothing
    // behind it that could be taken as the value, and a bad "--frames ten" must be refused even
    // after a good "--frames 3".
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ProcessResult r = runBaize(args);
    EXPECT_NE(r.exitCode, 0) << r.out;
    // A crash would pass the non-zero check too; codes from 128 up mean the process was ended by a
    // signal instead of reporting its fault.
    EXPECT_LT(r.exitCode, 128) << "ended by a signal:\n" << r.out;
    for (const char* e : c.expected) EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n" << r.out;
  }
}

// --max-fps: 0 for no cap, or a whole number of frames a second from 10 to 1000.
TEST_F(CommandLineTest, MaxFpsTakesZeroOrTenToAThousandFramesASecond) {
  struct Case {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: taken
  };
  // Both ends of the range are tried from either side: 10 and 1000 are taken, 9 and 1001 refused,
  // with 0 as the one accepted value below 10. The remaining cases are spellings that a lenient
  // number parser might accept in part, such as "60fps" read as 60.
  const Case cases[] = {
      {{"--max-fps", "0"}, nullptr},
      {{"--max-fps", "10"}, nullptr},
      {{"--max-fps=144"}, nullptr},
      {{"--max-fps", "1000"}, nullptr},
      {{"--max-fps", "9"}, "not '9'"},
      {{"--max-fps", "1001"}, "not '1001'"},
      {{"--max-fps", "-1"}, "not '-1'"},
      {{"--max-fps", "60.5"}, "not '60.5'"},
      {{"--max-fps=60fps"}, "not '60fps'"},
      {{"--max-fps", "sixty"}, "not 'sixty'"},
      {{"--max-fps", "+60"}, "not '+60'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    auto args = base();
    args.insert(args.end(), {"--frames", "3"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessResult r = runBaize(args);
    if (!c.refusal) {
      EXPECT_EQ(r.exitCode, 0) << r.out;
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // The refusal is joined to the fixed part, so for "9" the whole sentence must end in "a
    // second, not '9'" and quote the value as it was typed.
    EXPECT_NE(r.out.find(std::string("--max-fps wants 0 (no cap) or 10 to 1000 frames a second, ") + c.refusal),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("usage: baize"), std::string::npos) << r.out;
  }
  // The option is the last argument, so there is nothing to read as its value.
  ProcessResult missing = runBaize({"--headless", "--max-fps"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("--max-fps needs a value"), std::string::npos) << missing.out;
  ProcessResult help = runBaize({"--help"});
  EXPECT_NE(help.out.find("--max-fps N"), std::string::npos) << help.out;
}

// The render scale's good spellings start the game (the bad ones are refused above).
TEST_F(CommandLineTest, RenderScaleTakesAutoOrAScaleFromHalfToOne) {
  // Both ends are included, 0.5 and 1, the upper one in two spellings.
  for (const char* value : {"auto", "0.5", "0.85", "1", "1.0"}) {
    SCOPED_TRACE(value);
    auto args = base();
    args.insert(args.end(), {"--frames", "3", "--render-scale", value});
    ProcessResult r = runBaize(args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
  }
  EXPECT_NE(runBaize({"--help"}).out.find("--render-scale S"), std::string::npos);
}

// An empty value names nothing: "--scenario ''" would start the game, "--data-dir ''" fall
// back to the default store. Refused as a usage fault, exit code 1 like every other, in either spelling.
TEST_F(CommandLineTest, EmptyOptionValuesAreRefusedAsUsageFaults) {
  for (const char* option : {"--scenario", "--data-dir", "--assets", "--scene", "--screenshot"}) {
    for (bool joinedSpelling : {false, true}) {
      SCOPED_TRACE(std::string(option) + (joinedSpelling ? "=" : " ''"));
      // The short frame count ends a run that starts by mistake. It also makes the "--scenario"
      // case stricter: that option may not be combined with --frames, yet the message expected is
      // the one about the empty value.
      std::vector<std::string> args{"--headless", "--frames", "3", "--assets", assets_.str()};
      if (joinedSpelling) {
        args.push_back(std::string(option) + "=");
      } else {
        args.push_back(option);
        args.push_back("");
      }
      ProcessResult r = runBaize(args);
      EXPECT_EQ(r.exitCode, 1) << r.out;
      EXPECT_NE(r.out.find("baize: " + std::string(option) + " needs a value, not an empty one"), std::string::npos)
          << r.out;
      EXPECT_NE(r.out.find("usage: baize"), std::string::npos) << r.out;
    }
  }
}

TEST_F(CommandLineTest, AScreenshotIntoAMissingFolderIsRefusedAtOnceNamingTheFolder) {
  const std::string shot = (data_.path() / "no-such-folder/shot.png").string();
  // The refusal must not depend on the length of the run. The first list spells out its type
  // because the loop deduces its element type from it.
  for (std::vector<std::string> extra : {std::vector<std::string>{"--frames", "300"}, {"--frames", "1"}}) {
    auto args = base();
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--screenshot", shot});
    ProcessResult r = runBaize(args);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("cannot write the screenshot " + shot + ": there is no folder " +
                         (data_.path() / "no-such-folder").string()),
              std::string::npos)
        << r.out;
    // No word of the headless backend may be printed: the path has to be refused before the run
    // gets that far, not when the picture is due after 300 frames.
    EXPECT_EQ(r.out.find("headless backend"), std::string::npos) << r.out;
  }
}

// Busy processes that keep every core loaded while they live.
class BusyMachine {
 public:
  explicit BusyMachine(int count) {
    for (int i = 0; i < count; ++i) {
      pid_t pid = ::fork();
      // The child must never leave this block, or it would go on running the tests as a second
      // copy of the program. The volatile counter keeps the endless loop from being optimised
      // away.
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      // A failed fork returns -1 and must not be stored: kill with -1 would signal every process
      // the user may signal.
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~BusyMachine() {
    // All are killed before the first wait, so none keeps spinning while another is collected. The
    // waits are needed to leave no zombies behind.
    for (pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  // A copy would kill and wait for the same process ids a second time, when they might already
  // belong to others.
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

 private:
  std::vector<pid_t> pids_;
};

// The frame after which the game scene took over from the loading scene, or -1.
long gameSceneFrame(const std::string& output) {
  // The match holds iterators into the output, which the caller keeps alive. "active after frame
  // 121" gives 121; with no such line the result is -1, which fails the lower bound in the test.
  std::smatch m;
  static const std::regex line("scene scenes/game\\.json active after frame (\\d+)");
  return std::regex_search(output, m, line) ? std::stol(m[1]) : -1;
}

// The real loading scene fills its bar for two seconds of frame time while the game scene is
// read on a worker; headless, the loop waits for the worker at the hand-over, so the main
// menu comes at the same frame however fast the machine runs.
TEST(HeadlessRun, TheMainMenuComesAtTheSameFrameOnEveryRunAlsoOnABusyMachine) {
  TempDir data("headless_data");
  auto run = [&] {
    ProcessResult r = runBaize({"--headless", "--frames", "400", "--verbose", "--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return gameSceneFrame(r.out);
  };
  long first = run();
  // 0.5 bar units a second at 1/60 s a frame: full after 120 frames, then the hand-over.
  EXPECT_GE(first, 120);
  // The band only places the hand-over roughly; that the frame is the same each time is checked by
  // comparing later runs with the first.
  EXPECT_LE(first, 125);
  EXPECT_EQ(run(), first);
  // Created after the two quiet runs, so those give the reference. The processes spin until the
  // end of the test.
  BusyMachine busy(8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run(), first) << "run " << i << " beside busy processes";
}

// In process: the loop counts its frames, stops when asked, and takes the seed.
struct Quitter : Behaviour {
  int updates = 0;
  void update() override {
    // Asks once, in the fourth update. That frame still counts, hence the 4 frames expected below.
    if (++updates == 4) world().requestQuit();
  }
};

TEST(AppTest, RunsTheFramesAskedForOrUntilTheGameQuits) {
  LogCapture logs;
  TempDir dir("app");
  dir.write("scenes/a.json", R"({"objects": [{"name": "q"}]})");
  dir.write("scenes/b.json", R"({"objects": [{"name": "q", "components": [{"type": "Quitter"}]}]})");
  AppOptions o;
  o.headless = true;
  o.assetDir = dir.str();
  o.dataDir = dir.str() + "/data";
  // The first scene has no Quitter, so 10 frames run only if index 0 was loaded; the second would
  // have stopped after 4.
  o.scenes = {"scenes/a.json", "scenes/b.json"};
  o.frames = 10;
  o.seed = 99;
  auto registerTypes = [](Registry& r) { r.add<Quitter>("Quitter"); };
  {
    App app(o, registerTypes);
    EXPECT_EQ(app.run(std::make_unique<HeadlessBackend>()), 0) << logs.text();
    EXPECT_EQ(app.framesRun(), 10);
  }
  {
    App app(o, registerTypes);
    // Started but not run: no frame has passed, so the clock is still at zero. The first number
    // drawn must match a fresh generator with seed 99, which also fails if start-up itself draws
    // from the world's generator.
    ASSERT_TRUE(app.start(std::make_unique<HeadlessBackend>()));
    Random expected(99);
    EXPECT_EQ(app.world().random().range(0, 1000000), expected.range(0, 1000000));
    EXPECT_NEAR(app.world().clock().gameTime(), 0.0, 1e-12);
    app.shutdown();
  }
  o.firstScene = 1;
  // A negative count sets no limit, so only the Quitter's request ends this run.
  o.frames = -1;
  App app(o, registerTypes);
  EXPECT_EQ(app.run(std::make_unique<HeadlessBackend>()), 0);
  EXPECT_EQ(app.framesRun(), 4);

  // A scene list without the index asked for is a start-up fault, not a crash.
  o.firstScene = 5;
  App bad(o, registerTypes);
  EXPECT_EQ(bad.run(std::make_unique<HeadlessBackend>()), 1);
  EXPECT_TRUE(logs.contains("no scene with build index 5")) << logs.text();
}

}  // namespace
