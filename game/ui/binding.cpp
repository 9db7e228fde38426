// The interface's elements in play and on the menus, found once at start-up by their paths and
// kept for the life of the scene, its pictures, the markers put on the stored choices, and the
// debugging aids that print which buttons call which operations.
#include <string>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/render/particles.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/ui/notification.h"

namespace game {

namespace {
// Converts the int loop counters to the arrays' index type. It checks no range: a negative k would
// become a huge index, so callers keep k within the array's size.
std::size_t at(int k) { return static_cast<std::size_t>(k); }
}  // namespace

// Binds in stages whose order matters: the in-play elements, then the control and result widgets,
// then the hiding of what a match shows only at times, and the menus last. The stored names, rack
// count and computer level must be loaded before this runs, because the menu stage displays them.
void GameManager::findUIObjectsAndComponents() {
  const std::string touch = "Canvas/AllParent/TouchParticle";
  uiTouchParticleRectTrans = bindComponent<engine::RectTransform>(touch);
  uiTouchParticleSystem = bindComponent<engine::ParticleSystem>(touch + "/ParticleStarLoop");

  const std::string ig = "Canvas/AllParent/InGame/";
  notificationObj = bindObject(ig + "NotificationParent/Notification");
  notifScriptComp = bindComponent<notificationScript>(ig + "NotificationParent/Notification");
  okBtnObj = bindObject(ig + "OkBtn/Btn");
  // The parent is bound as well as the button inside it. Only the inner Btn is switched off below,
  // so the parent's own active state is left alone.
  okBtnParentRectTrans = bindComponent<engine::RectTransform>(ig + "OkBtn");
  leftSideBtnsParentRectTrans = bindComponent<engine::RectTransform>(ig + "LeftSideBtnsParent");
  placeCueBtnObj = bindObject(ig + "LeftSideBtnsParent/PlaceCueBtn/Btn");
  matrixBallNumBtnObj = bindObject(ig + "LeftSideBtnsParent/MatrixBallNumBtn/Btn");
  guiBallDisplayObj = bindObject(ig + "GuiBallDisplay/Image");
  guiBallDisplayImg = bindComponent<engine::Image>(ig + "GuiBallDisplay/Image");
  guiScoreDisplayText = bindComponent<engine::Text>(ig + "GuiScoreDisplay");
  guiScoreMultiplierText = bindComponent<engine::Text>(ig + "GuiScoreDisplay/MultiplierText");
  guiRightSideText = bindComponent<engine::Text>(ig + "RightSideText");
  guiRightSideTitleText = bindComponent<engine::Text>(ig + "RightSideText/Title");
  matrixBallNumsParent = bindObject(ig + "MatrixBallNums");
  for (int k = 0; k < 6; ++k)
    ttBallsDisplayImgs[static_cast<std::size_t>(k)] =
        bindComponent<engine::Image>(ig + "BTBBallsDisplay/" + std::to_string(k));
  // One index ties three arrays to the same ball: k = 3 gives the picture MatrixBallsDisplay/3,
  // its Text child and the rect MatrixBallNums/3.
  for (int k = 0; k < 15; ++k) {
    auto i = static_cast<std::size_t>(k);
    std::string s = std::to_string(k);
    matrixBallsDisplayImgs[i] = bindComponent<engine::Image>(ig + "MatrixBallsDisplay/" + s);
    matrixBallsDisplayTexts[i] = bindComponent<engine::Text>(ig + "MatrixBallsDisplay/" + s + "/Text");
    matrixBallNumsRects[i] = bindComponent<engine::RectTransform>(ig + "MatrixBallNums/" + s);
  }
  igSnookerTextsParent = bindObject(ig + "Snooker");
  igSnookerBallDisplayImg = bindComponent<engine::Image>(ig + "Snooker/BallDisplay");
  igSnookerTurnIndicator = bindTransform(ig + "Snooker/P1/TurnIndicator");
  for (int k = 0; k < 2; ++k) {
    // The scene counts players from 1 and the arrays from 0, so k = 0 reads Snooker/P1. The score
    // is the text on that element itself and the name is its child.
    std::string p = ig + "Snooker/P" + std::to_string(k + 1);
    snookerScoresText[static_cast<std::size_t>(k)] = bindComponent<engine::Text>(p);
    snookerScoresNameText[static_cast<std::size_t>(k)] = bindComponent<engine::Text>(p + "/Name");
  }

  // The power and spin controls (control/binding.cpp) and the result screens.
  bindControlWidgets();
  // Stays ahead of the hiding loop, which also covers spin, power and blinking-text objects that
  // are not bound above. The loop skips null pointers, so an object bound after it would not be
  // hidden.
  bindResultScreen();

  // Settings after binding: the match furniture starts hidden.
  for (engine::GameObject* o : {notificationObj, okBtnObj, placeCueBtnObj, spinBtnObj, powerValDisplayObj,
                                bottomBlinkingTextObj, spinControlParentObj, guiBallDisplayObj})
    if (o) o->setActive(false);
  // These two are held as text components, so the object that carries each one is what gets
  // switched off.
  if (guiScoreDisplayText) guiScoreDisplayText->gameObject().setActive(false);
  if (guiRightSideText) guiRightSideText->gameObject().setActive(false);

  // The menus' elements, with the markers on the stored choices (ui/binding.cpp).
  bindMenuScreens();
}

// The interface's pictures, loaded once: the balls and the avatars, shown on the avatar grid
// and, for the stored choices, on the name screens.
void GameManager::loadInterfacePictures() {
  // Needs chosenAvatar to be loaded already, since the last step turns it into pictures. Ball
  // files are numbered from 1 (index 0 is GuiBalls/1, index 23 is GuiBalls/24), while avatar files
  // are numbered from 0 like their array.
  engine::World& w = world();
  engine::Resources& res = w.resources();
  // Ball pictures.
  for (int i = 0; i < 24; ++i)
    guiBallsTex[static_cast<std::size_t>(i)] = res.loadTexture("GuiBalls/" + std::to_string(i + 1));
  // Avatars; 0 to 7 also on the avatar grid.
  for (int i = 0; i < 9; ++i) {
    // Nine avatars are kept, but the grid has cells for only the first eight. Index 8 can appear
    // only through a stored choice.
    avatarTexArray[static_cast<std::size_t>(i)] = res.loadTexture("Avatars/" + std::to_string(i));
    if (i < 8) {
      // Looked up directly rather than bound: a cell that is missing, or has no image, is passed
      // over and the remaining avatars still load.
      if (engine::GameObject* cell = w.find("Canvas/AllParent/SelectAvatar/Avatars/" + std::to_string(i)))
        if (auto* img = cell->getComponent<engine::Image>())
          img->texture = (avatarTexArray[static_cast<std::size_t>(i)]);
    }
  }
  // The chosen avatars on the name screens.
  auto showAvatarAt = [&](const std::string& path, int avatar) {
    // The clamp keeps the array index within 0 to 8 whatever was stored: 12 shows avatar 8 and -1
    // shows avatar 0. Only the picture is affected; chosenAvatar keeps its value.
    if (engine::GameObject* o = w.find(path))
      if (auto* img = o->getComponent<engine::Image>())
        img->texture = (avatarTexArray[static_cast<std::size_t>(engine::clamp(avatar, 0, 8))]);
  };
  showAvatarAt("Canvas/AllParent/EnterName/AvatarPlayer1", chosenAvatar[0]);
  showAvatarAt("Canvas/AllParent/EnterName/AvatarPlayer2", chosenAvatar[1]);
  // Solo play has no avatar choice of its own; it shows the first player's.
  showAvatarAt("Canvas/AllParent/EnterNameSolo/BG/Group/AvatarPlayer1", chosenAvatar[0]);
}

// Works in two halves: first every pointer is bound, then, if nothing failed, the stored values
// are put on the elements.
void GameManager::bindMenuScreens() {
  // Settings.
  const std::string st = "Canvas/AllParent/Settings/BG/";
  for (int k = 0; k < 2; ++k) {
    // The settings buttons are numbered from 1, so player index 0 uses ControlBtn1 and
    // HandModeBtn1.
    const std::string n = std::to_string(k + 1);
    settingsControlImgs[at(k)] = bindComponent<engine::Image>(st + "Group1/ControlBtn" + n + "/Image");
    settingsControlTexts[at(k)] = bindComponent<engine::Text>(st + "Group1/ControlBtn" + n + "/Text");
    settingsHandModeTexts[at(k)] = bindComponent<engine::Text>(st + "Group1/HandModeBtn" + n + "/Text");
  }
  settingsTableText = bindComponent<engine::Text>(st + "Group0/TableBtn/Text");
  settingsTablePatternText = bindComponent<engine::Text>(st + "Group0/PatternBtn/Text");
  settingsClothRedsNote = bindObject(st + "Group0/ClothRedsNote");
  settingsGuideImg = bindComponent<engine::Image>(st + "Group0/GuideBtn/Image");
  settingsGuideText = bindComponent<engine::Text>(st + "Group0/GuideBtn/Text");
  settingsRenderScaleText = bindComponent<engine::Text>(st + "Group3/RenderScaleBtn/Text");
  settingsSensitivitySlider = bindComponent<engine::Slider>(st + "Group1/SensitivitySlider");
  settingsSelectedTabArrowTrans = bindTransform(st + "TabGroup/TabBtn0/SelectedArrow");
  // A tab and its page share a number: index 2 is both Group2 and TabBtn2. Renumbering one in the
  // scene without the other would pair the wrong page with a tab.
  for (int k = 0; k < 4; ++k) {
    settingsGroupsArray[at(k)] = bindObject(st + "Group" + std::to_string(k));
    settingsTabBtnsTransArray[at(k)] = bindTransform(st + "TabGroup/TabBtn" + std::to_string(k));
  }

  // The first control choice.
  const std::string sc = "Canvas/AllParent/SelectControl/BG/Group/";
  selControlSelectedTrans = bindTransform(sc + "ControlBtn1/Selected");
  // Here the buttons count from 0 (ControlBtn0 and ControlBtn1), unlike the settings screen's
  // buttons of the same name.
  for (int k = 0; k < 2; ++k) selControlBtnsTransArr[at(k)] = bindTransform(sc + "ControlBtn" + std::to_string(k));

  // Rules.
  const std::string ru = "Canvas/AllParent/Rules/BG/";
  rulesSelectedTabArrowTrans = bindTransform(ru + "TabGroup/TabBtn0/SelectedArrow");
  for (int k = 0; k < 6; ++k) {
    rulesGroupsArray[at(k)] = bindObject(ru + "Group" + std::to_string(k));
    rulesTabBtnsTransArray[at(k)] = bindTransform(ru + "TabGroup/TabBtn" + std::to_string(k));
  }

  // The two-player and computer name screen.
  const std::string en = "Canvas/AllParent/EnterName/";
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(k + 1);
    enterNamePlayerTexts[at(k)] = bindComponent<engine::InputField>(en + "NamePlayer" + n);
    enterNamePlayerTextErrors[at(k)] = bindObject(en + "NamePlayer" + n + "/Error");
    enterNameAvatars[at(k)] = bindComponent<engine::Image>(en + "AvatarPlayer" + n);
  }
  // Both markers are bound while they still sit where the scene put them. placeMarker later moves
  // them under a button, after which these paths no longer lead to them; the kept pointers are
  // what later moves use.
  rackSelectedObjTrans = bindTransform(en + "BG/Group/RackSelected");
  aiLevelSelectedObjTrans = bindTransform(en + "BG/Group/ForSinglePlayer/AiSelected");
  indivisualControlBtnObj = bindObject(en + "BG/Group/ChooseControlBtn");
  enterNameSkillGroup = bindObject(en + "BG/Group/ForSinglePlayer");

