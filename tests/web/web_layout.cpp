// What the browser tests need to know of the game that a page does not show: where to touch.
// The game is played headless at the page's size through the same menus the browser test
// goes (the autoplay's driver presses each button once its screen is in place), and every
// touch is written out with the page's coordinates (CSS pixels from the top left), as JSON.
// The interface lays itself out from the screen's size alone, and the views at rest from
// the table, so the browser's game puts every button and ball at the same place.
//
//   web_layout WIDTH HEIGHT          the touches to the table, and the top view's balls
//   web_layout --prefs FILE          the values of a store file, as JSON
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>

#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/platform/autoplay.h"
#include "game/platform/headless_game.h"
#include "game/ui/notification.h"

using engine::Vec2;
using engine::Vec3;
using game::GameManager;

namespace {

const std::string kRoot = "Canvas/AllParent/";

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

int dumpPrefs(const std::string& file) {
  engine::Prefs prefs;
  if (!prefs.open(file)) {
    std::cerr << "web_layout: cannot open the store " << file << "\n";
    return 1;
  }
  std::ostringstream out;
  out << "{";
  bool first = true;
  for (const auto& [key, value] : prefs.values()) {
    out << (first ? "" : ", ") << quoted(key) << ": ";
    first = false;
    if (const int* i = std::get_if<int>(&value)) out << *i;
    else if (const float* f = std::get_if<float>(&value)) out << *f;
    else out << quoted(std::get<std::string>(value));
  }
  out << "}\n";
  std::cout << out.str();
  return 0;
}

class Layout {
 public:
  Layout(game::HeadlessGame& game, int height) : game_(game), host_(game), driver_(host_, 1), height_(height) {}

