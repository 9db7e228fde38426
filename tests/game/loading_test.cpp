// The loading scene: the bar fills at its speed while the game scene loads in the background,
// and the next scene takes over only once the bar is full.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/world.h"
#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/platform/ads_manager.h"
#include "game/platform/headless_game.h"
#include "game/platform/loading_handler.h"
#include "game/register.h"

namespace {

namespace fs = std::filesystem;

// A tiny asset folder: a loading scene with a bar of the given range and a second scene
// with one object to recognise it by.
class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("baize-loading-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "scenes/next.json") << R"({"objects": [{"name": "nextSceneMarker"}]})";
  }
  void TearDown() override {
    releaseSlowLoad();
    app_.reset();
    fs::remove_all(dir_);
  }
  // The next scene's file becomes a pipe: the background load blocks reading it until
  // finishSlowLoad writes the scene into it, however many frames pass.
  void makeTheLoadSlow() {
    fs::remove(dir_ / "scenes/next.json");
    ASSERT_EQ(::mkfifo((dir_ / "scenes/next.json").c_str(), 0600), 0);
    slow_ = true;
  }
  void finishSlowLoad() {
    int fd = ::open((dir_ / "scenes/next.json").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::string scene = R"({"objects": [{"name": "nextSceneMarker"}]})";
    ASSERT_EQ(::write(fd, scene.data(), scene.size()), static_cast<ssize_t>(scene.size()));
    ::close(fd);
    slow_ = false;
  }
  // A test that stopped half-way must not leave the worker blocked on the pipe.
  void releaseSlowLoad() {
    if (!slow_) return;
    int fd = ::open((dir_ / "scenes/next.json").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    slow_ = false;
  }
  void start(float maxValue) {
    std::ofstream(dir_ / "scenes/first.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "LoadingPanel", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Bar", "components": [{"type": "RectTransform"},
            {"type": "Slider", "minValue": 0, "maxValue": )" + std::to_string(maxValue) + R"(, "value": 0}]}]}]},
      {"name": "loader", "components": [{"type": "LoadingHandler",
        "loadingScreen": "Canvas/LoadingPanel", "slider": "Canvas/LoadingPanel/Bar"}]}]})";
    engine::AppOptions o;
    o.headless = true;
    o.assetDir = dir_.string();
    o.dataDir = (dir_ / "data").string();
    o.frameStep = 0.02;
    o.scenes = {"scenes/first.json", "scenes/next.json"};
    app_ = std::make_unique<engine::App>(o, game::registerGameTypes);
    ASSERT_TRUE(app_->start(std::make_unique<engine::HeadlessBackend>()));
    app_->frame();  // the loader starts the background load
  }
  // Waits (in real time) until the worker has parsed the next scene.
  void waitForParse() {
    engine::GameObject* o = app_->world().find("loader");
    ASSERT_NE(o, nullptr);
    auto* loader = o->getComponent<game::LoadingHandler>();
    ASSERT_NE(loader->operation, nullptr);
    for (int i = 0; i < 5000 && loader->operation->progress() < 0.9f; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(loader->operation->progress(), 0.9f);
  }
  bool nextSceneShown() { return app_->world().find("nextSceneMarker") != nullptr; }
  float bar() {
    engine::GameObject* o = app_->world().find("Canvas/LoadingPanel/Bar");
    return o ? o->getComponent<engine::Slider>()->value() : -1.0f;
  }
  // Frames until the next scene shows; returns how many it took (or -1).
  int framesUntilNextScene(int limit) {
    for (int i = 1; i <= limit; ++i) {
      app_->frame();
      if (nextSceneShown()) return i;
    }
    return -1;
  }

  std::unique_ptr<engine::App> app_;
  fs::path dir_;
  bool slow_ = false;
};

