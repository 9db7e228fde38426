// What the game keeps on disk, tried on real store files: a first start, stores written by
// older builds, odd stored values, the play time as text, the statistics reset, and which
// changes survive a close or a kill.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "engine/render/render_scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/game_manager.h"
#include "game/platform/headless_game.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using GM = game::GameManager;

class Storage : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("baize_storage_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    oldSink_ = engine::log::setSink([this](engine::log::Level l, std::string_view m) {
      if (l >= engine::log::Level::Warning) warnings_.emplace_back(m);
    });
  }
  void TearDown() override {
    game_.reset();
    engine::log::setSink(oldSink_);
    fs::remove_all(dir_);
  }

  std::string dataDir(const std::string& name = "data") const { return (dir_ / name).string(); }
  std::string storeFile(const std::string& name = "data") const { return dataDir(name) + "/prefs.sqlite"; }

  // Writes a store as an earlier run (or an older build) left it; a running game is closed
  // first.
  void seed(const std::function<void(engine::Prefs&)>& write, const std::string& name = "data") {
    close();
    engine::Prefs p;
    ASSERT_TRUE(p.open(storeFile(name)));
    write(p);
    ASSERT_TRUE(p.save());
  }
  // Starts the game on a store folder, as a fresh program.
  GM& start(const std::string& name = "data") {
    game_.reset();
    game_ = std::make_unique<game::HeadlessGame>();
    game::HeadlessGameOptions o;
    o.dataDir = dataDir(name);
    EXPECT_TRUE(game_->start(o)) << "the game did not start";
    return game_->controller();
  }
  // Closes the window: the app loop shuts down as it does when the player quits.
  void close() { game_.reset(); }
  // What a process killed at this moment leaves behind: the store file as it is on disk,
  // copied into a folder of its own.
  std::string snapshot(const std::string& name) {
    fs::create_directories(dataDir(name));
    fs::copy_file(storeFile(), storeFile(name), fs::copy_options::overwrite_existing);
    return name;
  }
  // The store file read by a store of its own.
  std::unique_ptr<engine::Prefs> onDisk(const std::string& name = "data") {
    auto p = std::make_unique<engine::Prefs>();
    EXPECT_TRUE(p->open(storeFile(name)));
    return p;
  }
  engine::Prefs& livePrefs() { return game_->world().prefs(); }
  void frames(int n) { game_->frames(n); }
  void focusLost() {
    game_->push({engine::InputEvent::Kind::FocusLost, 0, {}, engine::Key::Unknown, {}});
    frames(1);
  }
  std::shared_ptr<engine::Texture> soundButtonPicture() {
    engine::GameObject* b = game_->world().find("Canvas/AllParent/Settings/BG/Group3/SoundBtn");
    EXPECT_NE(b, nullptr);
    auto* img = b ? b->getComponent<engine::Image>() : nullptr;
    return img ? img->texture : nullptr;
  }
  bool warned(const std::string& text) const {
    for (const std::string& w : warnings_)
      if (w.find(text) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  std::vector<std::string> warnings_;
  engine::log::Sink oldSink_;
  std::unique_ptr<game::HeadlessGame> game_;
};

TEST_F(Storage, AFirstStartTakesTheDefaultsAndCountsItself) {
  GM& gm = start();
  EXPECT_EQ(GM::startupCounter, 1);
  EXPECT_EQ(gm.playerNames[0], "");
  EXPECT_EQ(gm.playerNames[1], "Cathy");
  EXPECT_EQ(GM::chosenAvatar, (std::array<int, 2>{0, 7}));
  EXPECT_EQ(gm.selectedCue, (std::array<int, 2>{1, 1}));
  EXPECT_EQ(gm.controlMode[0], GM::CONTROLS::DRAG_CUE);
  EXPECT_EQ(gm.controlMode[1], GM::CONTROLS::DRAG_CUE);
  EXPECT_EQ(gm.handMode[0], GM::HAND_MODE::Right);
  EXPECT_EQ(gm.handMode[1], GM::HAND_MODE::Right);
  EXPECT_EQ(gm.guideType, GM::GUIDE_TYPE::FULL);
  EXPECT_EQ(gm.sensitivityValue, 1.0f);
  EXPECT_EQ(gm.selectedTable, 0);
  EXPECT_EQ(gm.selectedPattern, 0);
  for (bool on : {GM::soundEnabled, GM::redGuideEnabled, GM::pinchZoomEnabled, GM::dontGoToTopBallInHand,
                  GM::tapToAimEnabled, GM::autoAimEnabled})
    EXPECT_TRUE(on);
  EXPECT_FALSE(gm.userSelControlDone);
  EXPECT_EQ(gm.totalTimePlayed, 0);
  EXPECT_EQ(GM::totalTimeFormated, "- -");
  ASSERT_NE(gm.soundOnImage, nullptr);
  EXPECT_EQ(soundButtonPicture(), gm.soundOnImage);
  EXPECT_EQ(warnings_.size(), 0u);
  close();

  auto stored = onDisk();
  EXPECT_EQ(stored->getInt("startupCounter", -1), 1);
  EXPECT_EQ(stored->getInt("autoAimEnabled", -1), 1);
  // Nothing of the players is stored before a match is started.
  EXPECT_FALSE(stored->hasKey("playerNames1"));
  stored.reset();

  start();
  EXPECT_EQ(GM::startupCounter, 2);
  EXPECT_TRUE(GM::autoAimEnabled);
}

// A build before auto aim: the device has started before and never stored the setting.
TEST_F(Storage, AnOlderStoreWithoutTheAutoAimKeyComesUpWithAutoAimOff) {
  seed([](engine::Prefs& p) {
    p.setInt("startupCounter", 4);
    p.setInt("tapToAimEnabled", 1);
  });
  start();
  EXPECT_EQ(GM::startupCounter, 5);
  EXPECT_FALSE(GM::autoAimEnabled);
  EXPECT_TRUE(GM::tapToAimEnabled);
  EXPECT_EQ(livePrefs().getInt("autoAimEnabled", -1), 0);
  close();
  EXPECT_EQ(onDisk()->getInt("autoAimEnabled", -1), 0);

  // Once stored, the setting is read like any other.
  seed([](engine::Prefs& p) { p.setInt("autoAimEnabled", 1); });
  start();
  EXPECT_TRUE(GM::autoAimEnabled);
}

TEST_F(Storage, OlderStatisticsKeysReplaceTheNewCountersOnceAndDisappear) {
  seed([](engine::Prefs& p) {
    p.setInt("startupCounter", 9);
    p.setInt("totalGamesPlayed", 12);
    p.setInt("totalGamesWonSinglePlayer", 5);
    p.setInt("totalGamesPlayedVsCPU", 3);  // the older value replaces these, not adds to them
    p.setInt("totalGamesWonVsCPU", 1);
    p.setInt("totalGamesPlayedVsHuman", 4);
  });
  start();
  EXPECT_EQ(GM::totalGamesPlayedVsCPU, 12);
  EXPECT_EQ(GM::totalGamesWonVsCPU, 5);
  EXPECT_EQ(GM::totalGamesPlayedVsHuman, 4);
  close();
  {
    auto stored = onDisk();
    EXPECT_FALSE(stored->hasKey("totalGamesPlayed"));
    EXPECT_FALSE(stored->hasKey("totalGamesWonSinglePlayer"));
    EXPECT_EQ(stored->getInt("totalGamesPlayedVsCPU", -1), 12);
    EXPECT_EQ(stored->getInt("totalGamesWonVsCPU", -1), 5);
    // A game against the computer ends before the next start and counts as usual.
    stored->setInt("totalGamesPlayedVsCPU", 13);
    ASSERT_TRUE(stored->save());
  }
  start();
  EXPECT_EQ(GM::totalGamesPlayedVsCPU, 13);
  EXPECT_EQ(GM::totalGamesWonVsCPU, 5);
}

TEST_F(Storage, OnlyAStoredOneReadsAsTrue) {
  const char* const flags[] = {"soundEnabled",          "redGuideEnabled", "pinchZoomEnabled",
                               "dontGoToTopBallInHand", "tapToAimEnabled", "autoAimEnabled"};
  for (int stored : {2, 0, -1}) {
    SCOPED_TRACE("stored " + std::to_string(stored));
    seed([&](engine::Prefs& p) {
      for (const char* key : flags) p.setInt(key, stored);
    });
    GM& gm = start();
    for (bool on : {GM::soundEnabled, GM::redGuideEnabled, GM::pinchZoomEnabled, GM::dontGoToTopBallInHand,
                    GM::tapToAimEnabled, GM::autoAimEnabled})
      EXPECT_FALSE(on);
    ASSERT_NE(gm.soundOffImage, nullptr);
    EXPECT_EQ(soundButtonPicture(), gm.soundOffImage);
  }
}

// Every stored number that picks an entry of a table, at the ends of its range and just past
// them: inside, it is used; outside, the key takes its default (with a warning) and nothing
// indexes past a table.
TEST_F(Storage, StoredChoicesOutsideTheirTablesTakeTheirDefaults) {
  struct Case {
    const char* key;
    int stored;
    std::function<int(const GM&)> read;
    int expected;
  };
  auto avatar = [](std::size_t p) { return [p](const GM&) { return GM::chosenAvatar[p]; }; };
  auto cue = [](std::size_t p) { return [p](const GM& g) { return g.selectedCue[p]; }; };
  auto control = [](std::size_t p) { return [p](const GM& g) { return static_cast<int>(g.controlMode[p]); }; };
  auto hand = [](std::size_t p) { return [p](const GM& g) { return static_cast<int>(g.handMode[p]); }; };
  auto guide = [](const GM& g) { return static_cast<int>(g.guideType); };
  auto cloth = [](const GM& g) { return g.selectedTable; };
  auto pattern = [](const GM& g) { return g.selectedPattern; };
  const int kMax = std::numeric_limits<int>::max();
  const std::vector<std::vector<Case>> starts{
      // the last entry of each table is kept
      {{"chosenAvatar0", 8, avatar(0), 8},
       {"chosenAvatar1", 0, avatar(1), 0},
       {"selectedCue0", 5, cue(0), 5},
       {"selectedCue1", 0, cue(1), 0},
       {"controlMode0", 0, control(0), 0},
       {"handMode1", 1, hand(1), 1},
       {"guideType", 3, guide, 3},
       {"selectedTable", 7, cloth, 7},
       {"selectedPattern", 10, pattern, 10}},
      // one past the end, below zero and far out take the defaults
      {{"chosenAvatar0", 9, avatar(0), 0},
       {"chosenAvatar1", -1, avatar(1), 7},
       {"selectedCue0", 6, cue(0), 1},
       {"selectedCue1", kMax, cue(1), 1},
       {"controlMode0", 2, control(0), 1},
       {"controlMode1", -1, control(1), 1},
       {"handMode0", 2, hand(0), 0},
       {"handMode1", -7, hand(1), 0},
       {"guideType", 4, guide, 2},
       {"selectedTable", 8, cloth, 0},
       {"selectedPattern", 11, pattern, 0}},
  };
  for (std::size_t s = 0; s < starts.size(); ++s) {
    SCOPED_TRACE(s == 0 ? "last entries" : "outside");
    close();
    fs::remove_all(dataDir());
    warnings_.clear();
    seed([&](engine::Prefs& p) {
      for (const Case& c : starts[s]) p.setInt(c.key, c.stored);
    });
    GM& gm = start();
    for (const Case& c : starts[s]) {
      EXPECT_EQ(c.read(gm), c.expected) << c.key << " stored as " << c.stored;
      EXPECT_EQ(warned("\"" + std::string(c.key) + "\""), s == 1) << c.key;
    }
    // The menus run on with these values (under the sanitizers too).
    frames(30);
  }
}

TEST_F(Storage, AStoredSensitivityOutsideTheSlidersRangeTakesTheDefault) {
  struct Case {
    float stored;
    float expected;
  };
  const Case cases[] = {
      {GM::SENSITIVITY_MIN, GM::SENSITIVITY_MIN},
      {GM::SENSITIVITY_MAX, GM::SENSITIVITY_MAX},
      {1.25f, 1.25f},
      {0.49f, 1.0f},
      {1.51f, 1.0f},
      {-3.0f, 1.0f},
      {std::numeric_limits<float>::infinity(), 1.0f},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    seed([&](engine::Prefs& p) { p.setFloat("sensitivityValue", c.stored); });
    EXPECT_EQ(start().sensitivityValue, c.expected);
  }
}

// A stored render scale the renderer cannot draw at (written by hand, or by a later build)
// draws at the automatic scale; one it can is drawn at, whether the button lists it or not.
TEST_F(Storage, AStoredRenderScaleOutsideHalfToOneTakesTheAutomaticScale) {
  struct Case {
    float stored;
    engine::RenderScaleSetting expected;
  };
  const Case cases[] = {
      {0.0f, engine::RenderScaleSetting::autoScale()},
      {1.0f, engine::RenderScaleSetting::fixed(1)},
      {0.5f, engine::RenderScaleSetting::fixed(0.5f)},
      {0.77f, engine::RenderScaleSetting::fixed(0.77f)},
      {0.49f, engine::RenderScaleSetting::autoScale()},
      {1.2f, engine::RenderScaleSetting::autoScale()},
      {-1.0f, engine::RenderScaleSetting::autoScale()},
      {std::numeric_limits<float>::infinity(), engine::RenderScaleSetting::autoScale()},
      {std::numeric_limits<float>::quiet_NaN(), engine::RenderScaleSetting::autoScale()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    seed([&](engine::Prefs& p) { p.setFloat("renderScale", c.stored); });
    start();
    EXPECT_EQ(game_->world().render().renderScale, c.expected);
  }
  // Stored as another type than a number: the default, automatic.
  seed([&](engine::Prefs& p) { p.setString("renderScale", "0.7"); });
  start();
  EXPECT_EQ(game_->world().render().renderScale, engine::RenderScaleSetting::autoScale());
}

// The settings slider's range is what a stored sensitivity is checked against.
TEST_F(Storage, TheSensitivityRangeIsTheSettingsSliders) {
  start();
  engine::GameObject* o = game_->world().find("Canvas/AllParent/Settings/BG/Group1/SensitivitySlider");
  ASSERT_NE(o, nullptr);
  auto* slider = o->getComponent<engine::Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minValue(), GM::SENSITIVITY_MIN);
  EXPECT_EQ(slider->maxValue(), GM::SENSITIVITY_MAX);
}

TEST_F(Storage, ThePlayTimeAsText) {
  struct Case {
    int seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "- -"},
      {-1, "- -"},
      {std::numeric_limits<int>::min(), "- -"},
      {1, "1s"},
      {59, "59s"},
      {60, "1m "},
      {120, "2m "},
      {61, "1m 1s"},
      {3600, "1h "},
      {3601, "1h 1s"},
      {3660, "1h 1m "},
      {3661, "1h 1m 1s"},
      {86399, "23h 59m 59s"},
      {360000, "100h "},
      {std::numeric_limits<int>::max(), "596523h 14m 7s"},
  };
  for (const Case& c : cases) EXPECT_EQ(GM::formatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(Storage, AResetZeroesTheStatisticsAndShowsNoPlayTime) {
  seed([](engine::Prefs& p) {
    p.setInt("totalTimePlayed", 3661);
    p.setInt("totalGamesPlayedVsCPU", 10);
    p.setInt("totalGamesWonVsCPU", 6);
    p.setInt("totalGamesPlayedVsHuman", 4);
    p.setInt("totalGamesWonVsHuman", 2);
    p.setInt("totalBallsPocketed", 250);
    p.setInt("ttBestScore", 40);
    p.setInt("matrixBestScore", 30);
    p.setInt("guideType", 3);
    p.setString("playerNames0", "Ada");
  });
  GM& gm = start();
  EXPECT_EQ(GM::totalTimeFormated, "1h 1m 1s");
  EXPECT_EQ(GM::totalBallsPocketed, 250);
  frames(120);
  // The message box's answer, called by its name.
  ASSERT_TRUE(game_->world().registry().call(gm, "callbackResetStats"));
  EXPECT_EQ(GM::totalTimeFormated, "- -");
  EXPECT_EQ(gm.totalTimePlayed, 0);
  for (int v : {GM::totalGamesPlayedVsCPU, GM::totalGamesWonVsCPU, GM::totalGamesPlayedVsHuman,
                GM::totalGamesWonVsHuman, GM::totalBallsPocketed, GM::ttBestScore, GM::matrixBestScore})
    EXPECT_EQ(v, 0);
  frames(60);
  EXPECT_EQ(GM::totalTimeFormated, "- -");  // until the next save of the play time
  for (const char* key : {"totalTimePlayed", "totalGamesPlayedVsCPU", "totalGamesWonVsCPU", "totalGamesPlayedVsHuman",
                          "totalGamesWonVsHuman", "totalBallsPocketed", "ttBestScore", "matrixBestScore"})
    EXPECT_EQ(livePrefs().getInt(key, -1), 0) << key;
  // Settings and names stay.
  EXPECT_EQ(gm.guideType, GM::GUIDE_TYPE::LONG);
  EXPECT_EQ(livePrefs().getString("playerNames0"), "Ada");
  // The time since the last save is not forgotten: the reset leaves that mark alone.
  gm.saveCommonStats();
  EXPECT_EQ(gm.totalTimePlayed, static_cast<int>(std::floor(game_->world().clock().gameTime())));
  EXPECT_NE(GM::totalTimeFormated, "- -");
}

TEST_F(Storage, SettingsSurviveARestartOnlyOnceSaved) {
  // Each choice changed from its default as the settings screen changes it.
  auto change = [](GM& gm) {
    gm.nextGuideType();  // FULL to LONG
    for (int k = 0; k < 5; ++k) gm.nextTable();
    for (int k = 0; k < 3; ++k) gm.nextPattern();
    gm.setSensitivity(1.25f);
    gm.toggleControlMode(0);  // DRAG_CUE to SET_POWER
    gm.toggleHandMode(1);     // Right to Left
    gm.setRedGuideEnabled(false);
    gm.setPinchZoomEnabled(false);
    gm.setDontGoToTopBallInHand(false);
    gm.setTapToAimEnabled(false);
    gm.setAutoAimEnabled(false);
  };
  auto expectChanged = [](const GM& gm, bool changed) {
    EXPECT_EQ(gm.guideType, changed ? GM::GUIDE_TYPE::LONG : GM::GUIDE_TYPE::FULL);
    EXPECT_EQ(gm.selectedTable, changed ? 5 : 0);
    EXPECT_EQ(gm.selectedPattern, changed ? 3 : 0);
    EXPECT_EQ(gm.sensitivityValue, changed ? 1.25f : 1.0f);
    EXPECT_EQ(gm.controlMode[0], changed ? GM::CONTROLS::SET_POWER : GM::CONTROLS::DRAG_CUE);
    EXPECT_EQ(gm.handMode[1], changed ? GM::HAND_MODE::Left : GM::HAND_MODE::Right);
    for (bool on : {GM::redGuideEnabled, GM::pinchZoomEnabled, GM::dontGoToTopBallInHand, GM::tapToAimEnabled,
                    GM::autoAimEnabled})
      EXPECT_EQ(on, !changed);
  };

  // Changed on the settings screen and never saved: gone after a close.
  change(start());
  frames(120);
  close();
  expectChanged(start(), false);

  // Saved: on disk at once, so even a kill right after keeps them.
  GM& gm = start();
  change(gm);
  gm.saveSettings();
  const std::string killed = snapshot("killed");
  close();
  {
    SCOPED_TRACE("after a kill");
    expectChanged(start(killed), true);
  }
  {
    SCOPED_TRACE("after a close");
    expectChanged(start(), true);
  }
}

TEST_F(Storage, PlayersAndCuesAreStoredForTheNextStart) {
  GM& gm = start();
  gm.setPlayerName(0, "Ada");
  gm.setPlayerName(1, "Bob");
  gm.setChosenAvatar(0, 3);
  gm.setChosenAvatar(1, 8);
  gm.setSelectedCue(0, 0);
  gm.setSelectedCue(1, 5);
  gm.savePlayersData();
  close();
  GM& again = start();
  EXPECT_EQ(again.playerNames, (std::array<std::string, 2>{"Ada", "Bob"}));
  EXPECT_EQ(GM::chosenAvatar, (std::array<int, 2>{3, 8}));
  EXPECT_EQ(again.selectedCue, (std::array<int, 2>{0, 5}));

  again.setSelectedCue(0, 2);
  again.setSelectedCue(1, 4);
  again.saveSelectedCue();
  close();
  EXPECT_EQ(start().selectedCue, (std::array<int, 2>{2, 4}));
}

// The balls pocketed and the play time used to wait in memory for a game's end or a quit to
// the menu; practice has neither. Now they reach the disk when the window loses the focus and
// when it closes.
TEST_F(Storage, PlayTimeAndPocketedBallsSurviveAFocusLossAndAClose) {
  start();
  frames(600);  // ten seconds on the menu
  GM::totalBallsPocketed += 4;
  // Before: a kill now loses them.
  EXPECT_FALSE(onDisk(snapshot("before"))->hasKey("totalBallsPocketed"));

  focusLost();
  const int played = static_cast<int>(std::floor(game_->world().clock().gameTime()));
  EXPECT_NEAR(played, 10, 1);
  {
    SCOPED_TRACE("killed in the background");
    auto stored = onDisk(snapshot("background"));
    EXPECT_EQ(stored->getInt("totalBallsPocketed", -1), 4);
    EXPECT_EQ(stored->getInt("totalTimePlayed", -1), played);
  }
  EXPECT_EQ(GM::totalTimeFormated, GM::formatTime(played));

  frames(180);
  GM::totalBallsPocketed += 1;
  const double closedAt = game_->world().clock().gameTime();
  close();
  {
    SCOPED_TRACE("window closed");
    auto stored = onDisk();
    EXPECT_EQ(stored->getInt("totalBallsPocketed", -1), 5);
    EXPECT_EQ(stored->getInt("totalTimePlayed", -1), static_cast<int>(std::floor(closedAt)));
  }
  start();
  EXPECT_EQ(GM::totalBallsPocketed, 5);
  EXPECT_EQ(GM::totalTimeFormated, GM::formatTime(static_cast<int>(std::floor(closedAt))));
}

// The pause stores them too, with saveCommonStats: the paused time does not count, and the
// store's own flushing, which goes on while paused, puts them on disk within a second.
TEST_F(Storage, APauseStoresThePlayTimeWithoutThePausedTime) {
  GM& gm = start();
  frames(300);
  GM::totalBallsPocketed = 2;
  game_->world().clock().setTimeScale(0);
  gm.saveCommonStats();
  const int played = static_cast<int>(std::floor(game_->world().clock().gameTime()));
  frames(90);  // a second and a half of real time, standing still
  {
    auto stored = onDisk(snapshot("paused"));
    EXPECT_EQ(stored->getInt("totalTimePlayed", -1), played);
    EXPECT_EQ(stored->getInt("totalBallsPocketed", -1), 2);
  }
  gm.saveCommonStats();
  EXPECT_EQ(gm.totalTimePlayed, played);
}

}  // namespace
}  // namespace gametest
