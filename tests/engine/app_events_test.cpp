// The application events of the frame loop: behaviours hear the window losing and regaining
// the focus and the program closing, and what they store then is on disk at once.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "test_support.h"

using namespace engine;
using engine::testing::LogCapture;
using engine::testing::TempDir;

namespace {

// Counts what it hears and stores the count of each event under its own key, without saving.
struct Listener : Behaviour {
  int pauses = 0, resumes = 0, quits = 0;
  void onApplicationPause(bool paused) override {
    paused ? ++pauses : ++resumes;
    world().prefs().setInt(paused ? "pauses" : "resumes", paused ? pauses : resumes);
  }
  void onApplicationQuit() override {
    ++quits;
    world().prefs().setInt("quits", quits);
  }
};

class AppEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("scenes/a.json", R"({"objects": [{"name": "on", "components": [{"type": "Listener"}]},
                                               {"name": "off", "active": false, "components": [{"type": "Listener"}]}]})");
    options_.headless = true;
    options_.assetDir = dir_.str();
    options_.dataDir = dir_.str() + "/data";
    options_.scenes = {"scenes/a.json"};
    app_ = std::make_unique<App>(options_, [](Registry& r) { r.add<Listener>("Listener"); });
    auto backend = std::make_unique<HeadlessBackend>();
    backend_ = backend.get();
    ASSERT_TRUE(app_->start(std::move(backend))) << logs_.text();
    app_->frame();
    on_ = app_->world().find("on")->getComponent<Listener>();
    off_ = app_->world().find("off")->getComponent<Listener>();
    ASSERT_TRUE(on_ && off_);
  }
  void push(InputEvent::Kind kind) { backend_->pending.push_back({kind, 0, {}, Key::Unknown, {}}); }
  // What a process killed now would leave: the file as it is on disk.
  int onDisk(const char* key) {
    Prefs p;
    EXPECT_TRUE(p.open(options_.dataDir + "/prefs.sqlite"));
    return p.getInt(key, -1);
  }

  LogCapture logs_;
  TempDir dir_{"app_events"};
  AppOptions options_;
  std::unique_ptr<App> app_;
  HeadlessBackend* backend_ = nullptr;
  Listener* on_ = nullptr;
  Listener* off_ = nullptr;
};

TEST_F(AppEventsTest, LosingTheFocusIsHeardAndStoredAtOnce) {
  push(InputEvent::Kind::FocusLost);
  app_->frame();
  EXPECT_EQ(on_->pauses, 1);
  EXPECT_EQ(off_->pauses, 0);  // an inactive object hears nothing
  // Saved within the same frame, not at the next once-a-second flush.
  EXPECT_EQ(onDisk("pauses"), 1);

  push(InputEvent::Kind::FocusGained);
  app_->frame();
  EXPECT_EQ(on_->resumes, 1);
  EXPECT_EQ(on_->pauses, 1);
  EXPECT_EQ(app_->world().input().touchCount(), 0);  // focus events are not touches
}

TEST_F(AppEventsTest, ClosingIsHeardOnceAndStored) {
  app_->shutdown();
  EXPECT_EQ(on_->quits, 1);
  EXPECT_EQ(off_->quits, 0);
  EXPECT_EQ(onDisk("quits"), 1);
  app_.reset();  // the destructor shuts down again: nothing more is heard
  EXPECT_EQ(onDisk("quits"), 1);
}

}  // namespace