TEST_F(Loading, TheBarFillsForTwoSecondsBeforeTheGameSceneTakesOver) {
  start(1.0f);
  waitForParse();
  // The second scene is ready; it still waits for the bar.
  for (int i = 1; i < 50; ++i) app_->frame();
  EXPECT_FALSE(nextSceneShown());
  EXPECT_GT(bar(), 0.3f);
  EXPECT_LT(bar(), 0.7f);
  int frames = framesUntilNextScene(200);
  ASSERT_GT(frames, 0);
  // 0.5 per second at 0.02 s a frame: the bar is full after 100 frames in all.
  EXPECT_NEAR(50 + frames, 100, 4);
  EXPECT_EQ(app_->world().scenes().activeSceneIndex(), 1);
}

TEST_F(Loading, ABarThatEndsShortOfFullStillLetsTheGameIn) {
  start(0.5f);
  waitForParse();
  EXPECT_GT(framesUntilNextScene(300), 0) << "bar " << bar();
}

TEST_F(Loading, AFullBarWaitsForALoadThatIsSlowerAndTheSceneComesTheFrameAfterItEnds) {
  makeTheLoadSlow();
  start(1.0f);
  // A window's loop polls the load instead of waiting for it.
  app_->world().scenes().setWaitForBackgroundLoads(false);
  for (int i = 0; i < 300; ++i) app_->frame();
  EXPECT_FALSE(nextSceneShown());
  EXPECT_FLOAT_EQ(bar(), 1.0f) << "the bar is full and stays full";
  finishSlowLoad();
  waitForParse();
  EXPECT_EQ(framesUntilNextScene(5), 1);
}

TEST_F(Loading, AHeadlessRunChangesSceneInTheFrameTheBarIsFullWhateverTheLoadsSpeed) {
  // The headless loop waits for the load once the bar lets it in, so a slow machine shows
  // the same frames as a fast one. The load finishes (on another thread) only after the
  // bar is full.
  makeTheLoadSlow();
  start(1.0f);
  int frames = 0;
  while (bar() < 0.99f && frames < 200) {
    app_->frame();
    ++frames;
  }
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finishSlowLoad();
  });
  int more = framesUntilNextScene(5);
  writer.join();
  EXPECT_NEAR(1 + frames + more, 100, 2);
  EXPECT_EQ(more, 2) << "the frame that fills the bar, then the one that lets the scene in";
}

// The program's own scenes: the loading scene, then the game scene two seconds later, with
// the plug-in's receiver carried over and the main menu arriving.
TEST(ProgramStart, TheGameSceneTakesOverAfterTwoSecondsAndKeepsTheReceiver) {
  game::HeadlessGame game;
  game::HeadlessGameOptions o;
  o.throughLoadingScene = true;
  ASSERT_TRUE(game.start(o));
  engine::World& w = game.world();
  EXPECT_EQ(w.scenes().activeSceneIndex(), 1);
  EXPECT_NEAR(w.clock().gameTime(), 2.0, 0.05) << "the bar's two seconds at the fixed frame step";
  EXPECT_EQ(w.find("LoadingHandler"), nullptr);
  EXPECT_EQ(w.find("Canvas/LoadingScreen"), nullptr);
  engine::GameObject* receiver = w.find("ExternalMessage");
  ASSERT_NE(receiver, nullptr);
  EXPECT_NE(w.find("cueBall"), nullptr);
  // The receiver was made with the loading scene: the first interstitial is 30 s from then.
  EXPECT_NEAR(game::AdsManager::instance(w).lastIntAdTime, 30.0, 0.05);
  EXPECT_TRUE(game.framesUntil([] { return game::GameManager::curScreen == "MainMenu" && !game::GameManager::bAnimateGui; }, 300));
}

// ---- A game scene that fails to load -------------------------------------------------------

