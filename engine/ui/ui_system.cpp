#include "engine/ui/ui_system.h"

namespace engine {

UiSystem::UiSystem(World& world) : world_(world) {}
UiSystem::~UiSystem() = default;
void UiSystem::processEvents() {}
void registerUiTypes(Registry&) {}

}  // namespace engine
