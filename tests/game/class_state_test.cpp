// Class-level fields: each is declared with its start value and so enrolled for its class's
// resetClassState; a static data member declared any other way is never reset and fails here.
#include "game/core/class_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/texture.h"
#include "game/control/animators.h"
#include "game/core/game_manager.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"

namespace {

using game::GameManager;
namespace fs = std::filesystem;

// The class-level data members declared in one file without BAIZE_CLASS_FIELD, as
// "file:line: text". In a header: a member declared `static` that is neither a constant nor
// a function; in a source file: an out-of-class definition of a static member.
std::vector<std::string> plainStaticMembers(const fs::path& file, const std::string& shownName) {
  static const std::regex memberDecl(R"(^\s*static\s+(inline\s+)?(?!constexpr\b|const\b|void\b)[^(=;{]*[=;{])");
  static const std::regex outOfClassDef(
      R"(^(?!static\b|using\b|namespace\b|typedef\b|return\b|class\b|struct\b|enum\b)(?!.*\bconst(expr)?\b)[A-Za-z_][\w:<>,\s*&]*\s\w+::\w+\s*(=|\{|;))");
  const bool header = file.extension() == ".h";
  std::ifstream in(file);
  std::vector<std::string> found;
  std::string line, previous;
  for (int n = 1; std::getline(in, line); ++n, previous = line) {
    if (!previous.empty() && previous.back() == '\\') continue;  // a macro's body
    if (std::regex_search(line, header ? memberDecl : outOfClassDef))
      found.push_back(shownName + ":" + std::to_string(n) + ": " + line);
  }
  return found;
}

TEST(ClassState, EveryStaticDataMemberIsDeclaredWithItsStartValue) {
  const fs::path root = fs::path(BAIZE_SOURCE_DIR) / "game";
  std::vector<std::string> plain;
  int filesRead = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".h" && p.extension() != ".cpp") continue;
    ++filesRead;
    for (std::string& hit : plainStaticMembers(p, fs::relative(p, BAIZE_SOURCE_DIR).string())) plain.push_back(hit);
  }
  EXPECT_GT(filesRead, 50) << "the game's sources were not found under " << root;
  std::string list;
  for (const std::string& hit : plain) list += "\n  " + hit;
  EXPECT_TRUE(plain.empty()) << "declare these with BAIZE_CLASS_FIELD so resetClassState resets them:" << list;
}

// The scan itself: it must see the members it is there to catch, and pass what it must pass.
TEST(ClassState, TheScanTellsAPlainStaticMemberFromTheRest) {
  const fs::path dir = fs::temp_directory_path() / "baize_class_state_scan";
  fs::create_directories(dir);
  auto scan = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return plainStaticMembers(dir / name, name).size();
  };
  EXPECT_EQ(scan("a.h", "struct S {\n  static inline int hits = 0;\n};\n"), 1u);
  EXPECT_EQ(scan("b.h", "struct S {\n  static std::array<int, 2> pair;\n};\n"), 1u);
  EXPECT_EQ(scan("c.h", "struct S {\n  static inline bool a = true,\n      b = true;\n};\n"), 1u);
  EXPECT_EQ(scan("d.cpp", "std::string S::name = \"x\";\n"), 1u);
  EXPECT_EQ(scan("e.h",
                 "struct S {\n  static constexpr int N = 3;\n  static const int M;\n  static void reset();\n"
                 "  static Mat4 lerp(const Mat4& a, float t);\n  BAIZE_CLASS_FIELD(S, hits, 0);\n};\n"
                 "#define F(n) \\\n  static inline auto n = 0;\n"),
            0u);
  EXPECT_EQ(scan("f.cpp",
                 "using engine::Vec3;\nclass P : public engine::Behaviour {\n};\nvoid S::reset() {\n  static int calls "
                 "= 0;\n}\nS::S() = default;\n"
                 "const char* S::kName = \"s\";\n"),
            0u);
  fs::remove_all(dir);
}

