// The result screens: "GameOver" with both players, the rack score and the winner's badge
// and stars, "GameOverSolo" with the score and the best; and their play-again button, which
// starts the next rack of a match or a new match.
#include "engine/render/particles.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::bindResultScreen() {
  auto bindText = [&](const std::string& path) { return bindComponent<engine::Text>(path); };
  const std::string go = "Canvas/AllParent/GameOver/";
  gmOverTitleText = bindText(go + "Title");
  for (int k = 0; k < 2; ++k) {
    auto i = static_cast<std::size_t>(k);
    std::string avatar = go + "BG/Group/" + std::to_string(k);
    gmOverAvatarObjs[i] = bindObject(avatar);
    gmOverNameTexts[i] = bindText(avatar + "/Text");
  }
  gmOverWinnerParentTrans = bindTransform(go + "BG/Group/WinnerParent");
  gmOverParticleStarLoopObj = bindObject(go + "BG/Group/WinnerParent/ParticleParent/ParticleStarLoop");
  gmOverRackText = bindText(go + "BG/Group/VsText/RackText");
  gmOverBtnsText = {bindText(go + "PlayAgainBtn/Text"), bindText(go + "MainMenuBtn/Text")};
  gmOverNextAndAgainBtnImgs = {bindObject(go + "PlayAgainBtn/ImageAgain"), bindObject(go + "PlayAgainBtn/ImageNext")};
  const std::string solo = "Canvas/AllParent/GameOverSolo/";
  gmOverSoloTitleText = bindText(solo + "Title");
  gmOverSoloScoreText = bindText(solo + "BG/Group/ScoreText");
  gmOverSoloScoreBestText = bindText(solo + "BG/Group/ScoreBestText");
}

// Both players with their avatars and names, the badge and the stars on the winner, and the
// rack score; a match still running offers the next rack, a decided one a new match.
void GameManager::fillResultScreen() {
  switchScreen("GameOver");
  for (int k = 0; k < 2; ++k) {
    auto i = static_cast<std::size_t>(k);
    if (gmOverAvatarObjs[i])
      if (auto* img = gmOverAvatarObjs[i]->getComponent<engine::Image>())
        img->texture = avatarTexArray[static_cast<std::size_t>(engine::clamp(chosenAvatar[i], 0, 8))];
    if (gmOverNameTexts[i]) gmOverNameTexts[i]->setText(playerNames[i]);
  }
  if (engine::GameObject* winner = gmOverAvatarObjs[static_cast<std::size_t>(gameWinner)])
    if (gmOverWinnerParentTrans) gmOverWinnerParentTrans->setParent(&winner->transform(), false);

  // The stars are drawn in screen pixels: put them on the winner's avatar as the canvas lays
  // it out on this screen.
  if (gmOverParticleStarLoopObj) {
    gmOverParticleStarLoopObj->setActive(true);
    if (auto* stars = gmOverParticleStarLoopObj->getComponent<engine::ParticleSystem>()) {
      if (auto* badge = gmOverWinnerParentTrans
                            ? gmOverWinnerParentTrans->gameObject().getComponent<engine::RectTransform>()
                            : nullptr) {
        std::array<Vec2, 4> c = badge->worldCorners();
        stars->screenPosition = (c[0] + c[2]) * 0.5f;
      }
      stars->play();
    }
  }

  const std::string score = std::to_string(playersRackWonArray[0]) + " - " + std::to_string(playersRackWonArray[1]);
  int length = racksToPlay[static_cast<std::size_t>(engine::clamp(racksSelected, 0, 2))];
  bool decided = racksPlayed >= length;
  if (gmOverTitleText)
    gmOverTitleText->setText(decided ? "Game Complete" : "Rack " + std::to_string(racksPlayed) + " Complete");
  if (gmOverBtnsText[0]) gmOverBtnsText[0]->setText(decided ? "PLAY AGAIN" : "NEXT RACK");
  if (gmOverBtnsText[1]) gmOverBtnsText[1]->setText(decided ? "MAIN MENU" : "QUIT GAME");
  if (gmOverNextAndAgainBtnImgs[0]) gmOverNextAndAgainBtnImgs[0]->setActive(decided);
  if (gmOverNextAndAgainBtnImgs[1]) gmOverNextAndAgainBtnImgs[1]->setActive(!decided);
  if (gmOverRackText) gmOverRackText->setText(!decided || racksSelected > 0 ? score : "");
}

// The solo score and the best; the best was stored when the game ended.
void GameManager::fillSoloResultScreen() {
  switchScreen("GameOverSolo");
  if (gmOverSoloTitleText) gmOverSoloTitleText->setText("GAME OVER");
  if (gmOverSoloScoreText) gmOverSoloScoreText->setText(std::to_string(scoreValue));
  std::string best;
  if (gameMode == GAME_MODE::MATRIX || gameMode == GAME_MODE::TIME_TRIAL) {
    int stored = gameMode == GAME_MODE::MATRIX ? matrixBestScore : ttBestScore;
    best = (rackNewBestScore ? "<color=#f90>NEW</color> BEST SCORE: " : "BEST SCORE: ") + std::to_string(stored);
  }
  if (gmOverSoloScoreBestText) gmOverSoloScoreBestText->setText(best);
}

// "NEXT RACK" while the match runs (the rack score kept), "PLAY AGAIN" once it is decided.
void GameManager::onClickPlayAgainBtn() {
  if (!sceneBound_) return;
  if (gmOverParticleStarLoopObj) gmOverParticleStarLoopObj->setActive(false);
  int length = racksToPlay[static_cast<std::size_t>(engine::clamp(racksSelected, 0, 2))];
  if (modeType == MODE_TYPE::SOLO || racksPlayed >= length) {
    startNewGame();
    return;
  }
  cancelInvoke("guiBallDisplay8BallInvoke");
  cancelInvoke("guiBallDisplayUk8BallInvoke");
  startGame();
}

void registerResultScreenNames(GameManagerNames& names) {
  names.op("onClickPlayAgainBtn", &GameManager::onClickPlayAgainBtn);
}

}  // namespace game