  // The solo name screen.
  const std::string so = "Canvas/AllParent/EnterNameSolo/";
  enterSoloNameAvatarImg = bindComponent<engine::Image>(so + "BG/Group/AvatarPlayer1");
  enterSoloNamePlayerText = bindComponent<engine::InputField>(so + "BG/Group/NamePlayer1");
  enterSoloNamePlayerError = bindObject(so + "BG/Group/NamePlayer1/Error");
  enterSoloNameTitle = bindComponent<engine::Text>(so + "Title");

  // Titles.
  modeTypeTitleText = bindComponent<engine::Text>("Canvas/AllParent/ModeTypeSelect/ButtonsParent/Title");
  selectAvatarTitleText = bindComponent<engine::Text>("Canvas/AllParent/SelectAvatar/Title");
  selectCueTitleText = bindComponent<engine::Text>("Canvas/AllParent/SelectCue/Title");

  // The cue choice.
  const std::string cu = "Canvas/AllParent/SelectCue/BG/Group/";
  selectCueSelectedObjTrans = bindTransform(cu + "Selected");
  for (int k = 0; k < 5; ++k) selectCueBtnObjsTrans[at(k)] = bindTransform(cu + std::to_string(k));

  // The lines below use the bound pointers without null checks, so they must not run after a
  // failed binding. Returning here leaves the names, error marks, markers and rules page as they
  // were.
  if (bindingFailed_) return;