// The program's loading scene before a game scene that cannot be loaded: a copy of the
// build's assets spoilt by `spoil`.
class LoadFailure : public ::testing::Test {
 public:  // the cases of a table spoil the copy through it
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("baize-load-failure-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(BAIZE_ASSET_DIR, dir_ / "assets", fs::copy_options::recursive);
  }
  void TearDown() override {
    app_.reset();
    fs::remove_all(dir_);
  }
  void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / "assets" / file) << text; }
  // The program as it starts, in the loading scene; `watched` as a window is.
  void start(bool watched) {
    engine::AppOptions o;
    o.headless = true;
    o.assetDir = (dir_ / "assets").string();
    o.dataDir = (dir_ / "data").string();
    app_ = std::make_unique<engine::App>(o, game::registerGameTypes);
    ASSERT_TRUE(app_->start(std::make_unique<engine::HeadlessBackend>()));
    app_->world().screen().interactive = watched;
  }
  // A tap through the interface's event system, as the mouse gives it.
  void tap(engine::Vec2 at) {
    auto& backend = static_cast<engine::HeadlessBackend&>(app_->backend());
    for (auto kind : {engine::InputEvent::Kind::PointerDown, engine::InputEvent::Kind::PointerUp}) {
      engine::InputEvent e;
      e.kind = kind;
      e.position = at;
      backend.pending.push_back(e);
      if (!app_->frame()) return;
    }
  }
  engine::GameObject* panel() { return app_->world().find("Canvas/LoadingScreen/LoadFailed"); }
  bool panelShown() { return panel() && panel()->activeInHierarchy(); }
  engine::Text& message() {
    return *app_->world().find("Canvas/LoadingScreen/LoadFailed/Message")->getComponent<engine::Text>();
  }
  // Frames until `done` holds; false if it never did or the program ended first.
  template <class Pred>
  bool framesUntil(Pred done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!app_->frame()) return done();
    }
    return done();
  }

  std::unique_ptr<engine::App> app_;
  fs::path dir_;
};

