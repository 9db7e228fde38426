// Every folder adds the names of its operations and fields (reached by scheduled calls,
// buttons, message-box answers and text bindings) beside their definitions, in a function of
// its own; GameManager::registerType calls them all.
#pragma once

#include "engine/core/registry.h"

namespace game {

class GameManager;
using GameManagerNames = engine::TypeBuilder<GameManager>;

// core/
void registerMatchNames(GameManagerNames& names);
void registerStartupNames(GameManagerNames& names);
void registerRackNames(GameManagerNames& names);
void registerShotNames(GameManagerNames& names);
void registerContactNames(GameManagerNames& names);
void registerMatchStartNames(GameManagerNames& names);
// rules/
void registerPocketingNames(GameManagerNames& names);
void registerTurnNames(GameManagerNames& names);
void registerPoolNames(GameManagerNames& names);
void registerBallInHandNames(GameManagerNames& names);
void registerMatchEndNames(GameManagerNames& names);
void registerSnookerNames(GameManagerNames& names);
void registerSoloNames(GameManagerNames& names);
// control/
void registerAimingNames(GameManagerNames& names);
void registerCueNames(GameManagerNames& names);
void registerSpinNames(GameManagerNames& names);
void registerPowerNames(GameManagerNames& names);
void registerCameraNames(GameManagerNames& names);
void registerGuideNames(GameManagerNames& names);
// ai/
void registerAiTurnNames(GameManagerNames& names);
void registerAiPlacementNames(GameManagerNames& names);
void registerAiAimNames(GameManagerNames& names);
void registerAiStrokeNames(GameManagerNames& names);
// ui/
void registerScreenNames(GameManagerNames& names);
void registerMessageNames(GameManagerNames& names);
void registerBindingNames(GameManagerNames& names);
void registerSetupNames(GameManagerNames& names);
void registerSettingsNames(GameManagerNames& names);
void registerBackKeyNames(GameManagerNames& names);
void registerPauseNames(GameManagerNames& names);
void registerResultScreenNames(GameManagerNames& names);
// storage/
void registerStatisticsNames(GameManagerNames& names);

}  // namespace game