  // The name screens show the loaded names, without error marks; the markers sit on the
  // stored rack count and computer level.
  for (int k = 0; k < 2; ++k) {
    enterNamePlayerTexts[at(k)]->setTextWithoutNotify(playerNames[at(k)]);
    enterNamePlayerTextErrors[at(k)]->setActive(false);
  }
  enterSoloNamePlayerError->setActive(false);
  // The stored number is part of the button's name: racksSelected = 3 looks for Rack3. The
  // computer level uses its enum value the same way, so reordering that enum would move the marker
  // to another button.
  placeMarker(rackSelectedObjTrans, en + "BG/Group/Rack" + std::to_string(racksSelected));
  placeMarker(aiLevelSelectedObjTrans,
              en + "BG/Group/ForSinglePlayer/Ai" + std::to_string(static_cast<int>(aiDifficulty)));
  // The solo screen shares the first player's name.
  enterSoloNamePlayerText->setTextWithoutNotify(playerNames[0]);

  // Comes last because the rules pages and tabs have to be bound before a page can be selected.
  switchRulesGroup(0);
}

// A selection marker goes under the chosen button, keeping its own placement there, as the
// button's first child so the button's label is drawn over it.
void GameManager::placeMarker(engine::Transform* marker, const std::string& underPath) {
  // If the path finds no button, for example for a stored number that has none, the marker stays
  // where it is.
  engine::GameObject* button = world().find(underPath);
  if (!marker || !button) return;
  // The order matters: first place among siblings counts within the current parent, so the marker
  // has to be moved under the button before it is put first.
  marker->setParent(&button->transform(), false);
  marker->setAsFirstSibling();
}