// A field enrolled under a class no resetClassState resets would never be reset.
TEST(ClassState, EveryFieldBelongsToAClassThatResetsIt) {
  const std::set<const void*> resetting = {
      &game::kClassFieldOwner<GameManager>, &game::kClassFieldOwner<game::notificationScript>,
      &game::kClassFieldOwner<game::messageBoxScript>, &game::kClassFieldOwner<game::uiAnimatorPowerMeter>,
      &game::kClassFieldOwner<game::ShotRecord>};
  std::set<std::string> names;
  for (const game::ClassField* f : game::classFields()) {
    EXPECT_TRUE(resetting.count(f->owner())) << f->ownerName() << "::" << f->name();
    EXPECT_TRUE(names.insert(std::string(f->ownerName()) + "::" + std::string(f->name())).second)
        << "enrolled twice: " << f->name();
  }
  EXPECT_TRUE(names.count("GameManager::currentTurn"));
  EXPECT_TRUE(names.count("notificationScript::notifText"));
  EXPECT_TRUE(names.count("messageBoxScript::msgBtnsText"));
  EXPECT_TRUE(names.count("uiAnimatorPowerMeter::animTarget"));
}

// Each class puts back its own fields, whatever their type, and leaves the others' alone.
TEST(ClassState, EachClassResetsItsOwnFieldsToTheirStartValues) {
  GameManager::resetClassState();
  game::notificationScript::resetClassState();
  game::messageBoxScript::resetClassState();

  GameManager::curScreen = "Pause";
  GameManager::currentTurn = game::TURN::PLAYER_2;
  GameManager::chosenAvatar = {3, 7};
  GameManager::avatarTexArray[2] = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>(4, 255));
  GameManager::autoAimEnabled = false;
  GameManager::railHitBallArray[4] = 1;
  GameManager::CUEBALL_START_POS.x = 5.0f;
  GameManager::deltaTimeCustom = 0.25f;
  GameManager::matrixBestScore = 12;
  GameManager::specLookAtPos = {1, 2, 3};
  game::uiAnimatorPowerMeter::animTarget = 0.0f;
  game::notificationScript::notifText = "8 Ball Pocketed";
  game::messageBoxScript::msgBtnsText = {"NO", "OK"};
  game::messageBoxScript::messageType = game::MESSAGE_TYPE::CANCEL_YES;

  GameManager::resetClassState();
  EXPECT_EQ(GameManager::curScreen, "MainMenu");
  EXPECT_EQ(GameManager::currentTurn, game::TURN::PLAYER_1);
  EXPECT_EQ(GameManager::chosenAvatar, (std::array<int, 2>{0, 0}));
  EXPECT_EQ(GameManager::avatarTexArray[2], nullptr);
  EXPECT_TRUE(GameManager::autoAimEnabled);
  EXPECT_EQ(GameManager::railHitBallArray[4], 0);
  EXPECT_EQ(GameManager::CUEBALL_START_POS.x, 0.0f);
  EXPECT_EQ(GameManager::CUEBALL_START_POS.z, -13.25f);
  EXPECT_EQ(GameManager::deltaTimeCustom, 0.0f);
  EXPECT_EQ(GameManager::matrixBestScore, 0);
  EXPECT_EQ(GameManager::specLookAtPos.y, 0.0f);
  EXPECT_EQ(game::uiAnimatorPowerMeter::animTarget, 1.0f);  // the controller resets the power meter's too
  EXPECT_EQ(game::notificationScript::notifText, "8 Ball Pocketed");
  EXPECT_EQ(game::messageBoxScript::messageType, game::MESSAGE_TYPE::CANCEL_YES);

  game::notificationScript::resetClassState();
  game::messageBoxScript::resetClassState();
  EXPECT_EQ(game::notificationScript::notifText, "");
  EXPECT_EQ(game::messageBoxScript::msgBtnsText, (std::array<std::string, 2>{"CANCEL", "YES"}));
  EXPECT_EQ(game::messageBoxScript::messageType, game::MESSAGE_TYPE::OK);
}

}  // namespace
