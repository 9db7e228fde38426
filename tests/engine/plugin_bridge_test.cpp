// The platform plug-in's answers: queued from any thread, delivered by operation name to the
// receiver object once a frame, and only the operations the receiver accepts.
#include "engine/platform/plugin_bridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/world.h"
#include "test_support.h"

using namespace engine;
using engine::testing::LogCapture;
using engine::testing::TempDir;

namespace {

// These tests drive the plug-in's queue from both ends: answer() adds an operation name, and
// deliverAnswers() empties the queue, runs the accepted operations and returns how many ran.
// Receiver writes down each call it gets, so a test can compare the returned count with what was
// really invoked, and in what order. The fixture calls deliverAnswers() by hand, while the last
// test lets the app's frame loop do it.
struct Receiver : Behaviour {
  std::vector<std::string> heard;
  void videoDone() { heard.push_back("videoDone"); }
  void adClosed() { heard.push_back("adClosed"); }
  // An operation of the same object that the platform must never reach.
  void wipeEverything() { heard.push_back("wipeEverything"); }
};

class PluginAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    // wipeEverything is registered like the other two but left out of the list given to
    // setReceiver, so when it is dropped, that list is the reason and not a missing registration.
    world_.registry()
        .add<Receiver>("Receiver")
        .op("videoDone", &Receiver::videoDone)
        .op("adClosed", &Receiver::adClosed)
        .op("wipeEverything", &Receiver::wipeEverything);
    receiver_ = &world_.createObject("Messages").addComponent<Receiver>();
    world_.plugin().setReceiver("Messages", {"videoDone", "adClosed"});
  }

  World world_;
  Receiver* receiver_ = nullptr;
  LogCapture logs_;
};

TEST_F(PluginAnswers, AcceptedAnswersRunInTheOrderTheyCame) {
  // Sent in the reverse of the order used for registration and in the accepted list, so only a
  // queue that keeps arrival order passes.
  world_.plugin().answer("adClosed");
  world_.plugin().answer("videoDone");
  EXPECT_TRUE(receiver_->heard.empty()) << "answers wait for the main thread's delivery";
  EXPECT_EQ(world_.plugin().deliverAnswers(), 2);
  EXPECT_EQ(receiver_->heard, (std::vector<std::string>{"adClosed", "videoDone"}));
  EXPECT_EQ(world_.plugin().deliverAnswers(), 0) << "each answer is delivered once";
  EXPECT_EQ(receiver_->heard.size(), 2u);
}

TEST_F(PluginAnswers, AnOperationTheReceiverDoesNotAcceptIsLoggedAndDropped) {
  // Names must match exactly: a trailing space or different case is enough to be dropped.
  for (const char* name : {"wipeEverything", "", "videoDone ", "VIDEODONE", "destroy"}) {
    // Cleared for each name, so the count of 1 below covers this answer alone.
    logs_.clear();
    world_.plugin().answer(name);
    EXPECT_EQ(world_.plugin().deliverAnswers(), 0) << name;
    EXPECT_EQ(logs_.count(log::Level::Warning), 1) << name;
    EXPECT_TRUE(logs_.contains("plug-in answer '" + std::string(name) + "' dropped")) << logs_.text();
  }
  EXPECT_TRUE(receiver_->heard.empty());
  // A dropped answer does not hold up the good one behind it.
  world_.plugin().answer("wipeEverything");
  world_.plugin().answer("videoDone");
  EXPECT_EQ(world_.plugin().deliverAnswers(), 1);
  EXPECT_EQ(receiver_->heard, std::vector<std::string>{"videoDone"});
}

TEST_F(PluginAnswers, WithoutAReceiverEveryAnswerIsDropped) {
  // A separate world is needed because SetUp has already given world_ a receiver.
  World other;
  other.plugin().answer("videoDone");
  EXPECT_EQ(other.plugin().deliverAnswers(), 0);
  EXPECT_TRUE(logs_.contains("plug-in answer 'videoDone' dropped: no receiver object")) << logs_.text();
}