TEST_F(LoadFailure, EachSpoiltFileLeavesTheLoadingSceneUpWithItsFaultAndAQuitButton) {
  struct Case {
    const char* what;
    std::function<void(LoadFailure&)> spoil;
    const char* said;  // part of the fault shown
  };
  const std::vector<Case> cases = {
      {"a ball face missing", [](LoadFailure& t) { fs::remove(t.dir_ / "assets/BallFaces/pool/8.png"); },
       "picture 'BallFaces/pool/8': cannot read"},
      {"a cloth that is not a picture", [](LoadFailure& t) { t.write("TableTextures/0.png", "not a picture"); },
       "picture 'TableTextures/0': cannot decode"},
      {"a wall too large", [](LoadFailure& t) {
         // A PNG header of 16384 x 16384 pixels: refused before any pixel is read.
         std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0\0\0\0\0", 33);
         t.write("Room/wall.png", png);
       },
       "is 16384 x 16384 pixels, more than the 4096 a side"},
      {"game.json", [](LoadFailure& t) { t.write("scenes/game.json", R"({"include": ["scenes/game_table.json"], "objects": [ })"); },
       "scenes/game.json: invalid JSON at line 1"},
      {"game_table.json", [](LoadFailure& t) { t.write("scenes/game_table.json", "{ \"objects\": [ }"); },
       "scenes/game_table.json: invalid JSON"},
      {"game_ui.json", [](LoadFailure& t) { t.write("scenes/game_ui.json", "{"); }, "scenes/game_ui.json: invalid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.spoil(*this);
    start(true);
    ASSERT_TRUE(framesUntil([&] { return panelShown(); })) << "the failure panel never showed";
    EXPECT_NE(message().text.find(c.said), std::string::npos) << message().text;
    // The loading scene stands, its bar gone; the game scene never came.
    EXPECT_NE(app_->world().find("LoadingHandler"), nullptr);
    EXPECT_FALSE(app_->world().find("Canvas/LoadingScreen/Slider")->activeInHierarchy());
    EXPECT_EQ(app_->world().scenes().activeSceneIndex(), 0);
    EXPECT_EQ(app_->world().find("cueBall"), nullptr);
    // It waits for the player, and the Quit button ends the program with 1.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(app_->frame());
    engine::GameObject* quit = app_->world().find("Canvas/LoadingScreen/LoadFailed/QuitBtn");
    ASSERT_NE(quit, nullptr);
    const auto corners = quit->getComponent<engine::RectTransform>()->worldCorners();
    tap((corners[0] + corners[2]) * 0.5f);
    EXPECT_FALSE(framesUntil([] { return false; }, 5)) << "the program went on";
    EXPECT_EQ(app_->world().exitCode(), game::LoadingHandler::kLoadFailedExitCode);
  }
}

TEST_F(LoadFailure, ALongFaultIsShortenedToFitItsBoxAndItsControlCharactersAreShownAsEscapes) {
  // A key of a thousand letters with a terminal escape in it: the scene's fault names it.
  std::string key = "\\u001b[31m" + std::string(1000, 'k') + "\\u0007";
  write("scenes/game_ui.json", "{\"objects\": [], \"" + key + "\": 1}");
  start(true);
  ASSERT_TRUE(framesUntil([&] { return panelShown(); }));
  const engine::Text& text = message();
  const float room = engine::resolveRect(*app_->world().find("Canvas/LoadingScreen/LoadFailed/Message")).rect.height;
  EXPECT_LE(text.preferredHeight(), room) << text.text;
  EXPECT_GT(text.text.size(), 40u) << "shortened, not emptied";
  EXPECT_NE(text.text.find("\u2026"), std::string::npos) << "the cut is marked: " << text.text;
  EXPECT_EQ(text.text.rfind("scenes/game_ui.json", 0), 0u) << "where the fault is stays: " << text.text;
  EXPECT_NE(text.text.find(": unknown section '"), std::string::npos) << "what is wrong stays: " << text.text;
  for (char ch : text.text) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << text.text;
  EXPECT_NE(text.text.find("\\x1B[31m"), std::string::npos) << text.text;
  EXPECT_FALSE(text.richText);
}

TEST(LoadFailureMessage, ShowsTheFirstFaultWithoutControlCharactersAndCountsTheOthers) {
  EXPECT_EQ(game::loadFailureMessage({"a.json /x: bad\tvalue\n"}), "a.json /x: bad value ");
  EXPECT_EQ(game::loadFailureMessage({"\x1b]0;title\x07 \xc2\x9b" "2J", "second"}),
            "\\x1B]0;title\\x07 \\x9B2J\n(and 1 more fault)");
  EXPECT_EQ(game::loadFailureMessage({"one", "two", "three"}), "one\n(and 2 more faults)");
  const std::string word(200, 'w');
  EXPECT_EQ(game::loadFailureMessage({"f.json /" + word + ": unknown section"}),
            "f.json /" + std::string(38, 'w') + "\u2026" + std::string(39, 'w') + ": unknown section")
      << "a word longer than a line is cut in its middle";
  EXPECT_EQ(game::shortenedInTheMiddle("abcdefghij", 5), "ab\u2026ij");
  EXPECT_EQ(game::shortenedInTheMiddle("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 3), "\u00e9\u2026\u00e9") << "cut between characters";
  EXPECT_EQ(game::shortenedInTheMiddle("short", 10), "short");
}

// The real program, headless: the fault once on standard error, exit code 1, and soon.
TEST_F(LoadFailure, AHeadlessRunSaysTheFaultOnceAndEndsWithOne) {
  for (bool brokenJson : {false, true}) {
    SCOPED_TRACE(brokenJson ? "game.json broken" : "a ball face missing");
    TearDown();
    SetUp();
    if (brokenJson)
      write("scenes/game.json", R"({"include": ["scenes/game_table.json", "scenes/game_ui.json"], "objects": [ })");
    else
      fs::remove(dir_ / "assets/BallFaces/pool/8.png");
    const std::string err = (dir_ / "err.txt").string();
    const std::string cmd = "timeout 60 '" + std::string(BAIZE_BINARY) + "' --headless --assets '" +
                            (dir_ / "assets").string() + "' --data-dir '" + (dir_ / "data").string() + "' 2>'" + err +
                            "' >/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124: still running after 60 s";
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    const std::string fault = brokenJson ? "scenes/game.json: invalid JSON" : "picture 'BallFaces/pool/8'";
    const auto first = said.find(fault);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(fault, first + 1), std::string::npos) << "said once:\n" << said;
  }
}

}  // namespace
