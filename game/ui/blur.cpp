// The blur behind the pause and result screens: the main camera's blur effect.
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/core/game_manager.h"

namespace game {

void GameManager::blurGameView(bool val) {
  if (!cameraObjCamera) return;
  if (auto* blur = cameraObjCamera->gameObject().getComponent<engine::BlurEffect>()) blur->setEnabled(val);
}

}  // namespace game