TEST_F(PluginAnswers, AnswersFromAnotherThreadAllArrive) {
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([this] {
      for (int i = 0; i < 250; ++i) world_.plugin().answer("adClosed");
    });
  // Delivery runs while the senders are still adding, 4 threads of 250 answers each, so the queue
  // is filled and emptied at the same time.
  int delivered = 0;
  while (delivered < 1000 && receiver_->heard.size() < 1000) delivered += world_.plugin().deliverAnswers();
  for (auto& s : senders) s.join();
  // With all senders joined nothing more can arrive; this last call would push the total past 1000
  // if an answer were delivered twice.
  delivered += world_.plugin().deliverAnswers();
  EXPECT_EQ(delivered, 1000);
  EXPECT_EQ(receiver_->heard.size(), 1000u);
}

TEST_F(PluginAnswers, ANewPluginAnswersToTheReceiverTheOldOneKnew) {
  auto recording = std::make_unique<RecordingPluginBridge>();
  // Taken before the move, since the world owns the bridge afterwards.
  RecordingPluginBridge* r = recording.get();
  world_.setPlugin(std::move(recording));
  ASSERT_EQ(&world_.plugin(), r);
  EXPECT_EQ(r->receiverName(), "Messages");
  r->answer("videoDone");
  r->answer("wipeEverything");
  EXPECT_EQ(r->deliverAnswers(), 1);
  EXPECT_EQ(receiver_->heard, std::vector<std::string>{"videoDone"});
  r->callStatic("com.example.Bridge", "Hello");
  EXPECT_EQ(r->calls, (std::vector<std::pair<std::string, std::string>>{{"com.example.Bridge", "Hello"}}));
}

// The app loop delivers the answers of the last frame before the frame's updates run.
struct Answerer : PluginBridge {
  // Answers within the call itself, so an operation called during an update is queued before that
  // update ends.
  void callStatic(std::string_view, std::string_view operation) override { answer(std::string(operation)); }
};

struct Caller : Behaviour {
  int frame = 0;
  // -1 means not yet answered; frame starts at 0, so no real frame number can match it.
  int answeredInFrame = -1;
  void update() override {
    ++frame;
    if (frame == 1) world().plugin().callStatic("Bridge", "answered");
  }
  // Records the count as it stands on delivery: still 1 if this runs before the second update, 2
  // if it runs after.
  void answered() { answeredInFrame = frame; }
};

TEST(PluginAnswersInTheLoop, AnAnswerSentInOneFrameArrivesBeforeTheNextFramesUpdates) {
  TempDir dir("plugin_loop");
  dir.write("scenes/one.json", R"({"objects": [{"name": "Messages", "components": [{"type": "Caller"}]}]})");
  AppOptions o;
  o.headless = true;
  o.assetDir = dir.str();
  o.dataDir = dir.str() + "/data";
  o.scenes = {"scenes/one.json"};
  o.plugin = [] { return std::make_unique<Answerer>(); };
  App app(o, [](Registry& r) { r.add<Caller>("Caller").op("answered", &Caller::answered); });
  ASSERT_TRUE(app.start(std::make_unique<HeadlessBackend>()));
  ASSERT_NE(dynamic_cast<Answerer*>(&app.world().plugin()), nullptr) << "the options' plug-in is installed";
  app.world().plugin().setReceiver("Messages", {"answered"});
  auto* caller = app.world().find("Messages")->getComponent<Caller>();
  app.frame();
  // The answer was queued during this frame's update, after its delivery had passed, so it is
  // still waiting.
  EXPECT_EQ(caller->answeredInFrame, -1);
  app.frame();
  EXPECT_EQ(caller->answeredInFrame, 1) << "delivered before the second frame's update";
}

}  // namespace
