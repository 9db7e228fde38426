/*
 * Passes one registry to the static registerType of each listed behaviour class in turn; it keeps
 * no state and adds nothing to the registry itself.
 */
#include "game/register.h"

#include "engine/core/registry.h"
#include "game/control/animators.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/platform/external_message.h"
#include "game/platform/loading_handler.h"
#include "game/ui/element_animators.h"
#include "game/ui/field_bindings.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"
#include "game/ui/players_bar.h"

namespace game {

// The list is kept by hand: a new behaviour class that is to be reached by name needs its header
// included above and a call here. Behaviours that code adds by type, as ShotLines does with its
// ShotProbe through addComponent, do not appear in it.
void registerGameTypes(engine::Registry& registry) {
  GameManager::registerType(registry);
  rotateBall::registerType(registry);
  eachHolesForce::registerType(registry);
  holesTrigger::registerType(registry);
  notificationScript::registerType(registry);
  messageBoxScript::registerType(registry);
  uiAnimatorSpinControl::registerType(registry);
  uiAnimatorPowerMeter::registerType(registry);
  LoadingHandler::registerType(registry);
  ExternalMessage::registerType(registry);
  uiAnimator::registerType(registry);
  uiBobAnim::registerType(registry);
  uiPingPongAnim::registerType(registry);
  uiTabAnimate::registerType(registry);
  settingsArrowAnim::registerType(registry);
  settingsSwitchGroup::registerType(registry);
  blinkingText::registerType(registry);
  rotateObject::registerType(registry);
  setTextFromVariable::registerType(registry);
  toggleOnEnabled::registerType(registry);
  playersBar::registerType(registry);
}

}  // namespace game