  // The page's point for a screen point of the game (pixels from the bottom left).
  std::string page(Vec2 p) const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f, %.1f]", p.x, static_cast<float>(height_) - p.y);
    return buf;
  }
  Vec2 centre(const std::string& path) {
    engine::GameObject* o = game_.world().find(kRoot + path);
    if (!o || !o->activeInHierarchy()) throw game::AutoplayStopped(path + " is not shown");
    auto c = o->getComponent<engine::RectTransform>()->worldCorners();
    return (c[0] + c[2]) * 0.5f;
  }
  void step(const std::string& json) { steps_ += (steps_.empty() ? "\n  " : ",\n  ") + json; }

  // A button pressed once its screen is in place: the step names the screen it left.
  void press(const std::string& path) {
    driver_.settle();
    const std::string from = GameManager::curScreen;
    Vec2 at = centre(path);
    const std::string to = driver_.press(path);
    step("{\"tap\": " + quoted(path) + ", \"at\": " + page(at) + ", \"from\": " + quoted(from) + ", \"to\": " +
         quoted(to) + "}");
  }
  void type(const std::string& path, const std::string& text) {
    driver_.settle();
    Vec2 at = centre(path);
    driver_.type(path, text);
    step("{\"type\": " + quoted(text) + ", \"into\": " + quoted(path) + ", \"at\": " + page(at) +
         ", \"away\": " + page({driver_.controller().screenWidth * 0.5f, driver_.controller().screenHeight - 2.0f}) + "}");
  }

  // From the main menu to the table, as the browser test goes: 8 ball against the computer
  // at its middle strength, one rack, the power slider, the help tapped away, the toss's
  // banner tapped away, the break's cue ball put down where it lies, the top view.
  void toTheTable() {
    GameManager& gm = driver_.controller();
    press("MainMenu/EightBallBtn");
    press("ModeTypeSelect/ButtonsParent/VsComputerBtn");
    type("EnterName/NamePlayer1", "Ann");
    press("EnterName/BG/Group/Rack0");
    press("EnterName/BG/Group/ForSinglePlayer/Ai1");
    press("EnterName/BG/Group/StartBtn");
    press("SelectControl/BG/Group/ControlBtn0");
    press("SelectControl/BG/Group/ContinueBtn");
    if (GameManager::curScreen != "Help") throw game::AutoplayStopped("no help before the first match");
    // Any tap closes the help (the page's corners hold its own buttons).
    const Vec2 middle{gm.screenWidth * 0.5f, gm.screenHeight * 0.5f};
    driver_.tap(middle);
    step("{\"tap\": \"the help\", \"at\": " + page(middle) + ", \"from\": \"Help\", \"to\": \"InGame\"}");
    driver_.settle();
    // The toss's banner, tapped away once it is in place.
    driver_.waitFor([&] { return !game::notificationScript::notifText.empty(); }, 600, "the toss");
    driver_.waitFor([&] { return gm.notifScriptComp->notifAnimValue < 0.05f; }, 600, "the banner in place");
    const Vec2 banner{gm.screenWidth * 0.5f, gm.screenHeight * 0.75f};
    driver_.tap(banner);
    step("{\"tap\": \"the banner\", \"at\": " + page(banner) + ", \"from\": \"InGame\", \"to\": \"InGame\"}");
    driver_.waitFor([&] { return gm.bBallInHand && game::notificationScript::notifText.empty(); }, 900,
                    "the break's ball in hand");
    driver_.frames(30);
    press("InGame/OkBtn/Btn");
    if (gm.bBallInHand) throw game::AutoplayStopped("the cue ball stayed in hand");
    driver_.frames(60);
    press("InGame/CameraBtn");
    driver_.frames(90);  // the projection blends to the top view in half a second
    const std::string meter = "InGame/PowerMeters/Parent/SetPower/";
    auto area = game_.world().find(kRoot + meter + "Slider/HandleArea")->getComponent<engine::RectTransform>()->worldCorners();
    std::string balls = "\"cue\": " + page(driver_.screenOf(gm.thisTransform->position()));
    for (int n = 1; n <= 15; ++n) {
      engine::GameObject* ball = gm.ballsArray[static_cast<std::size_t>(n - 1)];
      if (ball && ball->activeInHierarchy()) balls += ", \"" + std::to_string(n) + "\": " + page(driver_.screenOf(ball->transform().position()));
    }
    std::cout << "{\"steps\": [" << steps_ << "\n],\n"
              << " \"slider\": {\"handle\": " << page(centre(meter + "Slider/HandleArea/Handle")) << ", \"bottom\": "
              << page(area[0]) << ", \"top\": " << page(area[2]) << "},\n"
              << " \"strike\": " << page(centre(meter + "StrikeBtn")) << ",\n"
              << " \"aim\": " << page({gm.screenWidth * 0.45f, gm.screenHeight * 0.55f}) << ",\n"
              << " \"balls\": {" << balls << "},\n"
              << " \"ballRadius\": " << (driver_.screenOf(gm.thisTransform->position() + Vec3{0.5f, 0, 0}) -
                                         driver_.screenOf(gm.thisTransform->position())).length()
              << ",\n";
    driver_.press("InGame/CameraBtn");
    driver_.quitFromPause();
  }

  // The settings: from the main menu, the cloth's button and the sound's tab and button.
  void settings() {
    steps_.clear();
    driver_.settle();
    std::cout << " \"settings\": {\"open\": " << page(centre("MainMenu/SettingsBtn"));
    driver_.press("MainMenu/SettingsBtn");
    std::cout << ", \"cloth\": " << page(centre("Settings/BG/Group0/TableBtn"))
              << ", \"soundTab\": " << page(centre("Settings/BG/TabGroup/TabBtn3"));
    driver_.press("Settings/BG/TabGroup/TabBtn3");
    std::cout << ", \"sound\": " << page(centre("Settings/BG/Group3/SoundBtn"));
    engine::GameObject* sound = game_.world().find(kRoot + "Settings/BG/Group3/SoundBtn");
    auto c = sound->getComponent<engine::RectTransform>()->worldCorners();
    std::cout << ", \"soundSize\": " << (c[2].x - c[0].x) << "}\n}\n";
  }

 private:
  game::HeadlessGame& game_;
  game::HeadlessHost host_;
  game::PlayerDriver driver_;
  int height_;
  std::string steps_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--prefs") return dumpPrefs(argv[2]);
  if (argc != 3) {
    std::cerr << "usage: web_layout WIDTH HEIGHT | web_layout --prefs FILE\n";
    return 2;
  }
  game::HeadlessGameOptions o;
  o.width = std::stoi(argv[1]);
  o.height = std::stoi(argv[2]);
  game::HeadlessGame game;
  if (!game.start(o)) {
    std::cerr << "web_layout: the game did not start\n";
    return 1;
  }
  Layout layout(game, o.height);
  try {
    layout.toTheTable();
    layout.settings();
  } catch (const game::AutoplayStopped& stopped) {
    std::cerr << "web_layout: " << stopped.why << "\n";
    return 1;
  }
  return 0;
}