// ---- debugging aids

std::string GameManager::getGameObjectPath(const engine::GameObject& obj) {
  // Climbs from the object to its root, putting each parent's name in front: Text inside Btn
  // inside Canvas gives Canvas/Btn/Text. An object without a parent gives just its name.
  std::string path = obj.name();
  for (const engine::GameObject* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Lists every button whose click handlers call `methodToFind` (every button when it is
// empty), with all of its handlers, in the log.
void GameManager::findMethodReferenceInScene(const std::string& methodToFind) {
  std::string report;
  world().forEachObject([&](engine::GameObject& obj) {
    for (engine::Button* button : obj.getComponents<engine::Button>()) {
      const auto& calls = button->onClick.persistentCalls();
      bool matches = methodToFind.empty();
      // The whole operation name must be equal: showGroup does not find showGroup1. One matching
      // handler is enough to list the button, and an empty search also lists buttons that have no
      // handlers.
      for (const engine::PersistentCall& c : calls) matches = matches || c.operation == methodToFind;
      if (!matches) continue;
      report += "+ Button: " + getGameObjectPath(obj) + " (" + std::to_string(calls.size()) + " onClick delegates): \n";
      for (std::size_t n = 0; n < calls.size(); ++n) {
        const engine::PersistentCall& c = calls[n];
        // Starts as the stored path and is shortened to the object's name only when that object is
        // found, so a target absent from the scene shows up in the report as its full path.
        std::string target = c.targetPath;
        if (const engine::GameObject* t = world().find(c.targetPath)) target = t->name();
        report += "----- onClick " + std::to_string(n) + ": " + target + "." + c.operation + "()\n";
      }
      report += "\n";
    }
  });
  // The report goes out as one log entry after the whole scene has been walked; a search without
  // matches logs nothing.
  if (!report.empty()) engine::log::info(report);
}

std::string GameManager::consoleDebugText() { return "Debug text output"; }

void registerBindingNames(GameManagerNames& names) {
  // Only the search can be called by name from here; the path helper is reached through it.
  names.op("findMethodReferenceInScene", &GameManager::findMethodReferenceInScene);
}

}  // namespace game
